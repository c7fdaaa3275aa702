/*
 * Shows a report page by page while it is still being prepared, and lets the user move through it,
 * zoom, cancel and close. Previsualizar ties a new window to the caller's report, shows it and
 * only then prepares the report, whose signals bring in the pages and the progress. Page and zoom
 * changes end in the page widget, which paints one page at a time, while the spin boxes are kept
 * in step with it. Closing is refused while the report is busy, and cancelling goes through a flag
 * shared by the whole application. The last function wraps this in a local event loop for callers
 * that must wait until the window is gone.
 */
#include "tools/TfGENEPREV.h"

#include "tools/ServiciosHerramientas.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using fw::report::TQuickRep;

namespace tfGenePrev {

const QString kEsperarInforme = QStringLiteral("¡Debe esperar a que finalice el informe en curso!");
const QString kEsperarCierre =
    QStringLiteral("¡Debe esperar a que finalice el informe para cerrar la previsualización!");
const QString kNoCancelable = QStringLiteral("¡No es posible cancelar el listado en este momento!");
const QString kPreguntaCancelar =
    QStringLiteral("El listado será cancelado a continuación. ¿Desea continuar con el listado?");
// These two texts are the values of SituacionImpresion; Ocupado compares against the first, so the
// window cannot close while it is set.
const QString kEnProgreso = QStringLiteral("En Progreso");
const QString kFinalizada = QStringLiteral("Finalizada");
// These limits bind the zoom box and the Ctrl+wheel steps. FijarZoom may give the page a zoom
// outside them.
constexpr int kZoomMinimo = 10;
constexpr int kZoomMaximo = 300;
constexpr int kPasoZoom = 10;

QToolButton* Boton(QWidget* Padre, QLayout* Fila, const char* Nombre, const QString& Texto, const QString& Pista)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setText(Texto);
    b->setToolTip(Pista);
    b->setAutoRaise(true);
    Fila->addWidget(b);
    return b;
}

} // namespace tfGenePrev

// ------------------------------------------------------------ the page on screen

TQRPreview::TQRPreview(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("QRPreview1"));
    setAutoFillBackground(true);
}

// The page size at the current zoom plus 20 pixels, 10 for each side, which must match the (10,
// 10) offset in paintEvent. A page of 800 x 1100 at zoom 50 gives 420 x 570. The page number is
// clamped because it may not exist in the report.
QSize TQRPreview::sizeHint() const
{
    if (!Report || Report->PageCount() == 0)
        return QSize(100, 100);
    const QSizeF pagina = Report->PreparedPages().Page(std::clamp(PageNumber, 1, Report->PageCount())).Tamanio;
    return (pagina * (Zoom / 100.0)).toSize() + QSize(20, 20);
}

// The scroll area does not resize its widget, so the widget takes its new size itself. The
// explicit update is needed because a page of equal size would cause no repaint.
void TQRPreview::Actualizar()
{
    resize(sizeHint());
    update();
}

void TQRPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    // A page that does not exist yet leaves just the dark background, so the widget can be shown
    // before the first page arrives.
    if (!Report || PageNumber < 1 || PageNumber > Report->PageCount())
        return;
    const QSizeF pagina = Report->PreparedPages().Page(PageNumber).Tamanio * (Zoom / 100.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    fw::report::DibujarPaginaEn(p, *Report, PageNumber, QRectF(QPointF(10, 10), pagina));
}

void TQRPreview::wheelEvent(QWheelEvent* e)
{
    // Ctrl counts only when it is the sole modifier. Accepting the event keeps the scroll area
    // from scrolling as well.
    emit Rueda(e->angleDelta().y(), e->modifiers() == Qt::ControlModifier);
    e->accept();
}

// ------------------------------------------------------------ the window

