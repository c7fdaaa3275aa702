// A reading a user wrote runs where the connection cannot write: a write
// inside it fails on both engines, in or out of an open transaction, and
// the connection writes again once it has ended.
#include "platform/db/DbConnection.h"
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

int DbSoloLecturaFilas(TDbConnection& c)
{
    return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt();
}

} // namespace

TEST(DbSoloLectura, AWriteInsideAReadingFailsAndTheConnectionWritesAfterwards)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE T (A INTEGER)")).Ok());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (A) VALUES (1)")).Ok());
    for (const bool enTransaccion : {false, true}) {
        if (enTransaccion)
            ASSERT_TRUE(c->BeginTransaction());
        const int profundidad = c->TransactionDepth();
        TDbResult escritura;
        QVariant leido;
        EXPECT_TRUE(c->RunReadOnly([&] {
            leido = c->Scalar(QStringLiteral("SELECT COUNT(*) FROM T"));
            escritura = c->Exec(QStringLiteral("DELETE FROM T"));
            return true;
        }));
        EXPECT_EQ(leido.toInt(), 1);
        EXPECT_FALSE(escritura.Ok()) << enTransaccion;
        EXPECT_EQ(c->TransactionDepth(), profundidad);
        EXPECT_EQ(DbSoloLecturaFilas(*c), 1);
        ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (A) VALUES (2)")).Ok()) << enTransaccion;
        ASSERT_TRUE(c->Exec(QStringLiteral("DELETE FROM T WHERE A = 2")).Ok());
        if (enTransaccion)
            ASSERT_TRUE(c->Commit());
    }
    EXPECT_FALSE(c->InTransaction());
}
