// The warehouse module's registration at start-up.
#include "warehouse/RegistroAlmacen.h"

#include "warehouse/TMDAlmacen.h"

void RegistrarModuloAlmacen()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDAlmacen"),
                                          [](QObject* Owner) { TMDAlmacen::CrearMDAlmacen(Owner); });
}
