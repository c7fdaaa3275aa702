#pragma once
// "Introducción de Albaranes": a delivery note (ALBARAN) with its lines
// (LALBARAN) typed in the grid below it and the footer pages of the
// header's terms.
//
// A new note takes the next number (or, with series, a series code typed in
// the number field) and is saved through the safe numbering within the
// series' range; the customer brings its terms, its first shipping address
// and its consignment warehouse. A header saved after a change of date,
// time, customer, rate or consignment warehouse posts its lines again (new
// stock movements, repriced only when the user asks), all in the header's
// transaction.
//
// Each line save is one transaction: the old stock movement goes before
// the row is written, the new one (through the invoicing services) after,
// with the eco-tax lines, the freight, the work-order link and the
// customer's agreement; any failure rolls the whole save back. An edited
// line is written only while it carries no invoice (the row is held and
// checked first). Deleting a line undoes its movement, its assembly
// movements, its order line and its eco-tax lines in one transaction that
// stops at the first failure; deleting a note deletes its lines, releases
// its installation lines and its transport document in one more. An
// invoiced note or line is never edited nor deleted, except its remarks and
// a line's extended description through their own commands.
//
// Split by concern:
//   TfFACTALBA.cpp          components, creation, transactions, saving, deleting a note, commands
//   TfFACTALBA_Cabecera.cpp numbering, header checks, customer defaults, header edits, calculated
//                           fields, shipment guard, remarks
//   TfFACTALBA_Lineas.cpp   line entry, checks, pricing, eco-tax lines, saving and deleting a line,
//                           work-order link, components, display and stock panel
#include "sales/TfDocumentoVenta.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

class QAction;
class QBoxLayout;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

namespace textosAlbaran {
inline const QString kNoExisteSerie = QStringLiteral("¡ No existe la Serie !");
inline const QString kAsignarCliente = QStringLiteral("¡Debe asignar el Código del Cliente!");
inline const QString kAvisoAlbaran = QStringLiteral("Aviso de Albarán:");
inline const QString kAlAlbaran = QStringLiteral("al albarán"); // in the messages of its currency
inline const QString kSinMasLineas = QStringLiteral("¡El albarán no admite más líneas!");
inline const QString kYaFacturado = QStringLiteral("¡El albarán ya ha sido facturado!");
inline const QString kLineaFacturada = QStringLiteral(
    "¡Esta línea está asociada a una Factura!. Debe eliminar la factura para poder modificar la línea del albarán.");
inline const QString kFechaNoValida = QStringLiteral("¡La Fecha no es válida!");
inline const QString kTipoRectificativa = QStringLiteral("¡Debe seleccionar el Tipo de Factura Rectificativa!");
inline const QString kClaveTipoFactura = QStringLiteral("¡Debe seleccionar la Clave del Tipo de Factura!");
// A note with a carrier shipment keeps its packages (the note window and
// the labels window).
inline constexpr const char kBultosConEnvio[] = "¡ No se pueden modificar los bultos. Este albarán tiene asociado una "
                                                "etiqueta de expedición, tiene que eliminarla para poder continuar !";
inline const QString kExtracomunitaria =
    QStringLiteral("¡Una operación Extracomunitaria no puede llevar IVA (ni Recargo de Equivalencia)!");
} // namespace textosAlbaran

class TfFACTALBA : public TfDocumentoVenta {
    Q_OBJECT
public:
    explicit TfFACTALBA(QWidget* Parent = nullptr);
    ~TfFACTALBA() override;

    static QString Titulo() { return QStringLiteral("Introducción de Albaranes"); }

    // ---- Header ----
    QLabel* LabelNumeroAlbaran = nullptr; // "Nº Albaran", "Serie" or "Nº Albarán"
    fw::ui::TDBEdit* EditNumeroAlbaran = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditHora = nullptr;
    fw::ui::TDBEdit* EditSuPedido = nullptr;
    fw::ui::TDBEdit* EditCIF = nullptr;
    fw::ui::TDBEdit* EditPlazoEntrega = nullptr;
    fw::ui::TDBEdit* EditCodigoPais = nullptr;
    fw::ui::TDBEdit* EditCodigoEntidad = nullptr;
    fw::ui::TDBEdit* EditCodigoSucursal = nullptr;
    fw::ui::TDBEdit* EditDigitosControl = nullptr;
    fw::ui::TDBEdit* EditNumeroCuenta = nullptr;
    fw::ui::TDBEdit* EditCodigoIBAN = nullptr;
    fw::ui::TDBEdit* EditCodigoSWIFT = nullptr;
    fw::ui::TDBEdit* EditNumeroFacturaRectificada = nullptr;
    fw::ui::TDBComboBox* EditTipoFacturaRectificativa = nullptr;
    fw::ui::TDBComboBox* EditClaveTipoFactura = nullptr;
    fw::ui::TDBEdit* EditCodigoAlmacenEntrada = nullptr;
    fw::ui::TDBCheckBox* EditEsFacturaTerceros = nullptr;
    // "Almacén de Salida por Defecto": the exit warehouse of new lines (not
    // a field of the note).
    QComboBox* EditCodigoAlmacenSalidaDefecto = nullptr;

