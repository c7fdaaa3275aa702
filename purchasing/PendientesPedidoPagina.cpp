// The purchase-order grid's page of lines: the units of a line's article,
// from the page the line was read in.
#include "purchasing/PendientesPedidoPagina.h"

#include "helpers/Referencias.h"
#include "warehouse/TMDAlmacen.h"

namespace compras {

TUnidadesLineaPedido TPendientesPedidoPagina::Unidades(fw::db::TDbConnection& Conexion, TMDAlmacen& Almacen,
                                                       int NumeroPedido, int Linea, const QString& Articulo)
{
    const QString codigo = Articulo.trimmed();
    const QString clave = codigo.toUpper();
    if (const auto it = fArticulos.constFind(clave); it != fArticulos.cend())
        return it.value();
    if (!fActivas)
        fActivas = Almacen.UnidadesAlternativasActivas(QStringLiteral("Compra"));
    TUnidadesLineaPedido u;
    const fw::funciones::TLineaPteRecibirPedido& leida = LineaLeida(Conexion, NumeroPedido, Linea);
    if (!EsReferenciaOF(codigo) && leida.CodigoArticulo.compare(codigo, Qt::CaseInsensitive) == 0
        && (leida.ArticuloExiste || codigo.isEmpty())) {
        u.Alternativa = TMDAlmacen::UsaUnidadAlternativa(*fActivas, leida.UnidadAlternativaCompra);
        u.UnidadCantidad =
            TMDAlmacen::UnidadTextoCantidad(*fActivas, leida.UnidadMedida, leida.UnidadAlternativaCompra);
        u.UnidadMedida = leida.UnidadMedida;
        u.ConFactores = true;
        u.FactorVenta = leida.FactorConversionVenta;
        u.FactorCompra = leida.FactorConversionCompra;
    } else {
        // Not on its page as it is now: what the warehouse module tells.
        QString medida, compra, venta;
        Almacen.TextosUnidades(codigo, medida, compra, venta);
        u.Alternativa = Almacen.TieneUnidadAlternativa(codigo, QStringLiteral("Compra"));
        u.UnidadCantidad = TMDAlmacen::UnidadTextoCantidad(*fActivas, medida, compra);
        u.UnidadMedida = medida;
    }
    fArticulos.insert(clave, u);
    return u;
}

} // namespace compras
