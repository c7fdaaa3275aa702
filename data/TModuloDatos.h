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
