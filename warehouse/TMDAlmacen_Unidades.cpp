// The units an article is stocked, bought and sold in, and quantities shown
// as text with their unit: available, pending to ship, pending to receive,
// or given.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"

using namespace consultasAlmacen;

namespace tmdAlmacenUnidades {

// The measure, purchase and sales units of an article (empty when it does
// not exist).
struct TUnidades {
    // The unit stock is kept in, and the one shown when no alternative applies.
    QString Medida;
    // The alternative unit for purchases; empty means purchases are shown in Medida.
    QString Compra;
    // The alternative unit for sales, with the same meaning when empty.
    QString Venta;
};

// The units are trimmed here, so a field of blanks comes out empty and the isEmpty tests of the
// callers hold.
TUnidades Unidades(QObject* Propietario, const QString& CodigoArticulo)
{
    TUnidades u;
    const QList<QVariantList> filas =
        Filas(Propietario,
              QStringLiteral("SELECT UnidadMedida, UnidadAlternativaCompra, UnidadAlternativaVenta FROM ARTICULO "
                             "WHERE Codigo = ?"),
              {CodigoArticulo});
    if (!filas.isEmpty()) {
        u.Medida = filas.first().value(0).toString().trimmed();
        u.Compra = filas.first().value(1).toString().trimmed();
        u.Venta = filas.first().value(2).toString().trimmed();
    }
    return u;
}

} // namespace tmdAlmacenUnidades

using namespace tmdAlmacenUnidades;

QString TMDAlmacen::TextoNumeroUnidad(double Cantidad, const QString& Unidad)
{
    // The first extended template (the standard one when it has none), zero
    // written as "0".
    QString plantilla = PlantillaNumerica(1);
    if (plantilla.isEmpty())
        plantilla = PlantillaNumerica(0);
    // The suffix is added only to a real template; with neither template defined, the general
    // regional format is used as it is.
    const QString numero = plantilla.isEmpty() ? fw::NumeroGeneralRegional(Cantidad)
                                               : fw::FormatearConPlantilla(Cantidad, plantilla + QStringLiteral(";;0"));
    // 12 with unit KG gives "12 KG"; without a unit there is no trailing space.
    return Unidad.isEmpty() ? numero : numero + u' ' + Unidad;
}

// All three outputs are overwritten, with empty texts when the article does not exist.
void TMDAlmacen::TextosUnidades(const QString& CodigoArticulo, QString& UnidadMedida, QString& UnidadCompra,
                                QString& UnidadVenta)
{
    const TUnidades u = Unidades(this, CodigoArticulo);
    UnidadMedida = u.Medida;
    UnidadCompra = u.Compra;
    UnidadVenta = u.Venta;
}

// Says whether quantities of this article are given in a second unit for the mode. A work order
// reference is first judged by its operation, and then like any other article.
bool TMDAlmacen::TieneUnidadAlternativa(const QString& CodigoArticulo, const QString& Modo)
{
    if (EsReferenciaOF(CodigoArticulo)) {
        QString orden, secuencia;
        ParteReferencia(QStringLiteral("OF"), CodigoArticulo, orden);
        ParteReferencia(QStringLiteral("SEC"), CodigoArticulo, secuencia);
        const QVariant factor = Valor(this,
                                      QStringLiteral("SELECT FactorConversionCompra FROM OORDEN WHERE NumeroOrden = ? "
                                                     "AND NumeroSecuencia = ?"),
                                      {orden.toInt(), secuencia.toInt()});
        // A conversion factor on the operation is enough by itself: neither the mode nor the
        // general parameters are looked at. A zero factor settles nothing, and the article's row
        // decides.
        if (Numero(factor) != 0)
            return true;
    }
    // The article's row, which the line's other questions about the same
    // article share.
    const preciosAlmacen::TRegistro a = preciosAlmacen::Articulo(Conexion(), CodigoArticulo);
    // Two things are needed: the general parameter switched on and an alternative unit on the
    // article. A mode other than these two gives false.
    if (Modo == QLatin1String("Compra"))
        return UsaUnidadAlternativa(UnidadesAlternativasActivas(Modo),
                                    a.Texto(QStringLiteral("UnidadAlternativaCompra")));
    if (Modo == QLatin1String("Venta"))
        return UsaUnidadAlternativa(UnidadesAlternativasActivas(Modo),
                                    a.Texto(QStringLiteral("UnidadAlternativaVenta")));
    return false;
}

