#pragma once
// "Listado de Albaranes": delivery notes printed over the templates of types
// "Albaran" and "Albaran E-Mail" (the customs variant over "Albaran
// Aduana"). The notes come from a range of numbers, customers and dates, or
// from the list of the memo "Lista de Impresión" (one number a line; a
// number that is not a note is skipped and a repeated one prints once),
// filtered by their invoicing state. Each note gives one header row of 99
// columns (TfFACTLALB_Cabecera.cpp) and its lines the rows of 35 columns of
// TfFACTLALB_Lineas.cpp: order headings, separators, lines whose batches
// are merged into one row, and the components of a line's article.
//
// The two column lists are the contract with the stored templates; each is
// kept frozen in schema/LISTADOS/ and a test compares the created tables
// with those files.
//
// Callers that print one note fill PreseleccionAlbaranes() before opening
// the window (the note's number goes into the memo, so it prints whatever
// the customer and date ranges); a caller that wants a PDF sets
// ImpresoraIncondicional to "PDF:" and the path and calls pbListarClick;
// the carriers' customs document sets ListadoAduana after the creation.
// Opened while ImpresionDirecta() is on, the window lists at once without
// preview and closes.
#include "purchasing/TfListadoDocumentoCompras.h"
#include "sales/TMDFacturacion.h"

#include <QDate>
#include <QHash>
#include <QSet>

class QPlainTextEdit;
namespace fw::dataset {
class TField;
}

struct TPreseleccionAlbaranes {
    int DesdeAlbaran = 0;
    int HastaAlbaran = 0;
    int DesdeCliente = 0;
    int HastaCliente = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    QString CodigoImpreso;
    QString TipoDocumento;
};
TPreseleccionAlbaranes& PreseleccionAlbaranes();

// One row of a temporary table being prepared: values by column name.
using TValoresTemporal = QHash<QString, QVariant>;

class TfFACTLALB : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfFACTLALB(QWidget* Parent = nullptr);
    ~TfFACTLALB() override;
    static QString Titulo() { return QStringLiteral("Listado de Albaranes"); }

    QLineEdit* DesdeAlbaran = nullptr;
    QLineEdit* HastaAlbaran = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QComboBox* NumeroCopias = nullptr;
    QPlainTextEdit* MemoAlbaranes = nullptr;
    QCheckBox* ListarAlbaranesValorados = nullptr;
    QCheckBox* ListarAlbaranesValoradosDependiendoCliente = nullptr;
    QCheckBox* AgruparArticulosConDistintoLote = nullptr;
    QCheckBox* ListarAlbaranesFacturados = nullptr;
    QCheckBox* ListarAlbaranesNoFacturados = nullptr;

    // The customs variant of the notes (the carriers' customs document).
    bool ListadoAduana = false;

    Q_INVOKABLE void ListarAlbaranesValoradosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MemoAlbaranesDblClick(QObject* Sender = nullptr);

    // What a run reads once and keeps: names of codes, customers,
    // articles, orders with their quantities still to ship, a customer's
    // agreement of an article, batches' locations and expiry dates.
    struct TCacheListado {
        QHash<QString, QString> Nombres;
        QHash<int, TFilaListado> Clientes;
        QHash<QString, TFilaListado> Articulos;
        QHash<int, TFilaListado> Pedidos;
        QHash<int, QHash<int, double>> Pendientes;
        QHash<QString, QStringList> Especificaciones;
        QHash<QString, QString> Ubicaciones;
        QHash<QString, QDateTime> Caducidades;
        // A customer's purchasing group: the group's principal customer (0
        // none).
        QHash<int, int> Principales;
        // What is read at once for a block of notes (ReunirAlbaranes): each
        // note's lines in order, its totals, eco amount, transport
        // document, whether it has a responsibility record, and the fully
        // invoiced notes (only when one invoicing state is listed).
        QHash<int, QList<TFilaListado>> Lineas;
        QHash<int, TTotalesAlbaran> Totales;
        QHash<int, double> Eco;
        QHash<int, QString> DocumentosTransporte;
        QSet<int> ConResponsabilidad;
        QSet<int> Facturados;
    };
    // A customer's agreement of an article written into a listing line:
    // drawing number, alternative code (the article's own where the
    // agreement has none; the article code itself as the second),
    // EAN and alternative version, read once a run per customer and article
    // into Cache.
    static void AsignarEspecificacionCliente(int Cliente, const QString& Articulo, const TFilaListado& Art,
                                             QHash<QString, QStringList>& Cache, TValoresTemporal& Fila);
    static QString NombreCodigo(const char* Campo, const char* Tabla, const QVariant& Codigo, TCacheListado& Cache);
    static TFilaListado Cliente(int Codigo, TCacheListado& Cache);
    static TFilaListado Articulo(const QString& Codigo, TCacheListado& Cache);
    static TFilaListado Pedido(int Numero, TCacheListado& Cache);
    // The totals of a note as the documents print them (the totals engine's
    // figures of the note, its percentages, the rates as "21%"); from
    // Calculados when it holds the note's.
    static void AsignarTotalesAlbaran(const TFilaListado& Albaran, TValoresTemporal& Fila,
                                      const QHash<int, TTotalesAlbaran>* Calculados = nullptr);
    // The names of a note's codes (agent, account manager, payment terms,
    // currency, carrier and forwarder).
    static void AsignarNombresCodigos(const TFilaListado& Albaran, TValoresTemporal& Fila, TCacheListado& Cache);
    // The columns of ALBARAN the note listings read.
    static const QStringList& CamposAlbaran();

    // Fills the print engine's tables (made from the two definitions) with
    // the notes of the selection, as "&Listar" does before it prints.
    void GenerarDocumento(TfVAZEROVE& Impresion) { PrepararDatosListado(Impresion); }

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void CargarPlantillas() override;
    void TomarPreseleccion() override;
    bool ValidarListado() override;
    bool ValidarSeleccion() override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroAlbaran"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the notes are prepared prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;

private:
    QList<TFilaListado> AlbaranesSeleccionados() const;
    // Reads what the notes Numeros need, one statement for the block each
    // kind, into Cache (the previous block's dropped).
    void ReunirAlbaranes(const QList<int>& Numeros, TCacheListado& Cache) const;
    bool AlbaranATomar(int NumeroAlbaran, const TCacheListado& Cache) const;
    // The header row of one note (TfFACTLALB_Cabecera.cpp); sets the note's
    // valuation, order-heading configuration and component switch.
    TValoresTemporal CabeceraAlbaran(const TFilaListado& Albaran, TCacheListado& Cache);
    // The line rows of one note (TfFACTLALB_Lineas.cpp); the commodity codes
    // of its articles, one a line, into the header's CodigoMercancia.
    QList<TValoresTemporal> LineasAlbaran(const TFilaListado& Albaran, TValoresTemporal& Cabecera,
                                          TCacheListado& Cache);
    QString TextoPedido(const TFilaListado& Linea, const TFilaListado& Albaran, TCacheListado& Cache) const;
    void ComponentesLinea(const TFilaListado& Linea, int NumeroAlbaran, int& Contador, QList<TValoresTemporal>& Salida,
                          TCacheListado& Cache) const;

    // The note being prepared.
    bool fValorado = true;
    QString fAlbaranValoradoCliente;
    QString fCfgLineasAlternativas;
    bool fDetallarRutaEnAlbaran = false;
    // Read once per run.
    QString fComposicion;
    QString fLineasAlternativasGenerales;
    bool fImpuestoEcologico = false;
    QString fSeparadorMembrete;
};
