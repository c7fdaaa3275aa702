// Statements and transactions of a TDbConnection.
//
// Transactions are written as SQL text (never QSqlDatabase::transaction(),
// which would not know about our levels): the outer level is BEGIN (SQLite:
// BEGIN IMMEDIATE, so the write lock is taken at once and a conflict shows
// at the start, not at the first write), inner levels are savepoints.
// PostgreSQL aborts a whole transaction on the first failed statement;
// running each statement under its own savepoint keeps a failure local to
// that statement, as it is on SQLite.
#include "platform/db/DbConnection.h"

#include "platform/db/SqliteDialect.h"

#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace fw::db {

namespace {

const QString kDbStatementSavepoint = QStringLiteral("fw_stmt");

// PostgreSQL keeps no number that follows changes of tables: this program's
// own changes are counted instead (by every connection of the process).
std::atomic<qint64> dbShapeGeneration{0};

bool DbChangesShape(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : {"CREATE", "ALTER", "DROP"}) {
        const QLatin1String w(word);
        if (text.startsWith(w, Qt::CaseInsensitive) && (text.size() == w.size() || text.at(w.size()).isSpace()))
            return true;
    }
    return false;
}

QString DbTransactionSavepoint(int level)
{
    return QStringLiteral("fw_level_%1").arg(level);
}

} // namespace

bool TDbConnection::RunPlain(const QString& sql)
{
    if (!RequireOpen())
        return false;
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        Fail(q.lastError(), sql);
        return false;
    }
    return true;
}

bool TDbConnection::RunBound(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& value : params)
        q.addBindValue(dialect_->ToDb(value));
    return q.exec();
}

bool TDbConnection::GuardBegin(bool& guarded)
{
    guarded = Engine() == TDbEngine::PostgreSQL && depth_ > 0;
    return !guarded || RunPlain(QStringLiteral("SAVEPOINT ") + kDbStatementSavepoint);
}

void TDbConnection::GuardEnd(bool guarded, bool ok)
{
    if (!guarded)
        return;
    if (ok) {
        RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + kDbStatementSavepoint);
        return;
    }
    // The statement's own error is what the caller must see.
    const TDbError keep = lastError_;
    RunPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kDbStatementSavepoint);
    RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + kDbStatementSavepoint);
    lastError_ = keep;
}

TDbResult TDbConnection::Exec(const QString& sql, const QVariantList& params)
{
    TDbResult result;
    bool guarded = false;
    if (!RequireOpen() || !GuardBegin(guarded)) {
        result.Error = lastError_;
        return result;
    }
    QSqlQuery q(db_);
    if (!RunBound(q, sql, params)) {
        result.Error = Fail(q.lastError(), sql);
        GuardEnd(guarded, false);
        return result;
    }
    result.RowsAffected = q.numRowsAffected();
    if (Engine() == TDbEngine::SQLite)
        result.LastInsertId = q.lastInsertId();
    q.finish();
    NoteShapeChange(sql);
    lastError_ = {};
    GuardEnd(guarded, true);
    result.Error = lastError_;
    return result;
}

std::unique_ptr<QSqlQuery> TDbConnection::Select(const QString& sql, const QVariantList& params, TDbError* error)
{
    bool guarded = false;
    if (!RequireOpen() || !GuardBegin(guarded)) {
        if (error)
            *error = lastError_;
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(db_);
    // On PostgreSQL a forward-only query streams its rows and holds the
    // connection until it is read to the end; another statement meanwhile
    // would throw its rows away. There the result is fetched whole.
    q->setForwardOnly(Engine() == TDbEngine::SQLite);
    if (!RunBound(*q, sql, params)) {
        const TDbError err = Fail(q->lastError(), sql);
        GuardEnd(guarded, false);
        if (error)
            *error = err;
        return nullptr;
    }
    lastError_ = {};
    GuardEnd(guarded, true);
    if (error)
        *error = lastError_;
    if (lastError_.IsError())
        return nullptr;
    return q;
}

namespace {

// A value bound as QtSql's SQLite driver binds it.
int DbBindRawValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// A column read as QtSql's SQLite driver reads it.
QVariant DbRawColumn(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // An empty text is an empty QString, never a null one (a null one
        // reads as SQL NULL further on).
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int bytes = sqlite3_column_bytes(stmt, i);
        return QVariant(bytes > 0 ? QString::fromUtf8(text, bytes) : QString(QLatin1String("")));
    }
    }
}

} // namespace

bool TDbConnection::ReadRows(const QString& sql, const QVariantList& params, int columns,
                             const std::function<void(const QVariant* values)>& onRow, TDbError* error)
{
    return ReadResult(sql, params, {}, onRow, error, std::max(columns, 0));
}

bool TDbConnection::ReadResult(const QString& sql, const QVariantList& params,
                               const std::function<void(const QList<TColumnInfo>& columns)>& onColumns,
                               const std::function<void(const QVariant* values)>& onRow, TDbError* error)
{
    return ReadResult(sql, params, onColumns, onRow, error, -1);
}

