// Every program of the main menu as the user meets it: registered as the
// program's entry registers it, opened from its menu item by a user with
// every right on company 1 with a few rows in its tables, shown with its
// caption and without an error, closed (any question answered "NO") and
// gone; all of them open together and closed in turn; and a program the
// user's profile refuses opens nothing.
#include "app/RegistroPrograma.h"
#include "common/dialogs/TfGENEACER.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ClasesFormularioRegistradas.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTGRID.h"
#include "maintenance/TfMANTPIZA.h"
#include "maintenance/TfMANTPMAN.h"
#include "platform/widgets/TDBGrid.h"
#include "quality/TMDCalidad.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/MantenimientoFixture.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <iterator>

namespace {

// The classes the program's entry registers today; every one of them has
// its item in the menu.
const char* const kClasesRegistradas[] = {
    "TfGENEMTEX", "TfCALIEQUI", "TfMANTOPER", "TfCCOMOPER", "TfGENEGANA", "TfCALIMECA", "TfMANTPIZA",
    "TfMANTPMAN", "TfMANTAVER", "TfMANTCAVE", "TfMANTPAOP", "TfMANTPATA", "TfMANTPAUS", "TfGENEPARA",
    "TfMANTPARA", "TfMANTPAMA", "TfCALICALB", "TfMANTLDPL", "TfMANTLDRE", "TfMANTLDAV", "TfCALILFVE",
    "TfMANTLEEQ", "TfMANTLPMO", "TfMANTLPTA", "TfMANTLPUS", "TfMANTLPMA", "TfMANTLRCA", "TfMANTIMRE",
    "TfCALIPLCA", "TfCALILIEQ", "TfMANTLPIZ", "TfOCLIOFER", "TfOCLILDOF", "TfFABRORDP", "TfOPROOFER",
    "TfPEDIPEDI", "TfFACTALBA", "TfPRODRUTA",
    "TfPRODORDA", "TfPRODLDOF", "TfPRODLDHR", "TfPRODBIRR",
    "TfPRODLDRA",
    "TfPRQRLDR2",
    "TfOCLICOFE", "TfOCLIDOFE",
    "TfFACTDALB",
    "TfFACTLALB", "TfFACTLPAQ", "TfFACTLFAC",
    "TfPEDILCNF", "TfPEDIDPED",
    "TfFACTEENV", "TfFACTLEEN",
    "TfODETLETI", "TfODETCFGM", "TfODETIMPE", "TfODETCFTP",
    "TfODETLDEL", "TfODETLDCP", "TfODETDELI",
    "TfFACTLETQ", "TfODETLAVI", "TfODETLALB", "TfODETEDES", "TfODETEORS", "TfFACTEMPA", "TfFACTFDCA"};

class ProgramasMenuTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    ProgramasMenuTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        // The program's registration installs its door upward; the test's
        // area and rights go over the program's screens.
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // The data modules of the modules, as the window makes them once
        // the company is active (the maintenance one replaces the
        // fixture's).
        TModuloDatosModulo::CrearModulosRegistrados(inic.get());
        md = MDMantenimiento;
        ASSERT_TRUE(md);
        ASSERT_TRUE(MDCalidad);
        ASSERT_NO_FATAL_FAILURE(FilasDemostracion());

