#include "platform/format/Redondeo.h"

#include <cmath>
#include <cstdint>

double FloatValido(double Valor, double Defecto)
{
    return std::isfinite(Valor) ? Valor : Defecto;
}

long double Redondear(long double Valor)
{
    const bool positivo = Valor >= 0;
    const long double a = std::fabs(Valor);
    const long double suma = a + kSesgoRedondeo;
    long double r;
    // Truncation through a 64-bit integer while the sum fits in one (NaN
    // does not); beyond that, the magnitude has no fraction worth a bias.
    if (suma < 9223372036854775808.0L) {
        r = static_cast<long double>(static_cast<std::int64_t>(suma));
    } else {
        const long double fraccion = a - std::trunc(a);
        r = a - fraccion;
        if (fraccion > 0.5L)
            r += 1;
    }
    if (r == 0)
        return 0; // no negative zero
    return positivo ? r : -r;
}

double RedondearDecimales(int Decimales, long double Valor)
{
    long double factor = 1;
    for (int i = 0; i < Decimales; ++i)
        factor *= 10;
    const double r = static_cast<double>(Redondear(Valor * factor) / factor);
    return FloatValido(r, static_cast<double>(Valor));
}

long double RedondearMultiplo(long double Valor, long double Multiplo)
{
    if (Multiplo == 0)
        return Valor;
    return Redondear(Valor / Multiplo) * Multiplo;
}

bool EsCero(double Valor)
{
    // Compared as doubles: a value typed or stored as 0.00001 is the double
    // nearest it, a hair above the extended constant, and must still count.
    return std::fabs(Valor) <= static_cast<double>(kToleranciaCero);
}
