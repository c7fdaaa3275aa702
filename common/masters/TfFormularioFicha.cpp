// The frame of the row-editing forms: control panel, "&Ficha" menu, the
// state of both while a row is edited, navigation, and the grid helpers.
#include "common/masters/TfFormularioFicha.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;

namespace formularioFicha { } // namespace formularioFicha

// The constructor creates no widgets. The derived form has to run CrearPanelControl and
// CrearMenuFicha before ActivarControlesEdicion, which uses their buttons and menu items without
// testing the pointers.
TfFormularioFicha::TfFormularioFicha(QWidget* Parent) : TForm(Parent) { }

TfFormularioFicha::~TfFormularioFicha() = default;

QString TfFormularioFicha::TituloAgregarConDuplicacion()
{
    return QStringLiteral("&Agregar con Duplicación");
}

// ------------------------------------------------------------ building blocks

void TfFormularioFicha::CrearPanelControl(QVBoxLayout* Disposicion)
{
    PanelControl = new QFrame(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    PanelControl->setFrameShape(QFrame::StyledPanel);
    // ClickFocus keeps the panel out of the Tab order while a mouse click can still focus it; the
    // keyboard gets here through IralPaneldeControl1Click.
    PanelControl->setFocusPolicy(Qt::ClickFocus);
    auto* dispControl = new QHBoxLayout(PanelControl);
    dispControl->setContentsMargins(4, 2, 4, 2);
    PanelNavegador = new QFrame(PanelControl);
    PanelNavegador->setObjectName(QStringLiteral("PanelNavegador"));
    auto* dispNavegador = new QHBoxLayout(PanelNavegador);
    dispNavegador->setContentsMargins(0, 0, 0, 0);
    dispNavegador->setSpacing(2);
    // Equal stretches on both sides keep the navigator centred whatever the width of the form.
    dispControl->addStretch(1);
    dispControl->addWidget(PanelNavegador);
    dispControl->addStretch(1);
    Disposicion->addWidget(PanelControl);

    // Each button is tied to its handler by name, so a handler that is renamed must be renamed
    // here too. Eliminar1Click and AgregarClick are also the handlers of the menu items, which
    // gives button and menu one path.
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(PanelNavegador);
        b->setObjectName(QLatin1String(Nombre));
        b->setText(Pista);
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        // A QToolButton takes focus by Tab only unless told otherwise. With StrongFocus a click
        // also moves the focus, so the edit being left gets its focus-out before the handler runs.
        b->setFocusPolicy(Qt::StrongFocus);
        dispNavegador->addWidget(b);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbConforme = boton("pbConforme", QStringLiteral("Aceptar y grabar los datos actuales"),
                       QStyle::SP_DialogApplyButton, "pbConformeClick");
    pbCancelar = boton("pbCancelar", QStringLiteral("Cancelar la edicion sin grabar"), QStyle::SP_DialogCancelButton,
                       "pbCancelarClick");
    pbPrimero =
        boton("pbPrimero", QStringLiteral("Ir al primer registro"), QStyle::SP_MediaSkipBackward, "pbPrimeroClick");
    pbAnterior =
        boton("pbAnterior", QStringLiteral("Ir al registro anterior"), QStyle::SP_MediaSeekBackward, "pbAnteriorClick");
    pbSiguiente = boton("pbSiguiente", QStringLiteral("Ir al registro siguiente"), QStyle::SP_MediaSeekForward,
                        "pbSiguienteClick");
    pbUltimo = boton("pbUltimo", QStringLiteral("Ir al ultimo registro"), QStyle::SP_MediaSkipForward, "pbUltimoClick");
    pbRefrescar = boton("pbRefrescar", QStringLiteral("Refrescar todas las tablas"), QStyle::SP_BrowserReload,
                        "pbRefrescarClick");
    pbEliminar =
        boton("pbEliminar", QStringLiteral("Eliminar el registro actual"), QStyle::SP_TrashIcon, "Eliminar1Click");
    pbAgregar = boton("pbAgregar", QStringLiteral("Agregar registros"), QStyle::SP_FileDialogNewFolder, "AgregarClick");
    pbSalir = boton("pbSalir", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton, "Salir1Click");
}

void TfFormularioFicha::CrearMenuFicha()
{
    Ficha1 = AgregarMenu(QStringLiteral("Ficha1"), QStringLiteral("&Ficha"), 3);
    IralPaneldeControl1 =
        AgregarItem(Ficha1, QStringLiteral("IralPaneldeControl1"), QStringLiteral("&Ir al Panel de Control"),
                    QStringLiteral("IralPaneldeControl1Click"), QKeySequence(Qt::Key_F3));
    AgregarSeparador(Ficha1);
    Agregar = AgregarItem(Ficha1, QStringLiteral("Agregar"), QStringLiteral("&Agregar"), QStringLiteral("AgregarClick"),
                          QKeySequence(Qt::Key_F5), QStringLiteral("Agregar mas registros"));
    // The check mark tells add with duplication on (Ctrl+F5 switches it).
    Agregar->setCheckable(true);
    Eliminar1 =
        AgregarItem(Ficha1, QStringLiteral("Eliminar1"), QStringLiteral("&Eliminar"), QStringLiteral("Eliminar1Click"),
                    QKeySequence(Qt::Key_F6), QStringLiteral("Eliminar el registro actual"));
    EliminacionMultiple1 =
        AgregarItem(Ficha1, QStringLiteral("EliminacionMultiple1"), QStringLiteral("Eliminación &Múltiple..."),
                    QStringLiteral("EliminacionMultiple1Click"), QKeySequence(),
                    QStringLiteral("Eliminacion de registros seleccionable"));
    AgregarSeparador(Ficha1);
    Buscar = AgregarItem(Ficha1, QStringLiteral("Buscar"), QStringLiteral("&Buscar Registro..."),
                         QStringLiteral("Buscar1Click"), QKeySequence(Qt::Key_F11));
    FiltrarRegistros1 =
        AgregarItem(Ficha1, QStringLiteral("FiltrarRegistros1"), QStringLiteral("&Filtrar Registros..."),
                    QStringLiteral("FiltrarRegistros1Click"), QKeySequence(Qt::Key_F12));
    CopiarRegistrosaOtrasEmpresas1 = AgregarItem(Ficha1, QStringLiteral("CopiarRegistrosaOtrasEmpresas1"),
                                                 QStringLiteral("Copiar &Registros a Otras Empresas..."),
                                                 QStringLiteral("CopiarRegistrosaOtrasEmpresas1Click"));
    AgregarSeparador(Ficha1);
    // It names the same handler as the pbCancelar button, and ActivarControlesEdicion switches the
    // two together, so Esc, menu and button follow one rule.
    CancelarEdicion1 = AgregarItem(Ficha1, QStringLiteral("CancelarEdicion1"), QStringLiteral("&Cancelar Edición"),
                                   QStringLiteral("pbCancelarClick"), QKeySequence(Qt::Key_Escape));
    ListadoProgramable1 =
        AgregarItem(Ficha1, QStringLiteral("ListadoProgramable1"), QStringLiteral("Listado &Programable..."),
                    QStringLiteral("ListadoProgramable1Click"));
    AgregarSeparador(Ficha1);
    DocumentacionElectronica1 =
        AgregarItem(Ficha1, QStringLiteral("DocumentacionElectronica1"),
                    QStringLiteral("&Documentación Electrónica..."), QStringLiteral("DocumentacionElectronica1Click"));
    AgregarSeparador(Ficha1);
    Cerrar1 = AgregarItem(Ficha1, QStringLiteral("Cerrar1"), QStringLiteral("C&errar"), QStringLiteral("Cerrar1Click"),
                          QKeySequence(), QStringLiteral("Abandonar esta pantalla"));
}

void TfFormularioFicha::EnlazarTeclasComunes()
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

// Splits the controls into two opposite groups: accept and cancel work only while a row is edited,
// and whatever would leave, replace or delete that row works only while none is. The four
// navigation buttons and pbSalir are not touched, so their handlers can run during an edit.
void TfFormularioFicha::ActivarControlesEdicion(bool Editando)
{
    pbConforme->setEnabled(Editando);
    pbCancelar->setEnabled(Editando);
    CancelarEdicion1->setEnabled(Editando);
    pbEliminar->setEnabled(!Editando);
    pbAgregar->setEnabled(!Editando);
    // With RefrescarDisponibleEnEdicion set, the button is left in the state it has rather than
    // switched on.
    if (!RefrescarDisponibleEnEdicion)
        pbRefrescar->setEnabled(!Editando);
    // IralPaneldeControl1 and ListadoProgramable1 are absent from the list because their state
    // does not depend on editing. A new menu item that must not run over an unsaved row belongs
    // here.
    for (QAction* item : {Eliminar1, Agregar, EliminacionMultiple1, Buscar, FiltrarRegistros1,
                          CopiarRegistrosaOtrasEmpresas1, DocumentacionElectronica1, Cerrar1})
        item->setEnabled(!Editando);
}

// Handlers are called from Qt's event loop, which exceptions must not cross, so their bodies go
// through here. The result is the one the common exception handling gives.
bool TfFormularioFicha::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

// True only when the focus really goes to this form or a control inside it. Switching to another
// window or opening a popup menu also sends a FocusOut, but the user has not finished with the
// control then, and a check run at that moment would come too early.
bool TfFormularioFicha::SaleAOtroControl(const QEvent* Evento) const
{
    if (!Evento || Evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(Evento)->reason();
    // Qt has already set the new focus widget when it delivers the FocusOut, so this is the
    // destination and not the control being left. It is null when the focus leaves the
    // application.
    QWidget* destino = QApplication::focusWidget();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason && destino
           && (destino == this || isAncestorOf(destino));
}

// ------------------------------------------------------------ handlers

void TfFormularioFicha::FormClose()
{
    TForm::FormClose();
}

void TfFormularioFicha::pbPrimeroClick(QObject*)
{
    Proteger([this] { TablaFicha()->First(); });
}

void TfFormularioFicha::pbUltimoClick(QObject*)
{
    Proteger([this] { TablaFicha()->Last(); });
}

void TfFormularioFicha::pbAnteriorClick(QObject*)
{
    Proteger([this] {
        TZRBTable* tabla = TablaFicha();
        // Bof is asked after the move and inside the same protected action, so a Prior that throws
        // never reaches the first-record message.
        tabla->Prior();
        if (tabla->Bof())
            MensajeInformacion(TextoPrimerRegistro());
    });
}

void TfFormularioFicha::pbSiguienteClick(QObject*)
{
    Proteger([this] {
        TZRBTable* tabla = TablaFicha();
        tabla->Next();
        if (tabla->Eof())
            MensajeInformacion(TextoUltimoRegistro());
    });
}

void TfFormularioFicha::FiltrarRegistros1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().FiltrarRegistros(TablaFicha()); });
}

