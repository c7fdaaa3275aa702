// An offer mailed to its customer as a PDF, on the road every document
// printed over a template goes by mail (purchasing/CorreoDocumentosCompras.h):
// printed synchronously by the offer document listing into the run's private
// temporary folder, handed to the mail service, and removed afterwards.
#include "sales/TMDOfertas.h"

#include "printing/TfListadoImpreso.h"
#include "purchasing/CorreoDocumentosCompras.h"
#include "sales/TfOCLILDOF.h"

namespace tmdOfertasCorreo {

// The value after Clave in the options, up to the next ",".
QString ValorOpcionCorreo(const QString& Opciones, const QString& Clave)
{
    const qsizetype i = Opciones.indexOf(Clave);
    if (i < 0)
        return QString();
    const qsizetype desde = i + Clave.size();
    const qsizetype coma = Opciones.indexOf(u',', desde);
    return Opciones.mid(desde, coma < 0 ? -1 : coma - desde);
}

} // namespace tmdOfertasCorreo

bool TMDOfertas::EnviarOfertaPorEMail(int NumeroOferta, const QString& Opciones)
{
    using tmdOfertasCorreo::ValorOpcionCorreo;
    const TFilaListado oferta = TfListadoImpreso::Fila(
        {QStringLiteral("CodigoCliente"), QStringLiteral("CodigoAgente"), QStringLiteral("FechaOferta"),
         QStringLiteral("CodigoResponsableCuenta")},
        QStringLiteral("FROM OFERTA WHERE NumeroOferta = ?"), {NumeroOferta});
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroOferta;
    envio.CodigoProveedor = oferta.Entero(QStringLiteral("CodigoCliente"));
    envio.Destinatario = QStringLiteral("Cliente");
    envio.Masivo = Opciones.contains(QLatin1String("Masivo"));
    envio.Fecha = oferta.Fecha(QStringLiteral("FechaOferta"));
    envio.TituloProgreso = QStringLiteral("Listado de Ofertas");
    envio.TextoImpresion = QStringLiteral("Imprimiendo Oferta en formato PDF...");
    envio.Clase = QStringLiteral("TfOCLILDOF");
    envio.NombreForm = QStringLiteral("fOCLILDOF");
    envio.TituloDerecho = TfOCLILDOF::Titulo();
    envio.OpcionesDerecho = QStringLiteral("Silenciosa");
    envio.Documento = QStringLiteral("Oferta");
    envio.TipoDocumento = QStringLiteral("Oferta");
    const int cliente = envio.CodigoProveedor;
    const int agente = oferta.Entero(QStringLiteral("CodigoAgente"));
    const int responsable = oferta.Entero(QStringLiteral("CodigoResponsableCuenta"));
    const QString impreso = ValorOpcionCorreo(Opciones, QStringLiteral("CodigoImpreso="));
    const QString tipo = ValorOpcionCorreo(Opciones, QStringLiteral("TipoDocumento="));
    envio.Preseleccionar = [=] {
        TSeleccionInicialOfertas& p = SeleccionInicialOfertas();
        p = TSeleccionInicialOfertas();
        p.DesdeOferta = p.HastaOferta = NumeroOferta;
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
        p.DesdeCliente = p.HastaCliente = cliente;
        p.DesdeAgente = p.HastaAgente = agente;
        p.DesdeResponsable = p.HastaResponsable = responsable;
        p.CodigoImpreso = impreso;
        p.TipoDocumento = tipo;
    };
    // Whether the listing took it or never opened, the next opening shows
    // its own defaults.
    envio.OlvidarPreseleccion = [] { SeleccionInicialOfertas() = TSeleccionInicialOfertas(); };
    return EnviarDocumentoCompraPorEMail(envio);
}
