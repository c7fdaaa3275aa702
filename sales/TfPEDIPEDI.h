#pragma once
// "Introducción de Pedidos de Cliente": a customer order (PEDIDO) with its
// lines (LPEDIDO) typed in the grid below it and the footer pages of the
// header's terms.
//
// A new order takes the next number (or, with series, a series code typed
// in the number field) and is saved through the safe numbering; the
// customer brings its terms and its first delivery address. A header saved
// after a change of date, customer or rate posts its lines again, repriced
// only when the user asks. Deleting an order deletes its lines in the same
// transaction (under a savepoint when one is already open); a served order
// is never deleted.
//
// Lines are checked and priced as their columns are left
// (CalculoLineaPedido); saving or deleting one recomputes the eco-tax
// lines, the freight terms, the net weight and the order's state; a line
// from an offer deleted gives its offer line back. Offered lines of the
// customer are imported through TfPEDIIOFE.
//
// Split by concern:
//   TfPEDIPEDI.cpp          components, creation, saving, deleting, commands, offer import
//   TfPEDIPEDI_Cabecera.cpp numbering, header checks, customer defaults, freight, weight
//   TfPEDIPEDI_Lineas.cpp   line entry, checks, pricing, saving, deletion, display
//   TfPEDIPEDI_Acciones.cpp work-order launch, duplication, print and mail,
//                           all lines' state and date, observation keys,
//                           Word document, availability, FTP and EDI
//   TfPEDIPEDI_Pie.cpp      the totals, the card-payment light and page, the
//                           promotions button, the text import and export
#include "helpers/PaginaLineas.h"
#include "sales/TfDocumentoVenta.h"

#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QPlainTextEdit;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBComboBox;
class TDBLookupComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

namespace textosPedidoCliente {
inline const QString kNoExisteSerie = QStringLiteral("¡ No existe la Serie !");
inline const QString kAsignarCliente = QStringLiteral("¡Debe asignar el Código del Cliente!");
inline const QString kAvisoPedido = QStringLiteral("Aviso de Pedido:");
inline const QString kAlPedido = QStringLiteral("al pedido"); // in the messages of its currency
inline const QString kMismoSuPedido = QStringLiteral("Ya existen pedidos de este cliente con el mismo nº de Su Pedido!");
inline const QString kSinMasLineas = QStringLiteral("¡El pedido no admite más líneas!");
inline const QString kNumeroSerieInvalido = QStringLiteral("¡ El número de la serie no es válido !");
} // namespace textosPedidoCliente

class TfPEDIPEDI : public TfDocumentoVenta {
    Q_OBJECT
public:
    explicit TfPEDIPEDI(QWidget* Parent = nullptr);
    ~TfPEDIPEDI() override;

    static QString Titulo() { return QStringLiteral("Introducción de Pedidos de Cliente"); }

    // ---- Header ----
    QLabel* LabelNumeroRegistro = nullptr; // "N.Registro" or "Serie"
    fw::ui::TDBEdit* EditNumeroRegistro = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditSuPedido = nullptr;
    fw::ui::TDBEdit* EditCIF = nullptr;
    fw::ui::TDBEdit* EditEstadoGlobal = nullptr;
    fw::ui::TDBEdit* EditPlazoEntrega = nullptr;
    fw::ui::TDBEdit* EditNumeroRegistroWeb = nullptr;

    // ---- Tool bar ----
    QToolButton* pbImportar2_Oferta = nullptr; // "Importar ofertas a cliente"
    QToolButton* pbImportar3_GAIANET = nullptr; // a customer's order received from the e-document platform
    // Its picture tells whether the order has attached documents.
    QToolButton* pbDocumentacionElectronica = nullptr;

    // ---- Lines ----
    QMenu* PopupMenu1 = nullptr;
    QAction* VerDetalleCantidadEnviada1 = nullptr;
    QAction* VerDetalleCantidadPedida1 = nullptr;

