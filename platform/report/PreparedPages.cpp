/*
 * Turns the display list of a prepared page into painter calls. Bands are painted in list order,
 * each with its background first and then its elements, so later elements cover earlier ones.
 * Texts take their fonts and metrics from a cache that lives for one page's drawing, while shapes,
 * lines and pictures take their pens, fills and images from the element's adornments. The painter
 * gets back the state it came with.
 */
#include "platform/report/PreparedPages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace fw::report {

// A pixel size follows the painter's scale, where a point size would also depend on the device's
// resolution. 10 points give 13.33, rounded to 13 pixels. A font set in pixels reports no positive
// point size, so its pixels are turned into points and back unchanged. The result is never under
// 1.
QFont FuenteEnUnidades(const QFont& Font)
{
    QFont f(Font);
    const double puntos = Font.pointSizeF() > 0 ? Font.pointSizeF() : Font.pixelSize() * 72.0 / 96.0;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(puntos * 96.0 / 72.0))));
    return f;
}

namespace {

// Serves only texts that wrap or hold line breaks. Without TextWordWrap the lines break only at
// their own "\n".
int pagFlags(const TElementoPagina& E)
{
    int flags = Qt::AlignTop;
    switch (E.Alineacion) {
    case TQRAlignment::Right:
        flags |= Qt::AlignRight;
        break;
    case TQRAlignment::Center:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
    }
    if (E.WordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// Leaves its pen set on the painter, so whatever is drawn next with a pen must set its own.
void pagMarco(QPainter& P, const QRectF& R, const TQRFrame& M)
{
    if (!M.Any())
        return;
    P.setPen(QPen(M.Color, M.Width));
    if (M.DrawTop)
        P.drawLine(R.topLeft(), R.topRight());
    if (M.DrawBottom)
        P.drawLine(R.bottomLeft(), R.bottomRight());
    if (M.DrawLeft)
        P.drawLine(R.topLeft(), R.bottomLeft());
    if (M.DrawRight)
        P.drawLine(R.topRight(), R.bottomRight());
}

// The fonts of a page in page units with their metrics, made once each.
struct TFuentePagina {
    QFont Diseno;
    QFont Fuente;
    QFontMetricsF Metricas;
};

// Looks fonts up by value, one after another, as a page uses few. Entries sit behind unique_ptr so
// that a reference handed out by De stays valid when the vector grows.
class TFuentesPagina {
public:
    const TFuentePagina& De(const QFont& Diseno)
    {
        for (const auto& f : fuentes_)
            if (f->Diseno == Diseno)
                return *f;
        const QFont enUnidades = FuenteEnUnidades(Diseno);
        fuentes_.push_back(
            std::make_unique<TFuentePagina>(TFuentePagina{Diseno, enUnidades, QFontMetricsF(enUnidades)}));
        return *fuentes_.back();
    }

private:
    std::vector<std::unique_ptr<TFuentePagina>> fuentes_;
};

} // namespace

void DibujarPagina(QPainter& Painter, const TPaginaPreparada& Pagina)
{
    TFuentesPagina fuentes;
    Painter.save();
    for (const TBandaImpresa& banda : Pagina.Bandas) {
        if (banda.Fondo.isValid())
            Painter.fillRect(QRectF(0, banda.Top, Pagina.Tamanio.width(), banda.Height), banda.Fondo);
        for (const TElementoPagina& e : banda.Elementos) {
            switch (e.Tipo) {
            case TTipoElemento::Texto:
                if (e.Fondo.isValid())
                    Painter.fillRect(e.Rect, e.Fondo);
                if (!e.Texto.isEmpty()) {
                    const TFuentePagina& f = fuentes.De(e.Font());
                    if (Painter.font() != f.Fuente)
                        Painter.setFont(f.Fuente);
                    Painter.setPen(e.Color);
                    if (e.WordWrap || e.Texto.contains(u'\n')) {
                        Painter.drawText(e.Rect, pagFlags(e), e.Texto);
                    } else {
                        // One line: placed by its advance, without laying
                        // out a paragraph for every value of the listing.
                        double x = e.Rect.left();
                        // With a box from 100 to 165 and a text 40 wide, right alignment starts at
                        // 125 and centring at 112.5. A text wider than its box sticks out on the
                        // left or on both sides.
                        if (e.Alineacion != TQRAlignment::Left) {
                            const double ancho = f.Metricas.horizontalAdvance(e.Texto);
                            x = e.Alineacion == TQRAlignment::Right ? e.Rect.right() - ancho
                                                                    : e.Rect.left() + (e.Rect.width() - ancho) / 2;
                        }
                        // A point given to drawText is the baseline, so the ascent is added to
                        // hang the text from the top of its box, as AlignTop does for wrapped
                        // ones.
                        Painter.drawText(QPointF(x, e.Rect.top() + f.Metricas.ascent()), e.Texto);
                    }
                }
                pagMarco(Painter, e.Rect, e.Adornos().Marco);
                break;
            case TTipoElemento::Rectangulo:
            case TTipoElemento::Elipse:
                Painter.setPen(QPen(e.Adornos().Pluma, e.Adornos().AnchoPluma));
                Painter.setBrush(e.Adornos().Relleno.isValid() ? QBrush(e.Adornos().Relleno) : QBrush(Qt::NoBrush));
                if (e.Tipo == TTipoElemento::Rectangulo)
                    Painter.drawRect(e.Rect);
                else
                    Painter.drawEllipse(e.Rect);
                Painter.setBrush(Qt::NoBrush);
                break;
            case TTipoElemento::Linea:
                Painter.setPen(QPen(e.Adornos().Pluma, e.Adornos().AnchoPluma));
                Painter.drawLine(e.Rect.topLeft(), e.Rect.bottomRight());
                break;
            case TTipoElemento::Imagen:
                // The image is scaled to fill the rectangle; any proportions to keep must already
                // be in Rect.
                Painter.drawImage(e.Rect, e.Adornos().Imagen);
                pagMarco(Painter, e.Rect, e.Adornos().Marco);
                break;
            }
        }
    }
    Painter.restore();
}

} // namespace fw::report
