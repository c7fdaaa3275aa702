#pragma once
// "Listado de Facturas": issued sales invoices (FACTURA) printed, previewed
// or written to a PDF file over the templates of types "Factura" and
// "Factura E-Mail". The invoices come from ranges of numbers, customers,
// dates, agents, account managers and payment terms, or from the list of
// the memo "Lista de Impresión" (one number a line, read as whole numbers
// and bound; anything else is skipped), and are kept by their customers'
// emission type (the instruction TipoEmisionFactura) as the four boxes
// say. They are taken in the order of their numbers.
//
// Each invoice gives one header row of 139 columns (TfFACTLFAC_Cabecera.cpp:
// customer block, names of its codes, the first note's transport and
// observations, the valued amounts, up to sixteen due dates and the bank,
// the eco-tax total, the packaging contribution, the TicketBAI identifier
// and the VRQ address) and its line rows of 41 columns
// (TfFACTLFAC_Lineas.cpp: the invoiced note lines with their headings and
// separators, batches and eco-tax lines merged, components, then the lines
// of the works invoices). The two column lists are the contract with the
// stored templates; each is frozen in schema/LISTADOS/FACTURA_*.TXT and a
// test compares the created tables with those files.
//
// Amounts are valued by "% Importes" (a whole number, "100" leaves them as
// they are) and, with "Valoración en Moneda Original" off, converted into
// the base currency at the invoice's rate.
//
// Callers: TfFACTLFAC::InicializarFiltros(), then the presets of
// FiltrosListadoFacturas(), then the window opened by its class name
// ("TfFACTLFAC", "fFACTLFAC") under the right "Listado de Facturas". A
// caller that drives the window sets the emission boxes, ImpresoraIncondicional
// ("PDF:" and a path writes that file) and VisualizacionPrevia, calls
// pbListarClick and closes it. Opened while ImpresionDirecta() is on (the
// listings' automatic switch), the window lists at once without preview
// and closes.
#include "purchasing/TfListadoDocumentoCompras.h"
#include "sales/ImpresionFacturas.h"

#include <QDate>
#include <QHash>
#include <QSet>

class QPlainTextEdit;
struct TLineaFactura;
namespace fw::dataset {
class TField;
}

// The presets a caller writes before opening the listing; the window reads
// them when it is created (the invoice range, with the customer and date
// ranges, once: the invoice range then returns to 0 to 0).
struct TFiltrosListadoFacturas {
    int FiltroDesdeFactura = 0;
    int FiltroHastaFactura = 0;
    int FiltroDesdeCliente = 0;
    int FiltroHastaCliente = 999999999;
    QDate FiltroDesdeFecha;
    QDate FiltroHastaFecha;
    QString FiltroCodigoImpreso;
    QString FiltroTipoDocumento;
    // The caller's options: a line "MarcaAgua=<text>" chooses the watermark.
    QString OpcionesListado;
};
TFiltrosListadoFacturas& FiltrosListadoFacturas();

// One row of a temporary table being prepared: values by column name.
using TValoresFactura = QHash<QString, QVariant>;

