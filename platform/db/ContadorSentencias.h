#pragma once
// How many statements the program has asked its connections to run, all
// connections of the process together: every Exec, Select (Scalar
// included), ReadRows and ReadRawRows counts once, whatever the engine
// does with it (kept statements, pipelines); the transactions' and
// savepoints' own statements do not count. For the timed commands, which
// read it before and after what they time.
#include <QtGlobal>

namespace fw::db {

qint64 SentenciasEjecutadas();
// How many statements that may write (every one but a reading) the
// program's connections have run, all connections of the process
// together: what a caller read may be kept while this number stays the
// same, for as long as only this process writes.
qint64 EscriturasEjecutadas();
// How many outermost transactions the program's connections have begun,
// all connections of the process together: what a caller read inside an
// open transaction may be kept while this number stays the same (a later
// transaction on any connection changes it).
qint64 TransaccionesIniciadas();
// How many transaction levels (a savepoint level or the whole transaction)
// the program's connections have rolled back through Rollback, all
// connections together: what a caller wrote inside an open transaction and
// keeps in memory still stands while this number and
// TransaccionesIniciadas stay the same.
qint64 NivelesDeshechos();

} // namespace fw::db
