// Connections, logical databases, statements, errors and transactions, on
// the engine of the run (SQLite files, or schemas of the test cluster).
#include "tests/fixtures/TestDb.h"

#include "platform/db/EscriturasPendientes.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

using namespace fw::db;

namespace {

// Gives the first column of each row as text. A failed Select is reported but does not stop the
// test: the null query skips the loop and an empty list comes back, so the caller's comparison
// fails as well. The query ends on return, so nothing stays open for the next statement.
QStringList DbTestColumn(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    QStringList values;
    TDbError err;
    auto q = c.Select(sql, params, &err);
    EXPECT_TRUE(q) << err.Text.toStdString() << " -- " << sql.toStdString();
    while (q && q->next())
        values << q->value(0).toString();
    return values;
}

// The ASSERT needs a function that returns void, and on failure it leaves only this helper: the
// test that called it goes on with the failure recorded.
void DbTestExec(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    const TDbResult r = c.Exec(sql, params);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

// The constraints matter to the callers: ID is the key, NAME refuses NULL and CODE accepts it, so
// a test can break one rule at a time. The lengths and text types come from the dialect, because
// each engine spells them its own way.
QString DbTestKeyTable(TDbConnection& c)
{
    return QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, CODE %1, NAME %2 NOT NULL)")
        .arg(c.Dialect().ColumnType(TColumnKind::Text, 10), c.Dialect().ColumnType(TColumnKind::Text, 40));
}

} // namespace

TEST(DbConnection, OpensOnlyExistingLogicalDatabases)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString emp = server.Unique("Emp");
    // The name goes in lower case and must come back as Unique gave it, so names that differ only
    // in case are one logical database.
    TDbConnection c(server.Config(), emp.toLower());
    EXPECT_EQ(c.LogicalDatabase(), emp);
    EXPECT_FALSE(c.DatabaseExists(emp));
    // Open does not create what it fails to find. CreateDatabase is then called on this same
    // connection, so it has to work while the connection is not open.
    EXPECT_FALSE(c.Open());
    EXPECT_EQ(c.LastError().Class, TDbErrorClass::MissingDatabase);

    ASSERT_TRUE(c.CreateDatabase(emp)) << c.LastError().Text.toStdString();
    EXPECT_TRUE(c.CreateDatabase(emp)); // already there: nothing to do
    EXPECT_TRUE(c.DatabaseExists(emp.toLower()));
    ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
    EXPECT_TRUE(c.IsOpen());
    EXPECT_TRUE(c.Databases().contains(emp));
    if (!fwtest::UsingPostgres())
        EXPECT_TRUE(QFileInfo::exists(QDir(server.Config().DataFolder).filePath(emp + ".db")));

    EXPECT_FALSE(c.DropDatabase(emp)) << "its own database stays";
    const QString other = server.Unique("Other");
    ASSERT_TRUE(c.CreateDatabase(other));
    // Attached first, so that the drop has to deal with a database this connection is using;
    // afterwards the name must be gone from the attached list too, and attaching it again fails as
    // missing.
    ASSERT_TRUE(c.Attach(other));
    EXPECT_TRUE(c.DropDatabase(other)) << c.LastError().Text.toStdString();
    EXPECT_FALSE(c.DatabaseExists(other));
    EXPECT_FALSE(c.AttachedDatabases().contains(other));
    EXPECT_FALSE(c.Attach(other));
    EXPECT_EQ(c.LastError().Class, TDbErrorClass::MissingDatabase);

    // Logical names are put straight into SQL text, as in "%1.USUARIO", and cannot be bound as
    // parameters there, so a name with a semicolon or a space is refused before it reaches a
    // statement.
    EXPECT_FALSE(TDbConnection::IsValidLogicalName("EMP; DROP"));
    EXPECT_FALSE(c.CreateDatabase("EMP; DROP"));
}

