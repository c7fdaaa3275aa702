// The standard master form: components, creation, the navigator and the
// "&Ficha" menu, adding (with duplication), key checks, saving, deleting,
// and the state of the controls while a row is edited. The texts, operators
// and analysis-group masters build on it (TfGENEMTEX, TfCCOMOPER,
// TfGENEGANA).
#include "common/TfMaestroEstandar.h"

#include "common/Excepciones.h"
#include "common/TfCCOMOPER.h"
#include "common/TfGENEGANA.h"
#include "common/TfGENEINIC.h"
#include "common/TfGENEMTEX.h"
#include "common/helpers/Mensajes.h"
#include "data/ServiciosBusqueda.h"
#include "data/ServiciosComunes.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/db/DbError.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPalette>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace maestroEstandar {

const QString kPrimerRegistro = QStringLiteral("Está Vd. en el primer registro");
const QString kUltimoRegistro = QStringLiteral("Está Vd. en el último registro");
// This one warns of a duplicate key before the row is posted; the next one heads the message when
// posting a new row has failed.
const QString kYaExisteRegistro = QStringLiteral("¡ Ya existe el registro !");
const QString kEsteRegistroYaExiste = QStringLiteral("¡ Este registro ya existe !");
const QString kModificadoOtroUsuario = QStringLiteral("¡ El registro está siendo modificado por otro usuario !");
const QString kNoSePuedeGrabar = QStringLiteral("¡ No se puede grabar el registro porque está bloqueado por otro "
                                                "usuario o porque el dato introducido no es válido !");
const QString kNoGrabado = QStringLiteral("¡ El registro no ha sido grabado !");
const QString kPreguntaEliminarRegistro = QStringLiteral("¿ Está seguro de querer eliminar el registro ?");
const QString kNoPuedeEliminarse = QStringLiteral("¡ Este registro no puede eliminarse !");
const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
const QString kNoEliminadaLinea = QStringLiteral("¡No ha sido posible eliminar la línea!");
const QString kNoModificarClave = QStringLiteral("¡ No se puede modificar la clave del registro !");
const QString kGrabarOCancelar = QStringLiteral("¡ Debe grabar o cancelar la edición antes de cerrar la ventana !");

// Null when there are no common services or when they are of another class. The callers test for
// it, and where the work must still be done they use the table or ModuloDatos directly.
TfGENEINIC* ServiciosMaestro()
{
    return dynamic_cast<TfGENEINIC*>(ServiciosComunes());
}

// The two states in which the table holds a row not yet saved; in any other state there is nothing
// to save or cancel.
bool EstadoEdicion(TDataSetState Estado)
{
    return Estado == TDataSetState::dsEdit || Estado == TDataSetState::dsInsert;
}

// The reason of the failure being handled, in the system's own words (by
// the exception's class); empty for a silent abort.
QString MotivoFallo()
{
    // Works only while an exception is being handled: outside a catch block std::current_exception
    // gives a null pointer and there is no failure to translate.
    const TTraduccionExcepcion t = TraducirExcepcion(std::current_exception());
    return t.Tipo == QLatin1String("IGNORAR") ? QString() : t.Texto;
}

// A warning with the reason of the failure being handled after it.
void AvisoConMotivo(const QString& Texto)
{
    // With the text kNoGrabado and the reason "X" the user reads "¡ El registro no ha sido grabado
    // ! Motivo: X". After a silent abort only the first part is shown.
    const QString motivo = MotivoFallo();
    MensajeAviso(motivo.isEmpty() ? Texto : Texto + QStringLiteral(" Motivo: ") + motivo);
}

// Focus given back once the focus change in course is over.
void DevolverFoco(QWidget* Control)
{
    // The call waits in the event queue, because a setFocus made inside a focus-out event would
    // compete with the change still under way. The control may be destroyed in between, hence the
    // guarded pointer.
    QPointer<QWidget> control(Control);
    QMetaObject::invokeMethod(
        Control, [control] {
            if (control)
                control->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace maestroEstandar

namespace mest = maestroEstandar;

// Ties each class name to a function that makes a new form without a parent. It has to run before
// one of these masters is asked for by name.
void RegistrarMaestrosComunes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEMTEX"), [] { return new TfGENEMTEX(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMOPER"), [] { return new TfCCOMOPER(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEGANA"), [] { return new TfGENEGANA(); });
}

// ------------------------------------------------------------ components

TfMaestroEstandar::TfMaestroEstandar(TVarianteMaestro Variante, const QString& NombreForm, const QString& Titulo,
                                     const QString& NombreTabla, QWidget* Parent)
    : TForm(Parent), fVariante(Variante), fTitulo(Titulo)
{
    // The order matters: the grid made by CrearComponentes takes DataSource1, and EnlazarEventos
    // needs to know whether there is a grid. FormCreate is not called here, because the derived
    // constructor must first add its controls and name the key; TfGENEMTEX calls it as its last
    // step.
    setObjectName(NombreForm);
    Table1 = new TZRBTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table1->SetTableName(NombreTabla);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Table1);
    DataSource1->AutoEdit = true;
    CrearComponentes();
    EnlazarEventos();
}

TfMaestroEstandar::~TfMaestroEstandar() = default;

// The caption doubles as the switch: AgregarClick and Table1NewRecord compare the text of Agregar
// with this one to know whether duplication is on. Code that changes the caption must take the
// text from here, or the comparison fails.
QString TfMaestroEstandar::TituloAgregarConDuplicacion()
{
    return QStringLiteral("&Agregar con Duplicación");
}

void TfMaestroEstandar::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    fAreaCliente = new QWidget(this);
    fAreaCliente->setObjectName(QStringLiteral("AreaCliente"));
    fDisposicionCliente = new QVBoxLayout(fAreaCliente);
    fDisposicionCliente->setContentsMargins(6, 6, 6, 6);
    disposicion->addWidget(fAreaCliente, 1);
    // Only the grid variant gets DBGrid1. In the card variant it stays null, and the rest of the
    // class tells the two apart by testing that pointer.
    if (fVariante == TVarianteMaestro::Rejilla) {
        DBGrid1 = new TZRBDBGrid(fAreaCliente);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->SetDataSource(DataSource1);
        // Cells are chosen one by one (the key columns are told apart by
        // the chosen column), typing starts the edit, Tab moves between
        // cells, and the titles are navy and bold.
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
        DBGrid1->setTabKeyNavigation(true);
        DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        DBGrid1->setShowGrid(true);
        DBGrid1->verticalHeader()->setVisible(true);
        DBGrid1->horizontalHeader()->setSectionsClickable(true);
        DBGrid1->horizontalHeader()->setHighlightSections(true);
        DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));
        fDisposicionCliente->addWidget(DBGrid1, 1);
    }
    CrearPanelControl(disposicion);
    CrearMenuFicha();
}

