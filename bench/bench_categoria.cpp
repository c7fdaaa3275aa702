// The quality category of a supplier with a long history, on SQLite or
// PostgreSQL (FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own (a private temporary
// folder, or a database of the cluster dropped at the end), loads one
// supplier with FW_BENCH_ENTRADAS receipts (5,000 by default) of 4 lines,
// three of them inspected (15,000 reports), beside two other suppliers of
// the same size, and then measures:
//   - the histogram of demerit points that the category rates
//     (TMDCalidad::HistogramaDemeritosProveedor), best of 5 runs;
//   - one grouped SQL pass giving the same histogram for this data (every
//     receipt rated line by line), best of 5: the target is the routine
//     within 3 times it.
// Both histograms must be equal.
#include "bench/InsercionBench.h"
#include "data/TEstructurasTablas.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ZonaHoraria.h"
#include "quality/TMDCalidad.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// Receipts of three suppliers, interleaved, with their lines and reports,
// in statements of many rows.
void CargarEntradas(fw::db::TDbConnection& C, int Entradas)
{
    C.BeginTransaction();
    const int proveedores = 3;
    QVariantList entradas, lineas, informes;
    int informe = 0;
    auto volcar = [&](const char* Cabecera, const char* Grupo, QVariantList& Valores, int Columnas) {
        if (Valores.isEmpty())
            return;
        QStringList grupos;
        for (int i = 0; i < Valores.size() / Columnas; ++i)
            grupos << QLatin1String(Grupo);
        fwbench::EjecutarBench(C, QLatin1String(Cabecera) + grupos.join(QStringLiteral(", ")), Valores);
        Valores.clear();
    };
    for (int n = 1; n <= Entradas * proveedores; ++n) {
        const int proveedor = 1 + n % proveedores;
        entradas << n << QDateTime(QDate(2026, 1, 1).addDays(n % 300), QTime()) << proveedor;
        for (int l = 1; l <= 4; ++l) {
            lineas << n << l << 1 + l;
            if (l < 4)
                informes << ++informe << QString::number(n) + u'/' + QString::number(l) << (n * 7 + l * 13) % 120 - 5;
        }
        if (n % 100 == 0) {
            volcar("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES ", "(?, ?, ?)", entradas, 3);
            volcar("INSERT INTO LENTRADA (NumeroRegistro, Linea, Cantidad) VALUES ", "(?, ?, ?)", lineas, 3);
            volcar("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, PuntosDemerito) VALUES ", "(?, ?, ?)",
                   informes, 3);
        }
    }
    volcar("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES ", "(?, ?, ?)", entradas, 3);
    volcar("INSERT INTO LENTRADA (NumeroRegistro, Linea, Cantidad) VALUES ", "(?, ?, ?)", lineas, 3);
    volcar("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, PuntosDemerito) VALUES ", "(?, ?, ?)", informes, 3);
    C.Commit();
}

// The processor time of this thread, in milliseconds: on a loaded machine
// the wall time says little, and SQLite works in this thread.
double TiempoCPUms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The best of 5 runs, wall and processor time (milliseconds).
std::pair<double, double> MejorDe5(const std::function<void()>& Paso)
{
    double mejor = 1e99, mejorCPU = 1e99;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu = TiempoCPUms();
        Paso();
        mejorCPU = std::min(mejorCPU, TiempoCPUms() - cpu);
        mejor = std::min(mejor, t.nsecsElapsed() / 1e6);
    }
    return {mejor, mejorCPU};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fw::db::FijarZonaHorariaProceso();
    const int entradas =
        qEnvironmentVariableIsSet("FW_BENCH_ENTRADAS") ? qEnvironmentVariableIntValue("FW_BENCH_ENTRADAS") : 5000;
    const bool pg = qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql");
    QTemporaryDir carpeta;
    fw::db::TDbServerConfig config;
    config.Engine = pg ? fw::db::TDbEngine::PostgreSQL : fw::db::TDbEngine::SQLite;
    config.DataFolder = carpeta.path();
    config.Host = qEnvironmentVariable("FW_PG_HOST");
    config.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
    config.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
    config.UserName = qEnvironmentVariable("FW_PG_USER");
    const QString logica = QStringLiteral("FWBENCHCAT%1").arg(QCoreApplication::applicationPid());
    int salida = 0;
    try {
        {
            fw::db::TDbConnection servidor(config, QString());
            if (!servidor.CreateDatabase(logica))
                throw std::runtime_error(servidor.LastError().Text.toStdString());
        }
        {
            fw::db::TDbConnection c(config, logica);
            if (!c.Open())
                throw std::runtime_error(c.LastError().Text.toStdString());
            TEstructurasTablas::SetPathBaseDatosGeneral(QStringLiteral(FW_SCHEMA_DIR));
            TEstructurasTablas estructuras;
            for (const char* t : {"ENTRADA", "LENTRADA", "INSPECC"})
                if (!estructuras.CreacionTablaSQLOk(c, QLatin1String(t)))
                    throw std::runtime_error(std::string("no se pudo crear ") + t);
            CargarEntradas(c, entradas);
            if (pg)
                fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));
            const QDateTime desde(QDate(2026, 1, 1), QTime());
            const QDateTime hasta(QDate(2026, 12, 31), QTime());

            TMDCalidad::THistogramaDemeritos rutina{};
            const auto msRutina =
                MejorDe5([&] { rutina = TMDCalidad::HistogramaDemeritosProveedor(c, 2, desde, hasta); });

            TMDCalidad::THistogramaDemeritos agrupado{};
            const QString sql = QStringLiteral(
                "SELECT X.P, COUNT(*) FROM (SELECT CASE WHEN I.PuntosDemerito IS NULL OR I.PuntosDemerito < 0 "
                "THEN 0 WHEN I.PuntosDemerito > 100 THEN 100 ELSE I.PuntosDemerito END AS P FROM ENTRADA E "
                "JOIN LENTRADA L ON L.NumeroRegistro = E.NumeroRegistro LEFT JOIN INSPECC I ON I.NumeroDocumento = "
                "CAST(E.NumeroRegistro AS VARCHAR(20)) || '/' || CAST(L.Linea AS VARCHAR(20)) WHERE "
                "E.CodigoProveedor = ? AND E.Fecha >= ? AND E.Fecha <= ? AND L.Cantidad > 0) X GROUP BY X.P");
            const auto msAgrupado = MejorDe5([&] {
                agrupado = {};
                if (!c.ReadRows(sql, {2, desde, hasta}, 2,
                                [&](const QVariant* v) { agrupado[v[0].toInt()] = v[1].toLongLong(); }))
                    throw std::runtime_error(c.LastError().Text.toStdString());
            });
            const bool iguales = rutina == agrupado;
            std::printf("motor %s, %d entradas del proveedor (4 lineas, 3 inspeccionadas)\n",
                        pg ? "PostgreSQL" : "SQLite", entradas);
            std::printf("rutina %.1f ms (CPU %.1f), pasada agrupada %.1f ms (CPU %.1f), razon %.2f (CPU %.2f; "
                        "objetivo <= 3), IQS %.4f, histogramas %s\n",
                        msRutina.first, msRutina.second, msAgrupado.first, msAgrupado.second,
                        msRutina.first / std::max(msAgrupado.first, 0.001),
                        msRutina.second / std::max(msAgrupado.second, 0.001), TMDCalidad::IndiceIQS(rutina),
                        iguales ? "iguales" : "DISTINTOS");
            if (!iguales)
                salida = 1;
        }
        fw::db::TDbConnection servidor(config, QString());
        servidor.DropDatabase(logica);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return salida;
}
