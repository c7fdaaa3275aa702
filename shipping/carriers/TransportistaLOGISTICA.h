#pragma once
// LOGISTICA over JSON: every request carries a header with the provider
// code, the request type and a checksum (the SHA-1 of the provider code,
// the packages, the request type and the access key; the key itself is
// never sent). The creation posts the expedition and keeps its id and PDF
// labels; the cancellation posts the expedition's id. LOGISTICA has no
// service-type query.
#include "platform/format/EscritorJSON.h"

#include <QByteArray>
#include <QString>

namespace TMDServiciosWebLOGISTICA {

// The checksum of a request: SHA-1, lower-case hexadecimal, of Usuario,
// Bultos and TipoPeticion as decimal integers, and ClaveAcceso.
QString ChecksumLOGISTICA(const QString& Usuario, int Bultos, int TipoPeticion, const QString& ClaveAcceso);

// The members Header and Expeditions of a note's creation, written into
// the object open in Envio. Throws std::runtime_error when the note cannot
// be read or a parameter is not a number.
void ObtenerDatosEnvioLOGISTICA(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, fw::TEscritorJSON& Envio,
                                int NumeroAlbaran, const QString& ClaveAcceso);
// The whole creation body.
QByteArray CuerpoEnvioLOGISTICA(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, int NumeroAlbaran,
                                const QString& ClaveAcceso);
// The whole cancellation body.
QByteArray CuerpoAnulacionLOGISTICA(const QString& Usuario, const QString& IdEnvio, const QString& ClaveAcceso);

void GenerarExpedicionLOGISTICA(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                QString& Resultado, int NumeroAlbaran);
void EliminarExpedicionLOGISTICA(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran);

} // namespace TMDServiciosWebLOGISTICA