// An open that finds its database missing leaves its session to the next
// open of the thread (PostgreSQL); the server may end that session meanwhile,
// and what comes next still creates and opens the database.
TEST(DbConnection, AMissingDatabaseIsCreatedAndOpenedAfterItsSessionWasEnded)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString emp = server.Unique("Falta");
    // On PostgreSQL a session of the same user, opened first, that ends
    // every other session of the database.
    std::unique_ptr<TDbConnection> otra;
    if (fwtest::UsingPostgres()) {
        otra = std::make_unique<TDbConnection>(server.Config(), QString());
        ASSERT_TRUE(otra->Open());
    }
    TDbConnection c(server.Config(), emp);
    ASSERT_FALSE(c.Open());
    EXPECT_EQ(c.LastError().Class, TDbErrorClass::MissingDatabase);
    if (fwtest::UsingPostgres()) {
        const QString otras =
            QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE datname = current_database() "
                           "AND pid <> pg_catalog.pg_backend_pid() AND usename = current_user");
        // Run through DbTestColumn because the function is called from a SELECT that returns rows;
        // the values are of no interest. The filter spares the session that is asking and keeps to
        // those of its own user.
        DbTestColumn(*otra,
                     QStringLiteral("SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_catalog.pg_backend_pid() "
                                    "AND usename = current_user"));
        // Terminating only signals the other sessions, which end a little later, so the count is
        // polled: 250 waits of 20 ms, some 5 seconds at most. The check after the loop tells a
        // timeout from success.
        for (int i = 0; i < 250 && DbTestColumn(*otra, otras).value(0) != "0"; ++i)
            QThread::msleep(20);
        EXPECT_EQ(DbTestColumn(*otra, otras), QStringList{"0"});
    }
    // The connection may still hold the session that was just ended, so creating and then opening
    // must both get past a dead session without the caller doing anything about it.
    ASSERT_TRUE(c.CreateDatabase(emp)) << c.LastError().Text.toStdString();
    ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
    EXPECT_TRUE(c.DatabaseExists(emp));
    DbTestExec(c, DbTestKeyTable(c));
}

TEST(DbConnection, CrossDatabaseNamesResolveOnBothEngines)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString gen = server.Unique("GENERAL");
    const QString emp = server.Unique("EMP");
    auto general = server.OpenDatabase(gen);
    DbTestExec(*general, QStringLiteral("CREATE TABLE USUARIO (CODIGO %1 PRIMARY KEY)")
                             .arg(general->Dialect().ColumnType(TColumnKind::Text, 10)));
    DbTestExec(*general, "INSERT INTO USUARIO (CODIGO) VALUES (?)", {QStringLiteral("ana")});

    // Set between the two opens on purpose: `general` was opened without it, and only a connection
    // opened from here on attaches GENERAL by itself.
    server.Config().AttachAlways = {gen};
    auto company = server.OpenDatabase(emp);
    EXPECT_EQ(company->AttachedDatabases(), QStringList{gen});
    DbTestExec(*company, DbTestKeyTable(*company));
    // Unqualified names are the connection's own database.
    EXPECT_TRUE(company->Dialect().TableExists(*company, emp, "item"));
    // ITEM was made with an unqualified name, so it must be in the company's database and not in
    // the attached one.
    EXPECT_FALSE(company->Dialect().TableExists(*company, gen, "ITEM"));
    EXPECT_EQ(DbTestColumn(*company, QStringLiteral("SELECT CODIGO FROM %1.USUARIO").arg(gen)), QStringList{"ana"});
    // The own name qualifies too, as on the server.
    EXPECT_EQ(DbTestColumn(*company, QStringLiteral("SELECT COUNT(*) FROM %1.ITEM").arg(emp)), QStringList{"0"});

    // One transaction across both databases commits both rows.
    ASSERT_TRUE(company->BeginTransaction());
    DbTestExec(*company, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {1, "A1", "uno"});
    DbTestExec(*company, QStringLiteral("INSERT INTO %1.USUARIO (CODIGO) VALUES (?)").arg(gen), {"luis"});
    // The rows are checked through `general`, a separate connection that sees the new user only if
    // the commit reached its database too.
    ASSERT_TRUE(company->Commit()) << company->LastError().Text.toStdString();
    EXPECT_EQ(DbTestColumn(*general, "SELECT CODIGO FROM USUARIO ORDER BY CODIGO"), (QStringList{"ana", "luis"}));
}

