// The accounting module's registration at start-up.
#include "accounting/RegistroContabilidad.h"

#include "accounting/TMDContabilidad.h"
#include "accounting/TfCONTIANA.h"

void RegistrarModuloContabilidad()
{
    // The name is the one TMDContabilidad's constructor hands to its base class; the lambda
    // creates the module only when called.
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDContabilidad"),
                                          [](QObject* Owner) { TMDContabilidad::CrearMDContabilidad(Owner); });
    RegistrarPantallasContabilidad();
}
