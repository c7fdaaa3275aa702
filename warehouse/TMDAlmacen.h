#pragma once
// The warehouse data module, instance MDAlmacen: the warehouse parameters
// (PARAALMA), the movement-type classes, and the recording of stock: every
// module that moves goods records its movements through InsertarMovimiento
// and later changes or removes them with ModificarMovimiento,
// ActualizarMovimiento or EliminarMovimiento, each of which has the
// article's running stock and average cost recomputed from the changed
// movement onward (RegeneraMovimientos).
//
// Stock stays exact while many users post: insert, modify, delete and
// regeneration run inside a transaction (the caller's, nested, or their
// own) and take the article's lock, held to the end of the outermost
// transaction, before they read the baseline they compute from. A conflict
// with another writer (a deadlock victim, a writer past the busy timeout)
// answers false with the reason in MensajeError and leaves nothing of the
// call; the owner of the outer transaction rolls its document back. No
// routine loops on a conflict.
//
// The routines are split by concern into files that share its name:
//   TMDAlmacen.cpp              creation, parameters, redefinitions, lists, the locked-record question
//   TMDAlmacen_Tipos.cpp        the movement-type table and its classes
//   TMDAlmacen_Insercion.cpp    InsertarMovimiento, serial and automatic lot numbers
//   TMDAlmacen_Articulos.cpp    article registration and movement pricing
//   TMDAlmacen_Cambios.cpp      modification, deletion and the movement tests
//   TMDAlmacen_Regeneracion.cpp the walk that rewrites the running values
//   TMDAlmacen_Stock.cpp        stock now, at a date, in consignment and for combinations
//   TMDAlmacen_Lotes.cpp        lot, version and location stock, reservations, lot data
//   TMDAlmacen_Inventario.cpp   the dates and times of inventories
//   TMDAlmacen_PropuestaLotes.cpp lot proposals, lots of an order, versions
//   TMDAlmacen_ConsultasLote.cpp lots for grids, routings, lot sizes, accounts of movements
//   TMDAlmacen_Valores.cpp      exit warehouse, average cost, unit conversion
//   TMDAlmacen_Montaje.cpp      the movements of automatic assembly
//   TMDAlmacen_Pendientes.cpp   pending and reserved quantities with their lines
//   TMDAlmacen_Disponible.cpp   the available quantity
//   TMDAlmacen_Unidades.cpp     units and quantity texts
//   TMDAlmacen_Codigos.cpp      code resolution, EAN check digit, progress colours
//   TMDAlmacen_Alertas.cpp      stock alerts on outgoing movements
//   TMDAlmacen_Ubicaciones.cpp  proposed locations and stock by location
//   TMDAlmacen_Inventarios.cpp  inventory documents and the value of stock at a date
//   TMDAlmacen_Impuestos.cpp    VAT, surcharge and commission rates
//   TMDAlmacen_UltimasCompras.cpp average cost at a date, last purchase price, last movements
//   TMDAlmacen_EspecCliente.cpp customer price agreements and the line amount
//   TMDAlmacen_EspecProveedor.cpp supplier price agreements
//   TMDAlmacen_EspecOperacion.cpp supplier price agreements of routing operations
//   TMDAlmacen_Tarifas.cpp      automatic rates, offer-line and assembly cost prices
//   TMDAlmacen_LineasDocumento.cpp quantities and amounts of document lines
//   TMDAlmacen_Detalles.cpp     the detail windows of pending quantities and open business
//   TMDAlmacen_Arboles.cpp      trees of articles, components and orders
//   TMDAlmacen_Estructuras.cpp  component structures and material availability
#include "data/TModuloDatosModulo.h"
#include "platform/dataset/Abort.h"
#include "warehouse/FuncionesStock.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <optional>

class TZRBTable;
class TZRBQuery;
class TOutline;
class QTreeWidget;
class QTreeWidgetItem;
class TMDAlmacen;
struct TParametrosAlmacen;
namespace fw::db {
class TDbConnection;
}

// The program-wide instance while a company is active.
extern TMDAlmacen* MDAlmacen;

// The values of one stock movement as its caller gives them: the same
// structure for insert, modify and update, so that no caller depends on
// the order of a long list of arguments.
struct TDatosMovimiento {
    QString CodigoArticulo;
    QDate Fecha;
    QTime Hora;
    QString TipoMovimiento; // a code ("EC", "SV"…)
    int CodigoCuenta = 0; // supplier or customer, 0 for the other types
    QString CodigoAlmacen;
    double Cantidad = 0;
    double Precio = 0;
    double Importe = 0;
    int NumeroDocumento = 0;
    int LineaDocumento = 0;
    // A lot, empty, or the words "AUTOMATICO" and "MANUAL".
    QString NumeroLote;
    QDateTime FechaCaducidad; // invalid: none
    QString Version;
    QString Observaciones;
    QString Ubicacion;
};

// The running values a movement carries after it (MOVIMTO).
struct TValoresCorrientes {
    double StockArticulo = 0;
    double StockAlmacen = 0;
    double StockLote = 0;
    double StockVersion = 0;
    double StockUbicacion = 0;
    double PrecioMedio = 0;
};

// The hooks of the warehouse extension module: one per redefinable routine
// this module holds. A routine whose name stands in RutinasRedefinidas
// hands its arguments to its hook and returns its answer; the defaults are
// the extension module's own.
struct TMDAlmacenExt {
    std::function<bool(const TDatosMovimiento&, int&, QString&)> InsertarMovimiento;
    std::function<bool(int)> EliminarMovimiento;
    std::function<bool(const QString&, const QString&, const QString&, const QString&, const QString&, const QDate&,
                       const QTime&, int)>
        RegeneraMovimientos;
    std::function<bool(const QString&, const QString&)> ExisteVersion;
    std::function<bool(int)> InsertarMovimientosMontaje;
    std::function<bool(int)> EliminarMovimientosMontaje;
    // The hooks of the stock, lot and unit queries; an empty one answers
    // the extension module's default (true, empty, empty, 0).
    std::function<bool(const QString&, const QString&)> EsLoteReservado;
    std::function<QString(const QString&, const QString&, const QString&, double, const QString&, const QString&)>
        ListaNumerosLote;
    std::function<QString(const QString&)> ListaVersiones;
    std::function<double(double, const QString&, const QString&)> ConvertirCantidad;
    // The hooks of code resolution and availability (empty: false, 0).
    std::function<bool(int, const QString&, QString&)> ExisteCodigoClienteArticulo;
    std::function<bool(int, const QString&, QString&)> ExisteCodigoProveedorArticulo;
    std::function<double(const QString&, const QString&)> Disponible;
    std::function<QString(const QString&, const QString&, const QString&)> GenerarInventario;
    // The hooks of prices and price agreements; an empty one answers 0 or
    // Null.
    std::function<double(const QString&, const QDateTime&, int, const QString&)> UltimoPrecioCompra;
    std::function<std::optional<QVariantList>(int, const QString&, const QString&)> MirarEspecificacionCliente;
    std::function<std::optional<QVariantList>(int, const QString&, const QDateTime&, double, double)>
        MirarEspecificacionRangoCliente;
    std::function<double(double, double, double, double, double, int)> CalculaImporteLinea;
    std::function<std::optional<QVariantList>(int, const QString&, const QString&, double)>
        MirarEspecificacionProveedor;
    std::function<double(const QString&, double, double&, double&, double&)> PrecioCostoUnitario;
    std::function<double(int, int)> CantidadRecibidaPedido;
    // The detail of the quantity to receive (empty: nothing is shown).
    std::function<void(const QString&)> VerDetalleCantidadPendienteRecibir;
};

