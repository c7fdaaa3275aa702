// "Configuración Personal" as the user meets it: opened by the launcher on
// a working folder with its own INI file, its controls filled from the
// user's section, "&Aplicar" writing it back through the INI service, the
// restart offered, and the access password changed with masked prompts
// against the stored hash.
#include "common/dialogs/TfGENECUSR.h"
#include "common/services/Aspecto.h"
#include "common/services/ReinicioAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "platform/format/ArchivoINI.h"
#include "platform/widgets/TfGENEMENS.h"
#include "tests/common/MaestrosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Opens the real form in a window area, as user JEFE, on a temporary folder that holds its INI
// file and another that holds the theme files. A test writes the INI file, opens the form, queues
// the answers for the message boxes, presses a button and then reads the file or the database
// again. The folders, the message responder and the restart hooks are global settings of the
// program, so TearDown has to undo them for the next test.
class ConfiguracionPersonalTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    ConfiguracionPersonalTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so without this check the
        // rest would run on a fixture that isn't ready.
        if (IsSkipped())
            return;
        ASSERT_TRUE(carpeta.isValid());
        // ConfiguracionPrograma().ArchivoINI() is used from here on for both writing and reading,
        // so the folder must be set before the first EscribirINI.
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        ASSERT_TRUE(estilos.isValid());
        // Empty files are enough for these tests: the theme list shows their names without the
        // extension.
        for (const char* tema : {"Jativa", "Donostia"}) {
            QFile f(estilos.path() + u'/' + QLatin1String(tema) + QStringLiteral(".tema"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        SetDirectorioEstilos(estilos.path());
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        RegistrarConfiguracionComun();
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    }
    void TearDown() override
    {
        // The responder set by ResponderAnotando captures this fixture, so it must be gone before
        // the fixture is destroyed.
        fw::ui::TMessageService::Instance().SetResponder(nullptr);
        // A test may have installed hooks that hold references to its local variables, which no
        // longer exist at this point.
        ReinicioAplicacion() = {};
        SetDirectorioEstilos(QString());
        // The windows are closed and the pending events processed while the base fixture is still
        // up, since the forms work with what it provides.
        CerrarArea({"TfGENECUSR", "TfGENEPARA", "TfGENEACER"});
        Procesar();
        EmpresaTest::TearDown();
    }

    // Replaces the whole file, and the closing of f at the end of the scope puts the text on disk
    // before a form is opened. As it can fail fatally, callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void EscribirINI(const QString& Texto)
    {
        QFile f(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Texto.toUtf8());
    }
    // Loads the file anew on each call, so a check sees what is on disk and not what a form still
    // holds.
    static fw::TArchivoINI LeerINI() { return fw::TArchivoINI::Cargar(ConfiguracionPrograma().ArchivoINI()); }
    // Reads a key of the user's section. The marker "<falta>" separates a key that is missing from
    // one that is present but empty, a difference the tests rely on.
    static QString Valor(const char* Clave)
    {
        return LeerINI().Valor(TfGENECUSR::SeccionUsuario(), QLatin1String(Clave), QStringLiteral("<falta>"));
    }
    TfGENECUSR* AbrirForm() { return Abrir<TfGENECUSR>("TfGENECUSR", "fGENECUSR"); }
    static QStringList Items(const QListWidget* Lista)
    {
        QStringList r;
        for (int i = 0; i < Lista->count(); ++i)
            r << Lista->item(i)->text();
        return r;
    }
    // Answers boxes in order; the masked state of every prompt is noted.
    void ResponderAnotando(const QStringList& Respuestas)
    {
        cola = Respuestas;
        fw::ui::TMessageService::Instance().SetResponder([this](fw::ui::TfGENEMENS& caja) {
            // An answer is taken before the type of box is looked at, so a plain notice uses one
            // up too. With the queue empty a question gets "NO" and a prompt gets an empty text.
            const QString v = cola.isEmpty() ? QString() : cola.takeFirst();
            if (caja.MensajeTipo == QLatin1String("C")) {
                (v == QLatin1String("SI") ? caja.pbSI : caja.pbNO)->click();
            } else if (caja.MensajeTipo == QLatin1String("P")) {
                // Noted before the text is typed, one entry for each prompt in the order shown.
                // The list grows until the test clears it.
                enmascarados << (caja.EditRespuesta->echoMode() == QLineEdit::Password);
                caja.EditRespuesta->setText(v);
                caja.pbAceptar->click();
            } else {
                caja.pbAceptar->click();
            }
            return caja.result();
        });
    }
    // Reads the column straight from the database, past the form, so the tests compare what was
    // really stored.
    QString ClaveGuardada()
    {
        QString r = modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT ClaveAcceso FROM USUARIO WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
            QString(), {QStringLiteral("JEFE")});
        // The query's text may end in line breaks. They are cut so that an empty column compares
        // equal to an empty string.
        while (r.endsWith(u'\n') || r.endsWith(u'\r'))
            r.chop(1);
        return r;
    }

    QTemporaryDir carpeta, estilos;
    QStringList cola;
    QList<bool> enmascarados;
};

