// The certificate store on OpenSSL: PKCS#12 and PEM read, thumbprints,
// validity dates and the private files.
#include "platform/services/AlmacenCertificados.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace fw::services {

namespace almacenCertificados {

// Takes the oldest error in OpenSSL's queue and empties the rest, so that what this failure left
// behind is not reported as the reason of a later one. An empty text means the queue held nothing,
// and ImportarPkcs12 then gives its message without a reason.
QString ErrorOpenSsl()
{
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e)
        return QString();
    char texto[256];
    ERR_error_string_n(e, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

// Prints the name into a memory BIO. The buffer that BIO_get_mem_data hands out belongs to the
// BIO, so the text is copied into the QString before BIO_free.
QString Nombre(const X509_NAME* Nombre)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // Without the ESC_MSB flag, letters beyond ASCII come out as UTF-8 bytes and not as escapes:
    // "ñ" stays "ñ" and does not become "\C3\B1". The fromUtf8 below relies on this.
    X509_NAME_print_ex(bio, Nombre, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* datos = nullptr;
    const long n = BIO_get_mem_data(bio, &datos);
    const QString texto = QString::fromUtf8(datos, n);
    BIO_free(bio);
    return texto;
}

// Gives an invalid QDateTime for a null or unreadable time, so a caller has to test isValid()
// before comparing dates.
QDateTime Fecha(const ASN1_TIME* Tiempo)
{
    struct tm t { };
    if (!Tiempo || ASN1_TIME_to_tm(Tiempo, &t) != 1)
        return QDateTime();
    // A tm counts years from 1900 and months from 0: March 2025 arrives as tm_year 125 and tm_mon
    // 2. ASN1_TIME_to_tm gives GMT, hence Qt::UTC.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
}

// Writes the key without encryption (no cipher, no password), then the certificate.
// LeerCertificadoPem can therefore read the result back with no password; the text holds the
// private key in the clear.
QByteArray PemDe(EVP_PKEY* Clave, X509* Certificado)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, Clave, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_X509(bio, Certificado);
    char* datos = nullptr;
    const long n = BIO_get_mem_data(bio, &datos);
    const QByteArray pem(datos, n);
    BIO_free(bio);
    return pem;
}

} // namespace almacenCertificados

