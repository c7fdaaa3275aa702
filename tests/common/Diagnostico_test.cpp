// The installation check: the age of the back-ups, a server account
// without password, the switches that turn it off.
#include "common/dialogs/TfGENEDIAG.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "platform/widgets/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/GENEINICFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

namespace {

// Each test gets a temporary copias tree with an INI that points at it, and every detail text
// shown through the gate lands in informes as title, bar and text. The tests lay out back-up
// files, run the check and compare what it reported.
class DiagnosticoTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // A skip in the base set-up only leaves that function, so it has to be asked for here
        // before the rest is prepared.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("copias/semana")));
        // A reference to the shared configuration: what is written here and in the tests outlives
        // the fixture unless TearDown resets it.
        auto& c = ConfiguracionAplicacion();
        c.ArchivoINI = dir.filePath(QStringLiteral("RAVAVU.INI"));
        c.MotorBaseDatos = QStringLiteral("SQLite");
        c.DiagnosticosUsuario = QStringLiteral("DiagnosticoRealizacionBackupBD=SI\r\nDiagnosticoPswMSSQL=SI");
        QFile f(c.ArchivoINI);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Copias]\r\nUbicacionArchivosCopia=" + dir.filePath("copias") + "\r\nBasesDatos=GENERAL·EMPRESA1\r\n")
                    .toUtf8());
        f.close();
        // The handler captures this, so the gate must be taken out before the fixture goes;
        // TearDown does that first.
        PuertaPantallasPrueba().OnMostrarDetalle = [this](const QString& Titulo, const QString& Texto, const QString&) {
            informes << Titulo + u'|' + Texto;
        };
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        RestablecerConfiguracionAplicacion();
        GENEINICTest::TearDown();
    }
    // Writes the file first and sets its time afterwards, since a later write would move the
    // modification time back to now. The folder must exist already, as opening a file does not
    // create it.
    void Copia(const QString& Ruta, const QDateTime& Escrita)
    {
        QFile f(dir.filePath(Ruta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("copia");
        f.flush();
        ASSERT_TRUE(f.setFileTime(Escrita, QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    QStringList informes;
};

TEST_F(DiagnosticoTest, BackUpAgeIsCountedInDaysToTodaysMidnight)
{
    // A fixed moment with an hour of its own: from the 12th at 18:00 to midnight of the 14th are
    // 30 hours, 1,25 days, while counting up to 10:30 would give 1,6875. Without a file the count
    // starts at 30 December 1899, which makes 46370 days.
    const QDateTime ahora(QDate(2026, 12, 14), QTime(10, 30));
    const QString carpeta = dir.filePath(QStringLiteral("copias"));
    // No file at all: the day count of today.
    EXPECT_EQ(TfGENEDIAG::AnomaliaCopiaSeguridad(carpeta, QStringLiteral("GENERAL"), ahora),
              QStringLiteral("- La base de datos GENERAL no tiene copia de seguridad desde hace ")
                  + QString::number(QDate(1899, 12, 30).daysTo(ahora.date())) + QStringLiteral(" días.\r\n"));
    // Two days ago at 18:00, in a subfolder: 1,25 days.
    Copia(QStringLiteral("copias/semana/GENERAL_lunes.bak"), QDateTime(QDate(2026, 12, 12), QTime(18, 0)));
    // Dated now, so if the name were matched by the bare prefix GENERAL this file would count as a
    // fresh copy and the expected anomaly would disappear.
    Copia(QStringLiteral("copias/GENERALX_martes.bak"), ahora); // another database's
    EXPECT_EQ(TfGENEDIAG::AnomaliaCopiaSeguridad(carpeta, QStringLiteral("GENERAL"), ahora),
              QStringLiteral("- La base de datos GENERAL no tiene copia de seguridad desde hace 1,25 días.\r\n"));
    // Yesterday at 08:00: in order.
    Copia(QStringLiteral("copias/GENERAL_ayer.bak"), QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    // From 08:00 to midnight are 16 hours, less than a day. The newest copy decides, although the
    // older one is still in the subfolder, and an empty string means no anomaly.
    EXPECT_EQ(TfGENEDIAG::AnomaliaCopiaSeguridad(carpeta, QStringLiteral("GENERAL"), ahora), QString());
}

TEST_F(DiagnosticoTest, ReportNamesTheEngineAndSwitchesTurnChecksOff)
{
    // DiagnosticoInstalacionOK takes no moment as argument, so the files are dated relative to the
    // real clock; two days back at 18:00 again gives 1,25 days.
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDate hoy = ahora.date();
    Copia(QStringLiteral("copias/GENERAL_1.bak"), QDateTime(hoy.addDays(-2), QTime(18, 0)));
    // A fresh copy for the second database of the INI, so that the report, compared as a whole,
    // holds the line for GENERAL alone.
    Copia(QStringLiteral("copias/EMPRESA1_1.bak"), ahora);
    EXPECT_FALSE(inic->DiagnosticoInstalacionOK(QStringLiteral("MotorBaseDatos")));
    ASSERT_EQ(informes.size(), 1);
    EXPECT_EQ(informes.first(),
              QStringLiteral("Diagnóstico de la Instalación|Las siguientes anomalías han sido detectadas en SQLite y "
                             "deben ser reconfiguradas manualmente: \r\n\r\n- La base de datos GENERAL no tiene copia "
                             "de seguridad desde hace 1,25 días.\r\n"));
    // The other sections have nothing to look at on this platform.
    informes.clear();
    EXPECT_TRUE(inic->DiagnosticoInstalacionOK(QStringLiteral("Configuracion")));
    EXPECT_TRUE(inic->DiagnosticoInstalacionOK(QStringLiteral("RegistroDLL")));
    EXPECT_TRUE(informes.isEmpty());

    // A PostgreSQL server over the network without password.
    auto& c = ConfiguracionAplicacion();
    c.MotorBaseDatos = QStringLiteral("PostgreSQL");
    c.ServidorPostgreSQL = QStringLiteral("servidor.local");
    c.ClaveUsuarioSQL.clear();
    // With the back-up switch off, the password line must follow the heading directly; a back-up
    // line in between would break the comparison of the ending.
    c.DiagnosticosUsuario = QStringLiteral("DiagnosticoRealizacionBackupBD=NO\r\nDiagnosticoPswMSSQL=SI");
    EXPECT_FALSE(inic->DiagnosticoInstalacionOK(QStringLiteral("MotorBaseDatos")));
    ASSERT_EQ(informes.size(), 1);
    EXPECT_TRUE(informes.first().endsWith(
        QStringLiteral("detectadas en PostgreSQL y deben ser reconfiguradas manualmente: \r\n\r\n- No hay definida una "
                       "contraseña para PostgreSQL. Una contraseña evitará accesos no deseados a los datos del sistema "
                       "desde una aplicación externa.\r\n")))
        << informes.first().toStdString();
    // A local socket, a password, or the switch "NO": nothing.
    const struct {
        const char* Servidor;
        const char* Clave;
        const char* Interruptor;
    } casos[] = {{"/run/postgresql", "", "SI"}, {"servidor.local", "secreta", "SI"}, {"servidor.local", "", "NO"}};
    // Each case changes one thing in the set-up that has just failed: the server, the password or
    // the switch. Any one of them is enough to silence the check.
    for (const auto& k : casos) {
        c.ServidorPostgreSQL = QString::fromLatin1(k.Servidor);
        c.ClaveUsuarioSQL = QString::fromLatin1(k.Clave);
        c.DiagnosticosUsuario = QStringLiteral("DiagnosticoRealizacionBackupBD=NO\r\nDiagnosticoPswMSSQL=")
                                + QString::fromLatin1(k.Interruptor);
        EXPECT_EQ(TfGENEDIAG::AnomaliasMotorBaseDatos(ahora), QString()) << k.Servidor << k.Clave << k.Interruptor;
    }
}

TEST_F(DiagnosticoTest, DisabledDiagnosisRunsNothingAtStart)
{
    // The folder holds no copies, so there is something to report. The second start proves it: the
    // same set-up with the diagnosis enabled gives one report, and the first silence was due to
    // the flag.
    ConfiguracionAplicacion().DesactivarDiagnostico = true;
    inic->DiagnosticoArranque();
    EXPECT_TRUE(informes.isEmpty());
    ConfiguracionAplicacion().DesactivarDiagnostico = false;
    inic->DiagnosticoArranque();
    EXPECT_EQ(informes.size(), 1);
}

} // namespace