        menu = std::make_unique<TfMANTMENU>();
        menu->ArranqueAlMostrar = false;
        // The rights of the user of the run, as after the log-in.
        PuertaPantallasPrueba().OnAccesoProgramaAutorizado = [](const QString&, const QString& Titulo,
                                                                const QString& Opciones) {
            return ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, Opciones);
        };
        // The message box exists before the windows are counted.
        fw::ui::TMessageService::Instance().CajaMensajes();
    }
    // The windows go, the launcher forgets the classes and the door upward
    // goes back to its defaults, as the next test expects.
    void TearDown() override
    {
        menu.reset();
        CerrarArea({});
        Procesar();
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        delete MDCalidad;
        delete MDAlmacen;
        MantenimientoTest::TearDown();
    }

    void FilasDemostracion()
    {
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, CodigoUsuario, TarifaHoraria) VALUES (?, ?, ?, ?)"),
            {1, QStringLiteral("Juan Martínez Ruiz"), QStringLiteral("JEFE"), 32.5});
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, CodigoUsuario, TarifaHoraria) VALUES (?, ?, ?, ?)"),
            {2, QStringLiteral("Ana López García"), QString(), 28});
        Sql(QStringLiteral("INSERT INTO TEXTO (Codigo, Tipo, Descripcion, Texto) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("ENGRASE"), QString(), QStringLiteral("Engrase general"),
             QStringLiteral("Engrasar guías y husillos.")});
        Sql(QStringLiteral("INSERT INTO METOCALI (Codigo, Descripcion, Procedimiento) VALUES (?, ?, ?)"),
            {QStringLiteral("PIE-REY"), QStringLiteral("Pie de rey"), QStringLiteral("Contra bloques patrón.")});
        Sql(QStringLiteral("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, "
                           "OperacionSeguridad, OperacionReforma) VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("ENGR"), QStringLiteral("Engrase general"), 1, QStringLiteral("Meses"),
             QStringLiteral("NO"), QStringLiteral("NO")});
        Equipo(QStringLiteral("CNC-01"), F(2024, 6, 15));
        Equipo(QStringLiteral("PRE-01"), F(2023, 3, 1));
        Plan(QStringLiteral("CNC-01"), 10, QStringLiteral("ENGR"), 1, QStringLiteral("Meses"));
        Plan(QStringLiteral("PRE-01"), 10, QStringLiteral("ENGR"), 100, QStringLiteral("Horas"));
        Uso(1, F(2026, 6, 1), QStringLiteral("PRE-01"), QStringLiteral("Horas"), 60);
        Parte(1, F(2026, 5, 15), QStringLiteral("Preventivo"), QStringLiteral("CNC-01"), 10, 0,
              QStringLiteral("Meses"));
        Averia(1, QStringLiteral("PRE-01"), QStringLiteral("Pendiente"));
    }

    // The items of the menu whose form class is registered, in menu order.
    QList<QAction*> ProgramasRegistrados() const
    {
        QList<QAction*> r;
        for (QAction* a : menu->findChildren<QAction*>()) {
            const QString clase = a->property("ClaseForm").toString();
            if (!clase.isEmpty() && TModuloDatos::ClaseFormularioRegistrada(clase))
                r << a;
        }
        return r;
    }
    static QString Titulo(QAction* Item) { return TModuloDatos::ExtraerCaptiondeArbol(Item).remove(u'&'); }
    // The caption the form gives itself: its menu title, but for the form
    // whose own caption is written without the accent.
    static QString Caption(QAction* Item)
    {
        if (Item->property("NombreForm").toString() == QLatin1String("fCALIMECA"))
            return QStringLiteral("Maestro de Metodos de Calibración");
        if (Item->property("NombreForm").toString() == QLatin1String("fMANTLPMO"))
            return QStringLiteral("Listado de Partes de Operaciónes (Equipos)");
        // The pick-up notice's item bears the title of its right.
        if (Item->property("NombreForm").toString() == QLatin1String("fODETLAVI"))
            return QStringLiteral("Listado de Documento de Aviso a Transportista");
        return Titulo(Item);
    }
    // The messages shown that tell of something wrong: every one but the
    // notices of options not built yet.
    static QStringList Anomalias()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            if (!m.Texto.contains(QLatin1String("no está disponible")))
                r << m.Tipo + u':' + m.Texto;
        return r;
    }
    static QSet<QWidget*> VentanasVisibles()
    {
        QSet<QWidget*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                r.insert(w);
        return r;
    }

    std::unique_ptr<TfMANTMENU> menu;
};

// The program's registration run a second time registers nothing more:
// each form class once, each module's data module once, created once each
// (the warehouse's first, accounting's, purchasing's and the supplier
// offers' next, then quality's before maintenance's) when the window makes
// them.
TEST_F(ProgramasMenuTest, RegisteringTheProgramTwiceRegistersEachFormAndDataModuleOnce)
{
    RegistrarModulosPrograma();
    for (const char* clase : kClasesRegistradas)
        EXPECT_TRUE(TModuloDatos::ClaseFormularioRegistrada(QLatin1String(clase))) << clase;
    EXPECT_EQ(
        TModuloDatosModulo::CreacionesRegistradas(),
        (QStringList{QStringLiteral("MDAlmacen"), QStringLiteral("MDContabilidad"), QStringLiteral("MDCompras"),
                     QStringLiteral("MDOfProveedor"), QStringLiteral("MDProduccion"), QStringLiteral("MDCalidad"),
                     QStringLiteral("MDFabricacion"), QStringLiteral("MDMantenimiento"), QStringLiteral("MDOfertas"),
                     QStringLiteral("MDPedidos"), QStringLiteral("MDFacturacion"), QStringLiteral("MDTicketBAI"),
                     QStringLiteral("MDOdette"), QStringLiteral("MDServiciosWeb"),
                     QStringLiteral("MDPresencia"), QStringLiteral("MDPresenciaExt")}));

    TModuloDatosModulo::CrearModulosRegistrados(inic.get());
    QStringList vivos;
    for (const TModuloDatosModulo* m : TModuloDatosModulo::ModulosActivos())
        vivos << m->objectName();
    EXPECT_EQ(
        vivos,
        (QStringList{QStringLiteral("MDAlmacen"), QStringLiteral("MDContabilidad"), QStringLiteral("MDCompras"),
                     QStringLiteral("MDOfProveedor"), QStringLiteral("MDProduccion"), QStringLiteral("MDCalidad"),
                     QStringLiteral("MDFabricacion"), QStringLiteral("MDMantenimiento"), QStringLiteral("MDOfertas"),
                     QStringLiteral("MDPedidos"), QStringLiteral("MDFacturacion"),
                     QStringLiteral("MDPresencia"), QStringLiteral("MDPresenciaExt")}));
    EXPECT_EQ(MDCalidad->objectName(), QStringLiteral("MDCalidad"));
    md = MDMantenimiento;
    ASSERT_TRUE(md);
    EXPECT_TRUE(md->property("ModuloDeDatos").toBool());
}

