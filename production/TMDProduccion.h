#pragma once
// The production data module, instance MDProduccion: for now the work
// reports other modules write about work-order operations. Purchasing
// marks a subcontracted operation as started when it orders it
// (GenerarPartePorDefecto with "Iniciar Operacion"): a report (PARTE) of
// grade "1" with no quantities, by nobody (operator 0) for external work.
//
// A report is keyed by operator, day, time and number (0 for a report known
// by operator, day and time alone, as the receipts of subcontracted work
// write them). Posting a report (ActualizarParte) completes it from its
// operation, writes the operator's work ticket, consumes the operation's
// components, receives finished and defective pieces at their unit cost
// and writes the next operation's report when that one starts by itself;
// unposting it (DesactualizarParte) takes all of that away again.
//
// Split by concern:
//   TMDProduccion.cpp             reports: default report
//   TMDProduccion_Actualizar.cpp  posting a report: tickets, receipts,
//                                 the next operation's report
//   TMDProduccion_Materiales.cpp  the materials a posting consumes
//   TMDProduccion_Partes.cpp      unposting a report
//   TMDProduccion_Inspeccion.cpp  inspection reports of documents
//   TMDProduccion_NoConformidad.cpp  non-conformity reports of an inspection
//   TMDProduccion_AplicarInspeccion.cpp  applying and undoing inspection reports
//   TMDProduccion_Situacion.cpp   what was reported of an operation, the
//                                 small lookups of posting and costing
//   TMDProduccion_Costes.cpp      planned and actual costs, unit costs
//   TMDProduccion_Cierre.cpp      closing and reopening an order
#include "data/TModuloDatosModulo.h"
#include "platform/dataset/Abort.h"
#include "production/TMDProduccionExt.h"
#include "quality/ProduccionInspecciones.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TMDProduccion;
class TMDAlmacen;
class TGestorPedidos;
namespace fw::db {
class TDbConnection;
struct TDbResult;
} // namespace fw::db
namespace posteoParte {
struct TParteLeido;
struct TOperacionLeida;
} // namespace posteoParte

// The silent abort of a posting, with the reason its caller reports in its
// own words.
class EAbortParte : public fw::dataset::EAbort {
public:
    explicit EAbortParte(const QString& Texto) : Motivo(Texto) { }
    QString Motivo;
};

extern TMDProduccion* MDProduccion;

