// The side menu of the "Lateral" interface mode, the favourites of each
// company and the search of a menu option (Alt+F11), on the main window as
// the program builds it.
#include "common/RegistroComun.h"
#include "common/dialogs/TfGENEBOPC.h"
#include "common/dialogs/TfGENEXLIS.h"
#include "common/services/GroupBar.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

namespace {

// Builds the main window for company 1 and checks its side menu, favourites and option search
// through the widgets a user would touch. SetUp prepares a user and a hook that opens programs,
// Abrir then builds the window in the mode asked for, and the tests read back captions, open MDI
// windows and logged messages. The hook reaches the window through the shared menu member, so a
// program can be launched only after Abrir has run. Responders answer the dialogs in place of the
// user. They and the other global settings outlive a test, which is why TearDown undoes them.
class MenuLateralTest : public EmpresaTest {
protected:
    MenuLateralTest() : EmpresaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp returns from that method alone, so it has to be checked again
        // here before the database is used.
        if (IsSkipped())
            return;
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.PresetAnswers({});
        // The delete comes first so that the insert finds no PEPE row left by an earlier run. Each
        // call returns an empty text on success, and the first error text ends SetUp.
        for (const auto& [sentencia, valores] :
             {std::pair<QString, QVariantList>{"DELETE FROM USUARIO WHERE Codigo = ?", {"PEPE"}},
              std::pair<QString, QVariantList>{"INSERT INTO USUARIO (Codigo, Nombre) VALUES (?, ?)", {"PEPE", "Pepe"}}})
            ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(sentencia, QStringLiteral("DatabaseGeneral"), QString(),
                                                             valores),
                      QString())
                << sentencia.toStdString();
        // The favourites are saved under this user code; the company test reads them back from
        // PEPE's configuration.
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("PEPE"));
        TPuertaPantallasPrueba& puerta = PuertaPantallasPrueba();
        // Every program is authorised, so the rights of the new user have no say in what opens.
        puerta.OnAccesoProgramaAutorizado = [](const QString&, const QString&, const QString&) { return true; };
        // The lambda captures the fixture and looks at menu when it is called, not now. That lets
        // it be installed before the window exists, and it follows whichever window Abrir built
        // last.
        puerta.OnLlamarPrograma = [this](const QString& Clase, const QString& Nombre) {
            return menu->LlamarProgramaMdi(Clase, Nombre);
        };
    }
    void TearDown() override
    {
        TfGENEXLIS::SetResponder(nullptr);
        TfGENEBOPC::SetResponder(nullptr);
        // The window is destroyed while the user, the screen hooks and the configuration it was
        // built with are still in place; those are undone afterwards, and the base class comes
        // last.
        menu.reset();
        TModuloDatos::OlvidarClasesFormulario();
        TModuloDatos::SetCodigoUsuarioActual(QString());
        InstalarPuertaPantallas(nullptr);
        fw::ui::TMessageService::Instance().VentanaPrincipal = nullptr;
        RestablecerConfiguracionAplicacion();
        EmpresaTest::TearDown();
    }
    // The main window of a mode, activated once as at the start. With
    // ProgramaPropio its programs are the program's own registered forms.
    void Abrir(const QString& Modo, bool ProgramaPropio = false)
    {
        // The hook is dropped before the real forms are registered, so that a launch no longer
        // goes through the fixture's own call to LlamarProgramaMdi.
        if (ProgramaPropio) {
            PuertaPantallasPrueba().OnLlamarPrograma = nullptr;
            RegistrarModuloComun();
        }
        // The mode is written before the constructor runs, so both construction and activation see
        // it.
        ConfiguracionAplicacion().ModalidadInterfazOperativa = Modo;
        // The new window is constructed before the assignment destroys the one menu held. A test
        // that calls Abrir more than once resets menu first, so that two main windows never exist
        // together.
        menu = std::make_unique<TfMANTMENU>();
        // Showing the window must not run the start by itself, because FormActivate is called by
        // hand below.
        menu->ArranqueAlMostrar = false;
        menu->resize(1200, 800);
        // The QPointer turns null when the window is destroyed, so the callback then answers null
        // instead of a dangling pointer.
        QPointer<TfMANTMENU> principal(menu.get());
        fw::ui::TMessageService::Instance().VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };
        // The global parameters stand for any registered program.
        if (!ProgramaPropio)
            menu->RegistrarFormulario(QStringLiteral("TfGENEPARA"), [] {
                // A plain widget with a title is enough here. It gets no object name, so the
                // "fGENEPARA" the tests look for comes from the call that opens it.
                auto* w = new QWidget;
                w->setWindowTitle(QStringLiteral("Parámetros Globales"));
                return w;
            });
        menu->show();
        menu->FormActivate(nullptr);
    }
    // Searches the whole widget tree by object name and gives null when the window has no such
    // bar.
    TGroupBar* Barra(const char* Nombre) const { return menu->findChild<TGroupBar*>(QString::fromLatin1(Nombre)); }
    // Captions come in display order and as stored, with their "&" marks and the dotted separator
    // lines among them.
    static QStringList Entradas(TGroupBarGrupo* Grupo)
    {
        QStringList r;
        for (int i = 0; i < Grupo->NumeroEntradas(); ++i)
            r << Grupo->Entrada(i).Caption;
        return r;
    }
    // Compares the stored caption exactly, "&" included: "&Globales" is found and "Globales" is
    // not. The first match wins, and -1 means there is none.
    static int IndiceEntrada(TGroupBarGrupo* Grupo, const QString& Caption)
    {
        for (int i = 0; i < Grupo->NumeroEntradas(); ++i)
            if (Grupo->Entrada(i).Caption == Caption)
                return i;
        return -1;
    }
    // Names the widget inside each subwindow rather than the subwindow itself, since the program's
    // name is set on the inner one.
    QStringList Abiertos() const
    {
        QStringList r;
        for (QMdiSubWindow* s : menu->AreaMdi()->subWindowList())
            r << s->widget()->objectName();
        return r;
    }
    // Joins type and text with a colon, so an information message reads "I:No se ha
    // encontrado...". One comparison then checks both.
    static QStringList MensajesMostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    // Moves the options to the favourites in the list exchanger.
    void ElegirFavoritos(const QStringList& Opciones)
    {
        // The options are captured by value because the responder stays installed after this
        // method returns. Each item's selection is set either way, which also clears items
        // selected beforehand; an option missing from the list is passed over.
        TfGENEXLIS::SetResponder([Opciones](TfGENEXLIS& d) {
            for (int i = 0; i < d.ListaA->count(); ++i)
                d.ListaA->item(i)->setSelected(Opciones.contains(d.ListaA->item(i)->text()));
            d.pb_AListaB->click();
            d.pbAceptar->click();
            return 0;
        });
        // The responder has to be installed by now, as this call brings up the exchanger that it
        // answers.
        inic->ConfigurarFavoritos(nullptr);
    }

    // Empty until Abrir fills it, and released in TearDown before the global settings are undone.
    std::unique_ptr<TfMANTMENU> menu;
};

