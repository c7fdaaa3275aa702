#pragma once
// "Lanzamiento de Ordenes de Fabricación": one work order prepared and
// released. Each field is checked as the user leaves it and the whole
// record before the launch; the launch engine writes the order; the
// route's attached documents are copied to it; the order's documents and
// its inspection reports are offered for printing.
//
// A reserved number typed is loaded ("¡ Esta orden estaba reservada !") and
// relaunched under that number: the reservation's rows go and the order is
// written in one transaction, so a declined or failed launch keeps the
// reservation. Customer-order lines are "register/line" items of two whole
// numbers joined by ","; each must exist.
//
// A caller that drives the form (the customer-offer form) sets
// LanzamientoSilencioso and EsImportacionPedido, fills the fields, calls
// ValidacionDatosOK(pbImportar_Pedido), presses "&Conforme", reads
// NuevoNumeroOrdenLanzado and presses "&Salir".
//
// Split by concern:
//   TfPRODORDA.cpp             the window, its defaults and the launch
//   TfPRODORDA_Validacion.cpp  the checks of each field and of the record
//   TfPRODORDA_Pedidos.cpp     customer-order lines: the import, the lines
//                              typed; batch reservation; searches and lists
#include "platform/widgets/TForm.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Registers the release form with the program launcher.
void RegistrarLanzamientoOrdenes();

class TfPRODORDA : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfPRODORDA(QWidget* Parent = nullptr);
    ~TfPRODORDA() override;
    static QString Titulo() { return QStringLiteral("Lanzamiento de Ordenes de Fabricación"); }

    // ---- Components ----
    QLabel* LabelSerie = nullptr;
    QComboBox* EditSerie = nullptr; // SERIE codes, shown by description
    QLineEdit* EditNumeroOrden = nullptr;
    QComboBox* EditTipoLanzamiento = nullptr;
    QLineEdit* EditFecha = nullptr;
    QComboBox* EditTipoOrden = nullptr;
    QLineEdit* EditDescripcion = nullptr;
    QLineEdit* EditCantidad = nullptr;
    QLineEdit* EditCodigoArticulo = nullptr;
    QLineEdit* DescripcionArticulo = nullptr;
    QComboBox* EditVersion = nullptr;
    QComboBox* EditCodRuta = nullptr;
    QLineEdit* EditNumeroLote = nullptr;
    QPushButton* pbNumerosLoteReservados = nullptr;
    QLineEdit* EditCodigoCliente = nullptr;
    QLineEdit* NombreCliente = nullptr;
    QLineEdit* EditNumeroPedido = nullptr;
    QLineEdit* EditFechaInicioPrevista = nullptr;
    QComboBox* EditSituacion = nullptr;
    QLineEdit* EditFechaEntrega = nullptr;
    QComboBox* EditCodigoAlmacen = nullptr; // NALMACEN codes, shown by name
    QPlainTextEdit* EditObservaciones = nullptr;
    QCheckBox* IncluirEstructurasVar = nullptr;
    QCheckBox* ComprobacionDisponibilidadComponentes = nullptr;
    QCheckBox* OptimizarComponentes = nullptr;
    QCheckBox* CopiarDocEletronica = nullptr;
    QPushButton* pbImportar_Pedido = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbSalir = nullptr;

    // ---- State ----
    bool Listando = false;
    QDateTime FechaEntrega; // invalid when the field is empty
    int NuevoNumeroOrdenLanzado = 0;
    bool LanzamientoSilencioso = false;
    // The last "&Conforme" ended because the user answered "NO" to one of
    // the launch's questions: no order, but no failure either.
    bool LanzamientoRehusado = false;
    bool EsImportacionPedido = false;
    QStringList ListaNumerosLoteReservados; // "component;batch"

    // Checks the data: Sender the field being left, nullptr the whole
    // record before a launch, pbImportar_Pedido after an import.
    Q_INVOKABLE bool ValidacionDatosOK(QObject* Sender);
    // Empties the form for the next order.
    void InicializarDatos();

    // A customer-order lines text taken apart: each item two whole numbers,
    // register "/" line. False, with the first item that is not, when one
    // is not; the items end at the first empty one.
    static bool LineasPedido(const QString& Texto, QList<QPair<int, int>>& Lineas, QString& ItemErroneo);

    // ---- Published handlers ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar_PedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbNumerosLoteReservadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    Q_INVOKABLE void DSSerieDataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoOrdenDropDown(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodRutaDropDown(QObject* Sender = nullptr);
    Q_INVOKABLE void EditVersionDropDown(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroOrdenExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCantidadExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoArticuloExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditVersionExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodRutaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroLoteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroPedidoExit(QObject* Sender = nullptr);

    void FormCloseQuery(bool& CanClose) override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // TfPRODORDA.cpp
    void Lanzar();
    bool EsReservada(int Numero) const;
    void CopiarDocumentacionRuta(int Numero);
    void OfrecerImpresos(int Numero);
    void SalidaCampo(QWidget* Campo, QObject* Sender);
    QString Parametro(const char* Tabla, const char* Campo) const;
    // TfPRODORDA_Validacion.cpp
    bool ValidarNumeroOrden(QObject* Sender);
    bool ValidarCantidad(QObject* Sender);
    bool ValidarArticulo(QObject* Sender);
    bool ValidarVersion(QObject* Sender);
    bool ValidarRuta(QObject* Sender);
    bool ValidarNumeroLote(QObject* Sender);
    bool ValidarCliente(QObject* Sender);
    bool ValidarDisponibilidad(QObject* Sender);
    bool ValidarFechas();
    bool ValidarLineasPedidoLanzadas();
    void CargarOrdenReservada(int Numero);
    void ProponerObservacionesRuta();
    void MostrarAvisoLanzamiento(const char* Tabla, const QVariant& Codigo);
    // TfPRODORDA_Pedidos.cpp
    void ImportarLineaPedido(int Registro, int Linea);
    void ListaDesplegable(QComboBox* Lista, const QString& Sql, const QVariantList& Valores);

    QString fNumeroReservado; // the reserved number whose data are loaded
};
