#pragma once
// The carriers' hooks: a routine of the carrier module whose name stands in
// TMDServiciosWeb::RutinasRedefinidas (":" + name + ":") hands its
// arguments to the hook of the same name here and does none of its own
// work. The program fills the registry nowhere; without an extension a
// hook leaves what it is given as it is.
#include "shipping/carriers/DatosExpedicion.h"

#include <QJsonObject>

namespace TMDServiciosWebExt {

void ObtenerDatosExpedicionAlbaran(int NumeroAlbaran, TMDServiciosWeb_DatosExpedicion& Datos,
                                   const QString& OpcionesNombre);
void ObtenerLineasDetalleExpedicionAlbaran(int NumeroAlbaran, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas);
// The content of DHL Express's shipment request; empty by default.
QString ObtenerDatosEnvioDHLExpress(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, double TotalAlbaran);

void ObtenerDatosEnvioSEUR(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Documento,
                           int NumeroAlbaran, const QString& ClaveAcceso);
void ObtenerDatosEnvioSEUR_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);

} // namespace TMDServiciosWebExt
