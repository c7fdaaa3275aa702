// The XAdES-EPES signature: the template is built with libxml2 and the
// xmlsec template calls, the key information is written here (so that its
// reference digests the final certificate), and xmlsec signs.
#include "platform/services/FirmaXAdES.h"

#include "platform/services/ServiciosXml.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QUuid>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysdata.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace fw::services {

namespace firmaXAdES {

const char* const kNsXAdES = "http://uri.etsi.org/01903/v1.3.2#";
// Goes in the Type attribute of the second reference, which marks its target as the signed
// properties and not as ordinary signed data.
const char* const kTipoPropiedades = "http://uri.etsi.org/01903#SignedProperties";

// Only casts: libxml2 takes unsigned characters. The pointer borrows the caller's bytes, so a
// temporary such as toUtf8() may be passed within one call but not kept for a later one.
const xmlChar* X(const char* Texto)
{
    return reinterpret_cast<const xmlChar*>(Texto);
}

// The digest method of a base64 digest, by its length.
const char* MetodoResumen(const QByteArray& Resumen)
{
    // The size is that of the decoded bytes, not of the base64 text: 28 base64 characters decode
    // to 20 bytes and mean SHA-1. Other lengths, zero included, give nullptr, which
    // FirmarXAdESEPES takes as a badly configured policy.
    switch (Resumen.size()) {
    case 20:
        return "http://www.w3.org/2000/09/xmldsig#sha1";
    case 32:
        return "http://www.w3.org/2001/04/xmlenc#sha256";
    case 64:
        return "http://www.w3.org/2001/04/xmlenc#sha512";
    default:
        return nullptr;
    }
}

// Returns the new node so that calls can be nested to build a path. xmlNewTextChild escapes the
// text, so an issuer name containing "&" stays well formed. A null Texto makes an element without
// text.
xmlNodePtr Hijo(xmlNodePtr Padre, xmlNsPtr Ns, const char* Nombre, const QString& Texto = QString())
{
    const QByteArray t = Texto.toUtf8();
    return xmlNewTextChild(Padre, Ns, X(Nombre), Texto.isNull() ? nullptr : X(t.constData()));
}

// Valor is the raw digest and is encoded here once: 32 bytes become 44 characters. Both children
// go in the ds namespace even when Padre is a xades element.
void Resumen(xmlNodePtr Padre, xmlNsPtr Ds, const char* Metodo, const QByteArray& Valor)
{
    xmlNodePtr metodo = Hijo(Padre, Ds, "DigestMethod");
    xmlNewProp(metodo, X("Algorithm"), X(Metodo));
    Hijo(Padre, Ds, "DigestValue", QString::fromLatin1(Valor.toBase64()));
}

// The qualifying properties of an EPES signature, in their Object.
void Propiedades(xmlNodePtr Objeto, const QString& IdFirma, const QString& IdPropiedades,
                 const TCertificadoAlmacen& Cert, const TPoliticaFirma& Politica, const QByteArray& HashPolitica)
{
    // The ds prefix is declared on the Signature element and found by climbing from Objeto, so
    // Objeto must already hang from the signature.
    xmlNsPtr ds = xmlSearchNsByHref(Objeto->doc, Objeto, xmlSecDSigNs);
    // A node made without a namespace inherits its parent's, here ds. The xades namespace can only
    // be declared once this node exists, and is then set on it explicitly.
    xmlNodePtr qp = xmlNewChild(Objeto, nullptr, X("QualifyingProperties"), nullptr);
    xmlNsPtr xades = xmlNewNs(qp, X(kNsXAdES), X("xades"));
    xmlSetNs(qp, xades);
    xmlNewProp(qp, X("Target"), X(('#' + IdFirma).toUtf8().constData()));
    xmlNodePtr sp = Hijo(qp, xades, "SignedProperties");
    // Must be the same text that the second reference carries after "#", or the reference finds no
    // target.
    xmlNewProp(sp, X("Id"), X(IdPropiedades.toUtf8().constData()));
    // The XAdES schema fixes the sequence of these children: time, certificate, policy. The order
    // of the calls below is therefore the order of the output.
    xmlNodePtr ssp = Hijo(sp, xades, "SignedSignatureProperties");
    const QDateTime ahora = QDateTime::currentDateTime();
    // Qt writes no offset for a plain local time. Converting to an explicit offset gives, for
    // example, 2026-01-05T10:00:00+01:00, which names one instant wherever it is read.
    Hijo(ssp, xades, "SigningTime", ahora.toOffsetFromUtc(ahora.offsetFromUtc()).toString(Qt::ISODate));
    xmlNodePtr certNode = Hijo(Hijo(ssp, xades, "SigningCertificate"), xades, "Cert");
    // Digests the same DER bytes that FirmarXAdESEPES writes into X509Certificate, so both
    // describe one certificate.
    Resumen(Hijo(certNode, xades, "CertDigest"), ds, "http://www.w3.org/2001/04/xmlenc#sha256",
            QCryptographicHash::hash(Cert.CertificadoDer, QCryptographicHash::Sha256));
    xmlNodePtr serie = Hijo(certNode, xades, "IssuerSerial");
    Hijo(serie, ds, "X509IssuerName", Cert.Emisor);
    Hijo(serie, ds, "X509SerialNumber", Cert.NumeroSerie);
    xmlNodePtr pol = Hijo(Hijo(ssp, xades, "SignaturePolicyIdentifier"), xades, "SignaturePolicyId");
    xmlNodePtr polId = Hijo(pol, xades, "SigPolicyId");
    Hijo(polId, xades, "Identifier", Politica.Url);
    if (!Politica.Descripcion.isEmpty())
        Hijo(polId, xades, "Description", Politica.Descripcion);
    // MetodoResumen cannot return nullptr here, because FirmarXAdESEPES has already refused a
    // policy digest of any other length.
    Resumen(Hijo(pol, xades, "SigPolicyHash"), ds, MetodoResumen(HashPolitica), HashPolitica);
}

} // namespace firmaXAdES

