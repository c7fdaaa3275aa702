// The embedded engine's side of a connection.
//
// <DataFolder>/<LOGICAL>.db, the logical name in upper case (names are
// case-insensitive, files on Linux are not, so one spelling is chosen). The
// connection's own file is the main schema, renamed to its logical name so
// that OWN.TABLE resolves like OTHER.TABLE; the others are ATTACHed under
// their logical names. Rollback journal (not WAL), so that a transaction
// across attached files commits atomically.
#include "platform/db/SqliteSession.h"
#include "platform/db/DestinoFilas.h"

#include "platform/db/DbConnection.h"
#include "platform/db/FuncionesSQL.h"
#include "platform/db/SqliteDialect.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace fw::db {

// A value bound as QtSql's SQLite driver binds it: a null text or byte
// array is NULL, as on the server.
int SqliteEnlazarParametro(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (TDialect::IsNullValue(value))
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
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    default: {
        const QString text = value.toString();
        // The file keeps UTF-8: a short plain-ASCII text goes as its bytes,
        // which the engine stores as they are, instead of UTF-16 it would
        // convert at every use.
        // Handed with its terminator (and so no NUL inside), the engine
        // keeps it terminated and never copies it again to add one.
        constexpr qsizetype kAsciiEnPila = 256;
        if (text.size() <= kAsciiEnPila) {
            char bytes[kAsciiEnPila + 1];
            const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
            qsizetype i = 0;
            for (; i < text.size() && c[i] < 0x80 && c[i] != 0; ++i)
                bytes[i] = static_cast<char>(c[i]);
            if (i == text.size()) {
                bytes[i] = 0;
                return sqlite3_bind_text(stmt, index, bytes, -1, SQLITE_TRANSIENT);
            }
        }
        return sqlite3_bind_text16(stmt, index, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

namespace {

// A column read as QtSql's SQLite driver reads it.
QVariant SqliteRawColumn(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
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

// Whether a column's UTF-8 bytes spell, in plain ASCII, the text already held.
// Anything beyond ASCII is left to the full conversion.
bool MismoTextoAscii(const QString& Anterior, const char* Texto, int Bytes)
{
    if (Anterior.isNull() || Anterior.size() != Bytes)
        return false;
    const QChar* c = Anterior.constData();
    for (int k = 0; k < Bytes; ++k) {
        const auto b = static_cast<unsigned char>(Texto[k]);
        if (b >= 0x80 || c[k].unicode() != b)
            return false;
    }
    return true;
}

// Reads column i into Valor, which holds what the same column gave on the
// previous row. Rows come back in key order, so the leading key fields repeat
// row after row: a text equal to the previous one keeps that string (shared by
// every row that takes it) instead of converting and allocating it again.
void LeerColumnaSqlite(sqlite3_stmt* stmt, int i, QVariant& Valor)
{
    if (Valor.typeId() == QMetaType::QString && sqlite3_column_type(stmt, i) == SQLITE_TEXT) {
        const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int bytes = sqlite3_column_bytes(stmt, i);
        if (MismoTextoAscii(*static_cast<const QString*>(Valor.constData()), texto, bytes))
            return;
        Valor = QVariant(bytes > 0 ? QString::fromUtf8(texto, bytes) : QString(QLatin1String("")));
        return;
    }
    Valor = SqliteRawColumn(stmt, i);
}

// Steps of the SQLite machine between two looks at the clock: microseconds
// of work, so the statement stops right after its time is up.
constexpr int kSqliteStepsPerClockCheck = 500;

int SqliteTimeLimitReached(void* deadline)
{
    return static_cast<const QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

// The handler goes with the call, however it ends.
struct TSqliteProgressHandlerGuard {
    sqlite3* Handle;
    ~TSqliteProgressHandlerGuard() { sqlite3_progress_handler(Handle, 0, nullptr, nullptr); }
};

} // namespace

TSqliteSession::~TSqliteSession()
{
    Forget();
}

sqlite3* TSqliteSession::Handle() const
{
    if (!c_.db_.isValid() || !c_.db_.driver())
        return nullptr;
    const QVariant v = c_.db_.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

QString TSqliteSession::File(const QString& logical) const
{
    return QDir(c_.config_.DataFolder).filePath(logical.trimmed().toUpper() + QStringLiteral(".db"));
}

bool TSqliteSession::Open()
{
    const QString& logical = c_.logical_;
    if (!TDbConnection::IsValidLogicalName(logical)) {
        c_.FailWith(TDbErrorClass::MissingDatabase,
                    QStringLiteral("Nombre de base de datos no válido: %1").arg(logical));
        return false;
    }
    const QString file = File(logical);
    if (!QFileInfo::exists(file)) {
        c_.FailWith(TDbErrorClass::MissingDatabase, QStringLiteral("No existe la base de datos %1").arg(logical));
        return false;
    }
    c_.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c_.connectionName_);
    c_.db_.setDatabaseName(file);
    c_.db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, c_.config_.BusyTimeoutMs)));
    if (!c_.db_.open()) {
        c_.Fail(c_.db_.lastError(), QString());
        return false;
    }
    sqlite3* handle = Handle();
    if (!handle) {
        c_.FailWith(TDbErrorClass::ConnectionFailed,
                    QStringLiteral("El controlador SQLite no da acceso a la conexión"));
        return false;
    }
    sqlite3_extended_result_codes(handle, 1);
    // The library keeps the pointer, so the name lives in this object for as
    // long as the handle is open. "main" still names the schema as well.
    mainName_ = logical.toUtf8();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_MAINDBNAME, mainName_.constData());
    // The database's own functions, for statements that embed them.
    RegistrarFuncionesSQLite(handle);
    // A file that is not a database only shows on its first read.
    return c_.RunPlain(QStringLiteral("PRAGMA main.journal_mode = DELETE"));
}

void TSqliteSession::Forget()
{
    for (auto& [text, stmt] : rawStatements_)
        sqlite3_finalize(stmt);
    rawStatements_.clear();
    for (auto& [name, stmt] : versionStatements_)
        sqlite3_finalize(stmt);
    versionStatements_.clear();
    catalogStates_.clear();
    shapeChangedInTransaction_ = false;
}

bool TSqliteSession::DatabaseExists(const QString& logical)
{
    return QFileInfo(File(logical)).isFile();
}

bool TSqliteSession::CreateDatabase(const QString& logical)
{
    const QString file = File(logical);
    if (QFileInfo(file).isFile())
        return true;
    if (!QDir().mkpath(c_.config_.DataFolder)) {
        c_.FailWith(TDbErrorClass::ConnectionFailed, QStringLiteral("No se puede crear la carpeta de datos"));
        return false;
    }
    const QString name = c_.connectionName_ + QStringLiteral("_new");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            c_.Fail(db.lastError(), QString());
        } else {
            // Writing the schema once leaves a file with a proper header.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))
                 && q.exec(QStringLiteral("CREATE TABLE fw_new_database (x INTEGER)"))
                 && q.exec(QStringLiteral("DROP TABLE fw_new_database"));
            if (!ok)
                c_.Fail(q.lastError(), q.lastQuery());
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TSqliteSession::DropDatabase(const QString& name)
{
    if (c_.attached_.contains(name)) {
        // A database of the same name made later is another file: nothing
        // kept of this one may answer for it.
        c_.ForgetCatalog(name);
        if (!c_.RunPlain(QStringLiteral("DETACH DATABASE %1").arg(name)))
            return false;
        c_.attached_.removeAll(name);
    }
    const QString file = File(name);
    QFile::remove(file + QStringLiteral("-journal"));
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        c_.FailWith(TDbErrorClass::Other, QStringLiteral("No se puede eliminar la base de datos %1").arg(name));
        return false;
    }
    return true;
}

QStringList TSqliteSession::Databases()
{
    QStringList names;
    const QStringList files = QDir(c_.config_.DataFolder).entryList({QStringLiteral("*.db")}, QDir::Files);
    for (const QString& file : files) {
        const QString name = QFileInfo(file).completeBaseName().toUpper();
        if (TDbConnection::IsValidLogicalName(name) && !names.contains(name))
            names << name;
    }
    return names;
}

bool TSqliteSession::Attach(const QString& name)
{
    if (c_.InTransaction()) {
        c_.FailWith(TDbErrorClass::Other,
                    QStringLiteral("No se puede abrir la base de datos %1 dentro de una transacción").arg(name));
        return false;
    }
    // The name was checked to be an identifier; the file goes as a value.
    QSqlQuery q(c_.db_);
    if (!c_.RunBound(q, QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {File(name)})) {
        c_.Fail(q.lastError(), q.lastQuery());
        return false;
    }
    return c_.RunPlain(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(name));
}

QString TSqliteSession::BeginStatement() const
{
    // The write lock at once: a conflict shows at the start, not at the
    // first write.
    return QStringLiteral("BEGIN IMMEDIATE");
}

bool TSqliteSession::Idle() const
{
    sqlite3* handle = Handle();
    return handle && sqlite3_get_autocommit(handle);
}

bool TSqliteSession::CommitFailureEnded() const
{
    // SQLite keeps the transaction open when the commit only met a lock, so
    // that it can be retried or rolled back.
    return Idle();
}

bool TSqliteSession::Read(const QString& sql, const QVariantList& params, int columns,
                          const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                          const std::function<void(const QVariant*)>& onRow, TDbError* error)
{
    if (!Handle())
        return c_.ReadResultOfSelect(sql, params, onColumns, onRow, error, columns);
    std::vector<QVariant> values;
    int n = 0;
    return Run(
        sql, params, error,
        [&](sqlite3_stmt* st) {
            const int count = sqlite3_column_count(st);
            const int wanted = columns >= 0 ? columns : count;
            n = std::min(wanted, count);
            values.assign(static_cast<size_t>(wanted), QVariant());
            if (onColumns)
                onColumns(TSqliteDialect::StatementColumns(st));
        },
        [&](sqlite3_stmt* st) {
            for (int i = 0; i < n; ++i)
                LeerColumnaSqlite(st, i, values[i]);
            onRow(values.data());
        });
}

bool TSqliteSession::ReadRaw(const QString& sql, const QVariantList& params, int columns,
                             const std::function<void(const TRawValue*)>& onRow, TDbError* error)
{
    if (!Handle())
        return TDbSession::ReadRaw(sql, params, columns, onRow, error);
    std::vector<TRawValue> values(static_cast<size_t>(std::max(columns, 0)));
    // Blobs (and anything else) as the QVariant that Read gives.
    std::vector<QVariant> others(values.size());
    int n = 0;
    return Run(
        sql, params, error,
        [&](sqlite3_stmt* st) {
            n = std::min(static_cast<int>(values.size()), sqlite3_column_count(st));
            // Columns the result lacks read as null.
            for (size_t i = static_cast<size_t>(n); i < values.size(); ++i)
                values[i].Kind = TRawValue::TKind::Null;
        },
        [&](sqlite3_stmt* st) {
            for (int i = 0; i < n; ++i) {
                TRawValue& v = values[static_cast<size_t>(i)];
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL:
                    v.Kind = TRawValue::TKind::Null;
                    break;
                case SQLITE_INTEGER:
                    v.Kind = TRawValue::TKind::Integer;
                    v.Integer = sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    v.Kind = TRawValue::TKind::Real;
                    v.Real = sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                    v.Kind = TRawValue::TKind::Text;
                    v.Text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    v.Bytes = sqlite3_column_bytes(st, i);
                    break;
                default:
                    v.Kind = TRawValue::TKind::Other;
                    others[static_cast<size_t>(i)] = SqliteRawColumn(st, i);
                    v.Value = &others[static_cast<size_t>(i)];
                    break;
                }
            }
            onRow(values.data());
        });
}

