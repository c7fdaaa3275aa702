/*
 * Encodes text as DataMatrix or QR and returns the symbol as an image that owns its pixels. Both
 * paths turn the text into UTF-8, let the library encode it and release the library's object
 * through a unique_ptr on each way out. The QR path goes through a plain module matrix first, from
 * which the image is painted.
 */
#include "platform/barcode/CodigosBidimensionales.h"

#include <dmtx.h>
#include <qrencode.h>

#include <memory>

namespace fw::barcode {

QImage ImagenDataMatrix(const QString& Datos)
{
    QByteArray Bytes = Datos.toUtf8();
    if (Bytes.isEmpty())
        return {};
    // dmtxEncodeDestroy wants the address of the pointer, so a lambda adapts it to the deleter's
    // signature.
    std::unique_ptr<DmtxEncode, void (*)(DmtxEncode*)> Codificador(dmtxEncodeCreate(),
                                                                   [](DmtxEncode* E) { dmtxEncodeDestroy(&E); });
    if (!Codificador)
        return {};
    if (dmtxEncodeDataMatrix(Codificador.get(), int(Bytes.size()), reinterpret_cast<unsigned char*>(Bytes.data()))
        != DmtxPass)
        return {};
    DmtxImage* Imagen = Codificador->image;
    const int Ancho = dmtxImageGetProp(Imagen, DmtxPropWidth);
    const int Alto = dmtxImageGetProp(Imagen, DmtxPropHeight);
    const int BytesFila = dmtxImageGetProp(Imagen, DmtxPropRowSizeBytes);
    // Three bytes per pixel is what Format_RGB888 below expects; another layout would be misread.
    if (Ancho <= 0 || Alto <= 0 || dmtxImageGetProp(Imagen, DmtxPropBytesPerPixel) != 3)
        return {};
    // The inner QImage merely wraps the encoder's memory. The conversion makes a copy, which must
    // happen before Codificador frees that memory on return.
    return QImage(Imagen->pxl, Ancho, Alto, BytesFila, QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
}

TModulosQR ModulosCodigoQR(const QString& Datos)
{
    const QByteArray Bytes = Datos.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the bytes.
    std::unique_ptr<QRcode, void (*)(QRcode*)> Codigo(
        QRcode_encodeData(int(Bytes.size()), reinterpret_cast<const unsigned char*>(Bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    TModulosQR Modulos;
    if (!Codigo || Codigo->width <= 0)
        return Modulos;
    Modulos.Columnas = Codigo->width;
    Modulos.Filas = Codigo->width;
    Modulos.Oscuros.resize(size_t(Codigo->width) * size_t(Codigo->width));
    // The lowest bit of a module's byte says dark; the other bits describe its role. In a 21-wide
    // symbol, column 3 of row 2 is entry 45.
    for (size_t i = 0; i < Modulos.Oscuros.size(); ++i)
        Modulos.Oscuros[i] = (Codigo->data[i] & 1) != 0;
    return Modulos;
}

QImage ImagenCodigoQR(const QString& Datos)
{
    if (Datos.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return {};
    const TModulosQR Modulos = ModulosCodigoQR(Datos);
    if (Modulos.Columnas == 0)
        return {};
    QImage Imagen(Modulos.Columnas, Modulos.Filas, QImage::Format_Mono);
    // Pixels of a 1-bit image are indexes into this table, so 1 must stay black for the loop
    // below.
    Imagen.setColorCount(2);
    Imagen.setColor(0, qRgb(255, 255, 255));
    Imagen.setColor(1, qRgb(0, 0, 0));
    for (int Fila = 0; Fila < Modulos.Filas; ++Fila)
        for (int Columna = 0; Columna < Modulos.Columnas; ++Columna)
            Imagen.setPixel(Columna, Fila, Modulos.Oscuro(Columna, Fila) ? 1 : 0);
    return Imagen;
}

} // namespace fw::barcode
