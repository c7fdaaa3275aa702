#pragma once
// The central data module: one instance, ModuloDatos, through which the
// whole program runs its SQL, reads and keeps records, numbers lines,
// checks rights and launches programs. Its services are split by concern
// into files that share its name (TModuloDatos_SQL.cpp, …); each concern
// declares its members in its own section below.
#include "data/ObjetosAlmacenados.h"
#include "data/PuertaPantallas.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TZRBQuery;
class TZRBTable;
class TMonedas;
class QImage;
class TSeriesBloqueo;
class TColaComandos;
class TZRBDatabase;
class TZRBDataSource;
class QMdiArea;
class QTableWidget;
class QPainter;
class QRect;
class QDateTime;
class QWidget;
class QTreeWidget;
namespace fw::db {
class TDbConnection;
enum class TColumnKind;
} // namespace fw::db
enum class TDireccionParametro;
namespace fw::dataset {
class TField;
class TDataSet;
} // namespace fw::dataset
namespace fw::dataset {
struct TBookmark;
struct TFieldDef;
} // namespace fw::dataset
struct TResultadoConsulta;
namespace fw::ui {
class TDBGrid;
class TMediaPlayer;
} // namespace fw::ui

class TModuloDatos : public QObject {
    Q_OBJECT
public:
    explicit TModuloDatos(QObject* Owner = nullptr);
    ~TModuloDatos() override;

