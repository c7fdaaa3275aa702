// The preview window: the print form shown modally over the page bitmaps
// of a preview run, with page and zoom controls, a millimetre ruler, the
// prints of every document or of the document shown, and the exports.
#include "printing/TfVAZEROVE.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace tfVazerovePrevia {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The ruler and the zoomed page size both round this way.
int RedondearPar(double Valor)
{
    return int(std::nearbyint(Valor)); // round half to even
}

// The button belongs to Padre and never takes the focus, so after a click the keyboard shortcuts
// still reach the form or the number boxes.
QPushButton* Boton(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Ayuda)
{
    auto* b = new QPushButton(Texto, Padre);
    b->setObjectName(QString::fromLatin1(Nombre));
    b->setToolTip(Ayuda);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace tfVazerovePrevia

using namespace tfVazerovePrevia;

// One function shared by all the forms. While it is set, MostrarPrevisualizacion calls it in place
// of waiting in an event loop for the user.
std::function<void(TfVAZEROVE&)>& TfVAZEROVE::RespuestaPrevisualizacion()
{
    static std::function<void(TfVAZEROVE&)> respuesta;
    return respuesta;
}

// Builds the controls once. fScrollBox doubles as the sign that they exist, and other methods test
// it before they touch the window.
void TfVAZEROVE::CrearVentanaPrevia()
{
    if (fScrollBox)
        return;
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    raiz->addLayout(barra);
    auto grupo = [this, barra](const QString& Titulo) {
        auto* l = new QLabel(Titulo, this);
        barra->addWidget(l);
    };
    grupo(QStringLiteral("Página"));
    auto* primero = Boton(this, "pbPrimero_Pagina", QStringLiteral("|<"), QStringLiteral("Ir a la primera página"));
    fSpinEditPagina = new QSpinBox(this);
    fSpinEditPagina->setObjectName(QStringLiteral("SpinEditPagina"));
    // The range is wide on purpose: a number beyond the last page is accepted here, then
    // SetPaginaActual clamps it and writes the corrected page back.
    fSpinEditPagina->setRange(-999999, 999999);
    auto* ultimo = Boton(this, "pbUltimo_Pagina", QStringLiteral(">|"), QStringLiteral("Ir a la última página"));
    barra->addWidget(primero);
    barra->addWidget(fSpinEditPagina);
    barra->addWidget(ultimo);
    grupo(QStringLiteral("Zoom"));
    fSpinEditZoom = new QSpinBox(this);
    fSpinEditZoom->setObjectName(QStringLiteral("SpinEditZoom"));
    // Must match the limits in SetZoom, because the handler of this box stores its value without
    // clamping it again.
    fSpinEditZoom->setRange(10, 300);
    fSpinEditZoom->setSingleStep(10);
    // Set before the signals are connected, so no page is drawn while the window is still being
    // built.
    fSpinEditZoom->setValue(100);
    auto* ajustar = Boton(this, "pbAjustar_ZoomToFit", QStringLiteral("[ ]"),
                          QStringLiteral("Ajustar el área visual a la página completa"));
    auto* cien = Boton(this, "pb_ZoomTo100", QStringLiteral("100"), QStringLiteral("Visualizar con Zoom=100%"));
    auto* ancho = Boton(this, "pbAjustar2_ZoomToWidth", QStringLiteral("<->"),
                        QStringLiteral("Ajustar el área visual al ancho de página completo"));
    barra->addWidget(fSpinEditZoom);
    barra->addWidget(ajustar);
    barra->addWidget(cien);
    barra->addWidget(ancho);
    grupo(QStringLiteral("Imprimir"));
    auto* imprimir = Boton(this, "pbImprimir", QStringLiteral("Todo"), QStringLiteral("Imprimir todo"));
    auto* imprimirPagina = Boton(this, "pbImprimir2_Pagina", QStringLiteral("Documento"),
                                 QStringLiteral("Imprimir solo el Documento Asociado a la página actual"));
    barra->addWidget(imprimir);
    barra->addWidget(imprimirPagina);
    grupo(QStringLiteral("Exportar"));
    auto* excel = Boton(this, "pbExcel_Exportar", QStringLiteral("Excel"),
                        QStringLiteral("Exportar los registros base de este impreso a Excel"));
    auto* pdf = Boton(this, "pbPDF_Exportar", QStringLiteral("PDF"),
                      QStringLiteral("Exportar los datos del informe a formato PDF"));
    barra->addWidget(excel);
    barra->addWidget(pdf);
    barra->addStretch();
    auto* ayuda = Boton(this, "pbAyuda", QStringLiteral("?"), QStringLiteral("Acceso a la ayuda"));
    barra->addWidget(ayuda);
    auto* salir = Boton(this, "pbSalir", QStringLiteral("&Salir"), QString());
    salir->setDefault(true);
    barra->addWidget(salir);

    fScrollBox = new QScrollArea(this);
    fScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    fScrollBox->setAlignment(Qt::AlignCenter);
    // MostrarPagina gives the label a fixed size for the zoom; a resizable widget would be
    // stretched to the viewport instead.
    fScrollBox->setWidgetResizable(false);
    fImage1 = new QLabel();
    fImage1->setObjectName(QStringLiteral("Image1"));
    // The pixmap keeps the full device resolution and the label scales it, so a change of zoom
    // only changes the label's size.
    fImage1->setScaledContents(true);
    fScrollBox->setWidget(fImage1);
    // The wheel arrives at the viewport, so it must be caught there before the scroll area uses it
    // to scroll.
    fScrollBox->viewport()->installEventFilter(this);
    raiz->addWidget(fScrollBox, 1);

    // valueChanged also fires when code calls setValue, hence the signal blockers wherever this
    // class writes to these two boxes after this point.
    connect(fSpinEditPagina, &QSpinBox::valueChanged, this, [this](int v) { SetPaginaActual(v); });
    connect(fSpinEditZoom, &QSpinBox::valueChanged, this, [this](int v) {
        fZoomValor = v;
        MostrarPagina(PaginaActual());
    });
    connect(primero, &QPushButton::clicked, this, [this] { SetPaginaActual(1); });
    connect(ultimo, &QPushButton::clicked, this, [this] { SetPaginaActual(ContadorPaginas); });
    connect(ajustar, &QPushButton::clicked, this, [this] { AjustarPagina(); });
    connect(cien, &QPushButton::clicked, this, [this] { SetZoom(100); });
    connect(ancho, &QPushButton::clicked, this, [this] { AjustarAncho(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { pbImprimirClick(); });
    connect(imprimirPagina, &QPushButton::clicked, this, [this] { pbImprimirPaginaActualClick(); });
    connect(excel, &QPushButton::clicked, this, [this] { pbExcel_ExportarClick(); });
    connect(pdf, &QPushButton::clicked, this, [this] { pbPDF_ExportarClick(); });
    connect(ayuda, &QPushButton::clicked, this, [this] { pbAyudaClick(); });
    connect(salir, &QPushButton::clicked, this, [this] { pbSalirClick(); });
    // The form sees the keys before the number boxes do.
    for (QWidget* control : {static_cast<QWidget*>(fSpinEditPagina), static_cast<QWidget*>(fSpinEditZoom)})
        control->installEventFilter(this);
    resize(900, 700);
}

// Prepares the grid once as a background image that MostrarPagina blends into each page shown. A
// null Fondo means no ruler, either by setting or because a size is not yet known.
void TfVAZEROVE::DibujarReglaFondo()
{
    Fondo = QImage();
    if (ParametroGeneral(QStringLiteral("PrevisualizacionSinRegla")) == QLatin1String("SI") || fAnchoDispositivo <= 0
        || fAltoDispositivo <= 0 || fGeo.PaginaWidth <= 0 || fGeo.PaginaHeight <= 0)
        return;
    // It has the device page's pixel size, since MostrarPagina only blends images of equal size.
    Fondo = QImage(fAnchoDispositivo, fAltoDispositivo, QImage::Format_RGB32);
    Fondo.fill(Qt::white);
    QPainter p(&Fondo);
    QFont f(QStringLiteral("Small Fonts"));
    f.setPointSizeF(6);
    p.setFont(f);
    // Pixels per millimetre: a page 210 wide on 2100 pixels gives 10, so the mark for 50 falls at
    // x = 500.
    const double porMmX = double(fAnchoDispositivo) / fGeo.PaginaWidth;
    const double porMmY = double(fAltoDispositivo) / fGeo.PaginaHeight;
    for (int v = 0; v <= fGeo.PaginaWidth; v += 10) {
        const int x = RedondearPar(v * porMmX);
        p.setPen(QColor(Qt::lightGray));
        p.drawLine(x, 0, x, fAltoDispositivo);
        p.setPen(QColor(Qt::gray));
        p.drawText(x + 1, 1 + p.fontMetrics().ascent(), QString::number(v));
    }
    // In text mode the horizontal lines come every 6 units instead of every 10; the vertical ones
    // keep their step of 10.
    const int paso = fEsModoTexto ? 6 : 10;
    for (int v = 0; v <= fGeo.PaginaHeight; v += paso) {
        const int y = RedondearPar(v * porMmY);
        p.setPen(QColor(Qt::lightGray));
        p.drawLine(0, y, fAnchoDispositivo, y);
        p.setPen(QColor(Qt::gray));
        p.drawText(1, y + 1 + p.fontMetrics().ascent(), QString::number(v));
    }
    p.setPen(Qt::black);
}

// The page box itself holds the current page, so there is no second copy to keep in step. Before
// the window is built the answer is 1.
int TfVAZEROVE::PaginaActual() const
{
    return fSpinEditPagina ? fSpinEditPagina->value() : 1;
}

void TfVAZEROVE::SetPaginaActual(int Pagina)
{
    // While a print from the preview runs, the page stays.
    if (Dispositivo == QLatin1String("Impresora"))
        return;
    // With no pages the upper limit is still 1, which keeps the bounds in order. Callers may
    // therefore pass one page too many or too few.
    const int pagina = qBound(1, Pagina, qMax(1, ContadorPaginas));
    if (fSpinEditPagina && fSpinEditPagina->value() != pagina) {
        // Without the blocker setValue would call this method again through valueChanged and draw
        // the page twice.
        const QSignalBlocker bloqueo(fSpinEditPagina);
        fSpinEditPagina->setValue(pagina);
    }
    MostrarPagina(pagina);
}

int TfVAZEROVE::Zoom() const
{
    return fZoomValor;
}

// Common path for the buttons, keys, wheel and initial zoom. Out-of-range values are clamped, so
// 305 becomes 300, and the page is redrawn once because the box is silenced.
void TfVAZEROVE::SetZoom(int Zoom)
{
    fZoomValor = qBound(10, Zoom, 300);
    if (fSpinEditZoom) {
        const QSignalBlocker bloqueo(fSpinEditZoom);
        fSpinEditZoom->setValue(fZoomValor);
    }
    MostrarPagina(PaginaActual());
}

void TfVAZEROVE::AjustarPagina()
{
    if (!fScrollBox || PantallaVisualWidth <= 0 || PantallaVisualHeight <= 0)
        return;
    const QSize area = fScrollBox->viewport()->size();
    // The smaller ratio wins so that both sides fit. Multiplying before dividing keeps the integer
    // percentage: 850 by 600 over a page of 1000 by 1400 gives 85 and 42, so the zoom is 42.
    SetZoom(qMin(area.width() * 100 / PantallaVisualWidth, area.height() * 100 / PantallaVisualHeight));
}

void TfVAZEROVE::AjustarAncho()
{
    if (!fScrollBox || PantallaVisualWidth <= 0)
        return;
    // One point below the exact fit keeps the page a little narrower than the viewport: 850 over
    // 1000 gives 84.
    SetZoom(fScrollBox->viewport()->width() * 100 / PantallaVisualWidth - 1);
}

// Only the sign of Pasos counts, so a fast turn still moves one page or ten points of zoom.
// Positive steps go to the next page. At either limit nothing is redrawn.
void TfVAZEROVE::RuedaRaton(int Pasos, bool Control)
{
    if (Control) {
        if (Pasos > 0 && fZoomValor < 300)
            SetZoom(fZoomValor + 10);
        else if (Pasos < 0 && fZoomValor > 10)
            SetZoom(fZoomValor - 10);
        return;
    }
    const int pagina = PaginaActual();
    if (Pasos > 0 && pagina < ContadorPaginas)
        SetPaginaActual(pagina + 1);
    else if (Pasos < 0 && pagina >= 2)
        SetPaginaActual(pagina - 1);
}

bool TfVAZEROVE::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::KeyPress
        && (Objeto == fSpinEditPagina || Objeto == fSpinEditZoom)) {
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        // Shortcuts are consumed here; any other key, such as a digit, goes on to the number box.
        if (TeclaPrevisualizacion(tecla->key(), tecla->modifiers()))
            return true;
    }
    if (fScrollBox && Objeto == fScrollBox->viewport() && Evento->type() == QEvent::Wheel) {
        auto* rueda = static_cast<QWheelEvent*>(Evento);
        const int pasos = rueda->angleDelta().y();
        // Control must be the only modifier to zoom; with Shift held as well the wheel turns
        // pages. A purely horizontal movement does nothing.
        if (pasos != 0)
            RuedaRaton(pasos, rueda->modifiers() == Qt::ControlModifier);
        // Consumed even when nothing moved, so the scroll area never scrolls on a wheel event.
        return true;
    }
    return QWidget::eventFilter(Objeto, Evento);
}

// An invalid page leaves the previous image on screen. The zoom affects only the label's size: at
// 50, a page 1000 wide is shown 500 wide.
void TfVAZEROVE::MostrarPagina(int Pagina)
{
    if (Pagina < 1 || Pagina > int(BitMap.size()))
        return;
    const int ancho = RedondearPar(fZoomValor / 100.0 * PantallaVisualWidth);
    const int alto = RedondearPar(fZoomValor / 100.0 * PantallaVisualHeight);
    // Works on a copy, so the ruler never gets into BitMap. The format is the one Fondo uses,
    // which the bitwise blend below relies on.
    ImagenMostrada = BitMap.at(size_t(Pagina - 1)).convertToFormat(QImage::Format_RGB32);
    if (!Fondo.isNull() && Fondo.size() == ImagenMostrada.size()) {
        // The ruler's white leaves the page as it is: a bitwise AND.
        QPainter p(&ImagenMostrada);
        // On white paper the grid shows through with its own colour, while black text stays black.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.drawImage(0, 0, Fondo);
    }
    if (fImage1) {
        fImage1->setPixmap(QPixmap::fromImage(ImagenMostrada));
        fImage1->setFixedSize(ancho, alto);
    }
}

// Needs the window already shown, because AjustarPagina measures the viewport. A number is taken
// as a percentage, so "150" gives 150 and "500" is clamped to 300; unknown text gives 100.
void TfVAZEROVE::ZoomInicial()
{
    const QString formato = ParametroGeneral(QStringLiteral("FmtVisualizacionPrevia"));
    if (formato.isEmpty() || formato == QLatin1String("Normal") || formato == QLatin1String("Ancho Ajustado")) {
        SetZoom(100);
    } else if (formato == QLatin1String("Pagina Completa")) {
        AjustarPagina();
    } else {
        bool ok = false;
        const int z = formato.toInt(&ok);
        SetZoom(ok ? z : 100);
    }
}

void TfVAZEROVE::MostrarPrevisualizacion()
{
    CrearVentanaPrevia();
    ImprimirDocumentoDePaginaActual = false;
    setWindowTitle(fDescripcion.isEmpty() ? QStringLiteral("Previsualización de Impresos")
                                          : QStringLiteral("Previsualización de ") + fDescripcion);
    // Kept because an export runs the printing again; pbPDF_ExportarClick puts these sizes back
    // afterwards.
    PantallaVisualWidthAnt = PantallaVisualWidth;
    PantallaVisualHeightAnt = PantallaVisualHeight;
    {
        // Silenced so that going back to page 1 does not draw before the window is ready.
        const QSignalBlocker bloqueo(fSpinEditPagina);
        fSpinEditPagina->setValue(1);
    }
    // A copy, so the function being run stays whole even if the shared one is replaced meanwhile.
    const std::function<void(TfVAZEROVE&)> respuesta = RespuestaPrevisualizacion();
    QPointer<TfVAZEROVE> form = this;
    const bool sinUsuario = fw::ui::TMessageService::SinUsuario();
    if (!respuesta && sinUsuario)
        return; // nobody to look at it
    setWindowModality(Qt::ApplicationModal);
    // The order matters: the window must be visible before ZoomInicial measures it, and page 1 is
    // loaded before the zoom resizes it.
    show();
    MostrarPagina(1);
    ZoomInicial();
    fMostrandoPrevia = true;
    if (respuesta) {
        respuesta(*this);
    } else {
        QEventLoop bucle;
        connect(this, &QObject::destroyed, &bucle, &QEventLoop::quit);
        fBucleModal = &bucle;
        bucle.exec(QEventLoop::DialogExec);
        fBucleModal = nullptr;
    }
    if (form) {
        fMostrandoPrevia = false;
        hide();
    }
}

// Every way of closing ends here, and quitting the loop lets MostrarPrevisualizacion return to its
// caller. With a preset response there is no loop to quit.
void TfVAZEROVE::closeEvent(QCloseEvent* Evento)
{
    Evento->accept();
    fMostrandoPrevia = false;
    if (fBucleModal)
        fBucleModal->quit();
}

void TfVAZEROVE::pbSalirClick()
{
    // Goes through close() so that closeEvent also ends the modal loop; hiding the form would
    // leave it waiting.
    close();
}

void TfVAZEROVE::pbAyudaClick()
{
    PuertaPantallas().MostrarAyuda(windowTitle());
}

// Returns true when the key was used. Both keyPressEvent and the filter on the number boxes rely
// on that to decide whether the key goes any further.
bool TfVAZEROVE::TeclaPrevisualizacion(int Tecla, Qt::KeyboardModifiers Modificadores)
{
    // The keypad flag is dropped by the mask, so the keypad's Enter, plus and minus match like the
    // main ones.
    const Qt::KeyboardModifiers mods =
        Modificadores & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool control = mods == Qt::ControlModifier;
    const bool sin = mods == Qt::NoModifier;
    if (Tecla == Qt::Key_Escape) {
        // While a print started here runs, Esc stops it (the common cancel
        // flag); the preview itself stays.
        if (Dispositivo == QLatin1String("Impresora"))
            fw::ui::TMessageService::Instance().ListadoCancelado = true;
        else
            pbSalirClick();
        return true;
    }
    // Nothing else while a print started here runs.
    if (Dispositivo == QLatin1String("Impresora"))
        return false;
    if (Tecla == Qt::Key_F1 && sin) {
        pbAyudaClick();
    } else if ((Tecla == Qt::Key_Return || Tecla == Qt::Key_Enter) && sin) {
        pbSalirClick();
    } else if (Tecla == Qt::Key_PageDown && sin) {
        // No check for the last page is needed, as SetPaginaActual clamps; SetZoom does the same
        // for the keys below.
        SetPaginaActual(PaginaActual() + 1);
    } else if (Tecla == Qt::Key_PageUp && sin) {
        SetPaginaActual(PaginaActual() - 1);
    } else if (Tecla == Qt::Key_Home && control) {
        SetPaginaActual(1);
    } else if (Tecla == Qt::Key_End && control) {
        SetPaginaActual(ContadorPaginas);
    } else if (Tecla == Qt::Key_Plus && (sin || mods == Qt::ShiftModifier || control)) {
        // Shift is allowed because many keyboards need it to type a plus.
        SetZoom(fZoomValor + 10);
    } else if (Tecla == Qt::Key_Minus && (sin || control)) {
        SetZoom(fZoomValor - 10);
    } else if (Tecla == Qt::Key_P && control) {
        pbImprimirClick();
    } else {
        return false;
    }
    return true;
}

void TfVAZEROVE::keyPressEvent(QKeyEvent* Evento)
{
    // Without the preview controls the form leaves its keys to the base class.
    if (fScrollBox && TeclaPrevisualizacion(Evento->key(), Evento->modifiers())) {
        Evento->accept();
        return;
    }
    QWidget::keyPressEvent(Evento);
}

// ListaClavesTemporal holds one key per page, so page 3 is checked against entry 2. It is true
// when Temporal stands on the record noted for the page shown, and false without a data module or
// for a page with no entry.
bool TfVAZEROVE::DocumentoEnPaginaActual() const
{
    const int pagina = PaginaActual();
    if (!ModuloDatos || pagina < 1 || pagina > ListaClavesTemporal.size())
        return false;
    return ModuloDatos->PosicionActual(Temporal) == ListaClavesTemporal.at(pagina - 1);
}

void TfVAZEROVE::pbImprimirClick()
{
    const int paginas = ContadorPaginas;
    // Besides choosing the output, this value marks the preview as busy: SetPaginaActual ignores
    // changes and the keyboard accepts only Esc until it is Pantalla again.
    Dispositivo = QStringLiteral("Impresora");
    ProcesarImpreso();
    Dispositivo = QStringLiteral("Pantalla");
    // The preview keeps showing its own pages.
    ContadorPaginas = paginas;
}

void TfVAZEROVE::pbImprimirPaginaActualClick()
{
    // Esc during a print raises this flag, so the new print starts with it lowered.
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
    const int paginas = ContadorPaginas;
    // Set only for the length of this run; left on, it would carry over to a later print of
    // everything.
    ImprimirDocumentoDePaginaActual = true;
    Dispositivo = QStringLiteral("Impresora");
    ProcesarImpreso();
    Dispositivo = QStringLiteral("Pantalla");
    // The run may change the count, and the page limits of the preview depend on it.
    ContadorPaginas = paginas;
    ImprimirDocumentoDePaginaActual = false;
}

void TfVAZEROVE::pbExcel_ExportarClick()
{
    // LTemporal is handed over only while it is open; otherwise the export gets a null pointer in
    // its place.
    if (ModuloDatos)
        ModuloDatos->ExportarRegistrosAExcel(Temporal, LTemporal->Active() ? LTemporal : nullptr, QString(), QString());
}

// Makes the file by printing the document again to a forced PDF printer, then puts back the state
// of the preview that this run may have changed.
void TfVAZEROVE::pbPDF_ExportarClick()
{
    QString nombre = fDescripcion;
    // Makes the description usable as a suggested file name: "A/B: 1.5" becomes "A-B  1 5".
    nombre.replace(u'/', u'-').replace(u':', u' ').replace(u'.', u' ');
    if (fDescripcion.isEmpty())
        nombre = QStringLiteral("Impreso");
    int filtro = 1;
    if (PuertaPantallas().DialogoGuardarArchivo(this, QStringLiteral("Introducir el Nombre del Fichero PDF"),
                                                QStringLiteral("Archivos PDF (*.PDF)"), nombre, filtro)) {
        // The pages of the preview stay as they are while the file is made.
        const std::vector<QImage> paginas = BitMap;
        const QStringList claves = ListaClavesTemporal;
        const int contador = ContadorPaginas;
        const QString impresora = ImpresoraIncondicional;
        try {
            fw::ui::TCursorEspera espera;
            // A name typed with its extension keeps it once.
            if (!nombre.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                nombre += QStringLiteral(".pdf");
            // The prefix and the file name travel together in the printer name, so it must be set
            // before ImprimirDocumento.
            ImpresoraIncondicional = QStringLiteral("PDF:") + nombre;
            ImprimirDocumento();
        } catch (const std::exception& e) {
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar el informe! Motivo: ") + QString::fromUtf8(e.what()));
        }
        // Reached after a good run and after a reported failure alike. Pages, keys and count go
        // back together, because page numbers index all of them.
        ImpresoraIncondicional = impresora;
        BitMap = paginas;
        ListaClavesTemporal = claves;
        ContadorPaginas = contador;
        Dispositivo = QStringLiteral("Pantalla");
    }
    // The zoom is worked out from these sizes. They return to the values saved when the preview
    // opened, also when the dialog was cancelled.
    PantallaVisualWidth = PantallaVisualWidthAnt;
    PantallaVisualHeight = PantallaVisualHeightAnt;
}
