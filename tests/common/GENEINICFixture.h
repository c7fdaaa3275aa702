#pragma once
// A common-services object on a fresh server of the engine of the run, with
// the installation's structure files and silent messages.
#include "common/services/TfGENEINIC.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/TZRBDatabase.h"
#include "helpers/BasesDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "tests/fixtures/QtPrint.h"

class GENEINICTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
        srv = std::make_unique<fwtest::TestServer>();
        configuracion.Servidor = srv->Config();
        configuracion.PathBaseDatosGeneral = fwtest::RutaFuente(QStringLiteral("schema"));
        inic = std::make_unique<TfGENEINIC>();
    }
    void TearDown() override
    {
        inic.reset();
        srv.reset();
        RestablecerAliasBasesDatos();
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig());
        fw::ui::TMessageService::Instance().Reset();
    }
    // Whether the logical database exists on the test's server.
    bool ExisteBase(const QString& logica)
    {
        fw::db::TDbConnection c(srv->Config(), QString());
        return c.DatabaseExists(logica);
    }
    // Whether the table exists in that logical database, through a
    // connection of the test's own.
    bool Existe(const QString& logica, const QString& tabla)
    {
        fw::db::TDbConnection c(srv->Config(), logica);
        return c.Open() && c.Dialect().TableExists(c, logica, tabla);
    }
    static QString Mensajes() { return fw::ui::TMessageService::Instance().MensajeProceso; }
    // The installation's structure files with Anadidos after them (tables
    // of the test's own), written into Carpeta, from which the connection
    // then reads them.
    void EstructurasConAnadidos(const QTemporaryDir& Carpeta, const QByteArray& Anadidos)
    {
        ASSERT_TRUE(Carpeta.isValid());
        QFile origen(fwtest::RutaFuente(QStringLiteral("schema/DATABASE.TXT")));
        ASSERT_TRUE(origen.open(QIODevice::ReadOnly));
        QFile destino(Carpeta.filePath(QStringLiteral("DATABASE.TXT")));
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        destino.write(origen.readAll() + Anadidos);
        destino.close();
        configuracion.PathBaseDatosGeneral = Carpeta.path();
    }

    std::unique_ptr<fwtest::TestServer> srv;
    TConfiguracionConexion configuracion;
    std::unique_ptr<TfGENEINIC> inic;
};