TEST_F(ProgramasMenuTest, EveryRegisteredProgramOpensAndClosesCleanly)
{
    const QList<QAction*> items = ProgramasRegistrados();
    QSet<QString> clases;
    for (QAction* a : items)
        clases.insert(a->property("ClaseForm").toString());
    for (const char* c : kClasesRegistradas)
        EXPECT_TRUE(clases.contains(QLatin1String(c))) << c;

    const QSet<QWidget*> ventanasAntes = VentanasVisibles();
    for (QAction* item : items) {
        const QString nombreForm = item->property("NombreForm").toString();
        SCOPED_TRACE(nombreForm.toStdString());
        Limpiar();
        Responder(QStringList(10, QStringLiteral("NO")));

        item->trigger();
        Procesar();
        const QList<QMdiSubWindow*> abiertas = area->subWindowList();
        ASSERT_EQ(abiertas.size(), 1);
        QPointer<QWidget> form = abiertas.first()->widget();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), nombreForm);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), Caption(item));
        EXPECT_EQ(Anomalias(), QStringList()) << "al abrir";
        // A control no layout took stays where Qt puts a new child, over
        // the window's top corner and whatever is drawn there.
        QStringList sueltos;
        for (QWidget* w : form->findChildren<QWidget*>())
            if (w->isVisible() && !w->isWindow() && w->geometry() == QRect(0, 0, 100, 30))
                sueltos << w->objectName() + QLatin1Char('(') + QLatin1String(w->metaObject()->className())
                               + QLatin1Char(')');
        EXPECT_EQ(sueltos, QStringList());

        Limpiar();
        QPointer<QMdiSubWindow> ventana = abiertas.first();
        if (auto* f = qobject_cast<fw::ui::TForm*>(form.data()))
            EXPECT_TRUE(f->Cerrar());
        else
            EXPECT_TRUE(ventana->close());
        Procesar();
        EXPECT_TRUE(area->subWindowList().isEmpty());
        EXPECT_FALSE(ventana);
        EXPECT_FALSE(form);
        EXPECT_EQ(Anomalias(), QStringList()) << "al cerrar";
        EXPECT_EQ(VentanasVisibles(), ventanasAntes);
    }
}

// The registered windows a user does not open by themselves: each is
// opened by another window (or a handler of the menu) with what it works
// on, and why.
const char* const kAbiertasDesdeOtras[] = {
    // The queries of the article master's article (its "Consultas").
    "TfALMACEXI", "TfALMASART", "TfPRODCDIS", "TfPRODOFAR", "TfPRODOEXP", "TfPRODOIMP", "TfPRODVSUP",
    "TfCCOMFAC3", // the invoicing of receipts: made for one run, no window
    "TfCCOMIPEC", // the customer order whose lines a purchase order takes
    "TfCCOMIPED", // the orders a receipt takes
    "TfCCOMVENC", // the due dates computed for a purchase invoice
    "TfOPROIOFE", // the lines a supplier offer takes
    "TfOPROISOL", // the lines a request for offers takes
    "TfOCLIMAUX", // the margins of a customer offer
    "TfCONTIANA", // the analytic distribution of an amount being posted
    "TfGENEACER", // the About box of "&Ayuda"
    "TfGENECUSR", // "Configuración &Personal", through its handler
    "TfGENEEXPR", // the expression builder of a field
    "TfGENEDOCE", // the electronic documents of a record
    "TfGENECONT", // the contact persons of a record
    "TfGENECINF", // the users' own reports, from their own menu entries
    "TfGENEUINF", // the same, a report run
    "TfGENEUSQL", // the same, a statement run
};

// Every window the program registers that a user opens by itself has its
// item in the menu: walked over the launcher's registration, so that a
// window registered without an item is found.
TEST_F(ProgramasMenuTest, EveryRegisteredWindowAUserOpensByItselfHasItsMenuItem)
{
    QSet<QString> enMenu;
    for (QAction* a : menu->findChildren<QAction*>())
        if (!a->property("ClaseForm").toString().isEmpty())
            enMenu.insert(a->property("ClaseForm").toString());
    QStringList desdeOtras;
    for (const char* c : kAbiertasDesdeOtras)
        desdeOtras << QLatin1String(c);
    const QStringList registradas = ClasesFormularioRegistradas();
    ASSERT_TRUE(registradas.contains(QStringLiteral("TfCCOMPEDI")));
    QStringList sinItem;
    for (const QString& c : registradas)
        if (!enMenu.contains(c) && !desdeOtras.contains(c))
            sinItem << c;
    EXPECT_EQ(sinItem, QStringList());
    // And the list of the others names registered windows only.
    for (const QString& c : std::as_const(desdeOtras))
        EXPECT_TRUE(registradas.contains(c)) << c.toStdString();
}

