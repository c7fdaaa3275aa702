// Standard sizes and places of forms, tabs, status-bar messages and the
// small screen services every form uses.
#include "common/services/Aspecto.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>
#include <algorithm>

// Sizes and places forms, fills status bars, finds forms and columns, posts pending table rows,
// loads files, runs the file dialog and draws the program icon. The sizing code starts from the
// main window that the message service's hook supplies, takes its MDI area as the space available,
// and corrects that by the interface mode and DPI read from the settings on each call. The
// status-bar functions share a property on the labels: one writes it, and both use it to tell
// their panels from other labels. The only state kept here between calls is the dialog responder,
// which must be set before DlgAbrirArchivo for it to answer.
const QString FormulariosVentanaCompleta = QStringLiteral("fGENEPREV,fVAZEROVE,fGENEVGPH,fGENECIAG");

namespace fw::aspecto {

constexpr int kAnchoEstandar = 969;
constexpr int kAltoEstandar = 609;
// This height and kMargenSinMenu go through ScaleValue before use; kMenuDisenio and kBordeMdi are
// subtracted as plain pixels.
constexpr int kAltoPestanas = 22;
constexpr int kMargenSinMenu = 12;
constexpr int kMenuDisenio = 20;
constexpr int kBordeMdi = 4;
constexpr int kAnchoPrincipalDefecto = 1280;
constexpr int kAltoPrincipalDefecto = 720;
// Marks the labels MensajeStatusBar creates, so that other labels in the same bar survive its
// clean-up.
const char* const kPropiedadPanel = "PanelMensajeStatusBar";

bool AspectoLlano()
{
    return !EstiloPersonalizadoActivo();
}

bool ModoPestanas()
{
    const QString m = ConfiguracionAplicacion().ModalidadInterfazOperativa;
    return m == QLatin1String("Tabulada") || m == QLatin1String("Auto");
}

int MargenLateral()
{
    return ConfiguracionAplicacion().ModalidadInterfazOperativa == QLatin1String("Lateral") ? ScaleValue(100) : 0;
}

QMdiArea* AreaMdiPrincipal(QMainWindow* Principal)
{
    return Principal ? Principal->findChild<QMdiArea*>() : nullptr;
}

// Falls back from the MDI area to the whole window. With no main window the QSize is invalid, -1
// by -1, and callers compute with that.
QSize ClientePrincipal(QMainWindow* Principal)
{
    if (QMdiArea* area = AreaMdiPrincipal(Principal))
        return area->size();
    return Principal ? Principal->size() : QSize();
}

bool TieneBarraMenu(QMainWindow* Principal)
{
    // menuWidget() is tested first because menuBar() creates an empty bar when there is none.
    // isVisibleTo() also answers true for a menu whose window is not shown yet.
    return Principal && Principal->menuWidget() && Principal->menuWidget()->isVisibleTo(Principal)
           && !Principal->menuBar()->actions().isEmpty();
}

// The widget that is moved and sized: an MDI child's sub-window.
QWidget* MarcoFormulario(QWidget* Form)
{
    // Qt makes the QMdiSubWindow the parent of the widget it holds. Form is dereferenced here, so
    // callers check it for null first.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget()))
        return sub;
    return Form;
}

// Despite the name, text that is empty or not a whole number gives Defecto, not zero.
int NumeroOCero(const QString& Texto, int Defecto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : Defecto;
}

QString TraducirAspecto(const QString& Texto, const QString& Valores, const QString& Opciones)
{
    // The null test lets texts be shown untranslated while there is no data module.
    if (Texto.isEmpty() || Opciones.contains(QLatin1String("SinTraducir")) || !ModuloDatos)
        return Texto;
    return ModuloDatos->GetMsgIdioma(Texto, Valores);
}

} // namespace fw::aspecto

using namespace fw::aspecto;

int ScaleValue(int Valor)
{
    const auto& c = ConfiguracionAplicacion();
    const int base = c.DPIBase > 0 ? c.DPIBase : 96;
    // The product is taken in 64 bits so it cannot overflow an int, and the division truncates:
    // with 120 applied over a base of 96, 100 gives 125 and 22 gives 27.
    return int(qint64(Valor) * c.DPIAplicado / base);
}

bool EsFormularioVentanaCompleta(const QWidget* Form)
{
    // A form without a name is no piece of the list.
    const QString base = Form->objectName().section(QLatin1Char('_'), 0, 0);
    return !base.isEmpty() && FormulariosVentanaCompleta.contains(base);
}

QMainWindow* VentanaPrincipalAspecto()
{
    // The hook may be unset, or may return something that is not a QMainWindow; both give null,
    // which the callers here accept.
    const auto& hook = fw::ui::TMessageService::Instance().VentanaPrincipal;
    return hook ? qobject_cast<QMainWindow*>(hook()) : nullptr;
}

