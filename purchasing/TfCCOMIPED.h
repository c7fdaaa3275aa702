#pragma once
// The window "Seleccionar los Pedidos a Incorporar" (form "fCCOMIPED"): the
// pending purchase-order lines a delivery answers, chosen with the quantity
// that arrived of each, for the goods-receipt window to take in.
//
// Two ways of choosing, kept from one use to the next in the process:
//   "Proveedor"          every pending order of a supplier is listed with
//                        its pending lines; the user marks orders or lines.
//   "Articulo-Cantidad"  an article (or a subcontracted operation) and a
//                        quantity are spread over the supplier's pending
//                        lines of it, oldest first in index order.
// The result is the temporary table LTemporal: after ImportacionPedidos
// with "Conforme" it shows only the chosen rows, every order's, in key
// order; the caller reads them and frees the window.
#include "common/dialogs/TDialogoComun.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TDataSet;
}

class TfCCOMIPED : public TDialogoModal<TfCCOMIPED> {
    Q_OBJECT
public:
    explicit TfCCOMIPED(QWidget* Parent = nullptr);
    ~TfCCOMIPED() override;

    static QString Titulo() { return QStringLiteral("Seleccionar los Pedidos a Incorporar"); }

    // ---- Process-wide values that outlive the window ----
    // The supplier the window opens with (0: the first supplier).
    static inline int CodigoProveedorImportacion = 0;
    // "Proveedor" or "Articulo-Cantidad"; the user may switch it.
    static inline QString ModalidadImportacion = QStringLiteral("Proveedor");

    // ---- State ----
    bool EsPrimeraVez = false;
    bool EsSeleccionProveedor = false;
    // The orders marked whole, and those the order grid is restricted to.
    QStringList ListaPedidoSeleccionado;
    QStringList ListaPedidoAFiltrar;

    // ---- Components ----
    TZRBTable* Pedido = nullptr;
    TZRBTable* LPedido = nullptr;
    TZRBTable* Proveedor = nullptr;
    TZRBTable* LTemporal = nullptr;
    TZRBDataSource* DSPedido = nullptr;
    TZRBDataSource* DSProveedor = nullptr;
    TZRBDataSource* DSLTemporal = nullptr;
    QLineEdit* EditCodigoProveedor = nullptr;
    QLineEdit* EditNombreProveedor = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QToolButton* pbConmutar = nullptr;
    QToolButton* pbSeleccionar2_PorArticuloCantidad = nullptr;
    QToolButton* pbBuscar_UnPedido = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    TZRBDBGrid* DBGrid2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Runs the selection modally; the modal result (mrOk: "Conforme").
    int ImportacionPedidos();

    // ---- Published handlers ----
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DSProveedorDataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConmutarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSeleccionar2_PorArticuloCantidadClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBuscar_UnPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2DblClick(QObject* Sender = nullptr);
    // Leaving a column of the line grid; false keeps the cursor in it.
    Q_INVOKABLE bool DBGrid2ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose() override;

    // ---- Steps ----
    void LimpiarPedidosSeleccionados();
    bool CrearTablaTemporal();
    // True when the row being edited may stand (see ValidarValorColumna).
    bool ValidarLineaTemporal();
    // The selected column, when it has a pick list, holds one of its texts.
    bool ValidarValorColumna();
    void ReiniciarSeleccion();
    // Marks (VSeleccionado "SI", the state by the pending quantity) or
    // unmarks the current row of LTemporal and posts it.
    void MarcarLinea(bool Marcar);

    // The column of the line grid that has the focus (its field name).
    QString ColumnaSeleccionada() const;

private:
    void CrearComponentes();
    void CargarLineasProveedor();
    // Rows are added to LTemporal only while the window itself fills it.
    bool fCargando = false;
    int fCambiosProveedor = 0;
    int fColumnaActual = -1;
    bool fSuspenderSalida = false;
    // Adds one row for the current order line of LPedido; Cantidad and
    // Estado as given.
    bool AgregarFilaTemporal(double Cantidad, const QString& Estado, const QString& Seleccionado, double Recibida);
    void UnirLineasAPedidos();
    void SepararLineasDePedidos();
    void RestringirPedidos();
    void ProgresoLeyendo(int NumeroPedido, int Linea);
    // The quantity still to receive of the order line of LTemporal's row.
    double PendienteFilaTemporal() const;
};

// The selection window in the program's register of form classes.
void RegistrarPantallasCompras();