// An entry window opened from the menu on a company without a document of
// its kind is ready for the first one; with one to show it shows it.
TEST_F(ProgramasMenuTest, AnEntryWindowWithNothingToShowOpensReadyForANewRecord)
{
    const struct {
        const char* Item;
        const char* Form;
    } casos[] = {{"IntroduccindePedidosaProveedor1", "fCCOMPEDI"},
                 {"IntroduccindeRegistrosdeEntrada1", "fCCOMRECE"},
                 {"MaestrodeGamasdeControl1", "fCALIGAMA"},
                 {"IntroduccindeInspecciones1", "fCALIINSP"},
                 {"IntroduccindeInformesdeNoConformidad1", "fCALINCON"}};
    Responder(QStringList(10, QStringLiteral("NO")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Form);
        Limpiar();
        QAction* item = menu->ItemMenu(QLatin1String(c.Item));
        ASSERT_TRUE(item);
        item->trigger();
        Procesar();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QPointer<QWidget> form = area->subWindowList().first()->widget();
        EXPECT_EQ(form->objectName(), QLatin1String(c.Form));
        auto* tabla = form->findChild<TZRBTable*>(QStringLiteral("Table1"));
        ASSERT_TRUE(tabla);
        EXPECT_EQ(tabla->State(), fw::dataset::TDataSetState::dsInsert);
        EXPECT_EQ(Anomalias(), QStringList());
        // Closed untouched, it leaves nothing behind and asks nothing.
        EXPECT_TRUE(qobject_cast<fw::ui::TForm*>(form.data())->Cerrar());
        Procesar();
        EXPECT_FALSE(form);
        EXPECT_EQ(Anomalias(), QStringList());
    }
    // A control range there: the master shows it, as it is.
    Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Descripcion) VALUES (?, ?)"),
        {QStringLiteral("GC-7"), QStringLiteral("Control de bridas")});
    menu->ItemMenu(QStringLiteral("MaestrodeGamasdeControl1"))->trigger();
    Procesar();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* tabla = area->subWindowList().first()->widget()->findChild<TZRBTable*>(QStringLiteral("Table1"));
    ASSERT_TRUE(tabla);
    EXPECT_EQ(tabla->State(), fw::dataset::TDataSetState::dsBrowse);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("GC-7"));
}

// A document query opened from the menu that finds nothing: its "Acceder"
// opens the entry window of its documents and leaves it open, ready for a
// new one, beside the query.
TEST_F(ProgramasMenuTest, AQuerysAccessWithNoRowOpensTheEntryWindowOnANewRecord)
{
    const struct {
        const char* Item;
        const char* Consulta;
        const char* Boton;
        const char* Entrada;
    } casos[] = {{"ConsultadePedidosaProveedor1", "fCCOMCPED", "pbAccederA_IntroduccionPedido", "fCCOMPEDI"},
                 {"ConsultadeRegistrosdeEntrada1", "fCCOMCREC", "pbAccederA_IntroduccionRegistrosEntrada",
                  "fCCOMRECE"},
                 {"ConsultadeInformesdeNoConformidad1", "fCALICINC", "pbAccederA_IntroduccionNoConformidad",
                  "fCALINCON"}};
    Responder(QStringList(10, QStringLiteral("NO")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Consulta);
        Limpiar();
        QAction* item = menu->ItemMenu(QLatin1String(c.Item));
        ASSERT_TRUE(item);
        item->trigger();
        Procesar();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QPointer<QWidget> consulta = area->subWindowList().first()->widget();
        ASSERT_EQ(consulta->objectName(), QLatin1String(c.Consulta));
        auto* aplicar = consulta->findChild<QAbstractButton*>(QStringLiteral("pbAplicar"));
        ASSERT_TRUE(aplicar);
        QTest::mouseClick(aplicar, Qt::LeftButton);
        Procesar();
        auto* rejilla = consulta->findChild<TZRBDBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(rejilla);
        ASSERT_TRUE(rejilla->model());
        EXPECT_EQ(rejilla->model()->rowCount(), 0);
        auto* acceder = consulta->findChild<QAbstractButton*>(QLatin1String(c.Boton));
        ASSERT_TRUE(acceder);
        QTest::mouseClick(acceder, Qt::LeftButton);
        Procesar();
        QPointer<QWidget> entrada;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(c.Entrada))
                entrada = sub->widget();
        ASSERT_TRUE(entrada);
        auto* tabla = entrada->findChild<TZRBTable*>(QStringLiteral("Table1"));
        ASSERT_TRUE(tabla);
        EXPECT_EQ(tabla->State(), fw::dataset::TDataSetState::dsInsert);
        EXPECT_TRUE(consulta);
        EXPECT_EQ(Anomalias(), QStringList());
        // Closed untouched, both go and nothing is left behind.
        EXPECT_TRUE(qobject_cast<fw::ui::TForm*>(entrada.data())->Cerrar());
        EXPECT_TRUE(qobject_cast<fw::ui::TForm*>(consulta.data())->Cerrar());
        Procesar();
        EXPECT_FALSE(entrada);
        EXPECT_FALSE(consulta);
        EXPECT_EQ(Anomalias(), QStringList());
    }
}

