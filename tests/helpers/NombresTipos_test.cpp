// Colours, font styles and field types as texts.
#include "helpers/NombresTipos.h"

#include "platform/dataset/MemDataSet.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

using fw::db::TColumnKind;

// Checks the translations of colours, font styles and field types to numbers and names and back.
// Colour values hold red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
// text. Names are matched exactly, including case, and unknown ones give a fixed fallback. Several
// translations lose detail because types or colours share a name, so the round trips leave those
// cases out.
TEST(NombresTipos, ValoresYColores)
{
    EXPECT_EQ(ColorDeValor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorDeValor(0xF0CAA6), QColor(166, 202, 240));
    EXPECT_EQ(ValorDeColor(QColor(255, 0, 0)), 255);
    EXPECT_EQ(ValorDeColor(QColor(160, 160, 164)), 0xA4A0A0);
    EXPECT_EQ(ValorDeColor(QColor()), 0);
    // A system colour is the colour of its screen element now.
    EXPECT_EQ(ColorDeValor(qint32(0x8000000F)), QApplication::palette().color(QPalette::Button));
    // The top bit marks a system colour and the low byte picks the element: 5 is the window
    // background, 15 the button face.
    EXPECT_EQ(ColorDeValor(qint32(0x80000005)), QApplication::palette().color(QPalette::Base));
}

TEST(NombresTipos, ColorDeNombre)
{
    // An unknown name, or one in the wrong case such as "rojo", gives 0, which is also the value
    // of black; the result alone cannot tell them apart.
    const std::pair<const char*, qint32> casos[] = {
        {"clMedGray", 0xA4A0A0},   {"clCream", 0xF0FBFF},       {"rojo", 0},          {"Rojo", 0x0000FF},
        {"clRed", 0x0000FF},       {"Gris", 0x808080},          {"clGray", 0x808080}, {"Plateado", 0xC0C0C0},
        {"clSilver", 0xC0C0C0},    {"Verde Claro 2", 0xC0DCC0}, {"clmedgray", 0},     {"", 0},
        {"Azul Marino", 0x800000}, {"Crema", 0xF0FBFF},
    };
    for (const auto& [nombre, valor] : casos)
        EXPECT_EQ(ValorDeColor(ColorDeNombre(nombre)), valor) << nombre;
}

TEST(NombresTipos, NombreColor)
{
    // This is not the exact inverse of ColorDeNombre: 0x808080 is read from "Gris" but written
    // "Gris Oscuro". A value without a name is written in decimal: 0x010203 = 65536 + 512 + 3 =
    // 66051.
    const std::pair<qint32, const char*> casos[] = {
        {0xA4A0A0, "Gris Medio"},
        {255, "Rojo"},
        {123, "123"},
        {0, "Negro"},
        {0x808080, "Gris Oscuro"},
        {0xC0C0C0, "Gris Claro"},
        {0xFFFFFF, "Blanco"},
        {0xF0CAA6, "Azul Celeste"},
        {0x010203, "66051"},
    };
    for (const auto& [valor, nombre] : casos) {
        QString r;
        NombreColor(ColorDeValor(valor), r);
        EXPECT_EQ(r, QString::fromUtf8(nombre)) << valor;
    }
}

TEST(NombresTipos, ValorColorYHexadecimal)
{
    // The text may be a name, "$" with hexadecimal digits, or a decimal number: 65280 is 0x00FF00.
    // It must be valid as a whole, so "12abc" gives 0 and not 12.
    const std::pair<const char*, qint32> casos[] = {
        {"Negro", 0},
        {"Desconocido", 0},
        {"$FF", 255},
        {"65280", 0x00FF00},
        {"clBlue", 0xFF0000},
        {"$00A4A0A0", 0xA4A0A0},
        {"$", 0},
        {"12abc", 0},
        {"", 0},
    };
    for (const auto& [texto, valor] : casos)
        EXPECT_EQ(ValorDeColor(ValorColor(texto)), valor) << texto;

    // The text puts red first, so the bytes swap ends: 0x0A0B0C is written 0C0B0A.
    const std::pair<qint32, const char*> hex[] = {{0x0000FF, "FF0000"}, {0xC0DCC0, "C0DCC0"}, {0x0A0B0C, "0C0B0A"}};
    for (const auto& [valor, esperado] : hex) {
        QString r;
        ColorHexadecimal(ColorDeValor(valor), r);
        EXPECT_EQ(r, esperado) << valor;
    }
}

TEST(NombresTipos, EstilosDeFuente)
{
    const auto negrita = EstiloEnConjunto(TEstiloFuente::fsBold);
    const auto cursiva = EstiloEnConjunto(TEstiloFuente::fsItalic);
    // Only a set with exactly one style has a name; an empty or combined set clears the text.
    const std::pair<TEstilosFuente, const char*> nombres[] = {
        {negrita, "fsBold"},
        {cursiva, "fsItalic"},
        {EstiloEnConjunto(TEstiloFuente::fsUnderline), "fsUnderline"},
        {EstiloEnConjunto(TEstiloFuente::fsStrikeout), "fsStrikeout"},
        {TEstilosFuente(negrita | cursiva), ""},
        {0, ""},
    };
    for (const auto& [estilos, nombre] : nombres) {
        QString r = "previo";
        NombreEstiloFuente(estilos, r);
        EXPECT_EQ(r, nombre) << int(estilos);
    }
    // These numbers are the position of the style, 0 to 3, not bits that can be combined; 255
    // means no match. Accents count too, so "Itálica" is not found.
    const std::pair<const char*, int> estilos[] = {
        {"Negrita", 0},     {"fsBold", 0},  {"negrita", 255},   {"Italica", 1}, {"fsItalic", 1},  {"Subrayado", 2},
        {"fsUnderline", 2}, {"Tachado", 3}, {"fsStrikeout", 3}, {"", 255},      {"Itálica", 255},
    };
    for (const auto& [nombre, numero] : estilos)
        EXPECT_EQ(EstiloFuente(QString::fromUtf8(nombre)), numero) << nombre;

    QFont f;
    AsignarEstilosFuente(TEstilosFuente(negrita | EstiloEnConjunto(TEstiloFuente::fsStrikeout)), f);
    EXPECT_TRUE(f.bold() && f.strikeOut() && !f.italic() && !f.underline());
    // Reading the font back must give the same set that was assigned.
    EXPECT_EQ(EstilosDeFuente(f), TEstilosFuente(negrita | EstiloEnConjunto(TEstiloFuente::fsStrikeout)));
}

