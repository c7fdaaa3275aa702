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
// How many outermost transactions the program's connections have begun,
// all connections of the process together: what a caller read inside an
// open transaction may be kept while this number stays the same (a later
// transaction on any connection changes it).
qint64 TransaccionesIniciadas();

} // namespace fw::db
