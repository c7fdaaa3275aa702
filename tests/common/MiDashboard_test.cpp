// The personal dashboard, the browser window, HTML text in a browser, the
// installation check and the release notes, through the main window's
// menus where the program reaches them.
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "common/web/NavegadorWeb.h"
#include "common/web/TfGENEDASH.h"
#include "common/web/TfGENEWEBB.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "platform/format/ArchivoINI.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/common/GENEINICFixture.h"

namespace {

// Checks the dashboard, the browser window, HTML pages and the release notes with pages and an INI
// file kept in a temporary directory. A dashboard test writes the INI first and then calls
// Arrancar, because the start state and the layout are taken from that file as the window starts;
// calling Arrancar again plays a restart. Requests to open something on the desktop are caught by
// a hook that records them in abiertas and answers with aceptarApertura. The hook captures the
// fixture, so TearDown removes it once the window is gone.
class MiDashboardTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.PresetAnswers({});
        // Only the path is set here. The file does not exist until a test calls INI, and the
        // release notes test starts the window without it.
        ConfiguracionAplicacion().ArchivoINI = dir.filePath(QStringLiteral("RAVAVU.INI"));
        // The address is recorded before the answer is given, so abiertas also holds the requests
        // that were refused.
        fw::web::SetAbrirEnEscritorio([this](const QUrl& Url) {
            abiertas << Url.toString();
            return aceptarApertura;
        });
        Pagina("a.html", "<html><body><p>Primera parte</p></body></html>");
        Pagina("b.html", "<html><body><p>Segunda parte</p></body></html>");
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the configuration it works with are still
        // set.
        menu.reset();
        fw::web::SetAbrirEnEscritorio(nullptr);
        TfGENEWEBB::SetResponder(nullptr);
        fw::ui::TMessageService::Instance().VentanaPrincipal = nullptr;
        RestablecerConfiguracionAplicacion();
        GENEINICTest::TearDown();
    }
    void Pagina(const char* Nombre, const char* Html)
    {
        QFile f(dir.filePath(QString::fromLatin1(Nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Html);
    }
    // Gives the address in the same text form that DireccionActual returns, so the two can be
    // compared directly.
    QString Url(const char* Nombre) const
    {
        return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(Nombre))).toString();
    }
    // Rewrites the whole file, so a layout saved earlier is lost. The lines go into the user's
    // section and must bring their own line ends. The section before it exists to show that saving
    // a layout leaves other keys alone.
    void INI(const QString& Lineas)
    {
        QFile f(ConfiguracionAplicacion().ArchivoINI);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Configuración]\r\nOtra=1\r\n\r\n[") + TfGENEDASH::SeccionUsuario()
                 + QStringLiteral("]\r\n") + Lineas)
                    .toUtf8());
    }
    // Reads from the file itself, so it shows what was really saved; a missing key gives an empty
    // text.
    QString Clave(const QString& Nombre) const
    {
        return TModuloDatos::LeerValorArchivoINI(ConfiguracionAplicacion().ArchivoINI, TfGENEDASH::SeccionUsuario(),
                                                 Nombre, QString());
    }
    // The program's main window, activated once as at the start.
    void Arrancar()
    {
        // The old window and its dashboard must be gone before the next is built. Assigning alone
        // would construct the new one first, and TfGENEDASH::Abierto() might then still see the
        // old dashboard.
        menu.reset();
        menu = std::make_unique<TfMANTMENU>();
        menu->ArranqueAlMostrar = false;
        menu->resize(1200, 800);
        QPointer<TfMANTMENU> principal(menu.get());
        // Goes through the QPointer, so after the window is destroyed the service gets null rather
        // than a stale address.
        fw::ui::TMessageService::Instance().VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };
        menu->show();
        menu->FormActivate(nullptr);
        QCoreApplication::processEvents();
        // The first start's notice of the look is no part of these cases.
        fw::ui::TMessageService::Instance().ClearShown();
    }
    // Null has two causes: the start state left the dashboard menu out, or the menu has no action
    // with that name.
    QAction* Entrada(const char* Nombre) const
    {
        QMenu* m = menu->findChild<QMenu*>(QStringLiteral("MiDashboard"));
        if (!m)
            return nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String(Nombre))
                return a;
        return nullptr;
    }
    // Needs the menu to exist, unlike Entrada. Separators are actions too, so an enabled one is
    // counted in the list.
    QStringList Habilitadas() const
    {
        QStringList r;
        for (QAction* a : menu->findChild<QMenu*>(QStringLiteral("MiDashboard"))->actions())
            if (a->isEnabled())
                r << a->objectName();
        return r;
    }
    // The docks are numbered from 0 in list order, so the second part is "VPart_1" wherever it has
    // been moved.
    static QDockWidget* Parte(TfGENEDASH* D, int I)
    {
        return D->MainDockSite->findChild<QDockWidget*>(QStringLiteral("VPart_") + QString::number(I));
    }
    static QStringList MensajesMostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    // Declared before menu and therefore destroyed after it; the directory and its files are
    // removed with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<TfMANTMENU> menu;
    QStringList abiertas;
    // The answer the desktop hook gives; false plays a system that has no program for the file.
    bool aceptarApertura = true;
};

