#pragma once
// "Seleccionar los Avisos a Incorporar": the resolved service notices of a
// customer, to be taken into a delivery note. The user types or looks up
// the customer, marks notices with a double click (in marking order), or
// looks one notice up among the resolved notices of every customer, and
// confirms. The notices themselves are never changed here.
#include "common/dialogs/TDialogoComun.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

class TfGSATIAVI : public TDialogoModal<TfGSATIAVI> {
    Q_OBJECT
public:
    explicit TfGSATIAVI(QWidget* Parent = nullptr);
    ~TfGSATIAVI() override;

    static QString Titulo() { return QStringLiteral("Seleccionar los Avisos a Incorporar"); }
    static inline const QString kResuelto = QStringLiteral("Resuelto");

    QLineEdit* EditCodigoCliente = nullptr;
    QLabel* EditNombre = nullptr;
    QTableWidget* DBGrid1 = nullptr; // VSeleccionado, N.Aviso, Descripción, Fecha
    QPushButton* pbSeleccionar_UnAviso = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The notice numbers marked, in marking order; empty after Cancel.
    QStringList ListaAvisoSeleccionado;
    QStringList ListaAvisoAFiltrar;
    bool ProcesandoDatos = false; // the user confirmed
    // The customer the dialog starts with (0: the first one).
    int CodigoClienteInicial = 0;
    // The notices shown, in the grid's order.
    QList<int> Avisos;

    // Shows the dialog modally; afterwards ListaAvisoSeleccionado and
    // ProcesandoDatos tell what the user chose.
    void ImportacionAvisos();
    // The resolved notices of a customer; false ("¡No existe el cliente!")
    // for a customer that does not exist.
    bool CargarCliente(int CodigoCliente);
    // The notice under the grid's cursor (0: none).
    int AvisoActual() const;
    // Moves the grid's cursor to a notice shown.
    void IrAAviso(int NumeroAviso);
    // Marks or unmarks the notice under the cursor (a double click).
    Q_INVOKABLE void MarcarDesmarcarAviso();
    Q_INVOKABLE void LimpiarSeleccion();
    Q_INVOKABLE void pbSeleccionar_UnAvisoClick();
    Q_INVOKABLE void pbConformeClick();
    Q_INVOKABLE void pbCancelarClick();

private:
    void Pintar();
    void CargarAvisos(const QString& Condicion, const QVariantList& Valores);
};
