// Incidents written to INCAPLIC with their eleven fields, their
// notification as the INI file says, and the user's activity log.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

using fw::db::TColumnKind;

// Gives each test a private working folder, where INI() writes the settings the module reads, and
// a form with a child control to act as senders. Incidents are read back from the table through
// Filas(), and the activity log through LineasLog().
class ModuloDatosIncidencias : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        ASSERT_TRUE(dir.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        if (!preparado)
            return;
        // The table does not exist yet: the first incident has it created.
        servicios->Estructuras.insert(
            "INCAPLIC", "NumeroIncidencia " + Tipo(TColumnKind::Integer) + " PRIMARY KEY, Fecha "
                            + Tipo(TColumnKind::DateTime) + ", Hora " + Tipo(TColumnKind::DateTime) + ", CodigoUsuario "
                            + Tipo(TColumnKind::Text, 10) + ", CodigoEmpresa " + Tipo(TColumnKind::Integer)
                            + ", Descripcion " + Tipo(TColumnKind::Memo) + ", Condiciones " + Tipo(TColumnKind::Memo)
                            + ", NumeroUsuariosActivos " + Tipo(TColumnKind::Integer) + ", Aplicacion "
                            + Tipo(TColumnKind::Text, 255) + ", Programa " + Tipo(TColumnKind::Text, 100)
                            + ", SistemaOperativo " + Tipo(TColumnKind::Text, 100));
        // The object name appears in the "Sender:" line and in the log; the window title is what
        // gets stored as Programa.
        form.setObjectName("fPRUEBA");
        form.setWindowTitle("Prueba de incidencias");
        edit->setObjectName("Edit1");
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ModuloDatosPrueba::TearDown();
        ConfiguracionPrograma().Restablecer();
    }
    // Opening for writing truncates the file, so each call replaces all earlier settings, and
    // INI("") leaves the section without keys. Tests rewrite it halfway and expect the next call
    // on the module to obey the new values.
    void INI(const QString& Lineas)
    {
        QFile f(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Configuración]\r\n" + Lineas).toUtf8());
    }
    // Returns the incidents by number, each as eleven values. A failed query gives an empty list,
    // so callers assert the size before they index.
    QList<QVariantList> Filas()
    {
        QList<QVariantList> filas;
        auto q = Empresa().Select("SELECT NumeroIncidencia, Fecha, Hora, CodigoUsuario, CodigoEmpresa, Descripcion, "
                                  "Condiciones, NumeroUsuariosActivos, Aplicacion, Programa, SistemaOperativo "
                                  "FROM GENERAL.INCAPLIC ORDER BY NumeroIncidencia");
        if (!q)
            return filas;
        while (q->next()) {
            QVariantList f;
            for (int i = 0; i < 11; ++i)
                f << q->value(i);
            // Engines may hand dates back in a form of their own; the dialect turns them into
            // date-times, which the tests then read with toDateTime().
            f[1] = Empresa().Dialect().FromDb(f[1], TColumnKind::DateTime);
            f[2] = Empresa().Dialect().FromDb(f[2], TColumnKind::DateTime);
            filas << f;
        }
        return filas;
    }
    // A missing file gives the single entry "<no existe>", which tells it apart from an empty log.
    // Skipping empty parts drops the piece after the last line end.
    QStringList LineasLog()
    {
        QFile f(TModuloDatos::ArchivoActividadUsuario());
        if (!f.open(QIODevice::ReadOnly))
            return {"<no existe>"};
        return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QWidget form;
    // The form is the parent and deletes the control, so the fixture must not.
    QLineEdit* edit = new QLineEdit(&form);
};

