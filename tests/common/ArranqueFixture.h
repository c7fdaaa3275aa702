#pragma once
// A start of the program in an empty working folder of its own: the
// current folder is moved there for the test and every process-wide
// setting that the start fills is put back afterwards.
#include "common/startup/Arranque.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/BasesDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/fixtures/QtPrint.h"

class ArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trabajo.isValid());
        anterior = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(trabajo.path()));
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers({}); // boxes are recorded, never waited on
    }
    void TearDown() override
    {
        QDir::setCurrent(anterior);
        RestablecerAliasBasesDatos();
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig());
        ConfiguracionPrograma().Restablecer();
        RestablecerConfiguracionAplicacion();
        QApplication::setApplicationDisplayName(QString());
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.VentanaPrincipal = nullptr;
        mensajes.VentanaPrincipalActivada = false;
        mensajes.Reset();
    }
    // The working folder's path of a file.
    QString Ruta(const QString& Nombre) const { return trabajo.filePath(Nombre); }
    // Writes the bytes as the working folder's file.
    void Escribir(const QString& Nombre, const QByteArray& Bytes) const
    {
        QFile f(Ruta(Nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
    }
    // The program's first start in the working folder as ADMIN, on the
    // test's server (its INI file names the PostgreSQL database when the
    // run is on that engine) with the structure files of EsquemaFuente: the
    // window logged in on company 1.
    void ArrancarComoAdministrador(TArranqueAplicacion& Programa, const fw::db::TDbServerConfig& Servidor,
                                   bool Postgres, const QString& EsquemaFuente)
    {
        if (Postgres)
            Escribir("RAVAVU.INI", QStringLiteral("[Microsoft SQL Server]\nMotorBaseDatos=PostgreSQL\n"
                                                  "ServidorPostgreSQL=%1\nPuertoPostgreSQL=%2\n"
                                                  "BaseDatosPostgreSQL=%3\nUsuarioPostgreSQL=%4\n")
                                       .arg(Servidor.Host)
                                       .arg(Servidor.Port)
                                       .arg(Servidor.ServerDatabase, Servidor.UserName)
                                       .toUtf8());
        TEstructurasTablas::SetPathBaseDatosGeneral(EsquemaFuente);
        qputenv(TModuloDatos::VariableClaveAdministrador, "Prueba2026");
        Programa =
            ArrancarAplicacion({QStringLiteral("U=ADMIN"), QStringLiteral("P=") + EncriptarTextoZRB("Prueba2026")});
        ASSERT_TRUE(Programa.Ok) << Programa.Motivo.toStdString();
        // The window logs in and makes what a first start makes once shown.
        QCoreApplication::processEvents();
        qunsetenv(TModuloDatos::VariableClaveAdministrador);
        ASSERT_FALSE(Programa.VentanaPrincipal->ArranqueFallido()) << MensajesMostrados().join(u'\n').toStdString();
        ASSERT_EQ(Programa.VentanaPrincipal->CodigoEmpresaActiva(), 1);
    }
    // Company 2 ("Empresa Dos", "E2") in EMPRESA, and ADMIN allowed 1 and 2,
    // on the started program's server.
    static void SegundaEmpresaAdministrador()
    {
        fw::db::TDbConnection general(TZRBDatabase::ConfiguracionServidor(), QStringLiteral("GENERAL"));
        ASSERT_TRUE(general.Open());
        ASSERT_TRUE(general
                        .Exec(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre, Abreviatura) VALUES (?, ?, ?)"),
                              {2, QStringLiteral("Empresa Dos"), QStringLiteral("E2")})
                        .Ok());
        ASSERT_TRUE(general
                        .Exec(QStringLiteral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?"),
                              {QStringLiteral("1\r\n2"), QStringLiteral("ADMIN")})
                        .Ok());
    }
    QByteArray Leer(const QString& Nombre) const
    {
        QFile f(Ruta(Nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList MensajesMostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    QTemporaryDir trabajo;
    QString anterior;
};
