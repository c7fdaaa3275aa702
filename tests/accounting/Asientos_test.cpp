// Journal entries: their numbers in each journal's range, their lines, the
// running balances those lines move in a year that starts in July, the
// check that an entry balances, and the groups and descriptions of the
// chart of accounts.
#include "tests/accounting/ContabilidadFixture.h"

#include "platform/db/ContadorSentencias.h"

namespace {

class AsientosTest : public ContabilidadTest {
protected:
    int Apunte(int Ejercicio, int Asiento, const QDateTime& Fecha, const QString& Cuenta, double Debe, double Haber,
               const QString& Destino = QString(), int Concepto = 1)
    {
        return mdk->AgregarApunte(Ejercicio, Asiento, 0, Fecha, 1, QStringLiteral("Normal"), Cuenta, Concepto,
                                  QStringLiteral("Línea"), QString(), QString(), Debe, Haber, Destino, QString(), 0);
    }
    // "debit credit" of a balance row's month (13: the year).
    QString Saldo(const QString& Cuenta, int Ejercicio, int Mes)
    {
        const QString m = QString::number(Mes);
        return Filas(QStringLiteral("SELECT SaldoD") + m + QStringLiteral(", SaldoH") + m
                         + QStringLiteral(" FROM SALDO WHERE CodigoCuenta = ? AND Ejercicio = ?"),
                     {Cuenta, Ejercicio})
            .value(0);
    }
    void Asiento(int Ejercicio, int Numero, int Diario = 0)
    {
        Sql(QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, Fecha, NumeroDiario, Tipo) VALUES (?, ?, ?, ?, "
                           "'Normal')"),
            {Ejercicio, Numero, D(Ejercicio, 3, 1), Diario});
    }
};

// With the year starting in July, 15/2/2025 belongs to 2024, in its month 8:
// the debit goes there and to the year, for the account and each group the
// chart holds (43 is missing and gets no row).
TEST_F(AsientosTest, LinesMoveTheBalancesOfTheirFiscalMonth)
{
    Paracont(QStringLiteral("MesInicioEjercicio = 7"));
    for (const char* c : {"4", "430", "4300000", "43000001", "7"})
        Cuenta(QLatin1String(c));
    ASSERT_EQ(mdk->AgregarAsiento(2024, 5, D(2025, 2, 15), 1, QStringLiteral("Normal")), 5);
    EXPECT_EQ(Apunte(2024, 5, D(2025, 2, 15), QStringLiteral("43000001"), 100, 0, QStringLiteral("12,7")), 1);
    EXPECT_EQ(Apunte(2024, 5, D(2025, 2, 15), QStringLiteral("70000001"), 0, 100.004, QStringLiteral("12")), 2);
    for (const char* c : {"4", "430", "4300000", "43000001"}) {
        EXPECT_EQ(Saldo(QLatin1String(c), 2024, 8), QStringLiteral("100 0")) << c;
        EXPECT_EQ(Saldo(QLatin1String(c), 2024, 13), QStringLiteral("100 0")) << c;
        EXPECT_EQ(Saldo(QLatin1String(c), 2024, 2), QStringLiteral("0 0")) << c;
    }
    EXPECT_EQ(Saldo(QStringLiteral("43"), 2024, 8), QString());
    // The credit was rounded to the currency's two decimals.
    EXPECT_EQ(Saldo(QStringLiteral("7"), 2024, 8), QStringLiteral("0 100"));
    // Destinations: both of "12,7", or the first alone.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Destino, Destino2 FROM APUNTE ORDER BY NumeroApunte")),
              (QStringList{"12 7", "12 "}));

    // Debits 100.004 against credits 100 balance; against 99.99 they do not,
    // by 0.01.
    double descuadre = -1;
    EXPECT_TRUE(mdk->CuadreAsientoOK(2024, 5, descuadre));
    EXPECT_EQ(descuadre, 0);
    Sql(QStringLiteral("UPDATE APUNTE SET ImporteDebe = 100.004, ImporteHaber = 0 WHERE NumeroApunte = 1"));
    Sql(QStringLiteral("UPDATE APUNTE SET ImporteHaber = 99.99 WHERE NumeroApunte = 2"));
    EXPECT_FALSE(mdk->CuadreAsientoOK(2024, 5, descuadre));
    EXPECT_NEAR(descuadre, 0.014, 1e-9);
    Sql(QStringLiteral("UPDATE APUNTE SET ImporteHaber = 100 WHERE NumeroApunte = 2"));
    EXPECT_TRUE(mdk->CuadreAsientoOK(2024, 5));
}

