// The tolerance check of an inspection line's measured value, with the
// Spanish settings the program starts with (decimal comma, day/month/year).
#include "quality/ToleranciaInspeccion.h"

#include <gtest/gtest.h>

namespace {

TEST(ToleranciaInspeccionTest, AValueCompliesWithTheLimitsOfItsKind)
{
    const struct {
        const char* Tolerancia;
        const char* Valor;
        bool Cumple;
    } casos[] = {
        {"10...20", "10", true},
        {"10...20", "15", true},
        {"10...20", "20", true},
        {"10...20", "9,99", false},
        {"10...20", "20,01", false},
        {"10...20", "", false},
        {"10...20", "abc", false},
        {"1,5...2,5", "2", true},
        // A point cuts the limits: the upper one of these is empty.
        {"1.5...2.5", "2", false},
        {"20...10", "15", false},
        {"...20", "15", false},
        {"10...", "15", false},
        {"10....20", "15", false},
        {"01/01/2024...31/12/2024", "15/06/2024", true},
        {"01/01/2024...31/12/2024", "01/01/2025", false},
        {"01/01/2024...31/12/2024", "abc", false},
        {"01/01/2024...31/12/2024", "", false},
        {"A...C", "B", true},
        {"A...C", "C", true},
        {"A...C", "b", false},
        // Limits of different kinds never comply.
        {"10...C", "5", false},
        {"Visual", "cualquier cosa", true},
        {"Visual", "", true},
        {"", "", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CumpleTolerancia(QString::fromUtf8(c.Valor), QString::fromUtf8(c.Tolerancia)), c.Cumple)
            << c.Tolerancia << " / " << c.Valor;
}

} // namespace
