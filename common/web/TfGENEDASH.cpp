// The personal dashboard "Mi Dashboard".
#include "common/web/TfGENEDASH.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/web/NavegadorWeb.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/ArchivoINI.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>
#include <cctype>

namespace tfGeneDash {

// Both keys live in the section named by SeccionUsuario. The list of parts is only read by this
// form; the layout key is read on loading and written by GuardarMiDashboard.
const QString kCfgPartes = QStringLiteral("CfgMiDashboardDefault");
const QString kCfgDisposicion = QStringLiteral("CfgMiDashboard");

// The main window's "Mi Dashboard" menu (owned by "Aplicacion"), nullptr
// when it was not built.
QMenu* MenuMiDashboard()
{
    QMainWindow* principal = VentanaPrincipalAspecto();
    if (!principal)
        return nullptr;
    auto* aplicacion = principal->findChild<QMenu*>(QStringLiteral("Aplicacion"));
    if (!aplicacion)
        return nullptr;
    // Only a direct child of "Aplicacion" is taken, so a menu of the same name nested deeper is
    // never mistaken for it.
    return aplicacion->findChild<QMenu*>(QStringLiteral("MiDashboard"), Qt::FindDirectChildrenOnly);
}

} // namespace tfGeneDash

using namespace tfGeneDash;

// Builds the empty frame only: the parts are made on the first show, by FormShow, so a form that
// is never shown opens no browser.
TfGENEDASH::TfGENEDASH(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEDASH"));
    setWindowTitle(QStringLiteral("Mi Dashboard"));
    resize(800, 560);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    MainDockSite = new QMainWindow(this);
    // A main window is made a window of its own: this one is a control of
    // the form.
    MainDockSite->setWindowFlags(Qt::Widget);
    MainDockSite->setObjectName(QStringLiteral("MainDockSite"));
    MainDockSite->setDockNestingEnabled(true);
    MainDockSite->setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks
                                 | QMainWindow::AnimatedDocks);
    raiz->addWidget(MainDockSite);
    FormCreate(this);
}

// The parts are freed here, while the three lists and this event filter are still whole; left to
// the base class, they would go after the lists.
TfGENEDASH::~TfGENEDASH()
{
    LiberarVParts();
}

void TfGENEDASH::FormCreate(QObject*)
{
    ListaVParts.clear();
    if (TfGENEINIC* inic = TfGENEINIC::Instancia()) {
        inic->EscalaFormulario(this);
        inic->ConfigurarAspecto(this);
    }
    SetFormDimensionStd(this, QStringLiteral("Fit"));
}

// One section per Windows user, so several users can share an INI file, each with their own list
// and layout.
QString TfGENEDASH::SeccionUsuario()
{
    return QStringLiteral("Configuración ") + GetUsuarioWindows();
}

QString TfGENEDASH::ArchivoINI()
{
    return ConfiguracionAplicacion().ArchivoINI;
}

