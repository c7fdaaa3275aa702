#pragma once
// The frame of the forms that edit company tables row by row: the control
// panel at the bottom with its navigator buttons, the "&Ficha" menu that
// merges into the main window's bar, the state of both while a row is
// edited, and the helpers of the grids where rows are typed. The standard
// master (TfMaestroEstandar) and the maintenance plan (TfMANTPMAN) are built
// on it.
//
// The common services look the components up by name (PanelControl,
// PanelNavegador, Ficha1, Agregar, DocumentacionElectronica1…) and call the
// handlers by their published names: those names are a contract.
#include "platform/dataset/DataSetState.h"
#include "platform/widgets/TForm.h"

#include <QString>
#include <functional>

class QModelIndex;

class QAction;
class QEvent;
class QFrame;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TZRBDBGrid;
class TZRBTable;
class TfGENEINIC;
namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset

// The system's messages of row editing, shared by the forms built on the
// frame.
namespace textosFicha {
inline const QString kYaExisteRegistro = QStringLiteral("¡ Ya existe el registro !");
inline const QString kNoGrabado = QStringLiteral("¡ El registro no ha sido grabado !");
inline const QString kNoSePuedeGrabar = QStringLiteral("¡ No se puede grabar el registro porque está bloqueado por "
                                                       "otro usuario o porque el dato introducido no es válido !");
inline const QString kPreguntaEliminarRegistro = QStringLiteral("¿ Está seguro de querer eliminar el registro ?");
inline const QString kNoPuedeEliminarse = QStringLiteral("¡ Este registro no puede eliminarse !");
inline const QString kNoEliminadaLinea = QStringLiteral("¡No ha sido posible eliminar la línea!");
inline const QString kGrabarOCancelar =
    QStringLiteral("¡ Debe grabar o cancelar la edición antes de cerrar la ventana !");
// A new row without its key.
inline const QString kCodigoEnBlanco = QStringLiteral("¡No es posible crear registros con el código en blanco!");
} // namespace textosFicha

class TfFormularioFicha : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfFormularioFicha() override;

    // ---- Control panel and "&Ficha" menu ----
    QFrame* PanelControl = nullptr; // the bottom panel
    QFrame* PanelNavegador = nullptr; // the ten buttons inside it
    QToolButton* pbConforme = nullptr;
    QToolButton* pbCancelar = nullptr;
    QToolButton* pbPrimero = nullptr;
    QToolButton* pbAnterior = nullptr;
    QToolButton* pbSiguiente = nullptr;
    QToolButton* pbUltimo = nullptr;
    QToolButton* pbRefrescar = nullptr;
    QToolButton* pbEliminar = nullptr;
    QToolButton* pbAgregar = nullptr;
    QToolButton* pbSalir = nullptr;
    QMenu* Ficha1 = nullptr; // "&Ficha", merge group 3
    QAction* IralPaneldeControl1 = nullptr;
    QAction* Agregar = nullptr; // its caption says whether add duplicates
    QAction* Eliminar1 = nullptr;
    QAction* EliminacionMultiple1 = nullptr;
    QAction* Buscar = nullptr;
    QAction* FiltrarRegistros1 = nullptr;
    QAction* CopiarRegistrosaOtrasEmpresas1 = nullptr;
    QAction* CancelarEdicion1 = nullptr;
    QAction* ListadoProgramable1 = nullptr;
    QAction* DocumentacionElectronica1 = nullptr;
    QAction* Cerrar1 = nullptr;

    // ---- State ----
    // The index the search dialog uses.
    int IndiceBusqueda = 0;
    // The position (TextoPosicion) of the row that was current when a row
    // was last added: the source of add with duplication.
    QString PosicionRegistroDuplicacion;
    // The state of the dataset being posted, just before its post.
    fw::dataset::TDataSetState EstadoAnterior = fw::dataset::TDataSetState::dsBrowse;

    // The caption of the add item that switches add with duplication on.
    static QString TituloAgregarConDuplicacion();

    // ---- Published handlers ----
    Q_INVOKABLE void FormClose() override;
    // The navigator and the filter act on the form's main table.
    Q_INVOKABLE void pbPrimeroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUltimoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAnteriorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSiguienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void IralPaneldeControl1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Salir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Cerrar1Click(QObject* Sender = nullptr);

    // The key map takes F3 (the menu's shortcut) before the menu could: the
    // item's action, going to the control panel, is done here.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    explicit TfFormularioFicha(QWidget* Parent = nullptr);

    // The table the navigator moves through and the filter narrows.
    virtual TZRBTable* TablaFicha() const = 0;

    // ---- Building blocks ----
    // The control panel with its ten buttons, at the end of Disposicion.
    void CrearPanelControl(QVBoxLayout* Disposicion);
    // The "&Ficha" menu with its standard items, in their order.
    void CrearMenuFicha();
    // The form's key handlers pass every key to the common key map.
    void EnlazarTeclasComunes();
    // Buttons and menu items follow whether a row is being edited.
    void ActivarControlesEdicion(bool Editando);
    // pbRefrescar stays enabled while a row is edited.
    bool RefrescarDisponibleEnEdicion = false;
    // Runs Accion; what it throws goes to the application's handler.
    bool Proteger(const std::function<void()>& Accion);
    // A focus-out event that takes the focus to another control of this
    // form: the focus going to another window (a message box, another form,
    // a lookup) is no leaving.
    bool SaleAOtroControl(const QEvent* Evento) const;

    // ---- Grids ----
    // The grid's chosen column (0 when none is chosen).
    int ColumnaSeleccionada(const TZRBDBGrid* Rejilla) const;
    // Chooses a column in the grid's current row. Choosing one from code
    // does not run the column-exit check that the user's moves run
    // (SeleccionandoColumna tells it meanwhile).
    void SeleccionarColumna(TZRBDBGrid* Rejilla, int Columna);
    bool SeleccionandoColumna() const { return fSeleccionandoColumna; }
    // Leaving a column of Rejilla for another of the same row runs Validar
    // with the field left; a refusal takes the user back to that column
    // once the grid has finished moving. A move made by code, or one made
    // while a check runs, checks nothing.
    void ComprobarColumnaDejada(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior,
                                const std::function<bool(const QString&)>& Validar);
    // The cell editor the grid has open, if any.
    QWidget* EditorRejilla(const TZRBDBGrid* Rejilla) const;
    // The text of a cell still being typed goes into its field before a
    // post reads the row.
    void ConfirmarEdicionRejilla(TZRBDBGrid* Rejilla);
    // The value of a column that offers a list must be one of its items,
    // exactly. On leaving a column (Columna) that column is checked; a save
    // (Columna -1) checks every listed column of the row, whichever is
    // chosen, so that no value typed elsewhere slips through. Warns and
    // answers false at the first wrong value.
    bool ValidarColumnasConLista(TZRBDBGrid* Rejilla, int Columna);

    // ---- Common helpers ----
    static TfGENEINIC* Servicios();
    static bool EstadoEdicion(fw::dataset::TDataSetState Estado);
    // A warning with the reason of the failure being handled after it.
    static void AvisoConMotivo(const QString& Texto);
    // Focus given back once the focus change in course is over.
    static void DevolverFoco(QWidget* Control);

private:
    bool fSeleccionandoColumna = false;
    bool fComprobandoColumna = false;
};
