/*
 * Converts amounts between currencies, looks up currency data and writes amounts as masked text or
 * as words. Settings come from the general parameters through TextoParametro, which turns whatever
 * it cannot read into an empty text, so that each caller falls back on its default. The currency
 * look-ups share Posicionar, which opens the module's table Moneda and moves its current row; the
 * field is read from that row straight afterwards. The object itself holds only a reference to the
 * central module, which must outlive it.
 */
#include "data/TMonedas.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/FuncionesGenerales.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"

#include <cmath>

namespace monedasDatos {

constexpr int kPlantillaImportes = 3;

// The masculine words of an amount, to agree with the currency's name.
QString Masculino(QString Texto)
{
    Texto.replace(QLatin1String("CIENTAS"), QLatin1String("CIENTOS"));
    // QUINIENTAS does not contain CIENTAS, so the replacement above leaves it alone and it needs
    // its own.
    Texto.replace(QLatin1String("QUINIENTAS"), QLatin1String("QUINIENTOS"));
    // This also reaches compound words: VEINTIUNA becomes VEINTIUN.
    Texto.replace(QLatin1String("UNA"), QLatin1String("UN"));
    return Texto;
}

} // namespace monedasDatos

using namespace monedasDatos;

QString TMonedas::TextoParametro(const QString& Campo)
{
    TZRBTable* p = fModulo.ParamGenerales;
    try {
        if (p && p->Active() && !TModuloDatos::EsTablaVacia(p))
            if (const auto* campo = p->FindField(Campo))
                return campo->AsString();
    } catch (const std::exception&) {
        // A parameter that cannot be read is an empty one.
    }
    return {};
}

double TMonedas::ValorAlCambio(double Valor, double Cambio, const QString& Opciones)
{
    const long double convertido = fw::funciones::ValorAlCambioSinRedondeo(
        Valor, Cambio, TextoParametro(QStringLiteral("TipoCambioInvertido")) == QLatin1String("SI"));
    // Tested first, so "SinRedondeo" wins over a "DecimalesMoneda=" in the same options.
    if (Opciones.contains(QLatin1String("SinRedondeo")))
        return static_cast<double>(convertido);
    int decimales = TModuloDatos::DecimalesMonedaBase;
    const qsizetype i = Opciones.indexOf(QLatin1String("DecimalesMoneda="));
    if (i >= 0) {
        // 16 is the length of "DecimalesMoneda=". From "DecimalesMoneda=3,Otra" this leaves
        // "3,Otra", and the next line cuts it at the comma to "3". A text that is not a whole
        // number leaves the base currency's decimals in force.
        QString texto = Opciones.mid(i + 16);
        texto = texto.left(texto.indexOf(u',') < 0 ? texto.size() : texto.indexOf(u','));
        bool ok = false;
        const int n = texto.trimmed().toInt(&ok);
        if (ok)
            decimales = n;
    }
    return RedondearDecimales(decimales, convertido);
}

bool TMonedas::Posicionar(int CodigoMoneda)
{
    TZRBTable* moneda = fModulo.Moneda;
    try {
        // The order matters: the pointer is tested before the table is opened, and the key is
        // sought only in an open table.
        return moneda && fModulo.AbrirEIniciarTablaOK(moneda) && moneda->FindKey({CodigoMoneda});
    } catch (const std::exception&) {
        return false;
    }
}

int TMonedas::DecimalesMoneda(int CodigoMoneda)
{
    // 0 stands both for a currency without decimals and for a code that was not found; the caller
    // cannot tell them apart.
    return Posicionar(CodigoMoneda) ? fModulo.Moneda->FieldByName(QStringLiteral("Decimales"))->AsInteger() : 0;
}

double TMonedas::CambioMoneda(int CodigoMoneda)
{
    return Posicionar(CodigoMoneda)
               ? static_cast<double>(fModulo.Moneda->FieldByName(QStringLiteral("Cambio"))->AsFloat())
               : 0.0;
}

QString TMonedas::AbreviaturaMoneda(int CodigoMoneda)
{
    return Posicionar(CodigoMoneda) ? fModulo.Moneda->FieldByName(QStringLiteral("Abreviatura"))->AsString()
                                    : QString();
}

QString TMonedas::DescripcionMoneda(int CodigoMoneda)
{
    return Posicionar(CodigoMoneda) ? fModulo.Moneda->FieldByName(QStringLiteral("Descripcion"))->AsString()
                                    : QString();
}

int TMonedas::DecimalesPrecio()
{
    const QString marca = QStringLiteral("PlantillaNumerica2");
    for (const QString& linea : LineasTexto(TextoParametro(QStringLiteral("PlantillaNumericaExt")))) {
        QString nombre;
        ExtraerToken(0, linea, QStringLiteral("="), nombre);
        // The whole name is compared, so an entry such as PlantillaNumerica20 is not taken for
        // this one.
        if (nombre != marca)
            continue;
        QString texto = linea;
        // The mask is narrowed step by step: "0.0000 x;y" gives "0.0000 x" before the semicolon,
        // "0000 x" after the point and "0000" before the blank, whose length makes 4 decimals.
        texto.remove(marca + u'=');
        QString pieza;
        ExtraerToken(0, texto, QStringLiteral(";"), pieza);
        ExtraerToken(1, pieza, QStringLiteral("."), texto);
        ExtraerToken(0, texto, QStringLiteral(" "), pieza);
        return pieza.size() > 2 ? static_cast<int>(pieza.size()) : 2;
    }
    return 2;
}

QString TMonedas::ConversionAMonedaAlternativa(const QString& Valor)
{
    QString texto = Valor;
    // Each mark is noted before it is removed, since the number must be read without letters. Only
    // capitals count, wherever they stand in the text.
    const bool debe = texto.contains(u'D');
    texto.remove(u'D');
    const bool haber = texto.contains(u'H');
    texto.remove(u'H');
    QString resultado;
    FormatearNumero(kPlantillaImportes, TextoAFloat(texto, QString()), resultado);
    if (debe)
        resultado += u'D';
    if (haber)
        resultado += u'H';
    return resultado;
}

QString TMonedas::ImporteEnLetrasConMoneda(double Importe, int /*CodigoMoneda*/)
{
    QString palabras;
    NumeroEnLetras(QStringLiteral("FEMENINO"), Importe, palabras);
    double entera = 0;
    // modf leaves the sign on both parts; fabs drops it from the fraction so that the cent tests
    // below also work for negative amounts.
    const double fraccion = std::fabs(std::modf(Importe, &entera));
    QString resultado;
    const qsizetype con = palabras.indexOf(QLatin1String(" CON "));
    // Without cents the words keep their own final blank, so "EUROS" is joined directly. With
    // cents the text is split at " CON ", five characters long, and the blank before "EUROS" has
    // to be added.
    if (fraccion == 0.0 || con < 0)
        resultado = Masculino(palabras) + QStringLiteral("EUROS");
    else
        resultado = Masculino(palabras.left(con)) + QStringLiteral(" EUROS CON ") + Masculino(palabras.mid(con + 5))
                    + QStringLiteral("CENTS");
    if (entera == 1.0)
        resultado.replace(QLatin1String("EUROS"), QLatin1String("EURO"));
    // A tolerance is used because 1.01 minus 1 is not exactly 0.01 in binary. That amount gives
    // "UN EURO CON UN CENT", while 1.02 keeps "CENTS".
    if (fraccion < 0.015)
        resultado.replace(QLatin1String("CENTS"), QLatin1String("CENT"));
    return resultado;
}
