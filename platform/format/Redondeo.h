#pragma once
// Rounding of amounts, quantities and prices. Every module rounds through
// these few routines, so that a total computed in one place equals the
// same total computed in another. Arithmetic is done in long double (the
// 80-bit extended type, 64-bit mantissa).

// Half away from zero with the bias 0.5000001: a fraction of 0.4999999 or
// more goes away from zero.
constexpr long double kSesgoRedondeo = 0.5000001L;
// A magnitude at most this counts as zero.
constexpr long double kToleranciaCero = 0.00001L;

// Defecto when Valor is infinite or not a number.
double FloatValido(double Valor, double Defecto);

// Valor rounded to a whole number.
long double Redondear(long double Valor);
// Valor rounded to Decimales decimals (none when Decimales is 0 or less);
// Valor itself when the rounding overflows.
double RedondearDecimales(int Decimales, long double Valor);
// Valor rounded to the nearest multiple of Multiplo; Valor when Multiplo is 0.
long double RedondearMultiplo(long double Valor, long double Multiplo);
// True when |Valor| is at most 0.00001.
bool EsCero(double Valor);
