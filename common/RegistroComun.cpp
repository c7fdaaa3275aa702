// The common services' registration at start-up.
#include "common/RegistroComun.h"

#include "common/dialogs/TfGENEACER.h"
#include "common/dialogs/TfGENECUSR.h"
#include "common/dialogs/TfGENEEXPR.h"
#include "common/masters/TfCCOMOPER.h"
#include "common/masters/TfGENEBIRR.h"
#include "common/masters/TfGENECONT.h"
#include "common/masters/TfGENEGANA.h"
#include "common/masters/TfGENEMTEX.h"
#include "common/masters/TfGENEPARA.h"
#include "data/TModuloDatos.h"

// No form name appears in two of these groups, so their relative order does not decide which form
// a name gets.
void RegistrarModuloComun()
{
    RegistrarMaestrosComunes();
    RegistrarConfiguracionComun();
    RegistrarUtilidadesComunes();
}

void RegistrarUtilidadesComunes()
{
    // The lambda postpones construction: each call returns a new form with no parent given, and no
    // pointer to it is kept here.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEBIRR"), [] { return new TfGENEBIRR(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEEXPR"), [] { return new TfGENEEXPR(); });
}

// The calls are static, so no TModuloDatos object has to exist yet.
void RegistrarConfiguracionComun()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENECUSR"), [] { return new TfGENECUSR(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEPARA"), [] { return new TfGENEPARA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEACER"), [] { return new TfGENEACER(); });
}

void RegistrarMaestrosComunes()
{
    // The text is the key and must repeat the class name exactly, since the compiler does not tie
    // the two together: a misspelt key still builds, but registers the form under the wrong name.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEMTEX"), [] { return new TfGENEMTEX(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMOPER"), [] { return new TfCCOMOPER(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEGANA"), [] { return new TfGENEGANA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENECONT"), [] { return new TfGENECONT(); });
}
