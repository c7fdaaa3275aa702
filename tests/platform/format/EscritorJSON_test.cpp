// The ordered JSON writer: members in the caller's order, pure ASCII text.
#include "platform/format/EscritorJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fw::TEscritorJSON;
using fw::TextoJSON;

// Checks the JSON writer by its exact bytes and, in several tests, by reading them back with Qt's
// parser. Calls chain on one writer, which keeps track of what is open: inside an object a value
// needs its name first, and a call out of place throws std::logic_error. Doubles have two forms,
// Real with the shortest text that reads back the same and Decimal with no exponent; both write 0
// for NaN, which JSON cannot hold.
TEST(EscritorJSONTest, TextsEscapeEverythingOutsidePrintableAscii)
{
    struct Caso {
        QString Texto;
        QByteArray Esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("hola"), "\"hola\""},
        {QStringLiteral("dijo \"sí\"\\"), "\"dijo \\\"s\\u00ed\\\"\\\\\""},
        {QStringLiteral("a\r\nb\tc"), "\"a\\u000d\\u000ab\\u0009c\""},
        {QStringLiteral("€"), "\"\\u20ac\""},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\"\\ud83d\\ude00\""}, // beyond the basic plane: two halves
        {QString(QChar(127)), "\"\x7f\""},
        {QString(), "\"\""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TextoJSON(c.Texto), c.Esperado) << c.Texto.toStdString();
        // What is written reads back as the same text.
        const QByteArray doc = "{\"t\":" + TextoJSON(c.Texto) + "}";
        // A null QString compares equal to the empty text read back.
        EXPECT_EQ(QJsonDocument::fromJson(doc).object().value("t").toString(), c.Texto);
    }
}

TEST(EscritorJSONTest, MembersKeepTheirOrderAndNest)
{
    TEscritorJSON j;
    j.AbrirObjeto().Miembro("model", "m1").Miembro("instructions", "");
    j.Nombre("tools").AbrirLista().AbrirObjeto().Miembro("type", "file_search");
    // ListaTextos opens and closes its own list, so CerrarObjeto here ends the tool's object and
    // CerrarLista ends "tools".
    j.Nombre("vector_store_ids").ListaTextos({"vs_1"}).CerrarObjeto().CerrarLista();
    j.Nombre("n").Entero(-12).Nombre("b").Logico(true).Nombre("z").Nulo();
    j.Nombre("vacia").AbrirLista().CerrarLista().Nombre("o").AbrirObjeto().CerrarObjeto();
    j.CerrarObjeto();
    EXPECT_EQ(j.Resultado(), QByteArray("{\"model\":\"m1\",\"instructions\":\"\",\"tools\":[{\"type\":\"file_search\","
                                        "\"vector_store_ids\":[\"vs_1\"]}],\"n\":-12,\"b\":true,\"z\":null,"
                                        "\"vacia\":[],\"o\":{}}"));
    EXPECT_TRUE(QJsonDocument::fromJson(j.Resultado()).isObject());
}

TEST(EscritorJSONTest, MisplacedNamesAndClosesAreRefused)
{
    {
        TEscritorJSON j;
        EXPECT_THROW(j.Nombre("a"), std::logic_error); // no object open
    }
    {
        TEscritorJSON j;
        j.AbrirObjeto().Nombre("a");
        // Both calls find "a" still waiting for its value: the first refusal does not clear it.
        EXPECT_THROW(j.Nombre("b"), std::logic_error); // a name without its value
        EXPECT_THROW(j.CerrarObjeto(), std::logic_error);
    }
    {
        TEscritorJSON j;
        j.Texto("uno");
        EXPECT_THROW(j.Texto("dos"), std::logic_error); // two values at the top
    }
}

TEST(EscritorJSONTest, FloatingNumbersReadBackTheSame)
{
    struct TCaso {
        double Valor;
        const char* Texto;
    };
    // The shortest text of each; JSON has no NaN nor infinity: 0.
    const TCaso casos[] = {{1250.5, "1250.5"}, {0, "0"}, {-0.1, "-0.1"}, {3, "3"},
                           {1e21, "1e+21"},    {std::numeric_limits<double>::quiet_NaN(), "0"},
                           {std::numeric_limits<double>::infinity(), "0"}};
    for (const TCaso& c : casos) {
        TEscritorJSON j;
        // The list is there because QJsonDocument holds an object or a list, not a bare number.
        j.AbrirLista().Real(c.Valor).CerrarLista();
        EXPECT_EQ(j.Resultado(), QByteArray("[") + c.Texto + "]") << c.Texto;
        const double leido = QJsonDocument::fromJson(j.Resultado()).array().at(0).toDouble();
        // NaN and infinity were written as 0, so they cannot read back equal.
        if (std::isfinite(c.Valor)) {
            EXPECT_EQ(leido, c.Valor) << c.Texto;
        }
    }
}

TEST(EscritorJSONTest, DecimalNumbersNeverTakeAnExponent)
{
    struct TCaso {
        double Valor;
        const char* Texto;
    };
    // Where Real gives "1e+21", Decimal writes the 22 digits out; -0.0 loses its sign.
    const TCaso casos[] = {{1500000, "1500000"}, {0.00001, "0.00001"}, {21, "21"},     {-0.0, "0"},
                           {121.35, "121.35"},   {-4.2, "-4.2"},       {1e21, "1000000000000000000000"},
                           {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const TCaso& c : casos) {
        TEscritorJSON j;
        j.AbrirLista().Decimal(c.Valor).CerrarLista();
        EXPECT_EQ(j.Resultado(), QByteArray("[") + c.Texto + "]") << c.Texto;
    }
}

TEST(EscritorJSONTest, QtJsonValuesAreWrittenWhole)
{
    const QJsonObject o{{QStringLiteral("b"), QJsonArray{1, 2.5, QStringLiteral("x"), true, QJsonValue()}},
                        {QStringLiteral("a"), QJsonObject{{QStringLiteral("n"), -3}}}};
    TEscritorJSON j;
    j.AbrirObjeto().Miembro("primero", "1").Nombre("o").Valor(o).Nombre("t").Valor(QJsonValue(QStringLiteral("á"))).CerrarObjeto();
    // Qt's object keeps its members by name; the writer's own stay in order.
    EXPECT_EQ(j.Resultado(),
              QByteArray(R"({"primero":"1","o":{"a":{"n":-3},"b":[1,2.5,"x",true,null]},"t":"\u00e1"})"));
    TEscritorJSON vacio;
    // A value can be the whole document, with no name or enclosing object.
    vacio.Valor(QJsonObject());
    EXPECT_EQ(vacio.Resultado(), QByteArray("{}"));
}
