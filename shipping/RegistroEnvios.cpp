#include "shipping/RegistroEnvios.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "shipping/packing/ExpedicionTransporteEnvios.h"
#include "shipping/packing/TfFACTEMPA.h"

namespace {

// The tables whose columns the carriers, the packing list and its labels
// read.
const char* const kTablasEnvios[] = {"TRANSPRT", "DIRCCION", "ALBARAN", "BLOBTAB",
                                     "CLIENTE", "LPACKING", "ODETTE", "ENVASE"};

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
    // "Introducción de Lista de Empaque", from the menu and from the note
    // window's "Lista de Empaque".
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTEMPA"), [] { return new TfFACTEMPA(); });
}
