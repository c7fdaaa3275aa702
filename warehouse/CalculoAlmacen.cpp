// The rules of the running stock and average cost by movement type.
#include "warehouse/CalculoAlmacen.h"

#include "helpers/Redondeo.h"

#include <cmath>

namespace almacen {

namespace {

enum class TEfectoStock { Suma, Resta, Igual, Fijado };
enum class TEfectoPrecio { Ponderado, Retirado, Igual, Guardado };

struct TReglaTipo {
    // The defaults make up the rule for an unlisted type: stocks and average cost are taken from
    // the row as stored.
    TEfectoStock Stock = TEfectoStock::Fijado;
    TEfectoPrecio Precio = TEfectoPrecio::Guardado;
    bool Valorado = false; // price and amount at the average cost
};

TReglaTipo ReglaDeTipo(const QString& Tipo)
{
    // Types are compared exactly, case included. Unused places in the five-slot lists are null
    // pointers, which the loop has to skip. "I" is not listed, so an inventory row sent here would
    // just keep its stored figures.
    static const struct {
        const char* Tipos[5];
        TReglaTipo Regla;
    } tabla[] = {
        {{"EC", "EI", "EOF", "R"}, {TEfectoStock::Suma, TEfectoPrecio::Ponderado, false}},
        {{"EDE", "EDV", "ET"}, {TEfectoStock::Suma, TEfectoPrecio::Igual, true}},
        {{"EDF"}, {TEfectoStock::Igual, TEfectoPrecio::Igual, false}},
        {{"EEX", "SEX"}, {TEfectoStock::Igual, TEfectoPrecio::Igual, true}},
        {{"SDC"}, {TEfectoStock::Resta, TEfectoPrecio::Retirado, false}},
        {{"SDF", "SI", "SOF", "ST", "SV"}, {TEfectoStock::Resta, TEfectoPrecio::Igual, true}},
    };
    for (const auto& fila : tabla)
        for (const char* t : fila.Tipos)
            if (t && Tipo == QLatin1String(t))
                return fila.Regla;
    // Any other type keeps what the row holds.
    return {};
}

double R6(long double Valor)
{
    return RedondearDecimales(kDecimalesValores, Valor);
}

long double Finito(long double Valor)
{
    // The test is made on the double, so a value too large for a double also becomes 0.
    return std::isfinite(static_cast<double>(Valor)) ? Valor : 0;
}

// A row once worked out: its figures rounded as they are stored, and the
// running state carried on from it (for the dimensions the row has).
TValoresFila CerrarFila(TEstadoCorriente& Estado, TValoresFila& n, const TDimensionesFila& Dimensiones, long double pm,
                        int DecimalesImporte)
{
    n.Cantidad = R6(n.Cantidad);
    n.Precio = R6(n.Precio);
    n.Importe = RedondearDecimales(DecimalesImporte, n.Importe);
    n.PrecioMedio = R6(pm);

    Estado.Stock = n.StockArticulo;
    // The state carries the unrounded average while the row gets the rounded one: 10/3 is stored
    // as 3.333333 but goes on in full, so rounding errors do not build up along the walk.
    Estado.PrecioMedio = pm;
    // A dimension the row does not carry leaves its running stock as it was.
    if (Dimensiones.Almacen)
        Estado.Almacen = n.StockAlmacen;
    if (Dimensiones.Lote)
        Estado.Lote = n.StockLote;
    if (Dimensiones.Version)
        Estado.Version = n.StockVersion;
    if (Dimensiones.Ubicacion)
        Estado.Ubicacion = n.StockUbicacion;
    return n;
}

} // namespace

long double PrecioMedioPonderado(double S, long double PM, double Q, double Importe, double Precio)
{
    // Comes first, so the division below never meets a zero or negative divisor. With S 10, PM 2,
    // Q 5 and Importe 25 the result is (20 + 25) / 15 = 3.
    if (static_cast<long double>(S) + Q <= 0)
        return PM;
    if (S < 0)
        return Precio;
    return Finito((S * PM + Importe) / (static_cast<long double>(S) + Q));
}

long double PrecioMedioRetirado(double S, long double PM, double Q, double Importe, double Precio)
{
    // With S 10, PM 5, Q 4 and Importe 12 the result is (50 - 12) / 6 = 6.333333 once rounded.
    // Returning an amount of 50 or more would leave no value to spread, so PM stays.
    if (static_cast<long double>(S) - Q <= 0 || S * PM - Importe <= 0)
        return PM;
    // Reached only with a negative Q, since S - Q is already known to be positive.
    if (S < 0)
        return Precio;
    return Finito((S * PM - Importe) / (static_cast<long double>(S) - Q));
}

bool EsInventario(const QString& Tipo)
{
    return Tipo == QLatin1String("I");
}

TValoresFila AplicarMovimiento(TEstadoCorriente& Estado, const QString& Tipo, const TValoresFila& Guardados,
                               const TDimensionesFila& Dimensiones, int DecimalesImporte)
{
    TValoresFila n = Guardados;
    const TReglaTipo regla = ReglaDeTipo(Tipo);
    const double q = Guardados.Cantidad;
    long double pm = Estado.PrecioMedio;
    switch (regla.Precio) {
    case TEfectoPrecio::Ponderado:
        pm = PrecioMedioPonderado(Estado.Stock, Estado.PrecioMedio, q, Guardados.Importe, Guardados.Precio);
        break;
    case TEfectoPrecio::Retirado:
        pm = PrecioMedioRetirado(Estado.Stock, Estado.PrecioMedio, q, Guardados.Importe, Guardados.Precio);
        break;
    case TEfectoPrecio::Igual:
        break;
    case TEfectoPrecio::Guardado:
        pm = Guardados.PrecioMedio;
        break;
    }
    if (regla.Valorado) {
        // Uses the average before the movement, which these types leave unchanged. The amount
        // comes from the unrounded average: 10/3 by 300000 gives 1000000, where the rounded price
        // would give 999999.9.
        n.Precio = R6(Estado.PrecioMedio);
        n.Importe = RedondearDecimales(DecimalesImporte, Estado.PrecioMedio * q);
    }
    // One rule serves the article and each dimension carried. Rounding at every step keeps binary
    // residue from accumulating in the running stocks.
    const auto paso = [&](double Corriente, double Guardado) -> double {
        switch (regla.Stock) {
        case TEfectoStock::Suma:
            return R6(static_cast<long double>(Corriente) + q);
        case TEfectoStock::Resta:
            return R6(static_cast<long double>(Corriente) - q);
        case TEfectoStock::Igual:
            return R6(Corriente);
        case TEfectoStock::Fijado:
            break;
        }
        return Guardado;
    };
    n.StockArticulo = paso(Estado.Stock, Guardados.StockArticulo);
    // Dimensions not carried keep the stored figure copied into n at the start.
    if (Dimensiones.Almacen)
        n.StockAlmacen = paso(Estado.Almacen, Guardados.StockAlmacen);
    if (Dimensiones.Lote)
        n.StockLote = paso(Estado.Lote, Guardados.StockLote);
    if (Dimensiones.Version)
        n.StockVersion = paso(Estado.Version, Guardados.StockVersion);
    if (Dimensiones.Ubicacion)
        n.StockUbicacion = paso(Estado.Ubicacion, Guardados.StockUbicacion);
    return CerrarFila(Estado, n, Dimensiones, pm, DecimalesImporte);
}

TValoresFila AplicarInventario(TEstadoCorriente& Estado, const TValoresFila& Guardados,
                               const TDimensionesFila& Dimensiones, TModoInventario Modo,
                               const TInventarioFila& Inventario, int DecimalesImporte)
{
    TValoresFila n = Guardados;
    const double q = Guardados.Cantidad;
    // A count restarts the average cost at the row's own price; the running average plays no part.
    long double pm = Guardados.Precio;
    switch (Modo) {
    case TModoInventario::Articulo:
        n.StockArticulo = R6(q);
        break;
    case TModoInventario::Almacen:
        n.StockAlmacen = R6(Inventario.StockAlmacenContado);
        // The warehouse's previous stock is swapped for this row's quantity: an article stock of
        // 100, with 30 before in the warehouse and 25 counted, becomes 95.
        n.StockArticulo = R6(static_cast<long double>(Estado.Stock) - Inventario.StockAlmacenPrevio + q);
        break;
    case TModoInventario::Dimensiones:
        n.StockArticulo = R6(Inventario.StockArticuloContado);
        if (Dimensiones.Almacen)
            n.StockAlmacen = R6(Inventario.AlmacenContado);
        if (Dimensiones.Lote)
            n.StockLote = R6(Inventario.LoteContado);
        if (Dimensiones.Version)
            n.StockVersion = R6(Inventario.VersionContado);
        if (Dimensiones.Ubicacion)
            n.StockUbicacion = R6(Inventario.UbicacionContado);
        // In this mode the state carries the price rounded to 6 decimals; the other two carry it
        // as read.
        pm = R6(Guardados.Precio);
        break;
    }
    return CerrarFila(Estado, n, Dimensiones, pm, DecimalesImporte);
}

bool MismoValor(double A, double B)
{
    // Half a unit of the sixth decimal: 1.0000004 equals 1, 1.0000006 does not. A NaN equals
    // nothing, itself included.
    return std::fabs(A - B) < 5e-7;
}

bool MismosValores(const TValoresFila& A, const TValoresFila& B)
{
    // Dimensions not carried can be compared too: a recomputed row keeps their stored figures, so
    // they cause no difference against the row it came from.
    return MismoValor(A.Cantidad, B.Cantidad) && MismoValor(A.Precio, B.Precio) && MismoValor(A.Importe, B.Importe)
           && MismoValor(A.PrecioMedio, B.PrecioMedio) && MismoValor(A.StockArticulo, B.StockArticulo)
           && MismoValor(A.StockAlmacen, B.StockAlmacen) && MismoValor(A.StockLote, B.StockLote)
           && MismoValor(A.StockVersion, B.StockVersion) && MismoValor(A.StockUbicacion, B.StockUbicacion);
}

} // namespace almacen
