// Statements kept prepared on the PostgreSQL server and their results read
// with libpq, on the session that QtSql opened.
//
// QtSql runs a statement with values as PREPARE, EXECUTE and DEALLOCATE:
// three round trips, and the statement planned anew every time. The keyed
// table and the queries of the forms send the same few texts over and over
// (only the values change), so each text is prepared once as a named
// statement of the session (its parameters typed by the server from their
// place in the text, as PREPARE types them) and run with one round trip.
// Values travel as text, as QtSql writes them into EXECUTE; the results are
// read into the very values QtSql's driver gives, without its result cache.
#include "platform/db/DbConnection.h"

#include "platform/db/PostgresDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtNumeric>
#include <libpq-fe.h>

#include <cctype>
#include <cmath>
#include <vector>

namespace fw::db {

namespace {

// Type identifiers of the server (pg_type.oid), as QtSql's driver tells them.
enum : Oid {
    kPgBool = 16, kPgBytea = 17, kPgInt8 = 20, kPgInt2 = 21, kPgInt4 = 23, kPgRegproc = 24, kPgOid = 26,
    kPgXid = 28, kPgCid = 29, kPgFloat4 = 700, kPgFloat8 = 701, kPgAbstime = 702, kPgReltime = 703,
    kPgDate = 1082, kPgTime = 1083, kPgTimestamp = 1114, kPgTimestamptz = 1184, kPgTimetz = 1266,
    kPgNumeric = 1700
};

// The value type QtSql gives a column of a server type.
QMetaType PgValueType(Oid type)
{
    switch (type) {
    case kPgBool: return QMetaType::fromType<bool>();
    case kPgInt8: return QMetaType::fromType<qlonglong>();
    case kPgInt2: case kPgInt4: case kPgOid: case kPgRegproc: case kPgXid: case kPgCid:
        return QMetaType::fromType<int>();
    case kPgNumeric: case kPgFloat4: case kPgFloat8: return QMetaType::fromType<double>();
    case kPgAbstime: case kPgReltime: case kPgDate: return QMetaType::fromType<QDate>();
    case kPgTime: case kPgTimetz: return QMetaType::fromType<QTime>();
    case kPgTimestamp: case kPgTimestamptz: return QMetaType::fromType<QDateTime>();
    case kPgBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

int PgDigits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD HH:MM:SS" (the ISO DateStyle the session sets, timestamp(0))
// read straight into a local date and time; anything else (fractions,
// infinity, years before Christ, an offset) goes through QtSql's own reading.
QDateTime PgTimestamp(const char* s, int length)
{
    if (length == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':') {
        const int y = PgDigits(s, 4), mo = PgDigits(s + 5, 2), d = PgDigits(s + 8, 2);
        const int h = PgDigits(s + 11, 2), mi = PgDigits(s + 14, 2), se = PgDigits(s + 17, 2);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0)
            return QDateTime(QDate(y, mo, d), QTime(h, mi, se));
    }
    return QDateTime::fromString(QString::fromLatin1(s, length), Qt::ISODate);
}

// One value as QtSql's driver reads it from the text it is sent in.
QVariant PgValue(const PGresult* r, int row, int column, Oid type)
{
    if (PQgetisnull(r, row, column))
        return QVariant(PgValueType(type));
    const char* val = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    switch (type) {
    case kPgBool: return QVariant(val[0] == 't');
    case kPgInt8:
        if (val[0] == '-')
            return QByteArray::fromRawData(val, length).toLongLong();
        return QByteArray::fromRawData(val, length).toULongLong();
    case kPgInt2: case kPgInt4: case kPgOid: case kPgRegproc: case kPgXid: case kPgCid:
        return QVariant(atoi(val));
    case kPgNumeric: case kPgFloat4: case kPgFloat8: {
        bool ok = false;
        double value = QByteArray::fromRawData(val, length).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                value = qQNaN();
            else if (qstricmp(val, "Infinity") == 0)
                value = qInf();
            else if (qstricmp(val, "-Infinity") == 0)
                value = -qInf();
            else
                return QVariant();
        }
        return QVariant(value);
    }
    case kPgAbstime: case kPgReltime: case kPgDate:
        return QVariant(QDate::fromString(QString::fromLatin1(val, length), Qt::ISODate));
    case kPgTime: case kPgTimetz:
        return QVariant(QTime::fromString(QString::fromLatin1(val, length), Qt::ISODate));
    case kPgTimestamp: case kPgTimestamptz:
        return QVariant(PgTimestamp(val, length));
    case kPgBytea: {
        size_t size = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &size);
        QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        PQfreemem(data);
        return QVariant(bytes);
    }
    default:
        return QVariant(QString::fromUtf8(val, length));
    }
}

// A value that QtSql binds as NULL.
bool PgNullParam(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    default: return false;
    }
}

