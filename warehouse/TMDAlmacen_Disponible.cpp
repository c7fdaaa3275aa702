// The available quantity of an article: its stock composed with what is
// still to manufacture, to receive and to ship, and what open work orders
// hold reserved, under the company's rule (ComposicionDisponible). Each
// term counts when its name stands in the rule; its sign is its own.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "platform/dataset/FallosTolerados.h"

#include <exception>

using namespace consultasAlmacen;

namespace tmdAlmacenDisponible {

// The rule is only searched for term names, so the dash here is not parsed as a minus. Under this
// text, stock 50 with 8 reserved gives 42, because the reserved term is subtracted wherever its
// name appears.
const QString kReglaDisponible = QStringLiteral("Stock - Res.Fabricar");

} // namespace tmdAlmacenDisponible

// The first non-empty text wins: the caller's rule, then the company parameter, then the built-in
// one. The result is therefore never empty.
QString TMDAlmacen::ReglaDisponible(const QString& ComposicionDisponible) const
{
    if (!ComposicionDisponible.isEmpty())
        return ComposicionDisponible;
    const QString parametro = Parametro(QStringLiteral("ComposicionDisponible"));
    return parametro.isEmpty() ? tmdAlmacenDisponible::kReglaDisponible : parametro;
}

namespace tmdAlmacenDisponible {

// The purchase unit and factor, the sales unit and factor of each article
// of the statement's rows (code first), by key.
QHash<QString, QVariantList> UnidadesPorClave(const QList<QVariantList>& Filas)
{
    QHash<QString, QVariantList> unidades;
    // Dropping the code shifts the columns: 0 is the purchase unit, 1 its factor, 2 the sales
    // unit, 3 its factor. ComponerDisponible reads them by these positions, so the SELECT lists
    // must keep this order. If two rows share a key, the later one replaces the earlier.
    for (const QVariantList& f : Filas)
        unidades.insert(fw::funciones::ClaveArticulo(f.value(0).toString()), f.mid(1));
    return unidades;
}

} // namespace tmdAlmacenDisponible

double TMDAlmacen::Disponible(const QString& CodigoArticulo, const QString& ComposicionDisponible)
{
    // The redefinition is asked before the empty-code check, so it also receives empty codes. A
    // redefined routine with no hook set answers 0.
    if (EsRutinaRedefinida(QStringLiteral("Disponible"))) {
        const auto& gancho = MDAlmacenExt().Disponible;
        return gancho ? gancho(CodigoArticulo, ComposicionDisponible) : 0;
    }
    if (CodigoArticulo.isEmpty())
        return 0;
    return fw::funciones::ValorUnico(DisponibleRango(TRangoArticulos::Articulo(CodigoArticulo), ComposicionDisponible));
}