TEST(NombresTipos, NombreTipoCampo)
{
    // Some types are written under another name: ftBCD as ftFloat, and ftWideString and ftLargeint
    // as ftUnknown.
    const std::pair<TTipoCampo, const char*> tipos[] = {
        {TTipoCampo::ftUnknown, "ftUnknown"},         {TTipoCampo::ftString, "ftString"},
        {TTipoCampo::ftSmallint, "ftSmallint"},       {TTipoCampo::ftBCD, "ftFloat"},
        {TTipoCampo::ftCurrency, "ftCurrency"},       {TTipoCampo::ftDate, "ftDate"},
        {TTipoCampo::ftTypedBinary, "ftTypedBinary"}, {TTipoCampo::ftWideString, "ftUnknown"},
        {TTipoCampo::ftLargeint, "ftUnknown"},        {TTipoCampo::ftParadoxOle, "ftParadoxOle"},
    };
    for (const auto& [tipo, nombre] : tipos) {
        QString r;
        NombreTipoCampo(tipo, r);
        EXPECT_EQ(r, nombre) << int(tipo);
        // Names that stand for more than one type cannot lead back to the one they came from, so
        // they are skipped.
        if (QString(nombre) != "ftUnknown" && tipo != TTipoCampo::ftBCD)
            EXPECT_EQ(TipoCampoDeNombre(nombre), tipo) << nombre;
    }
    // Reading accepts "ftBCD" although NombreTipoCampo writes that type as "ftFloat".
    EXPECT_EQ(TipoCampoDeNombre("ftBCD"), TTipoCampo::ftBCD);
    EXPECT_EQ(TipoCampoDeNombre("ftWideString"), TTipoCampo::ftUnknown);
    EXPECT_EQ(TipoCampoDeNombre("ftstring"), TTipoCampo::ftUnknown);

    const std::pair<TColumnKind, const char*> columnas[] = {
        {TColumnKind::Text, "ftString"},     {TColumnKind::Memo, "ftMemo"},         {TColumnKind::Integer, "ftInteger"},
        {TColumnKind::BigInt, "ftInteger"},  {TColumnKind::SmallInt, "ftSmallint"}, {TColumnKind::Decimal, "ftFloat"},
        {TColumnKind::Float, "ftFloat"},     {TColumnKind::DateTime, "ftDateTime"}, {TColumnKind::Time, "ftTime"},
        {TColumnKind::Boolean, "ftBoolean"}, {TColumnKind::Blob, "ftBlob"},         {TColumnKind::Unknown, "ftUnknown"},
    };
    for (const auto& [kind, nombre] : columnas) {
        QString r;
        NombreTipoCampo(kind, r);
        EXPECT_EQ(r, nombre) << int(kind);
        // BigInt shares its name with Integer and Decimal with Float; the way back gives Integer
        // and Float, so both are left out.
        if (kind != TColumnKind::BigInt && kind != TColumnKind::Decimal)
            EXPECT_EQ(TipoColumnaDeTipoCampo(TipoCampoDeNombre(nombre)), kind) << nombre;
    }
    // Decimal is still reachable from ftBCD, but not from the name that Decimal itself is written
    // with.
    EXPECT_EQ(TipoColumnaDeTipoCampo(TTipoCampo::ftBCD), TColumnKind::Decimal);
    EXPECT_EQ(TipoColumnaDeTipoCampo(TTipoCampo::ftGraphic), TColumnKind::Unknown);
}

TEST(NombresTipos, AnchoCampo)
{
    EXPECT_EQ(AnchoCampo(nullptr), 0);
    fw::dataset::TMemDataSet ds;
    // Each row holds name, kind, declared size and expected width. A text of size 12 takes 13, one
    // more than its size, and a text of size 0 falls back to 10.
    const std::tuple<const char*, TColumnKind, int, int> campos[] = {
        {"Entero", TColumnKind::Integer, 0, 13}, {"Grande", TColumnKind::BigInt, 0, 13},
        {"Real", TColumnKind::Float, 0, 13},     {"Decimal", TColumnKind::Decimal, 0, 13},
        {"Corto", TColumnKind::SmallInt, 0, 5},  {"Fecha", TColumnKind::DateTime, 0, 10},
        {"Hora", TColumnKind::Time, 0, 8},       {"Memo", TColumnKind::Memo, 0, 10},
        {"Codigo", TColumnKind::Text, 12, 13},   {"Libre", TColumnKind::Text, 0, 10},
        {"Activo", TColumnKind::Boolean, 0, 2},  {"Imagen", TColumnKind::Blob, 0, 0},
    };
    for (const auto& [nombre, tipo, tam, ancho] : campos)
        ds.AddFieldDef(nombre, tipo, tam);
    // The definitions are added before the data set opens, and the fields are looked up after it.
    ds.Open();
    for (const auto& [nombre, tipo, tam, ancho] : campos)
        EXPECT_EQ(AnchoCampo(ds.FieldByName(nombre)), ancho) << nombre;
}

} // namespace
