// How a failed statement inside an open transaction is taken: under its own
// savepoint by default and for a probe (the transaction goes on), without
// one where the caller said a failure ends the transaction (PostgreSQL then
// refuses the rest of it with the first error, a commit included, until a
// rollback; SQLite goes on either way).
#include "tests/fixtures/TestDb.h"

#include "platform/db/InsercionFilas.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

void ModoExec(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    const TDbResult r = c.Exec(sql, params);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

// A read that fails on both engines: its table is missing.
bool LecturaFallida(TDbConnection& c, TDbError& error)
{
    return c.ReadRows(QStringLiteral("SELECT ID FROM NO_EXISTE_MODO WHERE ID = ?"), {1}, 1, [](const QVariant*) {},
                      &error);
}

} // namespace

class DbModoFallos : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        c = server.OpenDatabase(server.Unique("EMP"));
        ASSERT_TRUE(c);
        ModoExec(*c, QStringLiteral("CREATE TABLE MOVI (ID %1 NOT NULL PRIMARY KEY, TXT %2)")
                         .arg(c->Dialect().ColumnType(TColumnKind::Integer),
                              c->Dialect().ColumnType(TColumnKind::Text, 10)));
        for (int i = 1; i <= 5; ++i)
            ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (?, ?)", {i, QStringLiteral("T%1").arg(i)});
    }
    int Filas() { return c->Scalar(QStringLiteral("SELECT COUNT(*) FROM MOVI")).toInt(); }
    fwtest::TestServer server;
    std::unique_ptr<TDbConnection> c;
};

TEST_F(DbModoFallos, AProbeThatFailsLeavesTheTransactionGoingAmongStatementsWhoseFailureEndsIt)
{
    ASSERT_TRUE(c->BeginTransaction());
    const TModoFallos todo(*c, TFalloSentencia::TerminaTransaccion);
    ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    {
        const TModoFallos sondeo(*c, TFalloSentencia::Tolerado);
        EXPECT_EQ(c->ModoFallos(), TFalloSentencia::Tolerado);
        TDbError error;
        EXPECT_FALSE(LecturaFallida(*c, error));
        EXPECT_TRUE(error.IsError());
    }
    EXPECT_EQ(c->ModoFallos(), TFalloSentencia::TerminaTransaccion);
    EXPECT_FALSE(c->TransaccionFallida());
    ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (7, 'T7')");
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(Filas(), 7);
}

TEST_F(DbModoFallos, APlainReadThatFailsEndsTheTransactionWithItsOwnErrorAndNothingIsWritten)
{
    ASSERT_TRUE(c->BeginTransaction());
    ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    {
        const TModoFallos todo(*c, TFalloSentencia::TerminaTransaccion);
        // Without its savepoint a statement is one exchange, not three.
        const qint64 antes = c->RoundTrips();
        ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (7, 'T7')");
        if (fwtest::UsingPostgres())
            EXPECT_EQ(c->RoundTrips() - antes, 1);
        TDbError error;
        EXPECT_FALSE(LecturaFallida(*c, error));
        ASSERT_TRUE(error.IsError());
        if (!fwtest::UsingPostgres()) {
            // The embedded engine keeps the transaction: it goes on.
            EXPECT_FALSE(c->TransaccionFallida());
            ASSERT_TRUE(c->Commit());
            EXPECT_EQ(Filas(), 7);
            return;
        }
        EXPECT_TRUE(c->TransaccionFallida());
        // Everything else of the transaction is refused with that error,
        // without asking the server.
        const qint64 tras = c->RoundTrips();
        const TDbResult r = c->Exec(QStringLiteral("INSERT INTO MOVI (ID, TXT) VALUES (8, 'T8')"));
        EXPECT_EQ(r.Error.Code, error.Code);
        TDbError otra;
        EXPECT_FALSE(c->ReadRows(QStringLiteral("SELECT COUNT(*) FROM MOVI"), {}, 1, [](const QVariant*) {}, &otra));
        EXPECT_EQ(otra.Code, error.Code);
        EXPECT_FALSE(c->BeginTransaction());
        EXPECT_EQ(c->LastError().Code, error.Code);
        EXPECT_EQ(c->RoundTrips() - tras, 0);
    }
    // A commit is refused too (the engine would roll back and say nothing):
    // the transaction ends, nothing of it kept.
    EXPECT_FALSE(c->Commit());
    EXPECT_FALSE(c->InTransaction());
    EXPECT_FALSE(c->TransaccionFallida());
    EXPECT_EQ(Filas(), 5);
    ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    EXPECT_EQ(Filas(), 6);
}

TEST_F(DbModoFallos, ALevelRolledBackAfterAFailureLeavesTheTransactionUsable)
{
    ASSERT_TRUE(c->BeginTransaction());
    ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    ASSERT_TRUE(c->BeginTransaction());
    {
        const TModoFallos todo(*c, TFalloSentencia::TerminaTransaccion);
        ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (7, 'T7')");
        TDbError error;
        EXPECT_FALSE(LecturaFallida(*c, error));
        EXPECT_EQ(c->TransaccionFallida(), fwtest::UsingPostgres());
        // The level cannot be kept; rolled back, the transaction goes on.
        if (fwtest::UsingPostgres())
            EXPECT_FALSE(c->Commit());
        ASSERT_EQ(c->TransactionDepth(), 2);
        ASSERT_TRUE(c->Rollback()) << c->LastError().Text.toStdString();
        EXPECT_FALSE(c->TransaccionFallida());
        ModoExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (8, 'T8')");
    }
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM MOVI WHERE ID IN (6, 7, 8)")).toInt(), 2);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM MOVI WHERE ID = 7")).toInt(), 0);
}

TEST_F(DbModoFallos, RowsInsertedTogetherStillTellTheOneRefusedWhereFailuresEndTheTransaction)
{
    ASSERT_TRUE(c->BeginTransaction());
    const TModoFallos todo(*c, TFalloSentencia::TerminaTransaccion);
    qsizetype fallida = -1;
    const TDbResult r = InsertarFilas(*c, QStringLiteral("MOVI"), {QStringLiteral("ID"), QStringLiteral("TXT")},
                                      {{10, QStringLiteral("A")}, {2, QStringLiteral("B")}}, fallida);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(fallida, 1);
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(Filas(), 5);
}
