// The counters' expressions: formulas read strictly left to right over the
// counter array, and the conditions built on them.
#include "attendance/TMDPresencia.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ExpresionesContadores, FormulasGoLeftToRightAndWhatDoesNotReadIsKeptOrZero)
{
    std::vector<double> a(1000, 0.0);
    a[1] = 8;
    a[2] = 0.5;
    a[100] = 7.5;
    a[203] = 1.25;
    struct TCaso {
        const char* formula;
        double valor;
    };
    const TCaso casos[] = {
        {"2+3*4", 20},           {"10/0", 0},       {"-5+2", -3},        {"C100-8", -0.5},
        {"3+abc", 6},            {"C1+C2*2", 17},   {"2x3", 6},          {"I3*4", 5},
        {"12,5+0,5", 13},        {"C9999+1", 1},    {"Cx+2", 2},         {"", 0},
        {"C1/C2", 16},           {"0/0", 0},        {"7", 7},            {"abc", 0},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(TMDPresencia::ProcesarExpresion(QString::fromUtf8(c.formula), a), c.valor);
    }
}

TEST(ExpresionesContadores, ConditionsCompareTwoFormulasAndJoinTwoOfThem)
{
    std::vector<double> a(1000, 0.0);
    a[1] = 8;
    a[3] = 1;
    struct TCaso {
        const char* condicion;
        bool valor;
    };
    const TCaso casos[] = {
        {"C1>=8 AND C2<1", true},
        {"C1>=8 Y C2>=1", false},
        {"C2=1 OR C1=8", true},
        {"C2=1 O C3=0", false},
        // Only the first two pieces count.
        {"C1=8 Y C3=1 Y C2=1", true},
        // "Y" is split before "O": (A or B) and C.
        {"C2=1 O C1=8 Y C3=1", true},
        {"C2=1 O C1=8 Y C3=0", false},
        {"C1<>8", false},
        {"C1<=8", true},
        {"C1>7,5", true},
        {"C1<C3", false},
        {"C1", false},
        {"C1+1=9", true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.condicion);
        EXPECT_EQ(TMDPresencia::EvaluarExpresion(QString::fromUtf8(c.condicion), a), c.valor);
    }
}

} // namespace
