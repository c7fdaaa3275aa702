// The quality module's registration at start-up.
#include "quality/RegistroCalidad.h"

#include "quality/TMDCalidad.h"
#include "quality/TfCALIINSP.h"

void RegistrarModuloCalidad()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDCalidad"),
                                          [](QObject* Owner) { TMDCalidad::CrearMDCalidad(Owner); });
    RegistrarInspecciones();
}
