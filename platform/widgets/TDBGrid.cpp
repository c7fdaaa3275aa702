#include "platform/widgets/TDBGrid.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TForm.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace fw::ui {

using fw::dataset::TDataSetState;
using fw::dataset::TField;

// The rows the grid shows and the columns it shows of them.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid* Grid) : QAbstractTableModel(Grid), grid_(Grid) { }

    fw::dataset::TDataSet* DataSet() const { return grid_->dataSource_ ? grid_->dataSource_->DataSet() : nullptr; }
    QList<TField*> Campos;
    QList<int> Origen; // per shown column, its place in the grid's list (-1: every-field mode)
    QStringList Titulos;
    fw::dataset::TVentanaFilas Ventana;
    int Actual = -1;

    int rowCount(const QModelIndex& p) const override
    {
        return p.isValid() ? 0 : static_cast<int>(Ventana.Filas.size());
    }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : static_cast<int>(Campos.size()); }

    QVariant data(const QModelIndex& i, int Rol) const override
    {
        fw::dataset::TDataSet* ds = DataSet();
        if (!ds || !i.isValid() || i.row() >= Ventana.Filas.size())
            return QVariant();
        TField* campo = Campos.at(i.column());
        if (Rol == Qt::DisplayRole && grid_->OnTextoCelda) {
            const QString propio = TextoPropio(*ds, i.row(), campo);
            if (!propio.isNull())
                return propio;
        }
        if (Rol == Qt::DisplayRole || Rol == Qt::EditRole)
            return ds->TextoEnFila(Ventana.Filas.at(i.row()), campo, Rol == Qt::DisplayRole);
        if (Rol == Qt::ForegroundRole && grid_->OnColorCelda) {
            const QVariant color = ds->LeerEnFila(Ventana.Filas.at(i.row()), [this, ds, campo] {
                const QColor c = grid_->OnColorCelda(*ds, *campo);
                return c.isValid() ? QVariant(c) : QVariant();
            });
            if (color.isValid())
                return color;
        }
        if (Rol == Qt::ForegroundRole && grid_->OnColorFila) {
            const QVariant color = ds->LeerEnFila(Ventana.Filas.at(i.row()), [this, ds] {
                const QColor c = grid_->OnColorFila(*ds);
                return c.isValid() ? QVariant(c) : QVariant();
            });
            return color;
        }
        if ((Rol == Qt::ForegroundRole || Rol == Qt::BackgroundRole || Rol == Qt::FontRole) && grid_->OnEstiloFila)
            return EstiloCelda(*ds, i.row(), Rol);
        if (Rol == Qt::TextAlignmentRole) {
            // A cell's own text lines up as its field's would (a figure to
            // the right, a text to the left), from the cell's top.
            const TColumn* c = grid_->ColumnaDeVista(i.column());
            const Qt::Alignment propia = c ? c->Alignment & Qt::AlignHorizontal_Mask : Qt::Alignment();
            const bool textoPropio = grid_->OnTextoCelda && !TextoPropio(*ds, i.row(), campo).isNull();
            return QVariant::fromValue((propia ? propia : campo->Alignment)
                                       | (textoPropio ? Qt::AlignTop : Qt::AlignVCenter));
        }
        return QVariant();
    }

    // The cell's own text (OnTextoCelda); null when the field's stands.
    QString TextoPropio(fw::dataset::TDataSet& Ds, int Fila, TField* Campo) const
    {
        const QVariant texto = Ds.LeerEnFila(Ventana.Filas.at(Fila), [this, &Ds, Campo]() -> QVariant {
            const QString t = grid_->OnTextoCelda(Ds, *Campo);
            return t.isNull() ? QVariant() : QVariant(t);
        });
        return texto.isValid() ? texto.toString() : QString();
    }

    // A role of the row's style (OnEstiloFila).
    QVariant EstiloCelda(fw::dataset::TDataSet& Ds, int Fila, int Rol) const
    {
        return Ds.LeerEnFila(Ventana.Filas.at(Fila), [this, &Ds, Rol]() -> QVariant {
            const TDBGrid::TEstiloFila estilo = grid_->OnEstiloFila(Ds);
            if (Rol == Qt::ForegroundRole)
                return estilo.Texto.isValid() ? QVariant(estilo.Texto) : QVariant();
            if (Rol == Qt::BackgroundRole)
                return estilo.Fondo.isValid() ? QVariant(estilo.Fondo) : QVariant();
            if (estilo.Estilos == 0)
                return QVariant();
            QFont f = grid_->font();
            f.setBold(estilo.Estilos & 1);
            f.setItalic(estilo.Estilos & 2);
            f.setUnderline(estilo.Estilos & 4);
            f.setStrikeOut(estilo.Estilos & 8);
            return f;
        });
    }

    QVariant headerData(int s, Qt::Orientation o, int Rol) const override
    {
        if (o == Qt::Horizontal && Rol == Qt::DisplayRole && s < Titulos.size())
            return Titulos.at(s);
        return QAbstractTableModel::headerData(s, o, Rol);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        fw::dataset::TDataSet* ds = DataSet();
        if (i.isValid() && ds && !grid_->ReadOnly && ds->CanModify() && !Campos.at(i.column())->ReadOnly
            && !Campos.at(i.column())->Calculated()
            && !(grid_->ColumnaDeVista(i.column()) && grid_->ColumnaDeVista(i.column())->ReadOnly))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& i, const QVariant& Valor, int Rol) override
    {
        fw::dataset::TDataSet* ds = DataSet();
        if (!ds || Rol != Qt::EditRole || i.row() != Actual)
            return false;
        TField* campo = Campos.at(i.column());
        return EjecutarProtegido([&] {
            // A number the column cannot keep is told under the column's
            // title, before the row is put in edit for it.
            fw::dataset::ComprobarCifrasTecleadas(*campo, Valor.toString(), Titulos.value(i.column()));
            grid_->dataSource_->Edit();
            if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
                return;
            campo->SetText(Valor.toString());
        });
    }

    // New rows in place of the old: a reset only when their number changes,
    // so an open cell editor survives a change of state.
    void Poner(QList<TField*> NuevosCampos, QList<int> NuevoOrigen, QStringList NuevosTitulos,
               fw::dataset::TVentanaFilas NuevaVentana)
    {
        const bool mismaForma =
            NuevosCampos == Campos && NuevoOrigen == Origen && NuevaVentana.Filas.size() == Ventana.Filas.size();
        if (!mismaForma)
            beginResetModel();
        Campos = std::move(NuevosCampos);
        Origen = std::move(NuevoOrigen);
        Titulos = std::move(NuevosTitulos);
        Ventana = std::move(NuevaVentana);
        Actual = Ventana.Actual;
        if (!mismaForma)
            endResetModel();
        else if (!Ventana.Filas.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
    }

private:
    TDBGrid* grid_;
};

