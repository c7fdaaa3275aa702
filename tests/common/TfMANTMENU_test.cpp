// The main window: its menu tree, the opening of programs through the
// launcher and the rights check, the help and window menus; the status-bar
// messages, the standard form sizes and the visual styles.
#include "common/services/Aspecto.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/QtPrint.h"
#include "tests/fixtures/TestDb.h"

namespace {

// Gives each test a fresh main window, with the message service and the screen gate, both shared
// by the whole process, pointed at it. Tests replace single hooks of the gate when they need a
// refusal.
class MenuPrincipalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers({});
        menu = std::make_unique<TfMANTMENU>();
        // Set before any show(), so that showing the window does not run the log-in and company
        // sequence that the ArranqueMenuTest cases exercise.
        menu->ArranqueAlMostrar = false;
        menu->resize(1200, 800);
        // The hook holds a QPointer, which turns null when the window is destroyed; a plain
        // pointer would dangle in a test that destroys the window itself.
        QPointer<TfMANTMENU> principal(menu.get());
        mensajes.VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };
        // The rights and the launcher are the test's: every program is
        // granted, and only the forms registered with the window exist.
        TPuertaPantallasPrueba& puerta = PuertaPantallasPrueba();
        // The second argument is the program's title, as RefusedProgramOpensNothing reads it.
        puerta.OnAccesoProgramaAutorizado = [](const QString&, const QString&, const QString&) { return true; };
        // Sends the launch back to the window, which builds the form from the factories given to
        // RegistrarFormulario.
        puerta.OnLlamarPrograma = [this](const QString& Clase, const QString& Nombre) {
            return menu->LlamarProgramaMdi(Clase, Nombre);
        };
    }
    void TearDown() override
    {
        // The window goes first, while the gate and the message service it may still call are in
        // place. If the test has already destroyed it, this does nothing.
        menu.reset();
        InstalarPuertaPantallas(nullptr);
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.VentanaPrincipal = nullptr;
        mensajes.Reset();
    }
    // Turns a menu into comparable text: separators become "-" and the ampersands of the access
    // keys stay in the captions.
    static QStringList Captions(const QList<QAction*>& Items)
    {
        QStringList r;
        for (const QAction* a : Items)
            r << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return r;
    }
    // Each message becomes its type, a colon and its text, as in "I:La opción ...", so one
    // comparison covers both kind and wording.
    static QStringList MensajesMostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    // Uses EXPECT because an ASSERT needs a function returning void. The missing name is reported
    // here and the null pointer still goes back to the caller.
    QAction* Item(const char* Nombre) const
    {
        QAction* a = menu->ItemMenu(QString::fromLatin1(Nombre));
        EXPECT_TRUE(a) << Nombre;
        return a;
    }
    std::unique_ptr<TfMANTMENU> menu;
};

