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
#include <deque>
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
    // A text element in one of the preparation's fonts and the item's colour
    // (a listing composes an element per value: no font copied for each).
    TElementoPagina(const QFont* Fuente, const QColor& ColorTexto) : Fuente(Fuente), Color(ColorTexto) { }

    TTipoElemento Tipo = TTipoElemento::Texto;
    TQRAlignment Alineacion = TQRAlignment::Left;
    bool WordWrap = false;
    bool EsNumero = false;
    bool EsTituloColumna = false;
    QRectF Rect; // page units; a line goes from the top-left to the bottom-right
    // Texto
    QString Texto;
    // The font, point size as designed (drawn by its pixel size in page
    // units): one of the fonts of the page's preparation, which the page
    // keeps alive (TPaginaPreparada::Fuentes); none: the default font.
    const QFont* Fuente = nullptr;
    QColor Color = QColor(0, 0, 0); // black, made without a call
    QColor Fondo; // invalid: transparent
    double Numero = 0;
    std::shared_ptr<const TAdornoElemento> Adorno; // none: no frame, no shape or picture

    const TAdornoElemento& Adornos() const
    {
        static const TAdornoElemento ninguno;
        return Adorno ? *Adorno : ninguno;
    }
    const QFont& Font() const
    {
        static const QFont ninguna;
        return Fuente ? *Fuente : ninguna;
    }
};

// The fonts a preparation printed in, one of each (by value), at fixed
// places: its elements point at them, its pages share them.
using TFuentesPreparadas = std::deque<QFont>;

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
    // Keeps the fonts the elements point at as long as the page lives.
    std::shared_ptr<const TFuentesPreparadas> Fuentes;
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
