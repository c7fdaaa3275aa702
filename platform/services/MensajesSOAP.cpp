// SOAP 1.1 calls over the HTTP client and XML answers read with libxml2.
#include "platform/services/MensajesSOAP.h"

#include "platform/services/ClienteHTTP.h"
#include "platform/services/ServiciosXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace fw::services {

namespace mensajesSoap {

// The text is encoded again as UTF-8, and naming that encoding overrides the declaration: an
// answer declared as ISO-8859-1 still reads correctly after decoding. Text that is not well formed
// gives a null document.
TDocumentoXml LeerTextoXml(const QString& Xml)
{
    QString error;
    IniciarServiciosXml(error);
    const QByteArray datos = Xml.toUtf8();
    return TDocumentoXml(xmlReadMemory(datos.constData(), int(datos.size()), nullptr, "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// libxml2 keeps the prefix apart from the name, so "soapenv:Body" and "S:Body" both give "Body".
// Searches here thus ignore namespaces.
QString Nombre(const xmlNode* N)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(N->name));
}

// Joins the text of all descendants, not just the node's own. libxml2 allocates the result, which
// is freed after copying.
QString TextoNodo(xmlNode* N)
{
    xmlChar* t = xmlNodeGetContent(N);
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    xmlFree(t);
    return r;
}

// A null Padre gives null, so lookups can be chained and checked once at the end. An empty name
// accepts the first element, skipping blanks and comments.
xmlNode* PrimerHijo(xmlNode* Padre, const QString& Nombre_ = QString())
{
    for (xmlNode* n = Padre ? Padre->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && (Nombre_.isEmpty() || Nombre(n) == Nombre_))
            return n;
    return nullptr;
}

// Walks siblings by loop and depth by recursion. It also descends into a match, so an element
// nested in another of the same name gets its own entry, after the outer one.
void Recorrer(xmlNode* N, const QString& Buscado, QList<QList<QPair<QString, QString>>>& Elementos)
{
    for (; N; N = N->next) {
        if (N->type != XML_ELEMENT_NODE)
            continue;
        if (Nombre(N) == Buscado) {
            QList<QPair<QString, QString>> hijos;
            for (xmlNode* h = N->children; h; h = h->next)
                if (h->type == XML_ELEMENT_NODE)
                    hijos.append({Nombre(h), TextoNodo(h)});
            Elementos.append(hijos);
        }
        Recorrer(N->children, Buscado, Elementos);
    }
}

// The first element named Buscado in document order.
xmlNode* BuscarElemento(xmlNode* N, const QString& Buscado)
{
    for (; N; N = N->next) {
        if (N->type != XML_ELEMENT_NODE)
            continue;
        if (Nombre(N) == Buscado)
            return N;
        // Descendants are searched before the next sibling, which is what makes the result the
        // first in document order.
        if (xmlNode* h = BuscarElemento(N->children, Buscado))
            return h;
    }
    return nullptr;
}

} // namespace mensajesSoap


QString EscaparXml(const QString& Texto)
{
    QString r = Texto.toHtmlEscaped();
    // Done after the general escaping: the other way round, the "&" of "&apos;" would itself be
    // escaped.
    r.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return r;
}

QByteArray SobreSOAP(const TLlamadaSOAP& Llamada)
{
    // Values other than ISO-8859-1, whatever its case, fall back to UTF-8 in both the declaration
    // and the bytes.
    const bool latin1 = Llamada.Codificacion.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
    // Only the operation element takes the op prefix; the parameters are written without one and
    // so belong to no namespace.
    QString cuerpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"")
                     + (latin1 ? QStringLiteral("ISO-8859-1") : QStringLiteral("UTF-8"))
                     + QStringLiteral("\"?>"
                                      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                      "xmlns:op=\"")
                     + EscaparXml(Llamada.EspacioNombres) + QStringLiteral("\">");
    if (!Llamada.Cabecera.isEmpty())
        cuerpo += QStringLiteral("<soapenv:Header>") + Llamada.Cabecera + QStringLiteral("</soapenv:Header>");
    cuerpo += QStringLiteral("<soapenv:Body><op:") + Llamada.Operacion + QLatin1Char('>');
    // Goes in unescaped, as Cabecera does above; only the values of Parametros are escaped here.
    if (!Llamada.ContenidoXml.isEmpty())
        cuerpo += Llamada.ContenidoXml;
    else
        for (const auto& [nombre, valor] : Llamada.Parametros)
            cuerpo += QLatin1Char('<') + nombre + QLatin1Char('>') + EscaparXml(valor) + QStringLiteral("</") + nombre
                      + QLatin1Char('>');
    cuerpo += QStringLiteral("</op:") + Llamada.Operacion + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
    if (!latin1)
        return cuerpo.toUtf8();
    QByteArray r;
    r.reserve(cuerpo.size());
    for (const QChar ch : cuerpo) {
        // The first 256 code points equal their Latin-1 bytes. Others become references: the euro
        // sign is sent as "&#8364;".
        if (ch.unicode() < 256)
            r += char(ch.unicode());
        else
            r += "&#" + QByteArray::number(ch.unicode()) + ';';
    }
    return r;
}

