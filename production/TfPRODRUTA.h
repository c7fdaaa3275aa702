#pragma once
// "Maestro de Rutas": the routes of manufactured articles. The header (RUTA,
// keyed by the article and the route code; the empty code is the article's
// standard route) over its operations (OPERCION), their alternatives
// (OPERALT, under the current operation) and its components (COMPONEN), on
// the pages "Operaciones", "Componentes", "Op.Alternativas" and
// "Observaciones".
//
// A new operation is numbered the route's highest plus one, a new
// component the highest sequence plus the production parameters' interval,
// at the route's first operation; both are saved through the safe
// numbering, so that two users adding lines at once never share a number.
// Deleting a route deletes its operations, components and alternatives in
// one transaction: any step that fails or is refused keeps everything.
// An operation whose alternatives cannot go stays with them.
//
// Split by concern:
//   TfPRODRUTA.cpp             components, creation, states, saving, new rows, deleting
//   TfPRODRUTA_Validacion.cpp  the checks of what is typed and the fields they complete
//   TfPRODRUTA_Copias.cpp      duplicating, copying and pasting, the supplier's agreement,
//                              the general update of a component's route or version
//   TfPRODRUTA_Busquedas.cpp   names of the codes, lookups, memo viewers, tabs, pop-up, PERT, print
#include "common/masters/TfMaestroEstandar.h"

#include <QVariant>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

// Registers the routings master with the program launcher.
void RegistrarMaestroRutas();

// The range the route-sheet listing starts with: the print button of the
// routings master sets it to the route shown.
struct TRangoHojasRuta {
    QString DesdeArticuloListado, HastaArticuloListado;
    QString DesdeRutaListado, HastaRutaListado;
};
TRangoHojasRuta& RangoHojasRuta();

