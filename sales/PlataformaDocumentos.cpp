// The e-document platform's hand-over and its default without the EDI
// module.
#include "sales/PlataformaDocumentos.h"

#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"

namespace plataformaDocumentos {

// Handing out a reference lets the installer replace, and the getter read, the same owned service.
// It is created empty on the first call.
std::unique_ptr<IPlataformaDocumentos>& Instalada()
{
    static std::unique_ptr<IPlataformaDocumentos> servicio;
    return servicio;
}

} // namespace plataformaDocumentos

// Configured means that user and key are both filled in; values of only blanks are trimmed away
// and count as missing.
bool TPlataformaDocumentosSinEDI::ServicioConfigurado(fw::db::TDbConnection& Conexion)
{
    QString usuario, clave;
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT CodigoUsuarioGAIANET, ClaveAccesoGAIANET FROM PARAODET ORDER BY IdRegistro"), {}, 2,
        [&](const QVariant* v) {
            // The first row with either value is kept whole, so a user is never paired with
            // another row's key.
            if (usuario.isEmpty() && clave.isEmpty()) {
                usuario = v[0].toString().trimmed();
                clave = v[1].toString().trimmed();
            }
        });
    // A failed read leaves both texts empty, so the answer is false.
    if (!leido)
        fw::dataset::FalloTolerado("a company without the EDI parameters has no platform configured");
    return !usuario.isEmpty() && !clave.isEmpty();
}

QString TPlataformaDocumentosSinEDI::ComprobarEnvioGaiaNet(const QString&, int)
{
    return QStringLiteral("Esta opción no está disponible actualmente");
}

// Installing destroys the former service, so pointers obtained earlier from PlataformaDocumentos
// must not be used afterwards.
void InstalarPlataformaDocumentos(std::unique_ptr<IPlataformaDocumentos> Servicio)
{
    plataformaDocumentos::Instalada() = std::move(Servicio);
}

// The caller does not own the result, which is null until a service is installed.
IPlataformaDocumentos* PlataformaDocumentos()
{
    return plataformaDocumentos::Instalada().get();
}

namespace plataformaDocumentos {

TEnvioGaiaNet& EnvioInstalado()
{
    static TEnvioGaiaNet envio;
    return envio;
}

} // namespace plataformaDocumentos

void InstalarEnvioGaiaNet(TEnvioGaiaNet Envio)
{
    plataformaDocumentos::EnvioInstalado() = std::move(Envio);
}

QString GenerarYEnviarDocumentoGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                       int IdPlataforma)
{
    const TEnvioGaiaNet& envio = plataformaDocumentos::EnvioInstalado();
    // With no sender installed, the caller gets kSinEnvioGaiaNet as the answer.
    return envio ? envio(TipoDocumento, Numero, Formato, IdPlataforma) : kSinEnvioGaiaNet;
}
