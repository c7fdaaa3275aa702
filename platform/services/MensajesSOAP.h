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
};

// The envelope of the call as it is sent.
QByteArray SobreSOAP(const TLlamadaSOAP& Llamada);

// Sends the call; true with the text of the operation's result element
// (the first element child of the body's answer element) in Resultado.
// False with the reason in msgError when no answer came, the status was
// not 200, the answer was a SOAP fault or could not be read.
bool LlamarSOAP(const TLlamadaSOAP& Llamada, QString& Resultado, QString& msgError);

// The text of the first element reached by Ruta (local names, the first
// the document's root); empty when absent or the text is not XML.
QString ValorElementoXml(const QString& Xml, const QStringList& Ruta);

// For every element named Nombre (at any depth), its child elements'
// names and texts in their order. False when the text is not XML.
bool HijosElementosXml(const QString& Xml, const QString& Nombre, QList<QList<QPair<QString, QString>>>& Elementos);

} // namespace fw::services
