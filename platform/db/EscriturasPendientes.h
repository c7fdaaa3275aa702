#pragma once
// Writes a caller holds back within the open transaction level of a
// connection (amounts summed over several calls, then written by one
// statement), which the connection has written or dropped with that level.
#include <functional>

namespace fw::db {

class TDbConnection;

struct TEscrituraPendiente {
    // Writes what is held back; false on failure (the connection's
    // LastError says why), what failed staying held.
    std::function<bool()> Escribir;
    // Forgets what is held back: the level it belongs to was rolled back.
    std::function<void()> Descartar;
};

// Holds Escritura of Dueno (one per owner on each connection, a second
// replacing the first) until the level open on c ends: c's Commit of any
// level runs Escribir first (one that fails fails the Commit, which leaves
// the level open), and so does c's BeginTransaction before it opens a level
// inside; c's Rollback of any level, or its closing, runs Descartar. Either
// takes it off c; so does OlvidarEscrituraPendiente.
void GuardarEscrituraPendiente(TDbConnection& c, const void* Dueno, TEscrituraPendiente Escritura);
void OlvidarEscrituraPendiente(TDbConnection& c, const void* Dueno);
// Runs every Escribir held on c now, in the order they were held; false at
// the first that fails (it and those after it stay held).
bool EscribirPendientes(TDbConnection& c);
// Runs every Descartar held on c and forgets them.
void DescartarPendientes(TDbConnection& c);

} // namespace fw::db
