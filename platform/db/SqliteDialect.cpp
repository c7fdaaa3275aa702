#include "platform/db/SqliteDialect.h"
#include "platform/db/SqliteSession.h"

#include "platform/db/DbConnection.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSysInfo>
#include <sqlite3.h>

namespace fw::db {

namespace {

// The statement under a query of the SQLite driver; null for another driver.
sqlite3_stmt* SqliteStatement(const QSqlQuery& q)
{
    const QSqlResult* r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The length of a declared text type ("VARCHAR(40)"), 0 when none.
int SqliteDeclaredSize(const QString& type)
{
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The schema under which a logical database is reachable on this
// connection: the connection's own (its main schema carries the logical
// name) or an attached one, attached here when it is not yet. Empty when
// the name is not a logical name or the database cannot be attached.
QString SqliteCatalogSchema(TDbConnection& c, const QString& logical)
{
    const QString name = logical.trimmed().toUpper();
    if (!TDbConnection::IsValidLogicalName(name))
        return {};
    // The connection's own temporary tables are never attached.
    if (name == QLatin1String("TEMP") || name == c.LogicalDatabase() || c.Attach(name))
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

QString TSqliteDialect::TemporarySchema() const
{
    return QStringLiteral("TEMP");
}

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

// An INTEGER column that is the whole primary key is the rowid itself and
// is numbered by the engine when the insert leaves it out; as any other
// column it is a plain integer.
QString TSqliteDialect::AutoIncrementType() const
{
    return QStringLiteral("INTEGER");
}

QString TSqliteDialect::ColumnType(TColumnKind kind, int size, int scale) const
{
    switch (kind) {
    case TColumnKind::Text:
        return size > 0 ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size)
                        : QStringLiteral("VARCHAR COLLATE NOCASE");
    case TColumnKind::Memo:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case TColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case TColumnKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case TColumnKind::BigInt:
        return QStringLiteral("BIGINT");
    case TColumnKind::Decimal:
        return QStringLiteral("NUMERIC(%1,%2)").arg(size > 0 ? size : 18).arg(qMax(0, scale));
    case TColumnKind::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case TColumnKind::DateTime:
        return QStringLiteral("DATETIME");
    case TColumnKind::Time:
        return QStringLiteral("TIME");
    case TColumnKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case TColumnKind::Blob:
        return QStringLiteral("BLOB");
    case TColumnKind::Unknown:
        break;
    }
    return QStringLiteral("TEXT COLLATE NOCASE");
}

// VARCHAR(n) is only a name to SQLite and every integer column takes 64
// bits: the size and the ranges of the structure files are checks.
QString TSqliteDialect::ColumnCheck(const QString& column, TColumnKind kind, int size) const
{
    switch (kind) {
    case TColumnKind::Text:
        return size > 0 ? QStringLiteral(" CHECK (length(%1) <= %2)").arg(column).arg(size) : QString();
    case TColumnKind::SmallInt:
        return QStringLiteral(" CHECK (%1 BETWEEN -32768 AND 32767)").arg(column);
    case TColumnKind::Integer:
        return QStringLiteral(" CHECK (%1 BETWEEN -2147483648 AND 2147483647)").arg(column);
    default:
        return QString();
    }
}

QVariant TSqliteDialect::ToDb(const QVariant& value) const
{
    // Booleans are stored as 0 and 1; the rest binds as on every engine.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return TDialect::ToDb(value);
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
    QStringList names = SqliteFirstColumn(c,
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
    auto list =
        c.Select(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?, ?)"), {table, schema});
    while (list && list->next()) {
        TIndexInfo index;
        index.Name = list->value(0).toString();
        index.Unique = list->value(1).toInt() != 0;
        index.Primary = list->value(2).toString() == QLatin1String("pk");
        primaryFound = primaryFound || index.Primary;
        index.Fields = SqliteFirstColumn(c, QStringLiteral("SELECT name FROM pragma_index_info(?, ?) ORDER BY seqno"),
                                         {index.Name, schema});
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

namespace {

// Qt knows a column's type only by the values it has seen; the declared
// type of a table column is in the statement. A computed column has none,
// and its kind is told by its values.
void SqliteDeclaredColumn(sqlite3_stmt* stmt, int i, TColumnInfo& c)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    const QString type = declared ? QString::fromUtf8(declared) : QString();
    const TColumnKind kind = ColumnKindOfType(type);
    if (kind == TColumnKind::Unknown) {
        c.Kind = TColumnKind::Unknown;
        return;
    }
    c.TypeName = type;
    c.Kind = kind;
    c.Size = kind == TColumnKind::Text ? SqliteDeclaredSize(type) : 0;
}

} // namespace

QList<TColumnInfo> TSqliteDialect::ResultColumns(const QSqlQuery& query) const
{
    QList<TColumnInfo> columns = TDialect::ResultColumns(query);
    sqlite3_stmt* stmt = SqliteStatement(query);
    if (!stmt)
        return columns;
    for (int i = 0; i < columns.size(); ++i)
        SqliteDeclaredColumn(stmt, i, columns[i]);
    return columns;
}

QList<TColumnInfo> TSqliteDialect::StatementColumns(sqlite3_stmt* stmt)
{
    QList<TColumnInfo> columns;
    const int n = sqlite3_column_count(stmt);
    columns.reserve(n);
    for (int i = 0; i < n; ++i) {
        TColumnInfo c;
        // The name as QtSql's driver gives it: without double quotes.
        const char* name = sqlite3_column_name(stmt, i);
        c.Name = QString::fromUtf8(name ? name : "").remove(QLatin1Char('"'));
        SqliteDeclaredColumn(stmt, i, c);
        columns << c;
    }
    return columns;
}

TDbError TSqliteDialect::Classify(const QSqlError& e) const
{
    TDbError err = UnclassifiedError(e);
    if (!err.IsError())
        return err;
    bool numeric = false;
    const int code = err.Code.toInt(&numeric);
    if (!numeric)
        return err;
    // Extended result codes keep the primary code in the low byte.
    switch (code & 0xff) {
    case 19: // SQLITE_CONSTRAINT
        if (code == 1555 || code == 2067)
            err.Class = TDbErrorClass::KeyViolation;
        else if (code == 275) // SQLITE_CONSTRAINT_CHECK
            err.Class = TDbErrorClass::CheckViolation;
        else
            err.Class = TDbErrorClass::ConstraintOther;
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        err.Class = TDbErrorClass::Conflict;
        break;
    case 9: // SQLITE_INTERRUPT: the statement's time limit ran out
        err.Class = TDbErrorClass::TimedOut;
        break;
    case 14: // SQLITE_CANTOPEN
    case 26: // SQLITE_NOTADB
        err.Class = TDbErrorClass::ConnectionFailed;
        break;
    default:
        // SQLITE_ERROR (1) included: the library reports a missing table only
        // with that generic code, so only the catalog can tell it apart, once
        // the caller says which tables it meant (ClassifyForTables).
        err.Class = TDbErrorClass::Other;
        break;
    }
    return err;
}

TDbError TSqliteDialect::ClassifyForTables(TDbConnection& c, const TDbError& error, const QStringList& tables) const
{
    if (error.Class != TDbErrorClass::Other || error.Code != QLatin1String("1"))
        return error;
    // A bare name is looked for as the engine resolves it, in every schema
    // of the connection (its own, the temporary one, the attached ones); a
    // qualified one in its schema alone, attached or not.
    for (const QString& table : tables) {
        const QStringList parts = table.trimmed().split(QLatin1Char('.'));
        if (parts.size() > 2 || parts.last().isEmpty())
            continue;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM pragma_table_list WHERE name = ? COLLATE NOCASE");
        QVariantList params{parts.last()};
        if (parts.size() == 2) {
            sql += QStringLiteral(" AND schema = ? COLLATE NOCASE");
            params << parts.first();
        }
        TDbError lookup;
        const QVariant found = c.Scalar(sql, params, &lookup);
        if (!lookup.IsError() && found.toInt() == 0) {
            TDbError missing = error;
            missing.Class = TDbErrorClass::MissingTable;
            return missing;
        }
    }
    return error;
}

// Each program opens the files itself: no server keeps a list of the
// others, so the only session known is this process's own.
QList<TConnectedApplication> TSqliteDialect::ConnectedApplications(TDbConnection& c) const
{
    QList<TConnectedApplication> sesiones;
    if (c.IsOpen() && !c.Config().ApplicationName.isEmpty())
        sesiones.append({c.Config().ApplicationName, QSysInfo::machineHostName()});
    return sesiones;
}

std::unique_ptr<TDbSession> TSqliteDialect::NewSession(TDbConnection& c) const
{
    return std::make_unique<TSqliteSession>(c);
}

QString TSqliteDialect::Servidor(const TDbServerConfig& config) const
{
    return config.DataFolder;
}

} // namespace fw::db
