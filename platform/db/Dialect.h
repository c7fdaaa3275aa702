#pragma once
// Every difference between SQLite and PostgreSQL lives in a dialect object;
// business code never asks which engine it runs on.
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlField;
class QSqlQuery;

namespace fw::db {

class TDbConnection;
class TDbSession;
struct TDbServerConfig;

// Kinds of column the structure files speak of.
enum class TColumnKind {
    Text,
    Memo,
    Integer,
    SmallInt,
    BigInt,
    Decimal,
    Float,
    DateTime,
    Time,
    Boolean,
    Blob,
    Unknown
};

// A kind that holds a number (integers, decimals, reals).
inline bool EsTipoNumerico(TColumnKind Tipo)
{
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        return true;
    default:
        return false;
    }
}

struct TColumnInfo {
    QString Name; // as declared (SQLite) or in its registered canonical spelling (PostgreSQL)
    TColumnKind Kind = TColumnKind::Unknown;
    QString TypeName; // the engine's declared type
    int Size = 0; // text length, 0 when unbounded
    int Scale = 0; // decimals of a decimal column
    bool NotNull = false;
};

struct TIndexInfo {
    QString Name;
    bool Unique = false;
    bool Primary = false;
    QStringList Fields; // in index order
};

// A session of a program on the server: the name it announced
// (TDbServerConfig::ApplicationName) and the client it comes from, which
// tells the computers apart.
struct TConnectedApplication {
    QString ApplicationName;
    QString Client;
};

class TDialect {
public:
    virtual ~TDialect() = default;
    virtual TDbEngine Engine() const = 0;

    // " LIMIT n", appended to a SELECT.
    virtual QString LimitClause(int rows) const;
    // Literals, for the few places where SQL text must carry a date.
    virtual QString DateTimeLiteral(const QDateTime& value) const = 0;
    virtual QString DateLiteral(const QDate& value) const = 0;
    virtual QString TimeLiteral(const QTime& value) const = 0;
    // An SQL expression for the server's clock (local time, seconds).
    virtual QString NowExpression() const = 0;
    // Quotes a text literal, doubling inner quotes.
    static QString QuoteText(const QString& text);

    // DDL type of a column kind.
    virtual QString ColumnType(TColumnKind kind, int size = 0, int scale = 0) const = 0;
    // DDL type of a column the engine numbers itself on insert.
    virtual QString AutoIncrementType() const = 0;
    // The CHECK clause (" CHECK (…)") that holds a column to the size of
    // its text or the range of its integer kind where the engine's type
    // alone does not (citext has no length, SQLite no integer ranges);
    // empty where the type does.
    virtual QString ColumnCheck(const QString& column, TColumnKind kind, int size = 0) const = 0;

    // Values as they are bound and as they are read back. Dates and times
    // are bound as ISO text on both engines (a null one as a null text);
    // an engine adds only what it stores its own way.
    virtual QVariant ToDb(const QVariant& value) const;
    virtual QVariant FromDb(const QVariant& value, TColumnKind kind) const = 0;

    // Catalog of a logical database, read on an open connection (on SQLite
    // another logical database is attached on demand, which cannot happen
    // inside a transaction). Tables lists base tables sorted by name without
    // regard to case; TableExists is true for a table or a view. Indexes
    // include the primary key (first), then the others by name.
    // The schema of a connection's own temporary tables ("TEMP" on SQLite,
    // "pg_temp" on PostgreSQL): a table made there is seen by that
    // connection alone, dies with it, and its writes take no lock that
    // other connections wait for. "SCHEMA.TABLE" reaches it, and the
    // catalog above reads it under that name as a logical database.
    virtual QString TemporarySchema() const = 0;
    bool IsTemporarySchema(const QString& logical) const
    {
        return logical.trimmed().compare(TemporarySchema(), Qt::CaseInsensitive) == 0;
    }
    virtual QStringList Tables(TDbConnection& c, const QString& logical) const = 0;
    virtual bool TableExists(TDbConnection& c, const QString& logical, const QString& table) const;
    virtual QList<TColumnInfo> Columns(TDbConnection& c, const QString& logical, const QString& table) const = 0;
    virtual QList<TIndexInfo> Indexes(TDbConnection& c, const QString& logical, const QString& table) const = 0;
    QStringList PrimaryKey(TDbConnection& c, const QString& logical, const QString& table) const;

    // The columns of a query's result, as far as the engine declares them:
    // Name, Kind and Size (the length of a text column, 0 when unbounded or
    // unknown). Kind is Unknown for a column whose kind only its values can
    // tell (a computed SQLite column).
    virtual QList<TColumnInfo> ResultColumns(const QSqlQuery& query) const;

