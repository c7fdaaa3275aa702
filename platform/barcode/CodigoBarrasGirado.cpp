/*
 * Renders a linear barcode into an image of its own, upright or turned. The component draws on a
 * white picture at 0, 0; for a turn that finished picture is rotated as pixels, so the symbology
 * routines work unturned. The box and resolution come from the caller, and the component's bounds
 * are overwritten on the way.
 */
#include "platform/barcode/CodigoBarrasGirado.h"

#include <QPainter>
#include <QTransform>

namespace fw::barcode {

TBarCodeType BarCodeTypeDeTipo(const QString& Tipo, bool* EsUPCA)
{
    if (EsUPCA)
        *EsUPCA = Tipo == QLatin1String("UPCA");
    if (Tipo == QLatin1String("EAN8"))
        return TBarCodeType::EAN8;
    if (Tipo == QLatin1String("EAN128"))
        return TBarCodeType::EAN128;
    if (Tipo == QLatin1String("Code39"))
        return TBarCodeType::Code39;
    if (Tipo == QLatin1String("Code128"))
        return TBarCodeType::Code128;
    if (Tipo == QLatin1String("Interleaved2OF5"))
        return TBarCodeType::Interleaved2Of5;
    return TBarCodeType::EAN13;
}

namespace codigoBarrasGirado {

QImage ImagenBlanca(const QSize& Tamano, int PixelsPorPulgada)
{
    // An inch is 0.0254 metres: 96 pixels per inch become 3780 dots per metre.
    const int PuntosPorMetro = qRound(PixelsPorPulgada / 0.0254);
    // An empty box still gives one pixel, since a painter cannot open a null image.
    QImage Imagen(Tamano.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    Imagen.setDotsPerMeterX(PuntosPorMetro);
    Imagen.setDotsPerMeterY(PuntosPorMetro);
    Imagen.fill(Qt::white);
    return Imagen;
}

} // namespace codigoBarrasGirado

QImage ImagenCodigoBarras(TPrintBarcode& Barcode, const QSize& Caja, int PixelsPorPulgada)
{
    QImage Imagen = codigoBarrasGirado::ImagenBlanca(Caja, PixelsPorPulgada);
    Barcode.SetLeft(0);
    Barcode.SetTop(0);
    // The size comes from the image, not from Caja, which may have been enlarged to one pixel.
    Barcode.SetWidth(Imagen.width());
    Barcode.SetHeight(Imagen.height());
    QPainter Canvas(&Imagen);
    Barcode.DrawBarCode(&Canvas, PixelsPorPulgada);
    Canvas.end();
    return Imagen;
}

QImage GirarCodigoBarras(TPrintBarcode& Barcode, const QString& Giro, const QSize& Caja, int PixelsPorPulgada)
{
    qreal Angulo = 0;
    if (Giro == QLatin1String("Girar+90"))
        Angulo = -90; // counter-clockwise on a page whose y axis runs down
    else if (Giro == QLatin1String("Girar-90"))
        Angulo = 90;
    else if (Giro == QLatin1String("Girar180"))
        Angulo = 180;
    else
        return codigoBarrasGirado::ImagenBlanca(Caja, PixelsPorPulgada);

    // For a quarter turn in a 300 x 100 box the symbol is drawn 100 x 300, and the rotation brings
    // it back to 300 x 100.
    const QImage Imagen = ImagenCodigoBarras(Barcode, Angulo == 180 ? Caja : Caja.transposed(), PixelsPorPulgada);
    QImage Girada = Imagen.transformed(QTransform().rotate(Angulo));
    // Both axes hold the same density, so a quarter turn needs no exchange.
    Girada.setDotsPerMeterX(Imagen.dotsPerMeterX());
    Girada.setDotsPerMeterY(Imagen.dotsPerMeterY());
    return Girada;
}

} // namespace fw::barcode