TEST(DbConnection, ErrorsAreToldApartByCode)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(*c, DbTestKeyTable(*c));
    DbTestExec(*c, "CREATE UNIQUE INDEX ITEM_CODE ON ITEM (CODE)");
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (1, 'A', 'uno')");
    const bool pg = fwtest::UsingPostgres();

    // A missing table is told once the tables the statement meant are
    // known (SQLite gives only its generic code for it).
    struct Case {
        // Each statement fails without changing anything, so it can be run twice, by Exec and then
        // by Select, and fail alike both times.
        const char* sql;
        TDbErrorClass cls;
        const char* sqliteCode;
        const char* pgCode;
        // Empty when the engine's code alone decides the class; otherwise the tables as the
        // statement names them, qualifier included, for ClassifyForTables.
        QStringList tables;
    };
    // The second row uses a new ID, so only the index on CODE can refuse it: 'a' collides with the
    // 'A' stored, since text keys compare without case. SQLite gives different codes for the
    // primary key and the unique index while PostgreSQL gives 23505 for both, and all of them must
    // end as KeyViolation.
    const Case cases[] = {
        {"INSERT INTO ITEM (ID, CODE, NAME) VALUES (1, 'B', 'dos')", TDbErrorClass::KeyViolation, "1555", "23505", {}},
        {"INSERT INTO ITEM (ID, CODE, NAME) VALUES (2, 'a', 'dos')", TDbErrorClass::KeyViolation, "2067", "23505", {}},
        {"INSERT INTO ITEM (ID, CODE) VALUES (3, 'C')", TDbErrorClass::ConstraintOther, "1299", "23502", {}},
        {"SELECT * FROM NO_SUCH_TABLE", TDbErrorClass::MissingTable, "1", "42P01", {"NO_SUCH_TABLE"}},
        {"SELECT * FROM NO_SUCH_DB.ITEM", TDbErrorClass::MissingTable, "1", "42P01", {"NO_SUCH_DB.ITEM"}},
    };
    for (const Case& k : cases) {
        // Passes the error through as it is when no tables are listed, and otherwise asks the
        // connection to classify it again knowing them.
        auto told = [&](const TDbError& e) { return k.tables.isEmpty() ? e : c->ClassifyForTables(e, k.tables); };
        const TDbResult r = c->Exec(k.sql);
        EXPECT_EQ(told(r.Error).Class, k.cls) << k.sql << " -- " << r.Error.Text.toStdString();
        EXPECT_EQ(r.Error.Code, QString(pg ? k.pgCode : k.sqliteCode)) << k.sql;
        // Has to come after told(): for a missing table on SQLite the first class rests on a
        // generic code, and the connection's last error is expected to carry the class found by
        // ClassifyForTables.
        EXPECT_EQ(c->LastError().Class, k.cls);
        TDbError viaSelect;
        EXPECT_FALSE(c->Select(k.sql, {}, &viaSelect));
        EXPECT_EQ(told(viaSelect).Class, k.cls) << k.sql;
    }
    if (pg) {
        // Creating in a logical database that is not there: no such schema.
        const TDbResult r = c->Exec("CREATE TABLE NO_SUCH_DB.ITEM (ID INTEGER)");
        EXPECT_EQ(r.Error.Class, TDbErrorClass::MissingDatabase) << r.Error.Text.toStdString();
        EXPECT_EQ(r.Error.Code, "3F000");
    }
    // A statement that succeeds clears the error left by the ones before it, so LastError speaks
    // of the latest statement only.
    EXPECT_TRUE(c->Exec("SELECT 1").Ok());
    EXPECT_FALSE(c->LastError().IsError());

    // Two writers on one database: the second one meets the first one's lock.
    server.Config().BusyTimeoutMs = 50;
    auto first = server.OpenDatabase(c->LogicalDatabase());
    auto second = server.OpenDatabase(c->LogicalDatabase());
    ASSERT_TRUE(first->BeginTransaction());
    DbTestExec(*first, "UPDATE ITEM SET NAME = 'uno bis' WHERE ID = 1");
    // The engines lock at different moments. On PostgreSQL both transactions open and the clash is
    // over the updated row, where NOWAIT turns the wait into an error. On SQLite there is one
    // writer for the whole file and the second BeginTransaction itself must fail, leaving no level
    // open that would need a rollback.
    if (pg) {
        ASSERT_TRUE(second->BeginTransaction());
        const TDbResult r = second->Exec("SELECT * FROM ITEM WHERE ID = 1 FOR UPDATE NOWAIT");
        EXPECT_EQ(r.Error.Class, TDbErrorClass::Conflict) << r.Error.Text.toStdString();
        EXPECT_EQ(r.Error.Code, "55P03");
        EXPECT_TRUE(second->Rollback());
    } else {
        EXPECT_FALSE(second->BeginTransaction());
        EXPECT_EQ(second->LastError().Class, TDbErrorClass::Conflict) << second->LastError().Text.toStdString();
        EXPECT_EQ(second->LastError().Code, "5");
        EXPECT_FALSE(second->InTransaction());
    }
    EXPECT_TRUE(first->Commit());
}

