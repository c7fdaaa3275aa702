// The program's start in an empty working folder: the databases created on
// the engine the INI file chooses, the main window and the common-services
// object in place; a configuration that cannot be used ends the start with
// the reason.
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/Arranque.h"
#include "data/TZRBQuery.h"
#include "tests/fixtures/TestDb.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QWidget>

namespace {

QStringList ComponentesArranque(const QObject& Objeto)
{
    QStringList r;
    for (const QObject* hijo : Objeto.children())
        if (qobject_cast<const TZRBDatabase*>(hijo))
            r << hijo->objectName();
    return r;
}

TEST_F(ArranqueTest, FirstStartCreatesTheDatabasesAndOpensTheConnections)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer srv;
    if (fwtest::UsingPostgres()) {
        const auto& s = srv.Config();
        Escribir("RAVAVU.INI", QStringLiteral("[Microsoft SQL Server]\nMotorBaseDatos=PostgreSQL\n"
                                              "ServidorPostgreSQL=%1\nPuertoPostgreSQL=%2\nBaseDatosPostgreSQL=%3\n"
                                              "UsuarioPostgreSQL=%4\n")
                                   .arg(s.Host)
                                   .arg(s.Port)
                                   .arg(s.ServerDatabase, s.UserName)
                                   .toUtf8());
    }
    // The structure files of the installation; the working folder itself
    // starts empty on SQLite.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));

    TArranqueAplicacion a = ArrancarAplicacion({});
    ASSERT_TRUE(a.Ok) << a.Motivo.toStdString() << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_TRUE(MensajesMostrados().isEmpty());
    EXPECT_FALSE(fw::ui::TMessageService::Instance().TerminacionSolicitada);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Mantenimiento Equipos"));

    ASSERT_TRUE(a.VentanaPrincipal);
    EXPECT_EQ(a.VentanaPrincipal->objectName(), QStringLiteral("fMANTMENU"));
    EXPECT_TRUE(qobject_cast<QMdiArea*>(a.VentanaPrincipal->centralWidget()));
    EXPECT_TRUE(a.VentanaPrincipal->isVisible());
    EXPECT_EQ(fw::ui::TMessageService::Instance().VentanaPrincipal(), a.VentanaPrincipal.get());

    ASSERT_TRUE(a.ServiciosComunes);
    TfGENEINIC& inic = *a.ServiciosComunes;
    EXPECT_EQ(inic.objectName(), QStringLiteral("fGENEINIC"));
    EXPECT_EQ(inic.parent(), QCoreApplication::instance());
    EXPECT_EQ(ComponentesArranque(inic), (QStringList{"Database", "DatabaseGeneral", "DatabaseAlt"}));
    EXPECT_TRUE(inic.DatabaseGeneral()->Connected());
    EXPECT_EQ(inic.DatabaseGeneral()->DatabaseName(), QStringLiteral("GENERAL"));
    EXPECT_TRUE(inic.Database()->Connected());
    EXPECT_EQ(inic.Database()->DatabaseName(), QStringLiteral("EMPRESA"));
    // The third opens on demand, on the model until a company is chosen.
    inic.ActivarBaseDatosAltEmpresa(0);
    EXPECT_TRUE(inic.DatabaseAlt()->Connected());

    // The databases start empty; tables are made when first needed.
    ASSERT_TRUE(inic.CreacionTablaOK(QStringLiteral("USUARIO"), QString(), QString(), 0));
    // A form of the main window finds the connections by name, and the
    // company model reaches the general tables by their logical name.
    QWidget formulario(a.VentanaPrincipal.get());
    TZRBQuery q(&formulario);
    q.SetDatabaseName(QStringLiteral("ZRBPDX"));
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) AS N FROM GENERAL.USUARIO"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N"))->AsInteger(), 0);

    fw::db::TDbConnection servidor(TZRBDatabase::ConfiguracionServidor(), QString());
    EXPECT_TRUE(servidor.DatabaseExists(QStringLiteral("GENERAL")));
    EXPECT_TRUE(servidor.DatabaseExists(QStringLiteral("EMPRESA")));
    if (fwtest::UsingPostgres()) {
        EXPECT_EQ(TZRBDatabase::ConfiguracionServidor().ServerDatabase, srv.Config().ServerDatabase);
        EXPECT_FALSE(QDir(Ruta("datos")).exists());
    } else {
        EXPECT_EQ(QDir(Ruta("datos")).entryList({"*.db"}, QDir::Files, QDir::Name),
                  (QStringList{"EMPRESA.db", "GENERAL.db"}));
    }
    EXPECT_TRUE(Leer("RAVAVU.INI").contains("ModalidadInterfazOperativa=Lateral"));
}