QString TextoRespuestaXml(const QByteArray& Bytes)
{
    // The XML declaration stands at the start, so 100 bytes are enough to look at. Lowercasing
    // makes the comparison ignore case, and both quote styles are accepted.
    const QByteArray inicio = Bytes.left(100).toLower();
    if (inicio.contains("encoding=\"iso-8859-1\"") || inicio.contains("encoding='iso-8859-1'"))
        return QString::fromLatin1(Bytes);
    return QString::fromUtf8(Bytes);
}

bool EnviarSOAP(const TLlamadaSOAP& Llamada, QString& Respuesta, long& Codigo, QString& msgError)
{
    Respuesta.clear();
    Codigo = 0;
    TClienteHTTP cliente;
    cliente.TiempoMaximoSegundos = Llamada.TiempoMaximoSegundos;
    cliente.ArchivoAutoridades = Llamada.ArchivoAutoridades;
    TRespuestaHTTP respuesta;
    const bool latin1 = Llamada.Codificacion.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
    // The charset in the header follows the same test as SobreSOAP, so header, declaration and
    // bytes agree.
    if (!cliente.Enviar(QStringLiteral("POST"), Llamada.Url,
                        {{QStringLiteral("Content-Type"),
                          latin1 ? QStringLiteral("text/xml; charset=ISO-8859-1")
                                 : QStringLiteral("text/xml; charset=utf-8")},
                         {QStringLiteral("SOAPAction"), QLatin1Char('"') + Llamada.AccionSOAP + QLatin1Char('"')}},
                        SobreSOAP(Llamada), respuesta, msgError))
        return false;
    // Set before the DTD check, so the caller still learns the status when the answer is refused.
    Codigo = respuesta.Codigo;
    Respuesta = TextoRespuestaXml(respuesta.Cuerpo);
    // A plain text search made before any parsing, so it also refuses an answer that merely quotes
    // the word, for instance inside a CDATA section.
    if (Respuesta.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)) {
        Respuesta.clear();
        msgError = QStringLiteral("SOAP: la respuesta declara un DTD y no se lee");
        return false;
    }
    return true;
}

QString FalloSOAP(const QString& Xml)
{
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(Xml);
    xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // Null passes through each step, so text that is not XML, has no Body or has an empty one ends
    // in the single check below.
    xmlNode* cuerpo = mensajesSoap::PrimerHijo(raiz, QStringLiteral("Body"));
    xmlNode* contenido = mensajesSoap::PrimerHijo(cuerpo);
    if (!contenido || mensajesSoap::Nombre(contenido) != QLatin1String("Fault"))
        return QString();
    xmlNode* motivo = mensajesSoap::PrimerHijo(contenido, QStringLiteral("faultstring"));
    // A fault without faultstring still gives a fixed text, so it is not mistaken for an answer
    // without fault.
    return motivo ? mensajesSoap::TextoNodo(motivo).trimmed() : QStringLiteral("SOAP Fault");
}

