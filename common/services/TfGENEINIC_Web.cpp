// The common services of the embedded browser, the dashboard, the
// installation check and the release notes.
#include "common/dialogs/TfGENEDIAG.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/web/NavegadorWeb.h"
#include "common/web/TfGENEDASH.h"
#include "common/web/TfGENEWEBB.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/widgets/VentanaMdi.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringConverter>
#include <QTextStream>
#include <QThread>
#include <QUrl>

namespace geneinicWeb {

// One menu entry: the action's object name, its caption and the function to call. A caption of "-"
// makes a separator, which has no handler.
struct TEntradaDashboard {
    const char* Nombre;
    const char16_t* Caption;
    void (*Manejador)(QObject*);
};

// The array order is the menu order.
const TEntradaDashboard kMenuDashboard[] = {
    {"AbrirMiDashboard", u"Abrir Mi Dashboard", &TfGENEDASH::AbrirMiDashboardClick},
    {"CerrarMiDashboard", u"Cerrar Mi Dashboard", &TfGENEDASH::CerrarMiDashboardClick},
    {"N1MiDashboard", u"-", nullptr},
    {"GuardarConfiguracionActualMiDashboard", u"Guardar la Configuración Actual de Mi Dashboard",
     &TfGENEDASH::GuardarConfiguracionActualMiDashboardClick},
    {"N2MiDashboard", u"-", nullptr},
    {"OcultarMiDashboard", u"Ocultar Mi Dashboard", &TfGENEDASH::OcultarMiDashboardClick},
    {"MostrarMiDashboard", u"Mostrar Mi Dashboard", &TfGENEDASH::MostrarMiDashboardClick},
};

// The menu "Mi Dashboard" of the main window's "&Aplicación", made the
// first time (before the exit's separator).
QMenu* MenuDashboard(QMainWindow* Principal)
{
    auto* aplicacion = Principal->findChild<QMenu*>(QStringLiteral("Aplicacion"));
    if (!aplicacion)
        return nullptr;
    // This search makes repeated calls return the same menu instead of adding another one. Only
    // direct children count, so a deeper submenu of that name is not taken for it.
    if (auto* m = aplicacion->findChild<QMenu*>(QStringLiteral("MiDashboard"), Qt::FindDirectChildrenOnly))
        return m;
    auto* menu = new QMenu(QStringLiteral("Mi Dashboard"), aplicacion);
    menu->setObjectName(QStringLiteral("MiDashboard"));
    menu->menuAction()->setObjectName(QStringLiteral("MiDashboard"));
    // If no action is called N3 this stays null, and insertMenu then appends the menu at the end.
    QAction* antes = nullptr;
    for (QAction* a : aplicacion->actions())
        if (a->objectName() == QLatin1String("N3"))
            antes = a;
    aplicacion->insertMenu(antes, menu);
    for (const TEntradaDashboard& e : kMenuDashboard) {
        QAction* a = QString::fromUtf16(e.Caption) == QLatin1String("-")
                         ? menu->addSeparator()
                         : menu->addAction(QString::fromUtf16(e.Caption));
        a->setObjectName(QString::fromLatin1(e.Nombre));
        // The handler pointer is copied into the lambda, and the action is both the context and
        // the argument: the connection ends with the action, and the handler learns which entry
        // was chosen.
        if (auto* manejador = e.Manejador)
            QObject::connect(a, &QAction::triggered, a, [manejador, a] { manejador(a); });
    }
    return menu;
}

} // namespace geneinicWeb

using namespace geneinicWeb;

// Without a data module, or when it gives no name, the name comes from the form: a form called fX
// writes "fX_0.html" in the temporary directory. Forms with the same object name then share the
// file.
QString TfGENEINIC::ArchivoTextoWebBrowser()
{
    QString nombre = ModuloDatos ? ModuloDatos->NombreTablaTemporal(this, 0) : QString();
    if (nombre.isEmpty())
        nombre = objectName() + QStringLiteral("_0");
    return QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(nombre + QStringLiteral(".html"));
}

// The browser is given a file rather than the text itself: the text is written to the form's
// temporary page and the browser is sent there.
void TfGENEINIC::MostrarTextoEnWebBrowser(const QString& Texto, TWebBrowser* WebBrowser)
{
    if (!WebBrowser)
        return;
    const QString archivo = ArchivoTextoWebBrowser();
    // The old page goes first, so a failed creation does not leave earlier text on disk under this
    // name. The result is not checked, since opening for writing truncates the file anyway.
    QFile::remove(archivo);
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible crear el archivo ") + archivo + QStringLiteral("!"));
        return;
    }
    QTextStream salida(&f);
    salida.setEncoding(QStringConverter::Utf8);
    // The mark tells every browser the text is UTF-8, accents included.
    salida.setGenerateByteOrderMark(true);
    salida << Texto;
    if (!Texto.endsWith(u'\n'))
        salida << Qt::endl;
    // Closing makes the stream write out what it still buffers, so it has to come before Navigate;
    // otherwise the browser could read an incomplete page.
    f.close();
    // The path is made absolute because a relative one would not give a complete file URL.
    WebBrowser->Navigate(QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath()).toString());
}

