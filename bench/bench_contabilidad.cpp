// Posting journal entries: 100,000 lines (25,000 entries of four) on 500
// accounts under three levels of groups, on SQLite or PostgreSQL
// (FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own and measures, each over
// FW_BENCH_VECES runs (3 by default) from empty books:
//   - the accounting module's calling order: the entry's number, its header,
//     its four lines (which move the balances of their accounts and of the
//     three groups above each; the module writes an entry's rows together),
//     the check that it balances;
//   - the raw statements the same postings imply: each header and line
//     inserted, and each line's amounts added to the four balance rows in
//     one UPDATE, each statement kept prepared on the connection (one
//     exchange with a server a statement), the cheapest way the data layer
//     runs a statement.
// The target is the first within 3 times the second. Both must leave the
// same balances.
#include "accounting/TMDContabilidad.h"
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"

#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kEjercicio = 2025;

struct TLineaBench {
    QString Cuenta;
    QDateTime Fecha;
    double Debe = 0, Haber = 0;
};

// 500 accounts of eight digits, five under each of 100 groups of three
// digits, under 20 of two and 4 of one.
QStringList Cuentas(QStringList& Grupos)
{
    QStringList cuentas;
    for (int g1 = 4; g1 <= 7; ++g1) {
        Grupos << QString::number(g1);
        for (int g2 = 0; g2 < 5; ++g2) {
            const QString c2 = QString::number(g1 * 10 + g2);
            Grupos << c2;
            for (int g3 = 0; g3 < 5; ++g3) {
                const QString c3 = c2 + QString::number(g3);
                Grupos << c3;
                for (int n = 1; n <= 5; ++n)
                    cuentas << c3 + QStringLiteral("000") + QString::number(n).rightJustified(2, u'0');
            }
        }
    }
    return cuentas;
}

// One raw statement, kept prepared on the connection.
void Escribir(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    fw::db::TDbError error;
    if (!C.ReadRows(
            Sql, Valores, 0, [](const QVariant*) {}, &error))
        throw std::runtime_error((Sql.left(60) + QStringLiteral(": ") + error.Text).toStdString());
}

