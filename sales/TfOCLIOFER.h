#pragma once
// "Introducción de Ofertas a Clientes": an offer to a customer (OFERTA) with
// its lines (LOFERTA) typed in the grid below it, the footer pages of the
// header's terms and its totals.
//
// The record variant of the standard master over OFERTA. A new offer takes
// the next number (or, with series, a series code typed in the number
// field); it is saved through the safe numbering, within its series or
// outside the range kept for web offers. A header saved after a change
// rewrites its lines' customer and dates without repricing them. Deleting
// an offer deletes its lines with their routes and margins in one
// transaction (under a savepoint when one is already open).
//
// Lines are priced as their columns are left (CalculoLineaOferta); saving
// or deleting one recomputes the offer's state, its eco-tax lines, its
// freight terms and its net weight; a changed price is offered to the order
// lines and uninvoiced delivery-note lines made from it.
//
// Split by concern:
//   TfOCLIOFER.cpp          components, creation, header life, deletion
//   TfOCLIOFER_Cabecera.cpp numbering, header checks, customer defaults, freight, weight, totals
//   TfOCLIOFER_Lineas.cpp   line entry, checks, saving, deletion, insertion, propagation
//   TfOCLIOFER_Precios.cpp  line pricing and the eco-tax lines
//   TfOCLIOFER_Rejilla.cpp  the grid's display, calculated fields and actions
//   TfOCLIOFER_Excel.cpp    the offer written to a workbook
//   TfOCLIOFER_Acciones.cpp observations, stocks breakdowns, addresses, documents, sending, denial
#include "helpers/PaginaLineas.h"
#include "sales/DocumentosVenta.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TfDocumentoVenta.h"
#include "sales/TMDOfertas.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QStyledItemDelegate;
class QSplitter;
class QPushButton;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
class TPanelRutaAuxiliar;
namespace fw::ui {
class TDBComboBox;
class TDBLookupComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

namespace textosOfertaCliente {
inline const QString kNoExisteSerie = QStringLiteral("¡ No existe la Serie !");
inline const QString kRangoWeb = QStringLiteral("No puede utilizar el número de oferta actual porque está reservado "
                                                "para Ofertas Web. Cambie el dato por favor.");
inline const QString kAsignarCliente = QStringLiteral("¡Debe asignar el Código del Cliente!");
inline const QString kAvisoOferta = QStringLiteral("Aviso de Oferta:");
inline const QString kALaOferta = QStringLiteral("a la oferta"); // in the messages of its currency
inline const QString kCabeceraNoReasignada = QStringLiteral("¡Los datos de cabecera no han sido reasignados!");
inline const QString kInsercionConPedidos = QStringLiteral(
    "¡No es posible la inserción en la posición actual porque hay líneas de oferta asignadas a pedidos!");
inline const QString kSinMasLineas = QStringLiteral("¡La oferta no admite más líneas!");
inline const QString kPreguntaPropagar =
    QStringLiteral("¿Desea propagar el precio de la Línea de Oferta a las Líneas de Pedido y Líneas de Albarán (sin "
                   "facturar) asociadas?");
inline const QString& kTransaccionNoCompletada = fw::ventas::kTransaccionNoCompletada;
} // namespace textosOfertaCliente

class TfOCLIOFER : public TfDocumentoVenta {
    Q_OBJECT
public:
    explicit TfOCLIOFER(QWidget* Parent = nullptr);
    ~TfOCLIOFER() override;

    static QString Titulo() { return QStringLiteral("Introducción de Ofertas a Clientes"); }

    // ---- Header ----
    QLabel* LabelNumeroOferta = nullptr; // "N.Oferta", "Serie", "N.Registro"
    fw::ui::TDBEdit* EditNumeroOferta = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFechaOferta = nullptr;
    fw::ui::TDBEdit* EditFechaSolicitud = nullptr;
    fw::ui::TDBEdit* EditFechaValidez = nullptr;
    fw::ui::TDBEdit* EditPersonaContacto = nullptr;
    fw::ui::TDBEdit* EditSuReferencia = nullptr;
    fw::ui::TDBEdit* EditEstadoGlobal = nullptr;
    fw::ui::TDBEdit* EditPlazoEntrega = nullptr;
    fw::ui::TDBEdit* EditNombre = nullptr;
    fw::ui::TDBEdit* EditRazonSocial = nullptr;
    fw::ui::TDBEdit* EditDireccion = nullptr;
    fw::ui::TDBEdit* EditNumeroOfertaOrigen = nullptr;
    fw::ui::TDBEdit* EditNumeroOfertaSustituta = nullptr;


