#pragma once
// The whole program started in an empty folder, as a user starts it the
// first time: the general database and company 1 made from nothing, ADMIN
// logged in, every module registered as the program registers them. The
// start leaves what a process keeps (registrations, the main window, the
// data modules), so a test of this kind runs in a child process of its own:
// its fixture skips unless the child's variable is set, and a plain test
// of the parent starts the child (EjecutarEnProcesoPropio) and checks that
// it ran its case to the end.
#include "app/RegistroPrograma.h"
#include "common/startup/Arranque.h"
#include "common/startup/TfMANTMENU.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QMetaType>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

class ProgramaNuevoTest : public ArranqueTest {
protected:
    // Variable: the environment variable that marks the child process.
    explicit ProgramaNuevoTest(const char* Variable) : fVariable(Variable) { }

    bool EnHijo() const { return !qEnvironmentVariableIsEmpty(fVariable); }
    void SetUp() override
    {
        if (!EnHijo())
            GTEST_SKIP() << "runs in a process of its own (" << fVariable << ")";
        ArranqueTest::SetUp();
    }
    void TearDown() override
    {
        if (!EnHijo())
            return;
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }
    void Arrancar()
    {
        RegistrarModulosPrograma();
        ASSERT_NO_FATAL_FAILURE(ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(),
                                                          fwtest::RutaFuente(QStringLiteral("schema"))));
        ASSERT_TRUE(ModuloDatos);
    }
    // The rows of a statement on the active company, "a/b/…" each, numbers
    // in their shortest form (only to tell what the windows wrote).
    QStringList Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QStringList r;
        for (const QVariantList& f : ModuloDatos->FilasSentencia(Sentencia, Valores)) {
            QStringList v;
            for (const QVariant& x : f)
                v << (x.typeId() == QMetaType::Double || x.typeId() == QMetaType::Float ? QString::number(x.toDouble())
                                                                                        : x.toString().trimmed());
            r << v.join(u'/');
        }
        return r;
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;

private:
    const char* fVariable;
};

// Runs this executable again with Variable set, for the cases of Filtro,
// and checks that it ended well and that its case Caso ("Suite.Name") ran
// and passed. On the engine of the run; the shard variables removed, the
// child runs its case whatever shard started the parent.
inline void EjecutarEnProcesoPropio(const char* Variable, const QString& Filtro, const QString& Caso)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    entorno.insert(QLatin1String(Variable), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + Filtro});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    const bool termino = hijo.waitForFinished(600000);
    if (!termino)
        hijo.kill();
    const QString salida = QString::fromUtf8(hijo.readAll());
    ASSERT_TRUE(termino) << salida.toStdString();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[       OK ] ") + Caso)) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("[  FAILED  ]"))) << salida.toStdString();
}

// The statements of the first fenced SQL block of the README's section of
// that title, each without its closing semicolon (none when the README,
// the section or its block is not there: the test that runs them says so).
inline QStringList SentenciasSeccionReadme(const QString& Titulo)
{
    QFile f(fwtest::RutaFuente(QStringLiteral("README.md")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype seccion = texto.indexOf(QStringLiteral("\n## ") + Titulo + QStringLiteral("\n"));
    if (seccion < 0)
        return {};
    const qsizetype fin = texto.indexOf(QStringLiteral("\n## "), seccion + 1);
    const QString cuerpo = texto.mid(seccion, fin < 0 ? -1 : fin - seccion);
    static const QRegularExpression bloque(QStringLiteral("```sql\\n(.*?)```"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = bloque.match(cuerpo);
    if (!m.hasMatch())
        return {};
    QStringList r;
    QString actual;
    for (const QString& linea : m.captured(1).split(u'\n')) {
        actual += (actual.isEmpty() ? QString() : QStringLiteral("\n")) + linea;
        if (linea.trimmed().endsWith(u';')) {
            actual = actual.trimmed();
            actual.chop(1);
            r << actual;
            actual.clear();
        }
    }
    if (!actual.trimmed().isEmpty())
        r << actual.trimmed();
    return r;
}
