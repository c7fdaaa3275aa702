// The e-document platform's hand-over and its default without the EDI
// module.
#include "common/services/PlataformaDocumentos.h"

#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"

namespace plataformaDocumentos {

// The static inside the function is made on the first call, so an install or a query finds the
// holder ready whatever the order in which files initialise.
std::unique_ptr<IPlataformaDocumentos>& Instalada()
{
    static std::unique_ptr<IPlataformaDocumentos> servicio;
    return servicio;
}

} // namespace plataformaDocumentos

bool TPlataformaDocumentosSinEDI::ServicioConfigurado(fw::db::TDbConnection& Conexion)
{
    QString usuario, clave;
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT CodigoUsuarioGAIANET, ClaveAccesoGAIANET FROM PARAODET ORDER BY IdRegistro"), {}, 2,
        [&](const QVariant* v) {
            // The first row with either text filled wins, and later rows are passed over. With
            // rows ("", "") and ("ana", "k1") the second is taken; a first row ("ana", "") settles
            // the answer as false.
            if (usuario.isEmpty() && clave.isEmpty()) {
                usuario = v[0].toString().trimmed();
                clave = v[1].toString().trimmed();
            }
        });
    if (!leido)
        fw::dataset::FalloTolerado("a company without the EDI parameters has no platform configured");
    return !usuario.isEmpty() && !clave.isEmpty();
}

QString TPlataformaDocumentosSinEDI::ComprobarEnvioGaiaNet(const QString&, int, const QString&, int)
{
    return kSinPlataformaDocumentos;
}

void InstalarPlataformaDocumentos(std::unique_ptr<IPlataformaDocumentos> Servicio)
{
    // The sender installed before is destroyed here, so a pointer obtained earlier from
    // PlataformaDocumentos() must not be kept across an install. Installing a null pointer brings
    // back the state without a sender.
    plataformaDocumentos::Instalada() = std::move(Servicio);
}

IPlataformaDocumentos* PlataformaDocumentos()
{
    return plataformaDocumentos::Instalada().get();
}

QString EnviarDocumentoPlataforma(const QString& TipoDocumento, int Numero)
{
    IPlataformaDocumentos* plataforma = PlataformaDocumentos();
    return plataforma ? plataforma->ComprobarEnvioGaiaNet(TipoDocumento, Numero, QString(), 0)
                      : kSinPlataformaDocumentos;
}
