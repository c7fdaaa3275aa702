// The warehouse module's registration at start-up.
#include "warehouse/RegistroAlmacen.h"

#include "data/PuertaPantallas.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMAARTI.h"

void RegistrarModuloAlmacen()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDAlmacen"),
                                          [](QObject* Owner) { TMDAlmacen::CrearMDAlmacen(Owner); });
    RegistrarPantallasAlmacen();
    // Serial numbers and lot lists are edited in the common list window.
    TMDAlmacen::SetMantenimientoLista([](const QString& Parametros, const QString& Datos) {
        return PuertaPantallas().MantenimientoLista(Parametros, Datos);
    });
    // An assembled article's entry is priced at its cost on the route of
    // its current version.
    TMDAlmacen::InstalarPreciosCoste({}, [](const QString& CodigoArticulo) {
        if (!MDAlmacen)
            return 0.0;
        const QString ruta =
            MDAlmacen->VersionARuta(CodigoArticulo, MDAlmacen->VersionActual(CodigoArticulo), QString());
        return MDAlmacen->PrecioCosteMontaje(CodigoArticulo, ruta);
    });
}
