#pragma once
// The PDF export on the program's own writer (see Export_PdfPropio.cpp).
#include "platform/report/PreparedPages.h"

#include <QString>
#include <memory>

namespace fw::report {

// True when every page can be written with the standard fonts as the
// painter would show it.
bool PaginasEnPdfPropio(const TQRPreparedPages& Paginas);
// Writes the pages; throws fw::pdf::EArchivoPDF when the file cannot be
// written (a file already there is then left as it was).
void EscribirPdfPropio(const TQRPreparedPages& Paginas, const QString& Archivo);

// The same writing fed page by page while a report prepares, so that a
// page goes to the file as soon as it is made and is not kept: a listing's
// memory stays that of one page whatever its length. The file is written
// aside and put in place by Terminar; dropped if Terminar is not reached.
class TPdfPropioEnCurso {
public:
    explicit TPdfPropioEnCurso(const QString& Archivo);
    ~TPdfPropioEnCurso();
    TPdfPropioEnCurso(const TPdfPropioEnCurso&) = delete;
    TPdfPropioEnCurso& operator=(const TPdfPropioEnCurso&) = delete;
    // False when the file could not be opened (nothing is written then).
    bool Abierto() const;
    // Takes the page (true) when the standard fonts can show it. The first
    // page they cannot show is refused, and every page after it: the
    // report must then go through the painter whole.
    bool Pagina(const TPaginaPreparada& P);
    bool Rechazado() const;
    // A write failed: the pages still taken are dropped, the run may stop.
    bool FalloEscritura() const;
    // Ends the file and puts it in place; false with the reason otherwise.
    bool Terminar(QString& Motivo);

private:
    struct TDatos;
    std::unique_ptr<TDatos> d_;
};

} // namespace fw::report