TEST_F(ConfiguracionPersonalTest, AUserWithoutASectionSeesTheDefaults)
{
    // The common section says Lateral, yet the form is expected to show Tabulada: it shows the
    // user's own section and its defaults, not the values of the common one.
    ASSERT_NO_FATAL_FAILURE(EscribirINI(QStringLiteral("[Configuración]\r\nModalidadInterfazOperativa=Lateral\r\n")));
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuración Personal"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->PagGeneral);
    EXPECT_FALSE(f->EditAnularModalidadCoat->isChecked());
    EXPECT_EQ(f->EditAspectoAplicacion->currentText(), QStringLiteral("Jativa"));
    EXPECT_EQ(f->EditMagnificacionAplicacion->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(f->EditDimensionesVentanaPrincipal->currentText(), QStringLiteral("FullScreen"));
    EXPECT_EQ(f->EditModalidadInterfazOperativa->currentText(), QStringLiteral("Tabulada"));
    EXPECT_EQ(f->EditSituacionInicialMiDashboard->currentText(), QStringLiteral("Desactivado"));
    EXPECT_EQ(f->EditCfgMiDashboardDefault->count(), 0);
    for (QCheckBox* c :
         {f->EditDiagnosticoConfiguracionRegistro, f->EditDiagnosticoComprobacionDLLs,
          f->EditDiagnosticoRealizacionBackupBD, f->EditDiagnosticoAgenteMSSQL, f->EditDiagnosticoPswMSSQL})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_TRUE(f->EditCertificadoFirmaElectronica->text().isEmpty());
    EXPECT_TRUE(f->EditCertificadoOrganismoTributario->text().isEmpty());
    EXPECT_EQ(f->EditTipoUbicacionCertificado->currentIndex(), 0);
    // The themes: the two system looks, then the theme files.
    QStringList temas;
    for (int i = 0; i < f->EditAspectoAplicacion->count(); ++i)
        temas << f->EditAspectoAplicacion->itemText(i);
    EXPECT_EQ(temas, (QStringList{"Windows", "Basic", "Donostia", "Jativa"}));

    // Without the theme file nothing is selected.
    f->Cerrar();
    Procesar();
    QFile::remove(estilos.path() + QStringLiteral("/Jativa.tema"));
    f = AbrirForm();
    ASSERT_TRUE(f);
    // The default name Jativa is looked up in the list and not added to it, so with the file gone
    // the index is -1.
    EXPECT_EQ(f->EditAspectoAplicacion->currentIndex(), -1);
}

TEST_F(ConfiguracionPersonalTest, ApplyWritesTheUserSectionAndAChangedListEmptiesTheSavedLayout)
{
    const QString seccion = u'[' + TfGENECUSR::SeccionUsuario() + u']';
    // Each entry of the list is a title, "|" and an address, closed by "·". The user's section has
    // only three keys, so the others must come from the controls, and the common section has a key
    // that the form must leave alone.
    const QString inicial = QStringLiteral("[Configuración]\r\nOtra=1\r\n\r\n") + seccion
                            + QStringLiteral("\r\nCfgMiDashboardDefault=Ventas|http://a·Stock|http://b·\r\n"
                                             "CfgMiDashboard=ABCDEF\r\nDiagnosticoAgenteMSSQL=NO\r\n");
    // Each case names one action on the form, then the list and the layout expected in the file
    // after applying. A moved or emptied list, or the forced restart, empties the layout; an
    // unchanged list keeps it.
    const struct {
        const char* Caso;
        std::function<void(TfGENECUSR*)> Accion;
        const char* Lista; // stored afterwards
        const char* Ubicacion; // CfgMiDashboard afterwards
    } casos[] = {
        {"sin cambios", [](TfGENECUSR*) {}, "Ventas|http://a·Stock|http://b·", "ABCDEF"},
        {"subir el segundo",
         [](TfGENECUSR* f) {
             f->EditCfgMiDashboardDefault->setCurrentRow(1);
             f->pbSubir_ItemClick(f->pbSubir_Item);
         },
         "Stock|http://b·Ventas|http://a·", ""},
        {"forzar el reinicio", [](TfGENECUSR* f) { f->ForzarReinicioCfgMiDashboard->setChecked(true); },
         "Ventas|http://a·Stock|http://b·", ""},
        {"eliminar todo",
         [](TfGENECUSR* f) {
             f->EditCfgMiDashboardDefault->setCurrentRow(0);
             f->pbEliminar_ItemClick(f->pbEliminar_Item);
             // A second call without choosing a row again: after the first deletion the remaining
             // entry is the current one, so this empties the list.
             f->pbEliminar_ItemClick(f->pbEliminar_Item);
         },
         "", ""},
        {"reinicializar valores",
         [](TfGENECUSR* f) {
             f->EditCfgMiDashboardDefault->setCurrentRow(0);
             f->pbEliminar_ItemClick(f->pbEliminar_Item);
             // Ticked after a deletion, to show that resetting the values discards the edit: the
             // list and the layout stay in the file as they were.
             f->ReinicializarValores->setChecked(true);
         },
         "Ventas|http://a·Stock|http://b·", "ABCDEF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // Each case starts again from the same file, since the one before it has written its own
        // result there.
        ASSERT_NO_FATAL_FAILURE(EscribirINI(inicial));
        TfGENECUSR* f = AbrirForm();
        ASSERT_TRUE(f);
        EXPECT_EQ(Items(f->EditCfgMiDashboardDefault), (QStringList{"Ventas - http://a", "Stock - http://b"}));
        EXPECT_FALSE(f->EditDiagnosticoAgenteMSSQL->isChecked());
        c.Accion(f);
        f->EditDimensionesVentanaPrincipal->setEditText(QStringLiteral("HD 1280x720"));
        f->EditCertificadoFirmaElectronica->setText(QStringLiteral("AB12"));
        // Someone else writes the file while the form is open: kept.
        TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("Ajena"),
                                            QStringLiteral("2"));
        Limpiar();
        // Declining the restart lets the form close and the test go on to read the file.
        Responder({QStringLiteral("NO")});
        f->pbAplicar->click();
        Procesar();
        EXPECT_TRUE(area->subWindowList().isEmpty());
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("C:Para hacer efectivos los cambios realizados es necesario "
                                                          "reiniciar la aplicación. ¿Desea hacerlo ahora?")});
        const fw::TArchivoINI ini = LeerINI();
        EXPECT_TRUE(ini.Texto().contains(seccion));
        EXPECT_EQ(ini.Valor(QStringLiteral("Configuración"), QStringLiteral("Ajena")), QStringLiteral("2"));
        EXPECT_EQ(ini.Valor(QStringLiteral("Configuración"), QStringLiteral("Otra")), QStringLiteral("1"));
        // The separator "·" takes two bytes in UTF-8, so the expected text is decoded before the
        // comparison.
        EXPECT_EQ(Valor("CfgMiDashboardDefault"), QString::fromUtf8(c.Lista));
        EXPECT_EQ(Valor("CfgMiDashboard"), QString::fromUtf8(c.Ubicacion));
        EXPECT_EQ(Valor("DiagnosticoAgenteMSSQL"), QStringLiteral("NO"));
        // The file had no such key. The form showed it ticked by default, and applying writes
        // every shown default out as an explicit value.
        EXPECT_EQ(Valor("DiagnosticoPswMSSQL"), QStringLiteral("SI"));
        EXPECT_EQ(Valor("CertificadoFirmaElectronica"), QStringLiteral("AB12"));
        // The first choice of the combo is stored as an empty text. The key itself is written,
        // otherwise the result would be "<falta>".
        EXPECT_EQ(Valor("TipoUbicacionCertificado"), QString());
        const bool reinicializar = QLatin1String(c.Caso) == QLatin1String("reinicializar valores");
        // Resetting treats these two keys differently: the theme is written empty, while the
        // dimensions, which were not in the file, are not written at all.
        EXPECT_EQ(Valor("AspectoAplicacion"), reinicializar ? QString() : QStringLiteral("Jativa"));
        EXPECT_EQ(Valor("DimensionesVentanaPrincipal"),
                  reinicializar ? QStringLiteral("<falta>") : QStringLiteral("HD 1280x720"));
    }
}

