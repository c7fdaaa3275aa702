// The common ground of the XML services (ServiciosXml.h).
#include "platform/services/ServiciosXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <cstdarg>
#include <climits>
#include <cstdio>
#include <mutex>

namespace fw::services {

namespace serviciosXml {

// Starts the XML libraries once and collects, in thread-local state, what they report while they
// work. A TErroresXml points gErrores at itself, the handlers send their texts through Anotar into
// its list, and Motivo turns that list into the tail of a message; it therefore has to exist
// before the parsing begins. TCargadorLocalXml installs CargadorLocal for a scope in the same way
// and hands it the folder through gCarpetaLocal. LeerArbolXml parses under a collector, refuses a
// document with a DTD and copies the nodes into TNodoXml, so its result does not depend on
// libxml2's memory.
thread_local TErroresXml* gErrores = nullptr;
thread_local QString gCarpetaLocal;
thread_local bool gCargadorActivo = false;
xmlExternalEntityLoader gCargadorAnterior = nullptr;
QString gErrorInicio;

// Without a live collector the text is dropped. The limit of 20 keeps a badly broken document from
// filling the list with follow-up errors.
void Anotar(const QString& Texto)
{
    if (gErrores && gErrores->Errores.size() < 20)
        gErrores->Errores << Texto.trimmed();
}

void ErrorLibxml(void*, const xmlError* Error)
{
    // Warnings are left out, so Motivo speaks of errors alone.
    if (!Error || Error->level == XML_ERR_WARNING)
        return;
    QString texto = QString::fromUtf8(Error->message ? Error->message : "").trimmed();
    if (Error->line > 0)
        texto = QStringLiteral("línea ") + QString::number(Error->line) + QStringLiteral(": ") + texto;
    Anotar(texto);
}

// libxslt reports through a printf-like function, a line in pieces.
thread_local QString gLineaPendiente;

void ErrorGenerico(void*, const char* Formato, ...)
{
    // A piece longer than 1023 bytes is cut here; vsnprintf still ends it with a zero.
    char texto[1024];
    va_list args;
    va_start(args, Formato);
    vsnprintf(texto, sizeof texto, Formato, args);
    va_end(args);
    // Pieces pile up until one ends in a line break, so a message sent in three calls becomes one
    // entry instead of three.
    gLineaPendiente += QString::fromUtf8(texto);
    if (gLineaPendiente.endsWith(QLatin1Char('\n'))) {
        Anotar(gLineaPendiente);
        gLineaPendiente.clear();
    }
}

void ErrorXmlsec(const char*, int, const char* Funcion, const char* Objeto, const char* Sujeto, int Motivo,
                 const char* Mensaje)
{
    Q_UNUSED(Funcion);
    Q_UNUSED(Objeto);
    QString texto;
    // xmlsec lists its codes and messages by index, and a null message marks the end of the list.
    for (xmlSecSize i = 0; xmlSecErrorsGetMsg(i); ++i)
        if (xmlSecErrorsGetCode(i) == Motivo)
            texto = QString::fromUtf8(xmlSecErrorsGetMsg(i));
    if (Sujeto && *Sujeto)
        texto += QStringLiteral(" [") + QString::fromUtf8(Sujeto) + QLatin1Char(']');
    if (Mensaje && *Mensaje)
        texto += QStringLiteral(": ") + QString::fromUtf8(Mensaje);
    Anotar(texto);
}

bool EsRemota(const QString& Url)
{
    // A Windows path such as C:/x.xsd parses with the scheme "c", so it does not count as remote.
    const QString esquema = QUrl(Url).scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https") || esquema == QLatin1String("ftp");
}

// Answers libxml2's request for an external resource; null refuses it, and the refusal is noted so
// that Motivo can show it. A remote address ending in /v1/tipos.xsd is looked up as tipos.xsd in
// gCarpetaLocal, so two addresses with the same last part get the same file.
xmlParserInputPtr CargadorLocal(const char* Url, const char* Id, xmlParserCtxtPtr Ctxt)
{
    Q_UNUSED(Id);
    const QString url = QString::fromUtf8(Url ? Url : "");
    QString ruta;
    if (EsRemota(url)) {
        // A schema that names a published address for another one finds it
        // beside itself, or not at all: nothing is fetched.
        const QString nombre = QFileInfo(QUrl(url).path()).fileName();
        if (!gCarpetaLocal.isEmpty() && !nombre.isEmpty() && QFileInfo::exists(QDir(gCarpetaLocal).filePath(nombre)))
            ruta = QDir(gCarpetaLocal).filePath(nombre);
    } else if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        ruta = QUrl(url).toLocalFile();
    } else if (!url.contains(QLatin1String("://"))) {
        // Text without "://" is taken as a plain path. Other schemes leave ruta empty and are
        // refused below.
        ruta = url;
    }
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
        Anotar(QStringLiteral("no se carga el recurso externo ") + url);
        return nullptr;
    }
    return xmlNewInputFromFile(Ctxt, QFile::encodeName(ruta).constData());
}

} // namespace serviciosXml

