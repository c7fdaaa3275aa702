#pragma once
// The base of the windows that enter a document: a header (Table1, the
// standard master's record) over its lines (Table2) typed in the grid below
// it (Rejilla, object name "DBGrid1"): supplier offers, purchase orders,
// receipts, customer offers, and the invoices, customer orders and delivery
// notes to come.
//
// What every such window gets from here:
//   - the lines' table with its source (CrearTablaLineas), the tables the
//     lines' work writes by statement (AbrirTablasAuxiliares), and the grid
//     in its panel (CrearRejillaLineas);
//   - both tables' events and the grid's keys wired to the window's handlers
//     (EnlazarEventosDocumento): the handlers every document window
//     publishes are the pure virtual ones below; the optional ones
//     (Table1BeforeCancel, Table1AfterDelete, Table1AfterScroll,
//     Table2AfterScroll, Table2CalcFields, DBGrid1EditButtonClick,
//     DBGrid1DblClick) are wired only when the window publishes them;
//   - the edit controls on while the header or a line is being edited;
//   - Esc cancels what is being edited and F6 deletes the document (the
//     window's own pbCancelarClick and Eliminar1Click, by name);
//   - Ctrl+Del on the grid deletes the line after asking (TeclaEliminarLinea),
//     Insert or the down arrow past the last line opens a new one
//     (TeclaNuevaLinea);
//   - closing drops a new line the user has not touched, and keeps the
//     user's grid layout when the window asks (GuardarRejillaAlCerrar);
//   - the check of the line column the user leaves (SeguirSalidaColumna,
//     ComprobarColumnaLinea, the window's ValidarColumnaLinea);
//   - entering the grid stores the header being edited and opens the first
//     line of a document without lines (EntrarEnLineas);
//   - the header read again (RefrescarCabecera).
//
// A new document window derives from it, creates its header, lines (with
// CrearTablaLineas/CrearRejillaLineas) and footer, calls
// EnlazarEventosDocumento and then FormCreate, and overrides the handlers,
// GrabarDatos(TZRBTable*) and ValidarColumnaLinea.
#include "common/masters/EntradaDocumentos.h"
#include "common/masters/TfMaestroEstandar.h"

#include <functional>
#include <initializer_list>

class QWidget;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;

class TfEntradaDocumento : public TfMaestroEstandar {
    Q_OBJECT
public:
    ~TfEntradaDocumento() override;

    // ---- Lines ----
    TZRBTable* Table2 = nullptr; // the lines of the document shown
    TZRBDataSource* DataSource2 = nullptr; // automatic edit
    TZRBDBGrid* Rejilla = nullptr; // object name "DBGrid1"

    bool EditandoCabecera() const;
    bool EditandoLineas() const;

    // Stores one of the two tables as the accept button does (a new header
    // through the safe numbering); false when it stays unstored.
    virtual bool GrabarDatos(TZRBTable* Tabla) = 0;
    using TfMaestroEstandar::GrabarDatos;

