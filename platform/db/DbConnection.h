#pragma once
// Connections to the embedded SQLite files or to the PostgreSQL server.
//
// A logical database (GENERAL, the company model, each company) is one SQLite
// file in the data folder, or one schema of the PostgreSQL database. A
// connection opens on one logical database; the others are reachable as
// NAME.TABLE (ATTACH on SQLite, schemas on PostgreSQL), so the same SQL text
// runs on both engines.
#include "platform/db/DbError.h"
#include "platform/db/DbSession.h"
#include "platform/db/Dialect.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

namespace fw::db {

struct TDbServerConfig {
    TDbEngine Engine = TDbEngine::SQLite;
    QString DataFolder; // SQLite: folder of the <LOGICAL>.db files
    QString Host; // PostgreSQL: host name or unix-socket folder
    int Port = 5432;
    QString ServerDatabase; // PostgreSQL: the database that holds the schemas
    QString UserName;
    QString Password; // never logged nor shown
    QString ReadingPassword; // PostgreSQL: the reading role's own log-in (RunReadOnly); never logged nor shown
    QStringList AttachAlways; // logical databases every connection can reach by name
    int BusyTimeoutMs = 10000; // SQLite: wait for a lock this long
    QString ApplicationName; // the name the session announces to the server (PostgreSQL:
        // application_name, seen by every session in pg_stat_activity)

    // Where the databases are: the PostgreSQL host or the SQLite data folder.
    QString Servidor() const;
    // What the engine's dialect says of it (TDialect::NombreMotor,
    // DriverQt, AccesoConUsuario).
    QString NombreMotor() const;
    QString DriverQt() const;
    bool AccesoConUsuario() const;
};

// What the catalog says of one table: its columns in order and its indexes,
// the primary key first (as TDialect::Columns and Indexes give them).
struct TLecturaAgrupadaEstado;
class TDestinoFilas;

// One value of a row as the engine read it (TDbConnection::ReadRawRows):
// integers, reals and texts (UTF-8 bytes) in the engine's own types, null,
// or Other with the value as ReadRows would give it. Texts and values live
// until the row's callback returns.
struct TRawValue {
    enum class TKind : unsigned char { Null, Integer, Real, Text, Other };
    TKind Kind = TKind::Other;
    qlonglong Integer = 0;
    double Real = 0;
    const char* Text = nullptr;
    int Bytes = 0;
    const QVariant* Value = nullptr;
};

struct TTableCatalog {
    QList<TColumnInfo> Columns;
    QList<TIndexInfo> Indexes;
    // The primary key's fields in key order; empty without one.
    QStringList PrimaryKey() const;
};

// The result of one statement.
struct TDbResult {
    TDbError Error; // Class None when the statement ran
    int RowsAffected = -1;
    QVariant LastInsertId;
    bool Ok() const { return Error.Class == TDbErrorClass::None; }
};

// How a statement that fails inside an open transaction is taken, on an
// engine where a failed statement aborts the whole transaction (PostgreSQL;
// on SQLite the transaction goes on either way and neither costs anything).
enum class TFalloSentencia {
    // Under a savepoint of its own, rolled back to on failure: the
    // transaction stays usable. What every statement does unless told
    // otherwise, and what a probe whose failure is expected and handled
    // (a table that may be missing, a row tried before another way) needs.
    Tolerado,
    // Without a savepoint: a failure ends the transaction. The connection
    // keeps that first error; every later statement, level or commit of the
    // transaction fails at once with it (no exchange with the server) until
    // a Rollback takes the transaction back to before the failure. For the
    // statements of a transaction that is rolled back whole on any failure
    // (an invoice): their savepoints would only cost the server's work.
    TerminaTransaccion,
};

class TDbConnection;

// While one stands on a connection, the statements run on it inside an
// open transaction take their failures as Modo says; the innermost one
// stands, and the one before is back when it goes.
class TModoFallos {
public:
    TModoFallos(TDbConnection& C, TFalloSentencia Modo);
    ~TModoFallos();
    TModoFallos(const TModoFallos&) = delete;
    TModoFallos& operator=(const TModoFallos&) = delete;

private:
    TDbConnection& c_;
    TFalloSentencia anterior_;
};

class TDbConnection {
public:
    TDbConnection(const TDbServerConfig& config, const QString& logicalDatabase);
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Opens the connection on its logical database, which must exist
    // (class MissingDatabase otherwise); attaches those of AttachAlways that
    // exist (a missing one can be attached later with Attach()). On
    // PostgreSQL a connection with an empty logical name reaches the server
    // only, for administration (create and drop logical databases).
    bool Open();
    void Close();
    bool IsOpen() const;

