#pragma once
// The e-document platform (GAIA NET) as the sales documents reach it. The
// sending belongs to the EDI module, after sales in the module order: the
// module gives its sender through this hand-over, installed once by the
// program (app/RegistroPrograma.cpp); sales asks the getter and nothing
// else.
#include <QString>

#include <functional>
#include <memory>

namespace fw::db {
class TDbConnection;
}

class IPlataformaDocumentos {
public:
    virtual ~IPlataformaDocumentos() = default;
    // Whether the platform's user code and access key of the EDI
    // parameters are both set, on the company connection.
    virtual bool ServicioConfigurado(fw::db::TDbConnection& Conexion) = 0;
    // Checks the earlier sends of the document (kind "Oferta", "Pedido"…
    // and number), builds it, sends it and records the send: empty on
    // success, otherwise the reason ("Error: …") for the user.
    virtual QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero) = 0;
};

// What the program does without the EDI module: the configuration read
// from the EDI parameters when the company has them (PARAODET); a send
// answers "Esta opción no está disponible actualmente".
class TPlataformaDocumentosSinEDI : public IPlataformaDocumentos {
public:
    bool ServicioConfigurado(fw::db::TDbConnection& Conexion) override;
    QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero) override;
};

// The sender in force (nullptr: none installed, the platform unreachable).
void InstalarPlataformaDocumentos(std::unique_ptr<IPlataformaDocumentos> Servicio);
IPlataformaDocumentos* PlataformaDocumentos();

// The generation and send of a document (kind "Albaran"…, number, format
// of the customer when empty, platform 0 when none is named) by the EDI
// module: it asks about a resend itself and records the send; empty on
// success, else the text to show. Installed by the program; an empty
// hand-over answers kSinEnvioGaiaNet.
using TEnvioGaiaNet =
    std::function<QString(const QString& TipoDocumento, int Numero, const QString& Formato, int IdPlataforma)>;
inline const QString kSinEnvioGaiaNet = QStringLiteral("Error: El envío a la plataforma no está disponible.");
void InstalarEnvioGaiaNet(TEnvioGaiaNet Envio);
QString GenerarYEnviarDocumentoGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                       int IdPlataforma);