class TMDProduccion : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDProduccion(QObject* Owner = nullptr);
    ~TMDProduccion() override;
    static TMDProduccion* CrearMDProduccion(QObject* Owner = nullptr);
    // The creation: the company gets the report tables it lacks.
    void ModuloDatosCreate(QObject* Sender) override;
    // The customer-order state service kept with the module: the one the
    // program installed as the warehouse's order-state service (nullptr
    // while another or none is installed).
    static TGestorPedidos* GestorPedidos();

    // ---- Redefinable routines ----

    // The routines an installation has put hooks in place of, each name
    // between colons (":ActualizarParte:GenerarPartePorDefecto:"); empty
    // in this program.
    static QString RutinasRedefinidas;
    // Whether the routine's whole name stands in the list (case-sensitive).
    static bool EsRutinaRedefinida(const QString& Nombre);
    static TMDProduccionExt& MDProduccionExt();

    // The progress grade of an operation: the highest grade of its reports
    // ("0" not started, "1" started, "2" advanced, "3" finished); "0" when
    // it has none.
    QString GradoAvanceOperacion(int NumeroOrden, int NumeroSecuencia);

    // Writes and posts the default report of an operation. Modo "Iniciar
    // Operacion" (grade "1"; nothing is written for an operation already
    // under way), "Finalizar Operacion" (grade "3"), "Finalizar Operacion
    // con Datos Standard" (grade "3" with the quantity still to make and
    // its standard times); any other mode writes a report without grade.
    // True when written and posted, or when nothing had to be written (no
    // such operation); false, with "¡Generación incorrecta del parte de
    // trabajo!", when writing or posting failed.
    bool GenerarPartePorDefecto(int CodigoOperario, int NumeroOrden, int NumeroSecuencia, const QDateTime& FechaInicio,
                                const QTime& HoraInicio, const QDateTime& FechaFinal, const QTime& HoraFinal,
                                const QString& Modo);

    // Posts the stored report with that key (operator, day, time, number;
    // number 0 for a report known by operator, day and time alone), in one
    // transaction (nested in the caller's): the report takes its
    // operation's component and routing operation (and the planned time
    // for a "VO-VOF-Prv" process), an operator's report its work ticket
    // (BONO); a report whose pieces count consumes its operation's
    // components, receives its finished pieces (last operation) and
    // defective pieces at their unit cost, and revalues the order's
    // receipts with RecalculoCosteAutomatico "SI"; an operation with
    // "Sig:3" reported at grade 2 or more writes and posts the report of
    // the next operation, which names this one as its origin. Posting a
    // report again leaves what one posting leaves: its earlier tickets and
    // the reports its earlier posting wrote (with all they moved) go
    // first, its materials are issued anew and its receipts updated in
    // place; a report whose pieces stopped counting loses the materials
    // and receipts it records, as unposting takes them, and names none.
    // False when the posting stopped: nothing of it is kept and
    // MotivoParte says why ("¡Movimiento EOF no actualizado!. Motivo: "
    // and the warehouse's reason, ...).
    bool ActualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte = 0);
    // Writes a new report under the next number: the highest plus one is
    // read and the row inserted (Insertar, given the number) while the
    // report numbers are locked until the end of the outermost transaction
    // (one of its own when none is open), so that two stations writing
    // reports at once never give one number twice. A number another
    // program took meanwhile is met by the next. The number written, or -1
    // with the database's reason in Motivo; nothing is written then.
    static int GrabarParteNumerado(fw::db::TDbConnection& C, const std::function<fw::db::TDbResult(int)>& Insertar,
                                   QString* Motivo = nullptr);
    // Why the last posting stopped; empty when it ran to its end.
    QString MotivoParte;
    // The steps of a posting, each ending it with EAbortParte on failure.
    void PostarParte(const QString& Almacen, int CodigoOperario, const QDate& Dia, const QTime& Hora, int NumeroParte);
    void RecibirPiezasParte(const QString& Almacen, posteoParte::TParteLeido& P, const posteoParte::TOperacionLeida& O);
    void GenerarParteSiguiente(const QString& Almacen, const posteoParte::TParteLeido& P,
                               const posteoParte::TOperacionLeida& O);
    // Turns proposed material lines ("article|description|kind|quantity|
    // price|version|batch|[expiry|]") into issues (SOF) or waste returns
    // (EDE) of the order, each with its PARTMAT line, listed on the report.
    void RegistrarMaterialesParte(posteoParte::TParteLeido& P, const posteoParte::TOperacionLeida& O,
                                  const QString& Almacen, const QStringList& Lineas);

    // Undoes the posting of the stored report with that key before its
    // caller deletes or changes it, in one transaction: the report stays;
    // its work tickets, the receipts of its finished pieces (only at the
    // last operation of its component) and of its defective pieces, and
    // the material movements it lists go, each material movement with its
    // material line; the reports its posting wrote for the next operations
    // ("Sig:3": same day and finished pieces, and naming this report as
    // their origin, so that one a person typed is never taken for them)
    // are undone the same way and deleted. All of that goes whatever the
    // report's pieces are now: one whose pieces do not count ("NO") loses
    // what it records and the reports its posting wrote the same. False,
    // with a warning (none while many records are being deleted), when the
    // report does not exist or something cannot go; nothing is then
    // removed.
    bool DesactualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte = 0);
    bool DesactualizarParteEnTransaccion(fw::db::TDbConnection& C, int CodigoOperario, const QDateTime& Fecha,
                                         const QTime& Hora, int NumeroParte);
    // The reports an earlier posting of the report with that key wrote for
    // the next operations (those that name it as their origin, and theirs
    // in turn) undone as unposting does and deleted, inside the caller's
    // transaction: a posting replaces what its earlier self wrote. False
    // with the reason in Motivo, no message shown.
    bool QuitarPartesGenerados(fw::db::TDbConnection& C, int CodigoOperario, const QDate& Dia, const QTime& Hora,
                               int NumeroParte, QString& Motivo);

    // Whether no later operation of the same component follows the
    // operation in its order; false for order 0 or when it cannot be read.
    bool EsUltimaOperacion(int NumeroOrden, int NumeroSecuencia);

    // ---- Inspection reports (TMDProduccion_Inspeccion.cpp) ----

    // Writes the inspection reports of a document (a receipt "register/line"
    // or the register alone, "OF:" order/sequence, "PP:" order/line, "OT:"
    // project order, "UI:", "UE:", "UC:" order/unit) when Modo holds
    // "Generar": one INSPECC header per control range of the document's
    // article, operation or unit that exists in GCNTROL and whose Modalidad
    // does not exclude it, with one LINSPECC line per line of the range
    // ("Aceptado" for a "SemiAuto" range's "Auto" line or when completing,
    // else "Pendiente"). "Cumplimentar" completes the reports written;
    // "Cumplimentar por Frecuencia" only those the supplier's inspection
    // level exempts (TMDCalidad::EsInspeccionExenta). Without "Generar",
    // "Cumplimentar" completes the document's pending "Auto" and
    // "SemiAuto" reports (CumplimentaInspeccion). A report that is written
    // or completed finished ("Terminado") is applied at once
    // (ActualizaInspeccion). The number of the last report written or
    // completed; 0 when none.
    int GenerarInformeInspeccion(const QString& NumeroDocumento, const QString& Modo);
    // Accepts the pending lines of the document's pending reports of "Auto"
    // ranges, and of "SemiAuto" ranges the lines whose range line is
    // "Auto", then states each report again; the last such report's number.
    int CumplimentaInspeccion(const QString& NumeroDocumento);
    // The state of a report from its lines: "Pendiente" while a line is, a
    // purchase-order line's report ("PP:") always; else "Retenido" when a
    // line is, else "Terminado". True for report 0; false when the report
    // does not exist or cannot be written ("¡ El estado de la inspección no
    // ha sido asignado !").
    bool AsignaEstadoInspeccion(int NumeroInforme);
    // Deletes every report of the document and, for a register alone, of
    // all its lines ("123" takes "123", "123/1", "123/12", never "1234"),
    // each with its lines.
    // False when a deletion failed (what went stays gone).
    bool EliminarInformeInspeccion(const QString& NumeroDocumento);

    // ---- Applying inspections (TMDProduccion_AplicarInspeccion.cpp) ----

    // What applying the report will ask, asked now: the inspector when
    // CodigoOperario (the one the report has or is about to have) is 0,
    // asked ("Introduzca el Código de Operario: ") until an existing code is
    // given; for a purchase-order report ("PP:") the receipt line that
    // received its goods (the first, or one the user picks; none: "¡Debe
    // realizar la recepción del pedido previamente!"); for an operation's
    // report without GradoAvance whether the operation is finished. An
    // unanswered question leaves Aplicar false: nothing is to be applied.
    TRespuestasInspeccion PreguntasActualizaInspeccion(int NumeroInforme, int CodigoOperario,
                                                       const QString& GradoAvance);
    // The same questions for a report of the document Documento that is
    // about to be written (the report generator asks them before it writes).
    TRespuestasInspeccion PreguntasAplicacionDocumento(const QString& Documento, int CodigoOperario,
                                                       const QString& GradoAvance);
    // Carries a finished report back to what it inspected, with the
    // answers given and asking nothing. A purchase-order report first
    // becomes a report of the chosen receipt line. An operation ("OF:")
    // gets a work report of the good, defective and recoverable pieces,
    // linked by NumeroInformeInspeccion and posted (by operator 0 at the
    // report's amount for external work, else by the operator at his rate
    // for the report's time); its ordinary reports are then re-posted. A
    // receipt of countable pieces received for an operation is corrected to
    // the good quantity (line, movement, the order's material report and its
    // movement); ordinary goods see their good pieces leave the quality
    // warehouse. The report keeps the operator and grade it gets. Each
    // failed step is told; false when any failed (the caller takes its
    // transaction back), true also when there was nothing to apply.
    bool ActualizaInspeccion(int NumeroInforme, const TRespuestasInspeccion& Respuestas);
    // The questions, then the application (for callers that hold no lock).
    bool ActualizaInspeccion(int NumeroInforme);
    // Undoes the work reports the report wrote for its operation: those of
    // the previous operator and day ("CodigoOperario=" and "Fecha=" lines
    // of DatosAnteriores), else of the report's own (operator 0 for
    // external work), each unposted and deleted; then re-posts the
    // operation's ordinary reports. Receipts are left alone. False when a
    // step failed.
    bool DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores);
    // Gives every "Pendiente" or "Retenido" line of the report the state
    // Estado; when a line changed, applies the report ("Aceptado", with the
    // answers given) and states it again. False when a step failed.
    bool CumplimentaInspeccion(int NumeroInforme, const QString& Estado, const TRespuestasInspeccion& Respuestas);
    // The same, the application's questions asked first.
    bool CumplimentaInspeccion(int NumeroInforme, const QString& Estado);
    // Re-posts the ordinary reports of an operation so that its pieces are
    // counted once: turned "NO" while an inspection counts them, back to
    // "SI" when none does.
    // False when a report could not be re-posted.
    bool AjustaPiezasContablesPartes(int NumeroOrden, int NumeroSecuencia);

    // ---- Non-conformities (TMDProduccion_NoConformidad.cpp) ----

    // Writes a NOCONFM report ("No Resuelto", dated today, numbered after
    // the highest) for each of the defective ("Inutilidad"), retained
    // ("Retenida") and recoverable ("Recuperable") quantities of the
    // inspection report "II:" number that is not 0. Origin "Op.Interna"
    // with the operation's component and the order's customer for an
    // inspection of a work-order operation; else "Proveedor" with the
    // receipt's supplier and the received article (line 1 of a register
    // alone), or the component of the operation the goods were received
    // for. A report that cannot be written is told ("¡No ha sido posible
    // grabar el Informe de No Conformidad!") and the next follows; nothing
    // for another reference or a report that does not exist. Reports
    // already written are not looked for: a second call writes them again.
    // False when a report could not be written.
    bool GenerarInformeNoConformidad(const QString& NumeroDocumento);

    // ---- Situation of operations (TMDProduccion_Situacion.cpp) ----

    // What the reports of an operation give up to Fecha (all of them for an
    // empty Fecha): one element per name of Campos (";"-separated, read up
    // to the first empty name), element i answering name i. Quantities
    // (CantidadTerminada, CantidadDefectuosas, CantidadRecuperable, or the
    // same names ending in "Parte") count only reports whose pieces count
    // ("SI"); times and costs (TiempoPreparacion, TiempoEjecucion,
    // TiempoOperario, CostePreparacion, CosteEjecucion, CosteOperario)
    // count every report, a report made from an inspection costing only its
    // amount; GradoAvance is the highest grade (text), FechaFinalizacion the
    // latest day (empty date when none), CantidadPendienteRecibir what is
    // still to be received of the operation's purchase-order lines. A name
    // not known leaves its element empty and does not lengthen the answer.
    // Sequence 0 is the last operation of the order's own article. One
    // empty element for order 0 or no names.
    QVariantList SituacionOperacionVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos,
                                       const QDateTime& Fecha = QDateTime());
    // The same of the operation before it on the same component, without a
    // date limit; empty when there is none.
    QVariantList SituacionOperacionAnteriorVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos);
    // The same of the next started operation of the same component; of the
    // order's last operation when none is started after it. Empty when the
    // operation does not exist.
    QVariantList SituacionOperacionSiguienteVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos,
                                                const QDateTime& Fecha = QDateTime());
    // Whether no earlier operation of the same component comes before it;
    // false for order 0 or when it cannot be read.
    bool EsPrimeraOperacion(int NumeroOrden, int NumeroSecuencia);
    // The finished quantity of a component (the order's article when
    // empty) up to Fecha: that of its last operation; 0 when it has none.
    double CantidadRealizada(int NumeroOrden, const QString& CodigoComponente = QString(),
                             const QDateTime& Fecha = QDateTime());
    // The version of a component in a work order: the order's version for
    // its own article, else that of its component line; empty without
    // version control or when the order does not exist.
    QString VersionComponenteOF(int NumeroOrden, const QString& CodigoComponente);
    // The route an article is made by when none is named: the standard
    // (empty) route when it has one or only standard routes are used, else
    // its first route; empty when it has none.
    QString CodigoRutaPorDefecto(const QString& CodigoArticulo);
    // Whether the component line of that route is a "Pieza".
    bool EsPieza(const QString& CodigoArticulo, const QString& CodigoRuta, const QString& CodigoComponente,
                 const QString& CodigoRutaComponente);
    // The timetable of a process on a day: its own calendar day, else its
    // calendar's; for "Exterior" the external processes' calendar. 0 when
    // none.
    int NumeroHorarioProceso(const QString& CodigoProceso, const QDateTime& Fecha);
    // Whether a calendar day exists for the process on that day.
    bool HayCalendarioProceso(const QString& CodigoProceso, const QDateTime& Fecha);

    // ---- Structure checks (TMDProduccion_Precedencias.cpp) ----

    // Whether the operation may be reported now under its precedence
    // conditions (OperacionPERT: "Ant:g", "Sig:g" or operation number ":g"
    // items, g the grade the other operation must have reached; "Sig" is
    // a rule for finishing and ignored here). Each unmet item is told
    // ("¡La operación Anterior debe estar previamente terminada!"), with
    // "order/sequence: " before it when Opciones holds
    // "InformarOFSecuencia".
    bool ValidacionPERTOK(int NumeroOrden, int NumeroSecuencia, const QString& Opciones = QString());
    // Whether the article's route is a component of some route.
    bool TieneImplosion(const QString& CodigoArticulo, const QString& CodigoRuta);
    // Whether the article's route has components.
    bool TieneExplosion(const QString& CodigoArticulo, const QString& CodigoRuta);
    // Whether the route, or the route of a sub-assembly at any depth below
    // it, is "Discontinuada".
    bool ExistenDiscontinuidadesEnRuta(const QString& CodigoArticulo, const QString& CodigoRuta);

    // ---- Standard times (TMDProduccion_Tiempos.cpp) ----

    // The time of a standard operation (CODIGOOP) at its highest activity,
    // 2 decimals: a rate ("P/Hora") times ActividadMaxima over the standard
    // activity, a time per unit the other way round; 0 when the operation
    // does not exist or the figure cannot be made.
    double TiempoMaximoOperacion(const QString& CodigoOperacion);
    // That time as a whole percentage of the operation's planned execution
    // time; 0 when it has none.
    double ActividadMaximaCosto(const QString& CodigoOperacion);
    // A time at the standard activity brought to Actividad, 4 decimals;
    // unchanged for activity 0.
    double GetTiempoSegunActividad(double Tiempo, double Actividad);
    // The activity of a process centre: "S/Calendario" its calendar's on
    // the day of Fecha, "S/Centro" the centre's own, any other text that
    // figure; 100 whenever it comes out 0.
    double GetActividadCentro(const QString& CodigoProceso, const QString& CfgActividad, const QDateTime& Fecha);
    // PARAPROD.ActividadStandard, as a percentage.
    double ActividadStandard();

    // Takes what is available of each sub-assembly of the orders (comma-
    // separated numbers, read up to the first that is not one) before
    // making it, level by level from the top of each order's tree: the
    // operations that make it lose what is taken (kept as CantidadReservada)
    // and its components are covered in proportion. Availability (rule
    // ComposicionDisponible, "Stock + Pte.Fabricar - Res.Fabricar" when
    // empty) is read once per call and used up in order.
    void OptimizarComponentesOF(const QString& ListaOrdenes, const QString& ComposicionDisponible,
                                bool MostrarMensajeProgreso);

    // ---- Numbers, warehouse and transfers (TMDProduccion_Numeros.cpp) ----

    // The highest work-order number plus one; 1 without orders.
    int SiguienteNumeroOF();
    // The next number, within the series when PARAPROD.Series is "SI": a
    // series of d digits (4 to 9; any other count as 9) holds the numbers
    // that begin with its code (series 12 of 6 digits: 120000 to 129999);
    // -1 when the series does not exist.
    int NuevoNumeroOF(int CodigoSerie);
    // The serial range of a new order of the article: after the last
    // number of its latest order with a batch (neither empty nor "Auto"),
    // as many as the whole quantity, written with the last number's width
    // (8 when there was none): "0151-0160". Empty when there is none to
    // give.
    QString SiguienteRangoNumerosSeriePorOF(const QString& CodigoArticulo, double Cantidad);
    // The warehouse of an order's production: its own, else the production
    // warehouse; empty when stock is not kept by warehouse.
    QString CodigoAlmacenOF(int NumeroOrden);
    // Moves what an inspection report accepted of a receipt line ("register/
    // line") out of the quality warehouse into the exit warehouse: an "ST"
    // and an "ET" movement of the receipt's article, document the report,
    // line 0, remarks "II:" + report, after removing the report's earlier
    // transfers. A quantity 0 only removes them. False when a movement
    // could not be written or removed.
    bool TraspasaMaterialInspeccionado(int NumeroInforme, const QString& NumeroDocumento, double Cantidad);
    // Removes the transfers written for the report of that article; false
    // when one could not be removed.
    bool EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo);

    // ---- Export to the MES service (TMDProduccion_MES.cpp) ----

    // Sends the order to the MES service configured in PARAPROD.CfgMES: its
    // article, each component, the order and each operation (only
    // "SecuenciaAExportar" when set), one record each, every record logged
    // in LOGMES ("Correcta", or "Incorrecta" with the answer); a refused
    // record does not stop the rest. The answer to the last record: empty
    // when it was accepted.
    QString ExportarOrdenMES(int NumeroOrden);

    // ---- Closing and reopening (TMDProduccion_Cierre.cpp) ----

    // Closes the order: unless Modo holds "Sin Preguntar", an unfinished
    // last operation of its article asks first ("NO": true, nothing done);
    // every unfinished operation gets its finishing report on the closing
    // day (an invalid day: that of its latest report, today when none or
    // before 1990); the order, its operations and components become
    // "Cerrada"; with "Imputar Costes Directos" its direct costs enter as
    // an EOF movement of quantity 0, line 0, one second after its latest
    // receipt. True when closed, already closed or declined.
    bool CerrarOrden(int NumeroOrden, int CodigoOperario, const QDateTime& FechaFinalizacion, const QString& Modo);
    // The default report of Modo for every unfinished operation, deepest
    // components first; false at the first that cannot be written.
    bool CerrarOperaciones(int NumeroOrden, int CodigoOperario, const QDateTime& FechaParte, const QString& Modo);
    // A closed order, its operations and components open again; its
    // direct-cost movements go.
    void ReabrirOrden(int NumeroOrden);
    // Prices again the receipts of the order's article and sub-assemblies,
    // deepest first.
    void RecalcularCosteOrden(int NumeroOrden);
    // The released quantity changed, the operations' quantities scaled
    // with it; false for a quantity (new or current) of 0 or less.
    bool ModificarCantidadLanzada(int NumeroOrden, double Cantidad);

    // ---- Detail views of an order (TMDProduccion_Detalles.cpp) ----
    // The read-only list window of the records behind a figure of the
    // order, every value bound: its work reports (of one operation when
    // NumeroSecuencia is not 0), its material lines (of one component when
    // given), the purchase-order lines placed for an operation, the
    // customer-order lines it serves (no window when it serves none) and
    // the components of a parent (of one routing operation when not 0).
    void VerDetalledePartesdeTrabajo(int NumeroOrden, int NumeroSecuencia);
    void VerDetalledePartesdeMateriales(int NumeroOrden, const QString& CodigoComponente);
    void VerDetalledePedidosaProveedorOrden(int NumeroOrden, int NumeroSecuencia);
    void VerDetalledePedidosdeClienteOrden(int NumeroOrden);
    void VerDetalledeComponentesOrden(int NumeroOrden, const QString& CodigoArticulo, int NumeroOperacion);

    // ---- Costs (TMDProduccion_Costes.cpp) ----

    // The planned and actual costs of the order, or of one of its
    // components, in eight classes; actual costs up to Fecha (no limit when
    // invalid). All 0 for order 0 or an order that does not exist. Planned:
    // preparation and execution of internal operations, bought work at
    // its rate and purchase factor, materials and waste at the parent's
    // quantity (standard or average price at the order's date). Actual:
    // the reports' work, bought work's amounts, the material lines by their
    // kind in the order (a sub-assembly only when a component is asked),
    // defective-piece receipts, the order's direct costs (whole order or its
    // own article only) and operator time.
    TCostesOF CalculaCostesOF(int NumeroOrden, const QString& CodigoComponente = QString(),
                              const QDateTime& Fecha = QDateTime());
    // The actual unit cost of the operation's component, from its
    // operations up to and including this one (reports and material lines
    // up to Fecha; all when invalid): each operation's work and materials
    // over its countable pieces, or with CalculoCosteUnGlobal "SI" the
    // whole over this operation's pieces. Waste lowers it only with
    // IncluirDesperdicioEnCoste "SI".
    double CalculaPrecioCosteUnitarioDesglosado(int NumeroOrden, int NumeroSecuencia, TPrecioUnitario& Precio,
                                                const QDateTime& Fecha = QDateTime());
    double CalculaPrecioCosteUnitario(int NumeroOrden, int NumeroSecuencia, const QDateTime& Fecha = QDateTime());
    // The planned unit cost of the operation's component up to and
    // including this operation, for the operation's quantity.
    double CalculaPrecioCosteUnitarioDesglosadoTeorico(int NumeroOrden, int NumeroSecuencia, TPrecioUnitario& Precio);
    double CalculaPrecioCosteUnitarioTeorico(int NumeroOrden, int NumeroSecuencia);
    // Prices again the receipts (EOF, EDF) of a component of the order at
    // its unit cost (standard price with standard costing) and carries the
    // running values after each; false at the first that fails (those
    // before keep their new price).
    bool RecalculaEntradas(int NumeroOrden, const QString& CodigoComponente);
    // The same for every component with receipts from reports at or after
    // the moment.
    bool RecalculaEntradasPosteriores(int NumeroOrden, const QDateTime& Fecha, const QTime& Hora);
    // The work in progress of an article at a day: for each operation that
    // makes it (options "Situacion" with "Abierta"/"Cerrada", "NumerosOF"
    // order numbers separated by commas), what it finished and the next
    // reported operation has not, at the unit cost up to it ("TipoValoracion"
    // "CosteReal": actual at that day; else planned); defective pieces
    // count as passed with "IncluirDefectuosas" "SI". Options are
    // Name=Value lines; an order number that is not a number gives 0.
    double GetInventarioPCArticulo(const QString& CodigoArticulo, const QDateTime& FechaInventario,
                                   const QString& Opciones);
    // A production parameter as text (the latest row; empty when none).
    QString ParametroProduccion(const QString& Campo);
    // Whether TipoCalculoCostes is "A Precio Standard".
    bool CosteStandard();

    // The connection and the warehouse module the routines work on: the
    // company connection of the program and its MDAlmacen, unless a
    // station of its own was given (another user's program on its own
    // connection, as the tests of several users at once make them).
    fw::db::TDbConnection* Conexion() const;
    void SetConexion(fw::db::TDbConnection* Conexion) { fConexionPropia = Conexion; }
    TMDAlmacen* Almacen() const;
    void SetAlmacen(TMDAlmacen* Almacen) { fAlmacenPropio = Almacen; }

