#pragma once
// What the timed commands over a company share: the company of their own
// (SQLite in a temporary folder, or PostgreSQL with FW_BENCH_MOTOR=postgresql
// and the FW_PG_* variables) with the common services and the central data
// module on it, and the median of several timed runs.
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/BasesDatos.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fwbench {

// The process's CPU time (user and system) in milliseconds.
inline double CpuMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// A measure over several runs: the median wall and CPU times in
// milliseconds (each its own median) and the statements of one run
// (fw::db::SentenciasEjecutadas, the last run's).
struct TMedida {
    double Ms = 0;
    double CpuMs = 0;
    qint64 Sentencias = 0;
};

// Veces runs of Medido, each after Preparar (not timed; none: nothing).
inline TMedida Medir(int Veces, const std::function<void()>& Preparar, const std::function<void()>& Medido)
{
    std::vector<double> tiempos, cpu;
    TMedida m;
    for (int i = 0; i < Veces; ++i) {
        if (Preparar)
            Preparar();
        const qint64 sentencias = fw::db::SentenciasEjecutadas();
        const double cpu0 = CpuMs();
        QElapsedTimer reloj;
        reloj.start();
        Medido();
        tiempos.push_back(reloj.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs() - cpu0);
        m.Sentencias = fw::db::SentenciasEjecutadas() - sentencias;
    }
    std::sort(tiempos.begin(), tiempos.end());
    std::sort(cpu.begin(), cpu.end());
    m.Ms = tiempos[tiempos.size() / 2];
    m.CpuMs = cpu[cpu.size() / 2];
    return m;
}

inline TMedida Medir(int Veces, const std::function<void()>& Medido)
{
    return Medir(Veces, {}, Medido);
}

// The median wall time, in milliseconds, of Veces runs of Medido.
inline double MedianaMs(int Veces, const std::function<void()>& Medido)
{
    return Medir(Veces, Medido).Ms;
}

// Company 1 open, its central data module the program's; everything goes
// with the object. On PostgreSQL the run's databases take names of their
// own (the process number after the aliases), so that runs never meet, and
// are dropped at the end.
class TEmpresaBench {
public:
    // With Propietario (the application), the connections belong to it as in
    // the program, so that a window's tables find them.
    explicit TEmpresaBench(const QString& CarpetaEstructuras, QObject* Propietario = nullptr)
        : PG(qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql"))
    {
        TConfiguracionConexion configuracion;
        configuracion.Servidor.Engine = PG ? fw::db::TDbEngine::PostgreSQL : fw::db::TDbEngine::SQLite;
        configuracion.Servidor.DataFolder = fCarpeta.path();
        configuracion.Servidor.Host = qEnvironmentVariable("FW_PG_HOST");
        configuracion.Servidor.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
        configuracion.Servidor.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
        configuracion.Servidor.UserName = qEnvironmentVariable("FW_PG_USER");
        configuracion.PathBaseDatosGeneral = CarpetaEstructuras;
        fServidor = configuracion.Servidor;
        if (PG) {
            const QString proceso = QString::number(QCoreApplication::applicationPid());
            SetAliasBaseDatosGeneral(QStringLiteral("FWBENCHG") + proceso);
            SetAliasBaseDatosModelo(QStringLiteral("FWBENCHE") + proceso);
        }
        Servicios = new TfGENEINIC(Propietario);
        Servicios->ConectarBasesDatos(configuracion);
        Servicios->ActivarBaseDatosEmpresa(1);
        fModulo = new TModuloDatos(Servicios);
        ModuloDatos = fModulo;
    }
    ~TEmpresaBench()
    {
        ModuloDatos = nullptr;
        delete fModulo;
        delete Servicios;
        if (PG) {
            fw::db::TDbConnection servidor(fServidor, QString());
            for (const QString& base : {AliasBaseDatosGeneral(), AliasBaseDatosModelo(),
                                        AliasBaseDatosModelo() + QLatin1Char('1')})
                if (servidor.DatabaseExists(base))
                    servidor.DropDatabase(base);
            RestablecerAliasBasesDatos();
        }
    }
    TEmpresaBench(const TEmpresaBench&) = delete;
    TEmpresaBench& operator=(const TEmpresaBench&) = delete;

    fw::db::TDbConnection& Conexion() const { return *Servicios->Database()->Conexion(); }
    // The company tables the command writes, made from the structure files.
    void CrearTablas(std::initializer_list<const char*> Tablas) const
    {
        for (const char* tabla : Tablas)
            if (!Servicios->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("Database"), QString(), 0))
                throw std::runtime_error(std::string("no se pudo crear ") + tabla);
    }

    const bool PG;
    TfGENEINIC* Servicios = nullptr;

private:
    QTemporaryDir fCarpeta;
    fw::db::TDbServerConfig fServidor;
    TModuloDatos* fModulo = nullptr;
};

} // namespace fwbench
