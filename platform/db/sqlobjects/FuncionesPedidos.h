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
// A missing line answers 0; a statement that fails answers 0 too, with the
// reason in *Error when given.
#include "platform/db/DbError.h"

namespace fw::db {
class TDbConnection;
}

namespace fw::db::sqlobjects {

double fnTalven_CantidadEnviadaPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                      TDbError* Error = nullptr);
double fnTalven_CantidadPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                        TDbError* Error = nullptr);
double fnTalven_CantidadRecibidaPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error = nullptr);
double fnTalven_CantidadPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea,
                                         TDbError* Error = nullptr);

} // namespace fw::db::sqlobjects
