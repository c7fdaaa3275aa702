#pragma once
// The supplier master "fCCOMPROV", "Maestro de Proveedores" (table
// PROVEEDR): the record variant of the standard master, on the pages
// "General", "Comercial", "Domiciliación", "Intrastat" (only when the
// general parameter IntrastatActivado is "SI"), "Avisos", "Instrucciones",
// "Evaluación" (homologation, certificates HOMOPROV and homologated
// articles HOMOARTI, quality category) and "Indicadores" (the supplier's
// open offers, orders, receipts and invoices).
//
// A new supplier takes the next code through the safe numbering, so that
// two users adding suppliers at once never share one. A check that refuses
// a save keeps what was typed on screen; deleting a supplier deletes its
// certificates and homologated articles with it, in one transaction (a
// savepoint of the one already open).
//
// Split by concern:
//   TfCCOMPROV.cpp             creation, pages, defaults, saving, deleting, notices, buttons
//   TfCCOMPROV_Validacion.cpp  the checks of a supplier, its ledger account and bank details
//   TfCCOMPROV_Control.cpp     queries, figures, evaluation and the homologation grids
//   TfCCOMPROV_Busquedas.cpp   look-ups and Name=Value editors on a double click
//   TfCCOMPROV_Fichas.cpp      analysis groups, contact persons, agreements by article
#include "common/masters/PaginasFicha.h"
#include "common/masters/TfMaestroEstandar.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
} // namespace fw::ui

// Registers the supplier master and its homologation printouts with the
// program launcher (TModuloDatos::RegistrarClaseFormulario, classes
// "TfCCOMPROV", "TfCCOMLDH1" and "TfCCOMLDH2").
void RegistrarMaestroProveedores();

