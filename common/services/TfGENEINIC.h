#pragma once
// The hidden common-services object "fGENEINIC": the one instance, a child
// of the application object, that owns the program's database connections
// and the services every screen stands on. It hands down to the data layer
// what that layer works with (the connections, the company and user codes,
// the transaction marks) through the data context it owns, fills and
// installs at its creation (data/ContextoDatos.h); the data layer never
// calls up to it.
//
// Its services are split by concern into files that share its name:
//   TfGENEINIC.cpp                 creation, the data context it installs, messages
//   TfGENEINIC_Conexiones.cpp      connections, company activation
//   TfGENEINIC_Transacciones.cpp   the transaction protocol
//
// It owns, in this child order, the connection components "Database" (the
// active company's database; the company model before a company is
// activated), "DatabaseGeneral" (the general database) and "DatabaseAlt"
// (another company's database, opened on demand).
#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <memory>
#include <stdexcept>

class TZRBDatabase;
namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset
namespace fw::ui {
class TDBGrid;
class TForm;
}

// What the connections need to start: the server, the aliases of the two
// fixed logical databases and the structure folder. The password, when the
// server wants one, travels only in Servidor.Password.
struct TConfiguracionConexion {
    fw::db::TDbServerConfig Servidor;
    QString AliasBaseDatosGeneral = QStringLiteral("GENERAL");
    QString AliasBaseDatosModelo = QStringLiteral("EMPRESA");
    // The folder of DATABASE.TXT; empty keeps the folder in force.
    QString PathBaseDatosGeneral;
    // The SQL date format handed to every connection component.
    QString FormatoFechaSQL = QStringLiteral("mm/dd/yyyy");
};

namespace fw::report {
class TQuickRep;
class TQRBand;
class TQRImage;
} // namespace fw::report

// A file that a routine was asked to read is not there; the text names it.
class EArchivoNoEncontrado : public std::runtime_error {
public:
    explicit EArchivoNoEncontrado(const QString& Texto) : std::runtime_error(Texto.toStdString()) { }
};

// A text that is not a well-formed XML document, or one that declares a DTD.
class EErrorXML : public std::runtime_error {
public:
    explicit EErrorXML(const QString& Texto) : std::runtime_error(Texto.toStdString()) { }
};

class TfGENEINIC : public QObject {
    Q_OBJECT
public:
    // Owner defaults to the application object, where the data layer
    // looks for the owner of the connections.
    explicit TfGENEINIC(QObject* Owner = nullptr);
    ~TfGENEINIC() override;

    // ---- Connections and company activation (TfGENEINIC_Conexiones.cpp) ----

