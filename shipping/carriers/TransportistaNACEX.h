#pragma once
// NACEX over SOAP: every operation takes the user, the password and a list
// of texts, and answers a list of texts. The shipment goes as a positional
// list of 83 texts (putExpedicion), its labels are asked for by shipment
// code (getEtiqueta: lines of a printer-language label, or one PNG picture
// per item with the type "IMAGEN"), and the cancellation sends the code
// alone (cancelExpedicion). NACEX has no service-type query.
#include <QString>
#include <QStringList>

namespace TMDServiciosWebNACEX {

// The number of texts of the shipment list.
constexpr int kTextosExpedicionNACEX = 83;

// The shipment list of a note (position n at index n - 1). Throws
// std::runtime_error when the note cannot be read.
void ObtenerDatosEnvioNACEX(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QStringList& Lista,
                            double TotalAlbaran);

// A number as NACEX takes weights and amounts: "00000.000", "." for decimals.
QString NumeroNACEX(double Valor);
// The package count of the parameter: "0" characters before it up to three,
// cut to three.
QString BultosParametroNACEX(const QString& NumeroBultos);
// The shipment number inside the second answer text: the part between its
// first and second "/" (after the first "/" when there is no second one).
QString NumeroExpedicionNACEX(const QString& Texto);

void GenerarExpedicionNACEX(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                            double TotalAlbaran, int NumeroAlbaran);
void EliminarExpedicionNACEX(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                             int NumeroAlbaran);

} // namespace TMDServiciosWebNACEX
