#pragma once
// The goods-receipt window: a receipt header (ENTRADA) with its lines
// (LENTRADA) typed in the grid below it. A receipt records what a supplier
// delivered on one delivery note; each line puts its goods into stock as a
// purchase-entry movement, may receive a purchase-order line, may consume
// consigned components, and the whole receipt carries its accounting entry.
//
// The record variant of the standard master over ENTRADA. A new receipt
// proposes today, the current time and the next number (saved through the
// safe numbering, so a number another user took moves on). A header post
// runs in one transaction that also re-stores the lines when the date, the
// time or the supplier changed, or re-prices their movements when only the
// rate changed. A line post runs in a transaction of its own: its old
// movement and transfers go, the new ones come, the order line's state and
// the accounting entry follow, and any failing step rolls everything back.
// Invoiced receipts are neither edited nor deleted.
//
// Split by concern:
//   TfCCOMRECE.cpp               components, creation, header life, deletion
//   TfCCOMRECE_Lineas.cpp        line defaults, checks and price recalculation
//   TfCCOMRECE_Grabacion.cpp     line post and deletion, stock movement, eco-tax lines
//   TfCCOMRECE_Consignacion.cpp  consigned components' transfers
//   TfCCOMRECE_Importacion.cpp   purchase-order lines and text files into receipts
//   TfCCOMRECE_Acciones.cpp      printout, labels, inspection reports and invoicing
#include "common/masters/TfEntradaDocumento.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <QVariant>

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

// Registers the receipt window (TfCCOMRECE) with the program launcher.
void RegistrarRecepciones();

// One purchase-order line chosen in the order-line selector to be
// received: the quantity received now, the state the order line takes
// ("Pendiente" or "Terminado"), and the lot typed there (empty: a new
// automatic lot).
struct TLineaPedidoElegida {
    int NumeroPedido = 0;
    int Linea = 0;
    double Cantidad = 0;
    QString Estado;
    QString NumeroLote;
    QDateTime FechaCaducidad;
};
// The order-line selector run modally for a supplier (0: any) in a mode
// ("Proveedor" or "Articulo-Cantidad", which it may change); the lines
// chosen, none when the user chose nothing.
using TSelectorPedidosRecepcion =
    std::function<QList<TLineaPedidoElegida>(int CodigoProveedor, QString& Modalidad)>;

namespace textosRecepcion {
inline const QString kTransaccionNoCompletada =
    QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
inline const QString kMovimientoNoRegistrado = QStringLiteral("¡ Movimiento no registrado !");
inline const QString kFechaNoValida = QStringLiteral("¡La Fecha no es válida!");
inline const QString kYaFacturado = QStringLiteral("¡El registro ya ha sido facturado!");
inline const QString kAsignarProveedor = QStringLiteral("¡Debe asignar el Código del Proveedor!");
inline const QString kNoExisteProveedor = QStringLiteral("¡ No existe el Proveedor !");
inline const QString kAvisoRecepcion = QStringLiteral("Aviso de Recepción:");
inline const QString kAlRegistro = QStringLiteral("al registro"); // in the messages of its currency
inline const QString kAsientoNoModificado =
    QStringLiteral("¡No ha sido posible modificar el asiento del registro de entrada!");
} // namespace textosRecepcion

