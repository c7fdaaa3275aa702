// One page of a PDF file as a PDF file of its own, on libqpdf.
#include "platform/services/PaginasPDF.h"

#include <QFile>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace fw::services {

// Copies the chosen page into an empty document in memory, turns it there if asked, and puts the
// result at Destino only once all its bytes are written. Failures that libqpdf throws as
// exceptions leave here as false plus msgError, so the caller has one kind of result to check.
bool ExtraerPaginaPDF(const QString& Origen, int Pagina, int Rotacion, const QString& Destino, QString& msgError)
{
    try {
        QPDF fuente;
        fuente.processFile(QFile::encodeName(Origen).constData());
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(fuente).getAllPages();
        if (Pagina < 1 || Pagina > static_cast<int>(paginas.size())) {
            msgError = QStringLiteral("El archivo %1 no tiene la página %2").arg(Origen).arg(Pagina);
            return false;
        }
        // fuente is declared first and so outlives salida: libqpdf may still read the copied
        // page's streams from the source document while the result is being written.
        QPDF salida;
        salida.emptyPDF();
        QPDFPageDocumentHelper destino(salida);
        destino.addPage(paginas[static_cast<std::size_t>(Pagina - 1)], false);
        // The true argument adds the turn to the page's own, so a page stored at 90 with Rotacion
        // 90 ends at 180. Full turns change nothing and are skipped.
        if (Rotacion % 360 != 0)
            destino.getAllPages().front().rotatePage(Rotacion, true);
        QPDFWriter escritor(salida);
        escritor.setOutputMemory();
        escritor.write();
        std::unique_ptr<Buffer> buffer(escritor.getBuffer());
        QSaveFile archivo(Destino);
        if (!archivo.open(QIODevice::WriteOnly)
            || archivo.write(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<qint64>(buffer->getSize()))
                   != static_cast<qint64>(buffer->getSize())
            || !archivo.commit()) {
            msgError = QStringLiteral("No se puede grabar el archivo %1: %2").arg(Destino, archivo.errorString());
            return false;
        }
    } catch (const std::exception& e) {
        msgError = QStringLiteral("No se puede leer el archivo PDF %1: %2").arg(Origen, QString::fromUtf8(e.what()));
        return false;
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
