#pragma once
// The user's certificate store for electronic signatures: one PEM file per
// certificate, holding its private key and the certificate, named by the
// certificate's SHA-1 thumbprint (40 upper-case hexadecimal characters), in
// the folder "certificados" of the user's private configuration folder.
// The folder is made readable by its owner only, and so is every file.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace fw::services {

struct TCertificadoAlmacen {
    QString Huella; // SHA-1 thumbprint, upper-case hexadecimal
    QString Sujeto; // subject, RFC 2253
    QString Emisor; // issuer, RFC 2253
    QString NumeroSerie; // decimal
    QDateTime ValidoDesde;
    QDateTime ValidoHasta;
    QByteArray CertificadoDer;
    QByteArray Pem; // private key and certificate
};

class TAlmacenCertificados {
public:
    // The user's own store.
    TAlmacenCertificados();
    explicit TAlmacenCertificados(const QString& Carpeta);

    QString Carpeta() const { return fCarpeta; }

    // Takes a PKCS#12 file (certificate and private key) into the store;
    // Huella receives its thumbprint.
    bool ImportarPkcs12(const QString& Archivo, const QString& Clave, QString& Huella, QString& msgError) const;
    // Takes a PEM file with a private key and its certificate.
    bool ImportarPem(const QString& Archivo, QString& Huella, QString& msgError) const;

    // The certificate with that thumbprint (spaces and case do not count).
    bool Buscar(const QString& Huella, TCertificadoAlmacen& Certificado, QString& msgError) const;

    // "AB 12 cd…" → "AB12CD…"; empty when it is not a SHA-1 thumbprint.
    static QString NormalizarHuella(const QString& Huella);

private:
    bool Guardar(const QByteArray& Pem, QString& Huella, QString& msgError) const;

    QString fCarpeta;
};

// Reads a PEM text with a private key and a certificate; false with the
// reason when either is missing or they do not belong together.
bool LeerCertificadoPem(const QByteArray& Pem, TCertificadoAlmacen& Certificado, QString& msgError);

} // namespace fw::services
