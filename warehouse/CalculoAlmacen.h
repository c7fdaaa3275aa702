#pragma once
// The arithmetic of the running stock and average cost, apart from the
// database: what one movement does to the article's stock, to the stock of
// each dimension the walk carries (warehouse, lot, version, location) and
// to the average cost, by its type. The regeneration walk and the
// verification that recomputes an article from its first movement both
// step through these, so that both apply one rule.
#include <QString>

namespace almacen {

// Quantities, prices, average cost and stocks are stored with 6 decimals.
constexpr int kDecimalesValores = 6;

// The running state of a walk: the article's stock S and average cost PM
// (unrounded from one movement to the next), and the stock of each
// dimension carried.
struct TEstadoCorriente {
    double Stock = 0;
    long double PrecioMedio = 0;
    double Almacen = 0;
    double Lote = 0;
    double Version = 0;
    double Ubicacion = 0;
};

// Which dimensions the walk carries for one row: given to the walk, of the
// row's own value, and under its parameter switch.
struct TDimensionesFila {
    bool Almacen = false;
    bool Lote = false;
    bool Version = false;
    bool Ubicacion = false;
};

// The values of one movement row: as stored (read) or as rewritten.
struct TValoresFila {
    double Cantidad = 0;
    double Precio = 0;
    double Importe = 0;
    double PrecioMedio = 0;
    double StockArticulo = 0;
    double StockAlmacen = 0;
    double StockLote = 0;
    double StockVersion = 0;
    double StockUbicacion = 0;
};

// The inventory row's stocks, worked out by the caller from the inventory
// rows around it (see AplicarInventario).
struct TInventarioFila {
    // Only the warehouse is controlled: the warehouse's stock before the
    // row (P) and after it (the counted rows of that warehouse and moment).
    double StockAlmacenPrevio = 0;
    double StockAlmacenContado = 0;
    // Lots, versions or locations are controlled: the article's counted
    // stock at the row and that of each dimension.
    double StockArticuloContado = 0;
    double LoteContado = 0;
    double VersionContado = 0;
    double UbicacionContado = 0;
    double AlmacenContado = 0;
};

// How an inventory row is counted, from the parameter switches.
enum class TModoInventario {
    Articulo, // no warehouse, lot, version or location control: the article's stock is the count
    Almacen, // warehouse control only: the warehouse's count replaces its previous stock
    Dimensiones // lots, versions or locations: every stock is the sum of the counts
};

// (S × PM + Importe) / (S + Q): the weighted average of an entry; PM when
// S + Q ≤ 0, the row's price when S < 0, 0 for a non-finite quotient.
long double PrecioMedioPonderado(double S, long double PM, double Q, double Importe, double Precio);
// (S × PM − Importe) / (S − Q): the average after a purchase return; PM
// when S − Q ≤ 0 or S × PM − Importe ≤ 0, the row's price when S < 0, 0
// for a non-finite quotient.
long double PrecioMedioRetirado(double S, long double PM, double Q, double Importe, double Precio);

// Whether the type is an inventory ("I").
bool EsInventario(const QString& Tipo);

// The row's new values by its type's rule, from the running state, which
// takes the row's new values. Inventory rows go through AplicarInventario.
TValoresFila AplicarMovimiento(TEstadoCorriente& Estado, const QString& Tipo, const TValoresFila& Guardados,
                               const TDimensionesFila& Dimensiones, int DecimalesImporte);
// The same for an inventory row, its counts worked out by the caller.
TValoresFila AplicarInventario(TEstadoCorriente& Estado, const TValoresFila& Guardados,
                               const TDimensionesFila& Dimensiones, TModoInventario Modo,
                               const TInventarioFila& Inventario, int DecimalesImporte);

// Two stored values that are the same to the 6 decimals kept.
bool MismoValor(double A, double B);
bool MismosValores(const TValoresFila& A, const TValoresFila& B);

} // namespace almacen
