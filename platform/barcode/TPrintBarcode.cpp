/*
 * Keeps the state of one linear barcode, checks its text against the symbology and hands the
 * drawing to that symbology's routine. DrawBarCode fills a TDibujoBarcode with origin, area,
 * resolution and colours for a single call, and the routines lay their elements from left to right
 * through its running offset. A null painter, or a repainting setter on a visible component, leads
 * to DibujarEnLienzo, which calls DrawBarCode back with a painter on lienzo_. Comparing the
 * painter's device with lienzo_ tells the own canvas from a caller's.
 */
#include "platform/barcode/TPrintBarcode.h"
#include "platform/barcode/DibujoBarcode.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace fw::barcode {

namespace tPrintBarcode {

// 105 pixels at 96 per inch are 1.09375 inches and come out as 1.094; set again, that gives
// 105.024 and so 105 pixels.
double RedondearMilesimas(double Valor)
{
    return std::nearbyint(Valor * 1000.0) / 1000.0;
}

bool EsDispositivoImpresora(const QPaintDevice* Dispositivo)
{
    // A printer or a PDF writer: paged devices with a real resolution.
    return dynamic_cast<const QPagedPaintDevice*>(Dispositivo) != nullptr;
}

} // namespace tPrintBarcode

int Cercano(double Valor)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, where qRound would give 3 for
    // the first.
    return int(std::nearbyint(Valor));
}

void TDibujoBarcode::ElementoDesde(int W, int Arriba, int Alto, bool EsBarra)
{
    if (W > 0 && Alto > 0)
        Canvas.fillRect(QRect(X0 + X, Arriba, W, Alto), EsBarra ? Barra : Fondo);
    // X advances even when nothing was filled, so the elements that follow keep their place.
    X += W;
}

void TDibujoBarcode::Elemento(int W, int Alto, bool EsBarra)
{
    ElementoDesde(W, Y0, Alto, EsBarra);
}