bool TSqliteSession::ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino,
                              TDbError* error)
{
    if (!Handle())
        return TDbSession::ReadInto(sql, params, destino, error);
    // Blobs (and anything else) as the QVariant that Read gives.
    QVariant other;
    int n = 0;
    return Run(
        sql, params, error, [&](sqlite3_stmt* st) { n = std::min(destino.Columnas(), sqlite3_column_count(st)); },
        [&](sqlite3_stmt* st) {
            const TDestinoFilas::TFilaAbierta fila = destino.AbrirFila();
            for (int i = 0; i < n; ++i) {
                // Each value written into the cell its column keeps where it
                // goes as it is, else handed over raw, as ReadRaw hands it.
                TRawValue v;
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL:
                    continue; // the cell is null already
                case SQLITE_INTEGER:
                    v.Kind = TRawValue::TKind::Integer;
                    v.Integer = sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    v.Kind = TRawValue::TKind::Real;
                    v.Real = sqlite3_column_double(st, i);
                    break;
                case SQLITE_TEXT:
                    if (destino.Toma(i) == TClaseCelda::Texto) {
                        // The length after the text, as SQLite asks.
                        const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                        TDestinoFilas::PonerTexto(fila, i, texto, sqlite3_column_bytes(st, i));
                        continue;
                    }
                    v.Kind = TRawValue::TKind::Text;
                    v.Text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    v.Bytes = sqlite3_column_bytes(st, i);
                    break;
                default:
                    v.Kind = TRawValue::TKind::Other;
                    other = SqliteRawColumn(st, i);
                    v.Value = &other;
                    break;
                }
                destino.Escribir(fila, i, v);
            }
            destino.CerrarFila();
        });
}