TEST_F(MenuPrincipalTest, MenuTreeFollowsTheDesignOrder)
{
    EXPECT_EQ(menu->objectName(), QStringLiteral("fMANTMENU"));
    EXPECT_EQ(menu->TituloForm(), QStringLiteral("Mantenimiento de Equipos"));
    EXPECT_EQ(Captions(menu->menuBar()->actions()), (QStringList{"&Aplicación", "&Tablas", "&Procesos", "&Informes",
                                                                 "&Utilidades", "A&dicional", "&Ventana", "&Ayuda"}));
    auto* aplicacion = menu->findChild<QMenu*>(QStringLiteral("Aplicacion"));
    ASSERT_TRUE(aplicacion);
    EXPECT_EQ(Captions(aplicacion->actions()),
              (QStringList{"&Cambio Empresa", "-", "Configuración &Personal", "-", "Consultas S&QL", "-", "&Salir"}));
    auto* ayuda = menu->findChild<QMenu*>(QStringLiteral("Ayuda1"));
    ASSERT_TRUE(ayuda);
    EXPECT_EQ(Captions(ayuda->actions()),
              (QStringList{"&Indice de Ayuda", "&Ayuda de Menu", "&Ayuda de ...", "-", "Acceso a Soporte Remoto",
                           "Envío de e-Mail a Soporte", "-", "Lo Nuevo de ...", "-", "A&cerca de ..."}));
    auto* procesos = menu->findChild<QMenu*>(QStringLiteral("Procesos1"));
    ASSERT_TRUE(procesos);
    // After a separator, the offers to customers, the customer orders, the
    // delivery notes with their packing lists and shipping labels, the
    // transport documents, the delivery schedules and the offers from
    // suppliers; after another, the purchase orders, the receipts and the
    // purchase invoices' record; after another, the inspections, the
    // non-conformities and the release of work orders; after another, the
    // import of EDI messages, the FTP mailbox and the two EDI exports.
    EXPECT_EQ(procesos->actions().size(), 45);
    const QStringList esperados = {"Introducción de Ofertas a Clientes",
                                   "Listado de Documento de Oferta",
                                   "Introducción de Pedidos de Cliente",
                                   "Introducción de Albaranes",
                                   "Introducción de Lista de Empaque",
                                   "Etiquetas de Envío",
                                   "Introducción de documentos VuRA",
                                   "Maestro de Mensajes EDI de Pedidos de Cliente",
                                   "Introducción de Ofertas de Proveedor",
                                   "-",
                                   "Introducción de Pedidos a Proveedor",
                                   "Introducción de Registros de Entrada (Recepciones)",
                                   "Histórico de Facturas de Compras",
                                   "-",
                                   "Introducción de Inspecciones",
                                   "Introducción de Informes de No Conformidad",
                                   "Lanzamiento de Ordenes de Fabricación",
                                   "-",
                                   "Importación de Mensajes EDI de Pedidos de Cliente",
                                   "Consulta del Buzón FTP",
                                   "Exportación de Mensajes EDI de Expediciones"};
    // The list has 21 entries, so the slice covers positions 23 to 43. The last of the 45 actions,
    // at position 44, is compared on its own. An item inserted before position 23 shifts the whole
    // slice.
    EXPECT_EQ(Captions(procesos->actions()).mid(23, esperados.size()), esperados);
    EXPECT_EQ(procesos->actions().last()->text(),
              QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"));

    // Component names, caption paths (the program titles of the rights).
    const struct {
        const char* Nombre;
        const char* Titulo;
    } casos[] = {
        {"Globales1", "&Parámetros &Globales"},
        {"Aplicacion1", "&Parámetros de Mantenimiento de Equipos"},
        {"MaestrodeArtculos1", "Maestro de &Artículos"},
        {"IntroduccindeOfertasaClientes1", "Introducción de Ofertas a Clientes"},
        {"ListadodeDocumentodeOferta1", "Listado de Documento de Oferta"},
        {"ConsultadeOfertasaCliente1", "Consulta de Ofertas a Cliente"},
        {"ConsultadeDetalledeOfertasaCliente1", "Consulta de Detalle de Ofertas a Cliente"},
        {"ListadodeConfirmacindePedidos1", "Listado de Confirmación de Pedidos"},
        {"ConsultadeDetalledePedidosdeCliente1", "Consulta de Detalle de Pedidos de Cliente"},
        {"ListadodeAlbaranes1", "Listado de Albaranes"},
        {"ListadodeFacturas1", "Listado de Facturas"},
        {"ListadodeListadeEmpaque1", "Listado de Lista de Empaque"},
        {"ListadodeEtiquetasdeEnvo1", "Listado de Etiquetas de Envío"},
        {"ListadodeDocumentodeMensajeEDIdePedidodeCliente1", "Listado de Documento de Mensaje EDI de Pedido de Cliente"},
        {"ListadoComparativodeMensajesEDIconPedidos1", "Listado Comparativo de Mensajes EDI con Pedidos de Cliente"},
        {"ListadodeEtiquetasdeEnvodeListadeEmpaque1", "Listado de Etiquetas de Envío de Lista de Empaque"},
        {"ListadodeAvisoaTransportista1", "Listado de Aviso a Transportista"},
        {"ListadodeDocumentodeExpedicinEDI1", "Listado de Documento de Expedición EDI"},
        {"MaestrodeMensajesEDIdePedidosdeCliente1", "Maestro de Mensajes EDI de Pedidos de Cliente"},
        {"IntroduccindedocumentosVuRA1", "Introducción de documentos VuRA"},
        {"MaestrodeMtodosdeCalibracin1", "Maestro de Métodos de Calibración"},
        {"IntroduccindePartesdeRealizaciondeOperacin1", "Introducción de Partes de Operaciones (Equipos)"},
        {"ListadodeEtiquetasdeEquipos1", "Listado de Etiquetas de Equipos"},
        {"IntroduccindeMovimientos1", "Introducción de Movimientos"},
        {"IntroduccindePlantillasdeOrdenesdeTrabajo1", "Introducción de Plantillas de Ordenes de Trabajo"},
        {"deProduccin1", "Búsqueda de Irregularidades de Producción"},
        {"AplicacionesEspeciales1", "&Aplicaciones Especiales"},
        {"OrganizarIconos1", "&Organizar Iconos"},
        {"AcercadeMenu", "A&cerca de ..."},
        {"MaestrodeConfiguracindeMensajesEDI1", "Maestro de Configuración de Mensajes EDI"},
        {"ImportacindeMensajesEDIdePedidosdeCliente1", "Importación de Mensajes EDI de Pedidos de Cliente"},
        {"ConsultadelBuznFTP1", "Consulta del Buzón FTP"},
        {"ExportacindeMensajesEDIdeExpediciones1", "Exportación de Mensajes EDI de Expediciones"},
        {"ExportacindeMensajesEDIdeRespuestadePedidosdeCliente1",
         "Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"},
    };
    // The title taken from the tree is what the rights check receives: RefusedProgramOpensNothing
    // sees this same text for Globales1. A changed caption therefore changes the title that rights
    // are asked for.
    for (const auto& c : casos) {
        QAction* a = Item(c.Nombre);
        ASSERT_TRUE(a);
        EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(a), QString::fromUtf8(c.Titulo)) << c.Nombre;
    }
    // No company is active without the start-up sequence; after a successful log-in
    // FirstShowLogsInAndActivatesTheFirstCompany finds this item enabled.
    EXPECT_FALSE(Item("CambioEmpresa1")->isEnabled());
    EXPECT_EQ(Item("AyudadeMenu")->shortcut(), QKeySequence(Qt::Key_F1));
}