    // ---- The handlers every document window publishes ----
    virtual void Table1BeforeEdit(QObject* Sender = nullptr) = 0;
    virtual void Table1BeforePost(QObject* Sender = nullptr) = 0;
    virtual void Table1AfterPost(QObject* Sender = nullptr) = 0;
    virtual void Table1BeforeDelete(QObject* Sender = nullptr) = 0;
    virtual void Table1CalcFields(QObject* Sender = nullptr) = 0;
    virtual void Table2BeforeInsert(QObject* Sender = nullptr) = 0;
    virtual void Table2NewRecord(QObject* Sender = nullptr) = 0;
    virtual void Table2BeforeEdit(QObject* Sender = nullptr) = 0;
    virtual void Table2BeforePost(QObject* Sender = nullptr) = 0;
    virtual void Table2AfterPost(QObject* Sender = nullptr) = 0;
    virtual void Table2AfterCancel(QObject* Sender = nullptr) = 0;
    virtual void Table2BeforeDelete(QObject* Sender = nullptr) = 0;
    virtual void Table2AfterDelete(QObject* Sender = nullptr) = 0;
    virtual void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) = 0;

    // ---- The handlers a window may publish (wired only when it does) ----
    virtual void Table1BeforeCancel(QObject* Sender = nullptr) { }
    virtual void Table1AfterDelete(QObject* Sender = nullptr) { }
    virtual void Table1AfterScroll(QObject* Sender = nullptr) { }
    virtual void Table2AfterScroll(QObject* Sender = nullptr) { }
    virtual void Table2CalcFields(QObject* Sender = nullptr) { }
    virtual void DBGrid1EditButtonClick(QObject* Sender = nullptr) { }
    virtual void DBGrid1DblClick(QObject* Sender = nullptr) { }

    // Esc cancels what is being edited (only while editing), F6 deletes the
    // document; any other key goes to the standard master.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // A new line the user has not touched is dropped before the window
    // closes; a window that closes keeps the user's grid layout when
    // GuardarRejillaAlCerrar.
    void FormCloseQuery(bool& CanClose) override;
    // The line being typed, stored before a new document leaves it, as the
    // accept button stores it (GrabarDatos).
    bool GrabarLineaPendiente(TZRBTable* Tabla) override;