bool TSqliteSession::Run(const QString& sql, const QVariantList& params, TDbError* error,
                         const std::function<void(sqlite3_stmt*)>& onStart,
                         const std::function<void(sqlite3_stmt*)>& onRow)
{
    sqlite3* handle = Handle();
    auto failed = [&](int rc) {
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(handle)),
                          QSqlError::StatementError, QString::number(rc));
        const TDbError err = c_.Fail(e, sql);
        if (error)
            *error = err;
        return false;
    };
    sqlite3_stmt*& stmt = rawStatements_[sql];
    if (!stmt) {
        if (rawStatements_.size() > 64) {
            // Past the limit the kept ones go, rather than keep every text;
            // those whose rows are being read (this statement is run from
            // their rows) stay until they are done.
            for (auto it = rawStatements_.begin(); it != rawStatements_.end();) {
                if (std::find(rawInUse_.begin(), rawInUse_.end(), it->second) != rawInUse_.end()) {
                    ++it;
                    continue;
                }
                sqlite3_finalize(it->second);
                it = rawStatements_.erase(it);
            }
            return Run(sql, params, error, onStart, onRow);
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
        if (rc != SQLITE_OK || !stmt || (tail && QByteArray(tail).trimmed().size() > 0)) {
            sqlite3_finalize(stmt);
            rawStatements_.erase(sql);
            if (rc == SQLITE_OK) {
                // One statement at a time, as QtSql runs them.
                const TDbError err = c_.FailWith(TDbErrorClass::Other,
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
    // Every place holder is bound again below: only those left over need
    // their previous value cleared.
    if (params.size() < sqlite3_bind_parameter_count(st))
        sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = SqliteEnlazarParametro(st, i + 1, c_.dialect_->ToDb(params.at(i)));
        if (rc != SQLITE_OK) {
            sqlite3_reset(st);
            return failed(rc);
        }
    }
    onStart(st);
    int rc;
    rawInUse_.push_back(st);
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            onRow(st);
    } catch (...) {
        rawInUse_.pop_back();
        sqlite3_reset(st);
        throw;
    }
    rawInUse_.pop_back();
    // Reset at once: a statement left running would keep a read open on
    // the file and stop other connections from writing.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        return failed(rc);
    c_.lastError_ = {};
    if (error)
        *error = c_.lastError_;
    return true;
}

void TSqliteSession::ForgetCatalog(const QString& name)
{
    catalogStates_.erase(name);
    if (const auto found = versionStatements_.find(name); found != versionStatements_.end()) {
        sqlite3_finalize(found->second);
        versionStatements_.erase(found);
    }
}

qint64 TSqliteSession::CatalogVersion(const QString& logical)
{
    // The schema version of the own or an attached logical database is
    // bumped by every CREATE, ALTER or DROP from any connection or process,
    // but asking for it is a statement that takes the file's lock. It is
    // asked only when the file has changed since it was last asked (the
    // data version, which the engine keeps in memory and updates whenever
    // this connection reads or writes the file), or when the program has
    // changed a table itself or a statement failed on a missing or changed
    // shape. Such a failure by itself changes nothing kept: the table it
    // missed may never have been made (a company that has not made it yet),
    // and a change by another program shows in the version asked again.
    if (!c_.IsOpen())
        return -1;
    const QString name = logical.trimmed().toUpper();
    if (name != c_.logical_ && !c_.attached_.contains(name))
        return -1;
    sqlite3* handle = Handle();
    if (!handle)
        return -1;
    TCatalogState& state = catalogStates_[name];
    const qint64 generation = ShapeGeneration();
    unsigned int dataVersion = 0;
    const QByteArray schema = name.toUtf8();
    const bool known =
        sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_DATA_VERSION, &dataVersion) == SQLITE_OK;
    if (known && state.DataVersion == static_cast<qint64>(dataVersion) && state.Generation == generation
        && state.Failures == shapeFailures_)
        return state.Epoch;
    sqlite3_stmt*& stmt = versionStatements_[name];
    if (!stmt) {
        // The name is a checked identifier (own or attached database).
        const QByteArray pragma = "PRAGMA \"" + schema + "\".schema_version";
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
    if (version < 0)
        return -1;
    if (version != state.SchemaVersion || generation != state.Generation || state.Epoch == 0)
        state.Epoch = ++epochSeq_;
    state.SchemaVersion = version;
    state.Generation = generation;
    state.Failures = shapeFailures_;
    // Read after the statement: the data version it saw.
    state.DataVersion = -1;
    if (sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_DATA_VERSION, &dataVersion) == SQLITE_OK)
        state.DataVersion = dataVersion;
    return state.Epoch;
}

void TSqliteSession::NoteShapeChange(const QString& sql)
{
    if (!ChangesShape(sql))
        return;
    CountShapeChange();
    // A change rolled back later is a change again.
    if (c_.InTransaction())
        shapeChangedInTransaction_ = true;
}

void TSqliteSession::EndShapeChanges()
{
    if (shapeChangedInTransaction_)
        CountShapeChange();
    shapeChangedInTransaction_ = false;
}

void TSqliteSession::NoteShapeFailure(const TDbError& error, const QString&)
{
    // SQLite tells a missing table or column only as SQLITE_ERROR (1), and
    // a statement it could not prepare again after a change as
    // SQLITE_SCHEMA (17): either may come from a shape changed by another
    // program, so the catalogs kept are asked again.
    bool numeric = false;
    const int code = error.Code.toInt(&numeric);
    if (numeric && ((code & 0xff) == 1 || (code & 0xff) == 17))
        ++shapeFailures_;
}

bool TSqliteSession::RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement)
{
    // A progress handler, which the engine calls every few hundred steps of
    // its machine and which asks it to stop once the time is up
    // (SQLITE_INTERRUPT).
    sqlite3* handle = Handle();
    if (!handle) {
        c_.FailWith(TDbErrorClass::ConnectionFailed,
                    QStringLiteral("El controlador SQLite no da acceso a la conexión"));
        return false;
    }
    QDeadlineTimer deadline(milliseconds);
    sqlite3_progress_handler(handle, kSqliteStepsPerClockCheck, &SqliteTimeLimitReached, &deadline);
    const TSqliteProgressHandlerGuard guard{handle};
    return statement();
}

