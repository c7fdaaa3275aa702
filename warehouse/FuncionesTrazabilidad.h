#pragma once
// The traceability text of a stock movement: the document behind it, as
// stock windows and listings show it next to the movement.
//   - a receipt or a return to the supplier ("EC", "SDC"): "Destino:" and
//     the receipt line's destination when it has one, "N.Ped:" and the
//     purchase order "/" line when there is an order, and always "N.Alb:"
//     and the supplier's delivery note, the pieces joined by ", ";
//   - a sale or a customer return ("SV", "EDV"): "Fra:" and the delivery-note
//     line's invoice when there is one, then "Reg.Ped:" and the customer
//     order "/" line when it serves one;
//   - a work-order movement ("EOF", "EDF", "SOF", "EDE"): "Reg.Ped:" and the
//     customer order of the production order (ORDEN, by Numero) or else of
//     the manufacturing order (ORDENF, by NumeroOrden);
//   - any other type, or a movement that does not exist: the empty text.
// Modulos names the modules whose orders are read: "Produccion" lets ORDEN
// be read, "Fabricacion" ORDENF.
//
// The rule is written once, as one portable statement. The C++ routines
// run it; the company database offers it as the SQL function
// fnTalven_TrazabilidadMovimiento(Numero, Modulos), cut to 100 characters,
// for statements that embed it, through the SQL-function registry of
// platform/db: registered on every SQLite connection, and created on
// PostgreSQL in each logical database's schema from the same statement.
#include "platform/db/DbError.h"

#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

using fw::db::TDbConnection;
using fw::db::TDbError;

// Every module: what the program passes when it has them all.
QString ModulosTrazabilidad();

// The whole text. A statement that fails gives the empty text and its
// error in *Error.
QString TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                               TDbError* Error = nullptr);
// What the SQL function answers: the text cut to 100 characters.
QString fnTalven_TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                                        TDbError* Error = nullptr);

// Registers the SQL function fnTalven_TrazabilidadMovimiento (SQLite, and
// PostgreSQL from the same statement): the warehouse's registration does it
// at start, before the program connects.
void RegistrarFuncionesSQLTrazabilidad();

} // namespace fw::funciones
