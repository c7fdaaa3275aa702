#include "platform/db/SqliteDialect.h"

#include "platform/db/DbConnection.h"

#include <QSqlQuery>

namespace fw::db {

namespace {

// The schema under which a logical database is reachable on this
// connection: the connection's own (its main schema carries the logical
// name) or an attached one, attached here when it is not yet. Empty when
// the name is not a logical name or the database cannot be attached.
QString SqliteCatalogSchema(TDbConnection& c, const QString& logical)
{
    const QString name = logical.trimmed().toUpper();
    if (!TDbConnection::IsValidLogicalName(name))
        return {};
    if (name == c.LogicalDatabase() || c.Attach(name))
        return name;
    return {};
}

QStringList SqliteFirstColumn(TDbConnection& c, const QString& sql, const QVariantList& params)
{
    QStringList values;
    if (auto q = c.Select(sql, params))
        while (q->next())
            values << q->value(0).toString();
    return values;
}

} // namespace

QString TSqliteDialect::DateTimeLiteral(const QDateTime& value) const
{
    return value.isValid() ? QuoteText(IsoDateTime(value)) : QStringLiteral("NULL");
}

QString TSqliteDialect::DateLiteral(const QDate& value) const
{
    // Stored dates always carry the time part, so a date is its midnight.
    return value.isValid() ? QuoteText(IsoDateTime(QDateTime(value, QTime(0, 0)))) : QStringLiteral("NULL");
}

QString TSqliteDialect::TimeLiteral(const QTime& value) const
{
    return value.isValid() ? QuoteText(IsoTime(value)) : QStringLiteral("NULL");
}

QString TSqliteDialect::NowExpression() const
{
    return QStringLiteral("datetime('now','localtime')");
}

QString TSqliteDialect::ColumnType(TColumnKind kind, int size, int scale) const
{
    switch (kind) {
    case TColumnKind::Text:
        return size > 0 ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size)
                        : QStringLiteral("VARCHAR COLLATE NOCASE");
    case TColumnKind::Memo: return QStringLiteral("TEXT COLLATE NOCASE");
    case TColumnKind::Integer: return QStringLiteral("INTEGER");
    case TColumnKind::SmallInt: return QStringLiteral("SMALLINT");
    case TColumnKind::BigInt: return QStringLiteral("BIGINT");
    case TColumnKind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(size > 0 ? size : 18).arg(qMax(0, scale));
    case TColumnKind::Float: return QStringLiteral("DOUBLE PRECISION");
    case TColumnKind::DateTime: return QStringLiteral("DATETIME");
    case TColumnKind::Time: return QStringLiteral("TIME");
    case TColumnKind::Boolean: return QStringLiteral("BOOLEAN");
    case TColumnKind::Blob: return QStringLiteral("BLOB");
    case TColumnKind::Unknown: break;
    }
    return QStringLiteral("TEXT COLLATE NOCASE");
}

QVariant TSqliteDialect::ToDb(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(IsoDateTime(dt)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(IsoDateTime(QDateTime(d, QTime(0, 0))))
                           : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(IsoTime(t)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

QVariant TSqliteDialect::FromDb(const QVariant& value, TColumnKind kind) const
{
    return ValueOfKind(value, kind);
}

QStringList TSqliteDialect::Tables(TDbConnection& c, const QString& logical) const
{
    const QString schema = SqliteCatalogSchema(c, logical);
    if (schema.isEmpty())
        return {};
    QStringList names = SqliteFirstColumn(
        c,
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")
            .arg(schema),
        {});
    SortNames(names);
    return names;
}

bool TSqliteDialect::TableExists(TDbConnection& c, const QString& logical, const QString& table) const
{
    const QString schema = SqliteCatalogSchema(c, logical);
    if (schema.isEmpty())
        return false;
    return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master "
                                   "WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE")
                        .arg(schema),
                    {table})
               .toInt()
        > 0;
}

QList<TColumnInfo> TSqliteDialect::Columns(TDbConnection& c, const QString& logical, const QString& table) const
{
    QList<TColumnInfo> columns;
    const QString schema = SqliteCatalogSchema(c, logical);
    if (schema.isEmpty())
        return columns;
    auto q = c.Select(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?, ?) ORDER BY cid"),
                      {table, schema});
    while (q && q->next()) {
        TColumnInfo col;
        col.Name = q->value(0).toString();
        col.TypeName = q->value(1).toString();
        col.NotNull = q->value(2).toInt() != 0;
        DescribeType(col);
        columns << col;
    }
    return columns;
}

QList<TIndexInfo> TSqliteDialect::Indexes(TDbConnection& c, const QString& logical, const QString& table) const
{
    QList<TIndexInfo> indexes;
    const QString schema = SqliteCatalogSchema(c, logical);
    if (schema.isEmpty())
        return indexes;
    bool primaryFound = false;
    auto list = c.Select(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?, ?)"),
                         {table, schema});
    while (list && list->next()) {
        TIndexInfo index;
        index.Name = list->value(0).toString();
        index.Unique = list->value(1).toInt() != 0;
        index.Primary = list->value(2).toString() == QLatin1String("pk");
        primaryFound = primaryFound || index.Primary;
        index.Fields = SqliteFirstColumn(
            c, QStringLiteral("SELECT name FROM pragma_index_info(?, ?) ORDER BY seqno"), {index.Name, schema});
        indexes << index;
    }
    // An INTEGER PRIMARY KEY is the rowid itself and has no index of its
    // own: the key is read from the columns, in key order.
    if (!primaryFound) {
        const QStringList key = SqliteFirstColumn(
            c, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0 ORDER BY pk"), {table, schema});
        if (!key.isEmpty())
            indexes << TIndexInfo{table + QStringLiteral("_pkey"), true, true, key};
    }
    SortIndexes(indexes);
    return indexes;
}

TDbError TSqliteDialect::Classify(const QSqlError& e) const
{
    TDbError err;
    if (e.type() == QSqlError::NoError)
        return err;
    err.Code = e.nativeErrorCode();
    err.Text = e.databaseText().trimmed().isEmpty() ? e.text().trimmed() : e.databaseText().trimmed();
    bool numeric = false;
    const int code = err.Code.toInt(&numeric);
    if (!numeric) {
        err.Class = e.type() == QSqlError::ConnectionError ? TDbErrorClass::ConnectionFailed : TDbErrorClass::Other;
        return err;
    }
    // Extended result codes keep the primary code in the low byte.
    switch (code & 0xff) {
    case 19: // SQLITE_CONSTRAINT
        err.Class = (code == 1555 || code == 2067) ? TDbErrorClass::KeyViolation : TDbErrorClass::ConstraintOther;
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        err.Class = TDbErrorClass::Conflict;
        break;
    case 14: // SQLITE_CANTOPEN
    case 26: // SQLITE_NOTADB
        err.Class = TDbErrorClass::ConnectionFailed;
        break;
    case 1: // SQLITE_ERROR
        // The one exception to classifying by code: the library reports a
        // missing table only with the generic SQLITE_ERROR, so the fixed
        // prefix of its message tells that case apart.
        err.Class = (code == 1 && err.Text.startsWith(QLatin1String("no such table:")))
                        ? TDbErrorClass::MissingTable
                        : TDbErrorClass::Other;
        break;
    default:
        err.Class = TDbErrorClass::Other;
        break;
    }
    return err;
}

} // namespace fw::db