TEST_F(ConfiguracionPersonalTest, SmallWindowDimensionsWarnButSaveAndTheRestartCarriesNoPassword)
{
    ASSERT_NO_FATAL_FAILURE(EscribirINI(QStringLiteral("[Configuración]\r\n")));
    // The size is found with or without a name before it. Height matters on its own: 1280x720
    // passes and 1280x700 warns, although both are 1280 wide.
    const struct {
        const char* Dimensiones;
        bool Aviso;
    } casos[] = {{"VGA 640x480", true}, {"1024x768", true}, {"HD 1280x720", false}, {"SXGA 1280x700", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Dimensiones);
        TfGENECUSR* f = AbrirForm();
        ASSERT_TRUE(f);
        f->EditDimensionesVentanaPrincipal->setEditText(QString::fromUtf8(c.Dimensiones));
        Limpiar();
        // Two answers, because a small size brings up a notice before the restart question. With a
        // size that passes, only the question appears.
        Responder({QStringLiteral("NO"), QStringLiteral("NO")});
        f->pbAplicarClick(f->pbAplicar);
        Procesar();
        EXPECT_EQ(Mostrados().contains(QStringLiteral("I:Tenga en cuenta que, en dimensiones críticas de la Ventana "
                                                      "Principal, la visualización de ciertos elementos puede "
                                                      "verse afectada")),
                  c.Aviso);
        // Checked for all four sizes: the notice informs but doesn't stop the save.
        EXPECT_EQ(Valor("DimensionesVentanaPrincipal"), QString::fromUtf8(c.Dimensiones));
    }

    QString programa, carpetaInicio;
    QStringList argumentos;
    int terminaciones = 0;
    // Replaces the launch of a new process with a record of what would have been started.
    // Returning true reports success, so the form goes on to end this run through Terminar, which
    // here only counts.
    ReinicioAplicacion().Lanzar = [&](const QString& P, const QStringList& A, const QString& C) {
        programa = P;
        argumentos = A;
        carpetaInicio = C;
        return true;
    };
    ReinicioAplicacion().Terminar = [&] { ++terminaciones; };
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    f->EditDimensionesVentanaPrincipal->setEditText(QStringLiteral("FullScreen"));
    Responder({QStringLiteral("SI")});
    f->pbAplicarClick(f->pbAplicar);
    Procesar();
    EXPECT_EQ(terminaciones, 1);
    EXPECT_EQ(programa, QCoreApplication::applicationFilePath());
    // The new run is started in the same working folder, so that it finds the same INI file.
    EXPECT_EQ(carpetaInicio, ConfiguracionPrograma().DirectorioTrabajo());
    ASSERT_FALSE(argumentos.isEmpty());
    EXPECT_EQ(argumentos.first(), QStringLiteral("U=JEFE"));
    // Arguments can be seen by other users of the machine in the process list, so the password
    // must not be among them in any position.
    for (const QString& a : argumentos)
        EXPECT_FALSE(a.startsWith(QLatin1String("P="))) << a.toStdString();
}

