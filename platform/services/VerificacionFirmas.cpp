// Signature checks of CMS files (OpenSSL) and of XML documents (xmlsec).
#include "platform/services/VerificacionFirmas.h"

#include "platform/services/ServiciosXml.h"

#include <QByteArray>
#include <QFile>

#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace fw::services {

namespace verificacionFirmas {

// The OpenSSL objects here must go back through their own free functions, since plain delete would
// not match how they were allocated. With these deleters in unique_ptr, the early returns of the
// checks below release what they hold.
struct TLiberarBioVerificacion {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct TLiberarCmsVerificacion {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct TLiberarX509Verificacion {
    void operator()(X509* c) const { X509_free(c); }
};
using TBio = std::unique_ptr<BIO, TLiberarBioVerificacion>;
using TCms = std::unique_ptr<CMS_ContentInfo, TLiberarCmsVerificacion>;

// Takes the oldest entry of this thread's OpenSSL error queue, usually nearest the cause, and
// appends it to Texto after a colon. With an empty queue Texto comes back unchanged.
QString ErrorOpenSslVerificacion(const QString& Texto)
{
    char buffer[256] = {0};
    const unsigned long e = ERR_get_error();
    if (e)
        ERR_error_string_n(e, buffer, sizeof buffer);
    // Drops the entries left behind the one just read; otherwise the next failure on this thread
    // would report a stale reason.
    ERR_clear_error();
    return Texto + (e ? QStringLiteral(": ") + QString::fromLatin1(buffer) : QString());
}

// An empty file that opens is still a success with empty Bytes; it is LeerCms that then finds no
// signature in it.
bool LeerArchivoFirma(const QString& Archivo, QByteArray& Bytes, QString& msgError)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se puede leer el archivo ") + Archivo;
        return false;
    }
    Bytes = f.readAll();
    return true;
}

// A CMS structure in DER, else in PEM; only signed data counts.
TCms LeerCms(const QByteArray& Bytes)
{
    // The BIO reads straight from Bytes without copying, so Bytes must stay unchanged while it is
    // parsed. The resulting CMS structure holds its own data and may outlive them.
    TBio der(BIO_new_mem_buf(Bytes.constData(), int(Bytes.size())));
    TCms cms(d2i_CMS_bio(der.get(), nullptr));
    if (!cms) {
        // Failing as DER is normal for a PEM file, so its errors are discarded. The second try
        // needs a fresh BIO because the first has already consumed bytes.
        ERR_clear_error();
        TBio pem(BIO_new_mem_buf(Bytes.constData(), int(Bytes.size())));
        cms.reset(PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr));
    }
    ERR_clear_error();
    // Other CMS types, such as enveloped (encrypted) data, parse correctly but carry no signature
    // to check, so callers get the same null as for an unreadable file.
    if (cms && OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        cms.reset();
    return cms;
}

// Gives the subject on one line, in the form /C=ES/CN=Name. A null certificate gives an empty
// string, and a subject longer than the buffer is cut at 511 characters.
QString SujetoCertificado(X509* Certificado)
{
    if (!Certificado)
        return QString();
    char texto[512] = {0};
    X509_NAME_oneline(X509_get_subject_name(Certificado), texto, sizeof texto);
    return QString::fromUtf8(texto);
}

// Yields text such as "Jan  2 03:04:05 2024 GMT", or an empty string when the time is missing or
// cannot be printed.
QString TiempoAsn1(const ASN1_TIME* Tiempo)
{
    if (!Tiempo)
        return QString();
    TBio salida(BIO_new(BIO_s_mem()));
    if (ASN1_TIME_print(salida.get(), Tiempo) != 1)
        return QString();
    char* datos = nullptr;
    // The memory belongs to the BIO and has no terminating zero, hence the explicit length. The
    // QString copies it before salida is freed.
    const long largo = BIO_get_mem_data(salida.get(), &datos);
    return QString::fromLatin1(datos, int(largo));
}

// The signers of a checked CMS and the signing time each one states.
QString DatosCms(CMS_ContentInfo* Cms)
{
    // Call this only after CMS_verify has succeeded: that is when OpenSSL has tied each signer
    // entry to its certificate, which CMS_get0_signers relies on.
    QString datos;
    STACK_OF(X509)* firmantes = CMS_get0_signers(Cms);
    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(Cms);
    for (int i = 0; infos && i < sk_CMS_SignerInfo_num(infos); ++i) {
        CMS_SignerInfo* si = sk_CMS_SignerInfo_value(infos, i);
        QString fecha;
        // The signing time is an optional signed attribute, and -1 starts the search at the first
        // one. Without it, fecha stays empty and the "Fecha=" line is still written, so each
        // signer always takes two lines.
        const int pos = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1);
        if (pos >= 0) {
            X509_ATTRIBUTE* atributo = CMS_signed_get_attr(si, pos);
            ASN1_TYPE* valor = X509_ATTRIBUTE_get0_type(atributo, 0);
            if (valor && valor->type == V_ASN1_UTCTIME)
                fecha = TiempoAsn1(valor->value.utctime);
            else if (valor && valor->type == V_ASN1_GENERALIZEDTIME)
                fecha = TiempoAsn1(valor->value.generalizedtime);
        }
        // Both lists follow the order of the signer entries, so index i names the same signer in
        // each.
        X509* firmante = firmantes && i < sk_X509_num(firmantes) ? sk_X509_value(firmantes, i) : nullptr;
        datos += QStringLiteral("Firmante=") + SujetoCertificado(firmante) + QStringLiteral("\r\nFecha=") + fecha
                 + QStringLiteral("\r\n");
    }
    // Frees only the list; the certificates in it, like the entries in infos, still belong to Cms.
    sk_X509_free(firmantes);
    return datos;
}

