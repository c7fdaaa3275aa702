// Copies of a logical database in a file and their way back: what both
// engines share (the checks of the name and of the moment); the work is the
// session's (SqliteSession_Copias.cpp, PostgresSession_Copias.cpp).
#include "platform/db/DbConnection.h"

#include <QFileInfo>

namespace fw::db {

namespace {
TDbConnection::TCopyToolObserver& observadorCopias()
{
    static TDbConnection::TCopyToolObserver observer;
    return observer;
}

// The name of a logical database that exists on the connection's server,
// in upper case; empty (with the error set) otherwise.
QString logicaExistente(TDbConnection& c, const QString& logical, TDbError& error)
{
    const QString name = logical.trimmed().toUpper();
    if (!TDbConnection::IsValidLogicalName(name) || !c.DatabaseExists(name)) {
        if (!c.LastError().IsError())
            error = TDbError{TDbErrorClass::MissingDatabase, QString(),
                             QStringLiteral("No existe la base de datos %1").arg(logical)};
        else
            error = c.LastError();
        return QString();
    }
    return name;
}
} // namespace

void TDbConnection::SetCopyToolObserver(TCopyToolObserver observer)
{
    observadorCopias() = std::move(observer);
}

const TDbConnection::TCopyToolObserver& TDbConnection::CopyToolObserver()
{
    return observadorCopias();
}

bool TDbConnection::BackupDatabase(const QString& logical, const QString& file)
{
    lastError_ = {};
    if (!RequireOpen())
        return false;
    TDbError error;
    const QString name = logicaExistente(*this, logical, error);
    if (name.isEmpty()) {
        lastError_ = error;
        return false;
    }
    if (file.trimmed().isEmpty()) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No se ha indicado el archivo de la copia"));
        return false;
    }
    return session_->Backup(name, file);
}

bool TDbConnection::RestoreDatabase(const QString& logical, const QString& file)
{
    BeforeWrite();
    lastError_ = {};
    if (!RequireOpen())
        return false;
    if (InTransaction()) {
        FailWith(TDbErrorClass::Other,
                 QStringLiteral("No se puede restaurar una base de datos dentro de una transacción"));
        return false;
    }
    TDbError error;
    const QString name = logicaExistente(*this, logical, error);
    if (name.isEmpty()) {
        lastError_ = error;
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No se encuentra el archivo: %1").arg(file));
        return false;
    }
    return session_->Restore(name, file);
}

} // namespace fw::db