TEST_F(MenuLateralTest, LateralModeShowsTheMenuAsGroupsAndAnEntryOpensItsProgram)
{
    Abrir(QStringLiteral("Lateral"));
    EXPECT_TRUE(menu->menuBar()->isHidden());
    ASSERT_TRUE(menu->findChild<QWidget*>(QStringLiteral("PanelGroupBarMenu")));
    TGroupBar* barra = Barra("GroupBarMenu");
    ASSERT_TRUE(barra);
    EXPECT_FALSE(barra->isHidden());
    EXPECT_TRUE(Barra("GroupBarFavoritos")->isHidden());
    QStringList grupos, cerrados;
    // The closed groups are gathered apart, so one pass checks both the order of the groups and
    // which of them start collapsed.
    for (TGroupBarGrupo* g : barra->Grupos()) {
        grupos << g->Caption();
        if (!g->Abierto())
            cerrados << g->Caption();
    }
    EXPECT_EQ(grupos,
              (QStringList{"Aplicación", "Tablas", "Procesos", "Informes", "Utilidades", "Adicional", "Ayuda"}));
    EXPECT_EQ(cerrados, QStringList{"Procesos"});
    // The submenu, indented, then its items; the separators of the middle
    // of a menu as the dotted line.
    TGroupBarGrupo* tablas = barra->Grupo(QStringLiteral("Tablas"));
    const QStringList entradas = Entradas(tablas);
    // Stops the test here if the group is short, because at(3) below needs a fourth entry.
    ASSERT_GE(entradas.size(), 4);
    EXPECT_EQ(entradas.mid(0, 3), (QStringList{"&Parámetros", "&Globales", "de Mantenimiento de Equipos"}));
    EXPECT_TRUE(entradas.at(3).startsWith(QStringLiteral("··")));
    EXPECT_EQ(tablas->Entrada(1).Indent, 1);
    // Clic is a callable, and its conversion to bool tells whether one was set.
    EXPECT_FALSE(static_cast<bool>(tablas->Entrada(0).Clic)); // a submenu opens nothing

    // Every entry of an item shows its whole caption as its hint, however
    // the bar's width cuts it.
    for (TGroupBarGrupo* g : barra->Grupos())
        for (int i = 0; i < g->NumeroEntradas(); ++i)
            if (const TGroupBarGrupo::TEntrada& e = g->Entrada(i); e.Item)
                EXPECT_TRUE(e.Elemento->toolTip().startsWith(QString(e.Caption).remove(u'&')))
                    << e.Caption.toStdString() << " / " << e.Elemento->toolTip().toStdString();
    // The click travels through the screen hook of SetUp to LlamarProgramaMdi, which opens the
    // form registered in Abrir.
    tablas->PulsarEntrada(IndiceEntrada(tablas, QStringLiteral("&Globales")));
    EXPECT_EQ(Abiertos(), QStringList{"fGENEPARA"});
    // Entry 1 is "&Globales", as the list above established; an entry that has been clicked turns
    // blue.
    EXPECT_EQ(tablas->Entrada(1).Elemento->foreground().color(), QColor(Qt::blue));

    // The tool bar's buttons: collapse and expand every group.
    menu->findChild<QToolButton*>(QStringLiteral("pbCompactar"))->click();
    for (TGroupBarGrupo* g : barra->Grupos())
        EXPECT_FALSE(g->Abierto()) << g->Caption().toStdString();
    menu->findChild<QToolButton*>(QStringLiteral("pbExpandir"))->click();
    for (TGroupBarGrupo* g : barra->Grupos())
        EXPECT_TRUE(g->Abierto()) << g->Caption().toStdString();
}