class TfCCOMRECE : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfCCOMRECE(QWidget* Parent = nullptr);
    ~TfCCOMRECE() override;

    static QString Titulo() { return QStringLiteral("Introducción de Registros de Entrada (Recepciones)"); }

    // ---- Header ----
    fw::ui::TDBEdit* EditNumeroRegistro = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditHora = nullptr;
    fw::ui::TDBEdit* EditNumeroAlbaran = nullptr;
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    QLineEdit* EditNombreProveedor = nullptr;
    fw::ui::TDBEdit* EditCodigoDireccionRecepcion = nullptr;
    fw::ui::TDBEdit* EditDestinoContable = nullptr;
    fw::ui::TDBEdit* EditDestinoContable2 = nullptr;
    QLabel* LabelDestinoContable = nullptr;
    QLabel* LabelDestinoContable2 = nullptr;
    fw::ui::TDBEdit* EditCodigoFPago = nullptr;

    // ---- Tool bar ----
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbImportar = nullptr; // text file import
    QToolButton* pbExportar = nullptr; // text file export
    QToolButton* pbImportar2_Pedido = nullptr; // purchase-order lines
    QToolButton* pbImportar3_GAIANET = nullptr; // e-document receipt
    QToolButton* pbGrid_Zoom = nullptr; // toggle
    QToolButton* pbAccederA_InformeInspeccion = nullptr;
    QToolButton* pbImprimirEtiquetas = nullptr;
    QToolButton* pbImprimirInformesInspeccion = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbFacturar = nullptr;

    // ---- Lines ----
    // Table2 holds LENTRADA of the receipt shown.
    QWidget* PanelLineas = nullptr;

    // ---- Footer ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetDescuentos = nullptr;
    QWidget* TabSheetMoneda = nullptr;
    QWidget* TabSheetTransporte = nullptr;
    QWidget* TabSheetEmbalajes = nullptr;
    QWidget* TabSheetObservaciones = nullptr;
    QWidget* TabSheetStocks = nullptr;
    QWidget* PanelPie = nullptr;
    fw::ui::TDBEdit* EditDtoComercial = nullptr;
    fw::ui::TDBEdit* EditDtoEspecial = nullptr;
    fw::ui::TDBEdit* EditDtoPPago = nullptr;
    fw::ui::TDBEdit* EditRgoFinanciacion = nullptr;
    fw::ui::TDBEdit* EditImporteAnticipo = nullptr;
    fw::ui::TDBEdit* EditCodigoMoneda = nullptr;
    fw::ui::TDBEdit* EditCambio = nullptr;
    fw::ui::TDBEdit* EditCodigoTransporte = nullptr;
    fw::ui::TDBComboBox* EditTipoPortes = nullptr;
    fw::ui::TDBEdit* EditImportePortes = nullptr;
    fw::ui::TDBEdit* EditPorcentajeIVAPortes = nullptr;
    fw::ui::TDBEdit* EditPorcentajeRECPortes = nullptr;
    fw::ui::TDBEdit* EditTipoEmbalaje = nullptr;
    fw::ui::TDBEdit* EditNumeroBultos = nullptr;
    fw::ui::TDBEdit* EditPesoNeto = nullptr;
    fw::ui::TDBEdit* EditPesoBruto = nullptr;
    fw::ui::TDBEdit* EditImporteEmbalaje = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;
    QLabel* PanelDisponible = nullptr;
    QLabel* PanelPteEnviar = nullptr;
    QLabel* PanelPteRecibir = nullptr;
    QToolButton* pbVer_DesglosePendienteEnviar = nullptr;
    QToolButton* pbVer_DetallePendienteRecibir = nullptr;

    // ---- Window state ----
    QString IndiceMaestro = QStringLiteral("NumeroRegistro");
    bool elDatoHaCambiado = false;
    QVariant DatosAnteriores; // the header before its edit
    QVariant DatosAnteriores2; // the line before its edit or deletion
    QVariantList ClaveAnterior2; // the key of the line before its deletion
    // Previous article, destination, movement number and location of the
    // line being stored.
    QVariant DatosAntTable2[4];
    QStringList CamposModificados; // sorted, no duplicates
    // The price, discounts and descriptions the user gave the line being
    // edited (not the line's own checks and lookups): no lookup replaces
    // them until the line is stored or cancelled.
    QStringList ValoresTecleados;
    QString FechaAnt;
    bool HayQueModificarLinea = false;
    bool EsImportacionPedidos = false;
    bool EsImportacionDatos = false;
    QString ModalidadPorDefectoImportacionPedidos;
    double PrecioBase = 0;
    QString ListaEtiquetasRecepcion;
    bool PermitirTable2CalcFields = false;
    int PanelLineasHeight = 0;
    fw::dataset::TDataSetState EstadoAnterior2 = fw::dataset::TDataSetState::dsBrowse;

    // ---- Published handlers: header ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoMonedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTotalesExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrid_ZoomClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);

    // ---- Published handlers: lines (TfCCOMRECE_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    // The checks of the line (Campo: the field being left; empty: the
    // whole line); true when it may go on.
    Q_INVOKABLE void PopupMenu1Popup(QObject* Sender = nullptr);
    Q_INVOKABLE void DuplicarLineaNumerosLoteClick(QObject* Sender = nullptr);
    // The grid titles of price and amount carry the currency's abbreviation.
    Q_INVOKABLE void DSMonedaDataChange(QObject* Sender = nullptr);
    QMenu* PopupMenu1 = nullptr;
    QAction* DuplicarLineaNumerosLote = nullptr;
    bool ValidarDatosLinea(const QString& Campo);
    // The grid's column of a line field (-1 when none).
    int ColumnaLineas(const char* Campo) const;
    // The quantity's cell of the current line chosen (its editor opened
    // when Editar and the line is being typed); false when it is not shown.
    bool IrACantidad(bool Editar);
    void RecalcularLinea(const QString& CampoActual);
    QString AlmacenEntradaInspeccion(const QString& CodigoArticulo);
    void MostrarStocksArticulo();
    // The version pick list: the article's version and its other versions.
    void CargarVersionesArticulo();

    // ---- Published handlers: line post and deletion (TfCCOMRECE_Grabacion.cpp) ----
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    bool InsertarMovimientoLinea();
    bool EliminarMovimientoLinea();
    void GenerarLineasImpuestoEcologico();

    // ---- Consignment transfers (TfCCOMRECE_Consignacion.cpp) ----
    bool GenerarMovimientosConsignacion();
    bool EliminarMovimientosConsignacion();

    // ---- Work-order effects (TfCCOMRECE_Partes.cpp) ----
    bool GenerarParteOperacionExterna();
    bool DesactualizarParteOperacionExterna();
    bool GenerarParteMaterialOF();
    bool EliminarParteMaterialOF();
    bool GenerarParteMaterialOT();
    bool EliminarParteMaterialOT();
    // The previous line's reports undone (the stored row), and the line's
    // own made; false when a step failed the line.
    bool DeshacerEfectosOrdenes();
    bool GenerarEfectosOrdenes();

    // ---- Imports (TfCCOMRECE_Importacion.cpp) ----
    Q_INVOKABLE void pbImportar2_PedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar3_GAIANETClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    // The selector the order import runs; the purchasing module installs
    // it with the selector window.
    static void InstalarSelectorPedidos(TSelectorPedidosRecepcion Selector);
    // The program's selector: the order-line selection window, its chosen
    // rows handed over (the mode it ended in goes back in Modalidad).
    static QList<TLineaPedidoElegida> SeleccionarLineasPedido(int CodigoProveedor, QString& Modalidad);
    // One pass of the order import (a new receipt or the current one);
    // false when it ended before importing.
    bool ImportarPasadaPedidos(bool Nuevo);

    // ---- Actions: printout, labels, inspections, invoicing (TfCCOMRECE_Acciones.cpp) ----
    // Each opens another program by its class name, preset on the receipt
    // shown, once the user's right to the program's title allows it.
    Q_INVOKABLE void pbImprimir_ConDialogoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir3_EtiquetasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarlaListadeEtiquetasdeRecpecin1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AgregarlasEtiquetasdelaLneaalaLista1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_InspeccionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_InformeInspeccionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir4_FacturarClick(QObject* Sender = nullptr);
    QAction* InicializarlaListadeEtiquetasdeRecpecin1 = nullptr;
    QAction* AgregarlasEtiquetasdelaLneaalaLista1 = nullptr;
    QAction* AgregartodaslaslneasalaListadeEtiquetasdeRecepcin1 = nullptr;
    // What generates the inspection report of a document ("Generar"): the
    // report's number, 0 when none was generated. The program installs the
    // production module's generation; none installed generates nothing.
    using TGeneradorInformeInspeccion = std::function<int(const QString& NumeroDocumento, const QString& Opciones)>;
    static void InstalarGeneradorInformeInspeccion(TGeneradorInformeInspeccion Generador);

    // Stores one of the two tables as the accept button does (a header
    // through the safe numbering); false when it stays unstored.
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;

    // The receipt's header parameters read at set-up.
    bool SolicitarDestino = false;
    bool SolicitarDestino2 = false;

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;