// A value as text for a parameter of the given server type, as QtSql would
// have written it into EXECUTE (where the server casts it to that type).
QByteArray PgParamText(const QVariant& v, Oid type)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::Long: case QMetaType::Char: case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort: case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (qIsNaN(d))
            return QByteArrayLiteral("NaN");
        if (qIsInf(d))
            return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        // A literal with decimals assigned to a whole-number parameter is
        // rounded, not refused.
        if (type == kPgInt2 || type == kPgInt4 || type == kPgInt8)
            return QByteArray::number(static_cast<qlonglong>(std::llround(d)));
        return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return "\\x" + bytes.toHex();
    }
    default:
        return v.toString().toUtf8();
    }
}

// The text with the server's numbered place holders for "?" (none inside
// literals, quoted names or comments). False when it has named ones
// (":name", not a "::" cast) or not as many as values: QtSql runs those.
bool PgNumberedText(const QString& sql, int values, QByteArray& text)
{
    const QByteArray utf8 = sql.toUtf8();
    text.clear();
    text.reserve(utf8.size() + 8);
    int n = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char ch = utf8.at(i);
        if (ch == '\'' || ch == '"') {
            const qsizetype end = utf8.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            text += utf8.mid(i, end - i + 1);
            i = end;
        } else if (ch == '-' && i + 1 < utf8.size() && utf8.at(i + 1) == '-') {
            const qsizetype end = utf8.indexOf('\n', i);
            text += utf8.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? utf8.size() : end - 1;
        } else if (ch == '/' && i + 1 < utf8.size() && utf8.at(i + 1) == '*') {
            const qsizetype end = utf8.indexOf("*/", i + 2);
            if (end < 0)
                return false;
            text += utf8.mid(i, end - i + 2);
            i = end + 1;
        } else if (ch == '?') {
            text += '$' + QByteArray::number(++n);
        } else if (ch == ':' && i + 1 < utf8.size() && utf8.at(i + 1) == ':') {
            text += "::";
            ++i;
        } else if (ch == ':' && i + 1 < utf8.size() && (std::isalpha(static_cast<unsigned char>(utf8.at(i + 1))) || utf8.at(i + 1) == '_')) {
            return false;
        } else if (ch == '$') {
            return false;
        } else {
            text += ch;
        }
    }
    return n == values;
}

QString PgSqlState(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

} // namespace

pg_conn* TDbConnection::PostgresHandle() const
{
    if (!db_.isValid() || !db_.driver())
        return nullptr;
    const QVariant v = db_.driver()->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn* const*>(v.constData());
    return nullptr;
}

bool TDbConnection::PostgresIdle() const
{
    pg_conn* pg = PostgresHandle();
    return pg && PQtransactionStatus(pg) == PQTRANS_IDLE;
}

TDbError TDbConnection::FailPostgres(pg_conn* pg, const pg_result* r, const QString& sql)
{
    const char* message = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    const QString code = PgSqlState(r);
    const bool lost = PQstatus(pg) != CONNECTION_OK;
    const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(message).trimmed(),
                      lost && code.isEmpty() ? QSqlError::ConnectionError : QSqlError::StatementError, code);
    return Fail(e, sql);
}

