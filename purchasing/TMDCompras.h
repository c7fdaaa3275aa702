#pragma once
// The purchasing data module, instance MDCompras: the purchasing
// parameters (PARACCOM), the keyed tables of the purchasing records, and
// the routines the receipt, order and invoice windows, the printouts, the
// maintenance and production windows and the EDI routines call about
// purchase orders.
//
// Every routine reads the company database afresh through the central data
// module or the company connection, values always bound. Routines that can
// be replaced by an installation's own (the hook table TMDComprasExt) test
// EsRutinaRedefinida first; the list starts empty, so the module's own code
// runs.
//
// The routines are split by concern into files that share its name:
//   TMDCompras.cpp             creation, parameters, redefinition test
//   TMDCompras_Pedidos.cpp     order totals, order and line states, numbering
//   TMDCompras_Generacion.cpp  orders generated from other modules' requests
//   TMDCompras_Vencimientos.cpp due dates of purchase invoices
//   TMDCompras_Entradas.cpp    receipts: freight rates, totals, invoicing, stock movements
//   TMDCompras_Asiento.cpp     the accounting entry of a receipt
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QStringList>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class TMDCompras;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}

// The program-wide instance while a company is active.
extern TMDCompras* MDCompras;

// The totals of a purchase order as the database function gives them;
// elements 1 to 10 of the arrays describe the order's VAT groups (element
// 0 is not used), groups not used stay 0.
struct TTotalesPedidoC {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double BaseImponibleRgoFinanciacion = 0;
    double Subtotal = 0;
    double BaseImponible = 0;
    double Impuestos = 0;
    double TotalPedido = 0;
    double BaseImponibleIVA[11] = {};
    double PorcentajeIVA[11] = {};
    double PorcentajeRgo[11] = {};
    double ImporteIVA[11] = {};
    double ImporteRgo[11] = {};
};

// The totals of a goods receipt as the database function gives them.
struct TTotalesRegEntrada {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double Subtotal = 0;
    double BaseImponible = 0;
    double Impuestos = 0;
    double TotalRegEntrada = 0;
};

// The hooks of the purchasing extension module, one per redefinable
// routine; an empty hook answers the extension module's default.
struct TMDComprasExt {
    std::function<void(const QString& DatosPedido, int& NumeroPedido, int& LineaPedido)> GeneraPedidoCompras;
    std::function<int(int CodigoProveedor, int CodigoSerie, const QString& NuestroPedido, const QString& DatosArticulo,
                      const QString& Opciones)>
        GeneraPedidoComprasArticulos;
    std::function<void(int Ejercicio, int NumeroDocumento, int EmpresaContable)> CalcularVencimientosFactura;
    std::function<void(int NumeroPedido)> EnviarPedidoPorEMail;
    std::function<bool(int NumeroSolicitud)> AsignaEstadoSolicitudMaterial;
    std::function<QString(int NumeroRegistro, const QString& Opciones)> PostprocesarEntrada;
};

