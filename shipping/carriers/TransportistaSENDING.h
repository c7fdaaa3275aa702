#pragma once
// SENDING: the shipment travels as an XML document inside a CDATA section
// of a SOAP text parameter; the label comes back as a ZPL text or as the
// address of a PDF that the program downloads. The service's wire values
// (namespace, operations, parameter names) stand in kValoresSENDING.
#include <QString>

namespace TMDServiciosWebSENDING {

// The shipment document ("<![CDATA[…]]>") of a note, or "Error: No se ha
// especificado la cantidad de Bultos." when it has no packages. Throws
// std::runtime_error when the note cannot be read.
QString ObtenerDatosEnvioSENDING(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, int NumeroAlbaran);

// A weight in whole kilos: halves go to the even neighbour (2.5 → 2, 3.5 → 4).
long long KilosSENDING(double Peso);

// The shipment number of an accepted answer: the second word when it holds
// "OK", else what follows "ERRORES " (up to a further "ERRORES ").
QString NumeroExpedicionSENDING(const QString& Respuesta);

void GenerarExpedicionSENDING(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                              int NumeroAlbaran);
void EliminarExpedicionSENDING(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                               int NumeroAlbaran);

} // namespace TMDServiciosWebSENDING
