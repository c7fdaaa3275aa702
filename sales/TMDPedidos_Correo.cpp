// A customer order mailed to its customer as a PDF, on the road every
// document printed over a template goes by mail
// (purchasing/CorreoDocumentosCompras.h): printed synchronously by the
// order confirmation listing into the run's private temporary folder,
// handed to the mail service, and removed afterwards.
#include "sales/TMDPedidos.h"

#include "printing/TfListadoImpreso.h"
#include "purchasing/CorreoDocumentosCompras.h"
#include "sales/TMDOfertas.h"
#include "sales/TfPEDILCNF.h"

bool TMDPedidos::EnviarPedidoPorEMail(int NumeroPedido, const QString& Opciones)
{
    using tmdOfertasCorreo::ValorOpcionCorreo;
    const TFilaListado pedido =
        TfListadoImpreso::Fila({QStringLiteral("CodigoCliente"), QStringLiteral("Fecha")},
                               QStringLiteral("FROM PEDIDO WHERE NumeroRegistro = ?"), {NumeroPedido});
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroPedido;
    envio.CodigoProveedor = pedido.Entero(QStringLiteral("CodigoCliente"));
    envio.Destinatario = QStringLiteral("Cliente");
    envio.Masivo = Opciones.contains(QLatin1String("Masivo"));
    envio.Fecha = pedido.Fecha(QStringLiteral("Fecha"));
    envio.TituloProgreso = QStringLiteral("Listado de Pedidos");
    envio.TextoImpresion = QStringLiteral("Imprimiendo Pedido en formato PDF...");
    envio.Clase = QStringLiteral("TfPEDILCNF");
    envio.NombreForm = QStringLiteral("fPEDILCNF");
    envio.TituloDerecho = TfPEDILCNF::Titulo();
    envio.OpcionesDerecho = QStringLiteral("Silenciosa");
    envio.Documento = QStringLiteral("Pedido");
    envio.TipoDocumento = QStringLiteral("Pedido");
    const int cliente = envio.CodigoProveedor;
    const QString impreso = ValorOpcionCorreo(Opciones, QStringLiteral("CodigoImpreso="));
    const QString tipo = ValorOpcionCorreo(Opciones, QStringLiteral("TipoDocumento="));
    envio.Preseleccionar = [=] {
        TPreseleccionConfirmacion& p = PreseleccionConfirmacion();
        p = TPreseleccionConfirmacion();
        p.DesdeRegistro = p.HastaRegistro = NumeroPedido;
        p.DesdeCliente = p.HastaCliente = cliente;
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
        p.CodigoImpreso = impreso;
        p.TipoDocumento = tipo;
    };
    // Whether the listing took it or never opened, the next opening shows
    // its own defaults.
    envio.OlvidarPreseleccion = [] { PreseleccionConfirmacion() = TPreseleccionConfirmacion(); };
    return EnviarDocumentoCompraPorEMail(envio);
}