TEST(DbConnection, UnreachableServerIsConnectionFailed)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    TDbServerConfig config = server.Config();
    // A recognisable password, so that the check on the error text below can tell whether it leaks
    // into what the user or a log would see.
    config.Password = "s3cr3t-never-shown";
    const QString emp = server.Unique("EMP");
    if (fwtest::UsingPostgres()) {
        config.Port = 1; // nothing listens there
    } else {
        // A folder where the file should be cannot be opened as a database.
        ASSERT_TRUE(QDir(config.DataFolder).mkpath(emp + ".db"));
    }
    TDbConnection c(config, emp);
    EXPECT_FALSE(c.Open());
    EXPECT_EQ(c.LastError().Class, TDbErrorClass::ConnectionFailed) << c.LastError().Text.toStdString();
    EXPECT_FALSE(c.LastError().Text.contains("s3cr3t"));
    EXPECT_FALSE(c.IsOpen());
    // A statement on a connection that never opened comes back as an error result.
    EXPECT_FALSE(c.Exec("SELECT 1").Ok());
}

TEST(DbConnection, FailedStatementDoesNotPoisonTransaction)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(*c, DbTestKeyTable(*c));
    ASSERT_TRUE(c->BeginTransaction());
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {1, "A", "uno"});
    // PostgreSQL refuses every further statement of a transaction once one has failed, until it
    // goes back to a savepoint. The insert of ID 2 below therefore works only if the connection
    // undoes the failed statement alone and keeps row 1.
    EXPECT_EQ(c->Exec("INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {1, "B", "otra vez"}).Error.Class,
              TDbErrorClass::KeyViolation);
    TDbError err;
    EXPECT_FALSE(c->Select("SELECT * FROM NO_SUCH_TABLE", {}, &err));
    EXPECT_EQ(c->ClassifyForTables(err, {"NO_SUCH_TABLE"}).Class, TDbErrorClass::MissingTable);
    const TDbResult r = c->Exec("INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {2, "B", "dos"});
    EXPECT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    EXPECT_EQ(r.RowsAffected, 1);
    EXPECT_EQ(DbTestColumn(*c, "SELECT COUNT(*) FROM ITEM"), QStringList{"2"});
    // A query still being read while other statements run keeps its rows.
    auto rows = c->Select("SELECT ID FROM ITEM ORDER BY ID");
    ASSERT_TRUE(rows);
    ASSERT_TRUE(rows->next());
    // The query is open on its first row while one statement succeeds and another fails and is
    // undone; neither may disturb it. Reading stops at ID 2, so the test does not settle whether
    // the new row 3 would show up.
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {3, "C", "tres"});
    EXPECT_FALSE(c->Exec("DELETE FROM NO_SUCH_TABLE").Ok());
    EXPECT_EQ(rows->value(0).toInt(), 1);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toInt(), 2);
    // Ends the open query before the delete and the commit, so that no statement is still reading
    // when the transaction closes.
    rows.reset();
    DbTestExec(*c, "DELETE FROM ITEM WHERE ID = 3");
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(DbTestColumn(*c, "SELECT NAME FROM ITEM ORDER BY ID"), (QStringList{"uno", "dos"}));
    // Outside any transaction now, and it touches both remaining rows, hence 2 affected.
    const TDbResult upd = c->Exec("UPDATE ITEM SET NAME = NAME || ?", {"!"});
    EXPECT_EQ(upd.RowsAffected, 2);
}

