#pragma once
// The customer-order services (instance MDPedidos): totals, numbering, the
// states of orders and lines as delivery notes serve them, a new order's
// customer defaults, transit days, optimal-lot ranges and the two detail
// windows of an order line.
//
// The module keeps no state: each routine reads the order parameters
// (PARAPEDI) and the order tables when it is called, on the company
// connection. Its creation gives a company the order tables it lacks and
// the parameter row 1 with its defaults (every new line "Pendiente", no
// series, no price written to the agreements). The states go through the
// order-state service the program installs (warehouse/EstadoPedidos.h).
#include "data/TModuloDatosModulo.h"

#include <QDate>
#include <QString>

class TZRBTable;
namespace fw::dataset {
class TDataSet;
}
namespace fw::db {
class TDbConnection;
}

// The totals of an order, in its currency; ten VAT bands, the first three
// filled.
struct TotalesPedido {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double Subtotal = 0;
    double BaseImponible = 0;
    double Impuestos = 0;
    double TotalPedido = 0;
    double TotalPesoNeto = 0;
    double BaseImponibleIVA[11] = {};
    double PorcentajeIVA[11] = {};
    double ImporteIVA[11] = {};
    double PorcentajeRgo[11] = {};
    double ImporteRgo[11] = {};
};

class TMDPedidos : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDPedidos(QObject* Owner = nullptr);
    ~TMDPedidos() override;
    static TMDPedidos* CrearMDPedidos(QObject* Owner = nullptr);
    void ModuloDatosCreate(QObject* Sender) override;

    // The order line states, in the grid's order.
    static const QStringList& EstadosLinea();

    static fw::db::TDbConnection* Conexion();
    // One order parameter (row 1) as text, trimmed; empty without it.
    static QString Parametro(const QString& Campo);

    // The order's totals ("ExcluirAnulados" leaves cancelled lines out);
    // all zero for order 0 or one that cannot be read.
    static void CalculaTotalesPedido(int NumeroPedido, const QString& Opciones, TotalesPedido& Totales);
    // The next order number: without series the highest plus one (1 for
    // none); with series (PARAPEDI.Series "SI") the highest of the series'
    // range plus one, the range being the series code followed by zeros to
    // its width (NumeroDigitos 4 to 9, any other 9). -1 for a series that
    // does not exist.
    static int SiguienteNumeroPedido(int CodigoSerie);
    // The order's state recomputed from its lines; true when it ran.
    static bool ActualizarEstadoPedido(int NumeroPedido);
    // The line goes "Pendiente" (true for order 0); false, warned, when the
    // statement failed.
    static bool PonerLineaPedidoPendiente(int NumeroPedido, int Linea);
    // A delivery note changed what the line has shipped: a line shipped in
    // full goes "Terminado"; a finished one no longer shipped in full goes
    // back to "Pendiente" when the user says "SI" (never in silent mode).
    static bool ReabrirLineaPedidoPorAlbaran(int NumeroPedido, int Linea);
    // The order's state; " (Previsto)" added when PARAFACT.
    // ServirPrevistoPorCantidad is "SI" and forecast lines remain.
    static void EstadoPedidoTexto(int NumeroPedido, QString& Texto);
    static QString EstadoPedidoTexto(int NumeroPedido);
    // Fills a new or edited order with the customer's defaults (the base
    // currency for a customer without one, TMDAlmacen::MonedaDocumentoSocio);
    // nothing for a customer that does not exist.
    static void DatosClientePedido(QObject* Owner, fw::dataset::TDataSet* Tabla, int CodigoCliente);
    // The transit days of the delivery address, or the customer's when the
    // address has none.
    static int DiasTransitoCliente(int CodigoCliente, const QString& CodigoDireccion);
    // The customer buys the article by optimal-lot ranges.
    static bool RangosPorLoteOptimoCliente(const QString& CodigoArticulo, int CodigoCliente);
    // The delivery-note lines that served the order line (with
    // TodoElPedido, those of every line of its order, as a forecast line
    // shows them), and the purchase order lines bought for it, in the
    // detail window.
    static void VerDetalledeCantidadEnviada(int NumeroPedido, int Linea, bool TodoElPedido = false);
    static void VerDetalledeCantidadPedidaaProveedor(int NumeroPedido, int Linea);
    // The order printed by its confirmation listing into a PDF and mailed to
    // its customer ("Documento=Pedido"); Opciones may hold "Masivo",
    // "CodigoImpreso=" and "TipoDocumento=" (each up to the next ","). True
    // when the mail went; false without the right to the listing, when no
    // PDF was written or the mail service refused it.
    static bool EnviarPedidoPorEMail(int NumeroPedido, const QString& Opciones);

    // ---- Promotions (TMDPedidos_Promociones.cpp) ----
    // The promotions in force on the order's date applied to its ordinary
    // lines and then to the whole order, in one transaction; the lines come
    // out numbered 1 … n, eco-tax lines rebuilt after. True when it ran;
    // false, told, when refused or failed (the order then stays as it was).
    static bool AplicarPromociones(int NumeroPedido);
    // The global promotions of the customer on that date, one
    // "code:descriptor" a line; empty for customer 0.
    static QString PromocionesGlobalesCliente(int CodigoCliente, const QDate& Fecha);

    // ---- Card payment by link (TPVVirtual.cpp) ----
    // The order's payment method is the one configured for the gateway.
    static bool EsPagoTPVVirtual(int NumeroPedido);
    // Sends the payment request; Resultado empty when it was accepted.
    // Communication failures come back as the text for the user too.
    static void SolicitarPagoTPVVirtual(int NumeroPedido, int CodigoCliente, double Importe, QString& Resultado);
    // The readable account of the order's operations, or "Error: " + why.
    static void ConsultarPagoTPVVirtual(int NumeroPedido, QString& Resultado);
    static void FirmaTPVVirtual(const QString& Datos, const QString& NumeroPedido, QString& Firma);
    static void TextoErrorTPVVirtual(const QString& Codigo, const QString& Opciones, QString& Texto);
    static void InterpretarRespuestaTPVVirtual(const QString& Respuesta, QString& Texto);
    // The gateway's settings written with the signing key encrypted, and
    // read with it masked (for showing).
    static bool GrabarCfgTPVVirtual(const QString& Lineas);
    static QString CfgTPVVirtualVisible();

private:
    // The parameter table, open only while the creation makes its row.
    TZRBTable* fParametros = nullptr;
};

extern TMDPedidos* MDPedidos;
