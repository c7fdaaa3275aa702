// The test databases: every test server has one of its own, made alike
// (text comparing without case), whatever was made in another before it.
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

QStringList ServidorPruebaColumna(TDbConnection& c, const QString& sql)
{
    QStringList values;
    TDbError err;
    auto q = c.Select(sql, {}, &err);
    EXPECT_TRUE(q) << err.Text.toStdString() << " -- " << sql.toStdString();
    while (q && q->next())
        values << q->value(0).toString();
    return values;
}

} // namespace

TEST(ServidorPruebas, CadaServidorTieneSuBaseIgualYAparte)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QString anterior;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        SCOPED_TRACE(vuelta);
        fwtest::TestServer server;
        auto c = server.OpenDatabase(QStringLiteral("GENERAL"));
        if (fwtest::UsingPostgres()) {
            EXPECT_NE(server.Config().ServerDatabase, anterior);
            anterior = server.Config().ServerDatabase;
        }
        // Nothing of the servers before: the table is new each time.
        const TDbResult r = c->Exec(
            QStringLiteral("CREATE TABLE GENERAL.NOTA (Texto %1)").arg(c->Dialect().ColumnType(TColumnKind::Text, 20)));
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
        ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO GENERAL.NOTA (Texto) VALUES ('b'), ('B'), ('a'), ('c')")).Ok());
        EXPECT_EQ(ServidorPruebaColumna(*c, QStringLiteral("SELECT COUNT(*) FROM GENERAL.NOTA WHERE Texto = 'b'")),
                  QStringList{"2"});
        EXPECT_EQ(ServidorPruebaColumna(*c, QStringLiteral("SELECT DISTINCT Texto FROM GENERAL.NOTA "
                                                           "WHERE Texto <> 'b' ORDER BY Texto")),
                  (QStringList{"a", "c"}));
    }
}
