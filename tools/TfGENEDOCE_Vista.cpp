// The documents window: previewing the selected linked document (pictures,
// PDF with its page, zoom and print controls, web pages and local files),
// opening any document with the desktop's program, and saving a stored one
// into a folder.
#include "tools/TfGENEDOCE.h"

#include "common/services/TfGENEINIC.h"
#include "common/web/NavegadorWeb.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/extensiones/ExtensionPdf.h"
#include "platform/extensiones/Extensiones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tfGeneDoceVista {

// The text of Nombre is read as Latin-1, so it should be a plain literal. The icon comes from the
// parent's style and follows the desktop's look. The caller still has to lay the button out and
// connect it.
QToolButton* BotonPDF(QWidget* Padre, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    b->setIcon(Padre->style()->standardIcon(Icono));
    b->setAutoRaise(true);
    return b;
}

// Pages are drawn for the printer at this resolution and scaled to the page.
constexpr int kPuntosPorPulgadaImpresion = 200;

// Shown by pbEjecutarClick both when a file type is refused and when the desktop fails to open the
// document.
const QString kImposibleEjecutar = QStringLiteral("¡Imposible ejecutar la aplicación!");

} // namespace tfGeneDoceVista

using namespace tfGeneDoceVista;

// Builds the PDF bar once inside Panel5, whose layout must already be a QVBoxLayout because the
// cast is not checked. Initial values are set before the signals are connected, so no handler runs
// while the bar is being built.
void TfGENEDOCE::CrearBarraPDF()
{
    ToolbarPDF = new QWidget(Panel5);
    ToolbarPDF->setObjectName(QStringLiteral("ToolbarPDF"));
    auto* barra = new QHBoxLayout(ToolbarPDF);
    barra->setContentsMargins(3, 0, 0, 0);
    barra->addWidget(new QLabel(QStringLiteral("Página"), ToolbarPDF));
    SpinEditPagina = new QSpinBox(ToolbarPDF);
    SpinEditPagina->setObjectName(QStringLiteral("SpinEditPagina"));
    // The range stays 0 to 0 until MostrarPDF knows the page count.
    SpinEditPagina->setRange(0, 0);
    LabelContadorPagina = new QLabel(QStringLiteral("/"), ToolbarPDF);
    LabelContadorPagina->setObjectName(QStringLiteral("LabelContadorPagina"));
    pbAnterior_Pagina =
        BotonPDF(ToolbarPDF, "pbAnterior_Pagina", QStringLiteral("Ir a la página anterior"), QStyle::SP_ArrowBack);
    pbSiguiente_Pagina =
        BotonPDF(ToolbarPDF, "pbSiguiente_Pagina", QStringLiteral("Ir a la siguiente página"), QStyle::SP_ArrowForward);
    SpinEditZoom = new QSpinBox(ToolbarPDF);
    SpinEditZoom->setObjectName(QStringLiteral("SpinEditZoom"));
    // Percentages. ZoomAjustado clamps to the same 10 to 300, so a computed fit can be shown in
    // this box unchanged; keep both limits in step.
    SpinEditZoom->setRange(10, 300);
    SpinEditZoom->setSingleStep(10);
    SpinEditZoom->setValue(100);
    pbAjustar2_ZoomToWidth = BotonPDF(ToolbarPDF, "pbAjustar2_ZoomToWidth",
                                      QStringLiteral("Ajustar el área visual al ancho de página completo"),
                                      QStyle::SP_ToolBarHorizontalExtensionButton);
    pbAjustar_ZoomToFit =
        BotonPDF(ToolbarPDF, "pbAjustar_ZoomToFit", QStringLiteral("Ajustar el área visual a la página completa"),
                 QStyle::SP_ToolBarVerticalExtensionButton);
    pbImprimir_Documento = BotonPDF(ToolbarPDF, "pbImprimir_Documento",
                                    QStringLiteral("Imprimir el documento completo"), QStyle::SP_DialogSaveButton);
    pbImprimir2_Pagina =
        BotonPDF(ToolbarPDF, "pbImprimir2_Pagina",
                 QStringLiteral("Imprimir solo el Documento Asociado a la página actual"), QStyle::SP_FileIcon);
    barra->addWidget(SpinEditPagina);
    barra->addWidget(LabelContadorPagina);
    barra->addWidget(pbAnterior_Pagina);
    barra->addWidget(pbSiguiente_Pagina);
    barra->addWidget(new QLabel(QStringLiteral("Zoom"), ToolbarPDF));
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEditZoom, pbAjustar2_ZoomToWidth, pbAjustar_ZoomToFit,
                                                      pbImprimir_Documento, pbImprimir2_Pagina})
        barra->addWidget(w);
    barra->addStretch(1);
    // Position 1 puts the bar under the panel's first item and above the previews, which are
    // appended later at the end of the layout with a stretch of 1.
    static_cast<QVBoxLayout*>(Panel5->layout())->insertWidget(1, ToolbarPDF);
    ConectarBoton(pbAnterior_Pagina, QStringLiteral("pbAnterior_PaginaClick"));
    ConectarBoton(pbSiguiente_Pagina, QStringLiteral("pbSiguiente_PaginaClick"));
    ConectarBoton(pbAjustar2_ZoomToWidth, QStringLiteral("pbAjustar2_ZoomToWidthClick"));
    ConectarBoton(pbAjustar_ZoomToFit, QStringLiteral("pbAjustar_ZoomToFitClick"));
    ConectarBoton(pbImprimir_Documento, QStringLiteral("pbImprimir_DocumentoClick"));
    ConectarBoton(pbImprimir2_Pagina, QStringLiteral("pbImprimir2_PaginaClick"));
    // valueChanged also fires when code sets the value. The arrow buttons rely on that to turn the
    // page, and code that just wants to display a number must block the signal first.
    connect(SpinEditPagina, &QSpinBox::valueChanged, this, [this] { SpinEditPaginaChange(SpinEditPagina); });
    connect(SpinEditZoom, &QSpinBox::valueChanged, this, [this] { SpinEditZoomChange(SpinEditZoom); });
}