    // ---- SQL statement service (TModuloDatos_SQL.cpp) ----
    // Runs a statement on the connection named (Database, DatabaseGeneral,
    // DatabaseAlt, master, "?" + logical database, or a logical database)
    // and answers its rows as one text (ResultadoSQL), the empty text for a
    // statement without rows, or a text beginning with "Error. ". With the
    // option "SoloLectura" the statement runs on a connection that cannot
    // write (and a missing table is not created).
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
    QString EjecutarSentenciaSQLBuffer(const QString& SentenciaSQL, QStringList& Buffer, const QString& NombreDatabase,
                                       const QString& Opciones);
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
    // "ExecSQL", "Temporal", "Silencio". True when it ran. A plain query
    // (TZRBQuery::Plana) also takes "TimeOut=" and seconds, its command
    // time-out: when it runs out the user is asked whether to go on without
    // limit (TModuloDatos_ConsultaPlana.cpp).
    bool EjecutarQuery(TZRBQuery* Query, const QString& Modo);
    // Adds a named parameter to a plain query (its value, null until set,
    // is the entry of Params at its position).
    static void CrearParametro(TZRBQuery* Query, const QString& Nombre, TDireccionParametro Direccion,
                               fw::db::TColumnKind Tipo, int Tamano);
    // The length of a second of "TimeOut=", in milliseconds (1000 unless a
    // test shortens it; 0 or less puts 1000 back).
    static void SetMilisegundosPorSegundoConsultaPlana(int Milisegundos);
    // The rows of a SELECT run through EjecutarQuery (Modo as there) with
    // Valores bound to its "?" in order, each row its values in column
    // order (NULL a null value). The query belongs to Propietario, whose
    // owner chain finds the connection (nullptr: the common services). No
    // rows when it fails; Correcta, when given, tells whether it ran.
    QList<QVariantList> FilasSentencia(const QString& SentenciaSQL, const QVariantList& Valores,
                                       const QString& Modo = QStringLiteral("Open"), QObject* Propietario = nullptr,
                                       bool* Correcta = nullptr);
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
    // The same for a keyed table; an open table without index fields takes
    // the suffix as it is.
    QString IndexNameReal(TZRBTable* Tabla, const QString& Sufijo);
    // Puts the table on the index of the suffix. True when it is on it now
    // (at once when it was already); false when the table refuses, and it
    // keeps the order it had.
    bool CambiarIndiceTabla(TZRBTable* Tabla, const QString& Indice);
    // Columns joined by ";" (options "CfgExtendida", "SinMemos"); a name
    // holding "," lists the columns the tables share, each followed by ";".
    QString NombreCamposTabla(const QString& NombreTabla, const QString& Opciones);
    QString ListaCamposTabla(const QString& NombreTabla, const QString& Condiciones);
    QString GetCommonFields(const QString& NombreTabla1, const QString& NombreTabla2, const QString& CamposAExcluir);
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
    // Prepares a work table shared by the program runs (rows marked with
    // IdSesion, the first field of the index in force): refreshes it, deletes
    // this run's rows on the company connection and limits it to this run.
    void InicializarDatosTemporales(TZRBTable* Tabla);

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
    // number after the greatest one stored at that moment, and so on, at
    // most IntentosNumeracion times, and the user is told the number it
    // got. Any other failure of the post marks the transaction in course as
    // failed and leaves the record unposted, silently; so does reaching the
    // bound, with a message.
    void GrabarRegistroSeguro(fw::dataset::TDataSet* Tabla, fw::dataset::TField* Campo);
    // The same within a numbering range (a series): a new number is the
    // greatest stored between Desde and Hasta plus one, and a number beyond
    // Hasta is refused as a full range is (the record stays unposted, the
    // transaction in course marked failed, the user told).
    void GrabarRegistroSeguro(fw::dataset::TDataSet* Tabla, fw::dataset::TField* Campo, qlonglong Desde,
                              qlonglong Hasta);
    // The same for a form's own save: a failure other than a taken number,
    // and a duplicate no number cures, reach the form as the post's own
    // exception (the record still unposted), for the form to tell.
    void GrabarRegistroSeguroForm(fw::dataset::TDataSet* Tabla, fw::dataset::TField* Campo);
    // A numbered table notes, once a new row has its defaults, the number
    // that Campo proposes (the greatest plus one); an empty Campo notes
    // none. The note is kept on the table for GrabarRegistroPendiente.
    static void AnotarNumeroPropuesto(fw::dataset::TDataSet* Tabla, const QString& Campo);
    // Posts the row Tabla is editing, whichever way the user leaves it (the
    // save button, moving off a grid's new row, closing the form): a new
    // row that still holds the number it was proposed goes through the
    // safe numbering as a form's save does (GrabarRegistroSeguroForm); any
    // other row, and a number the user typed, with a plain post. Nothing
    // to do outside an edit.
    void GrabarRegistroPendiente(fw::dataset::TDataSet* Tabla);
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
    // ---- Users' reports and stored statements ----
    // The same, with Opciones "ListasComoParametros": each "*" marker takes
    // its value as a comma list, one "?" and one text parameter per item
    // (one empty text for an empty list), in the marker's place.
    void AsignaParametrosQuery(TZRBQuery* Query, const QString& Valores, const QString& Opciones);
    // The descriptions of the FILTRO formats of a kind ("ConsultasSQL" is
    // "SQL") that one of the applications (","-separated) contains and the
    // user's profile may use, each ended by CR LF; all of the kind with
    // both empty.
    QString GetFormatosPersonalizados(const QString& CodUsuario, const QString& Aplicacion, const QString& Tipo);
    // The standard text of TEXTO (line breaks kept); a "Plantilla" filled
    // in through the record editor as "Etiqueta: valor" lines. An unknown or
    // empty code lets the user look for one; none chosen gives "".
    QString GetTextoFromTEXTO(const QString& Codigo);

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
    // Usuario?Fecha=…", values percent-encoded) goes through the door
    // upward (IPuertaPantallas::PeticionWebIncidencias), and so does the
    // count of connected users.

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
    // The detail viewer (IPuertaPantallas::MostrarDetalle); its options
    // ("Formato=ancho,alto", "Interprete=HTML") go with the text. Without
    // one the text goes to the message box as information.
    static void MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones = QString());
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
    void MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje, const QString& Valor);

    // ---- Record positions and index fields (TModuloDatos_Posiciones.cpp) ----
    // The fields of an index in key order joined by ";" (no final ";"): an
    // empty name is the primary index, a name without "_" a suffix of the
    // table's name ("Clave2"). Empty when the catalog knows no such index.
    QString NombreCamposIndice(const QString& NombreTabla, const QString& NombreIndice);
    QString NombreCamposIndice(TZRBTable* Tabla, const QString& NombreIndice);
    // The number of fields of the primary index (whatever NombreIndice says).
    int NumeroCamposIndice(const QString& NombreTabla, const QString& NombreIndice);
    int NumeroCamposIndice(TZRBTable* Tabla, const QString& NombreIndice);
    // The key text of the current row: the values of the table's primary
    // index fields, found by name wherever they stand in the table, in key
    // order, a time-of-day field as its time; each followed by Separador
    // when SeparadorFinal, else joined by it. Positions are (";", true);
    // the rows that hang on a record point at it with ("|", false).
    QString TextoClaveRegistro(fw::dataset::TDataSet* Tabla, const QString& Separador, bool SeparadorFinal);
    // TextoPosicion of the current row ("A;125;"); empty for a dataset
    // that is neither a keyed table nor a query.
    QString PosicionActual(fw::dataset::TDataSet* Tabla);
    // The index, its first and last key texts and the current row's
    // primary key values, to come back with IrAPosicion.
    QVariant MarcarPosicion(TZRBTable* Tabla);
    bool IrAPosicion(TZRBTable* Tabla, const QVariant& Marca);
    // The current row's primary key values (null without primary key), and
    // the way back to them.
    QVariant GetPosicion(TZRBTable* Tabla);
    bool GotoPosicion(TZRBTable* Tabla, const QVariant& Posicion);
    // TextoPosicion of the last row of the current document (the rows that
    // share the leading key values of the current one); the table stays.
    QString PosicionUltima(TZRBTable* Tabla);
    void SituarCursorEnUltimoRegistro(TZRBTable* Tabla);
    // Position (from 0) of the last field named exactly Campo; 0 for none.
    int IndiceCampo(TZRBTable* Tabla, const QString& Campo);
    // The user's search index for the table (setting IndicesBusqueda), -1
    // for none or when DesactivarIndicesPorUsuarioEnBusquedas is "SI".
    int IndiceBusquedaUsuario(const QString& NombreTabla);
    // The search table of a free-text control, kept in BUSQUEDA.TXT of the
    // working folder; SetTablaBusqueda (empty table: forget) answers "".
    QString GetTablaBusqueda(const QString& NombreControl);
    QString SetTablaBusqueda(const QString& NombreControl, const QString& NombreTabla);
    // A date-time (or time) field whose name holds "Hora": a time of day.
    static bool EsCampoHoraDelDia(const fw::dataset::TField* Campo);
    // A field as key texts write it: a time of day as its time, else as text.
    static QString TextoCampoClave(const fw::dataset::TField* Campo);
    // A key text as a value of the column's kind (fw::db::TColumnKind), a
    // time of day for a time-of-day column; a text that does not read stays.
    static QVariant ValorClaveDeTexto(const QString& Texto, int TipoColumna, const QString& NombreCampo);
    static QVariant ValorClaveDeTexto(const QString& Texto, const fw::dataset::TField* Campo);

    // ---- Record lookup services (TModuloDatos_Registros.cpp) ----
    // Records addressed by TextoPosicion (values in primary key order, ";").
    // Lookups answer null (no record) or a list of texts, one per field.
    bool ExisteRegistro(fw::dataset::TDataSet* Tabla, const QString& Posicion);
    // "ClaveParcial": empty key values are left out of the comparison.
    bool ExisteRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Opciones);
    bool ExisteRegistroSinTablaIndiceAlt(const QString& NombreTabla, const QString& Posicion, const QString& Indice);
    // Locate on Campos (";"-separated; a single field takes the whole text).
    bool LocalizarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos);
    bool LocalizarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos);
    // The stored row at the position (empty Campos: every field); a last
    // key value "Ant:n" asks for the row just before n within the same
    // leading key values.
    QVariant MirarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos);
    QVariant MirarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos);
    // The first row, in CamposPosicion order, whose CamposPosicion hold
    // ValoresPosicion.
    QVariant ConsultarRegistro(TZRBTable* Tabla, const QString& CamposPosicion, const QString& ValoresPosicion,
                               const QString& Campos);
    QVariant ConsultarRegistroSinTabla(const QString& NombreTabla, const QString& CamposPosicion,
                                       const QString& ValoresPosicion, const QString& Campos);

    // ---- Record maintenance services (TModuloDatos_Mantenimiento.cpp) ----
    // Writes Valores into Campos of the row at Posicion and refreshes Tabla;
    // false only when the edit or the post failed (a missing row is true).
    bool EditarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos, const QString& Valores);
    bool EditarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos,
                                const QString& Valores);
    // Deletes the row at Posicion; false only when the delete failed.
    bool EliminarRegistro(TZRBTable* Tabla, const QString& Posicion);
    bool EliminarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion);
    // Deletes what other tables keep about Tabla's current record
    // (responsibility, electronic documents, stored objects, analysis
    // groups, contacts, relations, extra data), in one transaction on the
    // table's connection; tables that do not exist are passed over. True
    // when every delete ran; otherwise none stays done.
    bool EliminarRegistrosAsociados(TZRBTable* Tabla);
    // Deletes Tabla's current record and then its associated rows, all in
    // one transaction: a delete that fails leaves every row in place.
    bool EliminarRegistroYAsociados(TZRBTable* Tabla);
    // The small record editor: key rows (fixed) and requested rows, shown
    // in the field viewer; true when the user saved and the row was posted.
    bool MantenerRegistroSinTabla(const QString& NombreTabla, const QString& Clave, const QString& CamposASolicitar,
                                  const QString& ValoresPorDefecto, const QString& Modo,
                                  const QString& NombreBaseDatos);
    // One row of the field viewer (IPuertaPantallas::VisorAgregarDatos).
    using TFilaVisorCampos = ::TFilaVisorCampos;
    QString MantenerRegistroInstrucciones(const QString& LineasInstrucciones, const QString& ValoresPorDefecto);
    // Runs SentenciaSQL with NombreVariable replaced by a number from
    // ValorInicial on, the next one after each key violation, at most
    // "MaxIteraciones=n" times (100; "Ilimitadas": MaximoIteracionesInsercion).
    // Answers the number used, or the failure text of the last attempt.
    QString DoInsertarRegistro(const QString& SentenciaSQL, const QString& NombreVariable, int ValorInicial,
                               const QString& Opciones);
    static constexpr int MaximoIteracionesInsercion = 100000;

private:
    // What the record services share: the connection and logical database
    // of a table by name, a keyed table of the call opened on its primary
    // index, and a key text read in the kind of its column.
    fw::db::TDbConnection* ConexionRegistros(const QString& NombreTabla,
                                             std::unique_ptr<fw::db::TDbConnection>& Propia);
    QStringList CamposIndiceEn(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                               const QString& NombreIndice);
    static std::unique_ptr<TZRBTable> TablaAuxiliar(fw::db::TDbConnection& Conexion, const QString& NombreTabla);
    static fw::db::TDbConnection& ConexionDeTablaZRB(const TZRBTable& Tabla);
    bool BorrarAsociados(fw::db::TDbConnection& Conexion, const QString& NombreTabla, const QString& Clave);