// Set on a cell editor once the user has typed into it.
constexpr const char* kPropiedadTecleado = "fwTecleado";
// Set on a cell editor that tells when the user types into it.
constexpr const char* kPropiedadSigueTecleo = "fwSigueTecleo";
// Set on the text box of an ellipsis cell, which the delegate watches.
constexpr const char* kPropiedadTextoElipsis = "fwTextoElipsis";

// Up and Down typed into a cell editor that has no use for them go to its
// grid, which takes them as it does without an editor (FlechaEnEditor).
// Only a plain line edit (a text cell, the text of an ellipsis cell) and a
// combo whose list is closed get this filter; a combo's open list, a
// multi-line memo, a date or a spin editor keep the arrows to move within
// themselves.
class TDBGridFlechas : public QObject {
public:
    TDBGridFlechas(TDBGrid* Grid, QWidget* Editor, QWidget* Receptor) : QObject(Receptor), grid_(Grid), editor_(Editor)
    {
        Receptor->installEventFilter(this);
    }
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() != QEvent::KeyPress || !grid_ || !editor_)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        if ((tecla->key() != Qt::Key_Up && tecla->key() != Qt::Key_Down)
            || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (auto* combo = qobject_cast<QComboBox*>(Objeto); combo && combo->view()->isVisible())
            return false;
        return grid_->FlechaEnEditor(editor_, tecla);
    }

private:
    QPointer<TDBGrid> grid_;
    QPointer<QWidget> editor_;
};

// The cell editors a column asks for: a combo over its pick list, or the
// text with a "..." button beside it; any other column edits as text.
class TDBGridDelegado : public QStyledItemDelegate {
public:
    explicit TDBGridDelegado(TDBGrid* Grid) : QStyledItemDelegate(Grid), grid_(Grid) { }

