#pragma once
// The standard master form: the screen of most small code tables (texts,
// operators, analysis groups, and the masters of the business modules). It
// shows one keyed table of the company database and lets the user browse,
// add, change and delete its rows through a navigator panel at the bottom
// and a "&Ficha" menu that merges into the main window's bar; search,
// filter, listing, attached documents and copying to other companies are
// handed to the search services.
//
// The common services drive every master through handlers that they call by
// their published names (AgregarClick, Eliminar1Click, Buscar1Click,
// FiltrarRegistros1Click, pbCancelarClick, DBGrid1EditButtonClick…), and
// look several components up by name (Table1, DataSource1, PanelControl,
// PanelNavegador, Ficha1, Agregar, DocumentacionElectronica1…): those names
// are a contract and must not change.
//
// Two variants, which differ in how a row is edited:
//   - record (TVarianteMaestro::Ficha): one row at a time in data-aware
//     edits; the key edit is only writable while a new row is entered;
//   - grid (TVarianteMaestro::Rejilla): every row in the editable grid
//     DBGrid1, whose key columns are only typed in a new row.
//
// A concrete master builds its controls in its constructor and then calls
// FormCreate (the creation sequence). Every handler protects itself: what
// fails is told to the user through the application's exception handler or
// the master's own warning, and never travels into the event loop.
#include "common/masters/TfFormularioFicha.h"

#include <QPointer>
#include <QString>

class QGridLayout;
class QLabel;
class QModelIndex;
class QVBoxLayout;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TDataSource;
}
namespace fw::ui {
class TDBEdit;
}

class TfMaestroEstandar : public TfFormularioFicha {
    Q_OBJECT
public:
    enum class TVarianteMaestro { Ficha, Rejilla };

    ~TfMaestroEstandar() override;

    TVarianteMaestro Variante() const { return fVariante; }

    // ---- Components (named as the common services look them up; the
    // control panel and the "&Ficha" menu come from TfFormularioFicha) ----
    TZRBTable* Table1 = nullptr; // on the company connection ("ZRBPDX")
    TZRBDataSource* DataSource1 = nullptr; // automatic edit
    TZRBDBGrid* DBGrid1 = nullptr; // grid variant: fills the client area

    // ---- State ----
    // Record variant: the key edit changed while Table1 was editing a row.
    bool ClaveModificada = false;

    // The key control: the key edit (record variant) or, in the grid
    // variant, the grid; and the key field of Table1 in both.
    QWidget* CampoClaveControl() const;
    fw::dataset::TField* CampoClave() const;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Buscar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarRegistrosaOtrasEmpresas1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    // Posts the row being edited; throws (an abort once the user was told,
    // or the engine's error in the record variant) when it is not posted.
    Q_INVOKABLE void GrabarDatos();
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DataSource1StateChange(QObject* Sender = nullptr);
    Q_INVOKABLE void CampoClaveChange(QObject* Sender = nullptr);
    Q_INVOKABLE void CampoClaveExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);
    // The dataset events of Table1 (an abort stops the operation).
    Q_INVOKABLE void Table1BeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1NewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void DBGrid1KeyPress(QObject* Sender, QChar& Key);

    // The key preview hands the keys to the common key handlers (F3 is the
    // frame's); the keys typed in the grid reach DBGrid1KeyPress.
    void FormKeyPress(QChar& Key) override;
    // The standard close guard, then a refusal while a row is still being
    // edited: an entry is never lost by closing.
    void FormCloseQuery(bool& CanClose) override;

