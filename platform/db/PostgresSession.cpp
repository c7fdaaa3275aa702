// The server engine's side of a connection: its life cycle, its logical
// databases, the catalog kept, statements cut at a time limit.
//
// ServerDatabase holds one schema per logical database, named after it in
// lower case; search_path is the own schema, then public (where citext
// lives).
#include "platform/db/PostgresSession.h"

#include "platform/db/DbConnection.h"
#include "platform/db/FuncionesSQL.h"
#include "platform/db/PostgresDialect.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <utility>
#include <vector>

namespace fw::db {

namespace {

// A session costs the server a process of its own and a tenth of a second
// of processor on a slow machine, and opening a logical database that is
// not there yet takes three of them: the open that finds it missing, the
// server connection that creates it, and the open again. So a session that
// served only such a step (an open that found its database missing, a
// passing server connection) is not closed but kept as the thread's spare,
// and the next connection of the thread to the same server, database, user
// and program name takes it over instead of opening one. Nothing a caller
// ran stays on it: it never held a transaction, a kept statement or a
// search path, and every open sets the session's settings again. One spare
// per thread; one found closed by the server is dropped and a new session
// opened.
QAtomicInt spareNameSeq;

QString SpareKey(const TDbServerConfig& config)
{
    return QStringList{config.Host,     QString::number(config.Port), config.ServerDatabase, config.UserName,
                       config.Password, config.ApplicationName}
        .join(QChar(0));
}

void CloseConnection(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

struct TSpareSession {
    QString Name; // the QtSql connection that holds it, empty when none
    QString Key;
    ~TSpareSession()
    {
        // At a thread's end; the main thread's goes with the application.
        if (!Name.isEmpty() && QCoreApplication::instance())
            CloseConnection(Name);
    }
};

thread_local TSpareSession spareSession;

void CloseMainThreadSpare()
{
    if (!spareSession.Name.isEmpty())
        CloseConnection(spareSession.Name);
    spareSession.Name.clear();
}

} // namespace

bool TPostgresSession::TakeSpare()
{
    TSpareSession& spare = spareSession;
    if (spare.Name.isEmpty())
        return false;
    const QString name = std::exchange(spare.Name, QString());
    ForgetHandle();
    if (spare.Key != SpareKey(c_.config_)) {
        // The thread has moved on to another server or database.
        CloseConnection(name);
        return false;
    }
    c_.connectionName_ = name;
    c_.db_ = QSqlDatabase::database(name, false);
    pg_conn* pg = Handle();
    if (c_.db_.isOpen() && pg && PQstatus(pg) == CONNECTION_OK)
        return true;
    ForgetHandle();
    c_.db_ = QSqlDatabase();
    CloseConnection(name);
    return false;
}

void TPostgresSession::KeepAsSpare()
{
    pg_conn* pg = Handle();
    if (!c_.db_.isOpen() || !pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE
        || c_.depth_ != 0 || !statements_.empty())
        return;
    TSpareSession& spare = spareSession;
    if (!spare.Name.isEmpty())
        CloseConnection(spare.Name);
    static const bool routine = [] {
        qAddPostRoutine(CloseMainThreadSpare);
        return true;
    }();
    Q_UNUSED(routine);
    spare.Name = c_.connectionName_;
    spare.Key = SpareKey(c_.config_);
    // The connection goes on under a name of its own.
    ForgetHandle();
    c_.db_ = QSqlDatabase();
    c_.connectionName_ = QStringLiteral("fw_pgs_%1").arg(spareNameSeq.fetchAndAddRelaxed(1) + 1);
}

pg_conn* TPostgresSession::Handle() const
{
    // Kept only while the connection holds the same driver: every place that
    // changes or closes it (Open, Forget, the spare's hand-overs) lets the
    // kept one go first, so a driver made later at the same address is
    // never taken for it.
    const QSqlDriver* driver = c_.db_.driver();
    if (handle_ && driver == handleDriver_)
        return handle_;
    ForgetHandle();
    if (!c_.db_.isValid() || !driver)
        return nullptr;
    const QVariant v = driver->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0)) {
        PGconn* pg = *static_cast<PGconn* const*>(v.constData());
        // Only an open connection's: a closed driver's is null.
        if (pg && c_.db_.isOpen()) {
            handleDriver_ = driver;
            handle_ = pg;
        }
        return pg;
    }
    return nullptr;
}

