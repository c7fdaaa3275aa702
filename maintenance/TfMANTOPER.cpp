// The maintenance operations master: components, creation, the header of
// the operation, saving, deleting and closing.
#include "maintenance/TfMANTOPER.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Excepciones.h"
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
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfMantOper {

// Edits a maintenance operation together with its tasks: Table1 holds the operation and Table2,
// tied to it as its detail, the tasks. TrasCrear ties the two and points the accept, cancel and
// delete controls at routines that act on both. Accepting moves the typed text into the rows,
// checks it with ValidarDatos and posts the tasks before the operation. Deleting asks first, and
// Table1BeforeDelete clears the tasks ahead of their operation. Whether either table is in edit or
// insert state decides what the form lets the user do.
const QString kPreguntaEliminarOperacion =
    QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kErrorEliminandoTareas = QStringLiteral("¡ Se ha producido un error eliminando el registro !");
const QString kImposibleModificar =
    QStringLiteral("¡ Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario. !");
const QString kNoGrabado = QStringLiteral("¡ El registro no ha sido grabado !");

bool EditandoOperacion(const TDataSet* Tabla)
{
    // A null table counts as not being edited.
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfMantOper

TfMANTOPER::TfMANTOPER(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fMANTOPER"), Titulo(), QStringLiteral("PMCODOP"),
                        Parent)
{
    RepintarAlActivar = true;
    CrearCabecera();
    CrearRejillaTareas();
    EnlazarEventosTareas();
    // Needs CrearCabecera to have run, as the edit is created there.
    SetCampoClave(EditCodigoOperacion);
    resize(760, 560);
    FormCreate();
}

TfMANTOPER::~TfMANTOPER()
{
    // The tables close as the form's children go: nothing of the form may
    // follow their states by then.
    disconnect(DataSource2, nullptr, this, nullptr);
    Table2->OnCalcFields = nullptr;
}

void TfMANTOPER::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(6);
    DisposicionCliente()->addLayout(rejilla);
    // Read, and taken by Tab, row after row: the code and its description,
    // the periodicity and its unit, the two flags.
    paginasFicha::TPaginaCampos p{AreaCliente(), rejilla, DataSource1};
    EditCodigoOperacion = p.Enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigoOperacion", "CodigoOperacion");
    EditDescripcion = p.Enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    EditPeriodicidad = p.Enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditPeriodicidad", "Periodicidad");
    EditUnidadPeriodicidad =
        p.Enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditUnidadPeriodicidad", "UnidadPeriodicidad");
    EditOperacionSeguridad =
        p.Enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditOperacionSeguridad", "OperacionSeguridad");
    EditOperacionReforma =
        p.Enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditOperacionReforma", "OperacionReforma");
    // The drop-downs propose; what is typed there is kept as typed.
    EditUnidadPeriodicidad->setEditable(true);
    EditUnidadPeriodicidad->SetItems(mantenimiento::UnidadesPeriodicidad());
    for (fw::ui::TDBComboBox* sino : {EditOperacionSeguridad, EditOperacionReforma}) {
        sino->setEditable(true);
        sino->SetItems({QStringLiteral("SI"), QStringLiteral("NO")});
    }
    EditCodigoOperacion->setMaximumWidth(120);
    EditPeriodicidad->setMaximumWidth(120);
    for (fw::ui::TDBComboBox* corto : {EditUnidadPeriodicidad, EditOperacionSeguridad, EditOperacionReforma})
        corto->setMaximumWidth(140);
    p.Poner(QStringLiteral("Código Operación"), EditCodigoOperacion, 0, 0);
    p.Poner(QStringLiteral("Descripción"), EditDescripcion, 0, 2);
    p.Poner(QStringLiteral("Periodicidad"), EditPeriodicidad, 1, 0);
    p.Poner(QStringLiteral("Unidad"), EditUnidadPeriodicidad, 1, 2);
    p.Poner(QStringLiteral("Es de Seguridad"), EditOperacionSeguridad, 2, 0);
    p.Poner(QStringLiteral("Es Reforma"), EditOperacionReforma, 2, 2);
    // The spare width goes to column 3; the others keep to what they hold.
    rejilla->setColumnStretch(3, 1);
    // Leaving a drop-down runs the form's data check.
    for (fw::ui::TDBComboBox* combo : {EditUnidadPeriodicidad, EditOperacionSeguridad, EditOperacionReforma})
        maestrosMantenimiento::AlSalir(combo, [this, combo] { ValidacionWinControl(combo); });

    auto* fila = new QHBoxLayout();
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabTareas = new QWidget(PageControl1);
    TabTareas->setObjectName(QStringLiteral("TabTareas"));
    TabDescripcionAmpliada = new QWidget(PageControl1);
    TabDescripcionAmpliada->setObjectName(QStringLiteral("TabDescripcionAmpliada"));
    PageControl1->addTab(TabTareas, QStringLiteral("Tareas"));
    PageControl1->addTab(TabDescripcionAmpliada, QStringLiteral("Descripción Ampliada"));
    // Shares the pages with the tasks but belongs to the operation's row: p ties it to
    // DataSource1, like the header fields.
    MemoDescripcionAmpliada =
        p.Enlazar(new fw::ui::TDBMemo(TabDescripcionAmpliada), "MemoDescripcionAmpliada", "DescripcionAmpliada");
    auto* dispMemo = new QVBoxLayout(TabDescripcionAmpliada);
    dispMemo->addWidget(MemoDescripcionAmpliada);
    pbDocumentacionElectronica = new QToolButton(AreaCliente());
    pbDocumentacionElectronica->setObjectName(QStringLiteral("pbDocumentacionElectronica"));
    pbDocumentacionElectronica->setToolTip(QStringLiteral("Acceso a la Documentación Electrónica"));
    pbDocumentacionElectronica->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ConectarBoton(pbDocumentacionElectronica, QStringLiteral("pbDocumentacionElectronicaClick"));
    fila->addWidget(PageControl1, 1);
    fila->addWidget(pbDocumentacionElectronica, 0, Qt::AlignTop);
    DisposicionCliente()->addLayout(fila, 1);
}

void TfMANTOPER::TrasCrear()
{
    // The tasks shown are those of the operation on screen.
    Proteger([this] { Table2->SetMasterSource(DataSource1); });
    TMDMantenimiento::LimitarContadores(*Table1);
    PegarTareas1->setEnabled(false);
    // Chosen before currentChanged is connected, so that this first selection does not run
    // PageControl1Change.
    PageControl1->setCurrentWidget(TabTareas);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    // The connection is to the selection model the grid has now; giving the grid another model
    // later would leave it behind.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfMANTOPER::AlCambiarCeldaTarea);
    // Accept, cancel and delete act on the operation and its tasks.
    maestrosMantenimiento::RedirigirBoton(pbConforme, this, [this] { Proteger([this] { GrabarOperacionYTareas(); }); });
    // One routine for the button and the menu item. The task is dropped before the operation it
    // hangs from.
    auto cancelar = [this] {
        Proteger([this] {
            Table2->Cancel();
            Table1->Cancel();
        });
    };
    maestrosMantenimiento::RedirigirBoton(pbCancelar, this, cancelar);
    maestrosMantenimiento::RedirigirItem(CancelarEdicion1, this, cancelar);
    // Not wrapped in Proteger as the others are, because EliminarOperacion does that itself.
    maestrosMantenimiento::RedirigirBoton(pbEliminar, this, [this] { EliminarOperacion(); });
    maestrosMantenimiento::RedirigirItem(Eliminar1, this, [this] { EliminarOperacion(); });
}

void TfMANTOPER::RellenarCamposFijos()
{
    // Starting values: "NO" is one of the two answers the drop-downs propose, and the period is 1
    // of the unit kAnios.
    Table1->FieldByName(QStringLiteral("OperacionSeguridad"))->SetAsString(QStringLiteral("NO"));
    Table1->FieldByName(QStringLiteral("OperacionReforma"))->SetAsString(QStringLiteral("NO"));
    Table1->FieldByName(QStringLiteral("Periodicidad"))->SetAsFloat(1);
    Table1->FieldByName(QStringLiteral("UnidadPeriodicidad"))->SetAsString(mantenimiento::kAnios);
}

bool TfMANTOPER::EditandoTareas() const
{
    return tfMantOper::EditandoOperacion(Table2);
}

// ------------------------------------------------------------ data check

bool TfMANTOPER::ValidarDatos(int Columna)
{
    // With neither table being edited there is nothing to check.
    if (!tfMantOper::EditandoOperacion(Table1) && !EditandoTareas())
        return true;
    // On the way to Cancel a wrong value must not hold the user back, so the check passes. The
    // supplier's name column passes too, without a check.
    if (ActiveControl() == pbCancelar || Columna == ColNombreProveedor)
        return true;
    // The header of an operation has no rule of its own: its drop-downs
    // take what is typed.
    if (!EditandoTareas())
        return true;
    // A negative column stands for no cell in particular and has the supplier checked as well; a
    // given column has it checked only if it is the supplier's code.
    if ((Columna < 0 || Columna == ColCodigoProveedor) && !ComprobarProveedorTarea())
        return false;
    return ComprobarListasTarea(Columna);
}

// ------------------------------------------------------------ saving

bool TfMANTOPER::GrabarTabla(TZRBTable* Tabla)
{
    // A table that is not being edited counts as saved, so GrabarOperacionYTareas can go through
    // when just one of the two has changes.
    if (!tfMantOper::EditandoOperacion(Tabla))
        return true;
    // Taken before Post, which may change the state; the message below depends on it.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        // The entry stays on screen, with the reason, to be put right.
        const TTraduccionExcepcion t = TraducirExcepcion(std::current_exception());
        // A failed insert says the record was not saved, a failed edit that it could not be
        // modified. The translated reason follows after "Motivo:" when there is one.
        const QString aviso = insertando ? tfMantOper::kNoGrabado : tfMantOper::kImposibleModificar;
        MensajeAviso(t.Texto.isEmpty() ? aviso : aviso + QStringLiteral(" Motivo: ") + t.Texto);
        return false;
    }
    return true;
}

