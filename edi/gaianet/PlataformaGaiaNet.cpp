// The e-document platform as the windows of sales and purchasing reach it
// (common/services/PlataformaDocumentos.h): the EDI module's sending, the
// PDF mail channel and the reading of received documents.
#include "common/services/PlataformaDocumentos.h"
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/IntercambioGaiaNet.h"

namespace TMDOdette {

namespace {

// Adapts the virtual interface of the document platform to the free functions of the EDI module,
// keeping no state between calls. A mail sending takes two steps, manifest and then file, and
// gives 0 with a text in Motivo when either fails.
class TPlataformaDocumentosEDI : public IPlataformaDocumentos {
public:
    bool ServicioConfigurado(fw::db::TDbConnection& Conexion) override
    {
        // Delegated to the implementation without EDI, so both platforms answer by the same rule.
        return TPlataformaDocumentosSinEDI().ServicioConfigurado(Conexion);
    }
    QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                  int IdPlataforma) override
    {
        QString resultado;
        // Qualified because the bare name would find this method, which hides the namespace's
        // function and takes no result argument.
        TMDOdette::ComprobarEnvioGaiaNet(TipoDocumento, Numero, resultado, Formato, IdPlataforma);
        return resultado;
    }
    bool CanalEMailDisponible() const override { return true; }
    int EnviarArchivoEMail(const TEnvioArchivoPlataforma& Envio, QString& Motivo) override
    {
        // Cleared first, so a text left by an earlier call is not read as this one's failure.
        Motivo.clear();
        QString manifiesto;
        if (!GenerarManifiestoGaiaNet(QStringLiteral("PDF_EMAIL"), Envio.Archivo, manifiesto, Envio.Cultura,
                                      Envio.FechaDocumento, Envio.NumeroDocumento, Envio.TipoDocumento,
                                      Envio.Receptor)) {
            Motivo = QStringLiteral("Error: No ha sido posible grabar el manifiesto del documento Gaia Net.");
            return 0;
        }
        QString error;
        const int id = EnviarDocumentoGaiaNetSilencioso(Envio.Archivo, manifiesto, error);
        // Only 0 counts as a failure; with an empty error, Motivo starts with the line break.
        if (id == 0)
            Motivo = error + QStringLiteral("\r\nNo ha sido posible enviar el documento Gaia Net ") + Envio.Archivo
                     + QStringLiteral(".");
        return id;
    }
    bool ImportacionDisponible() const override { return true; }
    QString CarpetaDocumentos() override { return GaiaNet::CarpetaGaiaNet(); }
    // The type must match exactly, case included: "pedido" reaches no importer and gives 0.
    int ImportarDocumento(const QString& TipoDocumento, const QString& Archivo) override
    {
        if (TipoDocumento == QLatin1String("Pedido"))
            return ImportarPedidoGaiaNet(Archivo, 0);
        if (TipoDocumento == QLatin1String("Albaran"))
            return ImportarAlbaranGaiaNet(Archivo, 0);
        return 0;
    }
};

} // namespace

// The caller owns the instance; the class itself cannot be named outside this file.
std::unique_ptr<IPlataformaDocumentos> CrearPlataformaDocumentosEDI()
{
    return std::make_unique<TPlataformaDocumentosEDI>();
}

} // namespace TMDOdette
