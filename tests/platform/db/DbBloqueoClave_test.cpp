// The lock of one key held to the end of the transaction: refused outside
// one; on the server a second connection asking for the same key waits
// until the first ends, and a cycle of two is ended by the server as a
// conflict.
#include "tests/fixtures/TestDb.h"

#include "platform/db/PlanesTransaccion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace fw::db;

namespace {

TEST(DbBloqueoClave, NeedsAnOpenTransaction)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer srv;
    auto c = srv.OpenDatabase(srv.Unique(QStringLiteral("BLOQUEO")));
    EXPECT_EQ(c->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("A")).Error.Class,
              TDbErrorClass::Other);
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_TRUE(c->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("A")).Ok());
    // Taken again by its holder, nested or not, it is granted at once.
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_TRUE(c->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("a")).Ok());
    EXPECT_TRUE(c->Commit());
    EXPECT_TRUE(c->Commit());
}

// A key the transaction holds is not asked of the server again; a level
// rolled back gives back what it took, and so does the transaction's end.
TEST(DbBloqueoClave, AKeyHeldIsNotAskedAgainUntilItsLevelEnds)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "SQLite takes no lock per key";
    fwtest::TestServer srv;
    auto c = srv.OpenDatabase(srv.Unique(QStringLiteral("BLOQUEO")));
    // 1 when the server was asked, 0 when not.
    const auto intercambios = [&](const char* Clave) {
        const qint64 antes = c->RoundTrips();
        EXPECT_TRUE(c->LockKeyInTransaction(QStringLiteral("ASIENTO"), QLatin1String(Clave)).Ok());
        return c->RoundTrips() > antes ? 1 : 0;
    };
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(intercambios("2025"), 1);
    EXPECT_EQ(intercambios("2025"), 0);
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(intercambios("2025"), 0);
    EXPECT_EQ(intercambios("2026"), 1);
    EXPECT_EQ(intercambios("2026"), 0);
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(intercambios("2026"), 1);
    // Released into its parent, a level's key stays held.
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(intercambios("2027"), 1);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(intercambios("2027"), 0);
    ASSERT_TRUE(c->Commit());
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(intercambios("2025"), 1);
    ASSERT_TRUE(c->Rollback());
}

// Statements planned for their values last as long as the transaction (or
// the level) that asked.
TEST(DbBloqueoClave, StatementsArePlannedForTheirValuesUntilTheTransactionEnds)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer srv;
    auto c = srv.OpenDatabase(srv.Unique(QStringLiteral("PLANES")));
    EXPECT_FALSE(PlanificarPorValoresEnTransaccion(*c));
    const auto modo = [&] {
        return fwtest::UsingPostgres() ? c->Scalar(QStringLiteral("SELECT current_setting('plan_cache_mode')")).toString()
                                       : QStringLiteral("-");
    };
    const QString inicial = fwtest::UsingPostgres() ? QStringLiteral("auto") : QStringLiteral("-");
    const QString porValores = fwtest::UsingPostgres() ? QStringLiteral("force_custom_plan") : QStringLiteral("-");
    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_TRUE(PlanificarPorValoresEnTransaccion(*c));
    EXPECT_EQ(modo(), porValores);
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(modo(), inicial);
    EXPECT_TRUE(PlanificarPorValoresEnTransaccion(*c));
    EXPECT_EQ(modo(), porValores);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(modo(), inicial);
}

TEST(DbBloqueoClave, TheSameKeyWaitsForTheHolderAndACycleIsAConflict)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "SQLite holds the whole file from BEGIN IMMEDIATE";
    fwtest::TestServer srv;
    const QString logica = srv.Unique(QStringLiteral("BLOQUEO"));
    auto a = srv.OpenDatabase(logica);
    auto b = srv.OpenDatabase(logica);
    ASSERT_TRUE(a->BeginTransaction());
    ASSERT_TRUE(a->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("X")).Ok());
    std::atomic<bool> concedido = false;
    std::thread espera([&] {
        TDbConnection c(srv.Config(), logica);
        ASSERT_TRUE(c.Open());
        ASSERT_TRUE(c.BeginTransaction());
        // Case does not make another key.
        EXPECT_TRUE(c.LockKeyInTransaction(QStringLiteral("movimto"), QStringLiteral("x")).Ok());
        concedido = true;
        c.Rollback();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(concedido);
    a->Commit();
    espera.join();
    EXPECT_TRUE(concedido);

    // X then Y against Y then X: one of the two is refused as a conflict.
    ASSERT_TRUE(a->BeginTransaction());
    ASSERT_TRUE(b->BeginTransaction());
    ASSERT_TRUE(a->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("X")).Ok());
    ASSERT_TRUE(b->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("Y")).Ok());
    TDbResult ra;
    // Each refused side ends its transaction at once, as a document's owner
    // does, so that the other can go on.
    std::thread primero([&] {
        ra = a->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("Y"));
        if (!ra.Ok())
            a->Rollback();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const TDbResult rb = b->LockKeyInTransaction(QStringLiteral("MOVIMTO"), QStringLiteral("X"));
    if (!rb.Ok())
        b->Rollback();
    primero.join();
    EXPECT_NE(ra.Ok(), rb.Ok());
    EXPECT_EQ((ra.Ok() ? rb : ra).Error.Class, TDbErrorClass::Conflict);
    if (a->InTransaction())
        a->Rollback();
    if (b->InTransaction())
        b->Rollback();
}

} // namespace
