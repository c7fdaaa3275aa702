#pragma once
// "Introducción de Registros de Calibración" (table CALIBRAC): one record
// per calibration of a measuring equipment, with its date, uncertainty,
// who did it, whether it was accepted, remarks and a free grid of the
// measured values (40 by 40 cells), kept in DatosCalibracion as one line
// per grid row, each cell followed by "|". Storing or deleting a record
// moves the equipment's next calibration date (TMDCalidad). The record
// variant of the standard master form; the equipment master opens it for
// a new record of its equipment or on a record of its history.
//
// A save that fails keeps the record and the grid on screen, with the
// reason, to be put right or cancelled. New records take their number
// through the safe numbering.
#include "common/masters/TfMaestroEstandar.h"

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

// Registers TfCALICALB with the program launcher.
void RegistrarRegistrosCalibracion();

class TfCALICALB : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCALICALB(QWidget* Parent = nullptr);
    ~TfCALICALB() override;

    static QString Titulo() { return QStringLiteral("Introducción de Registros de Calibración"); }
    static constexpr int kFilasRejilla = 40;
    static constexpr int kColumnasRejilla = 40;

    // ---- Components ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabDetalle = nullptr;
    fw::ui::TDBEdit* EditNumeroRegistro = nullptr; // the key
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditCodigoEquipo = nullptr; // lookup on EQUIPO
    fw::ui::TDBEdit* EditDescripcionEquipo = nullptr; // calculated, read only
    fw::ui::TDBEdit* EditIncertidumbreResultante = nullptr;
    fw::ui::TDBEdit* EditRealizadoPor = nullptr;
    fw::ui::TDBEdit* EditNumeroPuntosCalibracion = nullptr;
    fw::ui::TDBEdit* EditNumeroReiteraciones = nullptr;
    fw::ui::TDBCheckBox* CheckBoxAceptado = nullptr;
    fw::ui::TDBEdit* EditToleranciaMinGarantizada = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QTableWidget* GridDatosCalibracion = nullptr;
    QMenu* PopupMenuRejilla = nullptr;
    QAction* Copiar1 = nullptr;
    QAction* Pegar1 = nullptr;
    QAction* BorrarDatosdelaRejilla1 = nullptr;
    QAction* ReducirTamanoColVacias = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void DataSource1DataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void GridDatosCalibracionGetEditText(QObject* Sender = nullptr);
    Q_INVOKABLE void Copiar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Pegar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BorrarDatosdelaRejilla1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ReducirTamanoColVaciasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    // Saves the record being edited; a failure keeps it in edit and says
    // why. True when stored (or nothing to store).
    bool GrabarRegistroCalibracion();

    // The grid as DatosCalibracion keeps it, and the grid filled from it.
    static QString TextoRejilla(const QTableWidget& Rejilla);
    static void LlenarRejilla(QTableWidget& Rejilla, const QString& Texto);
    // Tab-separated lines pasted from cell (Columna, Fila) on: each line
    // gives as many values as its first line has tabs plus one; values that
    // fall outside the grid are dropped.
    static void PegarTexto(QTableWidget& Rejilla, int Fila, int Columna, const QString& Texto);
    // The selected block as tab-separated lines (each cell followed by a
    // tab, each row by CR LF).
    static QString TextoSeleccion(const QTableWidget& Rejilla);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // A reading still in its cell's editor is the grid's before the window
    // asks about what is not stored: closed by its frame, nothing else
    // takes it.
    void FormCloseQuery(bool& CanClose) override;

protected:
    bool ValidarDatos(int Columna = -1) override;
    void CompletarNuevoRegistro() override;
    void TrasCrear() override;

private:
    void CrearPaginas();
    void EnlazarEventosCalibracion();
    bool ValidarRegistroCalibracion();
    void CargarRejilla();
    void AjustarColumnas();
    void EditarRegistroDesdeRejilla();
    // The text of the cell editor open in the grid written into its cell
    // (which puts the record into edit), the editor closed.
    void TomarLecturaEnEdicion();
    void BuscarEquipo();

    QString fEquipoABorrar;
    bool fCargandoRejilla = false;
    // A post is checking the record (the checks run for it and for the
    // equipment field only).
    bool fEnGrabacion = false;
};
