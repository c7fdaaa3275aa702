#pragma once
// The control-range master "Maestro de Gamas de Control" (GCNTROL): a
// range's code, description, current modification level, whether its
// inspections count pieces and its mode; its characteristics (LGCNTROL)
// on the "Generales" tab and its modification history (HGCNTROL) on the
// "Histórico" tab, each in an editable grid.
//
// The record variant of the standard master. Entering a grid stores the
// range first; a line posted new is followed by a blank one; a double click
// puts a line into edit; Ctrl+Del deletes it after a question. The ellipsis
// of a line's tolerance asks its lower and upper limits and writes
// "lower...upper"; those of the two memo columns open the text editor.
// The print button opens the control-range listing (TfCALILGAM) with its
// code range, from and to, preset to the range on screen (its preset
// values: from-code, to-code). "Aceptar" posts whichever of the three tables is being edited, and a post
// that fails keeps the entry on screen with its reason. A range is deleted
// with its lines and history in one transaction, or not at all.
#include "common/masters/TfMaestroEstandar.h"

class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfCALIGAMA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCALIGAMA(QWidget* Parent = nullptr);
    ~TfCALIGAMA() override;

    static QString Titulo() { return QStringLiteral("Maestro de Gamas de Control"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigo = nullptr; // the key
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBEdit* EditNivelModificacion = nullptr;
    fw::ui::TDBComboBox* EditPiezasContables = nullptr; // "SI", "NO"
    fw::ui::TDBComboBox* EditModalidad = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;
    QTabWidget* PageControl1 = nullptr; // "General", "Observaciones"
    QWidget* TabGeneral = nullptr;
    QWidget* TabObservaciones = nullptr;
    QTabWidget* PageControl2 = nullptr; // "Generales", "Histórico"
    QWidget* TabGenerales = nullptr;
    QWidget* TabHistorico = nullptr;
    TZRBTable* Table2 = nullptr; // LGCNTROL of the range shown
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDBGrid* DBGrid2 = nullptr;
    TZRBTable* Table3 = nullptr; // HGCNTROL of the range shown
    TZRBDataSource* DataSource3 = nullptr;
    TZRBDBGrid* DBGrid3 = nullptr;
    QToolButton* pbImprimir = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void Table3NewRecord(QObject* Sender = nullptr);
    // Entering a grid (Sender) stores the range being edited first.
    Q_INVOKABLE void DBGridEnter(QObject* Sender);
    // Leaving a grid (Sender) drops a new line left blank.
    Q_INVOKABLE void DBGridExit(QObject* Sender);
    Q_INVOKABLE void DBGridDblClick(QObject* Sender);
    Q_INVOKABLE void DBGridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // The ellipsis of the current column of the characteristics' grid.
    Q_INVOKABLE void DBGrid2EditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl2Change(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);

    // The tolerance prompts of the current characteristic (the ellipsis of
    // its "Especificacion").
    void PedirTolerancia();
    // Posts the tables being edited, lines first; false when one stays
    // unposted (the user was told why, the entry is still on screen).
    bool GrabarTablas();

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormCloseQuery(bool& CanClose) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;

private:
    TZRBTable* TablaDeRejilla(QObject* Rejilla) const;
    void ActualizarControlesEdicion();
    TZRBDBGrid* CrearRejilla(QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente,
                             const QList<fw::ui::TColumn>& Columnas);
    void AgregarLineaTrasGrabar(TZRBTable* Tabla);
    void EliminarLinea(TZRBTable* Tabla);
    bool fCargada = false;
};
