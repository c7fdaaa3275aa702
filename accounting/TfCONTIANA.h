#pragma once
// The dialog "Reparto de Contabilidad Analítica" (form "fCONTIANA"): one
// posted entry line split over analytic accounts, each with its mirror
// account, or over cost centres ("Reparto de Analítica por Centros de
// Coste" when PARACONT.ContabilidadAnalitica is "CC").
//
// Its caller (the accounting data module's analytic posting) makes it for
// one line, fills the public fields, asks for the proposal
// (InicializaDatos or InicializaDatosCC: the account's rules in ANALITIC,
// or the analytic entry of the line's source document), shows it when the
// account asks for a manual distribution, and then reads the rows of
// Temporal (only the rows selected in the grid when there is a selection).
// "&Salir" leaves Temporal empty: nothing is posted.
//
// Headless use: a responder (SetResponder) plays the user on the shown
// dialog through the same handlers the buttons and keys call.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TDataSet;
}

class TfCONTIANA : public QDialog {
    Q_OBJECT
public:
    explicit TfCONTIANA(QWidget* Parent = nullptr);
    ~TfCONTIANA() override;

    // ---- Set by the caller before the proposal ----
    double ImporteOrigen = 0; // the amount to distribute
    bool EsDelDebe = true; // the amount comes from the debit side
    QString CodigoCuenta; // the account of the line distributed
    QString NumeroDocumento; // "year/number" of the line's register record
    QString TipoRepartoAnalitica; // the account's distribution type
    // Put before the table names: another accounting company's tables
    // ("name." as PrefijoEmpresaContable gives it); empty for this one.
    QString DBNameTablaSQL;
    QLabel* EtiquetaReparto = nullptr;

    // ---- Components ----
    TZRBTable* Temporal = nullptr;
    TZRBDataSource* DSTemporal = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QWidget* PanelTitulos = nullptr;
    QLabel* TituloCuentaAnalitica = nullptr;
    QLabel* TituloCuentaRefleja = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QPushButton* pbSalir = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* SeleccionMultiple1 = nullptr;
    QAction* InicializarReparto1 = nullptr;

    // Whether the dialog distributes over cost centres.
    bool ModoCentrosCoste() const { return fModoCC; }

    // ---- The proposal ----
    // Analytic accounts: the source document's distribution for
    // "Documento", else the account's rules.
    void InicializaDatos();
    // Cost centres: the account's rules, corrected to the total.
    void InicializaDatosCC();

    // The rows the caller posts: the selected ones in selection order when
    // the grid has a selection, else every row.
    struct TFilaReparto {
        QString CuentaAnalitica;
        double Importe = 0;
        QString Tipo;
        QString CuentaRefleja;
    };
    QList<TFilaReparto> FilasReparto() const;
    // Every row of Temporal in key order.
    QList<TFilaReparto> Filas() const;

    // Shows the dialog modally (or through the responder); the modal
    // result (Accepted after "&Conforme").
    int ShowModal();
    using TResponder = std::function<void(TfCONTIANA&)>;
    static void SetResponder(TResponder Responder);

    // ---- Published handlers ----
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void pbConformeClick();
    Q_INVOKABLE void pbCancelarClick();
    Q_INVOKABLE void pbSalirClick();
    Q_INVOKABLE void Salir1Click();
    Q_INVOKABLE void BuscarDatosDBEdit() { }
    // Leaving a column of the grid; false keeps the cursor in it.
    Q_INVOKABLE bool DBGrid1ColExit();
    Q_INVOKABLE void DBGrid1DblClick();
    Q_INVOKABLE void DSTemporalDataChange();
    Q_INVOKABLE void PopupMenu1Popup();
    Q_INVOKABLE void SeleccionMultipleClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarRepartoClick();

    // The column of the grid that has the cursor (its field name).
    QString ColumnaSeleccionada() const;
    // The grid's cursor put on a column of the current row, as a click
    // does (leaving the column before runs its check).
    void SeleccionarColumna(const QString& Campo);

protected:
    void keyPressEvent(class QKeyEvent* Evento) override;
    void showEvent(class QShowEvent* Evento) override;

private:
    void CrearComponentes();
    bool CrearTablaTemporal();
    // The checks of a row being edited; Sender the grid (on leaving a
    // column) or the table (on post).
    bool ValidarLineaReparto(QObject* Sender);
    bool ValidarValorListaColumna();
    void MostrarTitulosCuentas();
    void TemporalBeforePost();
    void TemporalNewRecord();
    void TemporalCalcFields(fw::dataset::TDataSet& DataSet);
    // The statements' table name with the company prefix.
    QString Tabla(const char* Nombre) const;
    // Appends one proposal row; false (the row cancelled) when it cannot
    // be posted.
    bool AgregarFila(const QString& Cuenta, double Importe, const QString& Tipo, const QString& Refleja);
    void VaciarTemporal();
    void PropuestaPorReglas();
    bool PropuestaPorDocumento();
    QString TituloCuenta(const QString& Codigo) const;

    bool fModoCC = false;
    bool fCargando = false;
    QString fColumnaSalida;
};

// The dialog in the program's register of form classes.
void RegistrarPantallasContabilidad();