// ------------------------------------------------------------ names and addresses

QString TfGENEDOCE::NombreArchivoSeguro(const QString& Nombre)
{
    // Turns a stored name into one that is a single path component. Separators, reserved
    // characters and control characters become underscores first, then double dots, then the ends
    // are trimmed. For example, "../a:b.pdf" becomes ".._a_b.pdf" and then "__a_b.pdf".
    QString r;
    for (const QChar c : Nombre) {
        const bool reservado = QStringLiteral("/\\:*?\"<>|").contains(c);
        r += (c.category() == QChar::Other_Control || reservado) ? QLatin1Char('_') : c;
    }
    // Three dots in a row become an underscore and one dot; if that dot is at the end of the name,
    // the trimming below takes it off.
    while (r.contains(QLatin1String("..")))
        r.replace(QLatin1String(".."), QStringLiteral("_"));
    while (r.startsWith(QLatin1Char('.')) || r.startsWith(QLatin1Char(' ')))
        r.remove(0, 1);
    while (r.endsWith(QLatin1Char('.')) || r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    // A name made of a lone dot or of spaces is empty by now and gets a fixed name, so the caller
    // has something to save under. Longer names are cut to 200 characters.
    return r.isEmpty() ? QStringLiteral("documento") : r.left(200);
}

// Accepts a whole file name or a bare type: "informe.pdf" is tested as PDF, and "exe", having no
// dot, is tested whole as EXE. pbEjecutarClick depends on both forms, since a stored document
// keeps its type in a column of its own.
bool TfGENEDOCE::EsTipoEjecutable(const QString& NombreArchivo)
{
    static const QStringList kEjecutables = {
        QStringLiteral("EXE"), QStringLiteral("COM"),      QStringLiteral("BAT"),     QStringLiteral("CMD"),
        QStringLiteral("SCR"), QStringLiteral("PIF"),      QStringLiteral("MSI"),     QStringLiteral("VBS"),
        QStringLiteral("VBE"), QStringLiteral("JS"),       QStringLiteral("JSE"),     QStringLiteral("WSF"),
        QStringLiteral("PS1"), QStringLiteral("SH"),       QStringLiteral("BASH"),    QStringLiteral("RUN"),
        QStringLiteral("BIN"), QStringLiteral("APPIMAGE"), QStringLiteral("DESKTOP"), QStringLiteral("JAR"),
        QStringLiteral("PY"),  QStringLiteral("PL"),       QStringLiteral("LNK"),     QStringLiteral("REG"),
        QStringLiteral("HTA"), QStringLiteral("CPL"),      QStringLiteral("DEB"),     QStringLiteral("RPM")};
    // Spaces at the ends go first, otherwise "setup.exe " would give an extension that is not in
    // the list.
    const QString nombre = NombreArchivo.trimmed();
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    const QString extension = (punto >= 0 ? nombre.mid(punto + 1) : nombre).toUpper();
    return kEjecutables.contains(extension);
}

bool TfGENEDOCE::AbrirPaginaWeb(const QString& Direccion)
{
    const QUrl url(Direccion.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https")
            && esquema != QLatin1String("mailto")))
        return false;
    return fw::web::AbrirEnEscritorio(url);
}

