// Statements and transactions of a TDbConnection.
//
// Transactions are written as SQL text (never QSqlDatabase::transaction(),
// which would not know about our levels): the outer level is the session's
// BEGIN, inner levels are savepoints. An engine that aborts a whole
// transaction on the first failed statement runs each statement under its
// own savepoint, which keeps a failure local to that statement, except
// where the caller said a failure ends the transaction (TModoFallos).
#include "platform/db/DbConnection.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DestinoFilas.h"
#include "platform/db/EscriturasPendientes.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace fw::db {

namespace {

const QString kDbStatementSavepoint = QStringLiteral("fw_stmt");

QString DbTransactionSavepoint(int level)
{
    return QStringLiteral("fw_level_%1").arg(level);
}

// The program's own changes of tables, by every connection of the process.
std::atomic<qint64> dbShapeGeneration{0};

// The statements that failed on a missing table, by every connection of
// the process (counted where the engine's version cannot tell), and the
// texts of the latest ones, each with the count it made.
std::atomic<qint64> dbMissingTables{0};
struct TDbMissingTableText {
    qint64 Count = 0;
    QString Sql;
};
std::mutex dbMissingTextsLock;
std::deque<TDbMissingTableText> dbMissingTexts;
constexpr size_t kDbMissingTextsKept = 64;

// Text holds Name as a whole word (letters, digits and "_" around it end
// it), without regard to case.
bool DbTextNamesWord(const QString& Text, const QString& Name)
{
    const auto word = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
    for (qsizetype at = Text.indexOf(Name, 0, Qt::CaseInsensitive); at >= 0;
         at = Text.indexOf(Name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + Name.size();
        if ((at == 0 || !word(Text.at(at - 1))) && (end >= Text.size() || !word(Text.at(end))))
            return true;
    }
    return false;
}

// The statements the program asked for, by every connection of the process.
std::atomic<qint64> dbStatements{0};

// The statements that may write, by every connection of the process.
std::atomic<qint64> dbWrites{0};

// The outermost transactions begun, by every connection of the process.
std::atomic<qint64> dbTransactions{0};

// The transaction levels rolled back, by every connection of the process.
std::atomic<qint64> dbRollbacks{0};

void CountStatement()
{
    dbStatements.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

qint64 SentenciasEjecutadas()
{
    return dbStatements.load(std::memory_order_relaxed);
}

qint64 EscriturasEjecutadas()
{
    return dbWrites.load(std::memory_order_relaxed);
}

void TDbConnection::CountWrite()
{
    dbWrites.fetch_add(1, std::memory_order_relaxed);
}

qint64 TransaccionesIniciadas()
{
    return dbTransactions.load(std::memory_order_relaxed);
}

qint64 NivelesDeshechos()
{
    return dbRollbacks.load(std::memory_order_relaxed);
}

qint64 TDbSession::ShapeGeneration()
{
    return dbShapeGeneration.load();
}

void TDbSession::CountShapeChange()
{
    ++dbShapeGeneration;
}

qint64 TDbSession::MissingTableFailures()
{
    return dbMissingTables.load();
}

void TDbSession::CountMissingTable(const QString& sql)
{
    const std::lock_guard<std::mutex> guard(dbMissingTextsLock);
    dbMissingTexts.push_back({++dbMissingTables, sql});
    if (dbMissingTexts.size() > kDbMissingTextsKept)
        dbMissingTexts.pop_front();
}

bool TDbSession::MissingTableMayBe(qint64 Since, const QString& Table)
{
    const std::lock_guard<std::mutex> guard(dbMissingTextsLock);
    if (dbMissingTables.load() <= Since)
        return false;
    // Texts after Since no longer all kept: it cannot be told.
    if (dbMissingTexts.empty() || dbMissingTexts.front().Count > Since + 1)
        return true;
    return std::any_of(dbMissingTexts.cbegin(), dbMissingTexts.cend(), [&](const TDbMissingTableText& t) {
        return t.Count > Since && DbTextNamesWord(t.Sql, Table);
    });
}

bool TDbSession::ChangesShape(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    // Most statements read or write rows: told by their first letter.
    const char16_t first = text.isEmpty() ? u' ' : char16_t(text.front().unicode() | 0x20);
    if (first != u'c' && first != u'a' && first != u'd')
        return false;
    for (const char* word : {"CREATE", "ALTER", "DROP"}) {
        const QLatin1String w(word);
        if (text.startsWith(w, Qt::CaseInsensitive) && (text.size() == w.size() || text.at(w.size()).isSpace()))
            return true;
    }
    return false;
}

bool TDbConnection::RunPlain(const QString& sql)
{
    if (!RequireOpen())
        return false;
    CountRoundTrip();
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        Fail(q.lastError(), sql);
        return false;
    }
    return true;
}

bool TDbConnection::RunBound(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    CountRoundTrip();
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& value : params)
        q.addBindValue(dialect_->ToDb(value));
    return q.exec();
}

TModoFallos::TModoFallos(TDbConnection& C, TFalloSentencia Modo) : c_(C), anterior_(C.modoFallos_)
{
    c_.modoFallos_ = Modo;
}

TModoFallos::~TModoFallos()
{
    c_.modoFallos_ = anterior_;
}

bool TDbConnection::GuardsNow() const
{
    return depth_ > 0 && modoFallos_ == TFalloSentencia::Tolerado && session_->GuardsStatements();
}

bool TDbConnection::RefuseInFailedTransaction()
{
    if (!transaccionFallida_ || depth_ == 0)
        return true;
    // The engine would refuse it too, with a text that hides the cause.
    lastError_ = errorTransaccion_;
    return false;
}

bool TDbConnection::GuardBegin(bool& guarded)
{
    guarded = false;
    if (!RefuseInFailedTransaction())
        return false;
    guarded = GuardsNow();
    return !guarded || RunPlain(QStringLiteral("SAVEPOINT ") + kDbStatementSavepoint);
}

void TDbConnection::GuardEnd(bool guarded, bool ok)
{
    if (!guarded) {
        // Without its savepoint a failed statement has ended the open
        // transaction on an engine that aborts it: that error is kept.
        if (!ok && depth_ > 0 && session_->GuardsStatements() && !transaccionFallida_) {
            transaccionFallida_ = true;
            errorTransaccion_ = lastError_;
        }
        return;
    }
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
    CountStatement();
    BeforeWrite();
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
    if (session_->GivesLastInsertId())
        result.LastInsertId = q.lastInsertId();
    q.finish();
    session_->NoteShapeChange(sql);
    lastError_ = {};
    GuardEnd(guarded, true);
    result.Error = lastError_;
    return result;
}

std::unique_ptr<QSqlQuery> TDbConnection::Select(const QString& sql, const QVariantList& params, TDbError* error)
{
    CountStatement();
    BeforeRead(sql);
    bool guarded = false;
    if (!RequireOpen() || !GuardBegin(guarded)) {
        if (error)
            *error = lastError_;
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(session_->StreamsRows());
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

bool TDbConnection::ReadRows(const QString& sql, const QVariantList& params, int columns,
                             const std::function<void(const QVariant* values)>& onRow, TDbError* error)
{
    return ReadResult(sql, params, {}, onRow, error, std::max(columns, 0));
}

bool TDbConnection::ReadRawRows(const QString& sql, const QVariantList& params, int columns,
                                const std::function<void(const TRawValue* values)>& onRow, TDbError* error)
{
    BeforeRead(sql);
    if (IsOpen()) {
        CountStatement();
        return session_->ReadRaw(sql, params, std::max(columns, 0), onRow, error);
    }
    return TDbSession::ReadAsRaw(
        columns, onRow, [&](const std::function<void(const QVariant*)>& onValues) {
            return ReadResultOfSelect(sql, params, {}, onValues, error, std::max(columns, 0));
        });
}

bool TDbConnection::ReadRawRowsInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino,
                                    TDbError* error)
{
    BeforeRead(sql);
    if (IsOpen()) {
        CountStatement();
        return session_->ReadInto(sql, params, destino, error);
    }
    return TDbSession::ReadAsRaw(
        destino.Columnas(), [&destino](const TRawValue* values) { EscribirFilaCruda(destino, values); },
        [&](const std::function<void(const QVariant*)>& onValues) {
            return ReadResultOfSelect(sql, params, {}, onValues, error, destino.Columnas());
        });
}

bool TDbSession::ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino, TDbError* error)
{
    return ReadRaw(
        sql, params, destino.Columnas(),
        [&destino](const TRawValue* values) { EscribirFilaCruda(destino, values); }, error);
}

bool TDbSession::ReadRaw(const QString& sql, const QVariantList& params, int columns,
                         const std::function<void(const TRawValue*)>& onRow, TDbError* error)
{
    return ReadAsRaw(columns, onRow, [&](const std::function<void(const QVariant*)>& onValues) {
        return Read(sql, params, columns, {}, onValues, error);
    });
}

bool TDbSession::ReadAsRaw(int columns, const std::function<void(const TRawValue*)>& onRow,
                           const std::function<bool(const std::function<void(const QVariant*)>&)>& read)
{
    std::vector<TRawValue> raw(static_cast<size_t>(std::max(columns, 0)));
    return read([&](const QVariant* values) {
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i].Value = &values[i];
        onRow(raw.data());
    });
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
    BeforeRead(sql);
    if (IsOpen()) {
        CountStatement();
        return session_->Read(sql, params, columns, onColumns, onRow, error);
    }
    // Not open: Select says why.
    return ReadResultOfSelect(sql, params, onColumns, onRow, error, columns);
}

