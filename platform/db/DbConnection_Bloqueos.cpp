// Locks of one key held to the end of the transaction: the engine's own
// statement (the dialect's), or nothing where the open transaction already
// keeps every other writer out.
#include "platform/db/DbConnection.h"

namespace fw::db {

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
    TDbError error;
    Scalar(sql, {logical_.toUpper() + u':' + Scope.toUpper(), Key.toUpper()}, &error);
    r.Error = error;
    return r;
}

} // namespace fw::db