    // ---- Footer ----
    QLabel* EditDisponible = nullptr;
    QLabel* EditPteEnviar = nullptr;
    QLabel* EditPteRecibir = nullptr;
    QLabel* EditEnviada = nullptr;

    // ---- Window state ----
    bool elDatoHaCambiado = false;
    bool EsImportacionOfertas = false; // freight, weight, pricing and totals wait for the end
    bool EsImportacionDatos = false; // lines read from a text file keep their prices
    QVariant DatosAnteriores; // the header before its edit
    QString CodigoArticuloAnterior; // the last article whose optimal-lot question was declined
    QString ForzadoRecalculoLineasPedido; // "SI", "NO" or empty

    int NumeroRegistroActual() const;

    // ---- Header (TfPEDIPEDI.cpp, TfPEDIPEDI_Cabecera.cpp) ----
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    // The order's attached documents; the button's picture follows them.
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditFechaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    // Imports offered lines of the customer into a new order or this one.
    Q_INVOKABLE void pbImportar2_OfertaClick(QObject* Sender = nullptr);
    // A customer's order file of the e-document platform read into a new
    // order (asked in an open dialog in the platform's folder), shown.
    Q_INVOKABLE void pbImportar3_GAIANETClick(QObject* Sender = nullptr);
    // The header and the line checks: Sender the control being left, none
    // before a save. True when the record may go on.
    bool ValidarCampo(QObject* Sender) override;
    // Freight terms from the customer's threshold and the net weight of the
    // lines not cancelled, written to the stored order.
    void CalculoPortes();
    void CalculoPesoNeto();

    // ---- Totals, card payment and header buttons (TfPEDIPEDI_Pie.cpp) ----
    QToolButton* pbAplicarPromociones = nullptr; // "Aplicar Promociones"
    QToolButton* pbImportar = nullptr; // orders read from "PEDIDOS.TXT"
    QToolButton* pbExportar = nullptr; // orders written to "PEDIDOS.TXT"
    QWidget* TabSheetTPVVirtual = nullptr; // "TPV Virtual", for orders paid through the gateway
    QPlainTextEdit* MemoTPVVirtual = nullptr; // the gateway's account of the order's operations
    QLabel* ShapeTPVVirtual = nullptr; // the payment light
    // The light's colour: white without a request; red when requested today
    // or the link expired, purple while it is valid; green once paid.
    QColor ColorPagoTPVVirtual() const;
    Q_INVOKABLE void pbAplicarPromocionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);

    // ---- Lines (TfPEDIPEDI_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    // The line checks for the field being left (empty: before a save).
    bool ValidarLinea(const QString& Campo);
    // Prices the current line from the fields changed and the column being
    // left (empty: the grid's selected column).
    void CalculoLineaPedido(const QString& Columna = QString());
    // A total quantity of an article bought by optimal-lot ranges as whole
    // lots in one line and the rest in another.
    void GenerarLineaRangosLoteOptimo(const QString& CodigoArticulo, double CantidadTotal);
    // The text colour of a line and its background (eco-tax lines).
    QColor ColorTextoLinea(fw::dataset::TDataSet& Lineas);
    // The quantity with its unit, as the grid draws it.
    QString TextoCantidadLinea(fw::dataset::TDataSet& Lineas);
    void MostrarStocksLinea() override;
    // The version list of the current line: the article's version, then its
    // others (an empty one first when the article has none of its own).
    void CargarVersionesArticulo();
    // The pending quantities the grid read are read again.
    void OlvidarDatosRejilla() override;
    // Statements the pending-to-ship column ran since the window opened.
    int LecturasPendientes() const { return fPaginaPendientes.Lecturas(); }
    // The lines of a page of the pending-to-ship column.
    static constexpr int kLineasPaginaPendientes = 50;

    // ---- Actions (TfPEDIPEDI_Acciones.cpp) ----
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimir2 = nullptr;
    QToolButton* pbMailing_EnviarEMail = nullptr;
    QToolButton* pbWord = nullptr;
    QToolButton* pbBorrar_DocumentoWord = nullptr;
    QToolButton* pbAccederA_DisponibilidadComponentes = nullptr;
    QToolButton* pb_FTP = nullptr;
    QToolButton* pbEDI_RespuestaPedido = nullptr;
    QToolButton* pbDinero_SolicitarPagoTPVVirtual = nullptr;
    QAction* LanzarunaOrdendeFabricacinconDilogo1 = nullptr;
    QAction* CambiarelEstadoaTodaslasLneasnoTerminadas1 = nullptr;
    QAction* CambiarlaFechadeEntregaaTodaslasLneas1 = nullptr;
    QAction* AccesoaDisponibilidaddeComponentes1 = nullptr;
    QAction* IntroducciondeEstructurasVariables1 = nullptr;
    QMenu* MenuObservaciones = nullptr;
    QList<QAction*> InsertarObservaciones;
    // The payment method and VAT mode of the series a duplicate was given
    // (0 and empty: none).
    int FormaPagoSerie = 0;
    QString ModalidadIVASerie;
    Q_INVOKABLE void LanzarunaOrdendeFabricacinconDilogo1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    // The confirmation listing preset to the current order: with its dialog,
    // or printed at once.
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CambiarelEstadoaTodaslasLneasnoTerminadas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CambiarlaFechadeEntregaaTodaslasLneas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarObservacionesDePedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_DisponibilidadComponentesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_FTPClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEDI_RespuestaPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbWordClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBorrar_DocumentoWordClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDinero_SolicitarPagoTPVVirtualClick(QObject* Sender = nullptr);
    // The card-payment request of an order (order, customer, amount): the
    // error text, empty when it went. The virtual point of sale's service
    // unless a test puts another in its place.
    using TSolicitudPagoTPV = std::function<QString(int NumeroPedido, int CodigoCliente, double Importe)>;
    static TSolicitudPagoTPV& SolicitudPagoTPVVirtual();
    // The current line's own structure (TfPEDICOMP), modal.
    Q_INVOKABLE void IntroducciondeEstructurasVariables1Click(QObject* Sender = nullptr);
    // The current line's work order prepared on the launch form.
    void LanzarOrdenFabricacionLinea();

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;
    void ClaveVaciaAlSalir() override;
    fw::db::TDbConnection* ConexionDocumento() const override;
    QString PreguntaEliminacionMultiple() const override;
    bool SigueConLineaNueva() const override;
    void ZoomCambiado(bool Zoom) override;

