// Parts and texts of dates, months added, month ends, month and weekday
// names, and amounts written out in Spanish words.
#include "helpers/Fechas.h"
#include "platform/format/Regional.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks date parts, month arithmetic, calendar names and numbers written in Spanish words, mostly
// through tables of cases. Dia builds the input dates, at midnight unless a time is given. The
// routines that produce text write into a QString passed by reference, so several tests fill it
// with "previo" first to tell a cleared result from an untouched one. Number texts must not depend
// on the regional settings, which are shared state that the fixture resets around each test.
QDateTime Dia(int Anio, int Mes, int DiaMes, QTime Hora = QTime(0, 0))
{
    return QDateTime(QDate(Anio, Mes, DiaMes), Hora);
}

// One test installs other separators and does not put them back itself; TearDown does it, even
// when an expectation fails.
class FechasTest : public ::testing::Test {
protected:
    void SetUp() override { fw::RestablecerAjustesRegionales(); }
    void TearDown() override { fw::RestablecerAjustesRegionales(); }
};

TEST_F(FechasTest, PartsOfADate)
{
    // The last second of the day shows that the time never rounds the date up to the 6th.
    const QDateTime f = Dia(2024, 3, 5, QTime(23, 59, 59));
    EXPECT_EQ(AnioFecha(f), 2024);
    EXPECT_EQ(MesFecha(f), 3);
    EXPECT_EQ(DiaFecha(f), 5);
    // A null date is the empty date, day 0.
    EXPECT_EQ(AnioFecha(QDateTime()), 1899);
    // Together the three parts give 30 December 1899, whereas an invalid QDate by itself reports 0
    // for each part.
    EXPECT_EQ(MesFecha(QDateTime()), 12);
    EXPECT_EQ(DiaFecha(QDateTime()), 30);
}

TEST_F(FechasTest, SumarMesesClipsToTheMonthEndAndKeepsTheTime)
{
    struct Caso {
        int Meses;
        QDateTime Fecha, Esperada;
    };
    // The day is kept if the target month has it and cut to the month's last day otherwise: 31
    // January 2024 plus 1 gives 29 February, and 29 February 2024 plus 12 gives 28 February 2025.
    // Negative counts may cross several years: January 2024 minus 13 is December 2022.
    const Caso casos[] = {
        {1, Dia(2024, 1, 31, QTime(10, 15, 30)), Dia(2024, 2, 29, QTime(10, 15, 30))},
        {-1, Dia(2023, 3, 31), Dia(2023, 2, 28)},
        {1, Dia(2023, 1, 31), Dia(2023, 2, 28)},
        {12, Dia(2024, 2, 29), Dia(2025, 2, 28)},
        {1, Dia(2023, 12, 31, QTime(8, 0)), Dia(2024, 1, 31, QTime(8, 0))},
        {-13, Dia(2024, 1, 15), Dia(2022, 12, 15)},
        {3, Dia(2024, 11, 30), Dia(2025, 2, 28)},
        {0, Dia(2024, 5, 31, QTime(1, 2)), Dia(2024, 5, 31, QTime(1, 2))},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SumarMeses(c.Meses, c.Fecha), c.Esperada)
            << c.Meses << " " << c.Fecha.toString(Qt::ISODate).toStdString();
}

TEST_F(FechasTest, AnyoCuatroDigitosUsesAFixedPivot)
{
    // Years 0 to 49 get 2000 added and 50 to 99 get 1900; from 100 on the year is taken as
    // written.
    const std::pair<int, int> casos[] = {{0, 2000}, {49, 2049}, {50, 1950}, {99, 1999}, {100, 100}, {2024, 2024}};
    for (const auto& [anyo, esperado] : casos)
        EXPECT_EQ(AnyoCuatroDigitos(anyo), esperado) << anyo;
}