    // ---- Tool bar ----
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbAgregar2_Componentes = nullptr;
    // "Activar/Desactivar la comprobación dinámica de Inspecciones
    // Pendientes" (toggle): a line saved with a batch that has inspections
    // pending asks first.
    QToolButton* pbActivar_ComprobarInspecciones = nullptr;
    // The note and outside channels (TfFACTALBA_Ficheros.cpp): the
    // e-document platform, the transport document, the EDI arrival data and
    // the text-file exchange; the service notices (TfFACTALBA_Avisos.cpp).
    QToolButton* pbEnviar_GNE = nullptr;
    QToolButton* pb_VuRA = nullptr; // its caption red while the note has a VuRA document
    QToolButton* pbExportar = nullptr;
    QToolButton* pbImportar = nullptr;
    QToolButton* pbImportar3_AvisosSAT = nullptr;
    fw::ui::TDBMemo* EditDatosEDI = nullptr; // page "EDI"
    Q_INVOKABLE void pbEnviar_GNEClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_VuRAClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDatosEDIDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar3_AvisosSATClick(QObject* Sender = nullptr);
    void CrearBotonesCanales(QBoxLayout* Barra);
    // The footer's "EDI" page and its memo (the footer's tabs exist by then).
    void CrearPaginaEDI();
    void MarcarBotonVuRA();

    // ---- Footer ----
    QWidget* TabSheetAlmacen = nullptr;
    QLabel* EditDisponible = nullptr;
    QLabel* EditPteEnviar = nullptr;
    QLabel* EditPteRecibir = nullptr;
    QMenu* MenuObservaciones = nullptr;
    QAction* InsertarObservacionesDeAlbaran = nullptr;
    QAction* InsertarObservacionesDeFactura = nullptr;
    QAction* InsertarObservacionesDeListaDeEmpaque = nullptr;
    QAction* InsertarObservacionesDeTalonDeTransporte = nullptr;
    QAction* InsertarAvisodeExpedicin = nullptr;
    QAction* ModificarObservaciones = nullptr;

    // ---- Lines ----
    QMenu* PopupMenu1 = nullptr;
    QAction* ModificarDescripcionAmpliada = nullptr;

    // ---- Window state ----
    QVariant DatosAnteriores; // the header before its edit
    fw::dataset::TDataSetState EstadoAnterior = fw::dataset::TDataSetState::dsBrowse;
    fw::dataset::TDataSetState EstadoAnterior2 = fw::dataset::TDataSetState::dsBrowse;
    QString ForzadoRecalculoLineasAlbaran; // "SI", "NO" or empty
    bool HayQueModificarLinea = false; // the lines are posted again after the header
    bool EsDuplicacionAlbaran = false;
    bool EsImportacionPedidos = false; // the importer owns the transaction
    bool EsImportacionDatos = false;
    bool EsImportacionOT = false;
    bool EsNuevoAlbaran = false;
    int NumeroOrdenSinValorar = 0;
    bool ModificandoObservaciones = false;
    bool ModificandoDescripcionAmpliada = false;
    bool PermitirTable2CalcFields = true;
    QString TipoPortes; // the freight type last proposed

    int NumeroAlbaranActual() const;

    // ---- Header (TfFACTALBA.cpp, TfFACTALBA_Cabecera.cpp) ----
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    // Deletes the note with its lines after the user's "SI", all in the
    // deletion's one transaction (its Table1BeforeDelete).
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoPaisExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroFacturaRectificadaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditPlazoEntregaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    // The five entries of the remarks menu append their key (Sender the
    // entry chosen); "Modificar Observaciones" changes those of an
    // invoiced note.
    Q_INVOKABLE void InsertarObservacionesDeAlbaranClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MenuObservacionesPopup(QObject* Sender = nullptr);
    Q_INVOKABLE void ModificarObservacionesClick(QObject* Sender = nullptr);
    // The header and the line checks: Sender the control being left, none
    // before a save. True when the record may go on.
    bool ValidarCampo(QObject* Sender) override;
    // The chosen shipping address of the customer copied to the note.
    void CargarDireccionEnvio();

