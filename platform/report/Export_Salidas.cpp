// The outputs that replay the pages on a device (PDF, printer, picture) and
// the workbook export.
#include "platform/report/Export.h"

#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/report/Export_PdfPropio.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <xlsxwriter.h>

namespace fw::report {

// Declared here by hand, so its parameters must stay in step with the definition. The rows hold
// raw pointers to page elements and own none of them; ConTitulos comes back true when the first
// row holds titles.
std::vector<std::vector<const TElementoPagina*>> FilasDelimitadas(const TQRPreparedPages& Paginas, bool& ConTitulos);

namespace {

// Any paper size other than A3 comes out as A4, for the PDF writer and the printer alike.
QPageSize salTamanio(const TQuickRep& R)
{
    return QPageSize(R.Page.PaperSize == TQRPaperSize::A3 ? QPageSize::A3 : QPageSize::A4);
}

QPageLayout::Orientation salOrientacion(const TQuickRep& R)
{
    return R.Page.Orientation == TQROrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Pages already made are reused. A report in the middle of preparing is left alone, so it is not
// started a second time from within itself.
void salPreparar(TQuickRep& R)
{
    if (R.PageCount() == 0 && !R.Preparing())
        R.Prepare();
}

} // namespace

// Tries three routes in turn: pages streamed to the file while the report prepares, prepared pages
// through the own writer, and last the painter on a QPdfWriter. Each route that ends the export
// calls NotificarFinImpresion once before returning, on failure too.
bool ExportarPDF(TQuickRep& Report, const QString& Archivo, QString* Error)
{
    if (Report.PageCount() == 0 && !Report.Preparing()) {
        // Not prepared yet: the pages go to the file as they are made.
        TPdfPropioEnCurso pdf(Archivo);
        // When the file does not open, nothing has been prepared yet; control drops to the routes
        // below, which prepare the report and give the error.
        if (pdf.Abierto()) {
            Report.PrepararEntregando([&](TPaginaPreparada& Pagina) {
                // The result tells the report whether the page was taken. A failed write also
                // cancels the run, since later pages would only be dropped.
                const bool tomada = pdf.Pagina(Pagina);
                if (pdf.FalloEscritura())
                    Report.Cancel();
                return tomada;
            });
            // With no page refused, the outcome is final even after a cancelled run: Terminar
            // gives the reason and the other routes are not tried.
            if (!pdf.Rechazado()) {
                QString motivo;
                const bool ok = pdf.Terminar(motivo);
                if (!ok && Error)
                    *Error = QStringLiteral("No se puede escribir el archivo %1: %2")
                                 .arg(QDir::toNativeSeparators(Archivo), motivo);
                Report.NotificarFinImpresion();
                return ok;
            }
            // A page the standard fonts cannot show: the report is made
            // again whole, for the painter.
            Report.Prepare();
        }
    }
    // The streaming object is gone by now, and its unfinished file with it, so the path is free
    // for the routes below. This prepares only if there are still no pages.
    salPreparar(Report);
    if (PaginasEnPdfPropio(Report.PreparedPages())) {
        bool ok = true;
        try {
            EscribirPdfPropio(Report.PreparedPages(), Archivo);
        } catch (const pdf::EArchivoPDF& e) {
            ok = false;
            if (Error)
                *Error = QStringLiteral("No se puede escribir el archivo %1: %2")
                             .arg(QDir::toNativeSeparators(Archivo), e.Mensaje());
        }
        Report.NotificarFinImpresion();
        return ok;
    }
    bool ok = true;
    {
        // The inner block destroys the painter, then the writer, before the file may be removed
        // further down; the painter must go first because it draws on the writer.
        QPdfWriter pdf(Archivo);
        pdf.setCreator(QStringLiteral("FORNWIX"));
        pdf.setTitle(Report.ReportTitle);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(salTamanio(Report), salOrientacion(Report), QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf)) {
            ok = false;
        } else {
            const double escala = EscalaDispositivo(pdf.resolution());
            const auto& paginas = Report.PreparedPages().Pages();
            for (size_t i = 0; i < paginas.size(); ++i) {
                // The writer starts with a page already open, so three pages need two calls; one
                // more at the start would leave a blank sheet.
                if (i > 0)
                    pdf.newPage();
                // Without save and restore the scale would multiply from one page to the next.
                p.save();
                p.scale(escala, escala);
                DibujarPagina(p, paginas[i]);
                p.restore();
            }
            ok = p.end();
        }
    }
    if (!ok && Error)
        *Error = QStringLiteral("No se puede escribir el archivo %1").arg(QDir::toNativeSeparators(Archivo));
    if (!ok)
        QFile::remove(Archivo);
    Report.NotificarFinImpresion();
    return ok;
}

// An output file name wins over a printer name; with neither, the printer object keeps its own
// choice.
void AplicarAjustesImpresora(const TQuickRep& Report, QPrinter& Printer)
{
    const TQRPrinterSettings& a = Report.PrinterSettings;
    if (!a.OutputFileName.isEmpty()) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(a.OutputFileName);
    } else if (!a.PrinterName.isEmpty()) {
        Printer.setPrinterName(a.PrinterName);
    }
    // Zero or negative copies become one.
    Printer.setCopyCount(std::max(1, a.Copies));
    Printer.setFromTo(a.FirstPage, a.LastPage);
    Printer.setDuplex(a.Duplex == 1   ? QPrinter::DuplexLongSide
                      : a.Duplex == 2 ? QPrinter::DuplexShortSide
                                      : QPrinter::DuplexNone);
    Printer.setColorMode(a.Color ? QPrinter::Color : QPrinter::GrayScale);
    Printer.setFullPage(true);
    Printer.setPageLayout(QPageLayout(salTamanio(Report), salOrientacion(Report), QMarginsF()));
    Printer.setDocName(Report.ReportTitle.isEmpty() ? Report.objectName() : Report.ReportTitle);
}

