// Round trips to the server: a statement kept prepared costs one inside an
// open transaction as outside, its savepoint included, and a kept
// statement that fails there still leaves the transaction usable.
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

void ViajesExec(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    const TDbResult r = c.Exec(sql, params);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

} // namespace

class DbConnectionViajes : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        c = server.OpenDatabase(server.Unique("EMP"));
        ASSERT_TRUE(c);
        ViajesExec(*c, QStringLiteral("CREATE TABLE MOVI (ID %1 NOT NULL PRIMARY KEY, TXT %2)")
                           .arg(c->Dialect().ColumnType(TColumnKind::Integer),
                                c->Dialect().ColumnType(TColumnKind::Text, 10)));
        for (int i = 1; i <= 5; ++i)
            ViajesExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (?, ?)", {i, QStringLiteral("T%1").arg(i)});
    }
    // Reads the rows after `desde`, two at a time, as a keyed move does.
    QList<int> Mover(const QString& sql, int desde, TDbError* error = nullptr)
    {
        QList<int> ids;
        c->ReadRows(
            sql, {desde}, 1, [&](const QVariant* v) { ids << v[0].toInt(); }, error);
        return ids;
    }
    fwtest::TestServer server;
    std::unique_ptr<TDbConnection> c;
};

TEST_F(DbConnectionViajes, AKeptMoveIsOneRoundTripInsideATransactionAsOutside)
{
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "an embedded engine has no round trips";
    const QString sql = QStringLiteral("SELECT ID FROM MOVI WHERE ID > ? ORDER BY ID LIMIT 2");
    EXPECT_EQ(Mover(sql, 0), QList<int>({1, 2})); // prepared here, once
    qint64 antes = c->RoundTrips();
    EXPECT_EQ(Mover(sql, 1), QList<int>({2, 3}));
    EXPECT_EQ(c->RoundTrips() - antes, 1);

    ASSERT_TRUE(c->BeginTransaction());
    ViajesExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    for (const int nivel : {1, 2}) {
        SCOPED_TRACE(nivel);
        antes = c->RoundTrips();
        for (int desde = 0; desde < 5; ++desde)
            EXPECT_EQ(Mover(sql, desde), QList<int>({desde + 1, desde + 2}));
        EXPECT_EQ(c->RoundTrips() - antes, 5);
        if (nivel == 1)
            ASSERT_TRUE(c->BeginTransaction()); // a nested level is a savepoint as well
    }
    ASSERT_TRUE(c->Commit());
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM MOVI").toInt(), 6);
}

TEST_F(DbConnectionViajes, AKeptStatementThatFailsLeavesTheTransactionUsable)
{
    // Prepared outside, then failing inside on one value (a division by
    // zero): the statement's error comes back, and the transaction's work
    // before and after it commits.
    const QString sql = QStringLiteral("SELECT 10 / (ID - ?) FROM MOVI WHERE ID > 3 ORDER BY ID");
    EXPECT_EQ(Mover(sql, 0), QList<int>({2, 2}));
    ASSERT_TRUE(c->BeginTransaction());
    ViajesExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    TDbError error;
    if (fwtest::UsingPostgres()) {
        EXPECT_TRUE(Mover(sql, 4, &error).isEmpty());
        EXPECT_EQ(error.Code, QStringLiteral("22012"));
    }
    // SQLite gives NULL for a division by zero; both go on alike.
    EXPECT_EQ(Mover(sql, 0, &error), QList<int>({2, 2, 1})) << error.Text.toStdString();
    EXPECT_FALSE(error.IsError());
    ViajesExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (7, 'T7')");
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM MOVI").toInt(), 7);
}