    const TDbServerConfig& Config() const { return config_; }
    const TDialect& Dialect() const { return *dialect_; }
    TDbEngine Engine() const { return config_.Engine; }
    // In upper case: logical names are case-insensitive.
    QString LogicalDatabase() const { return logical_; }
    const TDbError& LastError() const { return lastError_; }
    QSqlDatabase& Handle() { return db_; }

    // Logical databases on the same server (files or schemas). These work
    // on a connection that is not open too. CreateDatabase succeeds when the
    // database already exists; the connection's own database cannot be
    // dropped.
    bool DatabaseExists(const QString& logical);
    bool CreateDatabase(const QString& logical);
    bool DropDatabase(const QString& logical);
    // Every logical database on the server, in upper case, sorted.
    QStringList Databases();
    // A logical name is a plain identifier (letter or "_", then letters,
    // digits or "_", at most 63): it is written into SQL as a schema name.
    static bool IsValidLogicalName(const QString& logical);
    // Makes another logical database reachable as NAME.TABLE on this
    // connection (ATTACH on SQLite; on PostgreSQL schemas always are).
    bool Attach(const QString& logical);
    QStringList AttachedDatabases() const;

    // Runs a statement that returns no rows. Values are bound in order to
    // the statement's "?" or ":name" place holders. Inside a transaction on
    // PostgreSQL the statement runs under a SAVEPOINT, so that a failure
    // leaves the transaction usable, as it is on SQLite (unless a
    // TModoFallos says that a failure ends the transaction).
    // LastInsertId is the SQLite rowid; on PostgreSQL it stays invalid
    // (write INSERT ... RETURNING through Select, which works on both).
    TDbResult Exec(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT; the returned query is positioned before the first row.
    // On failure it returns nullptr and *error (when given) says why.
    // Values come back as the driver reads them: pass dates and times
    // through Dialect().FromDb with the column's kind. On SQLite the query
    // is forward-only; on PostgreSQL the whole result is fetched at once, so
    // that other statements can run on the connection while it is read.
    std::unique_ptr<QSqlQuery> Select(const QString& sql, const QVariantList& params = {}, TDbError* error = nullptr);
    // Runs a SELECT and hands each row's first `columns` values to onRow,
    // as the driver reads them (SQLite: integers as qlonglong, reals as
    // double, texts as QString, blobs as QByteArray, null as a null QString;
    // PostgreSQL: by the column's type, as QtSql's driver gives them). The
    // statement is kept prepared for the connection's life, one per text
    // (SQLite: on the engine; PostgreSQL: a named statement of the session,
    // run in one round trip), and read without the QtSql layer. False (and
    // *error) when the statement fails.
    bool ReadRows(const QString& sql, const QVariantList& params, int columns,
                  const std::function<void(const QVariant* values)>& onRow, TDbError* error = nullptr);
    // ReadRows with each value as the engine read it, before any QVariant or
    // QString is made of it: a reader that keeps values in its own types
    // converts only what it shows. An engine that gives no such access
    // hands every value as Other (the QVariant ReadRows gives).
    bool ReadRawRows(const QString& sql, const QVariantList& params, int columns,
                     const std::function<void(const TRawValue* values)>& onRow, TDbError* error = nullptr);
    // ReadRawRows written straight into a destination's cells
    // (platform/db/DestinoFilas.h): its columns' values, each into the kind
    // of cell it keeps for the column or handed to it raw, one pass over the
    // result.
    bool ReadRawRowsInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino,
                         TDbError* error = nullptr);
    // The same, handing first the result's columns as Dialect().ResultColumns
    // describes them for Select's query (onColumns is called once, before
    // any row, even when there is none), then every value of each row.
    bool ReadResult(const QString& sql, const QVariantList& params,
                    const std::function<void(const QList<TColumnInfo>& columns)>& onColumns,
                    const std::function<void(const QVariant* values)>& onRow, TDbError* error = nullptr);
    // The catalog of a table of a logical database (Dialect().Columns and
    // Indexes). On SQLite it is kept per logical database and table and
    // answered again while the database's schema version (bumped by every
    // CREATE, ALTER or DROP, from any connection or process) has not
    // changed; a table dropped and made again is read again. A table without
    // columns (missing) is never kept. PostgreSQL has no such version: there
    // it is kept until this program changes a table (a CREATE, ALTER or DROP
    // through Exec on any connection, and again when the transaction that
    // held one ends) or a statement fails on a missing column or a changed
    // shape. A statement that fails on a missing table (most often one a
    // company has not made) changes nothing kept, unless its text names a
    // kept table: then the tables kept are asked once whether they still
    // stand, and those gone go.
    TTableCatalog TableCatalog(const QString& logical, const QString& table);

