#pragma once
// Reads grouped into one read transaction of the engine.
//
// A run that reads a document after another (a print run of a thousand
// invoices) sends thousands of short reading statements. Outside a
// transaction SQLite opens a read transaction for each: its shared lock
// taken and given back through the file's locks, the hot journal looked
// for, the file's header read again; on this kind of machine those calls
// cost the run more than the reading itself. While a TLecturaAgrupada
// stands on a connection, the reads it runs outside any transaction of the
// program share one read transaction, which is given back:
//   - before anything that may write or must not run inside a transaction
//     (Exec, a transaction level, a statement that is not a SELECT, ATTACH,
//     the name locks, copies, closing), and then on every connection of the
//     thread: what is written commits exactly as it would have without the
//     group, and no connection of the program waits on a lock the program
//     itself holds;
//   - once it has been held MaxMs, at the next read or from the event loop
//     when no read comes (a dialog, a long page), so that a writer of
//     another program waits at most about that long;
//   - when the last group standing on the connection ends, however it ends.
// A read of a group never sees stale data: nobody commits to the files it
// holds while it holds them, and the program's own writes give it back first.
// Engines whose reads take no lock of a shared file (PostgreSQL) are left
// as they are: there the group does nothing.
#include <QString>

namespace fw::db {

class TDbConnection;
struct TLecturaAgrupadaEstado;

class TLecturaAgrupada {
public:
    static constexpr int kMaxMsPorDefecto = 50;

    explicit TLecturaAgrupada(TDbConnection& Conexion, int MaxMs = kMaxMsPorDefecto);
    ~TLecturaAgrupada();
    TLecturaAgrupada(const TLecturaAgrupada&) = delete;
    TLecturaAgrupada& operator=(const TLecturaAgrupada&) = delete;

    // Whether the connection holds its group's read transaction now.
    static bool Retenida(const TDbConnection& Conexion);
    // How many times the connection's groups began a read transaction
    // (tests and benchmarks count how often the lock was given back).
    static int Aperturas(const TDbConnection& Conexion);

private:
    TLecturaAgrupadaEstado* fEstado; // null where the engine groups nothing
};

// Gives back the grouped read transactions held by every connection of the
// calling thread (before a write; the connections also do it themselves).
void SoltarLecturasAgrupadas();

} // namespace fw::db