class TfPRODRUTA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfPRODRUTA(QWidget* Parent = nullptr);
    ~TfPRODRUTA() override;

    static QString Titulo() { return QStringLiteral("Maestro de Rutas"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    QLabel* LabelDescripcionArticulo = nullptr;
    fw::ui::TDBEdit* EditCodigoRuta = nullptr;
    fw::ui::TDBEdit* EditSustituyeACodigoRuta = nullptr;
    fw::ui::TDBComboBox* EditVersion = nullptr;
    fw::ui::TDBEdit* EditFechaAprobacion = nullptr;
    fw::ui::TDBComboBox* EditSituacion = nullptr;
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbImprimir = nullptr;
    QTabWidget* PageControl1 = nullptr; // "Operaciones", "Componentes", "Op.Alternativas", "Observaciones"
    TZRBTable* Table2 = nullptr; // OPERCION
    TZRBTable* Table3 = nullptr; // COMPONEN
    TZRBTable* Table4 = nullptr; // OPERALT, under the current operation
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDataSource* DataSource3 = nullptr;
    TZRBDataSource* DataSource4 = nullptr;
    TZRBDBGrid* RejillaOperaciones = nullptr; // object name "DBGrid1"
    TZRBDBGrid* RejillaComponentes = nullptr; // "DBGrid2"
    TZRBDBGrid* RejillaAlternativas = nullptr; // "DBGrid3"
    fw::ui::TDBMemo* MemoObservaciones = nullptr;
    QLabel* LabelProcesoOperacion = nullptr;
    QLabel* LabelOperarioOperacion = nullptr;
    QLabel* LabelProcesoAlternativa = nullptr;
    QLabel* LabelOperarioAlternativa = nullptr;
    QLabel* LabelNumeroOperacionAlternativa = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopiarOperacionesyComponentes1 = nullptr;
    QAction* PegarOperacionesyComponentes1 = nullptr;
    QAction* PegarOperaciones1 = nullptr;
    QAction* PegarComponentes1 = nullptr;
    QAction* PERTAnteriorIniciada1 = nullptr;
    QAction* PERTAnteriorFinalizada1 = nullptr;
    QAction* PERTForzarSiguiente1 = nullptr;
    QAction* GenerarEspecificacionProveedorOperacion1 = nullptr;
    QAction* BuscarRutaEnOperaciones1 = nullptr;
    QAction* BuscarRutaEnComponentes1 = nullptr;

    // ---- State ----
    QVariant DatosAnteriores; // the operation's values when its edit began
    QVariant DatosAnteriores4; // the alternative's
    QString RutaComponenteAnterior; // the component's route or version when its edit began
    bool EstaDuplicando = false;
    QString CodigoArticuloCopia, CodigoRutaCopia; // the route "&Copiar" remembered

    // ---- Published handlers ----
    Q_INVOKABLE void CampoClaveP1Exit(QObject* Sender = nullptr);
    Q_INVOKABLE void CampoClaveExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void DBGridDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridEditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void PopupMenu1Popup(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarOperacionPERTClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarRutaEnClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarOperacionesyComponentes1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarOperacionesyComponentes1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarOperaciones1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void PegarComponentes1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void GenerarEspecificacionProveedorOperacionClick(QObject* Sender = nullptr);

    // The checks of what is typed. Sender: a header control, one of the
    // three grids (by the column it has selected), one of the four tables,
    // or none (every table being edited). Every broken rule is told; false
    // when one was.
    bool ValidacionDatosOK(QObject* Sender = nullptr);
    // Stores one table as the accept button does; false when it stays
    // unstored (the user told).
    bool GrabarDatos(TZRBTable* Tabla);
    using TfMaestroEstandar::GrabarDatos;
    // The route's article and code joined by "|": the key of its documents.
    QString ClaveDocumentacionElectronica() const;

    // Copies the current route under another key: NuevoCodigoRuta "0" asks
    // for the code.
    void DuplicarRuta(const QString& NuevoCodigoRuta);
    // Copies one route's alternatives to another.
    bool DuplicarOperAlt(const QString& CodigoArticulo, const QString& CodigoRuta, const QString& NuevoCodigoArticulo,
                         const QString& NuevoCodigoRuta);
    // The operations (with their alternatives), the components of the
    // route "&Copiar" remembered, appended to the current route after its
    // own numbers.
    void PegarOperaciones();
    void PegarComponentes();
    // The route and its operations, components and alternatives deleted
    // together after the question; false when the route stays.
    bool EliminarRuta();

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    // TfPRODRUTA.cpp
    void CrearCabecera();
    void CrearPaginas();
    void CrearMenuEmergente();
    void EnlazarEventosLineas();
    void EstadoCambiado();
    void NuevaLinea(TZRBTable* Tabla);
    void AgregarLinea(TZRBTable* Tabla);
    void TrasGrabarLinea(TZRBTable* Tabla);
    void EliminarAlternativasOperacion();
    TZRBTable* TablaDeRejilla(const QObject* Rejilla) const;
    TZRBDBGrid* RejillaDeTabla(const TZRBTable* Tabla) const;
    void AlEntrarEnRejilla(TZRBDBGrid* Rejilla);
    void AlSalirDeRejilla(TZRBDBGrid* Rejilla);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    // TfPRODRUTA_Validacion.cpp
    bool ValidarCabeceraRuta(QObject* Sender, bool& Correcto);
    void ValidarOperaciones(QObject* Sender, bool& Correcto);
    void ValidarComponentes(QObject* Sender, bool& Correcto);
    void ValidarAlternativas(QObject* Sender, bool& Correcto);
    void ValidarOperacion(TZRBTable* Tabla, TZRBDBGrid* Rejilla, QObject* Sender, bool Alternativa, bool& Correcto);
    void AlCambiarCelda(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior);

    // TfPRODRUTA_Copias.cpp
    void ActualizacionGeneralRutaComponente();

    // TfPRODRUTA_Busquedas.cpp
    void MostrarNombres();
    void ListaVersiones();
    void CalcularOperacion(TZRBTable* Tabla);
    void MemoOperacion(TZRBTable* Tabla, const QString& Campo);

    TZRBDBGrid* fRejillaDejada = nullptr; // the grid whose column is being left
    int fColumnaDejada = -1;
    QVariant fValorAlEntrarCelda; // the value of the cell the user entered last
    bool fCargado = false; // a standard operation's data loaded in this check
    bool fCambiandoPagina = false;
    int fPaginaAnterior = 0;
    bool fValidandoCelda = false;
};
