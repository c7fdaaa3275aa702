#pragma once
// The drawing state of one TPrintBarcode::DrawBarCode call and the routines
// of each symbology that work on it. Internal to platform/barcode.
#include "platform/barcode/TPrintBarcode.h"

#include <QColor>
#include <QPainter>
#include <QString>

namespace fw::barcode {

struct TDibujoBarcode {
    TPrintBarcode& Barcode;
    QPainter& Canvas;
    bool Propio = false; // drawing on the component's own canvas
    int X0 = 0, Y0 = 0; // origin
    int X = 0; // running offset from the origin
    int GW = 0, GH = 0; // drawing area
    int PpiX = 96, PpiY = 96;
    QColor Barra = Qt::black;
    QColor Fondo = Qt::white;

    // One element: a filled rectangle from (X0 + X, Y0) of width W and height
    // Alto (right and bottom edges excluded), then X advances by W.
    void Elemento(int W, int Alto, bool EsBarra);
    // Same, from a given top.
    void ElementoDesde(int W, int Arriba, int Alto, bool EsBarra);
    // The rectangle (X1, Y1)-(X2, Y2), right and bottom edges excluded,
    // outlined in Pen and filled with the canvas's current brush.
    void Rectangulo(int X1, int Y1, int X2, int Y2, const QColor& Pen);
    // The does-not-fit box: the component's outline on its own canvas only.
    void CajaNoCabe();
};

// Half to the even integer, as every size of the symbols is rounded.
int Cercano(double Valor);

void DibujarCode39(TDibujoBarcode& D);
void DibujarInterleaved2Of5(TDibujoBarcode& D, QString Texto);
void DibujarITF14(TDibujoBarcode& D);
void DibujarPostNet(TDibujoBarcode& D, int Digitos);
void DibujarFIM(TDibujoBarcode& D, TBarCodeType Tipo);
void DibujarEAN(TDibujoBarcode& D);
void DibujarCode128(TDibujoBarcode& D, bool EsEAN128);

// Whether C is one of the 43 data characters of Code 39 ("*" is the start
// and stop character, not data).
bool EsCaracterCode39(QChar C);

// The check digit of a 7-character (EAN-8) or 12-character (EAN-13) text:
// weights 3, 1, 3 ... from the left for EAN-8, 1, 3, 1 ... for EAN-13.
QChar DigitoControlEAN(const QString& Texto);

// The Code 128 symbol values of Texto (start, data and code changes, check),
// with an FNC1 after the start for EAN-128. Empty when the text holds a
// character above 127 or needs more than 400 values: nothing is drawn then.
QList<int> ValoresCode128(const QString& Texto, bool EsEAN128);

} // namespace fw::barcode