    QWidget* createEditor(QWidget* Padre, const QStyleOptionViewItem& Opcion, const QModelIndex& i) const override
    {
        const TColumn* c = grid_->ColumnaDeVista(i.column());
        if (c && c->ButtonStyle == TColumnButtonStyle::cbsEllipsis) {
            auto* marco = new QWidget(Padre);
            marco->setAutoFillBackground(true);
            auto* disposicion = new QHBoxLayout(marco);
            disposicion->setContentsMargins(0, 0, 0, 0);
            disposicion->setSpacing(0);
            auto* texto = new QLineEdit(marco);
            texto->setObjectName(QStringLiteral("TextoCelda"));
            texto->setFrame(false);
            auto* boton = new QToolButton(marco);
            boton->setObjectName(QStringLiteral("BotonElipsis"));
            boton->setText(QStringLiteral("..."));
            boton->setFocusPolicy(Qt::NoFocus);
            disposicion->addWidget(texto, 1);
            disposicion->addWidget(boton);
            marco->setFocusProxy(texto);
            EditarAlTeclear(texto, marco);
            new TDBGridFlechas(grid_, marco, texto);
            // The focus is in the text box, not in the frame the view
            // watches: the box tells when it leaves (eventFilter).
            texto->setProperty(kPropiedadTextoElipsis, true);
            texto->installEventFilter(const_cast<TDBGridDelegado*>(this));
            const_cast<TDBGridDelegado*>(this)->elipsis_ = marco;
            QPointer<TDBGrid> grid(grid_);
            auto* delegado = const_cast<TDBGridDelegado*>(this);
            QObject::connect(boton, &QToolButton::clicked, marco, [grid, delegado, marco] {
                if (!grid)
                    return;
                // The button works on what the user typed; the value it
                // gives then shows in the cell and stays.
                delegado->TomarTecleado(marco);
                grid->EditButtonClick();
            });
            return marco;
        }
        if (c && !c->PickList.isEmpty()) {
            auto* combo = new QComboBox(Padre);
            combo->setEditable(true);
            combo->addItems(c->PickList);
            if (QLineEdit* linea = combo->lineEdit())
                EditarAlTeclear(linea, combo);
            new TDBGridFlechas(grid_, combo, combo);
            // A value picked from the list is a change as well.
            QObject::connect(combo, &QComboBox::activated, combo, AccionEditar(combo));
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(Padre, Opcion, i);
        // A numeric field's cell takes only what its text may hold.
        if (auto* linea = qobject_cast<QLineEdit*>(editor)) {
            if (QValidator* validador = ValidadorDeCampo(grid_->CampoDeColumna(i.column()), linea))
                linea->setValidator(validador);
            EditarAlTeclear(linea, editor);
            new TDBGridFlechas(grid_, editor, linea);
        }
        return editor;
    }

    // The first change typed into a cell starts the row's edit, as typing
    // into a field does: the window's buttons follow the row's state while
    // the cell is still open. A row that refuses the edit (its before-edit
    // step says why) keeps its value: the cell closes unchanged.
    void EditarAlTeclear(QLineEdit* Linea, QWidget* Editor) const
    {
        Editor->setProperty(kPropiedadSigueTecleo, true);
        QObject::connect(Linea, &QLineEdit::textEdited, Editor, AccionEditar(Editor));
    }
    std::function<void()> AccionEditar(QWidget* Editor) const
    {
        QPointer<TDBGrid> grid(grid_);
        QPointer<QWidget> editor(Editor);
        auto* delegado = const_cast<TDBGridDelegado*>(this);
        return [grid, editor, delegado] {
            if (!grid || !grid->dataSource_ || !grid->dataSource_->DataSet())
                return;
            fw::dataset::TDataSet* ds = grid->dataSource_->DataSet();
            if (editor)
                editor->setProperty(kPropiedadTecleado, true);
            if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
                return;
            // The row's before-edit step may say why it refuses in a box of
            // its own, which takes the focus: the editor stays open under
            // it, since the key that started all this is still being
            // handled inside it, and is closed here once refused.
            grid->empezandoEdicion_ = true;
            EjecutarProtegido([&] { grid->dataSource_->Edit(); });
            if (grid)
                grid->empezandoEdicion_ = false;
            if (editor && ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
                emit delegado->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        };
    }

    void setEditorData(QWidget* Editor, const QModelIndex& i) const override
    {
        // What the user has typed into an open cell stays: a refresh of the
        // rows (the row's edit starting, another field changing) does not
        // put the stored value back over it.
        if (Editor->property(kPropiedadTecleado).toBool())
            return;
        const QString texto = i.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            // The item of the list that holds the value is the current one:
            // an editable combo whose text is not its current item's picks
            // that item when the cell closes, as if the user had chosen it.
            if (const int item = combo->findText(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive); item >= 0)
                combo->setCurrentIndex(item);
            combo->setCurrentText(texto);
            // What the user types replaces the value, as in a text cell.
            if (QLineEdit* linea = combo->lineEdit())
                linea->selectAll();
        } else if (auto* linea = Editor->findChild<QLineEdit*>(QStringLiteral("TextoCelda")))
            linea->setText(texto);
        else
            QStyledItemDelegate::setEditorData(Editor, i);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Modelo, const QModelIndex& i) const override
    {
        QString texto;
        auto* combo = qobject_cast<QComboBox*>(Editor);
        auto* elipsis = combo ? nullptr : Editor->findChild<QLineEdit*>(QStringLiteral("TextoCelda"));
        if (combo)
            texto = combo->currentText();
        else if (elipsis)
            texto = elipsis->text();
        else if (auto* linea = qobject_cast<QLineEdit*>(Editor))
            texto = linea->text();
        // A cell only opened, whose text is still the field's own, writes
        // nothing when the view closes it (a move to another cell, a new
        // row): writing it would put the row in edit (or be refused on a
        // key column) for nothing the user did.
        if (Editor->property(kPropiedadSigueTecleo).toBool() && !Editor->property(kPropiedadTecleado).toBool()
            && texto == i.data(Qt::EditRole).toString())
            return;
        if (combo || elipsis)
            Modelo->setData(i, texto, Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(Editor, Modelo, i);
    }

    // The text box of an ellipsis cell lost the focus. The frame around
    // it never has the focus, so the view's own watch (a plain editor's
    // focus leaving takes its text in and closes it) never sees it go:
    // it is done here. Another control of the form, or the grid itself
    // (a click on another cell), ends the cell's editing with what was
    // typed in the row; another window (the "..." button's own dialog, a
    // message, another window of the program) leaves the cell open, as the
    // grid's enter and exit do.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        // The grid takes the focus from an editor that goes with the rows
        // under it, or a box of the row's before-edit step takes it while
        // the first key typed starts the row's edit: nothing of the editor
        // is taken in nor closed by that (the key's own handler is still
        // running in it).
        if ((grid_->soltandoEditor_ || grid_->empezandoEdicion_ || grid_->avisandoRechazo_)
            && Evento->type() == QEvent::FocusOut)
            return false;
        // Escape drops what the cell holds typed, and the row's edit with
        // it; the text of an ellipsis cell hands the key to its frame.
        if (Evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<const QKeyEvent*>(Evento);
            if (tecla->key() == Qt::Key_Escape && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                auto* editor = static_cast<QWidget*>(Objeto);
                if (Objeto->property(kPropiedadTextoElipsis).toBool())
                    editor = editor->parentWidget();
                if (editor)
                    grid_->EscapeEnEditor(editor, static_cast<QKeyEvent*>(Evento));
                return true;
            }
        }
        // Tab or Return over a text the cell's field refuses: told, and the
        // cell stays open on it.
        if (Evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(Evento)->key();
            if ((tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Return
                 || tecla == Qt::Key_Enter)
                && grid_->TecleadoRechazado(static_cast<QWidget*>(Objeto)))
                return true;
        }
        // Told by a property, not by its class: the box may be going away.
        if (!Objeto->property(kPropiedadTextoElipsis).toBool())
            return QStyledItemDelegate::eventFilter(Objeto, Evento);
        if (Evento->type() != QEvent::FocusOut)
            return false;
        QWidget* marco = static_cast<QWidget*>(Objeto)->parentWidget();
        const QWidget* foco = QApplication::focusWidget();
        // The view closing the cell itself (Tab, another row) gives the
        // focus back to the grid after it has taken the text in.
        if (!marco || marco != elipsis_ || marco->isHidden() || !foco || marco->isAncestorOf(foco)
            || !grid_->EnSuForma(foco))
            return false;
        TomarTecleado(marco);
        emit closeEditor(marco, QAbstractItemDelegate::NoHint);
        return false;
    }

    // The text typed into the open ellipsis cell goes into the field,
    // the cell left open: a post of the row is coming (TDataSource::
    // UpdateData) with the focus still in the cell.
    void TomarElipsisAbierta()
    {
        if (elipsis_ && !elipsis_->isHidden())
            TomarTecleado(elipsis_);
    }
    // The view closes Editor: it is no longer the open ellipsis cell.
    void AlCerrarEditor(const QWidget* Editor)
    {
        if (Editor == elipsis_)
            elipsis_ = nullptr;
    }

private:
    // Only what the user typed is taken in, once: an editor that was only
    // opened does not put the row in edit nor write its old text over a
    // value the "..." button gave the field meanwhile.
    void TomarTecleado(QWidget* Marco)
    {
        if (!Marco->property(kPropiedadTecleado).toBool())
            return;
        Marco->setProperty(kPropiedadTecleado, false);
        emit commitData(Marco);
    }

    TDBGrid* grid_;
    QPointer<QWidget> elipsis_; // the ellipsis cell's editor while it is open
};

TDBGrid::TDBGrid(QWidget* Parent) : QTableView(Parent), modelo_(new TDBGridModel(this))
{
    setModel(modelo_);
    delegado_ = new TDBGridDelegado(this);
    setItemDelegate(delegado_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::AlCambiarFilaVista);
    connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGrid::GuardarFocoDelEditor);
    if (auto* aplicacion = qobject_cast<QApplication*>(QCoreApplication::instance()))
        conexionFoco_ = connect(aplicacion, &QApplication::focusChanged, this, &TDBGrid::AlCambiarFoco);
}

