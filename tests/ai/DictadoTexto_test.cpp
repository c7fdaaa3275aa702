// The text routines of dictation: spoken at-signs and the joining of texts.
#include "ai/DictadoTexto.h"

#include <gtest/gtest.h>

using namespace fw::ai;

TEST(DictadoTextoTest, SpokenAtSignsBecomeDataSetReferences)
{
    // Case is ignored and each occurrence is replaced. "arrobados" shows that a space must come
    // before the number, and "arroba 12" that a digit is not taken out of a longer number.
    const std::pair<const char*, const char*> casos[] = {
        {"enviar a arroba dos.", "enviar a @2."},
        {"compara Arroba 7 con arroba uno", "compara @7 con @1"},
        {"arroba una y ARROBA diez", "@1 y @10"},
        {"arroba doce", "arroba doce"},   // only single digits and the words up to diez
        {"arroba 12", "arroba 12"},
        {"arrobados", "arrobados"},
        {"la arroba", "la arroba"},
        {"arroba dos y otra vez arroba dos", "@2 y otra vez @2"},
        {"", ""},
    };
    for (const auto& [dicho, esperado] : casos)
        EXPECT_EQ(ReplaceSpokenAtSigns(QString::fromUtf8(dicho)), QString::fromUtf8(esperado)) << dicho;
}

TEST(DictadoTextoTest, NumberWordsFromOneToTen)
{
    // Blanks, case and accents do not matter: "seís" gives 6. "dóce" is empty because twelve lies
    // beyond ten, not because of its accent. Digits pass through at any length, as with 42.
    const std::pair<const char*, const char*> casos[] = {
        {" Uno ", "1"}, {"una", "1"}, {"un", "1"}, {"dos", "2"}, {"TRES", "3"}, {"diez", "10"},
        {"42", "42"}, {"dóce", ""}, {"", ""}, {"once", ""}, {"seís", "6"}};
    for (const auto& [palabra, digitos] : casos)
        EXPECT_EQ(NumberWordToDigits(QString::fromUtf8(palabra)), QString::fromUtf8(digitos)) << palabra;
}

TEST(DictadoTextoTest, DictatedTextGoesOnALineOfItsOwn)
{
    EXPECT_EQ(UnirTextoDictado(QStringLiteral("nuevo"), QStringLiteral("viejo")), QStringLiteral("viejo\r\nnuevo"));
    EXPECT_EQ(UnirTextoDictado(QStringLiteral("  nuevo "), QString()), QStringLiteral("nuevo"));
    // Only the new text is trimmed; with nothing dictated the old text comes back untouched,
    // blanks included.
    EXPECT_EQ(UnirTextoDictado(QString(), QStringLiteral(" viejo ")), QStringLiteral(" viejo "));
    // Trimming also removes a trailing line break, which would otherwise end the box with an empty
    // line.
    EXPECT_EQ(UnirTextoDictado(QStringLiteral("nuevo\r\n"), QStringLiteral("viejo")), QStringLiteral("viejo\r\nnuevo"));
}
