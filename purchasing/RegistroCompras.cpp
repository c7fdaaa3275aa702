// The purchasing module's registration at start-up.
#include "purchasing/RegistroCompras.h"

#include "data/TModuloDatos.h"
#include "data/ValoresInicialesProgramas.h"
#include "production/PedidosComprasProduccion.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMCFAC.h"
#include "purchasing/TfCCOMCPED.h"
#include "purchasing/TfCCOMCREC.h"
#include "purchasing/TfCCOMDPED.h"
#include "purchasing/TfCCOMEPRA.h"
#include "purchasing/TfCCOMFAC3.h"
#include "purchasing/TfCCOMHFAC.h"
#include "purchasing/TfCCOMLFAC.h"
#include "purchasing/TfCCOMVENC.h"
#include "purchasing/TfCCOMIPEC.h"
#include "purchasing/TfCCOMIPED.h"
#include "purchasing/TfCCOMLDOC.h"
#include "purchasing/TfCCOMLDRE.h"
#include "purchasing/TfCCOMLDSO.h"
#include "purchasing/TfCCOMLETI.h"
#include "purchasing/TfCCOMPEDI.h"
#include "purchasing/TfCCOMRECE.h"
#include "purchasing/TfOPROCOFE.h"
#include "purchasing/TfOPRODOFE.h"
#include "purchasing/TfOPROIOFE.h"
#include "purchasing/TfOPROISOL.h"
#include "purchasing/TfOPROLDOF.h"
#include "purchasing/TfOPROLDSO.h"
#include "purchasing/TfOPROOFER.h"

namespace registroCompras {

// The purchase orders production's windows ask for: written by the
// purchasing data module, printed by the order printout.
class TPedidosComprasModulo : public IPedidosComprasProduccion {
public:
    // The global MDCompras is looked up at each call, because this object is installed at
    // registration and may exist before the data module does. Without the module no order is
    // written and the caller gets 0.
    int GeneraPedidoCompras(const QString& DatosPedido) override
    {
        return MDCompras ? MDCompras->GeneraPedidoCompras(DatosPedido) : 0;
    }
    // Asks for all the order's lines ("Todas") and, with the last argument true, bounds the dates
    // to the order's own date instead of the wide range the header's default gives.
    void ImprimirPedido(int NumeroPedido) override { ImprimirPedidoProveedor(NumeroPedido, QStringLiteral("Todas"), true); }
};

} // namespace registroCompras

void RegistrarModuloCompras()
{
    // The unique_ptr hands ownership to the production side. That side sees only the
    // IPedidosComprasProduccion interface, so it does not depend on the purchasing classes.
    InstalarPedidosComprasProduccion(std::make_unique<registroCompras::TPedidosComprasModulo>());
    // Only the creating function is registered here, under the module's name; the lambda captures
    // nothing, so it can be run at any later time with whatever Owner it is given.
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDCompras"),
                                          [](QObject* Owner) { TMDCompras::CrearMDCompras(Owner); });
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOfProveedor"),
                                          [](QObject* Owner) { TMDOfProveedor::CrearMDOfProveedor(Owner); });
    RegistrarPantallasCompras();
    // "Introducción de Ofertas de Proveedor".
    RegistrarOfertasProveedor();
    // "Introducción de Pedidos a Proveedor", also reached by Ctrl+Q on an order number.
    RegistrarPedidosProveedor();
    RegistrarEspecificacionesProveedor();
    RegistrarSelectorPedidosCliente();
}