// Runs a kept statement, preparing it first when it is not yet (text: the
// statement with numbered place holders, given when it is not kept yet).
pg_result* TDbConnection::RunPostgresKept(pg_conn* pg, const QString& sql, const QByteArray& text,
                                          const QVariantList& params)
{
    auto found = pgStatements_.find(sql);
    if (found == pgStatements_.end()) {
        if (pgStatements_.size() >= 64) {
            // Past the limit the kept ones go, rather than keep every text.
            for (const auto& [old, kept] : pgStatements_)
                PQclear(PQexec(pg, ("DEALLOCATE " + kept.Name).constData()));
            pgStatements_.clear();
        }
        TPgStatement kept;
        kept.Name = "fw_read_" + QByteArray::number(++pgStatementSeq_);
        PGresult* prepared = PQprepare(pg, kept.Name.constData(), text.constData(), static_cast<int>(params.size()),
                                       nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            return prepared;
        PQclear(prepared);
        // The types the server gave the parameters, for the few values
        // that must be written for their type (see PgParamText).
        PGresult* description = PQdescribePrepared(pg, kept.Name.constData());
        if (PQresultStatus(description) == PGRES_COMMAND_OK)
            for (int i = 0; i < PQnparams(description); ++i)
                kept.ParamTypes << PQparamtype(description, i);
        PQclear(description);
        found = pgStatements_.emplace(sql, kept).first;
    }
    const TPgStatement& kept = found->second;
    std::vector<QByteArray> texts(static_cast<size_t>(params.size()));
    std::vector<const char*> values(static_cast<size_t>(params.size()), nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant value = dialect_->ToDb(params.at(i));
        if (PgNullParam(value))
            continue;
        texts[i] = PgParamText(value, kept.ParamTypes.value(i, 0));
        values[i] = texts[i].constData();
    }
    return PQexecPrepared(pg, kept.Name.constData(), static_cast<int>(params.size()), values.data(), nullptr,
                          nullptr, 0);
}

bool TDbConnection::ReadPostgres(const QString& sql, const QVariantList& params, int columns,
                                 const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                                 const std::function<void(const QVariant*)>& onRow, TDbError* error)
{
    pg_conn* pg = PostgresHandle();
    QByteArray text;
    if (!pgStatements_.count(sql) && !PgNumberedText(sql, static_cast<int>(params.size()), text))
        return ReadResultOfSelect(sql, params, onColumns, onRow, error, columns);
    bool guarded = false;
    if (!GuardBegin(guarded)) {
        if (error)
            *error = lastError_;
        return false;
    }
    PGresult* r = RunPostgresKept(pg, sql, text, params);
    if (PQresultStatus(r) == PGRES_FATAL_ERROR && PgSqlState(r) == QLatin1String("0A000")
        && pgStatements_.count(sql)) {
        // Another program changed the table under the kept statement and
        // its result no longer fits ("cached plan must not change result
        // type"): prepared again once, after the failure has been undone.
        bool retry = PQtransactionStatus(pg) == PQTRANS_IDLE;
        if (guarded) {
            PGresult* undo = PQexec(pg, "ROLLBACK TO SAVEPOINT fw_stmt");
            retry = PQresultStatus(undo) == PGRES_COMMAND_OK;
            PQclear(undo);
        }
        if (retry) {
            TDbError changed;
            changed.Code = PgSqlState(r);
            NoteShapeFailure(changed);
            PQclear(r);
            const auto found = pgStatements_.find(sql);
            PQclear(PQexec(pg, ("DEALLOCATE " + found->second.Name).constData()));
            pgStatements_.erase(found);
            PgNumberedText(sql, static_cast<int>(params.size()), text);
            r = RunPostgresKept(pg, sql, text, params);
        }
    }
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const TDbError err = FailPostgres(pg, r, sql);
        PQclear(r);
        if (PQstatus(pg) != CONNECTION_OK)
            pgStatements_.clear();
        GuardEnd(guarded, false);
        if (error)
            *error = err;
        return false;
    }
    const int count = PQnfields(r);
    const int wanted = columns >= 0 ? columns : count;
    const int n = std::min(wanted, count);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        types[i] = PQftype(r, i);
    std::vector<QVariant> values(static_cast<size_t>(wanted));
    try {
        if (onColumns)
            onColumns(TPostgresDialect::ResultColumnsOf(r, sql));
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < n; ++i)
                values[i] = PgValue(r, row, i, types[i]);
            onRow(values.data());
        }
    } catch (...) {
        PQclear(r);
        GuardEnd(guarded, true);
        throw;
    }
    PQclear(r);
    NoteShapeChange(sql);
    lastError_ = {};
    GuardEnd(guarded, true);
    if (error)
        *error = lastError_;
    return !lastError_.IsError();
}

} // namespace fw::db
