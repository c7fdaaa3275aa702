// The SOAP request of the MES service's "SaveTableRow" and its answer.
#include "production/ClienteMES.h"

#include "data/SecretosCifrados.h"
#include "platform/services/ClienteHTTP.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace clienteMES {

// Turns a record given as Name=Value lines into a SOAP request, posts it and reduces the answer to
// one text. EnviarDatosPRUNAX reads the address and credentials out of the configuration text, has
// PeticionSaveTableRow write the envelope, posts it and picks the result out of the answer's XML.
// The caller's Respuesta carries the outcome: empty means accepted, so each path that fails must
// leave text in it. The namespace constant serves both the body and the SOAPAction header, which
// have to agree.
const QString kEspacioMES = QStringLiteral("http://prunax.es/mes/");

// The value of a Name=Value line of the configuration.
QString ValorConfiguracion(const QString& Configuracion, const QString& Nombre)
{
    for (const QString& linea : Configuracion.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // The name must have at least one character before the first "=", and the first matching
        // line wins. Only that first "=" splits, so a value with more of them stays whole:
        // "Clave=ab==" gives "ab==".
        if (igual > 0 && linea.left(igual).trimmed().compare(Nombre, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return QString();
}

// The text of the first element named Nombre of an answer.
QString TextoElemento(const QByteArray& Xml, const QString& Nombre)
{
    QXmlStreamReader r(Xml);
    while (!r.atEnd()) {
        // name() is the local name, so the element is found whatever prefix the service gives it.
        // Malformed XML puts the reader at its end and stops the loop; an absent element and an
        // empty one both come back as empty text.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == Nombre)
            return r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    return QString();
}

} // namespace clienteMES

namespace fw::production {

QByteArray PeticionSaveTableRow(const QString& Usuario, const QString& Clave, const QString& Empresa,
                                const QString& TipoRegistro, const QStringList& Datos)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("soap:Envelope"));
    w.writeNamespace(QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"), QStringLiteral("soap"));
    w.writeStartElement(QStringLiteral("soap:Body"));
    w.writeStartElement(QStringLiteral("SaveTableRow"));
    // Declared while the SaveTableRow start tag is still open, so the namespace belongs to that
    // element and the unprefixed elements inside it inherit it.
    w.writeDefaultNamespace(clienteMES::kEspacioMES);
    w.writeTextElement(QStringLiteral("user"), Usuario);
    w.writeTextElement(QStringLiteral("password"), Clave);
    w.writeTextElement(QStringLiteral("company"), Empresa);
    w.writeTextElement(QStringLiteral("tableName"), TipoRegistro);
    w.writeStartElement(QStringLiteral("columns"));
    for (const QString& linea : Datos) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // Lines without "=" or with nothing before it are left out. "Nota=a=b" becomes the column
        // "Nota" with the value "a=b"; neither part is trimmed, and the writer escapes characters
        // such as "<" and "&".
        if (igual <= 0)
            continue;
        w.writeStartElement(QStringLiteral("column"));
        w.writeTextElement(QStringLiteral("name"), linea.left(igual));
        w.writeTextElement(QStringLiteral("value"), linea.mid(igual + 1));
        w.writeEndElement();
    }
    w.writeEndElement(); // columns
    w.writeEndElement(); // SaveTableRow
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
    w.writeEndDocument();
    return xml;
}

void EnviarDatosPRUNAX(const QString& Configuracion, const QString& TipoRegistro, QString& Respuesta,
                       const QStringList& Datos)
{
    // The two empty functions are the "no observer" case, which the longer overload tests for
    // before it calls them.
    EnviarDatosPRUNAX(Configuracion, TipoRegistro, Respuesta, Datos, {}, {});
}

void EnviarDatosPRUNAX(const QString& Configuracion, const QString& TipoRegistro, QString& Respuesta,
                       const QStringList& Datos, const std::function<void(const QByteArray&)>& AlEnviar,
                       const std::function<void(const QByteArray&)>& AlRecibir)
{
    using namespace clienteMES;
    Respuesta.clear();
    const QString url = ValorConfiguracion(Configuracion, QStringLiteral("Url"));
    if (url.isEmpty()) {
        Respuesta = QStringLiteral("¡No se ha configurado la dirección del servicio MES!");
        return;
    }
    const QString clave = DescifrarSecreto(ValorConfiguracion(Configuracion, QStringLiteral("Clave")));
    const QByteArray peticion =
        PeticionSaveTableRow(ValorConfiguracion(Configuracion, QStringLiteral("Usuario")), clave,
                             ValorConfiguracion(Configuracion, QStringLiteral("Company")), TipoRegistro, Datos);
    // Called before sending, so the observer has the request even when no answer arrives;
    // AlRecibir runs only once there is one, whatever its HTTP code.
    if (AlEnviar)
        AlEnviar(peticion);
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = 30;
    fw::services::TRespuestaHTTP r;
    QString error;
    if (!http.Enviar(QStringLiteral("POST"), url,
                     {{QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")},
                      {QStringLiteral("SOAPAction"), kEspacioMES + QStringLiteral("SaveTableRow")}},
                     peticion, r, error)) {
        Respuesta = error.isEmpty() ? QStringLiteral("¡Sin respuesta del servicio MES!") : error;
        return;
    }
    if (AlRecibir)
        AlRecibir(r.Cuerpo);
    const QString resultado = TextoElemento(r.Cuerpo, QStringLiteral("SaveTableRowResult"));
    // Both conditions are needed: an HTTP 200 may still carry a refusal in its result text.
    if (r.Codigo == 200 && resultado.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
        return;
    // The most specific reason wins: the operation's own result, then the SOAP fault, then the
    // bare code. A 500 with neither element gives "HTTP 500".
    Respuesta = !resultado.isEmpty() ? resultado
                : !TextoElemento(r.Cuerpo, QStringLiteral("faultstring")).isEmpty()
                    ? TextoElemento(r.Cuerpo, QStringLiteral("faultstring"))
                    : QStringLiteral("HTTP %1").arg(r.Codigo);
}

} // namespace fw::production
