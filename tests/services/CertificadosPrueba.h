#pragma once
// Self-signed RSA certificates made by the tests with OpenSSL: valid from
// and to the days given (relative to today), as PEM (key and certificate),
// the certificate alone, or a PKCS#12 file with a password.
#include <QByteArray>
#include <QString>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace fw::test {

struct TCertificadoPrueba {
    QByteArray PemCompleto; // private key and certificate
    QByteArray PemCertificado; // certificate alone
    QByteArray Pkcs12; // with password "clave"
};

inline QByteArray BytesDeBio(BIO* Bio)
{
    char* datos = nullptr;
    const long n = BIO_get_mem_data(Bio, &datos);
    QByteArray r(datos, n);
    BIO_free(Bio);
    return r;
}

// NombreAlternativo, when given, is a subjectAltName value such as "IP:127.0.0.1".
inline TCertificadoPrueba CrearCertificadoPrueba(const QString& Nombre, int DiasDesde, int DiasHasta,
                                                 const char* NombreAlternativo = nullptr)
{
    EVP_PKEY* clave = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
    X509_gmtime_adj(X509_getm_notBefore(cert), long(DiasDesde) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), long(DiasHasta) * 86400);
    X509_set_pubkey(cert, clave);
    X509_NAME* nombre = X509_get_subject_name(cert);
    const QByteArray cn = Nombre.toUtf8();
    X509_NAME_add_entry_by_txt(nombre, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ES"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, nombre);
    if (NombreAlternativo) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, NombreAlternativo);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, clave, EVP_sha256());

    TCertificadoPrueba r;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, clave, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_X509(bio, cert);
    r.PemCompleto = BytesDeBio(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    r.PemCertificado = BytesDeBio(bio);
    PKCS12* p12 = PKCS12_create("clave", cn.constData(), clave, cert, nullptr, 0, 0, 0, 0, 0);
    bio = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(bio, p12);
    r.Pkcs12 = BytesDeBio(bio);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(clave);
    return r;
}

} // namespace fw::test
