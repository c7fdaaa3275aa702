// Upkeep of the books: balances recomputed from the lines, the rows a year
// lacks, counter-entries, the last opening date and exchange rates.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

// Posts entries through mdk, the data module the base fixture prepares, and checks the outcome by
// reading the tables back as rows of text. SetUp lays down a chart of accounts, Entrada posts an
// entry with its lines, and Saldos takes a picture of every balance. The tests compare such
// pictures before and after an operation, or spoil rows by SQL first to see them mended. The
// expected figures depend on that chart and on the order in which entries are posted.
class RegeneracionTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        // A skip raised inside the base SetUp only returns from that method, so IsSkipped has to
        // be asked here before anything touches mdk.
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        // Seven-digit accounts under a chain of groups.
        Paracont(QStringLiteral("DigitosCuentas = 7"));
        // Ten accounts, and the row counts of 10 expected below rest on this list. 4300001 and
        // 4300002 share every group from 4 to 430000, while 7000001 has only 7 above it.
        for (const char* c : {"4", "43", "430", "4300", "43000", "430000", "4300001", "4300002", "7", "7000001"})
            Cuenta(QLatin1String(c));
    }
    // Posts the header first and then its lines under the same number, which is returned. The year
    // is the calendar year of Fecha, whatever month the accounting year starts in. Debit and
    // credit need not match: several tests post a single line.
    int Entrada(const QDateTime& Fecha, const QList<std::tuple<const char*, double, double>>& Lineas,
                const QString& Tipo = QStringLiteral("Normal"))
    {
        const int n = mdk->AgregarAsiento(Fecha.date().year(), mdk->SiguienteAsientoDisponible(Fecha.date().year()),
                                          Fecha, 1, Tipo);
        for (const auto& [cuenta, debe, haber] : Lineas)
            mdk->AgregarApunte(Fecha.date().year(), n, 0, Fecha, 1, Tipo, QLatin1String(cuenta), 1,
                               QStringLiteral("Línea"), QStringLiteral("2025/7"), QString(), debe, haber, QString(),
                               QString(), 0);
        return n;
    }
    // Whole rows in a fixed order, so comparing two lists shows a change in any column of any
    // account.
    QStringList Saldos() { return Filas(QStringLiteral("SELECT * FROM SALDO ORDER BY CodigoCuenta, Ejercicio")); }
};

TEST_F(RegeneracionTest, BalancesRecomputedFromTheLinesOfAnAccountAndItsGroups)
{
    Entrada(D(2025, 2, 10), {{"4300001", 100, 0}, {"7000001", 0, 100}});
    Entrada(D(2025, 5, 20), {{"4300002", 40, 0}, {"7000001", 0, 40}});
    const QStringList correctos = Saldos();
    // Stops here if the reference picture is incomplete, since the comparisons below would then
    // prove little.
    ASSERT_EQ(correctos.size(), 10);

    // One account spoilt with its groups: recomputing it mends them all.
    Sql(QStringLiteral("UPDATE SALDO SET SaldoD2 = 999, SaldoD13 = 999 WHERE CodigoCuenta IN ('4', '43', '430', '4300', "
                       "'43000', '430000', '4300001')"));
    // The groups must return to 140, not 100: they also hold the 40 of 4300002, which is not named
    // in the call.
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("4300001")));
    EXPECT_EQ(Saldos(), correctos);

    // Everything spoilt: "Todo" mends it, twice the same; the year is the
    // sum of its months.
    Sql(QStringLiteral("UPDATE SALDO SET SaldoD5 = 7, SaldoH2 = 3, SaldoH13 = 1"));
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("Todo")));
    EXPECT_EQ(Saldos(), correctos);
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("Todo")));
    EXPECT_EQ(Saldos(), correctos);
    // 100 in February plus 40 in May give the 140 of column 13, the year's total; the credit total
    // spoilt with 1 is back to 0.
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD13, SaldoD2 + SaldoD5, SaldoH13 FROM SALDO WHERE CodigoCuenta = '43'")),
              QStringList(QStringLiteral("140 140 0")));

    // Several codes at once; an empty list does nothing.
    Sql(QStringLiteral("UPDATE SALDO SET SaldoH13 = 5 WHERE CodigoCuenta IN ('7', '7000001', '4300002')"));
    // Group 7 was spoilt too but is not in the list; it is mended through 7000001.
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("7000001,4300002")));
    EXPECT_EQ(Saldos(), correctos);
    EXPECT_FALSE(mdk->RegenerarSaldosCuentas(2025, QString()));
}

