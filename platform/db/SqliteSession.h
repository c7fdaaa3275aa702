#pragma once
// The embedded engine's side of a connection: one file per logical
// database in the data folder, the others ATTACHed, statements kept
// prepared on the engine, the catalog kept per schema version.
#include "platform/db/DbSession.h"

#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw::db {

// Binds one parameter already in the dialect's form (dates as ISO text,
// booleans as 0 and 1) as every statement on this engine binds it.
int SqliteEnlazarParametro(sqlite3_stmt* stmt, int index, const QVariant& value);

class TSqliteSession final : public TDbSession {
public:
    using TDbSession::TDbSession;
    ~TSqliteSession() override;

    bool Open() override;
    void Forget() override;
    bool DatabaseExists(const QString& logical) override;
    bool CreateDatabase(const QString& logical) override;
    bool DropDatabase(const QString& name) override;
    QStringList Databases() override;
    bool Attach(const QString& name) override;
    QString BeginStatement() const override;
    bool GuardsStatements() const override { return false; }
    bool StreamsRows() const override { return true; }
    bool GivesLastInsertId() const override { return true; }
    bool Idle() const override;
    bool CommitFailureEnded() const override;
    // A deferred BEGIN takes the shared lock at the first read and keeps it.
    QString GroupedReadBeginStatement() const override { return QStringLiteral("BEGIN DEFERRED"); }
    bool Read(const QString& sql, const QVariantList& params, int columns,
              const std::function<void(const QList<TColumnInfo>&)>& onColumns,
              const std::function<void(const QVariant*)>& onRow, TDbError* error) override;
    qint64 CatalogVersion(const QString& logical) override;
    void ForgetCatalog(const QString& name) override;
    void NoteShapeChange(const QString& sql) override;
    void NoteShapeFailure(const TDbError& error, const QString& sql) override;
    void EndShapeChanges() override;
    bool RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement) override;
    bool ReadRaw(const QString& sql, const QVariantList& params, int columns,
                 const std::function<void(const TRawValue*)>& onRow, TDbError* error) override;
    bool ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino, TDbError* error) override;
    bool RunReadOnly(const std::function<bool(TDbConnection&)>& statement) override;
    QString WidenPageCache(int kibibytes) override;
    void RestorePageCache(const QString& previous) override;
    bool LockName(const QString& name, int waitMs) override;
    bool UnlockName(const QString& name) override;
    bool Backup(const QString& logical, const QString& file) override;
    bool Restore(const QString& logical, const QString& file) override;

private:
    // Prepares (or takes the kept statement), binds, calls onStart once
    // and onRow on every row; the statement is reset afterwards.
    bool Run(const QString& sql, const QVariantList& params, TDbError* error,
             const std::function<void(sqlite3_stmt*)>& onStart, const std::function<void(sqlite3_stmt*)>& onRow);
    sqlite3* Handle() const;
    QString File(const QString& logical) const;

    QByteArray mainName_; // SQLite keeps a pointer to this while open
    // The statements kept prepared by Read (per text) and "PRAGMA
    // <schema>.schema_version" per logical database.
    std::map<QString, sqlite3_stmt*> versionStatements_;
    std::map<QString, sqlite3_stmt*> rawStatements_;
    // The kept statements whose rows are being read (a statement run from
    // another's rows nests): never finalized while they are.
    std::vector<sqlite3_stmt*> rawInUse_;
    // What the catalog's version of a logical database was made from: the
    // file's data version when it was last asked (the engine's own counter
    // of changes to the file, by this or any other connection, read without
    // touching the file), the schema version read then, and the program's
    // own count of changes; Epoch moves whenever the schema version or the
    // program's count does. Failures is the count of statements that failed
    // on a shape when it was last asked: one more has the version asked
    // again, and it decides.
    struct TCatalogState {
        qint64 DataVersion = -1;
        qint64 SchemaVersion = -1;
        qint64 Generation = -1;
        qint64 Failures = -1;
        qint64 Epoch = 0;
    };
    std::map<QString, TCatalogState> catalogStates_;
    qint64 epochSeq_ = 0; // never repeats on this session, whatever is forgotten
    qint64 shapeFailures_ = 0; // statements that failed on a missing or changed shape
    bool shapeChangedInTransaction_ = false;
};

} // namespace fw::db