QString TfGENEDASH::BytesAHex(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

// Undoes BytesAHex and accepts lower case too: "0aFF" gives the two bytes 0A and FF. A single bad
// character rejects the whole text, because half a layout is of no use.
QByteArray TfGENEDASH::HexABytes(const QString& Texto)
{
    const QByteArray hex = Texto.trimmed().toLatin1();
    if (hex.size() % 2 != 0)
        return {};
    // QByteArray::fromHex skips characters that are not hexadecimal instead of failing, so they
    // are looked for first: "0A F" has an even length but gives no bytes. The cast keeps accented
    // characters from reaching isxdigit as negative numbers.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(hex);
}

QString TfGENEDASH::DireccionItem(const QString& Item)
{
    QString direccion;
    ExtraerToken(1, Item, QStringLiteral("|"), direccion);
    return direccion;
}

// Builds one part and appends to the three lists together, which keeps them index-aligned with
// ListaVParts. Indice must therefore be the position the part will take in them.
QDockWidget* TfGENEDASH::CrearVPart(int Indice, const QString& Titulo)
{
    const QString n = QString::number(Indice);
    auto* parte = new QDockWidget(MainDockSite);
    // restoreState finds each part by this name. It carries the position in the list, not the
    // title, so after the list is reordered a saved place goes to whichever item now has that
    // number.
    parte->setObjectName(QStringLiteral("VPart_") + n);
    parte->setWindowTitle(QString());
    // Without the closable feature the part has no close button; it can only be moved or floated.
    parte->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* interior = new QFrame(parte);
    interior->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* capa = new QVBoxLayout(interior);
    capa->setContentsMargins(TfGENEINIC::ScaleValue(5), 0, TfGENEINIC::ScaleValue(5), TfGENEINIC::ScaleValue(5));
    capa->setSpacing(0);
    auto* etiqueta = new QLabel(Titulo, interior);
    // LabelClick reads the index back from the digits after "_", so the form of this name must
    // stay.
    etiqueta->setObjectName(QStringLiteral("Label_") + n);
    etiqueta->setFixedHeight(TfGENEINIC::ScaleValue(15));
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setCursor(Qt::PointingHandCursor);
    etiqueta->setToolTip(QStringLiteral("Ir a la dirección de la configuración inicial"));
    // QLabel has no click signal; eventFilter turns the mouse release into LabelClick.
    etiqueta->installEventFilter(this);
    auto* navegador = new TWebBrowser(interior);
    navegador->setObjectName(QStringLiteral("WebBrowser_") + n);
    capa->addWidget(etiqueta);
    capa->addWidget(navegador, 1);
    parte->setWidget(interior);
    VParts << parte;
    Labels << etiqueta;
    WebBrowsers << navegador;
    return parte;
}

void TfGENEDASH::CargarMiDashboard()
{
    ListaVParts.clear();
    const QString partes = TModuloDatos::LeerValorArchivoINI(ArchivoINI(), SeccionUsuario(), kCfgPartes, QString());
    if (partes.isEmpty())
        return;
    QString lineas = partes;
    lineas.replace(QStringLiteral("·"), QStringLiteral("\n"));
    // "A|u1·B|u2·" becomes "A|u1", "B|u2" and an empty text left by the closing separator; that
    // last one is dropped, or it would become a part with no title or address. An empty item in
    // the middle stays and keeps its index.
    ListaVParts = lineas.split(u'\n');
    if (!ListaVParts.isEmpty() && ListaVParts.last().isEmpty())
        ListaVParts.removeLast();
    LiberarVParts();
    for (int i = 0; i < ListaVParts.size(); ++i) {
        QString titulo;
        ExtraerToken(0, ListaVParts.at(i), QStringLiteral("|"), titulo);
        CrearVPart(i, titulo);
    }
    // Every part docks first (a saved layout places only the parts that
    // stand in the dock site), side by side in the list's order.
    for (int i = 0; i < VParts.size(); ++i) {
        if (i == 0)
            MainDockSite->addDockWidget(Qt::LeftDockWidgetArea, VParts.at(i));
        else
            MainDockSite->splitDockWidget(VParts.at(i - 1), VParts.at(i), Qt::Horizontal);
    }
    // A missing or malformed layout gives no bytes, and the parts then keep the side by side order
    // just made.
    const QByteArray disposicion =
        HexABytes(TModuloDatos::LeerValorArchivoINI(ArchivoINI(), SeccionUsuario(), kCfgDisposicion, QString()));
    const bool restaurada = !disposicion.isEmpty() && MainDockSite->restoreState(disposicion);
    if (!disposicion.isEmpty() && !restaurada)
        fw::dataset::FalloTolerado("dashboard layout not restored: the parts stay in their list order");
    // A part the saved layout keeps closed loads nothing; until the form is
    // shown the others count as shown.
    for (int i = 0; i < VParts.size(); ++i)
        if (!restaurada || !VParts.at(i)->isHidden())
            WebBrowsers.at(i)->Navigate(DireccionItem(ListaVParts.at(i)));
}

void TfGENEDASH::GuardarMiDashboard()
{
    const QString archivo = ArchivoINI();
    if (archivo.isEmpty())
        return;
    // The state is binary and goes into the INI file as hexadecimal text. It holds where the parts
    // stand, not the addresses their browsers have moved to.
    const QString hex = BytesAHex(MainDockSite->saveState());
    try {
        // A missing file is made: the key is written into it.
        if (!QFile::exists(archivo)) {
            // The file is closed at the end of this block, before the key is written into it. A
            // failure to create it is thrown to the catch below, so the user gets the same warning
            // as for a failed write.
            QFile nuevo(archivo);
            if (!nuevo.open(QIODevice::WriteOnly))
                throw fw::EArchivoINI(QStringLiteral("No se puede crear el archivo ") + archivo);
        }
        // One key is written into the file as it stands now: what other
        // windows or programs wrote meanwhile stays.
        TModuloDatos::GrabarValorArchivoINI(archivo, SeccionUsuario(), kCfgDisposicion, hex);
    } catch (const fw::EArchivoINI& e) {
        MensajeAviso(QStringLiteral("¡No ha sido posible guardar la configuración del dashboard! Motivo: ")
                     + e.Mensaje());
    }
}

// The label and the browser are descendants of the dock widget, so they go first: deleting the
// dock widget first would destroy them and leave the lists with dangling pointers. Calling it
// again on empty lists does nothing.
void TfGENEDASH::LiberarVParts()
{
    for (int i = 0; i < VParts.size(); ++i) {
        delete Labels.value(i);
        delete WebBrowsers.value(i);
        delete VParts.at(i);
    }
    VParts.clear();
    Labels.clear();
    WebBrowsers.clear();
}

void TfGENEDASH::FormShow(QObject*)
{
    // A form can be shown more than once, for instance after being hidden. Loading again would
    // rebuild the parts and lose the pages and any layout not yet saved.
    if (fCargado)
        return;
    fCargado = true;
    CargarMiDashboard();
}

// Sends the part's browser to its configured address, wherever the user has gone since. For
// "Label_2" the number is 2; a name without a valid number, or one outside the list, is ignored.
void TfGENEDASH::LabelClick(QObject* Sender)
{
    if (!Sender)
        return;
    QString numero;
    ExtraerToken(1, Sender->objectName(), QStringLiteral("_"), numero);
    bool ok = false;
    const int i = numero.toInt(&ok);
    if (ok && i >= 0 && i < WebBrowsers.size())
        WebBrowsers.at(i)->Navigate(DireccionItem(ListaVParts.value(i)));
}

void TfGENEDASH::FormClose()
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea guardar la configuración actual del dashboard?"), QStringLiteral("NO"),
                        respuesta);
    // Only "SI" saves; any other answer closes without touching the file.
    if (respuesta == QLatin1String("SI"))
        GuardarMiDashboard();
    if (QMenu* menu = MenuMiDashboard())
        for (QAction* a : menu->actions())
            a->setEnabled(a->objectName() == QLatin1String("AbrirMiDashboard"));
    fw::ui::TForm::FormClose();
}