void TLiberarDocumentoXml::operator()(_xmlDoc* Doc) const
{
    xmlFreeDoc(Doc);
}

bool IniciarServiciosXml(QString& msgError)
{
    using namespace serviciosXml;
    static std::once_flag una;
    // The outcome stays in gErrorInicio: a failed start is not tried again, and later calls give
    // the same reason.
    std::call_once(una, [] {
        xmlInitParser();
        xsltInit();
        if (xmlSecInit() < 0)
            gErrorInicio = QStringLiteral("No se ha podido iniciar la biblioteca de firma XML.");
        else if (xmlSecCheckVersion() != 1)
            gErrorInicio = QStringLiteral("La versión de la biblioteca de firma XML no es la esperada.");
        else if (xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
            gErrorInicio = QStringLiteral("No se ha podido iniciar el motor criptográfico de la firma XML.");
        xmlSecErrorsSetCallback(ErrorXmlsec);
    });
    msgError = gErrorInicio;
    return gErrorInicio.isEmpty();
}

// Gives a null pointer when the file cannot be read or parsed. The start's result is ignored
// because it tells of the signature library, while reading needs only libxml2.
TDocumentoXml LeerDocumentoXml(const QString& Archivo)
{
    QString ignorado;
    IniciarServiciosXml(ignorado);
    const QByteArray nombre = QFile::encodeName(Archivo);
    return TDocumentoXml(xmlReadFile(nombre.constData(), nullptr, XML_PARSE_NONET));
}

bool GuardarDocumentoXml(_xmlDoc* Doc, const QString& Archivo, QString& msgError)
{
    xmlChar* datos = nullptr;
    int largo = 0;
    xmlDocDumpMemoryEnc(Doc, &datos, &largo, "UTF-8");
    // The bytes are copied so that libxml2's buffer can be freed at once. A dump that yields
    // nothing leaves datos null and largo 0, and the empty array then stops the write below.
    const QByteArray bytes(reinterpret_cast<const char*>(datos), largo);
    xmlFree(datos);
    QSaveFile archivo(Archivo);
    if (bytes.isEmpty() || !archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size()
        || !archivo.commit()) {
        msgError = QStringLiteral("No se ha podido grabar el archivo ") + Archivo + QStringLiteral(": ")
                   + archivo.errorString();
        return false;
    }
    return true;
}

TErroresXml::TErroresXml()
{
    // There is one collector per thread at a time: a new one takes the place of the pointer held
    // before.
    serviciosXml::gErrores = this;
    // The cast lets the handler fit libxml2 releases that declare the error pointer const and
    // those that do not.
    xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(serviciosXml::ErrorLibxml));
    xsltSetGenericErrorFunc(nullptr, serviciosXml::ErrorGenerico);
}

TErroresXml::~TErroresXml()
{
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    // A last piece without a line break is noted before gErrores becomes null, since Anotar would
    // drop it afterwards.
    if (!serviciosXml::gLineaPendiente.isEmpty())
        serviciosXml::Anotar(serviciosXml::gLineaPendiente);
    serviciosXml::gLineaPendiente.clear();
    serviciosXml::gErrores = nullptr;
}

