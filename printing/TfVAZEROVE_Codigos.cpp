// The code items: CBar (linear barcodes, optionally turned), DMtx and QRCd.
#include "printing/TfVAZEROVE.h"

#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/barcode/CodigoBarrasGirado.h"
#include "platform/barcode/CodigosBidimensionales.h"
#include "platform/barcode/TPrintBarcode.h"

#include <QPainter>

namespace tfVazeroveCodigos {

// The symbology's name as templates write it; an unknown type prints as EAN13.
QString NombreSimbologia(const QString& Tipo)
{
    // The match is exact and case-sensitive, so "code39" comes back as EAN13. The result only
    // names the code in the warning; the drawing takes its type from BarCodeTypeDeTipo.
    for (const char* nombre : {"EAN8", "EAN13", "EAN128", "Code39", "Code128", "Interleaved2OF5", "UPCA"})
        if (Tipo == QLatin1String(nombre))
            return Tipo;
    return QStringLiteral("EAN13");
}

// The sentence ends up at the tail of the warning built by AvisarCodigoNoImprimible. Ninguno gives
// an empty string.
QString MotivoRechazo(const fw::barcode::TRechazoTexto& Rechazo)
{
    using fw::barcode::TMotivoRechazo;
    switch (Rechazo.Motivo) {
    case TMotivoRechazo::Caracter:
        return QStringLiteral("El carácter \"") + Rechazo.Caracter
               + QStringLiteral("\" no se puede representar en esta simbología.");
    case TMotivoRechazo::Longitud:
        return QStringLiteral("El número de caracteres no es válido para esta simbología.");
    case TMotivoRechazo::DigitoControl:
        return QStringLiteral("El dígito de control no es correcto.");
    case TMotivoRechazo::Ninguno:
        break;
    }
    return QString();
}

// Used when the DataMatrix or QR encoder hands back a null image for data that is not empty.
const QString kDemasiadoLargo = QStringLiteral("El texto es demasiado largo para este código.");

} // namespace tfVazeroveCodigos

// Warns once for each pair of code and data, so a code repeated on many pages or copies does not
// raise the same message again. The key holds the whole data, not the shortened text: two long
// values with the same first 60 characters are warned about separately.
void TfVAZEROVE::AvisarCodigoNoImprimible(const QString& Codigo, const QString& Datos, const QString& Motivo)
{
    const QString clave = Codigo + QChar(u'\n') + Datos;
    if (fCodigosAvisados.contains(clave))
        return;
    fCodigosAvisados.insert(clave, true);
    // Data of 75 characters shows its first 60 and "..."; data of exactly 60 is shown whole.
    const QString texto = Datos.size() > 60 ? Datos.left(60) + QStringLiteral("...") : Datos;
    MensajeAviso(QStringLiteral("¡No se puede imprimir el código ") + Codigo + QStringLiteral(" \"") + texto
                 + QStringLiteral("\"! ") + Motivo);
}

