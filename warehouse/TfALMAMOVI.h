#pragma once
// The stock movement window "Introducción de Movimientos" (form
// "fALMAMOVI", table MOVIMTO): the storekeeper browses the movements and
// enters, corrects or deletes them by hand (inventories, adjustments,
// internal entries and exits, transfers between warehouses).
//
// The window never writes a movement row itself: a save records the row
// through the warehouse routines (InsertarMovimiento, ModificarMovimiento)
// and a delete through EliminarMovimiento, so that numbering, lots, serial
// numbers and the running stock and average cost follow the same rules as
// every other module. Movements saved here are marked entered by hand
// (Auto "NO"). A transfer exit (ST) with its entry (ET) in another
// warehouse is recorded whole or not at all; multiple deletion deletes
// movement by movement through the same routine, with their assembly.
// The price of a type valued at the average cost, and an amount that follows
// a quantity or a price, are not typed: entering them moves on to the
// remarks.
//
// Split by concern:
//   TfALMAMOVI.cpp             creation, layout, the events of the fields, look-ups
//   TfALMAMOVI_Grabacion.cpp   checks, saving, editing and deleting
#include "common/masters/TfMaestroEstandar.h"

#include <QDateTime>
#include <QPair>
#include <QString>

class QLabel;
class QToolButton;
class QFrame;
class TZRBDBGrid;
struct TDatosMovimiento;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBText;
} // namespace fw::ui

class TfALMAMOVI : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfALMAMOVI(QWidget* Parent = nullptr);
    ~TfALMAMOVI() override;

    static QString Titulo() { return QStringLiteral("Introducción de Movimientos"); }
    static QString TituloListado() { return QStringLiteral("Listado de Documento de Movimientos de Almacén"); }

    // ---- State ----
    bool elDatoHaCambiado = false;
    QString DupTipoMovimiento;
    QDateTime DupFecha;
    QTime DupHora;

    // ---- Components ----
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbGrid_Zoom = nullptr;
    QFrame* PanelGrid = nullptr;
    TZRBDBGrid* GridMovimientos = nullptr; // named "DBGrid1": read only
    fw::ui::TDBEdit* EditNumero = nullptr; // the key, never typed
    fw::ui::TDBComboBox* EditTipoMovimiento = nullptr;
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditHora = nullptr;
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    fw::ui::TDBText* DBTextDescripcionArticulo = nullptr;
    fw::ui::TDBEdit* EditCodigoCuenta = nullptr;
    fw::ui::TDBText* DBTextNombreCuenta = nullptr;
    fw::ui::TDBEdit* EditCodigoAlmacen = nullptr;
    fw::ui::TDBEdit* EditCantidad = nullptr;
    fw::ui::TDBEdit* EditPrecio = nullptr;
    fw::ui::TDBEdit* EditImporte = nullptr;
    fw::ui::TDBEdit* EditNumeroDocumento = nullptr;
    fw::ui::TDBEdit* EditLineaDocumento = nullptr;
    fw::ui::TDBEdit* EditObservaciones = nullptr;
    fw::ui::TDBEdit* EditNumeroLote = nullptr;
    fw::ui::TDBEdit* EditVersion = nullptr;
    fw::ui::TDBEdit* EditFechaCaducidad = nullptr;
    fw::ui::TDBEdit* EditUbicacion = nullptr;
    fw::ui::TDBText* DBTextDescripcionUbicacion = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    // The copy of the master's, then the running values of the copied
    // articles worked out again in every company the rows went to.
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrid_ZoomClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void CalculaImporte(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCantidadExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditPrecioEnter(QObject* Sender = nullptr);
    Q_INVOKABLE void EditImporteEnter(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1NewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void DataSource1DataChange(QObject* Sender = nullptr);

    // ---- Operations ----
    // The checks of one field's control (nullptr: every field, as a save
    // runs them). False when one failed; the focus goes to its field.
    bool ValidarMovimiento(QWidget* Control = nullptr);
    // Records the movement on screen through the warehouse routines.
    bool GrabarMovimiento();

protected:
    void TrasCrear() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    // True, with the warning, when the user may only read the window.
    bool SinDerechoEscritura();
    void CrearControles();
    void OcultarDimensiones();
    void EnlazarEventosMovimiento();
    TDatosMovimiento DatosPantalla() const;
    void MarcarManual(int Numero);
    bool Editando() const;
    QPair<double, double> CantidadPrecio() const;
    // The text of an edit being left goes into its field. A text the field
    // cannot take is told once, by the edit itself as it is left, and the
    // user stays in it to put it right: false then, and nothing is checked
    // meanwhile.
    bool TextoAdmitido(fw::ui::TDBEdit* Edit);
    // The focus, just come into Desde, moves on to the remarks once that
    // move is over (unless something else took it meanwhile).
    void PasarAObservaciones(QWidget* Desde);
    bool fGrabando = false;
    // The user typed the price of the new movement: leaving the quantity
    // then proposes none over it.
    bool fPrecioTecleado = false;
    // The quantity and price the amount shown stands on: those of the row
    // as read, then those it was last worked out from.
    QPair<double, double> fImporteSobre;
    int fAlturaGrid = 0;
};