void SetFormDimensionStd(QWidget* Form, const QString& Opciones)
{
    if (!Form)
        return;
    QMainWindow* principal = VentanaPrincipalAspecto();
    QWidget* marco = MarcoFormulario(Form);
    const bool esPrincipal = Form == principal;
    const bool ventanaCompleta = !esPrincipal && EsFormularioVentanaCompleta(Form);
    const QSize cliente = ClientePrincipal(principal);
    const auto& c = ConfiguracionAplicacion();

    // The words are tested in this order and the first match wins, so "Design" beats "RightSide"
    // and "Fit". The height is taken off the current one, so each call shrinks the form by another
    // 20 pixels.
    if (Opciones.contains(QLatin1String("Design"))) {
        if (auto* mw = qobject_cast<QMainWindow*>(Form); mw && mw->menuWidget())
            marco->resize(marco->width(), marco->height() - kMenuDisenio);
    } else if (Opciones.contains(QLatin1String("RightSide"))) {
        // Lifts any limits left by an earlier "NoSizeable", which would otherwise hold the form at
        // its old size.
        marco->setMinimumSize(0, 0);
        marco->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const int w = cliente.width(), h = cliente.height();
        // The left edge is the width less the truncated quarter, so the strip ends exactly at the
        // right border: for 1003 it starts at 753 and is 250 wide.
        marco->setGeometry(w - w / 4, 0, w / 4, h);
    } else if (Opciones.contains(QLatin1String("Fit"))) {
        int left = 0, width = 0, height = 0;
        if (esPrincipal || ventanaCompleta) {
            const QString dim = c.DimensionesVentanaPrincipal;
            if (c.ModalidadCoat && !dim.isEmpty() && dim != QLatin1String("FullScreen")) {
                // Takes what follows the first space and splits it at "x": a setting ending in "
                // 1366x768" gives 1366 and 768. Without a space both parts are empty and the 1280
                // x 720 defaults apply.
                const QString medida = dim.section(QLatin1Char(' '), 1);
                width = NumeroOCero(medida.section(QLatin1Char('x'), 0, 0), kAnchoPrincipalDefecto);
                height = NumeroOCero(medida.section(QLatin1Char('x'), 1), kAltoPrincipalDefecto);
                if (ventanaCompleta && principal) {
                    marco->setGeometry(principal->x(), principal->y(), width, height);
                } else {
                    const QScreen* pantalla = marco->screen() ? marco->screen() : QGuiApplication::primaryScreen();
                    const QRect s = pantalla ? pantalla->geometry() : QRect(0, 0, width, height);
                    // Adding the screen's origin keeps the window on its own monitor. On a 1920 x
                    // 1080 screen at 0,0, a 1280 x 720 window lands at 320,180.
                    marco->setGeometry(s.x() + (s.width() - width) / 2, s.y() + (s.height() - height) / 2, width,
                                       height);
                }
                return;
            }
            // The work area itself: the window manager keeps the frame
            // outside it, so no border allowance is added here.
            const QScreen* pantalla = marco->screen() ? marco->screen() : QGuiApplication::primaryScreen();
            const QRect area = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1280, 720);
            left = area.x();
            width = area.width();
            height = area.height();
            // Keeps a styled window one pixel short of the screen when nothing reserves height:
            // 1080 becomes 1079.
            if (EstiloPersonalizadoActivo() && pantalla && area.height() == pantalla->geometry().height())
                height -= 1;
        } else {
            // Example for a 1280 x 900 area at 96 DPI, system look, tabbed mode and no menu: the
            // width is 1276 and the height 900 - 4 - 22 - 12 = 862.
            width = cliente.width() - (AspectoLlano() ? kBordeMdi : 0);
            height = cliente.height() - (AspectoLlano() ? kBordeMdi : 0);
            const QString modo = c.ModalidadInterfazOperativa;
            if (ModoPestanas()) {
                height -= ScaleValue(kAltoPestanas);
                if (!TieneBarraMenu(principal))
                    height -= ScaleValue(kMargenSinMenu);
            } else if (modo == QLatin1String("Clasica") && !TieneBarraMenu(principal)) {
                height -= ScaleValue(kMargenSinMenu);
            }
        }
        // "FitHeight" contains "Fit", so it also arrives in this branch; it keeps the form's
        // present width and changes only the height.
        const bool soloAlto = Opciones.contains(QLatin1String("FitHeight"));
        int ancho = soloAlto ? marco->width() : width;
        // Caps a child's width so that both side margins stay free. In "Lateral" mode at 96 DPI a
        // 1280 area allows at most 1080.
        if (!esPrincipal && !ventanaCompleta && cliente.width() - 2 * MargenLateral() < ancho)
            ancho = cliente.width() - 2 * MargenLateral();
        marco->setGeometry(left, 0, ancho, height);
    } else {
        const bool escalar = Opciones.contains(QLatin1String("AutoScaled"));
        const int w = escalar ? ScaleValue(kAnchoEstandar) : kAnchoEstandar;
        int h = escalar ? ScaleValue(kAltoEstandar) : kAltoEstandar;
        if (ModoPestanas())
            h -= 2 * ScaleValue(kAltoPestanas);
        // In a 1280 x 800 area the standard form goes to (1280 - 4 - 969) / 2 = 153 and (800 - 4 -
        // 609) / 2 = 93. An area smaller than the form gives negative positions.
        marco->setGeometry((cliente.width() - kBordeMdi - w) / 2, (cliente.height() - kBordeMdi - h) / 2, w, h);
    }
    // Has to follow the sizing above, because it freezes whatever size the form has at this point.
    if (Opciones.contains(QLatin1String("NoSizeable")))
        marco->setFixedSize(marco->size());
}

