// The formula evaluator: precedence, rounding to a multiple, parentheses,
// failures as numbers, and named values replaced as whole identifiers.
#include "helpers/Expresiones.h"

#include "platform/format/Regional.h"

#include <gtest/gtest.h>

namespace {

struct CasoExpresion {
    const char* Expresion;
    const char* Variables;
    double Esperado;
};

void ComprobarCasos(std::initializer_list<CasoExpresion> casos)
{
    for (const CasoExpresion& c : casos)
        EXPECT_DOUBLE_EQ(EvaluarExpresion(c.Expresion, c.Variables), c.Esperado) << c.Expresion << " | " << c.Variables;
}

TEST(Expresiones, AritmeticaYPrecedencia)
{
    ComprobarCasos({
        {"2+3*4/2", "", 8},
        {"2+3*4", "", 14},
        {"10/4", "", 2.5},
        {"10#3", "", 9},
        {"7#2", "", 8},
        {"17#5", "", 15},
        {"7.5x2", "", 15},
        {"9:3", "", 3},
        {"3*-2", "", -6},
        {"-4/-2", "", 2},
        {"8/2*3", "", 12},
        {" 1 + 2 ", "", 3},
        {"", "", 0},
        {"-", "", 0},
        {"10#0", "", 10},
    });
}

TEST(Expresiones, Parentesis)
{
    ComprobarCasos({
        {"2*(1-3)", "", -4},
        {"5-(1-3)", "", 7},
        {"5+(1-3)", "", 3},
        {"(2-3)*2", "", -2},
        {"(2+3)*4", "", 20},
        {"10-(2-5)", "", 13},
        {"((1+1)*(2+1))*2", "", 12},
        // Resolved groups leave their values side by side.
        {"(2)(3)", "", 23},
        // A lone "-" term adds nothing; two signs made by a group make a plus.
        {"5--3", "", 2},
        {"5-(0-3)", "", 8},
        // Tiny and huge group values go back into the text in plain digits.
        {"(0.000001)*1000000", "", 1},
        {"(1000000*1000000*1000000)/1000000000000", "", 1000000},
    });
}

TEST(Expresiones, FallosDanNumeros)
{
    ComprobarCasos({
        {"2*abc", "", 2},
        {"8/0", "", 0},
        {"0/0", "", 0},
        {"(1+2", "", 0},
        {")1(", "", 0},
        {"((1)", "", 0},
        {"2**3", "", 6},
    });
    EXPECT_DOUBLE_EQ(EvaluarTerminos("5/0"), 0);
}

TEST(Expresiones, SeparadorDecimalIndiferente)
{
    EXPECT_DOUBLE_EQ(EvaluarExpresion("1,5+1.5", ""), 3);
    fw::TAjustesRegionales punto;
    punto.SeparadorDecimal = u'.';
    punto.SeparadorMiles = u',';
    fw::SetAjustesRegionales(punto);
    EXPECT_DOUBLE_EQ(EvaluarExpresion("1,5+1.5", ""), 3);
    EXPECT_DOUBLE_EQ(EvaluarExpresion("(1,25)*2", ""), 2.5);
    fw::RestablecerAjustesRegionales();
}

TEST(Expresiones, Variables)
{
    ComprobarCasos({
        {"A*3", "A=2", 6},
        // Names are whole identifiers: a name inside a longer one is left alone,
        // whatever the order of the lines.
        {"AB", "A=2\r\nAB=5", 5},
        {"AB", "AB=5\r\nA=2", 5},
        {"PrecioNeto-Precio", "Precio=10\r\nPrecioNeto=8", -2},
        {"Precio2+Precio", "Precio=1\r\nPrecio2=5", 6},
        {"_Precio+Precio", "Precio=1\r\n_Precio=4", 5},
        {"Cantidad*Precio", "cantidad=9\r\nCantidad=3\r\nPrecio=2,5", 7.5},
        {"(Neto+Iva)*Unidades", "Neto=10\nIva=2.1\nUnidades=2", 24.2},
        {"Año*2", "Año=3", 6},
        {"Añoº*2", "Año=3", 2},
        // A value that begins with a sign keeps it.
        {"10-A", "A=-5", 15},
        {"2*A", "A=-5", -10},
        {"A*A", "A=-3", 9},
        // The value ends at a second "="; a line without "=" removes its name;
        // an empty name does nothing.
        {"A+1", "A=4=9", 5},
        {"2*A", "A", 2},
        {"2*A", "=7\r\nA=3", 6},
        // A value may name a later line.
        {"A+1", "A=B\r\nB=3", 4},
    });
}

} // namespace

namespace {

TEST(Expresiones, LegibleSoloConNumerosYOperadores)
{
    const struct {
        const char* Expresion;
        const char* Variables;
        bool Legible;
    } casos[] = {
        {"10*Subtotal", "Subtotal=2", true},
        {"(1+2)*-3", "", true},
        {"5--3", "", true},
        {"2,5x4:2#1", "", true},
        {"Subtotl*2", "Subtotal=2", false},
        {"10*", "", false},
        {"(1+2", "", false},
        {"1+2)", "", false},
        {"1.2.3", "", false},
        {"", "", false},
        {"PrecioComponentes*20/100", "PrecioComponentes=(-5)", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExpresionLegible(QString::fromUtf8(c.Expresion), QString::fromUtf8(c.Variables)), c.Legible)
            << c.Expresion;
}

TEST(Expresiones, ValoresEnNotacionFija)
{
    EXPECT_EQ(TextoValorExpresion(2000), "2000");
    EXPECT_EQ(TextoValorExpresion(12.5), "12.5");
    EXPECT_EQ(TextoValorExpresion(-0.0000015), "-0.0000015");
    EXPECT_EQ(TextoValorExpresion(1e20), "100000000000000000000");
    EXPECT_DOUBLE_EQ(EvaluarExpresion("A*2", "A=" + TextoValorExpresion(1e-7)), 2e-7);
}

} // namespace