void TPostgresSession::Configure(QSqlDatabase& db) const
{
    const TDbServerConfig& config = c_.config_;
    db.setHostName(config.Host);
    db.setPort(config.Port);
    db.setDatabaseName(config.ServerDatabase);
    db.setUserName(config.UserName);
    db.setPassword(config.Password);
    // The driver turns ";" into the separator of its options and passes the
    // rest to libpq as a conninfo text, so the value goes quoted, with the
    // quoting libpq reads.
    if (!config.ApplicationName.isEmpty()) {
        QString nombre = config.ApplicationName;
        nombre.replace(u';', u',');
        nombre.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        nombre.replace(QLatin1String("'"), QLatin1String("\\'"));
        db.setConnectOptions(QStringLiteral("application_name='") + nombre + u'\'');
    }
}

QString TPostgresSession::RefusalCode(const TDbServerConfig& config)
{
    const QByteArray host = config.Host.toUtf8(), port = QByteArray::number(config.Port),
                     database = config.ServerDatabase.toUtf8(), user = config.UserName.toUtf8(),
                     password = config.Password.toUtf8();
    std::vector<const char*> keys{"dbname", "connect_timeout"}, values{database.constData(), "10"};
    auto add = [&](const char* key, const QByteArray& value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("user", user);
    add("password", password);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* pg = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!pg)
        return QString();
    // The server's error comes written as its severity and SQLSTATE only.
    PQsetErrorVerbosity(pg, PQERRORS_SQLSTATE);
    QDeadlineTimer deadline(15000);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED
           && !deadline.hasExpired()) {
        pollfd wait{PQsocket(pg), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (wait.fd < 0 || poll(&wait, 1, static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000))) < 0)
            break;
        state = PQconnectPoll(pg);
    }
    QString code;
    if (PQstatus(pg) == CONNECTION_BAD) {
        if (PQconnectionNeedsPassword(pg)) {
            code = QStringLiteral("28P01");
        } else {
            // "…: FATAL:  28P01": the last word is the code the server sent.
            static const QRegularExpression sqlState(QStringLiteral("(?:FATAL|ERROR|PANIC):\\s+([0-9A-Z]{5})\\s*$"));
            const QRegularExpressionMatch m = sqlState.match(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
            if (m.hasMatch())
                code = m.captured(1);
        }
    }
    PQfinish(pg);
    return code;
}

