#pragma once
// The general search dialog "Búsqueda General": the user types words
// separated by commas (or a direct, restrictive or limited search, told by
// the start of the text), narrows the rows with per-field filters, and
// picks a row (or several) of the result. One instance serves every search
// of the program (Instancia); each EjecutarBusquedaGeneral prepares it
// afresh and shows it modally. The settings of the search (rows shown,
// time-out, default mode, searching at once, column layout) are kept per
// user and table in the user's variable "DatosBusquedaG".
//
// Headless use: a responder, when set, receives the prepared and shown
// dialog instead of the modal loop and plays the user through the dialog's
// own handlers (it types into TextoABuscar, presses keys with PulsarTecla,
// moves ClientDataSet1, calls pbAceptarClick). Without a responder and
// without a screen the dialog answers as cancelled, never waiting.
#include "platform/widgets/TForm.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TZRBDBGrid;
namespace fw::dataset {
class TDataSource;
class TField;
class TMemDataSet;
} // namespace fw::dataset
namespace fw::ui {
class TDBNavigator;
}

class TfGENEBUSG : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfGENEBUSG(QWidget* Parent = nullptr);
    ~TfGENEBUSG() override;

    // The dialog of the program, made at its first use; Liberar frees it.
    static TfGENEBUSG& Instancia();
    static void Liberar();

    // Prepares the dialog for the table (real name), the caller's
    // restrictive condition and the options ("Multiseleccion",
    // "Simplificada", "Titulo=", "DatoABuscar="), shows it modally and
    // answers the chosen row or rows (see BuscarEnTabla), empty when it was
    // not accepted. CamposVisibles is set by the caller beforehand.
    QString EjecutarBusquedaGeneral(const QString& NombreTablaBuscada, const QString& Filtro,
                                    const QString& OpcionesBusqueda);
    // "D" direct, "R" restrictive, "L" limited (with ">>" and the column, or
    // the table's index "Clave2"), anything else comprehensive.
    void ConmutarATipoBusqueda(const QString& Tipo);

    // ---- Components ----
    QWidget* PanelToolBar = nullptr;
    QToolButton* pbConfigurar = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbLimpiar = nullptr;
    QToolButton* pb_ConmutarBusqueda = nullptr;
    QLabel* lbTipoBusqueda = nullptr;
    QToolButton* pbAyuda_BusquedaGeneral = nullptr;
    QWidget* PanelBuscar = nullptr;
    QLineEdit* TextoABuscar = nullptr;
    QPushButton* pbFiltrar = nullptr;
    QPushButton* pbBuscar = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    fw::ui::TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;
    fw::dataset::TDataSource* DataSource1 = nullptr;
    // The rows of the last search, kept in memory: sorting by a column
    // title reorders them without asking the database again.
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr;

    // ---- State ----
    QStringList Configuracion; // the five settings, Name=Value
    QString ConfiguracionInicial; // their defaults
    QStringList ListaCampos; // "Nombre,Tipo,Longitud" of the columns the user may see
    QStringList FiltroCampos; // "Campo=Valor"
    QString FiltroCamposInicial; // every column as "Campo="
    QString FiltroRestrictivo;
    QString NombreTabla; // without database prefix
    QStringList CfgDBGridColumns; // "Campo Ancho" in display order
    QString CfgBusquedaLimitada;
    QString CfgModalidadBusqueda; // "Directa", "Comprehensiva", "Restrictiva", "Limitada"
    bool DBGrid1Modificado = false;
    QString Opciones;
    QString NombreIndice; // the sort of the result
    QString CamposIndice; // the primary key fields, ";"
    QString ProximaOrdenacion = QStringLiteral("Ascendente");
    QString CamposVisibles;
    int ModalResult = mrNone;
    // With "Multiseleccion": the rows chosen, as the key lines the answer
    // gives, in the order they were chosen.
    QStringList FilasSeleccionadas;
    // The accepted answer as values, one per line of the answer: the key
    // values of a table as they are stored (an empty one empty, a stored
    // "NULL" as "NULL"), the "Columna=valor" lines of a view, the rows
    // chosen with "Multiseleccion". Empty when nothing was accepted.
    QStringList Elementos;

    // The names of the settings and the key each is stored under.
    static const QStringList& NombresConfiguracion();
    static QString ClaveConfiguracion(const QString& Parametro);
    QString ValorConfiguracion(const QString& Parametro) const;
    void SetValorConfiguracion(const QString& Parametro, const QString& Valor);

    // ---- Handlers ----
    Q_INVOKABLE void pbBuscarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFiltrarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConfigurarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbLimpiarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_ConmutarBusquedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAyuda_BusquedaGeneralClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAceptarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TextoABuscarDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
    // Published so that the common key handler finds it; F2 here is the
    // column choice of a limited search.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    void TextoABuscarChange();
    void LimpiarBusqueda();
    void SeleccionarCampoBusquedaLimitada();
    // Sorts the result by a column: descending first after a search, then
    // alternately; memo columns do not sort.
    void DBGrid1TitleClick(const QString& Campo);
    // Adds the current row to the rows chosen, or takes it out.
    void SeleccionarFilaActual();
    void GuardarConfiguracionBusqueda();
    void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;

    // The colour of a cell (invalid: the grid's own): fuchsia for a
    // filtered column, the column of a limited search and the columns that
    // receive the values of a direct search; red for a cell holding a word.
    QColor ColorCelda(const fw::dataset::TField* Campo, const QString& Texto) const;

    // ---- Hooks ----
    using TResponder = std::function<void(TfGENEBUSG& Dialogo)>;
    static void SetResponder(TResponder Responder);
    // The choice of the column of a limited search among Columnas (F2);
    // empty when none is chosen. Default: the common services' option
    // selection.
    using TSeleccionColumna = std::function<QString(const QStringList& Columnas)>;
    static void SetSeleccionColumna(TSeleccionColumna Seleccion);

protected:
    void closeEvent(QCloseEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CrearComponentes();
    void Terminar(int Resultado);
    void CargarConfiguracion();
    QString EntradaConfiguracion() const;
    QString ModoPorDefecto() const;
    void ConmutarPorModo(const QString& Modo, const QString& ColumnaLimitada);
    // The search once its values passed the checks.
    void BuscarValidado();
    bool EjecutarConsulta();
    void PrepararRejilla();
    void OrdenarResultado(const QString& Campo, bool Ascendente);
    QStringList ColumnasRejilla() const;
    QString LineaClaveFila(const QString& Separador) const;
    QString ResultadoAceptado() const;
    // The lines of the answer; with MarcarVacios an empty value is written
    // "NULL", as the answer's text carries it.
    QStringList LineasAceptadas(bool MarcarVacios) const;
    bool EsCampoDeTabla(const QString& Campo) const;

    QStringList fCamposTabla; // every column of the table, in order
    QStringList fColumnasTabla; // the same with type and length
    QString fTipoObjeto;
    QString fTablaSQL; // the name the statement reaches the table by
    bool fTablaGeneral = false; // a table of the general database
    bool fCambiandoTexto = false;
    QEventLoop* fBucle = nullptr;
};
