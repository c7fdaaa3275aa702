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

// Works on its own copy of the text and masks each secret in two forms, since a value such as a&b
// stands escaped inside an envelope but may stand raw elsewhere. Empty secrets must be skipped:
// replacing an empty string would insert the mask between all the characters.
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

// Runs in a fixed order: start the log, record the envelope, send, record the answer, reset the
// log, and only then judge the outcome. The status is handed back without being judged, so a
// caller must still pass it through RespuestaAceptada or an equal check.
bool IntercambiarSOAP(const fw::services::TLlamadaSOAP& Llamada, const TRegistroSOAP& Registro, QString& Respuesta,
                      long& Codigo, QString& Error, QString& Avisos)
{
    const bool registrar = !Registro.OperacionLog.isEmpty();
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisoEnvio;
    if (registrar) {
        md.IniciarLog(Registro.CfgServicioWeb, Registro.Transportista, Registro.OperacionLog);
        // Only the log uses this call; what is sent below is Llamada.
        const fw::services::TLlamadaSOAP& registrada = Registro.Registrada ? *Registro.Registrada : Llamada;
        const QByteArray sobre = fw::services::SobreSOAP(registrada);
        // The bytes must be decoded with the encoding of the logged call, not of the sent one. In
        // Latin-1 the letter ñ is the single byte F1, which read as UTF-8 would come out as a
        // replacement character.
        const bool latin1 = registrada.Codificacion.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
        avisoEnvio = md.RegistrarLogEnvio(
            SinSecretos(latin1 ? QString::fromLatin1(sobre) : QString::fromUtf8(sobre), Registro.Secretos));
    }
    QString motivo;
    // Starts at 0 so that a status left in the caller's variable by an earlier call is not taken
    // for this one.
    Codigo = 0;
    const bool ok = fw::services::EnviarSOAP(Llamada, Respuesta, Codigo, motivo);
    QString avisoRespuesta;
    if (registrar) {
        // Logged before the fault check below, so an answer holding a SOAP fault is recorded too.
        if (ok)
            avisoRespuesta = md.RegistrarLogRespuesta(SinSecretos(Respuesta, Registro.Secretos));
        // Stands before the failure returns, so the shared module's log is reset after a failed
        // call as well.
        md.ReiniciarLog();
    }
    // A log that cannot be written does not stop the exchange: it is told.
    for (const QString& a : {avisoEnvio, avisoRespuesta})
        if (!a.isEmpty())
            Avisos += QStringLiteral("Advertencia: ") + a + QStringLiteral("\r\n");
    if (!ok) {
        Error = QStringLiteral("Error: ") + motivo;
        return false;
    }
    // Looked for whatever the status, so a fault sent with HTTP 500 reports its own text instead
    // of the bare number.
    const QString fallo = fw::services::FalloSOAP(Respuesta);
    if (!fallo.isEmpty()) {
        Error = QStringLiteral("Error: ") + fallo;
        return false;
    }
    return true;
}

// Legibility is tested first, so an unreadable page with status 500 gives "Error: HTTP 500: " and
// the reason, while readable XML with status 500 gives only "Error: HTTP 500". An unreadable
// answer fails even with status 200.
bool RespuestaAceptada(bool Legible, long Codigo, QString& Error, const QString& Ilegible)
{
    if (!Legible) {
        Error = QStringLiteral("Error: HTTP %1: ").arg(Codigo) + Ilegible;
        return false;
    }
    if (Codigo != 200) {
        Error = QStringLiteral("Error: HTTP %1").arg(Codigo);
        return false;
    }
    return true;
}

// Builds the SOAP call from the carrier's fields, adding the module's time limit and the
// authorities file at the moment of the call. The result then passes two checks: IntercambiarSOAP
// for transport and faults, RespuestaAceptada for well-formed XML and status 200.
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
    long codigo = 0;
    // The log record's last field keeps its null default, so the envelope logged is the one sent,
    // with the secrets masked.
    if (!IntercambiarSOAP(l, {Llamada.CfgServicioWeb, Llamada.Transportista, Llamada.OperacionLog, Llamada.Secretos},
                          Respuesta, codigo, Error, Avisos))
        return false;
    return RespuestaAceptada(fw::services::EsXmlValido(Respuesta), codigo, Error,
                             QStringLiteral("la respuesta del transportista no se puede leer."));
}

QString TextoResultadoSOAP(const QString& Sobre)
{
    QXmlStreamReader x(Sobre);
    // Walks down one level at a time: the envelope is entered, siblings of the body such as a
    // header are skipped whole, and the body ends the search. Names are compared without their
    // prefix, so soap:Body and s:Body both match.
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Body")) {
            // The first step enters the operation's answer element, the second its first child. An
            // answer element without children gives an empty text.
            if (x.readNextStartElement() && x.readNextStartElement())
                return x.readElementText(QXmlStreamReader::IncludeChildElements);
            return QString();
        }
        // Without the skip the reader would go down into the header and could take an element
        // named Body inside it for the real one.
        if (x.name() != QLatin1String("Envelope"))
            x.skipCurrentElement();
    }
    return QString();
}

bool ResultadoSOAP(const QString& Sobre, fw::services::TNodoXml& Resultado)
{
    QString texto = Sobre;
    // The text is handed on as UTF-8 bytes, so a declaration naming another encoding, such as
    // ISO-8859-1, would contradict them; it is cut off first.
    if (texto.startsWith(QLatin1String("<?xml")))
        texto = texto.mid(texto.indexOf(QLatin1String("?>")) + 2);
    fw::services::TNodoXml sobre;
    QString motivo;
    if (!fw::services::LeerArbolXml(texto.toUtf8(), sobre, motivo))
        return false;
    for (const fw::services::TNodoXml& cuerpo : sobre.Hijos)
        if (cuerpo.Nombre == QLatin1String("Body")) {
            // Both levels must exist before the first() calls below; on false, Resultado keeps
            // what it held.
            if (cuerpo.Hijos.isEmpty() || cuerpo.Hijos.first().Hijos.isEmpty())
                return false;
            Resultado = cuerpo.Hijos.first().Hijos.first();
            return true;
        }
    return false;
}

bool EsPDF(const QByteArray& Contenido)
{
    return Contenido.left(1024).contains("%PDF-");
}

// Contenido is emptied before any check, so a failure never leaves the bytes of an earlier label.
// Motivo is written only on failure.
bool DescargarEtiqueta(const QString& Url, QByteArray& Contenido, QString& Motivo)
{
    Contenido.clear();
    const QUrl url(Url, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // Refused before any connection is tried: an ftp address fails on its scheme, a relative path
    // on its missing scheme and host.
    if (Url.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        Motivo = QStringLiteral("la dirección de la etiqueta no es una dirección http o https válida: ") + Url;
        return false;
    }
    fw::services::TClienteHTTP http;
    // The module's limit is in seconds and the client's in milliseconds: 5 s gives 5000, while 30
    // s gives 30000 and is cut to 10000.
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
    // Tested before the general status check, so that a moved address gets its own reason instead
    // of a plain HTTP number.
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