TfGENEPREV::TfGENEPREV(QWidget* Parent) : fw::ui::TForm(Parent)
{
    using namespace tfGenePrev;
    setObjectName(QStringLiteral("fGENEPREV"));
    SetCaption(QStringLiteral("Previsualización de Informes"));
    setWindowFlag(Qt::Window);
    resize(885, 569);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(2, 2, 2, 2);
    auto* fila = new QHBoxLayout;
    columna->addLayout(fila);

    fila->addWidget(new QLabel(QStringLiteral("Página"), this));
    SpinEditPagina = new QSpinBox(this);
    SpinEditPagina->setObjectName(QStringLiteral("SpinEditPagina"));
    // The number of pages is unknown while the report is being prepared, so the range is left wide
    // and SpinEditPaginaChange brings the value back to the last page received.
    SpinEditPagina->setRange(1, 999999);
    fila->addWidget(SpinEditPagina);
    pbPrimero_Pagina =
        Boton(this, fila, "pbPrimero_Pagina", QStringLiteral("|<"), QStringLiteral("Ir a la primera página"));
    pbUltimo_Pagina =
        Boton(this, fila, "pbUltimo_Pagina", QStringLiteral(">|"), QStringLiteral("Ir a la última página"));
    fila->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    SpinEditZoom = new QSpinBox(this);
    SpinEditZoom->setObjectName(QStringLiteral("SpinEditZoom"));
    SpinEditZoom->setRange(kZoomMinimo, kZoomMaximo);
    SpinEditZoom->setSingleStep(kPasoZoom);
    SpinEditZoom->setValue(100);
    fila->addWidget(SpinEditZoom);
    pbAjustar_ZoomToFit = Boton(this, fila, "pbAjustar_ZoomToFit", QStringLiteral("[ ]"),
                                QStringLiteral("Ajustar el área visual a la página completa"));
    pb_ZoomTo100 = Boton(this, fila, "pb_ZoomTo100", QStringLiteral("100"), QStringLiteral("Visualizar con Zoom=100%"));
    pbAjustar2_ZoomToWidth = Boton(this, fila, "pbAjustar2_ZoomToWidth", QStringLiteral("<->"),
                                   QStringLiteral("Ajustar el área visual al ancho de página completo"));
    pbImprimir = Boton(this, fila, "pbImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir el documento"));
    pbImprimir2_Pagina =
        Boton(this, fila, "pbImprimir2_Pagina", QStringLiteral("1"), QStringLiteral("Imprimir solo la página actual"));
    pbExportar = Boton(this, fila, "pbExportar", QStringLiteral("Exportar"),
                       QStringLiteral("Exportar el informe a formato ASCII"));
    pbExcel_Exportar = Boton(this, fila, "pbExcel_Exportar", QStringLiteral("XLS"),
                             QStringLiteral("Exportar los datos de la tabla principal del informe a formato Excel"));
    pbPDF_Exportar = Boton(this, fila, "pbPDF_Exportar", QStringLiteral("PDF"),
                           QStringLiteral("Exportar los datos del informe a formato PDF"));
    pbAyuda = Boton(this, fila, "pbAyuda", QStringLiteral("?"), QStringLiteral("Acceso a la ayuda"));
    pbIAG = Boton(this, fila, "pbIAG", QStringLiteral("IA"), QStringLiteral("Preguntar a la IA sobre este informe"));
    // Only with an assistant to ask.
    pbIAG->setVisible(PuertaPantallas().HayAsistenteIA());
    fila->addStretch();
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    fila->addWidget(pbSalir);

    Area = new QScrollArea(this);
    Area->setObjectName(QStringLiteral("AreaPrevisualizacion"));
    // Created without a parent because setWidget hands its ownership to the scroll area.
    QRPreview1 = new TQRPreview;
    Area->setWidget(QRPreview1);
    Area->setAlignment(Qt::AlignHCenter);
    columna->addWidget(Area, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    columna->addWidget(ProgressBar1);

    CancelarelListado1 = new QAction(QStringLiteral("&Cancelar el Listado"), this);
    CancelarelListado1->setObjectName(QStringLiteral("CancelarelListado1"));
    CancelarelListado1->setShortcut(QKeySequence(Qt::Key_Escape));
    CancelarelListado1->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes its Esc shortcut work there and also puts it in the
    // context menu, which is built from the window's actions.
    addAction(CancelarelListado1);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The signals are connected once all the widgets exist: the handlers use QRPreview1, and the
    // initial setValue(100) above would otherwise have called one before it was created.
    connect(SpinEditPagina, &QSpinBox::valueChanged, this, [this] { SpinEditPaginaChange(); });
    connect(SpinEditZoom, &QSpinBox::valueChanged, this, [this] { SpinEditZoomChange(); });
    connect(pbPrimero_Pagina, &QToolButton::clicked, this, [this] { pbPrimero_PaginaClick(pbPrimero_Pagina); });
    connect(pbUltimo_Pagina, &QToolButton::clicked, this, [this] { pbUltimo_PaginaClick(pbUltimo_Pagina); });
    connect(pbAjustar_ZoomToFit, &QToolButton::clicked, this, [this] { pbAjustar_ZoomToFitClick(); });
    connect(pb_ZoomTo100, &QToolButton::clicked, this, [this] { pb_ZoomTo100Click(); });
    connect(pbAjustar2_ZoomToWidth, &QToolButton::clicked, this, [this] { pbAjustar2_ZoomToWidthClick(); });
    connect(pbImprimir, &QToolButton::clicked, this, [this] { pbImprimirClick(pbImprimir); });
    connect(pbImprimir2_Pagina, &QToolButton::clicked, this, [this] { pbImprimirClick(pbImprimir2_Pagina); });
    connect(pbExportar, &QToolButton::clicked, this, [this] { pbExportarClick(pbExportar); });
    connect(pbPDF_Exportar, &QToolButton::clicked, this, [this] { pbPDF_ExportarClick(pbPDF_Exportar); });
    connect(pbExcel_Exportar, &QToolButton::clicked, this, [this] { pbExcel_ExportarClick(pbExcel_Exportar); });
    connect(pbIAG, &QToolButton::clicked, this, [this] { pbIAGClick(pbIAG); });
    connect(pbAyuda, &QToolButton::clicked, this, [this] { pbAyudaClick(pbAyuda); });
    connect(pbSalir, &QPushButton::clicked, this, [this] { pbSalirClick(pbSalir); });
    connect(CancelarelListado1, &QAction::triggered, this, [this] { CancelarelListado1Click(CancelarelListado1); });
    connect(QRPreview1, &TQRPreview::Rueda, this, &TfGENEPREV::FormMouseWheel);
}

