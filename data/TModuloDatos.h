#pragma once
// The central data module: one instance, ModuloDatos, through which the
// whole program runs its SQL, reads and keeps records, numbers lines,
// checks rights and launches programs. Its services are split by concern
// into files that share its name (TModuloDatos_SQL.cpp, …); each concern
// declares its members in its own section below.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "data/ResultadoConsulta.h"

class TZRBQuery;
class TZRBDatabase;
class QTableWidget;
class QPainter;
class QRect;
class QDateTime;
class QWidget;
namespace fw::db { class TDbConnection; }
namespace fw::dataset { class TField; class TDataSet; }

class TModuloDatos : public QObject {
    Q_OBJECT
public:
    explicit TModuloDatos(QObject* Owner = nullptr);
    ~TModuloDatos() override;

    // ---- SQL statement service (TModuloDatos_SQL.cpp) ----
    // Runs a statement on the connection named (Database, DatabaseGeneral,
    // DatabaseAlt, master, "?" + logical database, or a logical database)
    // and answers its rows as one text (ResultadoSQL), the empty text for a
    // statement without rows, or a text beginning with "Error. ".
    QString EjecutarSentenciaSQL(const QString& SentenciaSQL, const QString& NombreDatabase = QString(),
                                 const QString& Opciones = QString());
    QString EjecutarSentenciaADOSQL(const QString& SentenciaSQL, const QString& NombreDatabase,
                                    const QString& Opciones);
    // The same service on a connection of the caller (nullptr: by name).
    QString EjecutarSentenciaADOSQL(fw::db::TDbConnection* ADOConnectionLocal, const QString& SentenciaSQL,
                                    const QString& NombreDatabase, const QString& Opciones);
    QString EjecutarSentenciaADOSQL(TZRBDatabase* ADOConnectionLocal, const QString& SentenciaSQL,
                                    const QString& NombreDatabase, const QString& Opciones);
    // EjecutarSentenciaSQL answered from Buffer when the same statement ran
    // on the same connection before (with BufferActivado on or given).
    QString EjecutarSentenciaSQLBuffer(const QString& SentenciaSQL, QStringList& Buffer,
                                       const QString& NombreDatabase, const QString& Opciones);
    // Creates the tables of a statement that do not exist.
    bool CreacionTablasSentenciaSQL(const QString& SentenciaSQL, const QString& NombreDataBase);
    // True when the table exists: a bare name in the company database, a
    // name "BASE.TABLA" (or "BASE.dbo.TABLA") in that logical database.
    bool ExisteTabla(const QString& NombreTabla);

    // The statement service with values bound to the statement's "?" place
    // holders, in order. Outside values always travel this way.
    QString EjecutarSentenciaSQLParametros(const QString& SentenciaSQL, const QString& NombreDatabase,
                                           const QString& Opciones, const QVariantList& Parametros);

    // Procedures of the database that the data layer provides in C++: a
    // statement "EXEC Nombre arg1, arg2" runs the one registered under that
    // name (case-insensitive) once, with its arguments (quotes taken off),
    // and answers its rows. An unregistered name is sent to the engine.
    using TProcedimientoSQL =
        std::function<TResultadoConsulta(fw::db::TDbConnection& Conexion, const QStringList& Argumentos)>;
    static void RegistrarProcedimientoSQL(const QString& Nombre, TProcedimientoSQL Procedimiento);
    static void EliminarProcedimientoSQL(const QString& Nombre);