// Builds the navigator at the foot of the form. A stretch on each side keeps the buttons centred,
// and their order on screen is the order of the calls to boton.
void TfMaestroEstandar::CrearPanelControl(QVBoxLayout* Disposicion)
{
    PanelControl = new QFrame(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    PanelControl->setFrameShape(QFrame::StyledPanel);
    // Tab skips the panel, but it can hold the focus after a click or when
    // IralPaneldeControl1Click sends it there.
    PanelControl->setFocusPolicy(Qt::ClickFocus);
    auto* dispControl = new QHBoxLayout(PanelControl);
    dispControl->setContentsMargins(4, 2, 4, 2);
    PanelNavegador = new QFrame(PanelControl);
    PanelNavegador->setObjectName(QStringLiteral("PanelNavegador"));
    auto* dispNavegador = new QHBoxLayout(PanelNavegador);
    dispNavegador->setContentsMargins(0, 0, 0, 0);
    dispNavegador->setSpacing(2);
    dispControl->addStretch(1);
    dispControl->addWidget(PanelNavegador);
    dispControl->addStretch(1);
    Disposicion->addWidget(PanelControl);

    // The handler travels as text, so the compiler does not notice a wrong name: a handler renamed
    // in the class must be renamed here and in CrearMenuFicha too. The hint also serves as the
    // button's text and status tip.
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(PanelNavegador);
        b->setObjectName(QLatin1String(Nombre));
        b->setText(Pista);
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::StrongFocus);
        dispNavegador->addWidget(b);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbConforme = boton("pbConforme", QStringLiteral("Aceptar y grabar los datos actuales"),
                       QStyle::SP_DialogApplyButton, "pbConformeClick");
    pbCancelar = boton("pbCancelar", QStringLiteral("Cancelar la edicion sin grabar"), QStyle::SP_DialogCancelButton,
                       "pbCancelarClick");
    pbPrimero = boton("pbPrimero", QStringLiteral("Ir al primer registro"), QStyle::SP_MediaSkipBackward,
                      "pbPrimeroClick");
    pbAnterior = boton("pbAnterior", QStringLiteral("Ir al registro anterior"), QStyle::SP_MediaSeekBackward,
                       "pbAnteriorClick");
    pbSiguiente = boton("pbSiguiente", QStringLiteral("Ir al registro siguiente"), QStyle::SP_MediaSeekForward,
                        "pbSiguienteClick");
    pbUltimo = boton("pbUltimo", QStringLiteral("Ir al ultimo registro"), QStyle::SP_MediaSkipForward,
                     "pbUltimoClick");
    pbRefrescar = boton("pbRefrescar", QStringLiteral("Refrescar todas las tablas"), QStyle::SP_BrowserReload,
                        "pbRefrescarClick");
    // Button and menu item share one handler, here and for adding, so the question and the checks
    // are the same by either way.
    pbEliminar = boton("pbEliminar", QStringLiteral("Eliminar el registro actual"), QStyle::SP_TrashIcon,
                       "Eliminar1Click");
    pbAgregar = boton("pbAgregar", QStringLiteral("Agregar registros"), QStyle::SP_FileDialogNewFolder,
                      "AgregarClick");
    pbSalir = boton("pbSalir", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton, "Salir1Click");
}

// Builds the menu whose items ActivarControlesEdicion switches on and off. As with the buttons,
// each handler is given by name.
void TfMaestroEstandar::CrearMenuFicha()
{
    Ficha1 = AgregarMenu(QStringLiteral("Ficha1"), QStringLiteral("&Ficha"), 3);
    IralPaneldeControl1 = AgregarItem(Ficha1, QStringLiteral("IralPaneldeControl1"),
                                      QStringLiteral("&Ir al Panel de Control"),
                                      QStringLiteral("IralPaneldeControl1Click"), QKeySequence(Qt::Key_F3));
    AgregarSeparador(Ficha1);
    Agregar = AgregarItem(Ficha1, QStringLiteral("Agregar"), QStringLiteral("&Agregar"), QStringLiteral("AgregarClick"),
                          QKeySequence(Qt::Key_F5), QStringLiteral("Agregar mas registros"));
    // The check mark tells add with duplication on (Ctrl+F5 switches it).
    Agregar->setCheckable(true);
    Eliminar1 = AgregarItem(Ficha1, QStringLiteral("Eliminar1"), QStringLiteral("&Eliminar"),
                            QStringLiteral("Eliminar1Click"), QKeySequence(Qt::Key_F6),
                            QStringLiteral("Eliminar el registro actual"));
    EliminacionMultiple1 = AgregarItem(Ficha1, QStringLiteral("EliminacionMultiple1"),
                                       QStringLiteral("Eliminación &Múltiple..."),
                                       QStringLiteral("EliminacionMultiple1Click"), QKeySequence(),
                                       QStringLiteral("Eliminacion de registros seleccionable"));
    AgregarSeparador(Ficha1);
    Buscar = AgregarItem(Ficha1, QStringLiteral("Buscar"), QStringLiteral("&Buscar Registro..."),
                         QStringLiteral("Buscar1Click"), QKeySequence(Qt::Key_F11));
    FiltrarRegistros1 = AgregarItem(Ficha1, QStringLiteral("FiltrarRegistros1"), QStringLiteral("&Filtrar Registros..."),
                                    QStringLiteral("FiltrarRegistros1Click"), QKeySequence(Qt::Key_F12));
    CopiarRegistrosaOtrasEmpresas1 = AgregarItem(Ficha1, QStringLiteral("CopiarRegistrosaOtrasEmpresas1"),
                                                 QStringLiteral("Copiar &Registros a Otras Empresas..."),
                                                 QStringLiteral("CopiarRegistrosaOtrasEmpresas1Click"));
    AgregarSeparador(Ficha1);
    // Esc runs the same handler as the cancel button. ActivarControlesEdicion disables the item
    // when no row is being edited, and a disabled action does not answer to its shortcut.
    CancelarEdicion1 = AgregarItem(Ficha1, QStringLiteral("CancelarEdicion1"), QStringLiteral("&Cancelar Edición"),
                                   QStringLiteral("pbCancelarClick"), QKeySequence(Qt::Key_Escape));
    ListadoProgramable1 = AgregarItem(Ficha1, QStringLiteral("ListadoProgramable1"),
                                      QStringLiteral("Listado &Programable..."),
                                      QStringLiteral("ListadoProgramable1Click"));
    AgregarSeparador(Ficha1);
    DocumentacionElectronica1 = AgregarItem(Ficha1, QStringLiteral("DocumentacionElectronica1"),
                                            QStringLiteral("&Documentación Electrónica..."),
                                            QStringLiteral("DocumentacionElectronica1Click"));
    AgregarSeparador(Ficha1);
    Cerrar1 = AgregarItem(Ficha1, QStringLiteral("Cerrar1"), QStringLiteral("C&errar"), QStringLiteral("Cerrar1Click"),
                          QKeySequence(), QStringLiteral("Abandonar esta pantalla"));
}

