#pragma once
// The client of the e-document platform: one document uploaded with its
// manifest as a multipart/form-data POST to the platform's address (parts
// "manifest" and "document"), Basic authentication with the firm's user and
// access key, the client certificate of the user's store chosen by its
// thumbprint. An answer 2xx with {"id": n} gives the platform's identifier
// of the message; any other answer is "Error: <status> <body>". The one
// place that knows the platform's protocol.
#include <QString>

namespace GaiaNet {

class TClientePlataformaGNE {
public:
    QString Url;
    QString Usuario;
    QString Clave; // never logged nor shown
    QString HuellaDigital;
    // Certificates of authorities to trust besides the system's (PEM file).
    QString ArchivoAutoridades;
    int TiempoMaximoSegundos = 120;

    // True when the platform took the message: NumeroDocumento its
    // identifier. False with msgError otherwise.
    bool EnviarDocumentoGNE(const QString& pathArchivo, const QString& Manifest, qlonglong& NumeroDocumento,
                            QString& msgError) const;
};

} // namespace GaiaNet