void TfFormularioFicha::IralPaneldeControl1Click(QObject*)
{
    SetActiveControl(PanelControl);
}

// The panel's exit button comes here and the menu's close item goes to Cerrar1Click. Both end in
// Cerrar, but only the menu item is disabled while a row is edited.
void TfFormularioFicha::Salir1Click(QObject*)
{
    Cerrar();
}

void TfFormularioFicha::Cerrar1Click(QObject*)
{
    Cerrar();
}

// The base goes first and takes Key by reference, so a key it consumes by setting it to 0 no
// longer matches F3 below. The keypad flag is ignored, while F3 with Shift, Ctrl or Alt is not
// accepted.
void TfFormularioFicha::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        IralPaneldeControl1Click(IralPaneldeControl1);
}

// ------------------------------------------------------------ grids

int TfFormularioFicha::ColumnaSeleccionada(const TZRBDBGrid* Rejilla) const
{
    // 0 stands both for the first column and for no grid or no current cell; callers cannot tell
    // them apart.
    return Rejilla && Rejilla->currentIndex().isValid() ? Rejilla->currentIndex().column() : 0;
}

void TfFormularioFicha::SeleccionarColumna(TZRBDBGrid* Rejilla, int Columna)
{
    if (!Rejilla || !Rejilla->model())
        return;
    QAbstractItemModel* modelo = Rejilla->model();
    if (Columna < 0 || Columna >= modelo->columnCount() || modelo->rowCount() == 0)
        return;
    const QModelIndex actual = Rejilla->currentIndex();
    // Keeps the current row, or takes the grid's own row when no cell is current, and is clamped
    // to the rows present. With 5 rows, a FilaActual of -1 gives row 0, and a row 7 gives row 4.
    const int fila = actual.isValid() ? actual.row() : qMax(0, Rejilla->FilaActual());
    // setCurrentIndex emits its change signals before it returns. The flag marks that move as the
    // program's own, so that ComprobarColumnaDejada does not validate it as if the user had left a
    // column.
    fSeleccionandoColumna = true;
    Rejilla->selectionModel()->setCurrentIndex(modelo->index(qMin(fila, modelo->rowCount() - 1), Columna),
                                               QItemSelectionModel::ClearAndSelect);
    fSeleccionandoColumna = false;
}

