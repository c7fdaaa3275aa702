// Fuzz target: X12 (input: instructions, the separator line, a message).
#include "tests/fuzz/EntradaFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano)
{
    fwfuzz::EjecutarEntradaFuzz(fwfuzz::TObjetivoFuzz::X12,
                                QByteArray(reinterpret_cast<const char*>(Datos), static_cast<qsizetype>(Tamano)));
    return 0;
}
