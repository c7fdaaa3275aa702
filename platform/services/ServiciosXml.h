#pragma once
// What the XML services share, inside this library: the one start of
// libxml2, libxslt and xmlsec, documents read without network or external
// entities, the errors the libraries report gathered as a reason, and the
// loader that keeps schema imports on local files.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

struct _xmlDoc;

namespace fw::services {

struct TLiberarDocumentoXml {
    void operator()(_xmlDoc* Doc) const;
};
using TDocumentoXml = std::unique_ptr<_xmlDoc, TLiberarDocumentoXml>;

// Starts the libraries once for the process; false with the reason when
// the signature library cannot start.
bool IniciarServiciosXml(QString& msgError);

// Reads a file as XML: no network, no external entity or DTD loaded.
TDocumentoXml LeerDocumentoXml(const QString& Archivo);

// Writes the document as it stands (no reformatting: a signature must
// still match), atomically.
bool GuardarDocumentoXml(_xmlDoc* Doc, const QString& Archivo, QString& msgError);

// While alive, gathers what libxml2 and xmlsec report on this thread.
class TErroresXml {
public:
    TErroresXml();
    ~TErroresXml();
    TErroresXml(const TErroresXml&) = delete;
    TErroresXml& operator=(const TErroresXml&) = delete;

    QStringList Errores;
    // ": " and the first reasons, or empty when none was reported.
    QString Motivo() const;
};

// While alive, every external resource libxml2 loads on this thread must be
// a local file; a remote address is answered from Carpeta by the file's name
// when it is there, and refused otherwise.
class TCargadorLocalXml {
public:
    explicit TCargadorLocalXml(const QString& Carpeta);
    ~TCargadorLocalXml();
    TCargadorLocalXml(const TCargadorLocalXml&) = delete;
    TCargadorLocalXml& operator=(const TCargadorLocalXml&) = delete;
};

// An XML text that comes from outside (a partner's document) read into a
// plain tree: no network, no DTD (a document that declares one is refused,
// so no entity of its own can be defined or expanded), only the predefined
// entities and character references. Names without their prefix; the text
// of an element is its own character data, CDATA included.
struct TNodoXml {
    QString Nombre;
    QList<QPair<QString, QString>> Atributos;
    QString Texto;
    QList<TNodoXml> Hijos;
    QString Atributo(const QString& Nombre) const;
};
// False with the reason ("El archivo XML no es válido…") when the bytes are
// not a well-formed document or declare a DTD.
bool LeerArbolXml(const QByteArray& Bytes, TNodoXml& Raiz, QString& msgError);

} // namespace fw::services
