#pragma once
// The purchase-order window "Introducción de Pedidos a Proveedor": an order
// header (PEDIDOC) with its lines (LPEDIDOC) typed in the grid below it.
//
// A new order takes the next number, or, when orders are numbered by
// series, the next number of the series the user types in the number
// field. A number another station took meanwhile is asked about ("SI"
// moves it to the stored maximum plus one, within the series). A header
// post rewrites the supplier and date of its lines; a line post recomputes
// the order's state, starts the subcontracted operation it orders and asks
// for its inspection reports; deleting a line gives its offer line and its
// material-request line back; deleting an order removes its lines and what
// hangs on it in one transaction. Totals are the purchasing module's.
//
// Split by concern:
//   TfCCOMPEDI.cpp            components, creation, header life, numbering, deletion
//   TfCCOMPEDI_Lineas.cpp     the line grid, line post and deletion and their effects
//   TfCCOMPEDI_Validacion.cpp the checks of the header and of a line (ValidarDatos, ValidarDestino)
//   TfCCOMPEDI_Calculo.cpp    the line's completion and pricing (CalcularLinea)
//   TfCCOMPEDI_Acciones.cpp   the tool bar, the lines' pop-up menu, the "Stocks" page and the zoom
#include "common/masters/TfEntradaDocumento.h"
#include "purchasing/CabeceraDocumentoCompra.h"
#include "purchasing/PendientesPedidoPagina.h"
#include "purchasing/TransaccionPropia.h"

#include <functional>
#include <optional>

#include <QStringList>
#include <QVariant>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
} // namespace fw::ui

// Registers the purchase-order window (TfCCOMPEDI) with the launcher.
void RegistrarPedidosProveedor();

namespace textosPedidoC {
inline const QString kNoExisteSerie = QStringLiteral("¡ No existe la Serie !");
inline const QString kNoExisteProveedor = QStringLiteral("¡ No existe el proveedor !");
inline const QString kAsignarProveedor = QStringLiteral("¡Debe asignar el Código del Proveedor!");
inline const QString kRegistroYaExiste = QStringLiteral("¡ El registro ya existe !");
inline const QString kErrorEliminando = QStringLiteral("¡ Se ha producido un error eliminando el registro !");
inline const QString kCabeceraNoReasignada = QStringLiteral("¡Los datos de cabecera no han sido reasignados!");
inline const QString kProcesoRetenidos = QStringLiteral("Introducir Pedidos de Compra Retenidos");
inline const QString kAlPedido = QStringLiteral("al pedido"); // in the messages of its currency
} // namespace textosPedidoC

