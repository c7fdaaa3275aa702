// The purchasing module's registration at start-up.
#include "purchasing/RegistroCompras.h"

#include "data/TModuloDatos.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMCFAC.h"
#include "purchasing/TfCCOMCPED.h"
#include "purchasing/TfCCOMCREC.h"
#include "purchasing/TfCCOMDPED.h"
#include "purchasing/TfCCOMEPRA.h"
#include "purchasing/TfCCOMFAC3.h"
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
#include "purchasing/TfOPROOFER.h"

void RegistrarModuloCompras()
{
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

void RegistrarListadosCompras()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDOC"), [] { return new TfCCOMLDOC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDSO"), [] { return new TfCCOMLDSO(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDRE"), [] { return new TfCCOMLDRE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLETI"), [] { return new TfCCOMLETI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROIOFE"), [] { return new TfOPROIOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROCOFE"), [] { return new TfOPROCOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCPED"), [] { return new TfCCOMCPED(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMDPED"), [] { return new TfCCOMDPED(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPRODOFE"), [] { return new TfOPRODOFE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCREC"), [] { return new TfCCOMCREC(); });
    // The invoicing of a receipt, made for one run by the receipt window.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMFAC3"), [] { return new TfCCOMFAC3(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMVENC"), [] { return new TfCCOMVENC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLFAC"), [] { return new TfCCOMLFAC(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCFAC"), [] { return new TfCCOMCFAC(); });
}

void ImprimirPedidoProveedor(int NumeroPedido)
{
    if (!ModuloDatos || NumeroPedido == 0 || !TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMLDOC")))
        return;
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLDOC::Titulo(), QString()))
        return;
    const QList<TFilaCompras> pedido =
        TfListadoDocumentoCompras::Filas({QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
                                         QStringLiteral("FROM PEDIDOC WHERE NumeroPedido = ?"), {NumeroPedido});
    TSeleccionInicialPedidos& p = SeleccionInicialPedidos();
    p.DesdeNumeroPedido = NumeroPedido;
    p.HastaNumeroPedido = NumeroPedido;
    p.DesdeProveedor = pedido.isEmpty() ? 0 : pedido.first().Entero(QStringLiteral("CodigoProveedor"));
    p.HastaProveedor = pedido.isEmpty() ? 999999999 : p.DesdeProveedor;
    p.DesdeFecha = QDate(1980, 1, 1);
    p.HastaFecha = QDate(3000, 1, 1);
    p.LineasAImprimir = QStringLiteral("Todas");
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfCCOMLDOC"), form, QStringLiteral("fCCOMLDOC"),
                                QStringLiteral("Create"));
    // A window that did not open leaves no preset for the next one.
    p.DesdeNumeroPedido = 0;
    p.HastaNumeroPedido = 0;
}
