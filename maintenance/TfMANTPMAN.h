#pragma once
// The preventive maintenance plan, one equipment at a time: its plan
// operations with their periodicities (PMEQUIPO), the materials each
// operation needs (PMMATER), the spare parts kept for it (RECAMEQ) and, for
// reference, the operation work reports already done on it (PMPARTEO).
// Every plan row shows the use accumulated so far in its unit and the point
// of its last realisation; an overdue operation is drawn in red.
//
// The equipment is chosen in the header (typed, searched with a double
// click, or stepped with the previous and next buttons); the preselection
// (F10, F9) reads the four lists of that equipment, and so does choosing
// another equipment, so that the lists never belong to another one. Rows are typed in the
// grids of the four tabs: "&Agregar" (F5) adds a plan operation whatever
// tab is shown, the Insert key adds a row to the spare parts or to the
// materials of the operation shown. The operation code typed in a plan row
// copies the operation's catalogue data; article codes copy the article's
// description.
//
// Other forms open the plan of an equipment through the program launcher,
// then set the text of EditCodigoEquipo and call EditCodigoEquipoExit and
// pbPreseleccionDatosClick, in that order.
//
// The datasets are keyed tables narrowed to the chosen equipment (the
// equipment and operation of the materials) by ranges whose values are
// bound: a query's rows could not be written back, and these are edited in
// place. Purchase orders and the listings over print templates are not part
// of the program yet: their buttons say so.
//
// The unit is split by concern into files that share its name:
//   TfMANTPMAN.cpp          components, creation, menu, keys, edit state, commands
//   TfMANTPMAN_Equipo.cpp   choosing the equipment, preselection, tabs, uses and overdue rows
//   TfMANTPMAN_Lineas.cpp   new rows, checks, saving, cancelling, deleting, searches in the grids
#include "common/masters/TfFormularioFicha.h"

#include <functional>

#include <QHash>
#include <QModelIndex>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBMemo;
}

// Registers the plan form (TfMANTPMAN) with the program launcher.
void RegistrarPlanMantenimiento();

// The purchase orders the plan asks for, once it has asked every question:
// the order made from its data (Name=Value lines; the new order's number, 0
// when none was made) and its printout. Purchasing stands before
// maintenance in the module order, so the program's orders
// (TPedidosPlanCompras) go straight to its data module; a test installs a
// double in their place.
class IPedidosPlanMantenimiento {
public:
    virtual ~IPedidosPlanMantenimiento() = default;
    virtual int GeneraPedidoCompras(const QString& DatosPedido) = 0;
    virtual void ImprimirPedido(int NumeroPedido) = 0;
};

// Through TMDCompras::GeneraPedidoCompras and the order printout
// (ImprimirPedidoProveedor). Without the purchasing data module the user is
// told that the option is not available.
class TPedidosPlanCompras : public IPedidosPlanMantenimiento {
public:
    int GeneraPedidoCompras(const QString& DatosPedido) override;
    void ImprimirPedido(int NumeroPedido) override;
};

// The installed orders; nullptr puts the program's back.
void InstalarPedidosPlanMantenimiento(std::unique_ptr<IPedidosPlanMantenimiento> Pedidos);
IPedidosPlanMantenimiento& PedidosPlanMantenimiento();

class TfMANTPMAN : public TfFormularioFicha {
    Q_OBJECT
public:
    explicit TfMANTPMAN(QWidget* Parent = nullptr);
    ~TfMANTPMAN() override;

    // ---- Datasets (company database "ZRBPDX") ----
    TZRBTable* Table1 = nullptr; // EQUIPO: the equipment codes, for previous and next (read only)
    TZRBTable* Table2 = nullptr; // PMEQUIPO: the plan (DBGridPlan)
    TZRBTable* Table3 = nullptr; // PMPARTEO: the operation work reports (DBGridRealizado)
    TZRBTable* Table4 = nullptr; // RECAMEQ: the spare parts (DBGridRecambios)
    TZRBTable* Table5 = nullptr; // PMMATER: the materials of one operation (DBGridMateriales)
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDataSource* DataSource3 = nullptr;
    TZRBDataSource* DataSource4 = nullptr;
    TZRBDataSource* DataSource5 = nullptr;
    QString NombreTabla1, NombreTabla2, NombreTabla3, NombreTabla4, NombreTabla5;

    // ---- Header ----
    QFrame* PanelCabecera = nullptr;
    QLineEdit* EditCodigoEquipo = nullptr;
    QLineEdit* EditDescripcionEquipo = nullptr;
    QLineEdit* EditPrimerUso = nullptr;
    QLineEdit* EditUltimoUso = nullptr;
    QToolButton* pbEquipoAnterior = nullptr;
    QToolButton* pbEquipoSiguiente = nullptr;

