#pragma once
// "Introducción de Ofertas de Proveedor": a supplier's offer (OFERTAP) with
// its lines (LOFERTAP) typed in the grid below it, the footer pages of the
// header's terms and its totals.
//
// The record variant of the standard master over OFERTAP. A new offer takes
// the next number, or with series numbering the series code typed in the
// number field; it is saved through the safe numbering, within its series'
// range. A header change of date, supplier or rate rewrites every line once
// the user agrees, re-priced from the supplier's price agreements. Deleting
// an offer deletes its lines in one transaction (a savepoint of one already
// open), putting the request lines they answered back to "Pendiente".
//
// Lines are checked and priced as their columns are left; saving or
// deleting one recomputes the offer's state.
//
// Split by concern:
//   TfOPROOFER.cpp         components, creation, header life, deletion, commands
//   TfOPROOFER_Lineas.cpp  the grid, line defaults, checks, pricing, insertion and deletion
//   TfOPROOFER_Acciones.cpp  the supplier's agreement made from the offer's lines
//   TfOPROOFER_Importacion.cpp  lines from requests for quotation and from production
#include "common/masters/TfEntradaDocumento.h"
#include "purchasing/CabeceraDocumentoCompra.h"
#include "platform/dataset/DataSet.h"

#include <QStringList>
#include <QVariant>

class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
class QLineEdit;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
} // namespace fw::ui

// Registers the offer window (TfOPROOFER) with the program launcher.
void RegistrarOfertasProveedor();

namespace textosOfertaProveedor {
inline const QString kNoExisteSerie = QStringLiteral("¡ No existe la Serie !");
inline const QString kAsignarProveedor = QStringLiteral("¡Debe asignar el Código del Proveedor!");
inline const QString kNoExisteProveedor = QStringLiteral("¡ No existe el Proveedor !");
inline const QString kRegrabaraLineas = QStringLiteral(
    "¡El cambio qua ha realizado regrabará las líneas del registro!. ¿Está seguro de querer continuar?.");
inline const QString kInsercionConPedidos = QStringLiteral(
    "¡No es posible la inserción en la posición actual porque hay líneas de oferta asignadas a pedidos!");
inline const QString kTransaccionNoCompletada =
    QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
inline const QString kAvisoOferta = QStringLiteral("Aviso de Oferta de Proveedor:");
inline const QString kPreguntaReferencia = QStringLiteral("Introduzca el valor de Nuestra Referencia:");
inline const QString kNoExisteFormaPago = QStringLiteral("¡ No existe la Forma de Pago !");
inline const QString kNoExisteMoneda = QStringLiteral("¡ No existe la Moneda !");
inline const QString kALaOferta = QStringLiteral("a la oferta"); // in the messages of its currency
inline const QString kNoExisteTransportista = QStringLiteral("¡ No existe el Transportista !");
inline const QString kNoExisteDireccionRecepcion = QStringLiteral("¡ No existe la Dirección de Recepción !");
inline const QString kEliminarFiltros = QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!");
inline const QString kGrabarOCancelar = QStringLiteral("¡Debe grabar o cancelar la edición previamente!");
} // namespace textosOfertaProveedor