// ------------------------------------------------------------ preview

void TfGENEDOCE::LiberarVistaPrevia()
{
    // Deleting a null pointer does nothing, so this can run with no preview on screen. fVistaPdf
    // is cleared together with FCtrl, the widget of that view, because the view must not be used
    // once its widget is gone.
    delete WebBrowser.data();
    delete FCtrl.data();
    fVistaPdf = nullptr;
}

void TfGENEDOCE::ListView1SelectItem(QObject*)
{
    // While SelectItemON is off, a change of selection builds no preview.
    if (!SelectItemON)
        return;
    PageControl1->setCurrentWidget(PaginaDocumentacionElectronica);
    // A document that cannot be shown leaves the area as far as it was built.
    fw::dataset::MejorEsfuerzo("a selected document could not be previewed", [this] { MostrarDocumentoSeleccionado(); });
}

void TfGENEDOCE::MostrarImagen(const QString& Archivo)
{
    // Expects the previous preview to be gone and Imagen cleared, as MostrarDocumentoSeleccionado
    // does. A picture that fails to load therefore leaves an empty box and not the last document's
    // picture.
    pbMaximizar_Stretch->show();
    ScrollBoxImagen->show();
    ScrollBoxImagen->raise();
    QPixmap imagen;
    if (imagen.load(Archivo))
        Imagen->setPixmap(imagen);
    // The stretch button keeps its state from one document to the next, so that state is applied
    // again to the new picture; the label's size depends on it.
    pbMaximizar_StretchClick(pbMaximizar_Stretch);
}

void TfGENEDOCE::MostrarPDF(const QString& Archivo)
{
    // Puts either the PDF view or a notice in FCtrl, so LiberarVistaPrevia removes both in the
    // same way. With the notice, fVistaPdf stays null and the toolbar stays hidden.
    auto* pdf = fw::ext::Interfaz<fw::ext::IExtensionPdf>(fw::ext::TExtension::Pdf);
    if (!pdf) {
        // Without the PDF library the preview says why; the rest of the window works.
        auto* aviso = new QLabel(fw::ext::MensajeFalta(fw::ext::TExtension::Pdf), Panel5);
        aviso->setObjectName(QStringLiteral("AvisoFalta"));
        aviso->setWordWrap(true);
        aviso->setAlignment(Qt::AlignCenter);
        FCtrl = aviso;
        static_cast<QVBoxLayout*>(Panel5->layout())->addWidget(FCtrl, 1);
        FCtrl->show();
        return;
    }
    // The earlier view must have been freed before this point, because FCtrl and fVistaPdf are
    // overwritten here.
    fVistaPdf = pdf->CrearVista(Panel5, Archivo);
    FCtrl = fVistaPdf->Control();
    FCtrl->setObjectName(QStringLiteral("FCtrl"));
    static_cast<QVBoxLayout*>(Panel5->layout())->addWidget(FCtrl, 1);
    ToolbarPDF->show();
    ContadorPaginas = fVistaPdf->Documento().Paginas();
    LabelContadorPagina->setText(QStringLiteral("/") + QString::number(ContadorPaginas));
    // Without the blocker, setting the range and the value would run SpinEditPaginaChange while
    // the box is still being filled.
    const QSignalBlocker bloqueo(SpinEditPagina);
    // A document of 12 pages gives the range 1 to 12, starting at 1. One with no pages gives 0 to
    // 0 and a disabled box.
    SpinEditPagina->setRange(ContadorPaginas > 0 ? 1 : 0, ContadorPaginas);
    SpinEditPagina->setValue(ContadorPaginas > 0 ? 1 : 0);
    SpinEditPagina->setEnabled(ContadorPaginas > 0);
    FCtrl->show();
}

