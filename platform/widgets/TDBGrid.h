#pragma once
// A plain data grid: it shows the rows that its data source's dataset
// offers around the current row (FilasAlrededor), as many as fit, and keeps
// its current row on the dataset's. Moving in the grid (arrows, pages, a
// click) moves the dataset; editing a cell starts the edit through the
// data source (AutoEdit) and writes the cell's text into the field. The
// grid never asks for more rows than it shows on either side, so it works
// on datasets that hand their rows over by blocks.
#include "platform/dataset/DataSource.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

namespace fw::ui {

// How a column's cell is edited: as typed text (or a combo when the column
// has a pick list), or with a small "..." button that hands the edit over
// to the program (the grid's OnEditButtonClick).
enum class TColumnButtonStyle { cbsAuto, cbsEllipsis };

struct TColumn {
    QString FieldName;
    QString Title; // empty: the field's DisplayLabel
    int Width = -1; // pixels; -1: from the field's DisplayWidth
    bool Visible = true;
    QStringList PickList; // the texts the cell's editor offers as a combo
    TColumnButtonStyle ButtonStyle = TColumnButtonStyle::cbsAuto;
    // Place among the shown columns as the user sees them. Columns() fills
    // it (-1 for a column not shown); SetColumns puts the columns with an
    // Index in that order, the others where the list has them.
    int Index = -1;
    bool ReadOnly = false; // the cell is never edited, whatever the field allows
    Qt::Alignment Alignment = {}; // none: the field's alignment
    // The heading is left blank (an icon column): an empty Title alone
    // means the field's DisplayLabel, which for a calculated field is its
    // bare name.
    bool BlankTitle = false;
};

// A column of one field with its title and width, read-only or not: how the
// windows write their grids' column lists. An empty title is a blank heading.
TColumn Columna(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false);

class TDBGridModel;
class TDBGridDelegado;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* Parent = nullptr);
    ~TDBGrid() override;

    fw::dataset::TDataSource* DataSource() const { return dataSource_.data(); }
    void SetDataSource(fw::dataset::TDataSource* Valor);
    // Empty: every visible field of the dataset, in order.
    QList<TColumn> Columns() const;
    void SetColumns(const QList<TColumn>& Valor);
    // The column shown at a place of the view's model (nullptr: none, or
    // the grid shows every field).
    const TColumn* ColumnaDeVista(int Columna) const;
    bool ReadOnly = false;
    // Pressed "..." of an ellipsis column's cell; the current cell is the one.
    std::function<void(TDBGrid& Grid)> OnEditButtonClick;
    // The text colour of a row, asked with the dataset's fields reading that
    // row; an invalid colour keeps the grid's own.
    std::function<QColor(fw::dataset::TDataSet& DataSet)> OnColorFila;
    // The text colour of one cell, asked with the dataset's fields reading
    // its row; an invalid colour leaves the row's colour (OnColorFila,
    // OnEstiloFila) or the grid's own.
    std::function<QColor(fw::dataset::TDataSet& DataSet, const fw::dataset::TField& Campo)> OnColorCelda;
    // The style of a row: text colour, font styles (bits 0 bold, 1 italic,
    // 2 underline, 3 strikeout) and background, asked with the dataset's
    // fields reading that row; invalid colours and no style keep the grid's
    // own. OnColorFila, when set, gives the text colour first.
    struct TEstiloFila {
        QColor Texto;
        quint8 Estilos = 0;
        QColor Fondo;
    };
    std::function<TEstiloFila(fw::dataset::TDataSet& DataSet)> OnEstiloFila;
    // The text drawn in a cell in place of its field's display text, asked
    // with the dataset's fields reading that row; a null answer keeps the
    // field's text. A text given is drawn at the cell's top, aligned as the
    // column or its field aligns.
    std::function<QString(fw::dataset::TDataSet& DataSet, const fw::dataset::TField& Campo)> OnTextoCelda;
    void EditButtonClick();
    // Rows shown: as many as the view's height holds (at least one).
    int FilasVisibles() const;
    // The row of the view that holds the dataset's current row (-1: none).
    int FilaActual() const;
    // The field of a column of the view.
    fw::dataset::TField* CampoDeColumna(int Columna) const;
    // The value of a field (shown or not) in a row of the view, read
    // without moving the dataset; null when there is no such row or field.
    QVariant ValorEnFila(int Fila, const QString& NombreCampo) const;
    // True while the grid puts its current row and selection on the
    // dataset's current row (not the user's doing).
    bool Sincronizando() const { return sincronizando_; }

    // The grid's own enter and exit: the focus comes into the grid from
    // another control of its form, or leaves the grid for another control
    // of its form. The grid's cell editors, the lists and menus they or the
    // grid open, count as inside the grid: opening or closing a cell editor
    // is neither an exit nor an enter. A focus that goes to another window
    // (a message, a dialog, a lookup list, another window of the program)
    // and comes back is no move either. Windows react to these, never to
    // the raw focus events of the grid's child widgets.
    std::function<void(TDBGrid& Grid)> OnEnter;
    std::function<void(TDBGrid& Grid)> OnExit;
    // The focus is inside the grid (the grid itself or what belongs to it).
    bool Dentro() const { return dentro_; }
    // The control of the grid's form the focus came from on its last enter
    // (nullptr: none, or gone): where a window that refuses the enter sends
    // the user back.
    QWidget* FocoAlEntrar() const { return focoAlEntrar_.data(); }
    // Widget belongs to the grid: the grid, its viewport, a cell editor, or
    // a list or menu opened from one of them.
    bool EsParteDeRejilla(const QWidget* Widget) const;
    // Widget is in the grid's own form (inside the grid or another control
    // of it), not in another window, a pop-up or another form.
    bool EnSuForma(const QWidget* Widget) const;
    // The grid starts a new row from the keyboard, where it can edit (not
    // read-only, a dataset that can be modified, a data source that edits
    // by itself): Insert, the down arrow past the last row, and a character
    // typed into an empty grid (which then goes to the new row's cell).
    bool AltaConTeclado = true;
    bool PuedeAnadirFilas() const;
    // What a key of the grid does to its rows (an arrow or a page that
    // moves off the row typed and writes it, the down arrow that starts the
    // next, Insert) runs inside this when it is set, as one step: for a
    // window that reads what a step of its rows asks once for the whole key.
    std::function<void(const std::function<void()>& Paso)> PasoTecla;

    // The user's own layout is in force (the widths they saved): the grid
    // leaves its column widths alone. Otherwise, once shown, the grid widens
    // every column that would cut its title or the texts of its rows: when
    // it is first shown, when its columns change and when its first rows
    // arrive.
    bool DisposicionUsuario = false;
    void AjustarColumnas();
    // The first Numero columns stay in view while the grid scrolls
    // sideways (0: none). They are drawn by a view of their own laid over
    // the grid's left edge; its clicks are the grid's.
    int ColumnasFijas() const { return numeroFijas_; }
    void SetColumnasFijas(int Numero);
    QTableView* VistaColumnasFijas() const { return fijas_; }