class TfOPROOFER : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfOPROOFER(QWidget* Parent = nullptr);
    ~TfOPROOFER() override;

    static QString Titulo() { return QStringLiteral("Introducción de Ofertas de Proveedor"); }

    // ---- Header ----
    QLabel* LabelNumeroOferta = nullptr; // "Nº Oferta", or "Serie" while a series is typed
    fw::ui::TDBEdit* EditNumeroOferta = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditNuestraReferencia = nullptr;
    fw::ui::TDBEdit* EditEstadoGlobal = nullptr;
    fw::ui::TDBEdit* EditDescripcionReferencia = nullptr;
    fw::ui::TDBEdit* EditFechaValidez = nullptr;
    fw::ui::TDBEdit* EditSuOferta = nullptr;
    fw::ui::TDBEdit* EditRevision = nullptr;
    // "Dirección Proveedor": the offer's own name and address;
    // "Dirección Recepción": the delivery address chosen by its code, and
    // its data read-only (EditDR + the DIRRECEP field).
    compras::TPaginasDirecciones Direcciones;

    // ---- The lists of the footer's and the address's combos ----
    TZRBTable* Moneda = nullptr;
    TZRBDataSource* DSMoneda = nullptr;
    TZRBTable* Transporte = nullptr;
    TZRBDataSource* DSTransporte = nullptr;
    TZRBTable* FPago = nullptr;
    TZRBDataSource* DSFPago = nullptr;
    TZRBTable* DirRecepcion = nullptr;
    TZRBDataSource* DSDirrecep = nullptr;

    // ---- Tool bar ----
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbImportar_Solicitud = nullptr;
    QToolButton* pbImportar2_Produccion = nullptr;
    QToolButton* pbZoom = nullptr; // toggle
    QToolButton* pbFiltrar_NuestraReferencia = nullptr;
    QToolButton* pbGenerar_Especificacion = nullptr;
    QToolButton* pbMailing_EnviarEMail = nullptr;
    QToolButton* pbImprimir2 = nullptr;
    QToolButton* pbImprimir_ConDialogo = nullptr;

    // ---- Lines: Table2 holds LOFERTAP of the offer shown ----

    // ---- Footer ----
    QWidget* PanelPie = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetDescuentos = nullptr;
    fw::ui::TDBEdit* EditDtoComercial = nullptr;
    fw::ui::TDBEdit* EditDtoEspecial = nullptr;
    fw::ui::TDBEdit* EditDtoPPago = nullptr;
    fw::ui::TDBEdit* EditRgoFinanciacion = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoFPago = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoMoneda = nullptr;
    fw::ui::TDBEdit* EditCambio = nullptr;
    fw::ui::TDBComboBox* EditTipoPortes = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoTransporte = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;

    // ---- Window state ----
    int FormaPagoSerie = 0; // payment terms of the new offer's series; 0: none
    QString ModalidadIVASerie; // VAT mode of that series; empty: none
    QVariant DatosAnteriores; // the header when its edit began
    bool ForzadoRecalculoLineas = false; // a header change rewrites every line
    QStringList CamposModificados; // line fields changed since its last save
    bool EsInsercionLinea = false; // a line is being inserted between others
    int ContadorLineas = 0; // the number the line being added takes
    QVariantList ClaveAnterior2; // the key of the line before its edit or deletion
    fw::dataset::TBookmark MarcaInsercion;
    bool EsImportacionSolicitudes = false; // the request import is writing
    bool EsImportacionOperaciones = false; // the production import is writing its lines
    QString ModalidadPorDefectoImportacionSolicitudes = QStringLiteral("Proveedor");

    // ---- Published handlers: header ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoMonedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDescuentosExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DSMonedaDataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFiltrar_NuestraReferenciaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbZoomClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_ConDialogoClick(QObject* Sender = nullptr);
    // The supplier's agreement of the current line's article or operation,
    // opened in its master; made from the lines selected in the grid (one
    // range each) when it does not exist (TfOPROOFER_Acciones.cpp).
    Q_INVOKABLE void pbGenerar_EspecificacionClick(QObject* Sender = nullptr);
    // ---- Imports (TfOPROOFER_Importacion.cpp) ----
    // The chosen lines of the supplier's pending requests for quotation
    // (the picker TfOPROISOL) into the current offer or a new one.
    Q_INVOKABLE void pbImportar_SolicitudClick(QObject* Sender = nullptr);
    // Lines for outside work: an external operation of a routing ("OF"),
    // or commercial ("UC") or external ("UE") units of open works orders.
    Q_INVOKABLE void pbImportar2_ProduccionClick(QObject* Sender = nullptr);
    void ImportarDesdeFabricacion(const QString& Tipo);
    // The units of that kind no purchase order names yet, chosen in the
    // common list: one row each, fields separated by "|".
    QStringList SeleccionarUnidades(const QString& Tipo);
    // The numbers of the lines selected in the grid, in its order.
    QList<int> LineasSeleccionadas() const;
    // Stores one of the tables as the accept button does (a new header
    // through the safe numbering); false when it stays unstored.
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;
    // The supplier's terms into the header being edited.
    void CargarDatosProveedor();

    // ---- Published handlers: lines (TfOPROOFER_Lineas.cpp) ----
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
    // The line checks (Campo: the field being left; empty: the whole line),
    // then its recalculation; true when the line may go on.
    bool ValidarDatosLinea(const QString& Campo);
    // Recalculates the current line after a change of Campo (every step
    // while ForzadoRecalculoLineas).
    void CalcularLinea(const QString& Campo);
    // The version pick list: the article's version and its other versions.
    void CargarVersionesArticulo();

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;

private:
    void CrearBarra();
    void CrearCabecera();
    void CrearLineas();
    void CrearPie();
    void EnlazarEventosOferta();
    // The delivery address of the code in the header, shown read-only.
    void MostrarDireccionRecepcion();
    // Each code of the header being stored that its list does not hold
    // (new, or changed since the edit began), told; the header keeps it.
    void AvisarCodigosDesconocidos();
    void AplicarParametros();
    // The header checks (Objeto: the control being left; none: the record).
    bool ValidarCabecera(QObject* Objeto);
    // The offer's currency is one its lines can be priced in; otherwise the
    // user is told which currency is missing (EnLinea: where a line is
    // typed, that its amount cannot be worked out; else the focus goes to
    // the currency) and the answer is false: an offer is never stored, nor
    // its lines priced, in a currency that does not exist.
    bool ComprobarMonedaOferta(bool EnLinea);
    int NumeroOfertaActual() const;
    int ProveedorCabecera() const;
    double CambioCabecera() const;
    // Every line stored again after a header change, re-priced.
    void RegrabarLineas();
    // The offer's lines gone in one transaction (a savepoint of one already
    // open), the request lines they answered back to "Pendiente"; false,
    // with the reason told, when nothing was deleted.
    bool EliminarLineasOferta(int NumeroOferta);
    // The printout of the offer shown, at once or with its dialog.
    void ImprimirOferta(bool Directa);
    // The request line a line answered back to "Pendiente", its request's
    // state recomputed; told when that state could not be set.
    void LiberarSolicitud(int NumeroSolicitud, int LineaSolicitud);

    // The number range of the series of the offer being created (0, 0: none).
    qlonglong fDesdeSerie = 0;
    qlonglong fHastaSerie = 0;
    bool fEliminandoOferta = false;
    fw::dataset::TDataSetState fEstadoAnterior2 = fw::dataset::TDataSetState::dsBrowse;
};
