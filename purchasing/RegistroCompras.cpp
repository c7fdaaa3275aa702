// The purchasing module's registration at start-up.
#include "purchasing/RegistroCompras.h"

#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMIPED.h"

void RegistrarModuloCompras()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDCompras"),
                                          [](QObject* Owner) { TMDCompras::CrearMDCompras(Owner); });
    RegistrarPantallasCompras();
}