// Ties the events of the table, the data source and the grid to the form's methods, and calls
// Loaded on each component only after its handlers are in place.
void TfMaestroEstandar::EnlazarEventos()
{
    Table1->BeforeInsert = [this](TDataSet&) { Table1BeforeInsert(Table1); };
    Table1->OnNewRecord = [this](TDataSet&) { Table1NewRecord(Table1); };
    Table1->BeforePost = [this](TDataSet&) { Table1BeforePost(Table1); };
    Table1->AfterPost = [this](TDataSet&) { Table1AfterPost(Table1); };
    DataSource1->OnStateChange = [this](fw::dataset::TDataSource&) { DataSource1StateChange(DataSource1); };
    // The form's own key handlers pass every key to the common key map.
    OnKeyDown = [](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = mest::ServiciosMaestro())
            servicios->FormKeyDownStandard(&Form, Key, Shift);
    };
    OnKeyPress = [](fw::ui::TForm& Form, QChar& Key) {
        if (TfGENEINIC* servicios = mest::ServiciosMaestro())
            servicios->FormKeyPressStandard(&Form, Key);
    };
    // The edit check is tied only for the grid: there a key cell could be typed over, while in a
    // card DataSource1StateChange makes the key control read-only.
    if (DBGrid1) {
        Table1->BeforeEdit = [this](TDataSet&) { Table1BeforeEdit(Table1); };
        DBGrid1->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            DBGrid1KeyDown(Sender, Key, Shift);
        };
        DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid& Grid) {
            Proteger([&] { fw::ui::InvocarMetodo(this, QStringLiteral("DBGrid1EditButtonClick"), &Grid); });
        };
        connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
        // This connection belongs to the selection model the grid has now. Qt makes a new one when
        // setModel is called, so a later change of model would need the connection made again.
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TfMaestroEstandar::AlCambiarCeldaRejilla);
        // A save takes the text of a cell still being typed.
        connect(DataSource1, &fw::dataset::TDataSource::UpdateData, this, &TfMaestroEstandar::ConfirmarEdicionRejilla);
        DBGrid1->Loaded();
    }
    DataSource1->Loaded();
    Table1->Loaded();
}

// To be called before FormCreate, which listens to the control's text and installs the event
// filter that notices when it is left.
void TfMaestroEstandar::SetCampoClave(fw::ui::TDBEdit* Edit)
{
    fEditClave = Edit;
}

// For masters without a key control, such as those with a grid. It also goes before FormCreate,
// which looks the field up to hear its changes.
void TfMaestroEstandar::SetCampoClave(const QString& NombreCampo)
{
    fNombreCampoClave = NombreCampo;
}

// The key control wins; without one the answer is the grid, which is null in a card.
QWidget* TfMaestroEstandar::CampoClaveControl() const
{
    if (fEditClave)
        return fEditClave.data();
    return DBGrid1;
}

// May be null, when no key was named or the table has no such field, so the callers test it.
TField* TfMaestroEstandar::CampoClave() const
{
    if (fEditClave)
        return fEditClave->Field();
    return fNombreCampoClave.isEmpty() ? nullptr : Table1->FindField(fNombreCampoClave);
}

// Runs an action from an event handler under the common exception handling. Callers take false to
// mean that the action did not finish: DBGrid1KeyPress then drops the key, and FormCloseQuery
// refuses to close.
bool TfMaestroEstandar::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

bool TfMaestroEstandar::EditandoTabla() const
{
    return mest::EstadoEdicion(Table1->State());
}

// Looks at the tables that are direct children of the form, so a second table of a derived master
// counts as well as Table1. A table owned by another object is not seen.
bool TfMaestroEstandar::HayTablaEditando() const
{
    for (QObject* hijo : children())
        if (auto* tabla = qobject_cast<TZRBTable*>(hijo); tabla && mest::EstadoEdicion(tabla->State()))
            return true;
    return false;
}

// ------------------------------------------------------------ creation

