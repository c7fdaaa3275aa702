#pragma once
// The tests that start copies of their own executable as other programs on
// the same databases (locks, numbering): what the parent hands its children
// and how a child connects.
#include "tests/data/ContextoDatosPrueba.h"

#include <QProcessEnvironment>
#include <memory>

// The environment of a child: the whole suite's shard variables removed
// (a child runs the one test it is named, whatever shard started it), and
// where the databases are: the data folder in VarCarpeta on SQLite, the
// server database in VarBase on PostgreSQL.
inline QProcessEnvironment EntornoProcesoHijo(const fwtest::TestServer& Servidor, const char* VarCarpeta,
                                              const char* VarBase)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    if (fwtest::UsingPostgres())
        entorno.insert(QString::fromLatin1(VarBase), Servidor.Config().ServerDatabase);
    else
        entorno.insert(QString::fromLatin1(VarCarpeta), Servidor.Config().DataFolder);
    return entorno;
}

// In a child: the common services on EMPRESA01 and GENERAL where the parent
// said (VarCarpeta, VarBase as above), with no message shown, and the
// central data module over them. Run under ASSERT_NO_FATAL_FAILURE.
inline void ConectarProcesoHijo(const char* VarCarpeta, const char* VarBase,
                                std::unique_ptr<TServiciosPrueba>& Servicios, std::unique_ptr<TModuloDatos>& Modulo)
{
    fw::db::TDbServerConfig configuracion;
    if (fwtest::UsingPostgres()) {
        configuracion.Engine = fw::db::TDbEngine::PostgreSQL;
        configuracion.Host = qEnvironmentVariable("FW_PG_HOST");
        bool ok = false;
        const int puerto = qEnvironmentVariable("FW_PG_PORT").toInt(&ok);
        configuracion.Port = ok ? puerto : 5432;
        configuracion.UserName = qEnvironmentVariable("FW_PG_USER", QStringLiteral("postgres"));
        configuracion.ServerDatabase = qEnvironmentVariable(VarBase);
    } else {
        configuracion.Engine = fw::db::TDbEngine::SQLite;
        configuracion.DataFolder = qEnvironmentVariable(VarCarpeta);
    }
    configuracion.AttachAlways = QStringList{QStringLiteral("GENERAL")};
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({});
    TZRBDatabase::SetConfiguracionServidor(configuracion);
    Servicios = std::make_unique<TServiciosPrueba>(qApp);
    for (auto [db, logica] :
         {std::pair{Servicios->Database(), "EMPRESA01"}, std::pair{Servicios->DatabaseGeneral(), "GENERAL"}}) {
        db->SetParams({QStringLiteral("DATABASE NAME=") + QLatin1String(logica), QStringLiteral("SERVER NAME=local"),
                       QStringLiteral("AUTENTICACION WINDOWS=SI"), QStringLiteral("APPLICATION NAME=FORNWIX")});
        db->Open();
    }
    ASSERT_NE(Servicios->Database()->Conexion(), nullptr);
    InstalarContextoDatos(Servicios.get());
    Modulo = std::make_unique<TModuloDatos>();
}
