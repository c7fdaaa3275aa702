#pragma once
// The maintenance data module, instance MDMantenimiento: the rules of
// preventive and corrective maintenance that the plan, the work reports,
// the breakdown notices, the board and the equipment master share. How
// much an equipment has been used, when it was first and last used, when
// and at what point each plan operation was last done, when it is due
// again, which operations are overdue, and the state of a breakdown notice.
//
// It keeps no state: every routine reads the company database afresh
// through the central data module (values always bound, never pasted into
// the statement) and answers from that alone. Only AsignaEstadoAveria
// writes. Missing data is never an error: an empty equipment code,
// operation 0, an equipment or operation that does not exist answer 0, the
// empty date (null) or no change. A statement that fails is reported by
// the central data module and counts as an empty answer.
//
// The work reports of PMPARTEO carry in NumeroOperacion the plan operation
// of a preventive report but the notice number of a corrective one: the
// realisations of a plan operation are therefore read from its preventive
// reports only, so that the repair of notice 10 never passes for plan
// operation 10 done.
//
// The routines are split by concern into files that share its name:
//   TMDMantenimiento.cpp                creation, statements, use and dates of use
//   TMDMantenimiento_Realizaciones.cpp  last realisation, next due date, overdue list, notices
//   TMDMantenimiento_Plan.cpp           the state of many plans read in a few statements
#include "data/TModuloDatosModulo.h"
#include "maintenance/CalculoMantenimiento.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TMDMantenimiento;
namespace fw::dataset {
class TDataSet;
}

// The program-wide instance while a company is active.
extern TMDMantenimiento* MDMantenimiento;

// One overdue plan operation of an equipment.
struct TMantenimientoVencido {
    int NumeroOperacion = 0;
    QString CodigoOperacion;
    QString Descripcion;
    double Periodicidad = 0;
    QString UnidadPeriodicidad;
    double UsoAcumulado = 0;
    double PuntoUltimaRealizacion = 0;
};

// What the forecast of one plan operation needs, read for many at once
// (SituacionPlanEquipos). Prevision holds the unit, the periodicity, the use
// up to today, the point of the last realisation and the dates of use, with
// Inicio at InicioPorDefecto; FechaPrevista(Desde) answers exactly as
// FechaPrevistaProximaRealizacion would for that starting date, without
// reading anything.
struct TSituacionOperacionPlan {
    QString CodigoEquipo;
    int NumeroOperacion = 0;
    QString CodigoOperacion;
    QString Descripcion;
    QDateTime FechaUltimaRealizacion; // the last preventive report's date, else the first use
    mantenimiento::TDatosPrevision Prevision;
    // The start from the last realisation (FechaUltimaRealizacion, else the
    // first use): the date FechaPrevistaProximaRealizacion counts from
    // when given no starting date.
    QDateTime InicioPorDefecto() const;
    // The next due date after Desde (the empty date: from the last
    // realisation).
    QDateTime FechaPrevista(const QDateTime& Desde = QDateTime()) const;
    bool Vencida() const;
};

