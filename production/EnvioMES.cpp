/*
 * Holds the one process-wide sender of MES records and creates the direct one on first request if
 * none is installed.
 */
#include "production/EnvioMES.h"

#include "production/ClienteMES.h"

namespace {

std::unique_ptr<IEnvioMES>& EnvioInstalado()
{
    static std::unique_ptr<IEnvioMES> envio;
    return envio;
}

} // namespace

void TEnvioMESDirecto::EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla,
                                         QString& Resultado, const QStringList& Columnas)
{
    fw::production::EnviarDatosPRUNAX(Configuracion, NombreTabla, Resultado, Columnas);
}

// Destroys the previous sender, so pointers obtained earlier from EnvioMES() must not be kept
// across this call.
void InstalarEnvioMES(std::unique_ptr<IEnvioMES> Envio)
{
    EnvioInstalado() = std::move(Envio);
}

IEnvioMES* EnvioMES()
{
    if (!EnvioInstalado())
        EnvioInstalado() = std::make_unique<TEnvioMESDirecto>();
    return EnvioInstalado().get();
}
