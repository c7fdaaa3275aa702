// Logical databases over QtSql: what both engines share. The engine's own
// steps (opening its session, where a logical database lives, attaching
// one) are its session's (SqliteSession, PostgresSession), which its
// dialect makes.
#include "platform/db/DbConnection.h"
#include "platform/db/EscriturasPendientes.h"
#include "platform/db/Identificadores.h"

#include <QAtomicInt>
#include <QLoggingCategory>
#include <QSqlError>

namespace fw::db {

// The threshold is warning, so the debug messages below appear only when logging rules enable them
// for "fw.db".
Q_LOGGING_CATEGORY(lcFwDb, "fw.db", QtWarningMsg)

namespace {

// QtSql connection names are shared by the whole process, so each object takes its own number:
// fw_db_1, fw_db_2. Atomic, as connections may be made on several threads.
QAtomicInt dbConnectionSeq;

} // namespace

// Members are built in the order the class declares them, which must keep dialect_ before
// session_. NewSession receives this object while later members such as lastError_ do not exist
// yet, so it may keep the reference but not use them.
TDbConnection::TDbConnection(const TDbServerConfig& config, const QString& logicalDatabase)
    : config_(config), logical_(logicalDatabase.trimmed().toUpper()),
      connectionName_(QStringLiteral("fw_db_%1").arg(dbConnectionSeq.fetchAndAddRelaxed(1) + 1)),
      dialect_(TDialect::Create(config.Engine)), session_(dialect_->NewSession(*this))
{ }

TDbConnection::~TDbConnection()
{
    ForgetGroupedRead();
    Close();
}

QString TDbServerConfig::Servidor() const
{
    // A dialect is made just for the question, so a configuration can answer without any
    // connection.
    return TDialect::Create(Engine)->Servidor(*this);
}

QString TDbServerConfig::NombreMotor() const
{
    return TDialect::Create(Engine)->NombreMotor();
}

QString TDbServerConfig::DriverQt() const
{
    return TDialect::Create(Engine)->DriverQt();
}

bool TDbServerConfig::AccesoConUsuario() const
{
    return TDialect::Create(Engine)->AccesoConUsuario();
}

bool TDbConnection::IsValidLogicalName(const QString& logical)
{
    // Judges the trimmed text, so a caller that writes the name into SQL has to trim it too.
    return EsIdentificadorSQL(logical.trimmed());
}

TDbError TDbConnection::Fail(const QSqlError& e, const QString& sql)
{
    TDbError err = dialect_->Classify(e);
    // TDbResult::Ok tests for class None, so a failure left unclassified would pass for success;
    // it becomes Other.
    if (err.Class == TDbErrorClass::None) {
        err.Class = TDbErrorClass::Other;
        err.Text = QStringLiteral("La sentencia no se ha ejecutado");
    }
    qCDebug(lcFwDb).noquote() << connectionName_ << err.Code << err.Text << "--" << sql;
    lastError_ = err;
    // The local copy is what gets returned, whatever this call does to lastError_.
    NoteShapeFailure(err, sql);
    return err;
}

TDbError TDbConnection::FailWith(TDbErrorClass cls, const QString& text)
{
    lastError_ = TDbError{cls, QString(), text};
    qCDebug(lcFwDb).noquote() << connectionName_ << text;
    return lastError_;
}

// ---------------------------------------------------------------- opening

bool TDbConnection::Open()
{
    Close();
    lastError_ = {};
    const bool ok = session_->Open();
    if (!ok) {
        // The error is saved around Close, so that the caller learns why opening failed and not
        // what the clean-up left behind.
        const TDbError keep = lastError_;
        Close();
        lastError_ = keep;
        return false;
    }
    for (const QString& other : config_.AttachAlways) {
        const QString name = other.trimmed().toUpper();
        // Blank names, the connection's own database and those that do not exist are skipped; one
        // that exists but cannot be attached makes the whole Open fail.
        if (name.isEmpty() || name == logical_ || !DatabaseExists(name))
            continue;
        if (!Attach(name)) {
            const TDbError keep = lastError_;
            Close();
            lastError_ = keep;
            return false;
        }
    }
    // Clears what the checks on skipped databases may have left, so a successful Open ends without
    // an error.
    lastError_ = {};
    return true;
}

void TDbConnection::Close()
{
    ReleaseGroupedRead();
    // Kept statements go before the handle they were prepared on.
    session_->Forget();
    catalog_.clear();
    if (db_.isValid()) {
        db_.close();
        // QtSql wants no QSqlDatabase copy alive when a connection is removed, so the member is
        // emptied before removeDatabase.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    attached_.clear();
    // Nothing is committed here. Depth, failure mark and held keys describe the transaction that
    // ends with the handle, and must not reach the next Open. modoFallos_ stays, since the
    // TModoFallos objects standing on the connection restore it.
    depth_ = 0;
    transaccionFallida_ = false;
    clavesBloqueadas_.clear();
    // The engine rolled back what the open transaction wrote.
    DescartarPendientes(*this);
}

bool TDbConnection::IsOpen() const
{
    return db_.isValid() && db_.isOpen();
}

bool TDbConnection::RequireOpen()
{
    if (IsOpen())
        return true;
    FailWith(TDbErrorClass::ConnectionFailed, QStringLiteral("La conexión con la base de datos no está abierta"));
    return false;
}

// ------------------------------------------------------ logical databases

bool TDbConnection::DatabaseExists(const QString& logical)
{
    // Cleared first so that callers can tell two kinds of false apart: no error means the database
    // is not there, an error means the question failed. An invalid name counts as not there.
    lastError_ = {};
    if (!IsValidLogicalName(logical))
        return false;
    return session_->DatabaseExists(logical);
}

bool TDbConnection::CreateDatabase(const QString& logical)
{
    // Called before the checks, so even a refused name counts as a write and gives back the
    // grouped reads.
    BeforeWrite();
    lastError_ = {};
    if (!IsValidLogicalName(logical)) {
        FailWith(TDbErrorClass::Other, QStringLiteral("Nombre de base de datos no válido: %1").arg(logical));
        return false;
    }
    return session_->CreateDatabase(logical.trimmed());
}

bool TDbConnection::DropDatabase(const QString& logical)
{
    BeforeWrite();
    lastError_ = {};
    const QString name = logical.trimmed().toUpper();
    // logical_ is kept in upper case, so the name is normalised before comparing: " empresa1 " is
    // still recognised as the connection's own EMPRESA1.
    if (!IsValidLogicalName(name) || name == logical_) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No se puede eliminar la base de datos %1").arg(name));
        return false;
    }
    return session_->DropDatabase(name);
}

QStringList TDbConnection::Databases()
{
    lastError_ = {};
    QStringList names = session_->Databases();
    names.sort();
    return names;
}

bool TDbConnection::Attach(const QString& logical)
{
    BeforeWrite();
    lastError_ = {};
    const QString name = logical.trimmed().toUpper();
    if (!IsValidLogicalName(name)) {
        FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("Nombre de base de datos no válido: %1").arg(name));
        return false;
    }
    // Already reachable, so repeating the call succeeds without asking the engine, even on a
    // closed connection.
    if (name == logical_ || attached_.contains(name))
        return true;
    if (!RequireOpen())
        return false;
    if (!DatabaseExists(name)) {
        // Only a plain absence becomes MissingDatabase; an error met while looking is kept as it
        // was.
        if (!lastError_.IsError())
            FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(name));
        return false;
    }
    if (!session_->Attach(name))
        return false;
    // The name may now stand for another database, so catalog entries kept under it are dropped.
    // It is listed only after the session succeeds, which lets a failed attach be tried again.
    ForgetCatalog(name);
    attached_ << name;
    return true;
}

QStringList TDbConnection::AttachedDatabases() const
{
    return attached_;
}

} // namespace fw::db