TEST_F(FechasTest, TextsOfYearMonthAndDay)
{
    QString r;
    // The year text is padded to four digits, unlike the numeric results further down.
    AnioTexto(Dia(987, 6, 1), r);
    EXPECT_EQ(r, QStringLiteral("0987"));
    AnioTexto(Dia(2024, 6, 1), r);
    EXPECT_EQ(r, QStringLiteral("2024"));
    MesTexto(Dia(2024, 3, 31), r);
    EXPECT_EQ(r, QStringLiteral("03"));
    MesTexto(Dia(2024, 11, 1), r);
    EXPECT_EQ(r, QStringLiteral("11"));
    DiaTexto(Dia(2024, 3, 5), r);
    EXPECT_EQ(r, QStringLiteral("05"));
    DiaTexto(Dia(2024, 3, 31), r);
    EXPECT_EQ(r, QStringLiteral("31"));

    EXPECT_EQ(AnioDosCifras(Dia(2024, 1, 1)), 24);
    // The result is a number, so 2005 gives 5 and the leading zero is up to the caller.
    EXPECT_EQ(AnioDosCifras(Dia(2005, 1, 1)), 5);
    EXPECT_EQ(AnioDosCifras(Dia(1999, 1, 1)), 99);
    EXPECT_EQ(AnioDosCifras(Dia(987, 1, 1)), 87);
}

