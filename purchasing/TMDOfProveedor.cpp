// Ordered and pending quantities of supplier-offer lines.
#include "purchasing/TMDOfProveedor.h"

#include "purchasing/TfListadoDocumentoCompras.h"

namespace tmdOfProveedor {

// The offer line's state and quantity and what the orders took; false when
// the line does not exist.
bool LeerLineaOferta(int NumeroOferta, int Linea, QString& Estado, double& Cantidad, double& Pedida)
{
    const TFilaCompras l = TfListadoDocumentoCompras::Fila(
        {QStringLiteral("Estado"), QStringLiteral("Cantidad")},
        QStringLiteral("FROM LOFERTAP WHERE NumeroOferta = ? AND Linea = ?"), {NumeroOferta, Linea});
    if (!l.Contiene(QStringLiteral("Estado")))
        return false;
    Estado = l.Texto(QStringLiteral("Estado"));
    Cantidad = l.Real(QStringLiteral("Cantidad"));
    Pedida = TfListadoDocumentoCompras::Fila({QStringLiteral("COALESCE(SUM(Cantidad), 0) AS Pedida")},
                                             QStringLiteral("FROM LPEDIDOC WHERE NumeroOferta = ? AND LineaOferta = ?"),
                                             {NumeroOferta, Linea})
                 .Real(QStringLiteral("Pedida"));
    return true;
}

} // namespace tmdOfProveedor

double TMDOfProveedor::CantidadPteRecibirOferta(int NumeroOferta, int Linea)
{
    QString estado;
    double cantidad = 0, pedida = 0;
    if (NumeroOferta == 0 || !tmdOfProveedor::LeerLineaOferta(NumeroOferta, Linea, estado, cantidad, pedida)
        || estado != QLatin1String("Ofertada"))
        return 0;
    return cantidad - pedida > 0 ? cantidad - pedida : 0;
}

double TMDOfProveedor::CantidadRecibidaOferta(int NumeroOferta, int Linea)
{
    QString estado;
    double cantidad = 0, pedida = 0;
    return tmdOfProveedor::LeerLineaOferta(NumeroOferta, Linea, estado, cantidad, pedida) ? pedida : 0;
}