TEST_F(ConfiguracionPersonalTest, AnINIFileThatCannotBeWrittenIsToldAndTheFormStaysOpen)
{
    ASSERT_NO_FATAL_FAILURE(EscribirINI(QStringLiteral("[Configuración]\r\n")));
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    // With the file gone while the form is open the save has to fail, and the check at the end
    // makes sure that the form doesn't create a new one.
    ASSERT_TRUE(QFile::remove(ConfiguracionPrograma().ArchivoINI()));
    Limpiar();
    Responder({QStringLiteral("NO")});
    f->pbAplicarClick(f->pbAplicar);
    Procesar();
    // One message only: the reason for the failure. The restart question must not follow a save
    // that didn't happen.
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().startsWith(
        QStringLiteral("A:¡No ha sido posible grabar la Configuración Personal!. Motivo: ")));
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(QFile::exists(ConfiguracionPrograma().ArchivoINI()));
}

TEST_F(ConfiguracionPersonalTest, DashboardListEditingMovesDeletesAndAddsItems)
{
    ASSERT_NO_FATAL_FAILURE(EscribirINI(u'[' + TfGENECUSR::SeccionUsuario()
                                        + QStringLiteral("]\r\nCfgMiDashboardDefault=A|u1·B|u2·C|u3·\r\n")));
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    QListWidget* l = f->EditCfgMiDashboardDefault;
    // The buttons act on the current row, so each step sets it first. At either end of the list
    // the move is ignored and the order stays.
    l->setCurrentRow(0);
    f->pbSubir_ItemClick(); // the first cannot go up
    l->setCurrentRow(2);
    f->pbBajar_ItemClick(); // nor the last down
    EXPECT_EQ(Items(l), (QStringList{"A - u1", "B - u2", "C - u3"}));
    l->setCurrentRow(0);
    f->pbBajar_ItemClick();
    EXPECT_EQ(Items(l), (QStringList{"B - u2", "A - u1", "C - u3"}));
    l->setCurrentRow(2);
    f->pbSubir_ItemClick();
    EXPECT_EQ(Items(l), (QStringList{"B - u2", "C - u3", "A - u1"}));
    // The selection follows the moved entry, C, from row 2 to row 1, so the delete below removes C
    // without choosing it again. Row 0 above it then becomes current.
    EXPECT_EQ(l->currentRow(), 1);
    f->pbEliminar_ItemClick();
    EXPECT_EQ(Items(l), (QStringList{"B - u2", "A - u1"}));
    EXPECT_EQ(l->currentRow(), 0);
    // Adding asks for the title and then the address. The second attempt leaves the address empty,
    // and nothing is added.
    Responder({QStringLiteral("Nuevo - Parte"), QStringLiteral("http://n")});
    f->pbAgregar_ItemClick();
    Responder({QStringLiteral("Sin dirección"), QString()});
    f->pbAgregar_ItemClick();
    EXPECT_EQ(Items(l), (QStringList{"B - u2", "A - u1", "Nuevo - Parte - http://n"}));
    // A title with " - " is stored with "|" in its place.
    EXPECT_EQ(TfGENECUSR::ListaAGuardar(Items(l)), QStringLiteral("B|u2·A|u1·Nuevo|Parte|http://n·"));
    EXPECT_EQ(TfGENECUSR::ListaAGuardar({}), QString());

    // Restoring reloads every tab from the file.
    f->EditCertificadoFirmaElectronica->setText(QStringLiteral("XX"));
    // Nothing was applied in this test, so the file still has the three original entries. The
    // reload also discards the edit made on another tab.
    f->pbRestablecer_CfgMiDashboardDefaultClick();
    EXPECT_EQ(Items(l), (QStringList{"A - u1", "B - u2", "C - u3"}));
    EXPECT_TRUE(f->EditCertificadoFirmaElectronica->text().isEmpty());
    // The traditional look locks the theme, magnification and dimensions.
    f->EditAnularModalidadCoat->click();
    EXPECT_FALSE(f->EditAspectoAplicacion->isEnabled());
    EXPECT_FALSE(f->EditDimensionesVentanaPrincipal->isEnabled());
    EXPECT_TRUE(f->EditModalidadInterfazOperativa->isEnabled());
}