    // First column of the first row, or an invalid QVariant.
    QVariant Scalar(const QString& sql, const QVariantList& params = {}, TDbError* error = nullptr);
    // The error of a statement that failed on this connection, told as a
    // missing table when one of the tables the caller meant is not there
    // (Dialect().ClassifyForTables); it becomes LastError again.
    TDbError ClassifyForTables(const TDbError& error, const QStringList& tables);

    // Runs `statement`, a call that runs one reading statement on this
    // connection, cut after `milliseconds` by the engine itself: a statement
    // still running then fails with class TimedOut. Returns what the call
    // returns (its error stays the connection's LastError); false too when
    // the limit cannot be set. No limit when milliseconds <= 0. PostgreSQL:
    // statement_timeout set LOCAL in a transaction level of its own, put back
    // as it was before the level closes; SQLite: a progress handler on the
    // connection while the call runs (an interrupted write would roll back
    // the whole open transaction there: reads only).
    bool RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement);

    // Runs `statement`, a call that runs one statement on the connection it
    // is handed, with that connection unable to write, so that a statement a
    // user wrote as a reading (a writing CTE, a function with side effects)
    // cannot change data. SQLite: this connection, PRAGMA query_only, put
    // back off however the call ends; PostgreSQL: a transaction level of its
    // own set READ ONLY and rolled back, on the reading role's session when
    // there is one (ReadOnlyRole), else on this one. Returns what the call
    // returns (its error is also this connection's LastError); false too
    // when the mode cannot be set or the reading role cannot log in.
    bool RunReadOnly(const std::function<bool(TDbConnection&)>& statement);
    // PostgreSQL: the role a reading runs as, "<log-in role>_lectura", a
    // role given only the right to read (pg_read_all_data), without the
    // server's file and process functions (pg_read_file, COPY … PROGRAM,
    // pg_terminate_backend), which a read-only transaction alone still
    // allows. A role that may log in gets a session of its own, opened at
    // the first reading with the configuration's ReadingPassword: a
    // statement run there cannot become the program's account, since the
    // account is no role of that session. A role that may not log in but
    // that the account may take is set for the level (SET LOCAL ROLE), as
    // earlier set-ups have it; that a statement can reset. A reading role
    // that may take the program's account is not used. Empty when there is
    // none (or on SQLite).
    QString ReadOnlyRole();