void TfGENEDOCE::MostrarDocumentoSeleccionado()
{
    // Shows the description, clears the old preview and then picks a viewer from the ending of the
    // address in column 1. The order of the tests matters: known endings come before the folder
    // test, and whatever is left is treated as a page.
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila || !ModuloDatos)
        return;
    // The three values that identify the document are bound as parameters and not pasted into the
    // statement. If no row is found, the description is emptied.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT Descripcion FROM VARUZUZO WHERE NombreTabla = ? AND ClaveTabla = ? AND Nombre = ? "
                       "ORDER BY Nombre"),
        {NombreTabla, ClaveTabla, fila->text(0)});
    MemoDescripcion->setPlainText(filas.isEmpty() ? QString() : filas.first().value(0).toString());

    // Everything of the previous document goes before a viewer is chosen, so a kind with no
    // preview leaves the area empty.
    LiberarVistaPrevia();
    ToolbarPDF->hide();
    ScrollBoxImagen->hide();
    pbMaximizar_Stretch->hide();
    Imagen->clear();
    // A count of zero makes the page, fit and print methods return early until MostrarPDF sets a
    // new one.
    ContadorPaginas = 0;

    const QString ubicacion = fila->text(1);
    const QString mayusculas = ubicacion.toUpper();
    static const QStringList kImagenes = {QStringLiteral(".BMP"), QStringLiteral(".JPG"), QStringLiteral(".JPEG"),
                                          QStringLiteral(".WMF"), QStringLiteral(".PNG")};
    bool esImagen = false;
    // The address was put in upper case, so "foto.jpg" and "FOTO.JPG" match alike.
    for (const QString& e : kImagenes)
        esImagen = esImagen || mayusculas.endsWith(e);
    if (esImagen) {
        MostrarImagen(ubicacion);
    } else if (mayusculas.endsWith(QLatin1String(".PDF"))) {
        MostrarPDF(ubicacion);
    } else if (mayusculas.endsWith(QLatin1String(".WAV"))) {
        // The sound is played on selection, provided the program has the recorder screen;
        // otherwise nothing happens.
        if (PuertaPantallas().HayGrabadorAudio())
            PuertaPantallas().GrabarAudio(QStringLiteral("Opciones=PlayOnly,FileName:") + ubicacion);
    } else if (!ubicacion.isEmpty() && QFileInfo(ubicacion).isDir()) {
        // A folder has no preview in this window, so selecting its row hands it to the desktop.
        fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(ubicacion));
    } else if (!ubicacion.isEmpty()) {
        // A leading slash marks a path of this computer. "/docs/a.html" is shown with scripts off,
        // an http or https address is shown with scripts on, and an address with another scheme,
        // such as ftp, is not shown.
        const bool local = ubicacion.startsWith(QLatin1Char('/'));
        const QUrl url = local ? QUrl::fromLocalFile(ubicacion) : QUrl(ubicacion);
        const QString esquema = url.scheme().toLower();
        // Only pages of the web, or local files shown without scripts.
        if (local || esquema == QLatin1String("http") || esquema == QLatin1String("https")) {
            WebBrowser = new TWebBrowser(Panel5);
            WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
            WebBrowser->setFocusPolicy(Qt::NoFocus);
            // The script setting and the signal connection are in place before Navigate, so both
            // hold from the start of the load.
            WebBrowser->PermitirScripts(!local);
            connect(WebBrowser, &TWebBrowser::CargaTerminada, this,
                    [this] { WebBrowserNavigationCompleted(WebBrowser); });
            static_cast<QVBoxLayout*>(Panel5->layout())->addWidget(WebBrowser, 1);
            WebBrowser->show();
            WebBrowser->Navigate(url.toString());
        }
    }
    // Building a preview can move the focus; giving it back lets the keyboard go on moving through
    // the list.
    ListView1->setFocus();
    ListView1->viewport()->update();
}

