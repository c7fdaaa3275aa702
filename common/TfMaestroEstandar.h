#pragma once
// The standard master form: the screen of most small code tables (texts,
// operators, analysis groups, and the masters of the business modules). It
// shows one keyed table of the company database and lets the user browse,
// add, change and delete its rows through a navigator panel at the bottom
// and a "&Ficha" menu that merges into the main window's bar; search,
// filter, listing, attached documents and copying to other companies are
// handed to the search services.
//
// The common services drive every master through handlers that they call by
// their published names (AgregarClick, Eliminar1Click, Buscar1Click,
// FiltrarRegistros1Click, pbCancelarClick, DBGrid1EditButtonClick…), and
// look several components up by name (Table1, DataSource1, PanelControl,
// PanelNavegador, Ficha1, Agregar, DocumentacionElectronica1…): those names
// are a contract and must not change.
//
// Two variants, which differ in how a row is edited:
//   - record (TVarianteMaestro::Ficha): one row at a time in data-aware
//     edits; the key edit is only writable while a new row is entered;
//   - grid (TVarianteMaestro::Rejilla): every row in the editable grid
//     DBGrid1, whose key columns are only typed in a new row.
//
// A concrete master builds its controls in its constructor and then calls
// FormCreate (the creation sequence). Every handler protects itself: what
// fails is told to the user through the application's exception handler or
// the master's own warning, and never travels into the event loop.
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TForm.h"

#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QModelIndex;
class QToolButton;
class QVBoxLayout;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui { class TDBEdit; }

// Registers the masters of the common services (texts, operators, analysis
// groups) with the program launcher (TModuloDatos::RegistrarClaseFormulario).
void RegistrarMaestrosComunes();

class TfMaestroEstandar : public fw::ui::TForm {
    Q_OBJECT
public:
    enum class TVarianteMaestro { Ficha, Rejilla };

    ~TfMaestroEstandar() override;

    TVarianteMaestro Variante() const { return fVariante; }

    // ---- Components (named as the common services look them up) ----
    TZRBTable* Table1 = nullptr;            // on the company connection ("ZRBPDX")
    TZRBDataSource* DataSource1 = nullptr;  // automatic edit
    QFrame* PanelControl = nullptr;         // the bottom panel
    QFrame* PanelNavegador = nullptr;       // the ten buttons inside it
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
    QMenu* Ficha1 = nullptr;                // "&Ficha", merge group 3
    QAction* IralPaneldeControl1 = nullptr;
    QAction* Agregar = nullptr;             // its caption says whether add duplicates
    QAction* Eliminar1 = nullptr;
    QAction* EliminacionMultiple1 = nullptr;
    QAction* Buscar = nullptr;
    QAction* FiltrarRegistros1 = nullptr;
    QAction* CopiarRegistrosaOtrasEmpresas1 = nullptr;
    QAction* CancelarEdicion1 = nullptr;
    QAction* ListadoProgramable1 = nullptr;
    QAction* DocumentacionElectronica1 = nullptr;
    QAction* Cerrar1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;          // grid variant: fills the client area

    // ---- State ----
    // The index the search dialog uses.
    int IndiceBusqueda = 0;
    // The position (TextoPosicion) of the row that was current when add was
    // last pressed: the source of add with duplication.
    QString PosicionRegistroDuplicacion;
    // Grid variant: the state of Table1 just before its last post.
    fw::dataset::TDataSetState EstadoAnterior = fw::dataset::TDataSetState::dsBrowse;
    // Record variant: the key edit changed while Table1 was editing a row.
    bool ClaveModificada = false;

    // The key control: the key edit (record variant) or, in the grid
    // variant, the grid; and the key field of Table1 in both.
    QWidget* CampoClaveControl() const;
    fw::dataset::TField* CampoClave() const;
    // The caption of the add item that switches add with duplication on.
    static QString TituloAgregarConDuplicacion();

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormClose() override;
    Q_INVOKABLE void pbPrimeroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUltimoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAnteriorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSiguienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Buscar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void IralPaneldeControl1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Salir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Cerrar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    // Posts the row being edited; throws (an abort once the user was told,
    // or the engine's error in the record variant) when it is not posted.
    Q_INVOKABLE void GrabarDatos();
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DataSource1StateChange(QObject* Sender = nullptr);
    Q_INVOKABLE void CampoClaveChange(QObject* Sender = nullptr);
    Q_INVOKABLE void CampoClaveExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);
    // The dataset events of Table1 (an abort stops the operation).
    Q_INVOKABLE void Table1BeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1NewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void DBGrid1KeyPress(QObject* Sender, QChar& Key);

    // The key preview hands the keys to the common key handlers; F3 (the
    // menu's shortcut, which the key map takes first) goes to the control
    // panel, and the keys typed in the grid reach DBGrid1KeyPress.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    // The standard close guard, then a refusal while a row is still being
    // edited: an entry is never lost by closing.
    void FormCloseQuery(bool& CanClose) override;

