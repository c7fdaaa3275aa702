#pragma once
// UPS over REST with OAuth client credentials: a token, the shipment (its
// identification number), the label recovered for it, and the cancellation
// by identification number. UPS has no service-type query.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace TMDServiciosWebUPS {

// The shipment request of a note ("ShipmentRequest"). Throws
// std::runtime_error when the note cannot be read.
void ObtenerDatosEnvio_UPS_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);
// The label-recovery request of the note's shipment ("LabelRecoveryRequest").
void ObtenerDatosEtiqueta_UPS_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);

void GenerarExpedicionUPS(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran);
void EliminarExpedicionUPS(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran);

// The names UPS gives its service and packaging codes; empty for another code.
QString GetDescripcionServicioUPS(const QString& Codigo);
QString GetDescripcionEmbalajeUPS(const QString& Codigo);

// The pieces of an address as UPS takes them: characters 1-35, 36-70 and
// 71-98, empty pieces left out.
QStringList LineasDireccionUPS(const QString& Direccion);
// A phone as UPS takes it: the first of several numbers ("/" or "-"), no
// blanks, no dots.
QString TelefonoLimpioUPS(const QString& Telefono);

} // namespace TMDServiciosWebUPS
