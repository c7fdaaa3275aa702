// Documents around the common services: a PDF file printed page by page,
// the page rectangle of a rich text, the text of an RTF file, the page of
// the embedded browser printed; and the help videos of tool buttons, the
// marking of the control voice dictation writes into and the script of
// temporary tables.
#include "common/services/TfGENEINIC.h"
#include "common/web/NavegadorWeb.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/ServiciosCorreo.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/extensiones/ExtensionPdf.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/format/Windows1252.h"
#include "platform/services/PaginasPDF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QRegularExpression>
#include <QToolButton>
#include <QTransform>
#include <QWidget>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace geneinicDocumentos {

// The printer a name gives: that one when it is installed, else the default.
void ElegirImpresora(QPrinter& Impresora, const QString& Nombre)
{
    // A name that is not installed gives a null QPrinterInfo, not an error, which is what leads to
    // the default printer.
    const QPrinterInfo info = QPrinterInfo::printerInfo(Nombre);
    const QPrinterInfo elegida = info.isNull() ? QPrinterInfo::defaultPrinter() : info;
    // With no default printer either, Impresora keeps the printer it already had.
    if (!elegida.isNull())
        Impresora.setPrinterName(elegida.printerName());
}

// One page drawn over the whole sheet, as a picture at the printer's
// resolution, turned when the page is wider than tall.
void ImprimirPaginaComoImagen(fw::ext::IDocumentoPdf& Documento, int Pagina, QPrinter& Impresora)
{
    // Set before the painter begins, so that the viewport read below spans the whole sheet and not
    // just its printable area.
    Impresora.setFullPage(true);
    QPainter pintor;
    if (!pintor.begin(&Impresora))
        throw std::runtime_error("No se puede iniciar la impresión en " + Impresora.printerName().toStdString());
    const QRect hoja = pintor.viewport();
    const QSizeF tamano = Documento.TamanoPagina(Pagina);
    const bool ancha = tamano.width() > tamano.height();
    // A wide page is drawn into the sheet's size with its sides swapped, so that the turn makes it
    // fit: for a sheet of 4960 x 7016 it is drawn at 7016 x 4960 and becomes 4960 x 7016 once
    // rotated.
    QImage imagen = Documento.Dibujar(Pagina, ancha ? hoja.size().transposed() : hoja.size(), true);
    if (ancha)
        imagen = imagen.transformed(QTransform().rotate(90));
    pintor.drawImage(hoja, imagen);
    // Ending the painter closes the print job, so each page drawn here is a job of its own.
    pintor.end();
}

} // namespace geneinicDocumentos

// Gives each page its own output file: "informe.pdf" stays as it is for page 1 and becomes
// "informe-3.pdf" for page 3; a name without extension, "informe", becomes "informe-3". Pages
// count from 1, and lower numbers also return the name untouched.
QString TfGENEINIC::ArchivoTrabajoImpresionPDF(const QString& ArchivoImpresora, int Pagina)
{
    if (Pagina <= 1)
        return ArchivoImpresora;
    const QFileInfo info(ArchivoImpresora);
    const QString sufijo = info.suffix();
    // The extra 1 removes the dot. Only the last extension counts, so "a.b.pdf" has the base
    // "a.b".
    const QString base =
        sufijo.isEmpty() ? ArchivoImpresora : ArchivoImpresora.left(ArchivoImpresora.size() - sufijo.size() - 1);
    return base + u'-' + QString::number(Pagina) + (sufijo.isEmpty() ? QString() : u'.' + sufijo);
}