// The entries: four lines each, two debits and two credits that balance.
QList<QList<TLineaBench>> Asientos(const QStringList& Cuentas, int Numero)
{
    QList<QList<TLineaBench>> r;
    for (int i = 0; i < Numero; ++i) {
        const QDateTime fecha(QDate(kEjercicio, 1 + i % 12, 1 + i % 28), QTime(0, 0));
        const double a = 1 + (i * 37 % 1000) / 10.0, b = 1 + (i * 53 % 1000) / 10.0;
        r.append({{Cuentas.at(i * 7 % Cuentas.size()), fecha, a, 0},
                  {Cuentas.at((i * 11 + 3) % Cuentas.size()), fecha, b, 0},
                  {Cuentas.at((i * 13 + 5) % Cuentas.size()), fecha, 0, a},
                  {Cuentas.at((i * 17 + 9) % Cuentas.size()), fecha, 0, b}});
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication app(argc, argv);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int numero = qEnvironmentVariableIsSet("FW_BENCH_ASIENTOS") ? qEnvironmentVariableIntValue("FW_BENCH_ASIENTOS")
                                                                       : 25000;
    const int veces = fwbench::VecesBench(3);
    try {
        fwbench::TEmpresaBench empresa(QStringLiteral(FW_SCHEMA_DIR));
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"ASIENTO", "APUNTE", "CUENTA", "SALDO", "PARACONT", "CONCEPTO"});
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO PARACONT (IdRegistro, DigitosCuentas, MesInicioEjercicio) "
                                                 "VALUES (1, 8, 1)"));
        QStringList grupos;
        const QStringList cuentas = Cuentas(grupos);
        for (const QString& k : cuentas + grupos)
            fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO CUENTA (Codigo, Titulo) VALUES (?, ?)"),
                                   {k, QStringLiteral("Cuenta ") + k});
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDContabilidad* mdk = TMDContabilidad::CrearMDContabilidad(empresa.Servicios);
        const QList<QList<TLineaBench>> asientos = Asientos(cuentas, numero);
        if (empresa.PG)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));

        const auto vaciar = [&] {
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM APUNTE"));
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM ASIENTO"));
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM SALDO"));
        };
        // The balances a run leaves: the sums of every column (the raw run
        // makes every row beforehand, the module only those it posts to).
        const auto huella = [&] {
            QStringList columnas;
            for (int m = 1; m <= 13; ++m)
                columnas << QStringLiteral("SUM(SaldoD%1), SUM(SaldoH%1)").arg(m);
            QStringList r;
            c.ReadRows(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) + QStringLiteral(" FROM SALDO"),
                       {}, 26, [&](const QVariant* v) {
                           for (int i = 0; i < 26; ++i)
                               r << QString::number(v[i].toDouble(), 'f', 2);
                       });
            return r.join(u' ');
        };

        const fwbench::TMedida modulo = fwbench::Medir(veces, vaciar, [&] {
            c.BeginTransaction();
            for (const QList<TLineaBench>& a : asientos) {
                const int n = mdk->AgregarAsiento(kEjercicio, mdk->SiguienteAsientoDisponible(kEjercicio),
                                                  a.first().Fecha, 0, QStringLiteral("Normal"));
                if (n <= 0)
                    throw std::runtime_error("asiento no grabado");
                for (const TLineaBench& l : a)
                    if (mdk->AgregarApunte(kEjercicio, n, 0, l.Fecha, 0, QStringLiteral("Normal"), l.Cuenta, 1,
                                           QStringLiteral("Apunte"), QString(), QString(), l.Debe, l.Haber,
                                           QString(), QString(), 0)
                        == 0)
                        throw std::runtime_error("apunte no grabado");
                if (!mdk->CuadreAsientoOK(kEjercicio, n))
                    throw std::runtime_error("asiento descuadrado");
            }
            c.Commit();
        });
        const QString huellaModulo = huella();

        // The raw statements: the balance rows made first, as the module
        // makes each the first time.
        const fwbench::TMedida crudo = fwbench::Medir(veces, vaciar, [&] {
            c.BeginTransaction();
            for (const QString& k : cuentas + grupos)
                Escribir(c, QStringLiteral("INSERT INTO SALDO (CodigoCuenta, Ejercicio) VALUES (?, ?)"),
                         {k, kEjercicio});
            int n = 1;
            for (const QList<TLineaBench>& a : asientos) {
                ++n;
                Escribir(c,
                         QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, Fecha, NumeroDiario, "
                                        "Tipo) VALUES (?, ?, ?, 0, 'Normal')"),
                         {kEjercicio, n, a.first().Fecha});
                int linea = 0;
                for (const TLineaBench& l : a) {
                    Escribir(c,
                             QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, "
                                            "Fecha, NumeroDiario, Tipo, CodigoCuenta, CodigoConcepto, "
                                            "Descripcion, ImporteDebe, ImporteHaber) VALUES (?, ?, ?, ?, "
                                            "0, 'Normal', ?, 1, 'Apunte', ?, ?)"),
                             {kEjercicio, n, ++linea, l.Fecha, l.Cuenta, l.Debe, l.Haber});
                    const QString m = QString::number(l.Fecha.date().month());
                    Escribir(c,
                             QStringLiteral("UPDATE SALDO SET SaldoD") + m + QStringLiteral(" = SaldoD") + m
                                 + QStringLiteral(" + ?, SaldoD13 = SaldoD13 + ?, SaldoH") + m
                                 + QStringLiteral(" = SaldoH") + m
                                 + QStringLiteral(" + ?, SaldoH13 = SaldoH13 + ? WHERE Ejercicio = ? AND "
                                                  "CodigoCuenta IN (?, ?, ?, ?)"),
                             {l.Debe, l.Debe, l.Haber, l.Haber, kEjercicio, l.Cuenta, l.Cuenta.left(3),
                              l.Cuenta.left(2), l.Cuenta.left(1)});
                }
            }
            c.Commit();
        });
        const QString huellaCruda = huella();

        const int lineas = numero * 4;
        std::printf("motor %s, %d asientos de 4 apuntes (%d apuntes), %lld cuentas y %lld grupos, %d veces\n",
                    empresa.PG ? "PostgreSQL" : "SQLite", numero, lineas, static_cast<long long>(cuentas.size()),
                    static_cast<long long>(grupos.size()), veces);
        std::printf("modulo %.1f ms (CPU %.1f), %lld sentencias (%.2f por apunte)\n", modulo.Ms, modulo.CpuMs,
                    static_cast<long long>(modulo.Sentencias), double(modulo.Sentencias) / lineas);
        std::printf("crudo  %.1f ms (CPU %.1f), %lld sentencias\n", crudo.Ms, crudo.CpuMs,
                    static_cast<long long>(crudo.Sentencias));
        std::printf("razon %.2f (CPU %.2f; objetivo <= 3), saldos %s\n", modulo.Ms / std::max(crudo.Ms, 0.001),
                    modulo.CpuMs / std::max(crudo.CpuMs, 0.001),
                    huellaModulo == huellaCruda ? "iguales" : "DISTINTOS");
        delete MDContabilidad;
        return huellaModulo == huellaCruda ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
