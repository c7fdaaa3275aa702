/*
 * Checks StringReplaceBoyerMoore in two ways: a table of short texts with their results written
 * out, and a long generated text where Qt's own replace supplies the expected result. The table
 * fixes the edge cases, such as empty texts, overlapping matches and the two flags. The long text
 * then runs the search over thousands of lines, with and without regard to case.
 */
#include "helpers/ReemplazoBoyerMoore.h"

#include <gtest/gtest.h>

namespace {

struct CasoReemplazo {
    const char* Fuente;
    const char* Buscado;
    const char* Reemplazo;
    int Flags;
    const char* Esperado;
};

TEST(ReemplazoBoyerMoore, ReplacesAsTheOrdinaryReplaceDoes)
{
    const CasoReemplazo casos[] = {
        {"abcdef", "x", "y", rfReplaceAll, "abcdef"}, // no occurrence
        {"", "=", "$IGUAL$", rfReplaceAll, ""},
        {"ab", "abc", "z", rfReplaceAll, "ab"}, // search text longer than the source
        {"a=b", "=", "$IGUAL$", rfReplaceAll, "a$IGUAL$b"},
        {"=medio=", "=", "$IGUAL$", rfReplaceAll, "$IGUAL$medio$IGUAL$"},
        {"x=y=z", "=", "-", 0, "x-y=z"}, // only the first
        {"aaa", "aa", "b", rfReplaceAll, "ba"}, // occurrences never overlap
        {"a$igual$b", "$IGUAL$", "=", rfReplaceAll, "a$igual$b"},
        {"a$igual$b$IGUAL$c", "$IGUAL$", "=", rfReplaceAll | rfIgnoreCase, "a=b=c"},
        {"l1\r\nl2\r\n", "\r\n", "$CRLF$", rfReplaceAll, "l1$CRLF$l2$CRLF$"},
        {"abcabcabd", "abd", "X", rfReplaceAll, "abcabcX"},
        {"xxabxxab", "ab", "", rfReplaceAll, "xxxx"},
        {"ñandú=ñu", "ñu", "ÑU", rfReplaceAll, "ñandú=ÑU"},
        {"Ñu ñu", "ñu", "x", rfReplaceAll | rfIgnoreCase, "Ñu x"}, // only A to Z fold
        {"abc", "", "x", rfReplaceAll, "abc"},
    };
    for (const CasoReemplazo& c : casos) {
        // Decoded from UTF-8 so that a letter such as ñ is one character in both the search and
        // the comparison.
        const QString fuente = QString::fromUtf8(c.Fuente);
        EXPECT_EQ(
            StringReplaceBoyerMoore(fuente, QString::fromUtf8(c.Buscado), QString::fromUtf8(c.Reemplazo), c.Flags),
            QString::fromUtf8(c.Esperado))
            << c.Fuente << " / " << c.Buscado;
    }
}

TEST(ReemplazoBoyerMoore, AgreesWithTheOrdinaryReplaceOnLongTexts)
{
    // Texts with many near misses of the search text, against Qt's replace.
    QString fuente;
    // The piece "$IGUA =" shares its first five characters with "$IGUAL$" and then fails. The
    // numbers run from 0 to 96, so "a9" matches both a9 itself and the start of a90 to a96.
    for (int i = 0; i < 5000; ++i)
        fuente += QStringLiteral("SELECT a%1 = 'b' FROM t WHERE x$IGUA =$IGUAL$ y\r\n").arg(i % 97);
    for (const QString buscado : {QStringLiteral("="), QStringLiteral("$IGUAL$"), QStringLiteral("\r\n"),
                                  QStringLiteral("WHERE x"), QStringLiteral("a9")}) {
        QString esperado = fuente;
        esperado.replace(buscado, QStringLiteral("#R#"));
        EXPECT_EQ(StringReplaceBoyerMoore(fuente, buscado, QStringLiteral("#R#"), rfReplaceAll), esperado)
            << buscado.toStdString();
        QString sinCaso = fuente;
        sinCaso.replace(buscado, QStringLiteral("#R#"), Qt::CaseInsensitive);
        // The search text goes in lower case while the source keeps "WHERE" and "$IGUAL$" in
        // capitals, so these match only if case is really ignored.
        EXPECT_EQ(
            StringReplaceBoyerMoore(fuente, buscado.toLower(), QStringLiteral("#R#"), rfReplaceAll | rfIgnoreCase),
            sinCaso)
            << buscado.toStdString();
    }
}

} // namespace
