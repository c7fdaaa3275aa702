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

#include <QSqlError>
#include <sqlite3.h>

namespace fw::db {

namespace {

const QString kDbStatementSavepoint = QStringLiteral("fw_stmt");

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
    if (RunPlain(QStringLiteral("COMMIT"))) {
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
