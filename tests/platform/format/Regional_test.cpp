// The formatting service: regional reading of numbers, dates and times,
// number templates and the general number text.
#include "platform/format/Regional.h"
#include "platform/format/RegionalEnSitio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the regional readers, which return whether the text was valid and fill an argument, and
// the writers, which return a text or write it into one handed over. They work from settings
// shared by the whole process, so the fixture restores the defaults before and after each test; a
// test may then set its own without upsetting the next. The expected texts rest on those defaults:
// comma for decimals, point for thousands, and day/month/year with slashes. The writers are
// checked against literal texts, against one hash of many outputs, and against each other.
class RegionalTest : public ::testing::Test {
protected:
    void SetUp() override { fw::RestablecerAjustesRegionales(); }
    void TearDown() override { fw::RestablecerAjustesRegionales(); }
};

TEST_F(RegionalTest, LeerNumero)
{
    struct Caso {
        QString Texto;
        bool Lee;
        double Valor;
    };
    // This reader is the strict one: it takes no thousands separator, so "1.000" is refused rather
    // than read as 1 or 1000, and "12.5" is refused because the decimal separator is the comma. A
    // separator with no decimals after it, as in "7,", is accepted.
    const Caso casos[] = {
        {"12,5", true, 12.5}, {" -3 ", true, -3}, {"+1,5e-2", true, 0.015}, {"7,", true, 7},    {"1.000", false, 0},
        {"", false, 0},       {"-", false, 0},    {"1e", false, 0},         {"12.5", false, 0},
    };
    for (const Caso& c : casos) {
        long double v = -99;
        EXPECT_EQ(fw::LeerNumeroRegional(c.Texto, v), c.Lee) << c.Texto.toStdString();
        // The value is compared as a double because the expected one is a double: 0.015 read in
        // extended precision may differ from it in the last digits.
        if (c.Lee)
            EXPECT_EQ(static_cast<double>(v), c.Valor) << c.Texto.toStdString();
    }
}

TEST_F(RegionalTest, LeerNumeroTecleado)
{
    struct Caso {
        QString Texto;
        bool Lee;
        double Valor;
    };
    // The reader of typed numbers also takes points. They group thousands when exactly three
    // digits follow each, so "1.000" is 1000; a single point that cannot be grouping is taken for
    // the decimal one, so "5.00" is 5. A group of two digits before a comma ("1.23,4") or a group
    // with nothing before it (".234,5") is refused.
    const Caso casos[] = {
        {"5,00", true, 5},     {"1.234,5", true, 1234.5}, {"-1.234.567,25", true, -1234567.25},
        {"1.000", true, 1000}, {"5.00", true, 5},         {" 12.5 ", true, 12.5},
        {"1,5e3", true, 1500}, {"1.23,4", false, 0},      {"1.2.3", false, 0},
        {"1,234.5", false, 0}, {".234,5", false, 0},      {"5,0,0", false, 0},
        {"", false, 0},        {"abc", false, 0},
    };
    for (const Caso& c : casos) {
        long double v = -99;
        EXPECT_EQ(fw::LeerNumeroTecleado(c.Texto, v), c.Lee) << c.Texto.toStdString();
        if (c.Lee)
            EXPECT_EQ(static_cast<double>(v), c.Valor) << c.Texto.toStdString();
    }
    // With a point for decimals, a point never groups thousands.
    fw::TAjustesRegionales punto;
    punto.SeparadorDecimal = u'.';
    punto.SeparadorMiles = u',';
    fw::SetAjustesRegionales(punto);
    long double v = 0;
    // The text refused under the default settings is now valid, its comma grouping and its point
    // decimal.
    ASSERT_TRUE(fw::LeerNumeroTecleado("1,234.5", v));
    EXPECT_EQ(static_cast<double>(v), 1234.5);
    // The leniency does not work the other way: a comma not followed by three digits is no decimal
    // separator here.
    EXPECT_FALSE(fw::LeerNumeroTecleado("5,00", v));
}

