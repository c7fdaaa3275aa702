#pragma once
// The dataset the program's forms and services speak to: fields read and
// written through a current row, a state, navigation with Eof/Bof,
// editing with its events, bookmarks, filters, calculated and lookup
// fields, and the notifications that data sources pass on to controls.
//
// Where the rows come from is the derived dataset's business. The base moves
// a cursor through the record-access hooks (InternalFirst, InternalNext,
// InternalGetRow, InternalPost…) and never assumes it can see every row:
// a derived dataset may hand rows over lazily, block by block, and forget
// the blocks it left behind (the keyed table pages a large table by key
// that way). The default hooks keep every row in memory: a derived dataset
// that wants that declares its columns with DefinirCampos and hands over
// its rows with AsignarFilas in InternalOpen.
//
// A dataset that does not hold its rows may answer RecordCount -1 and
// RecNo 0 ("not known"); callers must not rely on either for such datasets.
//
// Moving while editing first finishes the edit as the familiar desktop
// dataset does (CheckBrowseMode): the controls write their pending text,
// then a modified row is posted and an unmodified one cancelled. A failed
// post stops the move.
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSetState.h"
#include "platform/dataset/Field.h"
#include "platform/db/Dialect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace fw::dataset {

class TFilaRetenida;

// A position that GotoBookmark returns to. The memory rows use Fila, a row
// number that stays with its row across inserts and deletes (rows read
// again by Refresh are numbered anew from 0, so a bookmark then means a
// place). A dataset that does not hold its rows puts its key values in
// Clave instead.
struct TBookmark {
    int Fila = -1;
    QVariantList Clave;
    bool IsValid() const { return Fila >= 0 || !Clave.isEmpty(); }
    bool operator==(const TBookmark&) const = default;
};

// Errors of the dataset itself (a missing field, an operation in the wrong
// state, a required field left empty); engine errors arrive as
// fw::db::TDbException and aborts as EAbort.
class TDataSetError : public std::runtime_error {
public:
    explicit TDataSetError(const QString& Texto) : std::runtime_error(Texto.toStdString()), Texto_(Texto) { }
    QString Texto() const { return Texto_; }

private:
    QString Texto_;
};

// How a column is declared before the rows arrive.
struct TFieldDef {
    QString Name;
    fw::db::TColumnKind DataType = fw::db::TColumnKind::Text;
    int Size = 0;
    bool operator==(const TFieldDef&) const = default;
};

using TFila = QVector<QVariant>;

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false; // a text value matches the beginning of the field's text
};

// What a post hands to InternalPost. Values, OldValues and Modified hold
// one entry per data field (calculated and lookup fields are left out).
struct TDatosPost {
    bool Insertando = false;
    bool Anexando = false; // Append: the new row goes to the end
    TBookmark Antes; // Insert: the row that was current (invalid: none)
    TFila Valores;
    TFila ValoresAnteriores; // as the row was read; nulls for a new row
    QVector<bool> Modificados; // the fields written since Edit or Insert
};

