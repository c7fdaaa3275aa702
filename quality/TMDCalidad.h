#pragma once
// The quality data module, instance MDCalidad: the quality parameters
// (PARACALI) and the calibration rules that the maintenance side and the
// start of the program share: the last calibration of an equipment, the
// adjustment of its next calibration date after a calibration record is
// stored or deleted, and the list of equipment due for calibration with
// the notice the main window shows at start.
//
// Every statement runs on the company connection through the central data
// module, values always bound (dates never travel as text). A statement
// that fails is reported by the central data module and counts as an empty
// answer: no routine reports an error of its own.
#include "data/TModuloDatosModulo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class TZRBTable;
class TMDCalidad;
namespace fw::dataset {
class TDataSet;
}
namespace fw::db {
class TDbConnection;
}

// The program-wide instance while a company is active.
extern TMDCalidad* MDCalidad;

class TMDCalidad : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDCalidad(QObject* Owner = nullptr);
    ~TMDCalidad() override;

    // Makes the module, gives it to the program as MDCalidad and runs its
    // creation (ModuloDatosCreate). The main window calls it once a company
    // is active, with the other module data modules, and frees it (which
    // clears MDCalidad) when the company changes or the program ends. The
    // central data module must exist.
    static TMDCalidad* CrearMDCalidad(QObject* Owner = nullptr);
    // The creation: opens Parametros on the company connection (creating
    // the table when missing) and positions it on the row IdRegistro 1,
    // which is written with the defaults when the company has none yet.
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Parameters ----

    // The quality parameters PARACALI: a keyed table on the company
    // connection, on its primary index, positioned on its single row
    // (IdRegistro 1). Other modules read the parameters through its fields
    // at each use.
    TZRBTable* Parametros = nullptr;
    // The defaults of a new parameters row, written into the current row of
    // Tabla (in insert or edit): IdRegistro 1, "NO" in the report switches
    // and in NotificarEquiposACalibrar, "Trazabilidad N.Lote" as the
    // certificate search, supplier category levels 90, 80, 70 and 0. The
    // maintenance parameters form gives a new row the same values.
    static void AsignarParametrosPorDefecto(fw::dataset::TDataSet& Tabla);
    // A parameter of the open row as text (trimmed); empty when the table is
    // not open, has no row or no such field.
    QString Parametro(const QString& Campo) const;
    // Whether the start of the program lists the equipment due for
    // calibration ("SI").
    bool NotificarEquiposACalibrar() const;

    // ---- Calibration ----

    // The latest CALIBRAC.Fecha of the equipment, accepted or not; the
    // empty date when it has none (or the statement fails).
    QDateTime FechaUltimaCalibracion(const QString& CodigoEquipo);
    // Moves EQUIPO.FechaProximaCalibracion after the equipment's calibration
    // records changed. Nothing for an equipment that does not exist or whose
    // FechaProxCalBloqueada is "SI". Otherwise: the last calibration date
    // plus IntervaloCalibracion calendar months (empty: 0; a day past the
    // end of a shorter month becomes its last day), without time; with no
    // calibration at all the user is asked for the date until the answer is
    // a valid date or empty. An empty answer keeps the date as it was and
    // tells the user the date is not valid.
    void AjustaFechaProximaCalibracion(const QString& CodigoEquipo);
    // The equipment in service (no FechaBaja) due for calibration up to
    // DesdeFecha: a next calibration date set and, less its DiasAntelacion
    // days of warning, on or before DesdeFecha. One line each, in order of
    // date and code: the date (regional text), the code and the
    // description separated by "|"; lines joined by CR LF. Empty when none.
    QString GetEquiposSinCalibrar(const QDateTime& DesdeFecha);

    // ---- Suppliers ----

    // The quality category of a supplier for the receipts dated from
    // DesdeFecha to HastaFecha (both included): "A", "B", "C" or "D" by the
    // levels of the parameters (NivelCategoriaProveedorA…D, read at each
    // call), "?" below them all or with nothing to rate. IQS receives the
    // index, 101 less the mean demerit points of the receipts' inspection
    // reports (a report or line without demerit weighs 1; points outside
    // 0..100 count as the nearest bound), -1 with nothing to rate. A
    // receipt whose lines have reports ("receipt/line") is rated line by
    // line, a line without a report counting as clean; otherwise by the
    // reports of the whole receipt, or as clean lines when it has none.
    // Only lines with a quantity count.
    QString CategoriaProveedor(int CodigoProveedor, const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                               double& IQS);
    // The counts the category rates: element p, the reports (or clean
    // lines, at 0) of p demerit points, read on Conexion. *Correcta false
    // when the receipts could not be read (the histogram is then empty).
    using THistogramaDemeritos = std::array<qint64, 101>;
    static THistogramaDemeritos HistogramaDemeritosProveedor(fw::db::TDbConnection& Conexion, int CodigoProveedor,
                                                             const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                                                             bool* Correcta = nullptr);
    // 101 less the mean points (a clean one weighing 1); -1 when empty.
    static double IndiceIQS(const THistogramaDemeritos& H);

    // ---- The calibration notice of the start ----

    // The notice for the lines of GetEquiposSinCalibrar: "Los siguientes
    // equipos están pendientes de calibrar: ", two CR LF, then "Fecha " +
    // date + ": " + code + " - " + description + CR LF per equipment. Empty
    // when there are no lines.
    static QString TextoAvisoEquiposACalibrar(const QString& Equipos);
    static QString TituloAvisoEquiposACalibrar(); // "Equipos Pendientes de Calibrar"
    static QString OpcionesAvisoEquiposACalibrar(); // "Formato=450,328"
    // Shows the notice of the equipment due up to today in the detail
    // viewer (an information message when the program has none); nothing
    // when no equipment is due. True when something was shown.
    bool AvisoEquiposACalibrar();
    // The start notice: the equipment due for calibration, when the
    // quality parameters ask for it (NotificarEquiposACalibrar).
    void AvisoInicio() override;

    // ---- Inspection rules (TMDCalidad_Inspecciones.cpp) ----

    // Whether the inspection of a supplier's article by a control range may
    // be skipped under its inspection level (NIVINSP, LNIVINSP): the count
    // is the finished reports without defective pieces since the last one
    // with defective pieces (plus the level's initial credit while none
    // had them); the last level line whose minimum lies below the count
    // applies, and every FrecuenciaInspeccion-th inspection is required.
    // False without a level, without an applicable line or with a
    // frequency of 0.
    bool EsInspeccionExenta(int CodigoProveedor, const QString& CodigoArticulo, const QString& CodigoGama);
    // Whether the inspections of a work-order operation count its pieces:
    // one of its reports does ("SI"), or one of its control ranges does.
    // False for order or sequence 0.
    bool HayInspeccionConPiezasContables(int NumeroOrden, int NumeroSecuencia);
    // Whether a batch of an article made by work orders still waits for an
    // inspection: a report "Pendiente" of an operation of an order whose
    // production receipt ("EOF") brought in that batch. False when the
    // article or the batch is empty. The delivery of a batch asks it.
    bool TieneInspeccionesPendientes(const QString& CodigoArticulo, const QString& NumeroLote);

    // ---- Inspection reports (TMDCalidad_Informes.cpp) ----
    // What the inspection form asks of the data module about a report's
    // document, its control ranges, its lines and its article.

    // The next report number: the last one + 1 (1 with none), even when
    // lower numbers are free.
    int SiguienteNumeroInforme();

    // What a report's NumeroDocumento names, checked by its kind: "OF:"
    // order/sequence, "OT:" works order, "UI:", "UE:", "UC:" works
    // order/unit, "PP:" purchase order/line, receipt/line ("RE:" before the
    // receipt is ignored) and a receipt alone.
    struct TDocumentoInspeccion {
        bool Correcto = true; // an empty document is not checked
        QString Mensaje; // the warning when it is not correct
        bool PanelProduccion = false; // progress, amount and time apply
        bool ImporteHabilitado = false; // an external operation or unit
        bool TiempoHabilitado = false; // an internal one
        bool HayCantidad = false; // Cantidad is proposed for the report
        double Cantidad = 0;
        bool AsignaCuenta = false; // a receipt: CodigoCuenta and CodigoArticulo are refilled
        int CodigoCuenta = 0;
        QString CodigoArticulo;
        double Tarifa = 0; // the rate of an "OF:" operation
    };
    // An "OF:" operation proposes its quantity less what its work reports
    // finished (through production), only when some is left.
    TDocumentoInspeccion DocumentoInspeccion(const QString& NumeroDocumento);

    // The control ranges offered for a document: of an "OF:" operation its
    // own ranges, of an "OT:" every range, both only "Normal" and
    // "SemiAuto" ones; of a unit its range; of a purchase-order or receipt
    // line every range of its article. GamaMostrada receives the code the
    // edit shows (the last offered of "OF:" and "OT:", the first of the
    // lines), empty to leave it unchanged. None for a document that does
    // not exist.
    QStringList GamasDocumentoInspeccion(const QString& NumeroDocumento, QString& GamaMostrada);

    // The article a report inspects: an operation's component, a works
    // order's article (a commercial unit's own), a purchase-order or
    // receipt line's article (the component of an operation bought as
    // "OF:"); a receipt alone, its first line's. Empty when unknown.
    QString ArticuloInspeccion(const QString& NumeroDocumento);

    // The lines of a new report from its control range, in the range's
    // line order: Linea and LineaGamaControl the range line's, its
    // description and extended description, "Pendiente". The count of
    // lines written; -1 when the statement failed.
    int CopiarLineasGama(int NumeroInforme, const QString& CodigoGama);

    // What a label of the inspected pieces takes from the report's
    // document: of an "OF:" operation its first production or purchase
    // receipt movement ("EOF", "EC", by Numero) and the order's delivery
    // date; of a "PP:" line only its delivery date; of a receipt (line 1
    // when none is named) the line's batch, article and version, the
    // receipt's supplier and date and its number. What is not found stays
    // empty or 0.
    struct TOrigenEtiqueta {
        int CodigoCuenta = 0;
        QString CodigoArticulo;
        QString NumeroLote;
        QString Version;
        QDateTime FechaEntrega;
        int NumeroEntrada = 0;
    };
    TOrigenEtiqueta OrigenEtiquetaInspeccion(const QString& NumeroDocumento);

    // Whether a report is complete (no line "Pendiente"); *ConRechazo
    // tells whether one of its lines is "No Aceptado".
    bool InspeccionCompleta(int NumeroInforme, bool* ConRechazo = nullptr);

    // Deletes a report with everything that hangs on it, all or nothing (a
    // savepoint of a transaction already open): its lines, its application
    // to an operation undone, the non-conformities made from it ("II:" +
    // number), the transfers out of the quality warehouse of a receipt
    // report, and the report. False, with Motivo, when nothing was deleted.
    bool EliminarInspeccion(int NumeroInforme, QString& Motivo);
    // What hangs on a report, without the report itself, in the
    // transaction the caller keeps open (the inspection form deletes the
    // report's row after it): its lines, its application undone, the
    // transfers of a receipt report and its non-conformities. False, with
    // Motivo, at the first step that failed; the caller rolls back.
    bool EliminarDependenciasInspeccion(int NumeroInforme, QString& Motivo);

    // The non-conformity reports of an article, in number order.
    QList<int> NoConformidadesArticulo(const QString& CodigoArticulo);
    // The first non-conformity report of an inspection ("II:" + number);
    // 0 when it has none.
    int NoConformidadInspeccion(int NumeroInforme);

    // Today (Hoy) and its clock hook (SetReloj) are those of every module
    // data module (TModuloDatosModulo).

protected:
    // A SELECT on the company database with Valores bound in order; its
    // rows, each with its values in column order. Empty when the statement
    // failed (the central data module has reported it).
    QList<QVariantList> Filas(const QString& SentenciaSQL, const QVariantList& Valores = {});
};
