#pragma once
// What the customer offer and customer order windows do alike, between the
// document-window base and each of them: a sales document header (its
// customer, payment method, delivery addresses and currency) over lines
// typed in the grid.
//
// Here once for both:
//   - saving either table as the accept button does (GrabarDatos: a new
//     header through the window's own numbering, GrabarTabla1), the accept
//     and cancel buttons, deleting one document or many, refresh and the
//     programmable listing;
//   - entering the grid, leaving it (the line checked and saved) and the
//     extended description's ellipsis;
//   - the customer's defaults copied to a new header, the customer's
//     delivery addresses and the one chosen, the currency's rate and the
//     price and amount titles in its abbreviation, the discounts stored as
//     they are left;
//   - the grid's discount and version columns as the parameters say, and
//     the version list of the line's article;
//   - the footer pages the two share and the grid's zoom and stocks page.
//
// A window derived from it says which connection its statements go to
// (ConexionDocumento), what the multiple deletion asks, when a saved new
// line is followed by another, and how its stock figures show.
#include "common/masters/TfEntradaDocumento.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class TZRBDataSource;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}
namespace fw::ui {
class TDBComboBox;
class TDBLookupComboBox;
class TDBEdit;
class TDBMemo;
struct TColumn;
} // namespace fw::ui

namespace textosDocumentoVenta {
inline const QString kNoExisteCliente = QStringLiteral("¡ No existe el cliente !");
inline const QString kRiesgoSuperado = QStringLiteral("¡El riesgo supera el límite establecido para el cliente!");
inline const QString kEfectosImpagados = QStringLiteral("¡El cliente tiene efectos impagados!");
} // namespace textosDocumentoVenta

class TfDocumentoVenta : public TfEntradaDocumento {
    Q_OBJECT
public:
    ~TfDocumentoVenta() override;

    // ---- Header ----
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoFPago = nullptr; // FPAGO descriptions
    fw::ui::TDBLookupComboBox* EditCodigoDireccion = nullptr; // the customer's delivery addresses
    // The lists of the header: payment methods, currencies and the
    // customer's delivery addresses ("Envio").
    TZRBTable* FPago = nullptr;
    TZRBTable* Moneda = nullptr;
    TZRBTable* Direccion = nullptr;
    TZRBDataSource* DataSourceFPago = nullptr;
    TZRBDataSource* DataSourceMoneda = nullptr;
    TZRBDataSource* DataSourceDireccion = nullptr;

    // ---- Tool bar ----
    QToolButton* pbGrid_Zoom = nullptr; // toggle

    // ---- Footer ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* PanelPie = nullptr;
    QWidget* TabSheetDescuentos = nullptr;
    QWidget* TabSheetStocks = nullptr;
    fw::ui::TDBEdit* EditDtoComercial = nullptr;
    fw::ui::TDBEdit* EditDtoEspecial = nullptr;
    fw::ui::TDBEdit* EditDtoPPago = nullptr;
    fw::ui::TDBEdit* EditRgoFinanciacion = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoMoneda = nullptr; // currencies
    fw::ui::TDBEdit* EditCambio = nullptr;
    fw::ui::TDBComboBox* EditTipoPortes = nullptr;
    fw::ui::TDBEdit* EditImportePortes = nullptr;
    fw::ui::TDBComboBox* EditIncoterms = nullptr;
    fw::ui::TDBEdit* EditPesoNeto = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;

    // ---- Window state ----
    int FormaPagoSerie = 0; // the payment method of a new document's series
    QString ModalidadIVASerie; // the VAT mode of that series
    QStringList CamposModificados; // the priced line fields changed since the line's last save
    QVariant DatosAnteriores2; // the line before its edit
    QVariantList ClaveAnterior2; // the line's key before its edit or deletion
    int ContadorLineas = 0; // the number the line being added takes
    // Why lines are being saved or deleted: "ModificacionCabecera" while the
    // header rewrites or deletes them, a window's own reason, or empty.
    QString MotivoGrabacion;

    // The number of the document shown (0: none).
    int NumeroDocumentoActual() const;

    // ---- Published handlers ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // Deletes the document with its lines (its Table1BeforeDelete).
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoMonedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDescuentosExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrid_ZoomClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    // Leaving the grid checks the line being edited and saves it.
    Q_INVOKABLE void DBGrid1Exit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;

    // Stores one of the tables as the accept button does (a new header
    // through the window's numbering); false when it stays unstored. A new
    // line stored goes on with the next one.
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;
    // The header and the line checks: Sender the control being left, none
    // before a save. True when the record may go on.
    virtual bool ValidarCampo(QObject* Sender) = 0;

