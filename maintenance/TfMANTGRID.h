#pragma once
// The work-report grid: the one screen of the maintenance work reports
// (operations TfMANTPAOP, tasks TfMANTPATA, usage TfMANTPAUS). Reports are
// typed row after row into an editable grid over the form's table, ordered
// by report number and opened on the most recent one; leaving a column
// checks what was typed there and fills in what the report takes from the
// plan, the catalogues, the breakdown notices, the operators and the
// suppliers. Menus, keys, the navigator and the common services are those
// of the standard master form in its grid variant, on which it stands.
//
// What a report form adds: its columns, the defaults of a new row
// (DefectosParte), its own column rules (ValidarParte) and double-click
// searches (BuscarDatosColumna) over those every report shares, its panel
// below the grid (CrearPanelParte) and its own steps around the save.
//
// A save checks the whole row: the column under the cursor as on leaving it
// (with what it fills in), and every other column with the same rules but
// without filling anything in, so that no value typed in a column the user
// never left reaches the table unchecked. A refused or failed save keeps the
// entry on screen, with the reason, to be put right or cancelled.
//
// The form's table is the keyed table Table1 (TZRBTable) over NombreTabla1:
// an updatable view of the table in key order, which an opener may narrow to
// one equipment (FiltrarPorEquipo).
#include "common/masters/TfMaestroEstandar.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class QFrame;
class QHBoxLayout;
class QLineEdit;
namespace fw::ui {
struct TColumn;
}

// Registers the work-report forms with the program launcher
// (TModuloDatos::RegistrarClaseFormulario): TfMANTPAOP, TfMANTPATA,
// TfMANTPAUS and TfMANTPAMA.
void RegistrarPartesMantenimiento();

class TfMANTGRID : public TfMaestroEstandar {
    Q_OBJECT
public:
    ~TfMANTGRID() override;

    // ---- State ----
    // The form's table ("PMPARTEO", "PMPARTET", "PMUSOEQ").
    QString NombreTabla1;
    // A condition an opener puts on the grid's rows, kept as the table's
    // filter (see FiltrarPorEquipo); empty: every report.
    QString ClausulaWhere;

    // ---- Components added to the master's ----
    QAction* PreseleccionarDatos1 = nullptr; // F10: nothing in these forms
    QAction* FiltrarRegistros2 = nullptr; // the grid's pop-up menu
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    // The panel below the grid of the forms that show one (CrearPanelParte):
    // what the current report's equipment and performer are called.
    QFrame* PanelDescripciones = nullptr;
    QLineEdit* EditDescripcionEquipo = nullptr; // "Equipo"
    QLineEdit* EditNombreRealizador = nullptr; // "Realizador"

    // What the equipment master and the board do after opening a report
    // form: only the reports of that equipment are shown, the most recent
    // current. The code is a quoted literal of the condition, never SQL.
    void FiltrarPorEquipo(const QString& CodigoEquipo);

    // ---- Published handlers added to the master's ----
    // The grid pop-up's filters by the value of the current cell.
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    // The search (F11, "&Buscar Registro..."): the search dialog on the
    // form's table; the report chosen is looked for among the grid's rows,
    // which an opener or a filter may have narrowed, and a report that is
    // not among them is told ("¡El registro no existe en el conjunto de
    // datos actual!"). Buscar1Click is the name the key map calls.
    Q_INVOKABLE void BuscarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Buscar1Click(QObject* Sender = nullptr);
    // The double click of the grid: a browsing row is put into edit, then
    // the search of the selected column (if it has one) fills the field.
    Q_INVOKABLE void BuscarDatosRejilla(QObject* Sender = nullptr);

    // The rules of one column of the row being edited (nullptr: no column).
    // Completar: the column is being left, or is the one under the cursor at
    // a save; its fill-ins run. Without it the rules only check. True when
    // every rule passed; each failed rule has warned.
    bool ValidarColumna(fw::dataset::TField* Campo, bool Completar);

protected:
    TfMANTGRID(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla, QWidget* Parent = nullptr);

