#pragma once
// DHL Express over SOAP: the shipment request of a delivery note, its
// creation (ids and labels stored), the cancellation of a courier pick-up
// and the products offered (the rate request). The service's wire values
// (namespaces, operations, SOAPAction) stand in kValoresDHLExpress.
#include <QString>

namespace TMDServiciosWebDHLExpress {

// The XML content of the shipment request of a note (the security header
// apart). Throws std::runtime_error when the note cannot be read.
QString ObtenerDatosEnvioDHLExpress(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, double TotalAlbaran);
// The WS-Security header with the user-name token "UsernameToken-5"; the
// nonce and creation time configured, else made now.
QString CabeceraSeguridad(const QString& CfgServicioWeb);
// The shipment's date and time with the local offset of that date
// ("2026-01-15T10:00:00GMT+01:00").
QString MarcaTiempoEnvio(const QDate& Fecha, const QTime& Hora);

void GenerarExpedicionDHLExpress(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                 QString& Resultado, double TotalAlbaran, int NumeroAlbaran);
void EliminarExpedicionDHLExpress(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                  int NumeroAlbaran);
void ConsultarTiposServicioDHLExpress(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                      QString& Resultado, double TotalAlbaran, int NumeroAlbaran);

} // namespace TMDServiciosWebDHLExpress