QString TSqliteSession::WidenPageCache(int kibibytes)
{
    // cache_size reads as pages when positive and as KiB when negative;
    // only the connection's own file is meant (its schema is also "main").
    // The setting neither writes nor reads the file, so it is the same
    // inside a transaction; the error of a call that fails stays unseen by
    // the caller's statements.
    const TDbError keep = c_.lastError_;
    qint64 cache = 0;
    qint64 pagina = 0;
    const bool leido =
        Read(QStringLiteral("PRAGMA main.cache_size"), {}, 1, {},
             [&cache](const QVariant* v) { cache = v[0].toLongLong(); }, nullptr)
        && Read(QStringLiteral("PRAGMA main.page_size"), {}, 1, {},
                [&pagina](const QVariant* v) { pagina = v[0].toLongLong(); }, nullptr);
    const qint64 actualKiB = cache < 0 ? -cache : cache * pagina / 1024;
    QString anterior;
    if (leido && cache != 0 && actualKiB < kibibytes
        && c_.RunPlain(QStringLiteral("PRAGMA main.cache_size = -%1").arg(kibibytes)))
        anterior = QString::number(cache);
    c_.lastError_ = keep;
    return anterior;
}

void TSqliteSession::RestorePageCache(const QString& previous)
{
    // previous is the number WidenPageCache read from the engine.
    bool numero = false;
    const qint64 cache = previous.toLongLong(&numero);
    if (!numero)
        return;
    const TDbError keep = c_.lastError_;
    c_.RunPlain(QStringLiteral("PRAGMA main.cache_size = %1").arg(cache));
    c_.lastError_ = keep;
}

bool TSqliteSession::RunReadOnly(const std::function<bool(TDbConnection&)>& statement)
{
    // query_only holds for every attached database of the connection and is
    // checked when a statement would begin to write, so that a statement
    // already prepared is refused as well. It is put back off whatever the
    // call does, keeping the call's error.
    if (!c_.RunPlain(QStringLiteral("PRAGMA query_only = ON")))
        return false;
    struct TRestoreWrites {
        TDbConnection& c;
        ~TRestoreWrites()
        {
            const TDbError keep = c.lastError_;
            c.RunPlain(QStringLiteral("PRAGMA query_only = OFF"));
            c.lastError_ = keep;
        }
    } restore{c_};
    return statement(c_);
}

} // namespace fw::db