// The parameter must be exactly "SI"; an empty or different value leaves alternative units off.
// The mode is compared with its capitals, so "venta" gives false.
bool TMDAlmacen::UnidadesAlternativasActivas(const QString& Modo)
{
    if (Modo == QLatin1String("Compra"))
        return preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltCompra"))
               == QLatin1String("SI");
    if (Modo == QLatin1String("Venta"))
        return preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta"))
               == QLatin1String("SI");
    return false;
}

// The unit is trimmed here because TieneUnidadAlternativa passes the field as read; a unit of
// blanks counts as none.
bool TMDAlmacen::UsaUnidadAlternativa(bool Activas, const QString& UnidadAlternativa)
{
    return Activas && !UnidadAlternativa.trimmed().isEmpty();
}

// Works only on what it is given, without queries, so a caller that already has the units can use
// it line by line. Active with KG and CAJA gives CAJA; with a blank alternative it gives KG.
QString TMDAlmacen::UnidadTextoCantidad(bool Activas, const QString& UnidadMedida, const QString& UnidadAlternativa)
{
    return UsaUnidadAlternativa(Activas, UnidadAlternativa) ? UnidadAlternativa.trimmed() : UnidadMedida.trimmed();
}

bool TMDAlmacen::TieneTarifasEnUnidadAlternativa(const QString& CodigoArticulo, const QString& Modo)
{
    // Only sales can answer no, and only when the article says "NO"; an empty field counts as yes.
    if (Modo != QLatin1String("Venta"))
        return true;
    return preciosAlmacen::Articulo(Conexion(), CodigoArticulo).Texto(QStringLiteral("TarifasUdAltVenta")).trimmed()
           != QLatin1String("NO");
}

QString TMDAlmacen::TextoDisponible(const QString& CodigoArticulo, const QString& Modo)
{
    const bool compra = Modo == QLatin1String("Compra");
    // An unknown mode leaves before any query is made.
    if (!compra && Modo != QLatin1String("Venta"))
        return QString();
    const double disponible = Disponible(CodigoArticulo, QString());
    const TUnidades u = Unidades(this, CodigoArticulo);
    const QString alternativa = compra ? u.Compra : u.Venta;
    const QString parametro = compra ? QStringLiteral("CantidadUdAltCompra") : QStringLiteral("CantidadUdAltVenta");
    // Without the parameter or the alternative unit, only the stock unit is shown.
    if (preciosAlmacen::ParametroGeneral(Conexion(), parametro) != QLatin1String("SI") || alternativa.isEmpty())
        return TextoNumeroUnidad(disponible, u.Medida);
    // The available quantity is in the stock unit and is converted towards the alternative. With
    // 12 KG to a CAJA, 60 available reads "5 CAJA / 60 KG".
    const double convertida = ConvertirCantidad(
        disponible, CodigoArticulo, compra ? QStringLiteral("MedidaACompra") : QStringLiteral("MedidaAVenta"));
    return TextoNumeroUnidad(convertida, alternativa) + QStringLiteral(" / ") + TextoNumeroUnidad(disponible, u.Medida);
}