TEST_F(RegeneracionTest, TheRowsAYearLacksAreMadeOnce)
{
    Entrada(D(2025, 2, 10), {{"4300001", 100, 0}});
    EXPECT_TRUE(mdk->CrearSaldosInexistentes(2025));
    // The second call must find nothing to add: the counts stay at one row for each of the ten
    // accounts.
    EXPECT_TRUE(mdk->CrearSaldosInexistentes(2025));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM SALDO WHERE Ejercicio = 2025")), QStringList("10"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PRESPUES WHERE Ejercicio = 2025")), QStringList("10"));
    // What was there stays.
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD13 FROM SALDO WHERE CodigoCuenta = '4300001'")), QStringList("100"));
}

// The counter-entry on a later date: the entry cancelled is left as it was,
// and every account nets to zero over both.
TEST_F(RegeneracionTest, ACounterEntryNetsEveryAccountToZero)
{
    const int n = Entrada(D(2025, 2, 10), {{"4300001", 121, 0}, {"7000001", 0, 100}, {"4300002", 0, 21}});
    // Taken before the counter-entry is posted, to show afterwards that the original lines did not
    // change.
    const QStringList antes =
        Filas(QStringLiteral("SELECT * FROM APUNTE WHERE NumeroAsiento = ? ORDER BY NumeroApunte"), {n});
    const QString nuevo = mdk->ContabilizarContraasiento(2025, n, D(2025, 3, 5));
    ASSERT_EQ(nuevo, QStringLiteral("2025/%1").arg(n + 1));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM APUNTE WHERE NumeroAsiento = ? ORDER BY NumeroApunte"), {n}), antes);
    // Amounts change sign but stay on their own side: a debit of 121 becomes a debit of -121, not
    // a credit. The document number is left empty, hence the blank that ends each expected row.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroApunte, CodigoCuenta, ImporteDebe, ImporteHaber, Descripcion, "
                                   "CodigoConcepto, NumeroDocumento FROM APUNTE WHERE NumeroAsiento = ? "
                                   "ORDER BY NumeroApunte"),
                    {n + 1}),
              (QStringList{QStringLiteral("1 4300001 -121 0 Contraasiento:2025/%1 0 ").arg(n),
                           QStringLiteral("2 7000001 0 -100 Contraasiento:2025/%1 0 ").arg(n),
                           QStringLiteral("3 4300002 0 -21 Contraasiento:2025/%1 0 ").arg(n)}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoCuenta, SUM(ImporteDebe) - SUM(ImporteHaber) FROM APUNTE "
                                   "GROUP BY CodigoCuenta ORDER BY CodigoCuenta")),
              (QStringList{"4300001 0", "4300002 0", "7000001 0"}));
    // Covers the groups as well as the posted accounts. The blank before the 0 matters: a
    // difference of 10 also ends in 0.
    for (const QString& fila : Filas(QStringLiteral("SELECT CodigoCuenta, SaldoD13 - SaldoH13 FROM SALDO")))
        EXPECT_TRUE(fila.endsWith(QStringLiteral(" 0"))) << fila.toStdString();
    // February keeps the entry, March the counter-entry.
    EXPECT_EQ(Filas(QStringLiteral("SELECT SaldoD2, SaldoD3 FROM SALDO WHERE CodigoCuenta = '4300001'")),
              QStringList("121 -121"));

    // An entry that does not exist posts nothing.
    EXPECT_TRUE(mdk->ContabilizarContraasiento(2025, 999, D(2025, 3, 5)).startsWith(QStringLiteral("Error")));
    // Only the original and its counter-entry: the failed call left no header behind.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM ASIENTO")), QStringList("2"));
}

