#pragma once
// The connection's page cache widened (TDbConnection::WidenPageCache) while
// the object stands, and put back as it was when it goes. Besides a long
// write, a long read that comes back to the same pages (an index walked in
// one order, its table's rows fetched in another, a sort larger than the
// cache) asks it, so that those pages are still in memory the second time.
// No connection, PostgreSQL, or a cache already that large: nothing changes.
#include "platform/db/DbConnection.h"

namespace fw::db {

class TCachePaginasAmpliada {
public:
    TCachePaginasAmpliada(TDbConnection* Conexion, int KiB)
        : fConexion(Conexion), fAnterior(Conexion ? Conexion->WidenPageCache(KiB) : QString())
    {
    }
    ~TCachePaginasAmpliada()
    {
        if (fConexion)
            fConexion->RestorePageCache(fAnterior);
    }
    TCachePaginasAmpliada(const TCachePaginasAmpliada&) = delete;
    TCachePaginasAmpliada& operator=(const TCachePaginasAmpliada&) = delete;

private:
    TDbConnection* fConexion;
    QString fAnterior;
};

} // namespace fw::db