// The settings of the user, the general parameters and the About box open
// from their items as the program registers them.
TEST_F(ProgramasMenuTest, SettingsParametersAndAboutOpenFromTheirMenuItems)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    QFile ini(ConfiguracionPrograma().ArchivoINI());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Configuración]\r\n");
    ini.close();
    Responder(QStringList(5, QStringLiteral("NO")));
    const struct {
        const char* Item;
        const char* Form;
        const char* Caption;
    } casos[] = {{"ConfiguracionPersonal", "fGENECUSR", "Configuración Personal"},
                 {"Globales1", "fGENEPARA", "Parámetros Globales"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Item);
        Limpiar();
        QAction* item = menu->ItemMenu(QLatin1String(c.Item));
        ASSERT_TRUE(item);
        item->trigger();
        Procesar();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QWidget* form = area->subWindowList().first()->widget();
        EXPECT_EQ(form->objectName(), QLatin1String(c.Form));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(Mostrados(), QStringList());
        EXPECT_TRUE(qobject_cast<fw::ui::TForm*>(form)->Cerrar());
        Procesar();
    }

    Limpiar();
    menu->ItemMenu(QStringLiteral("AcercadeMenu"))->trigger();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList());
    TfGENEACER* acerca = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<TfGENEACER*>(w); a && a->isVisible())
            acerca = a;
    ASSERT_TRUE(acerca);
    EXPECT_TRUE(acerca->Version->text().startsWith(NombreProducto + u' ' + EtiquetaVersion + QStringLiteral(" - (")));
    acerca->close();
    Procesar();
}

// A working session: every program open at once, each item again bringing
// its open window to the front, then every window closed in turn.
TEST_F(ProgramasMenuTest, ProgramsStayOpenTogetherAndCloseInTurn)
{
    const QList<QAction*> items = ProgramasRegistrados();
    ASSERT_FALSE(items.isEmpty());
    Responder(QStringList(30, QStringLiteral("NO")));
    for (QAction* item : items) {
        item->trigger();
        Procesar();
    }
    ASSERT_EQ(area->subWindowList().size(), items.size());
    EXPECT_EQ(Anomalias(), QStringList());

    QAction* primero = items.first();
    primero->trigger();
    Procesar();
    EXPECT_EQ(area->subWindowList().size(), items.size());
    ASSERT_TRUE(area->activeSubWindow());
    EXPECT_EQ(area->activeSubWindow()->widget()->objectName(), primero->property("NombreForm").toString());

    QList<QPointer<QWidget>> forms;
    for (QMdiSubWindow* sub : area->subWindowList())
        forms << sub->widget();
    for (const QPointer<QWidget>& form : forms) {
        ASSERT_TRUE(form);
        SCOPED_TRACE(form->objectName().toStdString());
        auto* f = qobject_cast<fw::ui::TForm*>(form.data());
        EXPECT_TRUE(f ? f->Cerrar() : form->parentWidget()->close());
        Procesar();
        EXPECT_FALSE(form);
    }
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(Anomalias(), QStringList());
}

TEST_F(ProgramasMenuTest, ProgramRefusedByTheProfileOpensNoForm)
{
    const QList<QAction*> items = ProgramasRegistrados();
    ASSERT_FALSE(items.isEmpty());
    QStringList titulos;
    for (QAction* a : items)
        titulos << Titulo(a);
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  QStringLiteral("UPDATE USUARIO SET ProgramasNoAccesibles = ? WHERE Codigo = ?"),
                  QStringLiteral("DatabaseGeneral"), QString(),
                  {titulos.join(QLatin1String("\r\n")), QStringLiteral("JEFE")}),
              QString());

    for (QAction* item : items) {
        SCOPED_TRACE(item->property("NombreForm").toString().toStdString());
        Limpiar();
        item->trigger();
        Procesar();
        EXPECT_TRUE(area->subWindowList().isEmpty());
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("I:Vd. no tiene acceso al programa ") + Titulo(item)});
    }
}

