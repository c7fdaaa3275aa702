#pragma once
// SOAP 1.1 calls of one operation with text parameters, over TClienteHTTP
// (TLS verified), and the XML answers read with libxml2 (no network, no
// external entity): the text of an element by its path of names, and the
// child elements of every element of a name.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fw::services {

// Text escaped for an XML element's content or an attribute's value.
QString EscaparXml(const QString& Texto);

struct TLlamadaSOAP {
    QString Url;
    QString EspacioNombres; // the operation's namespace
    QString Operacion;
    QString AccionSOAP; // the SOAPAction header
    QList<QPair<QString, QString>> Parametros; // name, value (escaped here)
    int TiempoMaximoSegundos = 60;
    QString ArchivoAutoridades; // extra authorities (PEM), empty for the system's
    // Header blocks of the envelope, XML as given (a security token…).
    QString Cabecera;
    // The operation's content as XML, written by the caller (its values
    // escaped); when set it stands in place of Parametros.
    QString ContenidoXml;
    // The envelope's encoding: "UTF-8" or "ISO-8859-1" (characters outside
    // Latin-1 then go as character references).
    QString Codificacion = QStringLiteral("UTF-8");
};

// The envelope of the call as it is sent.
QByteArray SobreSOAP(const TLlamadaSOAP& Llamada);

// Sends the call; true with the text of the operation's result element
// (the first element child of the body's answer element) in Resultado.
// False with the reason in msgError when no answer came, the status was
// not 200, the answer was a SOAP fault or could not be read.
bool LlamarSOAP(const TLlamadaSOAP& Llamada, QString& Resultado, QString& msgError);

// Sends the call and answers the whole answer (decoded by its declared
// encoding) with its HTTP status: true when an answer came whatever its
// status, false with the reason when none came. An answer that declares a
// DTD is refused (no entity of an answer is ever expanded).
bool EnviarSOAP(const TLlamadaSOAP& Llamada, QString& Respuesta, long& Codigo, QString& msgError);
// The text of an answer decoded by the encoding of its XML declaration
// (UTF-8 unless it says ISO-8859-1 or Windows-1252).
QString TextoRespuestaXml(const QByteArray& Bytes);
// The fault string of a SOAP fault answer; empty when it is not one.
QString FalloSOAP(const QString& Xml);
// True when the text is an XML document (read without DTD or entities).
bool EsXmlValido(const QString& Xml);
// The value of an attribute of the first element named Elemento (at any
// depth); empty when absent.
QString AtributoElementoXml(const QString& Xml, const QString& Elemento, const QString& Atributo);

// The text of the first element reached by Ruta (local names, the first
// the document's root); empty when absent or the text is not XML.
QString ValorElementoXml(const QString& Xml, const QStringList& Ruta);

// For every element named Nombre (at any depth), its child elements'
// names and texts in their order. False when the text is not XML.
bool HijosElementosXml(const QString& Xml, const QString& Nombre, QList<QList<QPair<QString, QString>>>& Elementos);

} // namespace fw::services
