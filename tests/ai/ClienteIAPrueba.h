#pragma once
// What the AI client's tests share: the fake service, the program's INI file
// naming it, and a data folder of the test's own for the caches.
#include "ai/TOpenAIClient.h"
#include "data/ConfiguracionPrograma.h"
#include "tests/ai/ServicioIAFalso.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace fwtest {

class ClienteIAPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8() + "/\r\n");
        ini.close();
        datosAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
    }
    void TearDown() override
    {
        ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        if (datosAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datosAnterior);
    }
    // A file of the test's folder with that content.
    QString Archivo(const QString& Nombre, const QByteArray& Contenido)
    {
        const QString ruta = carpeta.filePath(Nombre);
        QDir().mkpath(QFileInfo(ruta).path());
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
        return ruta;
    }
    std::unique_ptr<fw::ai::TOpenAIClient> Cliente(const QString& Clave = QStringLiteral("sk-prueba"))
    {
        auto c = std::make_unique<fw::ai::TOpenAIClient>(Clave, QStringLiteral("gpt-6-luna"));
        c->PausaIndexacionMs = 0;
        return c;
    }
    // The message of the AI client's failure, empty when none.
    template <typename F>
    static QString Fallo(F&& Accion)
    {
        try {
            Accion();
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    }

    QTemporaryDir carpeta;
    TServicioIAFalso servicio;
    QString directorioAnterior;
    QByteArray datosAnterior;
};

} // namespace fwtest