class TfCCOMPEDI : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfCCOMPEDI(QWidget* Parent = nullptr);
    ~TfCCOMPEDI() override;

    static QString Titulo() { return QStringLiteral("Introducción de Pedidos a Proveedor"); }

    // ---- Tool bar (TfCCOMPEDI_Acciones.cpp) ----
    QToolButton* pbGrid_Zoom = nullptr; // toggle
    QToolButton* pbImportar2_Orden = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImportar = nullptr;
    QToolButton* pbExportar = nullptr;
    QToolButton* pbImprimir2_InformesInspeccion = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbImportar3_Pedido = nullptr;
    QToolButton* pbImportar4_Oferta = nullptr;
    QToolButton* pbMailing_EnviarEMail = nullptr;
    QToolButton* pbEnviar_GAIANET = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbWord = nullptr;
    QToolButton* pbBorrar_DocumentoWord = nullptr;
    QToolButton* pb_VuRA = nullptr;

    // ---- Pop-up menu of the lines' grid ----
    QMenu* PopupMenu1 = nullptr;
    QAction* VerDetalleCantidadRecibida1 = nullptr;
    QAction* SegregarPedidoNuevo1 = nullptr;
    QAction* SegregarPedidoExistente1 = nullptr;
    QAction* CambiarlaFechadeEntregadelasLneas1 = nullptr;
    QAction* CambiarelDestinoaTodaslasLneas1 = nullptr;
    QAction* RestaurarConfiguracionOriginalRejilla1 = nullptr;

    // ---- Header ----
    QLabel* LabelNumeroPedido = nullptr; // "Nº Pedido", or "Serie" while a series is typed
    fw::ui::TDBEdit* EditNumeroPedido = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoFPago = nullptr; // FPAGO by its description
    fw::ui::TDBComboBox* EditTipoPedido = nullptr;
    fw::ui::TDBComboBox* EditEstado = nullptr;
    fw::ui::TDBEdit* EditNuestroPedido = nullptr;
    fw::ui::TDBEdit* EditRevision = nullptr;
    fw::ui::TDBEdit* EditIncoterms = nullptr;
    // The addresses' pages: the supplier's as the order keeps it, and the
    // delivery address chosen by its name with its data.
    compras::TPaginasDirecciones Direcciones;
    // The lists' tables (read-only).
    TZRBTable* FPago = nullptr;
    TZRBDataSource* DSFPago = nullptr;
    TZRBTable* Transporte = nullptr;
    TZRBDataSource* DSTransporte = nullptr;
    TZRBTable* DirRecepcion = nullptr;
    TZRBDataSource* DSDirrecep = nullptr;
    fw::ui::TDBEdit* EditDestinoContable = nullptr;
    fw::ui::TDBEdit* EditDestinoContable2 = nullptr;
    QLabel* LabelNuestroPedido = nullptr;
    QLabel* LabelDestinoContable = nullptr; // the accounting module's caption
    QLabel* LabelDestinoContable2 = nullptr;

    // ---- Lines ----
    // Table2 holds LPEDIDOC of the order shown.

    // ---- Footer ----
    QWidget* PanelPie = nullptr; // hidden while the grid is zoomed
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetDescuentos = nullptr;
    QWidget* TabSheetStocks = nullptr;
    QLabel* PanelDisponible = nullptr;
    QLabel* PanelPteEnviar = nullptr;
    QLabel* PanelPteRecibir = nullptr;
    QLabel* PanelReservadoFabricacion = nullptr;
    QLabel* PanelRecibida = nullptr;
    QToolButton* pbVer_DetallePendienteEnviar = nullptr;
    QToolButton* pbVer_DetallePendienteRecibir = nullptr;
    QToolButton* pbVer_DetalleReservadoFabricacion = nullptr;
    fw::ui::TDBEdit* EditDtoComercial = nullptr;
    fw::ui::TDBEdit* EditDtoEspecial = nullptr;
    fw::ui::TDBEdit* EditDtoPPago = nullptr;
    fw::ui::TDBEdit* EditRgoFinanciacion = nullptr;
    fw::ui::TDBEdit* EditImporteAnticipo = nullptr;
    fw::ui::TDBEdit* EditCodigoMoneda = nullptr;
    fw::ui::TDBEdit* EditCambio = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoTransporte = nullptr; // TRANSPRT by its name
    fw::ui::TDBComboBox* EditTipoPortes = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;

    // ---- Window state ----
    int FormaPagoSerie = 0;
    QString ModalidadIVASerie;
    QStringList CamposModificados; // line fields changed since the line was last saved or cancelled
    // The price, discounts and descriptions the user gave the line being
    // edited (not the pricing's own writes): no lookup replaces them until
    // the line is saved or cancelled.
    QStringList PreciosTecleados;
    QString MotivoGrabacion; // "ModificacionCabecera" while a header post rewrites the lines
    QVariant DatosAnteriores; // the header when its edit started
    QVariantList ClaveAnterior2; // the key of the line edited or deleted
    bool EstaEliminandoCabecera = false;
    bool ImportacionEnCurso = false;
    bool EsImportacionDatos = false;
    bool EsImportacionOfertas = false;
    bool ZoomRejilla = false; // totals are not worked out meanwhile

    // ---- Published handlers: header ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditFechaEnter(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoMonedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTotalesExit(QObject* Sender = nullptr);
    // A double click on the supplier or an accounting destination: the
    // search on its table (the destinations' tables are the parameters').
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    // The standard after-scroll, and the electronic-documentation button
    // telling whether the order has documents.
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;

    // ---- Published handlers: lines (TfCCOMPEDI_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    // A double click on the article, destination or accounting-destination
    // column searches what the column holds (work-order operations,
    // purchase or outside-work units, articles, the forecast lines for a
    // line going to one, the destinations' tables).
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    // The "..." column's button: the extended description's editor.
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    // ---- Published handlers: tool bar, pop-up menu, pages (TfCCOMPEDI_Acciones.cpp) ----
    Q_INVOKABLE void pbGrid_ZoomClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar2_OrdenClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_InformesInspeccionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar3_PedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar4_OfertaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar_GAIANETClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbWordClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBorrar_DocumentoWordClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_VuRAClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PopupMenu1Popup(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleCantidadRecibida1Click(QObject* Sender = nullptr);
    // Both split items: into a new order (SegregarPedidoNuevo1) or an
    // existing one.
    Q_INVOKABLE void SegregarPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CambiarlaFechadeEntregadelasLneas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CambiarelDestinoaTodaslasLneas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracionOriginalRejilla1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);

    // The five figures of the "Stocks" page for the current line's article
    // (none while the grid is zoomed or another page shows).
    void MostrarStocksLinea();
    // Whether the line is partly received: something pending, not all of
    // what was ordered (in the purchase unit's quantity when the article
    // buys in another), both to 2 decimals.
    static bool LineaParcialmenteRecibida(double Pendiente, double Pedida);
    // The statements the lines' pending quantities took since the window
    // opened.
    int LecturasPendientes() const { return fPendientes.Lecturas(); }
    // The units of the line Lineas reads (the current one, or a row the grid
    // paints): from the line's page, read with its pending quantities.
    compras::TUnidadesLineaPedido UnidadesLinea(fw::dataset::TDataSet& Lineas);

    // Posts the header (Tabla = Table1) or the current line (Table2) as the
    // accept button does; false when it stays unposted.
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;

    // ---- Checks (TfCCOMPEDI_Validacion.cpp) ----
    // Origen: the control that asks (the number field, the grid) or none;
    // Campo: the field being left, or empty for the whole record. The
    // header is checked while it is edited, else the line.
    bool ValidarDatos(QObject* Origen, const QString& Campo);
    bool ValidarDestino(const QString& Destino);

    // ---- Pricing (TfCCOMPEDI_Calculo.cpp) ----
    // Completes and prices the line after a change of Campo (empty: the
    // grid's chosen column).
    void CalcularLinea(const QString& Campo = QString());

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;

