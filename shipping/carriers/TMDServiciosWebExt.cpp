// The hooks' default: nothing changed, nothing added.
#include "shipping/carriers/TMDServiciosWebExt.h"

namespace TMDServiciosWebExt {

// The list is built on the first call and lives until the program ends, so a caller may keep the
// reference instead of copying the list.
const QStringList& NombresRutinasRedefinibles()
{
    // A name here has to match, letter for letter, what the routine hands to
    // TMDServiciosWeb::EsRutinaRedefinida, as the ASM routine does with ObtenerDatosEnvioASM; that
    // lookup tells upper from lower case.
    static const QStringList nombres{
        QStringLiteral("ObtenerDatosEnvioARGITRANSRDA"), QStringLiteral("ObtenerDatosEnvioASM"),
        QStringLiteral("ObtenerDatosEnvioDACHSER"),      QStringLiteral("ObtenerDatosEnvioDHLExpress"),
        QStringLiteral("ObtenerDatosEnvioDHLParcel"),    QStringLiteral("ObtenerDatosEnvioLANGARRI"),
        QStringLiteral("ObtenerDatosEnvioMRW"),          QStringLiteral("ObtenerDatosEnvioNACEX"),
        QStringLiteral("ObtenerDatosEnvioSENDING"),      QStringLiteral("ObtenerDatosEnvioSEUR"),
        QStringLiteral("ObtenerDatosEnvioTOURLINE"),     QStringLiteral("ObtenerDatosEnvioLOGISTICA"),
        QStringLiteral("ObtenerDatosEnvioXPO"),          QStringLiteral("ObtenerDatosEnvioSEUR_REST"),
        QStringLiteral("ObtenerDatosEnvio_UPS_REST"),    QStringLiteral("ObtenerDatosEtiqueta_UPS_REST"),
        QStringLiteral("ObtenerDatosExpedicionAlbaran"), QStringLiteral("ObtenerLineasDetalleExpedicionAlbaran"),
        QStringLiteral("ObtenerListaBultosMRW"),         QStringLiteral("ObtenerNotificacionesMRW")};
    return nombres;
}

void ObtenerDatosExpedicionAlbaran(int, TMDServiciosWeb_DatosExpedicion&, const QString&) { }

// The list is emptied rather than left alone, so lines a caller had gathered before the call do
// not survive it.
void ObtenerLineasDetalleExpedicionAlbaran(int, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas)
{
    Lineas.clear();
}

// This hook returns its text instead of filling a reference; the null QString it gives answers
// true to isEmpty.
QString ObtenerDatosEnvioDHLExpress(const QString&, int, double)
{
    return QString();
}

// The text stays as the caller passed it: it is empty afterwards only if it was empty before.
void ObtenerDatosEnvioARGITRANSRDA(const QString&, int, QString&) { }
void ObtenerDatosEnvioDACHSER(const QString&, int, QString&) { }
// Cleared, not left alone. In GenerarExpedicionASM this empty text does not start with "Error:",
// so it goes on to the XML check there.
void ObtenerDatosEnvioASM(const QString&, const QString&, QString& Resultado, int) { Resultado.clear(); }
void ObtenerDatosEnvioSENDING(const QString&, const QString&, QString& Resultado, int) { Resultado.clear(); }
void ObtenerDatosEnvioSEUR(const QString&, const QString&, QString& Documento, int, const QString&) { Documento.clear(); }
// Members the caller has already put into the object are still there after the call.
void ObtenerDatosEnvioDHLParcel(const QString&, int, QJsonObject&) { }
void ObtenerDatosEnvioLOGISTICA(const QString&, const QString&, QJsonObject&, int, const QString&) { }
void ObtenerDatosEnvioSEUR_REST(const QString&, int, QJsonObject&) { }
void ObtenerDatosEnvio_UPS_REST(const QString&, int, QJsonObject&) { }
void ObtenerDatosEtiqueta_UPS_REST(const QString&, int, QJsonObject&) { }
// The order of the list carries its meaning, so an extension has to add its texts by position.
void ObtenerDatosEnvioLANGARRI(const QString&, const QString&, QStringList&, double, int, const QString&) { }
void ObtenerDatosEnvioNACEX(const QString&, int, QStringList&, double) { }
void ObtenerDatosEnvioMRW(const QString&, int, QString&) { }
void ObtenerListaBultosMRW(int, QString& Bultos) { Bultos.clear(); }
void ObtenerNotificacionesMRW(const QString&, const QString&, QString& Notificaciones, const QString&, const QString&)
{
    Notificaciones.clear();
}
void ObtenerDatosEnvioTOURLINE(const QString&, int, QString&, double) { }
void ObtenerDatosEnvioXPO(const QString&, const QString&, QString&, int, const QString&) { }

} // namespace TMDServiciosWebExt
