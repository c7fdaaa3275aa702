// What both dialects share: quoting, the row limit, reading values back by
// kind, and the map from declared type names to column kinds.
#include "platform/db/Dialect.h"

#include "platform/db/DbConnection.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/VarianteNula.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace fw::db {

// The clause starts with a blank so that it can be appended straight to a statement. A negative
// count becomes LIMIT 0, which gives no rows: SQLite would read a negative limit as no limit at
// all, and PostgreSQL would refuse it.
QString TDialect::LimitClause(int rows) const
{
    return QStringLiteral(" LIMIT %1").arg(qMax(0, rows));
}

// Only the single quote is changed, by doubling it: O'Brien becomes 'O''Brien'. A null string
// gives the same '' as an empty one, so a caller that wants NULL must write it itself.
QString TDialect::QuoteText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Reads the whole list of tables and looks for the name ignoring case, so each call costs a full
// listing.
bool TDialect::TableExists(TDbConnection& c, const QString& logical, const QString& table) const
{
    return Tables(c, logical).contains(table, Qt::CaseInsensitive);
}

// The class already given stands here: neither the connection nor the table names are consulted.
TDbError TDialect::ClassifyForTables(TDbConnection&, const TDbError& error, const QStringList&) const
{
    return error;
}

// Takes the fields of the first index marked primary, in the order Indexes gives them. An empty
// list means that no index is marked so.
QStringList TDialect::PrimaryKey(TDbConnection& c, const QString& logical, const QString& table) const
{
    for (const TIndexInfo& index : Indexes(c, logical, table))
        if (index.Primary)
            return index.Fields;
    return {};
}

QVariant TDialect::ToDb(const QVariant& value) const
{
    // Dates travel as ISO text: SQLite stores them so, and the server reads
    // the text into the type of the place holder, where the driver's own
    // form would carry a time zone.
    switch (value.typeId()) {
    // An invalid date and time goes as a null of text type, the type a valid one travels in, so
    // the place holder gets the same kind of value either way.
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(IsoDateTime(dt)) : QVariant(QMetaType::fromType<QString>());
    }
    // A date alone is given midnight, so 5 March 2024 travels as "2024-03-05 00:00:00". Dates and
    // date-times then share one form, and as texts they compare in order of time.
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(IsoDateTime(QDateTime(d, QTime(0, 0))))
                           : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(IsoTime(t)) : QVariant(QMetaType::fromType<QString>());
    }
    default:
        return value;
    }
}

QList<TColumnInfo> TDialect::ResultColumns(const QSqlQuery& query) const
{
    QList<TColumnInfo> columns;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns << ResultColumnOfField(record.field(i));
    return columns;
}

// The kind comes from the type the driver reports for the field, not from a declared type name.
// SmallInt, Decimal and Memo therefore never come out of here, and TypeName is left unset.
TColumnInfo TDialect::ResultColumnOfField(const QSqlField& field)
{
    TColumnInfo c;
    c.Name = field.name();
    switch (field.metaType().id()) {
    case QMetaType::Int:
        c.Kind = TColumnKind::Integer;
        break;
    // An unsigned int goes with the 64-bit types because its upper half, from 2147483648 on, does
    // not fit in an int.
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        c.Kind = TColumnKind::BigInt;
        break;
    case QMetaType::Double:
        c.Kind = TColumnKind::Float;
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        c.Kind = TColumnKind::DateTime;
        break;
    case QMetaType::QTime:
        c.Kind = TColumnKind::Time;
        break;
    case QMetaType::Bool:
        c.Kind = TColumnKind::Boolean;
        break;
    case QMetaType::QByteArray:
        c.Kind = TColumnKind::Blob;
        break;
    default:
        c.Kind = TColumnKind::Text;
        // The driver gives a negative length when it does not know one; 0 stands for an unknown
        // size.
        c.Size = field.length() > 0 ? field.length() : 0;
        break;
    }
    return c;
}

// Tells only a failed connection from the rest. The engine's code is kept in Code, so that a finer
// class can still be worked out from it.
TDbError TDialect::UnclassifiedError(const QSqlError& e)
{
    TDbError err;
    // The default TDbError has class None, so IsError() is false for it.
    if (e.type() == QSqlError::NoError)
        return err;
    err.Code = e.nativeErrorCode();
    err.Text = e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
    err.Class = e.type() == QSqlError::ConnectionError ? TDbErrorClass::ConnectionFailed : TDbErrorClass::Other;
    return err;
}

std::unique_ptr<TDialect> TDialect::Create(TDbEngine engine)
{
    if (engine == TDbEngine::PostgreSQL)
        return std::make_unique<TPostgresDialect>();
    return std::make_unique<TSqliteDialect>();
}

// An empty text that is not null counts as a value here: QString() is null, QString("") is not.
bool TDialect::IsNullValue(const QVariant& value)
{
    if (VarianteNula(value))
        return true;
    // Qt 6 no longer calls a null QString or QDateTime a null variant.
    switch (value.typeId()) {
    case QMetaType::QString:
        // Looked at where it is kept (no copy through toString).
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return value.toDateTime().isNull();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return value.toTime().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return false;
    }
}

