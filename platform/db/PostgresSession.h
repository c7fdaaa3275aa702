#pragma once
// The server engine's side of a connection: one schema per logical
// database, statements kept prepared as named statements of the session and
// read with libpq, each statement of an open transaction under a savepoint
// of its own.
#include "platform/db/DbSession.h"

#include <QByteArray>
#include <array>
#include <map>
#include <memory>

class QSqlDriver;
struct pg_conn;
struct pg_result;

namespace fw::db {

class TPostgresSession final : public TDbSession {
public:
    using TDbSession::TDbSession;
    ~TPostgresSession() override;

    bool Open() override;
    void Forget() override;
    bool DatabaseExists(const QString& logical) override;
    bool CreateDatabase(const QString& logical) override;
    bool DropDatabase(const QString& name) override;
    QStringList Databases() override;
    bool Attach(const QString& name) override;
    QString BeginStatement() const override;
    bool GuardsStatements() const override { return true; }
    // A forward-only query streams its rows and holds the connection until
    // it is read to the end; another statement meanwhile would throw its
    // rows away. Here the result is fetched whole.
    bool StreamsRows() const override { return false; }
    bool GivesLastInsertId() const override { return false; }
    bool Idle() const override;
    bool CommitFailureEnded() const override { return true; }
    bool Read(const QString& sql, const QVariantList& params, int columns,
              const std::function<void(const QList<TColumnInfo>&)>& onColumns,
              const std::function<void(const QVariant*)>& onRow, TDbError* error) override;
    // Whole numbers and reals parsed from the server's text, texts as its
    // UTF-8 bytes: no QVariant or QString made of them.
    bool ReadRaw(const QString& sql, const QVariantList& params, int columns,
                 const std::function<void(const TRawValue*)>& onRow, TDbError* error) override;
    bool ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino, TDbError* error) override;
    qint64 CatalogVersion(const QString& logical) override;
    void NoteShapeChange(const QString& sql) override;
    void NoteShapeFailure(const TDbError& error, const QString& sql) override;
    void EndShapeChanges() override;
    qint64 MissingTablesSeen() const override;
    bool RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement) override;
    bool RunReadOnly(const std::function<bool(TDbConnection&)>& statement) override;
    QString ReadOnlyRole() override;
    bool IsSuperuser() const override;
    bool LockName(const QString& name, int waitMs) override;
    bool UnlockName(const QString& name) override;
    bool Backup(const QString& logical, const QString& file) override;
    bool Restore(const QString& logical, const QString& file) override;

    // The SQLSTATE with which the server refused a session of this
    // configuration: asked again with libpq, which gives the code of a
    // refused log-in in no other way. "28P01" too when the server asked for
    // a password and there was none to give.
    static QString RefusalCode(const struct TDbServerConfig& config);

private:
    // The reading role, looked up once per session (readOnlyRoleKnown_),
    // and whether it logs in on a session of its own (readingLogin_), which
    // is opened at the first reading and closed with this one.
    QString readOnlyRole_;
    bool readOnlyRoleKnown_ = false;
    bool readingLogin_ = false;
    std::unique_ptr<TDbConnection> reading_;
    TDbConnection* ReadingConnection();
    // libpq's connection of the driver, asked of it once and kept while the
    // session stands on that driver (the driver gives it wrapped in a value,
    // which costs more than a statement's own bookkeeping).
    pg_conn* Handle() const;
    void ForgetHandle() const
    {
        handleDriver_ = nullptr;
        handle_ = nullptr;
    }
    mutable const QSqlDriver* handleDriver_ = nullptr;
    mutable pg_conn* handle_ = nullptr;
    void Configure(QSqlDatabase& db) const;
    bool OnServer(const std::function<bool(TDbConnection&)>& work);
    // The thread's spare session (see the source): taken into this
    // connection when it was opened with the same settings (true), and the
    // connection's own session kept as the spare instead of closed.
    bool TakeSpare();
    void KeepAsSpare();
    // Runs a read as a kept statement and hands its result to readRows;
    // false (and *error) when it fails. *viaQt: the text cannot be kept (no
    // session handle, named place holders) and nothing ran.
    bool RunRead(const QString& sql, const QVariantList& params,
                 const std::function<void(const pg_result*)>& readRows, TDbError* error, bool* viaQt);
    // known: the text's kept statement when the caller has found it
    // already (null: looked up here, prepared when it is not kept).
    struct TPgStatement;
    pg_result* RunKept(pg_conn* pg, const QString& sql, const QByteArray& text, const QVariantList& params,
                       const TPgStatement* known = nullptr);
    // A kept statement inside an open transaction, with its savepoint and
    // the savepoint's release sent at once (one round trip). A failure
    // leaves the savepoint in place (*savepointSet), to be rolled back to.
    pg_result* RunKeptGuarded(pg_conn* pg, const TPgStatement& kept, const QVariantList& params, bool* savepointSet);
    TDbError FailWith(pg_conn* pg, const pg_result* r, const QString& sql);

    // The statements kept prepared by Read (per text and kinds of the
    // values bound), by their names in the session.
    struct TPgStatement {
        QByteArray Name;
        QList<unsigned int> ParamTypes;
    };
    std::map<QString, TPgStatement> statements_;
    // The last texts looked up, held (so their storage cannot go to another
    // text) and told by where that storage lies: a dataset sends the very
    // same string for each move, found without walking the map's texts.
    struct TPgKeptSeen {
        QString Sql;
        const TPgStatement* Kept = nullptr;
    };
    std::array<TPgKeptSeen, 4> keptSeen_;
    int keptSeenNext_ = 0;
    // The kept statement of a text, null when there is none.
    const TPgStatement* KeptFor(const QString& sql);
    // Called whenever statements_ lets go of a statement.
    void ForgetKeptSeen();
    int statementSeq_ = 0;
    bool shapeChangedInTransaction_ = false;
};

} // namespace fw::db