private:
    void CrearCabecera();
    void CrearBarra();
    void CrearLineas();
    void CrearPie();
    void CrearAccionesEtiquetas();
    // Whether the user may open the program of that title.
    bool ProgramaAutorizado(const QString& Titulo) const;
    // The program by class through the launcher; nullptr when it did not
    // open (the launcher says when the class is not in this build).
    QWidget* AbrirPrograma(const QString& Clase, const QString& NombreForm);
    // The invoice made of the receipt now; empty when none was made.
    QString FacturarEntrada(int NumeroRegistro);
    void AbrirListadoFacturas(const QString& NumeroFactura);
    void EnlazarEventosRecepcion();
    // Tab from the article's cell goes on to the quantity's.
    void SaltarDeArticuloACantidad();
    bool fSaliendoDeArticulo = false;
    bool fValidandoLinea = false; // the line's checks and lookups are writing it
    void AplicarParametros();
    // The header checks (Objeto: the control being left; none: the whole
    // record).
    bool ValidarCabecera(QObject* Objeto);
    // The receipt's currency is one its lines can be priced in; otherwise
    // the user is told which currency is missing (EnLinea: where a line is
    // typed, that its amount cannot be worked out; else the focus goes to
    // the currency) and the answer is false: a receipt is never stored, nor
    // its lines priced, in a currency that does not exist.
    bool ComprobarMonedaRecepcion(bool EnLinea);
    bool ValidarDestino(const QString& Valor, const QString& Tabla);
    void AsignarDatosProveedor();
    // Re-stores every ordinary line after a header change.
    void RegrabarLineas();
    // Re-prices the line movements after a change of the rate alone.
    void RevalorarMovimientos(double CambioAnterior);
    // Ends the transaction the window opened: a rollback with the warning
    // when a step failed, a commit otherwise.
    void CerrarTransaccion();
    bool AbrirTransaccion();
    void MarcarError();
    bool TransaccionAbierta() const;
    // A line-table field as written in a Name=Value text, in the user's
    // formats.
    QString DatosMovimientoLinea() const;
    // The line's stock quantity (Cantidad2 for an article with an
    // alternative purchase unit) and amount in the base currency.
    double CantidadStockLinea() const;
    double ImporteBaseLinea() const;
    double CambioCabecera() const;
    int NumeroRegistroActual() const;
    QString Param(const char* Tabla, const char* Campo) const;
    bool ParamSI(const char* Tabla, const char* Campo) const;
    QString ParamAlmacen(const char* Campo) const;
    void IrALinea(const QVariantList& Clave);
    // Whether the quality module holds an inspection report of the document
    // (only completed ones when Terminadas).
    bool ExisteInspeccion(const QString& Documento, bool Terminadas = false) const;
    // The inspection reports of a stored line, when quality asks for them
    // on receipts: generated for a new line; for an edited one, generated
    // again when the user agrees and none of them is completed.
    void GenerarInspeccionesLinea(int Registro, int Linea);
    QString NombreTablaDestino(int Cual) const;

    // What the work-order reports take from a line: its article and
    // destination, the quantity in stock units and as typed, and the amount
    // in the base currency.
    struct TValoresLinea {
        QString Articulo;
        QString Destino;
        QString Descripcion;
        double Cantidad = 0;
        double CantidadLinea = 0;
        double Cantidad2 = 0;
        double Importe = 0;
    };
    TValoresLinea ValoresLineaActual() const;
    // The stored row of the line being changed or deleted; none when it is
    // not stored.
    std::optional<TValoresLinea> ValoresLineaGuardada() const;
    // The date that finds the line's earlier reports (the header's date
    // before its change).
    QDate FechaPartes() const;

    QString fAbreviaturaMoneda;
    bool fEliminandoCabecera = false;
    bool fTransaccionPropia = false;
    double fCambioAnterior = 1;
};