public:
    // ---- Line counters, column sums, line insertion (TModuloDatos_Contadores.cpp) ----
    // The next line number of the table's current record: the highest line
    // (the last field of the primary key) among the lines of the same
    // document (the leading key fields' current values) plus Incremento.
    // ValorMin and ValorMax (-1: no bound) only choose which lines count; the
    // answer is not held within them. A text line field counts only its
    // values made of digits. Inside a range the table shows, the same: the
    // document is the current record's. Incremento when no line counts or
    // the statement fails (the SQL service's warning, unless a text field).
    int ContadorLinea(class TZRBTable* Tabla, int Incremento, int ValorMin, int ValorMax);
    // The highest value of the first primary-key field of a single-key table
    // of the company database plus Incremento (Incremento when empty).
    int ContadorLinea(const QString& NombreTabla, int Incremento);
    // The sum of Columna over the table's rows whose fields (";" list;
    // empty: the fields of the table's order in force) hold the values (";"
    // list; an empty value leaves its field free). Values are bound with
    // their column's kind. 0 when there is no row or on any failure.
    long double SumaColumnaTabla(class TZRBTable* Tabla, const QString& Campos, const QString& Valores,
                                 const QString& Columna);
    // The same on a table of the company database by name (no default fields).
    long double SumaColumnaTablaSinTabla(const QString& NombreTabla, const QString& Campos, const QString& Valores,
                                         const QString& Columna);
    // Opens a free line number at the bookmarked line of Tabla: that line
    // and every later line of the same document move up by one, highest
    // first (a key is not changed in place: a line moves by copy and
    // delete). All the moves run inside one transaction of the table's
    // connection, rolled back when one fails ("¡ Se ha producido un error
    // insertando la línea !"). True when the gap is open; the caller then
    // inserts its line with the bookmarked number. The bookmark is used up.
    bool InsertaLineaTablaOK(class TZRBTable* Tabla, const fw::dataset::TBookmark& Posicion);
    // Attempts at opening the work table of a line insertion.
    static constexpr int IntentosAperturaInsercionLinea = 3;

    // ---- Field controls and pick lists (TModuloDatos_Controles.cpp) ----
    // Whether the field's text is one the control lists: a grid (when its
    // selected column shows Campo) by the pick lists of the columns bound to
    // Campo (a column without one lists nothing), a data-aware combo box by
    // its items; exact comparison. A value not listed is warned of and
    // answers false; no control or any other control answers true.
    bool ValidacionPickList(QObject* Sender, fw::dataset::TField* Campo);
    // The distinct values of the first of Campos (";" list) in NombreTabla of
    // the company database, ordered by Campos, each followed by the
    // separator (a line break; with Opciones, its "Separador" line), then
    // each of ValoresFijos (";" list) not yet in the list. FiltroWhere is a
    // condition written by the program (never by the user). Names must be
    // plain identifiers. A failing statement is warned of and leaves the
    // fixed values only.
    QString ListaParaComboBox(const QString& NombreTabla, const QString& Campos, const QString& ValoresFijos,
                              const QString& FiltroWhere, const QString& Opciones);
    // Resets the field behind a control (data-aware edit, check box, combo
    // box, lookup combo box, a grid's selected lookup field) to its initial
    // value; clears a plain edit or image; other controls: nothing. Errors
    // are swallowed.
    static void InicializaCampoControl(QObject* Ctrl);
    // The lookup combo box's field becomes 0 (integer fields) or empty.
    static void InicializaDBLookUpComboBox(QObject* Combo);
    // The field's initial value by type: 0 for numbers, the zero date
    // (30/12/1899) for date-times, the empty text for texts and memos,
    // cleared for blobs; other types unchanged. A browsing dataset is put in
    // edit first; when it refuses, nothing happens.
    static void InicializaValorCampo(fw::dataset::TField* Campo);
    // A time-of-day field: date-time (or time) type and "Hora", in this
    // case, in its name.
    static bool EsCampoHora(const fw::dataset::TField* Campo);

    // ---- Grid configuration (TModuloDatos_Rejillas.cpp) ----
    // A grid's layout (columns in order, widths, captions) is kept in FILTRO
    // of the company database under the key "Form.Grid" (NombreTabla, with an
    // empty Descripcion), shared by the users of the company.
    // Puts the stored layout back on the grid (only its "Campos" line; a
    // stored field the dataset no longer has is warned of and left out,
    // design columns missing from the layout are appended, a hidden design
    // column stays hidden) and lets the user move its columns, noting the
    // move. Then the common services' visibility and translation hook runs
    // on the grid's owner, whatever happened.
    void AplicarConfiguracionGrid(const QString& NombreForm, fw::ui::TDBGrid* ElGrid);
    // Stores the layout when the user moved a column since it was applied
    // and agrees. Throws fw::dataset::EAbort when FILTRO cannot be opened.
    void GuardarConfiguracionGrid(const QString& NombreForm, fw::ui::TDBGrid* ElGrid);
    // Forgets the stored layout (the grid keeps its columns until the form is
    // made again). Throws fw::dataset::EAbort when FILTRO cannot be opened.
    void EliminarConfiguracionGrid(const QString& NombreForm, fw::ui::TDBGrid* ElGrid);
    // The column-moved handler: notes the grid ("Owner.Grid") as changed.
    void GuardarRejillaCambiada(QObject* Sender, int FromIndex, int ToIndex);
    // A snapshot of the grid's font and columns (visibility and numeric
    // display formats included) and its restoring (the font is not).
    QString GetConfiguracionGrid(fw::ui::TDBGrid* ElGrid);
    void SetConfiguracionGrid(fw::ui::TDBGrid* ElGrid, const QString& ConfiguracionGrid);
    // Sizes the visible columns (from "ColumnaInicial:n" of Opciones on) to
    // fill the grid's client width, by their fields' display widths.
    void RedimensionarDBGrid(fw::ui::TDBGrid* DBGrid, const QString& Opciones = QString());
    // Adds a column per line "message key,field,width" (caption in the
    // user's language; a width that is no number: the default).
    void AgregarColumnasDBGrid(const QString& ParametrosColumnas, fw::ui::TDBGrid* DBGrid);
    // The width the visible columns take (lines and row header included).
    int GeTZRBDBGridColumnsSize(fw::ui::TDBGrid* DBGrid);
    // Once a grid's layout is applied, the door upward's
    // TrasAplicarConfiguracionGrid runs on its owner.
    // The grids whose columns the user moved since their layout was applied
    // are kept in ListaRejillasCambiadas, under the busy mark
    // HayQueEsperarALaListaRejillasCambiadas (both with the module's fields).
private:
    // True when the key was listed; it is taken out.
    bool QuitarRejillaCambiada(const QString& Clave);

public:
private:
    QString LeerTXIDIOMA(const QString& SentenciaSQL, const QVariantList& Parametros);
    QString BuscarTraduccion(const QString& Texto, const QString& Idioma, const QString& Opciones);
    QString TraducirPlantilla(const QString& Texto, const QString& Idioma);
    QString PerfilUsuarioFormatos(const QString& CodUsuario);
    QString CampoTEXTO(const QString& Campo, const QString& Codigo);
    QString RellenarPlantillaTEXTO(const QString& Codigo);
    std::unique_ptr<TZRBQuery> NuevaConsultaServicios();

