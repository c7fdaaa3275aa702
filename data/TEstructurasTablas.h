#pragma once
// The structure files of the database and the creation of what is missing.
//
// The schema of the general database and of every company database lives
// in plain-text structure files (DATABASE.TXT, DATABASE.ESP, DATABASE.VRT in
// the structure folder), one line per field, index or statement, grouped by
// table. This object composes the text in force from them, cuts a table's
// definition out of it (adding the user fields of CAMPOUSR), turns the
// definition into portable DDL through the connection's dialect, creates
// logical databases and tables, and writes the structure lines of an
// existing table back from the catalog. The data context (ContextoDatos.h)
// owns the one in force; the line syntax is written down in schema/README.md.
//
// Conventions: every text is a list of lines, CR LF after each one. Names
// in SQL are unquoted identifiers; anything that is not a plain identifier
// is refused before it reaches a statement.
#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>

namespace fw::db {
class TDbConnection;
}

class TEstructurasTablas {
public:
    // ------------------------------------------------------ settings
    // The structure folder (INI key PathBaseDatosGeneral). Until set, the
    // schema/ folder of the installation: next to the executable, or one
    // level up from it. Process-wide.
    static QString PathBaseDatosGeneral();
    static void SetPathBaseDatosGeneral(const QString& Carpeta);
    // The main structure file of the structure folder ("DATABASE.TXT").
    static QString ArchivoDatabaseTXT();
    // The name of the firm the installation belongs to: the name and
    // abbreviation of company 1 when EMPRESA is created. Process-wide.
    static QString NombreEmpresaInstalacion();
    static void SetNombreEmpresaInstalacion(const QString& Nombre);

    // The connection on the general database from which the user fields of
    // CAMPOUSR are read; none (the default) gives no user fields. Not owned.
    void SetConexionGeneral(fw::db::TDbConnection* Conexion) { conexionGeneral_ = Conexion; }
    fw::db::TDbConnection* ConexionGeneral() const { return conexionGeneral_; }

    // ------------------------------------------- readers and combiner
    // The composed structure text: the special file first, then the main
    // file (a warning when it cannot be read), then each complementary file
    // of the comma list merged in.
    QString GetArchivoCfg(const QString& NombreArchivoCfg, const QString& NombreArchivoCfgEspecial,
                          const QString& NombresArchivosCfgComplementarios = QString()) const;
    // The composed text of the standard files of the structure folder.
    QString GetArchivoCfgEstandar() const;
    QString MezclarArchivoCfgComplementario(const QString& Texto, const QString& TextoComplementario) const;
    // Table names of the header lines, sorted and once each (case ignored);
    // "IncluirFecha" appends "|" and the date of the first header.
    static QString GetTablasArchivoCfg(const QString& strArchivoCfg, const QString& Opciones = QString());
    // The same on the standard files; "ExcluirTablasBDGeneral" or
    // "IncluirSoloTablasBDGeneral" (the whole option text) filter them.
    QString GetTablasFromArchivoCfg(const QString& Opciones = QString()) const;
    // A table's definition lines: "Campos", "CamposUsuario", "Indices",
    // "SQL" (comma list; empty means all four), in that order.
    QString GetScriptCfgTabla(const QString& NombreTabla, const QString& strArchivoCfg,
                              const QString& Opciones = QString()) const;
    QString GetCamposTablaFromArchivoCfg(const QString& NombreTabla, const QString& Opciones = QString()) const;
    static QString GetCamposTablaFromScript(const QString& NombreTabla, const QString& Script,
                                            const QString& Opciones = QString());
    QString GetScriptCampo(const QString& NombreTabla, const QString& NombreCampo,
                           const QString& Opciones = QString()) const;
    static QString GetAcronimoParametroCfg(const QString& Parametro);
    // Canonical spelling: the server gives every name back in lower case,
    // the structure files know how it is written. These register the table,
    // field and index names of a structure text (or of its lines) with
    // fw::db::RegistrarNombresCanonicos; the readers, the composer and the
    // DDL builder below call them on every text they read or compose. The
    // first spelling registered for a name stays.
    static void RegistrarNombresEstructura(const QString& Texto);
    static void RegistrarNombresEstructura(const QStringList& Lineas);
    // The same for the standard files of the structure folder (special,
    // main, complementary), read without a warning when one is missing.
    static void RegistrarNombresArchivosEstandar();
    // The user-field lines of a table, from CAMPOUSR on the general
    // connection; empty without a connection, without the table, or when
    // the query fails (*Error then says why).
    QString GetCamposUsuario(const QString& NombreTabla, QString* Error = nullptr) const;

