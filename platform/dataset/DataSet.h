#pragma once
// The dataset the program's forms and services speak to: fields read
// through a current row, a state, navigation with Eof/Bof, bookmarks and
// events. This is the read-only core; the keyed table adds editing, ranges
// and filters on top of it.
//
// A derived dataset fills itself in InternalOpen: it declares its columns
// with DefinirCampos and hands over its rows with AsignarFilas.
#include "platform/dataset/Field.h"
#include "platform/db/Dialect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

namespace fw::dataset {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

// A position that GotoBookmark returns to: the row's place in the dataset.
struct TBookmark {
    int Fila = -1;
    bool IsValid() const { return Fila >= 0; }
    bool operator==(const TBookmark&) const = default;
};

// Errors of the dataset itself (a missing field, an operation in the wrong
// state); engine errors arrive as fw::db::TDbException.
class TDataSetError : public std::runtime_error {
public:
    explicit TDataSetError(const QString& Texto)
        : std::runtime_error(Texto.toStdString()), Texto_(Texto) {}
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

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* Owner = nullptr);
    ~TDataSet() override;

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool Valor);
    void Open();
    void Close();
    // Reads the rows again and goes back to the same row by its position.
    virtual void Refresh();

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves Distancia rows (negative: backwards); answers how many it moved.
    int MoveBy(int Distancia);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return filas_.isEmpty(); }
    int RecordCount() const { return static_cast<int>(filas_.size()); }
    // The current row counted from 1; 0 when there is none.
    int RecNo() const { return actual_ + 1; }
    void SetRecNo(int Valor);

    const QList<TField*>& Fields() const { return campos_; }
    int FieldCount() const { return static_cast<int>(campos_.size()); }
    // Case-insensitive. FieldByName throws TDataSetError naming the field
    // when it is missing; FindField answers nullptr.
    TField* FieldByName(const QString& Nombre) const;
    TField* FindField(const QString& Nombre) const;
    QStringList FieldNames() const;

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& Marca);
    bool BookmarkValid(const TBookmark& Marca) const;

    // While disabled (counted), no change is announced to the controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return controlesDesactivados_ > 0; }

    std::function<void(TDataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose,
        BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh;

    // The value of column Indice in the current row (null when none).
    QVariant ValorCampo(int Indice) const;

signals:
    void StateChanged();   // opened, closed, or another state
    void DataChanged();    // another current row, or other rows

protected:
    // Declares the columns and loads the rows (DefinirCampos, AsignarFilas).
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Reads the rows again for Refresh; the default closes and opens.
    virtual void InternalRefresh();

    // Fields are kept when the definitions are those already in place, so
    // a refresh does not invalidate the TField pointers callers hold.
    void DefinirCampos(const QList<TFieldDef>& Definiciones);
    void AsignarFilas(QList<TFila> Filas);
    void SetState(TDataSetState Valor);
    void AnunciarCambioDatos();

private:
    void LiberarCampos();
    void IrAFila(int Fila);

    TDataSetState state_ = TDataSetState::dsInactive;
    QList<TField*> campos_;
    QList<TFieldDef> definiciones_;
    QList<TFila> filas_;
    int actual_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int controlesDesactivados_ = 0;
};

} // namespace fw::dataset
