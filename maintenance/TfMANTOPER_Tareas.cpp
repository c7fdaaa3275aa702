// The task grid of the operations master: the tasks of the operation on
// screen, numbered in steps of 10, checked on leaving a column and on
// saving, deleted with Ctrl+Del, a supplier looked up with a double click,
// and the tasks of one operation pasted into another.
#include "maintenance/TfMANTOPER.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/PantallasMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfMantOperTareas {

const QString kNoExterna = QStringLiteral("¡La operación no es externa!");
const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");

} // namespace tfMantOperTareas

// ------------------------------------------------------------ components

void TfMANTOPER::CrearRejillaTareas()
{
    // The lookup tables first: the task rows read supplier names from the
    // moment they are shown.
    Proveedor = new TZRBTable(this);
    Proveedor->setObjectName(QStringLiteral("Proveedor"));
    Proveedor->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Proveedor->SetTableName(QStringLiteral("PROVEEDR"));
    Proveedor->SetReadOnly(true);
    Tarea = new TZRBTable(this);
    Tarea->setObjectName(QStringLiteral("Tarea"));
    Tarea->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Tarea->SetTableName(QStringLiteral("PMTAREA"));
    Tarea->SetReadOnly(true);

    Table2 = new TZRBTable(this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table2->SetTableName(QStringLiteral("PMTAREA"));
    Table2->CreateField(QStringLiteral("NombreProveedor"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    // Its master is set once the tables are open (TrasCrear): the range
    // needs the table on its connection.
    Table2->SetMasterFields(QStringLiteral("CodigoOperacion"));
    DataSource2 = new TZRBDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(Table2);
    DataSource2->AutoEdit = true;

    DBGrid = new TZRBDBGrid(TabTareas);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DataSource2);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid->setTabKeyNavigation(true);
    DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));
    using pantallasMantenimiento::ColumnaRejilla;
    fw::ui::TColumn tipo = ColumnaRejilla("Tipo", QStringLiteral("Tipo"), 80);
    tipo.PickList = QStringList{mantenimiento::kInterna, mantenimiento::kExterna};
    fw::ui::TColumn nombre = ColumnaRejilla("NombreProveedor", QStringLiteral("Nombre Proveedor"), 220);
    nombre.ReadOnly = true;
    DBGrid->SetColumns({ColumnaRejilla("NumeroTarea", QStringLiteral("Nº Tarea"), 60),
                        ColumnaRejilla("Descripcion", QStringLiteral("Descripción Tarea"), 260), tipo,
                        ColumnaRejilla("CodigoProveedor", QStringLiteral("Cód. Proveedor"), 90), nombre});
    auto* disposicion = new QVBoxLayout(TabTareas);
    disposicion->setContentsMargins(2, 2, 2, 2);
    disposicion->addWidget(DBGrid);

    PopupMenuTareas = new QMenu(this);
    PopupMenuTareas->setObjectName(QStringLiteral("PopupMenuTareas"));
    CopiarTareasYMateriales1 = PopupMenuTareas->addAction(QStringLiteral("&Copiar"));
    CopiarTareasYMateriales1->setObjectName(QStringLiteral("CopiarTareasYMateriales1"));
    PegarTareas1 = PopupMenuTareas->addAction(QStringLiteral("Pegar Tareas"));
    PegarTareas1->setObjectName(QStringLiteral("PegarTareas1"));
    connect(CopiarTareasYMateriales1, &QAction::triggered, this,
            [this] { CopiarTareasYMateriales1Click(CopiarTareasYMateriales1); });
    connect(PegarTareas1, &QAction::triggered, this, [this] { PegarTareas1Click(PegarTareas1); });
    DBGrid->SetPopupMenu(PopupMenuTareas);
}