// The rights are granted here, so the launch goes as far as looking for a form, finds none
// registered and ends in an information message instead of a window.
TEST_F(MenuPrincipalTest, ItemWithoutFormSaysSoAndOpensNothing)
{
    Item("MaestrodeEquipos1")->trigger();
    EXPECT_EQ(MensajesMostrados(),
              QStringList{QStringLiteral("I:La opción «Maestro de Equipos» no está disponible todavía.")});
    EXPECT_TRUE(menu->AreaMdi()->subWindowList().isEmpty());

    // Without clearing, the second comparison would also see the message of the first item.
    fw::ui::TMessageService::Instance().ClearShown();
    // The message carries the title with the captions above the item, not just the item's own
    // text, and without ampersands.
    Item("Globales2")->trigger();
    EXPECT_EQ(
        MensajesMostrados(),
        QStringList{QStringLiteral("I:La opción «Búsqueda de Irregularidades Globales» no está disponible todavía.")});
}

// Pins the order of the launch: the rights are asked first, and a refusal stops it before the
// form's factory is called.
TEST_F(MenuPrincipalTest, RefusedProgramOpensNothing)
{
    QStringList pedidos;
    int creados = 0;
    // A factory is registered on purpose; without one, creados would stay at 0 whatever the rights
    // check answered.
    menu->RegistrarFormulario(QStringLiteral("TfGENEPARA"), [&] {
        ++creados;
        return new QWidget;
    });
    PuertaPantallasPrueba().OnAccesoProgramaAutorizado = [&](const QString&, const QString& Titulo, const QString&) {
        pedidos << Titulo;
        return false;
    };
    Item("Globales1")->trigger();
    // The list holds one title, so the check was asked once, and with the ampersands still in the
    // text.
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("&Parámetros &Globales")});
    EXPECT_EQ(creados, 0);
    EXPECT_TRUE(menu->AreaMdi()->subWindowList().isEmpty());
    EXPECT_TRUE(MensajesMostrados().isEmpty()); // the check itself tells the user
}

