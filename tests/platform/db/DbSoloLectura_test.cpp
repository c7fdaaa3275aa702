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
        EXPECT_TRUE(c->RunReadOnly([&](TDbConnection& l) {
            leido = l.Scalar(QStringLiteral("SELECT COUNT(*) FROM T"));
            escritura = l.Exec(QStringLiteral("DELETE FROM T"));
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

// A reading runs without the server's file and process functions: under the
// tests' ordinary account they are refused there (its reading role may only
// read), the session lives on, and the tables are read as before.
TEST(DbSoloLectura, TheServersFileAndProcessFunctionsAreRefusedWhileReading)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the embedded engine has no server functions";
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE T (A INTEGER)")).Ok());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO T (A) VALUES (1)")).Ok());
    EXPECT_FALSE(c->IsSuperuser());
    if (!fwtest::SuperusuarioCluster().isEmpty()) // a run of scripts/test: the role is there
        EXPECT_EQ(c->ReadOnlyRole(), server.Config().UserName + QStringLiteral("_lectura"));
    const int sesion = c->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    for (const char* sentencia : {"SELECT pg_read_file('/etc/hostname')", "COPY (SELECT 1) TO PROGRAM 'true'",
                                  "SELECT pg_terminate_backend(pg_backend_pid())", "SELECT pg_ls_dir('.')",
                                  "SELECT lo_import('/etc/hostname')"}) {
        SCOPED_TRACE(sentencia);
        TDbResult r;
        EXPECT_TRUE(c->RunReadOnly([&](TDbConnection& l) {
            r = l.Exec(QLatin1String(sentencia));
            return true;
        }));
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(c->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(), sesion);
    }
    QVariant leido, quien;
    EXPECT_TRUE(c->RunReadOnly([&](TDbConnection& l) {
        leido = l.Scalar(QStringLiteral("SELECT COUNT(*) FROM T"));
        quien = l.Scalar(QStringLiteral("SELECT current_user"));
        return true;
    }));
    EXPECT_EQ(leido.toInt(), 1);
    if (!c->ReadOnlyRole().isEmpty())
        EXPECT_EQ(quien.toString(), c->ReadOnlyRole());
    // Back to the log-in role afterwards.
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT current_user")).toString(), server.Config().UserName);
}

// A statement that resets its role inside a reading stays the reading role:
// the reading runs on that role's own session, where the program's account
// is no role to go back to, and the server's process signals are none of its
// functions, so the account's other sessions (every other user's) live on.
TEST(DbSoloLectura, AStatementThatResetsItsRoleCannotEndTheAccountsOtherSessions)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the embedded engine has no roles nor sessions";
    if (fwtest::SuperusuarioCluster().isEmpty())
        GTEST_SKIP() << "the reading role is made by the cluster's set-up of scripts/test";
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    auto otra = server.OpenDatabase(server.Unique("EMP"));
    const QString cuenta = server.Config().UserName;
    const QString lectura = cuenta + QStringLiteral("_lectura");
    EXPECT_EQ(c->ReadOnlyRole(), lectura);
    const QVariant pidOtra = otra->Scalar(QStringLiteral("SELECT pg_backend_pid()"));
    TDbResult terminar;
    QVariant quien;
    c->RunReadOnly([&](TDbConnection& l) {
        // The inner statement is planned after the role is reset.
        terminar = l.Exec(QStringLiteral("SELECT set_config('role', 'none', true), query_to_xml(format('SELECT "
                                         "pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %L AND "
                                         "datname = current_database() AND pid <> pg_backend_pid()', "
                                         "CAST(? AS text)), true, false, '')"),
                          {cuenta});
        quien = l.Scalar(QStringLiteral("SELECT set_config('role', 'none', true) || ':' || current_user"));
        return true;
    });
    EXPECT_FALSE(terminar.Ok());
    EXPECT_EQ(quien.toString(), QStringLiteral("none:") + lectura);
    EXPECT_EQ(otra->Scalar(QStringLiteral("SELECT pg_backend_pid()")), pidOtra);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT current_user")).toString(), cuenta);
}

// A reading role that may log in but is refused by the server fails the
// reading, with the server's class of error: it is never read as the
// program's account instead.
TEST(DbSoloLectura, AReadingRoleRefusedAtLogInFailsTheReadingInsteadOfReadingAsTheAccount)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the embedded engine has no roles";
    if (fwtest::SuperusuarioCluster().isEmpty())
        GTEST_SKIP() << "the reading role is made by the cluster's set-up of scripts/test";
    fwtest::TestServer server;
    // Only the account may connect to this test's database (said from
    // another database, so that no superuser's session is left on it).
    const QString base = server.Config().ServerDatabase;
    TDbServerConfig su = server.Config();
    su.UserName = fwtest::SuperusuarioCluster();
    su.ServerDatabase = QStringLiteral("postgres");
    TDbConnection admin(su, QString());
    ASSERT_TRUE(admin.Open()) << admin.LastError().Text.toStdString();
    ASSERT_TRUE(admin.Exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(base)).Ok());
    ASSERT_TRUE(
        admin.Exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(base, server.Config().UserName)).Ok());
    auto c = server.OpenDatabase(server.Unique("EMP"));
    bool leida = false;
    EXPECT_FALSE(c->RunReadOnly([&](TDbConnection&) {
        leida = true;
        return true;
    }));
    EXPECT_FALSE(leida);
    EXPECT_EQ(c->LastError().Class, TDbErrorClass::ConnectionFailed);
    // The connection itself goes on.
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}
