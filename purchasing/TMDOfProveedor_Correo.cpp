// Supplier offers and requests for quotation mailed to their supplier as
// PDF files printed by their printouts, on the purchasing documents' one
// road of mail.
#include "purchasing/CorreoDocumentosCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROLDOF.h"
#include "purchasing/TfOPROLDSO.h"

namespace tmdOfProveedorCorreo {

// Both mails hand over this one title, so a change to its text changes the right looked up for
// offers and for requests alike.
const QString kTituloDerecho = QStringLiteral("Listado de Documento de Oferta a Proveedor");

// The suffix of the supplier's template keys for the offer's state.
QString SufijoEstadoOferta(int NumeroOferta, const QString& EstadoGlobal)
{
    // Only the exact text "Resuelta" leads to the line lookup. Every other state, an empty one
    // included, gives the empty suffix.
    if (EstadoGlobal != QLatin1String("Resuelta"))
        return QString();
    // One refused line is enough, so the query stops at the first it finds. A resolved offer with
    // three lines, one of them "Denegada", prints as "Denegada"; with none refused, or with no
    // lines at all, it prints as "Aceptada".
    const TFilaCompras denegada =
        TfListadoDocumentoCompras::Fila({QStringLiteral("Linea")},
                                        QStringLiteral("FROM LOFERTAP WHERE NumeroOferta = ? AND Estado = ? ORDER BY "
                                                       "Linea LIMIT 1"),
                                        {NumeroOferta, QStringLiteral("Denegada")});
    return denegada.Contiene(QStringLiteral("Linea")) ? QStringLiteral("Denegada") : QStringLiteral("Aceptada");
}

} // namespace tmdOfProveedorCorreo

// Reads the offer's header, fills a TEnvioDocumentoCompra with texts, form names and two
// callbacks, and answers with what EnviarDocumentoCompraPorEMail returns. The callbacks carry the
// choice of document to the printout through shared selection objects rather than through
// parameters.
bool TMDOfProveedor::EnviarOfertaPorEMail(int NumeroOferta)
{
    const TFilaCompras oferta = TfListadoDocumentoCompras::Fila(
        {QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha"), QStringLiteral("EstadoGlobal")},
        QStringLiteral("FROM OFERTAP WHERE NumeroOferta = ?"), {NumeroOferta});
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroOferta;
    envio.CodigoProveedor = oferta.Entero(QStringLiteral("CodigoProveedor"));
    envio.Fecha = oferta.Fecha(QStringLiteral("Fecha"));
    envio.TituloProgreso = QStringLiteral("Listado de Oferta");
    envio.TextoImpresion = QStringLiteral("Imprimiendo Oferta en formato PDF...");
    envio.Clase = QStringLiteral("TfOPROLDOF");
    envio.NombreForm = QStringLiteral("fOPROLDOF");
    envio.TituloDerecho = tmdOfProveedorCorreo::kTituloDerecho;
    envio.Documento = QStringLiteral("Oferta");
    envio.TipoDocumento = QStringLiteral("Oferta");
    // A plain copy for the callback below, so that it captures an int and not a reference to the
    // envio that holds the callback itself.
    const int proveedor = envio.CodigoProveedor;
    // An offer not resolved prints with no suffix, whatever an earlier
    // mail left.
    const QString sufijo =
        tmdOfProveedorCorreo::SufijoEstadoOferta(NumeroOferta, oferta.Texto(QStringLiteral("EstadoGlobal")));
    // Everything is captured by value, so the callback does not depend on this method's locals.
    // Equal lower and upper limits narrow the printout to this one offer and its supplier.
    envio.Preseleccionar = [NumeroOferta, proveedor, sufijo] {
        TSeleccionInicialOfertasProveedor& p = SeleccionInicialOfertasProveedor();
        p.DesdeOferta = NumeroOferta;
        p.HastaOferta = NumeroOferta;
        p.DesdeProveedor = proveedor;
        p.HastaProveedor = proveedor;
        // The date limits are wide on purpose: the offer number does the choosing, and a narrower
        // range could shut out the very offer being mailed.
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
        // The suffix lives in a shared place that the callback below does not reset, so each offer
        // mail has to write its own, the empty one too.
        SufijoImpresoOferta() = sufijo;
    };
    // Only the two offer numbers go back to 0. Supplier, dates and suffix keep the values of this
    // mail until the next preselection overwrites them.
    envio.OlvidarPreseleccion = [] {
        SeleccionInicialOfertasProveedor().DesdeOferta = 0;
        SeleccionInicialOfertasProveedor().HastaOferta = 0;
    };
    return EnviarDocumentoCompraPorEMail(envio);
}

// Works as the offer mail does, with the request's own form and selection object. EstadoGlobal is
// not read here, because no template suffix depends on a request's state.
bool TMDOfProveedor::EnviarSolicitudPorEMail(int NumeroSolicitud)
{
    const TFilaCompras solicitud =
        TfListadoDocumentoCompras::Fila({QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
                                        QStringLiteral("FROM SOLICTD WHERE NumeroSolicitud = ?"), {NumeroSolicitud});
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroSolicitud;
    envio.CodigoProveedor = solicitud.Entero(QStringLiteral("CodigoProveedor"));
    envio.Fecha = solicitud.Fecha(QStringLiteral("Fecha"));
    envio.TituloProgreso = QStringLiteral("Listado de Solicitud");
    envio.TextoImpresion = QStringLiteral("Imprimiendo Solicitud en formato PDF...");
    envio.Clase = QStringLiteral("TfOPROLDSO");
    envio.NombreForm = QStringLiteral("fOPROLDSO");
    envio.TituloDerecho = tmdOfProveedorCorreo::kTituloDerecho;
    envio.Documento = QStringLiteral("Solicitud Oferta");
    envio.TipoDocumento = QStringLiteral("Solicitud de Oferta");
    const int proveedor = envio.CodigoProveedor;
    // Fills the requests' own selection object, separate from that of the offers, so preparing one
    // kind of mail leaves the limits of the other alone.
    envio.Preseleccionar = [NumeroSolicitud, proveedor] {
        TSeleccionInicialSolicitudesOferta& p = SeleccionInicialSolicitudesOferta();
        p.DesdeSolicitud = NumeroSolicitud;
        p.HastaSolicitud = NumeroSolicitud;
        p.DesdeProveedor = proveedor;
        p.HastaProveedor = proveedor;
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
    };
    // As with offers, only the document numbers return to 0; the supplier and the dates stay until
    // they are set again.
    envio.OlvidarPreseleccion = [] {
        SeleccionInicialSolicitudesOferta().DesdeSolicitud = 0;
        SeleccionInicialSolicitudesOferta().HastaSolicitud = 0;
    };
    return EnviarDocumentoCompraPorEMail(envio);
}
