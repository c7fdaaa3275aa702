#pragma once
// "Seleccionar el Pedido a Incorporar": the pending orders of one customer,
// and under each the lines that still need buying, with the quantity still
// to cover (what is still to ship, at most what no purchase-order line
// names as its destination "PC:" order "/" line). The user selects one
// order, marks its lines and adjusts their quantities; on "&Conforme" the
// window's table LTemporal is left with the marked lines, in key order,
// wherever the cursor stands; on "&Cancelar" it is empty. The purchase-order
// window creates it, calls ImportacionPedidos, reads LTemporal and frees it.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TZRBTable;

class TfCCOMIPEC : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfCCOMIPEC(QWidget* Parent = nullptr);
    ~TfCCOMIPEC() override;

    QLineEdit* EditCodigoCliente = nullptr;
    QLineEdit* EditNombreCliente = nullptr;
    QPushButton* pbSeleccionar2_UnPedido = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QTableWidget* DBGrid1 = nullptr; // the pending orders
    QTableWidget* DBGrid2 = nullptr; // the lines of the current order
    QStatusBar* StatusBar1 = nullptr;
    TZRBTable* LTemporal = nullptr;
    int PedidoSeleccionado = 0;
    QStringList ListaPedidoAFiltrar;

    // The whole dialog; true when accepted.
    bool ImportacionPedidos();

    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSeleccionar2_UnPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    void FormCloseQuery(bool& CanClose) override;

    // Shows that pending order alone, for its customer; false when it is
    // not a pending order.
    bool SeleccionarUnPedido(int NumeroRegistro);
    // The order shown in DBGrid1 (0 when none); moving to an order or to a
    // line of the current order.
    int PedidoActual() const;
    bool IrAPedido(int NumeroRegistro);
    bool IrALinea(int Linea);

private:
    void CrearTemporal();
    void CargarPedidos();
    void MostrarLineas();
    void MarcarPedido(int NumeroRegistro, const QString& De, const QString& A);
    void Terminar(bool Aceptado);

    QList<int> fPedidos;
    QString fClienteCargado;
    bool fCargando = false;
    bool fSuspenderSalida = false;
    bool fRellenando = false;
    bool fFinalizado = false;
    bool fAceptado = false;
};

// Registers the customer-order picker with the launcher.
void RegistrarSelectorPedidosCliente();