TEST_F(MenuLateralTest, OtherModesKeepTheMenuBarAndNoSidePanel)
{
    for (const char* modo : {"Tabulada", "Clasica"}) {
        Abrir(QString::fromLatin1(modo));
        EXPECT_FALSE(menu->menuBar()->isHidden()) << modo;
        EXPECT_FALSE(menu->findChild<QWidget*>(QStringLiteral("PanelGroupBarMenu"))) << modo;
        // Lets this window go before the next turn constructs another one.
        menu.reset();
    }
}

// The tabbed mode: each window open has its tab, and a window that goes,
// the last one or another, takes its tab with it.
TEST_F(MenuLateralTest, TheTabsOfTheTabbedModeFollowTheWindowsThatGo)
{
    Abrir(QStringLiteral("Tabulada"));
    auto* pestanas = menu->findChild<QTabBar*>(QStringLiteral("PestanasVentanas"));
    ASSERT_TRUE(pestanas);
    // A second program beside the one Abrir registered, so that there are two tabs to tell apart.
    menu->RegistrarFormulario(QStringLiteral("TfGENEMTEX"), [] {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Maestro de Textos"));
        return w;
    });
    auto textos = [&] {
        QStringList r;
        for (int i = 0; i < pestanas->count(); ++i)
            r << pestanas->tabText(i);
        return r;
    };
    ASSERT_TRUE(menu->LlamarProgramaMdi(QStringLiteral("TfGENEPARA"), QStringLiteral("fGENEPARA")));
    ASSERT_TRUE(menu->LlamarProgramaMdi(QStringLiteral("TfGENEMTEX"), QStringLiteral("fGENEMTEX")));
    QCoreApplication::processEvents();
    EXPECT_EQ(textos(), (QStringList{"Parámetros Globales", "Maestro de Textos"}));
    // Each turn closes the oldest window and names the tabs that must remain: first "Maestro de
    // Textos" alone, then none.
    for (const QStringList& quedan : {QStringList{"Maestro de Textos"}, QStringList{}}) {
        // Creation order makes first() the oldest window whichever one is active, and the expected
        // lists depend on that.
        const QList<QMdiSubWindow*> abiertas = menu->AreaMdi()->subWindowList(QMdiArea::CreationOrder);
        ASSERT_FALSE(abiertas.isEmpty());
        // With this attribute close() schedules the subwindow for deletion instead of merely
        // hiding it.
        abiertas.first()->setAttribute(Qt::WA_DeleteOnClose);
        abiertas.first()->close();
        QCoreApplication::processEvents();
        // A plain processEvents does not carry out deletions deferred outside an event loop, so
        // they are sent explicitly; otherwise the subwindow would still exist when the tabs are
        // read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(textos(), quedan);
    }
}

