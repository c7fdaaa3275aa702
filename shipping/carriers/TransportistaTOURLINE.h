#pragma once
// TOURLINE over SOAP: the expedition request of a delivery note, the
// expedition with its labels (text or PDF), the cancellation and the list
// of the services the customer may use. Every call carries the UserId and
// Password headers. The service's wire values (namespace, operations,
// SOAPAction, the request's fields in order) stand in kValoresTOURLINE and
// kCamposExpedicionTOURLINE.
#include <QString>

namespace TMDServiciosWebTOURLINE {

// The content of the expedition request (the children of its "request"
// element, values escaped). Throws std::runtime_error when the note cannot
// be read.
QString ObtenerDatosEnvioTOURLINE(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, double TotalAlbaran);
// The UserId and Password headers, the password in the clear.
QString CabecerasAutenticacion(const QString& CfgServicioWeb);

void GenerarExpedicionTOURLINE(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                               QString& Resultado, double TotalAlbaran, int NumeroAlbaran);
void EliminarExpedicionTOURLINE(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran);
// One line "<code>-<description>" per service of shipment type "E", in
// the answer's order, joined by CR LF.
void ConsultarTiposServicioTOURLINE(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                    QString& Resultado);

} // namespace TMDServiciosWebTOURLINE