    // ---- Tool bar ----
    QToolButton* pbImportar = nullptr;
    QToolButton* pbExportar = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbMaximizar = nullptr; // toggle
    QToolButton* pbImprimirRutas = nullptr; // the route sheets of the offer or of the line
    QToolButton* pbExcel_Exportar = nullptr; // "Exportar a Excel" (TfOCLIOFER_Excel.cpp)

    // ---- Lines ----
    // Table2 holds LOFERTA of the offer shown.
    QMenu* PopupMenu1 = nullptr;
    QAction* SeleccionMultiple1 = nullptr;
    QAction* RestaurarConfiguracionRejilla1 = nullptr;
    QAction* ActualizarPrecioCosto1 = nullptr; // "Actualizar el Precio Costo de la Línea"
    // The auxiliary routes of the current line (RUTAAUX), below the lines;
    // shown when the offer parameters turn routes on.
    QSplitter* SplitterRutas = nullptr;
    QWidget* PanelRutas = nullptr;
    TPanelRutaAuxiliar* Rutas = nullptr; // the same panel: header, pages, actions
    TZRBTable* Table11 = nullptr;
    TZRBDataSource* DataSource11 = nullptr;
    TZRBDBGrid* RejillaRutas = nullptr;

    // ---- Footer ----
    QTabWidget* PageControlPortes = nullptr; // "General", "Internacional"
    QWidget* TabSheetMargenes = nullptr;
    fw::ui::TDBEdit* EditCodigoMargen = nullptr;
    QToolButton* pbMargenesOferta = nullptr; // "Acceso a los márgenes de la oferta"
    QLabel* PanelDisponible = nullptr;
    QLabel* PanelStock = nullptr;
    QLabel* PanelPteEnviar = nullptr;
    QLabel* PanelPteRecibir = nullptr;
    QLabel* PanelPteFabricar = nullptr;

    // ---- Window state ----
    TTotalesOferta TotalesOferta; // as the header's calculated fields last left it
    QString TipoPortesCalculado;
    bool EsImportacion = false; // offers read from a text file: no line is repriced
    bool InsertarEnMedio = false;
    // Order lines made from the line being saved, while its price changed:
    // order, line, quantity, three discounts, the order's currency.
    struct TLineaPropagacion {
        int NumeroRegistro = 0;
        int Linea = 0;
        double Cantidad = 0;
        double Dto[3] = {};
        int CodigoMoneda = 0;
    };
    QList<TLineaPropagacion> ListaPropagacion;

    // ---- Published handlers: header (TfOCLIOFER.cpp, TfOCLIOFER_Cabecera.cpp) ----
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditFechaOfertaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    // Presets the offer document listing with this offer and opens it.
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMaximizarClick(QObject* Sender = nullptr);
    // Accept and cancel act on the route row being edited first.
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // The route sheets of the whole offer or of the current line.
    Q_INVOKABLE void pbImprimirRutasClick(QObject* Sender = nullptr);
    // The offer shown written to a workbook the user names, and opened
    // when the user wants it (TfOCLIOFER_Excel.cpp).
    Q_INVOKABLE void pbExcel_ExportarClick(QObject* Sender = nullptr);
    // The offer's own margin lines ("Márgenes de Oferta"), made from its
    // margin code first when it has none.
    Q_INVOKABLE void pbMargenesOfertaClick(QObject* Sender = nullptr);
    // Showing an offer: its lines' route headers repaired and the rows of
    // lines that are gone removed (routes active only).
    void RepararRutasOferta();
    // The header and the line checks: Sender the control being left, none
    // before a save. True when the record may go on.
    bool ValidarCampo(QObject* Sender) override;
    // Freight terms from the customer's threshold, and the net weight from
    // the lines, written to the stored offer.
    void CalculoPortes();
    void CalculoPesoNeto();

    // ---- Published handlers: lines (TfOCLIOFER_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    // Opens a line at the cursor (the Insert key): refused while an order
    // line comes from this line or a later one. An offer without lines gets
    // its first line. True when a line was opened.
    bool InsertarLineaEnMedio();
    // Deletes the line under the cursor after asking (Ctrl+Delete).
    void EliminarLinea();
    // The line checks of ValidarCampo for the field being left (empty:
    // before a save).
    bool ValidarLinea(const QString& Campo);

