#pragma once
// TPrintBarcode draws one linear barcode on any canvas: its own (an image the
// component keeps, as when it sits on a form) or a caller's QPainter (a
// printer page, a page bitmap, a PDF page). The print engine keeps one hidden
// instance and draws every barcode item of a template through it.
//
// All sizes are device pixels of the target canvas; inches and millimetres
// appear only in the properties. Every element is painted, spaces included,
// so a barcode can be drawn over existing content.
//
// What a caller sets, in this order: AutoPosition false, AutoSizing false
// (true for UPC-A), Text, BarCodeType, then Magnification (the type first, or
// the value is dropped), optionally HeightInInches; then Height, Width, Left
// and Top in pixels of the target device and DensidadX, DensidadY; then
// DrawBarCode(&painter, 0). The painter's pen, brush and font are the same
// after the call as before.
#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

namespace fw::barcode {

enum class TBarCodeType {
    Code39,
    Interleaved2Of5,
    Code128,
    PostNet,
    PostnetZip,
    PostNetZipPlus4,
    Postnet11,
    EAN,
    EAN8,
    EAN13,
    ITF14,
    FIMA,
    FIMB,
    FIMC,
    EAN128
};

// Why a text cannot be carried by a symbology. Such a text is never drawn:
// a reader could not decode what would come out, or would decode another
// text. The caller tells the user.
enum class TMotivoRechazo {
    Ninguno,
    Caracter, // a character outside the symbology's set (Caracter says which)
    Longitud, // a length the symbology does not take
    DigitoControl // a full EAN whose last digit is not its check digit
};
struct TRechazoTexto {
    TMotivoRechazo Motivo = TMotivoRechazo::Ninguno;
    QChar Caracter;
    explicit operator bool() const { return Motivo != TMotivoRechazo::Ninguno; }
};
// Whether Texto can be drawn as Tipo. An empty text is never refused: it
// draws nothing (or Code 128's empty symbol).
TRechazoTexto ComprobarTextoCodigo(TBarCodeType Tipo, const QString& Texto);

class TPrintBarcode {
public:
    TPrintBarcode();

    // Cut to its first 280 characters; redraws the own canvas when visible.
    QString Text() const { return text_; }
    void SetText(const QString& Value);

    // The PostNet types also switch AutoSizing on.
    TBarCodeType BarCodeType() const { return tipo_; }
    void SetBarCodeType(TBarCodeType Value);

    bool ClearZone() const { return clearZone_; }
    void SetClearZone(bool Value) { clearZone_ = Value; }
    bool AutoPosition() const { return autoPosition_; }
    void SetAutoPosition(bool Value) { autoPosition_ = Value; }
    bool AutoSizing() const { return autoSizing_; }
    void SetAutoSizing(bool Value) { autoSizing_ = Value; }

    // Stored only for Code128, EAN128 (clamped to 0.2 .. 1.25: the module in
    // millimetres) and EAN, EAN8, EAN13 (clamped to 0.8 .. 2.0); for the other
    // types the value is dropped.
    double Magnification() const { return magnification_; }
    void SetMagnification(double Value);

    QColor BarColor() const { return barColor_; }
    void SetBarColor(const QColor& Value);
    // The background: every space and quiet zone is painted in it.
    QColor Color() const { return color_; }
    void SetColor(const QColor& Value) { color_ = Value; }

    // Bounds in pixels of the target device (of the parent when on a form).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int Value) { left_ = Value; }
    void SetTop(int Value) { top_ = Value; }
    void SetWidth(int Value) { width_ = Value; }
    void SetHeight(int Value) { height_ = Value; }

    // Size and position in inches of the own canvas's device (the screen),
    // rounded to three decimals.
    double HeightInInches() const;
    double WidthInInches();
    double TopInInches() const;
    double LeftInInches();
    void SetHeightInInches(double Value);
    void SetWidthInInches(double Value);
    void SetTopInInches(double Value);
    void SetLeftInInches(double Value);

    // Shown on its form: changes of text, type and colour redraw the own canvas.
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);

    // Device pixels per millimetre, set by the caller; they place the digits
    // of UPC-A style symbols only.
    double DensidadX = 0;
    double DensidadY = 0;

    // Draws on PrintWhere, or on the own canvas when it is null. A resolution
    // below 5 means the target device's own (the screen for the own canvas);
    // a printer or PDF device always uses its real resolution. The symbols
    // that size themselves (EAN with AutoSizing, Code 128, PostNet, marks)
    // set Width and Height when they draw on the own canvas. A text the
    // symbology cannot carry (TextoRechazado) is not drawn: the own canvas
    // shows the does-not-fit box, any other nothing, and the answer is false.
    bool DrawBarCode(QPainter* PrintWhere, int UsePixelsPerInchX);
    // Why Text cannot be drawn as BarCodeType (Ninguno: it can).
    TRechazoTexto TextoRechazado() const { return ComprobarTextoCodigo(tipo_, text_); }
    // Redraws the own canvas (DrawBarCode on itself with resolution 0).
    void Paint();
    // The own canvas, Width x Height at the screen's resolution, as last painted.
    const QImage& Lienzo() const { return lienzo_; }

    // A bound field's value became Value: the text takes it, and EAN13 and
    // ITF14 get leading zeros up to 12 characters, EAN8 up to 7.
    void DataChange(const QString& Value);

    // Pixels per inch of the screen (96 without one).
    static int PixelsPerInchPantalla();

private:
    void DibujarEnLienzo(int UsePixelsPerInchX);

    QString text_ = QStringLiteral("1234");
    TBarCodeType tipo_ = TBarCodeType::Interleaved2Of5;
    bool clearZone_ = true;
    bool autoPosition_ = false;
    bool autoSizing_ = true;
    double magnification_ = 1.0;
    QColor barColor_ = Qt::black;
    QColor color_ = Qt::white;
    int left_ = 0;
    int top_ = 0;
    int width_ = 105;
    int height_ = 105;
    bool visible_ = false;
    double widthInInches_ = 0;
    double leftInInches_ = 0;
    QImage lienzo_;
};

} // namespace fw::barcode