    // The sessions of programs connected to the database of c, c's own
    // included; sessions that announced no name are left out. A server
    // engine lists every client's; a file engine has no server to ask and
    // knows this process only.
    virtual QList<TConnectedApplication> ConnectedApplications(TDbConnection& c) const = 0;

    // Classifies an engine error by its code.
    virtual TDbError Classify(const QSqlError& e) const = 0;
    // The error met by a statement on c that meant the tables named ("TABLE"
    // as the connection resolves a bare name, or "LOGICAL.TABLE"), with class
    // MissingTable when the engine's code could not tell that alone and one
    // of those tables is not in the catalog; unchanged otherwise. An engine
    // whose code says it (SQLSTATE 42P01) has classified it already.
    virtual TDbError ClassifyForTables(TDbConnection& c, const TDbError& error, const QStringList& tables) const;

    // The engine's side of connection c: its life cycle and every step that
    // differs between engines (see TDbSession).
    virtual std::unique_ptr<TDbSession> NewSession(TDbConnection& c) const = 0;
    // Where the databases of a configuration are (TDbServerConfig::Servidor).
    virtual QString Servidor(const TDbServerConfig& config) const = 0;
    // The engine's name as the program writes it in settings and
    // parameter files ("SQLite", "PostgreSQL").
    virtual QString NombreMotor() const = 0;
    // The Qt SQL driver of the engine ("QSQLITE", "QPSQL").
    virtual QString DriverQt() const = 0;
    // Whether a connection logs in to a server (user, port, password):
    // false for an engine of local files.
    virtual bool AccesoConUsuario() const = 0;

    static std::unique_ptr<TDialect> Create(TDbEngine engine);

    // ---- A key locked to the end of the transaction ----
    // The statement that takes the lock of one key, its scope and key bound
    // as two texts, run inside an open transaction and held until the
    // outermost one ends. Empty where the open transaction already holds
    // every other writer off (SQLite's BEGIN IMMEDIATE takes the file's
    // write lock).
    virtual QString KeyLockStatement() const { return {}; }

    // ---- Many rows of one table rewritten by key in one statement ----
    // An UPDATE that sets the columns given of `rows` rows of table, each
    // found by its key column, from one list of values bound in row order
    // (the key, then the columns in the order given). Empty where one kept
    // statement a row costs as little: an engine inside the process has
    // no round trip to save, and the caller then updates row by row.
    virtual QString UpdateRowsStatement(const QString& table, const TColumnInfo& key, const QList<TColumnInfo>& columns,
                                        int rows) const
    {
        Q_UNUSED(table);
        Q_UNUSED(key);
        Q_UNUSED(columns);
        Q_UNUSED(rows);
        return {};
    }

    // ---- Several tables emptied in one statement ----
    // One DELETE of every row of each table given, sent as one statement.
    // Empty where a statement a table costs as little (an engine inside the
    // process has no round trip to save): the caller deletes table by table.
    virtual QString DeleteAllRowsStatement(const QStringList& tables) const
    {
        Q_UNUSED(tables);
        return {};
    }

    // A value every engine binds as NULL: a null variant, or a null text,
    // byte array, date or time (Qt 6 no longer calls those null variants).
    static bool IsNullValue(const QVariant& value);

    // Reads a value as the kind asks, once the engine's own forms of dates
    // and times have been turned into QDateTime / QTime. Null stays null.
    static QVariant ValueOfKind(const QVariant& value, TColumnKind kind);

protected:
    // "yyyy-MM-dd HH:mm:ss" (time part always present) and "HH:mm:ss".
    static QString IsoDateTime(const QDateTime& value);
    static QString IsoTime(const QTime& value);
    // Parses the ISO text forms back (date only, "T" or blank separator,
    // fractions of a second); invalid when the text is not a date.
    static QDateTime ParseIsoDateTime(const QString& text);
    // A result column from what Qt reports for it: its value type, and the
    // length of a text column.
    static TColumnInfo ResultColumnOfField(const QSqlField& field);
    // An error with its code and text filled, its class still to be told;
    // Class is Other (ConnectionFailed for a connection error) when the
    // engine gave no code. NoError gives the empty error.
    static TDbError UnclassifiedError(const QSqlError& e);
    // Fills Kind, Size and Scale of a column from its declared type; the
    // size only means something for text and decimal columns.
    static void DescribeType(TColumnInfo& column);
    // Catalog order: names without regard to case; the primary key first.
    static void SortNames(QStringList& names);
    static void SortIndexes(QList<TIndexInfo>& indexes);
};

// Maps a declared type name ("VARCHAR(40)", "citext", "numeric") to its kind.
TColumnKind ColumnKindOfType(const QString& typeName);

} // namespace fw::db