bool TfGENEDASH::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // An object that is not a label casts to nullptr, which Labels never holds, so only the parts'
    // own titles match. The release is consumed here.
    if (Evento->type() == QEvent::MouseButtonRelease && Labels.contains(qobject_cast<QLabel*>(Objeto))) {
        LabelClick(Objeto);
        return true;
    }
    return fw::ui::TForm::eventFilter(Objeto, Evento);
}

void TfGENEDASH::showEvent(QShowEvent* Evento)
{
    fw::ui::TForm::showEvent(Evento);
    FormShow(this);
}

// ---- The menu entries ----

TfGENEDASH* TfGENEDASH::Abierto()
{
    QMdiArea* area = TModuloDatos::AreaMDI();
    if (!area)
        if (QMainWindow* principal = VentanaPrincipalAspecto())
            area = principal->findChild<QMdiArea*>();
    if (!area)
        return nullptr;
    // A subwindow that is hidden does not count as open. A minimized one does, which lets
    // MostrarMiDashboardClick find it and bring it back.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* d = qobject_cast<TfGENEDASH*>(sub->widget()); d && !sub->isHidden())
            return d;
    return nullptr;
}

void TfGENEDASH::AbrirMiDashboardClick(QObject*)
{
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        inic->AbrirMiDashboard(VentanaPrincipalAspecto(), false);
    // A dashboard that was already open may be minimized or behind other windows, so it is
    // restored and activated after the opening step.
    MostrarMiDashboardClick(nullptr);
}

void TfGENEDASH::CerrarMiDashboardClick(QObject*)
{
    if (TfGENEDASH* d = Abierto())
        d->Cerrar();
}

void TfGENEDASH::GuardarConfiguracionActualMiDashboardClick(QObject*)
{
    if (TfGENEDASH* d = Abierto())
        d->GuardarMiDashboard();
}

void TfGENEDASH::OcultarMiDashboardClick(QObject*)
{
    // Inside the MDI area the parent is the subwindow, and it is the frame that must be minimized,
    // not the form within it. A form without a parent is minimized itself.
    if (TfGENEDASH* d = Abierto())
        (d->parentWidget() ? d->parentWidget() : d)->showMinimized();
}

void TfGENEDASH::MostrarMiDashboardClick(QObject*)
{
    if (TfGENEDASH* d = Abierto()) {
        (d->parentWidget() ? d->parentWidget() : d)->showNormal();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(d->parentWidget()))
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
    }
}
