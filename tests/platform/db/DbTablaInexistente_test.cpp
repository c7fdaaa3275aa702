// A missing table is told from the other failures of a statement by the
// engine's code and, where the code alone cannot say it, by the catalog,
// once the caller names the tables it meant; the wording of the engine's
// message never decides.
#include "tests/fixtures/TestDb.h"

#include <QSqlError>
#include <gtest/gtest.h>

using namespace fw::db;

namespace {

TEST(DbTablaInexistente, TheMessageTextDoesNotMakeAMissingTable)
{
    // What the embedded engine says for a missing table, given with its
    // generic code: without the catalog nothing tells it from any other
    // failure of the statement.
    const QSqlError e(QString(), QStringLiteral("no such table: ITEM"), QSqlError::StatementError, QStringLiteral("1"));
    const TDbError err = TDialect::Create(TDbEngine::SQLite)->Classify(e);
    EXPECT_EQ(err.Class, TDbErrorClass::Other);
    EXPECT_EQ(err.Code, "1");
}

TEST(DbTablaInexistente, OnlyATableAbsentFromTheCatalogIsMissing)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString logical = server.Unique("EMP");
    auto c = server.OpenDatabase(logical);
    const TDialect& d = c->Dialect();
    const TDbResult creada = c->Exec(QStringLiteral("CREATE TABLE ITEM (ID %1 NOT NULL PRIMARY KEY, NAME %2)")
                                         .arg(d.ColumnType(TColumnKind::Integer), d.ColumnType(TColumnKind::Text, 20)));
    ASSERT_TRUE(creada.Ok()) << creada.Error.Text.toStdString();

    struct Caso {
        QString sql;
        QStringList tables;
        TDbErrorClass cls;
    };
    const Caso casos[] = {
        // Failures of a statement on a table that is there.
        {"SELEC * FROM ITEM", {"ITEM"}, TDbErrorClass::Other},
        {"SELECT NOPE FROM ITEM", {"ITEM"}, TDbErrorClass::Other},
        {"SELECT NOPE FROM " + logical + ".ITEM", {logical + ".ITEM"}, TDbErrorClass::Other},
        {"SELECT NOPE FROM item", {"item"}, TDbErrorClass::Other},
        // A table that is not there, alone or beside one that is.
        {"SELECT * FROM NO_SUCH_TABLE", {"NO_SUCH_TABLE"}, TDbErrorClass::MissingTable},
        {"SELECT * FROM ITEM, NO_SUCH_TABLE", {"ITEM", "NO_SUCH_TABLE"}, TDbErrorClass::MissingTable},
        {"UPDATE " + logical + ".NO_SUCH_TABLE SET X = 1", {logical + ".NO_SUCH_TABLE"}, TDbErrorClass::MissingTable},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sql.toStdString());
        const TDbResult r = c->Exec(k.sql);
        ASSERT_FALSE(r.Ok());
        const TDbError told = c->ClassifyForTables(r.Error, k.tables);
        EXPECT_EQ(told.Class, k.cls) << r.Error.Text.toStdString();
        EXPECT_EQ(told.Code, r.Error.Code);
        EXPECT_EQ(told.Text, r.Error.Text);
        EXPECT_EQ(c->LastError().Class, k.cls);
    }

    // An error of another class is given back as it came.
    const TDbResult repetida = c->Exec("INSERT INTO ITEM (ID, NAME) VALUES (1, 'a'), (1, 'b')");
    ASSERT_EQ(repetida.Error.Class, TDbErrorClass::KeyViolation);
    EXPECT_EQ(c->ClassifyForTables(repetida.Error, {"NO_SUCH_TABLE"}).Class, TDbErrorClass::KeyViolation);
}

} // namespace