TEST(DbConnection, NestedTransactionsRollBackToTheirSavepoint)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(*c, DbTestKeyTable(*c));
    // With no transaction open, both calls return false instead of passing as done.
    EXPECT_FALSE(c->Commit());
    EXPECT_FALSE(c->Rollback());

    // Row 1 is written at depth 1, row 2 at depth 2 and row 3 at depth 3. Committing the third
    // level makes it part of the second, whose rollback takes rows 2 and 3 together and leaves
    // depth 1. Row 4 then joins row 1, and only the last commit makes them permanent: 1 and 4
    // remain.
    ASSERT_TRUE(c->BeginTransaction());
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (1, 'A', 'uno')");
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(c->TransactionDepth(), 2);
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (2, 'B', 'dos')");
    ASSERT_TRUE(c->BeginTransaction());
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (3, 'C', 'tres')");
    ASSERT_TRUE(c->Commit()); // the third joins the second level
    ASSERT_TRUE(c->Rollback()); // and goes with it
    EXPECT_EQ(c->TransactionDepth(), 1);
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (4, 'D', 'cuatro')");
    ASSERT_TRUE(c->Commit());
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(DbTestColumn(*c, "SELECT ID FROM ITEM ORDER BY ID"), (QStringList{"1", "4"}));

    ASSERT_TRUE(c->BeginTransaction());
    DbTestExec(*c, "DELETE FROM ITEM");
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(DbTestColumn(*c, "SELECT COUNT(*) FROM ITEM"), QStringList{"2"});
}

// What a caller holds back within a level is written before the level ends
// or a level opens inside it, and goes with the level rolled back; a write
// that fails fails the commit, which leaves the transaction open.
TEST(DbConnection, PendingWritesAreWrittenBeforeTheirLevelEnds)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(*c, DbTestKeyTable(*c));
    // Only its address is used, as the key that ties held writes to their owner;
    // OlvidarEscrituraPendiente finds them by the same address.
    const int dueno = 0;
    int escritas = 0, descartadas = 0;
    // Holds back one insert as a pair of callbacks: the first writes it and says whether that
    // worked, the second runs when it is discarded. Id and Tabla are captured by value because the
    // callbacks run after this lambda has returned; the connection and the counters outlive them
    // and go by reference.
    const auto guardar = [&](int Id, const QString& Tabla) {
        GuardarEscrituraPendiente(*c, &dueno, {[&c, &escritas, Id, Tabla] {
                                          ++escritas;
                                          return c->Exec(QStringLiteral("INSERT INTO ") + Tabla
                                                             + QStringLiteral(" (ID, CODE, NAME) VALUES (?, ?, 'x')"),
                                                         {Id, QString::number(Id)})
                                              .Ok();
                                      },
                                                [&descartadas] { ++descartadas; }});
    };
    ASSERT_TRUE(c->BeginTransaction());
    guardar(1, QStringLiteral("ITEM"));
    // Opening the inner level writes row 1 first, at the outer level. If it were written later,
    // inside the inner level, the rollback below would take it away.
    ASSERT_TRUE(c->BeginTransaction());
    EXPECT_EQ(escritas, 1);
    guardar(2, QStringLiteral("ITEM"));
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(descartadas, 1);
    // Row 3 is written when the next level opens and row 4 when that level commits, which with row
    // 1 makes 3 writes. Row 2 was discarded without being tried.
    guardar(3, QStringLiteral("ITEM"));
    ASSERT_TRUE(c->BeginTransaction());
    guardar(4, QStringLiteral("ITEM"));
    ASSERT_TRUE(c->Commit()); // written within the level it joins
    EXPECT_EQ(escritas, 3);
    guardar(5, QStringLiteral("ITEM"));
    // Forgetting runs neither callback: row 5 adds nothing to the 4 writes counted after the
    // commit, and the discards reach 2 at the end with rows 2 and 7 alone.
    OlvidarEscrituraPendiente(*c, &dueno);
    guardar(6, QStringLiteral("ITEM"));
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(escritas, 4);
    EXPECT_EQ(DbTestColumn(*c, "SELECT ID FROM ITEM ORDER BY ID"), (QStringList{"1", "3", "4", "6"}));

    ASSERT_TRUE(c->BeginTransaction());
    // The table does not exist, so the write held back fails only when Commit tries it. The
    // transaction stays open, and the caller must roll it back, which discards the write.
    guardar(7, QStringLiteral("NO_EXISTE"));
    EXPECT_FALSE(c->Commit());
    EXPECT_TRUE(c->LastError().IsError());
    EXPECT_TRUE(c->InTransaction());
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(descartadas, 2);
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(DbTestColumn(*c, "SELECT COUNT(*) FROM ITEM"), QStringList{"4"});
}

