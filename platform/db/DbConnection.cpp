// Logical databases over QtSql.
//
// SQLite: <DataFolder>/<LOGICAL>.db, the logical name in upper case (names
// are case-insensitive, files on Linux are not, so one spelling is chosen).
// The connection's own file is the main schema, renamed to its logical name
// so that OWN.TABLE resolves like OTHER.TABLE; the others are ATTACHed
// under their logical names. Rollback journal (not WAL), so that a
// transaction across attached files commits atomically.
//
// PostgreSQL: ServerDatabase holds one schema per logical database, named
// after it in lower case; search_path is the own schema, then public (where
// citext lives).
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"

#include "platform/db/PostgresDialect.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <sqlite3.h>

namespace fw::db {

Q_LOGGING_CATEGORY(lcFwDb, "fw.db", QtWarningMsg)

namespace {

QAtomicInt dbConnectionSeq;

} // namespace

sqlite3* TDbConnection::SqliteHandle() const
{
    if (!db_.isValid() || !db_.driver())
        return nullptr;
    const QVariant v = db_.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

TDbConnection::TDbConnection(const TDbServerConfig& config, const QString& logicalDatabase)
    : config_(config)
    , logical_(logicalDatabase.trimmed().toUpper())
    , connectionName_(QStringLiteral("fw_db_%1").arg(dbConnectionSeq.fetchAndAddRelaxed(1) + 1))
    , dialect_(TDialect::Create(config.Engine))
{
}

TDbConnection::~TDbConnection()
{
    Close();
}

bool TDbConnection::IsValidLogicalName(const QString& logical)
{
    return EsIdentificadorSQL(logical.trimmed());
}

TDbError TDbConnection::Fail(const QSqlError& e, const QString& sql)
{
    TDbError err = dialect_->Classify(e);
    if (err.Class == TDbErrorClass::None) {
        err.Class = TDbErrorClass::Other;
        err.Text = QStringLiteral("La sentencia no se ha ejecutado");
    }
    qCDebug(lcFwDb).noquote() << connectionName_ << err.Code << err.Text << "--" << sql;
    lastError_ = err;
    NoteShapeFailure(err);
    return err;
}

TDbError TDbConnection::FailWith(TDbErrorClass cls, const QString& text)
{
    lastError_ = TDbError{cls, QString(), text};
    qCDebug(lcFwDb).noquote() << connectionName_ << text;
    return lastError_;
}

QString TDbConnection::SqliteFile(const QString& logical) const
{
    return QDir(config_.DataFolder).filePath(logical.trimmed().toUpper() + QStringLiteral(".db"));
}

// ---------------------------------------------------------------- opening

bool TDbConnection::Open()
{
    Close();
    lastError_ = {};
    const bool ok = Engine() == TDbEngine::SQLite ? OpenSqlite() : OpenPostgres();
    if (!ok) {
        const TDbError keep = lastError_;
        Close();
        lastError_ = keep;
        return false;
    }
    for (const QString& other : config_.AttachAlways) {
        const QString name = other.trimmed().toUpper();
        if (name.isEmpty() || name == logical_ || !DatabaseExists(name))
            continue;
        if (!Attach(name)) {
            const TDbError keep = lastError_;
            Close();
            lastError_ = keep;
            return false;
        }
    }
    lastError_ = {};
    return true;
}

bool TDbConnection::OpenSqlite()
{
    if (!IsValidLogicalName(logical_)) {
        FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("Nombre de base de datos no válido: %1").arg(logical_));
        return false;
    }
    const QString file = SqliteFile(logical_);
    if (!QFileInfo::exists(file)) {
        FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(logical_));
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db_.setDatabaseName(file);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, config_.BusyTimeoutMs)));
    if (!db_.open()) {
        Fail(db_.lastError(), QString());
        return false;
    }
    sqlite3* handle = SqliteHandle();
    if (!handle) {
        FailWith(TDbErrorClass::ConnectionFailed, QStringLiteral("El controlador SQLite no da acceso a la conexión"));
        return false;
    }
    sqlite3_extended_result_codes(handle, 1);
    // The library keeps the pointer, so the name lives in this object for as
    // long as the handle is open. "main" still names the schema as well.
    mainName_ = logical_.toUtf8();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_MAINDBNAME, mainName_.constData());
    // A file that is not a database only shows on its first read.
    return RunPlain(QStringLiteral("PRAGMA main.journal_mode = DELETE"));
}

