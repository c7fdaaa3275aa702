// The quality module's registration at start-up.
#include "quality/RegistroCalidad.h"

#include "data/TModuloDatos.h"
#include "quality/TMDCalidad.h"
#include "quality/TfCALILCER.h"
#include "quality/TfCALILDNC.h"
#include "quality/TfCALILETI.h"
#include "quality/TfCALILGAM.h"
#include "quality/TfCALILINS.h"
#include "quality/TfCALIINSP.h"
#include "quality/TfCALICINC.h"
#include "quality/TfCALIGAMA.h"
#include "quality/TfCALINCON.h"

void RegistrarModuloCalidad()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDCalidad"),
                                          [](QObject* Owner) { TMDCalidad::CrearMDCalidad(Owner); });
    // The inspection reports and their labels, opened from the receipt, the
    // purchase order, the work order and the inspection form.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILINS"), [] { return new TfCALILINS(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILETI"), [] { return new TfCALILETI(); });
    // The control ranges and the non-conformity reports.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILGAM"), [] { return new TfCALILGAM(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILDNC"), [] { return new TfCALILDNC(); });
    // The quality certificates, opened from the delivery note.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILCER"), [] { return new TfCALILCER(); });
    RegistrarInspecciones();
    // The control ranges, the non-conformity reports and their query.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIGAMA"), [] { return new TfCALIGAMA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALINCON"), [] { return new TfCALINCON(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALICINC"), [] { return new TfCALICINC(); });
}