// Here the conversion runs the other way from TextoDisponible: the pending quantity is already in
// the sales unit, and the stock unit is what has to be worked out. If any of the three conditions
// fails, the quantity is taken to be in the stock unit.
QString TMDAlmacen::TextoPteEnviar(const QString& CodigoArticulo)
{
    const double pendiente = CantidadPteEnviar(CodigoArticulo);
    const TUnidades u = Unidades(this, CodigoArticulo);
    // Orders held in the sales unit: the pending quantity is in it.
    if (preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta")) == QLatin1String("SI")
        && preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("SI")
        && !u.Venta.isEmpty())
        return TextoNumeroUnidad(pendiente, u.Venta) + QStringLiteral(" / ")
               + TextoNumeroUnidad(ConvertirCantidad(pendiente, CodigoArticulo, QStringLiteral("VentaAMedida")),
                                   u.Medida);
    return TextoNumeroUnidad(pendiente, u.Medida);
}

QString TMDAlmacen::TextoPteRecibir(const QString& CodigoArticulo)
{
    const double pendiente = CantidadPteRecibir(CodigoArticulo);
    const TUnidades u = Unidades(this, CodigoArticulo);
    // Purchases have no second parameter like UdAltVentaEnPedido: with the purchase parameter on
    // and a purchase unit set, the pending quantity is taken to be in that unit.
    if (preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltCompra")) == QLatin1String("SI")
        && !u.Compra.isEmpty())
        return TextoNumeroUnidad(pendiente, u.Compra) + QStringLiteral(" / ")
               + TextoNumeroUnidad(ConvertirCantidad(pendiente, CodigoArticulo, QStringLiteral("CompraAMedida")),
                                   u.Medida);
    return TextoNumeroUnidad(pendiente, u.Medida);
}

// Puts a unit beside a given quantity. Nothing is converted: the caller must pass the quantity
// already in the unit the mode selects.
QString TMDAlmacen::TextoCantidad(const QString& CodigoArticulo, double Cantidad, const QString& Modo)
{
    // The mode may carry a supplier after a semicolon, as in "Subcontratación;25". The accent
    // needs a QStringLiteral; a QLatin1String would read its UTF-8 bytes as two characters and
    // never match.
    if (Modo.section(u';', 0, 0) == QStringLiteral("Subcontratación")) {
        // The unit the supplier's price agreement of the operation gives.
        QString orden, secuencia;
        ParteReferencia(QStringLiteral("OF"), CodigoArticulo, orden);
        ParteReferencia(QStringLiteral("SEC"), CodigoArticulo, secuencia);
        // The operation gives the component and operation number, its order gives the route, and
        // the three together with the supplier find the agreement. With no agreement the unit is
        // empty and the number is shown alone.
        const QString unidad =
            Valor(this,
                  QStringLiteral("SELECT P.UnidadMedida FROM OORDEN O INNER JOIN ORDEN R ON R.Numero = O.NumeroOrden "
                                 "INNER JOIN PROVOPE P ON P.CodigoArticulo = O.CodigoComponente "
                                 "AND P.CodigoRuta = R.CodigoRuta AND P.NumeroOperacion = O.NumeroOperacion "
                                 "WHERE O.NumeroOrden = ? AND O.NumeroSecuencia = ? AND P.CodigoProveedor = ?"),
                  {orden.toInt(), secuencia.toInt(), Modo.section(u';', 1, 1).trimmed().toInt()})
                .toString()
                .trimmed();
        return TextoNumeroUnidad(Cantidad, unidad);
    }
    const TUnidades u = Unidades(this, CodigoArticulo);
    if (Modo == QLatin1String("Compra"))
        return TextoNumeroUnidad(Cantidad, UnidadTextoCantidad(UnidadesAlternativasActivas(Modo), u.Medida, u.Compra));
    if (Modo == QLatin1String("Venta"))
        return TextoNumeroUnidad(Cantidad, UnidadTextoCantidad(UnidadesAlternativasActivas(Modo), u.Medida, u.Venta));
    if (Modo == QLatin1String("Medida"))
        return TextoNumeroUnidad(Cantidad, u.Medida);
    // A mode not known here gives empty text, without even the number.
    return QString();
}