// Validates the column left only for a move within one row: from row 3, column 2 to row 3, column
// 4 checks column 2, while a move to row 4 checks nothing here. Validar receives the field name,
// or an empty string for a column without a field.
void TfFormularioFicha::ComprobarColumnaDejada(TZRBDBGrid* Rejilla, const QModelIndex& Actual,
                                               const QModelIndex& Anterior,
                                               const std::function<bool(const QString&)>& Validar)
{
    if (SeleccionandoColumna() || fComprobandoColumna || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column() || Actual.row() != Anterior.row())
        return;
    // Validar may show a message or move the grid, which can bring another cell change in here;
    // the flag makes that nested call return at once.
    fComprobandoColumna = true;
    const fw::dataset::TField* campo = Rejilla->CampoDeColumna(Anterior.column());
    const bool permitido = Validar(campo ? campo->FieldName() : QString());
    fComprobandoColumna = false;
    if (permitido)
        return;
    // The return to the refused column is queued because the view is still processing the current
    // change. By then the index references may be stale and the grid destroyed, hence the copied
    // column number and the guarded pointers.
    QPointer<TfFormularioFicha> yo(this);
    QPointer<TZRBDBGrid> rejilla(Rejilla);
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this,
        [yo, rejilla, columna] {
            if (yo && rejilla)
                yo->SeleccionarColumna(rejilla, columna);
        },
        Qt::QueuedConnection);
}

