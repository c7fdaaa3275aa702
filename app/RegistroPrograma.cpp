#include "app/RegistroPrograma.h"

#include "app/PuertaPantallas.h"
#include "common/RegistroComun.h"
#include "maintenance/RegistroMantenimiento.h"
#include "quality/RegistroCalidad.h"
#include "tools/ServiciosHerramientas.h"

void RegistrarModulosPrograma()
{
    InstalarPuertaPantallasPrograma();
    RegistrarModuloComun();
    RegistrarListadoProgramable();
    // Quality first: its data module is created before maintenance's.
    RegistrarModuloCalidad();
    RegistrarModuloMantenimiento();
}
