#pragma once
// The e-document platform (GAIA NET) as the documents of every module reach
// it: a purchase order, a customer's offer, a delivery note. The sending
// belongs to the EDI module, after sales and purchasing in the module order:
// the module gives its sender through this one hand-over, installed once by
// the program (app/RegistroPrograma.cpp); the windows ask the getter and
// nothing else.
#include <QString>

#include <memory>

namespace fw::db {
class TDbConnection;
}

inline const QString kSinPlataformaDocumentos = QStringLiteral("Esta opción no está disponible actualmente");

// A file sent through the platform's e-mail channel (protocol
// "PDF_EMAIL"): the file, the receiver's language code ("EN", "ES", "FR"
// or "none"), the document's date and number as texts, its kind and the
// receiver's tax identifier.
struct TEnvioArchivoPlataforma {
    QString Archivo;
    QString Cultura;
    QString FechaDocumento;
    QString NumeroDocumento;
    QString TipoDocumento;
    QString Receptor;
};

class IPlataformaDocumentos {
public:
    virtual ~IPlataformaDocumentos() = default;
    // Whether the platform's user code and access key of the EDI
    // parameters are both set, on the company connection.
    virtual bool ServicioConfigurado(fw::db::TDbConnection& Conexion) = 0;
    // The whole send of one document (kind "Pedido", "Oferta", "Albaran"…
    // and number; the receiver's own format when Formato is empty; the
    // platform's identifier of an earlier send, 0 for none): it checks the
    // earlier sends, asking about a resend itself, builds the document,
    // sends it and records the send. Empty on success or when the user
    // declined; otherwise the text to show ("Error: …").
    virtual QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                          int IdPlataforma) = 0;
    // Whether files can go through the platform's e-mail channel.
    virtual bool CanalEMailDisponible() const { return false; }
    // The channel's manifest written and the file uploaded with it: the
    // platform's identifier of the message (above 0), or 0 with Motivo.
    virtual int EnviarArchivoEMail(const TEnvioArchivoPlataforma&, QString& Motivo)
    {
        Motivo = kSinPlataformaDocumentos;
        return 0;
    }
    // Whether documents received from the platform can be read in.
    virtual bool ImportacionDisponible() const { return false; }
    // The platform's documents folder, where the open dialog starts.
    virtual QString CarpetaDocumentos() { return QString(); }
    // A received file read in: "Pedido" a customer's order made a customer
    // order, "Albaran" a supplier's delivery note made a goods receipt. The
    // number of the record made, 0 when nothing was made (the reason told).
    virtual int ImportarDocumento(const QString& /*TipoDocumento*/, const QString& /*Archivo*/) { return 0; }
};

// What the program does without the EDI module: the configuration read
// from the EDI parameters when the company has them (PARAODET); a send
// answers kSinPlataformaDocumentos.
class TPlataformaDocumentosSinEDI : public IPlataformaDocumentos {
public:
    bool ServicioConfigurado(fw::db::TDbConnection& Conexion) override;
    QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                  int IdPlataforma) override;
};

// The sender in force (nullptr: none installed, the platform unreachable).
void InstalarPlataformaDocumentos(std::unique_ptr<IPlataformaDocumentos> Servicio);
IPlataformaDocumentos* PlataformaDocumentos();

// A document's send as the windows' buttons make it: no format named, no
// earlier identifier; without a sender installed, kSinPlataformaDocumentos.
QString EnviarDocumentoPlataforma(const QString& TipoDocumento, int Numero);
