#include "platform/db/MemoriaProceso.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fw::db {

bool FijarMemoriaProceso()
{
#if defined(__GLIBC__)
    // The ceiling of glibc's sliding mmap threshold on 64-bit systems
    // (DEFAULT_MMAP_THRESHOLD_MAX) and twice it for the kept top, the ratio
    // glibc itself keeps between the two when it raises them.
    constexpr int kMapeo = 32 * 1024 * 1024;
    constexpr int kCima = 2 * kMapeo;
    const bool mapeo = mallopt(M_MMAP_THRESHOLD, kMapeo) == 1;
    const bool cima = mallopt(M_TRIM_THRESHOLD, kCima) == 1;
    return mapeo && cima;
#else
    return false;
#endif
}

} // namespace fw::db