bool EsXmlValido(const QString& Xml)
{
    // Tests only that the text is well formed; no schema is applied.
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(Xml);
    return doc && xmlDocGetRootElement(doc.get());
}

QString AtributoElementoXml(const QString& Xml, const QString& Elemento, const QString& Atributo)
{
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(Xml);
    xmlNode* n = doc ? mensajesSoap::BuscarElemento(xmlDocGetRootElement(doc.get()), Elemento) : nullptr;
    if (!n)
        return QString();
    // xmlGetProp returns an allocated copy, or null when the attribute is absent; both cases end
    // in xmlFree, which accepts null.
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(Atributo.toUtf8().constData()));
    const QString r = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return r;
}

bool LlamarSOAP(const TLlamadaSOAP& Llamada, QString& Resultado, QString& msgError)
{
    Resultado.clear();
    TClienteHTTP cliente;
    cliente.TiempoMaximoSegundos = Llamada.TiempoMaximoSegundos;
    cliente.ArchivoAutoridades = Llamada.ArchivoAutoridades;
    TRespuestaHTTP respuesta;
    if (!cliente.Enviar(QStringLiteral("POST"), Llamada.Url,
                        {{QStringLiteral("Content-Type"), QStringLiteral("text/xml; charset=utf-8")},
                         {QStringLiteral("SOAPAction"), QLatin1Char('"') + Llamada.AccionSOAP + QLatin1Char('"')}},
                        SobreSOAP(Llamada), respuesta, msgError))
        return false;
    const QString texto = QString::fromUtf8(respuesta.Cuerpo);
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(texto);
    xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    xmlNode* cuerpo = mensajesSoap::PrimerHijo(raiz, QStringLiteral("Body"));
    xmlNode* contenido = mensajesSoap::PrimerHijo(cuerpo);
    // Looked at before the status because SOAP 1.1 sends faults with HTTP 500: the other order
    // would report "HTTP 500" and lose the server's reason.
    if (contenido && mensajesSoap::Nombre(contenido) == QLatin1String("Fault")) {
        xmlNode* motivo = mensajesSoap::PrimerHijo(contenido, QStringLiteral("faultstring"));
        msgError = QStringLiteral("SOAP: ") + (motivo ? mensajesSoap::TextoNodo(motivo) : QString());
        return false;
    }
    if (respuesta.Codigo != 200) {
        msgError = QStringLiteral("HTTP ") + QString::number(respuesta.Codigo);
        return false;
    }
    // For a Body holding <opResponse><return>5</return></opResponse>, contenido is opResponse and
    // valor is return, giving "5". An answer element without children counts as a failure.
    xmlNode* valor = mensajesSoap::PrimerHijo(contenido);
    if (!valor) {
        msgError = QStringLiteral("SOAP: respuesta no válida");
        return false;
    }
    Resultado = mensajesSoap::TextoNodo(valor);
    return true;
}

QString ValorElementoXml(const QString& Xml, const QStringList& Ruta)
{
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(Xml);
    xmlNode* n = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    // The first name is compared with the root itself, so the descent starts at index 1. A path of
    // one name gives the text of the whole document.
    if (!n || Ruta.isEmpty() || mensajesSoap::Nombre(n) != Ruta.first())
        return QString();
    // Takes the first matching child at each step and never goes back: for a/b/c with two b
    // elements and c only in the second, the result is empty.
    for (qsizetype i = 1; i < Ruta.size() && n; ++i)
        n = mensajesSoap::PrimerHijo(n, Ruta.at(i));
    return n ? mensajesSoap::TextoNodo(n) : QString();
}

bool HijosElementosXml(const QString& Xml, const QString& Nombre_, QList<QList<QPair<QString, QString>>>& Elementos)
{
    Elementos.clear();
    TDocumentoXml doc = mensajesSoap::LeerTextoXml(Xml);
    if (!doc)
        return false;
    // Finding no element of that name is still a success: the result is true with Elementos empty.
    mensajesSoap::Recorrer(xmlDocGetRootElement(doc.get()), Nombre_, Elementos);
    return true;
}

} // namespace fw::services