    // ---- What each report form supplies ----
    // Its own defaults of a new row, after the number and today's date.
    virtual void DefectosParte() { }
    // The rules for the column of Campo (never the pick lists: the grid
    // checks those itself). See ValidarColumna for Completar. These are the
    // rules every report shares: the date must not be empty; the equipment
    // must exist (its description then goes to the panel's "Equipo", when
    // Completar); the performer (CodigoRealizador) must be an operator of an
    // internal operation or a supplier of an external one (its name then
    // goes to the panel's "Realizador"). A form checks its own columns and
    // leaves the rest to these.
    virtual bool ValidarParte(fw::dataset::TField* Campo, bool Completar);
    // The search behind a double click on the column of Campo. These are
    // the searches every report shares: the equipment, the operation of the
    // row's equipment's plan, and the performer (an operator of an internal
    // operation, a supplier of an external one). A form searches its own
    // columns and leaves the rest to these.
    virtual void BuscarDatosColumna(fw::dataset::TField* Campo);
    // Steps of its own after a report is stored: before the common ones, and
    // right after the standard after-post of the common services.
    virtual void AntesDePasosComunesTrasGrabar() { }
    virtual void TrasGrabarEstandar() { }

    // ---- What the forms share ----
    // A grid column of a field, its title, width and pick list; a
    // calculated column is never typed in.
    static fw::ui::TColumn Columna(const QString& Campo, const QString& Titulo, int Ancho,
                                   const QStringList& Lista = {}, bool SoloLectura = false);
    // The field of the row, its text and its whole number (0 when empty).
    fw::dataset::TField* CampoParte(const QString& Nombre) const;
    QString TextoCampo(const QString& Nombre) const;
    int EnteroCampo(const QString& Nombre) const;
    // Writes into a field of the row; a value the field refuses leaves it as
    // it was. False then.
    bool AsignarTexto(const QString& Nombre, const QString& Texto);
    bool AsignarValor(const QString& Nombre, const QVariant& Valor);
    // The stored row of a table at a key position ("A;B", values in primary
    // key order): the fields asked for as texts; nothing when there is no
    // such row or it cannot be read.
    static std::optional<QStringList> LeerRegistro(const QString& Tabla, const QString& Posicion,
                                                   const QString& Campos);
    static bool ExisteRegistroParte(const QString& Tabla, const QString& Posicion);
    // The first value of a statement on the company database, its values
    // bound; nothing when it failed (no message: a failed read changes
    // nothing).
    static std::optional<QString> ValorSentencia(const QString& SentenciaSQL, const QVariantList& Valores);
    // The condition of the searches on one equipment's rows.
    static QString FiltroEquipo(const QString& CodigoEquipo);
    // The search dialog on a table (narrowed by Filtro): value Indice of the
    // chosen row goes into Campo; a cancelled search leaves it.
    void BuscarEnCampo(fw::dataset::TField* Campo, const QString& Tabla, const QString& Filtro, int Indice);
    // Whether Campo is the field named (any case).
    static bool EsCampo(const fw::dataset::TField* Campo, const char* Nombre);
    // The key of the row's plan operation ("equipment;number").
    QString PosicionPlanParte() const;
    // The row's operation of its equipment's plan: the fields asked for.
    // Without an operation number, or with one the plan does not hold, the
    // user is told and there is nothing.
    std::optional<QStringList> LeerOperacionPlan(const QString& Campos);
    // The panel below the grid with "Equipo" and "Realizador", which follow
    // the current row and what is typed in it; the form adds its own
    // components to the layout returned.
    QHBoxLayout* CrearPanelParte();
    // The panel's "Equipo" and "Realizador" for the current row: cleared when
    // the row names none, left as they were when the read fails.
    void MostrarPanelParte();
    // A read-only edit of the panel below the grid, with its label.
    QLineEdit* EditPanel(QWidget* Panel, const QString& Nombre, const QString& Etiqueta);
    // Values the calculated fields read, kept until the rows are read again
    // or a report is stored or deleted (the grid repaints often).
    QVariant Memorizado(const QString& Clave, const std::function<QVariant()>& Calcular);
    void OlvidarMemorizados() { fMemorizados.clear(); }

private:
    bool ValidarDatos(int Columna) override;
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarListaColumna(fw::dataset::TField* Campo);
    // A write into a field of the row (see AsignarTexto).
    bool AsignarCampo(const QString& Nombre, const std::function<void(fw::dataset::TField&)>& Asignar);
    static bool ValidarFechaParte(const fw::dataset::TField* Campo);
    bool ValidarEquipoParte(const fw::dataset::TField* Campo, bool Completar);
    bool ValidarRealizadorParte(bool Completar);
    void MostrarEquipoParte();
    void MostrarRealizadorParte();
    void EnlazarEventosParte();
    void CrearMenusParte();
    void TrasGrabarParte();
    void ProgramarNuevaFila();
    void EliminarLineaParte();

    bool fNuevaFilaPendiente = false;
    QHash<QString, QVariant> fMemorizados;
};