TEST_F(MiDashboardTest, StartStateDecidesMenuAndWindow)
{
    // Each row pairs a start state with what must follow: the menu present, the dashboard open,
    // its window minimised. An empty value behaves like "Desactivado". "Oculto" has to stay last,
    // because the check after the loop goes on with its window.
    const struct {
        const char* Situacion;
        bool Menu, Abierto, Minimizado;
    } casos[] = {
        {"", false, false, false},        {"Desactivado", false, false, false}, {"Activado", true, true, false},
        {"Minimizado", true, true, true}, {"Oculto", true, false, false},
    };
    for (const auto& c : casos) {
        // An item is a title and an address parted by "|" and closed by "·", so this list holds a
        // single part called "Uno".
        INI(QStringLiteral("SituacionInicialMiDashboard=") + QString::fromLatin1(c.Situacion) + QStringLiteral("\r\n")
            + QStringLiteral("CfgMiDashboardDefault=Uno|") + Url("a.html") + QStringLiteral("·\r\n"));
        Arrancar();
        QMenu* m = menu->findChild<QMenu*>(QStringLiteral("MiDashboard"));
        EXPECT_EQ(m != nullptr, c.Menu) << c.Situacion;
        if (m) {
            EXPECT_EQ(m->title(), QStringLiteral("Mi Dashboard"));
            EXPECT_EQ(m->parent()->objectName(), QStringLiteral("Aplicacion"));
        }
        TfGENEDASH* d = TfGENEDASH::Abierto();
        EXPECT_EQ(d != nullptr, c.Abierto) << c.Situacion;
        if (d) {
            // The dashboard sits in an MDI subwindow, and it is that parent which is minimised.
            EXPECT_EQ(d->parentWidget()->isMinimized(), c.Minimizado) << c.Situacion;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Mi Dashboard"));
        }
    }
    // "Oculto": the entry opens it later, in the normal state.
    Entrada("AbrirMiDashboard")->trigger();
    ASSERT_TRUE(TfGENEDASH::Abierto());
    EXPECT_FALSE(TfGENEDASH::Abierto()->parentWidget()->isMinimized());
}