class TMDMantenimiento : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDMantenimiento(QObject* Owner = nullptr);
    ~TMDMantenimiento() override;

    // Makes the module, gives it to the program as MDMantenimiento and runs
    // its creation (ModuloDatosCreate). The main window calls it once a
    // company is active, with the other module data modules, and frees it
    // (which clears MDMantenimiento) when the company changes or the
    // program ends. The central data module must exist.
    static TMDMantenimiento* CrearMDMantenimiento(QObject* Owner = nullptr);
    // The creation: the count of statements starts again.
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Use and dates of use (TMDMantenimiento.cpp) ----

    // The equipment's use in the unit up to the date: usage reports dated
    // before it and those of that very date numbered up to NumeroParte
    // (999999999 with today: every report up to today), plus the hours or
    // pieces of the production and work-order reports of its process.
    double AcumuladoUsoEquipo(const QString& CodigoEquipo, const QString& UnidadMedida, const QDateTime& Fecha,
                              int NumeroParte);
    // The usage-report part. When it adds up to exactly 0, a calendar unit
    // answers the time since the first use in that unit instead
    // (mantenimiento::PuntoCalendario); a use unit stays 0.
    double AcumuladoUsoEquipoMantenimiento(const QString& CodigoEquipo, const QString& UnidadMedida,
                                           const QDateTime& Fecha, int NumeroParte);
    // The production-report part ("Horas": execution time; "Piezas":
    // finished, defective and recoverable pieces), reports up to the date
    // included; 0 for other units or an equipment without process.
    double AcumuladoUsoEquipoProduccion(const QString& CodigoEquipo, const QString& UnidadMedida,
                                        const QDateTime& Fecha);
    // The work-order unit-report part ("Horas": time; "Piezas": made and
    // defective pieces), likewise.
    double AcumuladoUsoEquipoFabricacion(const QString& CodigoEquipo, const QString& UnidadMedida,
                                         const QDateTime& Fecha);
    // The date the equipment entered service, else its first usage report;
    // moved earlier by a production or work-order report of its process
    // (never set by one when neither is known). The empty date when none.
    QDateTime PrimeraFechaUso(const QString& CodigoEquipo);
    // The last usage report, else the date it entered service; moved later
    // by a production or work-order report of its process dated up to
    // today. The empty date when none.
    QDateTime UltimaFechaUso(const QString& CodigoEquipo);

    // ---- Realisations and forecasts (TMDMantenimiento_Realizaciones.cpp) ----

    // The date of the latest work report of the operation, else the first
    // date of use. TipoMantenimiento chooses the reports that count: the
    // preventive ones for a plan operation; a breakdown notice's corrective
    // reports with mantenimiento::kCorrectivo.
    QDateTime FechaUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion,
                                     const QString& TipoMantenimiento = mantenimiento::kPreventivo);
    // The point of the latest realisation in the unit: for a calendar unit
    // the date of FechaUltimaRealizacion as a point
    // (mantenimiento::PuntoCalendario); for any other unit the point written
    // on the latest report (by date, then report number), 0 without one.
    double PuntoUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion, const QString& UnidadMedida,
                                  const QString& TipoMantenimiento = mantenimiento::kPreventivo);
    // The point in a calendar unit that a date represents, counted from the
    // first use (the proposal for a new report); 0 for other units, and
    // without a first use (an empty code included).
    double CalcularPuntoRealizacionSegunFecha(const QDateTime& Fecha, const QString& CodigoEquipo, int NumeroOperacion,
                                              const QString& UnidadMedida);
    // Records that the plan operation was last done at Punto of its unit:
    // a preventive work report of the operation (its code, description,
    // type and performer from the plan), dated for a calendar unit on the
    // day that point stands for from the first use, for a use unit today,
    // numbered as the highest plus one (the next one when another user
    // takes it). False with Motivo, in the user's words, when the point
    // makes no date (no first use) or a date after today, or the operation
    // is not in the plan; the number of the report in NumeroParte.
    bool RegistrarUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion, double Punto, int& NumeroParte,
                                    QString& Motivo);
    // The supplier of the latest external preventive realisation; 0 when
    // none.
    int ProveedorUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion);
    // The planned date of the next realisation of a plan operation, from
    // DesdeFecha (the empty date: from the last realisation, or else the
    // first use). See mantenimiento::FechaPrevista; the empty date when the
    // operation is not in the plan, its unit is none of the seven or no
    // start is known.
    QDateTime FechaPrevistaProximaRealizacion(const QString& CodigoEquipo, int NumeroOperacion,
                                              const QDateTime& DesdeFecha);
    // The plan operations of the equipment whose use today reaches their
    // periodicity past their last realisation, in operation order.
    QList<TMantenimientoVencido> MantenimientosVencidos(const QString& CodigoEquipo);
    // Shows the overdue operations in the list window, read-only; nothing
    // when none is overdue.
    void VerDetalleMantenimientoVencido(const QString& CodigoEquipo);
    // Sets the notice's Estado: "Terminado" while a corrective work report
    // names it, "Pendiente" otherwise. Nothing for 0 or a notice that does
    // not exist. Always true.
    bool AsignaEstadoAveria(int NumeroAveria);

    // ---- Many plans at once (TMDMantenimiento_Plan.cpp) ----

    // The forecast facts of every plan operation of the equipment from
    // DesdeEquipo to HastaEquipo (both included; empty bounds are open), in
    // equipment and operation order, read in a fixed handful of statements
    // whatever the number of equipment: the board and its listing step due
    // dates from these in memory.
    QList<TSituacionOperacionPlan> SituacionPlanEquipos(const QString& DesdeEquipo, const QString& HastaEquipo);
    // The same, each operation handed to Operacion as its row is read, in
    // the same order, none kept. False when the plan itself could not be
    // read (the operations handed until then are not the whole plan).
    bool SituacionPlanEquipos(const QString& DesdeEquipo, const QString& HastaEquipo,
                              const std::function<void(const TSituacionOperacionPlan& Operacion)>& Operacion);

    // ---- Services around the module ----

    // Today (Hoy) and its clock hook (SetReloj) are those of every module
    // data module (TModuloDatosModulo).

    // The overdue list goes to the common list dialog through the door
    // upward (IPuertaPantallas::MantenimientoLista), in its query mode.
    // The list definition and the rows that VerDetalleMantenimientoVencido
    // hands to the list window.
    static QString DefinicionListaVencidos(const QString& CodigoEquipo);
    static QString DatosListaVencidos(const QList<TMantenimientoVencido>& Vencidos);

    // The analysis-group ranges of the equipment ("Categoria|Desde|Hasta"
    // lines) as conditions on the equipment column ColumnaEquipo of a
    // statement (the board and the notice query select by them): for each
    // line with a category and a bound, " AND EXISTS" over the equipment's
    // groups of that category within the bounds (an empty bound is open),
    // its values appended to Valores. Empty when no line restricts.
    static QString CondicionGruposAnalisis(const QString& Grupos, const QString& ColumnaEquipo, QVariantList& Valores);

    // The counts a plan reads from a table (periodicities, maintenance and
    // calibration intervals, days of warning, calibration points and
    // repetitions) take no negative value, whichever way it is written:
    // the fields of Tabla that hold one get their lower bound 0, now and
    // every time the table opens again.
    static void LimitarContadores(fw::dataset::TDataSet& Tabla);

    // Statements that the module runs, counted from its creation (the
    // board's benchmark reports them).
    int SentenciasEjecutadas() const { return fSentencias; }