    // The log-in role is the server's superuser (PostgreSQL): the program
    // should never run so, as every user's statement could then reach the
    // server's files and programs.
    bool IsSuperuser() const;

    // A page cache of at least `kibibytes` for the connection's own logical
    // database while one long write runs (a walk that rewrites many rows in
    // one transaction), so that the engine need not spill dirty pages to
    // the file, and sync its journal, before the commit. Returns what
    // RestorePageCache puts back afterwards; empty when nothing was changed
    // (PostgreSQL: the server's buffers are not the connection's; SQLite: a
    // cache already that large, or a setting that cannot be read).
    QString WidenPageCache(int kibibytes);
    void RestorePageCache(const QString& previous);

    // Transactions nest: the outer level is BEGIN/COMMIT, inner levels are
    // savepoints. Rollback of an inner level rolls back to its savepoint.
    bool BeginTransaction();
    bool Commit();
    bool Rollback();
    int TransactionDepth() const { return depth_; }
    bool InTransaction() const { return depth_ > 0; }
    // How statements take their failures now (TModoFallos), and whether the
    // open transaction was ended by a statement that failed without its own
    // savepoint (it then takes nothing but a Rollback).
    TFalloSentencia ModoFallos() const { return modoFallos_; }
    bool TransaccionFallida() const { return transaccionFallida_; }

    // The server's clock.
    QDateTime ServerNow();

    // A lock between running programs on a name (the guard of a numbering
    // run), held by this connection until UnlockName. PostgreSQL: an
    // advisory lock of the session on the name. SQLite: the database's write
    // lock, taken by opening a transaction level (BEGIN IMMEDIATE when none
    // is open), so that what is written under the lock is committed when it
    // is released. Waits at most waitMs for another holder; false then, with
    // LastError of class Conflict (or TimedOut), and nothing taken.
    bool LockName(const QString& name, int waitMs);
    // False when the lock could not be given back cleanly; on SQLite, when
    // what was written under it could not be committed: it is then rolled
    // back, so the write lock is free either way.
    bool UnlockName(const QString& name);
    // Takes the lock of Key within Scope (both compared without regard to
    // case) for the rest of the outermost open transaction; another
    // connection that asks for the same key waits until this one commits or
    // rolls back. Scope is kept apart per logical database. Fails (class
    // Other) outside a transaction; a wait the engine ends (a deadlock, the
    // busy timeout) fails with class Conflict.
    TDbResult LockKeyInTransaction(const QString& Scope, const QString& Key);

    // A copy of a logical database in a file, and the database put back from
    // such a copy (platform/db/DbConnection_Copias.cpp). The name must be a
    // logical database that exists on this server. SQLite: the engine's
    // online copy, page by page, from the open file; putting it back is one
    // write transaction on the open connection. PostgreSQL: pg_dump and
    // pg_restore, started without a shell, the password only in their
    // environment; the copy is loaded apart and swapped for the schema in
    // one transaction. A file that is not a whole copy, or a failure at any
    // step, leaves the database as it was (false, LastError says why).
    // Putting a copy back is refused inside an open transaction.
    bool BackupDatabase(const QString& logical, const QString& file);
    bool RestoreDatabase(const QString& logical, const QString& file);
    // Watches the outside programs a copy starts (their arguments and
    // process id), for tests that end one midway; empty: nobody watches.
    using TCopyToolObserver = std::function<void(const QStringList& arguments, qint64 pid)>;
    static void SetCopyToolObserver(TCopyToolObserver observer);
    static const TCopyToolObserver& CopyToolObserver();

    // How many times this connection has waited on the engine's answer to
    // what it sent, on the server a round trip over the network each: a
    // statement run through QtSql counts once (QtSql itself takes three for
    // one with values: PREPARE, EXECUTE, DEALLOCATE), and so does each libpq
    // call that waits (a kept statement run, a pipeline of them).
    qint64 RoundTrips() const { return roundTrips_; }

private:
    friend class TSqliteSession;
    friend class TPostgresSession;

