#pragma once
// Many rows of one table written with few statements.
//
// A run that writes thousands of rows one statement each spends its time
// on the statements themselves (on a server, a round trip and a savepoint
// each). InsertarFilas writes them as multi-row INSERTs, values bound, as
// many rows a statement as the engine binds values (MaxValoresSentencia)
// or as the caller allows, in statements of a power of two rows run as
// the connection's kept statements (ReadRows), so that a table has a few
// texts only and each is prepared once. A statement the engine
// refuses writes none of its rows; its rows are then written one by one,
// in order, up to the one refused, so that what is written and the row
// reported are those a row-by-row loop would have left.
#include "platform/db/DbConnection.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace fw::db {

// The most values one statement may bind: SQLite 32766 (the engine's
// default since 3.32), PostgreSQL 65535 (the protocol's count of values).
int MaxValoresSentencia(TDbEngine Motor);

// Inserts Filas (each the values of Columnas, in their order) into Tabla.
// Fallida receives the index of the row refused, -1 when every row was
// written; the result is that row's (its engine's error). Tabla and the
// columns must be plain names (EsIdentificadorSQL: Tabla may be qualified
// by its database); otherwise nothing is written and the result fails with
// class Other, Fallida 0. MaxFilas above 0 also caps the rows a statement.
TDbResult InsertarFilas(TDbConnection& C, const QString& Tabla, const QStringList& Columnas,
                        const QList<QVariantList>& Filas, qsizetype& Fallida, qsizetype MaxFilas = 0);

// The "?, ?, …" of an IN list of Cuantos values, and the values of Valores
// padded to that many by repeating the last: lists of a few sizes only, so
// that statements kept prepared per text stay few. Cuantos is Valores' size
// (at least one) rounded up to a power of two.
QString ListaValores(QVariantList& Valores);

} // namespace fw::db
