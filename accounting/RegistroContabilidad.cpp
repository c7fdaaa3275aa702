// The accounting module's registration at start-up.
#include "accounting/RegistroContabilidad.h"

#include "accounting/TMDContabilidad.h"

void RegistrarModuloContabilidad()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDContabilidad"),
                                          [](QObject* Owner) { TMDContabilidad::CrearMDContabilidad(Owner); });
}
