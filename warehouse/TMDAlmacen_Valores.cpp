// The warehouse goods of an article leave from, its current average cost,
// and its quantities converted between the measure, purchase and sales
// units.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"

using namespace consultasAlmacen;

namespace tmdAlmacenValores {

// A quantity turned between the measure unit and the purchase or sales
// unit by the article's factors; a zero factor or another mode leaves it.
double ConvertirConFactores(double Cantidad, const QString& Modo, double FactorVenta, double FactorCompra)
{
    // The factor counts measure units in one purchase or sales unit. With FactorCompra 12,
    // MedidaACompra turns 30 into 2.5 and CompraAMedida turns 2.5 back into 30. The zero test
    // guards the division and sends the call on to the last return.
    if (Modo == QLatin1String("MedidaACompra") && FactorCompra != 0)
        return FloatValido(Cantidad / FactorCompra, Cantidad);
    if (Modo == QLatin1String("MedidaAVenta") && FactorVenta != 0)
        return FloatValido(Cantidad / FactorVenta, Cantidad);
    if (Modo == QLatin1String("CompraAMedida") && FactorCompra != 0)
        return Cantidad * FactorCompra;
    if (Modo == QLatin1String("VentaAMedida") && FactorVenta != 0)
        return Cantidad * FactorVenta;
    // An unknown mode and a zero factor end here alike, so the caller gets its own quantity back
    // with no sign that nothing was converted.
    return Cantidad;
}

} // namespace tmdAlmacenValores

// The customer plays no part in the choice; both overloads give the same warehouse for an article.
QString TMDAlmacen::CodigoAlmacenSalida(int /*CodigoCliente*/, const QString& CodigoArticulo)
{
    return CodigoAlmacenSalida(CodigoArticulo);
}

QString TMDAlmacen::CodigoAlmacenSalida(const QString& CodigoArticulo)
{
    // A single warehouse: no warehouse code is given anywhere.
    if (Parametro(QStringLiteral("ControlAlmacenes")) == QLatin1String("NO"))
        return QString();
    // The article's own warehouse wins over the general one. An empty article code skips the
    // query, and whatever leaves this text empty falls back to the AlmacenSalida parameter.
    const QString propio =
        CodigoArticulo.isEmpty()
            ? QString()
            : Valor(this, QStringLiteral("SELECT CodigoAlmacen FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
                  .toString();
    return propio.isEmpty() ? Parametro(QStringLiteral("AlmacenSalida")) : propio;
}

double TMDAlmacen::PrecioMedio(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    // The average is read from the latest movement, not computed here. Hour and then number break
    // ties: of two movements on the same day at 10:00 and 12:00, the one at 12:00 gives the price.
    return Numero(Valor(this,
                        QStringLiteral("SELECT PrecioMedio FROM MOVIMTO WHERE CodigoArticulo = ?"
                                       " ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                        {CodigoArticulo}));
}

double TMDAlmacen::ConvertirCantidad(double Cantidad, const QString& CodigoArticulo, const QString& Modo)
{
    // A redefined rule replaces the whole calculation, work orders included. When the rule is
    // marked as redefined but its hook is empty the result is 0, not the quantity received.
    if (EsRutinaRedefinida(QStringLiteral("ConvertirCantidad"))) {
        const auto& gancho = MDAlmacenExt().ConvertirCantidad;
        return gancho ? gancho(Cantidad, CodigoArticulo, Modo) : 0;
    }

    const QString medidaACompra = QStringLiteral("MedidaACompra");
    const QString compraAMedida = QStringLiteral("CompraAMedida");

    // A subcontracted operation of a work order: its own purchase factor,
    // whole purchase units.
    if (EsReferenciaOF(CodigoArticulo)) {
        // Both parts of the reference must read as integers and the operation must exist in
        // OORDEN. Otherwise the code goes on below and looks the whole reference up as an article
        // code.
        QString orden;
        QString secuencia;
        ParteReferencia(QStringLiteral("OF"), CodigoArticulo, orden);
        ParteReferencia(QStringLiteral("SEC"), CodigoArticulo, secuencia);
        bool okOrden = false;
        bool okSecuencia = false;
        const int numeroOrden = orden.toInt(&okOrden);
        const int numeroSecuencia = secuencia.toInt(&okSecuencia);
        if (okOrden && okSecuencia) {
            const QList<QVariantList> filas = Filas(this,
                                                    QStringLiteral("SELECT FactorConversionCompra FROM OORDEN "
                                                                   "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                                    {numeroOrden, numeroSecuencia});
            if (!filas.isEmpty()) {
                // This factor works the other way round from the article's: it counts purchase
                // units in one measure unit. With 0.25, 12 measure units become 12 * 0.25 = 3
                // purchase units, and 3 purchase units become 3 / 0.25 = 12. Both results are
                // rounded.
                const double factor = Numero(filas.first().value(0));
                if (Modo == medidaACompra)
                    return double(Redondear(static_cast<long double>(Cantidad) * factor));
                if (Modo == compraAMedida)
                    return factor != 0 ? double(Redondear(static_cast<long double>(Cantidad) / factor)) : Cantidad;
                // The sales modes leave an operation's quantity as it is; ARTICULO is not
                // consulted once the operation has been found.
                return Cantidad;
            }
        }
    }

    // The column order matters: value 0 is the sales factor and value 1 the purchase factor, as
    // ConvertirConFactores takes them.
    const QList<QVariantList> filas = Filas(
        this, QStringLiteral("SELECT FactorConversionVenta, FactorConversionCompra FROM ARTICULO WHERE Codigo = ?"),
        {CodigoArticulo});
    if (filas.isEmpty())
        return Cantidad;
    return tmdAlmacenValores::ConvertirConFactores(Cantidad, Modo, Numero(filas.first().value(0)),
                                                   Numero(filas.first().value(1)));
}

// For a caller that already holds the article's factors, which spares the query on ARTICULO. They
// are taken as given and not compared with those stored for the article.
double TMDAlmacen::ConvertirCantidadFactores(double Cantidad, const QString& CodigoArticulo, const QString& Modo,
                                             double FactorVenta, double FactorCompra)
{
    // A redefined rule and a work order's operation read their own.
    if (EsRutinaRedefinida(QStringLiteral("ConvertirCantidad")) || EsReferenciaOF(CodigoArticulo))
        return ConvertirCantidad(Cantidad, CodigoArticulo, Modo);
    return tmdAlmacenValores::ConvertirConFactores(Cantidad, Modo, FactorVenta, FactorCompra);
}
