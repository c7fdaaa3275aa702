// The purchase-order grid's page of lines: the units of the lines'
// articles, read once an article for the pages read.
#include "purchasing/PendientesPedidoPagina.h"

#include "purchasing/Compras_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QStringList>

#include <algorithm>

namespace compras {

namespace pendientesPedidoPagina {

// The articles one statement reads: always as many values bound (the last
// code repeated), so that the statement is the same text every time.
constexpr int kArticulosSentencia = 50;

QString SentenciaArticulos()
{
    QStringList marcas;
    for (int i = 0; i < kArticulosSentencia; ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("SELECT Codigo, UnidadMedida, UnidadAlternativaCompra, FactorConversionVenta, "
                          "FactorConversionCompra FROM ARTICULO WHERE Codigo IN (%1)")
        .arg(marcas.join(QLatin1Char(',')));
}

} // namespace pendientesPedidoPagina

using namespace pendientesPedidoPagina;

const fw::funciones::TLineaPteRecibirPedido& TPendientesPedidoPagina::LineaLeida(fw::db::TDbConnection& Conexion,
                                                                                 int NumeroPedido, int Linea)
{
    return fPagina.Valor(NumeroPedido, Linea, [&](int Desde, int Hasta) {
        QHash<int, fw::funciones::TLineaPteRecibirPedido> lineas =
            fw::funciones::LineasPteRecibirPedido(Conexion, NumeroPedido, Desde, Hasta);
        for (const auto& l : std::as_const(lineas)) {
            const QString clave = l.CodigoArticulo.toUpper();
            if (!clave.isEmpty() && !EsReferenciaOF(l.CodigoArticulo) && !fArticulos.contains(clave))
                fPorLeer.insert(clave, l.CodigoArticulo);
        }
        return lineas;
    });
}

void TPendientesPedidoPagina::LeerArticulos(fw::db::TDbConnection& Conexion)
{
    const QStringList codigos = fPorLeer.values();
    fPorLeer.clear();
    const QString sentencia = SentenciaArticulos();
    for (qsizetype desde = 0; desde < codigos.size(); desde += kArticulosSentencia) {
        QVariantList valores;
        for (int i = 0; i < kArticulosSentencia; ++i)
            valores << codigos.at(std::min<qsizetype>(desde + i, codigos.size() - 1));
        ++fLecturasArticulos;
        // A failed statement leaves its articles to the warehouse module.
        Conexion.ReadRows(sentencia, valores, 5, [&](const QVariant* v) {
            TUnidadesLineaPedido u;
            const QString medida = v[1].toString().trimmed();
            const QString compra = v[2].toString().trimmed();
            u.Alternativa = TMDAlmacen::UsaUnidadAlternativa(*fActivas, compra);
            u.UnidadCantidad = TMDAlmacen::UnidadTextoCantidad(*fActivas, medida, compra);
            u.UnidadMedida = medida;
            u.ConFactores = true;
            u.FactorVenta = Numero(v[3]);
            u.FactorCompra = Numero(v[4]);
            fArticulos.insert(v[0].toString().trimmed().toUpper(), u);
        });
    }
}

TUnidadesLineaPedido TPendientesPedidoPagina::Unidades(fw::db::TDbConnection& Conexion, TMDAlmacen& Almacen,
                                                       int NumeroPedido, int Linea, const QString& Articulo)
{
    const QString codigo = Articulo.trimmed();
    const QString clave = codigo.toUpper();
    if (const auto it = fArticulos.constFind(clave); it != fArticulos.cend())
        return it.value();
    if (!fActivas)
        fActivas = Almacen.UnidadesAlternativasActivas(QStringLiteral("Compra"));
    // The line's page read, so that its articles are among those to read.
    LineaLeida(Conexion, NumeroPedido, Linea);
    TUnidadesLineaPedido u;
    if (codigo.isEmpty()) {
        // No article: no units.
        u.Alternativa = TMDAlmacen::UsaUnidadAlternativa(*fActivas, QString());
        u.UnidadCantidad = TMDAlmacen::UnidadTextoCantidad(*fActivas, QString(), QString());
        u.ConFactores = true;
    } else {
        if (fPorLeer.contains(clave)) {
            LeerArticulos(Conexion);
            if (const auto it = fArticulos.constFind(clave); it != fArticulos.cend())
                return it.value();
        }
        // Not an article of the pages read: what the warehouse module tells.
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
