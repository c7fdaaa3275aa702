#include "app/RegistroPrograma.h"

#include "common/TfGENEINIC.h"
#include "common/TfMANTMENU.h"
#include "common/TfMaestroEstandar.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTGRID.h"
#include "maintenance/TfMANTPIZA.h"
#include "maintenance/TfMANTPMAN.h"
#include "quality/TMDCalidad.h"
#include "tools/ServiciosHerramientas.h"

void RegistrarModulosPrograma()
{
    TfGENEINIC::RegistrarDialogosComunes();
    RegistrarMaestrosComunes();
    RegistrarServiciosHerramientas();
    RegistrarMaestrosMantenimiento();
    RegistrarPartesMantenimiento();
    RegistrarAveriasMantenimiento();
    RegistrarPlanMantenimiento();
    RegistrarPizarraMantenimiento();
    // Quality first: its data module is created before maintenance's.
    RegistrarCalidad();
    static const bool registrado = [] {
        TfMANTMENU::RegistrarModuloDatos([](QObject* Owner) { TMDMantenimiento::CrearMDMantenimiento(Owner); });
        return true;
    }();
    (void)registrado;
}