void TfGENEDOCE::WebBrowserNavigationCompleted(QObject*)
{
    // The load ends after the selection has been handled, and the page may have taken the focus
    // meanwhile, so it is handed to the list again.
    ListView1->setFocus();
    ListView1->viewport()->update();
}

void TfGENEDOCE::pbMaximizar_StretchClick(QObject*)
{
    // When stretched, the scroll area sizes the label to its viewport and the picture is scaled to
    // fill it, without keeping its proportions. Otherwise the picture has its own size and the box
    // scrolls.
    const bool ajustar = pbMaximizar_Stretch->isChecked();
    ScrollBoxImagen->setWidgetResizable(ajustar);
    Imagen->setScaledContents(ajustar);
    // Without this the label would keep the size it had while stretched.
    if (!ajustar)
        Imagen->adjustSize();
}

// ------------------------------------------------------------ PDF toolbar

void TfGENEDOCE::pbAnterior_PaginaClick(QObject*)
{
    // Changing the box is what turns the page: its signal runs SpinEditPaginaChange, which moves
    // the view.
    if (VistaPdf() && SpinEditPagina->value() > 1)
        SpinEditPagina->setValue(SpinEditPagina->value() - 1);
}

void TfGENEDOCE::pbSiguiente_PaginaClick(QObject*)
{
    if (VistaPdf() && SpinEditPagina->value() < ContadorPaginas)
        SpinEditPagina->setValue(SpinEditPagina->value() + 1);
}

void TfGENEDOCE::SpinEditPaginaChange(QObject*)
{
    // The box counts pages from 1 and the view from 0, so page 5 is asked for as 4. With no pages
    // the limits of the clamp would cross, hence the early return.
    fw::ext::IVistaPdf* vista = VistaPdf();
    if (!vista || ContadorPaginas <= 0)
        return;
    const int pagina = qBound(1, SpinEditPagina->value(), ContadorPaginas);
    if (pagina != SpinEditPagina->value()) {
        // Correcting the box must not start this handler a second time.
        const QSignalBlocker bloqueo(SpinEditPagina);
        SpinEditPagina->setValue(pagina);
    }
    vista->IrAPagina(pagina - 1);
}

void TfGENEDOCE::SpinEditZoomChange(QObject*)
{
    fw::ext::IVistaPdf* vista = VistaPdf();
    if (!vista)
        return;
    const qreal factor = SpinEditZoom->value() / 100.0;
    // The mode is compared as well as the factor: in a fit mode the typed percentage has to be
    // applied even if the number happens to match.
    if (vista->ModoZoom() == fw::ext::TZoomPdf::Personal && qFuzzyCompare(vista->Zoom(), factor))
        return;
    vista->SetZoom(factor);
}

int TfGENEDOCE::ZoomAjustado(bool AlAncho) const
{
    // Computes the percentage to display for a fit; the view does the actual fitting through its
    // own mode. Page sizes are in points, 72 to the inch. At 96 dpi a page 595 points wide takes
    // about 793 pixels, so an area 1190 wide gives 150. If the area's height gave 71, fitting the
    // whole page would take the smaller, 71.
    fw::ext::IVistaPdf* vista = VistaPdf();
    if (!vista || ContadorPaginas <= 0)
        return 100;
    const QSizeF pagina = vista->Documento().TamanoPagina(qMax(0, vista->PaginaActual()));
    const qreal escala = FCtrl->logicalDpiX() / 72.0;
    const QSize area = vista->Area();
    // An empty page or area would lead to a division by zero or a meaningless percentage.
    if (pagina.isEmpty() || area.isEmpty())
        return 100;
    const qreal ancho = area.width() / (pagina.width() * escala);
    const qreal alto = area.height() / (pagina.height() * escala);
    return qBound(10, qRound((AlAncho ? ancho : qMin(ancho, alto)) * 100), 300);
}

