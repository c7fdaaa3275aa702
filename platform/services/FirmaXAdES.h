#pragma once
// Enveloped XAdES-EPES signatures of XML documents on libxmlsec1: RSA with
// SHA-256 over the document, the signed properties (signing time, signing
// certificate, the caller's signature policy) and the key information with
// the certificate. The signature is the last child of the root element.
#include "platform/services/AlmacenCertificados.h"

#include <QString>

namespace fw::services {

struct TPoliticaFirma {
    QString Url; // the policy's identifier, as the receiving agency names it
    QString Hash; // its digest in base64; its length says SHA-1, SHA-256 or SHA-512
    QString Descripcion; // optional
};

// Signs Entrada into Salida with the certificate; Salida is written only
// when the whole signature was made.
bool FirmarXAdESEPES(const QString& Entrada, const QString& Salida, const TCertificadoAlmacen& Certificado,
                     const TPoliticaFirma& Politica, QString& msgError);

// Looks the certificate up in the store and checks that it is valid today;
// false with the reason otherwise.
bool CertificadoParaFirmar(const TAlmacenCertificados& Almacen, const QString& Huella, TCertificadoAlmacen& Certificado,
                           QString& msgError);

} // namespace fw::services