bool TfMANTOPER::GrabarOperacionYTareas()
{
    // The text still in a control belongs to the row it shows.
    Table1->UpdateRecord();
    Table2->UpdateRecord();
    // Has to follow the two UpdateRecord calls, or it would check the rows without the text just
    // typed.
    if (!ValidarDatos())
        return false;
    // A refused task stops here and leaves the operation unposted. The reverse does not hold: if
    // the operation is refused afterwards, nothing here takes back the task already posted.
    if (!GrabarTabla(Table2))
        return false;
    return GrabarTabla(Table1);
}

// ------------------------------------------------------------ deleting

void TfMANTOPER::EliminarOperacion()
{
    Proteger([this] {
        // While the operation is being edited, or with no rows, the request is dropped without a
        // message.
        if (tfMantOper::EditandoOperacion(Table1) || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(tfMantOper::kPreguntaEliminarOperacion, QStringLiteral("NO"), respuesta);
        // Anything but an exact "SI" keeps the record, including an answer left empty.
        if (respuesta != QLatin1String("SI"))
            return;
        // Drops a task still being typed, so that Table2 is not in the middle of an edit when the
        // deletion starts. The stored tasks are left to Table1BeforeDelete.
        Table2->Cancel();
        try {
            // The standard service does the deletion if there is an instance of it; otherwise the
            // table deletes its own row.
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->EliminarRegistroStandard(*Table1);
            else
                Table1->Delete();
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("a before-delete handler refused and said why");
        } catch (const std::exception&) {
            MensajeAviso(TextoRegistroNoEliminable());
        }
        // Done whether the deletion worked or not, as tasks may have gone in either case.
        Table2->Refresh();
    });
}

void TfMANTOPER::Table1BeforeDelete(QObject*)
{
    // The tasks go first, one by one; one that cannot go is told once and
    // the rest stay, and the operation's delete goes on.
    QVariantList numeros;
    // The numbers are noted first and the rows deleted afterwards, since deleting during the walk
    // would change the rows being walked. Returning true goes on to the next row.
    Table2->RecorrerFilas([&] {
        numeros << Table2->FieldByName(QStringLiteral("NumeroTarea"))->Value();
        return true;
    });
    const QVariant codigo = Table1->FieldByName(QStringLiteral("CodigoOperacion"))->Value();
    // Keeps the grid from following each search and deletion; EnableControls below has to undo it.
    Table2->DisableControls();
    // The try wraps the whole loop, so the first failure ends it: with tasks 1, 2 and 3 and a
    // failure at 2, task 1 is gone and 2 and 3 stay. Catching it here also lets EnableControls
    // run.
    try {
        for (const QVariant& numero : numeros)
            if (Table2->FindKey({codigo, numero}))
                Table2->Delete();
    } catch (const std::exception&) {
        MensajeAviso(tfMantOper::kErrorEliminandoTareas);
    }
    Table2->EnableControls();
    // The standard step for the operation comes after its tasks have been dealt with.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->DataSetBeforeDeleteStandard(*Table1);
}

// ------------------------------------------------------------ keys, pages, closing

void TfMANTOPER::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Keys of the numeric pad carry a modifier of their own; without it they count as plain keys.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_F6 && mods == Qt::NoModifier) {
        // Key 0 marks the key as used, and the return keeps the base form from acting on it as
        // well.
        Key = 0;
        EliminarOperacion();
        return;
    }
    if (Key == Qt::Key_Escape && mods == Qt::NoModifier && EditandoTareas()) {
        // Esc drops what is being typed, the task and the operation alike.
        Key = 0;
        Proteger([this] {
            Table2->Cancel();
            Table1->Cancel();
        });
        return;
    }
    // Everything else goes to the base form with its modifiers untouched, including Esc when no
    // task is being edited.
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfMANTOPER::FormCloseQuery(bool& CanClose)
{
    Proteger([this] {
        // Brings the typed text into the row first, so that Modified() takes it into account.
        Table2->UpdateRecord();
        // A new task in which nothing was entered is dropped, so it is no longer pending when the
        // base form decides on closing. One with data is left for the base form to handle.
        if (Table2->State() == TDataSetState::dsInsert && !Table2->Modified())
            Table2->Cancel();
    });
    TfMaestroEstandar::FormCloseQuery(CanClose);
}

void TfMANTOPER::PageControl1Change(QObject*)
{
    const int tareas = PageControl1->indexOf(TabTareas);
    // The signal comes when the page has already changed, so leaving is undone and not prevented.
    // An edit of the operation alone does not hold the user on the tasks.
    if (PageControl1->currentIndex() != tareas && EditandoTareas()) {
        MensajeAviso(TextoTerminarEdicionCarpeta());
        // Keeps the return to the tasks page from emitting currentChanged and calling this handler
        // again.
        const QSignalBlocker bloqueo(PageControl1);
        PageControl1->setCurrentIndex(tareas);
    }
}

void TfMANTOPER::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->TablaAfterScroll(*Table1);
    });
}

void TfMANTOPER::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    // The operation goes as the header and Table2 as its one table of lines.
    Proteger([this] { ServiciosBusqueda().CopiarRegistrosAOtrasEmpresasCabLin(Table1, {Table2}); });
}

void TfMANTOPER::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // Called without a sender, it passes the menu item in its place, so the handler gets an object
    // to work with.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}