// Leidos carries terms the caller has already read for the same range; a null pointer in it makes
// ComponerDisponible read that term itself.
TMDAlmacen::TValoresArticulos TMDAlmacen::DisponibleRango(const TRangoArticulos& Rango,
                                                          const QString& ComposicionDisponible,
                                                          const TTerminosDisponible& Leidos)
{
    QVariantList valores;
    // The items' units straight from the connection: a dataset opened for
    // five columns of every item of the range cost as much as the figures
    // themselves. A statement that fails answers no item, as before.
    QList<QVariantList> filas;
    if (fw::db::TDbConnection* conexion = Conexion()) {
        // This must match the number of columns in the SELECT, since each row is copied by this
        // length.
        constexpr int kColumnas = 5;
        fw::db::TDbError fallo;
        if (!conexion->ReadRows(
                QStringLiteral("SELECT Codigo, UnidadAlternativaCompra, FactorConversionCompra, "
                               "UnidadAlternativaVenta, FactorConversionVenta FROM ARTICULO WHERE ")
                    + Rango.Condicion(QStringLiteral("Codigo"), valores) + QStringLiteral(" ORDER BY Codigo"),
                valores, kColumnas, [&](const QVariant* Fila) { filas.append(QVariantList(Fila, Fila + kColumnas)); },
                &fallo)) {
            qCWarning(fw::dataset::CategoriaFallosTolerados())
                << "las unidades de los artículos del rango no se pudieron leer:" << fallo.Text;
            // Rows delivered before the failure are dropped too, so a half-read range is not taken
            // for a complete one.
            filas.clear();
        }
    }
    // The rows read above supply the codes to ask for. The hook gets the caller's composition as
    // it came, without the ReglaDisponible fallback, and the terms in Leidos are not used.
    if (EsRutinaRedefinida(QStringLiteral("Disponible"))) {
        // The redefined rule answers for one article at a time.
        TValoresArticulos disponible;
        const auto& gancho = MDAlmacenExt().Disponible;
        for (const QVariantList& f : filas) {
            const QString codigo = f.value(0).toString();
            disponible.insert(fw::funciones::ClaveArticulo(codigo), gancho ? gancho(codigo, ComposicionDisponible) : 0);
        }
        return disponible;
    }
    if (filas.isEmpty())
        return {};
    const bool ventaEnPedido =
        preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("SI");
    // The empty warehouse code selects stock for the whole company, less consignment.
    return ComponerDisponible(Rango, QString(), ReglaDisponible(ComposicionDisponible),
                              tmdAlmacenDisponible::UnidadesPorClave(filas), ventaEnPedido, Leidos);
}

// Only the stock term is narrowed to the warehouse; the other terms are still read for the article
// as a whole. The redefined routine is not consulted here, and an article with no ALMACEN row in
// that warehouse gives 0.
double TMDAlmacen::DisponibleAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                     const QString& ComposicionDisponible)
{
    if (CodigoArticulo.isEmpty() || CodigoAlmacen.isEmpty())
        return 0;
    const QList<QVariantList> filas = Filas(
        this,
        QStringLiteral("SELECT AR.Codigo, AR.UnidadAlternativaCompra, AR.FactorConversionCompra, "
                       "AR.UnidadAlternativaVenta, AR.FactorConversionVenta FROM ALMACEN AL INNER JOIN ARTICULO AR "
                       "ON AL.CodigoArticulo = AR.Codigo WHERE AL.CodigoArticulo = ? AND AL.CodigoAlmacen = ?"),
        {CodigoArticulo, CodigoAlmacen});
    if (filas.isEmpty())
        return 0;
    // In one warehouse the sales unit converts whenever sales go in it.
    return fw::funciones::ValorUnico(ComponerDisponible(TRangoArticulos::Articulo(CodigoArticulo), CodigoAlmacen,
                                                        ReglaDisponible(ComposicionDisponible),
                                                        tmdAlmacenDisponible::UnidadesPorClave(filas.mid(0, 1)), true));
}

