/*
 * Supplies the SQLite spelling of literals and column types, converts values, reads the catalog
 * and sorts errors into classes. Catalog methods taking a logical name may attach that database to
 * the connection first, and return empty or false when they cannot. Classify judges by result code
 * alone; ClassifyForTables then refines a generic error through the catalog.
 */
#pragma once
// The embedded engine: ISO text dates, NOCASE text, catalog through the
// pragma table functions of the attached schema.
#include "platform/db/Dialect.h"

struct sqlite3_stmt;

namespace fw::db {

class TSqliteDialect final : public TDialect {
public:
    TDbEngine Engine() const override { return TDbEngine::SQLite; }
    QString DateTimeLiteral(const QDateTime& value) const override;
    QString DateLiteral(const QDate& value) const override;
    QString TimeLiteral(const QTime& value) const override;
    QString NowExpression() const override;
    // A Decimal without a size gets 18 digits: size 0, scale 2 gives NUMERIC(18,2).
    QString ColumnType(TColumnKind kind, int size = 0, int scale = 0) const override;
    QString AutoIncrementType() const override;
    QString ColumnCheck(const QString& column, TColumnKind kind, int size = 0) const override;
    QVariant ToDb(const QVariant& value) const override;
    QVariant FromDb(const QVariant& value, TColumnKind kind) const override;
    QString TemporarySchema() const override;
    QStringList Tables(TDbConnection& c, const QString& logical) const override;
    // Views count here, whereas Tables leaves them out.
    bool TableExists(TDbConnection& c, const QString& logical, const QString& table) const override;
    QList<TColumnInfo> Columns(TDbConnection& c, const QString& logical, const QString& table) const override;
    // A rowid key has no index to list, so an entry named after the table plus _pkey stands for
    // it.
    QList<TIndexInfo> Indexes(TDbConnection& c, const QString& logical, const QString& table) const override;
    QList<TColumnInfo> ResultColumns(const QSqlQuery& query) const override;
    QList<TConnectedApplication> ConnectedApplications(TDbConnection& c) const override;
    // Extended code 2067 has low byte 19, a constraint, and becomes KeyViolation.
    TDbError Classify(const QSqlError& e) const override;
    TDbError ClassifyForTables(TDbConnection& c, const TDbError& error, const QStringList& tables) const override;
    std::unique_ptr<TDbSession> NewSession(TDbConnection& c) const override;
    QString Servidor(const TDbServerConfig& config) const override;
    QString NombreMotor() const override { return QStringLiteral("SQLite"); }
    QString DriverQt() const override { return QStringLiteral("QSQLITE"); }
    bool AccesoConUsuario() const override { return false; }

    // The columns of a prepared statement as ResultColumns describes them.
    static QList<TColumnInfo> StatementColumns(sqlite3_stmt* stmt);
};

} // namespace fw::db