public:
    // ---- Creation and general parameters (TModuloDatos_Creacion.cpp) ----
    // Makes a module, gives it to the program as ModuloDatos and runs its
    // creation (ModuloDatosCreate). The main window calls it at its first
    // show, before the log-in (no company yet), and again after each
    // company change. Answers nullptr, with the module freed, when the
    // creation was refused (a first start without the administrator's
    // password); the error box has then asked the program to end.
    static TModuloDatos* CrearModuloDatos(QObject* Owner = nullptr);
    // Opens the shared tables; adds the administrator to an empty USUARIO;
    // with a company active positions Empresa, opens PARAGENE and reads the
    // numeric masks, opens the other work tables and reads the base
    // currency. ModuloDatosActivo turns true at its end.
    void ModuloDatosCreate(QObject* Sender);
    void ModuloDatosDestroy(QObject* Sender);
    // After a post of PARAGENE: the base currency is read again.
    void ParamGeneralesAfterPost(fw::dataset::TDataSet& DataSet);
    // OrganismoTributario and the Tiene… switches of the current row.
    void ParamGeneralesCalcFields(fw::dataset::TDataSet& DataSet);
    // Opens a keyed table (creating it when missing) on its primary index,
    // with no range and no filter. False when it could not be opened.
    bool AbrirEIniciarTablaOK(TZRBTable* Tabla);
    // True when the dataset has no current row (closed, empty, or every
    // row filtered away).
    static bool EsTablaVacia(const fw::dataset::TDataSet* Tabla);
    // The table is opened through the door upward (AperturaTablaOK), and
    // the parameters' scrambled texts are read through its scrambler.
    // The code given to the administrator of an empty USUARIO table.
    static QString CodigoAdministrador() { return QStringLiteral("ADMIN"); }
    // Where the administrator's password of the first start comes from when
    // the program cannot ask (no display): this environment variable.
    static constexpr const char* VariableClaveAdministrador = "FORNWIX_ADMIN_PASSWORD";

    // The shared tables, in the order the common table opening walks them.
    TZRBTable* ParamGenerales = nullptr; // PARAGENE
    TZRBTable* Usuario = nullptr; // USUARIO, general database
    TZRBTable* Responsabilidad = nullptr; // RESPDOC
    TZRBTable* IncAplicacion = nullptr; // INCAPLIC, general database, normally closed
    TZRBQuery* Query1 = nullptr; // work query of the record services
    TZRBTable* Moneda = nullptr; // MONEDA
    TZRBDataSource* DSMoneda = nullptr;
    TZRBTable* Empresa = nullptr; // EMPRESA, general database, on the active company
    TZRBDataSource* DSEmpresa = nullptr;
    TZRBTable* GATablas = nullptr; // GRANTAB
    TZRBTable* GAnalisis = nullptr; // GRANALIS
    TZRBTable* RegistroAccesos = nullptr; // REGACCES
    TZRBTable* QR_Export_Table = nullptr; // work tables of the report export
    TZRBTable* QR_Export_LTable = nullptr;
    TZRBDataSource* DSQR_Export_Table = nullptr;
    // The file dialogs' filter and the open dialog's title.
    static QString FiltroArchivosTexto()
    {
        return QStringLiteral("Archivos de Texto (*.TXT)|*.TXT|Todos los Archivos (*.*)|*.*");
    }
    static QString TituloAbrirArchivo() { return QStringLiteral("Abrir Archivo"); }

    QStringList ListaRejillasCambiadas;
    bool HayQueEsperarALaListaRejillasCambiadas = false;
    QStringList ListaErrores;
    bool EsEliminacionMultiple = false;
    QString OrganismoTributarioDemo;
    // True when the creation was refused (see CrearModuloDatos).
    bool CreacionRechazada = false;

    // Program-wide values set by the module; they outlive it. The field-name
    // fragments of numeric masks 1 to 5 (sorted, no repeats) and the base
    // currency.
    static QStringList& CamposPlantillasNumericas(int Indice);
    static void AsignarCamposPlantillaNumerica(int Indice, const QString& Texto);
    // The numeric mask a field name calls for: prices mask 2, amounts and
    // totals mask 3, a name holding a fragment of masks 1 to 5 that mask,
    // any other the standard one.
    static QString PlantillaCampoNumerico(const QString& NombreCampo);
    static inline int DecimalesMonedaBase = 0;
    static inline QString AbreviaturaMonedaBase;
    static inline QString DescripcionMonedaBase;

    // ---- Log-in, rights and user settings (TModuloDatos_Derechos.cpp) ----
    // The start values of the log-in ("U=" and "P=" of the command line,
    // the password already unscrambled), set by start-up.
    static void SetDatosInicioSesion(const QString& Usuario, const QString& Clave);
    // Logs the user in: code, user row, access counter, password. True when
    // logged in; CodUsuario becomes the stored code. Three wrong passwords
    // in a row revoke the access until an administrator lowers the counter.
    bool AccesoAutorizado(QString& CodUsuario);
    bool AccesoEmpresaAutorizado(const QString& CodUsuario, int CodigoEmpresa);
    bool AccesoProgramaAutorizado(const QString& CodUsuario, const QString& TituloPrograma, const QString& Opciones);
    // "Total", "Solo Lectura" or "Ninguno". A user whose rights cannot be
    // read gets "Ninguno".
    QString TipoAccesoPrograma(const QString& CodUsuario, const QString& TituloPrograma, const QString& Opciones);
    bool EsProgramaDeActivacionInicial(const QString& CodUsuario, const QString& TituloPrograma);
    bool EsUsuarioAdministrador(const QString& CodUsuario, const QString& Opciones);
    bool EsUsuarioConfigurador(const QString& CodUsuario, const QString& Opciones);
    bool EsCampoNoVisibleUsuarioActual(const QString& NombreCampo);
    bool EsProcesoAutorizado(const QString& CodUsuario, const QString& IdProceso);
    bool EsTablaAccesible(const QString& CodUsuario, const QString& NombreTabla);
    bool EsConsultaSQLAutorizada(const QString& Descripcion, const QString& CodUsuario);
    // The code of the row that holds the user's rights (its profile, or
    // itself); the statement's failure text when the lookup fails.
    QString GetCodigoUsuarioPerfil(const QString& CodUsuario);
    QString LeerConfiguracionUsuario(const QString& CodUsuario, const QString& NombreVariable,
                                     const QString& ValorPorDefecto);
    void GrabarConfiguracionUsuario(const QString& CodUsuario, const QString& NombreVariable, const QString& Valor);
    void CrearListaEmpresasAConsolidar();
    // The companies come from the door upward's consolidation dialog
    // (SeleccionarEmpresasAConsolidar); the log-in asks for the code and
    // the password through its PedirDatoAcceso.
    // Passwords are kept as "pbkdf2-sha256$iteraciones$sal$hash" (base64).
    static QString HashClaveAcceso(const QString& Clave);
    static bool EsHashClaveAcceso(const QString& Guardada);
    // Compares in constant time; a stored value that is not a hash is
    // compared as the clear text it is.
    static bool ClaveAccesoCorrecta(const QString& Clave, const QString& Guardada);
    static constexpr int IteracionesClaveAcceso = 120000;
    // Whether Clave is the stored password of the user (an empty stored
    // password matches only the empty text); false when the user's row
    // cannot be read.
    bool ClaveAccesoUsuarioCorrecta(const QString& CodUsuario, const QString& Clave);
    // Stores the user's new password (hashed; the empty text stays empty,
    // the user then logs in without one). True only when the user's row was
    // changed; then the log-in values of the run follow it. Motivo gets the
    // reason of a failure.
    bool CambiarClaveAccesoUsuario(const QString& CodUsuario, const QString& ClaveNueva, QString& Motivo);
    // The program-wide values of the log-in. CodigoUsuarioActual falls back
    // on the common services' value while nobody logged in here.
    static QString CodigoUsuarioActual();
    static void SetCodigoUsuarioActual(const QString& Codigo);
    static inline QString ListaCamposNoVisibles;
    static inline QStringList ListaEmpresasAConsolidar;

    // ---- Program launcher and access bookkeeping (TModuloDatos_Programas.cpp) ----
    // Form classes by name: the forms register a factory that makes an
    // instance (a widget without parent; the launcher puts it in the MDI
    // area and gives it its name).
    using TFabricaFormulario = std::function<QWidget*()>;
    static void RegistrarClaseFormulario(const QString& Clase, TFabricaFormulario Fabrica);
    static bool ClaseFormularioRegistrada(const QString& Clase);
    // A new instance of a registered class outside the launcher (a modal
    // dialog); nullptr when the class is not registered.
    static QWidget* CrearFormularioRegistrado(const QString& Clase);
    // Every class forgotten (a test's reset).
    static void OlvidarClasesFormulario();
    // The MDI area of the main window (the door upward's AreaMDI).
    static QMdiArea* AreaMDI();
    // Restores, shows or creates (Opciones "Create", "Tag1", "Tag2") the
    // program whose form name is NombreForm; Form designates it after, and
    // the access is recorded ("Create", "Show" or "Restore").
    void LlamarPrograma(const QString& Clase, QWidget*& Form, const QString& NombreForm, const QString& Opciones);
    // The program title of a menu item: its caption, after the captions of
    // the items above it up to (not including) the top-level entry.
    static QString ExtraerCaptiondeArbol(QObject* Sender);
    static bool FormActivado(const QString& NombreForm);
    // Closes F when it is an open MDI child and waits "Delay=" ms (500).
    QString CerrarForm(QWidget* F, const QString& Opciones);
    // Deletes the REGACCES rows older than RegistroAccesoHorizonte weeks.
    void LimpiarHistorialRegistroAccesos();
    // Moves the queries (left closed) and the keyed tables (opened again)
    // that Componente owns to company CodEmpresa's database (the current
    // company's for 0) through the common services' "DatabaseAlt". False,
    // after the error box, when a table cannot be opened there.
    bool CambiarBaseDatosForm(QObject* Componente, int CodEmpresa);
    // The users whose program is connected to the server, one per line,
    // sorted and each once; on an engine without a server, this run's user.
    QString GetNombreUsuariosRed();
    // How many computers run a program whose announced name contains
    // Aplicacion (each user of one computer counted apart).
    int GetNumeroInstanciasAplicacion(const QString& Aplicacion);
    // Starts the dashboard program with a parameter file of the private
    // temporary folder (user code, company, connection settings and the
    // Name=Value lines of Configuracion; never a password), then the
    // switches of Parametros. Does not wait for it.
    void MostrarDashboardKV(const QString& Parametros, const QString& Configuracion);
    // The dashboard program: KVDashboard/KVDashboard in the executable's
    // folder unless set (an empty text goes back to it).
    static QString ProgramaDashboardKV();
    static void SetProgramaDashboardKV(const QString& Programa);

