// Locks between running programs on a name, and locks of one key held to
// the end of the transaction (the dialect's statement, or nothing where the
// open transaction already keeps every other writer out).
#include "platform/db/DbConnection.h"

#include "platform/db/PostgresSession.h"
#include "platform/db/SqliteSession.h"

#include <sqlite3.h>

namespace fw::db {

namespace {

// The first value of a statement's first row, invalid when it has none or
// fails: read as the connection's kept statement, which costs one exchange
// with the server each time the same text runs again.
QVariant PrimerValorBloqueo(TDbConnection& c, const QString& sql, const QVariantList& params,
                            TDbError* error = nullptr)
{
    QVariant valor;
    bool hallado = false;
    c.ReadRows(
        sql, params, 1,
        [&](const QVariant* v) {
            if (!hallado)
                valor = v[0];
            hallado = true;
        },
        error);
    return valor;
}

} // namespace

bool TDbConnection::LockName(const QString& name, int waitMs)
{
    if (!RequireOpen())
        return false;
    return session_->LockName(name, qMax(0, waitMs));
}

bool TDbConnection::UnlockName(const QString& name)
{
    if (!RequireOpen())
        return false;
    return session_->UnlockName(name);
}

bool TSqliteSession::LockName(const QString&, int waitMs)
{
    // One writer at a time is the engine's own lock: the wait is its busy
    // timeout, set for this BEGIN only.
    sqlite3* handle = Handle();
    if (handle)
        sqlite3_busy_timeout(handle, waitMs);
    const bool taken = c_.BeginTransaction();
    if (handle)
        sqlite3_busy_timeout(handle, qMax(0, c_.config_.BusyTimeoutMs));
    return taken;
}

bool TSqliteSession::UnlockName(const QString&)
{
    if (!c_.InTransaction())
        return false;
    if (c_.Commit())
        return true;
    // The write lock never outlives its release: a transaction left open
    // here would keep every other program from writing, and this one's
    // later work would never be committed. What could not be committed is
    // undone; the caller learns it from the result and LastError.
    const TDbError error = c_.lastError_;
    if (c_.InTransaction())
        c_.Rollback();
    c_.lastError_ = error;
    return false;
}

bool TPostgresSession::LockName(const QString& name, int waitMs)
{
    // Tried first without waiting: a name nobody else holds is taken in one
    // exchange. Held by another program, the wait below is the bounded one.
    static const QString kIntento =
        QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(hashtextextended(?, 0)) THEN 1 ELSE 0 END");
    TDbError error;
    const QVariant libre = PrimerValorBloqueo(c_, kIntento, {name}, &error);
    if (error.IsError()) {
        c_.lastError_ = error;
        return false;
    }
    if (libre.isValid() && libre.toInt() == 1)
        return true;
    // lock_timeout bounds the wait (0 would mean none); the session's own
    // value is put back whatever the outcome.
    const QVariant antes = PrimerValorBloqueo(c_, QStringLiteral("SELECT current_setting('lock_timeout')"), {});
    if (!antes.isValid())
        return false;
    PrimerValorBloqueo(c_, QStringLiteral("SELECT set_config('lock_timeout', ?, false)"),
                       {QStringLiteral("%1ms").arg(qMax(1, waitMs))});
    const QVariant r = PrimerValorBloqueo(
        c_, QStringLiteral("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(hashtextextended(?, 0))) AS bloqueo"),
        {name}, &error);
    PrimerValorBloqueo(c_, QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {antes.toString()});
    if (error.IsError()) {
        c_.lastError_ = error;
        return false;
    }
    return r.isValid();
}

bool TPostgresSession::UnlockName(const QString& name)
{
    return PrimerValorBloqueo(c_, QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"), {name})
        .toBool();
}

TDbResult TDbConnection::LockKeyInTransaction(const QString& Scope, const QString& Key)
{
    TDbResult r;
    if (!InTransaction()) {
        r.Error = FailWith(TDbErrorClass::Other, QStringLiteral("El bloqueo necesita una transacción abierta"));
        return r;
    }
    const QString sql = dialect_->KeyLockStatement();
    if (sql.isEmpty())
        return r;
    // Codes are compared without regard to case, so their locks are too;
    // the logical database keeps companies on one server apart.
    // Kept prepared (one exchange with a server, savepoint included): a
    // writer takes it for every movement it records.
    const QString ambito = logical_.toUpper() + u':' + Scope.toUpper();
    const QString clave = Key.toUpper();
    const QString nombre = ambito + u'\n' + clave;
    for (const TClaveBloqueada& k : clavesBloqueadas_)
        if (k.Clave == nombre)
            return r;
    TDbError error;
    ReadRows(sql, {ambito, clave}, 0, [](const QVariant*) {}, &error);
    r.Error = error;
    if (!error.IsError())
        clavesBloqueadas_.append({nombre, depth_});
    return r;
}

void TDbConnection::OlvidarClavesSobre(int nivel)
{
    clavesBloqueadas_.removeIf([nivel](const TClaveBloqueada& k) { return k.Nivel > nivel; });
}

} // namespace fw::db
