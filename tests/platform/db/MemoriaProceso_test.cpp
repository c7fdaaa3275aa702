// The allocator's thresholds fixed at start: a block of a few megabytes,
// read and given back as a block of rows is, comes from the heap and, once
// freed, stays there for the next one instead of going back to the system.
#include "platform/db/MemoriaProceso.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using fw::db::FijarMemoriaProceso;

#if defined(__GLIBC__)
TEST(MemoriaProceso, UnBloqueDeVariosMegasSaleDelMonticuloYQuedaEnElTrasLiberarlo)
{
    ASSERT_TRUE(FijarMemoriaProceso());
    for (const size_t megas : {1, 8, 24}) {
        SCOPED_TRACE(megas);
        const size_t tam = megas * 1024 * 1024;
        // What earlier tests left free at the top goes first, so that only
        // this block is measured.
        malloc_trim(0);
        const struct mallinfo2 antes = mallinfo2();
        auto* bloque = static_cast<char*>(std::malloc(tam));
        ASSERT_NE(bloque, nullptr);
        std::memset(bloque, 1, tam);
        const struct mallinfo2 conBloque = mallinfo2();
        // Not mapped apart (glibc's start maps anything above 128 KiB).
        EXPECT_EQ(conBloque.hblkhd, antes.hblkhd);
        EXPECT_GE(conBloque.arena, tam);
        std::free(bloque);
        const struct mallinfo2 despues = mallinfo2();
        // The freed top is kept (glibc's start gives back what passes 128 KiB).
        EXPECT_EQ(despues.arena, conBloque.arena);
    }
}
#endif