    // ---- Query execution and inserts (TModuloDatos_Consultas.cpp) ----
    // Opens or executes a query prepared by the caller; Modo holds "Open",
    // "ExecSQL", "Temporal", "Silencio". True when it ran.
    bool EjecutarQuery(TZRBQuery* Query, const QString& Modo);
    // Inserts the record of a ListaParametros text (table on the first
    // line, Campo=Valor lines). Values are bound by the kind of their
    // column: texts as they are, numbers read in either decimal form, dates
    // from the regional or the ISO form. True when the insert ran.
    bool InsertSQL(const QString& ListaParametros, const QString& NombreDatabase, const QString& Opciones);
    bool InsertADOSQL(const QString& ListaParametros, const QString& NombreDatabase, const QString& Opciones);
    // Field text handlers of date and time fields. SetTextHora gives the
    // text that a time field receives for what was typed.
    static void SetTextHora(const QString& Text, QString& Resultado);
    static void GetTextFecha(const fw::dataset::TField* Sender, QString& Text, bool DisplayText);
    static void GetTextHora(const fw::dataset::TField* Sender, QString& Text, bool DisplayText);
    static void GetTextInteger(const fw::dataset::TField* Sender, QString& Text, bool DisplayText);

    // ---- Table, index and SQL object names (TModuloDatos_Nombres.cpp) ----
    // The name by which SQL reaches the table from any connection: a
    // temporary table qualified with the general database, any other name
    // as given with "dbo." taken out.
    QString NombreTablaReal(const QString& NombreTabla);
    // The text after the last ".".
    QString NombreTablaOriginal(const QString& NombreTabla);
    // The index of a table by suffix: "" and "<Primary>" give TABLA_Clave1.
    QString IndexNameReal(const QString& NombreTabla, const QString& Sufijo);
    // Columns joined by ";" (options "CfgExtendida", "SinMemos"); a name
    // holding "," lists the columns the tables share, each followed by ";".
    QString NombreCamposTabla(const QString& NombreTabla, const QString& Opciones);
    QString ListaCamposTabla(const QString& NombreTabla, const QString& Condiciones);
    QString GetCommonFields(const QString& NombreTabla1, const QString& NombreTabla2,
                            const QString& CamposAExcluir);
    QString GetMainSQLTable(const QString& SentenciaSQL);
    // "Table", "Function", "Stored Procedure", "View" or "Other".
    QString TipoObjetoSQLServer(const QString& NombreObjeto, const QString& NombreDatabase);

    // ---- Temporary tables (TModuloDatos_Temporales.cpp) ----
    // The short name reserved in NOMBTTEM for the owner and instance (at
    // most 20 characters); empty when no name could be reserved.
    QString NombreTablaTemporal(QObject* Sender, int NInstancia);
    // The long description of who asks, unique to the run.
    QString NombreTablaTemporalOrg(QObject* Sender, int NInstancia);
    // The table-definition text of a temporary table with these columns.
    static QString DefinicionTablaTemporal(const QList<fw::dataset::TFieldDef>& Campos, int NInstancia);

