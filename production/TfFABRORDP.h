#pragma once
// "Introducción de Plantillas de Ordenes de Trabajo": the templates of
// project orders (ORDENFP) with their commercial (UDADCOMP), external
// (UDADEXTP) and internal (UDADINTP) units in the grids of the pages
// "Comercial", "T.Externos" and "T.Internos".
//
// The record variant of the standard master over ORDENFP, the code as its
// key; a new template is described "Plantilla " and its code as the code is
// typed. Saving a template first posts the unit rows still being typed;
// changing a saved template's quantity rescales its units (commercial
// quantities and amounts, external quantities, internal times) by new over
// previous quantity. Deleting a template deletes its units with it, in one
// transaction: a refused deletion keeps them. An internal unit of type
// "Control" has no quantity; a commercial unit's amount is quantity ×
// price less its discount.
//
// Split by concern:
//   TfFABRORDP.cpp           components, creation, header events, documents
//   TfFABRORDP_Unidades.cpp  checks, unit rows, rescaling, deleting, duplicating
//   TfFABRORDP_Busquedas.cpp lookups, long descriptions, the names of the codes
#include "common/masters/TfMaestroEstandar.h"

#include <QHash>
#include <QModelIndex>
#include <QVariant>

class QLabel;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

// Registers the template form with the program launcher.
void RegistrarPlantillasOrdenes();

