// The lock of a numbering run between running programs (LockTableON/OFF):
// holds nest by count within a program; another program waits for the last
// release, or gives up after the configured time with the system's message.
// The test executable starts copies of itself in the child mode below.
#include "data/ConfiguracionPrograma.h"
#include "data/TSeriesBloqueo.h"
#include "tests/data/ProcesosHijoPrueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using fw::db::TColumnKind;

namespace bloqueoTablaTest {

const char* const kVarModo = "FW_BLOQUEO_HIJO";
const char* const kVarCarpeta = "FW_BLOQUEO_CARPETA";
const char* const kVarBase = "FW_BLOQUEO_BASE";
const char* const kVarSenales = "FW_BLOQUEO_SENALES";

const QString kAvisoOcupado =
    QStringLiteral("¡El proceso «Facturación» está siendo realizado por otro usuario! Inténtelo de nuevo más tarde.");

bool EsperarArchivo(const QString& Ruta)
{
    for (int i = 0; i < 6000 && !QFile::exists(Ruta); ++i)
        QThread::msleep(10);
    return QFile::exists(Ruta);
}

void Tocar(const QString& Ruta)
{
    QFile f(Ruta);
    f.open(QIODevice::WriteOnly);
}

} // namespace bloqueoTablaTest

using namespace bloqueoTablaTest;

class BloqueoTabla : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE LOCKTAB (IdRegistro " + Tipo(TColumnKind::Text, 50)
                 + " NOT NULL, CONSTRAINT LOCKTAB_Clave1 PRIMARY KEY (IdRegistro))");
        Ejecutar("CREATE TABLE FACTCON (Numero " + Tipo(TColumnKind::Integer) + " NOT NULL)");
    }
    // A second program's connection on the company database.
    std::unique_ptr<fw::db::TDbConnection> OtraConexion()
    {
        auto c = std::make_unique<fw::db::TDbConnection>(servidor.Config(), QStringLiteral("EMPRESA01"));
        EXPECT_TRUE(c->Open());
        return c;
    }
    std::unique_ptr<QProcess> Hijo(const QString& Modo, const QString& Senales)
    {
        QProcessEnvironment entorno = EntornoProcesoHijo(servidor, kVarCarpeta, kVarBase);
        entorno.insert(QString::fromLatin1(kVarModo), Modo);
        entorno.insert(QString::fromLatin1(kVarSenales), Senales);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BloqueoTablaHijo.*")});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    static void Terminado(QProcess& p)
    {
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString salida = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QLatin1String("[  PASSED  ] 1 test"))) << salida.toStdString();
    }
};

TEST_F(BloqueoTabla, LasRetencionesSeAnidanYLaUltimaLibera)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->LockTableON("Facturación"));
    ASSERT_TRUE(modulo->LockTableON("Facturación"));
    EXPECT_EQ(modulo->SeriesBloqueo().NivelBloqueo(), 2);
    EXPECT_EQ(modulo->FilasSentencia("SELECT IdRegistro FROM LOCKTAB", {}).size(), 1);
    auto otra = OtraConexion();
    modulo->LockTableOFF();
    // Still held: another program cannot take it.
    EXPECT_FALSE(otra->LockName("Facturación", 200));
    EXPECT_EQ(otra->LastError().Class, fw::db::TDbErrorClass::Conflict) << otra->LastError().Text.toStdString();
    modulo->LockTableOFF();
    EXPECT_EQ(modulo->SeriesBloqueo().NivelBloqueo(), 0);
    // A release with none held does nothing.
    modulo->LockTableOFF();
    ASSERT_TRUE(otra->LockName("Facturación", 2000)) << otra->LastError().Text.toStdString();
    EXPECT_TRUE(otra->UnlockName("Facturación"));
    // The name's row is added once; another name adds its own.
    ASSERT_TRUE(modulo->LockTableON("Facturación"));
    modulo->LockTableOFF();
    EXPECT_EQ(modulo->FilasSentencia("SELECT IdRegistro FROM LOCKTAB", {}).size(), 1);
    ASSERT_TRUE(modulo->LockTableON("Albaranes"));
    modulo->LockTableOFF();
    EXPECT_EQ(modulo->FilasSentencia("SELECT IdRegistro FROM LOCKTAB ORDER BY IdRegistro", {}).size(), 2);
}