QString TDialect::IsoDateTime(const QDateTime& value)
{
    // A value in UTC or with an offset is turned into local wall-clock time first, since the text
    // carries no zone. Milliseconds are dropped.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The stored form written digit by digit (what Qt's formatting gives,
    // at a fraction of its cost); a year outside 0..9999 goes through Qt.
    if (!d.isValid() || !t.isValid() || d.year() < 0 || d.year() > 9999)
        return QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t texto[19];
    // Fills Cifras places from right to left, taking the last digit each time, so short numbers
    // get leading zeros: poner(5, 2, 3) writes 3 at place 6, then 0 at place 5.
    const auto poner = [&texto](int Desde, int Cifras, int Valor) {
        for (int i = Desde + Cifras - 1; i >= Desde; --i, Valor /= 10)
            texto[i] = static_cast<char16_t>(u'0' + Valor % 10);
    };
    poner(0, 4, d.year());
    texto[4] = u'-';
    poner(5, 2, d.month());
    texto[7] = u'-';
    poner(8, 2, d.day());
    texto[10] = u' ';
    poner(11, 2, t.hour());
    texto[13] = u':';
    poner(14, 2, t.minute());
    texto[16] = u':';
    poner(17, 2, t.second());
    // The buffer has no terminator, so the length must be passed; QString makes its own copy of
    // the characters.
    return QString(reinterpret_cast<const QChar*>(texto), 19);
}

QString TDialect::IsoTime(const QTime& value)
{
    // A valid time written digit by digit (what Qt's formatting gives, at a
    // fraction of its cost); an invalid one goes through Qt.
    if (!value.isValid())
        return QLocale::c().toString(value, QStringLiteral("HH:mm:ss"));
    const int partes[3] = {value.hour(), value.minute(), value.second()};
    char16_t texto[8] = {u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    // Each part starts three places after the last, stepping over the colon already in the buffer:
    // 7:05:09 puts 07 at 0, 05 at 3 and 09 at 6.
    for (int i = 0; i < 3; ++i) {
        texto[i * 3] = static_cast<char16_t>(u'0' + partes[i] / 10);
        texto[i * 3 + 1] = static_cast<char16_t>(u'0' + partes[i] % 10);
    }
    return QString(reinterpret_cast<const QChar*>(texto), 8);
}

namespace {

// Reads exactly n ASCII digits, or gives -1 at the first other character. Signs and blanks are
// refused too, so "+5" is no number here. The caller must ensure that n characters are there; with
// the 2 or 4 asked for, the int cannot overflow.
int DialectDigits(const QChar* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

QDateTime TDialect::ParseIsoDateTime(const QString& text)
{
    // The stored form "YYYY-MM-DD HH:MM:SS" is read straight into its date
    // and time (the same local date and time as Qt's ISO reading gives, at
    // a fraction of its cost); any other form goes through Qt.
    if (text.size() == 19) {
        const QChar* c = text.constData();
        if (c[4] == u'-' && c[7] == u'-' && (c[10] == u' ' || c[10] == u'T') && c[13] == u':' && c[16] == u':') {
            const int y = DialectDigits(c, 4), mo = DialectDigits(c + 5, 2), d = DialectDigits(c + 8, 2);
            const int h = DialectDigits(c + 11, 2), mi = DialectDigits(c + 14, 2), se = DialectDigits(c + 17, 2);
            // A part that is not all digits, or a date that does not exist such as 30 February, is
            // not refused here: the text falls through to Qt's reading below, which decides.
            if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && se >= 0) {
                const QDate date(y, mo, d);
                const QTime time(h, mi, se);
                if (date.isValid() && time.isValid())
                    return QDateTime(date, time);
            }
        }
    }
    QString s = text.trimmed();
    // Ten characters can only be a date alone, which is read as midnight of that day.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    // Texts with a fraction or an offset come this way; the blank between date and time becomes
    // the T of the ISO form before Qt reads them.
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        return {};
    // A stored value is the wall-clock time; an offset, when one comes, is
    // turned into local time.
    return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
}

// A null comes back as a null of the kind's own type, so the caller can rely on the type even
// without a value. Unknown is the exception: its value is returned untouched. Text that is no
// number gives 0 in the numeric kinds, not null.
QVariant TDialect::ValueOfKind(const QVariant& value, TColumnKind kind)
{
    switch (kind) {
    case TColumnKind::Text:
    case TColumnKind::Memo:
        return IsNullValue(value) ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString());
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
        return IsNullValue(value) ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toInt());
    case TColumnKind::BigInt:
        return IsNullValue(value) ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(value.toLongLong());
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        return IsNullValue(value) ? QVariant(QMetaType::fromType<double>()) : QVariant(value.toDouble());
    case TColumnKind::Boolean:
        if (IsNullValue(value))
            return QVariant(QMetaType::fromType<bool>());
        // Text is compared by hand because QVariant::toBool takes every text but an empty one, "0"
        // and "false" as true, so PostgreSQL's "f" would read as true. Here anything other than 1,
        // t or true is false.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            return QVariant(s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true"));
        }
        return QVariant(value.toBool());
    case TColumnKind::Blob:
        return IsNullValue(value) ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(value.toByteArray());
    case TColumnKind::DateTime: {
        if (IsNullValue(value))
            return QVariant(QMetaType::fromType<QDateTime>());
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else
            dt = ParseIsoDateTime(value.toString());
        // Text that cannot be read as a date gives a null date, not an error.
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case TColumnKind::Time: {
        if (IsNullValue(value))
            return QVariant(QMetaType::fromType<QTime>());
        QTime t;
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else {
            // A time may come alone ("10:20:30") or inside a full date and time; the second form
            // is tried only when the first fails, and its date is dropped.
            const QString s = value.toString().trimmed();
            t = QTime::fromString(s, Qt::ISODate);
            if (!t.isValid())
                t = ParseIsoDateTime(s).time();
        }
        return t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QTime>());
    }
    case TColumnKind::Unknown:
        break;
    }
    return value;
}

