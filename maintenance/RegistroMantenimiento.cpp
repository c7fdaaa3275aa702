// The maintenance module's registration at start-up.
#include "maintenance/RegistroMantenimiento.h"

#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTGRID.h"
#include "maintenance/TfMANTPIZA.h"
#include "maintenance/TfMANTPMAN.h"

void RegistrarModuloMantenimiento()
{
    RegistrarMaestrosMantenimiento();
    RegistrarPartesMantenimiento();
    RegistrarAveriasMantenimiento();
    RegistrarPlanMantenimiento();
    RegistrarPizarraMantenimiento();
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDMantenimiento"),
                                          [](QObject* Owner) { TMDMantenimiento::CrearMDMantenimiento(Owner); });
}
