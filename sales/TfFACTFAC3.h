#pragma once
// The invoicing of delivery notes, a plain class that lives for one run:
// its three working tables, private to the company connection (the selection
// `Temporal`, the prepared invoices `TMPFactura` with the columns of
// FACTURA and NumeroFacturaReal, the prepared lines `TMPLAlbaran` with the
// columns and indexes of LALBARAN) are made when it is created and dropped
// when it is freed. The selection is filled from one delivery note, the
// invoices are prepared from it and totalled; nothing is written to the
// company's tables here.
#include "data/ServiciosCorreo.h"
#include "sales/TMDFacturacion.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <exception>
#include <memory>
#include <utility>

class TZRBTable;
namespace fw::dataset {
class TDataSet;
}
namespace fw::db {
class TDbConnection;
}

class TfFACTFAC3 : public QObject {
    Q_OBJECT
public:
    explicit TfFACTFAC3(QObject* Owner = nullptr);
    ~TfFACTFAC3() override;

    // The series state the delivery-note window fills before a run: the
    // series to invoice in (-1 none chosen), its function, and the VAT mode
    // of the note's own series ("IVA Incluido" totals VAT-inclusive).
    static int SerieFacturacion;
    static QString FuncionSerieFacturacion;
    static QString ModalidadIVAAlbaran;
    static void InicializarVariablesSerieFacturacion();

    // Accounting company of the invoices, the rule of the invoice date
    // ("Fecha Albaran"), and the period the caller clears.
    int EmpresaContable = 0;
    QString FechaFacturacion = QStringLiteral("Fecha Albaran");
    QString FechaInicioPeriodo, FechaFinalPeriodo;

    TZRBTable* Temporal = nullptr;
    TZRBTable* TMPFactura = nullptr;
    TZRBTable* TMPLAlbaran = nullptr;

    // Makes the three working tables; false when one cannot be made.
    bool CreacionTablaTemporal();
    // Empties a working table with one statement; the table reads its
    // (no) rows again at its next move.
    void VaciarTabla(TZRBTable& Tabla);
    // Empties the three working tables at a run's start: in one statement
    // where the engine takes it (the prepared invoices and lines then read
    // again as VaciarTabla leaves them, the selection left for
    // EscribirSeleccion to fill without emptying it again); else the
    // prepared tables one by one and the selection by EscribirSeleccion.
    void VaciarTablasRun();
    bool TablasCreadas() const { return fTablasCreadas; }
    // The names by which the company connection reaches the working tables.
    QString NombreTemporal() const;
    QString NombreTMPFactura() const;
    QString NombreTMPLAlbaran() const;

    // Empties the selection and fills it with provisional invoice
    // NumeroFactura of the note: the invoice row, the note row and one row
    // per line not yet invoiced, in line order (amounts in the company's
    // currency), then limits it to this run's rows. A note without lines is
    // refused ("¡El albarán no tiene líneas que facturar!"); false also for
    // a note that does not exist.
    bool SeleccionarAlbaran(int NumeroAlbaran, qlonglong NumeroFactura);
    // A note's line as the selection takes it, with its marks.
    struct TLineaNota {
        int Linea = 0;
        QString Descripcion;
        double Cantidad = 0, Dto1 = 0, Dto2 = 0, Dto3 = 0, Precio = 0, Importe = 0;
        double NumeroFactura = 0, NumeroFacturaProvisional = 0;
    };
    // The note's lines in line order; none when it has none or the read
    // fails.
    static QList<TLineaNota> LineasNota(int NumeroAlbaran);
    // The selection of the note from its lines read already (by the run,
    // under its lock, with nothing written since).
    bool SeleccionarAlbaran(int NumeroAlbaran, qlonglong NumeroFactura, const QList<TLineaNota>& Lineas);
    // The series to invoice the note in: the chosen one, else the note's;
    // -1 (warned "¡La serie para facturar el albarán no está definida!")
    // when there is none.
    int SerieAFacturar(int NumeroAlbaran);
    // As above, with the note's two fields that choose its series read
    // already (EsFacturaTerceros, NumeroFacturaRectificada).
    int SerieAFacturar(int NumeroAlbaran, const QString& EsFacturaTerceros, const QString& NumeroFacturaRectificada);
    // A negative invoice is about to be made in a series that is not
    // corrective and the parameters ask for the warning.
    bool AvisarFacturasImporteNegativo();

    // Prepares every invoice of the selection (in key order): the invoice
    // rows, the notes' header data, the customer's data and invoice
    // address, the charges and advances (only on a note's first invoice:
    // none of its lines invoiced before), the lines copied; then each
    // invoice totalled. Opciones goes to the totals. False when an invoice
    // could not be prepared or totalled (told to the user).
    bool PrepararFacturas(const QString& Opciones);
    // The totals of the current prepared invoice, without VAT in the prices
    // or VAT-inclusive; false (told, NumeroFacturaReal -1) when the totals
    // refuse it.
    bool CalculaTotalesFactura(const QString& Opciones);
    bool CalculaTotalesFacturaIVAIncluido(const QString& Opciones);
    // The descriptions "Factura: <n> …" of the selection with the numbers
    // the invoices really received ("NO PROCESADA" for one not made).
    void RefrescaDescripcionTemporal();
    // The filter of the selection's grid: invoice and note rows only.
    static void TemporalFilterRecord(fw::dataset::TDataSet& DataSet, bool& Accept);