    // ---- Pricing and eco-tax lines (TfOCLIOFER_Precios.cpp) ----
    // Prices the current line from the fields changed and the column being
    // left (Columna; empty reads the grid's selected column).
    void CalculoLineaOferta(const QString& Columna = QString());
    // Rebuilds the offer's eco-tax lines (9000 and up) in one transaction.
    void CalculaLineasImpuestoEcologico();

    // ---- Grid (TfOCLIOFER_Rejilla.cpp) ----
    Q_INVOKABLE void Table2CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void SeleccionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracionRejilla1Click(QObject* Sender = nullptr);
    // A line priced at cost that has a route takes its route's unit cost
    // for its quantity as cost price, and stays in edit to be saved.
    Q_INVOKABLE void ActualizarPrecioCosto1Click(QObject* Sender = nullptr);
    // The route panel shows the routes of the current line's document and
    // article (nothing changes when it already does).
    void SeguirLineaRutas();
    // The text colour of a cell of a line (the line's state, the route
    // column, an outdated route cost) and its background (eco-tax lines).
    QColor ColorTextoLinea(fw::dataset::TDataSet& Lineas, const QString& Campo);
    QColor ColorFondoLinea(fw::dataset::TDataSet& Lineas);
    // The attached-documents column draws a marker for "SI", never its
    // text: the marker of a cell of it (null when none).
    QIcon IconoCeldaDocumentos(const QModelIndex& Celda) const;
    // The column that draws it, wherever the user's layout put it.
    void MarcarColumnaDocumentos();
    // Forgets what the grid read of the lines (routes, margins, documents,
    // routes' costs): the next lines drawn read theirs again.
    void OlvidarDatosRejilla() override;
    // Statements the grid ran to draw its lines since it last forgot them.
    int LecturasRejilla() const { return fLecturasRejilla; }
    // The lines of a page of the grid's readings.
    static constexpr int kLineasPaginaRejilla = 50;

    int NumeroOfertaActual() const;

    // ---- Orders, production and duplication (TfOCLIOFER_Conversion.cpp) ----
    QAction* LanzarPedidoYOdenes1 = nullptr; // "Lanzar Pedido y Órdenes de Fabricación de las Líneas Seleccionadas"
    QToolButton* pbDuplicar = nullptr; // "Duplicar la oferta actual en otra nueva"
    QToolButton* pbExportar2_RutaAuxiliar = nullptr; // the route panel's template button
    // The answers asked once per window ("SI" or "NO"; empty until asked).
    QString CopiarDescAmpliadaArticulo, CopiarDocumentacionElectronicaAlPedido;
    QString ActualizarComponentesAuxEnRutaOF, ActualizarTiemposAuxEnRutaOF;
    QList<int> UltimasOrdenesLanzadas; // the work orders of the last conversion
    // The selected lines (or the current one) made a customer order in one
    // transaction, checked first; their work orders launched after it.
    Q_INVOKABLE void LanzarPedidoYOdenesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportar2_RutaAuxiliarClick(QObject* Sender = nullptr);
    // A route whose missing component articles the user may not create.
    bool FaltanComponentesSinPermiso(const rutasAuxiliares::TClaveRuta& Ruta);
    void ExportarRutaAuxiliarAPlantillaOT();
    // After an operation or a component of the route panel is posted: its
    // change followed in production. False when the panel's after-post is
    // to end there (a component that could not be followed).
    bool PropagarFilaRuta(TZRBTable* Tabla, fw::dataset::TDataSetState EstadoAnterior, const QVariant& DatosAnteriores);
    // Before the panel's component is deleted.
    void PropagarEliminacionComponenteRuta();
    // The reports of a work order's operation posted again.
    void ActualizarPartesOperacion(int Orden, int NumeroOperacion);