    // Sets the aliases (process-wide), the structure folder and the server
    // configuration of every connection, then opens the general database
    // and the company model on "Database" (company 0), creating either when
    // the engine reports it missing. Throws fw::db::TDbException when a
    // connection cannot be made.
    void ConectarBasesDatos(const TConfiguracionConexion& Configuracion);
    // Points "Database" at the database of company CodEmpresa (the company
    // model for 0), creating it when missing, and makes it the current
    // company. On failure "Database" goes back to the database it was on,
    // CodigoEmpresaActual keeps its value, and the error is thrown
    // (fw::db::TDbException).
    void ActivarBaseDatosEmpresa(int CodEmpresa);
    // Points "DatabaseAlt" at company CodEmpresa's database, or, for −1, at
    // the database NombreBaseDatos names. Nothing is done when it is open on
    // that database already. Throws fw::db::TDbException.
    void ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos = QString())
    {
        fContexto.ActivarBaseDatosAltEmpresa(CodEmpresa, NombreBaseDatos);
    }
    // The model's alias followed by the code; the alias alone for 0.
    QString DatabaseNameEmpresa(int CodEmpresa) const { return TContextoDatos::DatabaseNameEmpresa(CodEmpresa); }
    // The database of "DatabaseGeneral" for a general table, else that of
    // "Database".
    QString DatabaseNameTabla(const QString& NombreTabla) const;
    // "TalvenERP_" (or Prefijo and "_") and the executable's file name: the
    // name every connection announces, followed by "|" and the user.
    static QString GetFullAPPLICATIONNAME(const QString& Prefijo = QString())
    {
        return TContextoDatos::GetFullAPPLICATIONNAME(Prefijo);
    }

    // The user logged in (empty before the log-in); connections announce it.
    void SetCodigoUsuarioActual(const QString& Codigo) { fContexto.SetCodigoUsuarioActual(Codigo); }

    // The structure files and table creation, reading user fields through
    // the general connection.
    TEstructurasTablas& EstructurasTablas() { return fContexto.EstructurasTablas(); }

    // What this object hands down to the data layer (installed at creation).
    TContextoDatos& Contexto() { return fContexto; }

    // ---- Start-up services (TfGENEINIC_Inicio.cpp) ----

    // The one instance: the owner of the installed data context; nullptr
    // before it is made or after it is gone.
    static TfGENEINIC* Instancia();

    // What start-up prepares once the connections are open: the run's
    // values, the clean-up of work files of earlier runs ("_QS*.*" in the
    // program's folder, "QRP*.TMP" and "KV_*.TMP" in the temporary one),
    // the map files of the working folder and the user-defined fields table
    // (created when missing). False when that table cannot be opened: the
    // program cannot start.
    bool InicializarServiciosArranque();
    void InicializarValoresEjecucion();
    void LimpiarArchivosTemporales(const QString& DirectorioAplicacion, const QString& DirectorioTemporal);
    // RAVAVU.MAP (each line rewritten to its second token "=" its third,
    // "_" read as a blank), TalvenERP.MAP and RAVAVU.VDE as they stand; a
    // missing file leaves its list empty.
    void CargarMapasArchivos(const QString& DirectorioTrabajo);
    static QStringList ReescribirMapaProgramas(const QStringList& Lineas);
    // The value of a program's line of RAVAVU.MAP ("" when none).
    QString GetEntradaRAVAVUMAP(const QString& Nombre) const;
    // A leftover "<program>.manifest" in the program's folder is deleted and
    // the program started again with Argumentos (never a password), or the
    // user is told it cannot be deleted. True when there was one: this run
    // must end.
    bool ComprobarManifiesto(const QString& DirectorioAplicacion, const QString& Ejecutable,
                             const QStringList& Argumentos);
    bool AbrirCamposUsuarioInicio();

    QStringList MapaProgramas;
    QStringList MapaProgramasTalven;
    QStringList ListaVideosAyuda;
    QString ArchivoLogotipo = QStringLiteral("LOGO.BMP");
    QString IdiomaAplicacion;
    int AlturaMarcoFormulario = 35;
    int AnchoMenuLateral = 0;
    qint64 IdProcesoSQL = 0;
    QString URLAccesoMenuWebDistribuidor;
    bool MainFormActivated = false;
    // The address the main window shows (the click opens "http://" and it).
    static inline const QString URLDistribuidorPorDefecto = QStringLiteral("www.fornwix.example");

    // ---- Keyed tables: creation and opening (TfGENEINIC_Tablas.cpp) ----

    // Creates the SQL table of a keyed table, which is closed first: from
    // the structure files (ArchivoCfg empty), from "base;especial", or from
    // a temporary-table definition ("Tabla Temporal [n]" and its lines). A
    // temporary table is named after the table's owner and instance in the
    // general database, made afresh and opened. A database name "?" + name
    // is reached without moving "DatabaseAlt". True when created.
    bool CreacionTablaOK(class TZRBTable* Tabla, const QString& ArchivoCfg = QString(), int CodEmpresa = -1)
    {
        return fContexto.CreacionTablaOK(Tabla, ArchivoCfg, CodEmpresa);
    }
    // Opens a keyed table on the common connections: a general table on
    // "DatabaseGeneral", "?" + name on "DatabaseAlt" moved to that database,
    // any other on "Database"; a table the engine reports missing is created
    // and opened. True when open (at once for an open table). A missing
    // table that cannot be created is recorded as an incident, silently;
    // any other failure is recorded and shown as an error.
    bool AperturaTablaOK(class TZRBTable* Tabla) { return fContexto.AperturaTablaOK(Tabla); }
    // Opens, in child order, every keyed table of the form that has a table
    // name, as AperturaTablaOK does.
    void AbrirTablasForm(QObject* Form);

    // ---- Transactions (TfGENEINIC_Transacciones.cpp) ----

    // Starts a transaction on the connection (none: "Database") unless one
    // is open there; TransaccionIniciada takes the result. Nothing is shown.
    bool IniciarTransaccion(TZRBDatabase* TransDatabase = nullptr);
    // Commits; when a step of the transaction failed it rolls back instead,
    // with the warning "¡ La transacción no ha sido completada !. Inténtelo
    // de nuevo." and answers false. Both flags are cleared once the
    // transaction is over; a failed commit or rollback keeps them. Only a
    // transaction that IniciarTransaccion opened is committed: committing one
    // opened by other means stops a debug build (Q_ASSERT) and, in release,
    // is refused with a warning on the log (false, the transaction left to
    // its opener).
    bool FinalizarTransaccion(TZRBDatabase* TransDatabase = nullptr);
    // Rolls back without asking.
    bool FinalizarTransaccionSinCambiosSinConfirmar(TZRBDatabase* TransDatabase = nullptr);
    // Asks "¿Realmente desea finalizar la transacción sin grabar los
    // cambios realizados?" (default "NO"); on "SI" rolls back. False when
    // the answer is not "SI" (the transaction stays open) or the rollback
    // fails.
    bool FinalizarTransaccionSinCambios(TZRBDatabase* TransDatabase = nullptr);
    // Starts a transaction only when the flags show none open; otherwise
    // warns and answers false.
    bool IntentarIniciarTransaccionOK(TZRBDatabase* TransDatabase = nullptr);
    // Rolls back (with its warning) when a step failed, else commits.
    bool IntentarFinalizarTransaccionOK(TZRBDatabase* TransDatabase = nullptr);
    // True when no transaction is marked open. Otherwise a process that
    // started one did not finish it: the user is warned and it is rolled
    // back (never committed: its work may be half done), and the answer
    // is false.
    bool CheckHayTransaccionActivaNOK();
    bool TransaccionConErrores() const { return fContexto.TransaccionConErrores(); }
    void SetTransaccionConErrores(bool Valor) { fContexto.SetTransaccionConErrores(Valor); }
    void SetTransaccionIniciada(bool Valor) { fContexto.SetTransaccionIniciada(Valor); }

    // ---- Exceptions (TfGENEINIC_Excepciones.cpp) ----

    // The application's handler of an exception that no event handler
    // caught: TAplicacion::notify and EjecutarConGestionExcepciones call it.
    // The exception is told apart by its class (and, for an engine error,
    // by the error's class), never by its text; see TraducirExcepcion. An
    // abort (fw::dataset::EAbort) shows nothing. A warning goes through
    // MensajeAviso, an error through MensajeError (which ends the program),
    // and an error, or any exception when NivelCapturaIncidencias is
    // "Maximo", is recorded as an incident by the central data module when
    // it exists.
    void GestionExcepciones(QObject* Sender, std::exception_ptr E);

    // ---- Form set-up, aspect and translation (TfGENEINIC_Formularios.cpp,
    //      TfGENEINIC_Aspecto.cpp, TfGENEINIC_Traduccion.cpp) ----

    // A form is a fw::ui::TForm or a QDialog; the components it owns are its
    // named descendants in child order, depth first: Qt's own "qt_" parts
    // are left out (not what they hold), other forms with all they hold.
    static bool EsFormulario(const QObject* Componente);
    static QList<QObject*> ComponentesFormulario(const QObject* Raiz);

    // The fixed sequence of adjustments every form receives when it is
    // created: scaling, a fixed border pinned, the AI entry of the main
    // window, the context-menu button (popup "PopupMainMenu1" copying
    // "Ficha1", which begins with "Campos de Usuario"), real table names,
    // masks, administrator hints, the user's rights (TipoAccesoPrograma on
    // the caption: "Solo Lectura" makes the datasets read-only, "Ninguno"
    // closes the form), the standard handlers where the form and its tables
    // have none of their own, hidden fields, translated lists, owner-drawn
    // menus, the side-menu placing, hidden controls, translation, aspect.
    // Any other widget gets the steps that need no form; an object that is
    // no widget (a data module) nothing. Option: "ExcluirTLabelAutosize".
    void ConfigurarForm(QObject* Sender, const QString& Opciones);
    // Re-reads every open dataset the form owns: a keyed table back on its
    // key; with "Apertura/Cierre" a query is re-read and back on its row,
    // any other dataset closed and opened (errors ignored); otherwise the
    // others step forward and back.
    void RefrescarTablasForm(QObject* Sender, const QString& Modo = QString());
    void RefrescarTablasAplicacion();
    // The hidden controls (when the administrator mode is off and the
    // hidden-controls mode on), then the translation.
    void ConfigurarFormFinal(QObject* Componente);
    // Hides the controls, tab pages and grid columns of the user's
    // ControlesNoVisibles ("Form.Control", "Form.Grid.<Dataset><Field>").
    void ReasignaVisible(QObject* Componente);
    // Every keyed table and query of the component becomes read-only.
    void ReasignaSoloLectura(QObject* Componente);
    // The display mask for a field name: "Precio" mask 2, "Importe" mask 3,
    // then the fragments of lists 1 to 5, then "Total" mask 3, else mask 0.
    static QString ReasignaPlantilla(const QString& NombreCampo);
    // A dataset's fields get their masks by name (a placeholder "#,###.##",
    // or no format on a decimal field), time or date texts and the float
    // text, now and at every opening; a component with a DisplayFormat or
    // Mask property holding the placeholder gets the mask of its field.
    void ReasignaPlantillaComponente(QObject* Componente);
    void ReasignaPlantillaComponentes(QObject* Sender);
    // Administrator mode: every component's hint becomes "Form.Component".
    void ReasignaHint(QObject* Componente);
    // The long part of the hint of Sender (a control) as the main window's
    // caption.
    void ApplicationOnHint(QObject* Sender);
    // The side-menu mode places a form once, at its first activation, and
    // fires its published FormActivate.
    void OnFormActivateLateral(QObject* Sender);
    // A Qt property of exactly that name, or a member of that name that the
    // program's component classes have ("Visible", "Hint", "Caption",
    // "Font", "Color", "ReadOnly", "DataField", "TitleFont").
    static bool TienePropiedad(const QObject* Componente, const QString& Nombre);
    // Hides the data controls and grid columns of the user's hidden fields.
    static void OcultarCamposNoVisiblesUsuario(QObject* Componente);
    // Forms already placed by the side-menu mode.
    QStringList FormulariosPosicionados;
    // The user's setting of that name is "SI" (read at every form set-up).
    bool DesactivarPuntoPorComaDecimal = false;

    // Pixel values of the design resolution (96 DPI) at the magnification of
    // the custom visual mode, halves away from zero; with "AppliedDPI" in
    // Mode, a value of the user's applied resolution back to 96.
    static int ScaleValue(int Value, const QString& Mode = QString());
    static int UnscaleValue(int Value);
    // Scales a form in the custom visual mode (Factor and UseFontScale are
    // not used: the run's resolutions are). A form holding "QuickReport" is
    // left alone.
    void EscalaFormulario(QObject* AForm, int Factor = 0, bool UseFontScale = true);
    // The last step of every form's set-up: grids, fonts, colours, status
    // bars, read-only fields, theme icons.
    void ConfigurarAspecto(QObject* Sender);
    // The sub-menu of an entry drawn as the custom visual mode draws menus.
    void AsignarDrawItem(class QAction* MenuItem);
    // The height of a menu entry: "-" 8, "--" 4, any other 22 (at the design
    // resolution); and the line of the heavy separator "--".
    static void OnMeasureMenuItem(class QAction* Sender, int& Width, int& Height);
    static void OnDrawMenuItem(class QAction* Sender, class QPainter* ACanvas, const class QRect& ARect, bool Selected);
    // The panels of a status bar in the form's colour (the style's own in
    // the custom visual mode).
    void OnStatusBarDrawPanel(class QStatusBar* StatusBar);
    // Fires the form's published FormResize (Sender its active control).
    void OnFormResize(QObject* Sender);
    // Buttons: "pbx_" keeps its glyph, "pb_" shows none, any other name the
    // theme's icon of its name (enabled and disabled looks); then the icons
    // of the form's menu entries. Without icons in the theme the designed
    // ones stay.
    void AsignarIconosTema(QObject* Componente);
    void AsignarIconosMenu(class QAction* MenuItem);
    // The theme's icon sheet (16 x 16 tiles), its "Name=x,y" list and its
    // "CaptionPrefix=IconName" list of menu icons.
    static void SetIconosTema(const class QPixmap& Iconos, const QStringList& IconsList,
                              const QStringList& MenuIconsList);

    // Translates a form or any component tree (Idioma empty: the run's):
    // the form's caption into Idioma, the components' texts into the run's
    // language. Nothing without a language.
    void SetInternacionalizacion(QObject* Componente, const QString& Idioma = QString());
    // One published text ("Caption", "Hint", "ReportTitle") of every
    // component of Componente.
    void TraducirPropiedad(QObject* Componente, const QString& NombrePropiedad);
    // Draws item Index of a combo box or list box translated (each
    // ";"-separated part); nothing for any other control.
    void OnDrawItemStandard(class QWidget* Control, int Index, const class QRect& Rect, class QPainter* Canvas);
    // The run's language: the command line's "T=", else the data layer's.
    static QString IdiomaEjecucion();

