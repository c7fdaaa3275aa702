// Fuzz target: outgoing templates (input: any template text).
#include "tests/fuzz/PlantillaFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano)
{
    fwfuzz::EjecutarPlantillaFuzz(QByteArray(reinterpret_cast<const char*>(Datos), static_cast<qsizetype>(Tamano)));
    return 0;
}