// TypeName must be filled in beforehand; Kind, Size and Scale are all derived from it. Size and
// Scale are reset first, so a column described again keeps nothing from before.
void TDialect::DescribeType(TColumnInfo& column)
{
    column.Kind = ColumnKindOfType(column.TypeName);
    column.Size = 0;
    column.Scale = 0;
    if (column.Kind != TColumnKind::Text && column.Kind != TColumnKind::Decimal)
        return;
    // NUMERIC(12, 3) gives size 12 and scale 3, VARCHAR(40) gives size 40. With no second number
    // the capture is empty and the scale is 0.
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = sizeRe.match(column.TypeName);
    if (!m.hasMatch())
        return;
    column.Size = m.captured(1).toInt();
    if (column.Kind == TColumnKind::Decimal)
        column.Scale = m.captured(2).toInt();
}

void TDialect::SortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by their exact characters, so the result does
        // not depend on the order they came in: ABC goes before abc.
        return byCase != 0 ? byCase < 0 : a < b;
    });
}

void TDialect::SortIndexes(QList<TIndexInfo>& indexes)
{
    std::sort(indexes.begin(), indexes.end(), [](const TIndexInfo& a, const TIndexInfo& b) {
        // The primary key goes first whatever its name; the other indexes follow by name, ignoring
        // case.
        if (a.Primary != b.Primary)
            return a.Primary;
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

// The first test that matches wins, so their order matters: a longer name must be tried before a
// shorter one that begins it.
TColumnKind ColumnKindOfType(const QString& typeName)
{
    QString t = typeName.trimmed().toUpper();
    if (t.startsWith(QLatin1String("PUBLIC.")))
        t = t.mid(7);
    const auto starts = [&t](const char* prefix) { return t.startsWith(QLatin1String(prefix)); };
    // INTERVAL has to be caught before the test for INT, which would make it an Integer.
    if (t.isEmpty() || starts("INTERVAL"))
        return TColumnKind::Unknown;
    // TIMESTAMP must be tried before TIME, or it would lose its date. DATE is matched whole or
    // before a blank, not as a mere prefix.
    if (starts("TIMESTAMP") || starts("DATETIME") || t == QLatin1String("DATE") || starts("DATE "))
        return TColumnKind::DateTime;
    if (starts("TIME"))
        return TColumnKind::Time;
    if (t.contains(QLatin1String("CHAR")) || starts("CITEXT") || starts("STRING"))
        return TColumnKind::Text;
    if (starts("TEXT") || starts("MEMO") || t.contains(QLatin1String("CLOB")))
        return TColumnKind::Memo;
    // INT2 here and INT8 below come before the plain INT test, which would take both as Integer.
    if (starts("SMALLINT") || starts("INT2") || starts("TINYINT"))
        return TColumnKind::SmallInt;
    if (starts("BIGINT") || starts("INT8"))
        return TColumnKind::BigInt;
    if (starts("INT"))
        return TColumnKind::Integer;
    if (starts("NUMERIC") || starts("DECIMAL") || starts("MONEY"))
        return TColumnKind::Decimal;
    if (starts("DOUBLE") || starts("FLOAT") || starts("REAL"))
        return TColumnKind::Float;
    // Only a bare BIT is a boolean; BIT(8) matches nothing here and ends as Unknown.
    if (starts("BOOL") || t == QLatin1String("BIT"))
        return TColumnKind::Boolean;
    if (starts("BLOB") || starts("BYTEA") || t.contains(QLatin1String("BINARY")) || starts("IMAGE"))
        return TColumnKind::Blob;
    return TColumnKind::Unknown;
}

} // namespace fw::db