void TfGENEDOCE::pbAjustar2_ZoomToWidthClick(QObject*)
{
    if (!VistaPdf())
        return;
    // The mode is set first and the box follows just as a display. Without the blocker, its signal
    // would call SetZoom with the rounded percentage and override the fit.
    VistaPdf()->SetModoZoom(fw::ext::TZoomPdf::AlAncho);
    const QSignalBlocker bloqueo(SpinEditZoom);
    SpinEditZoom->setValue(ZoomAjustado(true));
}

void TfGENEDOCE::pbAjustar_ZoomToFitClick(QObject*)
{
    if (!VistaPdf())
        return;
    // Works like the fit to width, but the displayed percentage is the smaller of the two ratios,
    // so the page fits both ways.
    VistaPdf()->SetModoZoom(fw::ext::TZoomPdf::AVista);
    const QSignalBlocker bloqueo(SpinEditZoom);
    SpinEditZoom->setValue(ZoomAjustado(false));
}

void TfGENEDOCE::ImprimirPaginasPDF(int Desde, int Hasta)
{
    // Desde and Hasta count from 0 and both ends are included, while the printer counts from 1:
    // pages 0 to 4 are announced as 1 to 5. Nothing is drawn if the user leaves the print dialog
    // without accepting.
    if (!VistaPdf() || ContadorPaginas <= 0)
        return;
    fw::ext::IDocumentoPdf& documento = VistaPdf()->Documento();
    QPrinter impresora(QPrinter::HighResolution);
    // The print job is named after the file of the selected row, without its folder.
    impresora.setDocName(
        QFileInfo(ListView1->currentItem() ? ListView1->currentItem()->text(1) : QString()).fileName());
    impresora.setFromTo(Desde + 1, Hasta + 1);
    if (!PuertaPantallas().DialogoImpresion(impresora, ContadorPaginas))
        return;
    QPainter pintor;
    if (!pintor.begin(&impresora))
        return;
    for (int p = Desde; p <= Hasta; ++p) {
        // The painter already starts on a first page, so asking for a new one there would put out
        // a blank sheet.
        if (p > Desde)
            impresora.newPage();
        // The size in points becomes pixels at 200 per inch: 595 by 842 points gives 1653 by 2339.
        // drawImage then scales that picture to the printer's own resolution.
        const QSizeF puntos = documento.TamanoPagina(p);
        const QSize tamano = (puntos * kPuntosPorPulgadaImpresion / 72.0).toSize();
        const QImage imagen = documento.Dibujar(p, tamano, false);
        // The page fills the printer's page from its top left corner.
        pintor.drawImage(QRect(QPoint(0, 0), impresora.pageLayout().paintRectPixels(impresora.resolution()).size()),
                         imagen);
    }
    pintor.end();
}

void TfGENEDOCE::pbImprimir_DocumentoClick(QObject*)
{
    // With no pages Hasta would be -1, but ImprimirPaginasPDF returns on a zero count before using
    // it.
    ImprimirPaginasPDF(0, ContadorPaginas - 1);
}

void TfGENEDOCE::pbImprimir2_PaginaClick(QObject*)
{
    if (VistaPdf()) {
        // The box counts from 1, so with page 3 on screen the range is 2 to 2. The inner qMax
        // keeps the limits in order when there are no pages.
        const int actual = qBound(0, SpinEditPagina->value() - 1, qMax(0, ContadorPaginas - 1));
        ImprimirPaginasPDF(actual, actual);
    }
}

// ------------------------------------------------------------ opening and saving

