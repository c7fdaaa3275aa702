#pragma once
// Checks on XML files and certificates: validation against an XML schema
// (libxml2) and the expiry of a certificate of the user's store.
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

private:
    TAlmacenCertificados fAlmacen;
};

} // namespace fw::services
