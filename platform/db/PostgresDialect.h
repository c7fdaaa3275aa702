#pragma once
// The server engine: one schema per logical database, citext text columns,
// timestamp(0) dates, catalog from pg_catalog.
#include "platform/db/Dialect.h"

struct pg_result;
class QSqlRecord;

namespace fw::db {

class TPostgresDialect final : public TDialect {
public:
    TDbEngine Engine() const override { return TDbEngine::PostgreSQL; }
    QString DateTimeLiteral(const QDateTime& value) const override;
    QString DateLiteral(const QDate& value) const override;
    QString TimeLiteral(const QTime& value) const override;
    QString NowExpression() const override;
    QString ColumnType(TColumnKind kind, int size = 0, int scale = 0) const override;
    QString AutoIncrementType() const override;
    QString ColumnCheck(const QString& column, TColumnKind kind, int size = 0) const override;
    QVariant FromDb(const QVariant& value, TColumnKind kind) const override;
    QString TemporarySchema() const override;
    QStringList Tables(TDbConnection& c, const QString& logical) const override;
    bool TableExists(TDbConnection& c, const QString& logical, const QString& table) const override;
    QList<TColumnInfo> Columns(TDbConnection& c, const QString& logical, const QString& table) const override;
    QList<TIndexInfo> Indexes(TDbConnection& c, const QString& logical, const QString& table) const override;
    QList<TColumnInfo> ResultColumns(const QSqlQuery& query) const override;
    QList<TConnectedApplication> ConnectedApplications(TDbConnection& c) const override;
    TDbError Classify(const QSqlError& e) const override;
    std::unique_ptr<TDbSession> NewSession(TDbConnection& c) const override;
    QString Servidor(const TDbServerConfig& config) const override;
    QString NombreMotor() const override { return QStringLiteral("PostgreSQL"); }
    QString DriverQt() const override { return QStringLiteral("QPSQL"); }
    bool AccesoConUsuario() const override { return true; }
    // A transaction-level advisory lock on the hashes of scope and key:
    // released by COMMIT or ROLLBACK, and a wait that closes a cycle fails
    // as a deadlock (40P01) rather than hanging.
    QString KeyLockStatement() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?), hashtext(?))");
    }
    // UPDATE … FROM (VALUES …) AS v(key, columns…): every row's rewrite
    // travels in one round trip. Each value is cast to its column's type,
    // for the server types the list's place holders from nothing else.
    QString UpdateRowsStatement(const QString& table, const TColumnInfo& key, const QList<TColumnInfo>& columns,
                                int rows) const override;
    // The tables' DELETEs as data-modifying WITH clauses of the last one's.
    QString DeleteAllRowsStatement(const QStringList& tables) const override;

    // The columns of a result read with libpq as ResultColumns describes the
    // same result read through QtSql (sql: the statement's text).
    static QList<TColumnInfo> ResultColumnsOf(const pg_result* result, const QString& sql);

    // The schema that holds a logical database (unquoted, so lower case).
    static QString SchemaName(const QString& logical) { return logical.trimmed().toLower(); }

private:
    QString CatalogSchema(const QString& logical) const;
    static QList<TColumnInfo> ResultColumnsOfRecord(const QSqlRecord& record, const QString& sql);
};

} // namespace fw::db