private:
    void CrearAccionesPedido();
    void ImprimirConfirmacion(bool Directa);
    // The duplicate's header under Numero (the next free one when taken),
    // its lines reset, in one transaction; the number it got, 0 when it
    // failed (told).
    int DuplicarPedido(const QDateTime& Fecha, qlonglong Numero, qlonglong Desde, qlonglong Hasta);
    void CrearBarraPedido(QHBoxLayout* Barra);
    void CrearPiePedido();
    void CalcularPieCabecera();
    // The payment light and whether the "TPV Virtual" page shows.
    void MostrarPagoTPVVirtual();
    void PaginaPedidoElegida();
    void CrearCabecera();
    void CrearBarra();
    void CrearLineas();
    void CrearPie();
    void AplicarParametros();
    void RegrabarLineasCabecera();
    void RegenerarLineasEco();
    bool TieneImpuestoEcologico() const;
    // The order with its lines (and what hangs on it) deleted in one
    // transaction; false, told, when nothing was deleted.
    bool EliminarPedidoCompleto(int NumeroRegistro);
    // The VAT mode of the order's series (orders numbered by series only).
    QString ModalidadIVAPedido() const;

    fw::TPaginaLineas<double> fPaginaPendientes{kLineasPaginaPendientes};
    bool fValidando = false; // the calculated column waits while a line is checked
    fw::dataset::TDataSetState fEstadoAnteriorCabecera = fw::dataset::TDataSetState::dsBrowse;
    QBoxLayout* fBarraPedido = nullptr; // the tool bar, for the actions' buttons
};