TEST_F(ModuloDatosIncidencias, IncidenciaConSusOnceCampos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    INI("NivelCapturaIncidencias=Maximo\r\n");
    PuertaPantallasPrueba().OnContadorUsuariosActivos = [] { return 3; };
    // The three calls cover a form, no sender and a control inside a form. They differ in the
    // lines added to the description and in whether Programa is filled.
    modulo->GeneracionIncidenciaAplicacion("División por cero", "Al calcular", &form);
    modulo->GeneracionIncidenciaAplicacion("Sin objeto", "", nullptr);
    modulo->GeneracionIncidenciaAplicacion("En un control", "", edit);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    const QList<QVariantList> filas = Filas();
    ASSERT_EQ(filas.size(), 3);
    const QVariantList& f = filas[0];
    EXPECT_EQ(f[0].toInt(), 1);
    EXPECT_EQ(f[1].toDateTime().date(), QDate::currentDate());
    // 30 December 1899 is day zero of the Delphi and OLE date type, so a value with that date
    // carries only a time.
    EXPECT_EQ(f[2].toDateTime().date(), QDate(1899, 12, 30)); // a time of day
    EXPECT_EQ(f[3].toString(), "ADMIN");
    EXPECT_EQ(f[4].toInt(), 1);
    EXPECT_EQ(f[5].toString(), "División por cero\r\nSender: fPRUEBA = QWidget");
    EXPECT_EQ(f[6].toString(), "Al calcular");
    EXPECT_EQ(f[7].toInt(), 3);
    EXPECT_EQ(f[8].toString(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(f[9].toString(), "Prueba de incidencias"); // the object is a form
    EXPECT_FALSE(f[10].toString().isEmpty());
    EXPECT_EQ(filas[1][0].toInt(), 2);
    EXPECT_EQ(filas[1][5].toString(), "Sin objeto");
    EXPECT_EQ(filas[1][9].toString(), "");
    // A control adds its parent and owner to the sender line, while the form above, which has
    // neither, gets the sender line alone.
    EXPECT_EQ(filas[2][5].toString(),
              "En un control\r\nSender: Edit1 = QLineEdit\r\nParent: fPRUEBA = QWidget\r\nOwner: fPRUEBA");
    EXPECT_EQ(filas[2][9].toString(), ""); // a control is no form
}

TEST_F(ModuloDatosIncidencias, NingunoNoEscribeYUnaFallaAvisa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    INI("NivelCapturaIncidencias=Ninguno\r\n");
    modulo->GeneracionIncidenciaAplicacion("Nada", "", &form);
    EXPECT_TRUE(servicios->Peticiones.isEmpty()); // not even the table was asked for
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // Drops "Ninguno" from the file, so that the next incident is really attempted and reaches the
    // missing table.
    INI("");
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    modulo->GeneracionIncidenciaAplicacion("Sin tabla", "", nullptr);
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "¡Imposible grabar la incidencia de la aplicación!");
}

TEST_F(ModuloDatosIncidencias, NotificacionSegunElINI)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList peticiones;
    // Stands in for the web request: it keeps the path asked for and returns the server's answer,
    // which the module then shows as a message.
    PuertaPantallasPrueba().OnPeticionWebIncidencias = [&](const QString& p) {
        peticiones << p;
        return QStringLiteral("Recibida");
    };
    INI("EnviarIncidenciasAZRB=NO\r\n");
    modulo->GeneracionIncidenciaAplicacion("Uno", "", nullptr);
    EXPECT_TRUE(peticiones.isEmpty());
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    INI("EnviarIncidenciasAZRB=SI\r\n");
    // Answers the confirmation in advance. The two messages expected are that question and the
    // server's reply.
    Mensajes().PresetAnswers({"SI"});
    modulo->GeneracionIncidenciaAplicacion("Dos & tres", "", nullptr);
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown[0].Tipo, "C");
    EXPECT_EQ(Mensajes().Shown[0].Texto, "¿Desea notificar de esta acción o incidencia al Servicio Técnico de ZRB?");
    EXPECT_EQ(Mensajes().Shown[1].Texto, "Recibida");
    ASSERT_EQ(peticiones.size(), 1);
    EXPECT_TRUE(peticiones[0].startsWith("/RegistrarIncidenciaUsuario?Fecha=")) << peticiones[0].toStdString();
    EXPECT_TRUE(peticiones[0].contains("&VersionAplicacion=26%20VuRA&"));
    EXPECT_TRUE(peticiones[0].contains("&CodigoUsuario=ADMIN&CodigoEmpresa=1&"));
    // Values are percent-encoded: "Dos & tres" becomes "Dos%20%26%20tres". A bare "&" would end
    // the parameter early. Condiciones comes last and is empty because the incident was given
    // none.
    EXPECT_TRUE(peticiones[0].endsWith("&Descripcion=Dos%20%26%20tres&Condiciones="));

    Mensajes().ClearShown();
    INI("EnviarIncidenciasAZRB=Silencio\r\n");
    modulo->GeneracionIncidenciaAplicacion("Cuatro", "", nullptr);
    // The list of requests is not cleared between settings: one came from "SI" and this second one
    // from "Silencio".
    EXPECT_EQ(peticiones.size(), 2);
    EXPECT_TRUE(Mensajes().Shown.isEmpty()); // neither asked nor answered
    // Notification does not decide what is stored: the incidents under "NO", "SI" and "Silencio"
    // are all in the table.
    EXPECT_EQ(Filas().size(), 3);
}

TEST_F(ModuloDatosIncidencias, RegistroDeActividadDelUsuario)
{
    INI("MonitorizarActividadUsuario=NO\r\n");
    modulo->RegistrarAccesoAPrograma(&form, "Start,Show");
    EXPECT_EQ(LineasLog(), QStringList{"<no existe>"});

    INI("MonitorizarActividadUsuario=SI\r\n");
    modulo->RegistrarAccesoAPrograma(nullptr, "Show");
    EXPECT_EQ(LineasLog(), QStringList{"<no existe>"});
    // This line is written first so that the "Start" after it has something to discard; only the
    // "Show" line is left.
    modulo->RegistrarAccesoAPrograma(&form, "Create");
    modulo->RegistrarAccesoAPrograma(&form, "Start,Show"); // each start begins a new log
    QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].contains(", Show, fPRUEBA, Prueba de incidencias, ")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].endsWith(", "));

    // One line is there already, so these hundred, Close0 to Close99, bring the log to 101 with
    // none lost.
    for (int i = 0; i < 100; ++i)
        modulo->RegistrarAccesoAPrograma(&form, "Close" + QString::number(i));
    lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 101);
    EXPECT_TRUE(lineas[0].contains(", Show, "));
    modulo->RegistrarAccesoAPrograma(&form, "Free");
    lineas = LineasLog();
    // The log stays at 101 lines: adding "Free" pushes out the oldest, "Show", so Close0 moves to
    // index 0 and "Free" takes index 100.
    ASSERT_EQ(lineas.size(), 101);
    EXPECT_TRUE(lineas[0].contains(", Close0, "));
    EXPECT_TRUE(lineas[100].contains(", Free, "));
}
