#include "app/RegistroPrograma.h"

#include "accounting/RegistroContabilidad.h"
#include "app/PuertaPantallas.h"
#include "common/RegistroComun.h"
#include "common/services/TfGENEINIC.h"
#include "maintenance/RegistroMantenimiento.h"
#include "maintenance/TfMANTPMAN.h"
#include "printing/TrabajosImpresion.h"
#include "production/RegistroProduccion.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMRECE.h"
#include "quality/RegistroCalidad.h"
#include "tools/RegistroInformesUsuario.h"
#include "tools/TfGENEIMPR.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEBUSG.h"
#include "warehouse/RegistroAlmacen.h"
#include "warehouse/EstadoPedidos.h"

void RegistrarModulosPrograma()
{
    InstalarPuertaPantallasPrograma();
    // PDF files, Word documents and plain text reach the printers through CUPS.
    InstalarTrabajosImpresion(CrearTrabajosImpresionCups());
    RegistrarModuloComun();
    RegistrarListadoProgramable();
    RegistrarInformesUsuario();
    RegistrarDocumentacionElectronica();
    // The general search's help button opens the help video of its hint.
    TfGENEBUSG::SetMostrarVideoAyuda([](QObject* Sender) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->MostrarVideoAyuda(Sender);
    });
    // The print template master, which Ctrl+P on a template field opens.
    RegistrarMaestroImpresos();
    // The warehouse first: its data module is created right after the central one.
    RegistrarModuloAlmacen();
    // The shipped quantities of order lines, until production's order manager.
    InstalarEstadoPedidos(std::make_unique<TEstadoPedidosBaseDatos>());
    // Accounting, then purchasing, which posts through it; maintenance and
    // production order through purchasing.
    RegistrarModuloContabilidad();
    RegistrarModuloCompras();
    // The goods-receipt window, "Introducción de Registros de Entrada (Recepciones)".
    RegistrarRecepciones();
    RegistrarListadosCompras();
    // Production after purchasing: purchasing marks the subcontracted
    // operations it orders as started through it.
    RegistrarModuloProduccion();
    // Quality first: its data module is created before maintenance's.
    RegistrarModuloCalidad();
    RegistrarModuloMantenimiento();
    // The preventive plan's order buttons order through purchasing.
    PedidosPlanMantenimiento().GeneraPedidoCompras = [](const QString& DatosPedido) {
        return MDCompras ? MDCompras->GeneraPedidoCompras(DatosPedido) : 0;
    };
    // Its print question opens the order printout on the new order.
    PedidosPlanMantenimiento().ImprimirPedido = [](int NumeroPedido) { ImprimirPedidoProveedor(NumeroPedido); };
}
