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
// for statements that embed it: registered on every SQLite connection, and
// created on PostgreSQL in each logical database's schema from the same
// statement when the logical database is created. A database made by an
// earlier program is brought up to date by the first connection of a run
// that opens on it (once per run and schema, not at every connection).
#include "platform/db/DbError.h"

#include <QString>

struct sqlite3;

namespace fw::db {
class TDbConnection;
}

namespace fw::db::sqlobjects {

// Every module: what the program passes when it has them all.
QString ModulosTrazabilidad();

// The whole text. A statement that fails gives the empty text and its
// error in *Error.
QString TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                               TDbError* Error = nullptr);
// What the SQL function answers: the text cut to 100 characters.
QString fnTalven_TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                                        TDbError* Error = nullptr);

// The SQL function on an SQLite connection.
void RegistrarTrazabilidadSQLite(sqlite3* Handle);
// The SQL function in the schema first on the search path of a PostgreSQL
// connection, made (or made again) when it is missing or differs. False
// (and the error) when it could not be made.
bool CrearTrazabilidadPostgres(TDbConnection& Conexion, TDbError* Error = nullptr);
// The same in the schema of a logical database (a plain name), from any
// connection of the server.
bool CrearTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error = nullptr);
// CrearTrazabilidadPostgres unless this run has already found or made the
// function of this program in that schema of the connection's server.
bool AsegurarTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error = nullptr);
// Whether it has; and forgetting it (the schema dropped, or a statement
// that found the function missing), so that the next connection checks.
bool TrazabilidadComprobada(TDbConnection& Conexion, const QString& Esquema);
void OlvidarTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema);

} // namespace fw::db::sqlobjects
