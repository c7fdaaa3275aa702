#include "shipping/RegistroEnvios.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "shipping/edi-export/TfODETEDES.h"
#include "shipping/edi-export/TfODETEORS.h"
#include "shipping/packing/ExpedicionTransporteEnvios.h"
#include "shipping/packing/TfFACTEMPA.h"
#include "shipping/packing/TfFACTLETQ.h"
#include "shipping/packing/TfODETLALB.h"
#include "shipping/packing/TfODETLAVI.h"

namespace {

// The tables whose columns the carriers, the packing list and its labels
// read.
const char* const kTablasEnvios[] = {"TRANSPRT", "DIRCCION", "ALBARAN", "BLOBTAB", "CLIENTE", "LPACKING",
                                     "ODETTE",   "ENVASE",   "CENTRAL", "LCENTRAL", "PAIS"};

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
    // The packing list's printouts, from the menu and from the packing list:
    // its shipping labels, the carrier's pick-up notice and the EDI despatch
    // document.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLETQ"), [] { return new TfFACTLETQ(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLAVI"), [] { return new TfODETLAVI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLALB"), [] { return new TfODETLALB(); });
    // The EDI exports of despatch advice (from the menu and from the packing
    // list, ValoresInicialesPrograma("TfODETEDES")) and of order responses
    // (from the menu and from the customer-order window,
    // PreseleccionRespuestaEDI()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETEDES"), [] { return new TfODETEDES(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETEORS"), [] { return new TfODETEORS(); });
}