void TfMaestroEstandar::FormCreate(QObject*)
{
    // A second call does nothing: it would otherwise connect the key control twice and open the
    // tables again.
    if (fCreado)
        return;
    fCreado = true;
    SetCaption(fTitulo);
    IndiceBusqueda = 0;
    if (fEditClave) {
        connect(fEditClave.data(), &QLineEdit::textChanged, this, [this] { CampoClaveChange(fEditClave); });
        fEditClave->installEventFilter(this);
    }
    if (RepintarAlActivar)
        OnActivate = [this](fw::ui::TForm&) { FormActivate(this); };

    // A failure to open is dealt with inside Proteger, so the form is still finished and shown,
    // with its table closed.
    Proteger([this] {
        if (TfGENEINIC* servicios = mest::ServiciosMaestro())
            servicios->AbrirTablasForm(this);
        else if (!Table1->Active())
            Table1->Open();
    });
    // Done after the opening, since the field is looked up in Table1. Without a key control, a
    // change of the key is heard on the field itself.
    if (TField* campo = fEditClave ? nullptr : CampoClave())
        campo->OnChange = [this](TField&) { CampoClaveChange(Table1); };

    DataSource1->AutoEdit = true;
    // Puts the buttons and menu items in step with the table's present state, without waiting for
    // the next state change.
    ActivarControlesEdicion(EditandoTabla());
    // Filling the controls during the opening may already have run CampoClaveChange; the flag
    // starts clean whatever happened there.
    ClaveModificada = false;
    SetActiveControl(pbSalir);
    DocumentacionElectronica1->setEnabled(true);
    CopiarRegistrosaOtrasEmpresas1->setVisible(true);
    // Runs last, when the tables have been opened and the controls are in their first state.
    TrasCrear();
}

void TfMaestroEstandar::FormActivate(QObject*)
{
    update();
}

void TfMaestroEstandar::FormClose()
{
    TForm::FormClose();
}

// While a row is edited, save and cancel are on and adding, deleting, searching and copying are
// off; otherwise it is the other way round. The movement buttons and pbSalir are not touched, so
// leaving in the middle of an edit is still possible and FormCloseQuery has to deal with it.
void TfMaestroEstandar::ActivarControlesEdicion(bool Editando)
{
    pbConforme->setEnabled(Editando);
    pbCancelar->setEnabled(Editando);
    CancelarEdicion1->setEnabled(Editando);
    pbEliminar->setEnabled(!Editando);
    pbAgregar->setEnabled(!Editando);
    if (!RefrescarDisponibleEnEdicion)
        pbRefrescar->setEnabled(!Editando);
    for (QAction* item : {Eliminar1, Agregar, EliminacionMultiple1, Buscar, FiltrarRegistros1,
                          CopiarRegistrosaOtrasEmpresas1, DocumentacionElectronica1, Cerrar1})
        item->setEnabled(!Editando);
}

void TfMaestroEstandar::DataSource1StateChange(QObject*)
{
    const TDataSetState estado = DataSource1->State();
    // Only dsInsert frees the key. In dsEdit the other controls can be written but the key stays
    // read-only with the button colour as background, so the user sees that it is locked.
    const bool insertando = estado == TDataSetState::dsInsert;
    if (fEditClave) {
        // The key of a row that exists is never typed over: only a new
        // row's key is writable.
        if (TField* campo = CampoClave())
            campo->ReadOnly = !insertando;
        fEditClave->setReadOnly(!insertando);
        QPalette paleta = fEditClave->palette();
        paleta.setColor(QPalette::Base, palette().color(insertando ? QPalette::Base : QPalette::Button));
        fEditClave->setPalette(paleta);
    }
    // Covers both states, insert and edit, unlike the key above.
    ActivarControlesEdicion(mest::EstadoEdicion(estado));
    if (DBGrid1 && insertando)
        EnfocarRejilla();
}

// ------------------------------------------------------------ navigation

void TfMaestroEstandar::pbPrimeroClick(QObject*)
{
    Proteger([this] { Table1->First(); });
}

void TfMaestroEstandar::pbUltimoClick(QObject*)
{
    Proteger([this] { Table1->Last(); });
}

void TfMaestroEstandar::pbAnteriorClick(QObject*)
{
    Proteger([this] {
        Table1->Prior();
        // Asked after the move: the notice depends on where the table has ended up, not on where
        // it was. pbSiguienteClick does the same at the other end.
        if (Table1->Bof())
            MensajeInformacion(mest::kPrimerRegistro);
    });
}

void TfMaestroEstandar::pbSiguienteClick(QObject*)
{
    Proteger([this] {
        Table1->Next();
        if (Table1->Eof())
            MensajeInformacion(mest::kUltimoRegistro);
    });
}

void TfMaestroEstandar::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        // The services refresh the tables of the whole form; without them only Table1 is read
        // again.
        if (TfGENEINIC* servicios = mest::ServiciosMaestro())
            servicios->RefrescarTablasForm(this);
        else
            Table1->Refresh();
    });
}

void TfMaestroEstandar::IralPaneldeControl1Click(QObject*)
{
    SetActiveControl(PanelControl);
}

void TfMaestroEstandar::Salir1Click(QObject*)
{
    Cerrar();
}

void TfMaestroEstandar::Cerrar1Click(QObject*)
{
    Cerrar();
}

// ------------------------------------------------------------ adding

void TfMaestroEstandar::AgregarClick(QObject*)
{
    // A click on the item would switch its check mark: the mark follows the
    // caption, which only Ctrl+F5 changes.
    Agregar->setChecked(Agregar->text() == TituloAgregarConDuplicacion());
    Proteger([this] {
        // Must be taken before the insert, while the table is still on the row to copy.
        // Table1NewRecord runs during the insert and uses this position as the source when
        // duplication is on.
        PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(Table1) : QString();
        if (DBGrid1)
            AgregarFilaRejilla();
        else
            Table1->Insert();
    });
}

// The grid takes the focus first, then the row is added at the end of the table. AgregarClick,
// GrabarDatos, pbConformeClick and the delayed continuation after a post all come through here.
void TfMaestroEstandar::AgregarFilaRejilla()
{
    EnfocarRejilla();
    Table1->Append();
}

void TfMaestroEstandar::Table1BeforeInsert(QObject*)
{
    // The cursor goes where entry begins: the key control in a card, or the first column of a grid
    // if ColumnaCeroAlInsertar asks for it.
    if (fEditClave)
        SetActiveControl(fEditClave);
    else if (DBGrid1 && ColumnaCeroAlInsertar)
        SeleccionarColumna(0);
}

void TfMaestroEstandar::Table1NewRecord(QObject*)
{
    // The order decides who wins: fixed fields first, then the values copied from the source row,
    // and CompletarNuevoRegistro last, so that it can see and change what the other two left.
    RellenarCamposFijos();
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table1, PosicionRegistroDuplicacion);
    CompletarNuevoRegistro();
}

