#pragma once
// A company (1, "Empresa 1") with a working folder and INI file of its own,
// the key of the secrets set, the loopback SMTP sink's authority in the INI
// file, and a fake desktop mail program on PATH that writes the arguments
// it was given (NUL-separated) and exits with the code asked.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/SumideroSMTP.h"

#include <QFile>
#include <QTemporaryDir>

class CorreoTest : public EmpresaTest {
protected:
    CorreoTest() : EmpresaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(fwtest::TAutoridadPrueba::Instancia().Valida());
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de correo");
        pathAnterior = qgetenv("PATH");
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nArchivoAutoridadesCorreo="
                  + fwtest::TAutoridadPrueba::Instancia().ArchivoAutoridad().toUtf8() + "\r\n");
        ini.close();
        const QString general = QStringLiteral("DatabaseGeneral");
        modulo->EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM EMPRESA WHERE Codigo = 1"), general,
                                               QString(), {});
        ASSERT_EQ(
            modulo->EjecutarSentenciaSQLParametros(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (1, ?)"),
                                                   general, QString(), {QStringLiteral("Empresa 1")}),
            QString());
        // The fake desktop mail program.
        QDir(carpeta.path()).mkdir(QStringLiteral("bin"));
        programa = carpeta.filePath(QStringLiteral("bin/xdg-email"));
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FW_XDG_SALIDA\"\n"
                "exit \"${FW_XDG_CODIGO:-0}\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        salidaXdg = carpeta.filePath(QStringLiteral("xdg.args"));
        qputenv("FW_XDG_SALIDA", salidaXdg.toUtf8());
        qputenv("PATH", QFile::encodeName(carpeta.filePath(QStringLiteral("bin"))) + ":" + pathAnterior);
    }
    void TearDown() override
    {
        qputenv("PATH", pathAnterior);
        qunsetenv("FW_XDG_SALIDA");
        qunsetenv("FW_XDG_CODIGO");
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        EmpresaTest::TearDown();
    }
    // The company's mail settings (PARAGENE.CfgCorreoElectronico).
    void ConfiguracionEmpresa(const QString& Lineas, const QString& RazonSocial = QStringLiteral("Talleres Uno"))
    {
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CfgCorreoElectronico, RazonSocial) VALUES (1, ?, ?)"),
            {Lineas, RazonSocial});
    }
    // The arguments the fake program got; empty when it did not run.
    QStringList ArgumentosXdg()
    {
        QFile f(salidaXdg);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r = QString::fromUtf8(f.readAll()).split(QChar(0));
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
    QString Archivo(const QString& Nombre, const QByteArray& Datos)
    {
        const QString ruta = carpeta.filePath(Nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(Datos);
        return ruta;
    }

    QTemporaryDir carpeta;
    QByteArray pathAnterior;
    QString programa;
    QString salidaXdg;
};