private:
    // Makes the module's components (the constructor calls it).
    void CrearComponentesModulo();
    bool DefinirAdministrador();
    void LeerMonedaBase();

public:
    // ---- Programmable listings and attached documents (TModuloDatos_Listados.cpp) ----
    // The entry of the forms' "Listado Programable": a keyed table opens the
    // designer on itself (query mode), a query goes through
    // ListadoProgramableDataSet; any other dataset does nothing.
    void ListadoProgramableTabla(fw::dataset::TDataSet* DataSet);
    // The designer on the open table itself, under NombreTablaAlt.
    void ListadoProgramableTablaLogica(TZRBTable* Tabla, const QString& NombreTablaAlt);
    // Any dataset listed through a temporary copy of its rows: a closed one
    // is "No hay registros para listar"; above 1000 rows the user is asked
    // first. A row that cannot be copied stops the listing with the reason,
    // so a listing never comes out silently short.
    void ListadoProgramableDataSet(fw::dataset::TDataSet* DataSet, const QString& NombreTablaAlt,
                                   const QString& TituloListado);
    static constexpr int MaximoRegistrosSinPreguntar = 1000;
    // The documents attached to the record of the table (bare name) whose
    // key text is Clave.
    void DocumentacionElectronica(const QString& Tabla, const QString& Clave);
    // True when the record has attached documents (VARUZUZO) or stored
    // files (BLOBTAB).
    bool TieneDocumentacionElectronica(const QString& Tabla, const QString& Clave);
    // The chart window, modally (through the door upward).
    void VisualizarGrafico(const QString& Parametros, const QString& Datos);
    // The web CRM window on Url, filtered by the addressee's code (the
    // door's AbrirURLWebCRM).
    void AbrirURLWebCRM(const QString& Url, const QString& CodigoDestinatario);

    // ---- Export and import of records (TModuloDatos_Exportacion.cpp, TModuloDatos_Importacion.cpp) ----
    // The rows of DataSetCab (and, when given, the lines of each, DataSetLin
    // being its detail) to a delimited text file the program reads back.
    // Options: "SinDialogo", "ConDelimitadorStd", "SeparadorASCII=",
    // "SeparadorCRLF=", "ConFormatoCampos", "SinFormatoCampos". The file is
    // written in Windows-1252.
    void ExportarRegistros(fw::dataset::TDataSet* DataSetCab, fw::dataset::TDataSet* DataSetLin,
                           const QString& NombreFicheroPorDefecto, const QString& Opciones);
    // Appends the rows of such a file; answers the file read, empty when
    // the import did not start. Options: "SinDialogo", "ConDelimitadorStd",
    // "Nuevo".
    QString ImportarRegistros(fw::dataset::TDataSet* DataSetCab, fw::dataset::TDataSet* DataSetLin,
                              const QString& NombreFicheroPorDefecto, const QString& Opciones);
    // The rows (and lines) to an Excel workbook (.xlsx); fields tagged 999,
    // fields hidden for the user and blobs stay out. Options: "SinDialogo",
    // "SinFormatoCampos", "Silenciosa".
    void ExportarRegistrosAExcel(fw::dataset::TDataSet* DataSetCab, fw::dataset::TDataSet* DataSetLin,
                                 const QString& NombreFichero, const QString& Opciones);
    static constexpr int MaximoIncidenciasImportacion = 1000;

