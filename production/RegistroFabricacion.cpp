// The project work-order module's registration at start-up.
#include "production/RegistroProduccion.h"

#include "production/GestorPedidos.h"
#include "production/TMDFabricacion.h"
#include "production/TfFABRORDP.h"
#include "production/TfPRODRUTA.h"
#include "production/TfPRODOEXP.h"

void RegistrarModuloFabricacion()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDFabricacion"),
                                          [](QObject* Owner) { TMDFabricacion::CrearMDFabricacion(Owner); });
    // "Introducción de Plantillas de Ordenes de Trabajo".
    RegistrarPlantillasOrdenes();
    // "Maestro de Rutas".
    RegistrarMaestroRutas();
    // The component trees and the cost simulation the item master opens.
    RegistrarArbolesYSimulacion();
}

void InstalarGestorPedidos()
{
    InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
}