TEST_F(MenuPrincipalTest, RegisteredFormOpensOnceAndIsActivatedAgain)
{
    int creados = 0;
    // The counter tells a window brought back from a second one created, which the number of open
    // windows alone would not fully show.
    menu->RegistrarFormulario(QStringLiteral("TfCALIEQUI"), [&] {
        ++creados;
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Maestro de Equipos"));
        return w;
    });
    menu->RegistrarFormulario(QStringLiteral("TfMANTOPER"), [] {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Maestro de Operaciones"));
        return w;
    });
    menu->show();
    Item("MaestrodeEquipos1")->trigger();
    ASSERT_EQ(menu->AreaMdi()->subWindowList().size(), 1);
    QMdiSubWindow* equipos = menu->AreaMdi()->subWindowList().first();
    // The factory gives the widget no object name; opening it sets the class name without its
    // leading T, so TfCALIEQUI becomes fCALIEQUI.
    EXPECT_EQ(equipos->widget()->objectName(), QStringLiteral("fCALIEQUI"));

    Item("MaestrodeOperaciones1")->trigger();
    ASSERT_EQ(menu->AreaMdi()->subWindowList().size(), 2);
    EXPECT_NE(menu->AreaMdi()->activeSubWindow(), equipos);

    // Minimised and no longer active, the window has to be both restored and activated by the
    // second trigger, with no new form built.
    equipos->showMinimized();
    Item("MaestrodeEquipos1")->trigger();
    EXPECT_EQ(creados, 1);
    EXPECT_EQ(menu->AreaMdi()->subWindowList().size(), 2);
    EXPECT_EQ(menu->AreaMdi()->activeSubWindow(), equipos);
    EXPECT_FALSE(equipos->isMinimized());
    EXPECT_TRUE(MensajesMostrados().isEmpty());

    // The window menu lists the open windows, the active one checked.
    menu->OnClickWindowMenu(nullptr);
    auto* ventana = menu->findChild<QMenu*>(QStringLiteral("Ventana1"));
    ASSERT_TRUE(ventana);
    // The first two entries are fixed, so the windows start at position 2, here in the order they
    // were opened.
    const QList<QAction*> items = ventana->actions();
    ASSERT_EQ(Captions(items), (QStringList{"&Organizar Iconos", "-", "Maestro de Equipos", "Maestro de Operaciones"}));
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
    items[3]->trigger();
    EXPECT_EQ(menu->AreaMdi()->activeSubWindow()->windowTitle(), QStringLiteral("Maestro de Operaciones"));

    // With a window open, F1 is the help of the active window.
    menu->Ayuda1Click(nullptr);
    EXPECT_TRUE(Item("Ayudade")->isVisible());
    EXPECT_EQ(Item("Ayudade")->text(), QStringLiteral("A&yuda de Maestro de Operaciones"));
    // F1 moves from one entry to the other instead of being on both: Qt treats a shortcut shared
    // by two enabled actions as ambiguous and triggers neither.
    EXPECT_EQ(Item("Ayudade")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(Item("AyudadeMenu")->shortcut().isEmpty());
    EXPECT_EQ(Item("AyudadeMenu")->text(), QStringLiteral("&Ayuda de Mantenimiento de Equipos"));
    EXPECT_EQ(Item("AcercadeMenu")->text(), QStringLiteral("A&cerca de FORNWIX - Mantenimiento de Equipos"));

    menu->AreaMdi()->closeAllSubWindows();
    // Lets the events left by closing the windows run before the help menu is worked out again.
    QCoreApplication::processEvents();
    // With no window open the entry for the active window is hidden and F1 returns to the menu's
    // own help.
    menu->Ayuda1Click(nullptr);
    EXPECT_FALSE(Item("Ayudade")->isVisible());
    EXPECT_EQ(Item("AyudadeMenu")->shortcut(), QKeySequence(Qt::Key_F1));
}

// Programs opened from the menu land inside the visible area (a form larger
// than it is shrunk to it) and, while the active window is maximized, open
// maximized with the others keeping that state.
// The program ends with a window open whose menus the main window shows:
// the window goes with the main window, and nothing of the half-gone main
// window is asked to hand its menus back.
TEST_F(MenuPrincipalTest, TheMainWindowGoesWithAnOpenWindowWhoseMenusItShows)
{
    menu->RegistrarFormulario(QStringLiteral("TfCALIEQUI"), [] {
        auto* f = new fw::ui::TForm;
        f->setWindowTitle(QStringLiteral("Maestro de Equipos"));
        // This menu belongs to the form; the main window shows it in its own menu bar while the
        // form is active.
        f->MainMenu()->addMenu(QStringLiteral("&Registros"));
        return static_cast<QWidget*>(f);
    });
    menu->show();
    Item("MaestrodeEquipos1")->trigger();
    ASSERT_EQ(menu->AreaMdi()->subWindowList().size(), 1);
    // The case only means something if the form's menu is really in the main bar at this point,
    // hence the ASSERT before the window is destroyed.
    ASSERT_TRUE(Captions(menu->menuBar()->actions()).contains(QStringLiteral("&Registros")))
        << Captions(menu->menuBar()->actions()).join(u' ').toStdString();
    // Destroys the main window with the form still open inside it, the order in which handing the
    // menus back could reach a half-destroyed window. TearDown then finds nothing left to reset.
    menu.reset();
    EXPECT_TRUE(MensajesMostrados().isEmpty());
}

// The three forms cover the three cases: one too large for the area, one that fits but is placed
// outside it, and one opened while the active window is maximized.
TEST_F(MenuPrincipalTest, ProgramsOpenInsideTheVisibleArea)
{
    menu->RegistrarFormulario(QStringLiteral("TfCALIEQUI"), [] {
        auto* w = new QWidget;
        // Larger than the 1000 by 700 main window, so it can only fit by being shrunk.
        w->resize(1500, 1100);
        return w;
    });
    menu->RegistrarFormulario(QStringLiteral("TfMANTOPER"), [] {
        auto* w = new QWidget;
        // Its corner at 1100,700 lies outside the area, but 400 by 300 fits, so it has to be moved
        // and not resized.
        w->setGeometry(1100, 700, 400, 300);
        return w;
    });
    menu->RegistrarFormulario(QStringLiteral("TfMANTPMAN"), [] {
        auto* w = new QWidget;
        w->resize(500, 300);
        return w;
    });
    menu->resize(1000, 700);
    menu->show();
    // The layout has to settle first, or the viewport measured next would not have its final size.
    QCoreApplication::processEvents();
    // Subwindows are children of the viewport, so their geometry is compared in its coordinates,
    // starting at 0,0.
    const QRect visible(QPoint(0, 0), menu->AreaMdi()->viewport()->size());
    Item("MaestrodeEquipos1")->trigger();
    Item("MaestrodeOperaciones1")->trigger();
    // The default order is that of creation, so hijas[0] is the oversized form and hijas[1] the
    // one placed outside.
    const QList<QMdiSubWindow*> hijas = menu->AreaMdi()->subWindowList();
    ASSERT_EQ(hijas.size(), 2);
    for (const QMdiSubWindow* sub : hijas) {
        EXPECT_TRUE(visible.contains(sub->geometry())) << sub->widget()->objectName().toStdString();
        EXPECT_FALSE(sub->isMaximized());
    }
    EXPECT_EQ(hijas[1]->widget()->size(), QSize(400, 300));

    hijas[0]->showMaximized();
    // The state of the new window follows the active one, and the second form was active until
    // now; the maximized window has to be made active before the next launch.
    menu->AreaMdi()->setActiveSubWindow(hijas[0]);
    Item("PlandeMantenimientoPreventivo1")->trigger();
    QMdiSubWindow* plan = menu->AreaMdi()->activeSubWindow();
    ASSERT_TRUE(plan && plan->widget()->objectName() == QStringLiteral("fMANTPMAN"));
    EXPECT_TRUE(plan->isMaximized());
    EXPECT_EQ(plan->geometry(), visible);
    // Going back to the earlier window must find it still maximized and filling the area, although
    // the new one took over the activity in between.
    menu->AreaMdi()->setActiveSubWindow(hijas[0]);
    EXPECT_TRUE(hijas[0]->isMaximized());
    EXPECT_EQ(hijas[0]->geometry(), visible);
}

// The bar stands alone here, with no main window behind it, and is reused for each case, so each
// message must replace the panels of the one before: three, then one.
TEST_F(MenuPrincipalTest, StatusBarShowsOnePanelPerPiece)
{
    QStatusBar barra;
    const struct {
        const char* Mensaje;
        QStringList Paneles;
    } casos[] = {
        {"Uno|Dos|Tres", {"Uno", "Dos", "Tres"}},
        {"Uno||Tres", {"Uno"}},
        {"", {""}},
        {"|Dos", {"", "Dos"}},
    };
    for (const auto& c : casos) {
        MensajeStatusBar(&barra, QString::fromUtf8(c.Mensaje), QString(), QStringLiteral("SinTraducir"));
        EXPECT_EQ(PanelesStatusBar(&barra), c.Paneles) << c.Mensaje;
    }
    MensajeStatusBar(&barra, QStringLiteral("Grabando registro|123"), QString(), QStringLiteral("SinTraducir"));
    // Each panel is measured with its own font, so a long text is not cut whatever font the
    // platform supplies.
    for (QLabel* panel : barra.findChildren<QLabel*>())
        EXPECT_GE(panel->width(), QFontMetrics(panel->font()).horizontalAdvance(panel->text()));

    // In this mode the text is not split: it goes whole, bar included, to the status bar's own
    // message, and the panels of the previous message are gone.
    barra.setProperty("SimplePanel", true);
    MensajeStatusBar(&barra, QStringLiteral("Todo|junto"), QString(), QStringLiteral("SinTraducir"));
    EXPECT_TRUE(PanelesStatusBar(&barra).isEmpty());
    EXPECT_EQ(barra.currentMessage(), QStringLiteral("Todo|junto"));
}

// The expected rectangles are worked out from the real size of the area, so the test does not
// depend on how much room the platform's menu and status bars take.
TEST_F(MenuPrincipalTest, FormsOpenAtTheStandardSize)
{
    menu->show();
    const QSize cliente = menu->AreaMdi()->size();
    const struct {
        const char* Opciones;
        // The standard form is 969 by 609, centred in the area less 4 pixels each way. In an area
        // 1200 wide its left edge is at (1200 - 4 - 969) / 2 = 113, rounded down.
        QRect Esperado;
    } casos[] = {
        {"", QRect((cliente.width() - 4 - 969) / 2, (cliente.height() - 4 - 609) / 2, 969, 609)},
        {"Fit", QRect(0, 0, cliente.width() - 4, cliente.height() - 4)},
        {"FitHeight", QRect(0, 0, 300, cliente.height() - 4)},
        {"RightSide", QRect(cliente.width() - cliente.width() / 4, 0, cliente.width() / 4, cliente.height())},
    };
    for (const auto& c : casos) {
        auto* form = new QWidget;
        QMdiSubWindow* sub = menu->AreaMdi()->addSubWindow(form);
        // The same starting geometry for every case, away from the corner, so a result cannot
        // match just because nothing was moved.
        sub->setGeometry(5, 5, 300, 200);
        // The form is what is passed, while the checks look at the subwindow around it, which is
        // the one that gets the geometry.
        SetFormDimensionStd(form, QString::fromLatin1(c.Opciones));
        EXPECT_EQ(sub->geometry(), c.Esperado) << c.Opciones;
        // Deleting the subwindow also deletes the form, its child, and leaves the area empty for
        // the next case.
        delete sub;
    }
    auto* fijo = new QWidget;
    QMdiSubWindow* sub = menu->AreaMdi()->addSubWindow(fijo);
    sub->resize(400, 300);
    // Options combine with commas. The size in force is kept and fixed by making the minimum and
    // the maximum equal, so the user cannot stretch the window.
    SetFormDimensionStd(fijo, QStringLiteral("Design,NoSizeable"));
    EXPECT_EQ(sub->minimumSize(), QSize(400, 300));
    EXPECT_EQ(sub->maximumSize(), QSize(400, 300));
}

// The theme, its directory and the application settings belong to the whole process, so they are
// put back after each test; otherwise later tests would run with the test's colours and style
// sheet.
class EstilosTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AplicarTema(QStringLiteral("Windows"));
        SetDirectorioEstilos(QString());
        RestablecerConfiguracionAplicacion();
    }
};