// ------------------------------------------------------------ key checks

void TfMaestroEstandar::CampoClaveChange(QObject*)
{
    // True only for a change made while an existing row is edited. Moving to another record also
    // changes the text of the key control, but the table is browsing then and the flag goes back
    // to false.
    ClaveModificada = Table1->State() == TDataSetState::dsEdit;
}

bool TfMaestroEstandar::CampoClaveVacio() const
{
    // The control's text is read and not the field, because a key just typed may not have reached
    // the field yet. Blanks alone count as empty, and so does a form without a key field.
    if (fEditClave)
        return fEditClave->text().trimmed().isEmpty();
    const TField* campo = CampoClave();
    return !campo || campo->AsString().trimmed().isEmpty();
}

// Checks numeric keys only; other types return without a check. The limits are counts of digits,
// four or nine, and not the limits of the type. In a SmallInt key 9999 passes, while 0 and 10000
// give the message and an abort. An empty value converts to 0 and is refused too.
void TfMaestroEstandar::ComprobarRangoClave(TField* Campo)
{
    if (!Campo)
        return;
    qlonglong maximo = 0;
    if (Campo->DataType() == fw::db::TColumnKind::SmallInt)
        maximo = 9999;
    else if (Campo->DataType() == fw::db::TColumnKind::Integer)
        maximo = 999999999;
    else
        return;
    const qlonglong valor = Campo->Value().toLongLong();
    if (valor < 1 || valor > maximo) {
        MensajeAviso(QStringLiteral("¡ El valor debe estar entre 1 y ") + QString::number(maximo)
                     + QStringLiteral(" !"));
        fw::dataset::Abort();
    }
}

void TfMaestroEstandar::CampoClaveExit(QObject*)
{
    // The flag stops the check from starting again inside itself: a message box or the cancel
    // below can move the focus and bring the event filter back here.
    if (!fEditClave || fValidandoClave)
        return;
    fValidandoClave = true;
    Proteger([this] {
        if (CampoClaveVacio()) {
            // A new row left without its key is dropped.
            Table1->Cancel();
            // Leaves only the lambda, so the flag is still cleared at the end of the method.
            return;
        }
        // The typed key into its field (a text that is no number is refused
        // here, with the field's own message).
        fEditClave->UpdateRecord();
        // The range check has already told the user; this only sends the focus back to the key and
        // lets the abort go on, so that the checks below are skipped.
        try {
            ComprobarRangoClave(CampoClave());
        } catch (const fw::dataset::EAbort&) {
            mest::DevolverFoco(fEditClave);
            throw;
        }
        if (!ValidarDatos())
            fw::dataset::Abort();
        const TDataSetState estado = Table1->State();
        // A new row is looked up whenever its key is left. An existing one is looked up only if
        // its key changed: with the key untouched, the search would find the row itself and warn
        // for nothing.
        const bool comprobar = estado == TDataSetState::dsInsert
                               || (estado == TDataSetState::dsEdit && ClaveModificada);
        // Only a warning: the table's primary key refuses a duplicate when
        // the row is posted.
        if (comprobar && ModuloDatos && ModuloDatos->ExisteRegistro(Table1, ModuloDatos->PosicionActual(Table1))) {
            MensajeAviso(mest::kYaExisteRegistro);
            // Only in a new row can the key be corrected, as it is read-only while an existing row
            // is edited.
            if (estado == TDataSetState::dsInsert)
                mest::DevolverFoco(fEditClave);
        }
    });
    fValidandoClave = false;
}

bool TfMaestroEstandar::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (fEditClave && Objeto == fEditClave && Evento->type() == QEvent::FocusOut) {
        // Leaving the key for another control of the form checks it; the
        // focus going to another window (a message box, another form) is no
        // leaving.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(Evento)->reason();
        // Qt has already recorded the new focus widget when the focus-out event arrives, so this
        // is where the focus is going. It is null when no widget of the application receives it,
        // and then nothing is checked.
        QWidget* destino = QApplication::focusWidget();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && destino
            && (destino == this || isAncestorOf(destino)))
            CampoClaveExit(fEditClave);
    }
    // The event goes on in either case, so the control still does its own work when it loses the
    // focus.
    return TForm::eventFilter(Objeto, Evento);
}

void TfMaestroEstandar::DBGrid1ColExit(QObject*)
{
    Proteger([this] {
        if (!ColumnaPuedeDejarse(ColumnaSeleccionada()))
            fw::dataset::Abort();
    });
}

// Decides whether the user may leave a grid column. Without a grid, a key field or an open table
// there is nothing to hold them for. Then come the empty key, its range, the column's list of
// values and, last, the duplicate.
bool TfMaestroEstandar::ColumnaPuedeDejarse(int Columna)
{
    TField* campo = CampoClave();
    if (!DBGrid1 || !campo || !Table1->Active())
        return true;
    if (campo->AsString().trimmed().isEmpty()) {
        // A new row left without its key is dropped.
        Table1->Cancel();
        return true;
    }
    try {
        ComprobarRangoClave(campo);
    } catch (const fw::dataset::EAbort&) {
        // The message is already on screen, so the abort becomes a plain "no" for the caller.
        return false;
    }
    if (!ValidarDatos(Columna))
        return false;
    // The duplicate is looked for only when the column being left is the key of a new row; leaving
    // the others does not repeat the search.
    const TField* dejado = DBGrid1->CampoDeColumna(Columna);
    if (dejado == campo && Table1->State() == TDataSetState::dsInsert && ModuloDatos
        && ModuloDatos->ExisteRegistro(Table1, ModuloDatos->PosicionActual(Table1))) {
        MensajeAviso(mest::kYaExisteRegistro);
        return false;
    }
    return true;
}