// Sends the pages one by one, each as a separate job or file. An error throws midway and leaves
// the pages already sent as they are; a cancelled print dialog returns quietly, just as a finished
// print does.
void TfGENEINIC::ImprimirPDF(const QString& NombreArchivo, const QString& NombreImpresora)
{
    // The PDF library is loaded on the first PDF printed.
    auto* pdf = fw::ext::Interfaz<fw::ext::IExtensionPdf>(fw::ext::TExtension::Pdf);
    if (!pdf)
        throw std::runtime_error(fw::ext::MensajeFalta(fw::ext::TExtension::Pdf).toStdString());
    QString error;
    const std::unique_ptr<fw::ext::IDocumentoPdf> documento = pdf->AbrirDocumento(NombreArchivo, error);
    if (!documento)
        throw std::runtime_error(error.toStdString());
    QPrinter impresora(QPrinter::HighResolution);
    // Naming a printer suppresses the dialog; an unknown name falls back to the default printer
    // inside ElegirImpresora.
    if (!NombreImpresora.isEmpty())
        geneinicDocumentos::ElegirImpresora(impresora, NombreImpresora);
    else if (!PuertaPantallas().DialogoImpresion(impresora, documento->Paginas()))
        return;
    const QString archivoImpresora = impresora.outputFileName();
    const QString nombreTrabajo = QFileInfo(NombreArchivo).fileName();
    for (int pagina = 0; pagina < documento->Paginas(); ++pagina) {
        const QSizeF tamano = documento->TamanoPagina(pagina);
        const bool ancha = tamano.width() > tamano.height();
        // Both conditions count: PDF output without a file name goes through the painter like a
        // real printer.
        if (impresora.outputFormat() == QPrinter::PdfFormat && !archivoImpresora.isEmpty()) {
            // A file printer takes the page itself: its text stays text.
            QString error;
            // The loop and the document count pages from 0, ExtraerPaginaPDF and the file names
            // from 1, hence pagina + 1 in both places.
            if (!fw::services::ExtraerPaginaPDF(NombreArchivo, pagina + 1, ancha ? 90 : 0,
                                                ArchivoTrabajoImpresionPDF(archivoImpresora, pagina + 1), error))
                throw std::runtime_error(error.toStdString());
            continue;
        }
        // The name has to be set before the painter begins the job in the call below. The first
        // page of "informe.pdf" is queued as "informe.pdf - 1".
        impresora.setDocName(nombreTrabajo + QStringLiteral(" - ") + QString::number(pagina + 1));
        geneinicDocumentos::ImprimirPaginaComoImagen(*documento, pagina, impresora);
    }
}

// Turns margins into device pixels measured from the printable area's corner. "Centimeters" is
// converted to inches; any other unit text is taken as inches already. An empty unit leaves
// PageRect untouched, and the result is true in either case.
bool TfGENEINIC::SetRichEditPageRect(QRect& PageRect, const QPrinter& Impresora, double RTLeftMargin,
                                     double RTRightMargin, double RTTopMargin, double RTBottomMargin,
                                     const QString& MeasurementType)
{
    if (MeasurementType.isEmpty())
        return true;
    const double aPulgadas = MeasurementType == QLatin1String("Centimeters") ? 1.0 / 2.54 : 1.0;
    // Halves go to the even neighbour, as the default rounding mode does.
    auto pixeles = [&](double Margen, int PuntosPorPulgada) {
        // Rounds a tie to the even number: 2.5 gives 2 and 3.5 gives 4.
        return static_cast<int>(std::nearbyint(Margen * aPulgadas * PuntosPorPulgada));
    };
    const int ppx = Impresora.logicalDpiX();
    const int ppy = Impresora.logicalDpiY();
    const QRect papel = Impresora.paperRect(QPrinter::DevicePixel).toRect();
    const QRect pagina = Impresora.pageRect(QPrinter::DevicePixel).toRect();
    // The unprintable strip at the left of the sheet. Margins are measured from the paper's edge,
    // so it is taken off: 2.54 cm at 600 dpi is 600 pixels, and with a strip of 100 the left edge
    // falls at 500.
    const int desplX = pagina.left() - papel.left();
    const int desplY = pagina.top() - papel.top();
    PageRect.setCoords(pixeles(RTLeftMargin, ppx) - desplX, pixeles(RTTopMargin, ppy) - desplY,
                       pagina.width() - pixeles(RTRightMargin, ppx) - desplX,
                       pagina.height() - pixeles(RTBottomMargin, ppy) - desplY);
    return true;
}

