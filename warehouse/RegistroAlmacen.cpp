// The warehouse module's registration at start-up.
#include "warehouse/RegistroAlmacen.h"

#include "data/PuertaPantallas.h"
#include "warehouse/FuncionesTrazabilidad.h"
#include "warehouse/PreciosCoste.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMAARTI.h"

void RegistrarFuncionesSQLAlmacen()
{
    fw::funciones::RegistrarFuncionesSQLTrazabilidad();
}

void RegistrarModuloAlmacen()
{
    RegistrarFuncionesSQLAlmacen();
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDAlmacen"),
                                          [](QObject* Owner) { TMDAlmacen::CrearMDAlmacen(Owner); });
    RegistrarPantallasAlmacen();
    // Serial numbers and lot lists are edited in the common list window.
    TMDAlmacen::SetMantenimientoLista([](const QString& Parametros, const QString& Datos) {
        return PuertaPantallas().MantenimientoLista(Parametros, Datos);
    });
    // The costs of a work-order entry until production gives its own: an
    // assembled article's entry is priced at its cost on the route of its
    // current version.
    InstalarPreciosCoste(std::make_unique<TPreciosCosteAlmacen>());
}