protected:
    TfMaestroEstandar(TVarianteMaestro Variante, const QString& NombreForm, const QString& Titulo,
                      const QString& NombreTabla, QWidget* Parent = nullptr);

    // Where a master puts its own controls: above the control panel. In the
    // grid variant it holds DBGrid1 already.
    QWidget* AreaCliente() const { return fAreaCliente; }
    QVBoxLayout* DisposicionCliente() const { return fDisposicionCliente; }
    // The key control: the key edit of the record variant, or the name of
    // the key field of the grid variant.
    void SetCampoClave(fw::ui::TDBEdit* Edit);
    void SetCampoClave(const QString& NombreCampo);

    // The form's data check: before a post (Columna -1: the whole row) and
    // on leaving the key or a grid column (Columna: the column left).
    virtual bool ValidarDatos(int Columna = -1);
    // Buttons and menu items follow whether a row is being edited.
    void ActivarControlesEdicion(bool Editando);

    // What the masters add to the pattern.
    // The last step of the creation sequence.
    virtual void TrasCrear() {}
    // The fixed fields of a new row, before add with duplication copies.
    virtual void RellenarCamposFijos() {}
    // The new row once filled and, when asked, duplicated.
    virtual void CompletarNuevoRegistro() {}

    // Particulars of a master, set by its constructor.
    bool RepintarAlActivar = false;        // FormActivate repaints
    bool RefrescarDisponibleEnEdicion = false;  // pbRefrescar stays enabled while editing
    bool SeleccionarColumnaCero = false;   // the grid's column 0 is chosen before a new row
    bool ColumnaCeroAlInsertar = false;    // Table1BeforeInsert chooses the grid's column 0
    bool RefrescarTrasCambios = false;     // Table1 is read again after every post and delete

    // Grid variant: whether a grid column shows a field of Table1's index
    // (those are only typed in a new row).
    bool EsColumnaClave(int Columna) const;
    // The grid's chosen column. Choosing one from code does not run the
    // column-exit check that the user's moves run.
    int ColumnaSeleccionada() const;
    void SeleccionarColumna(int Columna);
    // Focus to the grid, with column 0 chosen first where the master asks.
    void EnfocarRejilla();
    // Runs Accion; what it throws goes to the application's handler.
    bool Proteger(const std::function<void()>& Accion);

private:
    void CrearComponentes();
    void CrearPanelControl(QVBoxLayout* Disposicion);
    void CrearMenuFicha();
    void EnlazarEventos();
    bool EditandoTabla() const;
    bool HayTablaEditando() const;
    // Warns and aborts when a numeric key is out of its range.
    void ComprobarRangoClave(fw::dataset::TField* Campo);
    bool CampoClaveVacio() const;
    bool ColumnaPuedeDejarse(int Columna);
    void AgregarFilaRejilla();
    void ProgramarContinuacionEntrada();
    void ConfirmarEdicionRejilla();
    QWidget* EditorRejilla() const;
    void AlCambiarCeldaRejilla(const QModelIndex& Actual, const QModelIndex& Anterior);
    void EliminarLinea();
    bool EliminarRegistroActual();
    bool ValidarColumnasConLista(int Columna);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    TVarianteMaestro fVariante;
    QString fTitulo;
    QWidget* fAreaCliente = nullptr;
    QVBoxLayout* fDisposicionCliente = nullptr;
    QPointer<fw::ui::TDBEdit> fEditClave;
    QString fNombreCampoClave;
    bool fCreado = false;
    bool fValidandoClave = false;
    bool fSeleccionandoColumna = false;
    bool fValidandoColumna = false;
    bool fContinuacionPendiente = false;
};