// The CMS checked against its content: Contenido for a detached one,
// nullptr for one that holds it.
bool ComprobarCms(CMS_ContentInfo* Cms, BIO* Contenido, QString& Datos, QString& msgError)
{
    // The signer's certificate travels in the signature; whether to trust
    // it is not this check's business (see the header).
    if (CMS_verify(Cms, nullptr, nullptr, Contenido, nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1) {
        // Datos is not filled on this path, so signer names are reported only for a signature that
        // matched. CMS_BINARY above keeps the content byte for byte, with no conversion of line
        // ends.
        msgError = ErrorOpenSslVerificacion(QStringLiteral("La firma no es válida"));
        return false;
    }
    Datos = DatosCms(Cms);
    msgError.clear();
    return true;
}

// Every element with an Id attribute is a target of "#…" references.
void RegistrarIdentificadores(xmlDocPtr Doc, xmlNodePtr Raiz)
{
    // Without a DTD, libxml2 does not treat these attributes as identifiers, so a reference such
    // as "#datos" would find no element. Registration must therefore come before any signature is
    // verified. The list ends with nullptr.
    static const xmlChar* ids[] = {BAD_CAST "Id", BAD_CAST "ID", BAD_CAST "id", nullptr};
    xmlSecAddIDs(Doc, Raiz, ids);
}

// Looks at Nodo itself, its following siblings and their descendants, in document order. Starting
// at the root thus also finds an enveloping signature, where Signature is the root element.
void BuscarFirmasXml(xmlNodePtr Nodo, std::vector<xmlNodePtr>& Firmas)
{
    for (xmlNodePtr n = Nodo; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlSecCheckNodeName(n, xmlSecNodeSignature, xmlSecDSigNs)) {
            Firmas.push_back(n);
            continue; // a signature inside a signature is its own business
        }
        BuscarFirmasXml(n->children, Firmas);
    }
}

QString TextoNodo(xmlNodePtr Nodo)
{
    if (!Nodo)
        return QString();
    // libxml2 allocates this copy, so it is released with xmlFree once the QString has taken its
    // text.
    xmlChar* texto = xmlNodeGetContent(Nodo);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(texto)).trimmed();
    xmlFree(texto);
    return r;
}

// The first descendant element with that local name, any namespace.
xmlNodePtr BuscarPorNombre(xmlNodePtr Nodo, const char* Nombre)
{
    // Searches depth first and starts at the children, so Nodo itself never matches. The name
    // excludes the prefix: "SigningTime" also finds xades:SigningTime.
    for (xmlNodePtr n = Nodo ? Nodo->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, BAD_CAST Nombre))
            return n;
        if (xmlNodePtr h = BuscarPorNombre(n, Nombre))
            return h;
    }
    return nullptr;
}

} // namespace verificacionFirmas

// Only recognises the structure and verifies nothing. A file that cannot be read also gives false,
// and its reason is dropped.
bool EsFirmaCMS(const QString& Archivo)
{
    QByteArray bytes;
    QString motivo;
    return verificacionFirmas::LeerArchivoFirma(Archivo, bytes, motivo)
           && verificacionFirmas::LeerCms(bytes) != nullptr;
}

bool VerificarFirmaCMSSeparada(const QString& Archivo, const QString& ArchivoFirma, QString& Datos, QString& msgError)
{
    // Cleared first so that a failed check cannot leave the signers of an earlier call.
    Datos.clear();
    QByteArray contenido, firma;
    if (!verificacionFirmas::LeerArchivoFirma(Archivo, contenido, msgError)
        || !verificacionFirmas::LeerArchivoFirma(ArchivoFirma, firma, msgError))
        return false;
    verificacionFirmas::TCms cms = verificacionFirmas::LeerCms(firma);
    if (!cms) {
        msgError = QStringLiteral("El archivo ") + ArchivoFirma + QStringLiteral(" no es una firma electrónica.");
        return false;
    }
    if (CMS_is_detached(cms.get()) != 1) {
        // A signature holding its own content says nothing of this file.
        msgError = QStringLiteral("La firma ") + ArchivoFirma + QStringLiteral(" no es una firma separada.");
        return false;
    }
    // This BIO also reads contenido in place; contenido is declared earlier and so outlives it.
    verificacionFirmas::TBio datos(BIO_new_mem_buf(contenido.constData(), int(contenido.size())));
    return verificacionFirmas::ComprobarCms(cms.get(), datos.get(), Datos, msgError);
}

