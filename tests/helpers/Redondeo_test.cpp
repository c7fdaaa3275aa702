// Rounding in extended precision with the bias 0.5000001, and the zero test.
#include "helpers/Redondeo.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Redondeo, ExtendedIsTheEightyBitType)
{
    // The data below depends on this mantissa. Near 1e19 neighbouring values are 1 apart, so 1e19L
    // + 0.75L is already 1e19 + 1 before Redondear gets it.
    EXPECT_EQ(std::numeric_limits<long double>::digits, 64);
}

TEST(Redondeo, Redondear)
{
    // The bias shows in 0.4999999: adding 0.5000001 gives 1, where a plain half would give 0.
    // Negative values mirror the positive ones, so -2.5 goes to -3.
    const std::pair<long double, long double> casos[] = {
        {2.5L, 3},        {-2.5L, -3}, {2.4L, 2},       {-0.4L, 0},
        {-0.5L, -1},      {0, 0},      {0.4999999L, 1}, {1e19L + 0.75L, 1e19L + 1},
        {-1e19L, -1e19L},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(Redondear(valor), esperado) << static_cast<double>(valor);
}

TEST(Redondeo, RedondearDecimales)
{
    struct Caso {
        int Decimales;
        long double Valor;
        double Esperado;
    };
    // The double 1.005 lies just below its decimal value, so scaled by 100 it is a little under
    // 100.5; the bias still lifts it to 101. A count of -1 rounds like 0.
    const Caso casos[] = {
        {2, 1.005, 1.01},    {2, 2.675, 2.68},         {0, 7.5L, 8}, {-1, 7.5L, 8}, {2, -1.005, -1.01},
        {3, 0.0005L, 0.001}, {2, 1234.5649L, 1234.56},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RedondearDecimales(c.Decimales, c.Valor), c.Esperado)
            << c.Decimales << " " << static_cast<double>(c.Valor);
    // An overflowing scale gives the value back.
    EXPECT_EQ(RedondearDecimales(400, 1.5L), 1.5);
}

TEST(Redondeo, RedondearMultiplo)
{
    EXPECT_EQ(static_cast<double>(RedondearMultiplo(7.3L, 0.5L)), 7.5);
    // A multiple of zero gives the value back.
    EXPECT_EQ(static_cast<double>(RedondearMultiplo(7.3L, 0)), 7.3);
    EXPECT_EQ(static_cast<double>(RedondearMultiplo(-7.3L, 0.5L)), -7.5);
    EXPECT_EQ(static_cast<double>(RedondearMultiplo(14, 5)), 15);
}

TEST(Redondeo, EsCero)
{
    // The limit 0.00001 itself still counts as zero, on both sides.
    EXPECT_TRUE(EsCero(0.00001));
    EXPECT_FALSE(EsCero(0.0000101));
    EXPECT_TRUE(EsCero(-0.000009));
    EXPECT_TRUE(EsCero(-0.00001));
    EXPECT_FALSE(EsCero(-0.00002));
}

} // namespace
