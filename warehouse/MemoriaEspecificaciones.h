#pragma once
// A scope in which what a customer's price questions read besides the
// quantity is read once and kept: the customer's answers for
// an article (TMDAlmacen::MirarEspecificacionCliente) and, of a price range
// (TMDAlmacen::MirarEspecificacionRangoCliente), the general parameters, the
// customer's currency rate, the net-price mark, the dated rate price and the
// analysis groups; and the decimals of the currency a line amount is rounded
// to (TMDAlmacen::CalculaImporteLinea). Only the range rows of each quantity
// are read again. For runs that ask the same customers and articles many
// times and write none of what these read (articles, customers, rates,
// agreements, groups, currencies, parameters). Scopes nest: an inner one
// uses the outer one's memory. Kept per thread.
class TMemoriaEspecificaciones {
public:
    TMemoriaEspecificaciones();
    ~TMemoriaEspecificaciones();
    TMemoriaEspecificaciones(const TMemoriaEspecificaciones&) = delete;
    TMemoriaEspecificaciones& operator=(const TMemoriaEspecificaciones&) = delete;

private:
    bool propia = false;
};