    // The invoicing of one delivery note (TfFACTFAC3_Automatica.cpp): the
    // checks, the series and the provisional number, the selection and the
    // preparation under the lock "Facturación", then the invoice written.
    // The invoice's number; 0 when none was made (Msg the report or the
    // error that stopped it).
    qlonglong FacturacionAutomatica(int NumeroAlbaran, QString& Msg);
    // Writes every prepared invoice, each whole or not at all in its own
    // transaction, under the lock; the report of the run (errors begin
    // "Error:", the fiscal sendings "N.Factura <n> …").
    QString ActualizarFacturas(const QString& Modalidad);

private:
    // The certificate settings the fiscal checks ask for every note, read
    // once for the run: the run writes none of them.
    TMemoriaAjustesCertificado fAjustesCertificado;
    bool Totalizar(const QString& Opciones, bool IVAIncluido);
    // The totals of the prepared invoice Factura written by one statement
    // kept by the connection, the row as written handed back to the table
    // (taken once every invoice is totalled); false when they must go
    // through the table's row (its changes recorded, or the statement
    // refused).
    bool EscribirTotales(qlonglong Factura, const QList<std::pair<QString, QVariant>>& Totales);
    // Whether the current prepared invoice, not written yet, can take its
    // totals into its row (it is written by its insert statement).
    bool TotalesEnFilaPosibles();
    // While the only invoice of the preparation is totalled in its row not
    // written yet; whether the totals reached it (written, refused or
    // failed: it is not totalled again).
    bool fTotalesEnFila = false;
    bool fTotalizadaEnFila = false;
    // While the preparation totals its invoices: the totals go by
    // statement, and whether any did (the table is read again after).
    bool fTotalesPorSentencia = false;
    bool fTotalesEscritos = false;
    QString fTextoTotales;
    bool PrepararNota(int NumeroAlbaran, qlonglong NumeroFactura, QString& TipoPortes);
    // The invoice's row with its first note, waiting for the note's lines
    // (copied apart from it): written by GrabarNotaPendiente as the note's
    // row is, or without the note's data when that fails (SinDatosNota,
    // which tells when not even that can be written).
    bool fNotaPendiente = false;
    qlonglong fFacturaPendiente = 0;
    double fClientePendiente = 0;
    bool fFacturaSinNota = false;
    bool GrabarNotaPendiente();
    bool SinDatosNota(qlonglong NumeroFactura, double ClienteFactura);
    // A prepared invoice's own row, in insert (not written yet); the
    // warning when it cannot be written, which stops the preparation.
    void NuevaFacturaPreparada(qlonglong NumeroFactura, double ClienteFactura);
    // The prepared invoice's new row (in insert) written as the table's post
    // writes it, by one statement kept by the connection, and given up in the
    // table (nothing the preparation reads before the totals comes from the
    // row read back); false, the row still in insert, when it must go
    // through the post: its changes recorded, events of its own, a required
    // field empty, or the statement refused.
    bool InsertarFacturaPreparada();
    // Whether rows were written so since the table was last read, and the
    // insert's text by the fields left empty ('-').
    bool fFacturasInsertadas = false;
    QHash<QByteArray, QString> fTextosAltaFactura;
    void AvisarFacturaNoGrabada(qlonglong NumeroFactura, const std::exception& Motivo);
    void RenunciarFacturaPreparada(qlonglong NumeroFactura, const std::exception& Motivo);
    bool GrabarFacturaPreparada(qlonglong NumeroFactura);
    bool fFacturaNoGrabada = false;
    void PrepararLinea(int NumeroAlbaran, int Linea, qlonglong NumeroFactura);
    bool CopiarLinea(int NumeroAlbaran, int Linea, qlonglong NumeroFactura);
    bool CopiarLineas(int NumeroAlbaran, const QList<int>& Lineas, qlonglong NumeroFactura);
    bool PrepararTextoCopiaLinea();
    void EscribirSeleccion(const QList<QVariantList>& Filas);
    // The selection was emptied by VaciarTablasRun and nothing written in
    // it since.
    bool fSeleccionVaciada = false;
    // The fiscal sending of the invoices kept, in order; empties the list
    // and gives the report's lines ("N.Factura <n> …").
    QString EnviarPendientes();
    bool fTablasCreadas = false;
    // The copy of a note's line into the prepared lines, made once per
    // marking column; whether lines were copied so since the last read.
    QString fTextoCopiaLinea, fMarcaCopiaLinea;
    bool fLineasCopiadas = false;
    // Invoices written whose sending waits for their commit.
    QList<qlonglong> fEnviosPendientes;
    // The prepared invoices' fields (names and kinds), made once: the
    // working table keeps its fields while the run object lives.
    std::shared_ptr<const TRegistroFacturaPreparada::TCampos> fCamposFactura;
    // The date of each note the preparation read (its row, as it copied
    // it): the causes' last note date is the latest of an invoice's notes.
    QHash<int, QVariant> fFechasNotas;
    // The lines (note, line) of each prepared invoice as its totals read
    // them, by the column that marks them; handed once to the writing of
    // the invoices that follows the preparation (no line is written in
    // between), else read there.
    QHash<qlonglong, QList<QPair<int, int>>> fLineasTotalizadas;
    QString fMarcaLineasTotalizadas;
    bool fLineasTotalizadasVigentes = false;
    // The note whose lines the run read under its lock, and whether one of
    // them carried an invoice or a provisional one then: the preparation's
    // answer for that note (the lock keeps other runs from marking lines;
    // nothing this run writes comes between). 0: none kept.
    int fNotaLineasLeidas = 0;
    bool fNotaConLineaFacturada = false;
    // The series and the forced number of the run in course.
    int fSerieRun = -1;
    bool fNumeroForzado = false;
};
