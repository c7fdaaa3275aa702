#pragma once
// "Listado Programable": the designer with which a user lists any table at
// run time. He chooses and orders the columns, gives from-to ranges per
// field, adds filter conditions, adjusts the columns on a live grid, and
// runs the listing (preview or print) or exports the rows to Excel. Named
// designs (title, chosen columns, filter text) are kept per table in
// FORMLIST.
//
// Two source modes (pbDatabase_TablaLogica):
//   query mode       the designer reads the caller's table through its own
//                    SELECT (Query1): ranges and filters become its WHERE,
//                    the sort its ORDER BY;
//   open-table mode  it works on the caller's table itself: ranges and
//                    filters become the table's filter (given back at the
//                    end), the sort a sorted temporary copy.
//
// Every text that reaches a WHERE, typed or stored, passes the stored-filter
// check first (one condition on the table's visible fields); values enter
// it as quoted literals, dates in the ISO form both engines read.
//
// One designer serves the whole run (Instancia). Headless use: a responder
// receives the prepared dialog in place of the user and acts through its
// controls and handlers; the dialog closes when it returns.
#include "platform/widgets/TForm.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TZRBDataSource;
class TZRBQuery;
class TZRBTable;
namespace fw::ui {
class TDBNavigator;
}
namespace fw::dataset {
class TDataSet;
}
namespace fw::ui {
class TDBGrid;
}

// What the designer hands to the listing report on "Conforme".
struct TDefinicionListado {
    fw::dataset::TDataSet* DataSet = nullptr;
    QString Titulo;
    bool EsFormatoFicha = false;
    int NumeroColumnasFicha = 1;
    int NumeroLineasMemoFicha = 3;
    bool SepararPorPaginas = false;
    bool TieneWordWrap = true;
    QString ColumnasConTotales = QStringLiteral("Todas");
    bool Apaisado = false;
    QString TamanioPagina = QStringLiteral("A4");
    QFont LBFont;
    bool VisualizacionPrevia = true;
    // "Campo|Desde|Hasta" lines of the ranges given, and the filter text:
    // what the restriction text of the listing tells.
    QString Rangos;
    QString Filtros;
};

