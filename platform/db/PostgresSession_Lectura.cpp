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
//
// Inside an open transaction each statement runs under a savepoint of its
// own, so that its failure leaves the transaction usable. For a kept
// statement the savepoint, the statement and the savepoint's release go in
// one pipeline (libpq's pipeline mode) and cost one round trip, as the
// statement alone costs outside a transaction.
#include "platform/db/PostgresSession.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DestinoFilas.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/VarianteNula.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVarLengthArray>
#include <QtNumeric>
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace fw::db {

namespace {

// The parameters whose types a kept statement asks the server for at most.
constexpr qsizetype kPgParametrosDescritos = 7000;

// Type identifiers of the server (pg_type.oid), as QtSql's driver tells them.
enum : Oid {
    kPgBool = 16,
    kPgBytea = 17,
    kPgInt8 = 20,
    kPgInt2 = 21,
    kPgInt4 = 23,
    kPgRegproc = 24,
    kPgOid = 26,
    kPgXid = 28,
    kPgCid = 29,
    kPgFloat4 = 700,
    kPgFloat8 = 701,
    kPgAbstime = 702,
    kPgReltime = 703,
    kPgDate = 1082,
    kPgTime = 1083,
    kPgTimestamp = 1114,
    kPgTimestamptz = 1184,
    kPgTimetz = 1266,
    kPgNumeric = 1700
};

// The value type QtSql gives a column of a server type.
QMetaType PgValueType(Oid type)
{
    switch (type) {
    case kPgBool:
        return QMetaType::fromType<bool>();
    case kPgInt8:
        return QMetaType::fromType<qlonglong>();
    case kPgInt2:
    case kPgInt4:
    case kPgOid:
    case kPgRegproc:
    case kPgXid:
    case kPgCid:
        return QMetaType::fromType<int>();
    case kPgNumeric:
    case kPgFloat4:
    case kPgFloat8:
        return QMetaType::fromType<double>();
    case kPgAbstime:
    case kPgReltime:
    case kPgDate:
        return QMetaType::fromType<QDate>();
    case kPgTime:
    case kPgTimetz:
        return QMetaType::fromType<QTime>();
    case kPgTimestamp:
    case kPgTimestamptz:
        return QMetaType::fromType<QDateTime>();
    case kPgBytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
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

// A run of decimal digits from P added to X (X * 10 + digit each, the
// unsigned sum wrapping past 2^64: the callers refuse such lengths), P left
// on the first byte that is not a digit. Two digits a turn: the byte after a
// digit is there to read (at worst the text's ending zero).
Q_ALWAYS_INLINE void PgDigitos(const char*& P, unsigned long long& X)
{
    for (;;) {
        const unsigned a = static_cast<unsigned char>(P[0] - '0');
        if (a > 9)
            return;
        const unsigned b = static_cast<unsigned char>(P[1] - '0');
        if (b > 9) {
            X = X * 10 + a;
            ++P;
            return;
        }
        X = X * 100 + (a * 10 + b);
        P += 2;
    }
}

// A decimal of at most 15 digits without exponent ("-123.45", as the server
// writes a numeric or a short real, ended by its zero) read exactly: its
// digits as a whole number and the power of ten are both exact doubles, so
// their quotient is the correctly rounded value, the one from_chars gives, in
// a fraction of its work. False for anything else.
Q_ALWAYS_INLINE bool PgDecimalCorto(const char* s, double& value)
{
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s + (s[0] == '-' ? 1 : 0);
    // The whole part, then the decimals after the point, each in a loop of
    // its own; the count of digits checked once at the end (more than 15
    // may wrap the unsigned sum, and are refused).
    const char* const entera = p;
    unsigned long long digitos = 0;
    PgDigitos(p, digitos);
    const long enteros = p - entera;
    long decimales = 0;
    if (*p == '.') {
        const char* const fraccion = ++p;
        PgDigitos(p, digitos);
        decimales = p - fraccion;
    }
    if (*p != '\0' || enteros + decimales == 0 || enteros + decimales > 15)
        return false;
    double x = static_cast<double>(digitos);
    if (decimales > 0)
        x /= kPotencias[decimales];
    value = s[0] == '-' ? -x : x;
    return true;
}

// A whole number of the server's text, ended by its zero, of up to 18
// digits with an optional minus sign: read in one pass, the count of digits
// checked once at the end (more than 18 may wrap the unsigned sum, and are
// refused; below 10^18 it is exact). False for anything else (longer
// numbers go through from_chars).
Q_ALWAYS_INLINE bool PgEnteroCorto(const char* s, qint64& value)
{
    const bool negativo = s[0] == '-';
    const char* const primero = s + (negativo ? 1 : 0);
    const char* p = primero;
    unsigned long long x = 0;
    PgDigitos(p, x);
    const auto digitos = p - primero;
    if (*p != '\0' || digitos == 0 || digitos > 18)
        return false;
    value = negativo ? -static_cast<qint64>(x) : static_cast<qint64>(x);
    return true;
}

// One value as QtSql's driver reads it from the text it is sent in.
QVariant PgValue(const PGresult* r, int row, int column, Oid type)
{
    if (PQgetisnull(r, row, column))
        return QVariant(PgValueType(type));
    const char* val = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    switch (type) {
    case kPgBool:
        return QVariant(val[0] == 't');
    case kPgInt8: {
        // Up to 18 digits read in one pass; longer ones as QtSql reads them.
        qint64 entero = 0;
        if (PgEnteroCorto(val, entero))
            return val[0] == '-' ? QVariant(static_cast<qlonglong>(entero)) : QVariant(static_cast<qulonglong>(entero));
        if (val[0] == '-')
            return QByteArray::fromRawData(val, length).toLongLong();
        return QByteArray::fromRawData(val, length).toULongLong();
    }
    case kPgInt2:
    case kPgInt4:
    case kPgOid:
    case kPgRegproc:
    case kPgXid:
    case kPgCid: {
        // Narrowed as atoi narrows what it reads; past 18 digits atoi reads.
        qint64 entero = 0;
        if (PgEnteroCorto(val, entero))
            return QVariant(static_cast<int>(entero));
        return QVariant(atoi(val));
    }
    case kPgNumeric:
    case kPgFloat4:
    case kPgFloat8: {
        // A short decimal read exactly in place (the same real toDouble
        // gives); anything else as QtSql reads it.
        double corto = 0;
        if (PgDecimalCorto(val, corto))
            return QVariant(corto);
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
    case kPgAbstime:
    case kPgReltime:
    case kPgDate:
        return QVariant(QDate::fromString(QString::fromLatin1(val, length), Qt::ISODate));
    case kPgTime:
    case kPgTimetz:
        return QVariant(QTime::fromString(QString::fromLatin1(val, length), Qt::ISODate));
    case kPgTimestamp:
    case kPgTimestamptz:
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

// How a column's values are handed raw (TPostgresSession::ReadRaw).
enum class TPgLectura : unsigned char { Entero, Real, Texto, Otro };

TPgLectura PgLectura(Oid type)
{
    // By the server's type itself, as PgValueType sorts it (no QMetaType
    // asked): whole numbers, reals, the types read as QVariant, texts.
    switch (type) {
    case kPgInt8:
    case kPgInt2:
    case kPgInt4:
    case kPgOid:
    case kPgRegproc:
    case kPgXid:
    case kPgCid:
        return TPgLectura::Entero;
    case kPgNumeric:
    case kPgFloat4:
    case kPgFloat8:
        return TPgLectura::Real;
    case kPgBool:
    case kPgAbstime:
    case kPgReltime:
    case kPgDate:
    case kPgTime:
    case kPgTimetz:
    case kPgTimestamp:
    case kPgTimestamptz:
    case kPgBytea:
        return TPgLectura::Otro;
    default:
        return TPgLectura::Texto;
    }
}

// A value as text for a parameter of the given server type, as QtSql would
// have written it into EXECUTE (where the server casts it to that type).
QByteArray PgParamText(const QVariant& v, Oid type)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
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
    const char* const data = utf8.constData();
    const qsizetype size = utf8.size();
    text.clear();
    text.reserve(size + 8);
    int n = 0;
    // The bytes since the last place holder go in one piece.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = data[i];
        if (ch == '\'' || ch == '"') {
            const qsizetype end = utf8.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (ch == '-' && i + 1 < size && data[i + 1] == '-') {
            const qsizetype end = utf8.indexOf('\n', i);
            i = end < 0 ? size : end - 1;
        } else if (ch == '/' && i + 1 < size && data[i + 1] == '*') {
            const qsizetype end = utf8.indexOf("*/", i + 2);
            if (end < 0)
                return false;
            i = end + 1;
        } else if (ch == '?') {
            text.append(data + copied, i - copied);
            text += '$' + QByteArray::number(++n);
            copied = i + 1;
        } else if (ch == ':' && i + 1 < size && data[i + 1] == ':') {
            ++i;
        } else if (ch == ':' && i + 1 < size
                   && (std::isalpha(static_cast<unsigned char>(data[i + 1])) || data[i + 1] == '_')) {
            return false;
        } else if (ch == '$') {
            return false;
        }
    }
    text.append(data + copied, size - copied);
    return n == values;
}

QString PgSqlState(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

} // namespace

namespace {

const char* const kPgStatementSavepoint = "SAVEPOINT fw_stmt";
const char* const kPgStatementRelease = "RELEASE SAVEPOINT fw_stmt";

// The values of a kept statement as the texts libpq sends (null: SQL NULL).
// A statement's few values are kept on the stack.
struct TPgParamTexts {
    QVarLengthArray<QByteArray, 8> Texts;
    QVarLengthArray<const char*, 8> Values;
    // Whole numbers and plain ASCII texts (a key's usual values), each ended
    // by a zero, one after another: no QByteArray of their own.
    QVarLengthArray<char, 256> Cortos;

    TPgParamTexts(const QVariantList& params, const QList<unsigned int>& types, const TDialect& dialect)
        : Values(params.size())
    {
        std::fill(Values.begin(), Values.end(), nullptr);
        QVarLengthArray<qsizetype, 8> enCortos(params.size());
        for (int i = 0; i < params.size(); ++i) {
            enCortos[i] = -1;
            // These types go to the server as they are (ToDb changes only
            // dates and times), as PgParamText writes them.
            const QVariant& param = params.at(i);
            const qsizetype inicio = Cortos.size();
            if (EscribirCorto(param, types.value(i, 0))) {
                enCortos[i] = inicio;
                Cortos.append('\0');
                continue;
            }
            const QVariant value = dialect.ToDb(param);
            if (TDialect::IsNullValue(value))
                continue;
            // A place per value, made at the first value that needs one.
            if (Texts.isEmpty())
                Texts.resize(params.size());
            Texts[i] = PgParamText(value, types.value(i, 0));
            Values[i] = Texts[i].constData();
        }
        // The buffer moves while it grows: its places are taken at the end.
        for (int i = 0; i < params.size(); ++i)
            if (enCortos[i] >= 0)
                Values[i] = Cortos.constData() + enCortos[i];
    }

    // A whole number, a real of less than 10^15 for a parameter that is not
    // a whole number's, or a non-null text of plain ASCII, appended to the
    // buffer; false (nothing appended) for anything else.
    bool EscribirCorto(const QVariant& v, Oid type)
    {
        // The value's type asked once (each ask is a call into Qt); a null
        // of a number's type is NULL, not the 0 its value reads, as
        // TDialect::IsNullValue tells.
        const int tipo = v.typeId();
        switch (tipo) {
        case QMetaType::Int:
        case QMetaType::LongLong: {
            if (VarianteNula(v))
                return false;
            // Read where it is kept, as toLongLong reads it.
            const qlonglong entero = tipo == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                                             : *static_cast<const qlonglong*>(v.constData());
            char numero[24];
            const auto [end, ec] = std::to_chars(numero, numero + sizeof numero, entero);
            if (ec != std::errc())
                return false;
            Cortos.append(numero, end - numero);
            return true;
        }
        case QMetaType::Double: {
            // A whole number's parameter takes the real rounded
            // (PgParamText), as does NaN or infinity.
            if (VarianteNula(v) || type == kPgInt2 || type == kPgInt4 || type == kPgInt8)
                return false;
            const double real = *static_cast<const double*>(v.constData());
            if (!(std::fabs(real) < 1e15))
                return false;
            // Below 10^15 the shortest text that reads back as the same
            // real, fixed unless the exponent's form is shorter, is the
            // text PgParamText writes; a zero of either sign is "0" there.
            if (real == 0) {
                Cortos.append('0');
                return true;
            }
            char numero[32];
            const auto [end, ec] = std::to_chars(numero, numero + sizeof numero, real);
            if (ec != std::errc())
                return false;
            Cortos.append(numero, end - numero);
            return true;
        }
        case QMetaType::QString: {
            const QString& texto = *static_cast<const QString*>(v.constData());
            if (VarianteNula(v) || texto.isNull())
                return false;
            const qsizetype inicio = Cortos.size();
            Cortos.resize(inicio + texto.size());
            char* destino = Cortos.data() + inicio;
            const QChar* origen = texto.constData();
            for (qsizetype k = 0; k < texto.size(); ++k) {
                if (origen[k].unicode() >= 0x80 || origen[k].unicode() == 0) {
                    Cortos.resize(inicio);
                    return false;
                }
                destino[k] = static_cast<char>(origen[k].unicode());
            }
            return true;
        }
        default:
            return false;
        }
    }
    int Count() const { return static_cast<int>(Values.size()); }
};

// The result of one statement of a pipeline, and the end of its results.
PGresult* PgPipelineResult(PGconn* pg)
{
    PGresult* r = PQgetResult(pg);
    // A result ends with a null; a lost connection may give a few more.
    for (int extra = 0; r && extra < 8; ++extra) {
        PGresult* more = PQgetResult(pg);
        if (!more)
            break;
        PQclear(more);
    }
    return r;
}

} // namespace

TDbError TPostgresSession::FailWith(pg_conn* pg, const pg_result* r, const QString& sql)
{
    const char* message = r ? PQresultErrorMessage(r) : PQerrorMessage(pg);
    const QString code = PgSqlState(r);
    const bool lost = PQstatus(pg) != CONNECTION_OK;
    const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(message).trimmed(),
                      lost && code.isEmpty() ? QSqlError::ConnectionError : QSqlError::StatementError, code);
    return c_.Fail(e, sql);
}

// Runs a kept statement, preparing it first when it is not yet (text: the
// statement with numbered place holders, given when it is not kept yet).
pg_result* TPostgresSession::RunKept(pg_conn* pg, const QString& sql, const QByteArray& text,
                                     const QVariantList& params, const TPgStatement* known)
{
    if (known) {
        const TPgParamTexts values(params, known->ParamTypes, *c_.dialect_);
        c_.CountRoundTrip();
        return PQexecPrepared(pg, known->Name.constData(), values.Count(), values.Values.data(), nullptr, nullptr,
                              0);
    }
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        if (statements_.size() >= 64) {
            // Past the limit the kept ones go, rather than keep every text.
            for (const auto& [old, kept] : statements_) {
                c_.CountRoundTrip();
                PQclear(PQexec(pg, ("DEALLOCATE " + kept.Name).constData()));
            }
            statements_.clear();
            ForgetKeptSeen();
        }
        TPgStatement kept;
        kept.Name = "fw_read_" + QByteArray::number(++statementSeq_);
        c_.CountRoundTrip();
        PGresult* prepared =
            PQprepare(pg, kept.Name.constData(), text.constData(), static_cast<int>(params.size()), nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            return prepared;
        PQclear(prepared);
        // The types the server gave the parameters, for the few values
        // that must be written for their type (see PgParamText). The client
        // library refuses their message past 30,000 bytes (4 a parameter)
        // and drops the session: a statement with more goes without them.
        if (params.size() <= kPgParametrosDescritos) {
            c_.CountRoundTrip();
            PGresult* description = PQdescribePrepared(pg, kept.Name.constData());
            if (PQresultStatus(description) == PGRES_COMMAND_OK)
                for (int i = 0; i < PQnparams(description); ++i)
                    kept.ParamTypes << PQparamtype(description, i);
            PQclear(description);
        }
        found = statements_.emplace(sql, kept).first;
    }
    return RunKept(pg, sql, text, params, &found->second);
}

const TPostgresSession::TPgStatement* TPostgresSession::KeptFor(const QString& sql)
{
    for (const TPgKeptSeen& seen : keptSeen_)
        if (seen.Kept && seen.Sql.constData() == sql.constData() && seen.Sql.size() == sql.size())
            return seen.Kept;
    const auto found = statements_.find(sql);
    if (found == statements_.end())
        return nullptr;
    // A map keeps its elements in place until they are erased.
    TPgKeptSeen& seen = keptSeen_[static_cast<size_t>(keptSeenNext_)];
    keptSeenNext_ = (keptSeenNext_ + 1) % static_cast<int>(keptSeen_.size());
    seen.Sql = sql;
    seen.Kept = &found->second;
    return seen.Kept;
}

void TPostgresSession::ForgetKeptSeen()
{
    for (TPgKeptSeen& seen : keptSeen_)
        seen = TPgKeptSeen{};
}

pg_result* TPostgresSession::RunKeptGuarded(pg_conn* pg, const TPgStatement& kept, const QVariantList& params,
                                            bool* savepointSet)
{
    *savepointSet = false;
    if (PQpipelineStatus(pg) != PQ_PIPELINE_OFF || PQisBusy(pg) || PQenterPipelineMode(pg) != 1)
        return nullptr;
    const TPgParamTexts values(params, kept.ParamTypes, *c_.dialect_);
    c_.CountRoundTrip();
    const bool sent =
        PQsendQueryParams(pg, kPgStatementSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQsendQueryPrepared(pg, kept.Name.constData(), values.Count(), values.Values.data(), nullptr, nullptr, 0)
               == 1
        && PQsendQueryParams(pg, kPgStatementRelease, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQpipelineSync(pg) == 1;
    PGresult* savepoint = sent ? PgPipelineResult(pg) : nullptr;
    PGresult* statement = sent ? PgPipelineResult(pg) : nullptr;
    PGresult* release = sent ? PgPipelineResult(pg) : nullptr;
    PGresult* sync = sent ? PQgetResult(pg) : nullptr;
    const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    const bool left = PQexitPipelineMode(pg) == 1;
    auto failure = [&](PGresult* r) {
        for (PGresult* other : {savepoint, statement, release})
            if (other != r)
                PQclear(other);
        return r ? r : PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
    };
    if (!sent || !synced || !left || PQresultStatus(savepoint) != PGRES_COMMAND_OK)
        return failure(PQresultStatus(savepoint) == PGRES_FATAL_ERROR ? savepoint : nullptr);
    // From here the savepoint stands until it is released.
    const ExecStatusType status = PQresultStatus(statement);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        *savepointSet = true;
        return failure(statement);
    }
    if (PQresultStatus(release) != PGRES_COMMAND_OK) {
        *savepointSet = true;
        return failure(release);
    }
    PQclear(savepoint);
    PQclear(release);
    return statement;
}

bool TPostgresSession::RunRead(const QString& sql, const QVariantList& params,
                              const std::function<void(const pg_result*)>& readRows, TDbError* error, bool* viaQt)
{
    *viaQt = false;
    if (!c_.RefuseInFailedTransaction()) {
        if (error)
            *error = c_.lastError_;
        return false;
    }
    pg_conn* pg = Handle();
    QByteArray text;
    // The text's kept statement, looked up once for the whole read.
    const TPgStatement* kept = KeptFor(sql);
    if (!pg || (!kept && !PgNumberedText(sql, static_cast<int>(params.size()), text))) {
        *viaQt = true;
        return false;
    }
    // savepointSet: the statement's own savepoint stands, to be released
    // (or rolled back to) when the statement is done.
    bool savepointSet = false;
    PGresult* r = kept && c_.GuardsNow() ? RunKeptGuarded(pg, *kept, params, &savepointSet) : nullptr;
    if (!r) {
        if (!c_.GuardBegin(savepointSet)) {
            if (error)
                *error = c_.lastError_;
            return false;
        }
        // A savepoint set just now ran a statement of its own: the kept one
        // is looked up again rather than trusted across it.
        r = RunKept(pg, sql, text, params, savepointSet ? nullptr : kept);
    }
    if (PQresultStatus(r) == PGRES_FATAL_ERROR && PgSqlState(r) == QLatin1String("0A000") && statements_.count(sql)) {
        // Another program changed the table under the kept statement and
        // its result no longer fits ("cached plan must not change result
        // type"): prepared again once, after the failure has been undone.
        bool retry = PQtransactionStatus(pg) == PQTRANS_IDLE;
        if (savepointSet) {
            c_.CountRoundTrip();
            PGresult* undo = PQexec(pg, "ROLLBACK TO SAVEPOINT fw_stmt");
            retry = PQresultStatus(undo) == PGRES_COMMAND_OK;
            PQclear(undo);
        }
        if (retry) {
            TDbError changed;
            changed.Code = PgSqlState(r);
            NoteShapeFailure(changed, sql);
            PQclear(r);
            const auto found = statements_.find(sql);
            c_.CountRoundTrip();
            PQclear(PQexec(pg, ("DEALLOCATE " + found->second.Name).constData()));
            statements_.erase(found);
            ForgetKeptSeen();
            PgNumberedText(sql, static_cast<int>(params.size()), text);
            r = RunKept(pg, sql, text, params);
        }
    }
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const TDbError err = FailWith(pg, r, sql);
        PQclear(r);
        if (PQstatus(pg) != CONNECTION_OK) {
            statements_.clear();
            ForgetKeptSeen();
        }
        c_.GuardEnd(savepointSet, false);
        if (error)
            *error = err;
        return false;
    }
    try {
        readRows(r);
    } catch (...) {
        PQclear(r);
        c_.GuardEnd(savepointSet, true);
        throw;
    }
    PQclear(r);
    NoteShapeChange(sql);
    c_.lastError_ = {};
    c_.GuardEnd(savepointSet, true);
    if (error)
        *error = c_.lastError_;
    return !c_.lastError_.IsError();
}

bool TPostgresSession::Read(const QString& sql, const QVariantList& params, int columns,
                            const std::function<void(const QList<TColumnInfo>&)>& onColumns,
                            const std::function<void(const QVariant*)>& onRow, TDbError* error)
{
    bool viaQt = false;
    const bool ok = RunRead(
        sql, params,
        [&](const pg_result* r) {
            const int count = PQnfields(r);
            const int wanted = columns >= 0 ? columns : count;
            const int n = std::min(wanted, count);
            std::vector<Oid> types(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                types[i] = PQftype(r, i);
            std::vector<QVariant> values(static_cast<size_t>(wanted));
            if (onColumns)
                onColumns(TPostgresDialect::ResultColumnsOf(r, sql));
            const int rows = PQntuples(r);
            for (int row = 0; row < rows; ++row) {
                for (int i = 0; i < n; ++i)
                    values[i] = PgValue(r, row, i, types[i]);
                onRow(values.data());
            }
        },
        error, &viaQt);
    if (viaQt)
        return c_.ReadResultOfSelect(sql, params, onColumns, onRow, error, columns);
    return ok;
}

namespace {

// One value of a result read raw: whole numbers and reals parsed from the
// server's text in place, texts handed as its UTF-8 bytes; the rest
// (booleans, dates, times, bytes) as the QVariant Read gives, kept in its
// column's place of others (a place per column of n, made when the first
// one is needed and never moved after). The value is not null.
void LeerValorPg(const pg_result* r, int row, int i, const char* val, TPgLectura lectura, TRawValue& v,
                 std::vector<QVariant>& others, int n)
{
    // The server's text ends with a zero: a number is read to it, the
    // length asked only when it is needed.
    switch (lectura) {
    case TPgLectura::Entero: {
        if (PgEnteroCorto(val, v.Integer)) {
            v.Kind = TRawValue::TKind::Integer;
            return;
        }
        const int length = PQgetlength(r, row, i);
        const auto [end, ec] = std::from_chars(val, val + length, v.Integer);
        if (ec == std::errc() && end == val + length) {
            v.Kind = TRawValue::TKind::Integer;
            return;
        }
        break;
    }
    case TPgLectura::Real: {
        if (PgDecimalCorto(val, v.Real)) {
            v.Kind = TRawValue::TKind::Real;
            return;
        }
        const int length = PQgetlength(r, row, i);
        const auto [end, ec] = std::from_chars(val, val + length, v.Real);
        if (ec == std::errc() && end == val + length) {
            v.Kind = TRawValue::TKind::Real;
            return;
        }
        break;
    }
    case TPgLectura::Texto:
        v.Kind = TRawValue::TKind::Text;
        v.Text = val;
        v.Bytes = PQgetlength(r, row, i);
        return;
    case TPgLectura::Otro:
        break;
    }
    v.Kind = TRawValue::TKind::Other;
    if (others.empty())
        others.resize(static_cast<size_t>(n));
    others[i] = PgValue(r, row, i, PQftype(r, i));
    v.Value = &others[i];
}

} // namespace

bool TPostgresSession::ReadRaw(const QString& sql, const QVariantList& params, int columns,
                               const std::function<void(const TRawValue*)>& onRow, TDbError* error)
{
    bool viaQt = false;
    const bool ok = RunRead(
        sql, params,
        [&](const pg_result* r) {
            const int n = std::min(columns, PQnfields(r));
            // A result's few columns are described on the stack: a short read
            // (a block of a keyed table) takes no allocation of its own.
            QVarLengthArray<TRawValue, 16> values(std::max(columns, 0));
            // Columns the result lacks read as null.
            for (int i = n; i < columns; ++i)
                values[i].Kind = TRawValue::TKind::Null;
            // How each column is read, decided once per result.
            QVarLengthArray<TPgLectura, 16> lecturas(std::max(n, 0));
            for (int i = 0; i < n; ++i)
                lecturas[i] = PgLectura(PQftype(r, i));
            // The values read as QVariant, a place per column, made when the
            // first one is needed and never moved after.
            std::vector<QVariant> others;
            const int rows = PQntuples(r);
            for (int row = 0; row < rows; ++row) {
                for (int i = 0; i < n; ++i) {
                    TRawValue& v = values[i];
                    // A null reads as an empty text: only those are asked.
                    const char* val = PQgetvalue(r, row, i);
                    if (!*val && PQgetisnull(r, row, i)) {
                        v.Kind = TRawValue::TKind::Null;
                        continue;
                    }
                    LeerValorPg(r, row, i, val, lecturas[i], v, others, n);
                }
                onRow(values.data());
            }
        },
        error, &viaQt);
    if (viaQt)
        return TDbSession::ReadRaw(sql, params, columns, onRow, error);
    return ok;
}

bool TPostgresSession::ReadInto(const QString& sql, const QVariantList& params, TDestinoFilas& destino,
                                TDbError* error)
{
    bool viaQt = false;
    const bool ok = RunRead(
        sql, params,
        [&](const pg_result* r) {
            const int n = std::min(destino.Columnas(), PQnfields(r));
            // What each column's text becomes, decided once per result from
            // the server's type and the cell the destination keeps: a
            // number or a text written into its cell in place, anything else
            // read raw and handed over as ReadRaw hands it.
            enum class TAccion : unsigned char { Entero, EnteroLargo, EnteroReal, Real, Texto, Crudo };
            QVarLengthArray<TPgLectura, 16> lecturas(std::max(n, 0));
            QVarLengthArray<TAccion, 16> acciones(std::max(n, 0));
            for (int i = 0; i < n; ++i) {
                lecturas[i] = PgLectura(PQftype(r, i));
                const TClaseCelda toma = destino.Toma(i);
                TAccion a = TAccion::Crudo;
                switch (lecturas[i]) {
                case TPgLectura::Entero:
                    a = toma == TClaseCelda::Entero        ? TAccion::Entero
                        : toma == TClaseCelda::EnteroLargo ? TAccion::EnteroLargo
                        : toma == TClaseCelda::Real        ? TAccion::EnteroReal
                                                           : TAccion::Crudo;
                    break;
                case TPgLectura::Real:
                    a = toma == TClaseCelda::Real ? TAccion::Real : TAccion::Crudo;
                    break;
                case TPgLectura::Texto:
                    a = toma == TClaseCelda::Texto ? TAccion::Texto : TAccion::Crudo;
                    break;
                case TPgLectura::Otro:
                    break;
                }
                acciones[i] = a;
            }
            std::vector<QVariant> others;
            const int rows = PQntuples(r);
            // The whole result's rows opened at once where the destination
            // can, else one by one.
            const TDestinoFilas::TFilaAbierta todas =
                rows > 0 ? destino.AbrirFilas(rows) : TDestinoFilas::TFilaAbierta{};
            const int columnas = destino.Columnas();
            for (int row = 0; row < rows; ++row) {
                const TDestinoFilas::TFilaAbierta fila =
                    todas.Celdas ? TDestinoFilas::TFilaAbierta{todas.Celdas + static_cast<qsizetype>(row) * columnas,
                                                               todas.Textos}
                                 : destino.AbrirFila();
                for (int i = 0; i < n; ++i) {
                    // A null reads as an empty text: only those are asked;
                    // its cell is null already.
                    const char* val = PQgetvalue(r, row, i);
                    if (!*val && PQgetisnull(r, row, i))
                        continue;
                    TCeldaFila& c = fila.Celdas[i];
                    qint64 entero = 0;
                    switch (acciones[i]) {
                    case TAccion::Entero:
                        if (PgEnteroCorto(val, entero)) {
                            // Narrowed as QVariant::toInt narrows it.
                            c = TCeldaFila::DeEntero(TClaseCelda::Entero, static_cast<int>(entero));
                            continue;
                        }
                        break;
                    case TAccion::EnteroLargo:
                        if (PgEnteroCorto(val, entero)) {
                            c = TCeldaFila::DeEntero(TClaseCelda::EnteroLargo, entero);
                            continue;
                        }
                        break;
                    case TAccion::EnteroReal:
                        if (PgEnteroCorto(val, entero)) {
                            c.Clase = TClaseCelda::Real;
                            c.Real = static_cast<double>(entero);
                            continue;
                        }
                        break;
                    case TAccion::Real:
                        if (PgDecimalCorto(val, c.Real)) {
                            c.Clase = TClaseCelda::Real;
                            continue;
                        }
                        break;
                    case TAccion::Texto:
                        // A value of a result in text format ends with its
                        // zero and holds none before it: its length is the
                        // one PQgetlength gives, without libpq's checks.
                        TDestinoFilas::PonerTexto(fila, i, val, static_cast<int>(std::strlen(val)));
                        continue;
                    case TAccion::Crudo:
                        break;
                    }
                    // What the short readers leave (long numbers, other
                    // types) as ReadRaw reads it.
                    TRawValue v;
                    LeerValorPg(r, row, i, val, lecturas[i], v, others, n);
                    destino.Escribir(fila, i, v);
                }
                if (!todas.Celdas)
                    destino.CerrarFila();
            }
            if (todas.Celdas)
                destino.CerrarFilas(rows);
        },
        error, &viaQt);
    if (viaQt)
        return TDbSession::ReadInto(sql, params, destino, error);
    return ok;
}

} // namespace fw::db
