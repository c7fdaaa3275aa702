#pragma once
// Prepared pages: each page is a display list of what its bands printed
// (texts, boxes, lines, pictures) in report units (1/96 inch) from the
// page's top-left corner. A page replays on any painter (the preview, a
// printer, a PDF writer, an image); the exports read the same lists.
#include "platform/report/Bands.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace fw::report {

enum class TTipoElemento { Texto, Rectangulo, Elipse, Linea, Imagen };

// What only shapes, pictures and framed texts carry: kept apart, shared
// between copies, so that the many plain texts of a long listing stay small.
struct TAdornoElemento {
    TQRFrame Marco;
    // Shapes
    QColor Pluma = Qt::black;
    int AnchoPluma = 1;
    QColor Relleno; // invalid: no fill
    // Imagen
    QImage Imagen;
};

struct TElementoPagina {
    TElementoPagina() = default;
    // A text element in the item's font and colour, copied as they are (a
    // listing composes an element per value: no default font made first).
    TElementoPagina(const QFont& Fuente, const QColor& ColorTexto) : Font(Fuente), Color(ColorTexto) { }

    TTipoElemento Tipo = TTipoElemento::Texto;
    TQRAlignment Alineacion = TQRAlignment::Left;
    bool WordWrap = false;
    bool EsNumero = false;
    bool EsTituloColumna = false;
    QRectF Rect; // page units; a line goes from the top-left to the bottom-right
    // Texto
    QString Texto;
    QFont Font; // point size as designed; drawn by its pixel size in page units
    QColor Color = QColor(0, 0, 0); // black, made without a call
    QColor Fondo; // invalid: transparent
    double Numero = 0;
    std::shared_ptr<const TAdornoElemento> Adorno; // none: no frame, no shape or picture

    const TAdornoElemento& Adornos() const
    {
        static const TAdornoElemento ninguno;
        return Adorno ? *Adorno : ninguno;
    }
};

// One printing of a band on a page.
struct TBandaImpresa {
    TQRBandType Tipo = TQRBandType::Detail;
    QString Nombre;
    double Top = 0; // page units
    double Height = 0;
    QColor Fondo; // invalid: none
    std::vector<TElementoPagina> Elementos;
};

struct TPaginaPreparada {
    int Numero = 0; // from 1
    QSizeF Tamanio; // page units
    std::vector<TBandaImpresa> Bandas;
};

// The pages of one preparation.
class TQRPreparedPages {
public:
    int PageCount() const { return static_cast<int>(paginas_.size()); }
    const TPaginaPreparada& Page(int Numero) const { return paginas_.at(static_cast<size_t>(Numero - 1)); }
    const std::vector<TPaginaPreparada>& Pages() const { return paginas_; }
    void Clear() { paginas_.clear(); }
    TPaginaPreparada& Agregar(TPaginaPreparada Pagina)
    {
        paginas_.push_back(std::move(Pagina));
        return paginas_.back();
    }

private:
    std::vector<TPaginaPreparada> paginas_;
};

// Replays a page on a painter whose coordinates are report units (the
// caller scales the painter to its device, see EscalaDispositivo).
void DibujarPagina(QPainter& Painter, const TPaginaPreparada& Pagina);
// Scale from report units to a device of the given resolution.
inline double EscalaDispositivo(double PuntosPorPulgada)
{
    return PuntosPorPulgada / 96.0;
}
// The font of a text element in page units (its point size as pixels at 96 dpi).
QFont FuenteEnUnidades(const QFont& Font);

} // namespace fw::report
