// The database's general functions: one table of cases, run from C++ on the
// engine of the run and, on SQLite, through the SQL functions registered on
// the connection.
#include "data/FuncionesBaseDatos.h"
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::funciones;
using fw::db::TColumnKind;

namespace funcionesGeneralesTest {

// The SQL functions are registered before any connection opens.
const bool kFuncionesRegistradas = (RegistrarFuncionesSQLGenerales(), true);

} // namespace funcionesGeneralesTest

// Calls the functions that need no connection directly, with their edge cases: positions out of
// range, names without a value, the first day of a year and a series wider than its number of
// digits.
TEST(FuncionesGenerales, TextosFechasYEjercicios)
{
    // Positions count from 0, and without a separator the text is split at |.
    EXPECT_EQ(GetToken(1, QStringLiteral("a|b|c"), QString()), QStringLiteral("b"));
    // An empty token keeps its place, so c is at 2 and not at 1.
    EXPECT_EQ(GetToken(2, QStringLiteral("a;;c"), QStringLiteral(";")), QStringLiteral("c"));
    EXPECT_EQ(GetToken(3, QStringLiteral("a|b"), QStringLiteral("|")), QString());
    EXPECT_EQ(GetToken(-1, QStringLiteral("a|b"), QStringLiteral("|")), QString());
    // Names match without case, and lines may end in CRLF or in LF alone.
    EXPECT_EQ(GetValorLista(QStringLiteral("Uno=1\r\nDOS=2\nTres="), QStringLiteral("dos"), QStringLiteral("x")),
              QStringLiteral("2"));
    // A name that is present but has no value gives the default, just as a missing one would.
    EXPECT_EQ(GetValorLista(QStringLiteral("Uno=1\r\nTres="), QStringLiteral("Tres"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(MinDATETIME(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // The day comes from the first argument and the time from the second; the 8:00 and the 1899
    // date are dropped.
    EXPECT_EQ(
        MergeFechaYHora(QDateTime(QDate(2025, 3, 15), QTime(8, 0)), QDateTime(QDate(1899, 12, 30), QTime(14, 5, 33))),
        QDateTime(QDate(2025, 3, 15), QTime(14, 5, 33)));
    // The second argument is the month in which the year starts. With 7, March 2025 still belongs
    // to 2024 and the first of July opens 2025; 0 works as January.
    EXPECT_EQ(EjercicioDeFecha(QDate(2025, 3, 15), 7), 2024);
    EXPECT_EQ(EjercicioDeFecha(QDate(2025, 7, 1), 7), 2025);
    EXPECT_EQ(EjercicioDeFecha(QDate(2025, 1, 1), 0), 2025);
    int minimo = 0, maximo = 0;
    // Series 12 in numbers of 6 digits leaves 4 free digits, hence 120000 to 129999. Series 1234
    // already exceeds 3 digits, so its range shrinks to the number itself.
    EXPECT_TRUE(RangoSerie(12, 6, minimo, maximo));
    EXPECT_EQ(minimo, 120000);
    EXPECT_EQ(maximo, 129999);
    EXPECT_TRUE(RangoSerie(1234, 3, minimo, maximo));
    EXPECT_EQ(minimo, 1234);
    EXPECT_EQ(maximo, 1234);
}

// Opens a company database holding a few series and an empty PARACONT. The tests that need a
// starting month insert its row themselves, so the case without parameters can be tested first.
class FuncionesGeneralesBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        c = servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
        const auto& d = c->Dialect();
        ASSERT_TRUE(c->Exec("CREATE TABLE SERIE (Codigo " + d.ColumnType(TColumnKind::Integer)
                            + " NOT NULL, NumeroDigitos " + d.ColumnType(TColumnKind::Integer) + ", Funcion "
                            + d.ColumnType(TColumnKind::Text, 50) + ", CONSTRAINT SERIE_Clave1 PRIMARY KEY (Codigo))")
                        .Ok());
        ASSERT_TRUE(c->Exec("CREATE TABLE PARACONT (IdRegistro " + d.ColumnType(TColumnKind::SmallInt)
                            + " NOT NULL, MesInicioEjercicio " + d.ColumnType(TColumnKind::Integer)
                            + ", CONSTRAINT PARACONT_Clave1 PRIMARY KEY (IdRegistro))")
                        .Ok());
        // The ranges overlap on purpose: series 1 covers 100000 to 199999 and series 12 covers
        // 120000 to 129999 within it. Series 13 has 5 digits, so it covers 13000 to 13999.
        for (auto [codigo, digitos, funcion] :
             {std::tuple{1, 6, "Facturas"}, std::tuple{12, 6, "Facturas"}, std::tuple{2, 6, "Facturas Rectificativas"},
              std::tuple{13, 5, "Albaranes"}})
            ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (?, ?, ?)"),
                                {codigo, digitos, QString::fromLatin1(funcion)})
                            .Ok());
    }
    fwtest::TestServer servidor;
    // Declared after servidor and therefore destroyed before it, so the connection closes while
    // its server still exists.
    std::unique_ptr<fw::db::TDbConnection> c;
};

TEST_F(FuncionesGeneralesBase, SerieYEjercicioDesdeLaBase)
{
    struct Caso {
        int Numero;
        const char* Funcion;
        int Serie;
    };
    // 123456 fits series 1 and 12, and the longer code wins; 112345 fits only 1. The function may
    // be given in part and in any case: "facturas" finds "Facturas Rectificativas" for 200001.
    // 13001 is a number of Albaranes, so asking for Facturas gives 0, which is an answer and not
    // an error.
    for (const Caso& k :
         {Caso{123456, "Facturas", 12}, Caso{112345, "", 1}, Caso{200001, "facturas", 2},
          Caso{200001, "Facturas Rect", 2}, Caso{13001, "", 13}, Caso{13001, "Facturas", 0}, Caso{999999, "", 0}}) {
        fw::db::TDbError e;
        EXPECT_EQ(GetSerie(*c, k.Numero, QString::fromLatin1(k.Funcion), &e), k.Serie) << k.Numero << " " << k.Funcion;
        EXPECT_FALSE(e.IsError()) << e.Text.toStdString();
        // The SQL functions exist only on SQLite connections; there the same case must give the
        // same series through SQL.
        if (!fwtest::UsingPostgres()) {
            const QVariant v =
                c->Scalar(QStringLiteral("SELECT fnTalven_GetSerie(?, ?)"), {k.Numero, QString::fromLatin1(k.Funcion)});
            EXPECT_EQ(v.toInt(), k.Serie) << k.Numero << " " << k.Funcion;
        }
    }
    // No accounting parameters yet: the year starts in January.
    EXPECT_EQ(GetEjercicio(*c, QDate(2025, 3, 15)), 2025);
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO PARACONT (IdRegistro, MesInicioEjercicio) VALUES (1, 7)")).Ok());
    EXPECT_EQ(GetEjercicio(*c, QDate(2025, 3, 15)), 2024);
    EXPECT_EQ(GetEjercicio(*c, QDate(2025, 7, 1)), 2025);
    // An empty PARACONT falls back to January, but a missing table is a failure: the result is 0
    // and the error is set.
    c->Exec(QStringLiteral("DROP TABLE PARACONT"));
    fw::db::TDbError e;
    EXPECT_EQ(GetEjercicio(*c, QDate(2025, 3, 15), &e), 0);
    EXPECT_TRUE(e.IsError());
}

TEST_F(FuncionesGeneralesBase, FuncionesRegistradasEnSQLite)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "called from C++ on the server";
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnTalven_GetToken(1, 'a|b|c', '|')")).toString(), QStringLiteral("b"));
    EXPECT_EQ(
        c->Scalar(QStringLiteral("SELECT fnTalven_GetValorLista(?, 'Dos', 'x')"), {QStringLiteral("Uno=1\r\nDos=2")})
            .toString(),
        QStringLiteral("2"));
    // SQLite has no date type, so dates enter and leave these functions as text in this format.
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnTalven_MinDATETIME()")).toString(),
              QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(
        c->Scalar(QStringLiteral("SELECT fnTalven_MergeFechaYHora('2025-03-15 00:00:00', '14:05:33')")).toString(),
        QStringLiteral("2025-03-15 14:05:33"));
    // The SQL function takes only the date and finds the starting month in this row; without it
    // the result below would be 2025 instead of 2024.
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO PARACONT (IdRegistro, MesInicioEjercicio) VALUES (1, 7)")).Ok());
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnTalven_GetEjercicio('2025-03-15 00:00:00')")).toInt(), 2024);
}