void TDibujoBarcode::Rectangulo(int X1, int Y1, int X2, int Y2, const QColor& Pen)
{
    if (X2 - X1 < 1 || Y2 - Y1 < 1)
        return;
    // Width 0 is a cosmetic pen: one pixel wide whatever the painter's scale.
    Canvas.setPen(QPen(Pen, 0));
    // A one-pixel pen strokes one pixel beyond the rectangle's size.
    Canvas.drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TDibujoBarcode::CajaNoCabe()
{
    if (Propio)
        Rectangulo(0, 0, Barcode.Width(), Barcode.Height(), Barra);
}

namespace tPrintBarcode {

// Compares with ASCII '0' to '9', so digits of other scripts are refused. Otro receives the first
// offending character and is left untouched on success.
bool SoloDigitos(const QString& Texto, QChar& Otro)
{
    for (const QChar C : Texto)
        if (C.unicode() < '0' || C.unicode() > '9') {
            Otro = C;
            return false;
        }
    return true;
}

} // namespace tPrintBarcode

// Reports the first reason found, in the order character, length, check digit. The order matters:
// the check digit is computed on text already known to be digits of a valid length.
TRechazoTexto ComprobarTextoCodigo(TBarCodeType Tipo, const QString& Texto)
{
    TRechazoTexto Rechazo;
    if (Texto.isEmpty())
        return Rechazo;
    // Returns a copy of Rechazo, so Caracter has to be filled in before this is called.
    auto Motivo = [&Rechazo](TMotivoRechazo M) {
        Rechazo.Motivo = M;
        return Rechazo;
    };
    const qsizetype Largo = Texto.size();
    switch (Tipo) {
    case TBarCodeType::Code39:
        for (const QChar C : Texto)
            if (!EsCaracterCode39(C)) {
                Rechazo.Caracter = C;
                return Motivo(TMotivoRechazo::Caracter);
            }
        break;
    case TBarCodeType::Interleaved2Of5:
    case TBarCodeType::PostNet:
    case TBarCodeType::PostnetZip:
    case TBarCodeType::PostNetZipPlus4:
    case TBarCodeType::Postnet11:
        if (!tPrintBarcode::SoloDigitos(Texto, Rechazo.Caracter))
            return Motivo(TMotivoRechazo::Caracter);
        break;
    case TBarCodeType::ITF14:
        if (!tPrintBarcode::SoloDigitos(Texto, Rechazo.Caracter))
            return Motivo(TMotivoRechazo::Caracter);
        // DibujarITF14 completes 12 digits with a check digit and a leading zero, 13 with the zero
        // alone, and takes 14 as they are.
        if (Largo < 12 || Largo > 14)
            return Motivo(TMotivoRechazo::Longitud);
        break;
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
        if (!tPrintBarcode::SoloDigitos(Texto, Rechazo.Caracter))
            return Motivo(TMotivoRechazo::Caracter);
        // 7 and 12 are the lengths without a check digit, 8 and 13 the full ones. "12345670"
        // passes, since its first seven digits sum to 60 with weights 3, 1, 3 and so ask for 0;
        // "12345671" is refused.
        if (Largo != 7 && Largo != 8 && Largo != 12 && Largo != 13)
            return Motivo(TMotivoRechazo::Longitud);
        // A full text carries its own check digit: a wrong one would be
        // drawn as it is and no reader would take it.
        if ((Largo == 8 || Largo == 13) && DigitoControlEAN(Texto.left(Largo - 1)) != Texto.back())
            return Motivo(TMotivoRechazo::DigitoControl);
        break;
    case TBarCodeType::Code128:
    case TBarCodeType::EAN128:
        for (const QChar C : Texto)
            if (C.unicode() > 127) {
                Rechazo.Caracter = C;
                return Motivo(TMotivoRechazo::Caracter);
            }
        // The characters have passed by now, so an empty list can only mean that too many symbol
        // values are needed.
        if (ValoresCode128(Texto, Tipo == TBarCodeType::EAN128).isEmpty())
            return Motivo(TMotivoRechazo::Longitud);
        break;
    // These marks have a fixed pattern and do not read the text.
    case TBarCodeType::FIMA:
    case TBarCodeType::FIMB:
    case TBarCodeType::FIMC:
        break;
    }
    return Rechazo;
}

TPrintBarcode::TPrintBarcode() = default;

int TPrintBarcode::PixelsPerInchPantalla()
{
    // At least 1, because the inch properties and DrawBarCode divide by this value.
    if (auto* Pantalla = QGuiApplication::primaryScreen())
        return std::max(1, qRound(Pantalla->logicalDotsPerInchX()));
    return 96;
}

void TPrintBarcode::SetText(const QString& Value)
{
    text_ = Value.left(280);
    if (visible_)
        Paint();
}

void TPrintBarcode::SetBarCodeType(TBarCodeType Value)
{
    // The stored magnification is not clamped again for the new type; that happens in
    // SetMagnification, which is why the type is set first.
    tipo_ = Value;
    if (Value == TBarCodeType::PostNet || Value == TBarCodeType::PostnetZip || Value == TBarCodeType::PostNetZipPlus4
        || Value == TBarCodeType::Postnet11)
        autoSizing_ = true;
    if (visible_)
        Paint();
}

// The range depends on the current type: 3.0 is stored as 2.0 for EAN13 and as 1.25 for Code128.
// Nothing is repainted here.
void TPrintBarcode::SetMagnification(double Value)
{
    switch (tipo_) {
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
        magnification_ = std::clamp(Value, 0.8, 2.0);
        break;
    case TBarCodeType::Code128:
    case TBarCodeType::EAN128:
        magnification_ = std::clamp(Value, 0.2, 1.25);
        break;
    default:
        break;
    }
}

void TPrintBarcode::SetBarColor(const QColor& Value)
{
    barColor_ = Value;
    if (visible_)
        Paint();
}

void TPrintBarcode::SetVisible(bool Value)
{
    visible_ = Value;
    if (visible_)
        Paint();
}

double TPrintBarcode::HeightInInches() const
{
    return tPrintBarcode::RedondearMilesimas(double(height_) / PixelsPerInchPantalla());
}

double TPrintBarcode::WidthInInches()
{
    widthInInches_ = tPrintBarcode::RedondearMilesimas(double(width_) / PixelsPerInchPantalla());
    return widthInInches_;
}

double TPrintBarcode::TopInInches() const
{
    return tPrintBarcode::RedondearMilesimas(double(top_) / PixelsPerInchPantalla());
}

double TPrintBarcode::LeftInInches()
{
    leftInInches_ = tPrintBarcode::RedondearMilesimas(double(left_) / PixelsPerInchPantalla());
    return leftInInches_;
}

void TPrintBarcode::SetHeightInInches(double Value)
{
    height_ = Cercano(Value * PixelsPerInchPantalla());
}

void TPrintBarcode::SetWidthInInches(double Value)
{
    width_ = Cercano(Value * PixelsPerInchPantalla());
}

void TPrintBarcode::SetTopInInches(double Value)
{
    top_ = Cercano(Value * PixelsPerInchPantalla());
}

void TPrintBarcode::SetLeftInInches(double Value)
{
    left_ = Cercano(Value * PixelsPerInchPantalla());
}

// Padding adds zeros on the left and leaves a longer text uncut: "12345" becomes "0012345" for
// EAN8. An empty value turns into a row of zeros, so it is drawn as a symbol and not as an empty
// text.
void TPrintBarcode::DataChange(const QString& Value)
{
    QString Texto = Value;
    if (tipo_ == TBarCodeType::EAN13 || tipo_ == TBarCodeType::ITF14)
        Texto = Texto.rightJustified(12, QLatin1Char('0'));
    else if (tipo_ == TBarCodeType::EAN8)
        Texto = Texto.rightJustified(7, QLatin1Char('0'));
    SetText(Texto);
}

void TPrintBarcode::Paint()
{
    DibujarEnLienzo(0);
}

void TPrintBarcode::DibujarEnLienzo(int UsePixelsPerInchX)
{
    // A symbol that sizes itself changes Width and Height while it draws;
    // the canvas then takes the new size and the symbol is drawn again.
    for (int Vuelta = 0; Vuelta < 2; ++Vuelta) {
        // The size is remembered before drawing, to be compared afterwards; a zero side is raised
        // to 1 because a null image cannot be painted on.
        const QSize Tamano(std::max(1, width_), std::max(1, height_));
        lienzo_ = QImage(Tamano, QImage::Format_RGB32);
        const int Ppi = PixelsPerInchPantalla();
        lienzo_.setDotsPerMeterX(qRound(Ppi / 0.0254));
        lienzo_.setDotsPerMeterY(qRound(Ppi / 0.0254));
        lienzo_.fill(color_);
        {
            // The inner scope ends the painter before lienzo_ can be replaced in a second round.
            QPainter Canvas(&lienzo_);
            // Rectangulo fills with the current brush, so the does-not-fit box gets the background
            // colour.
            Canvas.setBrush(color_);
            DrawBarCode(&Canvas, UsePixelsPerInchX);
        }
        if (Tamano == QSize(std::max(1, width_), std::max(1, height_)))
            break;
    }
}

// The answer speaks of the text alone: it is computed first and returned even when the painter is
// inactive. A routine that finds its area too narrow does not change it.
bool TPrintBarcode::DrawBarCode(QPainter* PrintWhere, int UsePixelsPerInchX)
{
    const bool Rechazado = bool(TextoRechazado());
    if (!PrintWhere) {
        DibujarEnLienzo(UsePixelsPerInchX);
        return !Rechazado;
    }
    if (!PrintWhere->isActive())
        return !Rechazado;
    QPainter& Canvas = *PrintWhere;
    const QPaintDevice* Dispositivo = Canvas.device();
    // Holds for the painter opened by DibujarEnLienzo, which works directly on lienzo_.
    const bool Propio = Dispositivo == &lienzo_;
    const int Pantalla = PixelsPerInchPantalla();

    TDibujoBarcode D{*this, Canvas};
    D.Propio = Propio;
    D.PpiX = UsePixelsPerInchX;
    D.PpiY = UsePixelsPerInchX;
    // A paged device overrides the caller's resolution; another device is asked for its own only
    // when the caller gave less than 5.
    if (tPrintBarcode::EsDispositivoImpresora(Dispositivo) || (UsePixelsPerInchX < 5 && Dispositivo)) {
        D.PpiX = Dispositivo->logicalDpiX();
        D.PpiY = Dispositivo->logicalDpiY();
    }
    // If one axis is unusable both take the screen's value, so the two scales stay equal.
    if (D.PpiX < 5 || D.PpiY < 5)
        D.PpiX = D.PpiY = Pantalla;
    D.Barra = barColor_;
    D.Fondo = color_;

    // On the own canvas the origin stays at 0, 0, since left_ and top_ place the component on its
    // form and not within its image.
    if (!Propio) {
        D.X0 = left_;
        D.Y0 = top_;
        if (autoPosition_) {
            // Scales from screen to device pixels and cuts the fraction: 100 at a 96 per inch
            // screen becomes 312 at 300 per inch.
            D.X0 = int(double(left_) * D.PpiX / Pantalla);
            D.Y0 = int(double(top_) * D.PpiY / Pantalla);
        }
    }
    D.GW = width_;
    D.GH = height_;
    // For these three types AutoSizing means that the area is given in screen pixels and scaled to
    // the device; without it Width and Height are device pixels already.
    if (autoSizing_
        && (tipo_ == TBarCodeType::Code39 || tipo_ == TBarCodeType::Interleaved2Of5 || tipo_ == TBarCodeType::ITF14)) {
        D.GW = int(double(width_) * D.PpiX / Pantalla);
        D.GH = int(double(height_) * D.PpiY / Pantalla);
    }

    Canvas.save();
    // Smoothing would blur bar edges into the spaces. The save above lets both exits give the
    // caller's painter back unchanged.
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    if (Rechazado) {
        D.CajaNoCabe();
        Canvas.restore();
        return false;
    }
    switch (tipo_) {
    case TBarCodeType::Code39:
        DibujarCode39(D);
        break;
    case TBarCodeType::Interleaved2Of5:
        DibujarInterleaved2Of5(D, text_);
        break;
    case TBarCodeType::Code128:
        DibujarCode128(D, false);
        break;
    case TBarCodeType::EAN128:
        DibujarCode128(D, true);
        break;
    case TBarCodeType::PostNet:
        // The plain PostNet type chooses its digit count by length: up to 5 characters give 5, 6
        // to 9 give 9, longer ones 11.
        DibujarPostNet(D, text_.size() < 6 ? 5 : text_.size() <= 9 ? 9 : 11);
        break;
    case TBarCodeType::PostnetZip:
        DibujarPostNet(D, 5);
        break;
    case TBarCodeType::PostNetZipPlus4:
        DibujarPostNet(D, 9);
        break;
    case TBarCodeType::Postnet11:
        DibujarPostNet(D, 11);
        break;
    case TBarCodeType::EAN:
    case TBarCodeType::EAN8:
    case TBarCodeType::EAN13:
        DibujarEAN(D);
        break;
    case TBarCodeType::ITF14:
        DibujarITF14(D);
        break;
    case TBarCodeType::FIMA:
    case TBarCodeType::FIMB:
    case TBarCodeType::FIMC:
        DibujarFIM(D, tipo_);
        break;
    }
    Canvas.restore();
    return true;
}

} // namespace fw::barcode