void TDbConnection::ConfigurePostgres(QSqlDatabase& db) const
{
    db.setHostName(config_.Host);
    db.setPort(config_.Port);
    db.setDatabaseName(config_.ServerDatabase);
    db.setUserName(config_.UserName);
    db.setPassword(config_.Password);
    // The driver turns ";" into the separator of its options and passes the
    // rest to libpq as a conninfo text, so the value goes quoted, with the
    // quoting libpq reads.
    if (!config_.ApplicationName.isEmpty()) {
        QString nombre = config_.ApplicationName;
        nombre.replace(u';', u',');
        nombre.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        nombre.replace(QLatin1String("'"), QLatin1String("\\'"));
        db.setConnectOptions(QStringLiteral("application_name='") + nombre + u'\'');
    }
}

bool TDbConnection::OpenPostgres()
{
    if (!logical_.isEmpty() && !IsValidLogicalName(logical_)) {
        FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("Nombre de base de datos no válido: %1").arg(logical_));
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    ConfigurePostgres(db_);
    if (!db_.open()) {
        Fail(db_.lastError(), QString());
        lastError_.Class = TDbErrorClass::ConnectionFailed;
        return false;
    }
    // Notices ("already exists, skipping") are no news to anybody here.
    if (!RunPlain(QStringLiteral("SET client_min_messages TO warning"))
        || !RunPlain(QStringLiteral("SET DateStyle TO ISO, YMD")))
        return false;
    // The server's clock is read in the time zone of this computer, as
    // every other date of the program is; a zone the server does not know
    // leaves the server's own.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        RunPlain(QStringLiteral("SET TIME ZONE ") + TDialect::QuoteText(QString::fromUtf8(zone)));
    if (logical_.isEmpty())
        return true;
    if (!DatabaseExists(logical_)) {
        if (!lastError_.IsError())
            FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(logical_));
        return false;
    }
    return RunPlain(QStringLiteral("SET search_path TO %1, public").arg(TPostgresDialect::SchemaName(logical_)));
}

void TDbConnection::Close()
{
    // Kept statements go before the handle they were prepared on.
    ForgetStatements();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    mainName_.clear();
    attached_.clear();
    depth_ = 0;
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

bool TDbConnection::OnServer(const std::function<bool(TDbConnection&)>& work)
{
    if (IsOpen())
        return work(*this);
    TDbConnection server(config_, QString());
    if (!server.Open()) {
        lastError_ = server.LastError();
        return false;
    }
    const bool ok = work(server);
    lastError_ = server.LastError();
    return ok;
}

bool TDbConnection::DatabaseExists(const QString& logical)
{
    lastError_ = {};
    if (!IsValidLogicalName(logical))
        return false;
    if (Engine() == TDbEngine::SQLite)
        return QFileInfo(SqliteFile(logical)).isFile();
    bool exists = false;
    OnServer([&](TDbConnection& c) {
        TDbError err;
        exists = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_namespace WHERE nspname = ?"),
                          {TPostgresDialect::SchemaName(logical)}, &err)
                     .toInt()
            > 0;
        return !err.IsError();
    });
    return exists;
}