bool CertificadoParaFirmar(const TAlmacenCertificados& Almacen, const QString& Huella, TCertificadoAlmacen& Certificado,
                           QString& msgError)
{
    // Certificado is filled before the dates are checked, so it holds the certificate found even
    // when an expired or not yet valid one makes the result false.
    if (!Almacen.Buscar(Huella, Certificado, msgError))
        return false;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    // A date that is not valid sets no limit. The comparison is strict: at the exact instant of
    // ValidoHasta the certificate still passes.
    if (Certificado.ValidoHasta.isValid() && ahora > Certificado.ValidoHasta) {
        msgError = QStringLiteral("El certificado con huella digital ") + Certificado.Huella
                   + QStringLiteral(" caducó el ") + Certificado.ValidoHasta.toString(QStringLiteral("dd/MM/yyyy"));
        return false;
    }
    if (Certificado.ValidoDesde.isValid() && ahora < Certificado.ValidoDesde) {
        msgError = QStringLiteral("El certificado con huella digital ") + Certificado.Huella
                   + QStringLiteral(" no es válido hasta el ")
                   + Certificado.ValidoDesde.toString(QStringLiteral("dd/MM/yyyy"));
        return false;
    }
    return true;
}

bool FirmarXAdESEPES(const QString& Entrada, const QString& Salida, const TCertificadoAlmacen& Certificado,
                     const TPoliticaFirma& Politica, QString& msgError)
{
    using namespace firmaXAdES;
    // Decoded once; the same bytes choose the digest method and are later written into
    // SigPolicyHash.
    const QByteArray hashPolitica = QByteArray::fromBase64(Politica.Hash.trimmed().toLatin1());
    // Checked before the document is read, so a bad configuration fails without touching either
    // file.
    if (Politica.Url.trimmed().isEmpty() || !MetodoResumen(hashPolitica)) {
        msgError = QStringLiteral("La política de firma no está bien indicada (identificador y resumen en base64).");
        return false;
    }
    if (!IniciarServiciosXml(msgError))
        return false;
    TErroresXml errores;
    TDocumentoXml doc(LeerDocumentoXml(Entrada));
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz) {
        msgError = QStringLiteral("No se ha podido leer el documento XML ") + Entrada + errores.Motivo();
        return false;
    }

    // Identifiers of this signature that no other part of the document holds.
    const QString sufijo = QUuid::createUuid().toString(QUuid::Id128).left(16);
    // The three identifiers share one suffix, as in Signature-0123456789abcdef and
    // Signature-0123456789abcdef-KeyInfo. Each is written once as an Id and referred to with "#"
    // in front.
    const QString idFirma = QStringLiteral("Signature-") + sufijo;
    const QString idPropiedades = idFirma + QStringLiteral("-SignedProperties");
    const QString idKeyInfo = idFirma + QStringLiteral("-KeyInfo");
    // The template is attached to the root before signing because inclusive canonicalization takes
    // in the namespaces declared on ancestors: the digests depend on where the signature sits.
    xmlNodePtr firma = xmlSecTmplSignatureCreateNsPref(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha256Id,
                                                       X(idFirma.toUtf8().constData()), X("ds"));
    xmlAddChild(raiz, firma);
    // An empty URI means the whole document. The enveloped transform then leaves out this
    // Signature element; without it the digest would have to cover its own value.
    xmlNodePtr refDoc = xmlSecTmplSignatureAddReference(
        firma, xmlSecTransformSha256Id, X((idFirma + QStringLiteral("-Ref0")).toUtf8().constData()), X(""), nullptr);
    xmlSecTmplReferenceAddTransform(refDoc, xmlSecTransformEnvelopedId);
    // The enveloped transform also drops everything inside Signature, so the properties need a
    // reference of their own to be covered.
    xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha256Id, nullptr,
                                    X(('#' + idPropiedades).toUtf8().constData()), X(kTipoPropiedades));
    // The key information lies inside Signature too; this third reference binds the certificate to
    // the signature so that it cannot be swapped unnoticed.
    xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha256Id, nullptr, X(('#' + idKeyInfo).toUtf8().constData()),
                                    nullptr);
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(firma, X(idKeyInfo.toUtf8().constData()));
    xmlNsPtr ds = xmlSearchNsByHref(doc.get(), firma, xmlSecDSigNs);
    // Carries only the public certificate; the private key stays in Certificado.Pem and is used
    // for signing alone.
    Hijo(Hijo(keyInfo, ds, "X509Data"), ds, "X509Certificate",
         QString::fromLatin1(Certificado.CertificadoDer.toBase64()));
    xmlNodePtr objeto = xmlSecTmplSignatureAddObject(firma, nullptr, nullptr, nullptr);
    // Must come before Propiedades, which dereferences objeto straight away.
    if (!refDoc || !keyInfo || !objeto) {
        msgError = QStringLiteral("No se ha podido preparar la firma.") + errores.Motivo();
        return false;
    }
    Propiedades(objeto, idFirma, idPropiedades, Certificado, Politica, hashPolitica);

    // Destroying the context also frees the key assigned to signKey below, so no return path has
    // to release it.
    std::unique_ptr<xmlSecDSigCtx, void (*)(xmlSecDSigCtxPtr)> ctx(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    if (!ctx) {
        msgError = QStringLiteral("No se ha podido preparar la firma.") + errores.Motivo();
        return false;
    }
    // Only references inside this document are followed.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    // The key information is already final: xmlsec must not write it again.
    xmlSecPtrListAdd(&ctx->keyInfoWriteCtx.enabledKeyData,
                     const_cast<void*>(static_cast<const void*>(xmlSecKeyDataNameId)));
    ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(Certificado.Pem.constData()),
                                                static_cast<xmlSecSize>(Certificado.Pem.size()), xmlSecKeyDataFormatPem,
                                                nullptr, nullptr, nullptr);
    if (!ctx->signKey) {
        msgError = QStringLiteral("No se ha podido leer la clave privada del certificado.") + errores.Motivo();
        return false;
    }
    // Computes the digests of the references, then signs SignedInfo, filling the empty values of
    // the template in place. All signed content must be final by now: a later change to it would
    // invalidate the signature.
    if (xmlSecDSigCtxSign(ctx.get(), firma) < 0) {
        msgError = QStringLiteral("No se ha podido firmar el documento.") + errores.Motivo();
        return false;
    }
    // The only write to Salida; each failure above returns before reaching it.
    return GuardarDocumentoXml(doc.get(), Salida, msgError);
}

} // namespace fw::services
