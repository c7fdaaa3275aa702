// The available quantity of an article: its stock composed with what is
// still to manufacture, to receive and to ship, and what open work orders
// hold reserved, under the company's rule (ComposicionDisponible). Each
// term counts when its name stands in the rule; its sign is its own.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <exception>

using namespace consultasAlmacen;

namespace tmdAlmacenDisponible {

const QString kReglaDisponible = QStringLiteral("Stock - Res.Fabricar");

} // namespace tmdAlmacenDisponible

QString TMDAlmacen::ReglaDisponible(const QString& ComposicionDisponible) const
{
    if (!ComposicionDisponible.isEmpty())
        return ComposicionDisponible;
    const QString parametro = Parametro(QStringLiteral("ComposicionDisponible"));
    return parametro.isEmpty() ? tmdAlmacenDisponible::kReglaDisponible : parametro;
}

double TMDAlmacen::Disponible(const QString& CodigoArticulo, const QString& ComposicionDisponible)
{
    if (EsRutinaRedefinida(QStringLiteral("Disponible"))) {
        const auto& gancho = MDAlmacenExt().Disponible;
        return gancho ? gancho(CodigoArticulo, ComposicionDisponible) : 0;
    }
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT UnidadAlternativaCompra, FactorConversionCompra, UnidadAlternativaVenta, "
                             "FactorConversionVenta FROM ARTICULO WHERE Codigo = ?"),
              {CodigoArticulo});
    if (CodigoArticulo.isEmpty() || filas.isEmpty())
        return 0;
    const bool ventaEnPedido =
        preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("SI");
    return ComponerDisponible(CodigoArticulo, QString(), ReglaDisponible(ComposicionDisponible), filas.first(),
                              ventaEnPedido);
}

double TMDAlmacen::DisponibleAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                     const QString& ComposicionDisponible)
{
    if (CodigoArticulo.isEmpty() || CodigoAlmacen.isEmpty())
        return 0;
    const QList<QVariantList> filas = Filas(
        this,
        QStringLiteral("SELECT AR.UnidadAlternativaCompra, AR.FactorConversionCompra, "
                       "AR.UnidadAlternativaVenta, AR.FactorConversionVenta FROM ALMACEN AL INNER JOIN ARTICULO AR "
                       "ON AL.CodigoArticulo = AR.Codigo WHERE AL.CodigoArticulo = ? AND AL.CodigoAlmacen = ?"),
        {CodigoArticulo, CodigoAlmacen});
    if (filas.isEmpty())
        return 0;
    // In one warehouse the sales unit converts whenever sales go in it.
    return ComponerDisponible(CodigoArticulo, CodigoAlmacen, ReglaDisponible(ComposicionDisponible), filas.first(),
                              true);
}

double TMDAlmacen::ComponerDisponible(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& Regla,
                                      const QVariantList& Unidades, bool VentaEnPedido)
{
    double d = 0;
    try {
        if (Regla.contains(QLatin1String("Stock")))
            d = CodigoAlmacen.isEmpty()
                    ? StockArticulo(CodigoArticulo) - StockConsignacion(CodigoArticulo, QStringLiteral("Todas"))
                    : StockAlmacen(CodigoArticulo, CodigoAlmacen);
        if (Regla.contains(QLatin1String("Pte.Fabricar")))
            d += PendienteFabricacion(CodigoArticulo);
        if (Regla.contains(QLatin1String("Pte.Recibir"))) {
            const double p = CantidadPteRecibir(CodigoArticulo);
            const bool alternativa = preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltCompra"))
                                         == QLatin1String("SI")
                                     && !Unidades.value(0).toString().trimmed().isEmpty();
            d += alternativa ? p * Numero(Unidades.value(1)) : p;
        }
        if (Regla.contains(QLatin1String("Pte.Enviar"))) {
            const double e = CantidadPteEnviar(CodigoArticulo);
            const bool alternativa = preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta"))
                                         == QLatin1String("SI")
                                     && VentaEnPedido && !Unidades.value(2).toString().trimmed().isEmpty();
            d -= alternativa ? e * Numero(Unidades.value(3)) : e;
        }
        if (Regla.contains(QLatin1String("Res.Fabricar")))
            d -= ReservadoFabricacion(CodigoArticulo);
    } catch (const std::exception&) {
        // What was composed so far stands.
    }
    return d;
}