bool TDbConnection::ReadResultOfSelect(const QString& sql, const QVariantList& params,
                                       const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                                       const std::function<void(const QVariant*)>& onRow, TDbError* error, int columns)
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

TDbError TDbConnection::ClassifyForTables(const TDbError& error, const QStringList& tables)
{
    const TDbError classified = dialect_->ClassifyForTables(*this, error, tables);
    lastError_ = classified;
    return classified;
}

void TDbConnection::NoteShapeFailure(const TDbError& error, const QString& sql)
{
    session_->NoteShapeFailure(error, sql);
}

void TDbConnection::ForgetCatalog(const QString& logical)
{
    const QString name = logical.trimmed().toUpper();
    session_->ForgetCatalog(name);
    const QString prefix = name + QLatin1Char('.');
    for (auto it = catalog_.begin(); it != catalog_.end();)
        it = it->first.startsWith(prefix) ? catalog_.erase(it) : std::next(it);
}

QStringList TTableCatalog::PrimaryKey() const
{
    for (const TIndexInfo& index : Indexes)
        if (index.Primary)
            return index.Fields;
    return {};
}

bool TDbConnection::KeptTablesStand(const QString& logical, qint64 missing)
{
    // A statement that may name one of these failed on a table that was not
    // there since it was kept: it may have been dropped by another program.
    // The tables of the logical database are listed once; a kept one no
    // longer among them goes, the others stand.
    const QString prefix = logical.trimmed().toUpper() + QLatin1Char('.');
    const QStringList tables = dialect_->Tables(*this, logical);
    if (lastError_.IsError())
        return false;
    QSet<QString> standing;
    for (const QString& t : tables)
        standing.insert(prefix + t.toUpper());
    for (auto it = catalog_.begin(); it != catalog_.end();) {
        if (!it->first.startsWith(prefix)) {
            ++it;
        } else if (standing.contains(it->first)) {
            it->second.Missing = missing;
            ++it;
        } else {
            it = catalog_.erase(it);
        }
    }
    return true;
}

