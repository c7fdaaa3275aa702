#pragma once
// Currencies: an amount at an exchange rate rounded to a currency's
// decimals, what MONEDA says of a currency (through the central data
// module's table Moneda, whose current row the lookups move), the decimals
// of the price mask, an amount text written again with the amount mask,
// and an amount in words. The central data module owns one
// (ModuloDatos->Monedas()) and forwards its published routines to it.
#include <QString>

class TModuloDatos;

class TMonedas {
public:
    explicit TMonedas(TModuloDatos& Modulo) : fModulo(Modulo) { }

    // Valor times Cambio (a rate of 0 counts as 1), or divided by it when
    // PARAGENE.TipoCambioInvertido is "SI"; rounded half away from zero to
    // the base currency's decimals, or to the "DecimalesMoneda=n" of
    // Opciones; "SinRedondeo" returns it unrounded.
    double ValorAlCambio(double Valor, double Cambio, const QString& Opciones);
    // The currency's Decimales, Cambio, Abreviatura and Descripcion; 0, 0,
    // empty and empty for a code MONEDA lacks.
    int DecimalesMoneda(int CodigoMoneda);
    double CambioMoneda(int CodigoMoneda);
    QString AbreviaturaMoneda(int CodigoMoneda);
    QString DescripcionMoneda(int CodigoMoneda);
    // The decimals of the price mask ("PlantillaNumerica2=" of
    // PARAGENE.PlantillaNumericaExt), 2 when it has two or fewer.
    int DecimalesPrecio();
    // The amount of Valor written with the amount mask, its debit "D" and
    // credit "H" marks kept at the end (no rate is applied).
    QString ConversionAMonedaAlternativa(const QString& Valor);
    // The amount in upper-case words with the euro's names: "VEINTIUN MIL
    // EUROS", "UN EURO CON UN CENT" (the currency takes no part in them).
    QString ImporteEnLetrasConMoneda(double Importe, int CodigoMoneda);

private:
    // Positions Moneda on the code; false when it cannot.
    bool Posicionar(int CodigoMoneda);
    QString TextoParametro(const QString& Campo);

    TModuloDatos& fModulo;
};