void TfMaestroEstandar::AlCambiarCeldaRejilla(const QModelIndex& Actual, const QModelIndex& Anterior)
{
    // Moves made by SeleccionarColumna and moves caused by the check itself are skipped, and so is
    // a change of row within one column. Going from column 2 to column 3 checks column 2; going
    // down in column 2 checks nothing here.
    if (fSeleccionandoColumna || fValidandoColumna || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column())
        return;
    // Checking may cancel the row, which can move the current cell and bring the call back in
    // here.
    fValidandoColumna = true;
    bool permitido = true;
    // If the check itself fails with an exception, permitido stays true and the move stands, so
    // the user is not shut in the column.
    Proteger([&] { permitido = ColumnaPuedeDejarse(Anterior.column()); });
    fValidandoColumna = false;
    if (permitido)
        return;
    // The user stays in the column, once the grid has finished moving.
    QPointer<TfMaestroEstandar> yo(this);
    // Copied by value: the index refers to the model as it is now and might no longer hold when
    // the queued call runs.
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this, [yo, columna] {
            if (yo)
                yo->SeleccionarColumna(columna);
        },
        Qt::QueuedConnection);
}

// Column 0 stands in when there is no grid or no current cell, so callers always get a number they
// can use.
int TfMaestroEstandar::ColumnaSeleccionada() const
{
    return DBGrid1 && DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
}

void TfMaestroEstandar::SeleccionarColumna(int Columna)
{
    if (!DBGrid1 || !DBGrid1->model())
        return;
    QAbstractItemModel* modelo = DBGrid1->model();
    // Asking for a column that does not exist, or for any column in an empty grid, does nothing.
    if (Columna < 0 || Columna >= modelo->columnCount() || modelo->rowCount() == 0)
        return;
    const QModelIndex actual = DBGrid1->currentIndex();
    // Keeps the present row if a cell is chosen, otherwise takes the grid's own, never below 0.
    // The call below also caps it at the last row: in a grid of 10 rows, row 10 becomes 9.
    const int fila = actual.isValid() ? actual.row() : qMax(0, DBGrid1->FilaActual());
    // Tells AlCambiarCeldaRejilla that the form makes this move, so the column left is not
    // checked. It has to be set before the current cell changes.
    fSeleccionandoColumna = true;
    DBGrid1->selectionModel()->setCurrentIndex(modelo->index(qMin(fila, modelo->rowCount() - 1), Columna),
                                               QItemSelectionModel::ClearAndSelect);
    fSeleccionandoColumna = false;
}

void TfMaestroEstandar::EnfocarRejilla()
{
    if (!DBGrid1)
        return;
    // The column is changed before the focus, so the grid receives it with the entry column
    // already chosen.
    if (SeleccionarColumnaCero)
        SeleccionarColumna(0);
    SetActiveControl(DBGrid1);
}

// With a key made of several fields, the column of each one counts. Letter case does not matter in
// the names, and a column without a field is not a key.
bool TfMaestroEstandar::EsColumnaClave(int Columna) const
{
    const TField* campo = DBGrid1 ? DBGrid1->CampoDeColumna(Columna) : nullptr;
    return campo && Table1->NombresCamposIndice().contains(campo->FieldName(), Qt::CaseInsensitive);
}

void TfMaestroEstandar::Table1BeforeEdit(QObject*)
{
    // Refuses the edit before it begins when the chosen cell belongs to the key. To edit the rest
    // of the row, the user starts from another column; in a new row this check does not run, as
    // inserting is not editing.
    if (DBGrid1 && EsColumnaClave(ColumnaSeleccionada())) {
        MensajeAviso(mest::kNoModificarClave);
        fw::dataset::Abort();
    }
}

void TfMaestroEstandar::ValidacionWinControl(QObject* Sender)
{
    // A refused value brings the focus back to the control that sent the event; a sender that is
    // no widget is left alone.
    if (!ValidarDatos())
        if (auto* control = qobject_cast<QWidget*>(Sender))
            SetActiveControl(control);
}

bool TfMaestroEstandar::ValidarDatos(int Columna)
{
    if (!DBGrid1)
        return true;
    const TField* primero = DBGrid1->CampoDeColumna(0);
    // There is nothing to check in a row that is not being edited or whose first column is still
    // empty. When the focus is on the cancel button the values are about to be thrown away, so a
    // wrong one must not get in the way.
    if (!EditandoTabla() || !primero || primero->AsString().isEmpty() || ActiveControl() == pbCancelar)
        return true;
    return ValidarColumnasConLista(Columna);
}

