#pragma once
// Signers of electronic invoices: the Facturae e-invoice and the TicketBAI
// invoice, both enveloped XAdES-EPES signatures (FirmaXAdES.h) made with a
// certificate of the user's store named by its SHA-1 thumbprint.
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/FirmaXAdES.h"

#include <QDateTime>
#include <QString>

namespace fw::services {

class TbcFacturaE {
public:
    TbcFacturaE();
    explicit TbcFacturaE(const TAlmacenCertificados& Almacen);

    // The signature policy of the Facturae format 3.1 unless the caller sets another.
    TPoliticaFirma Politica;

    // Writes the signed invoice beside the file: "factura.xml" gives
    // "factura_signed.xml".
    bool FirmarFacturaE(const QString& Archivo, const QString& Huella, QString& msgError);
    static QString ArchivoFirmado(const QString& Archivo);

private:
    TAlmacenCertificados fAlmacen;
};

class TbcTicketBAI {
public:
    TbcTicketBAI();
    explicit TbcTicketBAI(const TAlmacenCertificados& Almacen);

    // Writes the signed file beside the input, "_Signed" before ".xml".
    // The store location is accepted for its callers: the program keeps one
    // store per user.
    bool Firmar(const QString& Archivo, const QString& Huella, const QString& UbicacionAlmacen,
                const QString& PoliticaUrl, const QString& PoliticaHash, QString& msgError);
    static QString ArchivoFirmado(const QString& Archivo);

    // True when the certificate is in the store, with its private key, and
    // valid today; Expiracion receives the end of its validity.
    bool EsCertificadoTBAIValido(const QString& Huella, QDateTime& Expiracion, QString& msgError);

private:
    TAlmacenCertificados fAlmacen;
};

} // namespace fw::services