TEST_F(FechasTest, DaysOfTheMonthAndMonthEnd)
{
    struct Caso {
        QDateTime Fecha;
        int Dias;
        QDateTime Fin;
    };
    // 1900 is divisible by 100 but not by 400, so its February has 28 days, while 2000 has 29. The
    // month end comes back at midnight: the 13:00 of 29 February is dropped, although SumarMeses
    // keeps the time.
    const Caso casos[] = {
        {Dia(2024, 2, 1), 29, Dia(2024, 2, 29)},  {Dia(2024, 2, 29, QTime(13, 0)), 29, Dia(2024, 2, 29)},
        {Dia(2023, 2, 14), 28, Dia(2023, 2, 28)}, {Dia(1900, 2, 1), 28, Dia(1900, 2, 28)},
        {Dia(2000, 2, 1), 29, Dia(2000, 2, 29)},  {Dia(2023, 12, 5, QTime(9, 30)), 31, Dia(2023, 12, 31)},
        {Dia(2024, 4, 30), 30, Dia(2024, 4, 30)},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(DiasMes(c.Fecha), c.Dias) << c.Fecha.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(FechaFinMes(c.Fecha), c.Fin) << c.Fecha.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(FechasTest, MonthAndWeekdayNames)
{
    const char* meses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                           "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    for (int m = 1; m <= 12; ++m) {
        QString r;
        NombreMes(m, r);
        // Months and weekdays count from 1 and the arrays from 0, hence the minus 1 here and in
        // the weekday loop.
        EXPECT_EQ(r, QString::fromUtf8(meses[m - 1]));
    }
    const char* dias[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    for (int d = 1; d <= 7; ++d) {
        QString r;
        NombreDiaSemana(d, r);
        EXPECT_EQ(r, QString::fromUtf8(dias[d - 1]));
    }
    // Monday is 1, as QDate counts: 5 March 2024 was a Tuesday.
    QString r;
    NombreDiaSemana(QDate(2024, 3, 5).dayOfWeek(), r);
    EXPECT_EQ(r, QStringLiteral("Martes"));

    // A number out of range leaves the caller's text as it was, so a caller that reuses a variable
    // would see its old contents.
    for (int fuera : {0, 13, -1}) {
        r = QStringLiteral("previo");
        NombreMes(fuera, r);
        EXPECT_EQ(r, QStringLiteral("previo")) << fuera;
    }
    for (int fuera : {0, 8}) {
        r = QStringLiteral("previo");
        NombreDiaSemana(fuera, r);
        EXPECT_EQ(r, QStringLiteral("previo")) << fuera;
    }
}

TEST_F(FechasTest, NumeroEnLetras)
{
    struct Caso {
        double Numero;
        const char* Opciones;
        const char* Esperado;
    };
    // The words depend on what follows: 21 alone is "veintiuno" but "veintiun" before "millones",
    // and 1000 is plain "mil". FEMENINO, in any case, gives capitals and feminine forms for
    // thousands and units, but millions stay masculine: 200000 is DOSCIENTAS MIL and 200000000
    // DOSCIENTOS MILLONES. Decimals are read as two digits, so .5 is "cincuenta" and .07 "siete".
    // A text that is not empty ends in a space, ready for the next word.
    const Caso casos[] = {
        {1, "", "uno "},
        {21, "", "veintiuno "},
        {100, "", "cien "},
        {101, "", "ciento uno "},
        {1000, "", "mil "},
        {1001, "", "mil uno "},
        {21000, "", "veintiuno mil "},
        {1000000, "", "un millon "},
        {2500000, "", "dos millones quinientos mil "},
        {253.5, "", "doscientos cincuenta y tres con cincuenta "},
        {0, "", "cero "},
        {0.07, "", "cero con siete "},
        {-5, "", "menos cinco "},
        {253.5, "FEMENINO", "DOSCIENTAS CINCUENTA Y TRES CON CINCUENTA "},
        {21, "FEMENINO", "VEINTIUNA "},
        {1000000, "FEMENINO", "UN MILLON "},
        {2.999, "", "dos con "},
        // The rest of the words and joiners.
        {16, "", "dieciseis "},
        {31, "", "treinta y uno "},
        {20, "", "veinte "},
        {110, "", "ciento diez "},
        {515, "", "quinientos quince "},
        {515, "femenino", "QUINIENTAS QUINCE "},
        {200000, "Femenino", "DOSCIENTAS MIL "},
        {200000000, "FEMENINO", "DOSCIENTOS MILLONES "},
        {21000000, "", "veintiun millones "},
        {21000000, "FEMENINO", "VEINTIUN MILLONES "},
        {1234.56, "", "mil doscientos treinta y cuatro con cincuenta y seis "},
        {21.21, "FEMENINO", "VEINTIUNA CON VEINTIUNA "},
        {999999999, "",
         "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve "},
        {-1234.5, "", "menos mil doscientos treinta y cuatro con cincuenta "},
        // Beyond the nine digits: thousands of millions and billions.
        {1e9, "", "mil millones "},
        {1001000000, "", "mil un millones "},
        {2500000000, "", "dos mil quinientos millones "},
        {221000000000, "FEMENINO", "DOSCIENTOS VEINTIUN MIL MILLONES "},
        {1e12, "", "un billon "},
        {3e12 + 1, "", "tres billones uno "},
        // Between -1 and 0: the sign when something other than zero is written.
        {-0.5, "", "menos cero con cincuenta "},
        {-0.001, "", "cero con "},
        // Out of range or not a number: nothing.
        {1e18, "", ""},
        {std::nan(""), "", ""},
        {INFINITY, "", ""},
    };
    for (const Caso& c : casos) {
        // With this filling, the empty results for 1e18, NaN and infinity prove that the text is
        // cleared, unlike in NombreMes.
        QString r = QStringLiteral("previo");
        NumeroEnLetras(QString::fromUtf8(c.Opciones), c.Numero, r);
        EXPECT_EQ(r, QString::fromUtf8(c.Esperado)) << c.Numero << " " << c.Opciones;
    }
}

TEST_F(FechasTest, NumeroEnLetrasReadsTheDecimalsWhateverTheSeparator)
{
    // Here the point separates decimals and the comma thousands; 253.5 must still split into 253
    // and 50.
    fw::TAjustesRegionales inglesa;
    inglesa.SeparadorDecimal = u'.';
    inglesa.SeparadorMiles = u',';
    fw::SetAjustesRegionales(inglesa);
    QString r;
    NumeroEnLetras(QString(), 253.5, r);
    EXPECT_EQ(r, QStringLiteral("doscientos cincuenta y tres con cincuenta "));
    NumeroEnLetras(QString(), 0.07, r);
    EXPECT_EQ(r, QStringLiteral("cero con siete "));
}

TEST_F(FechasTest, GroupWords)
{
    struct Caso {
        const char* Grupo;
        const char* Digitos;
        const char* Esperado;
    };
    // A group is three digits read by position from the left, so a lone "5" is five hundred. A
    // character that is not a digit adds no word: "0x5" gives CINCO. "001" in Miles is empty
    // because one thousand is just "mil", and Millones takes the masculine forms.
    const Caso grupos[] = {
        {"Miles", "001", ""},
        {"Unidades", "001", "UNA "},
        {"Millones", "001", "UN "},
        {"Millones", "021", "VEINTIUN "},
        {"Miles", "021", "VEINTIUNA "},
        {"Unidades", "100", "CIEN "},
        {"Unidades", "110", "CIENTO DIEZ "},
        {"Unidades", "101", "CIENTO UNA "},
        {"Millones", "999", "NOVECIENTOS NOVENTA Y NUEVE "},
        {"Miles", "540", "QUINIENTAS CUARENTA "},
        {"Miles", "201", "DOSCIENTAS UNA "},
        {"Unidades", "000", ""},
        {"Unidades", "0x5", "CINCO "},
        {"Unidades", "5", "QUINIENTAS "},
    };
    for (const Caso& c : grupos) {
        QString r = QStringLiteral("previo");
        GrupoEnLetras(QString::fromUtf8(c.Grupo), QString::fromUtf8(c.Digitos), r);
        EXPECT_EQ(r, QString::fromUtf8(c.Esperado)) << c.Grupo << " " << c.Digitos;
    }

    using TRutina = void (*)(const QString&, const QString&, QString&);
    // The three routines have the same signature, so a function pointer in each row lets one loop
    // test them all.
    struct CasoPalabra {
        TRutina Rutina;
        const char* Grupo;
        const char* Digitos;
        const char* Esperado;
    };
    // Each routine writes only its own part of the group, without the final space that
    // GrupoEnLetras adds. CIEN needs the other two digits to be zero; otherwise it is CIENTO.
    // DecenaEnLetras takes in the unit for 15, 21 or 29, which are single words, and gives nothing
    // for "905", whose tens digit is zero.
    const CasoPalabra palabras[] = {
        {CentenaEnLetras, "Unidades", "100", "CIEN"},
        {CentenaEnLetras, "Unidades", "101", "CIENTO"},
        {CentenaEnLetras, "Millones", "500", "QUINIENTOS"},
        {CentenaEnLetras, "Unidades", "500", "QUINIENTAS"},
        {CentenaEnLetras, "Unidades", "099", ""},
        {DecenaEnLetras, "Unidades", "015", "QUINCE"},
        {DecenaEnLetras, "Unidades", "020", "VEINTE"},
        {DecenaEnLetras, "Millones", "021", "VEINTIUN"},
        {DecenaEnLetras, "Unidades", "029", "VEINTINUEVE"},
        {DecenaEnLetras, "Unidades", "090", "NOVENTA"},
        {DecenaEnLetras, "Unidades", "905", ""},
        {UnidadEnLetras, "Millones", "001", "UN"},
        {UnidadEnLetras, "Miles", "001", "UNA"},
        {UnidadEnLetras, "Unidades", "009", "NUEVE"},
        {UnidadEnLetras, "Unidades", "990", ""},
    };
    for (const CasoPalabra& c : palabras) {
        QString r = QStringLiteral("previo");
        c.Rutina(QString::fromUtf8(c.Grupo), QString::fromUtf8(c.Digitos), r);
        EXPECT_EQ(r, QString::fromUtf8(c.Esperado)) << c.Grupo << " " << c.Digitos;
    }
}

} // namespace