class TfGENECPRO : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENECPRO(QWidget* Parent = nullptr);
    ~TfGENECPRO() override;

    // The designer of the run ("fGENECPRO"), made on first use.
    static TfGENECPRO* Instancia();
    static void LiberarInstancia();

    // The entry: shows the designer on the table until the user closes it.
    void ListadoProgramable(TZRBTable* Tabla, const QString& NombreTablaAlt, const QString& Opciones,
                            const QString& TituloListado);

    // How a listing definition is run (the listing report's preview or
    // print); installed by the program. Without one nothing is printed.
    using TEjecutorListado = std::function<void(const TDefinicionListado&)>;
    static void SetEjecutorListado(TEjecutorListado Ejecutor);
    static const TEjecutorListado& EjecutorListado();

    // Components.
    QToolButton* pbGuardar = nullptr;
    QToolButton* pbGuardar2_Como = nullptr;
    QToolButton* pbEliminar = nullptr;
    QToolButton* pbRestablecer_Standard = nullptr;
    QToolButton* pbFont = nullptr;
    QToolButton* pbDatabase_TablaLogica = nullptr;
    QToolButton* pbExcel_Exportar = nullptr;
    QComboBox* NombreFormato = nullptr;
    fw::ui::TDBNavigator* DBNavigator1 = nullptr; // over FORMLIST: first, prior, next, last
    QLineEdit* Titulo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSeleccion = nullptr;
    QWidget* TabDesdeHasta = nullptr;
    QWidget* TabFiltros = nullptr;
    QWidget* TabAjustar = nullptr;
    QListWidget* LBDisponible = nullptr;
    QListWidget* LBSeleccionado = nullptr;
    QTableWidget* StringGrid1 = nullptr; // the ranges: field, from, to
    QComboBox* ListaCamposFiltros = nullptr;
    QComboBox* Operador = nullptr;
    QLineEdit* Valor = nullptr;
    QPushButton* pbAgregar = nullptr;
    QPlainTextEdit* MemoFiltros = nullptr;
    fw::ui::TDBGrid* DBGrid1 = nullptr;
    QCheckBox* FormatoFicha = nullptr;
    QCheckBox* SepararPorPaginas = nullptr;
    QSpinBox* NumeroColumnasFicha = nullptr;
    QSpinBox* NumeroLineasMemoFicha = nullptr;
    QComboBox* cbTamanio = nullptr;
    QCheckBox* cbApaisado = nullptr;
    QCheckBox* VisualizacionPrevia = nullptr;
    QCheckBox* cbClasificado = nullptr;
    QCheckBox* LimitarPalabras = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbSalir = nullptr;
    TZRBTable* FormList = nullptr; // FORMLIST
    TZRBTable* LaTabla = nullptr;
    TZRBQuery* Query1 = nullptr;
    TZRBTable* Temporal = nullptr; // the sorted copy
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDataSource* DSFormList = nullptr;

    // State.
    TZRBTable* TablaOrigen = nullptr;
    QString NombreTablaAlternativo;
    QString TituloListadoPorDefecto;
    QString FiltrosAnteriores;
    QString FiltrosAnterioresCalculados;
    bool FilteredAnterior = false;
    QStringList ListaCampos;
    QStringList ListaTiposCampo; // Campo=ftTipo
    QStringList ListaClasesCampo; // "Data" or "Calculado"
    QStringList ListaCamposGA;
    QString NombreTablaGA;
    bool OrdenarDisponibles = true;

    // The designer's data operations.
    QString CondicionRangos() const;
    QString CondicionRangosCalculados() const;
    // The listing's statement in query mode (the filter memo already
    // checked); empty when the filter text does not pass.
    QString SentenciaListado();
    bool EjecutarConsultaListado();
    bool AplicarFiltrosTabla();
    enum class TSentidoSincronizacion { ListaARejilla, RejillaALista };
    void SincronizarListaRejilla(TSentidoSincronizacion Sentido);
    // The sorted copy of open-table mode; false (after telling why) when a
    // row could not be copied.
    bool ClasificarRegistros();
    // The condition line the filter page adds for Campo Operador Valor;
    // empty when the value gives none.
    QString LineaFiltro(const QString& Campo, const QString& Op, QString& Val) const;
    // The chosen columns in order.
    QStringList CamposSeleccionados() const;
    void SetCamposSeleccionados(const QStringList& Campos);
    // The prefix of the formats of the table being listed.
    QString PrefijoFormato() const;
    bool ModoTablaAbierta() const;

    // Published handlers.
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void CargarFormato(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGuardar2_ComoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRestablecer_StandardClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDatabase_TablaLogicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void NombreFormatoChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFontClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FormatoFichaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BorrarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DeseleccionarTodos1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void SeleccionarTodos1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    // Selecting a page as the user does (leaving the current one first).
    void ActivarPagina(QWidget* Pagina);
    // Moves the selected available fields to the chosen list, and back.
    void AgregarSeleccionados();
    void QuitarSeleccionados();
    void FormClose() override;

    using TResponder = std::function<void(TfGENECPRO&)>;
    static void SetResponder(TResponder Responder);

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void closeEvent(QCloseEvent* Evento) override;

private:
    void CrearComponentes();
    void CrearPaginas();
    void ReconstruirRangos();
    void RellenarNombresFormato();
    bool SituarFormato(const QString& Nombre);
    bool FiltroAceptable(const QString& Texto);
    QStringList CamposVisiblesFiltro() const;
    void CambioPagina(int Indice);
    void MarcarCamposOcultos(fw::dataset::TDataSet* DataSet);
    void EliminarTemporal();
    void Cerrar();
    QString TextoFiltroMemo() const;
    QString RangosListado() const;

    QPointer<QEventLoop> fBucle;
    bool fMostrando = false;
    bool fModoEstandar = false;
    int fPaginaAnterior = 0;
};