    // ---- Tabs: "Plan Previsto", "Materiales", "Realizado", "Recambios" ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetPlan = nullptr;
    QWidget* TabSheetMateriales = nullptr;
    QWidget* TabSheetRealizado = nullptr;
    QWidget* TabSheetRecambios = nullptr;
    TZRBDBGrid* DBGridPlan = nullptr;
    TZRBDBGrid* DBGridMateriales = nullptr;
    TZRBDBGrid* DBGridRealizado = nullptr;
    TZRBDBGrid* DBGridRecambios = nullptr;
    fw::ui::TDBMemo* DBMemoPlan = nullptr; // the operation's extended description
    QLabel* LabelProveedorPlan = nullptr; // "Operario" or "Proveedor"
    QLineEdit* EditNombreProveedorPlan = nullptr;
    fw::ui::TDBMemo* DBMemoRealizado = nullptr;
    QLineEdit* EditNombreRealizador = nullptr;
    QLineEdit* EditNombreProveedorRecambio = nullptr;

    // ---- Side panel ----
    QFrame* PanelLateral = nullptr;
    QToolButton* pbPedidoSubcontratacion = nullptr;
    QToolButton* pbImprimirPlan = nullptr;
    QToolButton* pbPedidoRecambio = nullptr;
    QToolButton* pbImprimirRecambios = nullptr;

    // ---- The "&Ficha" menu's own item (the control panel and the rest of
    // the menu come from TfFormularioFicha) ----
    QAction* PreseleccionarDatos1 = nullptr;

    // ---- State ----
    // The preselection's condition as the user reads it (" WHERE
    // CodigoEquipo = 'X'"), empty while every equipment is shown or nothing
    // was preselected; the tables get the equipment as a bound range value.
    QString ClausulaWhere;
    // The same for the materials: the equipment and operation shown.
    QString ClausulaWhere5;
    // The chosen equipment's use up to today in each unit of its plan.
    double UsoAcumuladoDias = 0;
    double UsoAcumuladoSemanas = 0;
    double UsoAcumuladoMeses = 0;
    double UsoAcumuladoAnos = 0;
    double UsoAcumuladoHoras = 0;
    double UsoAcumuladoKm = 0;
    double UsoAcumuladoPiezas = 0;

    // The stored use of a unit (0 for a unit that is none of the seven).
    double UsoAcumuladoUnidad(const QString& Unidad) const;
    // Whether the plan row shown at that place of DBGridPlan is overdue.
    bool FilaPlanVencida(const QModelIndex& Indice);
    // Whether the current plan row is overdue.
    bool OperacionActualVencida() const;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    // The header.
    Q_INVOKABLE void EditCodigoEquipoExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoEquipoDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEquipoAnteriorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEquipoSiguienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPreseleccionDatosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    // The "&Ficha" menu and the control panel.
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Buscar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    // The side panel.
    Q_INVOKABLE void pbPedidoSubcontratacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirPlanClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPedidoRecambioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirRecambiosClick(QObject* Sender = nullptr);
    // The grids: double click (and F2, Ctrl+Enter) searches the code of the
    // chosen column.
    Q_INVOKABLE void DBGridPlanDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridRecambiosDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridMaterialesDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridPlanEditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridRecambiosEditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridMaterialesEditButtonClick(QObject* Sender = nullptr);

    // F9 runs the preselection before the common key map (and F3, going to
    // the control panel); the first key typed on a grid row starts its edit.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    // The standard close guard; what is still being edited is never lost.
    void FormCloseQuery(bool& CanClose) override;

protected:
    // The navigator moves through the plan.
    TZRBTable* TablaFicha() const override { return Table2; }

private:
    // ---- Components and creation (TfMANTPMAN.cpp) ----
    void CrearComponentes();
    void CrearCabecera(class QVBoxLayout* Disposicion);
    void CrearPestanas(class QHBoxLayout* Disposicion);
    void CrearPanelLateral(class QHBoxLayout* Disposicion);
    void DefinirColumnas();
    void EnlazarEventos();
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void AlCambiarEstado(TZRBDataSource* Fuente);
    // Opens a listing over print templates when the program has it.
    void AbrirListadoEquipo(const QString& Clase, const QString& NombreForm, const QString& Titulo);
    // The supplier and delivery date prompts of an order; false when the
    // order stops there.
    bool PedirDatosPedido(const QString& Propuesto, QString& Proveedor, QString& FechaEntrega);
    void GenerarPedido(const QString& DatosPedido);

