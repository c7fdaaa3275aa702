#pragma once
// Pages to draw codes on and measures of what was drawn.
#include <QImage>
#include <QRect>

namespace fw::test {

// A white page of the given size at the given resolution.
inline QImage Pagina(int Ancho, int Alto, int Ppi = 300)
{
    QImage Imagen(Ancho, Alto, QImage::Format_RGB32);
    Imagen.setDotsPerMeterX(qRound(Ppi / 0.0254));
    Imagen.setDotsPerMeterY(qRound(Ppi / 0.0254));
    Imagen.fill(Qt::white);
    return Imagen;
}

inline bool Oscuro(const QImage& Imagen, int X, int Y)
{
    return qGray(Imagen.pixel(X, Y)) < 128;
}

inline int PixelesOscuros(const QImage& Imagen)
{
    int Total = 0;
    for (int Y = 0; Y < Imagen.height(); ++Y)
        for (int X = 0; X < Imagen.width(); ++X)
            Total += Oscuro(Imagen, X, Y) ? 1 : 0;
    return Total;
}

// The dark extent of the picture: the smallest rectangle holding every dark pixel.
inline QRect ExtensionOscura(const QImage& Imagen)
{
    QRect Extension;
    for (int Y = 0; Y < Imagen.height(); ++Y)
        for (int X = 0; X < Imagen.width(); ++X)
            if (Oscuro(Imagen, X, Y))
                Extension = Extension.united(QRect(X, Y, 1, 1));
    return Extension;
}

} // namespace fw::test
