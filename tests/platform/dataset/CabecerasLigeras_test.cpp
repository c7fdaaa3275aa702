// The data source's header is included by every data-aware control and
// form: it names the dataset without defining it, so that a change of the
// dataset does not rebuild everything that merely shows one. (Compiled on
// its own, outside the unity batches, so that no other file's includes
// complete the dataset here.)
#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

template <typename T, typename = void> struct Definido : std::false_type { };
template <typename T> struct Definido<T, std::void_t<decltype(sizeof(T))>> : std::true_type { };

TEST(CabecerasLigeras, LaFuenteDeDatosNombraElDataSetSinDefinirlo)
{
    EXPECT_FALSE(Definido<fw::dataset::TDataSet>::value);
    // What its signals carry and its state are whole.
    EXPECT_TRUE(Definido<fw::dataset::TField>::value);
    EXPECT_NE(fw::dataset::TDataSetState::dsBrowse, fw::dataset::TDataSetState::dsInactive);
}

} // namespace