TEST_F(EstilosTest, StyleFileIsReadAndApplied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("Prueba.tema")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers the harder parts of the format: a comment line, a value that holds "=" and a trailing
    // comma, UTF-8 text, a colour that cannot be read and a section of raw style sheet.
    f.write(
        "; a test theme\n"
        "[Tema]\nThemeFeatures=FontName=DejaVu Sans,Dark,\nThemeHintText=Tema de prueba\xC2\xB7URL=http://127.0.0.1/\n"
        "[Paleta]\nWindow=#123456\nWindowText=#fafafa\nBase=#202020\n"
        "[Colores]\nclRed=#AA0000\nclLime=verde-que-no-es-color\n"
        "[HojaEstilo]\nQMenuBar { padding: 2px; }\n");
    // Closing writes out the buffered text; the theme is read from disk further on.
    f.close();
    SetDirectorioEstilos(dir.path());
    // The style takes its name from the file, Prueba.tema, without the extension.
    EXPECT_EQ(GetListaEstilos(), QStringLiteral("Prueba"));

    TTemaAspecto tema;
    QString error;
    // A theme that does not exist is reported by the return value and a text in error, not by an
    // exception or a message.
    EXPECT_FALSE(CargarTema(QStringLiteral("NoExiste"), tema, &error));
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(AplicarTema(QStringLiteral("Prueba"), &error)) << error.toStdString();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
    // The style sheet section is taken as written, except for the line break at its end.
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMenuBar { padding: 2px; }"));
    // The font comes from the FontName entry inside the ThemeFeatures list, whose other items have
    // no value of their own.
    EXPECT_EQ(NombreFuenteEstandar(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(TemaActivo().ThemeHintText, QStringLiteral("Tema de prueba·URL=http://127.0.0.1/"));

    // The forms' fixed colours follow the style in force.
    ConfiguracionAplicacion().ModalidadCoat = true;
    ConfiguracionAplicacion().AspectoAplicacion = QStringLiteral("Prueba");
    EXPECT_EQ(GetBetterColor(Qt::red), QColor(0xAA, 0, 0));
    // White is not in the file's colour section; the result is the Base colour of its palette, so
    // white backgrounds follow the theme.
    EXPECT_EQ(GetBetterColor(Qt::white), QColor(0x20, 0x20, 0x20));
    // A colour with an identifier but no usable entry in the theme becomes black, whether the
    // entry is missing, as here, or unreadable, as with clLime below. A colour without an
    // identifier passes through unchanged.
    EXPECT_EQ(GetBetterColor(Qt::blue), QColor(Qt::black)); // not in the set
    EXPECT_EQ(GetBetterColor(QColor(0, 255, 0)), QColor(Qt::black)); // not a colour
    EXPECT_EQ(GetBetterColor(QColor(1, 2, 3)), QColor(1, 2, 3)); // no identifier
    ConfiguracionAplicacion().ModalidadCoat = false;
    EXPECT_EQ(GetBetterColor(Qt::red), QColor(Qt::red));

    // The second argument is the percentage taken off each channel, with rounding: 255 less 50% is
    // 127.5 and gives 128; 200 less 10% gives 180.
    EXPECT_EQ(OscurecerColor(Qt::white, 50), QColor(128, 128, 128));
    EXPECT_EQ(OscurecerColor(QColor(200, 100, 0), 10), QColor(180, 90, 0));

    // The system look takes the style's palette away again.
    EXPECT_TRUE(AplicarTema(QStringLiteral("Windows")));
    EXPECT_NE(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

// No directory is set here, so the list is that of the themes found by default, and each has to
// load without error.
TEST_F(EstilosTest, ShippedThemesAreReadable)
{
    // Names come separated by line breaks. An empty list would make the loop check nothing, which
    // the test for one known name prevents.
    const QStringList nombres = GetListaEstilos().split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(nombres.contains(QStringLiteral("Donostia")));
    for (const QString& nombre : nombres) {
        TTemaAspecto tema;
        QString error;
        EXPECT_TRUE(CargarTema(nombre, tema, &error)) << error.toStdString();
        // A theme can load and still lack this colour, so it is asked for separately in each one.
        EXPECT_TRUE(tema.FondoSuperior.isValid()) << nombre.toStdString();
    }
}

} // namespace

// The whole first show on a first start: the administrator made from the
// environment, the log-in from "U=" and "P=", the company table created
// with company 1, which the administrator may use and the window activates.
namespace {

// Adds nothing to ArranqueTest; it gives these cases a suite name of their own.
class ArranqueMenuTest : public ArranqueTest { };

TEST_F(ArranqueMenuTest, FirstShowLogsInAndActivatesTheFirstCompany)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the start-up sequence is engine-neutral; SQLite covers it";
    // The tables are created from the descriptions in the source tree, so the path has to be set
    // before the start-up runs.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    // The variable has to stay set until the sequence has run, because the administrator is made
    // from it during the start.
    qputenv(TModuloDatos::VariableClaveAdministrador, "Prueba2026");
    // The command line takes the password encrypted, while the environment variable holds it as
    // plain text.
    const QString clave = EncriptarTextoZRB(QStringLiteral("Prueba2026"));

    // The result holds the main window, so it has to outlive the reference taken from it below.
    TArranqueAplicacion a = ArrancarAplicacion({QStringLiteral("U=ADMIN"), QStringLiteral("P=") + clave});
    ASSERT_TRUE(a.Ok) << a.Motivo.toStdString();
    TfMANTMENU& menu = *a.VentanaPrincipal;
    // The sequence waits for the message loop.
    EXPECT_TRUE(menu.CodigoUsuarioActivo().isEmpty());
    // Runs the waiting sequence: the log-in, the creation of the company table and the activation
    // of company 1 all happen inside this call.
    QCoreApplication::processEvents();
    // The environment is shared by the process; left set, the variable would reach the tests that
    // follow.
    qunsetenv(TModuloDatos::VariableClaveAdministrador);

    EXPECT_FALSE(menu.ArranqueFallido()) << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_EQ(menu.CodigoUsuarioActivo(), QStringLiteral("ADMIN"));
    EXPECT_EQ(menu.CodigoEmpresaActiva(), 1);
    EXPECT_TRUE(menu.windowTitle().startsWith(QStringLiteral("FORNWIX - "))) << menu.windowTitle().toStdString();
    EXPECT_TRUE(menu.windowTitle().endsWith(QStringLiteral(": Mantenimiento de Equipos")));
    EXPECT_TRUE(menu.ItemMenu(QStringLiteral("CambioEmpresa1"))->isEnabled());
    EXPECT_TRUE(ModuloDatos);
    // The only message allowed is the notice with these words; a start with no messages at all
    // passes too.
    for (const QString& m : MensajesMostrados())
        EXPECT_TRUE(m.contains(QStringLiteral("nuevo aspecto"))) << m.toStdString();
}

// The administrator is created with the right password and the log-in tries another, so the
// refusal comes from the password and not from a missing user.
TEST_F(ArranqueMenuTest, RefusedLogInEndsTheProgram)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the start-up sequence is engine-neutral; SQLite covers it";
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    qputenv(TModuloDatos::VariableClaveAdministrador, "Prueba2026");
    TArranqueAplicacion a =
        ArrancarAplicacion({QStringLiteral("U=ADMIN"), QStringLiteral("P=") + EncriptarTextoZRB("Otra")});
    // Building the application succeeds even with a wrong password; the refusal only appears once
    // the message loop runs the sequence.
    ASSERT_TRUE(a.Ok) << a.Motivo.toStdString();
    QCoreApplication::processEvents();
    qunsetenv(TModuloDatos::VariableClaveAdministrador);

    EXPECT_TRUE(a.VentanaPrincipal->ArranqueFallido());
    EXPECT_TRUE(MensajesMostrados().contains(
        QStringLiteral("A:No ha sido posible iniciar la aplicación (2). Póngase en contacto con su distribuidor.")))
        << MensajesMostrados().join(u'\n').toStdString();
    // The end of the program is only recorded as a request in the message service, which lets the
    // test go on and look at the window afterwards.
    EXPECT_TRUE(fw::ui::TMessageService::Instance().TerminacionSolicitada);
    // Either sign is enough: no active user or no active company.
    EXPECT_TRUE(a.VentanaPrincipal->CodigoUsuarioActivo().isEmpty() || a.VentanaPrincipal->CodigoEmpresaActiva() == 0);
}

} // namespace