bool ImprimirEnImpresora(TQuickRep& Report, QPrinter& Printer, QString* Error)
{
    salPreparar(Report);
    const int n = Report.PageCount();
    // Page numbers count from 1 and zero means no limit: with 5 pages, 2 to 9 prints 2 to 5, and 0
    // to 0 prints all five.
    int desde = Report.PrinterSettings.FirstPage > 0 ? Report.PrinterSettings.FirstPage : 1;
    int hasta = Report.PrinterSettings.LastPage > 0 ? std::min(Report.PrinterSettings.LastPage, n) : n;
    QPainter p;
    bool ok = p.begin(&Printer);
    if (ok) {
        const double escala = EscalaDispositivo(Printer.resolution());
        bool primera = true;
        for (int i = desde; i <= hasta; ++i) {
            if (!primera)
                Printer.newPage();
            primera = false;
            p.save();
            p.scale(escala, escala);
            DibujarPagina(p, Report.PreparedPages().Page(i));
            p.restore();
        }
        ok = p.end();
    }
    if (!ok && Error)
        *Error = QStringLiteral("La impresora no está disponible");
    Report.NotificarFinImpresion();
    return ok;
}

QImage PaginaAImagen(const TQuickRep& Report, int Numero, double PuntosPorPulgada)
{
    if (Numero < 1 || Numero > Report.PageCount())
        return {};
    const TPaginaPreparada& pagina = Report.PreparedPages().Page(Numero);
    const double escala = EscalaDispositivo(PuntosPorPulgada);
    // A new QImage holds undefined pixels, hence the white fill before drawing.
    QImage img((pagina.Tamanio * escala).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(escala, escala);
    DibujarPagina(p, pagina);
    return img;
}

// The scale comes from the width alone, so proportions are kept: a page 800 wide in a 400 wide
// Destino is drawn at 0.5, whatever the height. A page number out of range draws nothing.
void DibujarPaginaEn(QPainter& Painter, const TQuickRep& Report, int Numero, const QRectF& Destino)
{
    if (Numero < 1 || Numero > Report.PageCount())
        return;
    const TPaginaPreparada& pagina = Report.PreparedPages().Page(Numero);
    Painter.save();
    Painter.fillRect(Destino, Qt::white);
    Painter.translate(Destino.topLeft());
    const double escala = Destino.width() / pagina.Tamanio.width();
    Painter.scale(escala, escala);
    // Set after translate and scale, so the clip is in page units and cuts off whatever reaches
    // past the page edge.
    Painter.setClipRect(QRectF(QPointF(0, 0), pagina.Tamanio));
    DibujarPagina(Painter, pagina);
    Painter.restore();
}

bool ExportarXLSX(TQuickRep& Report, const QString& Archivo, QString* Error)
{
    salPreparar(Report);
    bool conTitulos = false;
    const auto filas = FilasDelimitadas(Report.PreparedPages(), conTitulos);
    const QByteArray ruta = QFile::encodeName(Archivo);
    lxw_workbook_options opciones = {};
    // Each row is flushed when the next one starts, so cells must be written in row order, as the
    // loop below does.
    opciones.constant_memory = LXW_TRUE;
    const QByteArray temporal = QFile::encodeName(QDir::tempPath());
    opciones.tmpdir = const_cast<char*>(temporal.constData());
    lxw_workbook* libro = workbook_new_opt(ruta.constData(), &opciones);
    if (!libro) {
        if (Error)
            *Error = QStringLiteral("No se puede crear el archivo %1").arg(QDir::toNativeSeparators(Archivo));
        Report.NotificarFinImpresion();
        return false;
    }
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "INFORME");
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    lxw_row_t fila = 0;
    for (const auto& cols : filas) {
        lxw_col_t col = 0;
        for (const TElementoPagina* e : cols) {
            // Numbers go in as numeric cells, without their printed mask or bold; texts are bold
            // in the title row or when their own font is.
            if (e->EsNumero) {
                worksheet_write_number(hoja, fila, col, e->Numero, nullptr);
            } else {
                const QByteArray t = e->Texto.toUtf8();
                worksheet_write_string(hoja, fila, col, t.constData(),
                                       (conTitulos && fila == 0) || e->Font().bold() ? negrita : nullptr);
            }
            ++col;
        }
        ++fila;
    }
    // Closing writes the file and frees the workbook with its sheet and format, even on error, so
    // none of them may be used afterwards.
    const lxw_error r = workbook_close(libro);
    if (r != LXW_NO_ERROR && Error)
        *Error = QString::fromUtf8(lxw_strerror(r));
    Report.NotificarFinImpresion();
    return r == LXW_NO_ERROR;
}

} // namespace fw::report
