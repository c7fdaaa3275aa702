#pragma once
// XPO: one SOAP operation books the shipment and answers its consignment
// and the address of its PDF label, which the program downloads. XPO
// offers no cancellation: the note is reset here and the user reminded to
// phone. The request's field names, in their order, stand in the wire
// table of the unit (kCamposPeticionXPO, kCamposExpedicionXPO).
#include <QString>

namespace TMDServiciosWebXPO {

// The content of the booking request (the "request" element and its
// nested "expedicion"), every value escaped. Throws std::runtime_error
// when the note cannot be read.
QString ObtenerDatosEnvioXPO(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, int NumeroAlbaran,
                             const QString& ClaveAcceso);

// A weight as "0000.00" with "." for decimals (12.5 → "0012.50").
QString PesoXPO(double Peso);

// The label's address in a Cuerpo: the text before its first "<", without
// blanks or control characters at either end.
QString DireccionEtiquetaXPO(const QString& Cuerpo);

void GenerarExpedicionXPO(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran);
void EliminarExpedicionXPO(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran);

} // namespace TMDServiciosWebXPO
