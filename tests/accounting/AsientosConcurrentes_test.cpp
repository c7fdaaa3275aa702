// Eight programs posting at once, each in a process of its own, on the
// engine of the run: every program posts balanced entries of four lines
// over the same twenty accounts, one transaction per entry. Afterwards the
// entry numbers run on from 2 without a hole or a repeat, and every balance
// cell (each account and group, each month and the year) equals the sum of
// the lines under it.
#include "tests/accounting/ContabilidadFixture.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kProgramas = 8;
constexpr int kAsientosPorPrograma = 50;

const char* const kVarPrograma = "FW_CONTABILIDAD_PROGRAMA";
const char* const kVarCarpeta = "FW_CONTABILIDAD_CARPETA";
const char* const kVarBase = "FW_CONTABILIDAD_BASE";
const char* const kVarSenal = "FW_CONTABILIDAD_SENAL";

QString CuentaCliente(int i)
{
    return QStringLiteral("430000%1").arg(i, 2, 10, QLatin1Char('0'));
}
QString CuentaVentas(int i)
{
    return QStringLiteral("700000%1").arg(i, 2, 10, QLatin1Char('0'));
}

class AsientosConcurrentesTest : public ContabilidadTest {};

TEST_F(AsientosConcurrentesTest, EightProgramsPostingAtOnceKeepNumbersAndBalancesExact)
{
    for (const char* g : {"4", "43", "430", "7", "70", "700"})
        Cuenta(QLatin1String(g));
    for (int i = 1; i <= 10; ++i) {
        Cuenta(CuentaCliente(i));
        Cuenta(CuentaVentas(i));
    }

    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpeta, kVarBase);
    entorno.insert(QString::fromLatin1(kVarSenal), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarPrograma, kProgramas,
                                               QStringLiteral("AsientosConcurrentesPrograma.PublicaSusAsientos")));
    // All of them start posting at the same moment.
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    // 400 entries numbered 2 to 401: none skipped, none repeated.
    const int total = kProgramas * kAsientosPorPrograma;
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Numero), MIN(Numero), MAX(Numero) FROM ASIENTO "
                                   "WHERE Ejercicio = 2025")),
              QStringList(QStringLiteral("%1 %1 2 %2").arg(total).arg(total + 1)));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringList(QString::number(total * 4)));

    // The oracle: every line added to its account and to each group above
    // it, in its month and in the year.
    QHash<QString, std::array<double, 26>> oraculo;
    mdk->Conexion()->ReadRows(
        QStringLiteral("SELECT CodigoCuenta, Fecha, ImporteDebe, ImporteHaber FROM APUNTE"), {}, 4,
        [&](const QVariant* v) {
            const QString cuenta = v[0].toString();
            const int mes = fw::db::FechaDeValor(v[1]).date().month();
            for (int n = 1; n <= cuenta.size(); ++n) {
                auto& s = oraculo[cuenta.left(n)];
                s[mes - 1] += v[2].toDouble();
                s[12] += v[2].toDouble();
                s[13 + mes - 1] += v[3].toDouble();
                s[25] += v[3].toDouble();
            }
        });
    QString columnas;
    for (int m = 1; m <= 13; ++m)
        columnas += QStringLiteral(", SaldoD%1").arg(m);
    for (int m = 1; m <= 13; ++m)
        columnas += QStringLiteral(", SaldoH%1").arg(m);
    int filas = 0;
    mdk->Conexion()->ReadRows(QStringLiteral("SELECT CodigoCuenta") + columnas
                                  + QStringLiteral(" FROM SALDO WHERE Ejercicio = 2025"),
                              {}, 27, [&](const QVariant* v) {
                                  ++filas;
                                  const QString cuenta = v[0].toString();
                                  ASSERT_TRUE(oraculo.contains(cuenta)) << cuenta.toStdString();
                                  const auto& s = oraculo.value(cuenta);
                                  for (int i = 0; i < 26; ++i)
                                      EXPECT_NEAR(v[1 + i].toDouble(), s[i], 1e-6)
                                          << cuenta.toStdString() << " columna " << i;
                              });
    EXPECT_EQ(filas, 26) << "20 accounts and 6 groups";

    // Recomputing every balance from the lines changes nothing.
    const QStringList saldos = Filas(QStringLiteral("SELECT * FROM SALDO ORDER BY CodigoCuenta"));
    EXPECT_TRUE(mdk->RegenerarSaldosCuentas(2025, QStringLiteral("Todo")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM SALDO ORDER BY CodigoCuenta")), saldos);
}

// One of the programs above: runs only when the test above starts it.
TEST(AsientosConcurrentesPrograma, PublicaSusAsientos)
{
    const int programa = qEnvironmentVariableIntValue(kVarPrograma);
    if (programa <= 0)
        GTEST_SKIP() << "a program that AsientosConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpeta, kVarBase, 2);
    TfGENEINIC* inic = hijo.Inic.get();
    auto& mensajes = fw::ui::TMessageService::Instance();
    TModuloDatos::DecimalesMonedaBase = 2;
    TMDContabilidad* mdk = TMDContabilidad::CrearMDContabilidad(inic);
    fw::db::TDbConnection* c = mdk->Conexion();
    ASSERT_NE(c, nullptr);

    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenal));

    QRandomGenerator azar(static_cast<quint32>(programa));
    int reintentos = 0;
    for (int i = 0; i < kAsientosPorPrograma; ++i) {
        const QDateTime fecha(QDate(2025, 1 + azar.bounded(12), 1 + azar.bounded(28)), QTime(0, 0));
        const double importe = (1 + azar.bounded(100000)) / 100.0;
        const double parte = std::round(importe * 100 * azar.bounded(1, 100) / 100.0) / 100.0;
        // Two debits to customers and two credits to sales, accounts in any
        // order: the same rows are taken by every program.
        const QStringList cuentas{CuentaCliente(1 + azar.bounded(10)), CuentaVentas(1 + azar.bounded(10)),
                                  CuentaCliente(1 + azar.bounded(10)), CuentaVentas(1 + azar.bounded(10))};
        const double debe[] = {parte, 0, importe - parte, 0};
        const double haber[] = {0, importe - parte, 0, parte};
        for (;;) {
            // One transaction an entry, as the program opens and ends them;
            // an entry refused whole is posted again.
            bool ok = inic->IniciarTransaccion();
            int numero = 0;
            if (ok) {
                numero = mdk->AgregarAsiento(2025, mdk->SiguienteAsientoDisponible(2025), fecha, 0,
                                             QStringLiteral("Normal"));
                ok = numero > 0;
            }
            for (int l = 0; ok && l < 4; ++l)
                ok = mdk->AgregarApunte(2025, numero, 0, fecha, 0, QStringLiteral("Normal"), cuentas.at(l), 1,
                                        QStringLiteral("Programa %1").arg(programa), QString(), QString(), debe[l],
                                        haber[l], QString(), QString(), 0)
                     > 0;
            ok = ok && mdk->CuadreAsientoOK(2025, numero);
            if (!ok && ContextoDatos())
                ContextoDatos()->MarcarTransaccionConErrores();
            if (inic->IntentarFinalizarTransaccionOK() && ok)
                break;
            ASSERT_FALSE(c->InTransaction());
            ASSERT_LT(++reintentos, 200) << mensajes.MensajeProceso.toStdString();
        }
    }
    RecordProperty("Reintentos", reintentos);
    delete MDContabilidad;
}

} // namespace
