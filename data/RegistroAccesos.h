#pragma once
// The access history of company records (REGACCES): while the setting
// RegistroAccesosActivado is on, every insert, update and delete of a
// company record through a keyed table writes one row of its own, in the
// same transaction as the change, so that the history never tells of a
// change the database does not hold, nor misses one it does.
//
// A row keys its record by the table name without owner and the record's
// key values joined by "|" (the central data module's key text builder,
// TextoClaveRegistro), written without a trailing "|"; readers accept the
// text with one trailing "|" as well. CodigoUsuario is the user of the run,
// Accion "Alta", "Modificación" or "Baja", Datos the fields written as
// Name=Value lines.
#include <QString>
#include <functional>

class TZRBTable;
namespace fw::db {
class TDbConnection;
}

// Whether the changes of Tabla are recorded now: the switch is on (the data
// context's RegistroAccesosActivado) and the table is a company table of
// its own (neither a general, nor a temporary, nor the history itself).
bool RegistroAccesosActivoTabla(const TZRBTable& Tabla);

// Runs Escribir (the table's own statements) and the history row of Accion
// with Datos as one unit on C: a transaction level of their own (a savepoint
// inside an open transaction), committed when both succeed and rolled back,
// with the exception passed on, when either fails. A missing REGACCES is
// created from the structure files before the unit starts.
void EscribirConRegistroAccesos(TZRBTable& Tabla, fw::db::TDbConnection& C, const QString& Accion, const QString& Datos,
                                const std::function<void()>& Escribir);

// The actions as the history names them.
QString AccionAltaRegistroAccesos();
QString AccionModificacionRegistroAccesos();
QString AccionBajaRegistroAccesos();
