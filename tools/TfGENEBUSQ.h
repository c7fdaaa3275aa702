#pragma once
// The classic search dialog "Buscar": the user chooses the fields to search
// by (the primary index, a further index "Clave2", "Clave3"…, or any
// column), types one datum per field (separated by ";" or ","), and one of
// three kinds of match; the rows found can be narrowed by the value of a
// cell, and the chosen row's primary key is the answer. The entry routines
// of the search (BuscarEnTabla…) use it instead of the general dialog when
// the INI switch BusquedaClasicaActivada (section "Configuración") is "SI".
// One instance serves the program (Instancia); each search fills its
// fields, calls ShowModal and reads Resultado when the answer is mrYes.
// The field choice and options are kept per user and table in the user's
// variable "DatosBusqueda".
//
// Headless use: a responder, when set, receives the shown dialog instead of
// the modal loop and plays the user through the dialog's own handlers.
// Without a responder and without a screen the dialog answers Cancel.
#include "platform/widgets/TForm.h"
#include "tools/BusquedaGeneral.h"

#include <QString>
#include <QVariant>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class TZRBDBGrid;
class TZRBQuery;
namespace fw::dataset {
class TDataSource;
class TDataSet;
class TField;
} // namespace fw::dataset
namespace fw::ui {
class TDBNavigator;
}

class TfGENEBUSQ : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6 };

    explicit TfGENEBUSQ(QWidget* Parent = nullptr);
    ~TfGENEBUSQ() override;

    // The dialog of the program, made at its first use; Liberar frees it.
    static TfGENEBUSQ& Instancia();
    static void Liberar();

    // Shows the dialog for the fields set by the caller and answers mrYes
    // (a row chosen: Resultado) or mrCancel.
    int ShowModal();

    // ---- Fields set by the caller ----
    QString NombreTabla; // reduced to the part after the last point on show
    QString Filtro; // the caller's condition; emptied when the dialog closes
    QString CamposVisibles; // the select list, filled on the first search when empty
    int IndiceBusqueda = 0; // kept for the caller; the search does not use it
    // ---- Answers and state ----
    QString Resultado; // the chosen row's primary key values, one per line
    // The same values as they are stored (an empty last one empty, a stored
    // "NULL" as "NULL").
    QStringList Elementos;
    QString FiltroManual; // the value filters, joined by " AND "
    QString FiltroAutomatico; // a second filter joined after FiltroManual; never filled here
    bool EsInicializacionControles = false;
    int ModalResult = mrNone;

    // ---- Components ----
    QStatusBar* StatusBar1 = nullptr;
    QLineEdit* DatoABuscar = nullptr;
    QToolButton* pbConfigurar_PersonalizarBusqueda = nullptr;
    QWidget* PanelPersonalizarBusqueda = nullptr;
    QComboBox* ListaCamposBusqueda = nullptr;
    QComboBox* NumeroMaximoRegistros = nullptr;
    QCheckBox* ResultadosOrdenados = nullptr;
    QCheckBox* MostrarCamposMemo = nullptr;
    QRadioButton* BusquedaAproximada = nullptr;
    QRadioButton* BusquedaParcial = nullptr;
    QRadioButton* BusquedaFonetica = nullptr;
    QPushButton* pbBuscar = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* LetraPequena = nullptr;
    QAction* FiltrarRegistrosporValorIguala = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* FiltrarRegistrosporValoresDesdeHasta1 = nullptr;
    QAction* CancelarFiltros1 = nullptr;
    QAction* ListadoProgramable1 = nullptr;
    fw::ui::TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    fw::dataset::TDataSource* DataSource1 = nullptr;
    TZRBQuery* Query1 = nullptr;

    // ---- Handlers ----
    Q_INVOKABLE void pbBuscarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConfigurar_PersonalizarBusquedaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DatoABuscarDblClick(QObject* Sender = nullptr);
    // The value filters: the operator by Sender ("…Iguala" "=", "…Desde"
    // ">=", "…Hasta" "<=").
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValoresDesdeHasta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void LetraPequenaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ResultadosOrdenadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MostrarCamposMemoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void OrdenadaPorCloseUp(QObject* Sender = nullptr);
    // Published so that the common key handler finds it; F2 here chooses
    // the second search field item.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr) { Q_UNUSED(Sender); }
    void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;

    // The kind of match chosen, and choosing one (the status bar follows).
    int TipoBusqueda() const; // fw::busqueda::TTipoBusquedaClasica
    void SetTipoBusqueda(int Tipo);
    // Chooses the search field item at Indice (from 0); false when there is none.
    bool ElegirCampoBusqueda(int Indice);
    // The status bar's text.
    QString TextoEstado() const;
    void RefrescarEstado();
    // Makes the column of the field the grid's current one, on the current
    // row; false when the grid does not show it.
    bool SituarEnColumna(const QString& Campo);

    // ---- Hooks ----
    using TResponder = std::function<void(TfGENEBUSQ& Dialogo)>;
    static void SetResponder(TResponder Responder);

protected:
    void closeEvent(QCloseEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // One value filter on the rows fetched: the column, its operator and
    // the value typed, read as a value of the column's type.
    struct TFiltroValor {
        QString Campo;
        QString Operador;
        QVariant Valor;
    };

    void CrearComponentes();
    void Terminar(int Resultado);
    void PrepararOpciones();
    void LlenarCamposBusqueda();
    void Buscar(bool IniciadaPorUsuario);
    void PrepararColumnas();
    void GuardarPreset();
    bool AgregarFiltroValor(fw::dataset::TField* Campo, const QString& Operador);
    void AplicarFiltros();
    bool FilaPasaFiltros(fw::dataset::TDataSet& Datos) const;
    fw::dataset::TField* CampoActual() const;
    bool HayFilas() const;

    QList<TFiltroValor> fFiltros;
    QList<fw::busqueda::TCampoBusqueda> fColumnas; // the table's columns as the structure files give them
    QString fTablaSQL; // the name the statement reaches the table by
    bool fTablaGeneral = false;
    bool fCamposVisiblesPropios = false; // CamposVisibles filled by the dialog in this call
    QEventLoop* fBucle = nullptr;
};