// The report belongs to the caller and is not deleted here; only the callback installed by
// Previsualizar is removed from it.
TfGENEPREV::~TfGENEPREV()
{
    if (QuickReport)
        QuickReport->AfterPrint = nullptr;
}

// Returns once the preparation ends, with the window still open, or null if it was destroyed
// meanwhile. The window deletes itself on closing, so callers should hold the result in a
// QPointer.
TfGENEPREV* TfGENEPREV::Previsualizar(TQuickRep& Report)
{
    auto* w = new TfGENEPREV;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->QuickReport = &Report;
    w->QRPreview1->Report = &Report;
    QPointer<TfGENEPREV> ventana(w);
    // The callback captures a QPointer, not the bare window, so it does nothing if the report
    // finishes after the window is gone.
    Report.AfterPrint = [ventana](TQuickRep&) {
        if (ventana)
            ventana->QuickReportAfterPrint();
    };
    connect(&Report, &TQuickRep::PageAvailable, w, &TfGENEPREV::PaginaDisponible);
    connect(&Report, &TQuickRep::ProgressChanged, w, &TfGENEPREV::Progreso);
    // A listing stops when the progress window's or this window's Esc
    // raises the common cancel flag.
    auto& mensajes = fw::ui::TMessageService::Instance();
    // The flag is common to all listings, so one left raised by an earlier cancellation would stop
    // this one too.
    mensajes.ListadoCancelado = false;
    // A cancel check already set by the caller is kept. The one installed here captures nothing,
    // so it stays valid after the window is destroyed.
    if (!Report.CancelRequested)
        Report.CancelRequested = [] { return fw::ui::TMessageService::Instance().ListadoCancelado; };
    // Showing comes before preparing because showEvent arms the first-page setup that
    // PaginaDisponible runs when page 1 arrives.
    w->show();
    w->setCursor(Qt::WaitCursor);
    Report.Prepare();
    if (ventana) {
        ventana->unsetCursor();
        // Progreso hides the bar at 100, but a cancelled preparation may never get there.
        ventana->ProgressBar1->hide();
    }
    return ventana;
}

void TfGENEPREV::showEvent(QShowEvent* e)
{
    fw::ui::TForm::showEvent(e);
    // Makes the next page received count as the first, so that PaginaDisponible goes to page 1 and
    // applies the configured zoom.
    EsPrimeraVez = true;
    SituarEnPrincipal();
}

void TfGENEPREV::moveEvent(QMoveEvent* e)
{
    fw::ui::TForm::moveEvent(e);
    SituarEnPrincipal();
}

// Keeps the window at the main window's position, even when the user drags it. The move raises
// another moveEvent, which calls this again; the comparison of positions ends that recursion.
void TfGENEPREV::SituarEnPrincipal()
{
    auto& svc = fw::ui::TMessageService::Instance();
    QWidget* principal = svc.VentanaPrincipal ? svc.VentanaPrincipal() : nullptr;
    if (principal && principal != this && pos() != principal->pos())
        move(principal->pos());
}

// Covers both the preparation of the report and a print in progress. closeEvent relies on it.
bool TfGENEPREV::Ocupado() const
{
    return (QuickReport && QuickReport->Preparing()) || SituacionImpresion == tfGenePrev::kEnProgreso;
}

// ------------------------------------------------------------ pages and zoom

