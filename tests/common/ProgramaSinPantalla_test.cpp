// The program itself started where no user can see it: without a display it
// says so and ends; on the offscreen platform, with no administrator's
// password for the first start, it says why it refuses and ends. Both end
// with a failure code, never with the toolkit's abort.
#include <QProcess>
#include "tests/fixtures/RutasFuente.h"
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TCasoSinPantalla {
    const char* Nombre;
    const char* Plataforma; // empty: no QT_QPA_PLATFORM
    const char* Texto; // what the user reads
};

class ProgramaSinPantalla : public ::testing::TestWithParam<TCasoSinPantalla> { };

TEST_P(ProgramaSinPantalla, DiceElMotivoYTerminaConError)
{
    const TCasoSinPantalla& c = GetParam();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // A bare environment: no display, no password, a home of its own.
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    entorno.insert(QStringLiteral("HOME"), carpeta.path());
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), carpeta.path());
    entorno.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (*c.Plataforma)
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.Plataforma));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(carpeta.path());
    programa.start(fwtest::RutaConstruccion(QStringLiteral("app/fornwix")), {});
    ASSERT_TRUE(programa.waitForStarted(10000));
    const bool termino = programa.waitForFinished(120000);
    if (!termino)
        programa.kill();
    ASSERT_TRUE(termino) << c.Nombre << ": the program waited for an answer nobody can give";
    const QString salida = QString::fromUtf8(programa.readAllStandardError() + programa.readAllStandardOutput());
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << c.Nombre << "\n" << salida.toStdString();
    EXPECT_NE(programa.exitCode(), 0) << c.Nombre;
    EXPECT_TRUE(salida.contains(QString::fromUtf8(c.Texto))) << c.Nombre << "\n" << salida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ProgramaSinPantalla,
    ::testing::Values(TCasoSinPantalla{"SinDisplay", "", "FORNWIX necesita una pantalla"},
                      TCasoSinPantalla{"OffscreenSinClave", "offscreen", "FORNWIX_ADMIN_PASSWORD"}),
    [](const ::testing::TestParamInfo<TCasoSinPantalla>& Info) { return std::string(Info.param.Nombre); });

} // namespace
