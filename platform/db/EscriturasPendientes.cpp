/*
 * Keeps an ordered list of held writes per connection, with one entry per owner, and runs or drops
 * them when asked. The lists sit in one map shared between threads and touched under one mutex.
 * Callbacks run with that mutex released, since they may come back here to hold or forget a write
 * and the mutex is not recursive. Writing goes from the front; the first failure stops it.
 */
#include "platform/db/EscriturasPendientes.h"

#include <QMutex>

#include <unordered_map>
#include <utility>
#include <vector>

namespace fw::db {

namespace escriturasPendientes {

using TLista = std::vector<std::pair<const void*, TEscrituraPendiente>>;

// Per connection; a connection is used by one thread at a time, but
// several threads have connections of their own.
QMutex cerrojo;
// The key is the connection's address alone: an entry left behind would pass to a later connection
// at the same address.
std::unordered_map<const TDbConnection*, TLista> pendientes;

// Takes the first of c's writes off the list (false: none).
bool TomarPrimera(const TDbConnection& c, std::pair<const void*, TEscrituraPendiente>& Primera)
{
    QMutexLocker l(&cerrojo);
    const auto i = pendientes.find(&c);
    if (i == pendientes.end())
        return false;
    if (i->second.empty()) {
        pendientes.erase(i);
        return false;
    }
    Primera = std::move(i->second.front());
    i->second.erase(i->second.begin());
    return true;
}

} // namespace escriturasPendientes

void GuardarEscrituraPendiente(TDbConnection& c, const void* Dueno, TEscrituraPendiente Escritura)
{
    QMutexLocker l(&escriturasPendientes::cerrojo);
    escriturasPendientes::TLista& lista = escriturasPendientes::pendientes[&c];
    for (auto& p : lista)
        if (p.first == Dueno) {
            // Replaced in place, so the owner keeps its turn: A, B, then A again still runs A
            // first.
            p.second = std::move(Escritura);
            return;
        }
    lista.emplace_back(Dueno, std::move(Escritura));
}

void OlvidarEscrituraPendiente(TDbConnection& c, const void* Dueno)
{
    QMutexLocker l(&escriturasPendientes::cerrojo);
    const auto i = escriturasPendientes::pendientes.find(&c);
    if (i == escriturasPendientes::pendientes.end())
        return;
    std::erase_if(i->second, [Dueno](const auto& p) { return p.first == Dueno; });
    if (i->second.empty())
        escriturasPendientes::pendientes.erase(i);
}

bool EscribirPendientes(TDbConnection& c)
{
    std::pair<const void*, TEscrituraPendiente> p;
    // Each taken off before it runs: it may hold something new.
    while (escriturasPendientes::TomarPrimera(c, p)) {
        if (!p.second.Escribir || p.second.Escribir())
            continue;
        // The failed entry goes back in front, so a retry starts with it; one the same owner held
        // during the call is removed to keep one per owner.
        QMutexLocker l(&escriturasPendientes::cerrojo);
        escriturasPendientes::TLista& lista = escriturasPendientes::pendientes[&c];
        std::erase_if(lista, [&p](const auto& q) { return q.first == p.first; });
        lista.insert(lista.begin(), std::move(p));
        return false;
    }
    return true;
}

void DescartarPendientes(TDbConnection& c)
{
    escriturasPendientes::TLista lista;
    {
        QMutexLocker l(&escriturasPendientes::cerrojo);
        const auto i = escriturasPendientes::pendientes.find(&c);
        if (i == escriturasPendientes::pendientes.end())
            return;
        // What a Descartar holds anew lands in a fresh list, which the loop below does not run.
        lista = std::move(i->second);
        escriturasPendientes::pendientes.erase(i);
    }
    for (auto& p : lista)
        if (p.second.Descartar)
            p.second.Descartar();
}

} // namespace fw::db