TEST_F(MenuLateralTest, FavouritesAreKeptApartPerCompany)
{
    Abrir(QStringLiteral("Lateral"));
    // The exchanger offers every leaf but the exit, the company change and
    // the personal settings.
    const QStringList opciones = TfGENEINIC::ListarOpcionesMenu(menu->menuBar());
    EXPECT_TRUE(opciones.contains(QStringLiteral("Parámetros Globales")));
    EXPECT_TRUE(opciones.contains(QStringLiteral("Pizarra de Mantenimiento de Equipos")));
    for (const char* fuera : {"Salir", "Cambio Empresa", "Configuración Personal"})
        EXPECT_FALSE(opciones.contains(QString::fromUtf8(fuera))) << fuera;

    // Choosing favourites also switches the view at once: their bar replaces the menu's, and the
    // checked button now offers "Menú", the way back.
    ElegirFavoritos({QStringLiteral("Parámetros Globales")});
    TGroupBar* favoritos = Barra("GroupBarFavoritos");
    EXPECT_FALSE(favoritos->isHidden());
    EXPECT_TRUE(Barra("GroupBarMenu")->isHidden());
    auto* conmutar = menu->findChild<QToolButton*>(QStringLiteral("pbConmutarMenu"));
    EXPECT_TRUE(conmutar->isChecked());
    EXPECT_EQ(conmutar->text(), QStringLiteral("Menú"));
    ASSERT_EQ(favoritos->Grupos().size(), 1);
    EXPECT_EQ(Entradas(favoritos->Grupos().first()), QStringList{"Parámetros Globales"});

    // Company 2 of the same program has none of its own yet.
    inic->ActivarBaseDatosEmpresa(2);
    // The bars are refreshed for the company just activated. With no favourites the group is still
    // there but empty, and the menu's bar is the one shown.
    menu->SetOpcionesMenu();
    EXPECT_TRUE(Entradas(Barra("GroupBarFavoritos")->Grupos().first()).isEmpty());
    EXPECT_FALSE(Barra("GroupBarMenu")->isHidden());
    ElegirFavoritos({QStringLiteral("Maestro de Textos")});
    EXPECT_EQ(inic->LeerFavoritos(), QStringList{"Maestro de Textos"});

    // Back in company 1 its own list must return, untouched by what company 2 saved in between.
    inic->ActivarBaseDatosEmpresa(1);
    EXPECT_EQ(inic->LeerFavoritos(), QStringList{"Parámetros Globales"});
    // Reads the stored text itself: the user has one "Favoritos" value, in which a bracketed
    // section name marks the list of a company.
    const QString guardado = ModuloDatos->LeerConfiguracionUsuario("PEPE", "Favoritos", "");
    EXPECT_TRUE(guardado.contains(u'[' + inic->SeccionFavoritos() + u']')) << guardado.toStdString();

    // The switch shows the menu again.
    menu->SetOpcionesMenu();
    // The button was looked up before the company changes, so this click also relies on
    // SetOpcionesMenu keeping the same button alive.
    conmutar->click();
    EXPECT_FALSE(Barra("GroupBarMenu")->isHidden());
    EXPECT_TRUE(Barra("GroupBarFavoritos")->isHidden());
    EXPECT_EQ(conmutar->text(), QStringLiteral("Favoritos"));
}