    // Clave (a later document's key and "=") as a new last line of the
    // header's observations, the header put in edit first (one that cannot
    // be edited gets nothing) and left there for the user to complete.
    void AnadirClaveObservaciones(const QString& Clave);
    // The Word document attached to the document shown: created or revised
    // with its lines, or deleted after the user's "SI".
    void RevisarDocumentoWord();
    void BorrarDocumentoWord();
    // Reads the customer's delivery addresses into their list.
    void CargarDireccionesEnvio();
    // Applies a delivery address of the customer to the header.
    void AplicarDireccionEnvio(const QString& CodigoDireccion);

    // Forgets what the grid read of the lines: the next lines drawn read
    // theirs again.
    virtual void OlvidarDatosRejilla() { }

protected:
    TfDocumentoVenta(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla,
                     QWidget* Parent = nullptr);

    // The company connection the document's statements go to.
    virtual fw::db::TDbConnection* ConexionDocumento() const = 0;
    // The extra question of the multiple deletion.
    virtual QString PreguntaEliminacionMultiple() const = 0;
    // Whether a new line just stored is followed by another (besides the
    // grid being left).
    virtual bool SigueConLineaNueva() const { return true; }
    // The figures of the current line's article on the stocks page.
    virtual void MostrarStocksLinea() = 0;
    // The grid's zoom changed (the footer is already shown or hidden).
    virtual void ZoomCambiado(bool Zoom) { Q_UNUSED(Zoom); }

    // The header's key edit's caption and what it goes back to on cancel.
    QLabel* EtiquetaClave = nullptr;
    QString TextoEtiquetaClave;

    // The header's grid of captions over their controls, added to the
    // window's client layout.
    QGridLayout* NuevaRejillaCabecera();
    // Texto as the caption of Control, the caption at (Fila, Columna) of
    // Rejilla and the control in the row below it.
    QLabel* EtiquetaSobre(QGridLayout* Rejilla, const QString& Texto, QWidget* Control, int Fila, int Columna);

    // The header's data changes keep the price titles and the address list
    // in step; then the document-window events.
    void EnlazarEventosVenta();

    // A value of the general parameters (PARAGENE), empty when none.
    QString ParamGeneral(const char* Campo) const;
    // A column of the lines grid: its field, title and width.
    static fw::ui::TColumn ColumnaLinea(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false);
    // The line fields whose change the pricing of a line looks at (article,
    // quantity, price, discounts): each change is noted in CamposModificados.
    static const QStringList& CamposPrecioLinea();
    // A change of a field of the line being edited: one of CamposPrecio is
    // noted in CamposModificados for the pricing. An amount the user types
    // is the line's until a quantity, price or discount changes after it
    // (ImporteLineaTecleado): the pricing then leaves it as typed, on a new
    // line as on a saved one.
    void AnotarCambioLinea(const fw::dataset::TField& Campo, const QStringList& CamposPrecio);
    bool ImporteLineaTecleado() const { return fImporteLineaTecleado; }
    // The pricing's own amount on the line, which is not the user's.
    void PonerImporteLinea(double Importe);
    // A line's edit begins (or ends): no amount of it typed yet.
    void OlvidarImporteLineaTecleado() { fImporteLineaTecleado = false; }
    // The grid's discount columns beyond the parameter's count and the
    // version column without version control hidden; true when Columna was
    // one of them.
    bool AplicarColumnaVenta(fw::ui::TColumn& Columna) const;
    // The header read again, unless it is being edited.
    void RefrescarCabecera();
    // After a line's save, which changes only what the header's totals
    // show: the header's row read again where it stands (its attached
    // documents' marks stay as they were), its lines with it; the
    // customer's addresses and the currency's titles stay as they were
    // read while the header keeps its customer and currency. True when the
    // header and its lines were read again.
    bool RefrescarCabeceraEnSuSitio();
    // Whether the header is being read again after a line's save (its
    // customer, payment method and currency as they were).
    bool ReleyendoCabeceraEnSuSitio() const { return fReleyendoCabeceraEnSuSitio; }
    // The lines read again (unless Releer is false: they were just read)
    // and the one of Clave (order, line) made current, or the nearest
    // before it when it is gone.
    void IrALinea(const QVariantList& Clave, bool Releer = true);

