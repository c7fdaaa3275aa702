// Fuzz target: ListadoFTP (input: the lines of an FTP server's folder listing).
#include "tests/fuzz/EntradaFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano)
{
    fwfuzz::EjecutarEntradaFuzz(fwfuzz::TObjetivoFuzz::ListadoFTP,
                                QByteArray(reinterpret_cast<const char*>(Datos), static_cast<qsizetype>(Tamano)));
    return 0;
}
