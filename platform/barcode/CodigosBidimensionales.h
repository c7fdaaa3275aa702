#pragma once
// DataMatrix and QR symbols as pictures, for the print engine's code items:
// it stretches them into the item's box on the canvas and hands the same
// picture to the PDF writer.
#include <QImage>
#include <QString>
#include <vector>

namespace fw::barcode {

// The DataMatrix symbol of Datos (UTF-8 bytes) as the encoder paints it with
// its default options (size, encodation, module of 5 pixels and its margin),
// black on white. A null image when there is nothing to encode or the encoder
// fails.
QImage ImagenDataMatrix(const QString& Datos);

// The modules of a QR symbol: Columnas x Filas, row by row, true for dark.
struct TModulosQR {
    int Columnas = 0;
    int Filas = 0;
    std::vector<bool> Oscuros;
    bool Oscuro(int Columna, int Fila) const { return Oscuros[size_t(Fila) * size_t(Columnas) + size_t(Columna)]; }
};

// Encodes Datos as UTF-8 bytes, error correction level M, without quiet zone.
// Empty (0 x 0) when the encoder fails.
TModulosQR ModulosCodigoQR(const QString& Datos);

// The QR symbol as a 1-bit image of one pixel per module, black for dark
// modules, white for the others. A null image when Datos is the word "null"
// in any case (nothing is drawn then) or the encoder fails.
QImage ImagenCodigoQR(const QString& Datos);

} // namespace fw::barcode
