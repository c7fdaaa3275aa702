// Statements run under a time limit: one that runs past it is cut by the
// engine and told by its code; the connection, and a transaction open
// around it, go on as before, with no limit left behind.
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

// Counts to a thousand million: minutes of work on either engine, in
// memory of one row at a time.
const QString kDbTestHeavy = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) SELECT COUNT(*) FROM n");
// A few hundred thousand steps: far past a limit of one millisecond.
const QString kDbTestMedium = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT COUNT(*) FROM n");

// Runs a one-value statement under the limit; its value and error.
bool DbTestLimited(TDbConnection& c, int ms, const QString& sql, QVariant& value, TDbError& error)
{
    return c.RunWithTimeLimit(ms, [&] {
        value = c.Scalar(sql, {}, &error);
        return !error.IsError();
    });
}

void DbTestExpectTimedOut(const TDbError& error)
{
    EXPECT_EQ(error.Class, TDbErrorClass::TimedOut) << error.Text.toStdString();
    EXPECT_EQ(error.Code, fwtest::UsingPostgres() ? QStringLiteral("57014") : QStringLiteral("9"));
}

} // namespace

TEST(DbTimeLimit, AStatementPastItsLimitIsCutAndToldByItsCode)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    QVariant value;
    TDbError error;
    EXPECT_FALSE(DbTestLimited(*c, 200, kDbTestHeavy, value, error));
    DbTestExpectTimedOut(error);
    DbTestExpectTimedOut(c->LastError());
    EXPECT_FALSE(c->InTransaction());

    // A statement within the limit gives its value; once the call is over
    // no limit is left on the connection (the one above ran out long ago).
    EXPECT_TRUE(DbTestLimited(*c, 10000, QStringLiteral("SELECT 1 + 1"), value, error)) << error.Text.toStdString();
    EXPECT_EQ(value.toInt(), 2);
    value = c->Scalar(kDbTestMedium, {}, &error);
    EXPECT_FALSE(error.IsError()) << error.Text.toStdString();
    EXPECT_EQ(value.toInt(), 300000);
    // No limit at all: the call just runs.
    EXPECT_TRUE(DbTestLimited(*c, 0, kDbTestMedium, value, error)) << error.Text.toStdString();
    EXPECT_EQ(value.toInt(), 300000);
}

TEST(DbTimeLimit, AnOpenTransactionGoesOnWithItsOwnSettingAfterACutStatement)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY)")).Ok());
    const QString ajuste = QStringLiteral("SELECT current_setting('statement_timeout')");
    QString antes;
    if (fwtest::UsingPostgres())
        antes = c->Scalar(ajuste).toString();

    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO ITEM (ID) VALUES (1)")).Ok());
    QVariant value;
    TDbError error;
    EXPECT_FALSE(DbTestLimited(*c, 200, kDbTestHeavy, value, error));
    DbTestExpectTimedOut(error);
    EXPECT_EQ(c->TransactionDepth(), 1);
    EXPECT_TRUE(DbTestLimited(*c, 10000, QStringLiteral("SELECT COUNT(*) FROM ITEM"), value, error))
        << error.Text.toStdString();
    EXPECT_EQ(value.toInt(), 1);
    EXPECT_EQ(c->TransactionDepth(), 1);
    if (fwtest::UsingPostgres())
        EXPECT_EQ(c->Scalar(ajuste).toString(), antes);
    // The rest of the transaction runs, unlimited, and commits.
    value = c->Scalar(kDbTestMedium, {}, &error);
    EXPECT_EQ(value.toInt(), 300000) << error.Text.toStdString();
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO ITEM (ID) VALUES (2)")).Ok());
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 2);
}