    // ------------------------------------------------------------ DDL
    // The column definition of one field line in the dialect's types; empty
    // for any other line and for a type name with no column.
    static QString GetSQLColumnDefinition(const QString& ScriptDATABASETXT, const fw::db::TDialect& Dialecto);
    // The statements that create a table from its lines: CREATE TABLE with
    // the key constraint <T>_Clave1, then one CREATE INDEX per index line.
    // Empty with *Error set when a line cannot become DDL (unknown type,
    // bad name or length); empty without error when there are no fields.
    static QStringList GetSentenciasTabla(const QStringList& EstructuraTabla, const fw::db::TDialect& Dialecto,
                                          const QString& Opciones = QStringLiteral("Tabla,Indices"),
                                          QString* Error = nullptr);
    // The same as one text: statements one a line, or each index statement
    // after "; " with the option "Tablas".
    static QString GetScriptTabla(const QStringList& EstructuraTabla, const fw::db::TDialect& Dialecto,
                                  const QString& Opciones = QStringLiteral("Tabla,Indices"), QString* Error = nullptr);
    // Fitting of a column name: "ñ" becomes "_"; without "ñ", "-" goes.
    static QString AjustarNombreColumna(const QString& Nombre);
    // A plain identifier (letter or "_", then letters, digits or "_").
    static bool EsIdentificadorValido(const QString& Nombre);

    // Temporary-table definitions: "Tabla Temporal [n]" then field and
    // index lines with an empty table name.
    static bool EsDefinicionTablaTemporal(const QString& Texto);
    // The instance number of the first line; 0 when absent or not a number.
    static int InstanciaTablaTemporal(const QString& DefinicionTablaTemporal);
    // The definition's lines without the first one, each named NombreTabla.
    static QStringList LineasTablaTemporal(const QString& DefinicionTablaTemporal, const QString& NombreTabla);
    static QStringList GetSentenciasTablaTemporal(const QString& DefinicionTablaTemporal, const QString& NombreTabla,
                                                  const fw::db::TDialect& Dialecto, QString* Error = nullptr);

    // ------------------------------------------------------- creation
    // Creates a logical database (file or schema); true when it exists
    // already. A failure is reported with MensajeError.
    bool CreacionBaseDatosOK(fw::db::TDbConnection& Conexion, const QString& NombreBD) const;
    // The database of company CodEmpresa: the company model's alias
    // followed by the code.
    bool CreacionBDEmpresaOK(fw::db::TDbConnection& Conexion, int CodEmpresa) const;
    // Creates table NombreTabla in the connection's logical database from
    // the structure text (ArchivoCfg empty: the standard files; "base;special":
    // those two files; a temporary definition: that text) plus its user
    // fields, in one transaction that is rolled back when a step fails.
    // False when the table exists already, has no field lines, or a step
    // fails (reported as the structure files' routines report it). The
    // table named exactly EMPRESA gets company 1 and its database; IMPRESO
    // gets the initial print templates (data/ImpresosIniciales.h).
    bool CreacionTablaSQLOk(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                            const QString& ArchivoCfg = QString()) const;
    // Drops a table of that name, silently, and creates it from the
    // temporary definition, in one transaction.
    bool CreacionTablaTemporalOK(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                 const QString& DefinicionTablaTemporal) const;
    // The same as a table private to the connection: made in the
    // connection's temporary schema (TDialect::TemporarySchema), seen by
    // that connection alone and gone with it. Each statement stands alone
    // (no transaction is opened), so making it waits for no other
    // program's lock; a step that fails drops what was made.
    bool CreacionTablaPrivadaOK(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                const QString& DefinicionTablaTemporal) const;
    // The structure lines of an existing table from the catalog of
    // NombreBaseDatos (empty: the connection's own database).
    static QString GetScriptCfgTablaFromDB(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                           const QString& NombreBaseDatos = QString());

private:
    bool EjecutarCreacionTabla(fw::db::TDbConnection& Conexion, const QString& NombreTabla, const QStringList& Lineas,
                               bool Temporal) const;
    bool AltaPrimeraEmpresa(fw::db::TDbConnection& Conexion) const;

    fw::db::TDbConnection* conexionGeneral_ = nullptr;
};