// Loads an empty page through the same temporary file, then handles events for about 100 ms so the
// navigation can advance. Other handlers of the program may run during that wait, so callers must
// not rely on state that those can change.
void TfGENEINIC::NavegarAPaginaEnBlanco(TWebBrowser* WebBrowser)
{
    MostrarTextoEnWebBrowser(QString(), WebBrowser);
    QDeadlineTimer plazo(100);
    while (!plazo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a whole processor while it waits.
        QThread::msleep(5);
    }
}

// The web extension is checked before the window is built, so without it the user gets a message
// and no window.
void TfGENEINIC::ShowWebBrowser(const QString& URL, const QString& Opciones)
{
    if (!fw::ext::Disponible(fw::ext::TExtension::Web)) {
        MensajeError(fw::ext::MensajeFalta(fw::ext::TExtension::Web));
        return;
    }
    auto* ventana = new TfGENEWEBB(VentanaPrincipalAspecto());
    // The flag makes it a window of its own although it is created with the main window as parent.
    ventana->setWindowFlag(Qt::Window);
    ventana->PanelControl->setVisible(Opciones.contains(QLatin1String("Interactivo")));
    ventana->URL->setText(URL);
    ventana->Ir();
    // A responder, if one is set, is passed to MostrarModal to act on the window; otherwise an
    // empty function is passed. The lambda holds its own copy of it.
    const TfGENEWEBB::TResponder& responder = TfGENEWEBB::Responder();
    MostrarModal(*ventana, responder ? std::function<void()>([ventana, responder] { responder(*ventana); })
                                     : std::function<void()>());
}

// Called at startup (Inicio), the state comes from the user's INI section; called later, it counts
// as "Activado" and the file is not read.
void TfGENEINIC::AbrirMiDashboard(QMainWindow* Principal, bool Inicio)
{
    if (!Principal)
        return;
    QString situacion = QStringLiteral("Activado");
    if (Inicio) {
        situacion = TModuloDatos::LeerValorArchivoINI(TfGENEDASH::ArchivoINI(), TfGENEDASH::SeccionUsuario(),
                                                      QStringLiteral("SituacionInicialMiDashboard"),
                                                      QStringLiteral("Desactivado"));
        // Any other value, including the default "Desactivado", returns before the menu is made,
        // so such a user does not get the menu at startup.
        if (situacion != QLatin1String("Activado") && situacion != QLatin1String("Minimizado")
            && situacion != QLatin1String("Oculto"))
            return;
    }
    // The menu is prepared before the state is looked at again, so a dashboard that starts as
    // "Oculto" can still be opened from it.
    QMenu* menu = MenuDashboard(Principal);
    if (menu)
        for (QAction* a : menu->actions())
            a->setEnabled(true);
    // The second condition keeps a repeated call from creating another dashboard.
    if (situacion == QLatin1String("Oculto") || TfGENEDASH::Abierto())
        return;
    if (!fw::ext::Disponible(fw::ext::TExtension::Web)) {
        MensajeError(fw::ext::MensajeFalta(fw::ext::TExtension::Web));
        return;
    }
    QMdiArea* area = Principal->findChild<QMdiArea*>();
    auto* dashboard = new TfGENEDASH();
    fw::ui::MostrarHijoMdi(area, dashboard);
    // Inside the MDI area the frame to minimise or restore is the parent widget; without a parent
    // the dashboard itself is used.
    QWidget* marco = dashboard->parentWidget() ? dashboard->parentWidget() : dashboard;
    // Made minimised; the start state says whether it comes up.
    marco->showMinimized();
    // "Minimizado" needs no step of its own: the window just stays as it was made.
    if (situacion == QLatin1String("Activado"))
        marco->showNormal();
}

bool TfGENEINIC::DiagnosticoInstalacionOK(const QString& Opciones)
{
    TfGENEDIAG diagnostico;
    return diagnostico.DiagnosticoInstalacionOK(Opciones);
}

// The three checks run in this order and their results are ignored, so a failed one stops neither
// the next nor the startup.
void TfGENEINIC::DiagnosticoArranque()
{
    if (ConfiguracionAplicacion().DesactivarDiagnostico)
        return;
    DiagnosticoInstalacionOK(QStringLiteral("Configuracion"));
    DiagnosticoInstalacionOK(QStringLiteral("RegistroDLL"));
    DiagnosticoInstalacionOK(QStringLiteral("MotorBaseDatos"));
}

QString TfGENEINIC::ArchivoLoNuevoDe()
{
    // The directory is joined without adding a separator, so DirectorioAplicacion must already end
    // in one.
    return ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("Lo Nuevo de ") + NombreProducto + u' '
           + EtiquetaVersion + QStringLiteral(".pdf");
}

void TfGENEINIC::VerLoNuevoDe(const QString&)
{
    const QString archivo = ArchivoLoNuevoDe();
    // A missing file, or no program for it, is told to the user rather
    // than left without an answer.
    if (!QFileInfo::exists(archivo) || !fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(archivo)))
        MensajeAviso(QStringLiteral("¡No se puede abrir el archivo con Adobe Reader!."));
}

QString TfGENEINIC::ObtenerRespuestaWebZRB(const QString&)
{
    return QString();
}