private:
    // The steps of unposting from one report on, then along the reports
    // its posting wrote. Generado: the report is itself one a posting wrote
    // and goes too. SoloEnlace: the next report is found by its origin
    // alone (a posting replacing its earlier self); otherwise also by the
    // operation starting the next one, the day and the pieces. Fallo tells
    // a failure (an empty text for one without words) and gives false.
    bool DesactualizarCadenaPartes(fw::db::TDbConnection& C, int CodigoOperario, const QDate& Dia, const QTime& Hora,
                                   int NumeroParte, bool Generado, bool SoloEnlace,
                                   const std::function<bool(const QString&)>& Fallo);
    // The movements a posting of a report of that order and operation at
    // that day and time recorded on it: its finished pieces' receipt (only
    // at the last operation of its component) and any other such receipt
    // of that moment, its defective pieces' receipts alike, and the
    // material movements listed in Salida, each with its material line.
    // The report of CodigoOperario and NumeroParte then names none of the
    // movements that went (numbers are the highest plus one: a number left
    // would one day be another document's movement). Fallo as above.
    bool QuitarMovimientosParte(fw::db::TDbConnection& C, int CodigoOperario, int NumeroParte, int Orden,
                                int Secuencia, const QDate& Dia, const QTime& Hora, int Entrada, int Defectuosas,
                                const QString& Salida, const std::function<bool(const QString&)>& Fallo);

    fw::db::TDbConnection* fConexionPropia = nullptr;
    TMDAlmacen* fAlmacenPropio = nullptr;
};
