// The project work-order module's registration at start-up.
#include "production/RegistroProduccion.h"

#include "production/GestorPedidos.h"
#include "production/TMDFabricacion.h"
#include "production/TfFABRORDP.h"
#include "production/TfPRODRUTA.h"

void RegistrarModuloFabricacion()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDFabricacion"),
                                          [](QObject* Owner) { TMDFabricacion::CrearMDFabricacion(Owner); });
    // "Introducción de Plantillas de Ordenes de Trabajo".
    RegistrarPlantillasOrdenes();
    // "Maestro de Rutas".
    RegistrarMaestroRutas();
}

void InstalarGestorPedidos()
{
    InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
}