bool TPostgresSession::Open()
{
    const QString& logical = c_.logical_;
    if (!logical.isEmpty() && !TDbConnection::IsValidLogicalName(logical)) {
        c_.FailWith(TDbErrorClass::MissingDatabase,
                    QStringLiteral("Nombre de base de datos no válido: %1").arg(logical));
        return false;
    }
    ForgetHandle();
    const bool spare = TakeSpare();
    if (!spare) {
        c_.db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c_.connectionName_);
        Configure(c_.db_);
    }
    if (!spare && !c_.db_.open()) {
        c_.Fail(c_.db_.lastError(), QString());
        c_.lastError_.Class = TDbErrorClass::ConnectionFailed;
        // The driver gives no SQLSTATE for a refused log-in.
        if (c_.lastError_.Code.isEmpty())
            c_.lastError_.Code = RefusalCode(c_.config_);
        return false;
    }
    // Notices ("already exists, skipping") are no news to anybody here.
    if (!c_.RunPlain(QStringLiteral("SET client_min_messages TO warning"))) {
        if (!spare)
            return false;
        // The spare was closed by the server meanwhile: a session of its own.
        c_.Close();
        return Open();
    }
    if (!c_.RunPlain(QStringLiteral("SET DateStyle TO ISO, YMD")))
        return false;
    // The server's clock is read in the time zone of this computer, as
    // every other date of the program is; a zone the server does not know
    // leaves the server's own.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        c_.RunPlain(QStringLiteral("SET TIME ZONE ") + TDialect::QuoteText(QString::fromUtf8(zone)));
    if (logical.isEmpty())
        return true;
    if (!DatabaseExists(logical)) {
        if (!c_.lastError_.IsError()) {
            c_.FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(logical));
            // Most likely the server connection that creates it comes next.
            KeepAsSpare();
        }
        return false;
    }
    if (!c_.RunPlain(QStringLiteral("SET search_path TO %1, public").arg(TPostgresDialect::SchemaName(logical))))
        return false;
    // The database's own functions that statements embed are made with the
    // database; one made by an earlier program is brought up to date by the
    // first connection of the run. One that cannot be made is logged and
    // leaves the connection usable for the rest.
    AsegurarFuncionesPostgres(c_, TPostgresDialect::SchemaName(logical));
    return true;
}

TPostgresSession::~TPostgresSession() = default;

QString TPostgresSession::ReadOnlyRole()
{
    if (!readOnlyRoleKnown_ && c_.IsOpen()) {
        // A role that could take the program's account back (a member of
        // it) is no reading role: a statement would SET ROLE to it.
        TDbError error;
        const QString found =
            c_.Scalar(QStringLiteral("SELECT CASE WHEN r.rolcanlogin THEN 'L' ELSE 'M' END || r.rolname "
                                     "FROM pg_catalog.pg_roles r WHERE r.rolname = session_user || '_lectura' "
                                     "AND NOT r.rolsuper AND NOT pg_catalog.pg_has_role(r.oid, session_user, "
                                     "'MEMBER') AND (r.rolcanlogin OR pg_catalog.pg_has_role(session_user, r.oid, "
                                     "'MEMBER'))"),
                      {}, &error)
                .toString();
        readOnlyRoleKnown_ = !error.IsError();
        readingLogin_ = found.startsWith(u'L');
        readOnlyRole_ = found.mid(1);
    }
    return readOnlyRole_;
}

TDbConnection* TPostgresSession::ReadingConnection()
{
    if (reading_ && reading_->IsOpen())
        return reading_.get();
    TDbServerConfig config = c_.config_;
    config.UserName = readOnlyRole_;
    config.Password = c_.config_.ReadingPassword;
    config.ReadingPassword.clear();
    auto reading = std::make_unique<TDbConnection>(config, c_.logical_);
    if (!reading->Open()) {
        // Never read as the account instead: the role is there to be used.
        c_.lastError_ = reading->LastError();
        if (!c_.lastError_.IsError())
            c_.lastError_.Class = TDbErrorClass::ConnectionFailed;
        qWarning().noquote() << QStringLiteral("The reading role %1 could not log in (%2)")
                                    .arg(readOnlyRole_, c_.lastError_.Code);
        return nullptr;
    }
    // That session reads as itself: no reading role of its own to look for.
    auto* own = static_cast<TPostgresSession*>(reading->session_.get());
    own->readOnlyRoleKnown_ = true;
    own->readOnlyRole_.clear();
    own->readingLogin_ = false;
    reading_ = std::move(reading);
    return reading_.get();
}

bool TPostgresSession::IsSuperuser() const
{
    // Reported by the server at log-in: no round trip.
    pg_conn* pg = Handle();
    const char* s = pg ? PQparameterStatus(pg, "is_superuser") : nullptr;
    return s && qstrcmp(s, "on") == 0;
}

void TPostgresSession::Forget()
{
    // Called before the connection's driver is closed and let go.
    ForgetHandle();
    readOnlyRoleKnown_ = false;
    readOnlyRole_.clear();
    readingLogin_ = false;
    reading_.reset();
    // The session's statements end with the session.
    statements_.clear();
    ForgetKeptSeen();
    shapeChangedInTransaction_ = false;
}

