#include "shipping/RegistroEnvios.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "shipping/edi-export/TfODETEDES.h"
#include "shipping/edi-export/TfODETEORS.h"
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
    // The EDI exports of despatch advice (from the menu and from the packing
    // list, ValoresInicialesPrograma("TfODETEDES")) and of order responses
    // (from the menu and from the customer-order window,
    // PreseleccionRespuestaEDI()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETEDES"), [] { return new TfODETEDES(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETEORS"), [] { return new TfODETEORS(); });
}