// General numbers stay below the receipts' range, which stays below the
// analytic one; each range runs to its nines, and a journal whose range is
// used up takes no more entries.
TEST_F(AsientosTest, EachJournalNumbersWithinItsRange)
{
    // An empty year's first general entry is 2: 1 is kept for the opening.
    OlvidarMensajes();
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2025), 2);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("Se reserva el asiento número 1 para la apertura del ejercicio 2025")))
        << Mensajes().toStdString();

    Paracont(QStringLiteral("ContabilAutoRecepciones = 'SI', NumeroDiarioRecepciones = 5, ContadorRecepciones = 800000, "
                            "ContabilidadAnalitica = 'SI', NumeroDiarioAnalitica = 9, ContadorAnalitica = 900000"));
    Asiento(2025, 7);
    Asiento(2025, 850000, 5);
    Asiento(2025, 950000, 9);
    Asiento(2024, 30);
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2025, 1), 8);
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2025, 5), 850001);
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2025, 9), 950001);
    EXPECT_EQ(mdk->SiguienteAsientoDisponibleAnalitica(2025), 950001);
    // A year with no receipt entry yet starts its range after the counter.
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2024, 5), 800001);
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2024, 1), 31);
    OlvidarMensajes();
    EXPECT_EQ(mdk->SiguienteAsientoDisponibleAnalitica(2024), 900001);
    EXPECT_TRUE(Mensajes().contains(
        QStringLiteral("Se reserva el asiento de analítica número 900000 para la apertura del ejercicio 2024")));

    // A number taken meanwhile moves on within the journal's own range.
    EXPECT_EQ(mdk->AgregarAsiento(2025, 850000, D(2025, 3, 1), 5, QStringLiteral("Normal")), 850001);
    EXPECT_EQ(mdk->AgregarAsiento(2025, 7, D(2025, 3, 1), 1, QStringLiteral("Normal")), 8);

    // The receipts' journal used up: refused, never spilling into the
    // analytic range.
    Asiento(2025, 899999, 5);
    const int siguiente = mdk->SiguienteAsientoDisponible(2025, 5);
    OlvidarMensajes();
    EXPECT_EQ(mdk->AgregarAsiento(2025, siguiente, D(2025, 3, 1), 5, QStringLiteral("Normal")), 0);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡El diario 5 no tiene números libres!"))) << Mensajes().toStdString();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ASIENTO WHERE Ejercicio = 2025 AND Numero >= 900000 AND "
                                      "Numero < 950000")),
              QStringLiteral("0"));
    // The general journal ends below the receipts' counter.
    Asiento(2025, 799999, 1);
    EXPECT_EQ(mdk->AgregarAsiento(2025, mdk->SiguienteAsientoDisponible(2025, 1), D(2025, 3, 1), 1,
                                  QStringLiteral("Normal")),
              0);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ASIENTO WHERE Ejercicio = 2025 AND Numero = 800000")),
              QStringLiteral("0"));
}

// Inside one transaction, as the modules post: a number taken meanwhile
// moves on without spoiling the transaction; the journals' parameters are
// read once for it, so that each further entry of four lines on accounts
// the transaction already moved costs one statement for its number, one for
// its header, one a line (the line with its number), one for the balances
// of all its lines and one for its check; the next transaction reads them
// again.
TEST_F(AsientosTest, EntriesPostedWithinOneTransaction)
{
    Paracont(
        QStringLiteral("ContabilAutoRecepciones = 'SI', NumeroDiarioRecepciones = 5, ContadorRecepciones = 800000"));
    for (const char* c : {"4", "430", "43000001", "7", "700", "70000001"})
        Cuenta(QLatin1String(c));
    Asiento(2025, 800001, 5);
    fw::db::TDbConnection* c = mdk->Conexion();
    const auto asiento = [&](int Numero) {
        const int n = mdk->AgregarAsiento(2025, Numero, D(2025, 3, 1), 5, QStringLiteral("Normal"));
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("43000001"), 10, 0), 2 * i - 1);
            EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("70000001"), 0, 10), 2 * i);
        }
        EXPECT_TRUE(mdk->CuadreAsientoOK(2025, n));
        return n;
    };
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(asiento(800001), 800002);
    const qint64 antes = fw::db::SentenciasEjecutadas();
    EXPECT_EQ(asiento(mdk->SiguienteAsientoDisponible(2025, 5)), 800003);
    EXPECT_EQ(fw::db::SentenciasEjecutadas() - antes, 8);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroAsiento, COUNT(*), SUM(ImporteDebe) FROM APUNTE "
                                   "GROUP BY NumeroAsiento ORDER BY NumeroAsiento")),
              (QStringList{"800002 4 20", "800003 4 20"}));
    for (const char* k : {"4", "430", "43000001"})
        EXPECT_EQ(Saldo(QLatin1String(k), 2025, 3), QStringLiteral("40 0")) << k;
    EXPECT_EQ(Saldo(QStringLiteral("7"), 2025, 13), QStringLiteral("0 40"));

    Sql(QStringLiteral("UPDATE PARACONT SET ContadorRecepciones = 810000"));
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(mdk->SiguienteAsientoDisponible(2025, 5), 810001);
    ASSERT_TRUE(c->Rollback());
}