protected:
    TfMaestroEstandar(TVarianteMaestro Variante, const QString& NombreForm, const QString& Titulo,
                      const QString& NombreTabla, QWidget* Parent = nullptr);

    // Where a master puts its own controls: above the control panel. In the
    // grid variant it holds DBGrid1 already.
    QWidget* AreaCliente() const { return fAreaCliente; }
    QVBoxLayout* DisposicionCliente() const { return fDisposicionCliente; }
    // The key control: the key edit of the record variant, or the name of
    // the key field of the grid variant.
    void SetCampoClave(fw::ui::TDBEdit* Edit);
    void SetCampoClave(const QString& NombreCampo);

    // The form's data check: before a post (Columna -1: the whole row) and
    // on leaving the key or a grid column (Columna: the column left).
    virtual bool ValidarDatos(int Columna = -1);
    TZRBTable* TablaFicha() const override { return Table1; }

    // Record variant: a two-column grid of captions and data-aware controls
    // filling the client area; a caption for a control in a row of it; a
    // data-aware control named and bound to a field of Table1.
    QGridLayout* CrearRejillaFicha();
    QLabel* AgregarEtiquetaFicha(QGridLayout* Rejilla, const char* Nombre, const QString& Texto, QWidget* Control,
                                 int Fila);
    fw::dataset::TDataSource* FuenteFicha() const;
    template <class TControl> TControl* EnlazarControlFicha(TControl* Control, const char* Nombre, const char* Campo)
    {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(FuenteFicha());
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    }

    // What the masters add to the pattern.
    // The last step of the creation sequence.
    virtual void TrasCrear() { }
    // The fixed fields of a new row, before add with duplication copies.
    virtual void RellenarCamposFijos() { }
    // The new row once filled and, when asked, duplicated.
    virtual void CompletarNuevoRegistro() { }
    // The user leaves the key of a new row empty: the key is asked for (a
    // master may rather drop the row or word it its own way).
    virtual void ClaveVaciaAlSalir() { AvisoClaveSinAsignar(); }

    // Particulars of a master, set by its constructor.
    bool RepintarAlActivar = false; // FormActivate repaints
    bool SeleccionarColumnaCero = false; // the grid's column 0 is chosen before a new row
    bool ColumnaCeroAlInsertar = false; // Table1BeforeInsert chooses the grid's column 0
    bool RefrescarTrasCambios = false; // Table1 is read again after every post and delete
    // An entry window shown with no row to show starts a new one at once
    // (through its add command, when the user may add): a new company's
    // first document is typed straight away.
    bool AltaAlAbrirVacio = false;
    // The field whose number the master proposes for a new row (the
    // greatest plus one): a new row that still holds the proposed number is
    // saved through the safe numbering, so that a number another user took
    // meanwhile moves to the next free one, however the row is left: the
    // save button, moving off it in the grid, or closing the form. A number
    // the user typed is saved as typed (a duplicate is refused).
    QString CampoNumeracion;

    // Grid variant: whether a grid column shows a field of Table1's index
    // (those are only typed in a new row). A master may hold more columns
    // so.
    virtual bool EsColumnaClave(int Columna) const;
    // The chosen column of DBGrid1, and choosing one (see the frame's).
    using TfFormularioFicha::ColumnaSeleccionada;
    using TfFormularioFicha::SeleccionarColumna;
    int ColumnaSeleccionada() const { return ColumnaSeleccionada(DBGrid1); }
    void SeleccionarColumna(int Columna) { SeleccionarColumna(DBGrid1, Columna); }
    // Focus to the grid, with column 0 chosen first where the master asks.
    void EnfocarRejilla();
    // The row still being edited is finished before the table leaves it, as
    // a move of the dataset would finish it, but a new numbered row through
    // the safe numbering: a row the user touched is saved, one left
    // untouched is dropped.
    void TerminarFilaPendiente();
    // The lines being typed in the window's other tables (a document's
    // lines, a route's operations), stored before a new record leaves them:
    // each grid's open cell taken in first, a table under another before
    // the one above it; a new line the user has not touched is dropped.
    // False when one stays unstored (its check has said why): the window
    // stays where the user was.
    bool GrabarLineasPendientes();
    // Stores one table's line for GrabarLineasPendientes; a window whose
    // lines have a store of their own gives it here.
    virtual bool GrabarLineaPendiente(TZRBTable* Tabla);
    // Posts Table1: a new numbered row through the safe numbering. A master
    // that holds something for the length of a post wraps it.
    virtual void GrabarTabla1();
    // Warns that the key is blank and takes the focus back to it.
    void AvisoClaveSinAsignar();

private:
    void CrearComponentes();
    void EnlazarEventos();
    bool EditandoTabla() const;
    bool HayTablaEditando() const;
    // Warns and aborts when a numeric key is out of its range.
    void ComprobarRangoClave(fw::dataset::TField* Campo);
    bool CampoClaveVacio() const;
    // A new row is never saved without its key: whatever road posts it
    // (accept, a move, a detail row that saves it first), a row being
    // inserted whose key is empty or blank is refused with the key asked
    // for and the focus on it.
    void ComprobarClaveAsignada();
    int ColumnaClave() const;
    bool ColumnaPuedeDejarse(int Columna);
    void AgregarFilaRejilla();
    void ProgramarContinuacionEntrada();
    void AlCambiarCeldaRejilla(const QModelIndex& Actual, const QModelIndex& Anterior);
    void EliminarLinea();
    bool EliminarRegistroActual();
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    TVarianteMaestro fVariante;
    QString fTitulo;
    QWidget* fAreaCliente = nullptr;
    QVBoxLayout* fDisposicionCliente = nullptr;
    QPointer<fw::ui::TDBEdit> fEditClave;
    QString fNombreCampoClave;
    bool fCreado = false;
    bool fValidandoClave = false;
    bool fValidandoColumna = false;
    bool fContinuacionPendiente = false;
};