class TfCCOMPROV : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCCOMPROV(QWidget* Parent = nullptr);
    ~TfCCOMPROV() override;

    static QString Titulo() { return QStringLiteral("Maestro de Proveedores"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigo = nullptr; // the key
    fw::ui::TDBEdit* EditNombre = nullptr;
    QComboBox* cbAccesoConsultas = nullptr;
    QToolButton* pbIrAConsulta = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabComercial = nullptr;
    QWidget* TabDomiciliacion = nullptr;
    QWidget* TabIntrastat = nullptr;
    QWidget* TabAvisos = nullptr;
    QWidget* TabInstrucciones = nullptr;
    QWidget* TabEvaluacion = nullptr;
    QWidget* TabIndicadores = nullptr;

    // "General"
    fw::ui::TDBEdit* EditRazonSocial = nullptr;
    fw::ui::TDBEdit* EditDireccion = nullptr;
    fw::ui::TDBEdit* EditCodigoPostal = nullptr;
    fw::ui::TDBEdit* EditPoblacion = nullptr;
    fw::ui::TDBEdit* EditProvincia = nullptr;
    fw::ui::TDBEdit* EditCodigoPais = nullptr;
    fw::ui::TDBEdit* EditPais = nullptr;
    fw::ui::TDBEdit* EditCIF = nullptr;
    fw::ui::TDBEdit* EditPersonaContacto = nullptr;
    fw::ui::TDBEdit* EditTelefono = nullptr;
    fw::ui::TDBEdit* EditFAX = nullptr;
    fw::ui::TDBEdit* EditDirecCorreoElectronico = nullptr;
    QToolButton* pbIrA_CorreoElectronico = nullptr;
    fw::ui::TDBEdit* EditDirecPaginaWeb = nullptr;
    QToolButton* pbIrA_PaginaWeb = nullptr;
    fw::ui::TDBComboBox* EditIdioma = nullptr;
    fw::ui::TDBComboBox* EditOrigen = nullptr;
    fw::ui::TDBEdit* EditCuentaContable = nullptr;
    fw::ui::TDBComboBox* EditHaceIvaCaja = nullptr;
    fw::ui::TDBComboBox* EditClaveIdPaisResidencia = nullptr;
    TZRBTable* GATablas = nullptr; // GRANTAB rows of the supplier
    TZRBDataSource* DSGATablas = nullptr;
    TZRBDBGrid* DBGridGA = nullptr;
    QMenu* MenuGA = nullptr;
    QAction* SeleccionMultipleDeGA = nullptr;
    QAction* CopiarGAsAOtrosRegistros = nullptr;
    QAction* EliminarGAsEnRegistros = nullptr;

    // "Comercial"
    fw::ui::TDBEdit* EditDtoComercial = nullptr;
    fw::ui::TDBEdit* EditNumeroCopias = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoMoneda = nullptr;
    fw::ui::TDBEdit* EditDtoLinea1 = nullptr;
    fw::ui::TDBEdit* EditDtoLinea2 = nullptr;
    fw::ui::TDBEdit* EditDtoLinea3 = nullptr;
    fw::ui::TDBEdit* EditDtoPPago = nullptr;
    fw::ui::TDBEdit* EditRgoFinanciacion = nullptr;
    fw::ui::TDBComboBox* EditRgoFinancSBaseMasIVA = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoTransporte = nullptr;
    fw::ui::TDBComboBox* EditModalidadIVA = nullptr;
    fw::ui::TDBComboBox* EditTipoPortes = nullptr;
    fw::ui::TDBEdit* EditDiasEntrega = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoAlmacenConsignacion = nullptr;
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBComboBox* EditIncoterms = nullptr;
    fw::ui::TDBEdit* EditPorcentajeRetencionIRPF = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoDireccionRecepcion = nullptr;
    QToolButton* pbVer_EspecificacionesPorArticulo = nullptr;
    TZRBTable* Contacto = nullptr; // CONTACTO rows of the supplier, read only
    TZRBDataSource* DSContacto = nullptr;
    TZRBDBGrid* DBGridContacto = nullptr;
    QToolButton* pbUsuarios_OtrosContactos = nullptr;

    // "Domiciliación"
    QLineEdit* EditNombreEntidad = nullptr; // read only, from ENTIDAD
    QLineEdit* EditNombreSucursal = nullptr;
    fw::ui::TDBEdit* EditCodigoEntidad = nullptr;
    fw::ui::TDBEdit* EditCodigoSucursal = nullptr;
    fw::ui::TDBEdit* EditDigitosControl = nullptr;
    fw::ui::TDBEdit* EditNumeroCuenta = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoFPago = nullptr;
    fw::ui::TDBEdit* EditDiaPago = nullptr;
    fw::ui::TDBEdit* EditDiaPago2 = nullptr;
    fw::ui::TDBEdit* EditDiaPago3 = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoBancoPago = nullptr;
    fw::ui::TDBEdit* EditCodigoIBAN = nullptr;
    QToolButton* pbCalcular_IBAN = nullptr;
    fw::ui::TDBEdit* EditCodigoSWIFT = nullptr;

    // "Intrastat"
    fw::ui::TDBEdit* EditCodigoEstadoIS = nullptr;
    fw::ui::TDBEdit* EditCondicionesEntregaIS = nullptr;
    fw::ui::TDBEdit* EditNaturalezaTransaccionIS = nullptr;
    fw::ui::TDBEdit* EditModalidadTransporteIS = nullptr;
    fw::ui::TDBEdit* EditPuertoAeropuertoIS = nullptr;
    fw::ui::TDBEdit* EditRegimenEstadisticoIS = nullptr;

    // "Avisos" and "Instrucciones"
    fw::ui::TDBMemo* EditTextoAviso = nullptr;
    fw::ui::TDBMemo* EditInstrucciones = nullptr;

    // "Evaluación"
    QTabWidget* PageControl2 = nullptr;
    fw::ui::TDBCheckBox* CheckHomologado = nullptr;
    fw::ui::TDBMemo* EditDatosHomologacion = nullptr;
    QLabel* EditPeriodoEvaluacion = nullptr;
    QLabel* EditDatosEvaluacion = nullptr;
    QLabel* EditPeriodoEvaluacionOficial = nullptr;
    QLabel* EditDatosEvaluacionOficial = nullptr;
    TZRBTable* HomoProv = nullptr; // HOMOPROV of the supplier
    TZRBDataSource* DSHomoProv = nullptr;
    TZRBDBGrid* DBGridHomoProv = nullptr;
    TZRBTable* HomoArti = nullptr; // HOMOARTI of the supplier
    TZRBDataSource* DSHomoArti = nullptr;
    TZRBDBGrid* DBGridHomoArti = nullptr;
    QToolButton* pbImprimir_ListadoHomologados = nullptr;
    QToolButton* pbImprimir_ProveedorHomologado = nullptr;

    // "Indicadores": count and amount of each figure, and its breakdown.
    QLineEdit* EditOfertasPendientesAceptar = nullptr;
    QLineEdit* EditTotalOfertasPendientesAceptar = nullptr;
    QLineEdit* EditPedidosPendientesRecibir = nullptr;
    QLineEdit* EditTotalPedidosPendientesRecibir = nullptr;
    QLineEdit* EditRecepcionesPendientesFacturar = nullptr;
    QLineEdit* EditTotalRecepcionesPendientesFacturar = nullptr;
    QLineEdit* EditFacturasRealizadas = nullptr;
    QLineEdit* EditTotalFacturasRealizadas = nullptr;
    QToolButton* pbVer_DesgloseOfertasPendientesAceptar = nullptr;
    QToolButton* pbVer_DesglosePedidosPendientesRecibir = nullptr;
    QToolButton* pbVer_DesgloseRecepcionesPendientesFacturar = nullptr;
    QToolButton* pbVer_DesgloseFacturasRealizadas = nullptr;

    // The tables the lists of codes are read from (the key, then the name).
    TZRBTable* FPago = nullptr;
    TZRBTable* Transporte = nullptr;
    TZRBTable* Moneda = nullptr;
    TZRBTable* Banco = nullptr;
    TZRBTable* NAlmacen = nullptr;
    TZRBTable* DirRecep = nullptr;

    // ---- State ----
    QVariant DatosAnteriores; // the record as editing began
    int ContadorCertificados = 0;
    int ContadorArticulos = 0;
    // The article of the homologated-article row whose description that
    // row holds (null: the stored one, or none for a new row).
    QString fArticuloDescrito;

    // ---- Published handlers ----
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl2Change(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoPaisExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCIFExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoEntidadExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCalcular_IBANClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarAvisodePedido1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarAvisodeRecepcionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarAvisodeFacturacin1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_CorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_PaginaWebClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void cbAccesoConsultasChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrAConsultaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaEntradasProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaFacturasProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaPedidosProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaOfertasProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DesgloseOfertasPendientesAceptarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridHomoArtiColExit(QObject* Sender = nullptr);
    // A double click in the article grid puts the row into editing; on the
    // article's column it searches the articles.
    Q_INVOKABLE void DBGridHomoArtiDblClick(QObject* Sender = nullptr);
    // The pick lists of the certificate grid's kinds: every kind of
    // homologation and of certificate already given to any supplier.
    void CargarListasHomologacion();
    Q_INVOKABLE void pbImprimir_ListadoHomologadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_ProveedorHomologadoClick(QObject* Sender = nullptr);
    // A double click on the bank branch, ledger account or country looks
    // its code up; on the document settings or the homologation data opens
    // their Name=Value editor (TfCCOMPROV_Busquedas.cpp).
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);

    // ---- Analysis groups, contacts and article agreements (TfCCOMPROV_Fichas.cpp) ----
    Q_INVOKABLE void GATablasNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void GATablasCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridGADblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SeleccionMultipleDeGAClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarGAsAOtrosRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarGAsEnRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_EspecificacionesPorArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUsuarios_OtrosContactosClick(QObject* Sender = nullptr);
    // Plays the user on the contacts form shown modally (headless use).
    static inline std::function<void(QWidget&)> ResponderContactos;
    // The supplier's document settings offered by the editor, and the
    // values of those that have a list.
    static QString LineasInstruccionesPorDefecto();
    static QString OpcionesInstrucciones();

    // ---- Checks (TfCCOMPROV_Validacion.cpp) ----
    // The checks of the record before a post (Origen nullptr) or on leaving
    // the control Origen; each failing check tells the user and the result
    // is false, the later checks still run. With only the article grid
    // being edited, the article check instead.
    bool ValidarDatosProveedor(QObject* Origen);
    // The ledger account proposed from the supplier's code and the number
    // of digits of the company's accounts (empty: none).
    static QString CuentaPropuesta(const QString& Codigo, int Digitos);
    void ProponerCuentaContable();
    bool ValidarEntidadSucursal(QObject* Origen);
    // The text a kind of identification shows in its list: the code and
    // its meaning.
    static QString TextoClaveIdPaisResidencia(const QString& Codigo);

    // ---- Control centre and evaluation (TfCCOMPROV_Control.cpp) ----
    // The period of the queries: from the month's last day less 365 days
    // to the month's last day.
    static void FechasConsulta(QDate& Desde, QDate& Hasta);
    // Opens the query named in the selector on the current supplier.
    void AbrirConsulta(const QString& Consulta);
    void CalcularIndicadores();
    void MostrarEvaluacion();
    // The article check of the homologated-article grid.
    bool ValidarArticuloHomologado();
    // Ctrl+Del in a homologation grid: asks, deletes the current line.
    void EliminarLineaHomologacion(TZRBTable* Tabla);
    // The colour of a category label: grey "?", red from "C" on.
    static QColor ColorCategoria(const QString& Categoria);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    std::unique_ptr<paginasFicha::TGruposAnalisisFicha> fGruposAnalisis;
    void CrearPaginaGeneral();
    void CrearPaginaComercial();
    void CrearPaginaDomiciliacion();
    void CrearPaginasTextos();
    void CrearPaginaEvaluacion();
    void CrearPaginaIndicadores();
    void CrearCabecera();
    // The analysis-group box of "General" and the contacts box of
    // "Comercial", with their tables (TfCCOMPROV_Fichas.cpp).
    QWidget* CrearGruposAnalisis(QWidget* Padre);
    QWidget* CrearContactos(QWidget* Padre);
    // The list of the codes of Tabla bound to Campo, showing Texto.
    fw::ui::TDBLookupComboBox* ListaCodigos(QWidget* Pagina, const char* Nombre, const char* Campo, const char* Tabla,
                                            const char* Texto, TZRBTable*& Lista);
    void RestringirGruposYContactos();
    // A new row of a grid is typed from its first column.
    void IrAPrimeraColumna(TZRBDBGrid* Rejilla);
    // The supplier's first analysis group, for listings and searches.
    void CalcularGrupoAnalisis1();
    void EnlazarEventosProveedor();
    void EnlazarBusquedas();
    void TrasCambioRegistro();
    void MostrarEntidad();
    void MostrarDocumentacion();
    void InsertarAviso(const QString& Cabecera);
    void EliminarRegistrosDependientes(int Codigo);
    // The purchasing documents that name the supplier, each kind with how
    // many ("Pedidos (2)"); false when they could not be counted, with the
    // reason (TfCCOMPROV_Validacion.cpp).
    bool DocumentosDelProveedor(int Codigo, QStringList& Documentos, QString& Motivo) const;
    // The highest supplier code that a purchasing document names (0: none),
    // so that a new supplier never takes a code documents still name.
    int MayorCodigoEnDocumentos() const;
    // Posts the supplier, then the row being typed in one of its grids (a
    // new row left untouched is dropped); false when a check refused it or
    // the post failed, the entry kept as typed. With Continuar a new
    // supplier follows a new one posted.
    bool GrabarProveedor(bool Continuar = false);
    // A general parameter (PARAGENE) as text, trimmed.
    static QString ParametroGeneral(const QString& Campo);
    void RestringirHomologacion();
    int CodigoActual() const;

    bool fPaginasCreadas = false;
};
