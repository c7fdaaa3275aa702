#pragma once
// The carriers' hooks: a routine of the carrier module whose name stands in
// TMDServiciosWeb::RutinasRedefinidas (":" + name + ":") hands its
// arguments to the hook of the same name here and does none of its own
// work. The program fills the registry nowhere; without an extension a
// hook leaves what it is given as it is: a text result is empty, a list
// result an empty list, an object passed in unchanged.
//
// Requests of the SOAP carriers are carried as the XML content of their
// operation (a text); those of the REST carriers as JSON objects; the
// positional lists of LANGARRI and NACEX as lists of texts.
#include "shipping/carriers/DatosExpedicion.h"

#include <QJsonObject>
#include <QStringList>

namespace TMDServiciosWebExt {

// The names of every redefinable routine, in the order the module lists them.
const QStringList& NombresRutinasRedefinibles();

void ObtenerDatosExpedicionAlbaran(int NumeroAlbaran, TMDServiciosWeb_DatosExpedicion& Datos,
                                   const QString& OpcionesNombre);
void ObtenerLineasDetalleExpedicionAlbaran(int NumeroAlbaran, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas);
// The content of DHL Express's shipment request; empty by default.
QString ObtenerDatosEnvioDHLExpress(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, double TotalAlbaran);

void ObtenerDatosEnvioARGITRANSRDA(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado);
void ObtenerDatosEnvioDACHSER(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado);
void ObtenerDatosEnvioASM(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Resultado,
                          int NumeroAlbaran);
void ObtenerDatosEnvioSENDING(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Resultado,
                              int NumeroAlbaran);
void ObtenerDatosEnvioSEUR(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Documento,
                           int NumeroAlbaran, const QString& ClaveAcceso);
void ObtenerDatosEnvioDHLParcel(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Envio);
void ObtenerDatosEnvioLOGISTICA(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QJsonObject& Envio,
                                int NumeroAlbaran, const QString& ClaveAcceso);
void ObtenerDatosEnvioSEUR_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);
void ObtenerDatosEnvio_UPS_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);
void ObtenerDatosEtiqueta_UPS_REST(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QJsonObject& Peticion);
void ObtenerDatosEnvioLANGARRI(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QStringList& Parametros,
                               double TotalAlbaran, int NumeroAlbaran, const QString& ClaveAcceso);
void ObtenerDatosEnvioNACEX(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QStringList& Lista,
                            double TotalAlbaran);
void ObtenerDatosEnvioMRW(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Envio);
void ObtenerListaBultosMRW(int NumeroAlbaran, QString& Bultos);
void ObtenerNotificacionesMRW(const QString& CanalNotificacion, const QString& TipoNotificacion,
                              QString& Notificaciones, const QString& Telefono, const QString& Email);
void ObtenerDatosEnvioTOURLINE(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Peticion,
                               double TotalAlbaran);
void ObtenerDatosEnvioXPO(const QString& CfgEtiquetaServicioWeb, const QString& Usuario, QString& Peticion,
                          int NumeroAlbaran, const QString& ClaveAcceso);

} // namespace TMDServiciosWebExt