    // ---- Lines (TfFACTALBA_Lineas.cpp) ----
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
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void ModificarDescripcionAmpliadaClick(QObject* Sender = nullptr);
    // One line per component of the current line's article (its routing
    // for the line's version), the quantity scaled by the line's.
    Q_INVOKABLE void pbAgregar2_ComponentesClick(QObject* Sender = nullptr);
    // The batches of the line being edited (double click on its batch
    // column): the warehouse proposes those of its article, version and exit
    // warehouse that cover its quantity (a line that delivers a work order
    // has that order's batches first) and the user keeps some. One kept: it
    // becomes the line's batch and quantity. Several: a new line is dropped
    // and one line per batch is saved in its place, each a copy of it with
    // the batch's quantity, checked, priced and saved on its own (one that
    // cannot be saved is left out); an existing line takes the first batch
    // itself and the others become new lines, so that the quantity is never
    // shipped twice. None: nothing changes.
    void SeleccionarLotesLinea();
    // The line checks for the field being left (empty: before a save).
    bool ValidarLinea(const QString& Campo);
    // Prices the current line from the fields changed and the column being
    // left (empty: the grid's selected column).
    void CalculoLineaAlbaran(const QString& Columna = QString());
    // The note's eco-tax lines (9000 and up) rebuilt from its ordinary
    // lines; invoiced ones stay. False, told, when it failed.
    bool RegenerarLineasEco();
    // Adds ("Insertar") or removes ("Eliminar") the item "note/line" on the
    // work order named by the last "OT:" reference of Referencias. False
    // only when the order's list could not be written.
    bool EnlazarOrdenTrabajo(const QString& Referencias, int NumeroAlbaran, const QString& Operacion, int Linea);
    // The text colour of a line (red when it carries an invoice).
    QColor ColorTextoLinea(fw::dataset::TDataSet& Lineas);
    // The quantity with its unit, as the grid draws it ("Cantidad" in the
    // sales unit, "Cantidad2" in the stock unit of an article that has an
    // alternative one).
    QString TextoCantidadLinea(fw::dataset::TDataSet& Lineas, const QString& Campo);
    // The measure and sales units of a line's article for its quantities
    // as the grid draws them.
    struct TUnidadesLinea {
        QString Articulo;
        QString Medida;
        QString Venta;
    };
    TUnidadesLinea UnidadesLinea(int Linea, const QString& Articulo);
    void OlvidarDatosRejilla() override;
    static constexpr int kLineasAlrededorUnidades = 50;
    QHash<int, TUnidadesLinea> fUnidadesLineas; // stored lines read, by line
    QList<QPair<int, int>> fRangosUnidades; // the ranges of lines read
    int fNotaUnidades = 0; // the note they are of
    QHash<QString, TUnidadesLinea> fUnidadesArticulo; // articles not on the pages read, by code
    qint64 fEscriturasUnidades = -1; // the program's writes when they were read
    // The units read stood when the line's save began its writes (the
    // program's writes then): a save that writes no other line nor any
    // article leaves them standing, but for its own line.
    qint64 fUnidadesAlGrabar = -1;
    bool fUnidadesActivas = false; // sales quantities in the articles' alternative units
    void MostrarStocksLinea() override;
    void CargarVersionesArticulo();
    // The column a line starts in: the exit warehouse ("AS") with warehouse
    // control, the article otherwise.
    void SeleccionarColumnaInicialLinea();

    // ---- Shipping labels, quality certificates and transport data ----
    // The labels window opened on the note (TfFACTALBA_Certificados.cpp).
    QToolButton* pbImprimir4_EtiquetasEnvio = nullptr;
    Q_INVOKABLE void pbImprimir4_EtiquetasEnvioClick(QObject* Sender = nullptr);
    // The documents behind the batches delivered, for the certificate
    // listing (TfFACTALBA_Certificados.cpp).
    QToolButton* pbImprimir5_CertificadosCalidad = nullptr;
    Q_INVOKABLE void pbImprimir5_CertificadosCalidadClick(QObject* Sender = nullptr);
    // "Generar Expedición de Transporte": the note handed to its carrier
    // (TfFACTALBA_Expedicion.cpp, through sales/ExpedicionTransporte.h).
    QToolButton* pbTransportar_GenerarExpedicionTransporte = nullptr;
    Q_INVOKABLE void pbTransportar_GenerarExpedicionTransporteClick(QObject* Sender = nullptr);
    // The work-order ranges ("OF:n/0,OF:n/9999") and purchase receipts
    // ("receipt/line" and "receipt") of an article's batch, one a line,
    // sorted; empty without article or batch or when the customer's
    // agreement on the article says certificates are not issued.
    QString LotesCertificadoCalidad(const QString& CodigoArticulo, const QString& NumeroLote);
    void CrearBotonCertificados(QBoxLayout* Barra);
    void CrearBotonExpedicion(QBoxLayout* Barra);
    // The transport pages' pop-up and its one entry, the transport data of
    // an invoiced note (TfFACTALBA_Transporte.cpp).
    QMenu* MenuTransporte = nullptr;
    QAction* ModificarDatosdeTransporte = nullptr;
    Q_INVOKABLE void MenuTransportePopup(QObject* Sender = nullptr);
    Q_INVOKABLE void ModificarDatosdeTransporteClick(QObject* Sender = nullptr);
    void CrearMenuTransporte();

