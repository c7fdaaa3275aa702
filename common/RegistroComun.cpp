// The common services' registration at start-up.
#include "common/RegistroComun.h"

#include "common/TfCCOMOPER.h"
#include "common/TfGENEGANA.h"
#include "common/TfGENEMTEX.h"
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
