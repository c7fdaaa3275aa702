#pragma once
// The route panel of the offer window: below the lines, the auxiliary route
// of the current line ("offer/line"): its header (route code, version,
// description, approval date, lot, unit cost) with the buttons that delete,
// print and create it, and five pages: "Operaciones", "Componentes",
// "Op.Alternativas", "Márgenes" and "Simulador".
//
// New operations and components are numbered by the production parameters'
// interval and take their defaults; a row typed where the line has no route
// yet makes its header first. Leaving a column or posting a row checks it
// (ValidarRutaAuxiliar); times are typed in the mode chosen once per window
// (sexagesimal, centesimal or minutes; rates of "P/Hora" operations are
// never converted). After each post the route's cost is shown again and,
// for a line priced at cost, taken into the line.
//
// Split by concern:
//   PanelRutaAuxiliar.cpp             components, defaults, posts, deletions, costs, margins, simulator
//   PanelRutaAuxiliar_Validacion.cpp  the checks of what is typed, the time entry, the lookups
//   PanelRutaAuxiliar_Acciones.cpp    create, import, copy, paste, delete and print whole routes
#include "platform/dataset/DataSetState.h"
#include "sales/RutasAuxiliares.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
class TfOCLIOFER;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
} // namespace fw::ui

class TPanelRutaAuxiliar : public QWidget {
    Q_OBJECT
public:
    TPanelRutaAuxiliar(TfOCLIOFER* Oferta, QWidget* Parent);
    ~TPanelRutaAuxiliar() override;

    // ---- Header (RUTAAUX) ----
    TZRBTable* Table11 = nullptr;
    TZRBDataSource* DataSource11 = nullptr;
    TZRBDBGrid* RejillaRutas = nullptr; // the routes of the line ("DBGrid11")
    fw::ui::TDBEdit* EditCodigoRuta = nullptr;
    fw::ui::TDBComboBox* EditVersion = nullptr;
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBEdit* EditFechaAprobacion = nullptr;
    fw::ui::TDBEdit* EditCantidadLote = nullptr;
    QLineEdit* EditNumeroDocumento = nullptr; // read-only
    QLineEdit* EditPrecioCosto = nullptr; // read-only
    QToolButton* pbEliminarRuta = nullptr; // "Eliminar Ruta Auxiliar"
    QToolButton* pbImprimirRuta = nullptr; // "Imprimir el documento actual"
    QToolButton* pbCrearRuta = nullptr; // "Crear Ruta Auxiliar"

    // ---- Pages ----
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheetOperaciones = nullptr;
    QWidget* TabSheetComponentes = nullptr;
    QWidget* TabSheetAlternativas = nullptr;
    QWidget* TabSheetMargenes = nullptr;
    QWidget* TabSheetSimulador = nullptr;
    TZRBTable* Table12 = nullptr; // OPERAUX
    TZRBTable* Table13 = nullptr; // COMPOAUX
    TZRBTable* Table14 = nullptr; // OPALTAUX, under the current operation
    TZRBTable* Table15 = nullptr; // MARGNAUX of the document
    TZRBDataSource* DataSource12 = nullptr;
    TZRBDataSource* DataSource13 = nullptr;
    TZRBDataSource* DataSource14 = nullptr;
    TZRBDataSource* DataSource15 = nullptr;
    TZRBDBGrid* DBGrid12 = nullptr;
    TZRBDBGrid* DBGrid13 = nullptr;
    TZRBDBGrid* DBGrid14 = nullptr;
    TZRBDBGrid* DBGrid15 = nullptr;
    QLabel* LabelCentroProceso = nullptr;
    QLabel* LabelOperario = nullptr;
    QLabel* LabelPrecioOperaciones = nullptr;
    QLabel* LabelPrecioComponentes = nullptr;
    QLabel* LabelCentroProcesoAlt = nullptr;
    QLabel* LabelOperarioAlt = nullptr;
    QLabel* LabelNumeroOperacionAlt = nullptr;
    QLabel* LabelCodigoMargen = nullptr;
    QLabel* LabelTotalMargenes = nullptr;
    QPushButton* pbActualizarMargenes = nullptr; // "Actualizar márgenes", or "Refrescar" with simple margins
    QLineEdit* EditCantidadSimulacion = nullptr;
    QPushButton* pbSimular = nullptr; // "Ejecutar simulación"
    // The simulator's boxes: rows internal, external, components, subtotal,
    // margin, total; columns unit and total.
    QLineEdit* Simulacion[6][2] = {};
    QMenu* PopupMenu3 = nullptr;
    QAction* Copiar1 = nullptr;
    QAction* PegarOperacionesYComponentes1 = nullptr;
    QAction* PegarOperaciones1 = nullptr;
    QAction* PegarComponentes1 = nullptr;

