#pragma once
// MRW over SOAP: the shipment request of a delivery note (with its packages
// and the recipient's notification), the shipment with its label, and the
// cancellation. Every call carries the AuthInfo header (franchise,
// subscriber, department, user and password). The service's wire values
// (namespace, operations, SOAPAction, the request's fields in order) stand
// in kValoresMRW and kCamposEnvioMRW.
#include <QString>

namespace TMDServiciosWebMRW {

// The content of the shipment request (the children of its "request"
// element, values escaped). Throws std::runtime_error when the note
// cannot be read.
QString ObtenerDatosEnvioMRW(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran);
// One BultoRequest per package of the note's packing list (made first when
// the note has none): one per line, or one per container when the list has
// containers. A list that cannot be read gives no package.
QString ObtenerListaBultosMRW(int NumeroAlbaran);
// At most one NotificacionRequest: channel "1" with an e-mail notifies its
// first address, else channel "2" with a telephone notifies it; else none.
QString ObtenerNotificacionesMRW(const QString& CanalNotificacion, const QString& TipoNotificacion,
                                 const QString& Telefono, const QString& Email);
// The AuthInfo header of the calls, the password in the clear.
QString CabeceraAutenticacion(const QString& CfgServicioWeb);

void GenerarExpedicionMRW(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran);
void EliminarExpedicionMRW(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran);

} // namespace TMDServiciosWebMRW