TEST(DbConnection, TextKeysCompareWithoutCaseAndOrderByCodePoint)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(
        *c, QStringLiteral("CREATE TABLE K (CODE %1 PRIMARY KEY)").arg(c->Dialect().ColumnType(TColumnKind::Text, 10)));
    // Put in out of order, so that the order read back comes from the sort and not from the
    // insertion.
    for (const char* code : {"zzzz", "B", "a", "1", "_x", "Ñu", "bb"})
        DbTestExec(*c, "INSERT INTO K (CODE) VALUES (?)", {QString::fromUtf8(code)});

    // The order shows that case is folded to lower: "_" lies between "Z" and "a", so folding to
    // upper would put "_x" after the letters. "Ñu" comes last because its code point is beyond
    // "z", not beside N as a dictionary would have it.
    EXPECT_EQ(DbTestColumn(*c, "SELECT CODE FROM K ORDER BY CODE"),
              (QStringList{"1", "_x", "a", "B", "bb", "zzzz", "Ñu"}));
    EXPECT_EQ(DbTestColumn(*c, "SELECT CODE FROM K WHERE CODE = ?", {"A"}), QStringList{"a"});
    // Both ends are included and compared without case, so "A" takes in "a"; "1" and "_x" fall
    // below the range and "Ñu" above it.
    EXPECT_EQ(DbTestColumn(*c, "SELECT CODE FROM K WHERE CODE BETWEEN ? AND ? ORDER BY CODE", {"A", "zzzz"}),
              (QStringList{"a", "B", "bb", "zzzz"}));
    // "B" equals the bound "b" and is left out, while the longer "bb" is greater.
    EXPECT_EQ(DbTestColumn(*c, "SELECT CODE FROM K WHERE CODE > ? ORDER BY CODE", {"b"}),
              (QStringList{"bb", "zzzz", "Ñu"}));
    EXPECT_EQ(c->Exec("INSERT INTO K (CODE) VALUES (?)", {"ZZZZ"}).Error.Class, TDbErrorClass::KeyViolation);
}

TEST(DbConnection, QuotesSurviveBindingAndLiterals)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    DbTestExec(*c, DbTestKeyTable(*c));
    EXPECT_EQ(TDialect::QuoteText("O'Brien"), "'O''Brien'");
    // Each quote is doubled and the whole is wrapped in two more: 2 quotes become 4, and 6 with
    // the outer pair.
    EXPECT_EQ(TDialect::QuoteText("''"), "''''''");
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (?, ?, ?)", {1, "Q", "O'Brien"});
    // The question mark is inside the literal and no values are passed, so it must be stored as
    // text and not taken for a placeholder.
    DbTestExec(*c, "INSERT INTO ITEM (ID, CODE, NAME) VALUES (2, 'R', " + TDialect::QuoteText("D'Arcy ?") + ")");
    EXPECT_EQ(DbTestColumn(*c, "SELECT ID FROM ITEM WHERE NAME = " + TDialect::QuoteText("o'brien")), QStringList{"1"});
    // A named placeholder takes its value from the list by position, like a question mark.
    EXPECT_EQ(DbTestColumn(*c, "SELECT NAME FROM ITEM WHERE ID = :id", {2}), QStringList{"D'Arcy ?"});
    // The clause is joined directly to "ID", so LimitClause has to bring its own leading space.
    EXPECT_EQ(c->Scalar("SELECT NAME FROM ITEM ORDER BY ID" + c->Dialect().LimitClause(1)).toString(), "O'Brien");
}

TEST(DbConnection, ServerNowIsTheClockOfToday)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const QDateTime now = c->ServerNow();
    ASSERT_TRUE(now.isValid()) << c->LastError().Text.toStdString();
    // The server's time is given in whole seconds.
    EXPECT_EQ(now.time().msec(), 0);
    // The difference has a sign, hence qAbs; up to five minutes are allowed because the server's
    // clock may not be this machine's.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 300);
}

