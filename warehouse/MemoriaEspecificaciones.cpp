/*
 * Keeps one read memory per thread: the first scope opened creates it, the reading routines reach
 * it through Abierta, and that same scope deletes it. Inner scopes neither create nor delete
 * anything.
 */
#include "warehouse/MemoriaEspecificaciones.h"
#include "warehouse/MemoriaEspecificaciones_Interno.h"

#include "platform/db/ContadorSentencias.h"

namespace memoriaEspecificaciones {

namespace {
thread_local TMemoriaAbierta* memoriaAbierta = nullptr;
}

void TMemoriaAbierta::Olvidar()
{
    Especificaciones.clear();
    Valores.clear();
    Registros.clear();
    Grupos.clear();
}

TMemoriaAbierta* Abierta()
{
    if (memoriaAbierta && memoriaAbierta->HastaEscritura) {
        const qint64 escrituras = fw::db::EscriturasEjecutadas();
        // Any difference in the count empties the memory; the new count is then stored, or every
        // later call would empty it again.
        if (escrituras != memoriaAbierta->Escrituras) {
            memoriaAbierta->Olvidar();
            memoriaAbierta->Escrituras = escrituras;
        }
    }
    return memoriaAbierta;
}

} // namespace memoriaEspecificaciones

using memoriaEspecificaciones::memoriaAbierta;

TMemoriaEspecificaciones::TMemoriaEspecificaciones(TVigencia Vigencia)
{
    // With a memory already open, Vigencia is ignored: the outermost scope decides whether writes
    // empty it.
    if (!memoriaAbierta) {
        memoriaAbierta = new memoriaEspecificaciones::TMemoriaAbierta;
        memoriaAbierta->HastaEscritura = Vigencia == TVigencia::HastaEscritura;
        memoriaAbierta->Escrituras = fw::db::EscriturasEjecutadas();
        propia = true;
    }
}

TMemoriaEspecificaciones::~TMemoriaEspecificaciones()
{
    if (propia) {
        delete memoriaAbierta;
        memoriaAbierta = nullptr;
    }
}
