// The quality module's registration at start-up.
#include "quality/RegistroCalidad.h"

#include "data/TModuloDatos.h"

#include "quality/TMDCalidad.h"
#include "quality/TfCALICINC.h"
#include "quality/TfCALIGAMA.h"
#include "quality/TfCALINCON.h"

void RegistrarModuloCalidad()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDCalidad"),
                                          [](QObject* Owner) { TMDCalidad::CrearMDCalidad(Owner); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIGAMA"), [] { return new TfCALIGAMA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALINCON"), [] { return new TfCALINCON(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALICINC"), [] { return new TfCALICINC(); });
}