TTableCatalog TDbConnection::TableCatalog(const QString& logical, const QString& table)
{
    const QString key = logical.trimmed().toUpper() + QLatin1Char('.') + table.trimmed().toUpper();
    auto version = [&]() -> qint64 { return session_->CatalogVersion(logical); };
    const qint64 before = version();
    const qint64 missing = session_->MissingTablesSeen();
    if (before >= 0) {
        const auto found = catalog_.find(key);
        if (found != catalog_.end() && found->second.Version == before) {
            TCatalogEntry& entry = found->second;
            if (entry.Missing != missing && !TDbSession::MissingTableMayBe(entry.Missing, table.trimmed()))
                entry.Missing = missing;
            if (entry.Missing == missing || KeptTablesStand(logical, missing)) {
                const auto kept = catalog_.find(key);
                if (kept != catalog_.end())
                    return kept->second.Catalog;
            }
        }
    }
    TTableCatalog catalog;
    catalog.Columns = dialect_->Columns(*this, logical, table);
    catalog.Indexes = catalog.Columns.isEmpty() ? QList<TIndexInfo>() : dialect_->Indexes(*this, logical, table);
    // Kept only when read under a known version that still stands (a change
    // meanwhile, or a database attached by this very read, reads it again)
    // and outside a transaction: a version seen inside one may be rolled
    // back and then reached again by another change.
    const bool committed = session_->Idle() || GroupedReadHeld();
    if (before >= 0 && committed && !catalog.Columns.isEmpty() && version() == before)
        catalog_[key] = TCatalogEntry{before, missing, catalog};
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
    // What the open level holds back is written within it, never inside
    // the new level (a rollback of that one would lose it).
    if (!RefuseInFailedTransaction())
        return false;
    if (depth_ > 0 && !EscribirPendientes(*this)) {
        if (!lastError_.IsError())
            FailWith(TDbErrorClass::Other, QStringLiteral("No se han podido grabar los cambios pendientes"));
        return false;
    }
    if (depth_ == 0)
        BeforeWrite();
    const QString sql =
        depth_ == 0 ? session_->BeginStatement() : QStringLiteral("SAVEPOINT ") + DbTransactionSavepoint(depth_);
    if (!RunPlain(sql))
        return false;
    if (depth_ == 0)
        dbTransactions.fetch_add(1, std::memory_order_relaxed);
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
    if (transaccionFallida_) {
        // Nothing of it can be kept. The engine would take a COMMIT of the
        // whole transaction as a rollback and say nothing: it is rolled
        // back, as a failed COMMIT ends it, and the failure told.
        const TDbError causa = errorTransaccion_;
        if (depth_ == 1)
            Rollback();
        lastError_ = causa;
        return false;
    }
    // What the level holds back is written before it ends; a failure
    // leaves it open.
    if (!EscribirPendientes(*this)) {
        if (!lastError_.IsError())
            FailWith(TDbErrorClass::Other, QStringLiteral("No se han podido grabar los cambios pendientes"));
        return false;
    }
    if (depth_ > 1) {
        if (!RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + DbTransactionSavepoint(depth_ - 1)))
            return false;
        --depth_;
        // What the level took is now its parent's.
        for (TClaveBloqueada& k : clavesBloqueadas_)
            k.Nivel = qMin(k.Nivel, depth_);
        return true;
    }
    const bool committed = RunPlain(QStringLiteral("COMMIT"));
    session_->EndShapeChanges();
    if (committed) {
        depth_ = 0;
        clavesBloqueadas_.clear();
        lastError_ = {};
        return true;
    }
    // A failed COMMIT may end the transaction or keep it open (a lock met:
    // to be retried or rolled back), as the engine does.
    if (session_->CommitFailureEnded()) {
        depth_ = 0;
        clavesBloqueadas_.clear();
    }
    return false;
}