// Fields 1 to 4 are the corners of the box, 5 the data, 6 the symbology, 7 the scale and 8 the
// turn. An upright code is drawn straight on the page and, for PDF, again into a picture; a turned
// one goes through DibujarImagen for both.
void TfVAZEROVE::DibujarCodigoBarras(const QStringList& Campos)
{
    // Fields are counted from 1, and one the template leaves out reads as an empty string instead
    // of indexing past the end.
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    if (!fLienzo)
        return;
    fw::dataset::TDataSet* ds = DataSetActual();
    QString datos = campo(5).trimmed();
    if (!fPlantilla.DelimitadorStdAlt.isEmpty())
        datos.replace(fPlantilla.DelimitadorStdAlt, QStringLiteral("|"));
    if (datos.startsWith(QLatin1String("Camp:")))
        datos = ds->FieldByName(datos.mid(5).trimmed())->AsString();
    // Tested after the field has been read, so a field whose content starts with "Conc:" is
    // evaluated as well.
    if (datos.startsWith(QLatin1String("Conc:")))
        datos = EvaluarConcatenacion(datos.mid(5), ds);
    bool upca = false;
    const fw::barcode::TBarCodeType tipo = fw::barcode::BarCodeTypeDeTipo(campo(6).trimmed(), &upca);
    const double escala = NumeroCampoImpreso(campo(7), 1);
    const QString giro = campo(8).trimmed();

    fw::barcode::TPrintBarcode barcode;
    barcode.SetAutoPosition(false);
    barcode.SetAutoSizing(upca);
    // A UPC-A number is an EAN-13 number that starts with 0: 012345678905 goes in as
    // 0012345678905.
    barcode.SetText(upca ? QStringLiteral("0") + datos : datos);
    barcode.SetBarCodeType(tipo);
    // Asked once text and type are both set, since the verdict depends on the two. A rejected text
    // is warned about and nothing is drawn.
    if (const fw::barcode::TRechazoTexto rechazo = barcode.TextoRechazado()) {
        AvisarCodigoNoImprimible(QStringLiteral("de barras ") + tfVazeroveCodigos::NombreSimbologia(campo(6).trimmed()),
                                 datos, tfVazeroveCodigos::MotivoRechazo(rechazo));
        return;
    }
    barcode.SetMagnification(escala);
    // With a scale other than 1 the height comes from the scale and not from the box: 0.8 gives
    // 0.8 inches. Only a scale of exactly 1 takes the height of the box, further down.
    if (escala != 1)
        barcode.SetHeightInInches(escala);
    const double x1 = NumeroCampoImpreso(campo(1)), y1 = NumeroCampoImpreso(campo(2));
    const double x2 = NumeroCampoImpreso(campo(3)), y2 = NumeroCampoImpreso(campo(4));
    const int left = PixelX(PaginaX(x1)), top = PixelY(PaginaY(y1));
    // The size is the difference between two converted corners, so the margin and the column shift
    // cancel out.
    const int width = PixelX(PaginaX(x2)) - left, height = PixelY(PaginaY(y2)) - top;
    barcode.SetLeft(left);
    barcode.SetTop(top);
    barcode.SetWidth(width);
    if (escala == 1)
        barcode.SetHeight(height);
    const bool impresora = Dispositivo == QLatin1String("Impresora");
    barcode.DensidadX = PixelX(PaginaX(10)) / 10.0 * (impresora ? 1.3 : 1.0);
    barcode.DensidadY = PixelY(PaginaY(10)) / 10.0;

    if (giro.isEmpty()) {
        if (Rasterizar())
            barcode.DrawBarCode(fLienzo, 0);
        // This has to follow the drawing on the page, because it moves the barcode to 0,0 to fit
        // its own picture.
        if (EsSalidaPDF() && barcode.Width() > 0 && barcode.Height() > 0) {
            QImage imagen(barcode.Width(), barcode.Height(), QImage::Format_RGB32);
            imagen.fill(Qt::white);
            // Dots per inch to dots per metre, rounded: 300 / 0.0254 is 11811.02, which gives
            // 11811.
            const int ppm = int(fDPI / 0.0254 + 0.5);
            imagen.setDotsPerMeterX(ppm);
            imagen.setDotsPerMeterY(ppm);
            barcode.SetLeft(0);
            barcode.SetTop(0);
            {
                // The inner block ends the painter before the picture is handed to the PDF writer.
                QPainter p(&imagen);
                barcode.DrawBarCode(&p, 0);
            }
            fPdf->DrawGraphic(PaginaX(x1) * fGeo.CompresionX, PaginaY(y1) * fGeo.CompresionY,
                              PaginaX(x2) * fGeo.CompresionX, PaginaY(y2) * fGeo.CompresionY, imagen);
        }
        return;
    }
    // A turned barcode is drawn upright into a picture, turned in memory and
    // stretched into the box as a picture (no file in between).
    const QImage girado = fw::barcode::GirarCodigoBarras(barcode, giro, QSize(qAbs(width), qAbs(height)), fDPI);
    DibujarImagen(x1, y1, x2, y2, girado);
}

void TfVAZEROVE::DibujarDataMatrix(const QStringList& Campos)
{
    if (EsSimulacion() || !fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    const QString datos = EvaluarConcatenacion(campo(5), DataSetActual());
    const QImage imagen = fw::barcode::ImagenDataMatrix(datos);
    // Empty data also gives no picture, but that is not worth a warning. After a warning
    // DibujarImagen still runs and returns at once on the null image.
    if (imagen.isNull() && !datos.isEmpty())
        AvisarCodigoNoImprimible(QStringLiteral("DataMatrix"), datos, tfVazeroveCodigos::kDemasiadoLargo);
    DibujarImagen(NumeroCampoImpreso(campo(1)), NumeroCampoImpreso(campo(2)), NumeroCampoImpreso(campo(3)),
                  NumeroCampoImpreso(campo(4)), imagen);
}

void TfVAZEROVE::DibujarCodigoQR(const QStringList& Campos)
{
    if (EsSimulacion() || !fLienzo)
        return;
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    // The invoice-verification code belongs on the first page only.
    if (campo(5) == QLatin1String("QRVRQ") && fNumeroPagina > 1)
        return;
    const QString datos = EvaluarConcatenacion(campo(5), DataSetActual());
    // A concatenation that yields the word "null", in upper or lower case, prints no code.
    if (datos.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return;
    const QImage imagen = fw::barcode::ImagenCodigoQR(datos);
    if (imagen.isNull()) {
        if (!datos.isEmpty())
            AvisarCodigoNoImprimible(QStringLiteral("QR"), datos, tfVazeroveCodigos::kDemasiadoLargo);
        return;
    }
    // The box is always taken from both corners here; there is no fallback to the picture's own
    // size as in DibujarImagen.
    const double x1 = NumeroCampoImpreso(campo(1)), y1 = NumeroCampoImpreso(campo(2));
    const double x2 = NumeroCampoImpreso(campo(3)), y2 = NumeroCampoImpreso(campo(4));
    const double px1 = PaginaX(x1), py1 = PaginaY(y1), px2 = PaginaX(x2), py2 = PaginaY(y2);
    if (Rasterizar())
        fLienzo->drawImage(QRect(QPoint(PixelX(px1), PixelY(py1)), QPoint(PixelX(px2), PixelY(py2))), imagen);
    if (EsSalidaPDF())
        fPdf->DrawGraphic(px1 * fGeo.CompresionX, py1 * fGeo.CompresionY, px2 * fGeo.CompresionX,
                          py2 * fGeo.CompresionY, imagen);
}
