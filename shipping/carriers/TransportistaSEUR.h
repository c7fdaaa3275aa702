#pragma once
// SEUR over SOAP: the pick-up document and the label document of a delivery
// note, the creation (a pick-up booked when the carrier works with
// "Puntual" pick-ups, then the labels), the cancellation and the service
// list of the public query service. The services' wire values (namespaces,
// operations, parameter names) stand in kValoresSEUR. The envelopes go in
// ISO-8859-1.
#include <QString>

class TMDServiciosWeb_DatosExpedicion;

namespace TMDServiciosWebSEUR {

// The pick-up document ("<![CDATA[…]]>") of a note, or "Error: No se ha
// especificado la cantidad de Bultos." when it has no packages. Values are
// escaped as XML character data. Throws std::runtime_error when the note
// cannot be read.
QString ObtenerDatosEnvioSEUR(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, int NumeroAlbaran,
                              const QString& ClaveAcceso);
// The label document: one "bulto" block per package of the record.
QString ObtenerDatosEtiquetaSEUR(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran,
                                 const TMDServiciosWeb_DatosExpedicion& Datos);

// A contact as two elements: up to 40 characters whole with "." as
// surname; a longer one split at 40.
QString ElementosContacto(const char* Nombre, const char* Apellidos, const QString& Texto);

void GenerarExpedicionSEUR(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran);
void EliminarExpedicionSEUR(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                            int NumeroAlbaran);
void ConsultarTiposServicioSEUR(const QString& CfgServicioWeb, QString& Resultado);

} // namespace TMDServiciosWebSEUR
