#pragma once
// A supplier's standing conditions made from its offer: the offer line
// names an article (a supplier-article agreement, PROVARTI with its ranges
// PROVARTR) or, by its destination, an operation of a routing or of a
// work order (a supplier-operation agreement, PROVOPE with PROVOPER).
// Several lines of one article or operation at rising quantities give a
// price-break table: one range line each, from its quantity to the next
// one's less one, the last up to 9999999.
//
// The agreement opens in its master; one that exists is only shown. A new
// one is saved with the current line's price and discounts and then its
// range lines, so that no range line stands without its agreement.
#include <QList>
#include <QString>

class QWidget;

enum class TClaseEspecificacionOferta { Ninguna, Articulo, Operacion };

struct TRangoEspecificacionOferta {
    int Linea = 0;
    double DesdeCantidad = 0;
    double HastaCantidad = 0;
    double Precio = 0;
    double Dto1 = 0, Dto2 = 0, Dto3 = 0;
};

struct TEspecificacionOferta {
    TClaseEspecificacionOferta Clase = TClaseEspecificacionOferta::Ninguna;
    int CodigoProveedor = 0;
    QString CodigoArticulo;
    QString CodigoRuta; // operations only
    int NumeroOperacion = 0; // operations only
    // Of the current line (the last one selected).
    double Precio = 0;
    double Dto1 = 0, Dto2 = 0, Dto3 = 0;
    QList<TRangoEspecificacionOferta> Rangos;
};

// What lines LineasSeleccionadas (in the grid's order; empty: only
// LineaActual, and no ranges) of offer NumeroOferta make. Clase Ninguna
// when the line is neither an article nor an "RU:"/"OF:" operation (or
// an "OF:" whose work order or operation is missing). False after
// "Ha seleccionado artículos distintos!" (or "operaciones distintas!")
// when the selected lines are not all of the first one's article and
// destination.
bool PrepararEspecificacionOferta(int NumeroOferta, const QList<int>& LineasSeleccionadas, int LineaActual,
                                  TEspecificacionOferta& Especificacion);

// Opens the agreement's master on it, creating it (after telling so) when
// it does not exist. The master's window; nullptr when it cannot open.
QWidget* AbrirEspecificacionOferta(const TEspecificacionOferta& Especificacion);