bool LeerCertificadoPem(const QByteArray& Pem, TCertificadoAlmacen& Certificado, QString& msgError)
{
    using namespace almacenCertificados;
    BIO* bio = BIO_new_mem_buf(Pem.constData(), static_cast<int>(Pem.size()));
    EVP_PKEY* clave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // Each PEM reader skips blocks of other kinds and uses them up on the way. Starting again from
    // the first byte lets the key and the certificate stand in either order.
    bio = BIO_new_mem_buf(Pem.constData(), static_cast<int>(Pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A search that finds no block leaves an error in OpenSSL's queue. It is dropped here because
    // the messages below already say what is missing.
    ERR_clear_error();
    bool ok = false;
    // The order matters: X509_check_private_key needs both objects, so it is reached only when
    // neither is null. On any of these failures Certificado stays untouched.
    if (!cert)
        msgError = QStringLiteral("El archivo no contiene un certificado.");
    else if (!clave)
        msgError = QStringLiteral("El archivo no contiene la clave privada del certificado.");
    else if (X509_check_private_key(cert, clave) != 1)
        msgError = QStringLiteral("La clave privada no corresponde al certificado.");
    else
        ok = true;
    if (ok) {
        unsigned char huella[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        // SHA-1 gives 20 bytes, which become 40 hexadecimal characters. Upper case is the form
        // NormalizarHuella produces, and Buscar compares the two texts exactly.
        X509_digest(cert, EVP_sha1(), huella, &n);
        Certificado.Huella = QByteArray(reinterpret_cast<const char*>(huella), n).toHex().toUpper();
        Certificado.Sujeto = Nombre(X509_get_subject_name(cert));
        Certificado.Emisor = Nombre(X509_get_issuer_name(cert));
        // A serial number can be longer than 64 bits, so it goes through a BIGNUM to decimal text
        // and never through an integer type.
        BIGNUM* serie = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
        char* decimal = serie ? BN_bn2dec(serie) : nullptr;
        Certificado.NumeroSerie = QString::fromLatin1(decimal ? decimal : "");
        OPENSSL_free(decimal);
        BN_free(serie);
        Certificado.ValidoDesde = Fecha(X509_get0_notBefore(cert));
        Certificado.ValidoHasta = Fecha(X509_get0_notAfter(cert));
        // With a null pointer passed in, i2d_X509 allocates the buffer itself; it has to be
        // released with OPENSSL_free once copied.
        unsigned char* der = nullptr;
        const int largo = i2d_X509(cert, &der);
        Certificado.CertificadoDer = largo > 0 ? QByteArray(reinterpret_cast<const char*>(der), largo) : QByteArray();
        OPENSSL_free(der);
        // The PEM is written anew from the parsed objects, so other text or further certificates
        // in the input are not carried into the store.
        Certificado.Pem = PemDe(clave, cert);
    }
    // Success and failure both leave through here; the two free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(clave);
    return ok;
}

TAlmacenCertificados::TAlmacenCertificados()
    : fCarpeta(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                   .filePath(QStringLiteral("certificados")))
{ }

TAlmacenCertificados::TAlmacenCertificados(const QString& Carpeta) : fCarpeta(Carpeta) { }

// Upper-cases first, since the pattern takes only A-F in capitals, then drops blanks and colons:
// "ab:12 cd" becomes "AB12CD". What is left must be exactly 40 hexadecimal digits, so a file name
// built from a non-empty result holds no separator or dot.
QString TAlmacenCertificados::NormalizarHuella(const QString& Huella)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{40}$"));
    QString h = Huella.toUpper();
    h.remove(QRegularExpression(QStringLiteral("[\\s:]")));
    // A thumbprint copied from the system's certificate viewer may carry an
    // invisible left-to-right mark in front.
    h.remove(QChar(0x200E));
    return hex.match(h).hasMatch() ? h : QString();
}

// Both imports end here. The text is parsed before the disk is touched, so a rejected PEM creates
// nothing. Storing the same certificate again gives the same thumbprint and replaces its file.
bool TAlmacenCertificados::Guardar(const QByteArray& Pem, QString& Huella, QString& msgError) const
{
    TCertificadoAlmacen c;
    if (!LeerCertificadoPem(Pem, c, msgError))
        return false;
    QDir dir(fCarpeta);
    if (!dir.mkpath(QStringLiteral("."))) {
        msgError = QStringLiteral("No se ha podido crear la carpeta de certificados ") + fCarpeta;
        return false;
    }
    QFile::setPermissions(fCarpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile writes to a temporary file and renames it in commit(). Any return before that
    // leaves an earlier file of this name as it was.
    QSaveFile archivo(dir.filePath(c.Huella + QStringLiteral(".pem")));
    if (!archivo.open(QIODevice::WriteOnly)) {
        msgError = archivo.errorString();
        return false;
    }
    // The permissions are set before the private key is written into the file.
    archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // A failed write is remembered by QSaveFile and makes commit() fail, so the result is checked
    // once, there.
    archivo.write(c.Pem);
    if (!archivo.commit()) {
        msgError = archivo.errorString();
        return false;
    }
    Huella = c.Huella;
    return true;
}

bool TAlmacenCertificados::ImportarPkcs12(const QString& Archivo, const QString& Clave, QString& Huella,
                                          QString& msgError) const
{
    using namespace almacenCertificados;
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se ha podido leer el archivo ") + Archivo;
        return false;
    }
    const QByteArray datos = f.readAll();
    BIO* bio = BIO_new_mem_buf(datos.constData(), static_cast<int>(datos.size()));
    // Gives null when the bytes are not a PKCS#12 structure; the test of p12 below keeps
    // PKCS12_parse from being called then.
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    EVP_PKEY* clave = nullptr;
    X509* cert = nullptr;
    const QByteArray contrasenia = Clave.toUtf8();
    const bool leido = p12 && PKCS12_parse(p12, contrasenia.constData(), &clave, &cert, nullptr) == 1;
    PKCS12_free(p12);
    bool ok = false;
    // A PKCS#12 file may parse well and still lack the key or the certificate, so both pointers
    // are tested as well as the result.
    if (!leido || !clave || !cert) {
        const QString motivo = ErrorOpenSsl();
        msgError = QStringLiteral("No se ha podido leer el certificado PKCS#12")
                   + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
    } else {
        // Going through PEM gives this import the same checks and the same stored form as
        // ImportarPem.
        ok = Guardar(PemDe(clave, cert), Huella, msgError);
    }
    X509_free(cert);
    EVP_PKEY_free(clave);
    return ok;
}

bool TAlmacenCertificados::ImportarPem(const QString& Archivo, QString& Huella, QString& msgError) const
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se ha podido leer el archivo ") + Archivo;
        return false;
    }
    return Guardar(f.readAll(), Huella, msgError);
}

bool TAlmacenCertificados::Buscar(const QString& Huella, TCertificadoAlmacen& Certificado, QString& msgError) const
{
    const QString huella = NormalizarHuella(Huella);
    QFile f(QDir(fCarpeta).filePath(huella + QStringLiteral(".pem")));
    // For a malformed thumbprint the path above is just ".pem"; the isEmpty test comes first so
    // that such a file is never opened.
    if (huella.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se encuentra el certificado con huella digital ") + Huella;
        return false;
    }
    // The name is only where to look: the certificate inside must be it.
    if (!LeerCertificadoPem(f.readAll(), Certificado, msgError))
        return false;
    // Certificado is already filled when this comparison fails, so callers must go by the returned
    // value and not by its contents.
    if (Certificado.Huella != huella) {
        msgError = QStringLiteral("No se encuentra el certificado con huella digital ") + Huella;
        return false;
    }
    return true;
}

} // namespace fw::services
