#pragma once
// The keyed table of the program's forms and data modules: a table named by
// TableName, browsed in the order of one of its indexes, that forms open,
// scroll, search, filter and edit as if the whole table were at hand.
//
// It never reads the whole table. Every movement is a statement keyed on the
// order's fields (keyset paging): the first block, the last block, the block
// after or before the rows held, a range, a key. The rows held stay within
// two blocks whatever the table's size, so a table of a million rows opens
// and scrolls as one of ten. Key values are bound as parameters with their
// own types; text keys compare case-insensitively (the columns' collation).
//
// Record access goes through the dataset's hooks, so First, Next, Locate,
// GotoBookmark… behave the same whether the caller holds a TZRBTable or a
// plain TDataSet. Bookmarks carry the key values (TBookmark::Clave).
//
// Edits are written by the table itself: UPDATE and DELETE name the row by
// its primary key, INSERT lists the data fields, every value bound.
#include "data/TZRBEnlaceDataSource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/DbConnection.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TZRBDatabase;
class TZRBTable;

class TZRBTable : public fw::dataset::TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames)
    Q_PROPERTY(QString DescendingFields READ DescendingFields WRITE SetDescendingFields)
    Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields)
    Q_PROPERTY(bool Exclusive READ Exclusive WRITE SetExclusive)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString BookMark READ BookMark WRITE SetBookMark)
    Q_PROPERTY(QString FiltroWHERE READ FiltroWHERE WRITE SetFiltroWHERE)
    Q_PROPERTY(QString FiltroUsuario READ FiltroUsuario WRITE SetFiltroUsuario)
    Q_PROPERTY(QString FiltroCalculado READ FiltroCalculado WRITE SetFiltroCalculado)