void TfGENEPREV::MostrarPagina(int Numero)
{
    // Leaves the page box alone: callers set it themselves with its signals blocked, or are
    // already answering its change. The number is not checked here, since the widget copes with a
    // page that does not exist.
    QRPreview1->PageNumber = Numero;
    QRPreview1->Actualizar();
}

// Called for each page as it is ready, in increasing order, so the latest number is also the last
// page that can be shown. The first one sets up the view; a later one redraws only if it is the
// page on screen.
void TfGENEPREV::PaginaDisponible(int Numero)
{
    unsetCursor();
    UltimaPagina = Numero;
    if (EsPrimeraVez) {
        EsPrimeraVez = false;
        // With its signals unblocked, the box would call SpinEditPaginaChange and show the page a
        // second time.
        const QSignalBlocker b(SpinEditPagina);
        SpinEditPagina->setValue(1);
        MostrarPagina(1);
        QString formato;
        if (ModuloDatos && ModuloDatos->ParamGenerales && ModuloDatos->ParamGenerales->Active())
            if (auto* f = ModuloDatos->ParamGenerales->FindField(QStringLiteral("FmtVisualizacionPrevia")))
                formato = f->AsString().trimmed();
        if (formato == QLatin1String("Pagina Completa")) {
            pbAjustar_ZoomToFitClick();
        } else if (formato == QLatin1String("Ancho Ajustado")) {
            pbAjustar2_ZoomToWidthClick();
        } else {
            // Any other text is read as a percentage: "75" gives zoom 75, while "Normal", an empty
            // value or text that is not a number gives 100.
            bool ok = false;
            const int zoom = formato == QLatin1String("Normal") ? 100 : formato.toInt(&ok);
            FijarZoom(ok || formato == QLatin1String("Normal") ? zoom : 100);
        }
    } else if (Numero == QRPreview1->PageNumber) {
        MostrarPagina(Numero);
    }
}

void TfGENEPREV::Progreso(int Porcentaje)
{
    // From the first progress above zero the listing can no longer be cancelled:
    // CancelarelListado1Click checks this flag before anything else.
    if (Porcentaje > 0)
        ListadoNoCancelable = true;
    ProgressBar1->setValue(Porcentaje);
    if (Porcentaje >= ProgressBar1->maximum())
        ProgressBar1->hide();
}

void TfGENEPREV::QuickReportAfterPrint()
{
    SituacionImpresion = tfGenePrev::kFinalizada;
}

void TfGENEPREV::SpinEditPaginaChange()
{
    int pagina = SpinEditPagina->value();
    if (pagina <= 0)
        pagina = 1;
    // With 12 pages received, typing 50 shows page 12. With none received yet, the result is page
    // 1.
    if (pagina > UltimaPagina)
        pagina = std::max(UltimaPagina, 1);
    if (pagina != SpinEditPagina->value()) {
        // The corrected number is written back with signals blocked so that this handler does not
        // call itself.
        const QSignalBlocker b(SpinEditPagina);
        SpinEditPagina->setValue(pagina);
    }
    MostrarPagina(pagina);
}

void TfGENEPREV::pbPrimero_PaginaClick(QObject*)
{
    MostrarPagina(1);
    const QSignalBlocker b(SpinEditPagina);
    SpinEditPagina->setValue(QRPreview1->PageNumber);
}

void TfGENEPREV::pbUltimo_PaginaClick(QObject*)
{
    MostrarPagina(std::max(UltimaPagina, 1));
    const QSignalBlocker b(SpinEditPagina);
    SpinEditPagina->setValue(QRPreview1->PageNumber);
}

// Sets the zoom from code, with a minimum of 1. The box clamps to its own range with its signals
// blocked, so a computed zoom of 7 is kept on the page while the box shows 10.
void TfGENEPREV::FijarZoom(int Zoom)
{
    QRPreview1->Zoom = std::max(1, Zoom);
    QRPreview1->Actualizar();
    const QSignalBlocker b(SpinEditZoom);
    SpinEditZoom->setValue(QRPreview1->Zoom);
}

void TfGENEPREV::SpinEditZoomChange()
{
    QRPreview1->Zoom = SpinEditZoom->value();
    QRPreview1->Actualizar();
}

// Takes the smaller of the two ratios, so the whole of page 1 fits once the 20 pixels of margin
// are removed. A view of 820 x 620 and a page of 800 x 1200 give min(1, 0.5), that is, zoom 50.
// Without pages there is no size to divide by.
void TfGENEPREV::pbAjustar_ZoomToFitClick(QObject*)
{
    if (!QuickReport || QuickReport->PageCount() == 0)
        return;
    const QSizeF pagina = QuickReport->PreparedPages().Page(1).Tamanio;
    const QSize vista = Area->viewport()->size() - QSize(20, 20);
    FijarZoom(static_cast<int>(100 * std::min(vista.width() / pagina.width(), vista.height() / pagina.height())));
}