// ReadRows hands over the very values Select gives, for every storage kind,
// with bound values, on statements run again; a failure is classified.
TEST(DbConnection, ReadRowsGivesWhatSelectGives)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const TDialect& d = c->Dialect();
    DbTestExec(*c, QStringLiteral("CREATE TABLE VALORES (ID %1 NOT NULL PRIMARY KEY, TXT %2, IMP %3, DAT %4)")
                       .arg(d.ColumnType(TColumnKind::Integer), d.ColumnType(TColumnKind::Text, 20),
                            d.ColumnType(TColumnKind::Decimal, 12, 2), d.ColumnType(TColumnKind::Blob)));
    // Three rows cover the cases: one with a value of every kind, including non-ASCII text and
    // quotes that must come back exactly as bound; one all NULL but for its key; and one with an
    // empty text, a whole number in the decimal column and DAT left out.
    DbTestExec(*c, "INSERT INTO VALORES (ID, TXT, IMP, DAT) VALUES (?, ?, ?, ?)",
               {1, QStringLiteral("ñandú ''x''"), 12.5, QByteArray("\x01\x02", 2)});
    DbTestExec(*c, "INSERT INTO VALORES (ID, TXT, IMP, DAT) VALUES (?, ?, ?, ?)",
               {2, QVariant(), QVariant(), QVariant()});
    DbTestExec(*c, "INSERT INTO VALORES (ID, TXT, IMP) VALUES (?, ?, ?)", {3, QStringLiteral(""), 7});
    const QString sql = QStringLiteral("SELECT ID, TXT, IMP, DAT FROM VALORES WHERE ID >= ? ORDER BY ID");
    // The same SQL runs with 1, 2 and 1 again, so a value or a position left over from the run
    // before would show as wrong rows.
    for (const qlonglong desde : {1LL, 2LL, 1LL}) {
        QList<QVariantList> esperadas;
        auto q = c->Select(sql, {desde});
        ASSERT_TRUE(q);
        while (q->next())
            esperadas << QVariantList{q->value(0), q->value(1), q->value(2), q->value(3)};
        QList<QVariantList> leidas;
        TDbError err;
        ASSERT_TRUE(c->ReadRows(
            sql, {desde}, 4,
            [&](const QVariant* v) {
                // The callback gets a bare pointer to the four values of the row, so they are
                // copied out to be compared after the read.
                leidas << QVariantList{v[0], v[1], v[2], v[3]};
            },
            &err))
            << err.Text.toStdString();
        ASSERT_EQ(leidas.size(), esperadas.size()) << desde;
        // Fixed counts, 3 rows from ID 1 and 2 from ID 2, so that two reads that are both empty
        // cannot pass as equal.
        ASSERT_EQ(leidas.size(), desde == 1 ? 3 : 2);
        for (int f = 0; f < leidas.size(); ++f)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(leidas[f][i].isNull(), esperadas[f][i].isNull()) << f << "," << i;
                EXPECT_EQ(leidas[f][i].typeId(), esperadas[f][i].typeId()) << f << "," << i;
                EXPECT_EQ(leidas[f][i], esperadas[f][i]) << f << "," << i;
                // A null QString compares equal to an empty one, so the comparison above cannot
                // tell them apart and the null state of the string is checked on its own.
                if (leidas[f][i].typeId() == QMetaType::QString)
                    EXPECT_EQ(leidas[f][i].toString().isNull(), esperadas[f][i].toString().isNull()) << f << "," << i;
            }
    }
    // The statement kept does not hold the file: another connection writes.
    auto otra = server.OpenDatabase(c->LogicalDatabase());
    DbTestExec(*otra, "INSERT INTO VALORES (ID) VALUES (4)");

    TDbError err;
    EXPECT_FALSE(c->ReadRows(
        "SELECT * FROM NO_SUCH_TABLE", {}, 1, [](const QVariant*) {}, &err));
    EXPECT_EQ(c->ClassifyForTables(err, {"NO_SUCH_TABLE"}).Class, TDbErrorClass::MissingTable)
        << err.Text.toStdString();
    // The last error also holds the class found with the table's name, as the returned one does.
    EXPECT_EQ(c->LastError().Class, TDbErrorClass::MissingTable);
}

