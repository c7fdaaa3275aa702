// XML schema validation on libxml2 and the certificate expiry check.
#include "platform/services/TbcUtilidades.h"

#include "platform/services/ServiciosXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace fw::services {

TbcUtilidades::TbcUtilidades() : fAlmacen(TAlmacenCertificados()) { }

TbcUtilidades::TbcUtilidades(const TAlmacenCertificados& Almacen) : fAlmacen(Almacen) { }

QString TbcUtilidades::ValidarXMLConEsquema(const QString& ArchivoXML, const QString& ArchivoEsquema,
                                            const QString& CarpetaEsquemas)
{
    QString error;
    IniciarServiciosXml(error);
    QString esquema = ArchivoEsquema;
    // "a.xsd" with the folder "/esquemas" gives "/esquemas/a.xsd". An absolute path ignores the
    // folder, and a relative one without a folder is taken from the current directory.
    if (QFileInfo(esquema).isRelative() && !CarpetaEsquemas.isEmpty())
        esquema = QDir(CarpetaEsquemas).filePath(esquema);
    if (!QFileInfo(esquema).isFile())
        return QStringLiteral("No existe el esquema ") + esquema;
    // Without a given folder, the schema's own folder serves the loader.
    const QString carpeta = CarpetaEsquemas.isEmpty() ? QFileInfo(esquema).absolutePath() : CarpetaEsquemas;

    // Both must stay alive through the schema parsing and the validation: the loader for the files
    // they ask for, the collector for the reasons added to each message.
    TCargadorLocalXml cargador(carpeta);
    TErroresXml errores;
    const QByteArray nombre = QFile::encodeName(esquema);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(nombre.constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    // The parsed schema stands on its own, so its parser context can go before the result is
    // checked.
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("El esquema ") + esquema + QStringLiteral(" no es válido") + errores.Motivo();

    QString resultado;
    TDocumentoXml doc(LeerDocumentoXml(ArchivoXML));
    if (!doc) {
        resultado = QStringLiteral("No se ha podido leer el documento XML ") + ArchivoXML + errores.Motivo();
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        // libxml2 answers 0 for a valid document, a positive code for an invalid one and -1 for an
        // internal error. A context that could not be made counts as -1, so a document that was
        // not checked is never reported as valid.
        const int r = vctx ? xmlSchemaValidateDoc(vctx, doc.get()) : -1;
        xmlSchemaFreeValidCtxt(vctx);
        if (r != 0)
            resultado = QStringLiteral("El documento no es válido según el esquema") + errores.Motivo();
    }
    // Reached whether or not the document could be read, so the schema is freed once on both
    // paths.
    xmlSchemaFree(schema);
    return resultado;
}

// Any doubt counts as expired: a certificate that is not found, or one without a usable end date,
// gives true.
bool TbcUtilidades::EsCertificadoExpirado(const QString& Huella, QDateTime& FechaExpiracion)
{
    TCertificadoAlmacen certificado;
    QString error;
    if (!fAlmacen.Buscar(Huella, certificado, error)) {
        FechaExpiracion = QDateTime();
        return true;
    }
    FechaExpiracion = certificado.ValidoHasta;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    // Both limits are inclusive: at the exact instant of ValidoHasta the certificate still counts
    // as valid. A missing start date is not held against it, while a missing end date is.
    return !certificado.ValidoHasta.isValid() || ahora > certificado.ValidoHasta
           || (certificado.ValidoDesde.isValid() && ahora < certificado.ValidoDesde);
}

} // namespace fw::services

// ------------------------------------------------------------ gateway signature

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace fw::services {

QString TbcUtilidades::CalcularSHA256(const QString& texto, const QString& textoOperacion, const QString& Clave)
{
    QByteArray clave = QByteArray::fromBase64(Clave.trimmed().toLatin1());
    // Three DES keys of 8 bytes make 24, which is 32 characters of Base64. The decoded copy is
    // wiped on this way out and again after the encryption.
    if (clave.size() != 24) {
        OPENSSL_cleanse(clave.data(), size_t(clave.size()));
        return QString();
    }
    QByteArray operacion = textoOperacion.toUtf8();
    // 12 bytes gain 4 zeros to make 16, and 16 stay as they are. An empty operation becomes one
    // block of 8 zeros, so there is always something to encrypt.
    if (operacion.isEmpty() || operacion.size() % 8 != 0)
        operacion.append(QByteArray(8 - operacion.size() % 8, '\0'));
    unsigned char derivada[64] = {};
    int largo = 0;
    int resto = 0;
    bool ok = false;
    if (EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new()) {
        const unsigned char iv[8] = {};
        // The 56-byte limit keeps the output within derivada with a block to spare; a longer
        // operation gives an empty answer. Padding is turned off because the data already fills
        // whole blocks: left on, 16 bytes would encrypt to 24 and the derived key would change.
        ok = operacion.size() <= 56
             && EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr,
                                   reinterpret_cast<const unsigned char*>(clave.constData()), iv)
                    == 1
             && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
             && EVP_EncryptUpdate(ctx, derivada, &largo, reinterpret_cast<const unsigned char*>(operacion.constData()),
                                  int(operacion.size()))
                    == 1
             && EVP_EncryptFinal_ex(ctx, derivada + largo, &resto) == 1;
        EVP_CIPHER_CTX_free(ctx);
    }
    OPENSSL_cleanse(clave.data(), size_t(clave.size()));
    if (!ok) {
        OPENSSL_cleanse(derivada, sizeof derivada);
        return QString();
    }
    const QByteArray datos = texto.toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int largoMac = 0;
    // The key is as long as the encrypted operation, for example 16 bytes for a 12-byte number,
    // not the whole 64-byte buffer.
    const bool firmado = HMAC(EVP_sha256(), derivada, largo + resto, reinterpret_cast<const unsigned char*>(datos.constData()),
                              size_t(datos.size()), mac, &largoMac)
                         != nullptr;
    // Wiped before the outcome is looked at, so success and failure are both covered.
    OPENSSL_cleanse(derivada, sizeof derivada);
    if (!firmado)
        return QString();
    // The 32 bytes of the HMAC become 44 characters of Base64.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(largoMac)).toBase64());
}

} // namespace fw::services
