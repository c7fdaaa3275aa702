#include "app/RegistroPrograma.h"

#include "accounting/RegistroContabilidad.h"
#include "ai/RegistroIA.h"
#include "app/PuertaPantallas.h"
#include "attendance/RegistroPresencia.h"
#include "common/RegistroComun.h"
#include "data/FuncionesBaseDatos.h"
#include "edi/RegistroEDI.h"
#include "edi/facturae/Facturae.h"
#include "edi/gaianet/IntercambioGaiaNet.h"
#include "maintenance/RegistroMantenimiento.h"
#include "printing/TrabajosImpresion.h"
#include "production/PreciosCosteProduccion.h"
#include "production/RegistroProduccion.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TfCCOMPROV.h"
#include "purchasing/TfCCOMRECE.h"
#include "quality/DatosNoConformidad.h"
#include "quality/RegistroCalidad.h"
#include "quality/TfListadoCalidad.h"
#include "common/services/PlataformaDocumentos.h"
#include "sales/FacturaElectronica.h"
#include "sales/RegistroVentas.h"
#include "sales/TMDFacturacion.h"
#include "tax/RegistroTributos.h"
#include "shipping/RegistroEnvios.h"
#include "tools/RegistroInformesUsuario.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEIMPR.h"
#include "warehouse/EstadoPedidos.h"
#include "warehouse/RegistroAlmacen.h"
#include "warehouse/TMDAlmacen.h"

void RegistrarModulosPrograma()
{
    // The database's general functions, for the statements of every module
    // (and the users' own SQL) that embed them; each module registers its
    // own in its registration below.
    fw::funciones::RegistrarFuncionesSQLGenerales();
    InstalarPuertaPantallasPrograma();
    // PDF files, Word documents and plain text reach the printers through CUPS.
    InstalarTrabajosImpresion(CrearTrabajosImpresionCups());
    RegistrarModuloComun();
    RegistrarListadoProgramable();
    RegistrarInformesUsuario();
    RegistrarDocumentacionElectronica();
    // The print template master, which Ctrl+P on a template field opens.
    RegistrarMaestroImpresos();
    // The warehouse first: its data module is created right after the central one.
    RegistrarModuloAlmacen();
    // The shipped quantities and states of customer orders: production's order manager.
    InstalarGestorPedidos();
    // Accounting, then purchasing, which posts through it; maintenance's
    // plan orders through purchasing.
    RegistrarModuloContabilidad();
    RegistrarModuloCompras();
    // The goods-receipt window, "Introducción de Registros de Entrada (Recepciones)".
    RegistrarRecepciones();
    RegistrarListadosCompras();
    // "Maestro de Proveedores".
    RegistrarMaestroProveedores();
    // Production after purchasing: purchasing marks the subcontracted
    // operations it orders as started through it.
    RegistrarModuloProduccion();
    // A work order's receipts are priced at the unit cost production
    // computes, in place of the warehouse's standard price.
    InstalarPreciosCosteProduccion();
    // Quality first: its data module is created before maintenance's.
    RegistrarModuloCalidad();
    // The inspection reports apply to what they inspected through production.
    InstalarInspeccionesProduccion();
    // The inspection printouts show the stock of the article inspected.
    InstalarStockArticuloCalidad(
        [](const QString& Articulo) { return MDAlmacen ? MDAlmacen->StockArticulo(Articulo) : 0.0; });
    // The non-conformity reports take an article by any of its codes.
    noConformidad::InstalarResolucionCodigoArticulo([](const QString& Codigo) {
        QString articulo;
        return MDAlmacen && MDAlmacen->ExisteCodigoArticulo(Codigo, articulo) ? articulo : QString();
    });
    // The project work orders, created after quality's data module.
    RegistrarModuloFabricacion();
    RegistrarModuloMantenimiento();
    // Sales after the modules that stock, make and buy what it sells.
    RegistrarModuloVentas();
    // The e-document platform of every module's documents: without the EDI
    // module, its default (the configuration read, no send).
    InstalarPlataformaDocumentos(std::make_unique<TPlataformaDocumentosSinEDI>());
    // The Facturae invoices of the invoice mail: without the EDI module,
    // none (the mail says the channel is not available).
    InstalarFacturaElectronica(std::make_unique<TFacturaElectronicaSinEDI>());
    // The tax authorities' services of invoicing (TicketBAI, VRQ): this
    // program has none, so a company that reports to one is told before an
    // invoice is numbered; PDF files are signed by the common signature.
    TMDFacturacion::ServiciosFiscales() = {};
    // The tax module after sales: it installs the services of invoicing it
    // gives (the others keep the default above).
    RegistrarModuloTributos();
    // EDI reads customers' messages into delivery schedules for sales.
    RegistrarModuloEDI();
    // The invoice mail's Facturae channel: the EDI module's centres dialog
    // and its signed file, in place of the default without one.
    InstalarFacturaElectronica(std::make_unique<TFacturaElectronicaEDI>());
    // The e-document platform of every module's documents, by the EDI
    // module: sending, the PDF mail channel, received orders and notes.
    InstalarPlataformaDocumentos(TMDOdette::CrearPlataformaDocumentosEDI());
    // Shipping hands delivery notes to their carriers; production's MES
    // export sends through its web-service module.
    RegistrarModuloEnvios();
    // Attendance reads production's work reports; its data module talks to
    // the clock terminals.
    RegistrarModuloPresencia();
    // The assistant last: dictation (F7) and the wiping of its context.
    RegistrarModuloIA();
}