// The grid's editors are the widgets on its viewport.
QWidget* TfFormularioFicha::EditorRejilla(const TZRBDBGrid* Rejilla) const
{
    if (!Rejilla)
        return nullptr;
    // Only direct children count, so the inner widgets of a composite editor are not taken for
    // editors. Hidden ones are passed over, since Qt hides a closed editor before deleting it.
    for (QWidget* editor : Rejilla->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void TfFormularioFicha::ConfirmarEdicionRejilla(TZRBDBGrid* Rejilla)
{
    // commitData is a protected slot of the view, so it is invoked by name. The direct connection
    // means the editor's value has been handed to the model on return, and the editor stays open.
    if (QWidget* editor = EditorRejilla(Rejilla))
        QMetaObject::invokeMethod(Rejilla, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

// Checks the current record's values against the pick lists, in every column when Columna is
// negative or in that one otherwise. It reads the fields, not the open editor, so text still being
// typed has to be committed first with ConfirmarEdicionRejilla.
bool TfFormularioFicha::ValidarColumnasConLista(TZRBDBGrid* Rejilla, int Columna)
{
    if (!Rejilla || !Rejilla->model())
        return true;
    for (int i = 0; i < Rejilla->model()->columnCount(); ++i) {
        const fw::ui::TColumn* columna = Rejilla->ColumnaDeVista(i);
        if ((Columna >= 0 && i != Columna) || !columna || columna->PickList.isEmpty())
            continue;
        const fw::dataset::TField* campo = Rejilla->CampoDeColumna(i);
        if (!campo)
            continue;
        const QString texto = campo->AsString();
        // The match is exact: with a list of "S" and "N", both "s" and an empty value are refused.
        // The first mismatch shows its message and ends the check.
        if (columna->PickList.contains(texto, Qt::CaseSensitive))
            continue;
        const QString titulo = columna->Title.isEmpty() ? campo->DisplayLabel : columna->Title;
        MensajeAviso(QStringLiteral("¡ El valor \"") + texto + QStringLiteral("\" de la columna \"") + titulo
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ helpers

TfGENEINIC* TfFormularioFicha::Servicios()
{
    // The instance can be null, so test it before use.
    return TfGENEINIC::Instancia();
}

bool TfFormularioFicha::EstadoEdicion(TDataSetState Estado)
{
    return Estado == TDataSetState::dsEdit || Estado == TDataSetState::dsInsert;
}

// Call it only from inside a catch block, since the reason comes from the exception being handled.
// With the text "No se pudo grabar." and the reason "Clave duplicada", the user reads "No se pudo
// grabar. Motivo: Clave duplicada".
void TfFormularioFicha::AvisoConMotivo(const QString& Texto)
{
    // The reason, in the system's own words (by the exception's class);
    // none for a silent abort.
    const TTraduccionExcepcion t = TraducirExcepcion(std::current_exception());
    const QString motivo = t.Tipo == QLatin1String("IGNORAR") ? QString() : t.Texto;
    MensajeAviso(motivo.isEmpty() ? Texto : Texto + QStringLiteral(" Motivo: ") + motivo);
}

// The focus is set from the event queue, after any focus change now in progress has finished; set
// directly from a focus-out handler, it could be overridden by that change. Control is also the
// receiver of the queued call, so it must not be null.
void TfFormularioFicha::DevolverFoco(QWidget* Control)
{
    QPointer<QWidget> control(Control);
    QMetaObject::invokeMethod(
        Control,
        [control] {
            if (control)
                control->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}