private:
    void CrearCabecera();
    // The chosen delivery address's data under its list.
    void MostrarDireccionRecepcion();
    void CrearLineas();
    void CrearPie();
    void CrearBarra();
    void CrearMenuLineas();
    void CrearPaginaStocks(QWidget* Pagina);
    // The columns and header fields the company's parameters hide, and the
    // destinations' captions.
    void AplicarParametros();
    // The "Precio" and "Importe" captions for the order's currency.
    void MostrarMonedaLineas();
    // The grid's numbers with the mask "#,###.##".
    void MascaraNumerosLineas();
    // The "Versión" column's list: the line's article's versions.
    void CargarVersionesArticulo();
    // The line numbers of the rows selected in the grid, in order: the lines
    // marked in the current order (none: the whole order prints).
    QList<int> LineasSeleccionadas() const;
    // Ctrl+click (or Ctrl+Space) marks a line or takes its mark away,
    // Shift+click marks the lines from the last one marked; a plain click
    // clears the marks. The grid's own selection is its current row only.
    void PrepararMarcasLineas();
    void MarcarLinea(int Linea, Qt::KeyboardModifiers Modificadores);
    bool LineaMarcada(int Linea) const;
    QList<int> fLineasMarcadas;
    int fPedidoMarcado = 0; // the order the marks belong to
    int fAnclaMarca = 0; // the line a Shift+click marks from
    bool fCalculandoLinea = false; // the pricing's own writes are not the user's
    void EnlazarEventosPedido();
    bool NumeracionPorSeries() const;
    int NumeroPedidoActual() const;
    QString Param(const char* Tabla, const char* Campo) const;
    QString NombreTablaDestino(int Cual) const;
    // The typed series becomes the order's number; false with the message
    // when the series does not exist.
    bool AsignarNumeroSerie();
    void AsignarDatosProveedor();
    // Every line of the order takes the header's supplier and date.
    void ReasignarDatosLineas();
    void IrALinea(const QVariantList& Clave);
    // The production start report of a subcontracted operation ordered by
    // the line ("OF:" reference), at the order's date.
    void GenerarParteInicioOperacion(const QString& Referencia);
    void EliminarParteInicioOperacion(const QString& Referencia);
    void EliminarRegistrosAsociadosPedido();
    void GenerarInspeccionesLinea(bool Insertada);
    bool ValidarCabecera(QObject* Origen, const QString& Campo);
    bool ValidarLinea(QObject* Origen, const QString& Campo);
    // The order's currency is one its lines can be priced in; otherwise
    // the user is told which currency is missing (EnLinea: where a line is
    // typed, that its amount cannot be worked out; else the focus goes to
    // the currency) and the answer is false: an order is never stored, nor
    // its lines priced, in a currency that does not exist.
    bool ComprobarMonedaPedido(bool EnLinea);
    bool ValidarDestinoContable(const QString& Valor, int Cual);

    // The range of numbers of the series the new order was numbered in (0,
    // 0 without series): a taken number moves on within it.
    qlonglong fDesdeSerie = 0;
    qlonglong fHastaSerie = 0;
    compras::TTransaccionPropia fTransaccion;
    QString fArticuloAnterior; // the stored article of the line being posted
    bool fLineaLeida = false;
    // The pending quantities and units of the lines shown, a page per
    // statement, more pages at once while the grid scrolls on.
    compras::TPendientesPedidoPagina fPendientes{50, 64};
    // The currency abbreviation the captions show (none before the first).
    std::optional<QString> fAbreviaturaMoneda;
};