bool TPostgresSession::OnServer(const std::function<bool(TDbConnection&)>& work)
{
    if (c_.IsOpen())
        return work(c_);
    TDbConnection server(c_.config_, QString());
    if (!server.Open()) {
        c_.lastError_ = server.LastError();
        return false;
    }
    const bool ok = work(server);
    c_.lastError_ = server.LastError();
    // A passing connection: the next open of the thread takes its session.
    static_cast<TPostgresSession&>(*server.session_).KeepAsSpare();
    return ok;
}

bool TPostgresSession::DatabaseExists(const QString& logical)
{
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

bool TPostgresSession::CreateDatabase(const QString& logical)
{
    return OnServer([&](TDbConnection& c) {
        // citext normally comes with the server database; where it does
        // not, try to add it, and let a refusal (no rights) pass.
        c.Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"));
        const QString schema = TPostgresDialect::SchemaName(logical);
        if (!c.Exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema)).Ok())
            return false;
        // The database's own functions come with it (a failure is logged;
        // the first connection of a run tries again).
        const TDbError keep = c.LastError();
        CrearFuncionesPostgres(c, schema);
        c.lastError_ = keep;
        return true;
    });
}

bool TPostgresSession::DropDatabase(const QString& name)
{
    const bool ok = OnServer([&](TDbConnection& c) {
        return c.Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(TPostgresDialect::SchemaName(name))).Ok();
    });
    OlvidarFuncionesPostgres(c_, TPostgresDialect::SchemaName(name));
    if (ok)
        c_.attached_.removeAll(name);
    return ok;
}

QStringList TPostgresSession::Databases()
{
    QStringList names;
    OnServer([&](TDbConnection& c) {
        auto q = c.Select(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace "
                                         "WHERE nspname NOT LIKE 'pg!_%' ESCAPE '!' "
                                         "AND nspname NOT IN ('information_schema', 'public')"));
        while (q && q->next())
            names << q->value(0).toString().toUpper();
        return q != nullptr;
    });
    return names;
}

bool TPostgresSession::Attach(const QString&)
{
    // Every schema of the server database is reachable by name.
    return true;
}

QString TPostgresSession::BeginStatement() const
{
    return QStringLiteral("BEGIN");
}

bool TPostgresSession::Idle() const
{
    pg_conn* pg = Handle();
    return pg && PQtransactionStatus(pg) == PQTRANS_IDLE;
}

qint64 TPostgresSession::CatalogVersion(const QString&)
{
    // PostgreSQL keeps no number that follows changes of tables: this
    // program's own changes are counted instead.
    return c_.IsOpen() ? ShapeGeneration() : -1;
}

qint64 TPostgresSession::MissingTablesSeen() const
{
    return MissingTableFailures();
}

void TPostgresSession::EndShapeChanges()
{
    if (shapeChangedInTransaction_)
        CountShapeChange();
    shapeChangedInTransaction_ = false;
}

void TPostgresSession::NoteShapeFailure(const TDbError& error, const QString& sql)
{
    // Missing column, column already there, a kept statement whose result
    // no longer fits: a table kept has changed. A missing table is most
    // often one never made (a company that has not made it yet) and tells
    // nothing of the tables kept, but it may be one of them dropped: they
    // are asked whether they still stand once one the statement may name is
    // asked for (MissingTableMayBe).
    static const QStringList shapeCodes{QStringLiteral("42703"), QStringLiteral("42701"), QStringLiteral("0A000")};
    if (shapeCodes.contains(error.Code))
        CountShapeChange();
    if (error.Code == QLatin1String("42P01"))
        CountMissingTable(sql);
    // A function missing (42883): the database's own may have gone with a
    // schema made again behind this program; the next connection makes it.
    if (error.Code == QLatin1String("42883") && !c_.logical_.isEmpty())
        OlvidarFuncionesPostgres(c_, TPostgresDialect::SchemaName(c_.logical_));
}

