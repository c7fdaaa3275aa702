/*
 * Turns the program's column kinds, values and catalog questions into PostgreSQL text, and turns
 * the server's answers back into those kinds. The catalog methods get their schema from SchemaName
 * and bind it; where one table is asked for, its name is bound trimmed and in lower case, because
 * the comparison with the catalog is exact. Columns works from the type text the catalog gives,
 * while ResultColumns starts from Qt's description of a field and corrects it by type identifier.
 * No method here keeps state between calls: queries run on the connection passed in, and a list
 * method whose Select yields no query returns an empty list.
 */
#include "platform/db/PostgresDialect.h"

#include "platform/db/DbConnection.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fw::db {

namespace {

// Type identifiers of the server that Qt does not tell apart by themselves.
constexpr int kPgOidText = 25;
constexpr int kPgOidNumeric = 1700;
constexpr int kPgOidInt2 = 21;

} // namespace

QString TPostgresDialect::DateTimeLiteral(const QDateTime& value) const
{
    return value.isValid() ? QStringLiteral("TIMESTAMP ") + QuoteText(IsoDateTime(value)) : QStringLiteral("NULL");
}

QString TPostgresDialect::DateLiteral(const QDate& value) const
{
    // An invalid date becomes a bare NULL without the type keyword, so the text can stand wherever
    // a value can. The fifth of March 2024 is written as 2024-03-05, which the server reads the
    // same way under any DateStyle.
    return value.isValid() ? QStringLiteral("DATE ") + QuoteText(value.toString(Qt::ISODate)) : QStringLiteral("NULL");
}

QString TPostgresDialect::TimeLiteral(const QTime& value) const
{
    return value.isValid() ? QStringLiteral("TIME ") + QuoteText(IsoTime(value)) : QStringLiteral("NULL");
}

QString TPostgresDialect::NowExpression() const
{
    // Carries no time zone and is rounded to whole seconds, like the timestamp(0) columns it is
    // stored in. The server fixes it at the start of the transaction, so two statements of one
    // transaction get the same time.
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

QString TPostgresDialect::ColumnType(TColumnKind kind, int size, int scale) const
{
    switch (kind) {
    // citext has no length: the size of a text column is the structure
    // file's business, the engine compares without regard to case.
    case TColumnKind::Text:
    case TColumnKind::Memo: return QStringLiteral("citext");
    case TColumnKind::Integer: return QStringLiteral("integer");
    case TColumnKind::SmallInt: return QStringLiteral("smallint");
    case TColumnKind::BigInt: return QStringLiteral("bigint");
    case TColumnKind::Decimal:
        // A size of zero or less falls back to 18 digits and a negative scale to 0: size 0, scale
        // 0 gives numeric(18,0), and size 10, scale 2 gives numeric(10,2).
        return QStringLiteral("numeric(%1,%2)").arg(size > 0 ? size : 18).arg(qMax(0, scale));
    case TColumnKind::Float: return QStringLiteral("double precision");
    case TColumnKind::DateTime: return QStringLiteral("timestamp(0)");
    case TColumnKind::Time: return QStringLiteral("time(0)");
    case TColumnKind::Boolean: return QStringLiteral("boolean");
    case TColumnKind::Blob: return QStringLiteral("bytea");
    case TColumnKind::Unknown: break;
    }
    return QStringLiteral("citext");
}

QVariant TPostgresDialect::FromDb(const QVariant& value, TColumnKind kind) const
{
    // A timestamp without time zone is a wall-clock time; the driver may
    // label it UTC, so only its date and time are kept, as local time.
    if (kind == TColumnKind::DateTime && value.typeId() == QMetaType::QDateTime && !IsNullValue(value)) {
        // The clock reading is copied, not converted: 10:30 labelled UTC becomes 10:30 local,
        // where a conversion would shift it by the zone's offset. An invalid value becomes a null
        // that still has the QDateTime type.
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time())) : QVariant(QMetaType::fromType<QDateTime>());
    }
    return ValueOfKind(value, kind);
}

QStringList TPostgresDialect::Tables(TDbConnection& c, const QString& logical) const
{
    QStringList names;
    // Takes ordinary and partitioned tables only. TableExists also accepts views and materialized
    // views, so a name it confirms may be missing from this list.
    auto q = c.Select(QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = ? AND c.relkind IN ('r', 'p')"),
                      {SchemaName(logical)});
    while (q && q->next())
        names << q->value(0).toString();
    SortNames(names);
    return names;
}

bool TPostgresDialect::TableExists(TDbConnection& c, const QString& logical, const QString& table) const
{
    return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c "
                                   "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = ? AND c.relname = ? AND c.relkind IN ('r', 'p', 'v', 'm')"),
                    {SchemaName(logical), table.trimmed().toLower()})
               .toInt()
        > 0;
}

