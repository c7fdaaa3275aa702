#pragma once
// Checks on XML files and certificates: validation against an XML schema
// (libxml2), the expiry of a certificate of the user's store, and the
// signature of card-payment gateway messages (libcrypto).
#include "platform/services/AlmacenCertificados.h"

#include <QDateTime>
#include <QString>

namespace fw::services {

class TbcUtilidades {
public:
    TbcUtilidades();
    explicit TbcUtilidades(const TAlmacenCertificados& Almacen);

    // Empty when the XML file is valid against the schema, else the reason.
    // A relative schema file is taken from CarpetaEsquemas; imports and
    // includes are read from local files only, a published address of
    // another schema from CarpetaEsquemas by its file name.
    QString ValidarXMLConEsquema(const QString& ArchivoXML, const QString& ArchivoEsquema,
                                 const QString& CarpetaEsquemas);

    // True when the certificate is expired or not valid (absent, or not yet
    // valid); FechaExpiracion receives the end of its validity when found.
    bool EsCertificadoExpirado(const QString& Huella, QDateTime& FechaExpiracion);

    // The signature a card-payment gateway checks under the name
    // HMAC_SHA256_V1: the operation's own key is the operation number,
    // padded with zero bytes to a whole number of 8-byte blocks, encrypted
    // by 3DES-EDE3-CBC (zero IV, no padding) under Clave (Base64 of 24
    // bytes); the answer is the Base64 of HMAC-SHA256 of texto under that
    // key. Empty when the key is not such a text. Neither key is kept.
    static QString CalcularSHA256(const QString& texto, const QString& textoOperacion, const QString& Clave);

private:
    TAlmacenCertificados fAlmacen;
};

} // namespace fw::services