void SetActiveTab(QTabWidget* PageControl, QWidget* Pagina)
{
    if (!PageControl)
        return;
    // indexOf() gives -1 for a null page or one that belongs to another control, which leads to
    // the search for the first visible tab.
    const int i = PageControl->indexOf(Pagina);
    if (i >= 0 && PageControl->isTabVisible(i)) {
        PageControl->setCurrentIndex(i);
        return;
    }
    for (int j = 0; j < PageControl->count(); ++j)
        if (PageControl->isTabVisible(j)) {
            PageControl->setCurrentIndex(j);
            return;
        }
}

void MensajeStatusBar(QStatusBar* StatusBar, const QString& Mensaje, const QString& Valores, const QString& Opciones)
{
    if (!StatusBar)
        return;
    QFont fuente = StatusBar->font();
    fuente.setFamily(NombreFuenteEstandar());
    // Point sizes already follow the screen's DPI.
    fuente.setPointSize(qMax(1, TamanoFuenteEstandar() - 1));
    StatusBar->setFont(fuente);
    for (QLabel* panel : StatusBar->findChildren<QLabel*>())
        if (panel->property(kPropiedadPanel).toBool()) {
            // removeWidget() only hides the label, so it must also be deleted. findChildren()
            // returned a separate list, so deleting does not disturb the loop.
            StatusBar->removeWidget(panel);
            delete panel;
        }
    StatusBar->clearMessage();
    if (StatusBar->property("SimplePanel").toBool()) {
        StatusBar->showMessage(TraducirAspecto(Mensaje, Valores, Opciones));
    } else {
        const QStringList piezas = Mensaje.split(QLatin1Char('|'));
        for (int i = 0; i < piezas.size(); ++i) {
            // "A||B" shows only A. The first piece is exempt, so an empty message still leaves one
            // empty panel.
            if (i > 0 && piezas[i].isEmpty())
                break;
            auto* panel = new QLabel(TraducirAspecto(piezas[i], Valores, Opciones), StatusBar);
            // Counting from 1 matters: the property is also read as a boolean to recognise a
            // panel, and 0 would read as false.
            panel->setProperty(kPropiedadPanel, i + 1); // its place, from 1
            panel->setObjectName(QStringLiteral("Panel%1").arg(i));
            panel->setFont(fuente);
            panel->setFixedWidth(ScaleValue(QFontMetrics(fuente).horizontalAdvance(panel->text())) + 2 * panel->margin()
                                 + 4);
            StatusBar->addWidget(panel);
        }
    }
    StatusBar->repaint();
    // Other handlers can run here, even another call to this function, so the bar is not touched
    // after this line.
    QCoreApplication::processEvents();
}

QStringList PanelesStatusBar(const QStatusBar* StatusBar)
{
    QStringList r;
    if (!StatusBar)
        return r;
    QList<QLabel*> paneles;
    for (QLabel* panel : StatusBar->findChildren<QLabel*>())
        if (panel->property(kPropiedadPanel).toBool())
            paneles << panel;
    // Sorts by the stored number, so the result does not rely on the order in which the bar holds
    // its children.
    std::sort(paneles.begin(), paneles.end(), [](QLabel* a, QLabel* b) {
        return a->property(kPropiedadPanel).toInt() < b->property(kPropiedadPanel).toInt();
    });
    for (QLabel* panel : paneles)
        r << panel->text();
    return r;
}

QWidget* GetFormByName(const QString& NombreForm)
{
    QMdiArea* area = AreaMdiPrincipal(VentanaPrincipalAspecto());
    if (!area)
        return nullptr;
    // Returns the form inside the sub-window, not the sub-window itself; one that holds no widget
    // is skipped.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == NombreForm)
            return sub->widget();
    return nullptr;
}