bool TDbConnection::Rollback()
{
    if (depth_ == 0) {
        FailWith(TDbErrorClass::Other, QStringLiteral("No hay ninguna transacción abierta"));
        return false;
    }
    dbRollbacks.fetch_add(1, std::memory_order_relaxed);
    // What the level held back goes with it.
    DescartarPendientes(*this);
    if (depth_ > 1) {
        const QString name = DbTransactionSavepoint(depth_ - 1);
        const bool ok = RunPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name)
                        && RunPlain(QStringLiteral("RELEASE SAVEPOINT ") + name);
        --depth_;
        OlvidarClavesSobre(depth_);
        // No level can begin after a failure that ended the transaction:
        // its savepoint was taken before it, and the transaction is usable
        // again.
        if (ok)
            transaccionFallida_ = false;
        return ok;
    }
    const bool ok = RunPlain(QStringLiteral("ROLLBACK"));
    session_->EndShapeChanges();
    depth_ = 0;
    transaccionFallida_ = false;
    clavesBloqueadas_.clear();
    if (ok)
        lastError_ = {};
    return ok;
}

QDateTime TDbConnection::ServerNow()
{
    const QVariant now = Scalar(QStringLiteral("SELECT ") + dialect_->NowExpression());
    return dialect_->FromDb(now, TColumnKind::DateTime).toDateTime();
}

bool TDbConnection::RunWithTimeLimit(int milliseconds, const std::function<bool()>& statement)
{
    // A condition the user wrote runs inside the program's own statements,
    // and a careless one can hold the engine for minutes. The engine stops
    // such a statement itself, so that it fails with its own code and the
    // program carries on.
    if (milliseconds <= 0)
        return statement();
    if (!RequireOpen())
        return false;
    return session_->RunWithTimeLimit(milliseconds, statement);
}

QString TDbConnection::WidenPageCache(int kibibytes)
{
    if (!IsOpen() || kibibytes <= 0)
        return {};
    return session_->WidenPageCache(kibibytes);
}

void TDbConnection::RestorePageCache(const QString& previous)
{
    if (IsOpen() && !previous.isEmpty())
        session_->RestorePageCache(previous);
}

bool TDbConnection::RunReadOnly(const std::function<bool(TDbConnection&)>& statement)
{
    if (!RequireOpen())
        return false;
    return session_->RunReadOnly(statement);
}

QString TDbConnection::ReadOnlyRole()
{
    return IsOpen() ? session_->ReadOnlyRole() : QString();
}

bool TDbConnection::IsSuperuser() const
{
    return IsOpen() && session_->IsSuperuser();
}

} // namespace fw::db