void TfMANTOPER::EnlazarEventosTareas()
{
    Table2->OnNewRecord = [this](TDataSet&) { TableNewRecord(Table2); };
    Table2->BeforePost = [this](TDataSet&) { TableBeforePost(Table2); };
    Table2->AfterPost = [this](TDataSet&) { TableAfterPost(Table2); };
    Table2->BeforeEdit = [this](TDataSet&) { Table2BeforeEdit(Table2); };
    Table2->AfterInsert = [this](TDataSet&) {
        QPointer<TfMANTOPER> yo(this);
        QMetaObject::invokeMethod(
            this,
            [yo] {
                if (yo)
                    yo->SeleccionarColumnaTarea(ColNumeroTarea);
            },
            Qt::QueuedConnection);
    };
    Table2->OnCalcFields = [this](TDataSet&) { Table2CalcFields(Table2); };
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    Table1->AfterScroll = [this](TDataSet&) { Table1AfterScroll(Table1); };
    connect(DataSource2, &fw::dataset::TDataSource::StateChange, this, [this] { EstadoTareasCambiado(); });
    DBGrid->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBGridKeyDown(Sender, Key, Shift);
    };
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(DBGrid); });
    DBGrid->OnEnter = [this](fw::ui::TDBGrid&) { DBGridEnter(DBGrid); };
    DBGrid->Loaded();
    DataSource2->Loaded();
    Table2->Loaded();
}

// A task being typed keeps the form in its editing state, as the operation
// does.
void TfMANTOPER::EstadoTareasCambiado()
{
    const bool editando =
        EditandoTareas() || Table1->State() == TDataSetState::dsEdit || Table1->State() == TDataSetState::dsInsert;
    ActivarControlesEdicion(editando);
}

int TfMANTOPER::ColumnaTareaActual() const
{
    return DBGrid->currentIndex().isValid() ? DBGrid->currentIndex().column() : ColNumeroTarea;
}

void TfMANTOPER::SeleccionarColumnaTarea(int Columna)
{
    QAbstractItemModel* modelo = DBGrid->model();
    if (!modelo || Columna < 0 || Columna >= modelo->columnCount() || modelo->rowCount() == 0)
        return;
    const int fila = qMax(0, DBGrid->FilaActual());
    fSeleccionandoColumna = true;
    DBGrid->selectionModel()->setCurrentIndex(modelo->index(qMin(fila, modelo->rowCount() - 1), Columna),
                                              QItemSelectionModel::ClearAndSelect);
    fSeleccionandoColumna = false;
}

// ------------------------------------------------------------ entering and leaving columns

void TfMANTOPER::DBGridEnter(QObject*)
{
    if (fEntrandoRejilla)
        return;
    fEntrandoRejilla = true;
    Proteger([this] {
        const TDataSetState estado = Table1->State();
        if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
            return;
        // Tasks hang on a stored operation: it is saved before the first
        // task is typed. An operation without its code is no operation.
        if (estado == TDataSetState::dsInsert && EditCodigoOperacion->text().trimmed().isEmpty()) {
            Table1->Cancel();
            return;
        }
        Table1->UpdateRecord();
        if (!ValidarDatos() || !GrabarTabla(Table1)) {
            SetActiveControl(EditDescripcion);
            return;
        }
        SeleccionarColumnaTarea(ColNumeroTarea);
    });
    fEntrandoRejilla = false;
}

void TfMANTOPER::DBGridColExit(QObject*)
{
    Proteger([this] {
        if (!ColumnaTareaPuedeDejarse(ColumnaTareaActual()))
            fw::dataset::Abort();
    });
}

bool TfMANTOPER::ColumnaTareaPuedeDejarse(int Columna)
{
    return ValidarDatos(Columna);
}

void TfMANTOPER::AlCambiarCeldaTarea(const QModelIndex& Actual, const QModelIndex& Anterior)
{
    if (fSeleccionandoColumna || fValidandoColumna || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column())
        return;
    fValidandoColumna = true;
    bool permitido = true;
    Proteger([&] { permitido = ColumnaTareaPuedeDejarse(Anterior.column()); });
    fValidandoColumna = false;
    if (permitido)
        return;
    // The user stays in the column once the grid has finished moving.
    QPointer<TfMANTOPER> yo(this);
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this,
        [yo, columna] {
            if (yo)
                yo->SeleccionarColumnaTarea(columna);
        },
        Qt::QueuedConnection);
}

