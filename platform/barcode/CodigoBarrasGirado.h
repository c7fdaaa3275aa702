#pragma once
// Barcodes of a template item that are turned, and the item's type names.
#include "platform/barcode/TPrintBarcode.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace fw::barcode {

// The symbology of an item type: "EAN8", "EAN13", "EAN128", "Code39",
// "Code128", "Interleaved2OF5"; "UPCA" and any other value, empty included,
// give EAN13 (an UPC-A is an EAN-13 whose data take a leading "0" and that
// sizes itself: EsUPCA tells the caller so).
TBarCodeType BarCodeTypeDeTipo(const QString& Tipo, bool* EsUPCA = nullptr);

// The barcode as the component draws it at 0, 0 on a white work image (width
// and height exchanged for a quarter turn), turned by Giro: "Girar+90" a
// quarter turn counter-clockwise, "Girar-90" clockwise, "Girar180" a half
// turn. The result is Caja large, at PixelsPorPulgada; another Giro gives a
// blank image. The component's Left, Top, Width and Height are changed.
QImage GirarCodigoBarras(TPrintBarcode& Barcode, const QString& Giro, const QSize& Caja, int PixelsPorPulgada);

// The barcode unturned, drawn at 0, 0 on a white picture Caja large at
// PixelsPorPulgada: what goes to a PDF page beside the drawing on the canvas.
// The component's Left, Top, Width and Height are changed.
QImage ImagenCodigoBarras(TPrintBarcode& Barcode, const QSize& Caja, int PixelsPorPulgada);

} // namespace fw::barcode