// Works in two passes: it reads each named term for the whole range, then combines them article by
// article. With stock 100, to manufacture 20, to receive 5 at factor 12, to ship 3 at factor 10
// and reserved 15, the result is 100 + 20 + 60 - 30 - 15 = 135.
TMDAlmacen::TValoresArticulos TMDAlmacen::ComponerDisponible(const TRangoArticulos& Rango,
                                                             const QString& CodigoAlmacen, const QString& Regla,
                                                             const QHash<QString, QVariantList>& Unidades,
                                                             bool VentaEnPedido, const TTerminosDisponible& Leidos)
{
    // The terms the rule names, each read for the whole range, in the
    // rule's order; a term that fails leaves the terms before it standing.
    enum { kStock, kFabricar, kRecibir, kEnviar, kReservado, kTerminos };
    TValoresArticulos terminos[kTerminos];
    // A flag is set only once everything its term needs has been read. If the consignment read
    // throws, the gross stock already stored is left out of the sum.
    bool leido[kTerminos] = {};
    bool compraAlternativa = false;
    bool ventaAlternativa = false;
    // One try covers all the terms, and the blocks run in this fixed order wherever the names
    // stand in the rule. A failure in Pte.Recibir therefore also skips Pte.Enviar and
    // Res.Fabricar.
    try {
        if (Regla.contains(QLatin1String("Stock"))) {
            fw::db::TDbConnection* conexion = Conexion();
            if (conexion && CodigoAlmacen.isEmpty()) {
                // Stock passed in Leidos must not have consignment deducted yet, as it is
                // subtracted just below. The subtraction works on this copy, leaving the caller's
                // map unchanged.
                terminos[kStock] = Leidos.Stock ? *Leidos.Stock : StockArticuloRango(Rango);
                const TValoresArticulos consignacion =
                    fw::funciones::fnTalven_StockConsignacionArticulos(*conexion, Rango);
                // An article with consignment but no stock entry starts from 0, so 4 on
                // consignment gives -4.
                for (auto it = consignacion.cbegin(); it != consignacion.cend(); ++it)
                    terminos[kStock][it.key()] -= it.value();
            } else if (conexion) {
                // Leidos.Stock is ignored here because the figure has to be that of one warehouse.
                terminos[kStock] = fw::funciones::fnTalven_StockAlmacenArticulos(*conexion, Rango, CodigoAlmacen);
            }
            leido[kStock] = true;
        }
        if (Regla.contains(QLatin1String("Pte.Fabricar"))) {
            terminos[kFabricar] = Leidos.PteFabricar ? *Leidos.PteFabricar : PendienteFabricacionRango(Rango);
            leido[kFabricar] = true;
        }
        if (Regla.contains(QLatin1String("Pte.Recibir"))) {
            terminos[kRecibir] = Leidos.PteRecibir ? *Leidos.PteRecibir : CantidadPteRecibirRango(Rango);
            compraAlternativa = preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltCompra"))
                                == QLatin1String("SI");
            leido[kRecibir] = true;
        }
        if (Regla.contains(QLatin1String("Pte.Enviar"))) {
            terminos[kEnviar] = Leidos.PteEnviar ? *Leidos.PteEnviar : CantidadPteEnviarRango(Rango);
            ventaAlternativa = preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta"))
                               == QLatin1String("SI");
            leido[kEnviar] = true;
        }
        if (Regla.contains(QLatin1String("Res.Fabricar"))) {
            terminos[kReservado] = Leidos.ResFabricar ? *Leidos.ResFabricar : ReservadoFabricacionRango(Rango);
            leido[kReservado] = true;
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("un término del disponible no se pudo leer; los anteriores quedan");
    }

    TValoresArticulos disponible;
    // The units decide which articles are answered: one absent from a term counts 0 for it, and
    // one present only in a term is dropped.
    for (auto it = Unidades.cbegin(); it != Unidades.cend(); ++it) {
        const QString& clave = it.key();
        const QVariantList& unidades = it.value();
        double d = 0;
        if (leido[kStock])
            d = terminos[kStock].value(clave);
        if (leido[kFabricar])
            d += terminos[kFabricar].value(clave);
        if (leido[kRecibir]) {
            const double p = terminos[kRecibir].value(clave);
            // A blank purchase unit leaves the quantity as it is, even when the parameter is on.
            const bool alternativa = compraAlternativa && !unidades.value(0).toString().trimmed().isEmpty();
            d += alternativa ? p * Numero(unidades.value(1)) : p;
        }
        if (leido[kEnviar]) {
            const double e = terminos[kEnviar].value(clave);
            // Conversion needs both parameters and a sales unit on the article; DisponibleAlmacen
            // passes VentaEnPedido as true, so there only the other two decide.
            const bool alternativa =
                ventaAlternativa && VentaEnPedido && !unidades.value(2).toString().trimmed().isEmpty();
            d -= alternativa ? e * Numero(unidades.value(3)) : e;
        }
        if (leido[kReservado])
            d -= terminos[kReservado].value(clave);
        // The figure is not cut off at zero: stock 2 with 5 reserved gives -3.
        disponible.insert(clave, d);
    }
    return disponible;
}
