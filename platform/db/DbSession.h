#pragma once
// The engine's side of one connection: how its session opens, where its
// logical databases live, how a statement is guarded and read, when the
// catalog kept no longer holds, how a statement is cut at a time limit.
// TDbConnection does what both engines share and asks its session for the
// rest; the dialect makes the session of its engine (NewSession), so that
// no other code asks which engine it runs on.
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace fw::db {

class TDbConnection;
class TDestinoFilas;
struct TRawValue;

class TDbSession {
public:
    explicit TDbSession(TDbConnection& connection) : c_(connection) { }
    virtual ~TDbSession() = default;
    TDbSession(const TDbSession&) = delete;
    TDbSession& operator=(const TDbSession&) = delete;

    // Opens the engine's session on the connection's logical database (the
    // checks of the name and of the database's existence included); the
    // connection's LastError says why not.
    virtual bool Open() = 0;
    // Drops what is kept on the session (statements, versions), before its
    // handle closes.
    virtual void Forget() = 0;

    // Logical databases (see TDbConnection): the name is a checked one.
    virtual bool DatabaseExists(const QString& logical) = 0;
    virtual bool CreateDatabase(const QString& logical) = 0;
    virtual bool DropDatabase(const QString& name) = 0;
    virtual QStringList Databases() = 0;
    // Makes an existing logical database reachable by name.
    virtual bool Attach(const QString& name) = 0;

    // The statement that opens the outer transaction level.
    virtual QString BeginStatement() const = 0;
    // Whether a statement inside an open transaction runs under a savepoint
    // of its own, so that its failure leaves the transaction usable.
    virtual bool GuardsStatements() const = 0;
    // Whether Select's query may stream its rows (forward-only).
    virtual bool StreamsRows() const = 0;
    // Whether Exec gives the rowid of an insert.
    virtual bool GivesLastInsertId() const = 0;
    // No transaction open on the engine's session.
    virtual bool Idle() const = 0;
    // A failed COMMIT has ended the transaction.
    virtual bool CommitFailureEnded() const = 0;
    // The statement that opens the read transaction reads share while a
    // TLecturaAgrupada stands (platform/db/LecturaAgrupada.h); empty where
    // a read takes no lock of a shared file and grouping gains nothing.
    virtual QString GroupedReadBeginStatement() const { return {}; }

    // ReadResult on an open connection (see TDbConnection::ReadRows).
    virtual bool Read(const QString& sql, const QVariantList& params, int columns,
                      const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                      const std::function<void(const QVariant*)>& onRow, TDbError* error) = 0;
    // ReadRawRows on an open connection; by default every value goes as
    // Other, read through Read.
    virtual bool ReadRaw(const QString& sql, const QVariantList& params, int columns,
                         const std::function<void(const TRawValue*)>& onRow, TDbError* error);
    // ReadRawRowsInto on an open connection; by default through ReadRaw,
    // each raw value written by TDestinoFilas::Escribir.
    virtual bool ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino, TDbError* error);
    // Hands the values that read gives to onRow as Other raw values.
    static bool ReadAsRaw(int columns, const std::function<void(const TRawValue*)>& onRow,
                          const std::function<bool(const std::function<void(const QVariant*)>&)>& read);
    // The version under which the catalog of a logical database is kept,
    // -1 when it is not to be kept.
    virtual qint64 CatalogVersion(const QString& logical) = 0;
    // What the engine keeps of a logical database's catalog goes.
    virtual void ForgetCatalog(const QString& /*name*/) { }
    // A statement ran (a CREATE, ALTER or DROP changes the catalog), failed
    // (on a missing table or column), or the outer transaction ended.
    virtual void NoteShapeChange(const QString& /*sql*/) { }
    virtual void NoteShapeFailure(const TDbError& /*error*/, const QString& /*sql*/) { }
    virtual void EndShapeChanges() { }
    // Where the version cannot tell that a table kept has gone: how many
    // statements, on any connection of the process, failed on a table that
    // was not there; 0 where the version tells. A table kept before the
    // count moved is asked whether it still stands when one of those
    // statements may have named it (MissingTableMayBe).
    virtual qint64 MissingTablesSeen() const { return 0; }
    // One of the statements that failed on a missing table after the count
    // was Since may have named Table: its text holds the name as a word, or
    // the text is no longer kept. A statement fails on a missing table only
    // for one it names (a function's own statements aside: their tables are
    // asked once a statement that names them fails).
    static bool MissingTableMayBe(qint64 Since, const QString& Table);

    // TDbConnection::RunWithTimeLimit on an open connection, milliseconds > 0.
    virtual bool RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement) = 0;

    // TDbConnection::RunReadOnly on an open connection.
    virtual bool RunReadOnly(const std::function<bool(TDbConnection&)>& statement) = 0;
    // TDbConnection::ReadOnlyRole and IsSuperuser; an engine without roles has neither.
    virtual QString ReadOnlyRole() { return {}; }
    virtual bool IsSuperuser() const { return false; }

    // TDbConnection::WidenPageCache and RestorePageCache on an open
    // connection. By default the engine keeps no cache of its own on the
    // connection (a server's buffers are its own): nothing to change.
    virtual QString WidenPageCache(int /*kibibytes*/) { return {}; }
    virtual void RestorePageCache(const QString& /*previous*/) { }

    // TDbConnection::LockName and UnlockName on an open connection.
    virtual bool LockName(const QString& name, int waitMs) = 0;
    virtual bool UnlockName(const QString& name) = 0;

    // TDbConnection::BackupDatabase and RestoreDatabase on an open
    // connection, the name checked to be an existing logical database.
    virtual bool Backup(const QString& logical, const QString& file) = 0;
    virtual bool Restore(const QString& logical, const QString& file) = 0;

protected:
    // The program's own changes of tables (a CREATE, ALTER or DROP run
    // through Exec by any connection of the process), counted for the
    // catalogs kept: a catalog read before the count moved is read again.
    static qint64 ShapeGeneration();
    static void CountShapeChange();
    static qint64 MissingTableFailures();
    static void CountMissingTable(const QString& sql);
    static bool ChangesShape(const QString& sql);

    TDbConnection& c_;
};

} // namespace fw::db
