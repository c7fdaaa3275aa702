// The VRQ service's client: configuration, requests, answers, logs, the
// certificate check and the outcome report.
#include "tax/vrq/TMDVRQ.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "platform/services/TbcUtilidades.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextStream>

namespace tmdVRQ {

// Builds the HTTP requests for two services from the program's configuration, sends them, and
// reads values out of the JSON answers. A call needs a fixed order: one of the
// SetXXXRestClientParameters methods, then SetCuerpo, then Ejecutar, which leaves the raw answer
// in fRespuesta and returns its text. The answer getters take that text as a parameter and parse
// it anew, so they do not depend on the last call. They share the helpers of tmdVRQ, which
// separate an empty list, read as no value, from a missing member, which throws. The rest writes
// the logs, checks the certificate and renders the outcome as HTML.
QString ParametroDeSeccion(const QString& Campo, const QString& Seccion, const QString& Nombre)
{
    const QString texto = TMDFacturacion::LeerConfiguracion(Campo);
    QString seccion;
    SeccionTexto(Seccion, texto, seccion);
    // A field may hold its parameters without a section around them; a missing or blank section
    // therefore makes the whole text the place to search.
    if (seccion.trimmed().isEmpty())
        seccion = texto;
    QString valor;
    ValorParametro(Nombre, seccion, valor);
    return valor;
}

// The strict reader behind the getters. It also throws for valid JSON of another kind, such as
// "[]"; the parser's text then reports no error although the exception is right.
QJsonObject Objeto(const QString& Respuesta)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(Respuesta.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        throw EErrorRespuestaVRQ("La respuesta no es un objeto JSON: " + e.errorString().toStdString());
    return d.object();
}

QJsonValue Miembro(const QJsonObject& O, const char* Nombre)
{
    const auto it = O.constFind(QLatin1String(Nombre));
    // Only an absent key throws. A key whose value is null is present and comes back as a null
    // value.
    if (it == O.constEnd())
        throw EErrorRespuestaVRQ(std::string("Elemento JSON no encontrado: ") + Nombre);
    return *it;
}

// The first element of the list Nombre of O; false when the list is empty.
bool Primero(const QJsonObject& O, const char* Nombre, QJsonObject& Resultado)
{
    // Three cases: a missing key throws, a null or empty list gives false and leaves Resultado
    // untouched, and otherwise the first element is taken and the others are ignored.
    const QJsonArray a = Miembro(O, Nombre).toArray();
    if (a.isEmpty())
        return false;
    Resultado = a.first().toObject();
    return true;
}

QString Texto(const QJsonValue& V)
{
    if (V.isString())
        return V.toString();
    // With 17 significant digits 1100 prints as "1100", while 0.1 shows its binary remainder as
    // "0.10000000000000001". Null, lists and objects end in the empty string below.
    if (V.isDouble())
        return QString::number(V.toDouble(), 'g', 17);
    if (V.isBool())
        return V.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// results[0]/veriFactuConsultaResults[0], false when a list is empty.
bool ResultadoConsulta(const QString& Respuesta, QJsonObject& Resultado)
{
    QJsonObject r;
    // The && matters: r is filled only when the first list has an element, and the second lookup
    // must not run on an empty r, where Miembro would throw.
    return Primero(Objeto(Respuesta), "results", r) && Primero(r, "veriFactuConsultaResults", Resultado);
}

QString Detalle(const QString& Respuesta, const char* Campo)
{
    QJsonObject c, d;
    // An empty list on the way means that there is no detail, which is a normal answer. Once a
    // detail exists its field is mandatory, and Miembro throws if it is absent.
    if (!ResultadoConsulta(Respuesta, c) || !Primero(c, "authorityDetailResponses", d))
        return QString();
    return Texto(Miembro(d, Campo));
}

QString EstadoDeCabecera(const QJsonObject& O)
{
    const auto it = O.constFind(QLatin1String("authorityHeaderResponse"));
    // An absent, null or empty header counts as no verdict, and callers test for the empty string.
    // A header with other content but without "status" throws.
    if (it == O.constEnd() || !it->isObject() || it->toObject().isEmpty())
        return QString();
    return Texto(Miembro(it->toObject(), "status"));
}

// Walks down the object keys separated by slashes. Empty parts are skipped, so "/a//b" equals
// "a/b" and an empty path finds the root object. Lists cannot be entered: a step such as
// "results/0" ends as not found.
QJsonValue Ruta(const QString& Respuesta, const QString& Camino, bool& Encontrado)
{
    QJsonValue v = Objeto(Respuesta);
    Encontrado = true;
    for (const QString& parte : Camino.split(u'/', Qt::SkipEmptyParts)) {
        // The object is held in its own variable because the iterator points into it while v is
        // overwritten at the end of the step.
        const QJsonObject o = v.toObject();
        const auto it = o.constFind(parte);
        if (!v.isObject() || it == o.constEnd()) {
            Encontrado = false;
            return QJsonValue();
        }
        v = *it;
    }
    return v;
}

} // namespace tmdVRQ

using namespace tmdVRQ;

TMDVRQ::TMDVRQ() = default;

QString TMDVRQ::GetParametroVRQ(const QString& Nombre)
{
    return ParametroDeSeccion(QStringLiteral("CfgOrganismoTributario"), QStringLiteral("VRQ"), Nombre);
}

QString TMDVRQ::GetParametroVuRA(const QString& Nombre)
{
    return ParametroDeSeccion(QStringLiteral("CfgTransporte"), QStringLiteral("VuRA"), Nombre);
}

// Since this empties the body, SetCuerpo has to follow the configuration of the request, not
// precede it.
void TMDVRQ::Preparar(const QString& URL)
{
    // Clear the headers, set the address, clear the body: nothing of an
    // earlier call goes with this one.
    fCabeceras.clear();
    fURL = URL;
    fCuerpo.clear();
}

// Preparar must run first because it clears the headers that are assigned here.
void TMDVRQ::SetVRQRestClientParameters(const QString& URL)
{
    Preparar(URL);
    fMetodo = QStringLiteral("POST");
    fCabeceras = {{QStringLiteral("Accept"), QStringLiteral("*/*")},
                  {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                  {QStringLiteral("CompanyId"), GetParametroVRQ(QStringLiteral("CompanyId"))},
                  {QStringLiteral("InstallationId"), GetParametroVRQ(QStringLiteral("InstallationId"))}};
}

// The action picks the HTTP method and has to be one of the four names tested here, as there is no
// default.
void TMDVRQ::SetVuRARestClientParameters(const QString& URL, const QString& Accion)
{
    Preparar(URL);
    if (Accion == QLatin1String("Enviar") || Accion == QLatin1String("Reenviar"))
        fMetodo = QStringLiteral("POST");
    else if (Accion == QLatin1String("Actualizar"))
        fMetodo = QStringLiteral("PUT");
    else if (Accion == QLatin1String("Eliminar"))
        fMetodo = QStringLiteral("DELETE");
    fCabeceras = {{QStringLiteral("Accept"), QStringLiteral("*/*")},
                  {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                  {QStringLiteral("CompanyId"), GetParametroVuRA(QStringLiteral("CompanyId"))}};
}

void TMDVRQ::SetCuerpo(const QByteArray& JSON)
{
    fCuerpo = JSON;
}

QString TMDVRQ::Ejecutar()
{
    // Emptied before sending, so that after a failure fRespuesta cannot still show the answer of
    // an earlier call. The error handling of the query and the cancellation reads its body right
    // after the exception.
    fRespuesta = {};
    QString error;
    if (!RESTClientVRQ.Enviar(fMetodo, fURL, fCabeceras, fCuerpo, fRespuesta, error))
        throw EErrorEnvioVRQ(error.toStdString());
    return QString::fromUtf8(fRespuesta.Cuerpo);
}

// ---- Answers ----

QString TMDVRQ::GetEstadoCabecera(const QString& Respuesta)
{
    // For sendings: the header sits directly in results[0]. A query nests it one list deeper, and
    // each getter looks only at its own place.
    QJsonObject r;
    if (!Primero(Objeto(Respuesta), "results", r))
        return QString();
    return EstadoDeCabecera(r);
}

QString TMDVRQ::GetEstadoCabeceraConsulta(const QString& Respuesta)
{
    QJsonObject c;
    if (!ResultadoConsulta(Respuesta, c))
        return QString();
    return EstadoDeCabecera(c);
}

QString TMDVRQ::GetEstadoDetalle(const QString& Respuesta)
{
    return Detalle(Respuesta, "status");
}

QString TMDVRQ::GetCodigoErrorDetalle(const QString& Respuesta)
{
    return Detalle(Respuesta, "errorCode");
}

QString TMDVRQ::GetDescripcionDetalle(const QString& Respuesta)
{
    return Detalle(Respuesta, "description");
}

qint64 TMDVRQ::GetValorEntero(const QString& Respuesta, const QString& Camino)
{
    bool encontrado = false;
    const QJsonValue v = Ruta(Respuesta, Camino, encontrado);
    if (!encontrado)
        throw EErrorRespuestaVRQ("Elemento JSON no encontrado: " + Camino.toStdString());
    const double d = v.toDouble();
    if (!v.isDouble() || d != static_cast<double>(static_cast<qint64>(d))) {
        // A list or an object has no name of its own here and is reported as "Null".
        const char* tipo = v.isString() ? "String" : v.isBool() ? "Boolean" : v.isDouble() ? "Float" : "Null";
        throw EErrorRespuestaVRQ(QStringLiteral("Conversion from %1 to %2 is not supported")
                                     .arg(QLatin1String(tipo), QStringLiteral("Integer"))
                                     .toStdString());
    }
    return static_cast<qint64>(d);
}

// The tolerant counterpart of GetValorEntero: a path that is not found gives an empty string, the
// same as a null value. Text that is not a JSON object still throws, from Objeto.
QString TMDVRQ::GetValorTexto(const QString& Respuesta, const QString& Camino)
{
    bool encontrado = false;
    const QJsonValue v = Ruta(Respuesta, Camino, encontrado);
    return encontrado ? Texto(v) : QString();
}

// ---- Logs ----

QString TMDVRQ::NombreLogFactura(qlonglong Numero, const QDateTime& Inicio)
{
    // The start time is part of the name, so the lines of one call share a file only if the caller
    // passes the same Inicio each time. HHmmss avoids the colons that Windows forbids in file
    // names; 9:07:02 becomes 090702.
    return QStringLiteral("NFact_") + QString::number(Numero) + u'_' + Inicio.toString(QStringLiteral("yyyy-MM-dd"))
         + u'_' + Inicio.toString(QStringLiteral("HHmmss")) + QStringLiteral(".LOG");
}

void TMDVRQ::AgregarLog(const char* Parametro, QStringList& Lista, const QString& Texto, const QString& NombreArchivo)
{
    if (TMDFacturacion::ParametroGeneral(Parametro) != QLatin1String("SI"))
        return;
    const QString ruta = QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(NombreArchivo);
    QFile f(ruta);
    // The file's present content replaces the list, so lines already on disk survive the rewrite
    // below. If it cannot be opened, the list in memory is used as it is.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Lista = LineasTexto(QString::fromUtf8(f.readAll()));
        // A QFile has to be closed before it can be opened again in another mode.
        f.close();
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    Lista.append(u'(' + fw::FechaRegional(ahora.date()) + u'-' + fw::HoraRegional(ahora.time()) + QStringLiteral(") - ")
                 + Texto);
    // A log that cannot be written never fails the call.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(TextoLineas(Lista).toUtf8());
}

// Each service has its own switch and its own list, so their lines do not mix in memory.
void TMDVRQ::AgregarLogVRQ(const QString& Texto, const QString& NombreArchivo)
{
    AgregarLog("TieneLOGVRQ", ListaLogVRQ, Texto, NombreArchivo);
}

void TMDVRQ::AgregarLogVuRA(const QString& Texto, const QString& NombreArchivo)
{
    AgregarLog("TieneLOGVuRA", ListaLogVuRA, Texto, NombreArchivo);
}

// ---- Certificate ----

bool TMDVRQ::EsCertificadoValido(const QString& HuellaDigital, QDateTime& FechaExpiracion, QString& Mensaje)
{
    // Cleared first, so that a message left from an earlier check does not accompany a valid
    // certificate.
    Mensaje.clear();
    if (fw::services::TbcUtilidades().EsCertificadoExpirado(HuellaDigital, FechaExpiracion)) {
        Mensaje = QStringLiteral("Certificado Expirado o No Válido");
        return false;
    }
    return true;
}

// ---- Result report ----

QString TMDVRQ::PaginaResultadoEnvio(const QString& Texto)
{
    QString limpio = Texto;
    // This copy serves only the test for blank text; the lines are taken from the original, whose
    // breaks are still needed.
    limpio.remove(QStringLiteral("\r\n"));
    if (limpio.trimmed().isEmpty())
        return QString();
    QStringList lineas;
    for (const QString& linea : LineasTexto(Texto)) {
        if (linea.isEmpty())
            continue;
        const QString color = linea.contains(QLatin1String("Aviso:")) ? QStringLiteral("Color=Morado")
                                                                     : QStringLiteral("Color=Rojo");
        QString titulo, texto, detalle;
        // A line has up to three fields divided by "|": title, text and detail. The colour was
        // chosen from the whole line, so "Aviso:" counts in any of them.
        ExtraerToken(0, linea, QStringLiteral("|"), titulo);
        ExtraerToken(1, linea, QStringLiteral("|"), texto);
        ExtraerToken(2, linea, QStringLiteral("|"), detalle);
        // The service's words are text, never markup.
        QString l = QStringLiteral("<b>") + titulo.toHtmlEscaped() + QStringLiteral("</b>")
                  + TfGENEINIC::FmtTextoHTML(color, texto.toHtmlEscaped()) + QStringLiteral(" - ")
                  + detalle.toHtmlEscaped();
        QString sinFinal;
        // Without a detail the line would end in a dangling " - ", which is dropped here.
        QuitarFinal(l, QStringLiteral(" - "), sinFinal);
        lineas.append(sinFinal);
    }
    const QString unidas = lineas.join(QStringLiteral("<br>"));
    QString cuerpo;
    if (lineas.isEmpty())
        cuerpo = QStringLiteral("<p>El envío de datos al servicio ha sido correcto.</p>");
    else if (unidas.contains(QLatin1String("Aviso:")))
        cuerpo = QStringLiteral("<p>El envío de datos al servicio ha sido correcto, pero tiene los siguientes "
                                "avisos:</p><p>")
               + unidas + QStringLiteral("</p>");
    else
        cuerpo = QStringLiteral("<p>") + unidas + QStringLiteral("</p>");
    return QStringLiteral("<body style=\"font-size:") + QString::number(TfGENEINIC::ScaleValue(12))
         + QStringLiteral("px; font-family:Segoe UI;\">") + QStringLiteral("  <p style=\"text-align:center; font-size:")
         + QString::number(TfGENEINIC::ScaleValue(13)) + QStringLiteral("px; color:blue; font-weight: 700\">")
         + QStringLiteral("    Informe de respuesta del servicio de<br>VRQ<br><hr>") + QStringLiteral("  </p>") + cuerpo
         + QStringLiteral("</body>");
}

void TMDVRQ::MostrarResultadoEnvio(const QString& Texto)
{
    const QString pagina = PaginaResultadoEnvio(Texto);
    // An empty page means that there was nothing to report, and no window opens.
    if (pagina.isEmpty())
        return;
    TModuloDatos::MostrarDetalle(QStringLiteral("Informe de Respuesta"), pagina,
                                 QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
}

void TMDVRQ::MostrarResultadoEnvioTicket(const QString& Texto, const QString& VentanaActiva)
{
    QString texto = Texto;
    // For these two windows the lines announcing a received registration are left out before the
    // page is built. If no line remains, there is nothing to report; other windows get the text
    // unfiltered.
    if (VentanaActiva == QLatin1String("fPUNTTICK") || VentanaActiva == QLatin1String("fPUNTTIC2")) {
        QStringList quedan;
        for (const QString& l : LineasTexto(Texto))
            if (!l.contains(QLatin1String("Recibido - ALTA")))
                quedan.append(l);
        texto = TextoLineas(quedan);
    }
    MostrarResultadoEnvio(texto);
}