void TfGENEPREV::pb_ZoomTo100Click(QObject*)
{
    FijarZoom(100);
}

void TfGENEPREV::pbAjustar2_ZoomToWidthClick(QObject*)
{
    if (!QuickReport || QuickReport->PageCount() == 0)
        return;
    const QSizeF pagina = QuickReport->PreparedPages().Page(1).Tamanio;
    // Sets aside the width of the vertical scroll bar, since a page fitted to the width is often
    // taller than the view. A viewport of 837 with a bar of 17 leaves 800, which for a page 1000
    // wide gives zoom 80.
    const int ancho = Area->viewport()->width() - 20 - Area->verticalScrollBar()->sizeHint().width();
    FijarZoom(static_cast<int>(100 * ancho / pagina.width()));
}

void TfGENEPREV::FormMouseWheel(int Delta, bool Ctrl)
{
    using namespace tfGenePrev;
    if (Delta == 0)
        return;
    const bool arriba = Delta > 0;
    if (Ctrl) {
        // Steps through the zoom box, whose change signal redraws the page. A step that would pass
        // a limit is not taken: from 295 there is no step up to 300.
        const int zoom = SpinEditZoom->value();
        if (arriba && zoom + kPasoZoom <= kZoomMaximo)
            SpinEditZoom->setValue(zoom + kPasoZoom);
        else if (!arriba && zoom - kPasoZoom >= kZoomMinimo)
            SpinEditZoom->setValue(zoom - kPasoZoom);
        return;
    }
    // Changing the box is enough, as its signal leads to SpinEditPaginaChange, which shows the
    // page. The value stays between 1 and the last page received.
    const int pagina = SpinEditPagina->value();
    if (!arriba && pagina >= 2)
        SpinEditPagina->setValue(pagina - 1);
    else if (arriba && pagina < UltimaPagina)
        SpinEditPagina->setValue(pagina + 1);
}

// ------------------------------------------------------------ cancelling and closing

void TfGENEPREV::CancelarelListado1Click(QObject*)
{
    using namespace tfGenePrev;
    if (ListadoNoCancelable) {
        MensajeAviso(kNoCancelable);
        return;
    }
    // A listing of a permanent table is left to run.
    if (QuickReport)
        if (auto* tabla = qobject_cast<TZRBTable*>(QuickReport->DataSet); tabla && !EsTablaTemporal(tabla->TableName()))
            return;
    QString respuesta;
    MensajeConfirmacion(kPreguntaCancelar, QStringLiteral("NO"), respuesta);
    // The question asks whether to go on with the listing, so "SI" leaves it running and any other
    // answer cancels it.
    if (respuesta == QLatin1String("SI"))
        return;
    // Cancels by both routes: the common flag, which the report's cancel check may read, and a
    // direct request to the report.
    fw::ui::TMessageService::Instance().ListadoCancelado = true;
    if (QuickReport)
        QuickReport->Cancel();
    if (ListadoDesdePrevisualizacion) {
        // The state must change before close, because closeEvent refuses to close while a print
        // counts as in progress. A report still being prepared keeps the window open all the same.
        SituacionImpresion = kFinalizada;
        close();
    }
}

void TfGENEPREV::pbSalirClick(QObject*)
{
    close();
}

// An ignored event leaves the window open and alive. Once accepted, the window is deleted, which
// also releases whoever waits in PrevisualizarInforme.
void TfGENEPREV::closeEvent(QCloseEvent* e)
{
    if (Ocupado()) {
        MensajeAviso(tfGenePrev::kEsperarCierre);
        e->ignore();
        return;
    }
    e->accept();
}

// ------------------------------------------------------------ the door's preview

void TPuertaPantallasHerramientas::PrevisualizarInforme(TQuickRep& Informe)
{
    QPointer<TfGENEPREV> ventana = TfGENEPREV::Previsualizar(Informe);
    // If the window was destroyed during the preparation, its destroyed signal has already passed
    // and the loop below would never end.
    if (!ventana)
        return;
    // Waits for the window's destruction while events keep being handled, so the caller cannot
    // release the report while the window still uses it.
    QEventLoop espera;
    QObject::connect(ventana, &QObject::destroyed, &espera, &QEventLoop::quit);
    espera.exec();
}