class TMDCompras : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDCompras(QObject* Owner = nullptr);
    ~TMDCompras() override;

    // Makes the module, gives it to the program as MDCompras and runs its
    // creation. The main window creates it after the warehouse's.
    static TMDCompras* CrearMDCompras(QObject* Owner = nullptr);
    // The creation: opens Parametros on the company connection (creating
    // the table when missing); an empty table gets row 1 with every switch
    // "NO", orders starting "Pendiente" and of type "Normal".
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Parameters, tables and the redefinition test (TMDCompras.cpp) ----

    // The purchasing parameters PARACCOM, on their single row.
    TZRBTable* Parametros = nullptr;
    // The purchasing records, opened by the routines that need them.
    TZRBTable* PedidoC = nullptr;
    TZRBTable* LPedidoC = nullptr;
    TZRBTable* Moneda = nullptr;
    TZRBTable* Proveedor = nullptr;
    TZRBTable* Articulo = nullptr;
    TZRBTable* Entrada = nullptr;
    TZRBTable* LEntrada = nullptr;
    TZRBTable* OOrden = nullptr;
    TZRBTable* Facturac = nullptr;
    TZRBTable* FPago = nullptr;
    TZRBTable* Pago = nullptr;
    TZRBTable* Cobro = nullptr;
    TZRBTable* DirRecepcion = nullptr;
    TZRBTable* Solimat = nullptr;
    TZRBTable* LSolimat = nullptr;

    // The working fields of the due-date calculation.
    int NumeroOrden = 0;
    QDateTime FechaVto;
    double TotalImporteVto = 0;
    double ImporteVto = 0;

    // A parameter of the row as text (trimmed); empty when there is none.
    QString Parametro(const QString& Campo) const;
    // True when the switch holds exactly "SI".
    bool ParametroSI(const QString& Campo) const;
    // Reads the parameter row again (a change saved elsewhere).
    void RefrescarParametros();

    // The names of the redefined routines, each between colons; empty
    // unless an installation fills it.
    static QString RutinasRedefinidas;
    static bool EsRutinaRedefinida(const QString& Nombre);
    static TMDComprasExt& MDComprasExt();

    // The company connection of the module.
    fw::db::TDbConnection* Conexion() const;

    // ---- Orders: totals, states, numbering (TMDCompras_Pedidos.cpp) ----

    // The totals of an order; Params ("ExcluirAnulados", "EnMonedaBase")
    // go to the database function. All zeros for order 0, an order that
    // does not exist or a failing function.
    void CalculaTotalesPedido(int NumeroPedido, const QString& Params, TTotalesPedidoC& TotalesPedido);
    void CalculaTotalesPedido(int NumeroPedido, bool EnMonedaBase, TTotalesPedidoC& TotalesPedido);
    // The totals of many orders at once, the same figures as one by one:
    // an order that does not exist (or whose totals fail) has no entry.
    void CalculaTotalesPedidos(const QList<int>& NumerosPedido, bool EnMonedaBase,
                               QHash<int, TTotalesPedidoC>& TotalesPedidos);
    // Recomputes the order's state from its lines.
    bool AsignaEstadoPedido(int NumeroPedido);
    // Puts an order line back to "Pendiente"; true when there is nothing to
    // do.
    bool AsignaEstadoPendienteLPedido(int NumeroPedido, int Linea);
    // Closes or reopens an order line by the quantity received for it.
    void ActualizarSituacionPedido(int NumeroPedido, int Linea);
    // True when the order has no line in a state other than "Previsto".
    bool EsPedidoPrevistoComputable(int NumeroPedido, int Linea);
    // The number for a new order (material request): the highest plus one,
    // within the series' range when orders are numbered by series; -1 for a
    // series that does not exist. Desde and Hasta receive the range (0, 0
    // without series).
    int NuevoNumeroPedido(int CodigoSerie);
    int NuevoNumeroPedido(int CodigoSerie, qlonglong& Desde, qlonglong& Hasta);
    int NuevoNumeroSolicitud(int CodigoSerie);
    // The date of the last receipt invoiced under a supplier's invoice
    // number, or the invoice's own date; invalid when none.
    QDateTime FechaUltimaOperacion(int CodigoProveedor, const QString& NumeroFactura);

    // The range of numbers of a series: D digits (4 to 9, else 9) of the
    // series code followed by zeros, and by nines.
    static void RangoSerie(int CodigoSerie, int NumeroDigitos, qlonglong& Desde, qlonglong& Hasta);

    // ---- Orders generated from requests (TMDCompras_Generacion.cpp) ----

    // Adds a line described by DatosPedido (Name=Value lines) to the order
    // it names, or to a new order of the supplier. NumeroPedido receives
    // the order written to (0: none), LineaPedido the new line (0: none).
    // "Silencioso" in Opciones keeps this routine's own messages back.
    void GeneraPedidoCompras(const QString& DatosPedido, int& NumeroPedido, int& LineaPedido, const QString& Opciones);
    int GeneraPedidoCompras(const QString& DatosPedido);
    // One order for a list of articles ("code|…|quantity" entries joined
    // by "·"); the order's number, 0 when none was made.
    int GeneraPedidoCompras(int CodigoProveedor, int CodigoSerie, const QString& NuestroPedido,
                            const QString& DatosArticulo, const QString& Opciones);

    // ---- Due dates of purchase invoices (TMDCompras_Vencimientos.cpp) ----

    // Writes the due dates of a purchase invoice, in place of those it had,
    // in the payments (or, for a negative invoice, the collections) of its
    // accounting company, on the company connection: inside an open
    // transaction its own step is a savepoint. False (with the reason told)
    // when the invoice, its form of payment or its supplier is missing or
    // a row cannot be written; nothing of the invoice's due dates changed.
    bool CalcularVencimientosFactura(int Ejercicio, int NumeroDocumento, int EmpresaContable);
    // The same for many invoices of one year and accounting company, their
    // rows read and written a few statements for all; all or none.
    bool CalcularVencimientosFacturas(int Ejercicio, const QList<int>& NumerosDocumento, int EmpresaContable);
    // ---- Purchase invoices (TMDCompras_Facturas.cpp) ----
    // Where an invoice's due dates are: PAGO (numbers up to 99), or COBRO
    // (from 100) for a negative invoice unless PARAEFEC's
    // GestionEfectosNegativos is "SI"; in its accounting company's tables.
    struct TEfectosFactura {
        int Ejercicio = 0, NumeroDocumento = 0, EmpresaContable = 0;
        double TotalFactura = 0;
        bool Cobro = false;
        QString Prefijo; // the accounting company's database and "." (empty: this company)
        QString Tabla; // PAGO or COBRO with the prefix
        QString Condicion; // " WHERE " the invoice's due dates (year and number bound)
    };
    // False when the invoice does not exist or its company cannot be reached.
    bool EfectosFactura(int CodigoProveedor, const QString& NumeroFactura, TEfectosFactura& Efectos);
    // The situations of a due date the bills module has not managed yet.
    static QStringList SituacionesSinGestionar(bool Cobro);
    // Whether any due date of the invoice was managed (or they cannot be
    // read).
    bool HayEfectosGestionados(const TEfectosFactura& Efectos);
    // The due dates again from the invoice's form of payment, in one
    // transaction; refused ("¡ No ha sido posible cambiar la forma de pago
    // !") while any of them is managed.
    bool RecalcularVencimientosFactura(int CodigoProveedor, const QString& NumeroFactura);
    // The invoice's new bank account (entity, branch, control digits,
    // number) to its due dates not managed yet.
    bool CambiarCuentaBancariaFactura(int CodigoProveedor, const QString& NumeroFactura, const QStringList& Cuenta);
    // Deletes the invoice with its book entry, due dates, its lines' marks
    // and its Intrastat entries (keyed by the invoice or by its receipt
    // lines), and rewrites its receipts' entries when receipts are posted:
    // all or nothing, in a transaction (a savepoint of one already open).
    // Refused while a due date is managed. Every failure is told.
    bool EliminarFacturaCompra(int CodigoProveedor, const QString& NumeroFactura);

    // Brings the current due date FechaVto back within the late-payment
    // limit of the invoice's form of payment, from payment day to payment
    // day, or to the limit itself when no earlier payment day takes it.
    void CalcularLeyMorosidad(const QDateTime& FechaFactura);

    // ---- Goods receipts: freight rates, totals, invoicing, movements (TMDCompras_Entradas.cpp) ----

    // The VAT and surcharge rates of a receipt's freight by the supplier's
    // VAT mode and PARAGENE.TipoIVAPortesCompra; 0 on any failure.
    double PorcentajeIVAPortes(int CodigoProveedor);
    double PorcentajeRgoPortes(int CodigoProveedor);
    // The receipt's totals; all zeros for receipt 0 or a failure.
    void CalculaTotalesRegEntrada(int NumeroRegEntrada, TTotalesRegEntrada& TotalesRegEntrada, const QString& Opciones);
    // True when no line of the receipt lacks an invoice number.
    bool EsEntradaFacturada(int NumeroRegistro);
    // "Pendiente", "ParcialmenteFacturado" or "Facturado"; empty when the
    // lines cannot be read.
    QString SituacionRegistroEntrada(int NumeroRegistro);
    // The two accounting destinations ("a,b") of a receipt ("ENTRADA",
    // number) or of a receipt line ("LENTRADA", "number/line"; an empty one
    // is the header's).
    QString GetDestinosContables(const QString& NombreTabla, const QString& Clave);
    // The stock movement of one receipt line given as Name=Value lines: its
    // number as text, empty for a line that moves no stock, or "Error: …".
    // The stored line takes the number (LENTRADA.NumeroMovimiento).
    QString InsertarMovimientoRegistroEntrada(const QString& Datos, const QString& Opciones);
    // The same movement with the line left alone: for the line being posted,
    // whose own post writes the number (a statement writing it first would
    // make the post find the line changed under it).
    QString MovimientoLineaEntrada(const QString& Datos, const QString& Opciones);
    // The transfer out of and into the warehouses of a consignment
    // delivery-note line: each number or error followed by "|".
    QString InsertarMovimientoAlbaranConsignacion(const QString& Datos, const QString& Opciones);
    // Rewrites the receipt's accounting entry (the previous one, or the
    // entry given, deleted first) when receipts are posted automatically;
    // false when anything fails, so that the caller rolls back.
    bool ModificarAsientoRegistroEntrada(int NumeroRegistro, int ElEjercicio, int NumeroAsiento);
    // An installation's own work after a receipt; empty otherwise.
    QString PostprocesarEntrada(int NumeroRegistro, const QString& Opciones);
    // The receipt lines that answered an order line, with their total, in
    // the detail window (TMDCompras_Detalle.cpp).
    void VerDetalleCantidadRecibida(int NumeroPedido, int Linea);

    // ---- Mail of orders and requests, request states (TMDCompras_Correo.cpp) ----

    // Prints the order to a PDF through the order printout and mails it to
    // its supplier; the PDF is gone afterwards, sent or not, and a failed
    // send is told. Nothing without the printout's right.
    void EnviarPedidoPorEMail(int NumeroPedido);
    // The same with a material request, to the address the user types when
    // the company mails through its own SMTP client.
    void EnviarSolicitudMaterialPorEMail(int NumeroSolicitud);
    // The request's global state from its lines: "Cursada" when any line is,
    // else "Denegada" when any line is, else "Aceptada".
    bool AsignaEstadoSolicitudMaterial(int NumeroSolicitud);
    // A request line back to "Cursada" without its order line.
    bool AsignaEstadoCursadaLSolicitud(int NumeroSolicitud, int Linea);
    // The value of a key of the supplier's instructions.
    QString GetValorInstruccionProveedor(int CodigoProveedor, const QString& NombreCampo);

private:
    // The payment days of the invoice being run: its supplier's, else the
    // purchasing parameters'.
    void DiasPago(int& D1, int& D2, int& D3);
    // The form of payment and the supplier of the invoice being run.
    QString fAFavorLibrado;
    int fDiasPagoProveedor[3] = {0, 0, 0};
    // While a run of invoices works out its due dates, the parameters read
    // at its start serve every step.
    bool fParametrosDeLaTanda = false;

    // The tables a routine works with, opened on their primary index.
    bool AbrirTablas(std::initializer_list<TZRBTable*> Tablas);
    // Writes the header of a new order; its number, 0 when it failed.
    int GrabarCabeceraPedido(const QString& DatosPedido, int CodigoProveedor, const QString& Opciones,
                             QString& ModalidadIVASerie);
    TZRBTable* Tabla(const QString& Nombre, const QString& NombreTabla);
};