    TDbError Fail(const QSqlError& e, const QString& sql);
    TDbError FailWith(TDbErrorClass cls, const QString& text);
    bool RunPlain(const QString& sql);
    bool RunBound(QSqlQuery& q, const QString& sql, const QVariantList& params);
    bool RequireOpen();
    // A statement inside an open transaction under a savepoint of its own
    // where the engine needs one and the statements' failures are
    // tolerated (guarded: whether it was set). False, with the kept error,
    // when the transaction was already ended by a failed statement.
    bool GuardBegin(bool& guarded);
    // Whether a statement run now inside the open transaction needs its
    // own savepoint.
    bool GuardsNow() const;
    // Refuses with the error that ended the open transaction, if any.
    bool RefuseInFailedTransaction();
    void GuardEnd(bool guarded, bool ok);
    void CountRoundTrip() { ++roundTrips_; }
    // The statements run through ReadRows (see there); columns < 0: all.
    bool ReadResult(const QString& sql, const QVariantList& params,
                    const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                    const std::function<void(const QVariant*)>& onRow, TDbError* error, int columns);
    bool ReadResultOfSelect(const QString& sql, const QVariantList& params,
                            const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                            const std::function<void(const QVariant*)>& onRow, TDbError* error, int columns);
    // A failure on a missing table or column, or on a result that no
    // longer fits its table: the catalog kept no longer holds.
    void NoteShapeFailure(const TDbError& error, const QString& sql);
    // Drops what is kept of one logical database's catalog (detached or
    // attached anew).
    void ForgetCatalog(const QString& logical);

    TDbServerConfig config_;
    QString logical_;
    QString connectionName_;
    QSqlDatabase db_;
    std::unique_ptr<TDialect> dialect_;
    // The engine's side of the connection, made by the dialect.
    std::unique_ptr<TDbSession> session_;
    TDbError lastError_;
    QStringList attached_;
    int depth_ = 0;
    int savepointSeq_ = 0;
    friend class TModoFallos;
    TFalloSentencia modoFallos_ = TFalloSentencia::Tolerado;
    // The open transaction was ended by a statement that failed without a
    // savepoint: errorTransaccion_ is its error.
    bool transaccionFallida_ = false;
    TDbError errorTransaccion_;
    // The keys LockKeyInTransaction took in the open transaction, each with
    // the level it belongs to: asked again, a key already held costs no
    // exchange with the server. A level rolled back forgets its own (the
    // engine gave them back with it); the end of the transaction, all.
    struct TClaveBloqueada {
        QString Clave;
        int Nivel = 0;
    };
    QList<TClaveBloqueada> clavesBloqueadas_;
    void OlvidarClavesSobre(int nivel);
    qint64 roundTrips_ = 0;
    // The catalog kept per "LOGICAL.TABLE" with the version it was read at
    // (TDbSession::CatalogVersion).
    struct TCatalogEntry {
        qint64 Version = -1;
        // TDbSession::MissingTablesSeen when the table was last seen standing.
        qint64 Missing = 0;
        TTableCatalog Catalog;
    };
    std::map<QString, TCatalogEntry> catalog_;
    bool KeptTablesStand(const QString& logical, qint64 missing);

    // Reads grouped into one read transaction while a TLecturaAgrupada
    // stands on the connection (platform/db/LecturaAgrupada.cpp): a read
    // joins it, anything else gives back every group of the thread first.
    friend class TLecturaAgrupada;
    friend void SoltarLecturasAgrupadas();
    void BeforeRead(const QString& sql);
    void BeforeWrite(); // every statement that may write passes here, and is counted
    static void CountWrite();
    void ReleaseGroupedRead();
    bool GroupedReadHeld() const;
    void ForgetGroupedRead();
    TLecturaAgrupadaEstado* groupedRead_ = nullptr;
};

} // namespace fw::db