protected:
    TfEntradaDocumento(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla,
                       QWidget* Parent = nullptr);

    // Table2 on the company connection over NombreTabla, the lines of the
    // header's CampoMaestro (its master source is set once the tables are
    // open), with DataSource2 on it.
    void CrearTablaLineas(const QString& NombreTabla, const QString& CampoMaestro);
    // The tables the lines' work writes by statement, read-only, opened
    // with the window so that a company that lacks them gets them.
    void AbrirTablasAuxiliares(std::initializer_list<const char*> Tablas);
    // The lines' panel ("PanelLineas") holding the grid on DataSource2,
    // moved by cells; the window adds its columns and the panel to its
    // layout.
    QWidget* CrearRejillaLineas();

    // A header field's edit on the client area, linked to Campo, at most
    // Ancho wide (0: as wide as its place); a read-only one is reached by
    // the mouse only.
    fw::ui::TDBEdit* EditCabecera(const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false);
    // The "Linea" of the grid's selected rows, in the grid's order.
    QList<int> LineasSeleccionadasRejilla() const;

    // A tool-bar button added to Barra (fw::entrada::BotonBarra) whose click
    // calls the window's handler Manejador by name (none: no handler).
    QToolButton* AgregarBotonBarra(QBoxLayout* Barra, const char* Nombre, const QString& Pista,
                                   QStyle::StandardPixmap Icono, const char* Manejador);
    // The header's calculated amounts (the totals beside the footer), shown
    // in Formato.
    void CrearImportesCabecera(std::initializer_list<const char*> Campos, const QString& Formato);

    // Wires the header's and the lines' events, the lines' state and the
    // grid's keys to the window's handlers; then the lines' components are
    // loaded.
    void EnlazarEventosDocumento();

    // Ctrl+Del on the lines' grid: true (the key consumed) when it was that
    // key. The line goes after the user's "SI", unless a line is being
    // edited or there is none; a deletion refused by a step that said why
    // says nothing more, any other failure "¡No ha sido posible eliminar la
    // línea!".
    bool TeclaEliminarLinea(int& Key, Qt::KeyboardModifiers Shift);
    // Insert, or the down arrow past the last line, on the lines' grid: true
    // (the key consumed) when it was one of them. A stored document
    // (HayDocumento) gets a new line after its last one, whatever made it
    // and however many lines it has, unless a line is being edited; a
    // header being typed is stored first.
    bool TeclaNuevaLinea(int& Key, Qt::KeyboardModifiers Shift, bool HayDocumento);

    // The check of a line column the user leaves, from now on: a refusal
    // takes the user back to it.
    void SeguirSalidaColumna();
    // The grid's column being left, checked (the grid's own column exit):
    // an edited line that may not go on aborts the move.
    void ComprobarColumnaLinea();
    // The line checks for the field of a column being left (none: the
    // column shows no field); true when the line may go on.
    virtual bool ValidarColumnaLinea(const fw::dataset::TField* Campo) { return true; }

    // Entering the grid: the header being edited is stored first (when it
    // stays unstored, the focus goes back to the header control it came
    // from, and nothing more); a stored document without lines
    // (HayDocumento) gets its first line.
    void EntrarEnLineas(bool HayDocumento);

    // The header read again, unless it is being edited.
    void RefrescarCabecera();
    // The refresh button: both tables read again through the common
    // services ("Apertura/Cierre"), or by themselves without them.
    void RefrescarDocumento();
    // The copy to other companies of the header shown with its lines.
    void CopiarDocumentoOtrasEmpresas();
    // The programmable listing of the lines when the user says "SI" to
    // "¿Desea realizar el Listado Programable de las Líneas?", of the
    // headers otherwise.
    void ListadoProgramableDocumento();

    // The ellipsis of the extended-description column: the current line is
    // put in edit mode (nothing more when it cannot be) and its
    // DescripcionAmpliada opened in the text editor titled "Artículo <code>
    // - Descripción Ampliada"; the text given back becomes the field.
    void EditarDescripcionAmpliadaLinea();
    // A search on TablaBusqueda (with Filtro) for a field of the header
    // (Tabla = Table1) or of the current line (Table2): the record is put in
    // edit mode first (nothing more when it cannot be), and the chosen row's
    // keys become Campo, through Valor when given (else the first key).
    void BuscarParaCampo(TZRBTable* Tabla, const QString& Campo, const QString& TablaBusqueda,
                         const QString& Filtro = QString(),
                         const std::function<QString(const QStringList&)>& Valor = {});
    // A footer page showing figures of the current line was chosen: the
    // line being typed is stored (a refusal is left as it is), else the
    // lines are read again; then Mostrar shows the figures.
    void PaginaFigurasLineaElegida(const std::function<void()>& Mostrar);
    // The grid's zoom: on, the footer Pie hides and the lines take its
    // room; off, it shows again and the header and lines are read again.
    // Then Mostrar shows the line's figures (none while zoomed).
    void ZoomLineas(QWidget* Pie, bool Zoom, const std::function<void()>& Mostrar);
    // The electronic-documentation button shows whether the document shown
    // has documents or stored files (TieneDocumentacionElectronica of
    // Table1 and Clave): its "on" picture and the property
    // "TieneDocumentos" true, else its "off" picture.
    void MarcarDocumentacionElectronica(QToolButton* Boton, const QString& Clave);

    // The line grid's prices and amounts shown with the decimals of the
    // document's currency, as its totals and its printout show them (a price
    // keeps the further decimals it has, up to the program's price
    // decimals); a column given a format of its own keeps it. Called once
    // the window has given the grid its own cell texts, which go first.
    void ImportesRejillaEnMoneda();
    // The decimals of the document's currency for the grid's prices and
    // amounts (whenever the document or its currency may have changed); the
    // grid is painted again when they change.
    void DecimalesImportesRejilla(int Decimales);

    // The closing window keeps the user's grid layout.
    bool GuardarRejillaAlCerrar = false;

    // The check of the line column the user leaves.
    fw::entrada::TSalidaColumna fSalidaColumna{this, [this](int Columna) { SeleccionarColumna(Rejilla, Columna); },
                                               [this] { return SeleccionandoColumna(); }};

private:
    void EstadoLineasCambiado();
    QString fPlantillaPrecioLineas; // of the lines' prices in the document's currency
    QString fPlantillaImporteLineas; // of the lines' amounts
    // Whether the window itself (not this base) publishes a handler of that
    // signature.
    bool PublicaManejador(const char* Firma) const;
};