private:
    // Runs a SELECT on the company database with Valores bound to its "?"
    // in order; the rows, each with its values in column order. False in
    // Correcta when it failed (reported by the central data module unless
    // Silencio).
    QList<QVariantList> Filas(const QString& SentenciaSQL, const QVariantList& Valores, bool* Correcta = nullptr,
                              bool Silencio = false);
    // Filas with each row handed to Visitar as it is read, none kept
    // (TModuloDatos::RecorrerSentencia). False when it failed.
    bool RecorrerFilas(const QString& SentenciaSQL, const QVariantList& Valores,
                       const std::function<void(const QVariant* Valores)>& Visitar);
    // The first column of the first row; null when there is none.
    QVariant Valor(const QString& SentenciaSQL, const QVariantList& Valores);
    double Numero(const QString& SentenciaSQL, const QVariantList& Valores);
    QDateTime Fecha(const QString& SentenciaSQL, const QVariantList& Valores);
    // The use the reports of the equipment's process in Tabla add up to the
    // date included, summed by SumaHoras or SumaPiezas (the caller's own
    // column expressions); 0 for other units or without process.
    double UsoProcesoEquipo(const QString& CodigoEquipo, const QString& UnidadMedida, const QDateTime& Fecha,
                            const QString& Tabla, const QString& SumaHoras, const QString& SumaPiezas);
    // The process code of the equipment (empty when it has none).
    QString CodigoProcesoEquipo(const QString& CodigoEquipo);
    // The base currency's decimals, to which calendar points are rounded.
    static int DecimalesPuntos();

    int fSentencias = 0;
};