TEST_F(MiDashboardTest, TwoPartsRearrangedSavedAndRestoredAfterRestart)
{
    INI(QStringLiteral("SituacionInicialMiDashboard=Activado\r\nCfgMiDashboardDefault=Uno|") + Url("a.html")
        + QStringLiteral("·Dos|") + Url("b.html") + QStringLiteral("·\r\n"));
    Arrancar();
    TfGENEDASH* d = TfGENEDASH::Abierto();
    ASSERT_TRUE(d);
    // A fixed size gives the docks room to be laid out. The same size is set after the restart, so
    // that the positions are compared on equal terms.
    d->parentWidget()->resize(900, 600);
    QCoreApplication::processEvents();
    // Guards the at(1) calls below, which need a second element.
    ASSERT_EQ(d->VParts.size(), 2);
    EXPECT_EQ(d->Labels.at(1)->objectName(), QStringLiteral("Label_1"));
    EXPECT_EQ(d->Labels.at(1)->text(), QStringLiteral("Dos"));
    EXPECT_EQ(d->WebBrowsers.at(1)->objectName(), QStringLiteral("WebBrowser_1"));
    // With no saved layout the parts stand in their list order; both pages
    // load in their parts.
    EXPECT_LT(Parte(d, 0)->geometry().x(), Parte(d, 1)->geometry().x());
    EXPECT_TRUE(d->WebBrowsers.at(0)->TextoPagina().contains(QStringLiteral("Primera parte")));
    EXPECT_TRUE(d->WebBrowsers.at(1)->TextoPagina().contains(QStringLiteral("Segunda parte")));
    EXPECT_TRUE(abiertas.isEmpty());

    // The second part goes above the first, and the layout is saved.
    d->MainDockSite->splitDockWidget(Parte(d, 1), Parte(d, 0), Qt::Vertical);
    // The new split takes effect in the layout once events have run; the geometry read before that
    // could be the old one.
    QCoreApplication::processEvents();
    // An ASSERT, because saving any other arrangement would leave the restart check below without
    // meaning.
    ASSERT_LT(Parte(d, 1)->geometry().y(), Parte(d, 0)->geometry().y());
    Entrada("GuardarConfiguracionActualMiDashboard")->trigger();
    const QString guardada = Clave(QStringLiteral("CfgMiDashboard"));
    EXPECT_FALSE(guardada.isEmpty());
    // The layout is kept in the INI as hexadecimal text, so it must also decode to some bytes.
    EXPECT_FALSE(TfGENEDASH::HexABytes(guardada).isEmpty());
    // Other keys of the file stay as they were.
    EXPECT_EQ(TModuloDatos::LeerValorArchivoINI(ConfiguracionAplicacion().ArchivoINI, QStringLiteral("Configuración"),
                                                QStringLiteral("Otra"), QString()),
              QStringLiteral("1"));

    // Closed without saving: the saved layout stays, only "Abrir" is left.
    d->MainDockSite->splitDockWidget(Parte(d, 0), Parte(d, 1), Qt::Horizontal);
    // The answer is prepared before the trigger, since the question comes up while the close entry
    // is being handled.
    fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("NO")});
    Entrada("CerrarMiDashboard")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(MensajesMostrados().contains(QStringLiteral("C:¿Desea guardar la configuración actual del dashboard?")))
        << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_FALSE(TfGENEDASH::Abierto());
    EXPECT_EQ(Habilitadas(), QStringList{"AbrirMiDashboard"});
    // The parts were put side by side just before closing, yet the key still holds the stacked
    // layout because the answer was "NO".
    EXPECT_EQ(Clave(QStringLiteral("CfgMiDashboard")), guardada);

    // The program again: the same arrangement.
    Arrancar();
    d = TfGENEDASH::Abierto();
    ASSERT_TRUE(d);
    d->parentWidget()->resize(900, 600);
    QCoreApplication::processEvents();
    // Part 1 higher than part 0 and, on the next line, the same left edge: together they prove the
    // vertical stack came back, not the side-by-side default.
    EXPECT_LT(Parte(d, 1)->geometry().y(), Parte(d, 0)->geometry().y());
    EXPECT_EQ(Parte(d, 1)->geometry().x(), Parte(d, 0)->geometry().x());
    EXPECT_TRUE(d->WebBrowsers.at(1)->TextoPagina().contains(QStringLiteral("Segunda parte")));
    EXPECT_EQ(Habilitadas().size(), 7); // separators included

    // Hide and show; a click on a title brings the part back to its page.
    Entrada("OcultarMiDashboard")->trigger();
    EXPECT_TRUE(d->parentWidget()->isMinimized());
    Entrada("MostrarMiDashboard")->trigger();
    EXPECT_FALSE(d->parentWidget()->isMinimized());
    // Takes the first part away from its own page, so that the click on its title has something to
    // bring back.
    d->WebBrowsers.at(0)->Navigate(Url("b.html"));
    d->LabelClick(d->Labels.at(0));
    EXPECT_EQ(d->WebBrowsers.at(0)->DireccionActual(), Url("a.html"));
    EXPECT_TRUE(d->WebBrowsers.at(0)->TextoPagina().contains(QStringLiteral("Primera parte")));
}