private:
    // ConfigurarForm; false when the user's rights closed the form.
    bool ConfigurarFormulario(QObject* Sender, const QString& Opciones);
    void CrearMenuContextual(class QWidget* Form, class QWidget* PanelControl);
    void AsignarListasTraducidas(QObject* Componente);
    void ReasignaPlantillaCampos(fw::dataset::TDataSet* DataSet);
    void ReasignarOcultosTrasApertura(QObject* Form);

public:
    // ---- Standard keyboard handlers (TfGENEINIC_Teclado.cpp) ----

    // The program's key map for every form (Sender is the form). Key may be
    // changed (Enter into Tab) or cleared.
    void FormKeyDownStandard(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift,
                             const QString& Parametros = QString(), const QString& Opciones = QString());
    void FormKeyPressStandard(QObject* Sender, QChar& Key, const QString& Parametros = QString(),
                              const QString& Opciones = QString());
    // Gives a form both standard handlers (nothing happens while the
    // program's services do not exist).
    static void AsignarTecladoEstandar(fw::ui::TForm& Form);
    // The characters typed without modifiers, words separated by "|".
    QString BufferFormKeyDown;
    // The last key-down the key map saw, as a virtual-key code (letters and
    // digits as their characters, F1 = 112, the keypad's decimal key 110).
    int UltimaTeclaPulsada = 0;
    bool ListadoCancelado = false;
    bool EnterComoTabulador = true;
    // The virtual-key code of a key (0 for a key without one).
    static int CodigoTeclaVirtual(int Key, Qt::KeyboardModifiers Shift);

    // Calling a published handler by name (a Q_INVOKABLE method with no
    // argument or one QObject*, the name compared without regard to case).
    // EjecutarMetodoPublicado swallows what the handler throws (false then,
    // and false when there is no such handler); EjecutarMetodo lets it
    // travel and passes no Sender.
    static bool EjecutarMetodoPublicado(QObject* Objeto, const QString& Nombre, QObject* Sender);
    static void EjecutarMetodo(QObject* Objeto, const QString& Nombre);
    static bool ExisteMetodo(const QObject* Objeto, const QString& Nombre);
    // Triggers Item, or the first of its sub-items (depth first), whose
    // shortcut is Atajo and which is enabled and visible.
    static bool EjecutarShortCutMenu(class QAction* Item, const class QKeySequence& Atajo);
    // The double click of a plain edit: the search table kept for the
    // control (or chosen now) fills it.
    void OnDblClick(QObject* Sender);
    // The context-menu button of a form: its popup, items shown and enabled
    // as those of the form's "Ficha1".
    void MostrarMenuContextual(QObject* Sender);
    void ConsultarIAClick(QObject* Sender);
    // The user-defined fields of the record of the form's grid or main data
    // source (the form is Sender's, Sender itself or the holder of a menu
    // entry).
    void CamposUsuarioClick(QObject* Sender);
    // Starts the internal messaging program (INI switch
    // MensajeriaInternaActivada) with the user's code, "Indefinida" and the
    // words of Parametros as its arguments; never through a shell and with
    // no password. Nothing is awaited or reported.
    void AccesoMensajeriaInterna(const QString& Parametros);
    // The program started by AccesoMensajeriaInterna, in the working folder.
    static QString ProgramaMensajeriaInterna();
    // Actual, CR LF, Texto (either alone when the other is empty), one final
    // CR LF taken off, blanks and control characters trimmed.
    static QString AnexarTexto(const QString& Texto, const QString& Actual);

    // The drill-down map (Ctrl+Q): Key=Target lines in file order, built from
    // FORGKEYS.TXT and then FORGKEYS.ESP of the working folder (a file that
    // is not there is taken from the structure folder, where the installation
    // ships it; none: no lines). Loaded on first use unless loaded before.
    QStringList MapaClavesFormularios;
    bool MapaClavesFormulariosCargado = false;
    void CargarFORGKEYS();
    // The target of the first line whose key is Clave (case-insensitive).
    QString ValorMapaClavesFormularios(const QString& Clave);

    // Controls hidden in administrator mode (F8): "Form.Control" or
    // "Form.Grid.Field", sorted without regard to case, each once.
    QStringList ListaControlesNoVisibles;
    void AgregarControlNoVisible(const QString& Entrada);

    // ---- User menu personalisation (TfGENEINIC_MenuUsuario.cpp) ----

    // Rebuilds the user's entries (Tag 100) of the menu bar: the stored SQL
    // queries under "Adicional1", the custom-report designer and the custom
    // reports under "Informes1", for the logged-in user and the application
    // Aplicacion (the main window passes its title).
    void PersonalizarMenuUsuario(const QString& CodUsuario, const QString& Aplicacion, class QMenuBar* MenuPrincipal);
    void ItemMenuUsuarioOnClick(QObject* Sender);
    void ItemConfiguracionInformesPersonalizadosOnClick(QObject* Sender);
    // The report the custom-report runner runs when it is created.
    static inline QString InformePersonalizadoSolicitado;
    static constexpr int TagEntradaUsuario = 100;

    // ---- Application closing and idle supervision (TfGENEINIC_Cierre.cpp) ----

    // Frees the company-dependent forms (every form but the main window and
    // the general "fGE…" ones, of which a few named ones go too) and every
    // data module. False, with nothing freed past it, when a form refuses
    // to close.
    bool CierraFormsAplicacion();
    // The main window's closing steps: an open transaction is rolled back,
    // "Close" is recorded for the open forms, and in administrator mode the
    // hidden-control list may be handed to users.
    void FormCloseMenu(class QWidget* Form, QObject* Sender);
    // What counts as the user's activity (UltimaActividad := now).
    void OnMouseMoveStandard(QObject* Sender);
    void OnKeyUpStandard(QObject* Sender);
    // The idle minutes of TiempoForzarTerminacionAplicacion; 0 (no idle
    // end) for an empty, non-numeric or non-positive value.
    static int MinutosTerminacionAplicacion(const QString& Valor);
    // Makes TimerAplicacion (15 s) and starts it when the setting gives
    // idle minutes. Calling it again reads the setting again.
    void IniciarSupervisionInactividad();
    // The timer's tick: past the idle minutes, the timer stops and the
    // program ends through the main window's normal close, no box waiting
    // for an answer (the program ends even when the close is refused).
    // Nobody confirmed what the windows hold in edit: it is cancelled.
    void TimerAplicacionTimer(QObject* Sender = nullptr);
    // True while the idle end closes the windows: the standard close
    // cancels every record left in edit instead of storing it.
    bool CierrePorInactividad = false;
    class QTimer* TimerAplicacion = nullptr;
    static constexpr int IntervaloTimerAplicacion = 15000;
    // The application-wide hook the main window installs: activity, F1 in
    // the side-menu mode, Alt+F11, release of forms. True: handled.
    bool ApplicationOnMessage(QObject* Receptor, class QEvent* Evento);
    // "Auto" interface mode: every MDI child but the newest (and the AI
    // assistant's window) is minimised.
    void MinimizarFormulariosHijos();
    void AceptarFormularioPestanas(QObject* Sender, class QWidget* Form, bool& Accept);
    void ActivarBarraPestanas(QObject* Sender);

    // ---- Standard dataset and grid handlers (TfGENEINIC_Manejadores.cpp) ----

    // The time of the user's last save or delete request; the idle end
    // counts from it.
    QDateTime UltimaActividad = QDateTime::currentDateTime();

    // AfterPost of every keyed table and query of a form: notes the
    // activity, then asks for the record's user fields (general parameter
    // SolicitarCamposUsuario "SI") and, for a keyed table, for the document
    // responsibility of a record that has none yet (INI switch
    // ResponsabilidadDocumentalActivada). Neither is asked in the form
    // "fFACTFAC3" nor for a table of the general database.
    void DataSetAfterPostStandard(fw::dataset::TDataSet& DataSet);
    // BeforeDelete of every keyed table: notes the activity and, for a
    // table of a company database, applies the print control to a printed
    // document: "Bloqueo" refuses with a warning, "Advertencia" asks
    // (default "NO"); a refusal is a silent abort (fw::dataset::EAbort). The
    // rows that hang on the record are not touched here: they go with it,
    // in the same transaction, through EliminarRegistroStandard.
    void DataSetBeforeDeleteStandard(fw::dataset::TDataSet& DataSet);
    // How every form deletes its current record (Eliminar1Click and the
    // like). A keyed table of a company database loses the record and then
    // what hangs on it (responsibility, attachments, contacts, relations…)
    // in one transaction (TModuloDatos::EliminarRegistroYAsociados): when
    // anything fails nothing is deleted. Its BeforeDelete handlers run as
    // for Delete, so the print control refuses here too. Any other dataset
    // is deleted as it is. Like Delete it throws fw::dataset::EAbort when a
    // handler refused (its message already shown) and an error
    // (fw::dataset::TDataSetError) when the delete failed.
    void EliminarRegistroStandard(fw::dataset::TDataSet& DataSet);
    // The print control in force for the documents of a table: "Ninguno",
    // or a text containing "Bloqueo" or "Advertencia". Under a "Por Impreso"
    // setting it is the control of the print template last used for the
    // table ("Por Defecto": the setting's fallback in parentheses).
    QString GetControlImpresionEfectivo(const QString& NombreTabla);
    // AfterScroll of a form's main table: an open electronic-documentation
    // window ("fGENEDOCE") follows the record (the owner's
    // DocumentacionElectronica1Click, Sender its DocumentacionElectronica1).
    void TablaAfterScroll(fw::dataset::TDataSet& DataSet);

    // The filter by the value of a cell, for the grid pop-up entries
    // FiltrarRegistrosporValorIgualA ("="), FiltrarRegistrosporContieneA
    // (contains, text and memo fields only), FiltrarRegistrosporValorDesde
    // (">=") and any other (the "Hasta" entry, "<="), told apart by Sender's
    // name. The field is "Campo=" of Opciones, else the one the user picks
    // when the grid has no current cell, else the current cell's. The value
    // asked for becomes a literal of the field's type (texts quoted, LIKE
    // wildcards escaped; a float field a band of ±0.1), never SQL; the
    // condition is added with " AND " to the table's user filter (Filter of
    // another dataset) and filtering is switched on. True when applied;
    // false when the dataset is editing, the field is calculated, or the
    // user gives nothing; a failure warns "¡No ha sido posible filtrar
    // registros! Motivo: …" and leaves the filter as it was.
    bool FiltrarRegistrosporValorClick(QObject* Sender, fw::ui::TDBGrid* DBGrid, const QString& Opciones = QString());
    // The entry "Filtrar Registros por Valor Contiene a..." (Sender): fires
    // its form's FiltrarRegistrosporValorClick with the entry as Sender.
    void FiltrarRegistrosporContieneAClick(QObject* Sender);

    // The memo markers of grid cells: in the cell of a memo field, " ->" in
    // red when the memo holds text and " ..." in ColorActual when it is
    // empty, at the cell's left, 2 pixels below its top, clipped to the
    // cell. False (nothing drawn) for any other field.
    static bool DBGridDrawColumnCellStandard(class QPainter* Canvas, const class QRect& Rect,
                                             const fw::dataset::TField* Campo, const QString& TextoCelda,
                                             const class QColor& ColorActual);
    // Makes the grid draw its memo cells so (the rest as before); doing it
    // again changes nothing.
    static void AsignarDBGridDrawColumnCellStandard(fw::ui::TDBGrid* Grid);
    // OnGetText of float fields: the value (0 for an infinite or
    // not-a-number one) with the field's display format, or numeric
    // template 0 when it has none.
    static void OnGetTextFloat(fw::dataset::TField& Sender, QString& Text, bool DisplayText);

    // The close guard of every form: when some dataset of the form is
    // editing or inserting, asks "Hay registros de … cuya grabación no ha
    // sido confirmada. ¿Desea cancelar la grabación?" (default "NO"). "SI"
    // cancels them all; otherwise each is posted, except one whose first
    // field is empty, which is cancelled. A post that fails is shown, its
    // dataset left as it was, and the close refused (CanClose false).
    void FormCloseQueryStandard(QObject* Sender, bool& CanClose);

    // The page header of a listing, as its BeforePrint sees it: the memo of
    // restrictions, the band's height and the labels' tops (pixels).
    struct TEtiquetaCabecera {
        QString Nombre;
        int Top = 0;
    };
    struct TCabeceraListado {
        bool Apaisado = false; // landscape page
        QString MemoRestricciones; // the memo's text
        bool MemoRestriccionesEnabled = false;
        int MemoRestriccionesHeight = 0;
        int Height = 0;
        QList<TEtiquetaCabecera> Etiquetas;
    };
    // What the listing sets before it prints: each header label's designed
    // top ("Nombre=Top" lines), the header's designed height, and whether
    // the restrictions are still to be printed (the first page only).
    QString PosicionesEtiquetasCabecera;
    int AlturaCabeceraBase = 0;
    bool ImprimirRestricciones = false;
    // BeforePrint of a listing's page header: the restrictions block (its
    // title "RESTRICCIONES Y OPCIONES DEL LISTADO: " put in front) on the
    // first page, the labels below it; later pages at the designed layout.
    void PageHeaderBeforePrint(TCabeceraListado& Sender, bool& PrintBand);
    // The same on a report's page header band: its memo
    // "MemoRestricciones" and its labels (fixed texts and run data) are the
    // ones moved; the page's orientation says how long a line is.
    void PageHeaderBeforePrint(fw::report::TQRBand& Sender, bool& PrintBand);

    // ---- Band reports: print parameters and the company logo (TfGENEINIC_Informes.cpp) ----
    // The general print parameters on a report, re-read first: the left
    // margin (when not 0), the shading scheme of TipoCombinacionTramas
    // ("Standard", "Basica", "Combinada", "Blanco y Negro") over white
    // headings and silver bands, and the compression of positions and widths
    // (FCompresionListados), font sizes (FCompresionTLetraListados) and the
    // font face (TipoLetraListados). The logo "TituloLogotipoEmpresa" stops
    // stretching until AsignarLogoEmpresa fits it. Never raises.
    void AplicarParametrosQuickReport(QObject* Sender, fw::report::TQuickRep* QuickReport);
    // The company logo file into a report image, fitted on white to the
    // image's proportions and centred, then stretched; a missing file leaves
    // the image as it was.
    static void AsignarLogoEmpresa(fw::report::TQRImage* Imagen, const QString& Path);

    // A tree node's path: the texts from the root down to it, joined by "\".
    static QString DesarrolloCompletoNodo(const class QTreeWidgetItem* Nodo);
    // The first node, in the tree's order from the top, whose text is
    // exactly Texto; nullptr when none is.
    static class QTreeWidgetItem* GetNodoTreeView(const class QTreeWidget* TreeView, const QString& Texto);

    // ---- What the user is told about a record (TfGENEINIC_Visores.cpp) ----
    // Every field of the record with its value, read-only, in the field
    // viewer "Visor de Campos" (Ctrl+Z): a field hidden from the user keeps
    // an empty row, a time of day shows as a time, a memo on one line.
    void VisualizarCamposRegistro(fw::dataset::TDataSet* Tabla);
    // The user-defined fields (CAMPOUSR) of the record's table, for editing
    // ("Introducción de Campos de Usuario"); "&Grabar" writes them to the
    // record found by its primary key. Nothing when the table has none.
    void VisualizarCamposUsuarioRegistro(fw::dataset::TDataSet* Tabla);
    // The record's access history from REGACCES, newest first, in the list
    // dialog (Ctrl+A); only while RegistroAccesosActivado is on.
    void VisualizarHistorialRegistroAccesos(fw::dataset::TDataSet* Tabla);

    // The viewers the after-post prompts open in place of the common ones
    // (a test's double, or a unit that builds its own); while one is unset
    // the user-fields prompt opens VisualizarCamposUsuarioRegistro and the
    // document-responsibility prompt tells the user the option is not
    // available yet.
    using TVisorRegistro = std::function<void(fw::dataset::TDataSet& DataSet)>;
    TVisorRegistro VisorCamposUsuarioRegistro;
    TVisorRegistro VisorResponsabilidadDocumental;
    // The document responsibility of the table's current record
    // (TfGENERESP): only while the INI switch ResponsabilidadDocumentalActivada
    // is "SI" and CONFRESP configures the table (TfGENEINIC_Responsabilidad.cpp).
    // What Ctrl+R and the after-post prompt open while no other viewer is set.
    void VisualizarResponsabilidadDocumental(class TZRBTable* Tabla);

    // ---- Messages: the message service under this object's names ----

    void Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta, const QString& ValorDefecto);
    void InicializarListaMensajes(const QString& Modo);
    void SetGradoSilencioProceso(const QString& Grado, const QString& Opciones = QString());
    QString GradoSilencioProceso() const;
    QString MensajeProceso() const;
    void ShowMessage(const QString& Msg, const QString& Opciones = QString());
    void MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje, const QString& Valor);

    // ---- What the data context holds, under this object's names ----

    QObject* Propietario() { return this; }
    TZRBDatabase* Database() { return fDatabase; }
    TZRBDatabase* DatabaseGeneral() { return fDatabaseGeneral; }
    TZRBDatabase* DatabaseAlt() { return fDatabaseAlt; }
    int CodigoEmpresaActual() const { return fContexto.CodigoEmpresaActual(); }
    QString CodigoUsuarioActual() const { return fContexto.CodigoUsuarioActual(); }
    qint64 NumeroProcesoServidor() const { return fContexto.NumeroProcesoServidor(); }
    // By the error's class, whatever the engine's wording.
    bool EsErrorTablaInexistente(const fw::db::TDbError& Error) const { return ::EsErrorTablaInexistente(Error); }
    // The data layer's creation of a missing table (TContextoDatos).
    bool CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase, const QString& ArchivoCfg,
                         int CodEmpresa)
    {
        return fContexto.CreacionTablaOK(NombreTabla, NombreDatabase, ArchivoCfg, CodEmpresa);
    }
    bool TransaccionIniciada() const { return fContexto.TransaccionIniciada(); }
    // Only while a transaction is open; it is rolled back at its end.
    void MarcarTransaccionConErrores() { fContexto.MarcarTransaccionConErrores(); }

    // ---- Dialogs (TfGENEINIC_Dialogos.cpp) ----

    // The option selection dialog (TfGENESELE). Parametros, lines Key=Value:
    // Titulo, Descripcion, Modo ("Multiple"), Font ("Normal"), Opciones
    // ("MenuOFF", "Ordenada", "AccionCancelarON"), Formato (left, top, width,
    // height; each integer replaces the kept value). Datos: one item per
    // line, a "*" marks an item that starts selected (the first "*" is not
    // shown). After OK the selected items in list order joined by CR LF;
    // after cancel "" ("Cancelar" with "AccionCancelarON").
    QString SeleccionOpciones(const QString& Parametros, const QString& Datos);
    // The one-record field editor in the field viewer. Parametros: Titulo,
    // Opciones, DefinicionCampos (items "Name,Type,,,Table,A/B/C,Options"
    // separated by ";" or line breaks). Datos: one value per line. After
    // "&Grabar" one "Name=Value" line per field, each ended by CR LF; after
    // cancel "".
    QString MantenimientoRegistro(const QString& Parametros, const QString& Datos);
    // The text editor (TfGENETEXT). Parametros: Titulo, Formato (as above).
    // After OK the edited text (lines joined by CR LF); after cancel Texto.
    QString EditarTexto(const QString& Parametros, const QString& Texto);
    // The two-list exchanger (TfGENEXLIS). Parametros: Titulo, TituloListaA,
    // TituloListaB, Formato (width, height). After OK both lists take the
    // dialog's items, each line ended by CR LF; after cancel both stay.
    void IntercambiarListas(const QString& Parametros, QString& ListaA, QString& ListaB);
    // The search-and-select list (TfGENEBOPC). Parametros: Titulo, Formato
    // (width, height). The chosen option, or "" when cancelled.
    QString BuscarYSeleccionarOpcion(const QString& Parametros, const QString& Lista);
    // Shows a form of the dialogs as a modal window and returns once it is
    // closed. Responder, when set, plays the user on the shown form instead
    // of waiting; a form it leaves open is closed afterwards (through its
    // close handlers). With no user to answer (no screen) and no responder
    // the form is closed at once, as with Esc.
    static void MostrarModal(class QWidget& Form, const std::function<void()>& Responder);
    // The field viewer in its data-entry mode ("VisorAgregarDatos"), shown
    // through this responder when set: it gets the prepared viewer
    // (components "StringGrid", "pbGrabar", "pbCancelar") and returns the
    // modal result (1 saved, 2 cancelled).
    using TResponderVisorAgregarDatos = std::function<int(class QWidget& Visor)>;
    static void SetResponderVisorAgregarDatos(TResponderVisorAgregarDatos Responder);

    // ---- The list dialog and the from-to dialog (TfGENEINIC_Listas.cpp) ----

    // The list dialog (TfGENEMLIS) over a temporary table of its own.
    // Parametros: Titulo, Formato (left, top, width, height), Modo
    // ("Consulta", "Eliminar", "Sin Seleccion"), NumeroCampos,
    // DefinicionCampos (items "Name,Type,Size,Marks,Rule,,Table" separated
    // by ";"), CamposTotalizadores, Opciones ("NoRedimensionarGrid",
    // "Multiseleccion", "ActivarKeyPadEnPantalla", "NoPermitirInsercion").
    // Datos: one row a line, values separated by "|" ("·" a line break in a
    // memo). The answer: the rows the mode and the close give, values
    // joined by "|", rows by CR LF, no CR LF after the last.
    QString MantenimientoLista(const QString& Parametros, const QString& Datos);
    // The from-to dialog: the list dialog over one row per field of
    // DefinicionCampos with its from and to values. Datos: per field
    // "from|to|lower|upper". After OK the rows as "from|to|lower|upper",
    // each line ended by CR LF; after cancel "Cancelar" and the lines given.
    QString SeleccionDesdeHasta(const QString& Parametros, const QString& Datos);

    // ---- The calculator and the on-screen keypad (TfGENEINIC_Calculadora.cpp) ----

    // Shows the calculator (one for the whole run) with ValorPorDefecto on
    // its display; the number it shows once closed.
    double Calculadora(double ValorPorDefecto);
    class TfGENECALC* FormularioCalculadora();
    // The touch-screen switch: "NO" for the whole run, so the on-screen
    // keypad is never shown.
    static inline const QString ModoPantallaTactil = QStringLiteral("NO");
    // Asks for the on-screen keypad beside ParentForm ("Posicion=Derecha"):
    // the timer fires once and, with ModoPantallaTactil "NO", shows nothing.
    void ActivarKeyPad(class QWidget* ParentForm, const QString& Opciones);
    void DesactivarKeyPad();
    void TimerKeyPadTimer(QObject* Sender = nullptr);
    class QTimer* TimerKeyPad = nullptr;
    QPointer<class QWidget> KeyPadParentForm;
    QString KeyPadOpciones;

    // The Boyer-Moore replacement of the helpers (StringReplaceBoyerMoore),
    // under this object's name. Opciones is not read.
    static QString StringReplaceBoyerMoore(const QString& aSourceString, const QString& aFindString,
                                           const QString& aReplaceString, int Flags,
                                           const QString& Opciones = QString());
    // ---- Browser, dashboard, diagnosis, release notes (TfGENEINIC_Web.cpp) ----

    // Shows an HTML text in a browser: the text is written (UTF-8) to this
    // run's page file in the run's private temporary folder, named after
    // this object's temporary name with ".html", and the browser goes to
    // it. Nothing without a browser.
    void MostrarTextoEnWebBrowser(const QString& Texto, class TWebBrowser* WebBrowser);
    // An empty page, then 100 ms with the messages processed.
    void NavegarAPaginaEnBlanco(class TWebBrowser* WebBrowser);
    // The page file MostrarTextoEnWebBrowser writes.
    QString ArchivoTextoWebBrowser();
    // "Explorador Web" on URL, modal; without "Interactivo" in Opciones
    // the address bar is hidden.
    void ShowWebBrowser(const QString& URL, const QString& Opciones);
    // The menu "Mi Dashboard" under "&Aplicación" of Principal (built once)
    // and the dashboard. Inicio: the start state of the user's section
    // (SituacionInicialMiDashboard) decides: "Desactivado" (the default)
    // nothing, "Activado" the menu and the dashboard, "Minimizado" the
    // dashboard minimised, "Oculto" the menu only. Otherwise (the entry
    // "Abrir Mi Dashboard") every entry is enabled and the dashboard opens.
    void AbrirMiDashboard(class QMainWindow* Principal, bool Inicio);
    // The installation check (TfGENEDIAG) of the sections named in
    // Opciones; true when nothing was found.
    bool DiagnosticoInstalacionOK(const QString& Opciones);
    // The checks of the start, unless DesactivarDiagnostico is "SI".
    void DiagnosticoArranque();
    // Opens the release notes ("Lo Nuevo de <product> <release>.pdf" in the
    // program's folder) with the desktop's program; a file that cannot be
    // opened warns "¡No se puede abrir el archivo con Adobe Reader!.".
    void VerLoNuevoDe(const QString& Parametros);
    static QString ArchivoLoNuevoDe();
    // Nothing is sent: the answer is always empty.
    QString ObtenerRespuestaWebZRB(const QString& Peticion);

    // ---- E-mail (TfGENEINIC_Correo.cpp; the work is TCorreoElectronico's) ----

    // The common sending routine: configuration text, recipients (";"),
    // subject, body, attachments ("|"), the error text, other data
    // (Name=Value lines) and options. True when the message went out or was
    // handed to the mail client; ErrorEnvio says why not.
    bool EnviarEMail(const QString& ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                     const QString& Texto, const QString& ArchivoAdjunto, QString& ErrorEnvio,
                     const QString& OtrosDatos, const QString& Opciones);
    bool EnviarEMail(const QString& ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                     const QString& Texto, const QString& ArchivoAdjunto, const QString& OtrosDatos,
                     const QString& Opciones);
    // One business document by mail (Datos: Modo, Destinatario,
    // CodigoDestinatario, Documento, TipoDocumento, NumeroDocumento,
    // FechaDocumento, ArchivoTemporal lines).
    bool EnviarEMail(const QString& Datos, QString& ErrorEnvio, const QString& OtrosDatos, const QString& Opciones);
    bool EnviarEMail(const QString& Datos, const QString& OtrosDatos, const QString& Opciones);
    bool EnviarEMailIndy(const QString& ConfiguracionSMTP, const QString& DireccionEMail, const QString& Asunto,
                         const QString& Texto, const QString& ArchivosAdjuntos, const QString& EMailDestinatarioCC);
    bool EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail, const QString& Asunto,
                            const QString& Texto, const QString& ArchivosAdjuntos,
                            const QString& EMailDestinatarioCC, bool EsMasivo);
    bool EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail, const QString& Asunto,
                            const QString& Texto, const QString& ArchivosAdjuntos,
                            const QString& EMailDestinatarioCC, const QString& EMailDestinatarioBCC, bool EsMasivo);
    int EnviarEMailMAPI(const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                        const QString& NombreRemitente, const QString& EMailRemitente,
                        const QString& NombreDestinatario, const QString& EMailDestinatario,
                        const QString& NombreDestinatarioCC, const QString& EMailDestinatarioCC,
                        const QString& Opciones);

    // ---- Side menu, favourites and menu search (TfGENEINIC_MenuLateral.cpp) ----

    // Builds the side panel "PanelGroupBarMenu" on the main window once:
    // its tool bar (pbConfigurar, pbExpandir, pbCompactar, pbBuscar,
    // pbConmutarMenu), the menu's group bar and the favourites' bar.
    void CreacionMenuLateral(class QMainWindow* Principal);
    // In the "Lateral" mode: the groups of the menu (one per top menu but
    // separators and "&Ventana"; "Procesos" closed), the favourites group
    // of this program and company, and the bar to show.
    void RebuildMainMenu(class QMenuBar* Menu = nullptr);
    // The caption paths (without "&") of every leaf of the menu that the
    // user may search or pick as favourite.
    static QStringList ListarOpcionesMenu(class QMenuBar* Menu);
    // The favourites section of this program and company
    // ("<executable>_<company>") and its lines in the user's setting.
    QString SeccionFavoritos() const;
    QStringList LeerFavoritos() const;
    void GrabarFavoritos(const QStringList& Favoritos);
    // "Configurar Favoritos": the list exchanger between the menu's
    // options and the favourites, saved for the user.
    Q_INVOKABLE void ConfigurarFavoritos(QObject* Sender = nullptr);
    // The menu search (Alt+F11 and "pbBuscar").
    Q_INVOKABLE void pbBuscarOpcionMenu(QObject* Sender);
    Q_INVOKABLE void pbExpandirClick(QObject* Sender);
    Q_INVOKABLE void pbCompactarClick(QObject* Sender);
    Q_INVOKABLE void pbConmutarMenuClick(QObject* Sender);
    // Equal ignoring case and accents.
    static bool MismoTextoSinAcentos(const QString& A, const QString& B);

    // ---- Shell utilities: backups, tax ids, texts, XML, system (TfGENEINIC_CopiaSeguridad.cpp,
    //      TfGENEINIC_Utilidades*.cpp) ----

    // A copy of a logical database of this installation (empty: the current
    // company's) into Carpeta (empty: asked with "Seleccione la carpeta
    // destino para la Copia de Seguridad") as "dbb_<database>_<yyyymmddhhnnss>.bak",
    // under the progress window "Copia de Seguridad de la Base de Datos".
    // False when the folder choice is cancelled; a name that is no logical
    // database of the installation, or a failed copy, throws
    // fw::db::TDbException once the progress window is closed.
    bool DoBackupBaseDatos(const QString& NombreBaseDatos = QString(), const QString& Carpeta = QString());
    // Puts such a copy back onto a logical database of this installation
    // (empty: the current company's; the file, when empty, asked with
    // "Seleccione el archivo de backup para restaurar"), under the progress
    // window "Restauración de la Copia de Seguridad de la Base de Datos".
    // False when the file choice is cancelled; a failure throws as above and
    // leaves the database as it was.
    bool DoRestoreBaseDatos(const QString& NombreBaseDatos = QString(), const QString& NombreArchivoBackup = QString());
    static QString NombreArchivoBackup(const QString& Carpeta, const QString& NombreBaseDatos, const QDateTime& Momento);

    // Spanish tax identifiers (TIdentificadoresFiscales): a DNI, a personal
    // NIF, a CIF or NIE, and the digits of a text with their check letter.
    static bool EsDNIValido(const QString& DNI);
    static bool EsNIFValido(const QString& NIF);
    static bool EsCIFValido(const QString& CIF);
    static QString CalcularNIF(const QString& NIF);

    // The program's text scrambler (three decimal digits a character, or
    // hexadecimal with "HEX"): kept for programs and settings that speak its
    // format; it protects nothing, so no secret is ever kept with it.
    static QString EncriptarTextoZRB(const QString& Texto, const QString& Opciones = QString());
    // The path, or for a path on a network share (a CIFS mount) the
    // share's own form "//server/share/rest".
    static QString GetUNCName(const QString& LocalPath);
    // The same against a mount table in the form of /proc/self/mounts.
    static QString NombreUNCEnMontajes(const QString& LocalPath, const QByteArray& Montajes);
    // The first network adapter's address as six pairs of hexadecimal digits
    // joined by "-"; empty when there is none. With "SinSeparadores" the
    // dashes go, and no adapter gives "000000000000".
    static QString GetMACAddress(const QString& Opciones = QString());
    static QString DireccionMAC(const QStringList& DireccionesAdaptadores, const QString& Opciones);
    // Starts a program (helpers' EjecutarPrograma) with the window mode of
    // Modo; its failure is told unless Modo holds "SinMensaje".
    static void ExecuteWindowsProgram(const QString& Programa, const QString& Modo);
    // The name of the first line of the program map whose number (0 when it
    // is not a number) is Id; empty when none.
    QString GetEntradaRAVAVUMAP(int Id) const;

    // HTML into plain text: line breaks for breaks and rules, blocks,
    // scripts, styles and tags away, entities decoded, blanks folded.
    static QString HtmlToText(const QString& Html);
    // A file as standard Base64 text, a CR LF after every 76 characters;
    // a missing file throws EArchivoNoEncontrado "No se encuentra el
    // archivo: <name>".
    static QString ImagenAStringBase64(const QString& NombreArchivo);
    // The prefix a text declares for a namespace location ("" for the
    // default namespace or none).
    static QString GetXMLNameSpace(const QString& Texto, const QString& UniversalLocation,
                                   const QString& Opciones = QString());
    // The text wrapped by the tags of its attributes ("Negrita",
    // "Color=Rojo"…), in list order; unknown attributes are left out.
    static QString FmtTextoHTML(const QString& Atributos, const QString& Texto);
    // The HTML page of a list of lines marked "$Error$ " and "$Warning$ "
    // (each distinct line once, texts escaped), and the detail viewer
    // showing it.
    static QString PaginaListaErrores(const QString& ListaErrores, const QString& Titulo);
    static void VerDetalleListaErrores(const QString& ListaErrores, const QString& Titulo);
    // XML values by a dotted element path (TfGENEINIC_XML.cpp). The records
    // of the element path, one a line, each field followed by
    // SeparadorCampo, its Name=Value pairs by SeparadorAtributo, line breaks
    // inside a value as SeparadorCRLF: three characters the text does not
    // hold. The document comes from the file when one is named. A text that
    // is not well-formed, or declares a DTD, throws EErrorXML.
    static QString GetAtributosEtiquetaXML(const QString& NombreArchivoXML, const QString& TextoXML,
                                           const QString& FullQualyfiedTagName, QString& SeparadorAtributo,
                                    QString& SeparadorCampo, QString& SeparadorCRLF);
    // One value: Atributo (an attribute's name, or "Texto"/"CData") of the
    // first field of the first record; or, with MatchCampo, of the first
    // field "MatchCampo:" of the first record that holds every "|" piece of
    // MatchAtributo (or is record MatchRegistro, from 1).
    static QString GetValorAtributoXML(const QString& NombreArchivoXML, const QString& TextoXML, const QString& Etiqueta,
                                const QString& Atributo, const QString& MatchCampo = QString(),
                                const QString& MatchAtributo = QString(), int MatchRegistro = 0);
    // The bracketed section names of a text, one a line, without brackets.
    static QString GetSeccionesTexto(const QString& Texto);
    // Printing helpers (TfGENEINIC_Impresion.cpp). The print template of a
    // document type the user picks ("Seleccione el impreso"), with the
    // printer kept for it on this workstation (QMIMPRES), or the one chosen
    // in the print dialog: "code|printer"; "Cancelar" when either choice is
    // cancelled.
    static QString SeleccionarImpreso(const QString& TipoDocumento);
    // A tree printed as text (an empty line before every root; five blanks a
    // level, " - " and the text, "|" shown as ", "), or the picture of its
    // visible area on one page when the user answers so.
    static void ImprimirTreeView(class QTreeWidget* TreeView, const QString& Parametros);
    static QString TextoImprimirTreeView(const class QTreeWidget* TreeView);
    // Selects the first node whose text equals Texto, else starts with it,
    // else holds it (case ignored); false and nothing changed when none does.
    static bool BuscarNodoTreeView(class QTreeWidget* TW, const QString& Texto);
    static void SetStandardMargins(class QMargins& Margins);
    // Nothing to register on this system: these do nothing.
    static void RegistrarBrowser();
    static void RegistrarLibreriaCAPICOM();
    static void RegistrarLibreriaTalvenERPnet();
    // A pop-up menu at the control's bottom-left corner.
    static void ShowPopUpMenu(class QMenu* PopUpMenu, class QWidget* Control, const QString& Opciones = QString());
    // Stops (true) or resumes (false, repainted at once) the control's drawing.
    static void LockControl(class QWidget* C, bool Lock);

    // ---- Documents, help videos and dictation (TfGENEINIC_Documentos.cpp) ----

    // Prints a PDF file page by page, one print job a page, each page over
    // the printer's whole sheet and turned a quarter clockwise when it is
    // wider than tall. NombreImpresora names the printer (the default one
    // when no printer has that name); empty asks the print dialog, and a
    // cancelled dialog prints nothing. On a PDF-file printer each job is a
    // file of its own: the first the printer's file, the next ones that name
    // with "-<page>" before its extension; their text stays text. A file
    // that cannot be read throws std::runtime_error with the reason.
    static void ImprimirPDF(const QString& NombreArchivo, const QString& NombreImpresora);
    // The file the job of page Pagina (from 1) of a PDF-file printer writes.
    static QString ArchivoTrabajoImpresionPDF(const QString& ArchivoImpresora, int Pagina);
    // The page rectangle a rich text is printed in on Impresora: margins in
    // centimetres with "Centimeters", in inches with anything else, less
    // the printer's physical offsets. An empty MeasurementType leaves the
    // rectangle as it is. Always true.
    static bool SetRichEditPageRect(class QRect& PageRect, const class QPrinter& Impresora, double RTLeftMargin,
                                    double RTRightMargin, double RTTopMargin, double RTBottomMargin,
                                    const QString& MeasurementType);
    // The content of an RTF file read as plain text (its codes not
    // interpreted), through a work file of the private temporary folder that
    // is deleted whatever happens; a file that cannot be read throws.
    static QString GetTextFromRTFDocument(const QString& FullPathDocumento);
    // The page shown in the browser printed after the print dialog; a
    // browser without its view warns "El control TEdgeBrowser no está
    // inicializado.".
    static void ImprimirWebBrowser(class TWebBrowser* WebBrowser, const QString& Opciones = QString());
    // The help video of a tool button: the name between "(" and ")" of its
    // hint, blanks as "_", looked up in RAVAVU.VDE and opened as a web
    // address ("http://" put in front when it has no scheme); "¡La URL no
    // es correcta!" when there is none.
    Q_INVOKABLE void MostrarVideoAyuda(QObject* Sender);
    // Marks the control voice dictation writes into ("ON": a light red
    // background, its own look kept aside) and gives it back its look
    // (any other mode).
    void MarcarControlDictado(class QWidget* Control, const QString& Modo);
    QPointer<class QWidget> DictadoControlObjetivo;
    // Voice dictation into a form's active control, which the standard key
    // handler's F7 toggles: installed by the AI module (nullptr: none, F7
    // says the option is not available).
    using TConmutarDictado = std::function<void(TfGENEINIC& Inic, class QWidget* Control)>;
    static void RegistrarConmutarDictado(TConmutarDictado Conmutar);
    static bool HayDictado();
    // The creation script of the temporary companions ("TEMP_" before each
    // line) of the structure lines given.
    QString GetScriptTablaTemporal(const QString& EstructuraTabla, const QString& Opciones = QString());

private:
    void AbrirCreandoSiFalta(TZRBDatabase& Conexion);
    void ApuntarConexion(TZRBDatabase& Conexion, const QString& NombreBaseDatos, bool CrearSiFalta);
    TZRBDatabase& ConexionDeTransaccion(TZRBDatabase* TransDatabase);
    void CerrarTransaccion();
    bool EsTransaccionPropia(const TZRBDatabase& Conexion) const;

    TZRBDatabase* fDatabase = nullptr;
    TZRBDatabase* fDatabaseGeneral = nullptr;
    TZRBDatabase* fDatabaseAlt = nullptr;
    // The connection (component and engine connection) on which
    // IniciarTransaccion opened the transaction that is open now.
    QPointer<QObject> fDatabaseTransaccion;
    const void* fConexionTransaccion = nullptr;
    // Holds the company and user codes, the SQL date format, the
    // transaction marks and the structure-file service.
    TContextoDatos fContexto;
    // The look of the control being dictated into, before it was marked.
    QPalette DictadoControlColorOriginal;
    bool DictadoControlColorGuardado = false;
    QString DictadoControlStyleElementsOriginal;
    bool DictadoControlAutoFillOriginal = false;
    bool DictadoControlStyleElementsGuardado = false;
};
