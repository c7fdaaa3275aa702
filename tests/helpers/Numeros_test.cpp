// Numbers read from text, SQL literals, display texts, numeric templates
// and the checks of typed values.
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The regional settings, the numeric templates and the message service are reached without passing
// an object, so what one test sets would still be there for the next. Each test therefore starts
// and ends with all three reset, and the tests may run in any order. The texts with a decimal
// comma expected below hold only for the reset settings.
class NumerosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::RestablecerAjustesRegionales();
        RestablecerPlantillasNumericas();
        fw::ui::TMessageService::Instance().Reset();
    }
    void TearDown() override
    {
        fw::RestablecerAjustesRegionales();
        RestablecerPlantillasNumericas();
        fw::ui::TMessageService::Instance().Reset();
    }
};

TEST_F(NumerosTest, TextoAFloat)
{
    struct Caso {
        QString Texto, Opciones;
        double Esperado;
    };
    // By default the point is a thousands separator and is dropped, and the comma is the decimal
    // one: "1.234,5" gives 1234.5. Outer blanks are ignored, but an inner one, as in "1 5", makes
    // the whole text unreadable. Unreadable text gives 0, not the part read so far, and so does a
    // number too large for a double, such as 1e999.
    const Caso casos[] = {
        {"1.234,5", "", 1234.5},
        {"1,234.5", "PuntoDecimal", 1234.5},
        {"", "", 0},
        {"abc", "", 0},
        {" -12,5 ", "", -12.5},
        {"1,5E3", "", 1500},
        {"1 5", "", 0},
        {"12,5x", "", 0},
        {",5", "", 0.5},
        {"1e999", "", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoAFloat(c.Texto, c.Opciones), c.Esperado) << c.Texto.toStdString();
    EXPECT_EQ(TextoAFloatDef(QStringLiteral("1.234,5")), 0); // thousands are not dropped here
    EXPECT_EQ(TextoAFloatDef(QStringLiteral("+7")), 7);
    EXPECT_EQ(TextoAFechaHoraDef(QStringLiteral("31/01/2024 13:05:20")),
              QDateTime(QDate(2024, 1, 31), QTime(13, 5, 20)));
    // A text that is not a date gives the zero date, so callers compare with FechaCero() rather
    // than look for an error.
    EXPECT_EQ(TextoAFechaHoraDef(QStringLiteral("mañana")), fw::FechaCero());
    // The second argument replaces only infinities and NaN; a finite value, even a negative one,
    // comes back as it is.
    EXPECT_EQ(FloatValido(std::numeric_limits<double>::infinity(), 3), 3);
    EXPECT_EQ(FloatValido(std::nan(""), 4), 4);
    EXPECT_EQ(FloatValido(-2.5, 4), -2.5);
}

TEST_F(NumerosTest, TextoAFloatFollowsTheRegionalSettings)
{
    fw::TAjustesRegionales inglesa;
    inglesa.SeparadorDecimal = u'.';
    inglesa.SeparadorMiles = u',';
    fw::SetAjustesRegionales(inglesa);
    // With these settings the point is already the decimal separator, so the same text reads as
    // 1234.5 with the option and without it.
    EXPECT_EQ(TextoAFloat(QStringLiteral("1,234.5"), QString()), 1234.5);
    EXPECT_EQ(TextoAFloat(QStringLiteral("1,234.5"), QStringLiteral("PuntoDecimal")), 1234.5);
    QString r;
    VariantASQL(12.5, QString(), r);
    EXPECT_EQ(r, QStringLiteral("'12.500000'"));
}

TEST_F(NumerosTest, VariantASQL)
{
    struct Caso {
        QVariant Valor;
        QString Opciones, Esperado;
    };
    // Numbers are quoted too unless Desentrecomillar is given. Doubles are rounded to six
    // decimals, so -0.1234567 ends in 123457, while integers get none. An apostrophe is doubled so
    // that it cannot close the literal. An invalid variant gives an empty literal, but a null date
    // or the zero date gives NULL, without quotes under either option.
    const Caso casos[] = {
        {12.5, "", "'12.500000'"},
        {12.5, "Desentrecomillar", "12.500000"},
        {-0.1234567, "", "'-0.123457'"},
        {0, "", "'0'"},
        {-7, "Desentrecomillar", "-7"},
        {QVariant(), "", "''"},
        {QString("O'Neil"), "", "'O''Neil'"},
        {QDateTime(QDate(2024, 1, 31), QTime(13, 5)), "", "'2024-01-31 13:05:00'"},
        {QDate(2024, 3, 5), "Desentrecomillar", "2024-03-05 00:00:00"},
        {QTime(10, 30), "", "'10:30:00'"},
        {fw::FechaCero(), "", "NULL"},
        {QDateTime(), "", "NULL"},
        {QDateTime(), "Desentrecomillar", "NULL"},
        {QVariant(QMetaType::fromType<QDateTime>()), "", "NULL"},
    };
    for (const Caso& c : casos) {
        QString r = QStringLiteral("previo");
        VariantASQL(c.Valor, c.Opciones, r);
        EXPECT_EQ(r, c.Esperado) << c.Valor.typeName() << " " << c.Esperado.toStdString();
    }
}

TEST_F(NumerosTest, VariantATextoYConversiones)
{
    struct Caso {
        QVariant Valor;
        QString Esperado;
    };
    // A list stands for its first element, and an empty list for an empty text. A date-time at
    // midnight is written without its time, so that time cannot be told from a plain date in the
    // result.
    const Caso casos[] = {
        {QVariant::fromValue<uchar>(65), ""},
        {-7, "-7"},
        {12.5, "12,5"},
        {QVariantList{3.5, "x"}, "3,5"},
        {QVariantList{}, ""},
        {QString("texto"), "texto"},
        {QVariant(), ""},
        {QDateTime(QDate(2024, 1, 31), QTime(13, 5)), "31/01/2024 13:05:00"},
        {QDateTime(QDate(2024, 1, 31), QTime(0, 0)), "31/01/2024"},
        {fw::FechaCero(), ""},
    };
    for (const Caso& c : casos) {
        // The filler shows that the result is replaced even when the text is empty, not left as it
        // was or appended to.
        QString r = QStringLiteral("previo");
        VariantATexto(c.Valor, r);
        EXPECT_EQ(r, c.Esperado) << c.Esperado.toStdString();
    }
    EXPECT_EQ(VariantAFloat(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(VariantAFloat(QVariantList{QStringLiteral("2,5"), 9}), 2.5);
    EXPECT_EQ(VariantAFloat(QStringLiteral("x")), 0);
    // Dates count in days from 30/12/1899: 1 January 1900 is day 2, and noon adds a half, hence
    // 2.5.
    EXPECT_EQ(VariantAFloat(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // A leading $ marks a hexadecimal number, so $10 is 16.
    EXPECT_EQ(VariantAEntero(QStringLiteral("$10")), 16);
    EXPECT_EQ(VariantAEntero(QStringLiteral("12a")), 0);
    EXPECT_EQ(VariantAEntero(QVariantList{QStringLiteral("42")}), 42);
    EXPECT_EQ(VariantAEntero(QVariant()), 0);
}

TEST_F(NumerosTest, FormatearNumero)
{
    QString r;
    // Template 0, as the reset leaves it, groups thousands, rounds to two decimals at most and
    // writes no zero before the comma: -1234.567 becomes -1.234,57 and 0.5 becomes ,5.
    FormatearNumero(0, 1234.5L, r);
    EXPECT_EQ(r, QStringLiteral("1.234,5"));
    FormatearNumero(0, -1234.567L, r);
    EXPECT_EQ(r, QStringLiteral("-1.234,57"));
    FormatearNumero(0, 0.5L, r);
    EXPECT_EQ(r, QStringLiteral(",5"));
    FormatearNumero(0, 0, r);
    EXPECT_EQ(r, QString()); // "#" shows no insignificant digit, not even the zero

    // In a template the comma and the point only mark the places of the separators; the characters
    // written come from the regional settings, so this one yields 1.234.567,89.
    SetPlantillaNumerica(1, QStringLiteral("#,##0.00"));
    FormatearNumero(1, 1234567.891L, r);
    EXPECT_EQ(r, QStringLiteral("1.234.567,89"));
    // Infinity and NaN are formatted as zero under the same template, so neither shows up as text.
    FormatearNumero(1, std::numeric_limits<long double>::infinity(), r);
    EXPECT_EQ(r, QStringLiteral("0,00"));
    FormatearNumero(1, std::nanl(""), r);
    EXPECT_EQ(r, QStringLiteral("0,00"));
    FormatearNumero(2, 1234.5L, r); // an empty template: the general text
    EXPECT_EQ(r, QStringLiteral("1234,5"));
    // An index with no template set here ends in the same general text, without grouping.
    FormatearNumero(9, 1234.5L, r);
    EXPECT_EQ(r, QStringLiteral("1234,5"));
}

TEST_F(NumerosTest, Validaciones)
{
    struct CasoEntero {
        QString Texto;
        bool Valido;
    };
    // The limits are those of a 32-bit integer: -2147483648 passes and 2147483648, one above the
    // maximum, does not. Blanks are refused here, though TextoAFloat ignores outer ones.
    const CasoEntero enteros[] = {
        {"12", true}, {"-2147483648", true}, {"2147483648", false}, {"$FF", true},  {"+5", true},
        {"", false},  {" 5", false},         {"12a", false},        {"1,5", false},
    };
    for (const CasoEntero& c : enteros)
        EXPECT_EQ(ValidarEntero(c.Texto, QString()), c.Valido) << c.Texto.toStdString();
    EXPECT_TRUE(ValidarFloat(QStringLiteral("12,5"), QString()));
    EXPECT_FALSE(ValidarFloat(QStringLiteral("12.5,1"), QString()));
    // The day comes first, and the two cases fix the lower limit: 1 January 1890 is refused and 2
    // January is the first date accepted.
    EXPECT_FALSE(ValidarFecha(QStringLiteral("1/1/1890"), QString()));
    EXPECT_TRUE(ValidarFecha(QStringLiteral("2/1/1890"), QString()));
    EXPECT_FALSE(ValidarFecha(QStringLiteral("31/02/2024"), QString()));
    EXPECT_TRUE(ValidarHora(QStringLiteral("10:30"), QString()));
    EXPECT_FALSE(ValidarHora(QStringLiteral("25:00"), QString()));
}

TEST_F(NumerosTest, ValidationWarnsOnlyWithAName)
{
    auto& servicio = fw::ui::TMessageService::Instance();
    // With this value the warnings are gathered in MensajeProceso, where the test can read them.
    servicio.GradoSilencioProceso = QStringLiteral("Silenciosa");
    // An empty name still gives the verdict but leaves no message, so a caller can check a value
    // quietly.
    EXPECT_FALSE(ValidarEntero(QStringLiteral("12a"), QString()));
    EXPECT_TRUE(servicio.MensajeProceso.isEmpty());
    EXPECT_FALSE(ValidarEntero(QStringLiteral("12a"), QStringLiteral("Cantidad")));
    EXPECT_FALSE(ValidarFecha(QStringLiteral("x"), QStringLiteral("Entrega")));
    EXPECT_FALSE(ValidarHora(QStringLiteral("x"), QStringLiteral("Inicio")));
    EXPECT_TRUE(ValidarFloat(QStringLiteral("1"), QStringLiteral("Precio")));
    // Messages are appended in call order, each with its own line break in front. The valid Precio
    // adds nothing.
    EXPECT_EQ(servicio.MensajeProceso, QStringLiteral("\r\n¡El valor de Cantidad es incorrecto! Repita por favor."
                                                      "\r\n¡La fecha de Entrega es incorrecta! Repita por favor."
                                                      "\r\n¡La hora de Inicio es incorrecta! Repita por favor."));
}

} // namespace