public:
    // ---- Multiple delete, dataset navigation and refresh (TModuloDatos_Navegacion.cpp) ----
    // Deletes every row the dataset shows, once the user agrees (three
    // questions answered "NO" by default; declining deletes nothing and
    // answers true). The rows are noted before the first delete, so exactly
    // those go: a keyed table's each with its associated rows, in a
    // transaction of its own (EliminarRegistroYAsociados). The messages of
    // the deletes are collected and offered at the end. False when some row
    // could not be deleted. EsEliminacionMultiple is true meanwhile.
    bool EliminacionMultipleRegistros(fw::dataset::TDataSet* Tabla, const QString& MensajeConfirmacion);
    // The form of a query: the rows of the range the user gives (the range
    // dialog of GetClausulaWHERETabla) that the query shows are deleted
    // from its table by key, each with its associated rows. Always false.
    bool EliminacionMultipleRegistros(TZRBQuery* Tabla);
    // Moves a one-record query (first field the key) to "Primero", "Ultimo",
    // "Siguiente", "Anterior", "Actual", or the key after "Anterior=" /
    // "Actual=". Answers "Primer_Registro", "Ultimo_Registro" (an end was
    // met), "Registro_No_Encontrado" (the query stays) or "". "Silenciosa":
    // no messages.
    QString NavegarDataSet(TZRBQuery* Query, const QString& Accion, const QString& Opciones);
    // Runs the query again on "TABLA|Campo=Valor|…" (values bound);
    // "RequestLive", "SinMemos". True when it holds a row then.
    bool BuscarEnQuery(TZRBQuery* Query, const QString& Parametros, const QString& Opciones);
    // Reads a browsing dataset again where it stands; "Apertura/Cierre"
    // closes and opens a query (errors swallowed in that mode only).
    void RefrescarTabla(fw::dataset::TDataSet* Tabla, const QString& Modo);
    // Empties the table (row by row when the table refuses at once; a row
    // that cannot go is warned of once).
    void VaciarTabla(TZRBTable* Tabla);
    // True when the table has a filter or a user filter (line breaks aside).
    static bool TieneFiltros(TZRBTable* Tabla);
    // Whether a record passes the "Campo;op;valor" lines ("=", ">=", "<=")
    // over its calculated fields, whose values Datos holds in field order.
    static bool FiltrarCamposCalculadosOK(fw::dataset::TDataSet* DataSet, const QVariantList& Datos,
                                          const QStringList& ListaFiltros);

    // ---- Add with duplication, record copy, header and lines duplication (TModuloDatos_Duplicacion.cpp) ----
    // The new record takes every non-key value of the row at the position
    // (TextoPosicion) of the same table; nothing happens when it is missing.
    void AgregarConDuplicacion(TZRBTable* Tabla, const QString& PosicionRegistroDuplicacion);
    void AgregarConDuplicacion(TZRBQuery* Tabla, const QString& PosicionRegistroDuplicacion);
    // Only Campo takes the value of the row at the position (Shift+F5).
    void DuplicarValorCampo(TZRBTable* Tabla, fw::dataset::TField* Campo, const QString& PosicionRegistroDuplicacion);
    // The record buffer of Ctrl+Alt+C / Ctrl+Alt+V: one text for the whole
    // program, shared by every form and replaced by each copy.
    static QString& BufferRegistro();
    // Copies the current record to the buffer: each value followed by "|"
    // ("|" inside a value becomes a blank), or, with names, Name=Value items
    // ("SoloCamposTabla", "FormatoINI"). Answers the buffer.
    QString CopiarRegistroAlBuffer(fw::dataset::TDataSet* DataSet);
    QString CopiarRegistroAlBufferConNombres(fw::dataset::TDataSet* DataSet, const QString& Opciones);
    // Writes the buffer's values into the record by field position
    // ("SinIndices": the fields of the current index keep theirs).
    void PegarRegistroDelBuffer(fw::dataset::TDataSet* DataSet, const QString& Opciones);
    // Copies same-named fields as text (Campos: names joined by ";", up to
    // the first empty one); "NoCopiarBlancos" leaves empty values out.
    void CopiaCamposCoincidentes(fw::dataset::TDataSet* TablaOrigen, fw::dataset::TDataSet* TablaDestino,
                                 const QString& Campos, const QString& Opciones);
    // Inserts into the destination table (first line of Destino) the source
    // record's Name=Value lines, overridden by those of Destino; values
    // bound. The statement service's result ("" when it went through).
    QString DuplicarRegistro(const QString& Origen, const QString& Destino);
    // Copies the rows of the origin's range and filter into the destination
    // table (the same table of another company, or any other) by the
    // origin's primary key, with set-based statements over the columns the
    // two tables share, all in one transaction of the origin's connection,
    // which reaches the destination's database by name (TModuloDatos_Copia.cpp):
    // "Agregar" inserts the rows the destination lacks, "Sustituir" updates
    // those it has, "Agregar/Sustituir" deletes those it has and inserts
    // them all. False when nothing was copied; the reason goes to *Motivo
    // when given, otherwise to the user as a warning.
    bool CopiarRegistros(TZRBTable* TablaOrigen, TZRBTable* TablaDestino, const QString& Modo,
                         QString* Motivo = nullptr);
    // The same for the origin's current row alone: the rows inserted (0 when
    // "Agregar" found it there already), -1 with Motivo on a failure.
    int CopiarRegistroActual(TZRBTable* TablaOrigen, TZRBTable* TablaDestino, const QString& Modo, QString& Motivo);
    // The transaction of a copy into company CodEmpresa on the connection of
    // TablaOrigen, which reaches that company's database by name from then
    // on: every copy made until TerminarCopiaEmpresa is kept (Confirmar) or
    // undone together. False with Motivo when it cannot open or commit.
    // A copy is announced by CopiaEmpresaIniciada before its transaction
    // opens, and by CopiaEmpresaConfirmada once it is committed: a window
    // whose rows carry values the destination works out of its own rows
    // (running stock, say) notes what the copy will replace there, then
    // works those values out there.
    bool IniciarCopiaEmpresa(TZRBTable* TablaOrigen, int CodEmpresa, QString& Motivo);
    bool TerminarCopiaEmpresa(TZRBTable* TablaOrigen, bool Confirmar, QString& Motivo);
    // The connection a keyed table runs on (throws when it has none).
    static fw::db::TDbConnection& ConexionDeTablaCopia(const TZRBTable& Tabla);
    // A new document from the header's current one: the header under new
    // key values (asked, or ValorPorDefecto joined by ";", "$ValorEnBlanco$"
    // for an empty one), the lines of each line table under it, and their
    // responsibility rows. Header and lines are written in one transaction:
    // when any of them cannot be written nothing stays. Answers "" when done
    // (the header table then stands on the copy), "Cancelada" when a key
    // value was refused, "Error: " and the reason otherwise.
    QString DuplicarCabecerasLineas(TZRBTable* TablaCabecera, TZRBTable* TablaLineas);
    QString DuplicarCabecerasLineas(TZRBTable* TablaCabecera, TZRBTable* TablaLineas, const QString& ValorPorDefecto);
    QString DuplicarCabecerasLineasX(TZRBTable* TablaCabecera, const QList<TZRBTable*>& TablasLineas);
    QString DuplicarCabecerasLineasX(TZRBTable* TablaCabecera, const QList<TZRBTable*>& TablasLineas,
                                     const QString& ValorPorDefecto);
    QString DuplicarCabecerasLineas(TZRBQuery* TablaCabecera, TZRBQuery* TablaLineas);
    QString DuplicarCabecerasLineas(TZRBQuery* TablaCabecera, TZRBQuery* TablaLineas, const QString& ValorPorDefecto);
    QString DuplicarCabecerasLineasX(TZRBQuery* TablaCabecera, const QList<TZRBQuery*>& TablasLineas);
    QString DuplicarCabecerasLineasX(TZRBQuery* TablaCabecera, const QList<TZRBQuery*>& TablasLineas,
                                     const QString& ValorPorDefecto);