    // ---- Form actions (TfOCLIOFER_Acciones.cpp) ----
    QMenu* MenuObservaciones = nullptr; // the observations' pop-up: one keyed section per later document
    QList<QAction*> InsertarObservaciones; // its six entries, in order
    QToolButton* pbMailing_EnviarEMail = nullptr;
    QToolButton* pbWord_RevisarDocumento = nullptr;
    QToolButton* pbBorrar_DocumentoWord = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbEnviar_GNE = nullptr;
    QToolButton* pbRechazar_DenegarLineas = nullptr; // "Denegar"
    QToolButton* pbVer_DesglosePendienteEnviar = nullptr; // the stocks page's breakdowns
    QToolButton* pbVer_DetallePendienteRecibir = nullptr;
    QToolButton* pbVer_PendienteFabricar = nullptr;
    // An entry of MenuObservaciones: its key and "=" as a new last line of
    // the offer's observations, the header left in edit for the user to
    // complete and save.
    Q_INVOKABLE void InsertarObservacionesDeOfertaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DesglosePendienteEnviarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DetallePendienteRecibirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_PendienteFabricarClick(QObject* Sender = nullptr);
    // The offer as a PDF by e-mail (TMDOfertas::EnviarOfertaPorEMail).
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbWord_RevisarDocumentoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBorrar_DocumentoWordClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    // The offer to the e-document platform through the EDI module's sender
    // (common/services/PlataformaDocumentos.h): its configuration, the question, the
    // send; what it answers is a warning.
    Q_INVOKABLE void pbEnviar_GNEClick(QObject* Sender = nullptr);
    // The offer's requested and offered lines denied, its state recomputed.
    Q_INVOKABLE void pbRechazar_DenegarLineasClick(QObject* Sender = nullptr);
    // The customer's delivery addresses read again (entering their list).
    void AbrirDireccionesEnvio();

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;
    fw::db::TDbConnection* ConexionDocumento() const override;
    QString PreguntaEliminacionMultiple() const override;
    bool SigueConLineaNueva() const override;
    void MostrarStocksLinea() override;
    void ZoomCambiado(bool Zoom) override;

private:
    friend class TPanelRutaAuxiliar;
    void CrearCabecera();
    void CrearBarra();
    void CrearLineas();
    void CrearPie();
    void CrearPanelRutas();
    void CrearAccionesConversion();
    void CrearAccionesFormulario();
    QHBoxLayout* fBarra = nullptr; // the tool bar, for the buttons added after it
    void AplicarParametros();
    void RegrabarLineasCabecera();
    // The version pick list: the article's other versions, when it has any.
    void CargarVersionesArticulo();
    // The header's delete: the lines, their routes and margins, and what
    // hangs on the offer, in one transaction (a savepoint inside one already
    // open); false (told) when something failed and nothing was deleted.
    bool EliminarOfertaCompleta(int NumeroOferta);
    // Moves the auxiliary documents of lines Linea and up one number up.
    bool DesplazarDocumentosAuxiliares(int NumeroOferta, int Linea);
    void PropagarPrecio();
    void GenerarEspecificacion();
    // The calculated line fields of the lines drawn, read a page of lines
    // at a time (one statement per page) and kept until the next refresh or
    // a change of the lines; the route costs of a page the first time one
    // of its costs is coloured.
    struct TDatosLinea {
        bool TieneRuta = false;
        bool TieneDocumentos = false;
        double Cantidad = 0; // as stored: the route's cost is worked out for it
    };
    const TDatosLinea& DatosLinea(int Linea);
    QString SentenciaPaginaRejilla(fw::db::TDbConnection& Conexion);
    QString fSentenciaPagina; // made again after every refresh
    QString CosteRutaMostrado(int Linea);
    QString DescripcionMargen(const QString& Codigo);
    QString MotivoDenegacion(int Codigo);
    template <class TCodigo>
    QString DescripcionDeCodigo(QHash<TCodigo, QString>& Descripciones, const TCodigo& Codigo, const QString& Sql);
    fw::TPaginaLineas<TDatosLinea> fPaginaDatos{kLineasPaginaRejilla};
    fw::TPaginaLineas<QString> fPaginaCostes{kLineasPaginaRejilla}; // a route's unit cost, as shown
    // The descriptions of the codes the lines drawn hold, filled by the
    // pages' readings; a code typed in a line is read by itself.
    QHash<QString, QString> fDescripcionesMargen;
    QHash<int, QString> fMotivosDenegacion;
    int fLecturasRejilla = 0;

    QStyledItemDelegate* fDelegadoDocumentos = nullptr;
    QString fDocumentoRutas; // "offer/line|article" the route panel shows
    bool fEliminandoCabecera = false;
    bool fCalculando = false;
    fw::dataset::TDataSetState fEstadoAnteriorCabecera = fw::dataset::TDataSetState::dsBrowse;
    QVariant fDatosAnterioresCabecera;
};