    // ---- INI files and INI-like texts (TModuloDatos_INI.cpp) ----
    // An empty file name means the application INI file; a relative one
    // lies in the working folder. These services keep no state and work
    // before the central data module exists (start-up writes the INI file).
    // The value of the first Name=Value line of NombreCampo in the file,
    // whatever its section (name matched without regard to case, nothing
    // trimmed); ValorPorDefecto when it is empty or the file cannot be read.
    static QString LeerValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreCampo,
                                       const QString& ValorPorDefecto);
    // The key of a section by the INI file rules; ValorPorDefecto when the
    // file, the section or the key is missing or the value is empty.
    static QString LeerValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreSeccion,
                                       const QString& NombreCampo, const QString& ValorPorDefecto);
    // Writes one key, changing only its line; a new section goes at the end
    // of the file after a blank line. Throws fw::EArchivoINI when the file
    // cannot be read (missing, locked) or saved; nothing is written then.
    // A line break in Valor is stored as "·".
    static void GrabarValorArchivoINI(const QString& NombreArchivoINI, const QString& NombreSeccion,
                                      const QString& NombreCampo, const QString& Valor);
    // Every section header of an INI-like text on a line of its own.
    static QString NormalizarArchivoINI(const QString& Datos);
    // Lets the user edit Name=Value lines in the INI-record editor; answers
    // the lines (each ended by CR LF), or "Cancelada" + CR LF when cancelled
    // with Parametros "Accion=CancelacionEfectiva".
    static QString EditarRegistroINI(const QString& LineasRegistroINIPorDefecto, const QString& LineasRegistroINI,
                                     const QString& Titulo, const QString& TituloColumnas,
                                     const QString& OpcionesLineas, const QString& Parametros);

    // ---- Safe numbering and selection clauses (TModuloDatos_Numeracion.cpp) ----
    // Posts the new record of Tabla (in insert state) with the number that
    // Campo holds; when another user took that number meanwhile (the key
    // violation of the database decides), the record goes to the next
    // number, and so on, at most IntentosNumeracion times, and the user is
    // told the number it got. Any other failure of the post marks the
    // transaction in course as failed and leaves the record unposted,
    // silently; so does reaching the bound, with a message.
    void GrabarRegistroSeguro(fw::dataset::TDataSet* Tabla, fw::dataset::TField* Campo);
    static constexpr int IntentosNumeracion = 100;
    // The WHERE clause of a from-to selection over the fields of
    // NombreTabla ("TABLA" or "TABLA AS Alias"): "WHERE …", the empty text
    // when no bound is given, or "Cancelar" when the user cancels the
    // range dialog. ValoresDesdeHasta holds one "desde|hasta" line per field
    // (with "FormatoINI", "Campo=desde|hasta" lines) and receives the
    // answer. InstruccionesCampos: Campo=Valor lines whose value is added
    // to that field's definition for the dialog. Options: "SinInterfaz" (no
    // dialog: the given values are the answer), "FormatoINI",
    // "CamposCualificados" (fields prefixed with the alias or the table).
    // Bounds reach the SQL text only through CondicionRango.
    QString GetClausulaWHERETabla(const QString& NombreTabla, QString& ValoresDesdeHasta,
                                  const QString& InstruccionesCampos, const QString& Opciones);
    // The table's field names joined by "," (NombreCamposTabla's options);
    // empty when the table cannot be read.
    QString GetClausulaSELECTTabla(const QString& NombreTabla, const QString& Opciones);
    // Every cell of the grid becomes the empty text.
    static void VaciarStringGrid(QTableWidget* StringGrid);
    // The common range dialog (SeleccionDesdeHasta), installed by the
    // common services above this layer: it receives the parameters
    // ("Titulo=…" and "DefinicionCampos=…" lines) and the "desde|hasta"
    // lines, and answers the lines the user accepted, or a text beginning
    // with "Cancelar". Without one, the selection answers as cancelled.
    using TSeleccionDesdeHasta = std::function<QString(const QString& Parametros, const QString& Datos)>;
    static void SetSeleccionDesdeHasta(TSeleccionDesdeHasta Dialogo);

    // ---- SQL statement parameters, stored formats, standard texts (TModuloDatos_Parametros.cpp) ----
    // The markers of a user statement (":$Cliente", ":#Importe(100)",
    // ":&Desde", ":*Lista"), one per line, each ended by CR LF; a repeated
    // one as "$Cliente_1" (the number of entries before it minus one). With
    // "ConValoresPorDefecto" each keeps its default "(…)". A marker's name
    // ends at the first character that cannot be part of a name; the
    // reading ends at the end of the text or at "::".
    static QString GetParametrosSentenciaSQL(const QString& SentenciaSQL, const QString& Opciones);
    // Binds Valores ("|"-separated, one per marker in marker order) to the
    // query: each "$", "#" and "&" marker of its statement becomes a "?" place
    // holder with the value as a text, an integer (a number without
    // fraction), a floating-point number (anything else, 0 when it does not
    // read) or a date (a regional date; an invalid one throws
    // fw::dataset::TDataSetError). "*" markers lose their default and take no
    // parameter. The entries are left in the property "NombresParametros".
    void AsignaParametrosQuery(TZRBQuery* Query, const QString& Valores);
    // The descriptions of the FILTRO formats of a kind ("ConsultasSQL" is
    // "SQL") that one of the applications (","-separated) contains and the
    // user's profile may use, each ended by CR LF; all of the kind with
    // both empty.
    QString GetFormatosPersonalizados(const QString& CodUsuario, const QString& Aplicacion, const QString& Tipo);
    // The standard text of TEXTO (line breaks kept); a "Plantilla" filled
    // in through the record editor as "Etiqueta: valor" lines. An unknown or
    // empty code lets the user look for one; none chosen gives "".
    QString GetTextoFromTEXTO(const QString& Codigo);
    // The search dialog on a table with a datum to look for, installed
    // above this layer: answers the chosen code, or "" (the default).
    using TBuscarEnTabla = std::function<QString(const QString& Tabla, const QString& Dato)>;
    static void SetBuscarEnTablaConFiltroYDato(TBuscarEnTabla Buscar);
    // The common record editor (MantenimientoRegistro): receives
    // "Titulo=", "DefinicionCampos=" and "Opciones=" lines and answers
    // Name=Value lines. Without one, the labels come back empty.
    using TMantenimientoRegistro = std::function<QString(const QString& Parametros, const QString& Datos)>;
    static void SetMantenimientoRegistro(TMantenimientoRegistro Editor);

    // ---- Incidents and activity log (TModuloDatos_Incidencias.cpp) ----
    // Writes an INCAPLIC row (number = maximum + 1, retried on a key
    // violation at most IntentosIncidencia times; today, the time, user,
    // company, description with the Sender/Parent/Owner lines, conditions,
    // active users, executable, the form's caption when Sender is a form,
    // operating system), unless NivelCapturaIncidencias is "Ninguno"; then
    // notifies it as EnviarIncidenciasAZRB says. Any failure warns
    // "¡Imposible grabar la incidencia de la aplicación!".
    void GeneracionIncidenciaAplicacion(const QString& Descripcion, const QString& Condiciones, QObject* Sender);
    static constexpr int IntentosIncidencia = 10;
    // Adds a line to the user's activity log when MonitorizarActividadUsuario
    // is "SI"; an Accion with "Start" ("Start,Show") begins a new log. At most
    // LineasActividadUsuario lines; never reports a failure.
    void RegistrarAccesoAPrograma(QObject* Form, const QString& Accion);
    static constexpr int LineasActividadUsuario = 101;
    // The activity log: the system user's logon name + ".log" in the
    // working folder.
    static QString ArchivoActividadUsuario();
    // The request to the family's technical service ("/RegistrarIncidencia
    // Usuario?Fecha=…", values percent-encoded); its answer. Without one,
    // nothing is sent and the answer is empty.
    using TPeticionWeb = std::function<QString(const QString& Peticion)>;
    static void SetPeticionWebIncidencias(TPeticionWeb Peticion);
    // How many users are connected to the application. Without one: 1.
    using TContadorUsuarios = std::function<int()>;
    static void SetContadorUsuariosActivos(TContadorUsuarios Contador);

    // ---- Messages by language (TModuloDatos_Idiomas.cpp) ----
    // The text in the language Idioma (empty: the run's,
    // ConfiguracionPrograma().IdiomaActual()), looked up in TXIDIOMA whole,
    // as a template ("Pedido \X1 servido") or word by word, with each "$Name"
    // of the Name=Value lines of Valores replaced by its (translated) value.
    // Without a language only the values go in. Texts beginning with "QR" or
    // "LB", and texts shorter than two characters, come back as given.
    QString GetMsgIdioma(const QString& ClaveTexto, const QString& Valores = QString(),
                         const QString& Idioma = QString());
    // The same, with "BuscarEnBD" in Opciones reading the table even for a
    // cached text. Texts without translation are not remembered.
    QString GetMsgIdiomaRecursivo(const QString& ClaveTexto, const QString& Valores, const QString& Idioma,
                                  const QString& Opciones);
    // Each ";"-separated caption translated; Campos itself when all is empty.
    QString GetCamposIdioma(const QString& Campos, const QString& Idioma);
    // The translation cache, program-wide, by language and text (the text
    // without regard to case). A line read from the table that takes it past
    // MaximoCacheTraducciones lines drops the oldest
    // LineasRecorteCacheTraducciones.
    static constexpr int MaximoCacheTraducciones = 10000;
    static constexpr int LineasRecorteCacheTraducciones = 1001;
    static int LineasCacheTraducciones();
    static void VaciarCacheTraducciones();
    static void GuardarEnCacheTraducciones(const QString& Idioma, const QString& Texto, const QString& Traduccion);
    // The message box translates through this module from its creation
    // (fw::ui::TMessageService::Traducir) while the run has a language.
    void InstalarTraduccionMensajes();
    void RetirarTraduccionMensajes();

    // ---- Notes warnings and display services (TModuloDatos_Notas.cpp) ----
    // The paragraph of notes under the heading line Tipo (exact), up to the
    // next line holding "Aviso de" or "Observaciones de"; without such a
    // heading, the text before the first heading; trimmed.
    static QString ExtraerAviso(const QString& Tipo, const QString& TextoAviso);
    // Shows ExtraerAviso in the detail viewer, captioned Tipo without ":".
    void MostrarAviso(const QString& Tipo, const QString& TextoAviso);
    // The detail viewer (MostrarDetalle), installed above this layer.
    // Without one the warning goes to the message box as information.
    using TMostrarDetalle = std::function<void(const QString& Titulo, const QString& Texto)>;
    static void SetMostrarDetalle(TMostrarDetalle Mostrar);
    // "Desactivado": read-only, button-face colour, out of the tab order;
    // "Activado": the reverse; other values and other controls: nothing.
    static void CambiarEstadoDBEdit(QWidget* Sender, const QString& NuevoEstado);
    // The ruler of "Dias", "Semanas", "Meses" and "Hoy" over the horizon
    // (words of Opciones; "Cabecera …" leaves out the lines, "Linea …" the
    // texts).
    static void DibujaDatosDiasCanvas(QPainter* Canvas, const QRect& Rect, const QDateTime& FechaInicioHorizonte,
                                      const QDateTime& FechaFinalHorizonte, const QString& Opciones);
    static int GetResolucionH();
    static int GetResolucionV();
    // The operator's code in the attendance system, or the code itself.
    int CodigoOperarioCalendarios(int CodigoOperario);
    // The progress window with title and message in the user's language;
    // what follows a "..." in the message is data and stays.
    void MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                         const QString& Valor);