    // The customer's code left while the header is edited: an unknown
    // customer is told ("¡ No existe el cliente !") unless the user is
    // cancelling; a known one shows its warning text under TituloAviso and
    // gives the header its defaults (AsignarDatosClienteVenta) and its
    // addresses; the focus goes on to SiguienteNuevo on a new document, to
    // the accept button otherwise.
    void ClienteDejado(const QString& TituloAviso, const char* CampoPropio, QWidget* SiguienteNuevo);
    // The customer's defaults on the header: discounts, carriers, payment
    // method (the series' when it has one), agent, account manager, name
    // and address, CampoPropio, the first delivery address when it is
    // address 1, freight terms and amount, Incoterms, forwarder, freight
    // taxes, currency and its rate (1 when the currency is unknown).
    void AsignarDatosClienteVenta(const char* CampoPropio);
    // The search of a header's customer or delivery address (double click);
    // false when Sender is neither.
    bool BuscarClienteODireccion(QObject* Sender);
    // The "Precio" and "Importe" titles in the currency's abbreviation, and
    // the decimals their cells are shown with.
    void TitulosMoneda();
    // The header's totals (calculated fields, shown in the panel beside the
    // footer), in the decimals of the document's currency as the lines'
    // amounts are: each row read gives them its currency's template before
    // its controls show it.
    void CrearImportesVenta(std::initializer_list<const char*> Campos);

    // The document's ordinary lines (below 9000) posted again one by one
    // after a change of the header they depend on, each through its own
    // checks, pricing and save handlers. A line that fails is cancelled and
    // AlFallar told; the next one follows. The lines are read again at the
    // end.
    void RegrabarLineasDocumento(int Numero, const std::function<void()>& AlFallar);
    // The line being checked against the customer's risk: its amount with
    // taxes, less what it carried before, over the risk in course, both at
    // the header's rate; over the limit (the customer's own, else the
    // parameter's; a negative one is never exceeded) it warns. Then the
    // customer's unpaid collections warn too. Warnings only.
    void ComprobarRiesgoLinea();

    // The header's currency (CodigoMoneda) is one the lines can be priced
    // in. Otherwise the user is told which currency is missing (Documento
    // as in TMDAlmacen::TextoMonedaImporteLinea; EnLinea adds that the line's amount
    // cannot be worked out, the header's check takes the focus to the
    // currency) and the answer is false: a document is never stored, nor
    // its lines priced, in a currency that does not exist.
    bool ComprobarMonedaDocumento(const QString& Documento, bool EnLinea);
    // The line's quantity fits its column (fewer than 20 whole digits);
    // otherwise the user is told and the answer is false.
    bool ComprobarCantidadLinea() const;

    // The first row of a statement on the document's connection, its values
    // by position (empty: none or it failed); its first value.
    QVariantList FilaDocumento(const QString& Sql, const QVariantList& Valores, int Columnas) const;
    QVariant ValorDocumento(const QString& Sql, const QVariantList& Valores) const;

    // ---- Footer ----
    // The footer panel with its page control, in a row the window may add
    // to (its totals); the pages are added with PaginaPie.
    QHBoxLayout* CrearPanelPie();
    std::pair<QWidget*, QGridLayout*> PaginaPie(QTabWidget* Paginas, const char* Nombre, const QString& Titulo);
    // A field of the header under its title, in column Columna of a page.
    fw::ui::TDBEdit* CampoPie(QGridLayout* Pagina, int Columna, const QString& Titulo, const char* Campo,
                              bool SoloLectura = false);
    // A figure of the stocks page under its title.
    QLabel* FiguraPie(QGridLayout* Pagina, const char* Nombre, const QString& Titulo, int Columna);
    // A page of titles over their edits keeps them together at its top.
    static void TitulosSobreCamposPie(QGridLayout* Pagina);
    // The currency list with its rate, the freight terms' list and the
    // Incoterms' suggestions.
    void CrearMoneda(QGridLayout* Pagina);
    void CrearTipoPortes(QGridLayout* Pagina, int Columna);
    void CrearIncoterms(QGridLayout* Pagina, int Columna);
    // The lists of payment methods and delivery addresses of the header.
    void CrearListasCabecera();

    bool fSaliendoRejilla = false; // the line is saved as the grid is left
    bool fTablasAbiertas = false; // the creation has opened the tables

private:
    // The decimals of the amounts in the current header's currency.
    int DecimalesDocumento() const;

    bool fImporteLineaTecleado = false; // see AnotarCambioLinea
    bool fPoniendoImporteLinea = false; // the pricing's amount going in
    QList<fw::dataset::TField*> fImportesCabecera; // the totals of CrearImportesVenta
    QString fAbreviaturaMoneda;
    // What the header's lists and titles were last filled for: the
    // customer of the address list, the currency of the titles.
    std::optional<int> fClienteDirecciones;
    std::optional<int> fMonedaTitulos;
    bool fReleyendoCabeceraEnSuSitio = false;
};