QString TErroresXml::Motivo() const
{
    if (Errores.isEmpty())
        return QString();
    return QStringLiteral(": ") + Errores.mid(0, 5).join(QStringLiteral("; "));
}

TCargadorLocalXml::TCargadorLocalXml(const QString& Carpeta)
{
    using namespace serviciosXml;
    gCarpetaLocal = Carpeta;
    // A second loader on the same thread changes the folder alone. Saving the current loader again
    // would store CargadorLocal as its own predecessor, and the original could not be put back.
    if (!gCargadorActivo) {
        gCargadorAnterior = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(CargadorLocal);
        gCargadorActivo = true;
    }
}

TCargadorLocalXml::~TCargadorLocalXml()
{
    using namespace serviciosXml;
    xmlSetExternalEntityLoader(gCargadorAnterior);
    gCargadorActivo = false;
    gCarpetaLocal.clear();
}

// Names carry no prefix, so of two attributes that differ by prefix alone the first one is found.
// A missing attribute and an empty one both give an empty text.
QString TNodoXml::Atributo(const QString& NombreAtributo) const
{
    for (const auto& [n, v] : Atributos)
        if (n == NombreAtributo)
            return v;
    return QString();
}

namespace serviciosXml {

QString TextoXml(const xmlChar* Texto)
{
    return Texto ? QString::fromUtf8(reinterpret_cast<const char*>(Texto)) : QString();
}

// Calls itself for each child element, so its depth is that of the document, which the parser has
// already limited. Comments and processing instructions are left out.
void CopiarNodoXml(xmlNodePtr Origen, TNodoXml& Destino)
{
    Destino.Nombre = TextoXml(Origen->name);
    for (xmlAttrPtr a = Origen->properties; a; a = a->next) {
        // The value may be spread over several nodes; libxml2 joins them in a new string that
        // belongs to the caller and is freed after the copy.
        xmlChar* valor = xmlNodeListGetString(Origen->doc, a->children, 1);
        Destino.Atributos.append({TextoXml(a->name), TextoXml(valor)});
        xmlFree(valor);
    }
    for (xmlNodePtr h = Origen->children; h; h = h->next) {
        if (h->type == XML_ELEMENT_NODE) {
            Destino.Hijos.append(TNodoXml());
            // The reference to the last child stays valid because this level's list does not grow
            // until the call returns.
            CopiarNodoXml(h, Destino.Hijos.last());
        } else if (h->type == XML_TEXT_NODE || h->type == XML_CDATA_SECTION_NODE) {
            // Text around child elements is joined without a mark: x, a child, then y gives "xy".
            Destino.Texto += TextoXml(h->content);
        }
    }
}

} // namespace serviciosXml

bool LeerArbolXml(const QByteArray& Bytes, TNodoXml& Raiz, QString& msgError)
{
    QString ignorado;
    IniciarServiciosXml(ignorado);
    // Emptied before parsing, so a refused document does not leave the tree of an earlier one.
    Raiz = TNodoXml();
    msgError.clear();
    TErroresXml errores;
    // No network, no entity substitution, no DTD loaded; the parser's own
    // limits of depth and size stay on.
    TDocumentoXml doc(xmlReadMemory(Bytes.constData(), int(qMin<qsizetype>(Bytes.size(), INT_MAX)), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOWARNING));
    if (!doc) {
        msgError = QStringLiteral("El archivo XML no es válido") + errores.Motivo();
        return false;
    }
    if (doc->intSubset || doc->extSubset) {
        msgError = QStringLiteral("El archivo XML declara una DTD y no se admite.");
        return false;
    }
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) {
        msgError = QStringLiteral("El archivo XML no tiene elemento raíz.");
        return false;
    }
    serviciosXml::CopiarNodoXml(raiz, Raiz);
    return true;
}

} // namespace fw::services