TEST_F(MiDashboardTest, AnItemWithoutAddressIsAnEmptyPart)
{
    // The second item has no "|" between a title and an address, only the closing "·".
    INI(QStringLiteral("SituacionInicialMiDashboard=Activado\r\nCfgMiDashboardDefault=Uno|") + Url("a.html")
        + QStringLiteral("·Sin direccion·\r\n"));
    Arrancar();
    TfGENEDASH* d = TfGENEDASH::Abierto();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->VParts.size(), 2);
    // The whole item is the title, the address empty: an empty page.
    EXPECT_EQ(d->Labels.at(1)->text(), QStringLiteral("Sin direccion"));
    EXPECT_EQ(d->WebBrowsers.at(1)->DireccionActual(), QString());
    EXPECT_TRUE(d->WebBrowsers.at(1)->TextoPagina().trimmed().isEmpty());
    EXPECT_TRUE(d->WebBrowsers.at(0)->TextoPagina().contains(QStringLiteral("Primera parte")));
}

TEST_F(MiDashboardTest, BrowserWindowNavigatesOnlyThroughItsButtons)
{
    // Starts as true so that the false expected below can only come from the responder having run.
    bool panelVisible = true;
    QString texto;
    // The responder copies out what it sees of the window, and the checks are made on those copies
    // after the call returns.
    TfGENEWEBB::SetResponder([&](TfGENEWEBB& w) {
        panelVisible = !w.PanelControl->isHidden();
        texto = w.WebBrowser1->TextoPagina();
    });
    // With an empty mode the window shows the page without its control panel; "Interactivo" below
    // brings the panel up.
    inic->ShowWebBrowser(Url("a.html"), QString());
    EXPECT_FALSE(panelVisible);
    EXPECT_TRUE(texto.contains(QStringLiteral("Primera parte")));

    QString titulo, tras, atras, adelante;
    TfGENEWEBB::SetResponder([&](TfGENEWEBB& w) {
        titulo = w.windowTitle();
        panelVisible = !w.PanelControl->isHidden();
        // Changes the text of the address box only; the page must still be a.html after the Enter
        // key.
        w.URL->setText(Url("b.html"));
        // Enter in the address does not navigate.
        QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.URL, &intro);
        EXPECT_EQ(w.WebBrowser1->DireccionActual(), Url("a.html"));
        // This button does navigate, which puts b.html after a.html in the history. The back and
        // forward buttons then have one step each way to go.
        w.pbAplicar->click();
        tras = w.WebBrowser1->TextoPagina();
        w.pbAnterior->click();
        atras = w.WebBrowser1->TextoPagina();
        EXPECT_EQ(w.WebBrowser1->DireccionActual(), Url("a.html"));
        w.pbSiguiente->click();
        adelante = w.WebBrowser1->TextoPagina();
        EXPECT_EQ(w.WebBrowser1->DireccionActual(), Url("b.html"));
    });
    inic->ShowWebBrowser(Url("a.html"), QStringLiteral("Interactivo"));
    EXPECT_EQ(titulo, QStringLiteral("Explorador Web"));
    EXPECT_TRUE(panelVisible);
    EXPECT_TRUE(tras.contains(QStringLiteral("Segunda parte")));
    EXPECT_TRUE(atras.contains(QStringLiteral("Primera parte")));
    EXPECT_TRUE(adelante.contains(QStringLiteral("Segunda parte")));
    // All pages were shown inside the window, and none was handed over to the desktop.
    EXPECT_TRUE(abiertas.isEmpty());
}