// The catalog kept by the connection follows every change of the schema,
// made on this connection or another, and none made inside a transaction
// that was rolled back.
TEST(DbConnection, TableCatalogFollowsSchemaChanges)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    auto otra = server.OpenDatabase(c->LogicalDatabase());
    const QString base = c->LogicalDatabase();
    // Names are put in upper case because the engines do not report unquoted names in the same
    // case.
    auto nombres = [](const TTableCatalog& k) {
        QStringList n;
        for (const TColumnInfo& col : k.Columns)
            n << col.Name.toUpper();
        return n;
    };
    // A table that is not there gives an empty catalog. That answer must not outlive the CREATE
    // TABLE that another connection runs next.
    EXPECT_TRUE(c->TableCatalog(base, "ITEM").Columns.isEmpty());
    DbTestExec(*otra, DbTestKeyTable(*otra));
    TTableCatalog k = c->TableCatalog(base, "ITEM");
    EXPECT_EQ(nombres(k), QStringList({"ID", "CODE", "NAME"}));
    ASSERT_FALSE(k.Indexes.isEmpty());
    EXPECT_TRUE(k.Indexes.first().Primary);
    EXPECT_EQ(nombres(c->TableCatalog(base, "item")), nombres(k)) << "asked again";

    DbTestExec(
        *otra,
        QStringLiteral("ALTER TABLE ITEM ADD COLUMN EXTRA %1").arg(otra->Dialect().ColumnType(TColumnKind::Integer)));
    EXPECT_EQ(nombres(c->TableCatalog(base, "ITEM")), QStringList({"ID", "CODE", "NAME", "EXTRA"}));

    // Same name, different table: a catalog kept by name alone would still give the old columns
    // and the old key.
    DbTestExec(*otra, "DROP TABLE ITEM");
    DbTestExec(*otra, QStringLiteral("CREATE TABLE ITEM (CLAVE %1 NOT NULL PRIMARY KEY)")
                          .arg(otra->Dialect().ColumnType(TColumnKind::Text, 5)));
    k = c->TableCatalog(base, "ITEM");
    EXPECT_EQ(nombres(k), QStringList({"CLAVE"}));
    ASSERT_FALSE(k.Indexes.isEmpty());
    EXPECT_EQ(k.Indexes.first().Fields.join(",").toUpper(), "CLAVE");

    // Inside its own transaction the connection must see the column it has just added, though no
    // other connection can yet; after the rollback that catalog has to be dropped.
    ASSERT_TRUE(c->BeginTransaction());
    DbTestExec(
        *c, QStringLiteral("ALTER TABLE ITEM ADD COLUMN OTRA %1").arg(c->Dialect().ColumnType(TColumnKind::Integer)));
    EXPECT_EQ(nombres(c->TableCatalog(base, "ITEM")), QStringList({"CLAVE", "OTRA"}));
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(nombres(c->TableCatalog(base, "ITEM")), QStringList({"CLAVE"}));
    // One more change, made elsewhere after the rollback. If changes were told apart by a count
    // alone, the count could reach the value it had inside the undone transaction and bring back
    // the catalog with OTRA.
    DbTestExec(*otra, "CREATE TABLE OTRA_TABLA (ID INTEGER NOT NULL PRIMARY KEY)");
    EXPECT_EQ(nombres(c->TableCatalog(base, "ITEM")), QStringList({"CLAVE"}));

    // Another database dropped and made again under the same name, its
    // table made again with the same number of changes.
    const QString otraBase = server.Unique("OTRA");
    const QString texto = c->Dialect().ColumnType(TColumnKind::Text, 5);
    // The second round must give DOS and not the UNO of the database dropped before it. Each round
    // asks twice, to cover the catalog just read and then the one kept, and attaches anew because
    // the drop also detaches.
    for (const char* columna : {"UNO", "DOS"}) {
        ASSERT_TRUE(c->CreateDatabase(otraBase)) << c->LastError().Text.toStdString();
        ASSERT_TRUE(c->Attach(otraBase)) << c->LastError().Text.toStdString();
        DbTestExec(*c, QStringLiteral("CREATE TABLE %1.T (%2 %3 NOT NULL PRIMARY KEY)").arg(otraBase, columna, texto));
        EXPECT_EQ(nombres(c->TableCatalog(otraBase, "T")), QStringList({columna}));
        EXPECT_EQ(nombres(c->TableCatalog(otraBase, "T")), QStringList({columna}));
        ASSERT_TRUE(c->DropDatabase(otraBase)) << c->LastError().Text.toStdString();
    }
}