TEST_F(RegionalTest, LeerFechaYHora)
{
    QDate d;
    ASSERT_TRUE(fw::LeerFechaRegional(QStringLiteral("31/01/2024"), d));
    EXPECT_EQ(d, QDate(2024, 1, 31));
    // The century comes from today's year, between 50 years back and 49 ahead. In 2025 that is
    // 1975 to 2074, so 24 is 2024 and 80 is 1980.
    ASSERT_TRUE(fw::LeerFechaRegional(QStringLiteral("15/6/24"), d));
    EXPECT_EQ(d, QDate(2024, 6, 15));
    ASSERT_TRUE(fw::LeerFechaRegional(QStringLiteral("15/6/80"), d));
    EXPECT_EQ(d, QDate(1980, 6, 15));
    // Day and month alone take the current year.
    ASSERT_TRUE(fw::LeerFechaRegional(QStringLiteral("1/2"), d));
    EXPECT_EQ(d, QDate(QDate::currentDate().year(), 2, 1));
    EXPECT_FALSE(fw::LeerFechaRegional(QStringLiteral("2024-01-31"), d));
    // The order and separators are right, but the calendar has no such day.
    EXPECT_FALSE(fw::LeerFechaRegional(QStringLiteral("30/02/2024"), d));

    QTime t;
    ASSERT_TRUE(fw::LeerHoraRegional(QStringLiteral("9:05"), t));
    EXPECT_EQ(t, QTime(9, 5));
    ASSERT_TRUE(fw::LeerHoraRegional(QStringLiteral("23:59:58"), t));
    EXPECT_EQ(t, QTime(23, 59, 58));
    EXPECT_FALSE(fw::LeerHoraRegional(QStringLiteral("12:60"), t));

    QDateTime f;
    ASSERT_TRUE(fw::LeerFechaHoraRegional(QStringLiteral("31/01/2024 13:05"), f));
    EXPECT_EQ(f, QDateTime(QDate(2024, 1, 31), QTime(13, 5)));
    // A time alone gets 30/12/1899, the day the writers treat as no date and leave out.
    ASSERT_TRUE(fw::LeerFechaHoraRegional(QStringLiteral("10:30"), f));
    EXPECT_EQ(f, QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    // A readable date does not save the text when what follows it is not a time.
    EXPECT_FALSE(fw::LeerFechaHoraRegional(QStringLiteral("31/01/2024 x"), f));
}

TEST_F(RegionalTest, Plantillas)
{
    struct Caso {
        long double Valor;
        QString Plantilla, Esperado;
    };
    // In a template "," and "." only mark places; the separators written come from the settings.
    // "#" shows a digit if there is one and "0" pads. Rounding may carry (999.996 gives 1.000,00),
    // and a negative that rounds to zero loses its sign. Sections parted by ";" serve positive,
    // negative and zero values: the negative one brings its own parentheses, so no minus is added.
    // Quoted text is copied.
    const Caso casos[] = {
        {1234.5L, "#,###.##", "1.234,5"},
        {0.125L, "0.00", "0,13"},
        {-0.001L, "0.00", "0,00"},
        {999.996L, "#,##0.00", "1.000,00"},
        {5, "000", "005"},
        {-5, "#,##0.00;(#,##0.00)", "(5,00)"},
        {0, "#,##0.00;(#,##0.00);'cero'", "cero"},
        {12, "#,##0 'uds.'", "12 uds."},
        {1234567, "#,###", "1.234.567"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fw::FormatearConPlantilla(c.Valor, c.Plantilla), c.Esperado) << c.Plantilla.toStdString();
}

TEST_F(RegionalTest, NumeroGeneral)
{
    // The general text keeps few enough digits to hide binary noise: 0.1 + 0.2 is
    // 0.30000000000000004 as a double and comes out as 0,3. Small values turn to an exponent
    // between 0.0001 and 0.00001.
    const std::pair<long double, QString> casos[] = {
        {1e20L, "1E20"},
        {0.00001L, "1E-5"},
        {0.0001L, "0,0001"},
        {0.1 + 0.2, "0,3"},
        {123456789012345.0L, "123456789012345"},
        {-1.5e-6L, "-1,5E-6"},
        {0, "0"},
        {100, "100"},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(fw::NumeroGeneralRegional(valor), esperado) << static_cast<double>(valor);
}

// Numbers of every kind (bit patterns, cents, halves of the last decimal,
// products that are not exact in binary, tiny and huge magnitudes) and a
// date and a time every 997 days and seconds, written with the general text
// and six templates: the texts hashed together are those the program wrote
// when it formatted every number through printf's extended precision.
TEST_F(RegionalTest, LosTextosDeNumerosYFechasSonLosDeSiempre)
{
    // A fixed seed makes the same numbers in each run, which the hash below needs. It must not be
    // 0, because shifts and xors would then give 0 for ever.
    quint64 estado = 88172645463325252ull;
    // The calls share one state, so adding or dropping a single call changes the numbers after it
    // and with them the hash.
    auto azar = [&estado] {
        estado ^= estado << 13;
        estado ^= estado >> 7;
        estado ^= estado << 17;
        return estado;
    };
    const QString plantillas[] = {"#,##0.00", "0.00", "#,##0.000;(#,##0.000);'cero'", "0", "#,##0.#####", "0.0000000"};
    quint64 huella = 1469598103934665603ull;
    // The "|" closes each text, so that "1" and "23" do not hash like "12" and "3". The product
    // wraps at 64 bits, and the order of the texts counts.
    auto sumar = [&huella](const QString& Texto) {
        for (const QChar c : Texto + u'|')
            huella = (huella ^ c.unicode()) * 1099511628211ull;
    };
    for (int i = 0; i < 40000; ++i) {
        double v = 0;
        switch (i % 8) {
        case 0: {
            const quint64 bits = azar();
            std::memcpy(&v, &bits, sizeof v);
            // Random bits can spell NaN or infinity; 1 takes their place so that the round still
            // adds its texts.
            if (!std::isfinite(v))
                v = 1;
            break;
        }
        case 1:
            // Multiples of 0.005 fall on or next to the halves that two decimals must round.
            v = static_cast<double>(azar() % 2000000) * 0.005;
            break;
        case 2:
            v = static_cast<double>(azar() % 1000) * 1.37;
            break;
        case 3:
            v = static_cast<double>(azar() % 100000) * 1.5 + 0.125 * static_cast<double>(azar() % 8);
            break;
        case 4:
            // Dropping 11 bits leaves 53, which a double holds exactly; ldexp then scales them
            // down by up to 2 to the 79th.
            v = std::ldexp(static_cast<double>(azar() >> 11), -static_cast<int>(azar() % 80));
            break;
        case 5:
            // The added 0.0005 is half of the third decimal, the last one the "#,##0.000" template
            // keeps.
            v = static_cast<double>(azar() % 10000000) / 1000.0 + 0.0005;
            break;
        case 6:
            // Powers run from 1E-20 to 1E19, times sevenths, which have no finite binary form.
            v = std::pow(10.0, static_cast<int>(azar() % 40) - 20) * (static_cast<double>(azar() % 1000) / 7.0);
            break;
        default:
            v = static_cast<double>(azar() % 100000000) / 100.0 - 500000;
            break;
        }
        if (azar() % 3 == 0)
            v = -v;
        sumar(fw::NumeroGeneralRegional(v));
        for (const QString& p : plantillas)
            sumar(fw::FormatearConPlantilla(v, p));
    }
    // The dates start in year 1000 and stay within four figures: three million days reach about
    // the year 9213.
    const QDate primera(1000, 1, 1);
    for (int i = 0; i < 3000000; i += 997) {
        sumar(fw::FechaRegional(primera.addDays(i)));
        sumar(fw::HoraRegional(QTime(0, 0).addSecs(i % 86400)));
    }
    // One number stands for all the texts, so a failure tells that some text changed, not which.
    // The seed, the cases and the order of the templates and of the sumar calls are all part of
    // it.
    EXPECT_EQ(huella, 5324875832406524303ull);
    // A value that is not a double (a sum kept in extended precision) is
    // written from its own digits.
    EXPECT_EQ(fw::NumeroGeneralRegional(1.0L + 1e-16L), QStringLiteral("1"));
    // Eighteen decimals show whether the value went through a double: the double nearest to 2/3
    // would end in 630 instead of 667.
    EXPECT_EQ(fw::FormatearConPlantilla(2.0L / 3.0L, QStringLiteral("0.000000000000000000")),
              QStringLiteral("0,666666666666666667"));
}

// A date and a time given apart are written as the date-time they make.
TEST_F(RegionalTest, LaFechaYLaHoraPorSeparadoSeEscribenComoLaFechaHora)
{
    // The pairs take in midnight, the day that stands for no date with and without a time, and
    // both ends of the four-figure years.
    const std::pair<QDate, QTime> casos[] = {
        {QDate(2026, 3, 4), QTime(0, 0)},       {QDate(2026, 3, 4), QTime(5, 6, 7)},
        {QDate(1899, 12, 30), QTime(0, 0)},     {QDate(1899, 12, 30), QTime(13, 0)},
        {QDate(1000, 1, 1), QTime(23, 59, 59)}, {QDate(9999, 12, 31), QTime(0, 0, 1)},
    };
    for (const auto& [fecha, hora] : casos)
        EXPECT_EQ(fw::FechaHoraRegional(fecha, hora), fw::FechaHoraRegional(QDateTime(fecha, hora)))
            << fecha.toString(Qt::ISODate).toStdString() << " " << hora.toString().toStdString();
    EXPECT_EQ(fw::FechaHoraRegional(QDate(2026, 3, 4), QTime(5, 6, 7)), QStringLiteral("04/03/2026 05:06:07"));
    // No date and no time leave nothing to write.
    EXPECT_EQ(fw::FechaHoraRegional(QDate(1899, 12, 30), QTime(0, 0)), QString());
}

// The texts written into a text handed over are the text-giving forms'
// texts, into its own room when it is not shared and they fit, whatever it
// held before; a text with no room (or shared) is made anew and the one it
// shared left as it was.
TEST_F(RegionalTest, LosTextosEscritosEnSuSitioSonLosDeSiempre)
{
    using TEscribir = std::function<void(QString&)>;
    struct TCaso {
        std::string Nombre;
        TEscribir Escribir;
        QString Esperado;
        bool EnSitio; // written into the room it is given
    };
    std::vector<TCaso> casos;
    // UTF-8 of one, two and three bytes a character written in place; a
    // mark of order, four bytes, and sequences that are not well formed
    // (cut, overlong, a surrogate, a stray byte) read as the general decoder
    // reads them.
    const std::pair<QByteArray, bool> bytes[] = {
        {"", true},
        {"EQ00012", true},
        {"Revisi\xc3\xb3n peri\xc3\xb3" "dica n\xc3\xbamero 12", true},
        {"\xc3\x91" "and\xc3\xba", true},
        {"\xe2\x82\xac 10", true},
        {QByteArray("nulo\0medio", 10), true},
        {"un texto de m\xc3\xa1s de treinta y dos caracteres, que cabe", true},
        {"\xef\xbb\xbf" "BOM", false},
        {"\xef\xbf\xbd\xef\xbf\xbe", false},
        {"\xe0\xa4\x85\xed\x9f\xbf", false},
        {"\xf0\x9f\x98\x80 cara", false},
        {"corte \xc3", false},
        {"corte \xe2\x82", false},
        {"largo \xc0\xaf \xe0\x80\xaf", false},
        {"mitad \xed\xa0\x80", false},
        {"suelto \x80 \xff", false},
    };
    // QString::fromUtf8 is the reference for both the well-formed and the broken sequences. The
    // size is passed along because one case has a zero byte in the middle, where a C string would
    // end.
    for (const auto& [b, enSitio] : bytes)
        casos.push_back({b.toHex().toStdString(),
                         [b](QString& T) { fw::AsignarUtf8EnSitio(T, b.constData(), b.size()); },
                         QString::fromUtf8(b), enSitio});
    // The lambdas run in the last loop, when n no longer exists, so they hold it by value. The
    // lowest integer is here because its positive counterpart does not fit in the type.
    for (const qlonglong n : {0LL, 7LL, -1LL, 5000000000LL, std::numeric_limits<qlonglong>::min()})
        casos.push_back({"entero " + std::to_string(n), [n](QString& T) { fw::EnteroEnSitio(n, T); },
                         QString::number(n), true});
    // NaN, an empty template and 1e300, whose hundreds of digits exceed the 64 characters reserved
    // below, are not asked to be written in place; their text is still compared.
    for (const long double v : {0.0L, 1234.565L, -0.004L, -1234567.891L, 1e300L, (long double)NAN})
        for (const QString plantilla : {"#,##0.00", "#,##0.00;(#,##0.00);'cero'", "0", ""})
            casos.push_back({"plantilla " + plantilla.toStdString(),
                             [v, plantilla](QString& T) { fw::FormatearConPlantilla(v, plantilla, T); },
                             fw::FormatearConPlantilla(v, plantilla),
                             std::isfinite(v) && !plantilla.isEmpty() && v < 1e100L});
    // Writing in place is asked only for a valid time on a valid day of four-figure year other
    // than 30/12/1899.
    const std::tuple<QDate, QTime, bool> fechas[] = {
        {QDate(2026, 3, 4), QTime(0, 0), true},      {QDate(2026, 3, 4), QTime(5, 6, 7), true},
        {QDate(1899, 12, 30), QTime(0, 0), false},   {QDate(1899, 12, 30), QTime(13, 0), false},
        {QDate(999, 1, 1), QTime(1, 0), false},      {QDate(), QTime(1, 0), false},
        {QDate(2026, 3, 4), QTime(), false}};
    for (const auto& [fecha, hora, enSitio] : fechas)
        casos.push_back({"fecha " + fecha.toString(Qt::ISODate).toStdString() + " " + hora.toString().toStdString(),
                         [fecha, hora](QString& T) { fw::FechaHoraRegional(fecha, hora, T); },
                         fw::FechaHoraRegional(fecha, hora), enSitio});

    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // Without room: made anew.
        QString nulo;
        c.Escribir(nulo);
        EXPECT_EQ(nulo, c.Esperado);
        // With room: written there, whatever it held.
        QString conSitio = QStringLiteral("lo que hab\u00eda antes");
        // The address is taken after reserve(), which may move the text, and through constData(),
        // which never detaches it.
        conSitio.reserve(64);
        const QChar* sitio = conSitio.constData();
        c.Escribir(conSitio);
        EXPECT_EQ(conSitio, c.Esperado);
        // A false EnSitio asks nothing of the address: the writer may reuse the room or not.
        if (c.EnSitio)
            EXPECT_EQ(conSitio.constData(), sitio);
        // Shared: the other holder keeps its text.
        QString compartido = QStringLiteral("compartido");
        compartido.reserve(64);
        // The second holder makes the buffer shared, so writing into it directly would change otro
        // as well.
        const QString otro = compartido;
        c.Escribir(compartido);
        EXPECT_EQ(compartido, c.Esperado);
        EXPECT_EQ(otro, QStringLiteral("compartido"));
    }
    // Another text's characters copied into the room, or that text shared
    // when they do not fit.
    QString destino;
    destino.reserve(16);
    const QChar* sitio = destino.constData();
    const QString corto = QStringLiteral("EQ1");
    fw::AsignarTextoEnSitio(destino, corto);
    EXPECT_EQ(destino, corto);
    EXPECT_EQ(destino.constData(), sitio);
    const QString largo(40, u'x');
    fw::AsignarTextoEnSitio(destino, largo);
    // Forty characters do not fit in the room for 16. The equal address shows that the text was
    // shared and not copied.
    EXPECT_EQ(destino.constData(), largo.constData());
}

TEST_F(RegionalTest, FechasYOtrosAjustes)
{
    // A null date-time and day zero at midnight both count as empty; day zero with a time does
    // not, and is written as that time alone.
    EXPECT_TRUE(fw::EsFechaVacia(QDateTime()));
    EXPECT_TRUE(fw::EsFechaVacia(fw::FechaCero()));
    EXPECT_FALSE(fw::EsFechaVacia(QDateTime(QDate(1899, 12, 30), QTime(10, 0))));
    EXPECT_EQ(fw::FechaHoraRegional(QDateTime(QDate(1899, 12, 30), QTime(10, 0))), QStringLiteral("10:00:00"));

    fw::TAjustesRegionales otros;
    otros.SeparadorFecha = u'-';
    otros.SeparadorDecimal = u'.';
    otros.SeparadorMiles = u',';
    fw::SetAjustesRegionales(otros);
    // The separator changes in writing and reading alike, while the order of day, month and year
    // stays.
    EXPECT_EQ(fw::FechaRegional(QDate(2024, 3, 5)), QStringLiteral("05-03-2024"));
    QDate d;
    ASSERT_TRUE(fw::LeerFechaRegional(QStringLiteral("5-3-2024"), d));
    EXPECT_EQ(d, QDate(2024, 3, 5));
    EXPECT_EQ(fw::FormatearConPlantilla(1234.5L, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
}

} // namespace

// This test has no fixture, yet the reader at its end needs the default slashes; the fixture's
// TearDown leaves them in place for it.
TEST(RegionalAnios, DosCifrasCaenCincuentaAniosAlrededorDeHoy)
{
    const int hoy = QDate::currentDate().year();
    // With 2025 as today, 25 gives 2025, 74 gives 2074 and 75 gives 1975. The cases hoy - 50 and
    // hoy + 50 share the same two figures, and both must fall in the past. Years of three or four
    // figures are taken as written.
    const struct {
        int Escrito;
        int Esperado;
    } casos[] = {
        {hoy % 100, hoy},
        {(hoy + 49) % 100, hoy + 49},
        {(hoy - 50) % 100, hoy - 50},
        {(hoy + 50) % 100, hoy - 50},
        {1999, 1999},
        {150, 150},
    };
    for (const auto& c : casos)
        EXPECT_EQ(fw::AnioCuatroCifras(c.Escrito), c.Esperado) << c.Escrito;
    // Fields read dates by the same rule as the regional reader.
    QDate regional;
    // The year is padded to two figures, so that 5 is written as "05".
    ASSERT_TRUE(
        fw::LeerFechaRegional(QStringLiteral("01/02/%1").arg((hoy + 50) % 100, 2, 10, QLatin1Char('0')), regional));
    EXPECT_EQ(regional.year(), hoy - 50);
}
