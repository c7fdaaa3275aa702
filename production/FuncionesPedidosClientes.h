#pragma once
// The state of an order recomputed from its lines, one rule for customer
// orders (PEDIDO/LPEDIDO) and purchase orders (PEDIDOC/LPEDIDOC): of the
// lines that are not "Anulado", "Terminado" when all of them are,
// "Previsto" when all of them are, "Pendiente" otherwise; an order without
// such lines keeps its state. Answers the empty text, or "Error: " and the
// reason.
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

enum class TDocumentoPedido { Cliente, Proveedor };

QString EstablecerEstadoPedido(fw::db::TDbConnection& Conexion, TDocumentoPedido Documento, int Numero);

// The customer order's state (PEDIDO.Estado, by NumeroRegistro).
QString spTalven_SetEstadoPedido(fw::db::TDbConnection& Conexion, int NumeroRegistro);

} // namespace fw::funciones
