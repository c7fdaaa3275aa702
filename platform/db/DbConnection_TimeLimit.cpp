// Statements cut at a time limit.
//
// A condition the user wrote runs inside the program's own statements, and
// a careless one can hold the engine for minutes. The engines stop such a
// statement themselves, so that it fails with their own code and the
// program carries on: PostgreSQL by statement_timeout (SQLSTATE 57014), set
// LOCAL so that it never outlives the statement's transaction level; SQLite
// by a progress handler, which the engine calls every few hundred steps of
// its machine and which asks it to stop once the time is up
// (SQLITE_INTERRUPT).
#include "platform/db/DbConnection.h"

#include <QDeadlineTimer>
#include <sqlite3.h>

namespace fw::db {

namespace {

// Steps of the SQLite machine between two looks at the clock: microseconds
// of work, so the statement stops right after its time is up.
constexpr int kDbStepsPerClockCheck = 500;

int DbTimeLimitReached(void* deadline)
{
    return static_cast<const QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

// The handler goes with the call, however it ends.
struct TDbProgressHandlerGuard {
    sqlite3* Handle;
    ~TDbProgressHandlerGuard() { sqlite3_progress_handler(Handle, 0, nullptr, nullptr); }
};

} // namespace

bool TDbConnection::RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement)
{
    if (milliseconds <= 0)
        return statement();
    if (!RequireOpen())
        return false;
    return Engine() == TDbEngine::SQLite ? RunLimitedSqlite(milliseconds, statement)
                                         : RunLimitedPostgres(milliseconds, statement);
}

bool TDbConnection::RunLimitedSqlite(int milliseconds, const std::function<bool()>& statement)
{
    sqlite3* handle = SqliteHandle();
    if (!handle) {
        FailWith(TDbErrorClass::ConnectionFailed, QStringLiteral("El controlador SQLite no da acceso a la conexión"));
        return false;
    }
    QDeadlineTimer deadline(milliseconds);
    sqlite3_progress_handler(handle, kDbStepsPerClockCheck, &DbTimeLimitReached, &deadline);
    const TDbProgressHandlerGuard guard{handle};
    return statement();
}

bool TDbConnection::RunLimitedPostgres(int milliseconds, const std::function<bool()>& statement)
{
    // Inside an open transaction the level of the limit is a savepoint,
    // whose release would leave a LOCAL setting in force until the outer
    // commit: the setting found is noted and put back before it closes.
    const bool nested = depth_ > 0;
    const int entryDepth = depth_;
    if (!BeginTransaction())
        return false;
    // Closes the level: committed when asked and possible, otherwise rolled
    // back (the setting goes with it) keeping the error that stopped it.
    auto closeLevel = [this, entryDepth](bool commit) {
        if (commit && Commit())
            return true;
        const TDbError keep = lastError_;
        if (depth_ > entryDepth)
            Rollback();
        lastError_ = keep;
        return false;
    };
    QVariant previous;
    if (nested) {
        TDbError error;
        previous = Scalar(QStringLiteral("SELECT current_setting('statement_timeout')"), {}, &error);
        if (error.IsError())
            return closeLevel(false);
    }
    // A whole number written by the program, never outside text.
    if (!RunPlain(QStringLiteral("SET LOCAL statement_timeout = %1").arg(milliseconds)))
        return closeLevel(false);
    bool ok = false;
    try {
        ok = statement();
    } catch (...) {
        closeLevel(false);
        throw;
    }
    if (!ok) {
        const TDbError statementError = lastError_;
        closeLevel(false);
        lastError_ = statementError;
        return false;
    }
    if (nested && !Exec(QStringLiteral("SELECT set_config('statement_timeout', ?, true)"), {previous}).Ok())
        return closeLevel(false);
    return closeLevel(true);
}

} // namespace fw::db