// A task with a supplier is done outside, by a supplier that exists.
bool TfMANTOPER::ComprobarProveedorTarea()
{
    const int codigo = Table2->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    if (codigo == 0)
        return true;
    if (Table2->FieldByName(QStringLiteral("Tipo"))->AsString() != mantenimiento::kExterna) {
        MensajeAviso(tfMantOperTareas::kNoExterna);
        return false;
    }
    const bool existe = Proveedor->Active()
                            ? !Proveedor->Lookup(QStringLiteral("Codigo"), codigo, QStringLiteral("Codigo")).isNull()
                            : !maestrosMantenimiento::ValorConsulta(
                                   QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"), {codigo})
                                   .isNull();
    if (!existe) {
        MensajeAviso(TextoNoExisteProveedor());
        return false;
    }
    return true;
}

// A column that offers a list takes one of its items. Leaving a column
// checks that column; a post checks every column of the row, wherever the
// cursor stands, so that no value typed elsewhere slips through.
bool TfMANTOPER::ComprobarListasTarea(int Columna)
{
    const QList<fw::ui::TColumn> columnas = DBGrid->Columns();
    for (int i = 0; i < columnas.size(); ++i) {
        const fw::ui::TColumn& columna = columnas.at(i);
        if ((Columna >= 0 && i != Columna) || columna.PickList.isEmpty())
            continue;
        const TField* campo = Table2->FindField(columna.FieldName);
        if (!campo)
            continue;
        const QString texto = campo->AsString();
        if (columna.PickList.contains(texto, Qt::CaseSensitive))
            continue;
        MensajeAviso(QStringLiteral("¡ El valor \"") + texto + QStringLiteral("\" de la columna \"") + columna.Title
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the task rows

void TfMANTOPER::TableNewRecord(QObject*)
{
    // The row already names its operation (the master's link): the next
    // number among that operation's tasks.
    const int numero = ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 10, -1, -1) : 10;
    Table2->FieldByName(QStringLiteral("NumeroTarea"))->SetAsInteger(numero);
    Table2->FieldByName(QStringLiteral("Tipo"))->SetAsString(mantenimiento::kInterna);
}

void TfMANTOPER::TableBeforePost(QObject*)
{
    fEstadoAnteriorTarea = Table2->State();
    if (!ValidarDatos())
        fw::dataset::Abort();
}

void TfMANTOPER::TableAfterPost(QObject*)
{
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->DataSetAfterPostStandard(*Table2);
    if (fEstadoAnteriorTarea == TDataSetState::dsInsert && !fPegando)
        ProgramarNuevaTarea();
}

// Entry goes on in a new task once the post in course is over (a post that
// a move of the grid asked for must end its move first).
void TfMANTOPER::ProgramarNuevaTarea()
{
    if (fNuevaTareaPendiente)
        return;
    fNuevaTareaPendiente = true;
    QPointer<TfMANTOPER> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (!yo)
                return;
            yo->fNuevaTareaPendiente = false;
            if (yo->Table2->State() == TDataSetState::dsBrowse && yo->Table1->State() == TDataSetState::dsBrowse
                && !TModuloDatos::EsTablaVacia(yo->Table1))
                yo->Proteger([&] {
                    yo->SetActiveControl(yo->DBGrid);
                    yo->Table2->Append();
                });
        },
        Qt::QueuedConnection);
}

void TfMANTOPER::Table2BeforeEdit(QObject*)
{
    // The number is the task's key: it is given when the task is made and
    // never typed over.
    if (DBGrid->hasFocus() && ColumnaTareaActual() == ColNumeroTarea) {
        MensajeAviso(TextoNoModificarClave());
        fw::dataset::Abort();
    }
}

void TfMANTOPER::Table2CalcFields(QObject*)
{
    TField* nombre = Table2->FieldByName(QStringLiteral("NombreProveedor"));
    if (Table2->FieldByName(QStringLiteral("Tipo"))->AsString() != mantenimiento::kExterna) {
        nombre->SetValue(QVariant());
        return;
    }
    const int codigo = Table2->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const QVariant valor = Proveedor->Active()
                               ? Proveedor->Lookup(QStringLiteral("Codigo"), codigo, QStringLiteral("Nombre"))
                               : maestrosMantenimiento::ValorConsulta(
                                   QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), {codigo});
    nombre->SetValue(valor.isNull() ? QVariant() : QVariant(valor.toString()));
}

// ------------------------------------------------------------ keys and double click