QString TfGENEINIC::GetTextFromRTFDocument(const QString& FullPathDocumento)
{
    const QString trabajo = QDir(ConfiguracionPrograma().DirectorioTemporal())
                                .filePath(QFileInfo(FullPathDocumento).completeBaseName() + QStringLiteral(".txt"));
    // QFile::copy refuses to overwrite, so a work file left from an earlier run would make the
    // copy below fail.
    QFile::remove(trabajo);
    // Deletes the work file on every way out, exceptions included. It is declared before copia, so
    // copia is destroyed, and its file closed, first; Windows would not delete a file still open.
    struct TBorrarAlSalir {
        QString Archivo;
        ~TBorrarAlSalir() { QFile::remove(Archivo); }
    } borrar{trabajo};
    QFile origen(FullPathDocumento);
    if (!origen.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("No se puede abrir %1: %2").arg(FullPathDocumento, origen.errorString()).toStdString());
    // An RTF file is 8-bit text of the Windows code page; its codes are
    // left as they are.
    const QByteArray bytes = origen.readAll();
    if (!QFile::copy(FullPathDocumento, trabajo))
        throw std::runtime_error(QStringLiteral("No se puede escribir %1").arg(trabajo).toStdString());
    QFile copia(trabajo);
    // The copy is read back and compared with the bytes in memory; a difference is reported as a
    // failed read. The text returned comes from those bytes, not from the copy.
    if (!copia.open(QIODevice::ReadOnly) || copia.readAll() != bytes)
        throw std::runtime_error(QStringLiteral("No se puede leer %1").arg(trabajo).toStdString());
    return fw::DecodificarWindows1252(bytes);
}

void TfGENEINIC::ImprimirWebBrowser(TWebBrowser* WebBrowser, const QString&)
{
    // A null control and one not yet available get the same notice, before any printer is asked
    // for.
    if (!WebBrowser || !WebBrowser->Disponible()) {
        MensajeAviso(QStringLiteral("El control TEdgeBrowser no está inicializado."));
        return;
    }
    QPrinter impresora(QPrinter::HighResolution);
    if (!PuertaPantallas().DialogoImpresion(impresora, 0))
        return;
    if (!WebBrowser->Imprimir(impresora))
        MensajeAviso(QStringLiteral("¡Error Imprimiendo el texto!"));
}

// The button's tooltip carries the key in brackets: "Alta (nuevo cliente)" looks up
// "nuevo_cliente" among the name=address lines of ListaVideosAyuda. A Sender that is not a
// QToolButton is ignored without a message.
void TfGENEINIC::MostrarVideoAyuda(QObject* Sender)
{
    auto* boton = qobject_cast<QToolButton*>(Sender);
    if (!boton)
        return;
    const QString pista = boton->toolTip();
    const qsizetype abre = pista.indexOf(u'(');
    // The closing bracket is searched only after the opening one, so a stray ")" earlier in the
    // tooltip does not count.
    const qsizetype cierra = abre < 0 ? -1 : pista.indexOf(u')', abre + 1);
    QString direccion;
    if (abre >= 0 && cierra > abre) {
        const QString nombre = pista.mid(abre + 1, cierra - abre - 1).replace(u' ', u'_');
        for (const QString& linea : ListaVideosAyuda) {
            const qsizetype igual = linea.indexOf(u'=');
            // Lines without "=" or with nothing before it are skipped. Upper and lower case are
            // equal, and the first match wins.
            if (igual > 0 && linea.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) {
                // Cut at the first "=" only, so an address that itself contains "=" is kept whole.
                direccion = linea.mid(igual + 1).trimmed();
                break;
            }
        }
    }
    // Reached alike by a tooltip without brackets, a key not in the list and an entry with no
    // address.
    if (direccion.isEmpty()) {
        MensajeAviso(QStringLiteral("¡La URL no es correcta!"));
        return;
    }
    if (!direccion.contains(QLatin1String("://")))
        direccion.prepend(QStringLiteral("http://"));
    // Only a web address reaches the desktop.
    TServiciosCorreo::AbrirPaginaWeb(direccion);
}

