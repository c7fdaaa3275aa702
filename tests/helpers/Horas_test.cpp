// Decimal hours and hours.minutes.
#include "helpers/Horas.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the conversion of decimal hours to a time of day, cut to whole seconds and midnight when
// out of range, and of hours.minutes to decimal hours.
TEST(HorasTest, TimeOfDayFromDecimalHours)
{
    struct Caso {
        double Horas;
        QTime Hora;
    };
    const Caso casos[] = {
        {8.5, QTime(8, 30, 0)},       {8.2575, QTime(8, 15, 45)}, // 25 × 0.6 minutes, 75 × 0.6 seconds
        {23.9999, QTime(23, 59, 59)}, // 99 × 0.6 = 59.4, truncated
        {0, QTime(0, 0, 0)},          {0.0001, QTime(0, 0, 0)}, // 01 × 0.6 seconds, truncated
        {12.75, QTime(12, 45, 0)},    {30, QTime(0, 0, 0)}, // no time of day
        {24, QTime(0, 0, 0)},         {100, QTime(0, 0, 0)}, // seven digits would read as 10 h
        {-1.5, QTime(0, 0, 0)},       {std::numeric_limits<double>::quiet_NaN(), QTime(0, 0, 0)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(HoraDesdeDecimal(c.Horas), c.Hora) << c.Horas;
}

TEST(HorasTest, HoursMinutesToDecimal)
{
    // The decimals are minutes: 8.30 is 8 + 30/60 = 8.5. The sign covers the minutes too, so -1.30
    // is -1.5 and not -0.5.
    EXPECT_DOUBLE_EQ(HorasMinutosADecimal(8.30), 8.5);
    EXPECT_DOUBLE_EQ(HorasMinutosADecimal(8.45), 8.75);
    EXPECT_DOUBLE_EQ(HorasMinutosADecimal(0.30), 0.5);
    EXPECT_DOUBLE_EQ(HorasMinutosADecimal(7), 7.0);
    EXPECT_DOUBLE_EQ(HorasMinutosADecimal(-1.30), -1.5);
}

} // namespace
