#pragma once
// "Seleccionar los Pedidos a Incorporar": the pending customer-order lines a
// delivery note is to serve. The customer's pending orders above, the lines
// of the order chosen below. By customer, lines are ticked one by one, a
// whole order at once, all the lines a work order serves, or the lines of
// one order found by search; by article and quantity, a quantity of one
// article is spread over the customer's pending lines, earliest delivery
// first, with an optional batch choice for the whole quantity. Each line
// keeps the quantity to serve, its packages, the state its order line takes
// afterwards ("Pendiente" or "Terminado") and its batches.
//
// The dialog writes nothing to the database: after "&Conforme" its result
// is the selected rows in order of order number, delivery date and line
// (Seleccionadas), the one batch list of the run (DatosLotes) and the mode
// it ended in (ModalidadImportacionPedidos).
#include "common/dialogs/TDialogoComun.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfFACTIPED : public TDialogoModal<TfFACTIPED> {
    Q_OBJECT
public:
    // One row of the selection: an order line and what the import makes of it.
    struct TFila {
        int NumeroRegistro = 0;
        QDateTime FechaEntrega;
        int Linea = 0;
        QString VSeleccionado = QStringLiteral("NO");
        QString CodigoArticulo;
        QString Descripcion;
        double Cantidad = 0; // to serve
        QString Estado = QStringLiteral("Pendiente"); // the order line's state afterwards
        double CantidadEnviada = 0;
        QString SuLineaPedido;
        int NumeroOrden = 0;
        double NumeroBultos = 0;
        QString DatosLotes;
        QString Origen; // "OT:" + work order when chosen by work order
        QString Version;
        double Pendiente = 0; // still to ship when loaded
    };
    struct TPedido {
        int NumeroRegistro = 0;
        QDateTime Fecha;
        QString SuPedido;
        QString Estado;
        int CodigoCliente = 0;
        int CodigoDireccionEnvio = 0;
        QString EstadoGlobal;
    };

    explicit TfFACTIPED(QWidget* Parent = nullptr);
    ~TfFACTIPED() override;

    static QString Titulo() { return QStringLiteral("Seleccionar los Pedidos a Incorporar"); }

    // What the note window hands over before the dialog shows; the mode
    // the dialog ended in comes back in ModalidadImportacionPedidos.
    static int ClienteImportacionPedidos;
    static QString ModalidadImportacionPedidos; // "Cliente" or "Articulo-Cantidad"
    static QString AlmacenImportacionPedidos;

    QLineEdit* EditCodigoCliente = nullptr;
    QLabel* EditNombreCliente = nullptr;
    QTableWidget* DBGrid1 = nullptr; // orders
    QTableWidget* DBGrid2 = nullptr; // lines of the current order
    QToolButton* pbConmutar = nullptr;
    QPushButton* pbImportar_PorArticuloCantidad = nullptr;
    QPushButton* pbVer_Lotes = nullptr;
    QPushButton* pbSeleccionar_PedidosOT = nullptr;
    QPushButton* pbSeleccionar2_UnPedido = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;

    QList<TPedido> Pedidos; // the order query
    QList<TFila> LTemporal; // the selection table
    QList<int> ListaPedidoSeleccionado;
    QList<int> ListaPedidoAFiltrar;
    QStringList ListaLPedidoAFiltrar; // "order/line"
    int NumeroOT = 0;
    bool ProcesandoDatos = false;
    QString DatosLotes = QStringLiteral("AUTOMATICO");
    bool EsPrimeraVez = true;
    int PedidoActual = 0; // the order whose lines the lower grid shows

    // Shows the dialog; true when "&Conforme" left rows selected.
    bool ImportacionPedidos();
    // The rows the import reads, in order of order, delivery date and line.
    QList<TFila> Seleccionadas() const;

    // The customer box left: checked and, when found, its orders loaded.
    // False ("¡No existe el cliente!") when it does not exist.
    bool EditCodigoClienteExit();
    // The pending orders and lines of a customer loaded.
    void CargarPedidos(int CodigoCliente);
    // An order ticked or unticked whole (double click on the order grid).
    void DBGrid1DblClick(int NumeroRegistro);
    // A line ticked or unticked (double click on the line grid).
    void DBGrid2DblClick(int NumeroRegistro, int Linea);
    // A row's quantity, state or packages typed; false, warned, for a
    // state that is not in the list.
    bool CambiarCantidad(int NumeroRegistro, int Linea, double Cantidad);
    bool CambiarEstado(int NumeroRegistro, int Linea, const QString& Estado);
    void CambiarBultos(int NumeroRegistro, int Linea, double Bultos);
    // The batch button of a row ("NL").
    void DBGrid2EditButtonClick(int NumeroRegistro, int Linea);
    // The order whose lines show below.
    void SeleccionarPedido(int NumeroRegistro);

    Q_INVOKABLE void pbConmutarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar_PorArticuloCantidadClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_LotesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSeleccionar_PedidosOTClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSeleccionar2_UnPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);

    // The article mode's spread of Cantidad over the customer's pending
    // lines of the article and version, earliest delivery first (the rows
    // made, each its order in ListaPedidoAFiltrar); the excess over what
    // is pending goes to the last row. Packages on the first row only.
    QList<TFila> RepartirCantidad(int CodigoCliente, const QString& Articulo, const QString& Version,
                                  double Cantidad, double Bultos, double Exceso);

private:
    TFila* Buscar(int NumeroRegistro, int Linea);
    // "Terminado" when the quantity still to ship is within the row's
    // quantity, "Pendiente" otherwise.
    static QString EstadoPorCantidad(double Pendiente, double Cantidad);
    bool EnModoArticulo() const;
    bool ControlLotes() const;
    bool EditandoLinea() const;
    // The order query: the pending orders of a customer (0: of every
    // customer), each with its state text.
    void LeerPedidos(int CodigoCliente);
    void PintarPedidos();
    void PintarLineas();
    bool fPintando = false;
};