private:
    QString LeerTXIDIOMA(const QString& SentenciaSQL, const QVariantList& Parametros);
    QString BuscarTraduccion(const QString& Texto, const QString& Idioma, const QString& Opciones);
    QString TraducirPlantilla(const QString& Texto, const QString& Idioma);
    QString PerfilUsuarioFormatos(const QString& CodUsuario);
    QString CampoTEXTO(const QString& Campo, const QString& Codigo);
    QString RellenarPlantillaTEXTO(const QString& Codigo);
    std::unique_ptr<TZRBQuery> NuevaConsultaServicios();
public:

    // ---- Buffers of the services ----
    bool BufferActivado = false;
    QStringList BufferGeneral;
    QStringList BufferDatabaseTXT;

private:
    QString EjecutarSentencia(const QString& SentenciaSQL, const QString& NombreDatabase, const QString& Opciones,
                              const QVariantList& Parametros, bool MarcarTransaccion);
    QString EjecutarSentenciaADO(fw::db::TDbConnection* Conexion, TZRBDatabase* Database,
                                 const QString& SentenciaSQL, const QString& NombreDatabase,
                                 const QString& Opciones, const QVariantList& Parametros);
    // The DatabaseName a query takes for a connection name.
    QString DatabaseNameConsulta(const QString& NombreDatabase) const;
    // An open connection on the database a connection name leads to: one
    // of the common connections, or one of its own kept in Propia.
    fw::db::TDbConnection* ConexionDeNombre(const QString& NombreDatabase,
                                            std::unique_ptr<fw::db::TDbConnection>& Propia);
    bool ExisteTablaEn(const QString& NombreTabla, const QString& NombreDatabase);
    bool PasarATemporal(TZRBQuery* Query);
};

// The program-wide instance and whether it is usable.
extern TModuloDatos* ModuloDatos;
extern bool ModuloDatosActivo;