// Within one transaction the lines of an entry are numbered one after
// another and each account's balance rows take every line; a level rolled
// back takes its lines and rows with it, and what follows numbers and posts
// as if it had never been; a group added meanwhile takes the later lines.
TEST_F(AsientosTest, ALevelRolledBackInsideATransactionLeavesNoTrace)
{
    for (const char* c : {"4", "430", "43000001", "7", "70000001", "57000001"})
        Cuenta(QLatin1String(c));
    fw::db::TDbConnection* c = mdk->Conexion();
    ASSERT_TRUE(c->BeginTransaction());
    const int n = mdk->AgregarAsiento(2025, 2, D(2025, 3, 1), 0, QStringLiteral("Normal"));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("43000001"), 10, 0), 1);
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("70000001"), 0, 10), 2);
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("43000001"), 5, 0), 3);
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("57000001"), 0, 5), 4);
    ASSERT_TRUE(c->Rollback());
    // The rolled-back lines' numbers and the row 57000001 made under the
    // level are gone: numbered and made again.
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("57000001"), 7, 0), 3);
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("43000001"), 0, 7), 4);
    // A group made while the transaction posts takes the lines after it.
    mdk->AltaGruposPorDefecto(QStringLiteral("43000001"));
    EXPECT_EQ(Apunte(2025, n, D(2025, 3, 1), QStringLiteral("43000001"), 1, 0), 5);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroApunte, CodigoCuenta, ImporteDebe, ImporteHaber FROM APUNTE "
                                   "ORDER BY NumeroApunte")),
              (QStringList{"1 43000001 10 0", "2 70000001 0 10", "3 57000001 7 0", "4 43000001 0 7",
                           "5 43000001 1 0"}));
    for (const char* k : {"4", "430", "43000001"})
        EXPECT_EQ(Saldo(QLatin1String(k), 2025, 3), QStringLiteral("11 7")) << k;
    EXPECT_EQ(Saldo(QStringLiteral("43"), 2025, 3), QStringLiteral("1 0"));
    EXPECT_EQ(Saldo(QStringLiteral("57000001"), 2025, 13), QStringLiteral("7 0"));
    EXPECT_EQ(Saldo(QStringLiteral("7"), 2025, 3), QStringLiteral("0 10"));
}

// Within a transaction the later lines of accounts it already moved reach
// the balances together, summed by row and month: when the entry is checked,
// when a balance is read, when a level opens or ends; once each, and never
// those of a level rolled back.
TEST_F(AsientosTest, LinesHeldBackReachTheBalancesOnceBeforeTheirLevelEnds)
{
    for (const char* c : {"4", "430", "43000001", "7", "70000001"})
        Cuenta(QLatin1String(c));
    fw::db::TDbConnection* c = mdk->Conexion();
    const auto par = [&](int Asiento, int Mes, double Importe) {
        EXPECT_GT(Apunte(2025, Asiento, D(2025, Mes, 1), QStringLiteral("43000001"), Importe, 0), 0);
        EXPECT_GT(Apunte(2025, Asiento, D(2025, Mes, 1), QStringLiteral("70000001"), 0, Importe), 0);
    };
    const auto debe = [&](const char* Cuenta, int Mes) {
        double d = 0, h = 0;
        mdk->CalculaSaldosCuenta(QLatin1String(Cuenta), 2025, Mes, Mes, d, h, QString());
        return d;
    };
    ASSERT_TRUE(c->BeginTransaction());
    const int n = mdk->AgregarAsiento(2025, 2, D(2025, 3, 1), 0, QStringLiteral("Normal"));
    par(n, 3, 10);
    par(n, 3, 5);
    par(n, 4, 2);
    // Read within the transaction, the balances hold every line.
    EXPECT_EQ(debe("430", 3), 15);
    EXPECT_EQ(debe("4", 4), 2);
    par(n, 3, 1);
    ASSERT_TRUE(c->BeginTransaction());
    par(n, 3, 100);
    ASSERT_TRUE(c->Rollback());
    par(n, 3, 3);
    par(n, 3, 4);
    ASSERT_TRUE(c->BeginTransaction());
    par(n, 3, 20);
    ASSERT_TRUE(c->Commit());
    par(n, 3, 6);
    // No check of the entry: the commit writes what is held back.
    ASSERT_TRUE(c->Commit());
    for (const char* k : {"4", "430", "43000001"}) {
        EXPECT_EQ(Saldo(QLatin1String(k), 2025, 3), QStringLiteral("49 0")) << k;
        EXPECT_EQ(Saldo(QLatin1String(k), 2025, 4), QStringLiteral("2 0")) << k;
        EXPECT_EQ(Saldo(QLatin1String(k), 2025, 13), QStringLiteral("51 0")) << k;
    }
    EXPECT_EQ(Saldo(QStringLiteral("7"), 2025, 13), QStringLiteral("0 51"));
    const QString sql = QStringLiteral("SELECT CodigoCuenta, SaldoD3, SaldoH3, SaldoD13, SaldoH13 FROM SALDO "
                                       "ORDER BY CodigoCuenta");
    const QStringList antes = Filas(sql);
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("Todo")));
    EXPECT_EQ(Filas(sql), antes);
}

