#pragma once
// Connections to the embedded SQLite files or to the PostgreSQL server.
//
// A logical database (GENERAL, the company model, each company) is one SQLite
// file in the data folder, or one schema of the PostgreSQL database. A
// connection opens on one logical database; the others are reachable as
// NAME.TABLE (ATTACH on SQLite, schemas on PostgreSQL), so the same SQL text
// runs on both engines.
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;

namespace fw::db {

struct TDbServerConfig {
    TDbEngine Engine = TDbEngine::SQLite;
    QString DataFolder;            // SQLite: folder of the <LOGICAL>.db files
    QString Host;                  // PostgreSQL: host name or unix-socket folder
    int Port = 5432;
    QString ServerDatabase;        // PostgreSQL: the database that holds the schemas
    QString UserName;
    QString Password;              // never logged nor shown
    QStringList AttachAlways;      // logical databases every connection can reach by name
    int BusyTimeoutMs = 10000;     // SQLite: wait for a lock this long
};

// The result of one statement.
struct TDbResult {
    TDbError Error;                // Class None when the statement ran
    int RowsAffected = -1;
    QVariant LastInsertId;
    bool Ok() const { return Error.Class == TDbErrorClass::None; }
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
    // leaves the transaction usable, as it is on SQLite.
    // LastInsertId is the SQLite rowid; on PostgreSQL it stays invalid
    // (write INSERT ... RETURNING through Select, which works on both).
    TDbResult Exec(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT; the returned query is positioned before the first row.
    // On failure it returns nullptr and *error (when given) says why.
    // Values come back as the driver reads them: pass dates and times
    // through Dialect().FromDb with the column's kind. On SQLite the query
    // is forward-only; on PostgreSQL the whole result is fetched at once, so
    // that other statements can run on the connection while it is read.
    std::unique_ptr<QSqlQuery> Select(const QString& sql, const QVariantList& params = {},
                                      TDbError* error = nullptr);
    // First column of the first row, or an invalid QVariant.
    QVariant Scalar(const QString& sql, const QVariantList& params = {}, TDbError* error = nullptr);

    // Transactions nest: the outer level is BEGIN/COMMIT, inner levels are
    // savepoints. Rollback of an inner level rolls back to its savepoint.
    bool BeginTransaction();
    bool Commit();
    bool Rollback();
    int TransactionDepth() const { return depth_; }
    bool InTransaction() const { return depth_ > 0; }

    // The server's clock.
    QDateTime ServerNow();

private:
    TDbError Fail(const QSqlError& e, const QString& sql);
    TDbError FailWith(TDbErrorClass cls, const QString& text);
    bool RunPlain(const QString& sql);
    bool RunBound(QSqlQuery& q, const QString& sql, const QVariantList& params);
    bool RequireOpen();
    bool GuardBegin(bool& guarded);
    void GuardEnd(bool guarded, bool ok);
    QString SqliteFile(const QString& logical) const;
    sqlite3* SqliteHandle() const;
    bool OpenSqlite();
    bool OpenPostgres();
    void ConfigurePostgres(QSqlDatabase& db) const;
    bool AttachSqlite(const QString& name);
    bool OnServer(const std::function<bool(TDbConnection&)>& work);

    TDbServerConfig config_;
    QString logical_;
    QString connectionName_;
    QSqlDatabase db_;
    QByteArray mainName_;          // SQLite keeps a pointer to this while open
    std::unique_ptr<TDialect> dialect_;
    TDbError lastError_;
    QStringList attached_;
    int depth_ = 0;
    int savepointSeq_ = 0;
};

} // namespace fw::db