QList<TColumnInfo> TPostgresDialect::Columns(TDbConnection& c, const QString& logical, const QString& table) const
{
    QList<TColumnInfo> columns;
    // Numbers below 1 are system columns, and a dropped column keeps its catalog row, so both are
    // filtered out. The order by attnum is the order of declaration.
    auto q = c.Select(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull "
                                     "FROM pg_catalog.pg_attribute a "
                                     "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                     "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = ? AND c.relname = ? AND a.attnum > 0 "
                                     "AND NOT a.attisdropped ORDER BY a.attnum"),
                      {SchemaName(logical), table.trimmed().toLower()});
    while (q && q->next()) {
        TColumnInfo col;
        col.Name = q->value(0).toString();
        col.TypeName = q->value(1).toString();
        col.NotNull = q->value(2).toBool();
        DescribeType(col);
        columns << col;
    }
    return columns;
}

QList<TIndexInfo> TPostgresDialect::Indexes(TDbConnection& c, const QString& logical, const QString& table) const
{
    QList<TIndexInfo> indexes;
    // indkey lists the key columns in key order; columns past indnkeyatts
    // are INCLUDE columns, not part of the key. Expressions have number 0.
    auto q = c.Select(QStringLiteral("SELECT ic.relname, ix.indisunique, ix.indisprimary, a.attname "
                                     "FROM pg_catalog.pg_index ix "
                                     "JOIN pg_catalog.pg_class t ON t.oid = ix.indrelid "
                                     "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
                                     "JOIN pg_catalog.pg_class ic ON ic.oid = ix.indexrelid "
                                     "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                                     "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                                     "WHERE n.nspname = ? AND t.relname = ? AND k.ord <= ix.indnkeyatts "
                                     "ORDER BY ic.relname, k.ord"),
                      {SchemaName(logical), table.trimmed().toLower()});
    while (q && q->next()) {
        const QString name = q->value(0).toString();
        // The query returns one row for each key column, ordered by index name, so a change of
        // name starts a new index. An index on (a, b) arrives as two rows and ends as one entry
        // with two fields.
        if (indexes.isEmpty() || indexes.last().Name != name)
            indexes << TIndexInfo{name, q->value(1).toBool(), q->value(2).toBool(), {}};
        // An expression matches no attribute in the LEFT JOIN, so it adds an empty name and the
        // later key columns keep their positions.
        indexes.last().Fields << q->value(3).toString();
    }
    // Sorting has to wait until here, since the grouping above relies on the current index being
    // the last one.
    SortIndexes(indexes);
    return indexes;
}

QList<TColumnInfo> TPostgresDialect::ResultColumns(const QSqlQuery& query) const
{
    // The driver reports the type of every column, even a computed one;
    // its type identifiers tell apart what Qt's value types do not.
    QList<TColumnInfo> columns;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        TColumnInfo c = ResultColumnOfField(field);
        // These identifiers are the same on every server. That of citext, an extension's type, is
        // not, so such a column keeps the kind ResultColumnOfField gave it.
        if (c.Kind == TColumnKind::Integer && field.typeID() == kPgOidInt2)
            c.Kind = TColumnKind::SmallInt;
        else if (c.Kind == TColumnKind::Float && field.typeID() == kPgOidNumeric)
            c.Kind = TColumnKind::Decimal;
        else if (c.Kind == TColumnKind::Text && field.typeID() == kPgOidText)
            c.Kind = TColumnKind::Memo;
        columns << c;
    }
    return columns;
}

TDbError TPostgresDialect::Classify(const QSqlError& e) const
{
    TDbError err = UnclassifiedError(e);
    const QString& s = err.Code;
    if (!err.IsError() || s.isEmpty())
        return err;
    // The exact codes must be tested before the prefixes: 23505 also starts with 23 and would
    // otherwise end as ConstraintOther, as a foreign key violation (23503) does. A missing schema
    // counts as a missing database because each logical database is a schema.
    if (s == QLatin1String("23505"))
        err.Class = TDbErrorClass::KeyViolation;
    else if (s == QLatin1String("42P01"))
        err.Class = TDbErrorClass::MissingTable;
    else if (s == QLatin1String("3F000"))
        err.Class = TDbErrorClass::MissingDatabase;
    else if (s == QLatin1String("40001") || s == QLatin1String("40P01") || s == QLatin1String("55P03"))
        err.Class = TDbErrorClass::Conflict;
    else if (s.startsWith(QLatin1String("23")))
        err.Class = TDbErrorClass::ConstraintOther;
    else if (s.startsWith(QLatin1String("08")))
        err.Class = TDbErrorClass::ConnectionFailed;
    else
        err.Class = TDbErrorClass::Other;
    return err;
}

} // namespace fw::db