class TfFABRORDP : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfFABRORDP(QWidget* Parent = nullptr);
    ~TfFABRORDP() override;

    static QString Titulo() { return QStringLiteral("Introducción de Plantillas de Ordenes de Trabajo"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigoPlantilla = nullptr; // the key, "C.Plantilla"
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QTabWidget* PageControl1 = nullptr; // "General", "Comercial", "T.Externos", "T.Internos"
    fw::ui::TDBComboBox* EditTipoOrden = nullptr; // "Tipo"
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBEdit* EditCantidad = nullptr;
    fw::ui::TDBEdit* EditPrecioVenta = nullptr;
    fw::ui::TDBEdit* EditPlazoEntrega = nullptr;
    fw::ui::TDBMemo* MemoDescripcionAmpliada = nullptr;
    fw::ui::TDBEdit* EditPlantillaPrincipal = nullptr;
    fw::ui::TDBEdit* EditPrecioKilometro = nullptr;
    fw::ui::TDBEdit* EditOperarioDirectorProyecto = nullptr;
    TZRBTable* Table2 = nullptr; // UDADCOMP
    TZRBTable* Table3 = nullptr; // UDADEXTP
    TZRBTable* Table4 = nullptr; // UDADINTP
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDataSource* DataSource3 = nullptr;
    TZRBDataSource* DataSource4 = nullptr;
    TZRBDBGrid* DBGridComercial = nullptr;
    TZRBDBGrid* DBGridExternos = nullptr;
    TZRBDBGrid* DBGridInternos = nullptr;
    // The names of the codes: beside the header's edits and below the grids.
    QLabel* LabelNombreCliente = nullptr;
    QLabel* LabelDescripcionArticulo = nullptr;
    QLabel* LabelNombreDirector = nullptr;
    QLabel* LabelProveedorComercial = nullptr;
    QLabel* LabelProveedorExterno = nullptr;
    QLabel* LabelOperacionExterna = nullptr;
    QLabel* LabelProcesoInterno = nullptr;
    QLabel* LabelOperacionInterna = nullptr;
    QLabel* LabelOperarioInterno = nullptr;

    // ---- State ----
    QVariant DatosAnteriores; // the header's values before its edit
    QVariant DatosAnteriores2; // the commercial unit's before its edit or insert
    bool EstaDuplicando = false;

    // ---- Published handlers ----
    Q_INVOKABLE void EditCodigoPlantillaKeyUp(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoOrdenDropDown(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Lookups: from the header's parent template, article, customer and
    // director; from the grid column of a unit's code.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    // The long description of a commercial, external, internal unit.
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2EditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid3EditButtonClick(QObject* Sender = nullptr);
    // The accept button: a template being edited is stored with its units
    // (they go first); the units typed into a template only shown are
    // stored by themselves. A click whose leaving a unit grid was refused
    // stores nothing.
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    // The units' rows are cancelled with the header; a new template's units
    // already saved go with it unless the code is being typed.
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // Leaving a header edit checks what is that edit's own (and the units
    // being typed, by their grids' columns); a failure takes the user back
    // to it. Leaving the article, customer or quantity with one of them
    // changed prices the template by the customer's agreement.
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);
    // Leaving a unit grid (Sender) for another control of the window: a
    // unit started and left untouched goes; the units being typed are
    // checked for the control entered, and a failure takes the user back
    // into the grid with what was typed (and, when the accept button was
    // clicked to leave, stops that click).
    Q_INVOKABLE void DBGrid1Exit(QObject* Sender = nullptr);

    // Copies the template and its units under a code the user gives
    // (NuevoCodigoPlantilla proposed).
    void DuplicarPlantilla(const QString& NuevoCodigoPlantilla);
    // Deletes the current template and its units after the question.
    void EliminarPlantilla();
    // Deletes the current template's units (one statement per table, the
    // code bound); false when one failed.
    bool EliminarUnidadesPlantilla();
    // F6 deletes the template with its units; the other keys go to the
    // standard master.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // The unit rows still being typed, posted (commercial, external,
    // internal); false, with the warning, when one stays unposted.
    bool GrabarUnidades();
    // The checks of what is being typed as Sender gets the focus: the
    // header's check of Sender when it has one (every header check without
    // Sender), and each unit being typed by the column its grid has
    // selected. False when one failed, each failure told.
    bool ValidacionDatosOK(QObject* Sender);

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    void CrearCabecera();
    void CrearPaginas();
    void EnlazarEventosUnidades();
    void CrearNombres();
    void MostrarNombres();
    void DescripcionAmpliadaUnidad(TZRBTable* Tabla, const char* CampoCodigo);
    // The header's checks: all of them, or only Control's when given.
    bool ValidarCabecera(const QObject* Control = nullptr);
    // Each unit being typed by the column its grid has selected.
    bool ValidarUnidadesPorColumna();
    // A grid column left: its check and what it brings from the catalogue
    // run only on a value other than the one the column's check last
    // passed, or than the unit's own when its typing began; a column gone
    // through unchanged replaces nothing typed since.
    bool ValidarColumnaUnidad(TZRBTable* Tabla, const fw::dataset::TField* Campo);
    void AnotarInicioUnidad(TZRBTable* Tabla);
    // A unit's checks: Columna, the field of the grid column being left,
    // checks that column and fills from its catalogue; empty, on saving the
    // row, checks every code the row holds.
    bool ValidarUnidad(TZRBTable* Tabla, const QString& Columna = QString());
    bool ValidarUnidadComercial(const QString& Columna);
    bool ValidarUnidadExterna(const QString& Columna);
    bool ValidarUnidadInterna(const QString& Columna);
    // Leaving a unit grid's column checks the row by that column; a failure
    // keeps the user in it.
    void AlCambiarCeldaUnidad(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior);
    void ReescalarUnidades();
    // The editing commands while the template or one of its units is
    // being edited.
    void EstadoCambiado();
    bool fEditado = false;
    bool fGrabandoCabecera = false; // the header's post is checking it
    QObject* fControlDejado = nullptr;
    bool fValidandoColumnaUnidad = false;
    // Per unit table, each field's value as its column's check last passed
    // it, or as the unit's typing began.
    QHash<const TZRBTable*, QHash<QString, QString>> fValoresColumnas;
    // A header edit's failure is taking the user back to it: the control
    // the focus leaves for that is not checked.
    bool fDevolviendoFocoCabecera = false;
    // A click on the accept button took the focus out of a unit grid and
    // the grid refused it: that click stores nothing (its warning is told).
    bool fAceptarRehusado = false;
};