bool VerificarFirmaCMSEnvolvente(const QString& ArchivoFirmado, QString& Datos, QString& msgError)
{
    Datos.clear();
    QByteArray bytes;
    if (!verificacionFirmas::LeerArchivoFirma(ArchivoFirmado, bytes, msgError))
        return false;
    verificacionFirmas::TCms cms = verificacionFirmas::LeerCms(bytes);
    if (!cms) {
        msgError = QStringLiteral("El documento no está firmado.");
        return false;
    }
    // With no content inside, there would be nothing to digest, as this check passes no separate
    // content to ComprobarCms.
    if (CMS_is_detached(cms.get()) == 1) {
        msgError = QStringLiteral("La firma no contiene el documento firmado.");
        return false;
    }
    return verificacionFirmas::ComprobarCms(cms.get(), nullptr, Datos, msgError);
}

bool VerificarFirmasXML(const QString& Archivo, QString& Datos, QString& msgError)
{
    Datos.clear();
    if (!IniciarServiciosXml(msgError))
        return false;
    TErroresXml errores;
    TDocumentoXml doc(LeerDocumentoXml(Archivo));
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz) {
        msgError = QStringLiteral("No se ha podido leer el documento XML ") + Archivo + errores.Motivo();
        return false;
    }
    verificacionFirmas::RegistrarIdentificadores(doc.get(), raiz);
    std::vector<xmlNodePtr> firmas;
    verificacionFirmas::BuscarFirmasXml(raiz, firmas);
    if (firmas.empty()) {
        msgError = QStringLiteral("El documento no está firmado.");
        return false;
    }
    for (xmlNodePtr firma : firmas) {
        // The key is the certificate the signature carries.
        xmlNodePtr nodoCertificado = xmlSecFindNode(firma, xmlSecNodeX509Certificate, xmlSecDSigNs);
        // Line breaks inside the base64 text are skipped: "QUJD", a break and "REVG" give the six
        // bytes ABCDEF. A missing certificate node gives empty text, and so an empty der, caught
        // just below.
        QByteArray der = QByteArray::fromBase64(verificacionFirmas::TextoNodo(nodoCertificado).toLatin1(),
                                                QByteArray::IgnoreBase64DecodingErrors);
        if (der.isEmpty()) {
            msgError = QStringLiteral("La firma no incluye el certificado del firmante.");
            return false;
        }
        std::unique_ptr<xmlSecDSigCtx, void (*)(xmlSecDSigCtxPtr)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                       xmlSecDSigCtxDestroy);
        if (!ctx) {
            msgError = QStringLiteral("No se ha podido preparar la comprobación de la firma.") + errores.Motivo();
            return false;
        }
        // Only what the document holds is digested: nothing is fetched.
        ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
        // With signKey set, xmlsec verifies with this key and does not look one up through
        // KeyInfo. The context owns the key and destroys it with itself, so each signature gets
        // its own context.
        ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(der.constData()),
                                                    static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatCertDer,
                                                    nullptr, nullptr, nullptr);
        if (!ctx->signKey) {
            msgError = QStringLiteral("No se ha podido leer el certificado del firmante.") + errores.Motivo();
            return false;
        }
        // A negative result means the signature could not be processed. Any other result says only
        // that the check ran; the verdict is in ctx->status, tested next.
        if (xmlSecDSigCtxVerify(ctx.get(), firma) < 0) {
            msgError = QStringLiteral("No se ha podido comprobar la firma.") + errores.Motivo();
            return false;
        }
        if (ctx->status != xmlSecDSigStatusSucceeded) {
            msgError = QStringLiteral("La firma no es válida.");
            return false;
        }
        // d2i_X509 advances the pointer it is given, so it works on a separate variable.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
        std::unique_ptr<X509, verificacionFirmas::TLiberarX509Verificacion> certificado(
            d2i_X509(nullptr, &p, long(der.size())));
        ERR_clear_error();
        // Entries accumulate, one pair of lines per signature. If a later signature fails, the
        // earlier pairs remain, so Datos describes the whole document only when the result is
        // true.
        Datos += QStringLiteral("Firmante=") + verificacionFirmas::SujetoCertificado(certificado.get())
                 + QStringLiteral("\r\nFecha=")
                 + verificacionFirmas::TextoNodo(verificacionFirmas::BuscarPorNombre(firma, "SigningTime"))
                 + QStringLiteral("\r\n");
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