private:
    // The new key values of a duplication ("Cancelada" in Resultado when
    // one is refused).
    QStringList ValoresClaveDuplicacion(fw::dataset::TDataSet* Cabecera, int NumeroClaves,
                                        const QString& ValorPorDefecto, int Propuesta, QString& Resultado);
    // The one body of both forms, once the new key values are known.
    // SeparadorFinalCabecera: whether the header's responsibility key ends
    // in "|" (the query form's does, the table form's does not; the lines'
    // always do).
    QString DuplicarDocumento(fw::dataset::TDataSet* Cabecera, const QString& TablaCabecera,
                              const QList<QPair<fw::dataset::TDataSet*, QString>>& Lineas,
                              const QStringList& NuevaClave, QStringList& CamposClave, QVariantList& ValoresClave,
                              bool SeparadorFinalCabecera);
    fw::db::TDbConnection& ConexionDuplicacion(fw::dataset::TDataSet& DataSet,
                                               std::unique_ptr<fw::db::TDbConnection>& Propia);

public:
    // ---- Previous values and document responsibility (TModuloDatos_Responsabilidad.cpp) ----
    // The record's values before an edit: one "Campo=valor" text per field,
    // in field order; null for a dataset without fields.
    QVariant GuardaValoresAnterioresRegistro(fw::dataset::TDataSet* Tabla);
    // Whether any of Campos (";") differs from the kept values; true when
    // nothing was kept or the record is new, false for null.
    bool HaCambiadoValorCampo(fw::dataset::TDataSet* Tabla, const QString& Campos, const QVariant& DatosAnteriores);
    // The kept value of a field ("" when none).
    static QString ValorAnteriorCampo(const QString& NombreCampo, const QVariant& DatosAnteriores);
    // The responsibility items (RESPDOC columns and NombreRealizadoPor,
    // NombreAprobadoPor, NombreRegistradoPor) of a record, as a list in the
    // order asked (empty: all); null when there is no row or on failure.
    // A key ending in "|" is looked up without it first.
    QVariant MirarRegistroResponsabilidad(const QString& NombreTabla, const QString& ClaveTabla, const QString& Campos);
    // Copies the responsibility of one record to another (FechaRegistro
    // aside), through the module's table Responsabilidad; a failure warns.
    // True when the destination row was written or the source had none.
    bool AsignaResponsabilidadDocumental(const QString& NombreTablaOrigen, const QString& ClaveTablaOrigen,
                                         const QString& NombreTablaDestino, const QString& ClaveTablaDestino);
    // The INI key ResponsabilidadDocumentalActivada of "Configuración".
    static bool ResponsabilidadDocumentalActivada();

    // ---- Printing reports, texts, RTF documents and outlines (TModuloDatos_Impresion.cpp) ----
    // The current printer: a printer name, "" for the system's default, or
    // "PDF:" and a file path (the pages go to that PDF file).
    QString ImpresoraActual;
    // Prints a report. With ImpresoraPorDefecto, the first installed printer
    // whose name contains it (exact case; "PDF:" and a path names a file)
    // becomes the report's and the current printer; none: nothing prints.
    // Without it, SolicitarDialogoImpresora "NO" prints on the current
    // printer, anything else asks DialogoImpresoraQR first. True when it
    // printed.
    bool ImprimirQR(fw::report::TQuickRep* QuickRep, const QString& ImpresoraPorDefecto);
    // Writes the report as a PDF file (its folder made when missing, one
    // level) under the progress window; true when written. Failures warn
    // "¡No ha sido posible crear la carpeta …!" or "¡No ha sido posible
    // grabar el informe! Motivo: …".
    bool ExportarQR(fw::report::TQuickRep* QuickRep, const QString& NombreArchivo);
    // The print dialog for a report: the report takes the chosen printer,
    // copies, first and last page and duplex; true when accepted.
    bool DialogoImpresoraQR(fw::report::TQuickRep* QuickRep);
    // Prints an RTF file (read through "unrtf --html") with margins of one
    // inch after the print dialog, titled by the file's name; always true.
    // A file that cannot be read raises its reason.
    bool ImprimirDocumentoRTF(const QString& FullPathDocumento, const QString& Opciones);
    // Prints a text on the current printer without a dialog: "Margen=m" of
    // Opciones blank lines and blanks around it, the title in capitals, an
    // empty line, the lines. A printer that fails warns "¡Error Imprimiendo
    // el texto!".
    void ImprimirTexto(const QString& Texto, const QString& Titulo, const QString& Opciones);
    // The lines ImprimirTexto prints.
    static QStringList LineasImprimirTexto(const QString& Texto, const QString& Titulo, const QString& Opciones);
    // Prints a tree after the print dialog: "LISTADO DE " and the title in
    // capitals, then every item indented 10 blanks per level. A failure
    // warns "Error de impresión. Motivo: …".
    void ListarOutline(QTreeWidget* Outline, const QString& Titulo);
    // The lines ListarOutline prints.
    static QStringList LineasListarOutline(const QTreeWidget* Outline, const QString& Titulo);
    // The deepest level of the tree (1 for top-level items), 0 when empty.
    static int MaxNivelOutline(const QTreeWidget* Outline);
    // Removes the items that have no children, in one pass: an item that had
    // children stays, even when they all went.
    static void EliminaHojasOutline(QTreeWidget* Outline);

    // ---- Analysis groups (data/GruposAnalisis.h; forwards in TModuloDatos_GruposAnalisis.cpp) ----
    QString ListaCategoriasGAPerfil(const QString& Perfil);
    QString FiltroGrupoAnalisis(const QString& Perfil);
    QString CategoriaGrupoPorDefecto(const QString& Perfil);
    QString PerfilDeCategoria(const QString& CategoriaGrupo);
    QString TablaDeCategoria(const QString& CategoriaGrupo);
    QString CampoClaveDeCategoria(const QString& CategoriaGrupo);
    QString SeleccionGruposAnalisis(const QString& PerfilCategoriasGA, const QString& ValoresIniciales,
                                    const QString& Opciones);
    QString MantenimientoSeleccionRangos(const QString& Identificacion, const QString& Parametros,
                                         const QString& ValoresIniciales);
    QString GestionSeleccionRangos(const QString& Identificacion, const QString& Accion, const QString& Datos);
    void AsignaCondicionesSQLGA(const QString& GruposAnalisisSeleccionados, const QString& ConexionTablaCampo,
                                QString& SentenciaJOIN, QString& SentenciaWHERE);
    bool CumpleCondicionesRangoGA(const QString& NombreTabla, const QString& ValorCampoDeReferencia,
                                  const QString& RangoGruposAnalisis, const QString& Origen);
    QString GrupoAnalisisDelDato(const QString& NombreTabla, const QString& CategoriaGrupo, const QString& ClaveTabla,
                                 const QString& Opciones);
    QString SeleccionarYAsignarGruposAnalisis(const QString& NombreTabla, const QString& ClaveTabla,
                                              const QString& Opciones);
    void CopiarGAEnTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid);
    void EliminarGADeTabla(TZRBTable* Tabla, fw::ui::TDBGrid* ElGrid);
    bool EsGrupo(const QString& CodigoCuenta);
    // The last range choice of the running program.
    static QString UltimaSeleccionGruposAnalisis();
    // ---- Currencies (TMonedas.h), tax and bank identifiers (TIdentificadoresFiscales.h),
    // ---- series, server time and the numbering lock (TSeriesBloqueo.h), command queue and
    // ---- accounting company (TColaComandos.h): classes of their own; these forward to them
    // ---- (TModuloDatos_Servicios.cpp).
    TMonedas& Monedas();
    double ValorAlCambio(double Valor, double Cambio, const QString& Opciones);
    int DecimalesMoneda(int CodigoMoneda);
    double CambioMoneda(int CodigoMoneda);
    QString AbreviaturaMoneda(int CodigoMoneda);
    QString DescripcionMoneda(int CodigoMoneda);
    int DecimalesPrecio();
    QString ConversionAMonedaAlternativa(const QString& Valor);
    QString ConversionAMonedaAlternativa(const QString& Valor, const QString& Modo);
    QString ImporteEnLetrasConMoneda(double Importe, int CodigoMoneda);
    static bool EsCIFCorrecto(const QString& CIF);
    static QString NormalizarDNI(const QString& DNI);
    static bool EsDocumentoNacionalValido(const QString& Id);
    static QString CalcularLetraNIF(int NumeroDNI);
    static bool ValidaNIFComunitarioPorLongitud(const QString& AVat);
    static QString DigitosControlSEPA(const QString& Dato, const QString& Pais);
    static QString CalculaIBAN(const QString& CCC, const QString& Pais);
    static QString CalculaIdentificadorAcreedorSEPA(const QString& PaisISO, const QString& Sufijo, const QString& CIF);
    static QString GetInternationalBankId(const QString& CodigoEntidad, const QString& CodigoSucursal,
                                          const QString& DigitosControl, const QString& NumeroCuenta);
    TSeriesBloqueo& SeriesBloqueo();
    int GetSerie(int NumeroDocumento, const QString& FuncionSerie);
    void GetRangoSerie(int CodigoSerie, int& MinValue, int& MaxValue);
    QString GetFuncionSerie(int CodigoSerie);
    QString GetSerieSolapada(const QString& CodigoSerie);
    QString GetSerieSolapada(const QString& CodigoSerie, int NumeroDigitos);
    QString GetServerDateTime(const QString& Opciones);
    bool LockTableON(const QString& Funcion);
    bool LockTableOFF();
    TColaComandos& ColaComandos();
    QString InsertarComando(const QString& Comando, const QString& Funcion, const QString& Parametros,
                            const QString& Origen, const QString& Fecha, const QString& Hora,
                            const QString& IdInstanciaQM);
    QString GetDatosEmpresaContable(int NumeroFactura);
    static void SetAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& Opciones);
    static void StartAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer);
    static void EndAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& NombreArchivo);

    // ---- Stored objects, instructions and Word revisions (data/ObjetosAlmacenados.h): a class of
    // ---- its own; these forward to it (TModuloDatos_ObjetosAlmacenados.cpp).
    TObjetosAlmacenados ObjetosAlmacenados();
    bool SetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                             const QString& TipoObjeto, const QString& PathArchivo, const QString& Nombre,
                             const QString& Descripcion);
    QString GetTipoObjetoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto);
    QString GetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                                const QString& PathArchivoPorDefecto);
    void SetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, QImage* Foto, const QString& Path);
    void SetFotoEnBLOBTAB(fw::dataset::TDataSet* Tabla, QImage* Foto, const QString& Path);
    void GetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, const QString& IdObjeto,
                          QImage& Imagen);
    QString GetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla, const QString& NombreCampo);
    void SetValorInstruccionTabla(const QString& NombreTabla, const QString& ClaveTabla, const QString& NombreCampo,
                                  const QString& Valor);
    void CreacionRevisionDocumentoWord(TZRBTable* TablaCabecera, TZRBTable* TablaLineas);

    // ---- Buffers of the services ----
    bool BufferActivado = false;
    QStringList BufferGeneral;
    QStringList BufferDatabaseTXT;