    // ---- Invoicing, printing and mail (TfFACTALBA_Facturar.cpp) ----
    // The note invoiced whole, then its invoice mailed (the customer's
    // EMailEnvioFactura) or shown in the invoice listing; an invoiced note
    // offers its first line's invoice again. Disabled for a TicketBAI
    // company while the program has no TicketBAI service.
    QToolButton* pbImprimir3_Facturar = nullptr;
    // The note's listing printed at once (closing itself) or with its
    // dialog; the packing list of the note; the note mailed as a PDF.
    QToolButton* pbImprimir2 = nullptr;
    QToolButton* pbImprimir_ConDialogo = nullptr;
    QToolButton* pbAccederA_ListaEmpaque = nullptr;
    QToolButton* pbMailing_EnviarEMail = nullptr;
    Q_INVOKABLE void pbImprimir3_FacturarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_ConDialogoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_ListaEmpaqueClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    void CrearBotonesImpresion(QBoxLayout* Barra);
    void AplicarParametrosFacturacion();

    // ---- Notes from other documents ----
    // A copy of the note shown, or its negative (TfFACTALBA_Duplicar.cpp).
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbDuplicar2_AlbaranNegativo = nullptr;
    // Notes of the recurring receipts (the handler in TfFACTGREC.cpp).
    QToolButton* pbGenerar_Recibos = nullptr;
    // Pending customer-order lines into a note (TfFACTALBA_Pedidos.cpp, TfFACTIPED).
    QToolButton* pbImportar2_Pedido = nullptr;
    // A work order and its valuation into the note (the handler in TfFactpvot.cpp).
    QAction* ImportarunaOrdendeTrabajo1 = nullptr;
    QString ModalidadPorDefectoImportacionPedidos; // "Cliente" or "Articulo-Cantidad"
    QString SerieAnterior; // the series last typed for an import
    // Sender pbDuplicar or pbDuplicar2_AlbaranNegativo.
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    // "Copiar Registros a Otras Empresas": the notes shown with their
    // lines, each note without its carrier shipment (CamposEnvioAlbaran)
    // and each line without its links (CamposEnlaceLineaAlbaran), which
    // mean nothing in another company.
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerar_RecibosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar2_PedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ImportarunaOrdendeTrabajo1Click(QObject* Sender = nullptr);

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    void GrabarTabla1() override;
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfDocumentoVenta::GrabarDatos;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;
    void ClaveVaciaAlSalir() override;
    fw::db::TDbConnection* ConexionDocumento() const override;
    QString PreguntaEliminacionMultiple() const override;
    bool SigueConLineaNueva() const override;

private:
    void CrearCabecera();
    void CrearBarra();
    // The buttons of the notes made from other documents.
    void CrearBotonesOtrosDocumentos(QBoxLayout* Barra);
    void AplicarParametrosOtrosDocumentos();
    void CrearLineas();
    void CrearPie();
    void AplicarParametros();
    void RegrabarLineasCabecera();
    bool TieneImpuestoEcologico() const;
    bool ParamAlmacenSI(const char* Campo) const;
    QString ModalidadIVAAlbaran() const;
    // The header checks (TfFACTALBA_Cabecera.cpp).
    bool ValidarCabecera(QObject* Sender);
    // The shipment guard: a field a carrier shipment depends on changed on
    // a note with a shipment cancels the edit.
    void ComprobarEnvio(const fw::dataset::TField* Campo);
    // Whether the note has a line that carries an invoice (Linea 0), or
    // that line does.
    bool Facturado(int Linea = 0) const;
    // The freight, weight and packages of the note reassigned; a reason
    // given back is told.
    void AsignarPortes();
    // The line's request for its stock movement.
    QString DatosMovimientoLinea() const;
    // The figures the line's amount was last worked out from (article,
    // currency, quantities, price, discounts) and the amount they gave.
    std::optional<QPair<QString, QString>> ImporteCalculadoLinea;
    // Runs Paso (a line's checks, its save, or the cursor leaving the grid,
    // which checks and saves it) reading once for all its steps the
    // invoicing switches the save asks for, the currency's decimals, what
    // the pricing reads besides the quantity and the customer's origin;
    // within an outer run, Paso shares its readings.
    void ConLecturasLinea(const std::function<void()>& Paso);
    bool fLecturasLinea = false;
    // A customer's origin; read once by customer within ConLecturasLinea.
    QString OrigenCliente(int Cliente);
    std::optional<QHash<int, QString>> OrigenesEnSalida;
    // The payment method the header last showed, and its description.
    std::optional<QPair<int, QString>> FPagoMostrada;
    // The old movements of an edited line deleted (before its row is
    // written); false, told, when one could not go.
    bool EliminarMovimientosAnteriores();
    // An edited line's row, held for the transaction, while it carries no
    // invoice; false, told, when it carries one.
    bool ComprobarLineaSinFactura();
    // The steps of a line's deletion; false, told, at the first that fails.
    bool DeshacerLinea();
    // Chooses the grid's column of a line field.
    void SeleccionarColumnaCampo(const QString& Campo);
    // Whether a statement on the note's connection gives a row.
    bool ExisteDocumento(const QString& Sql, const QVariantList& Valores) const;
    // The invoicing command's steps (TfFACTALBA_Facturar.cpp): the whole
    // road, the series of the note's invoice (a corrective note's picked by
    // the user; -1 when none), and the invoice mailed or listed.
    void FacturarAlbaranActual();
    int SerieFacturaAlbaran(int NumeroAlbaran);
    void EntregarFactura(int NumeroFactura);
    void ImprimirAlbaran(bool Directa);