// Which order lines a pending quantity counts: an empty member does not
// restrict. The supplier applies to purchase orders.
struct TFiltroPendiente {
    int CodigoProveedor = 0;
    QString CodigoAlmacen;
    QDate FechaEntregaDesde;
    QDate FechaEntregaHasta;
};

// The terms of the available quantity a caller has already read for a
// range of items (the stock of all warehouses, to manufacture, to receive,
// to ship, reserved); nullptr: read by the range form itself.
struct TTerminosDisponible {
    const fw::funciones::TValoresArticulos* Stock = nullptr;
    const fw::funciones::TValoresArticulos* PteFabricar = nullptr;
    const fw::funciones::TValoresArticulos* PteRecibir = nullptr;
    const fw::funciones::TValoresArticulos* PteEnviar = nullptr;
    const fw::funciones::TValoresArticulos* ResFabricar = nullptr;
};

// The stock about to leave, as a stock alert is asked about it: the
// article, the quantity, and the warehouse, version, lot and location of
// the movement (empty: any).
struct TAlertaStock {
    QString CodigoArticulo;
    QString CodigoAlmacen;
    QString Version;
    QString NumeroLote;
    QString Ubicacion;
    double Cantidad = 0;
};

// The silent abort of a stock read that must stop its caller, with the
// reason the caller's handler may log (the silent abort shows nothing).
class EAbortStock : public fw::dataset::EAbort {
public:
    explicit EAbortStock(const QString& Texto) : Motivo(Texto) { }
    QString Motivo;
};

// What the movement routines ask of assembly: whether an article is
// assembled automatically and the recording and removal of the component
// movements of a triggering movement. An empty member runs the module's
// own rule and routines (TMDAlmacen_Montaje.cpp); a test may install its
// own to watch the calls.
struct TMontajeAlmacen {
    std::function<bool(const QString& CodigoArticulo)> TieneMontajeAutomatico;
    std::function<bool(int NumeroMovimiento)> InsertarMovimientosMontaje;
    std::function<bool(int NumeroMovimiento)> EliminarMovimientosMontaje;
};