protected:
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Pista) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    // Tab past the last column of a new row the user typed goes to the
    // first column of the next row the way the down arrow goes there: the
    // row is written first, and past the last row a new one starts.
    QModelIndex moveCursor(CursorAction Accion, Qt::KeyboardModifiers Modificadores) override;
    // A new row being typed, before the view leaves it for another row (a
    // click on one): a dataset whose moves drop a new row has it written
    // here first, as its grid's down arrow writes it. Nothing by default:
    // the dataset's own move finishes the row.
    virtual void TerminarFilaNuevaAntesDeMover() { }
    void resizeEvent(QResizeEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
    // A click in the empty area below the last row starts a new row in its
    // first column, as the down arrow past the last row starts it: what is
    // typed next goes to the new row, never into a row that was there.
    void mousePressEvent(QMouseEvent* Evento) override;
    void mouseReleaseEvent(QMouseEvent* Evento) override;
    // Runs what a key does to the rows inside PasoTecla (as it is, without
    // one), its failures told as every key's are.
    void MoverFilasConTecla(const std::function<void()>& Paso);

private:
    friend class TDBGridModel;
    friend class TDBGridDelegado;
    // Tab in the last column, handled as moveCursor says (false: not there).
    bool TabTrasUltimaColumna();
    void Refrescar();
    void AlCambiarFilaVista(const QModelIndex& Actual, const QModelIndex& Anterior);
    void ColocarFijas();
    void AlCambiarFoco(QWidget* Antes, QWidget* Ahora);
    bool EmpezarFilaConTab(QKeyEvent* Evento);
    bool EmpezarFilaTecleando(QKeyEvent* Evento);
    bool EmpezarFilaConClic(const QPoint& Punto);
    // The first column whose cell the user may edit in a row of the view
    // (0 when none is).
    int PrimeraColumnaEditable(int Fila) const;
    friend class TDBGridFlechas;
    bool FlechaEnEditor(QWidget* Editor, QKeyEvent* Evento);
    // The text typed into the open cell Editor is one its field refuses (a
    // number or date it cannot read, a number it cannot keep exactly): the
    // user is told, and the cell stays open on what was typed, selected,
    // as an edit keeps it. False when the text may go in.
    bool TecleadoRechazado(QWidget* Editor);
    void GuardarFocoDelEditor();
    // Escape in the open cell Editor: the cell closes with what was typed
    // thrown away, showing the field's value again, and the same key
    // cancels the row's edit (a row put in edit, a new row) as it does
    // without an editor.
    void EscapeEnEditor(QWidget* Editor, QKeyEvent* Evento);
    // The dataset's edit was cancelled, by whatever road: an open cell
    // editor closes without taking its text in.
    void SoltarEditorCancelado();

    QPointer<fw::dataset::TDataSource> dataSource_;
    QList<QMetaObject::Connection> conexiones_;
    QList<TColumn> columns_;
    TDBGridModel* modelo_;
    TDBGridDelegado* delegado_ = nullptr;
    bool sincronizando_ = false;
    bool mostrada_ = false;
    bool ajustadaConFilas_ = false;
    bool dentro_ = false;
    QPointer<QWidget> focoAlEntrar_;
    bool soltandoEditor_ = false; // the focus leaves a cell editor the rows' reset takes away
    bool empezandoEdicion_ = false; // the first key typed into a cell starts the row's edit
    bool avisandoRechazo_ = false; // a text the open cell's field refuses is being told
    bool clicBajoFilas_ = false; // the press below the last row was taken: its release is too
    QMetaObject::Connection conexionFoco_;
    int numeroFijas_ = 0;
    QTableView* fijas_ = nullptr;
};

} // namespace fw::ui
