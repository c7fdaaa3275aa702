// Fuzz target: a partner's platform document read as the order import reads it.
#include "tests/fuzz/EntradaFuzzGaiaNet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano)
{
    fwfuzz::EjecutarEntradaGaiaNet(false,
                                   QByteArray(reinterpret_cast<const char*>(Datos), static_cast<qsizetype>(Tamano)));
    return 0;
}
