// Document references: kind tests, the part extractor and the item-code test.
#include "helpers/Referencias.h"

#include <gtest/gtest.h>

namespace {

TEST(Referencias, PartesDeReferencia)
{
    struct Caso {
        const char* Referencia;
        const char* Parte;
        const char* Esperado;
    };
    // The part asked for need not name the kind of reference: "OT" gives the number of a UC or UI
    // reference too, and "SEC" the text after the slash of an OF one. For "UC:55/A1/B" the split
    // is at the first slash, so "UC" keeps the second one and gives A1/B. "Doc" on a text without
    // a prefix gives the whole text.
    const Caso casos[] = {
        {"OF:1234/20", "OF", "1234"},
        {"OF:1234/20", "SEC", "20"},
        {"OF:1234/20", "Doc", "1234"},
        {"OF:1234/20", "Lin", "20"},
        {"OF:1234/20", "PP", ""},
        {"OF:1234", "SEC", ""},
        // A joined reference: the purchase-order reference follows the comma.
        {"OF:12/3,PP:456/7", "PP", "456"},
        {"OF:12/3,PP:456/7", "LPP", "7"},
        {"OF:12/3,PP:456/7", "OF", "12"},
        {"OF:12/3,PP:456/7", "Doc", "12"},
        {"OF:12/3,PP:456/7", "Lin", "3"},
        {"UC:55/A1/B", "OT", "55"},
        {"UC:55/A1/B", "UC", "A1/B"},
        {"UC:55/A1/B", "UE", ""},
        {"UE:8/X", "UE", "X"},
        {"UI:9/Y", "UI", "Y"},
        {"UI:9/Y", "OT", "9"},
        {"OT:31", "OT", "31"},
        {"II:77", "II", "77"},
        {"II:77", "Lin", ""},
        {"OE:5/2", "OE", "5"},
        {"OE:5/2", "LEX", "2"},
        {"RE:40/1", "RE", "40"},
        {"AL:41/2", "AL", "41"},
        {"PC:42/3", "PC", "42"},
        {"PP:4512/3", "PP", "4512"},
        {"PP:4512/3", "Doc", "4512"},
        {"ARTIC-01", "Doc", "ARTIC-01"},
        // "Doc" and "Lin" in any case.
        {"OF:1234/20", "doc", "1234"},
        {"OF:1234/20", "LIN", "20"},
    };
    for (const Caso& c : casos) {
        // Starts with a value so that the rows expecting an empty text prove that the result is
        // cleared.
        QString r = "previo";
        ParteReferencia(c.Parte, c.Referencia, r);
        EXPECT_EQ(r, QString(c.Esperado)) << c.Referencia << " " << c.Parte;
    }
}

TEST(Referencias, ParteDesconocidaDejaElResultado)
{
    // Unlike "Doc" and "Lin", the other part names need their capitals: "of" and "lpp" count as
    // unknown, and the old value stays.
    for (const char* parte : {"of", "lpp", "XX", ""}) {
        QString r = "previo";
        ParteReferencia(parte, "OF:1234/20", r);
        EXPECT_EQ(r, "previo") << parte;
    }
}

TEST(Referencias, PruebasDeClase)
{
    using TPrueba = bool (*)(const QString&);
    // The twelve tests share one signature, so a single loop can put the same five questions to
    // each of them.
    const std::pair<TPrueba, const char*> pruebas[] = {
        {EsReferenciaOF, "OF:"}, {EsReferenciaOT, "OT:"}, {EsReferenciaUC, "UC:"}, {EsReferenciaUE, "UE:"},
        {EsReferenciaUI, "UI:"}, {EsReferenciaPP, "PP:"}, {EsReferenciaRE, "RE:"}, {EsReferenciaAL, "AL:"},
        {EsReferenciaPC, "PC:"}, {EsReferenciaII, "II:"}, {EsReferenciaOE, "OE:"}, {EsReferenciaRU, "RU:"},
    };
    for (const auto& [prueba, prefijo] : pruebas) {
        const QString p = prefijo;
        EXPECT_TRUE(prueba(p + "1/2")) << prefijo;
        EXPECT_TRUE(prueba("X" + p + "1")) << prefijo; // anywhere in the text
        EXPECT_FALSE(prueba(p.toLower() + "1/2")) << prefijo; // case-sensitive
        // For "OF:" this builds the text "OF1".
        EXPECT_FALSE(prueba(p.left(2) + "1")) << prefijo; // the colon belongs to the prefix
        EXPECT_FALSE(prueba(QString())) << prefijo;
    }
}

TEST(Referencias, EsCodigoArticulo)
{
    // An AL reference counts as an item code, while the other prefixes listed here do not. As the
    // prefix may stand anywhere and its case matters, "X-UI:4" is refused and "pp:5/1" is taken
    // for a code. An empty text is no code.
    const std::pair<const char*, bool> casos[] = {
        {"AL:5/1", true},    {"PP:5/1", false}, {"", false},       {"ARTIC-01", true}, {"OF:1/2", false},
        {"RU:1/2/3", false}, {"OE:1/1", false}, {"X-UI:4", false}, {"pp:5/1", true},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(EsCodigoArticulo(texto), esperado) << texto;
}

} // namespace