void TfGENEDOCE::pbEjecutarClick(QObject*)
{
    // The two lists work differently. A linked document is opened where it is, while a stored one
    // is first extracted to a file and then shown, played or opened according to its kind.
    if (EnPrimeraPagina()) {
        QTreeWidgetItem* fila = ListView1->currentItem();
        if (!fila || fila->text(1).isEmpty())
            return;
        // The picture or page shown in the window is dropped before the document goes to the
        // desktop; a PDF view stays.
        Imagen->clear();
        delete WebBrowser.data();
        const QString ubicacion = fila->text(1);
        // A path of this computer, or else an address for AbrirPaginaWeb.
        const bool local = ubicacion.startsWith(QLatin1Char('/'));
        // Starting from false sends a refused type and a failed opening to the same warning.
        bool abierto = false;
        // Programs and scripts are never started from a document's link.
        if (!EsTipoEjecutable(ubicacion))
            abierto = local ? fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(ubicacion)) : AbrirPaginaWeb(ubicacion);
        if (!abierto)
            MensajeAviso(kImposibleEjecutar);
        return;
    }
    QTreeWidgetItem* fila = ListView2->currentItem();
    if (!fila || !ModuloDatos)
        return;
    const QString tipo = fila->text(4);
    // Column 4 holds the type and column 1 the name; one of them being executable is enough to
    // refuse. The test comes before the extraction, so a refused document is not written to disk
    // here.
    if (EsTipoEjecutable(tipo) || EsTipoEjecutable(fila->text(1))) {
        MensajeAviso(kImposibleEjecutar);
        return;
    }
    // With an empty destination the path to use is the one returned. An empty result means there
    // is no file, and the method ends without a message.
    const QString archivo = ModuloDatos->GetArchivoEnBLOBTAB(NombreTabla, ClaveTabla, fila->text(0), QString());
    if (archivo.isEmpty())
        return;
    if (EsTipoArchivo(archivo, QStringLiteral("Img"))) {
        if (auto* servicios = TfGENEINIC::Instancia())
            servicios->ShowWebBrowser(QUrl::fromLocalFile(archivo).toString(), QString());
        // The extracted copy is deleted as soon as the call returns, even if there were no
        // services to show it.
        QFile::remove(archivo);
    } else if (EsTipoArchivo(archivo, QStringLiteral("Audio"))) {
        if (PuertaPantallas().HayGrabadorAudio())
            PuertaPantallas().GrabarAudio(QStringLiteral("Opciones=PlayOnly,FileName:") + archivo);
        QFile::remove(archivo);
    } else if (!fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(archivo))) {
        // The desktop's program may still be reading the file when the
        // call returns: it stays in the private temporary folder, which goes
        // when the program ends.
        MensajeAviso(kImposibleEjecutar);
    }
}

void TfGENEDOCE::pbDownloadClick(QObject*)
{
    // Saves the stored document under a cleaned name inside the folder the user picks. Leaving the
    // folder dialog ends quietly, and otherwise the user is told whether the file was saved.
    QTreeWidgetItem* fila = ListView2->currentItem();
    if (!fila || !ModuloDatos)
        return;
    QString carpeta;
    if (!ElegirArchivo(QStringLiteral("Seleccione la carpeta donde guardar el documento adjunto"), carpeta,
                       QStringLiteral("Carpetas"))
        || carpeta.isEmpty())
        return;
    // The stored name cannot lead the file out of the chosen folder.
    QString nombre = NombreArchivoSeguro(fila->text(1));
    // The name "informe" with the type "PDF" is saved as "informe.pdf". The test below looks at
    // the raw column because cleaning an empty type gives "documento", which would end up as the
    // extension.
    const QString tipo = NombreArchivoSeguro(fila->text(4)).toLower();
    if (!fila->text(4).trimmed().isEmpty())
        nombre += QLatin1Char('.') + tipo;
    const QString destino = QDir(carpeta).filePath(nombre);
    // A second check on the finished path: its parent must be exactly the chosen folder. The
    // condition below tests this first, so nothing is written when it fails.
    const bool dentro = QFileInfo(destino).absolutePath() == QFileInfo(carpeta).absoluteFilePath();
    if (dentro && !ModuloDatos->GetArchivoEnBLOBTAB(NombreTabla, ClaveTabla, fila->text(0), destino).isEmpty())
        MensajeInformacion(QStringLiteral("Documento adjunto guardado correctamente"));
    else
        MensajeAviso(QStringLiteral("No se ha podido guardar el documento adjunto"));
}
