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

namespace {

// What the test server's database holds besides the system's and citext:
// schemas, tables, routines and types of public no extension brought.
QStringList ServidorPruebaRestos(TDbConnection& c)
{
    return ServidorPruebaColumna(
        c,
        QStringLiteral("SELECT 'schema ' || nspname FROM pg_catalog.pg_namespace "
                       "WHERE nspname NOT LIKE 'pg!_%' ESCAPE '!' AND nspname NOT IN ('information_schema', 'public') "
                       "UNION ALL SELECT 'relation ' || relname FROM pg_catalog.pg_class "
                       "WHERE relnamespace = 'public'::regnamespace AND relkind IN ('r', 'v', 'S') "
                       "UNION ALL SELECT 'routine ' || p.proname FROM pg_catalog.pg_proc p "
                       "WHERE p.pronamespace = 'public'::regnamespace AND NOT EXISTS (SELECT 1 FROM "
                       "pg_catalog.pg_depend d WHERE d.classid = 'pg_catalog.pg_proc'::regclass "
                       "AND d.objid = p.oid AND d.deptype = 'e') "
                       "UNION ALL SELECT 'type ' || typname FROM pg_catalog.pg_type "
                       "WHERE typnamespace = 'public'::regnamespace AND typtype = 'e'"));
}

// How many databases of the cluster are called Nombre, asked on the
// cluster's own database.
int BasesLlamadas(const fwtest::TestServer& server, const QString& Nombre)
{
    TDbServerConfig config = server.Config();
    config.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE", QStringLiteral("fornwix_test"));
    TDbConnection admin(config, QString());
    EXPECT_TRUE(admin.Open());
    TDbError error;
    const int n =
        admin.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_database WHERE datname = ?"), {Nombre}, &error)
            .toInt();
    EXPECT_FALSE(error.IsError()) << error.Text.toStdString();
    return n;
}

} // namespace

// A test server that follows another in the same process finds nothing
// the first left (schemas with rows, tables, functions and types in public,
// a session still open), under a name of its own, and the first's database
// is gone from the cluster.
TEST(ServidorPruebas, LaBaseDelServidorSiguienteLlegaVacia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the test databases are PostgreSQL's";
    QString primera;
    std::unique_ptr<TDbConnection> olvidada;
    {
        fwtest::TestServer server;
        primera = server.Config().ServerDatabase;
        auto c = server.OpenDatabase(QStringLiteral("GENERAL"));
        server.OpenDatabase(QStringLiteral("EMPRESA01"));
        for (const QString& sql :
             {QStringLiteral("CREATE TABLE GENERAL.NOTA (Texto %1)")
                  .arg(c->Dialect().ColumnType(TColumnKind::Text, 20)),
              QStringLiteral("INSERT INTO GENERAL.NOTA (Texto) VALUES ('de la primera')"),
              QStringLiteral("CREATE TABLE EMPRESA01.NOTA (Texto %1)")
                  .arg(c->Dialect().ColumnType(TColumnKind::Text, 20)),
              QStringLiteral("CREATE TABLE public.suelta (n integer)"),
              QStringLiteral("CREATE VIEW public.vista AS SELECT 1 AS n"),
              QStringLiteral("CREATE SEQUENCE public.contador"),
              QStringLiteral("CREATE FUNCTION public.doble(integer) RETURNS integer LANGUAGE sql AS 'SELECT $1 * 2'"),
              QStringLiteral("CREATE TYPE public.estado AS ENUM ('a', 'b')")}) {
            const TDbResult r = c->Exec(sql);
            ASSERT_TRUE(r.Ok()) << sql.toStdString() << ": " << r.Error.Text.toStdString();
        }
        // A connection the test never closes: it must not keep its
        // database, nor reach the next test's.
        olvidada = server.OpenDatabase(QStringLiteral("GENERAL"));
    }
    fwtest::TestServer server;
    EXPECT_NE(server.Config().ServerDatabase, primera);
    EXPECT_EQ(BasesLlamadas(server, primera), 0);
    auto c = server.OpenDatabase(QStringLiteral("GENERAL"));
    EXPECT_FALSE(c->DatabaseExists(QStringLiteral("EMPRESA01")));
    EXPECT_EQ(ServidorPruebaRestos(*c), QStringList{QStringLiteral("schema general")});
    ASSERT_TRUE(
        c->Exec(
             QStringLiteral("CREATE TABLE GENERAL.NOTA (Texto %1)").arg(c->Dialect().ColumnType(TColumnKind::Text, 20)))
            .Ok());
    EXPECT_EQ(ServidorPruebaColumna(*c, QStringLiteral("SELECT COUNT(*) FROM GENERAL.NOTA")), QStringList{"0"});
    // The forgotten session was ended with its test server.
    TDbError error;
    EXPECT_FALSE(olvidada->Select(QStringLiteral("SELECT COUNT(*) FROM GENERAL.NOTA"), {}, &error));
}

// A test server's database is dropped even when the server has ended the
// session the tests keep for making and dropping databases: the session is
// opened again, and the next test server is made as usual.
TEST(ServidorPruebas, LaBaseSeEliminaAunqueSeCorteLaSesionDeAdministracion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the test databases are PostgreSQL's";
    QString nombre;
    {
        fwtest::TestServer server;
        nombre = server.Config().ServerDatabase;
        server.OpenDatabase(QStringLiteral("GENERAL"));
        ASSERT_TRUE(fwtest::TerminarSesionAdministracion());
    }
    fwtest::TestServer otro;
    EXPECT_EQ(BasesLlamadas(otro, nombre), 0);
    auto c = otro.OpenDatabase(QStringLiteral("GENERAL"));
    EXPECT_EQ(ServidorPruebaColumna(*c, QStringLiteral("SELECT 1")), QStringList{"1"});
}

// A setting a test gives its database itself does not reach the next test
// server, and the database that had it is dropped.
TEST(ServidorPruebas, LosAjustesDeUnaBaseNoPasanALaSiguiente)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the test databases are PostgreSQL's";
    QString primera;
    {
        fwtest::TestServer server;
        primera = server.Config().ServerDatabase;
        auto c = server.OpenDatabase(QStringLiteral("GENERAL"));
        const TDbResult r =
            c->Exec(QStringLiteral("ALTER DATABASE %1 SET work_mem = '7MB'").arg(server.Config().ServerDatabase));
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    }
    fwtest::TestServer server;
    auto c = server.OpenDatabase(QStringLiteral("GENERAL"));
    EXPECT_NE(ServidorPruebaColumna(*c, QStringLiteral("SHOW work_mem")), QStringList{"7MB"});
    EXPECT_EQ(BasesLlamadas(server, primera), 0);
}
