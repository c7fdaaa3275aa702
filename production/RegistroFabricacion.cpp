// The project work-order module's registration at start-up.
#include "production/RegistroProduccion.h"

#include "production/GestorPedidos.h"
#include "production/TMDFabricacion.h"
#include "production/TfFABRORDP.h"
#include "production/TfPRODRUTA.h"
#include "production/TfPRODORDA.h"
#include "production/TfPRODLDOF.h"
#include "production/TfPRODLDHR.h"
#include "production/TfPRODOEXP.h"

void RegistrarModuloFabricacion()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDFabricacion"),
                                          [](QObject* Owner) { TMDFabricacion::CrearMDFabricacion(Owner); });
    // "Introducción de Plantillas de Ordenes de Trabajo".
    RegistrarPlantillasOrdenes();
    // "Maestro de Rutas".
    RegistrarMaestroRutas();
    // "Lanzamiento de Ordenes de Fabricación" and what it prints: the
    // work-order documents; the route sheets the routings master prints.
    RegistrarLanzamientoOrdenes();
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODLDOF"), [] { return new TfPRODLDOF(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODLDHR"), [] { return new TfPRODLDHR(); });
    // The component trees and the cost simulation the item master opens.
    RegistrarArbolesYSimulacion();
}

void InstalarGestorPedidos()
{
    InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
}