    // ---- Transactions (TfFACTALBA.cpp) ----
    // A save or a deletion's own transaction (a savepoint of one already
    // open); false, told, when it could not start.
    bool AbrirTransaccion();
    void MarcarFallo();
    // Commits it, or rolls it back with "¡ La transacción no ha sido
    // completada ! Inténtelo de nuevo." (unless Avisar is false: a refusal
    // that has told why) when it was marked failed; true when committed.
    // Nothing when no transaction of this window is open.
    bool CerrarTransaccion(bool Avisar = true);
    bool fTransaccionPropia = false;
    bool fTransaccionFallida = false;

    // ---- What a line's user typed (TfFACTALBA_Lineas.cpp) ----
    // The line's fields as its edit began: a new line's defaults, an
    // edited line's stored values.
    void AnotarInicioLinea();
    // The column's field differs from what it held when its checks and
    // pricing last ran (or when the line began): only then does leaving
    // the column run them again.
    bool ColumnaCambiada(const fw::dataset::TField* Campo) const;
    // A price or discount the pricing may put: one the user typed (it
    // differs from what the line began with and from what the pricing
    // last put) stays.
    void ProponerPrecioLinea(const char* Campo, double Valor);
    QHash<QString, QString> ValoresInicioLinea; // field -> text as the line's edit began
    QHash<QString, QString> ValoresColumnaDejada; // field -> text when its column's step last ran
    QHash<QString, QString> ValoresPropuestosLinea; // field -> text the pricing last put
    // What the line's article gives whatever the quantity (its sale unit,
    // VAT, surcharge, commission type, least quantity shipped), read once
    // for the line being edited and kept while its customer, article and
    // VAT mode stay: leaving the quantity after the article reads none of
    // it again. A new line, or a line edited anew, reads it again.
    struct TDatosArticuloLinea {
        QString Clave; // customer, article and VAT mode it was read for
        bool UnidadAlternativa = false;
        double IVA = 0, Rgo = 0;
        QString TipoComision;
    };
    const TDatosArticuloLinea& DatosArticuloLinea(int Cliente, const QString& Articulo, const QString& Modalidad);
    TDatosArticuloLinea fDatosArticuloLinea;
    double CantidadMinimaEnvioLinea(const QString& Articulo);
    std::optional<QPair<QString, double>> fMinimaLinea; // article, its least quantity shipped

    bool fValidando = false; // the calculated column waits while a line is checked
    bool fEliminandoCabecera = false; // a note's deletion holds the lines' transaction
    bool fCancelandoEnvio = false;
};
