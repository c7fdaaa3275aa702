#pragma once
// The maintenance operations master (tables PMCODOP and PMTAREA): the
// catalogue of standard operations, each with its description, default
// periodicity and unit, whether it is a safety operation or a
// refurbishment, and its tasks, each done in house or by a supplier. A
// plan operation given an operation code copies these values.
//
// The record variant of the standard master form over PMCODOP, with the
// tasks in a detail grid on the "Tareas" tab. A task is only entered for a
// saved operation (entering the grid saves the operation first); tasks
// are numbered in steps of 10; a task with a supplier must be external
// and its supplier must exist. Saving posts the task and then the
// operation; a refused save keeps what was typed on screen with the
// reason. Deleting an operation deletes its tasks first. The tasks of one
// operation can be copied and pasted into another.
//
// Split by concern:
//   TfMANTOPER.cpp         components, creation, header, saving, deleting, closing
//   TfMANTOPER_Tareas.cpp  the task grid: numbering, checks, keys, lookups, copy and paste
#include "common/masters/TfMaestroEstandar.h"

#include <QPointer>

class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfMANTOPER : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfMANTOPER(QWidget* Parent = nullptr);
    ~TfMANTOPER() override;

    static QString Titulo() { return QStringLiteral("Maestro de Operaciones"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigoOperacion = nullptr; // the key
    fw::ui::TDBEdit* EditPeriodicidad = nullptr;
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBComboBox* EditUnidadPeriodicidad = nullptr; // the seven units; other text may be typed
    fw::ui::TDBComboBox* EditOperacionSeguridad = nullptr; // "SI", "NO"
    fw::ui::TDBComboBox* EditOperacionReforma = nullptr; // "SI", "NO"
    fw::ui::TDBMemo* MemoDescripcionAmpliada = nullptr;
    QTabWidget* PageControl1 = nullptr; // "Tareas", "Descripción Ampliada"
    QWidget* TabTareas = nullptr;
    QWidget* TabDescripcionAmpliada = nullptr;
    TZRBTable* Table2 = nullptr; // PMTAREA, the tasks of Table1's operation
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDBGrid* DBGrid = nullptr; // the task grid
    TZRBTable* Tarea = nullptr; // PMTAREA, the source of a paste
    TZRBTable* Proveedor = nullptr; // PROVEEDR, the suppliers' names
    QMenu* PopupMenuTareas = nullptr;
    QAction* CopiarTareasYMateriales1 = nullptr; // "&Copiar"
    QAction* PegarTareas1 = nullptr; // "Pegar Tareas"
    QToolButton* pbDocumentacionElectronica = nullptr;

    // The operation whose tasks were copied last.
    QString CodigoOperacionCopia;

    // The columns of the task grid.
    enum TColumnaTarea { ColNumeroTarea, ColDescripcion, ColTipo, ColCodigoProveedor, ColNombreProveedor };

    // ---- Published handlers ----
    Q_INVOKABLE void DBGridEnter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void DBGridDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TableNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void TableBeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void TableAfterPost(QObject* Sender = nullptr);
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table2CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarTareasYMateriales1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarTareas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    // Operations go to other companies with their tasks.
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);

    // What the accept button, F6 and the delete button and item do here
    // (the standard master's own handlers keep their names).
    // Saves the task and then the operation being edited; false when one
    // of them stays unsaved (the user was told why).
    bool GrabarOperacionYTareas();
    // Deletes the operation and its tasks after the question.
    void EliminarOperacion();

    // F6 deletes the operation with its own question; the other keys go to
    // the standard master.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // A fresh task row left untouched is no entry: it goes before the
    // close guard looks.
    void FormCloseQuery(bool& CanClose) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    // The data check of the operation and its tasks (Columna: the task
    // column left; -1: a post or save, which checks every column).
    bool ValidarDatos(int Columna = -1) override;

private:
    void CrearCabecera();
    void CrearRejillaTareas();
    void EnlazarEventosTareas();
    // Posts one table, keeping the entry on screen with the reason when it
    // is refused; false then.
    bool GrabarTabla(TZRBTable* Tabla);
    bool EditandoTareas() const;
    void EstadoTareasCambiado();
    void SeleccionarColumnaTarea(int Columna);
    int ColumnaTareaActual() const;
    bool ColumnaTareaPuedeDejarse(int Columna);
    void AlCambiarCeldaTarea(const QModelIndex& Actual, const QModelIndex& Anterior);
    void ProgramarNuevaTarea();
    void EliminarTarea();
    // A new task of the operation on screen, in the grid.
    void AgregarTarea();
    bool ComprobarProveedorTarea();
    bool ComprobarListasTarea(int Columna);

    fw::dataset::TDataSetState fEstadoAnteriorTarea = fw::dataset::TDataSetState::dsBrowse;
    bool fPegando = false;
    bool fSeleccionandoColumna = false;
    bool fValidandoColumna = false;
    bool fNuevaTareaPendiente = false;
    bool fEntrandoRejilla = false;
};
