// An account's debit and credit over a period: by months from the running
// balances (earlier years carried for balance-sheet accounts), by dates from
// the lines with destinations and entry types, consolidated over companies;
// and budgets.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

class BalancesTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* c : {"4", "43", "430", "43000001", "43000002", "7", "70000001"})
            Cuenta(QLatin1String(c));
    }
    // An entry of two lines: Importe from Cuenta to 70000001, dated Fecha.
    void Entrada(int Ejercicio, const QDateTime& Fecha, const QString& Cuenta, double Importe,
                 const QString& Tipo = QStringLiteral("Normal"), const QString& Destino = QString())
    {
        const int n = mdk->AgregarAsiento(Ejercicio, mdk->SiguienteAsientoDisponible(Ejercicio), Fecha, 1, Tipo);
        ASSERT_GT(n, 0);
        mdk->AgregarApunte(Ejercicio, n, 0, Fecha, 1, Tipo, Cuenta, 1, "x", {}, {}, Importe, 0, Destino, {}, 0);
        mdk->AgregarApunte(Ejercicio, n, 0, Fecha, 1, Tipo, QStringLiteral("70000001"), 1, "x", {}, {}, 0, Importe,
                           Destino, {}, 0);
    }
    std::pair<double, double> Meses(const QString& Cuenta, int Ejercicio, int Desde, int Hasta,
                                    const QString& Opciones = QString())
    {
        double d = -1, h = -1;
        mdk->CalculaSaldosCuenta(Cuenta, Ejercicio, Desde, Hasta, d, h, Opciones);
        return {d, h};
    }
};

// A balance-sheet account of 2025 from month 1 carries the nets of 2024,
// 2023 and 2022 (openings only in 2022), not of 2021; a profit-and-loss
// account carries nothing.
TEST_F(BalancesTest, BalanceSheetAccountsCarryEarlierYearsBackToTheLastOpening)
{
    Entrada(2021, D(2021, 5, 1), QStringLiteral("43000001"), 1000);
    Entrada(2022, D(2022, 1, 1), QStringLiteral("43000001"), 100, QStringLiteral("Apertura"));
    Entrada(2023, D(2023, 5, 1), QStringLiteral("43000001"), 20);
    Entrada(2024, D(2024, 5, 1), QStringLiteral("43000001"), 3);
    Entrada(2025, D(2025, 3, 1), QStringLiteral("43000001"), 7);
    EXPECT_EQ(Meses(QStringLiteral("43000001"), 2025, 1, 12), std::make_pair(130.0, 0.0));
    EXPECT_EQ(Meses(QStringLiteral("43"), 2025, 1, 12), std::make_pair(130.0, 0.0));
    // From month 2 on nothing is carried; months as calendar months.
    EXPECT_EQ(Meses(QStringLiteral("43000001"), 2025, 2, 3), std::make_pair(7.0, 0.0));
    EXPECT_EQ(Meses(QStringLiteral("43000001"), 2025, 3, 3, QStringLiteral("DesdeHastaMesReal")),
              std::make_pair(7.0, 0.0));
    // Sales (a profit-and-loss account): this year alone; nets on the
    // credit side.
    EXPECT_EQ(Meses(QStringLiteral("70000001"), 2025, 1, 12), std::make_pair(0.0, 7.0));
    // A backward range sums nothing.
    EXPECT_EQ(Meses(QStringLiteral("43000001"), 2025, 5, 4), std::make_pair(0.0, 0.0));

    // From the lines, by dates: the group takes its accounts.
    double d = 0, h = 0;
    mdk->CalculaSaldosCuenta(QStringLiteral("430"), D(2023, 1, 1), D(2024, 5, 1), d, h);
    EXPECT_EQ(std::make_pair(d, h), std::make_pair(23.0, 0.0));
}

