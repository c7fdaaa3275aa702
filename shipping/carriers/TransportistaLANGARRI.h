#pragma once
// LANGARRI over SOAP: the 58 text parameters of a shipment ("GrabarEnvio"),
// the creation (ids stored as soon as LANGARRI accepts, then the labels of
// "EtiquetaEnvio") and the cancellation ("BorrarEnvio"). The parameters'
// names in their order, the namespace and the operations stand in
// kParametrosLANGARRI and kValoresLANGARRI.
#include <QString>
#include <QStringList>

namespace TMDServiciosWebLANGARRI {

// The names of GrabarEnvio's parameters in the order the service declares
// them.
const QStringList& NombresParametrosLANGARRI();

// The 58 values of GrabarEnvio for a note (those it does not fill empty).
// Throws std::runtime_error when the note cannot be read.
void ObtenerDatosEnvioLANGARRI(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QStringList& Parametros,
                               double TotalAlbaran, int NumeroAlbaran, const QString& ClaveAcceso);

void GenerarExpedicionLANGARRI(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                               double TotalAlbaran, int NumeroAlbaran);
void EliminarExpedicionLANGARRI(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran);

} // namespace TMDServiciosWebLANGARRI