bool TDbConnection::ReadResult(const QString& sql, const QVariantList& params,
                               const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                               const std::function<void(const QVariant*)>& onRow, TDbError* error, int columns)
{
    if (IsOpen() && Engine() == TDbEngine::SQLite && SqliteHandle())
        return ReadSqlite(sql, params, columns, onColumns, onRow, error);
    if (IsOpen() && Engine() == TDbEngine::PostgreSQL && PostgresHandle())
        return ReadPostgres(sql, params, columns, onColumns, onRow, error);
    // Not open: Select says why.
    return ReadResultOfSelect(sql, params, onColumns, onRow, error, columns);
}

bool TDbConnection::ReadResultOfSelect(const QString& sql, const QVariantList& params,
                                       const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                                       const std::function<void(const QVariant*)>& onRow, TDbError* error,
                                       int columns)
{
    auto q = Select(sql, params, error);
    if (!q)
        return false;
    if (onColumns)
        onColumns(dialect_->ResultColumns(*q));
    const int n = columns >= 0 ? columns : q->record().count();
    std::vector<QVariant> values(static_cast<size_t>(n));
    while (q->next()) {
        for (int i = 0; i < n; ++i)
            values[i] = q->value(i);
        onRow(values.data());
    }
    return true;
}

bool TDbConnection::ReadSqlite(const QString& sql, const QVariantList& params, int columns,
                               const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                               const std::function<void(const QVariant*)>& onRow, TDbError* error)
{
    sqlite3* handle = SqliteHandle();
    auto failed = [&](int rc) {
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(handle)),
                          QSqlError::StatementError, QString::number(rc));
        const TDbError err = Fail(e, sql);
        if (error)
            *error = err;
        return false;
    };
    sqlite3_stmt*& stmt = rawStatements_[sql];
    if (!stmt) {
        if (rawStatements_.size() > 64) {
            // Past the limit the kept ones go, rather than keep every text.
            for (auto& [text, kept] : rawStatements_)
                if (kept != stmt)
                    sqlite3_finalize(kept);
            rawStatements_.clear();
            return ReadSqlite(sql, params, columns, onColumns, onRow, error);
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
        if (rc != SQLITE_OK || !stmt || (tail && QByteArray(tail).trimmed().size() > 0)) {
            sqlite3_finalize(stmt);
            rawStatements_.erase(sql);
            if (rc == SQLITE_OK) {
                // One statement at a time, as QtSql runs them.
                const TDbError err = FailWith(TDbErrorClass::Other,
                                              QStringLiteral("Unable to execute multiple statements at a time"));
                if (error)
                    *error = err;
                return false;
            }
            return failed(rc);
        }
    }
    sqlite3_stmt* const st = stmt;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = DbBindRawValue(st, i + 1, dialect_->ToDb(params.at(i)));
        if (rc != SQLITE_OK) {
            sqlite3_reset(st);
            return failed(rc);
        }
    }
    const int count = sqlite3_column_count(st);
    const int wanted = columns >= 0 ? columns : count;
    const int n = std::min(wanted, count);
    std::vector<QVariant> values(static_cast<size_t>(wanted));
    if (onColumns)
        onColumns(TSqliteDialect::StatementColumns(st));
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                values[i] = DbRawColumn(st, i);
            onRow(values.data());
        }
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
    // Reset at once: a statement left running would keep a read open on
    // the file and stop other connections from writing.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return failed(rc);
    lastError_ = {};
    if (error)
        *error = lastError_;
    return true;
}

void TDbConnection::ForgetStatements()
{
    for (auto& [text, stmt] : rawStatements_)
        sqlite3_finalize(stmt);
    rawStatements_.clear();
    for (auto& [name, stmt] : versionStatements_)
        sqlite3_finalize(stmt);
    versionStatements_.clear();
    catalog_.clear();
    // The session's statements end with the session.
    pgStatements_.clear();
    shapeChangedInTransaction_ = false;
}

void TDbConnection::EndShapeChanges()
{
    if (shapeChangedInTransaction_)
        ++dbShapeGeneration;
    shapeChangedInTransaction_ = false;
}

void TDbConnection::NoteShapeFailure(const TDbError& error)
{
    // Missing table, missing column, column already there, a kept
    // statement whose result no longer fits.
    static const QStringList shapeCodes{QStringLiteral("42P01"), QStringLiteral("42703"), QStringLiteral("42701"),
                                        QStringLiteral("0A000")};
    if (Engine() == TDbEngine::PostgreSQL && shapeCodes.contains(error.Code))
        ++dbShapeGeneration;
}

void TDbConnection::NoteShapeChange(const QString& sql)
{
    if (Engine() != TDbEngine::PostgreSQL || !DbChangesShape(sql))
        return;
    ++dbShapeGeneration;
    // Another connection may read the old shape until the change commits.
    if (InTransaction())
        shapeChangedInTransaction_ = true;
}