// The value of a column that offers a list must be one of its items. On
// leaving a column that column is checked; a save checks every column of
// the row, whichever is chosen, so that no value typed elsewhere slips
// through.
bool TfMaestroEstandar::ValidarColumnasConLista(int Columna)
{
    for (int i = 0; i < DBGrid1->model()->columnCount(); ++i) {
        const fw::ui::TColumn* columna = DBGrid1->ColumnaDeVista(i);
        // A negative Columna checks all the columns, as a save does; with Columna 2 the other ones
        // are skipped. Columns without a list accept anything.
        if ((Columna >= 0 && i != Columna) || !columna || columna->PickList.isEmpty())
            continue;
        const TField* campo = DBGrid1->CampoDeColumna(i);
        if (!campo)
            continue;
        const QString texto = campo->AsString();
        // The match is exact, letter case included: a list with "SI" refuses "si". An empty value
        // is refused too unless the list has an empty item.
        if (columna->PickList.contains(texto, Qt::CaseSensitive))
            continue;
        // The message names the column as the user sees it: its title, or the field's label if it
        // has none.
        const QString titulo = columna->Title.isEmpty() ? campo->DisplayLabel : columna->Title;
        MensajeAviso(QStringLiteral("¡ El valor \"") + texto + QStringLiteral("\" de la columna \"") + titulo
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ saving

void TfMaestroEstandar::Table1BeforePost(QObject*)
{
    // Remembered now because the post ends the insert: Table1AfterPost can no longer tell from the
    // table whether the row was new.
    if (DBGrid1)
        EstadoAnterior = Table1->State();
    // An abort at this point stops the post, so the row stays in edition with its values.
    if (!ValidarDatos())
        fw::dataset::Abort();
}

// The services' own work after a post is done for both variants; the rest is only for the grid.
void TfMaestroEstandar::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* servicios = mest::ServiciosMaestro())
        servicios->DataSetAfterPostStandard(*Table1);
    if (!DBGrid1)
        return;
    if (RefrescarTrasCambios)
        Table1->Refresh();
    // The focus returns to the grid, and only after a new row is another one prepared; saving a
    // change to an existing row ends there.
    SetActiveControl(DBGrid1);
    if (EstadoAnterior == TDataSetState::dsInsert)
        ProgramarContinuacionEntrada();
}

// Entry goes on in a new row once the operation that posted is over: a
// post that a move of the grid asked for must end its move first.
void TfMaestroEstandar::ProgramarContinuacionEntrada()
{
    // Several posts before the queue is served still ask for a single new row.
    if (fContinuacionPendiente)
        return;
    fContinuacionPendiente = true;
    QPointer<TfMaestroEstandar> yo(this);
    QMetaObject::invokeMethod(
        this, [yo] {
            if (!yo)
                return;
            yo->fContinuacionPendiente = false;
            // The state is asked again when the call runs. If GrabarDatos or pbConformeClick has
            // already added the next row, the table is in dsInsert and no second one is added.
            if (yo->Table1->State() == TDataSetState::dsBrowse)
                yo->Proteger([&] { yo->AgregarFilaRejilla(); });
        },
        Qt::QueuedConnection);
}

// Saves the row being edited and, if it was new, opens the next one. Without a pending edit it
// does nothing. Failures leave by an exception, so it has to run inside Proteger, as
// pbConformeClick does.
void TfMaestroEstandar::GrabarDatos()
{
    const TDataSetState estado = Table1->State();
    if (!mest::EstadoEdicion(estado))
        return;
    // Read before the post, which changes the state; both the wording of the failure and the
    // continuation depend on it.
    const bool insertando = estado == TDataSetState::dsInsert;
    try {
        Table1->Post();
    } catch (const fw::dataset::EAbort&) {
        throw;   // the check that refused it has told the user
    } catch (const fw::db::TDbException&) {
        if (!DBGrid1)
            throw;   // the application's handler says why; the row stays
        // In a grid the failure is told here with its reason, then turned into a silent abort so
        // that it is not announced twice.
        mest::AvisoConMotivo(insertando ? mest::kEsteRegistroYaExiste : mest::kNoSePuedeGrabar);
        fw::dataset::Abort();
    } catch (const std::exception&) {
        // The entry stays on screen, with the reason, to be put right.
        if (DBGrid1)
            mest::AvisoConMotivo(insertando ? mest::kEsteRegistroYaExiste : mest::kNoSePuedeGrabar);
        else
            mest::AvisoConMotivo(insertando ? mest::kEsteRegistroYaExiste : mest::kModificadoOtroUsuario);
        fw::dataset::Abort();
    }
    if (!insertando)
        return;
    // Entry goes on, row after row.
    if (DBGrid1) {
        // Only from a table at rest: if something run by the post has already begun another row,
        // adding one here would disturb it.
        if (Table1->State() == TDataSetState::dsBrowse)
            AgregarFilaRejilla();
    } else {
        // With duplication on, Table1NewRecord copies again from the position that AgregarClick
        // took, so a whole series can start from the same record.
        Table1->Insert();
    }
}

void TfMaestroEstandar::pbConformeClick(QObject*)
{
    Proteger([this] {
        // A new grid row is saved here and not through GrabarDatos, so that a failure says that
        // the record was not saved instead of saying that it already exists. Edits and cards take
        // the common way below.
        if (DBGrid1 && Table1->State() == TDataSetState::dsInsert) {
            try {
                Table1->Post();
            } catch (const fw::dataset::EAbort&) {
                // The check that aborted has already spoken; without this clause the general one
                // could add a second message.
                throw;
            } catch (const std::exception&) {
                mest::AvisoConMotivo(mest::kNoGrabado);
                fw::dataset::Abort();
            }
            if (Table1->State() == TDataSetState::dsBrowse)
                AgregarFilaRejilla();
            return;
        }
        GrabarDatos();
    });
}

void TfMaestroEstandar::pbCancelarClick(QObject*)
{
    Proteger([this] { Table1->Cancel(); });
}

// The cell editor the grid has open, if any (the grid's editors are the
// widgets on its viewport).
QWidget* TfMaestroEstandar::EditorRejilla() const
{
    if (!DBGrid1)
        return nullptr;
    // Only direct children are looked at, and a hidden one does not count as an editor in use.
    for (QWidget* editor : DBGrid1->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// The text of a grid cell still being typed goes into its field before a
// post reads the row.
void TfMaestroEstandar::ConfirmarEdicionRejilla()
{
    // Qt keeps commitData protected, so it is called by name through the meta-object. The direct
    // connection makes it run at once: a queued call would reach the field after the row had been
    // posted. The editor stays open.
    if (QWidget* editor = EditorRejilla())
        QMetaObject::invokeMethod(DBGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

// ------------------------------------------------------------ deleting

// The record and what hangs on it go in one transaction, through the
// common services' delete (its before-delete handlers, the print control
// among them, still run). False when the delete failed; an abort (a
// handler refused and said why) travels on.
bool TfMaestroEstandar::EliminarRegistroActual()
{
    bool eliminado = true;
    // The first way available is taken: the common services, then ModuloDatos with the associated
    // records, and last the table's own delete, which reports a failure by its exception and not
    // by the result.
    if (TfGENEINIC* servicios = mest::ServiciosMaestro()) {
        try {
            servicios->EliminarRegistroStandard(*Table1);
        } catch (const fw::dataset::EAbort&) {
            throw;
        } catch (const std::exception&) {
            eliminado = false;
        }
    } else if (ModuloDatos) {
        eliminado = ModuloDatos->EliminarRegistroYAsociados(Table1);
    } else {
        Table1->Delete();
    }
    // Also done after a failed delete, so the grid shows what the table really holds.
    if (RefrescarTrasCambios)
        Table1->Refresh();
    return eliminado;
}

void TfMaestroEstandar::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // A row in edition must be saved or cancelled first, and an empty table has nothing to
        // delete; in both cases the user is not even asked.
        if (EditandoTabla() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(mest::kPreguntaEliminarRegistro, QStringLiteral("NO"), respuesta);
        // Only the exact answer "SI" deletes. Any other one, an empty answer included, keeps the
        // record.
        if (respuesta != QLatin1String("SI"))
            return;
        if (!EliminarRegistroActual())
            MensajeAviso(mest::kNoPuedeEliminarse);
    });
}

// The same steps as Eliminar1Click with the wording for a line. It has no Proteger of its own, so
// the caller must supply it, as DBGrid1KeyDown does.
void TfMaestroEstandar::EliminarLinea()
{
    if (EditandoTabla() || TModuloDatos::EsTablaVacia(Table1))
        return;
    QString respuesta;
    MensajeConfirmacion(mest::kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    if (!EliminarRegistroActual())
        MensajeAviso(mest::kNoEliminadaLinea);
}

void TfMaestroEstandar::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        // Without ModuloDatos nothing is deleted, though the refresh below still takes place if
        // the form asks for it.
        if (ModuloDatos)
            ModuloDatos->EliminacionMultipleRegistros(Table1, QString());
        if (RefrescarTrasCambios)
            Table1->Refresh();
    });
}

// ------------------------------------------------------------ services

void TfMaestroEstandar::Buscar1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().BuscarEnTablaAbierta(Table1, IndiceBusqueda, QString(), QString()); });
}

