// Copying the rows of a table to another company, on SQLite (or PostgreSQL
// with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes two companies of its own (a private temporary
// folder, or two schemas dropped at the end), loads FW_BENCH_FILAS items
// (100,000 by default) into ARTICULO of the first one, and measures, each
// FW_BENCH_VECES times (3 by default), median shown:
//   - TModuloDatos::CopiarRegistros in "Agregar/Sustituir" into the second
//     company's empty table, and into the table already holding every row
//     (each one deleted and inserted again);
//   - beside each, in the same run, the raw statements a program would
//     write by hand on the same connection: INSERT INTO other.ARTICULO
//     SELECT * FROM ARTICULO (and, for the full table, the DELETE before it),
//     in one transaction.
// The target is the copy within 3 times the raw statements.
#include "bench/InsercionBench.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

void CargarArticulos(fw::db::TDbConnection& C, int Filas)
{
    constexpr int kPorSentencia = 100;
    C.BeginTransaction();
    QStringList grupos;
    QVariantList valores;
    const auto volcar = [&] {
        if (grupos.isEmpty())
            return;
        fwbench::EjecutarBench(
            C,
            QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoAlternativo, Ubicacion) VALUES ")
                + grupos.join(QStringLiteral(", ")),
            valores);
        grupos.clear();
        valores.clear();
    };
    for (int i = 0; i < Filas; ++i) {
        grupos << QStringLiteral("(?, ?, ?, ?)");
        valores << QStringLiteral("A%1").arg(i, 7, 10, QLatin1Char('0')) << QStringLiteral("Artículo número %1").arg(i)
                << QStringLiteral("ALT%1").arg(i) << QStringLiteral("U%1").arg(i % 40);
        if (grupos.size() == kPorSentencia)
            volcar();
    }
    volcar();
    C.Commit();
}

double Mediana(QList<double> Valores)
{
    std::sort(Valores.begin(), Valores.end());
    return Valores.isEmpty() ? 0 : Valores.at(Valores.size() / 2);
}

// Runs Medir Veces times after Preparar (not timed): the median in ms.
double Medir(int Veces, const std::function<void()>& Preparar, const std::function<void()>& Medido)
{
    QList<double> tiempos;
    for (int i = 0; i < Veces; ++i) {
        Preparar();
        QElapsedTimer t;
        t.start();
        Medido();
        tiempos << t.nsecsElapsed() / 1e6;
    }
    return Mediana(tiempos);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    const int filas =
        qEnvironmentVariableIsSet("FW_BENCH_FILAS") ? qEnvironmentVariableIntValue("FW_BENCH_FILAS") : 100000;
    const int veces = fwbench::VecesBench(3);
    const bool pg = qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql");
    QTemporaryDir carpeta;
    fw::db::TDbServerConfig config;
    config.Engine = pg ? fw::db::TDbEngine::PostgreSQL : fw::db::TDbEngine::SQLite;
    config.DataFolder = carpeta.path();
    config.Host = qEnvironmentVariable("FW_PG_HOST");
    config.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
    config.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
    config.UserName = qEnvironmentVariable("FW_PG_USER");
    config.BusyTimeoutMs = 600000;
    const QString origen = QStringLiteral("FWBENCHCOPIAO%1").arg(QCoreApplication::applicationPid());
    const QString destino = QStringLiteral("FWBENCHCOPIAD%1").arg(QCoreApplication::applicationPid());
    int resultado = 0;
    try {
        {
            fw::db::TDbConnection servidor(config, QString());
            for (const QString& l : {origen, destino})
                if (!servidor.CreateDatabase(l))
                    throw std::runtime_error(servidor.LastError().Text.toStdString());
        }
        fw::db::TDbConnection co(config, origen);
        fw::db::TDbConnection cd(config, destino);
        if (!co.Open() || !cd.Open())
            throw std::runtime_error("no se pudo abrir las bases de datos");
        TEstructurasTablas::SetPathBaseDatosGeneral(QStringLiteral(FW_SCHEMA_DIR));
        TEstructurasTablas estructuras;
        if (!estructuras.CreacionTablaSQLOk(co, QStringLiteral("ARTICULO"))
            || !estructuras.CreacionTablaSQLOk(cd, QStringLiteral("ARTICULO")))
            throw std::runtime_error("no se pudo crear ARTICULO");
        QElapsedTimer carga;
        carga.start();
        CargarArticulos(co, filas);
        std::printf("motor %s, %d artículos cargados en %.1f s\n", pg ? "PostgreSQL" : "SQLite", filas,
                    carga.elapsed() / 1000.0);

        TModuloDatos modulo;
        TZRBTable tablaOrigen, tablaDestino;
        tablaOrigen.SetConexionDirecta(&co);
        tablaOrigen.SetTableName(QStringLiteral("ARTICULO"));
        tablaOrigen.Open();
        tablaDestino.SetConexionDirecta(&cd);
        tablaDestino.SetTableName(QStringLiteral("ARTICULO"));
        if (!co.Attach(destino))
            throw std::runtime_error(co.LastError().Text.toStdString());

        const QString dest = destino + QStringLiteral(".ARTICULO");
        const auto vaciar = [&] { fwbench::EjecutarBench(cd, QStringLiteral("DELETE FROM ARTICULO")); };
        const auto llenar = [&] {
            vaciar();
            fwbench::EjecutarBench(co,
                                   QStringLiteral("INSERT INTO ") + dest + QStringLiteral(" SELECT * FROM ARTICULO"));
        };
        const auto copia = [&] {
            QString motivo;
            if (!modulo.CopiarRegistros(&tablaOrigen, &tablaDestino, QStringLiteral("Agregar/Sustituir"), &motivo))
                throw std::runtime_error(motivo.toStdString());
        };
        const auto crudo = [&](bool Borrar) {
            co.BeginTransaction();
            if (Borrar)
                fwbench::EjecutarBench(co, QStringLiteral("DELETE FROM ") + dest);
            fwbench::EjecutarBench(co,
                                   QStringLiteral("INSERT INTO ") + dest + QStringLiteral(" SELECT * FROM ARTICULO"));
            co.Commit();
        };
        const auto filasDestino = [&] { return cd.Scalar(QStringLiteral("SELECT COUNT(*) FROM ARTICULO")).toInt(); };

        const double copiaVacia = Medir(veces, vaciar, copia);
        const int copiadas = filasDestino();
        const double crudoVacio = Medir(veces, vaciar, [&] { crudo(false); });
        const double copiaLlena = Medir(veces, llenar, copia);
        const double crudoLleno = Medir(veces, llenar, [&] { crudo(true); });
        std::printf("Agregar/Sustituir en la tabla vacía:  copia %9.1f ms   INSERT … SELECT %9.1f ms   %.2f ×\n",
                    copiaVacia, crudoVacio, copiaVacia / crudoVacio);
        std::printf("Agregar/Sustituir en la tabla llena:  copia %9.1f ms   DELETE + INSERT %9.1f ms   %.2f ×\n",
                    copiaLlena, crudoLleno, copiaLlena / crudoLleno);
        std::printf("filas copiadas: %d de %d\n", copiadas, filas);
        if (copiadas != filas)
            resultado = 1;
        tablaOrigen.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_copia: %s\n", e.what());
        resultado = 1;
    }
    if (pg) {
        fw::db::TDbConnection servidor(config, QString());
        servidor.DropDatabase(origen);
        servidor.DropDatabase(destino);
    }
    return resultado;
}