std::optional<fw::ui::TColumn> GetDBGridColumn(const TZRBDBGrid* DBGrid, const QString& NombreCampo)
{
    if (!DBGrid)
        return std::nullopt;
    for (const fw::ui::TColumn& columna : DBGrid->Columns())
        if (columna.FieldName == NombreCampo)
            return columna;
    return std::nullopt;
}

void GrabarTablasPendientesForm(QObject* Formulario)
{
    if (!Formulario)
        return;
    // The search covers nested children too. An exception from one post leaves the loop, so the
    // tables after it stay unposted.
    for (TZRBTable* tabla : Formulario->findChildren<TZRBTable*>())
        GrabarTablaPendiente(tabla);
}

void GrabarTablaPendiente(fw::dataset::TDataSet* Tabla)
{
    using fw::dataset::TDataSetState;
    if (!Tabla || (Tabla->State() != TDataSetState::dsEdit && Tabla->State() != TDataSetState::dsInsert))
        return;
    // Must come before the Modified() test: text still sitting in a control would otherwise not
    // count, and a typed new row could be cancelled. A row in dsEdit is posted even if unmodified.
    Tabla->UpdateRecord();
    if (Tabla->State() == TDataSetState::dsInsert && !Tabla->Modified())
        Tabla->Cancel();
    else
        Tabla->Post();
}

bool LoadFromFile(QStringList& Lineas, const QString& Archivo)
{
    // An empty or missing name leaves Lineas as it was; only a file that exists but fails to open
    // clears it.
    if (Archivo.isEmpty() || !QFileInfo::exists(Archivo))
        return false;
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Lineas.clear();
        return false;
    }
    QTextStream in(&f);
    Lineas.clear();
    while (!in.atEnd())
        Lineas << in.readLine();
    return true;
}

bool LoadFromFile(QPixmap& Imagen, const QString& Archivo)
{
    if (Archivo.isEmpty() || !QFileInfo::exists(Archivo))
        return false;
    return Imagen.load(Archivo);
}

namespace aspectoDlg {
// The static inside the function gives the setter and the dialog one shared object, built on first
// use. It starts empty, which tests as false.
TResponderDlgAbrirArchivo& Responder()
{
    static TResponderDlgAbrirArchivo responder;
    return responder;
}
} // namespace aspectoDlg

void SetResponderDlgAbrirArchivo(TResponderDlgAbrirArchivo Responder)
{
    aspectoDlg::Responder() = std::move(Responder);
}

bool DlgAbrirArchivo(const QString& Titulo, QString& CarpetaRaiz, const QString& Opciones)
{
    // The responder's result is returned untouched, and it writes the chosen path into CarpetaRaiz
    // itself.
    if (const auto& responder = aspectoDlg::Responder())
        return responder(Titulo, CarpetaRaiz, Opciones);
    // Leaves before exec(), which would wait for an answer nobody can give, unless
    // EsperarRespuestaSinPantalla asks for that wait.
    if (fw::ui::TMessageService::SinUsuario() && !fw::ui::TMessageService::Instance().EsperarRespuestaSinPantalla)
        return false;
    QFileDialog dlg(QApplication::activeWindow(), Titulo, CarpetaRaiz);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Seleccionar"));
    dlg.selectFile(CarpetaRaiz);
    if (Opciones.contains(QLatin1String("Carpetas"))) {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    // Adds hidden entries to the filter already in force instead of replacing it.
    if (Opciones.contains(QLatin1String("Ocultos")))
        dlg.setFilter(dlg.filter() | QDir::Hidden);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // Written only after acceptance, so a cancelled dialog leaves the caller's path unchanged.
    CarpetaRaiz = dlg.selectedFiles().first();
    return true;
}

int TiempoOcultarHint(const QString& Hint)
{
    // A 50-character hint gives 3000 ms; an empty one gives 0.
    return 60 * int(Hint.size());
}

QIcon IconoAplicacion()
{
    QIcon icono;
    for (const int lado : {16, 24, 32, 48, 64, 128}) {
        QPixmap dibujo(lado, lado);
        // A new pixmap has undefined content, and the corners outside the rounded square are never
        // painted over.
        dibujo.fill(Qt::transparent);
        QPainter pintor(&dibujo);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0x2f, 0x5f, 0x98));
        pintor.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 5.0, lado / 5.0);
        QFont fuente(NombreFuenteEstandar());
        fuente.setBold(true);
        // Letter and corners grow with the side: 16 gives a 12-pixel letter and a radius of 3.2,
        // 128 gives 96 and 25.6.
        fuente.setPixelSize(lado * 3 / 4);
        pintor.setFont(fuente);
        // Text is drawn with the pen, which was switched off so that the square has no outline.
        pintor.setPen(QColor(0xff, 0xc6, 0x8c));
        pintor.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("F"));
        // Painting must be finished before the pixmap is handed to the icon.
        pintor.end();
        icono.addPixmap(dibujo);
    }
    return icono;
}
