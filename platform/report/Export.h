#pragma once
// Outputs and exports of a prepared report. The outputs replay the pages on
// a device; the exports read the pages' display lists:
// - text: the page laid out in character columns (10 per inch) and lines
//   (6 per inch), a form feed after each page;
// - CSV: one line per detail, group-footer and summary band, the texts of
//   its items from left to right separated by ";"; the column titles once,
//   first (the first page's column-header band, or the items marked as
//   column titles);
// - HTML: one table per page, a row per band, a cell per text;
// - workbook (.xlsx): the CSV's lines as rows, numbers as numbers.
// Each takes the pages already prepared (preparing first when there are
// none) and answers false with the reason in Error when it cannot write.
#include <QString>

class QPainter;
class QPrinter;
class QImage;

namespace fw::report {

class TQuickRep;
class TQRPreparedPages;

QString TextoTXT(const TQRPreparedPages& Paginas);
QString TextoCSV(const TQRPreparedPages& Paginas, QChar Separador = u';');
QString TextoHTML(const TQRPreparedPages& Paginas, const QString& Titulo);

bool ExportarTXT(TQuickRep& Report, const QString& Archivo, QString* Error = nullptr);
bool ExportarCSV(TQuickRep& Report, const QString& Archivo, QString* Error = nullptr);
bool ExportarHTML(TQuickRep& Report, const QString& Archivo, QString* Error = nullptr);
bool ExportarXLSX(TQuickRep& Report, const QString& Archivo, QString* Error = nullptr);
// A PDF of the pages through QPdfWriter.
bool ExportarPDF(TQuickRep& Report, const QString& Archivo, QString* Error = nullptr);

// Replays pages FirstPage..LastPage of the report's printer settings (0: all)
// on a printer that the caller has set up (name, copies, file…).
bool ImprimirEnImpresora(TQuickRep& Report, QPrinter& Printer, QString* Error = nullptr);
// Sets a printer from the report's printer settings (name, copies, range,
// duplex, colour, orientation, paper, output file).
void AplicarAjustesImpresora(const TQuickRep& Report, QPrinter& Printer);
// One page as a picture of the given resolution (white background).
QImage PaginaAImagen(const TQuickRep& Report, int Numero, double PuntosPorPulgada = 96);
// Draws one page scaled to a target rectangle of a painter (the preview).
void DibujarPaginaEn(QPainter& Painter, const TQuickRep& Report, int Numero, const class QRectF& Destino);

} // namespace fw::report
