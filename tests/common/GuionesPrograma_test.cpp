// The scripts that build the program: scripts/run builds the program alone
// (the tests and benchmarks are scripts/test's), and the shared build step
// still builds every target when none is named. A cmake of the test's own
// stands in the PATH and notes how it was called; the scripts run from a
// copy, so that nothing is built in the checkout.
#include <QDir>
#include "tests/fixtures/RutasFuente.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GuionesProgramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        raiz = carpeta.filePath(QStringLiteral("raiz"));
        ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/scripts")));
        ASSERT_TRUE(QDir().mkpath(carpeta.filePath(QStringLiteral("bin"))));
        for (const char* guion : {"run", "lib.sh"})
            ASSERT_TRUE(QFile::copy(fwtest::RutaFuente(QStringLiteral("scripts/")) + QLatin1String(guion),
                                    raiz + QStringLiteral("/scripts/") + QLatin1String(guion)));
        registro = carpeta.filePath(QStringLiteral("cmake.log"));
        // cmake notes its arguments; a build leaves a program that says it
        // was started. dpkg-query finds every package installed.
        Ejecutable(QStringLiteral("cmake"),
                   QStringLiteral("#!/bin/sh\n"
                                  "echo \"$*\" >> \"$FW_REGISTRO_CMAKE\"\n"
                                  "if [ \"$1\" = \"$FW_CMAKE_FALLA\" ]; then exit \"$FW_CMAKE_ESTADO\"; fi\n"
                                  "if [ \"$1\" = --build ]; then mkdir -p \"$2/app\"; "
                                  "printf '#!/bin/sh\\necho programa arrancado\\n' > \"$2/app/fornwix\"; "
                                  "chmod +x \"$2/app/fornwix\"; fi\n"));
        Ejecutable(QStringLiteral("dpkg-query"), QStringLiteral("#!/bin/sh\necho 'install ok installed'\n"));
    }

    void Ejecutable(const QString& Nombre, const QString& Texto)
    {
        QFile f(carpeta.filePath(QStringLiteral("bin/") + Nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texto.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // Runs bash with the arguments; what it wrote, and its exit code.
    int Bash(const QStringList& Argumentos, QString& Salida)
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("FW_CMAKE_FALLA"), falla);
        entorno.insert(QStringLiteral("FW_CMAKE_ESTADO"), QString::number(estadoFallo));
        entorno.insert(QStringLiteral("PATH"),
                       carpeta.filePath(QStringLiteral("bin")) + u':' + qEnvironmentVariable("PATH"));
        entorno.insert(QStringLiteral("FW_REGISTRO_CMAKE"), registro);
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("FORNWIX_HOME"), carpeta.filePath(QStringLiteral("datos")));
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), carpeta.path());
        QProcess bash;
        bash.setProcessEnvironment(entorno);
        bash.setWorkingDirectory(carpeta.path());
        bash.start(QStringLiteral("bash"), Argumentos);
        if (!bash.waitForFinished(60000))
            bash.kill();
        Salida = QString::fromUtf8(bash.readAllStandardOutput() + bash.readAllStandardError());
        return bash.exitCode();
    }

    QStringList LlamadasCmake() const
    {
        QFile f(registro);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir carpeta;
    // The first argument of the cmake call that fails ("-S" configures,
    // "--build" builds), and with which status.
    QString falla;
    int estadoFallo = 0;
    QString raiz;
    QString registro;
};

TEST_F(GuionesProgramaTest, RunBuildsTheProgramAloneAndStartsIt)
{
    QString salida;
    ASSERT_EQ(Bash({raiz + QStringLiteral("/scripts/run")}, salida), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("programa arrancado"))) << salida.toStdString();
    const QStringList llamadas = LlamadasCmake();
    ASSERT_EQ(llamadas.size(), 2) << llamadas.join(u'\n').toStdString();
    EXPECT_TRUE(llamadas.at(0).contains(QStringLiteral("-DCMAKE_BUILD_TYPE=Release")));
    EXPECT_FALSE(llamadas.at(0).contains(QStringLiteral("--target")));
    EXPECT_EQ(llamadas.at(1), QStringLiteral("--build ") + raiz + QStringLiteral("/build/release --target fornwix"));
}

TEST_F(GuionesProgramaTest, TheSharedBuildStepBuildsEveryTargetWhenNoneIsNamed)
{
    QString salida;
    ASSERT_EQ(Bash({QStringLiteral("-c"), QStringLiteral("source '") + raiz
                                              + QStringLiteral("/scripts/lib.sh'; fw_build Debug test "
                                                               "-DFW_DEBUG_INFO=1")},
                   salida),
              0)
        << salida.toStdString();
    const QStringList llamadas = LlamadasCmake();
    ASSERT_EQ(llamadas.size(), 2) << llamadas.join(u'\n').toStdString();
    EXPECT_TRUE(llamadas.at(0).endsWith(QStringLiteral("-DCMAKE_BUILD_TYPE=Debug -DFW_DEBUG_INFO=1")))
        << llamadas.at(0).toStdString();
    EXPECT_EQ(llamadas.at(1), QStringLiteral("--build ") + raiz + QStringLiteral("/build/test"));
}

// A caller without set -e learns of a failed configure or build from the
// step's own status, and a failed configure builds nothing.
TEST_F(GuionesProgramaTest, TheSharedBuildStepAnswersTheStatusOfWhatFailed)
{
    struct Caso {
        const char* Falla;
        int Estado;
        int Llamadas;
    };
    for (const Caso& c : {Caso{"-S", 5, 1}, Caso{"--build", 3, 2}}) {
        SCOPED_TRACE(c.Falla);
        QFile::remove(registro);
        falla = QLatin1String(c.Falla);
        estadoFallo = c.Estado;
        QString salida;
        EXPECT_EQ(Bash({QStringLiteral("-c"), QStringLiteral("source '") + raiz
                                                  + QStringLiteral("/scripts/lib.sh'; fw_build Debug test; "
                                                                   "estado=$?; echo \"estado=$estado\"; "
                                                                   "exit $estado")},
                       salida),
                  c.Estado)
            << salida.toStdString();
        EXPECT_EQ(LlamadasCmake().size(), c.Llamadas);
    }
}

} // namespace
