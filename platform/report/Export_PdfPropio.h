#pragma once
// The PDF export on the program's own writer (see Export_PdfPropio.cpp).
#include "platform/report/PreparedPages.h"

#include <QString>

namespace fw::report {

// True when every page can be written with the standard fonts as the
// painter would show it.
bool PaginasEnPdfPropio(const TQRPreparedPages& Paginas);
// Writes the pages; throws fw::pdf::EArchivoPDF when the file cannot be
// written (a file already there is then left as it was).
void EscribirPdfPropio(const TQRPreparedPages& Paginas, const QString& Archivo);

} // namespace fw::report