void TfMaestroEstandar::FiltrarRegistros1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().FiltrarRegistros(Table1); });
}

void TfMaestroEstandar::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().CopiarRegistrosAOtrasEmpresas(Table1, QString()); });
}

void TfMaestroEstandar::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().ListadoProgramableTabla(Table1, QString()); });
}

void TfMaestroEstandar::DocumentacionElectronica1Click(QObject* Sender)
{
    Proteger([this, Sender] {
        QString clave;
        // The key as it is shown in the control; without a control, the field's value, and with
        // neither it stays empty.
        if (fEditClave)
            clave = fEditClave->text();
        else if (const TField* campo = CampoClave())
            clave = campo->AsString();
        ServiciosBusqueda().DocumentacionElectronica(Table1->TableName(), clave, Sender);
    });
}

void TfMaestroEstandar::BuscarDatosDBEdit(QObject*) {}

// The grid's double click, tied in EnlazarEventos, ends here and has no effect of its own.
void TfMaestroEstandar::DBGrid1DblClick(QObject*) {}

// ------------------------------------------------------------ keys

void TfMaestroEstandar::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class goes first, so F3 is acted on only if Key still holds it afterwards. The
    // keypad flag is ignored below, while Ctrl, Shift or Alt with F3 do nothing here.
    TForm::FormKeyDown(Key, Shift);
    // The key map takes F3 before the menu could: the item's action is done
    // here.
    if (Key == Qt::Key_F3 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        IralPaneldeControl1Click(IralPaneldeControl1);
}

void TfMaestroEstandar::FormKeyPress(QChar& Key)
{
    TForm::FormKeyPress(Key);
    // A null key has been used up by the handlers before this one.
    if (Key.isNull() || !DBGrid1)
        return;
    QWidget* activo = ActiveControl();
    // While a cell is being typed the focus is on its editor, a descendant of the grid, so both
    // cases have to be accepted.
    if (activo == DBGrid1 || DBGrid1->isAncestorOf(activo))
        DBGrid1KeyPress(DBGrid1, Key);
}

void TfMaestroEstandar::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+Delete only, from the main keys or the keypad. With Shift added, the combination goes
    // on to the grid.
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return;
    // The grid's own delete never runs: the line goes as the form deletes.
    Key = 0;
    Proteger([this] { EliminarLinea(); });
}

void TfMaestroEstandar::DBGrid1KeyPress(QObject*, QChar& Key)
{
    // Only keys that would change the text matter: printable ones and backspace. Tab, Enter or Esc
    // pass untouched.
    if (!DBGrid1 || Key.isNull() || (!Key.isPrint() && Key != QLatin1Char('\b')))
        return;
    const TDataSetState estado = Table1->State();
    // This covers a row already in edition, where Table1BeforeEdit will not run again: the user
    // may have started in another column and moved to the key.
    if (estado == TDataSetState::dsEdit && EsColumnaClave(ColumnaSeleccionada())) {
        MensajeAviso(mest::kNoModificarClave);
        Key = QChar();
        return;
    }
    // The first key typed on a row starts its edit, as typing does in any
    // data-aware control: a key column refuses it there and then.
    if (estado == TDataSetState::dsBrowse && !DBGrid1->ReadOnly && Table1->CanModify()
        && !EditorRejilla()) {
        // When Table1BeforeEdit or the table refuses the edit, the key is dropped, so it does not
        // open an editor on a row that cannot be changed.
        if (!Proteger([this] { DataSource1->Edit(); }))
            Key = QChar();
    }
}

// ------------------------------------------------------------ closing

void TfMaestroEstandar::FormCloseQuery(bool& CanClose)
{
    // Closing goes in three steps: settle the row, let the base class decide, and look once more
    // for a table in edition. A refusal in the first step skips the second, so the base class
    // never gets to handle that row.
    bool rehusar = false;
    Proteger([&] {
        // The text still in a control belongs to the row.
        Table1->UpdateRecord();
        // A new row the user has not touched holds nothing of theirs.
        if (Table1->State() == TDataSetState::dsInsert && !Table1->Modified())
            Table1->Cancel();
        // A row typed without its first field would be dropped by the
        // close guard as empty: the user must save or cancel it.
        if (EditandoTabla() && Table1->Modified() && !Table1->Fields().isEmpty()
            && Table1->Fields().first()->AsString().isEmpty())
            rehusar = true;
    });
    // An exception from the base class counts as a refusal, since the row may not have been saved.
    if (!rehusar && !Proteger([&] { TForm::FormCloseQuery(CanClose); }))
        CanClose = false;
    // What is still being edited is never lost by closing.
    if (rehusar || (CanClose && HayTablaEditando())) {
        // Shown when the form itself refuses, or when the base class agreed but a table is still
        // in edition. If the base class has already said no, this message is not added.
        MensajeAviso(mest::kGrabarOCancelar);
        CanClose = false;
    }
}
