#include "shipping/RegistroEnvios.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatosModulo.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "shipping/packing/ExpedicionTransporteEnvios.h"

namespace {

// The tables whose columns the carriers read.
const char* const kTablasEnvios[] = {"TRANSPRT", "DIRCCION", "ALBARAN", "BLOBTAB", "CENTRAL", "LCENTRAL", "PAIS"};

} // namespace

void PrepararTablasEnvios()
{
    CompletarTablasEmpresa(kTablasEnvios);
}

void RegistrarModuloEnvios()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDServiciosWeb"),
                                          [](QObject* /*Owner*/) { PrepararTablasEnvios(); });
    InstalarEnvioMES(std::make_unique<TEnvioMESServiciosWeb>());
    // The note window's "Generar Expedición de Transporte".
    InstalarExpedicionTransporte(std::make_unique<TExpedicionTransporteEnvios>());
}
