#pragma once
// The door upward: everything the lower layers (platform, helpers, data)
// ask of the screens that live above them. The data layer declares what it
// needs here; the screens (common/, tools/) give the bodies, and the
// program's entry installs them once (app/PuertaPantallas.cpp). Nothing
// below common/ calls a screen any other way.
//
// Two interfaces:
//   IPuertaPantallas     the dialogs, viewers, the MDI area, the settings
//                        reader, the text scrambler, the web request, the
//                        main window's log-in and rights, …
//   IServiciosBusqueda   the search, filter and listing services of tools/,
//                        which the common screens call; reached through
//                        the door (ServiciosBusqueda()).
//
// Every method has a default that does what the program does without
// screens (a batch run, a test without a double): a dialog answers as
// cancelled, a viewer falls back on the message box, a reader reads
// nothing. A method answering std::optional leaves the choice to its
// caller when it answers nothing: the caller then does its own plain
// work (the main window, for one, asks the central data module).
//
// A test installs its double in one line, InstalarPuertaPantallas(…), and
// takes it back in one line, InstalarPuertaPantallas(nullptr), which
// restores every default at once.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QMdiArea;
class QPrinter;
class QObject;
class QWidget;
class TZRBTable;
struct TDialogoRegistroINI;
namespace fw::dataset {
class TDataSet;
}
namespace fw::report {
class TQuickRep;
struct TQRPrinterSettings;
} // namespace fw::report

// One row of the field viewer in its data-entry mode: field name, value,
// fixed (not editable).
struct TFilaVisorCampos {
    QString Campo;
    QString Valor;
    bool Fija = false;
};

// What the common screens need of the search, filter and listing services,
// which live above them (tools/): the search dialogs, the record filter,
// the memo viewer, copying rows to other companies, the programmable
// listing and the attached documents. Until the program installs its
// services (and for a service it does not give yet) every call tells the
// user that the option is not available and does nothing else.
class IServiciosBusqueda {
public:
    virtual ~IServiciosBusqueda() = default;

    // The search dialog on a table with its search index: the key values of
    // the chosen row as texts ("NULL" becomes empty); nothing when the user
    // cancels. Filtro (a condition on the table, bound values only) narrows
    // the rows offered.
    virtual std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda,
                                                     const QString& Filtro, const QString& Opciones);
    // The search dialog on an open keyed table: positions it on the chosen
    // row. False when cancelled or nothing was found ("¡No ha sido posible
    // encontrar el dato solicitado!").
    virtual bool BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                                      const QString& Opciones);
    // The record filter dialog "Filtrar Registros de la Tabla" on a dataset.
    virtual void FiltrarRegistros(fw::dataset::TDataSet* Tabla);
    // The memo viewer and editor on a memo field: the edited text, or
    // nothing when cancelled. Read-only: VisualizarCampoTexto.
    virtual std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                                               const QString& Campo);
    virtual void VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo, const QString& Campo);
    // Copies the current or active rows of the table to other companies.
    virtual void CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones);
    // The programmable listing on a table.
    virtual void ListadoProgramableTabla(TZRBTable* Tabla, const QString& Opciones);
    // The documents attached to a record (table and key text).
    virtual void DocumentacionElectronica(const QString& NombreTabla, const QString& Clave, QObject* Sender);

    // ---- The programmable listing's designer ----
    // The designer "Listado Programable" on a keyed table, shown modally
    // until the user closes it. TablaLogica opens it in open-table mode (the
    // caller's own table is listed, its filters given back at the end);
    // OrigenFijo keeps the source button disabled. Opciones: a comma list
    // ("CamposOrdenadosOFF"). The default tells the option is not available.
    virtual void ListadoProgramable(TZRBTable* Tabla, const QString& NombreTablaAlt, const QString& Opciones,
                                    const QString& TituloListado, bool TablaLogica, bool OrigenFijo);

    // ---- Copying a header table and its lines to other companies ----
    // The active rows of the header table and, per header row, those of its
    // detail tables (linked to it through their data sources), in order.
    // The default tells the option is not available.
    virtual void CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles);

protected:
    // "La opción «…» no está disponible todavía." as a warning.
    static void NoDisponible(const QString& Opcion);
};

class IPuertaPantallas {
public:
    virtual ~IPuertaPantallas() = default;

    // ---- Dialogs of the central data module ----