// Deleting an entry takes each line's own amounts out of its own account
// and month; nothing of the entry stays.
TEST_F(AsientosTest, DeletingAnEntryTakesEachLineOutOfItsOwnMonth)
{
    for (const char* c : {"43000001", "70000001", "7"})
        Cuenta(QLatin1String(c));
    ASSERT_EQ(mdk->AgregarAsiento(2025, 2, D(2025, 2, 15), 1, QStringLiteral("Normal")), 2);
    Apunte(2025, 2, D(2025, 2, 15), QStringLiteral("43000001"), 121, 0);
    Apunte(2025, 2, D(2025, 3, 1), QStringLiteral("70000001"), 0, 100);
    Apunte(2025, 2, D(2025, 4, 1), QStringLiteral("70000001"), 0, 21);
    EXPECT_EQ(Saldo(QStringLiteral("7"), 2025, 13), QStringLiteral("0 121"));
    EXPECT_TRUE(mdk->EliminarAsiento(2025, 2));
    for (const char* c : {"43000001", "70000001", "7"})
        for (int mes : {2, 3, 4, 13})
            EXPECT_EQ(Saldo(QLatin1String(c), 2025, mes), QStringLiteral("0 0")) << c << " " << mes;
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringLiteral("0"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ASIENTO")), QStringLiteral("0"));
    EXPECT_FALSE(mdk->EliminarAsiento(2025, 2));
}

TEST_F(AsientosTest, DefaultGroupsAndTheOperationsDescription)
{
    Cuenta(QStringLiteral("43000001"), QStringLiteral("Clientes"), QStringLiteral("A"));
    Cuenta(QStringLiteral("4"), QStringLiteral("Acreedores y deudores"));
    // Silently, each title asked for keeps the one proposed: the account's.
    mdk->AltaGruposPorDefecto(QStringLiteral("43000001"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Titulo, Tipo FROM CUENTA ORDER BY Codigo")),
              (QStringList{"4 Acreedores y deudores ", "43 Clientes A", "430 Clientes A", "43000001 Clientes A"}));
    mdk->AltaGruposPorDefecto(QStringLiteral("99999999"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM CUENTA")), QStringLiteral("4"));

    // The titles of the lines whose concept has the role asked for, in
    // order and once each, cut to the characters asked for.
    Cuenta(QStringLiteral("70000001"), QStringLiteral("Ventas"));
    Cuenta(QStringLiteral("70000002"), QStringLiteral("Ventas"));
    Cuenta(QStringLiteral("57000001"), QStringLiteral("Caja"));
    Sql(QStringLiteral("INSERT INTO CONCEPTO (Codigo, Funcion) VALUES (1, 'Factura'), (2, 'Cobro')"));
    ASSERT_EQ(mdk->AgregarAsiento(2025, 2, D(2025, 2, 15), 1, QStringLiteral("Normal")), 2);
    Apunte(2025, 2, D(2025, 2, 15), QStringLiteral("70000001"), 0, 50, QString(), 1);
    Apunte(2025, 2, D(2025, 2, 15), QStringLiteral("43000001"), 100, 0, QString(), 1);
    Apunte(2025, 2, D(2025, 2, 15), QStringLiteral("70000002"), 0, 50, QString(), 1);
    Apunte(2025, 2, D(2025, 2, 15), QStringLiteral("57000001"), 10, 0, QString(), 2);
    EXPECT_EQ(mdk->GetDescripcionOperacion(2025, 2, QStringLiteral("Factura"), 12), QStringLiteral("Clientes, Ve"));
    EXPECT_EQ(mdk->GetDescripcionOperacion(2025, 2, QStringLiteral("Factura"), 100), QStringLiteral("Clientes, Ventas"));
    EXPECT_EQ(mdk->GetDescripcionOperacion(2025, 2, QStringLiteral("Cobro"), 100), QStringLiteral("Caja"));
}

} // namespace
