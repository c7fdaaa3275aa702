#include "app/RegistroPrograma.h"

#include "app/PuertaPantallas.h"
#include "common/RegistroComun.h"
#include "maintenance/RegistroMantenimiento.h"
#include "quality/RegistroCalidad.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/RegistroAlmacen.h"

void RegistrarModulosPrograma()
{
    InstalarPuertaPantallasPrograma();
    RegistrarModuloComun();
    RegistrarListadoProgramable();
    RegistrarDocumentacionElectronica();
    // The warehouse first: its data module is created right after the central one.
    RegistrarModuloAlmacen();
    // Quality first: its data module is created before maintenance's.
    RegistrarModuloCalidad();
    RegistrarModuloMantenimiento();
}
