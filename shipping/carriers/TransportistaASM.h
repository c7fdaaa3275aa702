#pragma once
// ASM over SOAP: its "b2b" service takes one XML document per operation and
// answers one. The request document of a delivery note, the creation (ids
// stored as soon as ASM accepts, then the labels) and the cancellation.
// The service's wire values (namespace, operations, SOAPAction, the
// document's element names) stand in kValoresASM and kCamposASM.
#include <QString>

namespace TMDServiciosWebASM {

// The request document of "GrabaServicios" for a note, its values escaped
// as XML character data; or "Error: No se ha especificado la cantidad de
// Bultos." when neither the NumeroBultos parameter nor the note gives
// packages. Throws std::runtime_error when the note cannot be read or the
// service type is not a whole number.
void ObtenerDatosEnvioASM(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Resultado,
                          int NumeroAlbaran);
// The document of "Anula" for a shipment.
QString DocumentoAnulacionASM(const QString& Usuario, const QString& IdEnvio);

void GenerarExpedicionASM(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran);
void EliminarExpedicionASM(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran);

} // namespace TMDServiciosWebASM