class TMDAlmacen : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDAlmacen(QObject* Owner = nullptr);
    ~TMDAlmacen() override;

    // Makes the module, gives it to the program as MDAlmacen and runs its
    // creation. The main window creates it right after the central data
    // module, before the other module data modules.
    static TMDAlmacen* CrearMDAlmacen(QObject* Owner = nullptr);
    // The creation: opens Parametros on the company connection (creating
    // the table when missing); an empty table gets row 1 with every switch
    // "NO".
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Parameters and module services (TMDAlmacen.cpp) ----

    // The warehouse parameters PARAALMA, positioned on their single row.
    TZRBTable* Parametros = nullptr;
    // A parameter of the row as text (trimmed); empty when there is none.
    QString Parametro(const QString& Campo) const;
    // The parameter ContadorNLote, read afresh from the database.
    int ContadorNLote();
    // The four switches of the stock dimensions, read at each call.
    bool ControlAlmacenes() const; // "SI"
    bool ControlNumeroLote() const; // "SI"
    bool ControlVersion() const; // "SI"
    bool ControlUbicaciones() const; // "SI"

    // The names of the redefined routines, each between colons; empty for
    // the program's life unless an installation fills it.
    static QString RutinasRedefinidas;
    // The hooks those names hand over to.
    static TMDAlmacenExt& MDAlmacenExt();
    // True when ":" + Nombre + ":" stands in RutinasRedefinidas.
    static bool EsRutinaRedefinida(const QString& Nombre);

    // The assembly routines the movement routines call (see
    // TMontajeAlmacen); an empty member keeps its default.
    static void InstalarMontaje(const TMontajeAlmacen& Montaje);
    bool TieneMontajeAutomatico(const QString& CodigoArticulo);
    bool InsertarMovimientosMontaje(int NumeroMovimiento);
    // The same for a movement the caller has just written of article
    // CodigoArticulo: an article not assembled automatically asks nothing
    // more (the installed or redefined routine, when there is one, is
    // asked as above).
    bool InsertarMovimientosMontaje(int NumeroMovimiento, const QString& CodigoArticulo);
    bool EliminarMovimientosMontaje(int NumeroMovimiento);
    // The assembly routines themselves (TMDAlmacen_Montaje.cpp), what the
    // two above run when nothing else is installed: with MontajeAutomatico
    // "SI" (asking) or "AUTO", a sale of an assembled article records just
    // before it the article's EOF at its assembly cost (PrecioCosteMontaje,
    // empty route) and its components'
    // SOF (EDE for waste); a return records just after it the article's SOF
    // and its components' EOF. The removal deletes only those: the same
    // document line, the assembly moment, recorded by a routine, of the
    // article or its components. All or nothing; false (and the reason)
    // when the movement is missing or a movement could not be written.
    bool InsertarMovimientosMontajeAlmacen(int NumeroMovimiento, QString* MensajeError = nullptr,
                                           const QString& CodigoArticulo = QString());
    bool EliminarMovimientosMontajeAlmacen(int NumeroMovimiento, QString* MensajeError = nullptr);

    // The common list window (MantenimientoLista of the common services):
    // a list definition (Name=Value lines) and its rows (CR LF between
    // rows) in, the rows as the user left them out. Installed by the
    // program; without one the list counts as accepted as proposed.
    using TMantenimientoLista = std::function<QString(const QString& Parametros, const QString& Datos)>;
    static void SetMantenimientoLista(TMantenimientoLista Lista);
    static QString MantenimientoLista(const QString& Parametros, const QString& Datos);

    // Inserts Elemento as the line Indice of Lista split at Separador; the
    // result ends with Separador.
    static void InsertarElementoLista(int Indice, const QString& Lista, const QString& Elemento,
                                      const QString& Separador, QString& Resultado);
    // "  ¡ El registro está bloqueado por otro usuario !.   ¿ Desea intentarlo
    // de nuevo ?." with the default "NO"; true for "SI".
    static bool ReintentarRegistroBloqueado();

    // ---- Movement types (TMDAlmacen_Tipos.cpp) ----

    // The seventeen codes in the order the lists offer them.
    static QStringList CodigosTipoMovimiento();
    // The code whose description the text contains (the last found wins).
    static QString CodigoTipoMovimiento(const QString& Descripcion);
    static QString DescripcionTipoMovimiento(const QString& Codigo);
    // Each takes a code or a description (turned into its code first).
    static bool EsMovimientoEntrada(const QString& TipoMovimiento);
    static bool EsMovimientoSalida(const QString& TipoMovimiento);
    static bool EsMovimientoProveedor(const QString& TipoMovimiento);
    static bool EsMovimientoCliente(const QString& TipoMovimiento);
    static bool EsMovimientoValoradoAPrecioMedio(const QString& TipoMovimiento);
    static bool EsMovimientoDefectuosas(const QString& TipoMovimiento);
    static bool EsMovimientoCompra(const QString& TipoMovimiento);

    // ---- Recording (TMDAlmacen_Insercion.cpp) ----

    // Records a movement; see the file for the steps. NumeroMovimiento is
    // the first movement recorded (0 when there was nothing to record).
    // Opciones: "SinRegeneracion" leaves the running values alone.
    bool InsertarMovimiento(const TDatosMovimiento& Datos, const QString& Opciones, int& NumeroMovimiento,
                            QString& MensajeError);
    bool InsertarMovimiento(const TDatosMovimiento& Datos, int& NumeroMovimiento, QString& MensajeError);
    // The automatic lot number of a document line; empty when lots are not
    // controlled. MensajeError (when given) says why the counter could not
    // grow.
    QString AsignaNumeroLoteAutomatico(const QString& TipoMovimiento, int NumeroDocumento, int LineaDocumento,
                                       QString* MensajeError = nullptr);

    // ---- Articles and pricing (TMDAlmacen_Articulos.cpp) ----

    bool AltaArticulo(const QString& CodigoArticulo);
    bool AltaArticuloAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                             QString* MensajeError = nullptr);
    bool HaBloqueadoArticulo(const QString& CodigoArticulo);
    // The article table HaBloqueadoArticulo holds a row of (nullptr before).
    TZRBTable* Articulo() const { return fArticulo; }
    // Prices an EOF movement; false (and the reason) when its update fails.
    bool AsignarPrecioMovimiento(int NumeroMovimiento, QString* MensajeError = nullptr);
    // The unit cost of a work-order line and the assembly cost of an
    // article, for the pricing above, come from the installed costs
    // (warehouse/PreciosCoste.h).

    // ---- Changes (TMDAlmacen_Cambios.cpp) ----

    bool ModificarMovimiento(int NumeroMovimiento, const TDatosMovimiento& Datos, int& NumeroMovimientoNuevo,
                             QString& MensajeError);
    bool ActualizarMovimiento(int NumeroMovimiento, const TDatosMovimiento& Datos, int& NumeroMovimientoNuevo,
                              QString& MensajeError);
    bool EliminarMovimiento(int NumeroMovimiento);
    bool EliminarMovimiento(int NumeroMovimiento, QString& MensajeError);
    bool EsUltimoMovimientoLote(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& NumeroLote,
                                int NumeroMovimiento);
    bool EsUltimoMovimientoLoteFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                     const QString& NumeroLote, int NumeroMovimiento, const QDate& Fecha);
    bool EsUltimoMovimientoVersion(const QString& CodigoArticulo, const QString& Version, int NumeroMovimiento);
    bool EsUltimoMovimientoVersionFecha(const QString& CodigoArticulo, const QString& Version, int NumeroMovimiento,
                                        const QDate& Fecha);
    bool ExisteVersion(const QString& CodigoArticulo, const QString& Version);
    bool ExisteNumeroLote(const QString& CodigoArticulo, const QString& NumeroLote);

    // ---- Running values (TMDAlmacen_Regeneracion.cpp) ----

    // Rewrites the running values of the article's movements from the
    // start point (Fecha, Hora, NumeroMovimientoActual; 0 after a deletion)
    // onward. Empty dimensions are not carried. Opciones:
    // "DesdeUltimoInventario" starts at the last inventory.
    bool RegeneraMovimientos(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& NumeroLote,
                             const QString& Version, const QString& Ubicacion, const QDate& Fecha, const QTime& Hora,
                             int NumeroMovimientoActual, const QString& Opciones, QString* MensajeError = nullptr);
    // The list form: "article|date" lines; every combination of each
    // article since its earliest date. Always empty.
    QString RegeneraMovimientos(const QString& Datos, const QString& Opciones);
    // Every combination of each article recomputed from its first movement
    // on Conexion, which may be another company's database (rows copied
    // there as they stood): one transaction level with the articles
    // locked, all of it or nothing. False with the reason in Motivo.
    bool RegenerarArticulosCompletos(fw::db::TDbConnection& Conexion, const QStringList& Articulos, QString& Motivo);

    // ---- Queries of other warehouse units ----
    // Declared here so that the movement routines and those units agree on
    // them; defined with the stock queries.
    double PrecioMedio(const QString& CodigoArticulo);
    QString CodigoAlmacenSalida(const QString& CodigoArticulo);
    double ConvertirCantidad(double Cantidad, const QString& CodigoArticulo, const QString& Modo);
    // The same with the article's sales and purchase factors already read
    // (a row of ARTICULO at hand): no statement unless the routine is
    // redefined or the code is a work order's operation.
    double ConvertirCantidadFactores(double Cantidad, const QString& CodigoArticulo, const QString& Modo,
                                     double FactorVenta, double FactorCompra);

    // ==== Stock, lot and inventory queries ====
    // ---- Stock and availability (TMDAlmacen_Stock.cpp) ----
    // Quantities in the article's stock unit. The date forms and the
    // combination answer 0 for an empty article or one "Sin Stock"; the
    // plain forms answer what the database's stock functions hold.
    double StockArticulo(const QString& CodigoArticulo);
    // Any combination of warehouse, version, lot ("Todos": any; "En
    // Blanco": without lot) and location ("Todas": any), now; dimensions
    // the parameters switch off are dropped.
    double StockArticulo(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& Version,
                         const QString& NumeroLote, const QString& Ubicacion);
    double StockArticuloFecha(const QString& CodigoArticulo, const QDateTime& Fecha);
    // The same combination at a date (the empty date: now). One dimension
    // left is its own running value; several are added up from the
    // movements since the latest inventory.
    double StockArticuloFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& Version,
                              const QString& NumeroLote, const QString& Ubicacion, const QDateTime& Fecha);
    double StockAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen);
    double StockAlmacenFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QDateTime& Fecha);
    // The stock held in the suppliers' consignment warehouses ("Todas":
    // every version).
    double StockConsignacion(const QString& CodigoArticulo, const QString& Version);

    // ---- Lot, version and location stock (TMDAlmacen_Lotes.cpp) ----
    double StockLote(const QString& CodigoArticulo, const QString& NumeroLote);
    // The lot's current stock and the movement that set it; a stock as good
    // as zero (ElLoteEstaACero) is 0 and movement 0. A read that fails
    // stops the caller with EAbortStock.
    double StockLote(const QString& CodigoArticulo, const QString& NumeroLote, int& NumeroMovimiento);
    double StockLoteFecha(const QString& CodigoArticulo, const QString& NumeroLote, const QDateTime& Fecha);
    double StockLoteFecha(const QString& CodigoArticulo, const QString& NumeroLote, const QDateTime& Fecha,
                          int& NumeroMovimiento);
    // The lots of the article up to Fecha in one statement, each with its
    // stock and the movement that set it (StockLoteFecha's rule): the lot
    // NumeroLote, or, when it is empty, every lot that moved from Desde to
    // Fecha, in lot order. A named lot is this range of one lot.
    struct TStockLote {
        QString NumeroLote;
        double Stock = 0;
        int NumeroMovimiento = 0;
    };
    QList<TStockLote> StockLotesFecha(const QString& CodigoArticulo, const QString& NumeroLote, const QDateTime& Desde,
                                      const QDateTime& Fecha);
    // |Cantidad| at most 0.0001: a lot quantity that counts as none.
    static bool ElLoteEstaACero(double Cantidad);
    // True when an open work order (any state but "Cerrada") lists exactly
    // this article and lot among its reserved lots.
    bool EsLoteReservado(const QString& CodigoArticulo, const QString& NumeroLote);
    // The location of the lot's latest entry with stock left, not older
    // than its latest count there; else of its latest entry with stock.
    QString UbicacionLote(const QString& CodigoArticulo, const QString& NumeroLote, int& NumeroMovimiento);
    double StockVersion(const QString& CodigoArticulo, const QString& Version);
    double StockVersionFecha(const QString& CodigoArticulo, const QString& Version, const QDateTime& Fecha);
    double StockVersionFecha(const QString& CodigoArticulo, const QString& Version, const QDateTime& Fecha,
                             int& NumeroMovimiento);
    double StockUbicacion(const QString& CodigoArticulo, const QString& Ubicacion);
    double StockUbicacionFecha(const QString& CodigoArticulo, const QString& Ubicacion, const QDateTime& Fecha);
    double StockUbicacionFecha(const QString& CodigoArticulo, const QString& Ubicacion, const QDateTime& Fecha,
                               int& NumeroMovimiento);
    // The expiry date on the latest dated movement of the lot that has
    // one; the empty date when none.
    QDateTime FechaCaducidadLote(const QString& CodigoArticulo, const QString& NumeroLote);

    // ---- Traceability (TMDAlmacen_Trazabilidad.cpp) ----
    // The document behind a movement: a receipt's destination, order and
    // supplier's note; a sale's invoice and customer order; a work order's
    // customer order. Empty for other types and unknown numbers.
    QString TrazabilidadMovimiento(int NumeroMovimiento);
    // The documents that moved the lot of the article (that version), one
    // reference and CR LF each: "OF:", "AL:" and "RE:".
    QString TrazabilidadArticulo(const QString& CodigoArticulo, const QString& Version, const QString& NumeroLote);
    // The greatest version among the lot's movements.
    QString VersionLote(const QString& CodigoArticulo, const QString& NumeroLote);

    // ---- Inventory dates (TMDAlmacen_Inventario.cpp) ----
    // Only while stock is held by lot; otherwise, and for the empty date,
    // the empty date (invalid time).
    QDateTime FechaUltimoInventario(const QString& CodigoArticulo, const QDateTime& FechaActual);
    QTime HoraInventario(const QString& CodigoArticulo, const QDateTime& FechaInventario);
    QDateTime FechaPrimerInventario(const QString& CodigoArticulo, const QDateTime& FechaActual);

    // ---- Lot proposals and versions (TMDAlmacen_PropuestaLotes.cpp) ----
    // Lines "lot;quantity;expiry;warehouse;" joined by CR LF: the caller's
    // lots, then the others by expiry, then ";missing;;warehouse" when the
    // quantity asked (0: no limit) is not covered.
    QString ListaNumerosLote(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                             const QString& NumerosLotePorDefecto, double Cantidad, const QString& TipoUnidad);
    QString ListaNumerosLote(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                             const QString& NumerosLotePorDefecto, double Cantidad, const QString& TipoUnidad,
                             const QString& Version);
    QString ListaNumerosLoteOF(int NumeroOrden);
    QString ListaVersiones(const QString& CodigoArticulo);
    QString VersionActual(const QString& CodigoArticulo);

    // ---- Lot queries, routings, lot sizes (TMDAlmacen_ConsultasLote.cpp) ----
    void CargarDatosMovLote(TZRBQuery* MovLote, const QString& CodigoArticulo, const QString& Parametros);
    QString SentenciaSQLMovLote(const QString& CodigoArticulo, const QString& CodigoAlmacen);
    QString VersionARuta(const QString& CodigoArticulo, const QString& Version, const QString& Opciones);
    QString RutaAVersion(const QString& CodigoArticulo, const QString& CodigoRuta);
    static double CalcularLoteOptimo(double LoteMinimo, double LoteOptimo, double Cantidad);
    QString NombreCuentaMovimiento(int NumeroMovimiento);
    // The rule of automatic assembly without an assembly routine installed:
    // the parameter MontajeAutomatico "SI" or "AUTO" and the article's own
    // MontajeAutomatico "SI".
    bool TieneMontajeAutomaticoArticulo(const QString& CodigoArticulo);
    QString OrigenOF(int NumeroOrden);

    // ---- Exit warehouse, average cost, units (TMDAlmacen_Valores.cpp) ----
    // The sales documents' form: the customer does not change the answer.
    QString CodigoAlmacenSalida(int CodigoCliente, const QString& CodigoArticulo);

    // ==== Movements II: pending quantities, units, codes, alerts, locations ====
    // ---- Pending and reserved quantities (TMDAlmacen_Pendientes.cpp) ----
    // Lists: one line per document line ended by CR LF, fields joined by
    // ";", quantities as general numbers of the user's locale; a
    // manufacturing order's line ends with "OT". An empty article gives 0
    // and empty lists without reading anything.
    double PendienteFabricacion(const QString& CodigoArticulo);
    double PendienteFabricacionYLista(const QString& CodigoArticulo, QString& Lista);
    double PendienteFabricacionYListaSQL(const QString& CodigoArticulo, QString& Lista);
    double ReservadoFabricacion(const QString& CodigoArticulo);
    double ListaReservadoFabricacion(const QString& CodigoArticulo, QString& ListaOrdenes, QString& ListaSecuencias);
    double ListaReservadoFabricacionSQL(const QString& CodigoArticulo, QString& ListaOrdenes, QString& ListaSecuencias);
    // Customer-order lines still to ship ("Pendiente": firm; "Previsto":
    // planned) and purchase-order lines still to receive, with their
    // "order/line;quantity" lines. Opciones "UnidadMedida": purchase
    // quantities in the measure unit. A line query that fails gives 0.
    double CantidadPteEnviar(const QString& CodigoArticulo, const TFiltroPendiente& Filtro = {});
    double CantidadPteEnviarYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro, QString& Lista);
    double CantidadPreEnviarYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro, QString& Lista);
    double CantidadPteRecibir(const QString& CodigoArticulo, const TFiltroPendiente& Filtro = {},
                              const QString& Opciones = QString());
    double CantidadPteRecibirYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro, QString& Lista,
                                    const QString& Opciones = QString());
    // The delivery-note column a shipped quantity is read from:
    // "Cantidad2" while sales quantities go in the sales unit but orders
    // keep the measure unit, for an article with a sales unit.
    QString ColumnaEnviada(const QString& CodigoArticulo);
    // The shipped quantity of a customer-order line, as the order-state
    // service the program installs answers it (EstadoPedidos.h); 0 for
    // order 0 or without a service.
    double CantidadEnviadaPedido(int NumeroRegistro, int Linea);

    // ---- Availability (TMDAlmacen_Disponible.cpp) ----
    // The available quantity under a rule naming the terms "Stock",
    // "Pte.Fabricar", "Pte.Recibir", "Pte.Enviar", "Res.Fabricar" (empty:
    // PARAALMA.ComposicionDisponible, else "Stock - Res.Fabricar"); 0 for an
    // article that does not exist. Redefinable. In one warehouse: its stock,
    // 0 when the article has no row there.
    double Disponible(const QString& CodigoArticulo, const QString& ComposicionDisponible = QString());
    double DisponibleAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                             const QString& ComposicionDisponible = QString());

    // ---- Range forms (stock, pending, reserved, available) ----
    // The figures of every item of a range at once, a few statements for the
    // whole range instead of some per item, keyed by ClaveArticulo of the
    // code (ValorArticulo reads them; an item without any is 0). The
    // per-item routines above are these forms asked for one item, so both
    // answer the same figures.
    using TRangoArticulos = fw::funciones::TRangoArticulos;
    using TValoresArticulos = fw::funciones::TValoresArticulos;
    TValoresArticulos StockArticuloRango(const TRangoArticulos& Rango);
    TValoresArticulos ReservadoFabricacionRango(const TRangoArticulos& Rango);
    TValoresArticulos PendienteFabricacionRango(const TRangoArticulos& Rango);
    TValoresArticulos CantidadPteEnviarRango(const TRangoArticulos& Rango, const TFiltroPendiente& Filtro = {});
    TValoresArticulos CantidadPteRecibirRango(const TRangoArticulos& Rango, const TFiltroPendiente& Filtro = {},
                                              const QString& Opciones = QString());
    // Items of the range without a row in ARTICULO have no figure (0).
    // Terms the caller has already read for the same range are given in
    // Leidos and not read again.
    TValoresArticulos DisponibleRango(const TRangoArticulos& Rango, const QString& ComposicionDisponible = QString(),
                                      const TTerminosDisponible& Leidos = {});
    // The four document figures of every item of a range with the lists
    // of the lines behind them, as the per-item "…YLista" routines give
    // them one item at a time (to receive with Opciones, "UnidadMedida"
    // for the measure unit; reserved by order operation), keyed by
    // ClaveArticulo; an item without lines has no entry.
    struct TPendientesArticulo {
        double PteEnviar = 0, PteRecibir = 0, PteFabricar = 0, Reservado = 0;
        QString ListaEnviar, ListaRecibir, ListaFabricar, ListaReservado;
    };
    QHash<QString, TPendientesArticulo> PendientesArticulosRango(const TRangoArticulos& Rango,
                                                                 const QString& OpcionesRecibir = QString());

    // ---- Units and quantity texts (TMDAlmacen_Unidades.cpp) ----
    void TextosUnidades(const QString& CodigoArticulo, QString& UnidadMedida, QString& UnidadCompra,
                        QString& UnidadVenta);
    // An "OF:" operation with a purchase factor; else Modo "Compra"
    // ("Venta") when such quantities go in the alternative unit and the
    // article has one.
    bool TieneUnidadAlternativa(const QString& CodigoArticulo, const QString& Modo);
    // Whether purchase (Modo "Compra") or sales ("Venta") quantities go in
    // the articles' alternative units at all (PARAGENE.CantidadUdAltCompra,
    // CantidadUdAltVenta "SI").
    bool UnidadesAlternativasActivas(const QString& Modo);
    // For an article (not an "OF:" operation) whose alternative unit for
    // that mode is UnidadAlternativa, those units being Activas: whether it
    // has one (TieneUnidadAlternativa without reading), and the unit
    // TextoCantidad writes its quantities of that mode in (the alternative
    // one when it has one, else UnidadMedida).
    static bool UsaUnidadAlternativa(bool Activas, const QString& UnidadAlternativa);
    static QString UnidadTextoCantidad(bool Activas, const QString& UnidadMedida, const QString& UnidadAlternativa);
    // False only for "Venta" when the article's sale rates are kept in the
    // measure unit (TarifasUdAltVenta "NO").
    bool TieneTarifasEnUnidadAlternativa(const QString& CodigoArticulo, const QString& Modo);
    // Quantities with their unit, in the first extended numeric template:
    // the available quantity ("Compra", "Venta"), pending to ship, pending
    // to receive, and a quantity given ("Compra", "Venta", "Medida",
    // "Subcontratación;" and a supplier for an "OF:" operation).
    QString TextoDisponible(const QString& CodigoArticulo, const QString& Modo);
    QString TextoPteEnviar(const QString& CodigoArticulo);
    QString TextoPteRecibir(const QString& CodigoArticulo);
    QString TextoCantidad(const QString& CodigoArticulo, double Cantidad, const QString& Modo);
    // A number in that template followed by a blank and the unit (none
    // when the unit is empty).
    static QString TextoNumeroUnidad(double Cantidad, const QString& Unidad);

    // ---- Inventory documents and stock value (TMDAlmacen_Inventarios.cpp) ----
    // Records an inventory (INVENT and its LINVENT lines) from "·"-separated
    // lines "article|…|counted quantity", each valued at its average price
    // (the usual supplier's price per stock unit when that is 0): header and
    // lines in one transaction, the next numeric code taken again when
    // another user took it. The new code; empty (and the reason) on
    // failure. Redefinable.
    QString GenerarInventario(const QString& DatosArticulo, const QString& Descripcion, const QString& Opciones,
                              QString* MensajeError = nullptr);
    // The value of the article's stock at a date (in one warehouse when
    // given) by "PrecioStandard", "PrecioMedio", "PrecioCompra",
    // "UltPrecioCompra" or "PrecioTarifa n"; any other basis prices 0.
    double GetInventarioArticulo(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                                 const QDateTime& FechaInventario, const QString& TipoValoracion, double& Cantidad,
                                 double& Precio, double& Importe);

    // ---- Code resolution, EAN, progress colours (TMDAlmacen_Codigos.cpp) ----
    // The article a text names, in one fixed order: its code, alternative
    // code, EAN code, drawing number. False (and empty) when none.
    bool ExisteCodigoArticulo(const QString& CualquierCodigo, QString& CodigoArticulo);
    // Fields of an article's row, in the order asked; none when the article
    // does not exist. Read as the line's pricing reads the article: once for
    // a step while a scope of TMemoriaEspecificaciones is open.
    std::optional<QVariantList> CamposArticulo(const QString& CodigoArticulo, const QStringList& Campos);
    // The same through a customer's (supplier's) own codes first; a code 0
    // asks for the customer (supplier) with the search dialog, and then,
    // with an empty text, for one of its articles. Redefinable.
    bool ExisteCodigoClienteArticulo(int CodigoCliente, const QString& CualquierCodigo, QString& CodigoArticulo);
    bool ExisteCodigoProveedorArticulo(int CodigoProveedor, const QString& CualquierCodigo, QString& CodigoArticulo);
    // Twelve digits (a thirteenth is dropped) completed with the EAN-13
    // check digit; false, CodigoNuevo untouched, for a wrong length or a
    // character that is not a digit.
    static bool CodigoEAN(const QString& CodigoAntiguo, QString& CodigoNuevo);
    // "0" green, "1" blue, "2" fuchsia, "3" red, any other green; adapted to
    // the visual style.
    static QColor ColorGradoAvance(const QString& GradoAvance);

    // ---- Stock alerts (TMDAlmacen_Alertas.cpp) ----
    // Warns when the stock left after the quantity would be below nothing,
    // the minimum or the reorder point, as PARAALMA.AlertaStockArticulo
    // chooses ("Sin Stock", "Bajo Minimo", "Punto Pedido"; "Ninguna").
    void ComprobacionAlertaStockArticulo(const TAlertaStock& Alerta);

    // ---- Locations (TMDAlmacen_Ubicaciones.cpp) ----
    QString UbicacionEntrada(const QString& CodigoAlmacen);
    QString UbicacionSalida(int NumeroOrden);
    QString UbicacionEntradaAlmacen(const QString& CodigoAlmacen);
    QString UbicacionSalidaAlmacen(const QString& CodigoAlmacen);
    QString UbicacionEntradaProceso(const QString& CodigoProceso);
    QString UbicacionSalidaProceso(const QString& CodigoProceso);
    QString UbicacionSalidaOF(int NumeroOrden);
    QString UbicacionSalidaOT(int NumeroOrden);
    // "location|warehouse|lot|version|stock|" lines (CR LF) of today's
    // non-zero stocks of the combinations met in the movements between
    // DesdeFecha and HastaFecha of Parametros (Name=Value lines).
    QString CalculaUbicacionesArticulo(const QString& CodigoArticulo, const QString& Parametros);

    // ==== Prices, rates and price agreements ====
    // A price agreement answer: element i answers entry i of the fields asked;
    // nullopt is Null (the article does not exist), an invalid element is
    // one no source filled.
    using TEspecificacion = std::optional<QVariantList>;

    // ---- VAT, surcharge and commission rates (TMDAlmacen_Impuestos.cpp) ----
    // Percentages as the general parameters store them. The series mode
    // decides unless it is empty or "S/Cuenta"; then the customer's or the
    // supplier's mode does. Nothing is reported; a fault gives 0.
    double PorcentajeIVAVenta(int CodigoCliente, const QString& CodigoArticulo, const QString& ModalidadIVASerie);
    double PorcentajeRgoVenta(int CodigoCliente, const QString& CodigoArticulo, const QString& ModalidadIVASerie);
    double PorcentajeIVAPortes(int CodigoCliente, const QString& ModalidadIVASerie);
    double PorcentajeRgoPortes(int CodigoCliente, const QString& ModalidadIVASerie);
    double PorcentajeIVACompra(int CodigoProveedor, const QString& CodigoArticulo, const QString& ModalidadIVASerie);
    double PorcentajeRgoCompra(int CodigoProveedor, const QString& CodigoArticulo, const QString& ModalidadIVASerie);
    // The article's commission type, else the general one, else "Porcentaje".
    QString TipoComisionVenta(const QString& CodigoArticulo);
    // The agent's commission for the customer's rate, replaced by the
    // customer price agreement's when that is not 0.
    double ComisionVenta(int CodigoCliente, int CodigoAgente, const QString& CodigoArticulo, double Cantidad,
                         const QDateTime& Fecha);

    // ---- Average cost, last purchase, last movements (TMDAlmacen_UltimasCompras.cpp) ----
    // The average price at a date; the article's PrecioStandard when that
    // gives 0.
    double PrecioMedioFecha(const QString& CodigoArticulo, const QDateTime& Fecha);
    // The price of the last purchase entry ("EC") up to Fecha (the empty
    // date: no limit), of the supplier when not 0: the receipt line's price
    // in the base currency, net of its discounts unless Opciones holds
    // "PrecioBruto", per stock unit; the article's PrecioCompra when it was
    // never purchased.
    double UltimoPrecioCompra(const QString& CodigoArticulo, const QDateTime& Fecha, int CodigoProveedor,
                              const QString& Opciones);
    double UltimoPrecioCompra(const QString& CodigoArticulo, const QString& Opciones);
    double UltimoPrecioCompra(const QString& CodigoArticulo, const QDateTime& Fecha, const QString& Opciones);
    // The receipt number of the last purchase entry; 0 when none.
    int UltimoDocumentoEntrada(const QString& CodigoArticulo);
    // The date of the last movement that is neither an inventory nor a
    // regularisation (within one warehouse); the empty date when none.
    QDateTime FechaUltimoMovimiento(const QString& CodigoArticulo);
    QDateTime FechaUltimoMovimientoAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen);

    // ---- Customer price agreements (TMDAlmacen_EspecCliente.cpp) ----
    // Campos: names separated by ";" (a name, or a text field ":" and a
    // parameter name), ending at the first empty entry.
    TEspecificacion MirarEspecificacionCliente(int CodigoCliente, const QString& CodigoArticulo, const QString& Campos);
    // Price, three discounts and commission for a date and a quantity;
    // Cambio divides base-currency prices (0: the customer's currency rate,
    // else 1).
    TEspecificacion MirarEspecificacionRangoCliente(int CodigoCliente, const QString& CodigoArticulo,
                                                    const QDateTime& Fecha, double Cantidad, double Cambio);
    // Quantity times price, then the three discounts in cascade, rounded to
    // the currency's decimals after each step; 0 for an unknown currency.
    double CalculaImporteLinea(double Cantidad, double Precio, double Dto1, double Dto2, double Dto3, int CodigoMoneda);
    // Whether CalculaImporteLinea can price in the currency: MONEDA holds
    // it (0, no currency, never). A document that prices its lines asks
    // first and tells the user which currency is missing, so that the 0 it
    // would get is never shown as an amount.
    bool MonedaImporteLinea(int CodigoMoneda);
    // What a document's window tells the user when MonedaImporteLinea says
    // no: none assigned (0), or a code the currencies do not hold.
    // Documento names the document as the sentence needs it ("al pedido",
    // "a la oferta"); EnLinea adds that the line's amount cannot be worked
    // out. One wording for every document that prices its lines.
    static QString TextoMonedaImporteLinea(int CodigoMoneda, const QString& Documento, bool EnLinea);
    // The check every document window makes before it prices or stores:
    // true when the currency can price lines (or no warehouse module prices
    // here); otherwise the user is told, in that wording, and false.
    static bool ComprobarMonedaImporteLinea(int CodigoMoneda, const QString& Documento, bool EnLinea);
    // The currency a document takes from its customer or supplier: the
    // partner's own, or the company's base currency (PARAGENE.
    // CodigoMonedaBase) when the partner has none, as one filled through
    // the SQL console may have. The document windows take it when the
    // partner is typed, and so does every road that makes a document
    // without them (imports, generated orders, service notices); each then
    // refuses what ComprobarMonedaImporteLinea refuses.
    static int MonedaDocumentoSocio(int CodigoMonedaSocio);

    // ---- Supplier price agreements (TMDAlmacen_EspecProveedor.cpp) ----
    // The article may be an "OF:", "UC:" or "UE:" reference. Cambio 0 is 1.
    TEspecificacion MirarEspecificacionProveedor(int CodigoProveedor, const QString& CodigoArticulo,
                                                 const QString& Campos, double Cambio);
    // Price and three discounts for a date and a quantity.
    TEspecificacion MirarEspecificacionRangoProveedor(int CodigoProveedor, const QString& CodigoArticulo,
                                                      const QDateTime& Fecha, double Cantidad, double Cambio);

    // ---- Supplier price agreements of operations (TMDAlmacen_EspecOperacion.cpp) ----
    // The operation of work order NumeroOrden (its sequence, or its
    // alternative line), or with NumeroOrden 0 of the routing (article,
    // route, operation, or its alternative line). The answer's last element
    // answers "TieneEspecificacion": "SI" when the supplier's price agreement
    // has a price asked for.
    TEspecificacion MirarEspecificacionOperacion(int CodigoProveedor, const QString& CodigoArticulo,
                                                 const QString& CodigoRuta, int NumeroOperacion, int NumeroOrden,
                                                 int NumeroSecuencia, const QString& Campos, int LineaOperacionAlt);
    // Price, "SI" when a supplier range gave it, set-up and run times.
    TEspecificacion MirarEspecificacionRangoOperacion(int CodigoProveedor, const QString& CodigoArticulo,
                                                      const QString& CodigoRuta, int NumeroOperacion, int NumeroOrden,
                                                      int NumeroSecuencia, const QDateTime& Fecha, double Cantidad,
                                                      double Cambio, int LineaOpAlternativa);

    // ---- Automatic rates and cost prices (TMDAlmacen_Tarifas.cpp) ----
    // Rewrites the article's automatic rates and proposes its interactive
    // ones in the list window; cancelling that window writes nothing.
    void RecalculaTarifaAuto(const QString& CodigoArticulo);
    // The cost of an assembled article from its route: components at their
    // average price (waste subtracted when the production parameters count
    // it) and operations at their process's rate; 0 when the route's
    // tables cannot be read.
    double PrecioCosteMontaje(const QString& CodigoArticulo, const QString& CodigoRuta);
    // The unit cost of an offer line ("offer/line") from its costing rows:
    // materials, internal and external operations (with their margins,
    // set-up spread over the route's lot) and margin lines. Cantidad 0
    // takes the offer line's.
    double PrecioCostoUnitario(const QString& NumeroDocumento, double Cantidad, double& PrecioMateriales,
                               double& PrecioOperacionesInt, double& PrecioOperacionesExt);

    // ---- Document lines (TMDAlmacen_LineasDocumento.cpp) ----
    double CantidadAPlanificarPedido(int NumeroRegistro, int Linea, const QString& Opciones);
    // The company database's order-line functions; 0 for order 0. The
    // received quantity is redefinable.
    double CantidadPteEnviarPedido(int NumeroRegistro, int Linea);
    double CantidadRecibidaPedido(int NumeroPedido, int Linea);
    double CantidadPteRecibirPedido(int NumeroPedido, int Linea);
    // The amount still to ship of a customer-order line: in the order's
    // currency for TipoCalculo "MonedaOriginal", else in the company's.
    double ImportePteEnviarPedido(int NumeroRegistro, int Linea, const QString& TipoCalculo);
    double ImportePteEnviarMOriginalPedido(int NumeroRegistro, int Linea);
    // The amount still to receive of a purchase-order line, in the
    // company's currency.
    double ImportePteRecibirPedido(int NumeroPedido, int Linea);
    double ImportePteRecibirMOriginalPedido(int NumeroPedido, int Linea);
    // "Ultima", "Primera" or "Media" receipt date of a purchase-order line;
    // the empty date when none.
    QDateTime FechaRecepcionPedido(int NumeroPedido, int Linea, const QString& UltimaPrimeraMedia);
    double CantidadAceptadaOferta(int NumeroOferta, int Linea);
    double CantidadPteAceptarOferta(int NumeroOferta, int Linea);
    double ImporteAceptadoOferta(int NumeroOferta, int Linea);
    double ImporteAceptadoMOriginalOferta(int NumeroOferta, int Linea);
    double CantidadAceptadaOfertaProveedor(int NumeroOferta, int Linea);
    double CantidadPteAceptarOfertaProveedor(int NumeroOferta, int Linea);
    double ImporteAceptadoOfertaProveedor(int NumeroOferta, int Linea);
    double ImporteAceptadoMOriginalOfertaProveedor(int NumeroOferta, int Linea);
    double CantidadOfertadaSolicitud(int NumeroSolicitud, int Linea);
    // True when the currency's decimals are 0, missing or unreadable.
    bool TieneRedondeo(int CodigoMoneda);

    // ---- Detail windows (TMDAlmacen_Detalles.cpp) ----
    // Read-only tables of the document lines behind a figure, shown in the
    // common list window; nothing happens for an empty article or a code 0.
    void VerDetalleCantidadPendienteEnviar(const QString& CodigoArticulo);
    void VerDetalleCantidadPrevistoEnviar(const QString& CodigoArticulo);
    // Redefinable.
    void VerDetalleCantidadPendienteRecibir(const QString& CodigoArticulo);
    void VerDetalleCantidadPendienteFabricar(const QString& CodigoArticulo);
    void VerDetalleCantidadReservadaFabricacion(const QString& CodigoArticulo);
    // A document number, or number "/" line; TiposMovimiento: codes
    // separated by commas (empty: every type).
    void VerDetalleMovimientosDocumento(const QString& NumeroDocumento, const QString& TiposMovimiento);
    // The open business of a customer or a supplier, after asking the
    // ordering.
    void VerDetalleOfertasPendientesCliente(int CodigoCliente);
    void VerDetallePedidosPendientesCliente(int CodigoCliente);
    void VerDetalleAlbaranesPendientesCliente(int CodigoCliente);
    void VerDetalleFacturasCliente(int CodigoCliente);
    void VerDetalleOfertasPendientesProveedor(int CodigoProveedor);
    void VerDetallePedidosPendientesProveedor(int CodigoProveedor);
    void VerDetalleRecepcionesPendientesProveedor(int CodigoProveedor);
    void VerDetalleFacturasProveedor(int CodigoProveedor);

    // ---- Trees of articles, components and orders (TMDAlmacen_Arboles.cpp) ----
    // The bill of materials of an article by routing: the root "article;
    // routing", each component "component;routing;sequence;quantity;type".
    // Modo "Normal" expands the root and the sub-assemblies ("Conjunto"),
    // "Nivel 1" the root only, any other every item. Past depth 20 the user
    // may stop the construction; past 100 it stops with a warning.
    void CreaOutlineArticulo(const QString& CodigoArticulo, const QString& CodigoRuta, const QString& Modo,
                             TOutline& Outline1);
    // The components of a production order (CORDEN) under its article.
    void CreaOutlineArticuloOF(int NumeroOrden, TOutline& Outline1);
    // The order and, under each order, the orders that hang from it
    // (ORDEN.OrdenPrincipal).
    void CreaOutlineOF(int NumeroOrden, TOutline& Outline1);
    // The component items of an article's routing, in sequence order.
    QStringList ComponentesOutline(const QString& CodigoArticulo, const QString& CodigoRuta);
    // One top node per article of the list (one code a line); "ConVersiones"
    // and "ConRutas" add their children. More than 3000 articles: a warning
    // and an empty tree.
    void GetTreeViewArticulo(const QString& ListaArticulos, QTreeWidget* TreeView1, const QString& Opciones);
    // The "Ruta: " and "Versión: " children of each article's node, made
    // again (never doubled); true when one was added.
    bool FillTreeViewUd(const QString& ListaArticulos, QTreeWidget* TreeView1, const QString& Opciones);
    static bool EsNodoRuta(const QTreeWidgetItem* Nodo);
    static bool EsNodoVersion(const QTreeWidgetItem* Nodo);
    static bool EsNodoDeHijosDeArticulo(const QTreeWidgetItem* Nodo);
    static bool EsNodoArticuloConHijos(const QTreeWidgetItem* Nodo);
    static bool EsNodoArticulo(const QTreeWidgetItem* Nodo);

    // ---- Component structures and availability (TMDAlmacen_Estructuras.cpp) ----
    // The structure of an article for a routing in Outline, and in
    // ListaDatos one line per node: "1" for the root, else the quantity per
    // unit of the root "|" type "|" operation. NumeroPedido "order/line"
    // with IncluirEstructurasVariables applies that customer-order line's
    // variations (COMPOPED).
    void ConstruyeEstructuraComponentes(const QString& CodigoArticulo, const QString& CodigoRuta,
                                        const QString& NumeroPedido, const QString& Modo,
                                        bool IncluirEstructurasVariables, TOutline& Outline, QStringList& ListaDatos);
    // True when the foreseeable stock of every leaf material covers
    // Cantidad units; each short one adds "component|" and its data line
    // and CR LF to ListaMateriales.
    bool HayMaterialesDisponibles(const QString& CodigoArticulo, const QString& CodigoRuta,
                                  const QString& CodigoAlmacen, double Cantidad, QString& ListaMateriales);

    // Statements run by the movement routines since the creation (bench).
    qint64 Sentencias() const { return fSentencias; }

    // The connection the movement routines work on: the company's, unless
    // one is given (a batch with a connection of its own); nullptr goes back
    // to the company's.
    void SetConexion(fw::db::TDbConnection* Conexion) { fConexionPropia = Conexion; }
    fw::db::TDbConnection* Conexion() const;
    // The decimals amounts are rounded to: the company currency's.
    static int DecimalesImporte();

