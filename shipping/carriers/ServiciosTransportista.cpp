// The logged SOAP call and the label download of the carriers that answer
// in plain texts (ServiciosTransportista.h).
#include "shipping/carriers/ServiciosTransportista.h"

#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "platform/services/ClienteHTTP.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/TMDServiciosWeb.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace TMDServiciosWebServicios {

QString SinSecretos(QString Texto, const QStringList& Secretos)
{
    for (const QString& s : Secretos)
        if (!s.isEmpty()) {
            Texto.replace(fw::services::EscaparXml(s), kSecretoEnmascarado);
            Texto.replace(s, kSecretoEnmascarado);
        }
    return Texto;
}

QString ArchivoAutoridadesTransportistas()
{
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                             QStringLiteral("ArchivoAutoridadesTransportistas"), QString());
}

bool LlamarTransportista(const TLlamadaTransportista& Llamada, QString& Respuesta, QString& Error, QString& Avisos)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Llamada.Url;
    l.EspacioNombres = Llamada.EspacioNombres;
    l.Operacion = Llamada.Operacion;
    l.AccionSOAP = Llamada.AccionSOAP;
    l.ContenidoXml = Llamada.ContenidoXml;
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    l.ArchivoAutoridades = ArchivoAutoridadesTransportistas();
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    md.IniciarLog(Llamada.CfgServicioWeb, Llamada.Transportista, Llamada.OperacionLog);
    const QString avisoEnvio =
        md.RegistrarLogEnvio(SinSecretos(QString::fromUtf8(fw::services::SobreSOAP(l)), Llamada.Secretos));
    QString motivo;
    long codigo = 0;
    const bool ok = fw::services::EnviarSOAP(l, Respuesta, codigo, motivo);
    const QString avisoRespuesta = ok ? md.RegistrarLogRespuesta(SinSecretos(Respuesta, Llamada.Secretos)) : QString();
    md.ReiniciarLog();
    for (const QString& a : {avisoEnvio, avisoRespuesta})
        if (!a.isEmpty())
            Avisos += QStringLiteral("Advertencia: ") + a + QStringLiteral("\r\n");
    if (!ok) {
        Error = QStringLiteral("Error: ") + motivo;
        return false;
    }
    const QString fallo = fw::services::FalloSOAP(Respuesta);
    if (!fallo.isEmpty()) {
        Error = QStringLiteral("Error: ") + fallo;
        return false;
    }
    if (!fw::services::EsXmlValido(Respuesta)) {
        Error = QStringLiteral("Error: HTTP %1: la respuesta del transportista no se puede leer.").arg(codigo);
        return false;
    }
    if (codigo != 200) {
        Error = QStringLiteral("Error: HTTP %1").arg(codigo);
        return false;
    }
    return true;
}

QString TextoResultadoSOAP(const QString& Sobre)
{
    QXmlStreamReader x(Sobre);
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Body")) {
            if (x.readNextStartElement() && x.readNextStartElement())
                return x.readElementText(QXmlStreamReader::IncludeChildElements);
            return QString();
        }
        if (x.name() != QLatin1String("Envelope"))
            x.skipCurrentElement();
    }
    return QString();
}

bool EsPDF(const QByteArray& Contenido)
{
    return Contenido.left(1024).contains("%PDF-");
}

bool DescargarEtiqueta(const QString& Url, QByteArray& Contenido, QString& Motivo)
{
    Contenido.clear();
    const QUrl url(Url, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (Url.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        Motivo = QStringLiteral("la dirección de la etiqueta no es una dirección http o https válida: ") + Url;
        return false;
    }
    fw::services::TClienteHTTP http;
    const int limite = std::min(10000, TMDServiciosWeb::TiempoMaximoSegundos() * 1000);
    http.TiempoConexionMs = limite;
    http.TiempoRespuestaMs = limite;
    http.ArchivoAutoridades = ArchivoAutoridadesTransportistas();
    fw::services::TRespuestaHTTP r;
    QString error;
    if (!http.Enviar(QStringLiteral("GET"), Url, {{QStringLiteral("User-Agent"), QStringLiteral("Mozilla/5.0")}},
                     QByteArray(), r, error)) {
        Motivo = error.isEmpty() ? QStringLiteral("sin respuesta de ") + url.host() : error;
        return false;
    }
    if (r.Codigo >= 300 && r.Codigo < 400) {
        Motivo = QStringLiteral("la dirección de la etiqueta redirige a otra (HTTP %1); no se sigue.").arg(r.Codigo);
        return false;
    }
    if (r.Codigo != 200) {
        Motivo = QStringLiteral("HTTP %1 al descargar la etiqueta.").arg(r.Codigo);
        return false;
    }
    if (r.Cuerpo.isEmpty()) {
        Motivo = QStringLiteral("la etiqueta descargada está vacía.");
        return false;
    }
    Contenido = r.Cuerpo;
    return true;
}

} // namespace TMDServiciosWebServicios
