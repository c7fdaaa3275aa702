// The receipt lines that answered a purchase-order line, in the detail
// grid window: the order window's "received quantity" detail.
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "purchasing/TMDCompras.h"
#include "tools/TfGENEVDET.h"

// Shows which goods receipt lines were booked against one line of a purchase order, in a generic
// detail window. The window's caption, columns and totals are set first, then its own query is
// filled and opened, and only a query that opened is shown. A failure ends in a notice and no
// window.
void TMDCompras::VerDetalleCantidadRecibida(int NumeroPedido, int Linea)
{
    TfGENEVDET detalle;
    detalle.SetCaption(QStringLiteral("Detalle de Recepciones del Pedido/Línea: ") + QString::number(NumeroPedido)
                       + QLatin1Char('/') + QString::number(Linea));
    // The quantity column is totalled, which gives the received quantity that the rows explain.
    detalle.CamposTotalizadores = QStringLiteral("Cantidad");
    detalle.SetColumnas({{QStringLiteral("NumeroRegistro"), QStringLiteral("N.Registro")},
                         {QStringLiteral("Linea"), QStringLiteral("Línea")},
                         {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
                         {QStringLiteral("CodigoAlmacenEntrada"), QStringLiteral("AL")},
                         {QStringLiteral("Cantidad"), QStringLiteral("Cantidad")},
                         {QStringLiteral("NumeroLote"), QStringLiteral("Lote")},
                         {QStringLiteral("NumeroFactura"), QStringLiteral("N.Factura")},
                         {QStringLiteral("Version"), QStringLiteral("Versión")}});
    // A line whose header went missing still counts as received: it shows
    // without a date.
    detalle.QueryDetalle->SetSQLText(
        QStringLiteral("SELECT L.NumeroRegistro, L.Linea, E.Fecha, L.CodigoAlmacenEntrada, L.Cantidad, L.NumeroLote, "
                       "L.NumeroFactura, L.Version FROM LENTRADA L "
                       "LEFT JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro "
                       "WHERE L.NumeroPedido = ? AND L.LineaPedido = ? ORDER BY L.NumeroRegistro, L.Linea"));
    // The values follow the order of the question marks in the SQL: order number first, then order
    // line.
    detalle.QueryDetalle->Params = {NumeroPedido, Linea};
    // The query is opened with "Silencio", and the notice below is this method's own word on a
    // failure.
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!"));
        return;
    }
    detalle.Mostrar(detalle.QueryDetalle);
}