// Exactly "ON" marks the control; any other Modo undoes the mark. The fields hold the original
// look of one control at a time, so marking and unmarking go in pairs.
void TfGENEINIC::MarcarControlDictado(QWidget* Control, const QString& Modo)
{
    if (Modo == QLatin1String("ON")) {
        // With both flags down, a later unmark finds nothing to restore.
        if (!Control) {
            DictadoControlColorGuardado = false;
            DictadoControlStyleElementsGuardado = false;
            return;
        }
        DictadoControlObjetivo = Control;
        // The theme's style sheet would paint over the mark: kept aside.
        DictadoControlStyleElementsOriginal = Control->styleSheet();
        DictadoControlAutoFillOriginal = Control->autoFillBackground();
        DictadoControlStyleElementsGuardado = true;
        if (!DictadoControlStyleElementsOriginal.isEmpty())
            Control->setStyleSheet(QString());
        // Read after the style sheet is gone, so the colours kept are the control's own and not
        // those the sheet imposed.
        DictadoControlColorOriginal = Control->palette();
        DictadoControlColorGuardado = true;
        QPalette marcada = Control->palette();
        const QColor rosa(255, 235, 235);
        // Base is the background of text fields, Window that of other widgets; the latter is
        // painted only with autoFillBackground on, which is why that is switched on below and its
        // old value kept.
        marcada.setColor(QPalette::Base, rosa);
        marcada.setColor(QPalette::Window, rosa);
        Control->setAutoFillBackground(true);
        Control->setPalette(marcada);
        return;
    }
    if (QWidget* objetivo = DictadoControlObjetivo.data()) {
        if (DictadoControlColorGuardado)
            objetivo->setPalette(DictadoControlColorOriginal);
        if (DictadoControlStyleElementsGuardado) {
            objetivo->setAutoFillBackground(DictadoControlAutoFillOriginal);
            // Put back last, over the restored palette, so the theme governs the control's look
            // again.
            objetivo->setStyleSheet(DictadoControlStyleElementsOriginal);
        }
    }
    DictadoControlColorGuardado = false;
    DictadoControlStyleElementsGuardado = false;
    DictadoControlObjetivo.clear();
}

// Builds the script for the connection's SQL dialect, with "TEMP_" put before each line of the
// structure that is not blank: "ABC" becomes "TEMP_ABC". Without Opciones it asks for
// "Tabla,Indices".
QString TfGENEINIC::GetScriptTablaTemporal(const QString& EstructuraTabla, const QString& Opciones)
{
    QStringList lineas;
    // The two-character break is tried first, so no carriage return stays at the end of a line;
    // blank lines are dropped, or they would turn into entries holding only the prefix.
    for (const QString& linea : EstructuraTabla.split(QRegularExpression(QStringLiteral("\\r\\n|\\n"))))
        if (!linea.trimmed().isEmpty())
            lineas << QStringLiteral("TEMP_") + linea;
    // Only the dialect is needed, so the connection need not be open; with none at all the result
    // is an empty script, not an error.
    fw::db::TDbConnection* conexion = fDatabase ? fDatabase->Conexion() : nullptr;
    if (!conexion)
        return QString();
    return TEstructurasTablas::GetScriptTabla(lineas, conexion->Dialect(),
                                              Opciones.isEmpty() ? QStringLiteral("Tabla,Indices") : Opciones);
}