    // ---- The equipment (TfMANTPMAN_Equipo.cpp) ----
    // Description, dates of use and uses per unit of the code shown.
    void MostrarEquipo(const QString& Codigo);
    void CalcularUsosEquipo(const QString& Codigo);
    // The equipment before or after the one shown (Adelante), or a message
    // at either end.
    void MoverEquipo(bool Adelante);
    // Narrows the plan, reports and spare parts to the equipment (empty:
    // every equipment), then the materials.
    void AplicarPreseleccion(const QString& Codigo);
    // The materials of the current plan operation.
    void AbrirMateriales();
    // The use of an equipment in a unit up to today, and the point of an
    // operation's last realisation (both kept until the next choice).
    double UsoEquipoUnidad(const QString& Equipo, const QString& Unidad);
    double PuntoUltimaRealizacion(const QString& Equipo, int Operacion, const QString& Unidad);
    void OlvidarCalculos();
    // The header, the uses and the plan and report rows of the equipment
    // shown, read again (nothing while a row is being edited).
    void ActualizarEquipo();
    void Table2CalcFields();
    // The operator's or supplier's name of the current rows.
    void MostrarNombrePlan();
    void MostrarNombreRealizador();
    void MostrarNombreProveedorRecambio();
    void InstalarDibujoVencidas();

    // ---- Rows (TfMANTPMAN_Lineas.cpp) ----
    TZRBDBGrid* RejillaDe(const fw::dataset::TDataSet* Tabla) const;
    TZRBTable* TablaDe(const QObject* Rejilla) const;
    QList<TZRBTable*> TablasEditables() const; // plan, spare parts, materials, reports
    bool Editando(const fw::dataset::TDataSet* Tabla) const;
    bool HayEdicion() const;
    int ColumnaDeCampo(const TZRBDBGrid* Rejilla, const QString& Campo) const;
    void MostrarPestanaDe(TZRBDBGrid* Rejilla);
    void EnfocarRejilla(TZRBDBGrid* Rejilla);
    // The key fields that only a new row types.
    void BloquearClaves(TZRBTable* Tabla, bool Bloquear);
    // Appends a row to the table of the grid (plan: only with an equipment).
    void AgregarFila(TZRBDBGrid* Rejilla);
    // Entry goes on after a new row is saved: the lists are read again and
    // a fresh row follows (at once, or once the move that posted is over).
    void ContinuarEntrada(TZRBDBGrid* Rejilla);
    void ProgramarContinuacionEntrada(TZRBDBGrid* Rejilla);
    void AlCambiarCelda(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior);
    bool CeldaPuedeDejarse(TZRBDBGrid* Rejilla, int Columna);
    // The checks of a row being edited: on leaving a column (that column's
    // list) or before a post (Columna -1: every listed column).
    bool ValidarCampos(TZRBTable* Tabla, int Columna);
    bool ValidarOperacion();
    bool ValidarArticulo(TZRBTable* Tabla);
    // The row's code differs from the one whose data it holds.
    bool CodigoTecleado(TZRBTable* Tabla, const QString& Codigo) const;
    bool ClaveRepetida(TZRBTable* Tabla);
    // Dataset events shared by the grids.
    void TablaBeforeInsert(TZRBTable* Tabla);
    void TablaNewRecord(TZRBTable* Tabla);
    void TablaBeforeEdit(TZRBTable* Tabla);
    void TablaBeforePost(TZRBTable* Tabla);
    void TablaAfterPost(TZRBTable* Tabla);
    void TablaAfterCancel(TZRBTable* Tabla);
    // Saving from the accept button (an edited row / a new row).
    void GrabarTabla(TZRBTable* Tabla);
    void EliminarLinea(TZRBTable* Tabla, const QString& Pregunta, const QString& Fallo);
    bool EliminarRegistroActual(TZRBTable* Tabla);
    void RejillaKeyDown(TZRBDBGrid* Rejilla, int& Key, Qt::KeyboardModifiers Shift);
    void RejillaKeyPress(TZRBDBGrid* Rejilla, QChar& Key);
    // A key typed on the "Última Realización" of a stored plan row: the
    // point asked for, the typed key its first character, and stored as
    // the operation's preventive work report (TfMANTPMAN_Equipo.cpp).
    void TeclearUltimaRealizacion(QChar Primera);
    // Puts the grid's row into edit and searches the table for its column.
    void BuscarEnRejilla(TZRBDBGrid* Rejilla);

    bool fCreado = false;
    bool fCambiandoPestana = false;
    bool fValidandoColumna = false;
    bool fContinuacionPendiente = false;
    bool fValidandoEquipo = false;
    // The equipment the lists were last narrowed to, and the equipment and
    // operation whose materials are shown.
    QString fEquipoPreseleccion;
    bool fPreseleccionHecha = false;
    QString fEquipoMateriales;
    int fOperacionMateriales = 0;
    // The equipment whose uses fill the seven fields above.
    QString fEquipoUsos;
    // Kept calculations: uses by "equipment|unit", points by
    // "equipment|operation|unit".
    QHash<QString, double> fUsos;
    QHash<QString, double> fPuntos;
    // The operation code (plan) or article code (spare parts, materials)
    // whose catalogue data the row being edited holds: set when the row's
    // edit begins and after each copy, so that only a code typed anew
    // copies its data over the row.
    QHash<const QObject*, QString> fCodigosCopiados;
    // The overdue test of the row the grid is drawing.
};
