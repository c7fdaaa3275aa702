// The maintenance module's registration at start-up.
#include "maintenance/RegistroMantenimiento.h"

#include "data/TModuloDatos.h"
#include "maintenance/ListadosCalibracion.h"
#include "maintenance/ListadosDocumento.h"
#include "maintenance/ListadosPartes.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTLPIZ.h"
#include "maintenance/TfCALICALB.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTGRID.h"
#include "maintenance/TfMANTPIZA.h"
#include "maintenance/TfMANTPARA.h"
#include "maintenance/TfMANTPMAN.h"

// Puts the maintenance module at the program's disposal: a run of registration calls for its
// forms, records and listings, then one form class and the data module, each under a text name
// with a lambda that makes it. Neither lambda creates anything until it is called.
void RegistrarModuloMantenimiento()
{
    RegistrarMaestrosMantenimiento();
    RegistrarPartesMantenimiento();
    RegistrarAveriasMantenimiento();
    RegistrarPlanMantenimiento();
    RegistrarPizarraMantenimiento();
    RegistrarRegistrosCalibracion();
    RegistrarListadosDocumento();
    RegistrarListadosPartes();
    RegistrarListadosCalibracion();
    RegistrarListadoPizarra();
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPARA"), [] { return new TfMANTPARA(); });
    // The lambda drops what CrearMDMantenimiento returns: the instance is meant to be reached
    // through the global MDMantenimiento.
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDMantenimiento"),
                                          [](QObject* Owner) { TMDMantenimiento::CrearMDMantenimiento(Owner); });
}