// A name held by another program is waited for, bounded, and refused with
// the engine's conflict; free, it is taken at once. Either way the
// session's own lock_timeout is the one it had.
TEST_F(BloqueoTabla, ElNombreLibreSeTomaYElRetenidoSeEsperaSinCambiarElLimiteDeLaSesion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto otra = OtraConexion();
    if (otra->Engine() != fw::db::TDbEngine::PostgreSQL)
        GTEST_SKIP() << "the session's lock_timeout is PostgreSQL's";
    ASSERT_TRUE(otra->Exec(QStringLiteral("SET lock_timeout = '4321ms'")).Ok());
    const auto limite = [&] { return otra->Scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(); };
    ASSERT_EQ(limite(), QStringLiteral("4321ms"));
    auto tercera = OtraConexion();
    ASSERT_TRUE(tercera->LockName(QStringLiteral("Facturación"), 1000));
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(otra->LockName(QStringLiteral("Facturación"), 300));
    EXPECT_GE(reloj.elapsed(), 250);
    EXPECT_EQ(otra->LastError().Class, fw::db::TDbErrorClass::Conflict) << otra->LastError().Text.toStdString();
    EXPECT_EQ(limite(), QStringLiteral("4321ms"));
    ASSERT_TRUE(tercera->UnlockName(QStringLiteral("Facturación")));
    ASSERT_TRUE(otra->LockName(QStringLiteral("Facturación"), 300)) << otra->LastError().Text.toStdString();
    EXPECT_EQ(limite(), QStringLiteral("4321ms"));
    // Held here now: the third waits and is refused.
    EXPECT_FALSE(tercera->LockName(QStringLiteral("Facturación"), 200));
    EXPECT_TRUE(otra->UnlockName(QStringLiteral("Facturación")));
    EXPECT_TRUE(tercera->LockName(QStringLiteral("Facturación"), 200));
    EXPECT_TRUE(tercera->UnlockName(QStringLiteral("Facturación")));
}

TEST_F(BloqueoTabla, OtroProgramaEsperaALaUltimaLiberacionOSeRinde)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    ASSERT_TRUE(modulo->LockTableON("Facturación"));
    ASSERT_TRUE(modulo->LockTableON("Facturación"));
    Ejecutar("INSERT INTO FACTCON VALUES (1)");

    // A program configured to wait one second gives up, told why.
    auto rinde = Hijo(QStringLiteral("rinde"), senales.path());
    Terminado(*rinde);

    // One that waits longer gets the lock once the last hold is released,
    // and finds what was written under it.
    auto espera = Hijo(QStringLiteral("espera"), senales.path());
    ASSERT_TRUE(EsperarArchivo(senales.filePath("esperando")));
    QThread::msleep(300);
    modulo->LockTableOFF();
    EXPECT_FALSE(QFile::exists(senales.filePath("tomado")));
    Tocar(senales.filePath("liberado"));
    modulo->LockTableOFF();
    Terminado(*espera);
    EXPECT_TRUE(QFile::exists(senales.filePath("tomado")));
}

// The other program: runs only when the test above starts it.
TEST(BloqueoTablaHijo, TomaOSeRinde)
{
    const QString modo = qEnvironmentVariable(kVarModo);
    if (modo.isEmpty())
        GTEST_SKIP() << "a process that BloqueoTabla starts";
    const QString senales = qEnvironmentVariable(kVarSenales);
    QTemporaryDir trabajo;
    ASSERT_TRUE(trabajo.isValid());
    {
        QFile ini(trabajo.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[Configuración]\r\nEsperaBloqueoSegundos=%1\r\n").arg(modo == "rinde" ? 1 : 60).toUtf8());
    }
    ConfiguracionPrograma().SetDirectorioTrabajo(trabajo.path());
    ASSERT_TRUE(ConfiguracionPrograma().SetArchivoINI("RAVAVU.INI"));

    std::unique_ptr<TServiciosPrueba> servicios;
    std::unique_ptr<TModuloDatos> modulo;
    ASSERT_NO_FATAL_FAILURE(ConectarProcesoHijo(kVarCarpeta, kVarBase, servicios, modulo));
    EXPECT_EQ(TSeriesBloqueo::EsperaBloqueoSegundos(), modo == "rinde" ? 1 : 60);

    if (modo == "rinde") {
        EXPECT_FALSE(modulo->LockTableON("Facturación"));
        ASSERT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
        EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.at(0).Texto, kAvisoOcupado);
        EXPECT_EQ(modulo->SeriesBloqueo().NivelBloqueo(), 0);
    } else {
        Tocar(senales + "/esperando");
        ASSERT_TRUE(modulo->LockTableON("Facturación"));
        // Taken only after the other program's last release.
        EXPECT_TRUE(QFile::exists(senales + "/liberado"));
        Tocar(senales + "/tomado");
        const auto filas = modulo->FilasSentencia("SELECT Numero FROM FACTCON", {});
        EXPECT_EQ(filas.size(), 1);
        modulo->LockTableOFF();
        EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    }
    modulo.reset();
    InstalarContextoDatos(nullptr);
    servicios.reset();
}
