#include "app/RegistroPrograma.h"

#include "accounting/RegistroContabilidad.h"
#include "app/PuertaPantallas.h"
#include "common/RegistroComun.h"
#include "maintenance/RegistroMantenimiento.h"
#include "purchasing/RegistroCompras.h"
#include "quality/RegistroCalidad.h"
#include "tools/RegistroInformesUsuario.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/RegistroAlmacen.h"
#include "warehouse/EstadoPedidos.h"

void RegistrarModulosPrograma()
{
    InstalarPuertaPantallasPrograma();
    RegistrarModuloComun();
    RegistrarListadoProgramable();
    RegistrarInformesUsuario();
    RegistrarDocumentacionElectronica();
    // The warehouse first: its data module is created right after the central one.
    RegistrarModuloAlmacen();
    // The shipped quantities of order lines, until production's order manager.
    InstalarEstadoPedidos(std::make_unique<TEstadoPedidosBaseDatos>());
    // Accounting, then purchasing, which posts through it; maintenance and
    // production order through purchasing.
    RegistrarModuloContabilidad();
    RegistrarModuloCompras();
    // Quality first: its data module is created before maintenance's.
    RegistrarModuloCalidad();
    RegistrarModuloMantenimiento();
}