bool TDbConnection::CreateDatabase(const QString& logical)
{
    lastError_ = {};
    if (!IsValidLogicalName(logical)) {
        FailWith(TDbErrorClass::Other, QStringLiteral("Nombre de base de datos no válido: %1").arg(logical));
        return false;
    }
    if (Engine() == TDbEngine::PostgreSQL) {
        return OnServer([&](TDbConnection& c) {
            // citext normally comes with the server database; where it does
            // not, try to add it, and let a refusal (no rights) pass.
            c.Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"));
            return c.Exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(TPostgresDialect::SchemaName(logical)))
                .Ok();
        });
    }
    const QString file = SqliteFile(logical);
    if (QFileInfo(file).isFile())
        return true;
    if (!QDir().mkpath(config_.DataFolder)) {
        FailWith(TDbErrorClass::ConnectionFailed, QStringLiteral("No se puede crear la carpeta de datos"));
        return false;
    }
    const QString name = connectionName_ + QStringLiteral("_new");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            Fail(db.lastError(), QString());
        } else {
            // Writing the schema once leaves a file with a proper header.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))
                && q.exec(QStringLiteral("CREATE TABLE fw_new_database (x INTEGER)"))
                && q.exec(QStringLiteral("DROP TABLE fw_new_database"));
            if (!ok)
                Fail(q.lastError(), q.lastQuery());
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TDbConnection::DropDatabase(const QString& logical)
{
    lastError_ = {};
    const QString name = logical.trimmed().toUpper();
    if (!IsValidLogicalName(name) || name == logical_) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No se puede eliminar la base de datos %1").arg(name));
        return false;
    }
    if (Engine() == TDbEngine::PostgreSQL) {
        const bool ok = OnServer([&](TDbConnection& c) {
            return c.Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(TPostgresDialect::SchemaName(name)))
                .Ok();
        });
        if (ok)
            attached_.removeAll(name);
        return ok;
    }
    if (attached_.contains(name)) {
        // A database of the same name made later is another file: nothing
        // kept of this one may answer for it.
        ForgetCatalog(name);
        if (!RunPlain(QStringLiteral("DETACH DATABASE %1").arg(name)))
            return false;
        attached_.removeAll(name);
    }
    const QString file = SqliteFile(name);
    QFile::remove(file + QStringLiteral("-journal"));
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No se puede eliminar la base de datos %1").arg(name));
        return false;
    }
    return true;
}

QStringList TDbConnection::Databases()
{
    lastError_ = {};
    QStringList names;
    if (Engine() == TDbEngine::SQLite) {
        const QStringList files = QDir(config_.DataFolder).entryList({QStringLiteral("*.db")}, QDir::Files);
        for (const QString& file : files) {
            const QString name = QFileInfo(file).completeBaseName().toUpper();
            if (IsValidLogicalName(name) && !names.contains(name))
                names << name;
        }
    } else {
        OnServer([&](TDbConnection& c) {
            auto q = c.Select(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace "
                                             "WHERE nspname NOT LIKE 'pg!_%' ESCAPE '!' "
                                             "AND nspname NOT IN ('information_schema', 'public')"));
            while (q && q->next())
                names << q->value(0).toString().toUpper();
            return q != nullptr;
        });
    }
    names.sort();
    return names;
}

bool TDbConnection::Attach(const QString& logical)
{
    lastError_ = {};
    const QString name = logical.trimmed().toUpper();
    if (!IsValidLogicalName(name)) {
        FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("Nombre de base de datos no válido: %1").arg(name));
        return false;
    }
    if (name == logical_ || attached_.contains(name))
        return true;
    if (!RequireOpen())
        return false;
    if (!DatabaseExists(name)) {
        if (!lastError_.IsError())
            FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(name));
        return false;
    }
    if (Engine() == TDbEngine::SQLite && !AttachSqlite(name))
        return false;
    ForgetCatalog(name);
    attached_ << name;
    return true;
}

bool TDbConnection::AttachSqlite(const QString& name)
{
    if (InTransaction()) {
        FailWith(TDbErrorClass::Other,
                 QStringLiteral("No se puede abrir la base de datos %1 dentro de una transacción").arg(name));
        return false;
    }
    // The name was checked to be an identifier; the file goes as a value.
    QSqlQuery q(db_);
    if (!RunBound(q, QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {SqliteFile(name)})) {
        Fail(q.lastError(), q.lastQuery());
        return false;
    }
    return RunPlain(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(name));
}

QStringList TDbConnection::AttachedDatabases() const
{
    return attached_;
}

} // namespace fw::db
