// The warning given when stock about to leave a warehouse would run out or
// fall below the article's minimum or reorder point. It never stops the
// movement: it warns (in silent processing the warning joins the process
// messages).
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Mensajes.h"

using namespace consultasAlmacen;

void TMDAlmacen::ComprobacionAlertaStockArticulo(const TAlertaStock& Alerta)
{
    const QString modo = Parametro(QStringLiteral("AlertaStockArticulo"));
    if (Alerta.CodigoArticulo.isEmpty() || modo.isEmpty() || modo == QLatin1String("Ninguna"))
        return;
    const QList<QVariantList> articulo =
        Filas(this, QStringLiteral("SELECT Comportamiento, StockMinimo, PuntoPedido FROM ARTICULO WHERE Codigo = ?"),
              {Alerta.CodigoArticulo});
    if (articulo.isEmpty())
        return;
    const QString comportamiento = articulo.first().value(0).toString().trimmed();
    if (comportamiento == QLatin1String("Sin Stock") || comportamiento == QLatin1String("Sin Movimientos"))
        return;
    // Under warehouse control, only where the article is set up.
    if (ControlAlmacenes() && !Alerta.CodigoAlmacen.isEmpty()) {
        bool correcta = false;
        const QList<QVariantList> fila = Filas(
            this, QStringLiteral("SELECT CodigoArticulo FROM ALMACEN WHERE CodigoArticulo = ? AND CodigoAlmacen = ?"),
            {Alerta.CodigoArticulo, Alerta.CodigoAlmacen}, &correcta);
        if (!correcta || fila.isEmpty())
            return;
    }
    const QString texto = QStringLiteral("Alerta: Artículo ") + Alerta.CodigoArticulo;
    if (modo == QLatin1String("Sin Stock")) {
        const double queda = StockArticulo(Alerta.CodigoArticulo, Alerta.CodigoAlmacen, Alerta.Version,
                                           Alerta.NumeroLote, Alerta.Ubicacion)
                             - Alerta.Cantidad;
        if (queda < 0)
            MensajeAviso(texto + QStringLiteral(" sin stock"));
        return;
    }
    const bool minimo = modo == QLatin1String("Bajo Minimo");
    if (!minimo && modo != QLatin1String("Punto Pedido"))
        return;
    const double actual = ControlAlmacenes() && !Alerta.CodigoAlmacen.isEmpty()
                              ? StockAlmacen(Alerta.CodigoArticulo, Alerta.CodigoAlmacen)
                              : StockArticulo(Alerta.CodigoArticulo);
    const double queda = actual - Alerta.Cantidad;
    const double limite = Numero(articulo.first().value(minimo ? 1 : 2));
    if (queda < limite)
        MensajeAviso(texto + (minimo ? QStringLiteral(" bajo stock mínimo") : QStringLiteral(" bajo punto de pedido")));
}
