// The production module's registration at start-up.
#include "production/RegistroProduccion.h"

#include "production/TMDProduccion.h"

void RegistrarModuloProduccion()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDProduccion"),
                                          [](QObject* Owner) { TMDProduccion::CrearMDProduccion(Owner); });
}