class TfFACTLFAC : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfFACTLFAC(QWidget* Parent = nullptr);
    ~TfFACTLFAC() override;
    static QString Titulo() { return QStringLiteral("Listado de Facturas"); }

    // The presets back to their reset values (ranges whole, the dates of
    // the current year, no template, type or options) and the automatic
    // listing off. Callers call it first; the window calls it when it goes.
    static void InicializarFiltros();
    // What the invoicing routines ask of this listing (sales/ImpresionFacturas.h):
    // the presets written from theirs, and one invoice drawn into a PDF file
    // by the window opened, listed and closed without the user. The module's
    // registration installs it.
    static TListadoFacturasEnlace Enlace();

    QLineEdit* DesdeFactura = nullptr;
    QLineEdit* HastaFactura = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QLineEdit* DesdeAgente = nullptr;
    QLineEdit* HastaAgente = nullptr;
    QLineEdit* DesdeResponsableCuenta = nullptr;
    QLineEdit* HastaResponsableCuenta = nullptr;
    QLineEdit* DesdeFPago = nullptr;
    QLineEdit* HastaFPago = nullptr;
    QPlainTextEdit* MemoListaImpresion = nullptr;
    QComboBox* NumeroCopias = nullptr;
    QLineEdit* PorcentajeImportes = nullptr;
    QComboBox* MarcaAgua = nullptr;
    QCheckBox* EmisionNormal = nullptr;
    QCheckBox* EmisionEMail = nullptr;
    QCheckBox* EmisionEMailGNE = nullptr;
    QCheckBox* EmisionXMLGNE = nullptr;
    QCheckBox* EnMonedaOriginal = nullptr;
    QCheckBox* AgruparArticulosConDistintoLote = nullptr;
    QCheckBox* AgruparAlbaranEnLinea = nullptr;
    QCheckBox* OrdenarAlbaranesPorFecha = nullptr;

    // The invoice being prepared: its heading configuration and whether its
    // lines carry their components.
    QString CfgLineasAlternativasFactura;
    bool DetallarRutaEnFactura = false;

    // Whether an invoice of a customer with this emission type is listed
    // under the boxes ticked (texts compared as they are written).
    bool AceptaTipoEmision(const QString& TipoEmisionFactura) const;

    // Fills the print engine's tables (made from the two definitions) with
    // the invoices of the selection, as "&Listar" does before it prints.
    void GenerarDocumento(TfVAZEROVE& Impresion) { PrepararDatosListado(Impresion); }

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

    // What a run reads once for its whole selection.
    struct TDatosSeleccion;

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void CargarPlantillas() override;
    void TomarPreseleccion() override;
    bool ValidarListado() override;
    bool ValidarSeleccion() override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroFactura"); }
    void PrepararImpresion(TfVAZEROVE& Impresion) override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
    void closeEvent(QCloseEvent* Evento) override;

private:
    QList<TFilaListado> FacturasSeleccionadas() const;
    // Reads what the rows of these invoices look up (TfFACTLFAC_Cabecera.cpp).
    void LeerDatosSeleccion(const QList<TFilaListado>& Facturas, TDatosSeleccion& Datos) const;
    // The bills of an invoice (read with all those of its accounting
    // company and table the first time); false when they cannot be read.
    bool EfectosFactura(const TFilaListado& Factura, const QString& Tabla, TDatosSeleccion& Datos,
                        QList<TFilaListado>& Efectos) const;
    // An amount of the invoice valued as the listing says (percentage and
    // currency).
    double Valorar(double Importe, const TFilaListado& Factura) const;
    // A line's price valued the same way.
    double ValorarPrecio(double Precio, const TFilaListado& Factura) const;
    // The header row of one invoice (TfFACTLFAC_Cabecera.cpp); false when
    // its bills cannot be read (the run then stops before it).
    bool CabeceraFactura(const TFilaListado& Factura, TDatosSeleccion& Datos, TValoresFactura& Fila);
    // The line rows of one invoice (TfFACTLFAC_Lineas.cpp); the commodity
    // codes of its articles into the header's CodigoMercancia.
    QList<TValoresFactura> LineasFactura(const TFilaListado& Factura, TValoresFactura& Cabecera,
                                         TDatosSeleccion& Datos);
    QList<TValoresFactura> AlbaranesEnLinea(const TFilaListado& Factura, TDatosSeleccion& Datos);
    void ComponentesLinea(const TLineaFactura& Linea, int& Contador, QList<TValoresFactura>& Salida,
                          TDatosSeleccion& Datos) const;
    QString TextoPedidoLinea(const TLineaFactura& Linea, TDatosSeleccion& Datos) const;
    QString Traducir(const QString& Texto, int Cliente, TDatosSeleccion& Datos) const;

    // Read once per run.
    QString fComposicion;
    QString fLineasAlternativasGenerales;
    bool fImpuestoEcologico = false;
};
