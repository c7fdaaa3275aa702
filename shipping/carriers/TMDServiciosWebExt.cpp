// The hooks' default: nothing changed.
#include "shipping/carriers/TMDServiciosWebExt.h"

namespace TMDServiciosWebExt {

void ObtenerDatosExpedicionAlbaran(int, TMDServiciosWeb_DatosExpedicion&, const QString&) { }

void ObtenerLineasDetalleExpedicionAlbaran(int, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas)
{
    Lineas.clear();
}

QString ObtenerDatosEnvioDHLExpress(const QString&, int, double)
{
    return QString();
}

void ObtenerDatosEnvioSEUR(const QString&, const QString&, QString& Documento, int, const QString&) { Documento.clear(); }
void ObtenerDatosEnvioSEUR_REST(const QString&, int, QJsonObject&) { }

} // namespace TMDServiciosWebExt