TDBGrid::~TDBGrid()
{
    // The focus leaves the grid's widgets as they go: no exit of a grid
    // that is no more.
    disconnect(conexionFoco_);
}

bool TDBGrid::EsParteDeRejilla(const QWidget* Widget) const
{
    // A cell editor's list or menu is a window of its own whose parent is
    // the editor: the chain of parents is followed across windows.
    for (const QWidget* w = Widget; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

bool TDBGrid::EnSuForma(const QWidget* Widget) const
{
    const QWidget* ventana = Widget->window();
    return ventana->windowType() != Qt::Popup && ventana == window()
           && FormaDe(Widget) == FormaDe(this);
}

void TDBGrid::AlCambiarFoco(QWidget* Antes, QWidget* Ahora)
{
    // No focus at all: the program's window was left for another program.
    if (!Ahora)
        return;
    if (EsParteDeRejilla(Ahora)) {
        if (dentro_)
            return;
        dentro_ = true;
        focoAlEntrar_ = Antes && !EsParteDeRejilla(Antes) && EnSuForma(Antes) ? Antes : nullptr;
        if (OnEnter)
            EjecutarProtegido([this] { OnEnter(*this); });
        return;
    }
    if (!dentro_)
        return;
    // Another window (a message, a dialog, a lookup list, a menu, another
    // window of the program) is no exit: the focus comes back to the grid.
    if (!EnSuForma(Ahora))
        return;
    dentro_ = false;
    if (OnExit)
        EjecutarProtegido([this] { OnExit(*this); });
}

void TDBGrid::GuardarFocoDelEditor()
{
    // The rows change under an open cell editor (the row dropped by Escape,
    // the window's own cancel): the view hides the editor, and a hidden
    // widget hands the focus to the next control of the form, an exit the
    // user never asked for. The grid takes the focus first, as closing the
    // cell does; the editor itself goes as before, nothing taken from it.
    QWidget* foco = QApplication::focusWidget();
    if (state() != QAbstractItemView::EditingState || !foco || !viewport()->isAncestorOf(foco)
        || focusPolicy() == Qt::NoFocus)
        return;
    soltandoEditor_ = true;
    setFocus(Qt::OtherFocusReason);
    soltandoEditor_ = false;
}

void TDBGrid::EscapeEnEditor(QWidget* Editor, QKeyEvent* Evento)
{
    if (state() != QAbstractItemView::EditingState || indexWidget(currentIndex()) != Editor)
        return;
    // The cell closes first, what was typed thrown away; then the key goes
    // the way it goes without an editor, through the key handling of the
    // grid at hand and its window's handler: the row's edit is cancelled.
    SoltarEditorCancelado();
    keyPressEvent(Evento);
}

void TDBGrid::SoltarEditorCancelado()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // Nothing of it is taken in: not by the close, nor by the focus leaving
    // it. The view's close lets go of the editor's watch before it gives
    // the grid the focus; the text box of an ellipsis cell, which has the
    // focus inside its frame, gives it to the grid first (a hidden focus
    // would go to the next control of the form, an exit nobody asked for).
    editor->setProperty(kPropiedadTecleado, false);
    soltandoEditor_ = true;
    const QWidget* foco = QApplication::focusWidget();
    if (foco && foco != editor && editor->isAncestorOf(foco) && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    soltandoEditor_ = false;
}

bool TDBGrid::PuedeAnadirFilas() const
{
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    return AltaConTeclado && !ReadOnly && ds && ds->Active() && ds->CanModify() && dataSource_->AutoEdit
           && editTriggers() != QAbstractItemView::NoEditTriggers && ds->State() == TDataSetState::dsBrowse;
}

bool TDBGrid::EmpezarFilaTecleando(QKeyEvent* Evento)
{
    // A character typed into an empty grid starts its first row and goes to
    // the cell, as it would in a row that was there.
    const QString texto = Evento->text();
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (texto.isEmpty() || !texto.at(0).isPrint() || (Evento->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        || !PuedeAnadirFilas() || !ds->IsEmpty())
        return false;
    if (!EjecutarProtegido([&] { dataSource_->DataSet()->Append(); }) || modelo_->rowCount({}) == 0)
        return true;
    int columna = qMax(0, currentIndex().column());
    if (!(modelo_->flags(modelo_->index(0, columna)) & Qt::ItemIsEditable))
        columna = PrimeraColumnaEditable(0);
    const QModelIndex celda = modelo_->index(modelo_->Actual >= 0 ? modelo_->Actual : 0, columna);
    setCurrentIndex(celda);
    if (edit(celda, QAbstractItemView::AnyKeyPressed, Evento))
        return true;
    return true;
}

bool TDBGrid::EmpezarFilaConTab(QKeyEvent* Evento)
{
    // An empty grid shows no row, but it is a row the user types into as
    // into any other: Tab goes from its first column to its second one, as
    // it would in a row that was there, instead of leaving the grid for the
    // next control (where the keys meant for the row's next cell would go).
    // The row stays untouched until a key is typed into it.
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if ((Evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !PuedeAnadirFilas() || !ds->IsEmpty())
        return false;
    if (!EjecutarProtegido([&] { ds->Append(); }) || modelo_->rowCount({}) == 0)
        return true;
    const int fila = modelo_->Actual >= 0 ? modelo_->Actual : 0;
    int columna = PrimeraColumnaEditable(fila);
    for (int c = columna + 1; c < modelo_->columnCount({}); ++c)
        if (!isColumnHidden(c) && (modelo_->flags(modelo_->index(fila, c)) & Qt::ItemIsEditable)) {
            columna = c;
            break;
        }
    setCurrentIndex(modelo_->index(fila, columna));
    return true;
}

int TDBGrid::PrimeraColumnaEditable(int Fila) const
{
    for (int c = 0; c < modelo_->columnCount({}); ++c)
        if (modelo_->flags(modelo_->index(Fila, c)) & Qt::ItemIsEditable)
            return c;
    return 0;
}

void TDBGrid::mousePressEvent(QMouseEvent* Evento)
{
    clicBajoFilas_ = false;
    if (Evento->button() == Qt::LeftButton && EmpezarFilaConClic(Evento->position().toPoint())) {
        clicBajoFilas_ = true;
        Evento->accept();
        return;
    }
    QTableView::mousePressEvent(Evento);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* Evento)
{
    // The new row now lies under the pointer: the view must not take the
    // release as a click on its cell.
    if (std::exchange(clicBajoFilas_, false)) {
        Evento->accept();
        return;
    }
    QTableView::mouseReleaseEvent(Evento);
}

bool TDBGrid::EmpezarFilaConClic(const QPoint& Punto)
{
    // Only below rows that are there: an empty grid starts its first row
    // by the first key typed into it.
    const int filas = modelo_->rowCount({});
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (filas == 0 || !ds || !ds->Active() || Punto.y() < 0 || rowAt(Punto.y()) >= 0
        || Punto.y() < rowViewportPosition(filas - 1) + rowHeight(filas - 1))
        return false;
    const bool nueva = ds->State() == TDataSetState::dsInsert;
    if (!nueva
        && (!AltaConTeclado || ReadOnly || !ds->CanModify() || !dataSource_->AutoEdit
            || editTriggers() == QAbstractItemView::NoEditTriggers))
        return false;
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    // The row the user stands in is left as the arrow leaves the last row
    // (a new row typed is written first, an untouched one stays), through
    // the key handling of the grid at hand and its window's handler.
    if (!nueva && modelo_->Actual != filas - 1 && !EjecutarProtegido([&] { ds->Last(); })) {
        Refrescar();
        return true;
    }
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    keyPressEvent(&abajo);
    if (ds->State() == TDataSetState::dsInsert && modelo_->Actual >= 0)
        setCurrentIndex(modelo_->index(modelo_->Actual, PrimeraColumnaEditable(modelo_->Actual)));
    return true;
}

bool TDBGrid::TecleadoRechazado(QWidget* Editor)
{
    auto* linea = qobject_cast<QLineEdit*>(Editor);
    if (!linea || !Editor->property(kPropiedadTecleado).toBool() || state() != QAbstractItemView::EditingState)
        return false;
    const QModelIndex celda = currentIndex();
    fw::dataset::TField* campo = CampoDeColumna(celda.column());
    // A field that reads its text its own way says itself what it refuses.
    if (!campo || campo->OnSetText || !(fw::db::EsTipoNumerico(campo->DataType())
                                        || campo->DataType() == fw::db::TColumnKind::DateTime
                                        || campo->DataType() == fw::db::TColumnKind::Time))
        return false;
    const QString texto = linea->text();
    if (texto == celda.data(Qt::EditRole).toString())
        return false;
    // The message's box takes the focus from the cell for a while: the
    // cell is neither taken in nor closed by that.
    avisandoRechazo_ = true;
    const bool admitido = EjecutarProtegido([&] {
        fw::dataset::ComprobarCifrasTecleadas(*campo, texto,
                                              modelo_->headerData(celda.column(), Qt::Horizontal, Qt::DisplayRole).toString());
        static_cast<void>(fw::dataset::TField::ValorDeTextoTipo(texto, campo->DataType()));
    });
    avisandoRechazo_ = false;
    if (admitido)
        return false;
    linea->setFocus(Qt::OtherFocusReason);
    linea->selectAll();
    return true;
}

bool TDBGrid::FlechaEnEditor(QWidget* Editor, QKeyEvent* Evento)
{
    if (state() != QAbstractItemView::EditingState)
        return false;
    // A text the cell's field refuses keeps the cell open on it.
    if (TecleadoRechazado(Editor))
        return true;
    // What was typed goes into the row, as Tab and Return take it. An
    // editor only opened writes nothing: the same text written again would
    // run the field's change steps over the row.
    if (Editor->property(kPropiedadTecleado).toBool())
        commitData(Editor);
    // Closed where it stands (the column stays); then the arrow goes the
    // way it goes without an editor, through the key handling of the grid
    // at hand and its window's handler: the row moves, or past the last
    // row a new one starts.
    closeEditor(Editor, QAbstractItemDelegate::NoHint);
    keyPressEvent(Evento);
    return true;
}

void TDBGrid::SetDataSource(fw::dataset::TDataSource* Valor)
{
    for (const auto& c : conexiones_)
        disconnect(c);
    conexiones_.clear();
    dataSource_ = Valor;
    if (Valor) {
        // The text typed into an ellipsis cell still open is part of the
        // row that is about to be posted.
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::UpdateData, this,
                               [this] { delegado_->TomarElipsisAbierta(); });
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::EditCancel, this,
                               [this] { SoltarEditorCancelado(); });
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::DataChange, this, [this] { Refrescar(); });
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::StateChange, this, [this] { Refrescar(); });
        conexiones_ << connect(Valor, &fw::dataset::TDataSource::DataSetChanged, this, [this] { Refrescar(); });
    }
    Refrescar();
}

