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

} // namespace fw::db