// The rows a grid shows around the current one.
struct TVentanaFilas {
    QList<TFila> Filas; // full rows: data, calculated and lookup values
    QList<TBookmark> Marcas; // invalid for a row being inserted
    int Actual = -1; // the current row's place in Filas
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* Owner = nullptr);
    ~TDataSet() override;

    // The state in force, a temporary one (dsCalcFields, dsFilter) included.
    TDataSetState State() const;
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool Valor);
    void Open();
    // Pending changes are dropped, as closing never posts.
    void Close();
    // Reads the rows again and goes back to the same row by its bookmark
    // (the memory rows: by its place; the last row when that is gone).
    virtual void Refresh();

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves Distancia rows (negative: backwards); answers how many it moved.
    int MoveBy(int Distancia);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    // -1 when the dataset cannot tell without reading every row.
    virtual int RecordCount() const;
    // The current row counted from 1; 0 when there is none or not known.
    virtual int RecNo() const;
    void SetRecNo(int Valor);

    // Editing. Post in browse does nothing; Edit on an empty dataset inserts.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    // Deleting while inserting cancels the insert.
    void Delete();
    // Finishes a pending edit before something that needs browse state.
    void CheckBrowseMode();
    // Asks the controls to write their pending text into the fields.
    void UpdateRecord();
    // A field was written since Edit or Insert (OnNewRecord's values aside).
    bool Modified() const { return modificado_; }
    virtual bool CanModify() const { return true; }
    // Calculated and lookup fields are worked out again on every change of
    // a field while editing.
    bool AutoCalcFields = true;

    const QList<TField*>& Fields() const { return campos_; }
    int FieldCount() const { return static_cast<int>(campos_.size()); }
    // Changes whenever the list of fields does (a field made, the data
    // fields declared again or let go), taken from a count shared by every
    // dataset of the process: two datasets, or one freed and another made
    // at its address, never show the same number. Whoever keeps a field it
    // found by name knows it is still the same field while this is still
    // the number it saw.
    quint64 GeneracionCampos() const { return generacionCampos_; }
    // Case-insensitive. FieldByName throws TDataSetError naming the field
    // when it is missing; FindField answers nullptr.
    TField* FieldByName(const QString& Nombre) const;
    TField* FindField(const QString& Nombre) const;
    QStringList FieldNames() const;
    // Adds a calculated or lookup field. It belongs to the dataset, comes
    // after the data fields and stays across Close and Open.
    TField* CreateField(const QString& Nombre, TFieldKind Kind, fw::db::TColumnKind DataType, int Size = 0);

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& Marca);
    bool BookmarkValid(const TBookmark& Marca) const;

    // Filters. The base applies OnFilterRecord while Filtered is set; the
    // Filter text is only kept (a dataset that speaks SQL makes its WHERE
    // condition of it). Changing either goes back to the first row.
    std::function<void(TDataSet&, bool& Accept)> OnFilterRecord;
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool Valor);
    QString Filter() const { return filter_; }
    virtual void SetFilter(const QString& Texto);

    // Searches from the first row; found, the row becomes current (the
    // scroll events run); not found, nothing moves. Several fields are
    // separated by ";" and their values given as a QVariantList.
    virtual bool Locate(const QString& KeyFields, const QVariant& KeyValues, TLocateOptions Options = {});
    // The value of ResultFields (a QVariantList for several) in the row
    // whose KeyFields hold KeyValues; null when there is none. Nothing moves
    // and no event runs.
    virtual QVariant Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields);
    // Visits every row the filter accepts, from the first, with the fields
    // reading that row; stops when Visitar answers false. The cursor comes
    // back to where it was and no event runs.
    void RecorrerFilas(const std::function<bool()>& Visitar);
    // Up to Antes rows before the current one and Despues after it, as a
    // grid shows them; a row being inserted appears at its place.
    TVentanaFilas FilasAlrededor(int Antes, int Despues);
    // The text of a field in a row taken from FilasAlrededor.
    QString TextoEnFila(const TFila& Fila, const TField* Campo, bool ParaMostrar);
    // Leer answered with the fields reading that row (no event runs, the
    // current row stays).
    QVariant LeerEnFila(const TFila& Fila, const std::function<QVariant()>& Leer);

    // While disabled (counted), no change is announced to the controls; the
    // last EnableControls announces the row and, when it changed, the state.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return controlesDesactivados_ > 0; }

    std::function<void(TDataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeScroll, AfterScroll,
        BeforeRefresh, AfterRefresh, BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit, BeforePost,
        AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, OnCalcFields;

    // For TField: the value of field Indice as the state in force reads it
    // (null when there is no row), and the edit buffer's bookkeeping.
    QVariant ValorCampo(int Indice) const;
    // The value of data field Indice where the derived dataset keeps it, in
    // browsing only (what ValorCampo gives then is that very value).
    bool ValorCampoEnSitio(int Indice, TValorEnSitio& Valor) const;
    QVariant ValorAnteriorCampo(int Indice) const;
    bool CampoModificado(int Indice) const;
    void AsignarValorCampo(TField& Campo, const QVariant& Valor);

signals:
    void StateChanged(); // opened, closed, or another state
    void DataChanged(); // another current row, or other rows
    void FieldChanged(fw::dataset::TField* Campo); // a field written while editing
    void UpdateDataRequested(); // controls: write your pending text now
    void EditCancelled(); // the row's edit was dropped: controls drop their pending text

protected:
    // Declares the columns and loads the rows (DefinirCampos, and for the
    // memory rows AsignarFilas).
    virtual void InternalOpen() = 0;
    virtual void InternalClose() { }
    // Reads the rows again for Refresh; the default closes and opens.
    virtual void InternalRefresh();
    // What a movement (First, Last, MoveBy, Locate, a bookmark) does with a
    // pending edit before it moves; the default finishes it (CheckBrowseMode).
    virtual void TerminarEdicionAlMover() { CheckBrowseMode(); }

    // Record access. The default implementation moves over the memory rows.
    // A move that cannot be made answers false and leaves the cursor where
    // it was.
    virtual bool InternalFirst();
    virtual bool InternalLast();
    virtual bool InternalNext();
    virtual bool InternalPrior();
    // The data values of the row under the cursor, one per data field.
    virtual TFila InternalGetRow() const;
    // InternalGetRow written over Fila (the dataset's current row, moved
    // over again and again): a dataset that can refill it in place avoids a
    // new row per move. By default Fila = InternalGetRow().
    virtual void InternalLoadRow(TFila& Fila) const;
    // The value at column Columna of the row under the cursor, looked at
    // where the dataset keeps it; false (the default) when it does not keep
    // it typed.
    virtual bool InternalValorEnSitio(int Columna, TValorEnSitio& Valor) const { return false; }
    // The row under the cursor held where the derived dataset keeps it (its
    // row store), so that the dataset reads it into its current row only when
    // a value is asked for through it; false (the default) to have it loaded
    // at every move by InternalLoadRow.
    virtual bool InternalRetenerFila(TFilaRetenida& Fila) const { return false; }
    // The derived dataset has put its cursor on a row by its own means (a
    // key search that read the row's block): that row becomes the current
    // one with the events of a move, as GotoBookmark makes it.
    void TomarFilaDelCursor();
    virtual TBookmark InternalGetBookmark() const;
    // False, and the cursor unmoved, when the row is not there.
    virtual bool InternalGotoBookmark(const TBookmark& Marca);
    virtual bool InternalBookmarkValid(const TBookmark& Marca) const;
    // -1: not known.
    virtual int InternalRecordCount() const;
    // From 1; 0: not known.
    virtual int InternalRecNo() const;
    // Edit and Insert have begun (the buffers are ready); nothing by default.
    virtual void InternalEdit() { }
    virtual void InternalInsert(bool Anexando) { }
    virtual void InternalCancel() { }
    // A control is about to write what the user typed into a field
    // (TField::SetText); throwing refuses it before anything is written,
    // the field keeping its value. Nothing by default.
    virtual void InternalValidateEntry(const TField& Campo, const QString& Texto) { }
    // Writes the row; afterwards the cursor stands on the written row. An
    // exception leaves the dataset editing.
    virtual void InternalPost(const TDatosPost& Datos);
    // Deletes the row under the cursor and stands on the row that followed,
    // or on the new last row; answers whether a row is left.
    virtual bool InternalDelete();

    // Fields are kept when the definitions are those already in place, so
    // a refresh does not invalidate the TField pointers callers hold.
    void DefinirCampos(const QList<TFieldDef>& Definiciones);
    void AsignarFilas(QList<TFila> Filas);
    // The memory rows, for derived datasets that keep them (TMemDataSet).
    const QList<TFila>& FilasMemoria() const { return filas_; }
    void SetState(TDataSetState Valor);
    void AnunciarCambioDatos();
    // Reads the row under the cursor again (after a derived dataset moved
    // it by itself) and announces it.
    void Resincronizar();

private:
    friend class TField;
    // The common road of Insert and Append, and of First and Last.
    void IniciarInsercion(bool Anexar);
    void IrAExtremo(bool Primero);
    // A temporary state (dsCalcFields, dsFilter) and the row it looks at,
    // put back when the scope ends; it is never announced.
    class TEstadoTemporal {
    public:
        TEstadoTemporal(TDataSet& Ds, std::optional<TDataSetState> Estado, TFila* Fila)
            : ds_(Ds), estado_(Ds.estadoTemporal_), fila_(Ds.filaTrabajo_)
        {
            if (Estado)
                Ds.estadoTemporal_ = Estado;
            Ds.filaTrabajo_ = Fila;
        }
        ~TEstadoTemporal()
        {
            ds_.estadoTemporal_ = estado_;
            ds_.filaTrabajo_ = fila_;
        }
        TEstadoTemporal(const TEstadoTemporal&) = delete;
        TEstadoTemporal& operator=(const TEstadoTemporal&) = delete;

    private:
        TDataSet& ds_;
        std::optional<TDataSetState> estado_;
        TFila* fila_;
    };

    bool EnEdicion() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }
    void ComprobarActivo() const;
    void ComprobarModificable() const;
    [[noreturn]] void Error(const QString& Texto) const;
    void LiberarCampos();
    void NumerarCampos();
    void LimpiarEdicion();
    void CargarFilaActual();
    // The current row, read from the row held first when it is still pending.
    const TFila& FilaActual() const;
    // The row under the cursor becomes the current one, after a move.
    void TomarFilaActual();
    void CalcularCampos(TFila& Fila);
    bool FilaAceptada();
    bool SaltarRechazadas(bool Adelante);
    bool MoverUno(bool Adelante);
    void PrimeraFilaTrasAbrir();
    void ComprobarRequeridos();
    bool CoincideFila(const QList<TField*>& Campos, const QVariantList& Valores, TLocateOptions Opciones) const;
    QList<TField*> CamposDeLista(const QString& Nombres) const;
    void TrasCambioFiltro();

    TDataSetState state_ = TDataSetState::dsInactive;
    std::optional<TDataSetState> estadoTemporal_;
    QList<TField*> campos_;
    int camposDatos_ = 0;
    quint64 generacionCampos_;
    QList<TFieldDef> definiciones_;

    // The row under the cursor (full width) and whether there is one. A
    // dataset without calculated or lookup fields whose derived dataset holds
    // its rows leaves it pending (retenida_) until a value is read through it.
    mutable TFila actual_;
    mutable std::unique_ptr<TFilaRetenida> retenida_;
    mutable bool filaPendiente_ = false;
    bool tieneFila_ = false;
    bool eof_ = true;
    bool bof_ = true;
    // The row a filter, a calculation or a visit is looking at, when set.
    TFila* filaTrabajo_ = nullptr;

    // Editing.
    TFila edicion_;
    TFila original_;
    QVector<bool> modificados_;
    bool modificado_ = false;
    bool anexando_ = false;
    TBookmark marcaInsercion_;

    bool filtered_ = false;
    QString filter_;
    int controlesDesactivados_ = 0;
    TDataSetState estadoAlDesactivar_ = TDataSetState::dsInactive;

    // The memory rows of the default record access.
    QList<TFila> filas_;
    QVector<int> idsFilas_;
    int cursor_ = -1;
    int siguienteId_ = 0;
};

} // namespace fw::dataset