TEST_F(ArranqueTest, AConfigurationThatCannotBeUsedEndsTheStartWithItsReason)
{
    struct Caso {
        QStringList argumentos;
        QByteArray ini;
        QString motivo;
    };
    const QList<Caso> casos = {
        {{"I=conf/"}, "", "El archivo de configuración indicado no es un archivo: conf/"},
        {{},
         "[Microsoft SQL Server]\nMotorBaseDatos=Access\n",
         "Motor de base de datos desconocido en " + Ruta("RAVAVU.INI") + ": Access"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        if (!c.ini.isEmpty())
            Escribir("RAVAVU.INI", c.ini);
        TArranqueAplicacion a = ArrancarAplicacion(c.argumentos);
        EXPECT_FALSE(a.Ok);
        EXPECT_EQ(a.Motivo, c.motivo);
        EXPECT_EQ(MensajesMostrados(),
                  QStringList{QStringLiteral("E:¡Imposible iniciar la aplicación!. Motivo: ") + c.motivo});
        EXPECT_TRUE(fw::ui::TMessageService::Instance().TerminacionSolicitada);
        EXPECT_FALSE(a.VentanaPrincipal->isVisible());
        EXPECT_FALSE(a.ServiciosComunes->DatabaseGeneral()->Connected());
        EXPECT_FALSE(QDir(Ruta("datos")).exists());
    }
}

// Qt's own dialogs speak Spanish and write numbers the program's way once
// the program has started, whatever the machine's locale is; even a start
// that fails shows its box so.
TEST_F(ArranqueTest, QtsOwnDialogsSpeakSpanishFromTheStart)
{
    QLocale::setDefault(QLocale::c());
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({});
    Escribir("RAVAVU.INI", "[Microsoft SQL Server]\nMotorBaseDatos=Access\n");
    TArranqueAplicacion a = ArrancarAplicacion({});
    EXPECT_FALSE(a.Ok);

    QDialogButtonBox caja(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    const struct {
        QDialogButtonBox::StandardButton Boton;
        const char* Texto;
    } botones[] = {
        {QDialogButtonBox::Open, "Abrir"}, {QDialogButtonBox::Save, "Guardar"}, {QDialogButtonBox::Cancel, "Cancelar"}};
    for (const auto& b : botones)
        EXPECT_EQ(caja.button(b.Boton)->text(), QString::fromUtf8(b.Texto));
    QFileDialog dialogo;
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    const struct {
        const char* Etiqueta;
        const char* Texto;
    } etiquetas[] = {
        {"lookInLabel", "Ver en:"}, {"fileNameLabel", "&Nombre de fichero:"}, {"fileTypeLabel", "Ficheros de tipo:"}};
    for (const auto& e : etiquetas) {
        auto* l = dialogo.findChild<QLabel*>(QLatin1String(e.Etiqueta));
        ASSERT_TRUE(l) << e.Etiqueta;
        EXPECT_EQ(l->text(), QString::fromUtf8(e.Texto)) << e.Etiqueta;
    }
    EXPECT_EQ(QLocale().toString(12345.5, 'f', 2), "12.345,50");
    EXPECT_EQ(QLocale().decimalPoint(), ",");
}

TEST_F(ArranqueTest, AConnectionFailureIsShownAndNothingIsCreatedInItsPlace)
{
    // The data folder named by the INI file is a file: the engine cannot
    // open it, and the start ends with the engine's reason.
    Escribir("ocupado", "x");
    Escribir("RAVAVU.INI", "[Microsoft SQL Server]\nDirectorioDatos=ocupado\n");
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    TArranqueAplicacion a = ArrancarAplicacion({});
    EXPECT_FALSE(a.Ok);
    EXPECT_FALSE(a.Motivo.isEmpty());
    // The connection's own report may come first; the start's is the last.
    ASSERT_FALSE(MensajesMostrados().isEmpty());
    EXPECT_TRUE(
        MensajesMostrados().constLast().startsWith(QStringLiteral("E:¡Imposible iniciar la aplicación!. Motivo: ")));
    EXPECT_EQ(Leer("ocupado"), QByteArray("x"));
}

} // namespace
