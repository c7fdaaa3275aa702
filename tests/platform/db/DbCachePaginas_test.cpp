// A larger page cache for one long write: widened only upward, put back as
// it was, inside a transaction too; a server's buffers are not the
// connection's, so there nothing changes.
#include "platform/db/CachePaginasAmpliada.h"
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

qint64 DbTestCacheSize(TDbConnection& c)
{
    return c.Scalar(QStringLiteral("PRAGMA main.cache_size")).toLongLong();
}

} // namespace

TEST(DbCachePaginas, WidenedForALongWriteAndPutBackAsItWas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE T (N INTEGER)")).Ok());
    if (fwtest::UsingPostgres()) {
        EXPECT_TRUE(c->WidenPageCache(65536).isEmpty());
        c->RestorePageCache(QString());
        EXPECT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (N) VALUES (1)")).Ok());
        return;
    }
    const qint64 propia = DbTestCacheSize(*c);
    ASSERT_NE(propia, 0);
    ASSERT_TRUE(c->BeginTransaction());
    const QString anterior = c->WidenPageCache(65536);
    EXPECT_EQ(anterior, QString::number(propia));
    EXPECT_EQ(DbTestCacheSize(*c), -65536);
    // Already that large, or asked for less: nothing to put back.
    EXPECT_TRUE(c->WidenPageCache(1024).isEmpty());
    EXPECT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (N) VALUES (1)")).Ok());
    c->RestorePageCache(anterior);
    EXPECT_EQ(DbTestCacheSize(*c), propia);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    EXPECT_FALSE(c->LastError().IsError());
    // Nothing asked: nothing changed.
    EXPECT_TRUE(c->WidenPageCache(0).isEmpty());
    EXPECT_EQ(DbTestCacheSize(*c), propia);
}

TEST(DbCachePaginas, WidenedWhileALongReadStandsAndPutBackAfter)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE T (N INTEGER)")).Ok());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (N) VALUES (1), (2)")).Ok());
    const qint64 propia = fwtest::UsingPostgres() ? 0 : DbTestCacheSize(*c);
    {
        const TCachePaginasAmpliada cache(c.get(), 131072);
        if (!fwtest::UsingPostgres())
            EXPECT_EQ(DbTestCacheSize(*c), -131072);
        EXPECT_EQ(c->Scalar(QStringLiteral("SELECT SUM(N) FROM T")).toInt(), 3);
        // Nested and smaller: the outer one stands.
        {
            const TCachePaginasAmpliada menor(c.get(), 1024);
            if (!fwtest::UsingPostgres())
                EXPECT_EQ(DbTestCacheSize(*c), -131072);
        }
        if (!fwtest::UsingPostgres())
            EXPECT_EQ(DbTestCacheSize(*c), -131072);
    }
    if (!fwtest::UsingPostgres())
        EXPECT_EQ(DbTestCacheSize(*c), propia);
    EXPECT_FALSE(c->LastError().IsError());
    // Without a connection there is nothing to widen.
    const TCachePaginasAmpliada ninguna(nullptr, 131072);
}
