// The common services' registration at start-up.
#include "common/RegistroComun.h"

#include "common/masters/TfCCOMOPER.h"
#include "common/masters/TfGENEGANA.h"
#include "common/masters/TfGENEMTEX.h"
#include "data/TModuloDatos.h"

void RegistrarModuloComun()
{
    RegistrarMaestrosComunes();
}

void RegistrarMaestrosComunes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEMTEX"), [] { return new TfGENEMTEX(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMOPER"), [] { return new TfCCOMOPER(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEGANA"), [] { return new TfGENEGANA(); });
}
