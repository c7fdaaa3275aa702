#pragma once
// SEUR over REST: a bearer token asked with the account's password and
// client credentials (form-encoded), the shipment sent as JSON, its labels
// asked by the shipment's code (all kept, numbered 0, 1… when there are
// several), and the cancellation by code.
#include <QJsonObject>
#include <QString>

namespace TMDServiciosWebSEURREST {

// The shipment JSON of a note. Throws std::runtime_error when the note
// cannot be read.
void ObtenerDatosEnvioSEUR_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);
// The body of the token request: every value percent-encoded.
QByteArray CuerpoToken(const QString& CfgServicioWeb);
// The bearer token; empty with the reason ("Error: …") in Error.
QString ObtenerToken(const QString& CfgServicioWeb, QString& Error);

void GenerarExpedicionSEUR_REST(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                QString& Resultado, int NumeroAlbaran);
void EliminarExpedicionSEUR_REST(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran);

} // namespace TMDServiciosWebSEURREST