public:
    // ---- E-mail configuration and texts, certificates, countries (TModuloDatos_Correo.cpp; TServiciosCorreo) ----
    QString GetCfgCorreoElectronico(const QString& CodUsuario, const QString& Opciones);
    QString GetAsuntoEMailEnvioDocs(const QString& Variables);
    QString GetTextoEMailEnvioDocs(const QString& Variables);
    QString GetFirmaAsuntoEMailPorDefecto();
    QString GetFirmaTextoEMailPorDefecto();
    QString GetTipoUbicacionCertificadoFirmaElectronica();
    QString GetHuellaDigitalCertificadoFirmaElectronica();
    QString GetHuellaDigitalCertificadoOrganismoTributario();
    QString GetHuellaDigitalCertificadoTransporte();
    int GetIndiceCertificadoDigital(const QStringList& ACertificateList, const QString& HuellaDigital);
    // A PKCS#12 file into the user's certificate store (ServiciosCorreo.h).
    bool ImportarCertificadoDigital(const QString& Archivo, const QString& Clave, QString& Huella, QString& msgError);
    QString GetCodigoPaisISO(const QString& Codigo);
    void AbrirCorreoElectronico(const QString& Direccion);
    void AbrirPaginaWeb(const QString& Direccion);

signals:
    // The rows of TablaOrigen about to be copied into company CodEmpresa,
    // whose database is reachable and not yet written.
    void CopiaEmpresaIniciada(TZRBTable* TablaOrigen, int CodEmpresa);
    // The rows of TablaOrigen copied into company CodEmpresa and committed.
    void CopiaEmpresaConfirmada(TZRBTable* TablaOrigen, int CodEmpresa);

private:
    // The company of the copy open (IniciarCopiaEmpresa), 0 with none.
    int fEmpresaCopia = 0;
    QString EjecutarSentencia(const QString& SentenciaSQL, const QString& NombreDatabase, const QString& Opciones,
                              const QVariantList& Parametros, bool MarcarTransaccion);
    // EjecutarQuery of a plain query; Reintento: the one more run after a
    // failed connection, which is not run again.
    bool EjecutarQueryPlana(TZRBQuery* Query, const QString& Modo, bool Reintento);
    // The concerns of their own, made at their first use.
    std::shared_ptr<TMonedas> fMonedas;
    std::shared_ptr<TSeriesBloqueo> fSeriesBloqueo;
    std::shared_ptr<TColaComandos> fColaComandos;
    QString EjecutarSentenciaADO(fw::db::TDbConnection* Conexion, TZRBDatabase* Database, const QString& SentenciaSQL,
                                 const QString& NombreDatabase, const QString& Opciones,
                                 const QVariantList& Parametros);
    // The DatabaseName a query takes for a connection name.
    QString DatabaseNameConsulta(const QString& NombreDatabase) const;
    // An open connection on the database a connection name leads to: one
    // of the common connections, or one of its own kept in Propia.
    fw::db::TDbConnection* ConexionDeNombre(const QString& NombreDatabase,
                                            std::unique_ptr<fw::db::TDbConnection>& Propia);
    bool ExisteTablaEn(const QString& NombreTabla, const QString& NombreDatabase);
    bool PasarATemporal(TZRBQuery* Query);
    void GrabarRegistroNumerado(fw::dataset::TDataSet* Tabla, fw::dataset::TField* Campo, bool Propagar,
                                qlonglong Desde = 0, qlonglong Hasta = 0);
};

// The program-wide instance and whether it is usable.
extern TModuloDatos* ModuloDatos;
extern bool ModuloDatosActivo;
