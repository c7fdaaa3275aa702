#pragma once
// DACHSER and ARGITRANSRDA: the shipment goes as one text record whose
// fields the delivery note's shipment parameters describe, one line each
// ("Nombre=Clase|Campo|Tipo|Longitud|Formato"). DACHSER writes it as a
// ".csv" file and ARGITRANSRDA as a ".txt" file (Windows-1252, CR LF) into
// the folder the carrier's program reads; DACHSER over SOAP also uploads the
// file to DACHSER's services, asks for the result and keeps its label. The
// services' wire values stand in kValoresDACHSER.
//
// Classes of a field: "C" a property of the shipment record (or
// "NumeroAlbaran"), "X" a column of the note's ALBARAN row (a plain column
// name only, checked against the table), "D" the text itself; any other
// class gives an empty field.
#include <QString>

namespace TMDServiciosWebDACHSER {

// One field's value formatted by its type: "ftString" cut to Longitud,
// "ftInteger" padded with zeros to Longitud then cut, "ftFloat" and
// "ftDateTime" written with the picture Formato; any other type leaves the
// value as it is. Throws std::runtime_error when Longitud is not a whole
// number (ftString, ftInteger) or the value is not a date (ftDateTime).
void FormatearCampoDACHSER(const QString& Valor, const QString& Tipo, const QString& Formato,
                           const QString& Longitud, QString& Resultado);
void FormatearCampoARGITRANSRDA(const QString& Valor, const QString& Tipo, const QString& Formato,
                                const QString& Longitud, QString& Resultado);

// The record of a note appended to Resultado: each non-empty field followed
// by ";" (DACHSER) or "|" (ARGITRANSRDA), that sign inside a value written
// as ",". Throws std::runtime_error when a field cannot be made (its text
// says which and why); nothing is appended then.
void ObtenerDatosEnvioDACHSER(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado);
void ObtenerDatosEnvioARGITRANSRDA(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado);

// The record written as "<NumeroAlbaran>_<yyyyMMddhhmmsszzz><Extension>" in
// Carpeta, whole or not at all (a temporary name renamed once written).
// False with the reason in Motivo.
bool EscribirArchivoRegistro(const QString& Carpeta, int NumeroAlbaran, const QString& Extension,
                             const QString& Registro, QString& Archivo, QString& Motivo);

void GenerarExpedicionDACHSER(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                              QString& Resultado, int NumeroAlbaran);
void GenerarExpedicionARGITRANSRDA(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                   QString& Resultado, int NumeroAlbaran);
void GenerarExpedicionDACHSER_SOAP(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                   QString& Resultado, int NumeroAlbaran);

void EliminarExpedicionDACHSER(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                               int NumeroAlbaran);
void EliminarExpedicionARGITRANSRDA(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                    int NumeroAlbaran);
void EliminarExpedicionDACHSER_SOAP(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                    int NumeroAlbaran);

} // namespace TMDServiciosWebDACHSER
