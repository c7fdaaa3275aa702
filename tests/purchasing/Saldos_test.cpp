// The running balances of the accounts that every posted or deleted entry
// line moves: the account and each group above it that the chart holds,
// in the month of the line's date and in the year.
#include "tests/purchasing/ComprasFixture.h"

#include "accounting/TMDContabilidad.h"
#include "common/services/TfGENEINIC.h"

namespace {

class SaldosTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        mdk = TMDContabilidad::CrearMDContabilidad(inic.get());
        for (const char* cuenta : {"4", "43", "430", "4300000", "43000001", "7", "700"})
            Sql(QStringLiteral("INSERT INTO CUENTA (Codigo, Titulo) VALUES (?, ?)"),
                {QLatin1String(cuenta), QStringLiteral("Cuenta ") + QLatin1String(cuenta)});
    }
    void TearDown() override
    {
        delete MDContabilidad;
        mdk = nullptr;
        ComprasTest::TearDown();
    }
    // The balance rows of a year: "account debit-of-month credit-of-month
    // debit-of-year credit-of-year", by account.
    QStringList Saldos(int Mes, int Ejercicio = 2025)
    {
        QStringList r;
        const QString m = QString::number(Mes);
        mdk->Conexion()->ReadRows(QStringLiteral("SELECT CodigoCuenta, SaldoD") + m + QStringLiteral(", SaldoH") + m
                                      + QStringLiteral(", SaldoD13, SaldoH13 FROM SALDO WHERE Ejercicio = ? "
                                                       "ORDER BY CodigoCuenta"),
                                  {Ejercicio}, 5, [&](const QVariant* v) {
                                      r << QStringLiteral("%1 %2 %3 %4 %5")
                                               .arg(v[0].toString())
                                               .arg(v[1].toDouble())
                                               .arg(v[2].toDouble())
                                               .arg(v[3].toDouble())
                                               .arg(v[4].toDouble());
                                  });
        return r;
    }
    int Apunte(int Asiento, const QDate& Dia, const QString& Cuenta, double Debe, double Haber)
    {
        return mdk->AgregarApunte(2025, Asiento, 0, QDateTime(Dia, QTime(0, 0)), 1, QStringLiteral("Normal"), Cuenta, 1,
                                  QStringLiteral("Línea"), QString(), QString(), Debe, Haber, QString(), QString(), 0);
    }

    TMDContabilidad* mdk = nullptr;
};

// A debit of 100 on 15/2 to 43000001 goes to February and the year of the
// account and of 4300000, 430, 43 and 4 (the codes the chart holds); a
// credit in March to 700; deleting the entry takes each line's own amounts
// out of its own account and month.
TEST_F(SaldosTest, LosApuntesMuevenLosSaldosDeLaCuentaYSusGrupos)
{
    ASSERT_EQ(mdk->AgregarAsiento(2025, 5, QDateTime(QDate(2025, 2, 15), QTime(0, 0)), 1, QStringLiteral("Normal")), 5);
    EXPECT_EQ(Apunte(5, QDate(2025, 2, 15), QStringLiteral("43000001"), 100, 0), 1);
    EXPECT_EQ(Apunte(5, QDate(2025, 3, 20), QStringLiteral("700"), 0, 60.5), 2);
    EXPECT_EQ(Apunte(5, QDate(2025, 3, 20), QStringLiteral("700"), 0, 39.5), 3);
    EXPECT_EQ(Saldos(2), (QStringList{"4 100 0 100 0", "43 100 0 100 0", "430 100 0 100 0", "4300000 100 0 100 0",
                                      "43000001 100 0 100 0", "7 0 0 0 100", "700 0 0 0 100"}));
    EXPECT_EQ(Saldos(3), (QStringList{"4 0 0 100 0", "43 0 0 100 0", "430 0 0 100 0", "4300000 0 0 100 0",
                                      "43000001 0 0 100 0", "7 0 100 0 100", "700 0 100 0 100"}));
    // A line of both amounts nil is not written and moves nothing.
    EXPECT_EQ(Apunte(5, QDate(2025, 3, 20), QStringLiteral("700"), 0.000001, 0.000001), 0);

    EXPECT_TRUE(mdk->EliminarAsiento(2025, 5));
    for (int mes : {2, 3, 13})
        for (const QString& fila : Saldos(mes))
            EXPECT_TRUE(fila.endsWith(QStringLiteral(" 0 0 0 0"))) << mes << " " << fila.toStdString();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringLiteral("0"));
    // An empty account moves nothing and is no failure.
    EXPECT_TRUE(mdk->ActualizaSaldoCuenta(QString(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)), 5, 0));
    EXPECT_FALSE(mdk->EliminarAsiento(2025, 5));
}

// A balance row that cannot be updated is asked about: "SI" tries again,
// "NO" gives up, the routine answers false and the line, written, marks
// the open transaction as failed so that its owner rolls back.
// A balance row that cannot be written for another reason than another
// user's lock is a failure, not a question: nothing to wait for.
TEST_F(SaldosTest, SaldoQueNoSePuedeActualizar)
{
    Sql(QStringLiteral("DROP TABLE SALDO"));
    Sql(QStringLiteral("CREATE TABLE SALDO (CodigoCuenta VARCHAR(10), Ejercicio INTEGER, SaldoD13 NUMERIC(28,8), "
                       "SaldoH13 NUMERIC(28,8))"));
    Responder({});
    EXPECT_FALSE(mdk->ActualizaSaldoCuenta(QStringLiteral("700"), QDateTime(QDate(2025, 3, 1), QTime(0, 0)), 5, 0));
    EXPECT_EQ(Mostrados(), QStringList());

    // Inside the program's transaction: its owner rolls the line back.
    ASSERT_TRUE(inic->IniciarTransaccion());
    EXPECT_EQ(Apunte(6, QDate(2025, 3, 1), QStringLiteral("700"), 5, 0), 1);
    EXPECT_TRUE(inic->TransaccionConErrores());
    EXPECT_FALSE(inic->FinalizarTransaccion());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringLiteral("0"));
}

} // namespace