void TPostgresSession::NoteShapeChange(const QString& sql)
{
    if (!ChangesShape(sql))
        return;
    CountShapeChange();
    // Another connection may read the old shape until the change commits.
    if (c_.InTransaction())
        shapeChangedInTransaction_ = true;
}

bool TPostgresSession::RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement)
{
    // statement_timeout (SQLSTATE 57014), set LOCAL so that it never
    // outlives the statement's transaction level. Inside an open
    // transaction the level of the limit is a savepoint, whose release
    // would leave a LOCAL setting in force until the outer commit: the
    // setting found is noted and put back before it closes.
    const bool nested = c_.depth_ > 0;
    const int entryDepth = c_.depth_;
    if (!c_.BeginTransaction())
        return false;
    // Closes the level: committed when asked and possible, otherwise rolled
    // back (the setting goes with it) keeping the error that stopped it.
    auto closeLevel = [this, entryDepth](bool commit) {
        if (commit && c_.Commit())
            return true;
        const TDbError keep = c_.lastError_;
        if (c_.depth_ > entryDepth)
            c_.Rollback();
        c_.lastError_ = keep;
        return false;
    };
    QVariant previous;
    if (nested) {
        TDbError error;
        previous = c_.Scalar(QStringLiteral("SELECT current_setting('statement_timeout')"), {}, &error);
        if (error.IsError())
            return closeLevel(false);
    }
    // A whole number written by the program, never outside text.
    if (!c_.RunPlain(QStringLiteral("SET LOCAL statement_timeout = %1").arg(milliseconds)))
        return closeLevel(false);
    bool ok = false;
    try {
        ok = statement();
    } catch (...) {
        closeLevel(false);
        throw;
    }
    if (!ok) {
        const TDbError statementError = c_.lastError_;
        closeLevel(false);
        c_.lastError_ = statementError;
        return false;
    }
    if (nested && !c_.Exec(QStringLiteral("SELECT set_config('statement_timeout', ?, true)"), {previous}).Ok())
        return closeLevel(false);
    return closeLevel(true);
}

bool TPostgresSession::RunReadOnly(const std::function<bool(TDbConnection&)>& statement)
{
    // The reading role's own session: nothing a statement sets there makes
    // it the program's account. It reads what is committed.
    const QString role = ReadOnlyRole();
    if (readingLogin_) {
        TDbConnection* reading = ReadingConnection();
        if (!reading)
            return false;
        const bool ok = reading->RunReadOnly(statement);
        if (!ok)
            c_.lastError_ = reading->LastError();
        if (!ok && (!reading->IsOpen() || reading->LastError().Class == TDbErrorClass::ConnectionFailed))
            reading_.reset(); // opened again at the next reading
        return ok;
    }
    // A level of its own (a savepoint inside an open transaction) set READ
    // ONLY and always rolled back: nothing a reading may have tried stays,
    // and rolling back to the savepoint takes the setting away with it.
    const int entryDepth = c_.depth_;
    if (!c_.BeginTransaction())
        return false;
    auto closeLevel = [this, entryDepth] {
        const TDbError keep = c_.lastError_;
        while (c_.depth_ > entryDepth)
            if (!c_.Rollback())
                break;
        c_.lastError_ = keep;
    };
    if (!c_.RunPlain(QStringLiteral("SET TRANSACTION READ ONLY"))) {
        closeLevel();
        return false;
    }
    // A role the account may take, for this level only: the rollback
    // below gives the log-in role back.
    if (!role.isEmpty() && !c_.Exec(QStringLiteral("SELECT set_config('role', ?, true)"), {role}).Ok()) {
        closeLevel();
        return false;
    }
    bool ok = false;
    try {
        ok = statement(c_);
    } catch (...) {
        closeLevel();
        throw;
    }
    closeLevel();
    return ok;
}

} // namespace fw::db