public:
    explicit TZRBTable(QObject* Owner = nullptr);
    ~TZRBTable() override;

    // ---- Connection (TZRBTable_Conexion.cpp) ----
    // "ZRBPDX" (the company database), a connection's DatabaseName, empty,
    // or "?" and a database name on the company server. Writing binds.
    QString DatabaseName() const { return fDatabaseName; }
    void SetDatabaseName(const QString& Valor);
    TZRBDatabase* Connection() const;
    void SetConnection(TZRBDatabase* Database);
    QString ConnectionString() const { return fConnectionString; }
    void SetConnectionString(const QString& Cadena);
    // Runs on a connection the caller owns and keeps open (services, tests).
    void SetConexionDirecta(fw::db::TDbConnection* Conexion);
    bool Exclusive() const { return fExclusive; }
    void SetExclusive(bool Valor) { fExclusive = Valor; }
    // Reads the rows held again and goes back to the current key; the
    // details shown through MyDataSource go back to their rows. Never throws.
    void Refresh() override;

    // ---- Table and order (TZRBTable_Indices.cpp) ----
    QString TableName() const { return fTableName; }
    void SetTableName(const QString& Valor);
    // An index name ("ARTICULO_Clave2"), its suffix ("Clave2"), or empty for
    // the primary index.
    QString IndexName() const { return fIndexName; }
    void SetIndexName(const QString& Valor);
    // An order as field names joined by ";"; the order set last is in force.
    QString IndexFieldNames() const { return fIndexFieldNames; }
    void SetIndexFieldNames(const QString& Valor);
    // Fields of the order (joined by ";") read in reverse.
    QString DescendingFields() const { return fDescendingFields; }
    void SetDescendingFields(const QString& Valor);
    // The fields of the order in force, in key order, and how many.
    QStringList NombresCamposIndice() const;
    int IndexFieldCount() const;
    // The table's indexes as "name=field|field" lines (primary key first).
    QStringList ListaCamposIndices() const;
    // True when the order names a row alone (it holds the primary key).
    bool EsIndiceUnico() const;
    // The WHERE condition made of Range and, while Filtered, the filters.
    QString CalculaRangoFiltro() const;

    // ---- Block sizes ----
    // Rows of the first, last, range and key blocks ("50").
    QString NumRegistrosBloqueInicial = QStringLiteral("50");
    // Rows of the blocks read on moving past the rows held ("1000").
    QString NumRegistrosBloqueContiguo = QStringLiteral("1000");
    // The size of the last block read: a number, or "100 PERCENT" when the
    // whole result is held.
    QString NumRegistrosBloque() const { return fNumRegistrosBloque; }
    // Every statement reads the whole result / no row.
    bool Mostrar100Percent = false;
    bool Mostrar0Percent = false;
    // A listing reads its rows once, first to last: with a key that names a
    // row, the table then holds only a window of blocks read by key as it
    // moves on (memory flat in the rows, whatever Mostrar100Percent says),
    // the rows behind it let go. Moving back still works (each move back
    // past the window reads its block again).
    bool LecturaHaciaAdelante = false;
    // Rows counted by the server (COUNT(*) with the table's WHERE); only
    // when asked, as it reads the whole range.
    int RecordCount() const override;

    // ---- Ranges, keys, locate, bookmarks (TZRBTable_Rangos.cpp) ----
    // The range's condition (parameters in RangeParams), empty for none.
    QString Range() const { return fRange; }
    void SetRange(const QVariantList& StartValues, const QVariantList& EndValues);
    void CancelRange();
    // The values of the "?" of the condition CalculaRangoFiltro gives, in
    // order (the range's; the filters carry none).
    QVariantList ValoresRango() const;
    // The familiar pair: bounds given by ApplyRange's caller.
    void SetRangeStart(const QVariantList& Valores) { fInicioRango = Valores; }
    void SetRangeEnd(const QVariantList& Valores) { fFinRango = Valores; }
    void ApplyRange() { SetRange(fInicioRango, fFinRango); }
    bool FindKey(const QVariantList& KeyValues);
    void FindNearest(const QVariantList& KeyValues);
    bool Locate(const QString& KeyFields, const QVariant& KeyValues, fw::dataset::TLocateOptions Options = {}) override;
    QVariant Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields) override;
    void FreeBookmark(const fw::dataset::TBookmark&) { }
    // "TZRBTable" followed by the current key's texts, one a line (CR LF).
    QString BookMark() const;
    void SetBookMark(const QString& Valor);
    // The current key: values (in key order) and as texts.
    QVariantList ClaveActual() const;
    QStringList ClaveActualTextos() const;

    // ---- Filters (TZRBTable_Filtros.cpp) ----
    void SetFilter(const QString& Texto) override;
    void SetFiltered(bool Valor) override;
    QString FiltroWHERE() const { return fFiltroWHERE; }
    void SetFiltroWHERE(const QString& Valor);
    QString FiltroUsuario() const { return fFiltroUsuario; }
    void SetFiltroUsuario(const QString& Valor);
    // The time a statement of a table may run while a condition the user
    // wrote (FiltroUsuario) is in force, in milliseconds, for every table of
    // the run: a longer one is cut by the engine and the read fails with a
    // TDbException of class TimedOut. 0: no limit.
    static int TiempoLimiteFiltroUsuario();
    static void SetTiempoLimiteFiltroUsuario(int Milisegundos);
    // Terms "Field op value" joined by " AND " or " OR ", judged per row.
    QString FiltroCalculado() const { return fFiltroCalculado; }
    void SetFiltroCalculado(const QString& Valor);
    // The form's per-row filter; the table's own hook calls it.
    void SetOnFilterRecord(std::function<void(fw::dataset::TDataSet&, bool&)> Manejador);
    // Whether a row passes FiltroCalculado (fields reading that row).
    bool CumpleFiltroCalculado();

    // ---- Editing (TZRBTable_Edicion.cpp) ----
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool Valor) { fReadOnly = Valor; }
    bool CanModify() const override;
    // Deletes every row of the table / drops the table on the server.
    void EmptyTable();
    void DeleteTable();
    // True while a delete runs; open, close, refresh and searches wait.
    bool Eliminando() const { return fEliminando; }

    // ---- Rows the program writes by statement (TZRBTable_Edicion.cpp) ----
    // The program has just emptied the table by a statement of its own: the
    // range given up and the table at its first (no) row, as CancelRange
    // leaves it, without reading. A table not open or being edited gives up
    // its range as CancelRange does.
    void TomarTablaVaciada();
    // Runs Sql, an INSERT or an UPDATE of this table's rows made by the
    // program (values bound in order, no RETURNING of its own), on the
    // table's connection. While the rows held are the table's whole content
    // (no range or SQL filter, every row held, a key of numbers) the same
    // statement hands back the rows it wrote as the server now holds them,
    // read as the table reads its blocks, and the table keeps them for
    // TomarFilasEscritas; otherwise it runs as it is. False, Fallo saying
    // why, when the statement fails.
    bool EscribirFilas(const QString& Sql, const QVariantList& Valores, fw::db::TDbError* Fallo = nullptr);
    // The range given up and the table at its first row, as CancelRange
    // leaves it: the rows EscribirFilas kept put among the rows held by
    // their key, without reading, when nothing else has moved, edited or
    // read the table since the first of them, every row written is one
    // that was held (an UPDATE) or a new one (an INSERT), and the rows held
    // are still the table's whole content; otherwise read, as CancelRange
    // reads.
    void TomarFilasEscritas();
    // Installs the new-record and after-delete hooks around the form's own
    // handlers; call once the form has set its handlers (the table also
    // installs them at its first Open).
    void Loaded();

    // ---- Master/detail ----
    fw::dataset::TDataSource* MasterSource() const { return fMasterSource.data(); }
    // Empty cancels the range; a data source whose dataset is open applies
    // its values at once (TZRBEnlaceDataSource::actualizarTableDetail).
    void SetMasterSource(fw::dataset::TDataSource* Valor);
    QString MasterFields() const { return fMasterFields; }
    void SetMasterFields(const QString& Valor) { fMasterFields = Valor; }
    // The data source that shows this table (set by the data source).
    QPointer<fw::dataset::TDataSource> MyDataSource;
    // Set while a master applies its range to this detail.
    bool AplicandoMasterDetail = false;
    // What a master's data source calls on every master change: the range
    // of Valores (the master's values, in the order of MasterFields) with
    // AplicandoMasterDetail set meanwhile, opening a closed detail.
    void AplicarRangoMaestro(const QVariantList& Valores);

    // ---- Field settings (TZRBTable_Conexion.cpp) ----
    // "TableName", then "Field=tag,width[,ReadOnly]" per field.
    QStringList PropiedadesTFields;
    void GuardarPropiedadesCampos();
    void RestaurarPropiedadesCampos();

    // ---- Diagnostics ----
    // The statements the table sent, most recent last, with their
    // parameters (kept only while Traza is set; tests read them).
    bool Traza = false;
    QStringList SentenciasEnviadas;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    // A movement posts a pending edit; a pending insert is not posted: the
    // new row is dropped and the table moves from where it stood.
    void TerminarEdicionAlMover() override;
    bool InternalFirst() override;
    bool InternalLast() override;
    bool InternalNext() override;
    bool InternalPrior() override;
    fw::dataset::TFila InternalGetRow() const override;
    void InternalLoadRow(fw::dataset::TFila& Fila) const override;
    bool InternalValorEnSitio(int Columna, fw::dataset::TValorEnSitio& Valor) const override;
    bool InternalRetenerFila(fw::dataset::TFilaRetenida& Fila) const override;
    fw::dataset::TBookmark InternalGetBookmark() const override;
    bool InternalGotoBookmark(const fw::dataset::TBookmark& Marca) override;
    bool InternalBookmarkValid(const fw::dataset::TBookmark& Marca) const override;
    int InternalRecordCount() const override;
    int InternalRecNo() const override;
    void InternalInsert(bool Anexando) override;
    void InternalValidateEntry(const fw::dataset::TField& Campo, const QString& Texto) override;
    void InternalPost(const fw::dataset::TDatosPost& Datos) override;
    bool InternalDelete() override;

private:
    bool NombreSQLTieneBase() const;

    struct TPrivado;
    std::unique_ptr<TPrivado> d;

    QString fDatabaseName;
    QString fTableName;
    QString fIndexName;
    QString fIndexFieldNames;
    QString fDescendingFields;
    QString fMasterFields;
    QString fRange;
    QString fFiltroWHERE;
    QString fFiltroUsuario;
    QString fFiltroCalculado;
    QString fNumRegistrosBloque;
    QVariantList fInicioRango;
    QVariantList fFinRango;
    bool fExclusive = false;
    bool fReadOnly = false;
    bool fEliminando = false;
    QPointer<TZRBDatabase> fDatabase;
    QString fConnectionString;
    QPointer<fw::dataset::TDataSource> fMasterSource;

    friend struct TZRBTableInterno;
};