// The theme list draws each name in words and marks the newest theme.
TEST_F(ConfiguracionPersonalTest, TheNewestThemeIsMarkedInRedWhenDrawn)
{
    ASSERT_NO_FATAL_FAILURE(EscribirINI(QStringLiteral("[Configuración]\r\n")));
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    // Draws one entry of the list on a white image through the form's own handler and returns how
    // many clearly red pixels it left.
    const auto rojos = [f](const char* Tema) {
        QImage imagen(300, 20, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        f->EditAspectoAplicacionDrawItem(&p, imagen.rect(), f->EditAspectoAplicacion->findText(QLatin1String(Tema)));
        // The painter must finish before the image is read.
        p.end();
        int n = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor c = imagen.pixelColor(x, y);
                // The comparison adds 1 or 0. Requiring low green and blue leaves out black text,
                // white ground and the pale pink edges of smoothed letters.
                n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    // How many pixels are red depends on the font, so only their presence is checked.
    EXPECT_GT(rojos("Donostia"), 0);
    EXPECT_EQ(rojos("Jativa"), 0);
    EXPECT_EQ(rojos("Windows"), 0);
}

TEST_F(ConfiguracionPersonalTest, PasswordChangeChecksTheStoredHashWithMaskedPrompts)
{
    ASSERT_NO_FATAL_FAILURE(EscribirINI(QStringLiteral("[Configuración]\r\n")));
    // Stores the hash directly, so the test doesn't depend on the form to set its starting point.
    // An empty result text means that the statement succeeded.
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  QStringLiteral("UPDATE USUARIO SET ClaveAcceso = ? WHERE Codigo = ?"),
                  QStringLiteral("DatabaseGeneral"), QString(),
                  {TModuloDatos::HashClaveAcceso(QStringLiteral("Vieja'1")), QStringLiteral("JEFE")}),
              QString());
    TfGENECUSR* f = AbrirForm();
    ASSERT_TRUE(f);
    const QString antes = ClaveGuardada();

    // A wrong current password changes nothing.
    Limpiar();
    // Differs from the stored password only in its first letter, so the check must tell capitals
    // apart. The apostrophe shows that quotes in a password pass through unharmed.
    ResponderAnotando({QStringLiteral("SI"), QStringLiteral("vieja'1")});
    f->pbCambiarEstado2_ClaveAcceso->click();
    EXPECT_EQ(Mostrados().last(), QStringLiteral("A:La clave intruducida no coincide con su Clave de Acceso actual"));
    EXPECT_EQ(ClaveGuardada(), antes);
    // A single prompt: after a wrong current password the new one is never asked for.
    EXPECT_EQ(enmascarados, QList<bool>{true});

    // The right one, a new one: stored as a hash of the new one.
    enmascarados.clear();
    // The order of the boxes: the opening question, the current password, the new one and the
    // final question.
    ResponderAnotando(
        {QStringLiteral("SI"), QStringLiteral("Vieja'1"), QStringLiteral("Nueva 2"), QStringLiteral("SI")});
    f->pbCambiarEstado2_ClaveAccesoClick();
    EXPECT_EQ(enmascarados, (QList<bool>{true, true}));
    const QString nueva = ClaveGuardada();
    // The exact hash isn't compared. It must have the form of a hash, accept the new password and
    // not contain any of its text.
    EXPECT_TRUE(TModuloDatos::EsHashClaveAcceso(nueva));
    EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta(QStringLiteral("Nueva 2"), nueva));
    EXPECT_FALSE(nueva.contains(QLatin1String("Nueva")));

    // Refusing the last question keeps it.
    ResponderAnotando({QStringLiteral("SI"), QStringLiteral("Nueva 2"), QStringLiteral("Otra"), QStringLiteral("NO")});
    // The current password given is the one set a moment ago, so the refusal at the last question
    // is the only thing that can stop the change.
    f->pbCambiarEstado2_ClaveAccesoClick();
    EXPECT_EQ(ClaveGuardada(), nueva);

    // An empty new password, after its own question, stores the empty text.
    Limpiar();
    // An empty new password brings one more question before the final one, hence five answers
    // instead of four.
    ResponderAnotando(
        {QStringLiteral("SI"), QStringLiteral("Nueva 2"), QString(), QStringLiteral("SI"), QStringLiteral("SI")});
    f->pbCambiarEstado2_ClaveAccesoClick();
    EXPECT_TRUE(
        Mostrados().contains(QStringLiteral("C:Su Clave de Acceso actual quedará en blanco. ¿Desea continuar?")));
    // The column is left truly empty, not filled with the hash of an empty text, and the check
    // must then accept an empty password for this user.
    EXPECT_EQ(ClaveGuardada(), QString());
    EXPECT_TRUE(modulo->ClaveAccesoUsuarioCorrecta(QStringLiteral("JEFE"), QString()));
}

TEST_F(ConfiguracionPersonalTest, APasswordUpdateThatChangesNoRowIsAFailure)
{
    QString motivo;
    // No user has this code, so the UPDATE runs without an error but touches no row. That must be
    // reported as a failure, with a reason.
    EXPECT_FALSE(modulo->CambiarClaveAccesoUsuario(QStringLiteral("NADIE"), QStringLiteral("x"), motivo));
    EXPECT_FALSE(motivo.isEmpty());
    // An empty password is right for a user whose stored text is empty, but it must not pass for a
    // user who doesn't exist.
    EXPECT_FALSE(modulo->ClaveAccesoUsuarioCorrecta(QStringLiteral("NADIE"), QString()));
    EXPECT_TRUE(modulo->CambiarClaveAccesoUsuario(QStringLiteral("JEFE"), QStringLiteral("x"), motivo));
}

} // namespace