QList<TColumn> TDBGrid::Columns() const
{
    QList<TColumn> r = columns_;
    for (TColumn& c : r)
        c.Index = -1;
    const QHeaderView* cabecera = horizontalHeader();
    for (int i = 0; i < modelo_->Origen.size(); ++i)
        if (const int lugar = modelo_->Origen.at(i); lugar >= 0 && lugar < r.size())
            r[lugar].Index = cabecera->visualIndex(i);
    return r;
}

void TDBGrid::SetColumns(const QList<TColumn>& Valor)
{
    // The columns that say where they go are ordered among the places they
    // hold in the list; the others keep theirs.
    columns_ = Valor;
    QList<int> lugares;
    QList<TColumn> ordenadas;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).Index >= 0) {
            lugares << i;
            ordenadas << columns_.at(i);
        }
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const TColumn& a, const TColumn& b) { return a.Index < b.Index; });
    for (int k = 0; k < lugares.size(); ++k)
        columns_[lugares.at(k)] = ordenadas.at(k);
    modelo_->Poner({}, {}, {}, {});
    Refrescar();
}

const TColumn* TDBGrid::ColumnaDeVista(int Columna) const
{
    const int lugar = modelo_->Origen.value(Columna, -1);
    return lugar >= 0 && lugar < columns_.size() ? &columns_.at(lugar) : nullptr;
}

void TDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(*this);
}

int TDBGrid::FilasVisibles() const
{
    const int alto = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / alto);
}

int TDBGrid::FilaActual() const
{
    return modelo_->Actual;
}

TField* TDBGrid::CampoDeColumna(int Columna) const
{
    return modelo_->Campos.value(Columna);
}

void TDBGrid::Refrescar()
{
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!ds || dataSource_->State() == TDataSetState::dsInactive) {
        modelo_->Poner({}, {}, {}, {});
        return;
    }
    QList<TField*> campos;
    QList<int> origen;
    QStringList titulos;
    QList<int> anchos;
    const QFontMetrics medidas(font());
    auto anadir = [&](TField* campo, const QString& titulo, int ancho, int lugar) {
        campos << campo;
        origen << lugar;
        titulos << (titulo.isEmpty() ? campo->DisplayLabel : titulo);
        anchos << (ancho >= 0 ? ancho : medidas.horizontalAdvance(QLatin1Char('0')) * qMax(4, campo->DisplayWidth) + 8);
    };
    if (columns_.isEmpty()) {
        for (TField* campo : ds->Fields())
            if (campo->Visible)
                anadir(campo, QString(), -1, -1);
    } else {
        for (int i = 0; i < columns_.size(); ++i)
            if (const TColumn& c = columns_.at(i); c.Visible)
                if (TField* campo = ds->FindField(c.FieldName))
                    anadir(campo, c.BlankTitle ? QStringLiteral(" ") : c.Title, c.Width, i);
    }

    // The current row keeps its place in the view when it is still among
    // the rows shown; the view follows it to the edge otherwise.
    const int n = FilasVisibles();
    const int lugarAntes = modelo_->Actual;
    const QList<fw::dataset::TBookmark> marcasAntes = modelo_->Ventana.Marcas;
    fw::dataset::TVentanaFilas todas = ds->FilasAlrededor(n - 1, n - 1);
    int deseado = qMax(0, lugarAntes);
    if (todas.Actual >= 0) {
        const fw::dataset::TBookmark marca = todas.Marcas.at(todas.Actual);
        const int visto = marca.IsValid() ? static_cast<int>(marcasAntes.indexOf(marca)) : -1;
        if (visto >= 0)
            deseado = visto;
        else if (ds->Eof())
            deseado = n - 1;
        else if (ds->Bof())
            deseado = 0;
    }
    const int total = static_cast<int>(todas.Filas.size());
    int inicio = qBound(0, todas.Actual - deseado, qMax(0, total - n));
    inicio = qBound(qMax(0, todas.Actual - (n - 1)), inicio, qMax(0, todas.Actual));
    fw::dataset::TVentanaFilas ventana;
    ventana.Filas = todas.Filas.mid(inicio, n);
    ventana.Marcas = todas.Marcas.mid(inicio, n);
    ventana.Actual = todas.Actual >= 0 ? todas.Actual - inicio : -1;

    const bool columnasNuevas = campos != modelo_->Campos || origen != modelo_->Origen;
    // The column the user stands in, kept across a reset of the rows (a new
    // row dropped, a row added).
    const int columnaAntes = qMax(0, currentIndex().column());
    modelo_->Poner(campos, origen, titulos, ventana);
    if (columnasNuevas)
        for (int i = 0; i < anchos.size(); ++i)
            setColumnWidth(i, anchos.at(i));
    if (mostrada_ && !DisposicionUsuario && (columnasNuevas || (!ajustadaConFilas_ && !ventana.Filas.isEmpty())))
        AjustarColumnas();
    ColocarFijas();
    sincronizando_ = true;
    if (ventana.Actual >= 0) {
        const int columna = currentIndex().isValid() ? currentIndex().column() : columnaAntes;
        selectionModel()->setCurrentIndex(
            modelo_->index(ventana.Actual, qMin(columna, qMax(0, static_cast<int>(campos.size()) - 1))),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    sincronizando_ = false;
}

void TDBGrid::AlCambiarFilaVista(const QModelIndex& Actual, const QModelIndex&)
{
    if (sincronizando_ || !Actual.isValid() || modelo_->Actual < 0 || Actual.row() == modelo_->Actual)
        return;
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!ds)
        return;
    // A new row goes to its place once written: the row clicked is found
    // by its mark, not by how far it was from the new one.
    if (ds->State() == TDataSetState::dsInsert && Actual.row() < modelo_->Ventana.Marcas.size()) {
        const fw::dataset::TBookmark destino = modelo_->Ventana.Marcas.at(Actual.row());
        if (destino.IsValid()) {
            if (!EjecutarProtegido([&] {
                    TerminarFilaNuevaAntesDeMover();
                    ds->GotoBookmark(destino);
                }))
                Refrescar();
            return;
        }
    }
    const int distancia = Actual.row() - modelo_->Actual;
    if (!EjecutarProtegido([&] { ds->MoveBy(distancia); }))
        Refrescar();
}

void TDBGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Pista)
{
    delegado_->AlCerrarEditor(Editor);
    QTableView::closeEditor(Editor, Pista);
}

void TDBGrid::keyPressEvent(QKeyEvent* Evento)
{
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    // Tab passed on from a cell editor that does not take it itself (the
    // text of an ellipsis cell) past the last column: as from the grid.
    if (Evento->key() == Qt::Key_Tab && tabKeyNavigation()
        && (Evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && TabTrasUltimaColumna()) {
        Evento->accept();
        return;
    }
    if (!ds || !ds->Active() || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(Evento);
        return;
    }
    const int n = FilasVisibles();
    const auto mover = [this](const std::function<void()>& Paso) { MoverFilasConTecla(Paso); };
    switch (Evento->key()) {
    case Qt::Key_Tab:
        if (!EmpezarFilaConTab(Evento)) {
            QTableView::keyPressEvent(Evento);
            return;
        }
        break;
    case Qt::Key_Up:
        mover([&] { ds->Prior(); });
        break;
    case Qt::Key_Down:
        // Past the last row (or in an empty grid) the arrow starts a new row.
        // A new row at the end is no move of the dataset's: typed, it is
        // written first, as a move off it writes it; untouched, it stays.
        mover([&] {
            if (ds->State() == TDataSetState::dsInsert && ds->Eof()) {
                ds->UpdateRecord();
                if (!ds->Modified())
                    return;
                ds->Post();
            }
            ds->Next();
            if (ds->Eof() && Evento->modifiers() == Qt::NoModifier && PuedeAnadirFilas())
                ds->Append();
        });
        break;
    case Qt::Key_Insert:
        if ((Evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !PuedeAnadirFilas()) {
            QTableView::keyPressEvent(Evento);
            return;
        }
        mover([&] { ds->Append(); });
        break;
    case Qt::Key_PageUp:
        mover([&] { ds->MoveBy(-n); });
        break;
    case Qt::Key_PageDown:
        mover([&] { ds->MoveBy(n); });
        break;
    case Qt::Key_Escape:
        EjecutarProtegido([&] { ds->Cancel(); });
        break;
    default:
        if (EmpezarFilaTecleando(Evento)) {
            Evento->accept();
            return;
        }
        // A click on a cell of the selected row opens its editor only once
        // the time of a double click is over, and the view takes no key
        // meanwhile: a key typed right after the click would be lost. The
        // key stops that wait and opens the editor itself.
        if ((!Evento->text().isEmpty() || Evento->key() == Qt::Key_F2) && !(editTriggers() & CurrentChanged)
            && currentIndex().isValid())
            edit(currentIndex(), CurrentChanged, nullptr);
        QTableView::keyPressEvent(Evento);
        return;
    }
    Evento->accept();
}

void TDBGrid::MoverFilasConTecla(const std::function<void()>& Paso)
{
    EjecutarProtegido([&] {
        if (PasoTecla)
            PasoTecla(Paso);
        else
            Paso();
    });
}

bool TDBGrid::TabTrasUltimaColumna()
{
    const QModelIndex actual = currentIndex();
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    const int ultima = modelo_->columnCount({}) - 1;
    // A new row the user typed: the view would wrap to the first row, and
    // that move would drop it. Any other row goes as the view takes it.
    if (!ds || !ds->Active() || !actual.isValid() || ultima < 0 || actual.column() < ultima
        || ds->State() != TDataSetState::dsInsert || !ds->Modified())
        return false;
    // The last column is left for the first one as any Tab leaves a column,
    // on the row typed; then the row moves as the arrow moves it. The new
    // row's cell opens when the user types into it.
    setCurrentIndex(modelo_->index(actual.row(), 0));
    if (currentIndex().column() != 0)
        return true; // the window kept the cursor where it was
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    keyPressEvent(&abajo);
    if (const QModelIndex ahora = currentIndex(); ahora.isValid() && ahora.column() != 0)
        setCurrentIndex(modelo_->index(ahora.row(), 0));
    return true;
}

QModelIndex TDBGrid::moveCursor(CursorAction Accion, Qt::KeyboardModifiers Modificadores)
{
    // Tab in a cell editor: the row has moved already, and no editor opens
    // on the cell it stands in now.
    if (Accion == MoveNext && TabTrasUltimaColumna())
        return QModelIndex();
    return QTableView::moveCursor(Accion, Modificadores);
}

void TDBGrid::resizeEvent(QResizeEvent* Evento)
{
    QTableView::resizeEvent(Evento);
    Refrescar();
}

void TDBGrid::showEvent(QShowEvent* Evento)
{
    QTableView::showEvent(Evento);
    if (mostrada_)
        return;
    mostrada_ = true;
    if (!DisposicionUsuario)
        AjustarColumnas();
    ColocarFijas();
}

void TDBGrid::AjustarColumnas()
{
    // A long text (a memo, a description) widens its column only so far;
    // a title always fits.
    constexpr int kAnchoMaximoContenido = 300;
    const QFontMetrics medidasTitulo(horizontalHeader()->font());
    const QFontMetrics medidasCelda(font());
    const int filas = modelo_->rowCount({});
    for (int c = 0; c < modelo_->columnCount({}); ++c) {
        int ancho = medidasTitulo.horizontalAdvance(modelo_->Titulos.value(c)) + 16;
        for (int f = 0; f < filas; ++f) {
            const QString texto = modelo_->data(modelo_->index(f, c), Qt::DisplayRole).toString();
            ancho = qMax(ancho, qMin(kAnchoMaximoContenido, medidasCelda.horizontalAdvance(texto) + 12));
        }
        if (ancho > columnWidth(c))
            setColumnWidth(c, ancho);
    }
    if (filas > 0)
        ajustadaConFilas_ = true;
    ColocarFijas();
}

void TDBGrid::SetColumnasFijas(int Numero)
{
    numeroFijas_ = qMax(0, Numero);
    if (numeroFijas_ > 0 && !fijas_) {
        fijas_ = new QTableView(this);
        fijas_->setObjectName(QStringLiteral("VistaColumnasFijas"));
        fijas_->setModel(modelo_);
        fijas_->setSelectionModel(selectionModel());
        fijas_->setItemDelegate(itemDelegate());
        fijas_->setSelectionBehavior(selectionBehavior());
        fijas_->setSelectionMode(selectionMode());
        fijas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fijas_->setFocusPolicy(Qt::NoFocus);
        fijas_->setFrameShape(QFrame::NoFrame);
        fijas_->verticalHeader()->hide();
        fijas_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fijas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fijas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->stackUnder(fijas_);
        connect(fijas_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
        connect(fijas_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
        connect(fijas_, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ColocarFijas(); });
        connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { ColocarFijas(); });
    }
    ColocarFijas();
}

void TDBGrid::ColocarFijas()
{
    if (!fijas_)
        return;
    const int columnas = modelo_->columnCount({});
    fijas_->setVisible(numeroFijas_ > 0 && columnas > 0);
    if (!fijas_->isVisibleTo(this))
        return;
    fijas_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    fijas_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    int ancho = 0;
    for (int c = 0; c < columnas; ++c) {
        const bool fija = c < numeroFijas_;
        fijas_->setColumnHidden(c, !fija);
        if (fija) {
            fijas_->setColumnWidth(c, columnWidth(c));
            ancho += columnWidth(c);
        }
    }
    fijas_->setGeometry(frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), frameWidth(),
                        ancho, horizontalHeader()->height() + viewport()->height());
}

QVariant TDBGrid::ValorEnFila(int Fila, const QString& NombreCampo) const
{
    fw::dataset::TDataSet* ds = dataSource_ ? dataSource_->DataSet() : nullptr;
    if (!ds || Fila < 0 || Fila >= modelo_->Ventana.Filas.size())
        return QVariant();
    fw::dataset::TField* campo = ds->FindField(NombreCampo);
    if (!campo)
        return QVariant();
    return ds->LeerEnFila(modelo_->Ventana.Filas.at(Fila), [campo] { return campo->Value(); });
}

TColumn Columna(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura)
{
    TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.BlankTitle = Titulo.isEmpty();
    c.Width = Ancho;
    c.ReadOnly = SoloLectura;
    return c;
}

} // namespace fw::ui