void TDbConnection::ForgetCatalog(const QString& logical)
{
    const QString name = logical.trimmed().toUpper();
    if (const auto found = versionStatements_.find(name); found != versionStatements_.end()) {
        sqlite3_finalize(found->second);
        versionStatements_.erase(found);
    }
    const QString prefix = name + QLatin1Char('.');
    for (auto it = catalog_.begin(); it != catalog_.end();)
        it = it->first.startsWith(prefix) ? catalog_.erase(it) : std::next(it);
}

qint64 TDbConnection::SchemaVersion(const QString& logical)
{
    if (Engine() != TDbEngine::SQLite || !IsOpen())
        return -1;
    const QString name = logical.trimmed().toUpper();
    if (name != logical_ && !attached_.contains(name))
        return -1;
    sqlite3* handle = SqliteHandle();
    if (!handle)
        return -1;
    sqlite3_stmt*& stmt = versionStatements_[name];
    if (!stmt) {
        // The name is a checked identifier (own or attached database).
        const QByteArray pragma = "PRAGMA \"" + name.toUtf8() + "\".schema_version";
        if (sqlite3_prepare_v2(handle, pragma.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            versionStatements_.erase(name);
            return -1;
        }
    }
    qint64 version = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return version;
}

TTableCatalog TDbConnection::TableCatalog(const QString& logical, const QString& table)
{
    const QString key = logical.trimmed().toUpper() + QLatin1Char('.') + table.trimmed().toUpper();
    const bool postgres = Engine() == TDbEngine::PostgreSQL;
    auto version = [&]() -> qint64 {
        if (!postgres)
            return SchemaVersion(logical);
        return IsOpen() ? dbShapeGeneration.load() : -1;
    };
    const qint64 before = version();
    if (before >= 0) {
        const auto found = catalog_.find(key);
        if (found != catalog_.end() && found->second.Version == before)
            return found->second.Catalog;
    }
    TTableCatalog catalog;
    catalog.Columns = dialect_->Columns(*this, logical, table);
    catalog.Indexes = catalog.Columns.isEmpty() ? QList<TIndexInfo>() : dialect_->Indexes(*this, logical, table);
    // Kept only when read under a known version that still stands (a change
    // meanwhile, or a database attached by this very read, reads it again)
    // and outside a transaction: a version seen inside one may be rolled
    // back and then reached again by another change.
    bool committed = false;
    if (sqlite3* handle = SqliteHandle())
        committed = sqlite3_get_autocommit(handle);
    else if (postgres)
        committed = PostgresIdle();
    if (before >= 0 && committed && !catalog.Columns.isEmpty() && version() == before)
        catalog_[key] = TCatalogEntry{before, catalog};
    else
        catalog_.erase(key);
    return catalog;
}

QVariant TDbConnection::Scalar(const QString& sql, const QVariantList& params, TDbError* error)
{
    auto q = Select(sql, params, error);
    if (q && q->next())
        return q->value(0);
    return {};
}

bool TDbConnection::BeginTransaction()
{
    const QString sql = depth_ == 0
        ? (Engine() == TDbEngine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))
        : QStringLiteral("SAVEPOINT ") + DbTransactionSavepoint(depth_);
    if (!RunPlain(sql))
        return false;
    ++depth_;
    lastError_ = {};
    return true;
}

bool TDbConnection::Commit()
{
    if (depth_ == 0) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No hay ninguna transacción abierta"));
        return false;
    }
    if (depth_ > 1) {
        if (!RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + DbTransactionSavepoint(depth_ - 1)))
            return false;
        --depth_;
        return true;
    }
    const bool committed = RunPlain(QStringLiteral("COMMIT"));
    EndShapeChanges();
    if (committed) {
        depth_ = 0;
        lastError_ = {};
        return true;
    }
    // PostgreSQL ends the transaction on a failed COMMIT; SQLite keeps it
    // open when the commit only met a lock, so that it can be retried or
    // rolled back.
    if (Engine() == TDbEngine::PostgreSQL) {
        depth_ = 0;
    } else if (sqlite3* handle = SqliteHandle(); handle && sqlite3_get_autocommit(handle)) {
        depth_ = 0;
    }
    return false;
}

bool TDbConnection::Rollback()
{
    if (depth_ == 0) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No hay ninguna transacción abierta"));
        return false;
    }
    if (depth_ > 1) {
        const QString name = DbTransactionSavepoint(depth_ - 1);
        const bool ok = RunPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name)
            && RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + name);
        --depth_;
        return ok;
    }
    const bool ok = RunPlain(QStringLiteral("ROLLBACK"));
    EndShapeChanges();
    depth_ = 0;
    if (ok)
        lastError_ = {};
    return ok;
}

QDateTime TDbConnection::ServerNow()
{
    const QVariant now = Scalar(QStringLiteral("SELECT ") + dialect_->NowExpression());
    return dialect_->FromDb(now, TColumnKind::DateTime).toDateTime();
}

} // namespace fw::db