TEST_F(MenuLateralTest, AltF11FindsAnOptionWithoutCaseOrAccents)
{
    Abrir(QStringLiteral("Lateral"));
    QStringList ofrecidas;
    // Stands in for the user: it notes the options offered, then accepts a text with neither the
    // capitals nor the accent of the real caption.
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        ofrecidas = d.ListaInicial;
        d.Resultado = QStringLiteral("parametros globales");
        d.SetModalResult(TfGENEBOPC::mrOk);
        return TfGENEBOPC::mrOk;
    });
    // The key as the user presses it, on the main window.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F11, Qt::AltModifier);
    // sendEvent returns after the key has been handled, search and launch included, so the checks
    // can follow directly.
    QApplication::sendEvent(menu.get(), &tecla);
    EXPECT_TRUE(ofrecidas.contains(QStringLiteral("Parámetros Globales")));
    EXPECT_EQ(Abiertos(), QStringList{"fGENEPARA"});
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << MensajesMostrados().join(u'\n').toStdString();

    // Replaces the first responder. The search button leads to the same dialog as the key, and an
    // unknown option must give a message and open nothing.
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        d.Resultado = QStringLiteral("Opción que no existe");
        d.SetModalResult(TfGENEBOPC::mrOk);
        return TfGENEBOPC::mrOk;
    });
    menu->findChild<QToolButton*>(QStringLiteral("pbBuscar"))->click();
    EXPECT_EQ(MensajesMostrados(),
              QStringList{QStringLiteral("I:No se ha encontrado la opción de menú Opción que no existe")});
    // The whole text has to match: "Ñandú Año" equals "nandu ano", but "Global" is not accepted
    // for "Globales".
    EXPECT_TRUE(TfGENEINIC::MismoTextoSinAcentos(QStringLiteral("Ñandú Año"), QStringLiteral("nandu ano")));
    EXPECT_FALSE(TfGENEINIC::MismoTextoSinAcentos(QStringLiteral("Globales"), QStringLiteral("Global")));
}

TEST_F(MenuLateralTest, AltF11OpensTheProgramsGlobalParameters)
{
    Abrir(QStringLiteral("Lateral"), true);
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        d.Resultado = QStringLiteral("parametros globales");
        d.SetModalResult(TfGENEBOPC::mrOk);
        return TfGENEBOPC::mrOk;
    });
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F11, Qt::AltModifier);
    QApplication::sendEvent(menu.get(), &tecla);
    // Titles are compared here because the real form sets its own; a failure prints the messages
    // shown, which may tell why nothing opened.
    QStringList titulos;
    for (QMdiSubWindow* s : menu->AreaMdi()->subWindowList())
        titulos << s->widget()->windowTitle();
    EXPECT_EQ(titulos, QStringList{"Parámetros Globales"}) << MensajesMostrados().join(u'\n').toStdString();
}

} // namespace