// A program whose grid takes its layout back hides, as the program is
// registered, the controls the user may not see, even with the hiding of
// controls at form set-up switched off.
TEST_F(ProgramasMenuTest, AGridsLayoutAppliedHidesWhatTheUserMayNotSee)
{
    modulo->GrabarConfiguracionUsuario(QStringLiteral("JEFE"), QStringLiteral("ControlesNoVisibles"),
                                       QStringLiteral("fMANTCAVE.EditDesdeEquipo"));
    QAction* item = nullptr;
    for (QAction* a : ProgramasRegistrados())
        if (a->property("NombreForm").toString() == QLatin1String("fMANTCAVE"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    Procesar();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QWidget* form = area->subWindowList().first()->widget();
    auto* desde = form->findChild<QWidget*>(QStringLiteral("EditDesdeEquipo"));
    auto* hasta = form->findChild<QWidget*>(QStringLiteral("EditHastaEquipo"));
    ASSERT_TRUE(desde && hasta);
    EXPECT_TRUE(desde->isHidden());
    EXPECT_FALSE(hasta->isHidden());
    EXPECT_EQ(Anomalias(), QStringList());
}

// The record menus of every program (the menus of the form's own bar that
// merge into the record group of the main window), as "name|caption|key",
// the key as the menu shows it.
QStringList MenusRegistro(QWidget* Form)
{
    QStringList r;
    auto* barra = Form->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    if (!barra)
        return r;
    for (QAction* menu : barra->actions()) {
        if (!menu->menu() || menu->property("GroupIndex").toInt() != 3)
            continue;
        r << QStringLiteral("[") + menu->text() + u']';
        for (QAction* a : menu->menu()->actions())
            r << (a->isSeparator()
                      ? QStringLiteral("-")
                      : a->objectName() + u'|' + a->text() + u'|' + a->shortcut().toString(QKeySequence::NativeText));
    }
    return r;
}

// Every program's record menu is one of three, built by one routine each,
// item for item: the masters' "&Ficha", the same with "Preseleccionar
// Datos..." (F10) where the form preselects (the plan, the work reports),
// and the query screens' filters; the keys are the items' own shortcuts,
// never written into a caption.
TEST_F(ProgramasMenuTest, EveryRecordMenuShowsItsItemsAndKeysAsTheOthersOfItsKind)
{
    const QStringList ficha = {
        "[&Ficha]",
        "|Campos de Usuario|Ctrl++",
        "-",
        "IralPaneldeControl1|&Ir al Panel de Control|F3",
        "-",
        "Agregar|&Agregar|F5",
        "Eliminar1|&Eliminar|F6",
        "EliminacionMultiple1|Eliminación &Múltiple...|",
        "-",
        "Buscar|&Buscar Registro...|F11",
        "FiltrarRegistros1|&Filtrar Registros...|F12",
        "CopiarRegistrosaOtrasEmpresas1|Copiar &Registros a Otras Empresas...|",
        "-",
        "CancelarEdicion1|&Cancelar Edición|Esc",
        "ListadoProgramable1|Listado &Programable...|",
        "-",
        "DocumentacionElectronica1|&Documentación Electrónica...|",
        "-",
        "Cerrar1|C&errar|",
    };
    QStringList preseleccion = ficha;
    preseleccion.insert(preseleccion.indexOf("Buscar|&Buscar Registro...|F11"),
                        "PreseleccionarDatos1|Preseleccionar Datos...|F10");
    const QStringList filtros = {
        "FiltrarRegistros1|&Filtrar Registros...|F12",
        "FiltrarRegistrosporValorIgualA|Filtrar Registros por Valor &Igual a...|Ctrl+I",
        "FiltrarRegistrosporValorDesde|Filtrar Registros por Valor &Desde...|Ctrl+D",
        "FiltrarRegistrosporValorHasta|Filtrar Registros por Valor &Hasta...|Ctrl+H",
        "-",
        "CancelarFiltros1|&Cancelar Filtros|",
    };
    const QStringList pizarra = QStringList{"[&Pizarra]"} + filtros;
    const QStringList consulta = QStringList{"[&Consulta]"} + filtros
                                 + QStringList{"-", "RestaurarConfiguracinOriginalRejilla1|&Restaurar Configuración "
                                                    "Original Rejilla|"};
    const QStringList ninguno;
    // The document queries (the offer-line query; the offer query adds its
    // detail and history items before the grid's restore item).
    const QStringList documentos = {
        "[&Consulta]",
        "ExportarAExcelMenu|Exportar a Excel|",
        "PreguntarIAMenu|Preguntar a la IA|",
        "-",
        "FiltrarRegistros1|&Filtrar Registros...|",
        "FiltrarRegistrosporValorIgualA|Filtrar Registros por Valor &Igual a...|Ctrl+I",
        "FiltrarRegistrosporValorDesde|Filtrar Registros por Valor &Desde...|Ctrl+D",
        "FiltrarRegistrosporValorHasta|Filtrar Registros por Valor &Hasta...|Ctrl+H",
        "CancelarFiltros1|Cancelar Filtros|",
        "-",
        "RestaurarConfiguracinOriginalRejilla1|&Restaurar Configuración Original Rejilla|",
    };
    QStringList ofertas = documentos;
    ofertas.insert(ofertas.size() - 1, "VerDetalledeOferta|&Ver Detalle de Oferta|");
    ofertas.insert(ofertas.size() - 1, "VerRevisionesdeOferta|Ver Historial de Revisiones de la Oferta|");
    // The order-line query adds the shipped detail and its multiple selection.
    QStringList lineasPedido = documentos;
    lineasPedido.insert(lineasPedido.size() - 1, "VerDetalledeCantidadEnviada1|&Ver Detalle de Cantidad Enviada|");
    lineasPedido.insert(lineasPedido.size() - 1, "SeleccionMultiple1|&Selección Múltiple|");
    lineasPedido.insert(lineasPedido.size() - 1,
                        "DarPorTerminadas1|Dar por &Terminadas las líneas seleccionadaas|");
    // The supplier-offer query adds the offer's detail; the purchase-invoice
    // query the detail of a receipt, last.
    QStringList ofertasProveedor = documentos;
    ofertasProveedor.insert(ofertasProveedor.size() - 1, "VerDetalledeOferta|&Ver Detalle de Oferta|");
    QStringList facturasCompra = documentos;
    facturasCompra << "VerDetalledeAlbaran|&Ver Detalle de Albarán|";
    // The purchase-order query adds the order's lines; its line query the
    // receipts of a line.
    QStringList pedidosCompra = documentos;
    pedidosCompra.insert(pedidosCompra.size() - 1, "VerDetalledePedido|&Ver Detalle de Pedido|");
    QStringList lineasPedidoCompra = documentos;
    lineasPedidoCompra.insert(lineasPedidoCompra.size() - 1,
                              "VerDetalledeCantidadRecibida1|&Ver Detalle de Cantidad Recibida|");
    const struct {
        const char* Form;
        const QStringList& Menu;
    } casos[] = {
        {"fGENEMTEX", ficha},
        {"fCCOMOPER", ficha},
        {"fGENEGANA", ficha},
        {"fCALIEQUI", ficha},
        {"fMANTOPER", ficha},
        {"fCALIMECA", ficha},
        {"fMANTAVER", ficha},
        {"fMANTPMAN", preseleccion},
        {"fMANTPAOP", preseleccion},
        {"fMANTPATA", preseleccion},
        {"fMANTPAUS", preseleccion},
        {"fMANTCAVE", consulta},
        {"fMANTPIZA", pizarra},
        {"fALMAARTI", ficha},
        // The general parameters edit one record in place: no record menu.
        {"fGENEPARA", ninguno},
        // The SQL console keeps its own menus.
        {"fGENECSQL", ninguno},
        // The consistency check is a process window: options and buttons.
        {"fGENEBIRR", ninguno},
        {"fMANTPAMA", preseleccion},
        {"fCALICALB", ficha},
        // The maintenance parameters and the listings have no record menu.
        {"fMANTPARA", ninguno},
        {"fMANTLDPL", ninguno},
        {"fMANTLDRE", ninguno},
        {"fMANTLDAV", ninguno},
        {"fCALILFVE", ninguno},
        {"fMANTLEEQ", ninguno},
        {"fMANTLPMO", ninguno},
        {"fMANTLPTA", ninguno},
        {"fMANTLPUS", ninguno},
        {"fMANTLPMA", ninguno},
        {"fMANTLRCA", ninguno},
        {"fMANTIMRE", ninguno},
        {"fCALIPLCA", ninguno},
        {"fCALILIEQ", ninguno},
        {"fMANTLPIZ", ninguno},
        // The warehouse's movements and its two listings.
        {"fALMAMOVI", ficha},
        {"fALMALDMO", ninguno},
        {"fALMALFAR", ninguno},
        // The supplier master.
        {"fCCOMPROV", ficha},
        // The offers to customers.
        {"fOCLIOFER", ficha},
        // Its document printout.
        {"fOCLILDOF", ninguno},
        // The templates of project orders.
        {"fFABRORDP", ficha},
        // The supplier offers.
        {"fOPROOFER", ficha},
        // The customer orders.
        {"fPEDIPEDI", ficha},
        // The delivery notes.
        {"fFACTALBA", ficha},
        // The routings master.
        {"fPRODRUTA", ficha},
        // The release of work orders and its two printouts.
        {"fPRODORDA", ninguno},
        {"fPRODLDOF", ninguno},
        {"fPRODLDHR", ninguno},
        // The search of production irregularities is a process window.
        {"fPRODBIRR", ninguno},
        // The listing of the offer lines' routes.
        {"fPRODLDRA", ninguno},
        // The route sheets of the offer lines' routes.
        {"fPRQRLDR2", ninguno},
        // The customer-offer queries.
        {"fOCLICOFE", ofertas},
        {"fOCLIDOFE", documentos},
        // The delivery-note line query.
        {"fFACTDALB", documentos},
        // The order confirmation listing and the order-line query.
        {"fPEDILCNF", ninguno},
        {"fPEDIDPED", lineasPedido},
        // The shipping labels: the packages window and the label listing.
        {"fFACTEENV", ninguno},
        {"fFACTLEEN", ninguno},
        // The delivery-note, packing-list and invoice listings.
        {"fFACTLALB", ninguno},
        {"fFACTLPAQ", ninguno},
        {"fFACTLFAC", ninguno},
        // The ODETTE label listing.
        {"fODETLETI", ninguno},
        // The EDI message configurations, the import of a message and the
        // FTP mailbox.
        {"fODETCFGM", ficha},
        {"fODETIMPE", ninguno},
        {"fODETCFTP", ninguno},
        // The delivery schedules' master and its two printouts.
        {"fODETDELI", ficha},
        {"fODETLDEL", ninguno},
        {"fODETLDCP", ninguno},
        // The packing list of a delivery note.
        {"fFACTEMPA", ficha},
        // The packing list's labels, pick-up notice and EDI despatch document.
        {"fFACTLETQ", ninguno},
        {"fODETLAVI", ninguno},
        {"fODETLALB", ninguno},
        // The EDI exports of despatch advice and order responses.
        {"fODETEDES", ninguno},
        {"fODETEORSS", ninguno},
        // The transport documents.
        {"fFACTFDCA", ficha},
        // The masters of control ranges, specifications and print templates.
        {"fCALIGAMA", ficha},
        {"fCCOMEPRA", ficha},
        {"fPRODEOPA", ficha},
        {"fFACTECLA", ficha},
        {"fGENEIMPR", ficha},
        // Purchase orders, receipts, the purchase invoices' record,
        // inspections and non-conformities.
        {"fCCOMPEDI", ficha},
        {"fCCOMRECE", ficha},
        {"fCCOMHFAC", ficha},
        {"fCALIINSP", ficha},
        {"fCALINCON", ficha},
        // The purchasing and quality listings and queries.
        {"fCCOMLDOC", ninguno},
        {"fCCOMCPED", pedidosCompra},
        {"fCCOMDPED", lineasPedidoCompra},
        {"fCCOMLDRE", ninguno},
        {"fCCOMLETI", ninguno},
        {"fCCOMCREC", documentos},
        {"fCCOMLFAC", ninguno},
        {"fCCOMCFAC", facturasCompra},
        {"fCCOMLDSO", ninguno},
        {"fCCOMLDH1", ninguno},
        {"fCCOMLDH2", ninguno},
        {"fOPROCOFE", ofertasProveedor},
        {"fOPRODOFE", documentos},
        {"fOPROLDOF", ninguno},
        {"fOPROLDSO", ninguno},
        {"fCALILGAM", ninguno},
        {"fCALILINS", ninguno},
        {"fCALILETI", ninguno},
        {"fCALILDNC", ninguno},
        {"fCALICINC", documentos},
        {"fCALILCER", ninguno},
    };
    const QList<QAction*> items = ProgramasRegistrados();
    ASSERT_EQ(items.size(), int(std::size(casos)));
    for (QAction* item : items) {
        const QString nombre = item->property("NombreForm").toString();
        SCOPED_TRACE(nombre.toStdString());
        const auto* caso = std::find_if(std::begin(casos), std::end(casos),
                                        [&](const auto& c) { return nombre == QLatin1String(c.Form); });
        ASSERT_NE(caso, std::end(casos));
        Responder(QStringList(10, QStringLiteral("NO")));
        item->trigger();
        Procesar();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QPointer<QWidget> form = area->subWindowList().first()->widget();
        ASSERT_TRUE(form);
        const QStringList menu = MenusRegistro(form);
        EXPECT_EQ(menu, caso->Menu) << Lista(menu);
        for (const QString& linea : menu)
            EXPECT_FALSE(linea.contains(u'\t')) << linea.toStdString();
        auto* f = qobject_cast<fw::ui::TForm*>(form.data());
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->Cerrar());
        Procesar();
        EXPECT_FALSE(form);
    }
}

// The keys the query screens' filter items show filter the grid in both,
// as the items do, instead of doing the key map's other work.
TEST_F(ProgramasMenuTest, TheFilterKeysTheQueryScreensShowFilterTheirGrid)
{
    const struct {
        const char* Form;
        int Tecla;
        const char* Pregunta;
    } casos[] = {
        {"fMANTCAVE", Qt::Key_I, "Introduzca el valor del campo "},
        {"fMANTCAVE", Qt::Key_D, "Introduzca el valor Desde "},
        {"fMANTCAVE", Qt::Key_H, "Introduzca el valor Hasta "},
        {"fMANTPIZA", Qt::Key_I, "Introduzca el valor del campo "},
        {"fMANTPIZA", Qt::Key_D, "Introduzca el valor Desde "},
        {"fMANTPIZA", Qt::Key_H, "Introduzca el valor Hasta "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.Form) + " Ctrl+" + char(caso.Tecla));
        QAction* item = nullptr;
        for (QAction* a : ProgramasRegistrados())
            if (a->property("NombreForm").toString() == QLatin1String(caso.Form))
                item = a;
        ASSERT_TRUE(item);
        item->trigger();
        Procesar();
        ASSERT_EQ(area->subWindowList().size(), 1);
        auto* f = qobject_cast<fw::ui::TForm*>(area->subWindowList().first()->widget());
        ASSERT_TRUE(f);
        auto* aplicar = f->findChild<QAbstractButton*>(QStringLiteral("pbAplicar"));
        auto* rejilla = f->findChild<fw::ui::TDBGrid*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(aplicar && rejilla);
        aplicar->click();
        Procesar();
        ASSERT_GT(rejilla->model()->rowCount(), 0);
        rejilla->setCurrentIndex(rejilla->model()->index(0, 0));
        f->SetActiveControl(rejilla);
        const int columnas = rejilla->horizontalHeader()->count();
        Limpiar();
        Responder({QString()}); // the value asked for is left empty: no filter
        f->PulsarTecla(caso.Tecla, Qt::ControlModifier);
        Procesar();
        const QStringList mostrados = Mostrados();
        ASSERT_EQ(mostrados.size(), 1) << Lista(mostrados);
        EXPECT_TRUE(mostrados.first().contains(QLatin1String(caso.Pregunta))) << Lista(mostrados);
        EXPECT_EQ(rejilla->horizontalHeader()->count(), columnas);
        EXPECT_TRUE(f->Cerrar());
        Procesar();
        EXPECT_TRUE(area->subWindowList().isEmpty());
    }
}

} // namespace