TEST_F(BalancesTest, LinesByDestinationsAndEntryTypes)
{
    Entrada(2025, D(2025, 2, 1), QStringLiteral("70000001"), 0.5, QStringLiteral("Normal"), QStringLiteral("5,A"));
    Entrada(2025, D(2025, 2, 2), QStringLiteral("43000001"), 10, QStringLiteral("Normal"), QStringLiteral("10,B"));
    Entrada(2025, D(2025, 2, 3), QStringLiteral("43000001"), 200, QStringLiteral("Cierre"), QStringLiteral("12"));
    Entrada(2025, D(2025, 2, 4), QStringLiteral("43000002"), 3000, QStringLiteral("Apertura"), QStringLiteral("30"));
    double d = 0, h = 0;
    // Types: two left out, or only the opening.
    mdk->CalculaSaldosCuentaSinVariosPorDia(QStringLiteral("43"), QString(), QString(20, u'z'), D(2025, 2, 1),
                                            D(2025, 2, 28), d, h, QStringLiteral("Cierre;Apertura"));
    EXPECT_EQ(d, 10);
    mdk->CalculaSaldosCuentaSinVariosPorDia(QStringLiteral("43"), QString(), QString(20, u'z'), D(2025, 2, 1),
                                            D(2025, 2, 28), d, h, QStringLiteral("[Apertura]"));
    EXPECT_EQ(d, 3000);
    // Destinations 5 to 12 as texts: "10" and "12" sort before "5".
    mdk->CalculaSaldosCuentaSinVariosPorDia(QStringLiteral("43"), QStringLiteral("5"), QStringLiteral("12"),
                                            D(2025, 2, 1), D(2025, 2, 28), d, h, QString());
    EXPECT_EQ(d, 0);
    // As numbers when the destination table's key is an integer (the
    // customers', say).
    ASSERT_EQ(mdk->TipoCampoDestino(), QStringLiteral("ftString"));
    Sql(QStringLiteral("UPDATE PARACONT SET NombreTablaDestino = 'CLIENTE'"));
    Crear();
    ASSERT_EQ(mdk->TipoCampoDestino(), QStringLiteral("ftInteger"));
    mdk->CalculaSaldosCuentaSinVariosPorDia(QStringLiteral("43"), QStringLiteral("5"), QStringLiteral("12"),
                                            D(2025, 2, 1), D(2025, 2, 28), d, h, QString());
    EXPECT_EQ(d, 210);
    // The second destination narrows too.
    mdk->CalculaSaldosCuentaSinVariosPorDia(QStringLiteral("43"), QStringLiteral("5,B"), QStringLiteral("12,B"),
                                            D(2025, 2, 1), D(2025, 2, 28), d, h, QString());
    EXPECT_EQ(d, 10);
}

TEST_F(BalancesTest, MonthsOfAYearFromJulyAndBudgets)
{
    Paracont(QStringLiteral("MesInicioEjercicio = 7"));
    Entrada(2024, D(2024, 7, 1), QStringLiteral("43000001"), 1);
    Entrada(2024, D(2025, 6, 30), QStringLiteral("43000001"), 2);
    Entrada(2025, D(2025, 7, 1), QStringLiteral("43000001"), 4);
    double d = 0, h = 0;
    mdk->CalculaSaldosCuentaSinVarios(QStringLiteral("70000001"), 2024, 1, 12, d, h, QString());
    EXPECT_EQ(h, 3);

    // Budgets: an account's months; a group over cost centres takes every
    // account below it.
    Sql(QStringLiteral("INSERT INTO PRESPUES (CodigoCuenta, Ejercicio, Presupuesto1, Presupuesto2, Presupuesto3) "
                       "VALUES ('43000001', 2024, 1, 2, 4), ('43000002', 2024, 10, 20, 40)"));
    EXPECT_EQ(mdk->PresupuestoCuenta(QStringLiteral("43000001"), 2024, 2, 3), 6);
    Sql(QStringLiteral("INSERT INTO PRESCOST (CodigoCentro, CodigoCuenta, Ejercicio, Presupuesto1) VALUES "
                       "('A', '43000001', 2024, 5), ('B', '43000002', 2024, 7), ('C', '43000002', 2024, 100)"));
    EXPECT_EQ(mdk->PresupuestoCuenta(QStringLiteral("43"), QStringLiteral("A"), QStringLiteral("B"), 2024, 1, 1), 12);
    EXPECT_TRUE(mdk->RegenerarPresupuestosGrupo(QStringLiteral("430"), 2024, QString()));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Presupuesto1, Presupuesto2, Presupuesto3 FROM PRESPUES WHERE CodigoCuenta = "
                                   "'430'")),
              QStringList("11 22 44"));
    EXPECT_TRUE(mdk->RegenerarPresupuestosGrupo(QStringLiteral("430"), 2024, QStringLiteral("CCoste")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Presupuesto1, Presupuesto2 FROM PRESPUES WHERE CodigoCuenta = '430'")),
              QStringList("112 0"));
}

TEST_F(BalancesTest, TheAccountListOfThisCompany)
{
    EXPECT_EQ(mdk->CreaListaCuentasConsolidada(QStringLiteral("4"), QStringLiteral("5"), QString()),
              QStringLiteral("4         ;Cuenta 4\r\n43        ;Cuenta 43\r\n430       ;Cuenta 430\r\n"
                             "43000001  ;Cuenta 43000001\r\n43000002  ;Cuenta 43000002\r\n"));
    EXPECT_EQ(mdk->CreaListaCuentasConsolidada(QStringLiteral("43"), QStringLiteral("5"),
                                               QStringLiteral("SinTitulo,SoloGruposNivelDesde")),
              QStringLiteral("43\r\n"));
    EXPECT_EQ(mdk->CreaListaCuentasConsolidada(QStringLiteral("4"), QStringLiteral("5"),
                                               QStringLiteral("SinTitulo,SoloGrupos")),
              QStringLiteral("4\r\n43\r\n430\r\n"));
}

} // namespace