    // ---- State ----
    QString SexagesimalOCentesimal; // the time entry mode, chosen once
    bool convirtiendoTiempos = false;
    bool importandoOperaciones = false;
    bool ImportandoRutaAux = false;
    QVariant DatosAnteriores11, DatosAnteriores12, DatosAnteriores13, DatosAnteriores14;
    rutasAuxiliares::TClaveRuta Copia; // the route "&Copiar" kept
    bool MargenSimple = false; // the general parameters' margin mode is "Simple"

    // Opens the route tables (once) and shows the routes of the current
    // line's document and article.
    void Mostrar(const QString& Documento, const QString& Articulo);
    // The document and article shown.
    QString Documento() const { return fDocumento; }
    QString Articulo() const { return fArticulo; }
    // The key of the header shown (empty when none).
    rutasAuxiliares::TClaveRuta ClaveActual() const;
    bool HayCabecera() const;
    // Whether the header or a route row is being edited or inserted.
    bool Editando() const;
    // The route tables still being edited are posted (false: refused).
    bool Grabar();
    void Cancelar();

    // The checks of the header, operation, component or alternative being
    // edited, for the column Columna of their grid (empty: the row is being
    // posted). Every refusal is told; false when any refused.
    bool ValidarRutaAuxiliar(const QString& Columna);

    // The unit figures of the route shown, and the route's cost shown.
    void MostrarCostes();
    // After a change to the route: the cost shown again and, for a line
    // priced at cost whose cost differs, taken into the line and posted.
    void TrasCambioRuta(bool SinComparar = false);
    // The margin lines of the route worked out again.
    void EvaluarMargenes();

    // ---- Actions ----
    Q_INVOKABLE void pbCrearRutaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarRutaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirRutaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbActualizarMargenesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSimularClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Copiar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarOperaciones1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarComponentes1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarOperacionesYComponentes1Click(QObject* Sender = nullptr);
    // Creation by the user's answers: empty, from an auxiliary route or
    // from a production route.
    void CrearRutaAuxiliar();
    void ImportarRutaProduccion(const QString& Documento);
    void ImportarRutaAuxiliar(const QString& Documento);
    // The listing of the route sheets, preset to a document, article and
    // route range (empty article and route: all of them).
    void ImprimirRutas(const QString& DesdeDocumento, const QString& HastaDocumento, const QString& DesdeArticulo,
                       const QString& HastaArticulo, const QString& DesdeRuta, const QString& HastaRuta);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    friend class TfOCLIOFER;
    void CrearCabecera();
    void CrearPaginas();
    void CrearMenu();
    void EnlazarEventos();
    TZRBDBGrid* CrearRejilla(QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente);
    TZRBTable* TablaDeRejilla(const QObject* Rejilla) const;
    TZRBDBGrid* RejillaDeTabla(const TZRBTable* Tabla) const;
    QString ColumnaRejilla(const TZRBDBGrid* Rejilla, int Columna) const;
    // Defaults of a new row of a route table (the header made first when
    // the line has none).
    void NuevaFila(TZRBTable* Tabla);
    // Add with duplication: the new row filled from the one remembered.
    void Duplicar(TZRBTable* Tabla);
    void CrearCabeceraSiFalta();
    int SiguienteNumero(const char* Tabla, const char* Campo, int Incremento, bool PorOperacion);
    void TrasGrabarFila(TZRBTable* Tabla);
    void CabeceraAntesDeGrabar();
    void CabeceraTrasGrabar();
    void EliminarFila(TZRBTable* Tabla);
    void AlCambiarCelda(TZRBDBGrid* Rejilla, int Anterior, int Actual);
    void AlCambiarPagina(int Pagina);
    void MostrarNombres();
    void CalcularImporte(TZRBTable* Tabla);
    // The time typed in the mode chosen, written back converted.
    void ConvertirTiempo(TZRBTable* Tabla, const QString& Campo);
    void TomarCodigoOperacion(TZRBTable* Tabla, bool Completo);
    void BuscarEnRejilla(TZRBDBGrid* Rejilla);
    void EditarMemo(TZRBDBGrid* Rejilla);
    void EditarExpresion();
    bool Proteger(const std::function<void()>& Accion);
    double ValorCabecera(const char* Campo) const;
    QString TextoDe(TZRBTable* Tabla, const char* Campo) const;
    double NumeroDe(TZRBTable* Tabla, const char* Campo) const;

    TfOCLIOFER* fOferta = nullptr;
    QString fDocumento, fArticulo;
    int fPaginaAnterior = 0;
    bool fAbiertas = false;
    bool fCambiandoPagina = false;
    bool fValidando = false;
    double fInternas = 0, fExternas = 0, fComponentes = 0, fMargenes = 0, fCoste = 0;
    QString fRutaAnterior; // the header's route code when editing began
    int fOperacionAnterior = 0; // the operation's number when editing began
    fw::dataset::TDataSetState fEstadoAnterior = fw::dataset::TDataSetState::dsBrowse;
};