    // The common range dialog (SeleccionDesdeHasta): receives the
    // parameters ("Titulo=…" and "DefinicionCampos=…" lines) and the
    // "desde|hasta" lines, and answers the lines the user accepted, or a
    // text beginning with "Cancelar". Default: "Cancelar".
    virtual QString SeleccionDesdeHasta(const QString& Parametros, const QString& Datos);
    // The search dialog on a table with a datum to look for: the chosen
    // code. Default: "" (nothing chosen).
    virtual QString BuscarEnTablaConFiltroYDato(const QString& Tabla, const QString& Dato);
    // The common record editor (MantenimientoRegistro): receives
    // "Titulo=", "DefinicionCampos=" and "Opciones=" lines and answers
    // Name=Value lines. Default: nothing (the caller keeps its labels
    // empty).
    virtual std::optional<QString> MantenimientoRegistro(const QString& Parametros, const QString& Datos);
    // The field viewer in its data-entry mode (TfGENEVLIS
    // "VisorAgregarDatos"): true when the user saved, with the rows edited.
    // Default: false (left without saving).
    virtual bool VisorAgregarDatos(const QString& Titulo, const QStringList& ListaTablasConexion,
                                   QList<TFilaVisorCampos>& Filas);
    // The INI-record editor (TfGENERINI) shown modally: true when the user
    // accepted it, with the edited values left in the dialog's rows.
    // Default: false (cancelled), with a warning in the log.
    virtual bool PresentarRegistroINI(TDialogoRegistroINI& Dialogo);
    // The detail viewer (MostrarDetalle) with its options ("Formato=ancho,
    // alto", "Interprete=HTML"): true when it showed the text. Default:
    // false (the caller goes to the message box).
    virtual bool MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones);
    // How the log-in asks for the code and the password (Texto, the value
    // proposed and answered; "Password" asks for a masked entry). Default:
    // the message service's prompt (MensajePedirDato).
    virtual void PedirDatoAcceso(const QString& Texto, QString& Valor);
    // The consolidation dialog of the search services: the company codes
    // picked. Default: none.
    virtual QList<int> SeleccionarEmpresasAConsolidar();

    // ---- Services of the common layer ----

    // The user's settings reader (LeerConfiguracionUsuario). Default:
    // nothing (every setting reads empty, and nothing is looked at).
    virtual std::optional<QString> LeerConfiguracionUsuario(const QString& Clave);
    // How a keyed table is opened (the common services' AperturaTablaOK).
    // Default: the table opens on its own connection (which creates a
    // missing table); false when it fails.
    virtual bool AperturaTablaOK(TZRBTable* Tabla);
    // The program's text scrambler (EncriptarTextoZRB/DesencriptarTextoZRB).
    // Default: texts as they are.
    virtual QString EncriptarTexto(const QString& Texto);
    virtual QString DesencriptarTexto(const QString& Texto);
    // What the common services do on a grid's owner once its layout is
    // applied (hide what the user may not see, translate). Default:
    // nothing.
    virtual void TrasAplicarConfiguracionGrid(QObject* Propietario);
    // The request to the family's technical service ("/Registrar…?…",
    // values percent-encoded): its answer. Default: nothing is sent, "".
    virtual QString PeticionWebIncidencias(const QString& Peticion);
    // How many users are connected to the application. Default: 1.
    virtual int ContadorUsuariosActivos();

    // ---- The MDI area and the grid's outside services ----

    // The MDI area of the main window. Default: the one inside the message
    // service's VentanaPrincipal (nullptr without one).
    virtual QMdiArea* AreaMDI();
    // The grid's save dialog: Titulo, Filtro (Qt filter text), the proposed
    // name in Archivo and the proposed filter (1 workbook, 2 CSV) in
    // IndiceFiltro; false when cancelled, otherwise the chosen name and
    // filter. Default: the toolkit's save dialog.
    virtual bool DialogoGuardarArchivo(QWidget* Padre, const QString& Titulo, const QString& Filtro, QString& Archivo,
                                       int& IndiceFiltro);
    // The AI assistant: whether there is one, and its entry (the file, the
    // parameters and the answer; false when the call failed). Default: the
    // assistant the AI module installs (InstalarAsistenteIA), none before.
    virtual bool HayAsistenteIA();
    virtual bool PreguntarIA(const QString& Archivo, const QString& Parametros, QString& Respuesta);
    // Opens a written file. Default: the system's "open" action.
    virtual void AbrirArchivo(const QString& Archivo);
    // The help topic of a window, by its caption (the number the program
    // map gives it, 0 when none). Default: nothing, there is no help
    // without the program's screens.
    virtual void MostrarAyuda(const QString& TituloVentana);

    // ---- The search services ----

    // Default: the services that tell the user the option is not available.
    virtual IServiciosBusqueda& ServiciosBusqueda();

    // ---- The main window's log-in, rights and launcher ----
    // Each one answering nothing (the default) leaves the main window to
    // its plain behaviour: the central data module when there is one.

    // The log-in, with the user code in and out.
    virtual std::optional<bool> AccesoAutorizado(QString& CodigoUsuario);
    // The user's right to a program named by its title (a caption path).
    virtual std::optional<bool> AccesoProgramaAutorizado(const QString& CodigoUsuario, const QString& TituloPrograma,
                                                         const QString& Opciones);
    // Opens (or restores and shows) the form of a class under a form name:
    // the window, or nullptr when this build has no form of that class.
    virtual std::optional<QWidget*> LlamarPrograma(const QString& ClaseForm, const QString& NombreForm);
    // The user's right to a company.
    virtual std::optional<bool> AccesoEmpresaAutorizado(const QString& CodigoUsuario, int CodigoEmpresa);
    // The "Empresas" text of the user's profile (company codes, one a
    // line), null when there is none.
    virtual std::optional<QVariant> EmpresasUsuario(const QString& CodigoUsuario);
    // The company search dialog over a filter ("Codigo IN (1, 3)"): the
    // code chosen, or null.
    virtual std::optional<QVariant> BuscarEmpresa(const QString& Filtro);

    // ---- The chart window ----
    // Shows the chart of Datos under Parametros, modally. Default: nothing
    // (no window to draw it in).
    virtual void VisualizarGrafico(const QString& Parametros, const QString& Datos);
    // The open dialog of the record import: Titulo, Filtro (Qt filter
    // text, empty for none) and the proposed name in Archivo; false when
    // cancelled, otherwise the chosen name. Default: the toolkit's dialog.
    virtual bool DialogoAbrirArchivo(QWidget* Padre, const QString& Titulo, const QString& Filtro, QString& Archivo);
    // ---- Band reports: the preview window and the print dialog ----
    // Shows a report in the report preview window, which prepares it and
    // lives on its own. Default: the report is prepared and nothing shown.
    virtual void PrevisualizarInforme(fw::report::TQuickRep& Informe);

    // ---- The print dialog of every printout ----
    // Shown on the printer the caller prepared (printer or file, copies,
    // paper, job title); Paginas above 0 offers the pages 1 to Paginas.
    // True when the user accepted it, the printer then holding the choice.
    // Default: false (cancelled: nothing is printed).
    virtual bool DialogoImpresion(QPrinter& Impresora, int Paginas = 0);

    // ---- The choosers of the analysis groups ----
    // The common option chooser (SeleccionOpciones): "Titulo", "Formato",
    // "Modo" ("Multiple") and "Opciones" ("AccionCancelarON") lines, the
    // options one a line ("*" before those chosen at the start); answers
    // the chosen lines joined by CR LF, "Cancelar" when cancelled with
    // AccionCancelarON. Default: as cancelled.
    virtual QString SeleccionOpciones(const QString& Parametros, const QString& Datos);

    // ---- The common list dialog ----
    // The list dialog (MantenimientoLista): a list definition ("Titulo=",
    // "Formato=", "Modo=", "NumeroCampos=", "DefinicionCampos=",
    // "CamposTotalizadores=", "Opciones=" lines) and its rows (values
    // separated by "|", rows by CR LF); answers the rows the mode and the
    // way it was closed give (no CR LF after the last). Default: the answer
    // of a dialog cancelled, which is the rows given, or nothing in a
    // "Consulta" without "Eliminar".
    virtual QString MantenimientoLista(const QString& Parametros, const QString& Datos);

    // ---- Warehouse: colours shown by the screens ----
    // A colour adapted to the visual style in use (GetBetterColor).
    // Default: the colour as given.
    virtual QColor ColorSegunEstilo(const QColor& Color) { return Color; }
    // ---- The web CRM window ----
    // Shows the page of the web CRM at Url filtered by the addressee's code,
    // modally. Default: nothing (no window to show it in).
    virtual void AbrirURLWebCRM(const QString& Url, const QString& CodigoDestinatario);
    // ---- Attached documents: the Word opener and the audio recorder ----
    // Opens a Word document for editing with the Name=Value lines of
    // Valores (empty for a document that exists already) and returns when
    // the user is done with it: true when the document may be stored back.
    // Default: tells the option is not available, false.
    virtual bool AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores);
    // Whether the program has an audio recorder, and the recorder itself
    // (Opciones "Opciones=PlayOnly,FileName:…" plays a file): the path of
    // the recording, empty or "Error: …" when there is none. Default: no
    // recorder.
    virtual bool HayGrabadorAudio();
    virtual QString GrabarAudio(const QString& Opciones);
};

// The installed door (an instance of the defaults when none is).
IPuertaPantallas& PuertaPantallas();
// Installs the door, which the process keeps; nullptr goes back to the
// defaults.
void InstalarPuertaPantallas(std::unique_ptr<IPuertaPantallas> Puerta);

// The AI assistant the door's defaults reach (nullptr: none): the AI
// module installs its window here at start.
using TAsistenteIA = std::function<bool(const QString& Archivo, const QString& Parametros, QString& Respuesta)>;
void InstalarAsistenteIA(TAsistenteIA Asistente);

// The door's search services.
IServiciosBusqueda& ServiciosBusqueda();
// Whether the installed door gives search services of its own.
bool HayServiciosBusqueda();
