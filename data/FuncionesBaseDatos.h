#pragma once
// The database's general functions that read the company's tables
// (fnTalven_GetSerie over SERIE, fnTalven_GetEjercicio over PARACONT), and
// the registration of the six general functions (these two and the text and
// date ones of helpers/FuncionesGenerales.h) as SQL functions, for the
// statements every module may embed them in.
#include "helpers/FuncionesGenerales.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

// fnTalven_GetSerie over the SERIE table of the connection's database. A
// failure gives 0 and its error in *Error.
int GetSerie(fw::db::TDbConnection& Conexion, int Numero, const QString& Funcion, fw::db::TDbError* Error = nullptr);
// fnTalven_GetEjercicio with the month PARACONT (record 1) gives for the
// start of the fiscal year (none, or 0: January). A failure gives 0.
int GetEjercicio(fw::db::TDbConnection& Conexion, const QDate& Fecha, fw::db::TDbError* Error = nullptr);

// Registers the general functions in the SQL-function registry: the
// program does it once at start, before it connects; so does a test that
// embeds them.
void RegistrarFuncionesSQLGenerales();

} // namespace fw::funciones