// Each text is the key by which a window is later found, so it has to match exactly the name
// passed to ClaseFormularioRegistrada and LlamarPrograma. The print functions below look up
// "TfCCOMLDOC", "TfOPROLDOF" and "TfCCOMLFAC": if one of these keys is changed here alone, its
// function returns without opening anything. Each lambda makes a new window at every call.
void RegistrarListadosCompras()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDOC"), [] { return new TfCCOMLDOC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDSO"), [] { return new TfCCOMLDSO(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDRE"), [] { return new TfCCOMLDRE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLETI"), [] { return new TfCCOMLETI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROIOFE"), [] { return new TfOPROIOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROISOL"), [] { return new TfOPROISOL(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROCOFE"), [] { return new TfOPROCOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCPED"), [] { return new TfCCOMCPED(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMDPED"), [] { return new TfCCOMDPED(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPRODOFE"), [] { return new TfOPRODOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCREC"), [] { return new TfCCOMCREC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROLDOF"), [] { return new TfOPROLDOF(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROLDSO"), [] { return new TfOPROLDSO(); });
    // The invoicing of a receipt, made for one run by the receipt window.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMFAC3"), [] { return new TfCCOMFAC3(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMVENC"), [] { return new TfCCOMVENC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLFAC"), [] { return new TfCCOMLFAC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCFAC"), [] { return new TfCCOMCFAC(); });
    // "Histórico de Facturas de Compras", reached from the invoice query.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMHFAC"), [] { return new TfCCOMHFAC(); });
}

// The order is read only to narrow the selection. One that is not found still opens the printout,
// with its number as both bounds and every other bound wide, whereas ImprimirOfertaProveedor gives
// up in that case.
void ImprimirPedidoProveedor(int NumeroPedido, const QString& LineasAImprimir, bool SoloFechaPedido)
{
    // Number 0 stands for no order. The three conditions end the call silently, so a caller cannot
    // tell from here that nothing was printed.
    if (!ModuloDatos || NumeroPedido == 0 || !TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMLDOC")))
        return;
    // The right is asked for under the printout's title, so changing Titulo() also changes which
    // permission is looked up.
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLDOC::Titulo(), QString()))
        return;
    // The number is bound to the "?" and not joined to the text. The list is empty when no order
    // has that number, which the lines below test before each use of first().
    const QList<TFilaCompras> pedido =
        TfListadoDocumentoCompras::Filas({QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
                                         QStringLiteral("FROM PEDIDOC WHERE NumeroPedido = ?"), {NumeroPedido});
    // A reference to the shared preset and not a copy: what is written through p is what the
    // window finds, so it must all be filled in before LlamarPrograma.
    TSeleccionInicialPedidos& p = SeleccionInicialPedidos();
    p.DesdeNumeroPedido = NumeroPedido;
    p.HastaNumeroPedido = NumeroPedido;
    // An order of supplier 45 gives 45 to 45; an order not found gives 0 to 999999999, so that the
    // supplier bounds leave nobody out.
    p.DesdeProveedor = pedido.isEmpty() ? 0 : pedido.first().Entero(QStringLiteral("CodigoProveedor"));
    p.HastaProveedor = pedido.isEmpty() ? 999999999 : p.DesdeProveedor;
    const QDate fecha = pedido.isEmpty() ? QDate() : pedido.first().Fecha(QStringLiteral("Fecha")).date();
    // Both conditions are needed for the narrow range: an order of 5 March 2024 gives that day
    // twice when SoloFechaPedido is true. With the flag false, or without a valid date, the range
    // is 1980 to 3000.
    p.DesdeFecha = SoloFechaPedido && fecha.isValid() ? fecha : QDate(1980, 1, 1);
    p.HastaFecha = SoloFechaPedido && fecha.isValid() ? fecha : QDate(3000, 1, 1);
    p.LineasAImprimir = LineasAImprimir;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfCCOMLDOC"), form, QStringLiteral("fCCOMLDOC"),
                                QStringLiteral("Create"));
    // A window that did not open leaves no preset for the next one.
    p.DesdeNumeroPedido = 0;
    // The supplier, date and line values stay as they were set; each call of this function writes
    // them all again before it opens the window.
    p.HastaNumeroPedido = 0;
}

// The offer must exist, since its supplier and date become bounds. The shared preset and the
// direct-print flag are set just before the window is opened and are not touched on the early
// returns.
void ImprimirOfertaProveedor(int NumeroOferta, bool Directa)
{
    if (!ModuloDatos || NumeroOferta == 0 || !TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfOPROLDOF")))
        return;
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfOPROLDOF::Titulo(), QString()))
        return;
    const TFilaCompras oferta =
        TfListadoDocumentoCompras::Fila({QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
                                        QStringLiteral("FROM OFERTAP WHERE NumeroOferta = ?"), {NumeroOferta});
    // A row without the supplier's column means that no offer was read. Leaving here keeps
    // supplier 0 from being used as both bounds.
    if (!oferta.Contiene(QStringLiteral("CodigoProveedor")))
        return;
    // The offer's own number, supplier and date as both bounds.
    TSeleccionInicialOfertasProveedor& p = SeleccionInicialOfertasProveedor();
    p.DesdeOferta = p.HastaOferta = NumeroOferta;
    p.DesdeProveedor = p.HastaProveedor = oferta.Entero(QStringLiteral("CodigoProveedor"));
    const QDateTime fecha = oferta.Fecha(QStringLiteral("Fecha"));
    p.DesdeFecha = p.HastaFecha = fecha.isValid() ? fecha.date() : QDate(1980, 1, 1);
    // ImpresionDirecta() gives a reference to a shared flag, so it has to be set before the window
    // is opened. It is assigned in both cases, so a call with Directa false also clears an earlier
    // true.
    ImpresionDirecta() = Directa;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfOPROLDOF"), form, QStringLiteral("fOPROLDOF"),
                                QStringLiteral("Create"));
    p.DesdeOferta = p.HastaOferta = 0;
    // LlamarPrograma fills in form when the window opens. If it is still null nobody is there to
    // use the flag, and leaving it raised would make a later printout go out without preview.
    if (!form)
        ImpresionDirecta() = false;
}

// The selection travels as a list of texts kept under the window's class name, and not in a typed
// preset as for orders and offers. The invoice is not read first: the bounds come straight from
// the arguments.
void ImprimirFacturaCompra(int CodigoProveedor, const QString& NumeroFactura, const QDate& Fecha)
{
    if (!ModuloDatos || CodigoProveedor == 0 || !TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMLFAC")))
        return;
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLFAC::Titulo(), QString()))
        return;
    // Invoices from and to, suppliers from and to, dates from and to.
    const QString proveedor = QString::number(CodigoProveedor);
    // An invalid date gives an empty text here, which is why Fecha.isValid() is tested again
    // before this text is used.
    const QString fecha = Fecha.toString(QStringLiteral("dd/MM/yyyy"));
    // The values go by position, so their order must not change. Invoice "A17" of supplier 45 on 5
    // March 2024 gives "A17", "A17", "45", "45", "05/03/2024", "05/03/2024"; without a valid date
    // the last two are the wide bounds.
    ValoresInicialesPrograma(QStringLiteral("TfCCOMLFAC")) = {
        NumeroFactura, NumeroFactura, proveedor, proveedor, Fecha.isValid() ? fecha : QStringLiteral("01/01/1990"),
        Fecha.isValid() ? fecha : QStringLiteral("31/12/9940")};
    QWidget* form = nullptr;
    // The same class name is the key of the values above and of the call that drops them below, so
    // the three must stay equal.
    ModuloDatos->LlamarPrograma(QStringLiteral("TfCCOMLFAC"), form, QStringLiteral("fCCOMLFAC"), QStringLiteral("Create"));
    // A window that did not open leaves no preset for the next one.
    TomarValoresInicialesPrograma(QStringLiteral("TfCCOMLFAC"));
}