TEST_F(MiDashboardTest, HtmlTextGoesToAPrivatePageFileOfTheRun)
{
    const QString archivo = inic->ArchivoTextoWebBrowser();
    // Clears what an earlier call may have left, so that the check below proves that no file is
    // written when there is no browser to show it.
    QFile::remove(archivo);
    inic->MostrarTextoEnWebBrowser(QStringLiteral("<p>Nada</p>"), nullptr);
    EXPECT_FALSE(QFile::exists(archivo));

    TWebBrowser navegador;
    EXPECT_TRUE(archivo.startsWith(ConfiguracionPrograma().DirectorioTemporal())) << archivo.toStdString();
    EXPECT_TRUE(archivo.endsWith(QStringLiteral(".html")));
    // The accented letters check that the text survives being written to the file and loaded
    // again.
    inic->MostrarTextoEnWebBrowser(QStringLiteral("<p>Año de diseño</p>"), &navegador);
    EXPECT_EQ(navegador.DireccionActual(), QUrl::fromLocalFile(archivo).toString());
    EXPECT_TRUE(navegador.TextoPagina().contains(QStringLiteral("Año de diseño")));
    // The file name stays the same for the second text, so the browser has to load the page anew
    // although its address has not changed.
    inic->MostrarTextoEnWebBrowser(QStringLiteral("<p>Otra</p>"), &navegador);
    EXPECT_EQ(inic->ArchivoTextoWebBrowser(), archivo);
    const QString otra = navegador.TextoPagina();
    EXPECT_TRUE(otra.contains(QStringLiteral("Otra")));
    EXPECT_FALSE(otra.contains(QStringLiteral("Año")));
    inic->NavegarAPaginaEnBlanco(&navegador);
    EXPECT_TRUE(navegador.TextoPagina().trimmed().isEmpty());
    EXPECT_TRUE(abiertas.isEmpty());
}

TEST_F(MiDashboardTest, ReleaseNotesOpenOrWarn)
{
    Arrancar();
    // Set after the start and with a final slash; the full path expected below has a single one
    // between directory and file name.
    ConfiguracionAplicacion().DirectorioAplicacion = dir.path() + u'/';
    const QString archivo = TfGENEINIC::ArchivoLoNuevoDe();
    EXPECT_EQ(archivo, dir.path() + QStringLiteral("/Lo Nuevo de FORNWIX 26 VuRA.pdf"));
    const QString aviso = QStringLiteral("A:¡No se puede abrir el archivo con Adobe Reader!.");
    // Through the main window's entry: a missing file warns.
    menu->ItemMenu(QStringLiteral("LoNuevoDeMenu"))->trigger();
    // The whole list is compared, so the warning must appear once and alone.
    EXPECT_EQ(MensajesMostrados(), QStringList{aviso});

    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content hardly matters, as the hook only records the address and nothing here reads the
    // file as a PDF.
    f.write("%PDF-1.4\n");
    f.close();
    // Shown messages pile up, so the earlier warning has to go before the list can be expected
    // empty.
    fw::ui::TMessageService::Instance().ClearShown();
    menu->ItemMenu(QStringLiteral("LoNuevoDeMenu"))->trigger();
    EXPECT_TRUE(MensajesMostrados().isEmpty());
    EXPECT_EQ(abiertas, QStringList{QUrl::fromLocalFile(archivo).toString()});
    // No program for the file: the same warning.
    aceptarApertura = false;
    // Called directly this time. The file exists, but the hook now answers false, and that refusal
    // must give the same warning as a missing file.
    inic->VerLoNuevoDe(QString());
    EXPECT_EQ(MensajesMostrados(), QStringList{aviso});
    EXPECT_EQ(inic->ObtenerRespuestaWebZRB(QStringLiteral("/RegistrarIncidencia?x=1")), QString());
}

} // namespace
