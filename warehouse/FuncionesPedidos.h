#pragma once
// The order-line functions of the company database: how much of a
// customer-order line has been shipped and is still to ship, and how much
// of a purchase-order line has been received and is still to receive,
// read from the delivery-note lines (LALBARAN, by NumeroRegistro and
// LineaRegistro) and the receipt lines (LENTRADA, by NumeroPedido and
// LineaPedido). They count as the warehouse's pending quantities count:
//   - a customer-order line is shipped in the delivery notes' second
//     quantity (Cantidad2) when sales quantities go in the sales unit
//     (PARAGENE.CantidadUdAltVenta "SI") while orders keep the measure unit
//     (UdAltVentaEnPedido "NO") and the line's article has a sales unit; in
//     their quantity otherwise;
//   - a line is pending while it is "Pendiente" or "Previsto", for what
//     its quantity exceeds what was shipped (received); never below 0.
// The pending amount of a line is its pending quantity at the line's price
// less its three discounts in cascade, each step rounded to the decimals
// of the order's currency (MONEDA.Decimales of the header's CodigoMoneda;
// none, or no such currency: whole units). That is the amount in the
// order's currency; in the company's it is that amount at the header's
// Cambio (ValorAlCambioSinRedondeo), rounded to the decimals of the base
// currency (PARAGENE.CodigoMonedaBase), as the central module's
// ValorAlCambio converts.
// A missing line answers 0; a statement that fails answers 0 too, with the
// reason in *Error when given.
#include "platform/db/DbError.h"

#include <QHash>
#include <QString>
#include <optional>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

using fw::db::TDbConnection;
using fw::db::TDbError;

double fnTalven_CantidadEnviadaPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                      TDbError* Error = nullptr);
double fnTalven_CantidadPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                        TDbError* Error = nullptr);
// The quantities still to ship of the lines DesdeLinea to HastaLinea of
// customer order NumeroRegistro, by line, read in one statement with what
// each line's delivery notes shipped: what the order grid shows for a page
// of lines. The same rule as fnTalven_CantidadPteEnviarPedido; a failed
// statement answers nothing.
QHash<int, double> CantidadesPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int DesdeLinea,
                                             int HastaLinea, TDbError* Error = nullptr);
// The pending amount of a customer-order line: in the order's currency for
// TipoCalculo "MonedaOriginal", in the company's for any other (the empty
// type the listings pass).
double fnTalven_ImportePteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                       const QString& TipoCalculo, TDbError* Error = nullptr);
// What the pending amounts of many customer-order lines need of the
// company, read once: whether shipments count in the sales unit, how rates
// are kept, the base currency's decimals and every currency's.
struct TReglasPteEnviar {
    bool EnviadaEnUnidadAlternativa = false;
    bool CambioInvertido = false;
    int DecimalesBase = 0;
    QHash<int, int> DecimalesMoneda; // MONEDA.Decimales by code
    int Decimales(int CodigoMoneda) const { return DecimalesMoneda.value(CodigoMoneda, 0); }
};
// False (and *Error) when a statement fails.
bool LeerReglasPteEnviar(TDbConnection& Conexion, TReglasPteEnviar& Reglas, TDbError* Error = nullptr);
// A customer-order line as its pending amount reads it: its state and
// quantity, what its delivery notes shipped (their Cantidad and Cantidad2
// summed), whether its article has an alternative sales unit, its price and
// discounts, and its order's currency and rate.
struct TLineaPteEnviar {
    QString Estado;
    double Cantidad = 0;
    double Enviada = 0;
    double Enviada2 = 0;
    bool ArticuloConUnidadAlternativa = false;
    double Precio = 0, Dto1 = 0, Dto2 = 0, Dto3 = 0;
    int CodigoMoneda = 0;
    double Cambio = 0;
};
// Its pending amount in the company's currency on rules read once: the
// amount fnTalven_ImportePteEnviarPedido gives with the empty type.
double ImportePteEnviarLinea(const TReglasPteEnviar& Reglas, const TLineaPteEnviar& Linea);
double fnTalven_CantidadRecibidaPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error = nullptr);
double fnTalven_CantidadPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea,
                                         TDbError* Error = nullptr);
// A purchase-order line as a grid of the order's lines shows it: its
// pending quantity (the rule of fnTalven_CantidadPteRecibirPedido) and its
// article as stored.
struct TLineaPteRecibirPedido {
    double Pendiente = 0;
    QString CodigoArticulo;
};
// The lines DesdeLinea to HastaLinea of purchase order NumeroPedido, by
// line, read in one statement with what each line received: what a grid
// shows for a page of lines. A failed statement answers nothing.
QHash<int, TLineaPteRecibirPedido> LineasPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int DesdeLinea,
                                                          int HastaLinea, TDbError* Error = nullptr);
// Of the same lines, the pending quantities alone.
QHash<int, double> CantidadesPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int DesdeLinea,
                                              int HastaLinea, TDbError* Error = nullptr);
// The pending amount of a purchase-order line, in the company's currency.
double fnTalven_ImportePteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea,
                                        TDbError* Error = nullptr);

// A currency's decimals as MONEDA holds them; none for a currency it lacks
// (or a failed statement, told in Error).
std::optional<int> DecimalesMonedaRegistrada(TDbConnection& Conexion, int CodigoMoneda, TDbError* Error = nullptr);

// Cantidad at Precio less three discounts in cascade: the product rounded
// to Decimales, then each discount applied to what is left and rounded
// again. Every document line's amount is worked out so.
double ImporteLineaEnCascada(long double Cantidad, long double Precio, long double Dto1, long double Dto2,
                             long double Dto3, int Decimales);

} // namespace fw::funciones