void TfMANTOPER::DBGridKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // The grid's own delete never runs: the line goes as the form deletes.
        Key = 0;
        Proteger([this] { EliminarTarea(); });
        return;
    }
    // Insert adds a task, as the other detail grids add their rows; so does
    // the down arrow past the last task (the grid hands it over only there),
    // the first task of an operation included.
    const bool alFinal = Key == Qt::Key_Down && Table2->State() == TDataSetState::dsBrowse && Table2->Eof();
    if (mods == Qt::NoModifier && (Key == Qt::Key_Insert || alFinal)) {
        Key = 0;
        Proteger([this] { AgregarTarea(); });
    }
}

void TfMANTOPER::AgregarTarea()
{
    // Tasks hang on a stored operation: one being typed is saved first, as
    // entering the grid does.
    auto editandoOperacion = [this] {
        return Table1->State() == TDataSetState::dsEdit || Table1->State() == TDataSetState::dsInsert;
    };
    if (editandoOperacion())
        DBGridEnter(DBGrid);
    if (editandoOperacion() || EditandoTareas() || TModuloDatos::EsTablaVacia(Table1) || !Table2->Active())
        return;
    SetActiveControl(DBGrid);
    Table2->Append();
}

void TfMANTOPER::EliminarTarea()
{
    if (EditandoTareas() || TModuloDatos::EsTablaVacia(Table2))
        return;
    QString respuesta;
    MensajeConfirmacion(tfMantOperTareas::kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    try {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->EliminarRegistroStandard(*Table2);
        else
            Table2->Delete();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a before-delete handler refused and said why");
    } catch (const std::exception&) {
        MensajeAviso(TextoLineaNoEliminada());
    }
}

void TfMANTOPER::DBGridDblClick(QObject*)
{
    Proteger([this] {
        if (!EditandoTareas()) {
            if (TModuloDatos::EsTablaVacia(Table2))
                return;
            try {
                Table2->Edit();
            } catch (const fw::dataset::EAbort&) {
                return;
            } catch (const std::exception&) {
                MensajeAviso(TextoRegistroBloqueado());
                return;
            }
        }
        if (ColumnaTareaActual() != ColCodigoProveedor)
            return;
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            Table2->FieldByName(QStringLiteral("CodigoProveedor"))->SetAsString(elegido->first());
    });
}

// ------------------------------------------------------------ copy and paste

void TfMANTOPER::CopiarTareasYMateriales1Click(QObject*)
{
    if (TModuloDatos::EsTablaVacia(Table1))
        return;
    CodigoOperacionCopia = Table1->FieldByName(QStringLiteral("CodigoOperacion"))->AsString();
    PegarTareas1->setEnabled(true);
}

void TfMANTOPER::PegarTareas1Click(QObject*)
{
    Proteger([this] {
        if (CodigoOperacionCopia.isEmpty() || TModuloDatos::EsTablaVacia(Table1))
            return;
        Table2->Cancel();
        const QVariant destino = Table1->FieldByName(QStringLiteral("CodigoOperacion"))->Value();
        // The source's tasks, in key order, read before any is written.
        QList<QList<QPair<QString, QVariant>>> tareas;
        Tarea->SetRange({CodigoOperacionCopia}, {CodigoOperacionCopia});
        Tarea->RecorrerFilas([&] {
            QList<QPair<QString, QVariant>> valores;
            for (const TField* campo : Tarea->Fields())
                if (!campo->Calculated()
                    && campo->FieldName().compare(QLatin1String("CodigoOperacion"), Qt::CaseInsensitive) != 0)
                    valores.append({campo->FieldName(), campo->Value()});
            tareas.append(valores);
            return true;
        });
        Tarea->CancelRange();
        fPegando = true;
        for (const auto& valores : tareas) {
            QString numero;
            try {
                Table2->Append();
                Table2->FieldByName(QStringLiteral("CodigoOperacion"))->SetValue(destino);
                for (const auto& [nombre, valor] : valores) {
                    TField* campo = Table2->FieldByName(nombre);
                    campo->SetValue(valor);
                    if (nombre.compare(QLatin1String("NumeroTarea"), Qt::CaseInsensitive) == 0)
                        numero = campo->AsString();
                }
                Table2->Post();
            } catch (const std::exception&) {
                MensajeAviso(QStringLiteral("¡Se ha producido un error al grabar la tarea ") + numero
                             + QStringLiteral("!"));
                fw::dataset::CancelarTrasFallo(Table2);
            }
        }
        fPegando = false;
        Table2->Refresh();
    });
}