TEST_F(RegeneracionTest, LastOpeningDateAndExchangeRates)
{
    // With July as first month, year 2024 starts on 1 July 2024 and includes 1 March 2025.
    Paracont(QStringLiteral("MesInicioEjercicio = 7, CodigoConceptoDifCambio = 9"));
    // No entry at all: the first day of the year.
    EXPECT_EQ(mdk->GetFechaUltimaApertura(2024, D(2025, 3, 1)), D(2024, 7, 1));
    Entrada(D(2023, 9, 1), {{"4300001", 1, 0}});
    // Without an opening entry, the date of the ordinary entry is used.
    EXPECT_EQ(mdk->GetFechaUltimaApertura(2024, D(2025, 3, 1)), D(2023, 9, 1));
    Entrada(D(2022, 7, 1), {{"4300001", 1, 0}}, QStringLiteral("Apertura"));
    Entrada(D(2024, 7, 1), {{"4300001", 1, 0}}, QStringLiteral("Apertura"));
    EXPECT_EQ(mdk->GetFechaUltimaApertura(2024, D(2025, 3, 1)), D(2024, 7, 1));
    // One day before the 2024 opening, so the 2022 one counts, although the ordinary entry of
    // September 2023 is nearer.
    EXPECT_EQ(mdk->GetFechaUltimaApertura(2024, D(2024, 6, 30)), D(2022, 7, 1));

    // No exchange-difference line and no table: 1.
    EXPECT_EQ(mdk->GetUltimoCambio(QStringLiteral("RECIBIDA"), QStringLiteral("2025/7"), QStringLiteral("4300001")), 1);
    EXPECT_EQ(mdk->GetUltimoCambio(QStringLiteral("NO EXISTE; DROP"), QStringLiteral("2025/7"),
                                   QStringLiteral("4300001")),
              1);
    // Written directly because the rate is read from the text of Observaciones, on lines whose
    // concept is the 9 set above. Of the two, the February line with 1.5 wins over January's 1.25.
    Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, Fecha, CodigoCuenta, "
                       "CodigoConcepto, NumeroDocumento, Observaciones) VALUES (2025, 50, 1, ?, '4300001', 9, '2025/7', "
                       "'Cambio: 1.25'), (2025, 50, 2, ?, '4300001', 9, '2025/7', 'Cambio: 1.5')"),
        {D(2025, 1, 1), D(2025, 2, 1)});
    EXPECT_EQ(mdk->GetUltimoCambio(QStringLiteral("RECIBIDA"), QStringLiteral("2025/7"), QStringLiteral("4300001")),
              1.5);

    // Lines keep the document's own amount only when asked, for a foreign
    // currency with a rate.
    Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CodigoMonedaBase) VALUES (1, 1)"));
    // Currency 2 differs from base currency 1 and has a rate, so only the missing setting makes
    // this false.
    EXPECT_FALSE(mdk->HayRegistroImporteOrigen(2, 1.1));
    Sql(QStringLiteral("UPDATE PARACONT SET RegistrarImporteOrigen = 'SI'"));
    EXPECT_TRUE(mdk->HayRegistroImporteOrigen(2, 1.1));
    // From here one condition fails at a time: the base currency itself, a rate of zero, and no
    // currency.
    EXPECT_FALSE(mdk->HayRegistroImporteOrigen(1, 1.1));
    EXPECT_FALSE(mdk->HayRegistroImporteOrigen(2, 0));
    EXPECT_FALSE(mdk->HayRegistroImporteOrigen(0, 1.1));
}

} // namespace
