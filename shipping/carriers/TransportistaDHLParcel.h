#pragma once
// DHL Parcel over REST: every operation first asks a token with the
// account's user and password, then calls the service with it as a bearer
// token. The shipment is posted as JSON (its tracking number and label
// kept), the cancellation is a GET of the tracking number. DHL Parcel has
// no service-type query.
#include "platform/format/EscritorJSON.h"

#include <QByteArray>
#include <QString>

namespace TMDServiciosWebDHLParcel {

// The members of a note's shipment, written in DHL Parcel's order into the
// object open in Envio. Throws std::runtime_error when the note cannot be
// read or a package count or weight parameter is not a number.
void ObtenerDatosEnvioDHLParcel(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, fw::TEscritorJSON& Envio);
// The whole shipment body (the members above in one object).
QByteArray CuerpoEnvioDHLParcel(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran);

// The body of the token request: user and password.
QByteArray CuerpoTokenDHLParcel(const QString& CfgServicioWeb);
// The token: the answer's body without its double quotes. Empty with the
// reason ("Error: <status> - …") in Error when DHL Parcel does not answer
// 200 with a body.
QString ObtenerTokenDHLParcel(const QString& CfgServicioWeb, QString& Error);

// The pause before each request, in ms: five times the wait after a label
// (5000 unless that wait is changed; 0 in the tests).
int PausaDHLParcelMs();

void GenerarExpedicionDHLParcel(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                QString& Resultado, int NumeroAlbaran);
void EliminarExpedicionDHLParcel(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran);

} // namespace TMDServiciosWebDHLParcel