private:
    // The warehouse a movement goes to under warehouse control: asked for
    // when missing (and the warehouse made), the article's warehouse row
    // added when missing. False (and the reason) when none is given.
    bool PrepararAlmacen(TDatosMovimiento& Datos, const TParametrosAlmacen& Parametros, QString& Motivo);

    // The parts of the pending and reserved quantities, each adding to the
    // caller's totals and lists. Each walks the document lines of a whole range in one statement (a
    // few for to manufacture and reserved), adding to the figures and lists
    // of each item: keyed by ClaveArticulo of the code, or all under one
    // empty key when PorArticulo is false (the range of one item, whose
    // lists keep the lines' order).
    struct TPendienteLineas {
        double Total = 0;
        QString Lista;  // the lines; for reserved, one line an order
        QString Lista2; // for reserved, one line an order's sequence
    };
    using TPendientesRango = QHash<QString, TPendienteLineas>;
    static TValoresArticulos TotalesPendientes(const TPendientesRango& Pendientes);
    void CantidadEnviarRango(const TRangoArticulos& Rango, bool PorArticulo, const QString& Estado,
                             const TFiltroPendiente& Filtro, TPendientesRango& Pendientes);
    void CantidadRecibirRango(const TRangoArticulos& Rango, bool PorArticulo, const TFiltroPendiente& Filtro,
                              const QString& Opciones, TPendientesRango& Pendientes);
    double CantidadEnviarYLista(const QString& CodigoArticulo, const QString& Estado, const TFiltroPendiente& Filtro,
                                QString& Lista);
    void PendienteFabricacionOF(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes);
    void PendienteFabricacionOT(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes);
    void ReservadoFabricacionOF(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes);
    void ReservadoFabricacionOT(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes);
    // The shipped quantity is read in the sales unit (Cantidad2) for an
    // article with a sales unit while the parameters say so.
    bool EnviadaEnUnidadVenta();

    double PrecioInventario(const QString& CodigoArticulo, double Cantidad);
    QString ReglaDisponible(const QString& ComposicionDisponible) const;
    // The available quantity of each item of Unidades (key: ClaveArticulo;
    // value: its purchase unit and factor, its sales unit and factor) in the
    // range, the rule's terms read for the whole range; in one warehouse
    // when CodigoAlmacen is given.
    TValoresArticulos ComponerDisponible(const TRangoArticulos& Rango, const QString& CodigoAlmacen,
                                         const QString& Regla, const QHash<QString, QVariantList>& Unidades,
                                         bool VentaEnPedido, const TTerminosDisponible& Leidos = {});
    bool ExisteCodigoTerceroArticulo(bool Cliente, int CodigoTercero, const QString& CualquierCodigo,
                                     QString& CodigoArticulo);
    QString UbicacionProceso(const QString& CodigoProceso, bool Entrada);

    // True when the article's behaviour is "Sin Stock" (TMDAlmacen_Lotes.cpp).
    bool ArticuloSinStock(const QString& CodigoArticulo);
    qint64 fSentencias = 0;
    fw::db::TDbConnection* fConexionPropia = nullptr;
    // The article held by HaBloqueadoArticulo (the component Articulo).
    TZRBTable* fArticulo = nullptr;
};
