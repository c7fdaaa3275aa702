// The registry of SQL functions: a function registered here is callable in a
// statement on the engine of the run, a statement naming one that nobody
// registered fails with the engine's error, and a function with a server body
// is made with each logical database.
#include "platform/db/FuncionesSQL.h"
#include "tests/fixtures/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace fw::db;

namespace funcionesSQLTest {

// Registered before any connection of the run opens; SQLite computes them
// in C++, PostgreSQL runs their SQL body.
const bool kRegistradas = [] {
    RegistrarFuncionSQL({QStringLiteral("fnPrueba_Doble"), 1, true,
                         [](const QVariantList& a, TLecturaFuncionSQL&) -> QVariant {
                             return a[0].isNull() ? QVariant() : QVariant(a[0].toLongLong() * 2);
                         },
                         QStringLiteral("(integer) RETURNS integer LANGUAGE sql IMMUTABLE"),
                         QStringLiteral("SELECT $1 * 2")});
    RegistrarFuncionSQL(
        {QStringLiteral("fnPrueba_Nombre"), 1, false,
         [](const QVariantList& a, TLecturaFuncionSQL& Lectura) -> QVariant {
             QString nombre;
             Lectura.Leer(QStringLiteral("SELECT Nombre FROM PRUEBAFN WHERE Codigo = ?"), {a[0]}, 1,
                          [&](const QVariant* v) { nombre = v[0].toString(); });
             return nombre;
         },
         QStringLiteral("(integer) RETURNS text LANGUAGE sql STABLE"),
         QStringLiteral("SELECT COALESCE((SELECT CAST(Nombre AS text) FROM PRUEBAFN WHERE Codigo = $1), '')")});
    RegistrarFuncionSQL({QStringLiteral("fnPrueba_Servidor"), 2, false,
                         [](const QVariantList&, TLecturaFuncionSQL&) -> QVariant { return QString(); },
                         QStringLiteral("(integer, text) RETURNS text LANGUAGE sql STABLE"),
                         QStringLiteral("SELECT CAST($1 AS text) || $2")});
    return true;
}();

} // namespace funcionesSQLTest

// Callable in statements, with bound values, on rows, reading the
// connection's own tables (a table the body reads may be made after the
// function).
TEST(FuncionesSQL, RegisteredFunctionIsCallableInAStatement)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer servidor;
    auto c = servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
    ASSERT_TRUE(c);
    TDbError e;
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnPrueba_Doble(21)"), {}, &e).toInt(), 42) << e.Text.toStdString();
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnPrueba_Doble(?)"), {-4}, &e).toInt(), -8) << e.Text.toStdString();
    const auto& d = c->Dialect();
    ASSERT_TRUE(c->Exec("CREATE TABLE PRUEBAFN (Codigo " + d.ColumnType(TColumnKind::Integer) + " NOT NULL, Nombre "
                        + d.ColumnType(TColumnKind::Text, 20) + ", CONSTRAINT PRUEBAFN_Clave1 PRIMARY KEY (Codigo))")
                    .Ok());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO PRUEBAFN (Codigo, Nombre) VALUES (1, 'Uno'), (2, 'Dos')")).Ok());
    QStringList nombres;
    ASSERT_TRUE(c->ReadRows(
        QStringLiteral("SELECT fnPrueba_Nombre(Codigo), fnPrueba_Doble(Codigo) FROM PRUEBAFN ORDER BY Codigo"), {}, 2,
        [&](const QVariant* v) { nombres << v[0].toString() + QString::number(v[1].toInt()); }, &e))
        << e.Text.toStdString();
    EXPECT_EQ(nombres, QStringList({"Uno2", "Dos4"}));
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnPrueba_Nombre(9)"), {}, &e).toString(), QString());
    EXPECT_FALSE(e.IsError()) << e.Text.toStdString();
}

// A statement naming a function nobody registered fails with the engine's
// own error, told by its class and code; so does a body whose read fails.
TEST(FuncionesSQL, UnregisteredFunctionFailsWithTheEnginesError)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer servidor;
    auto c = servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
    ASSERT_TRUE(c);
    TDbError e;
    const QVariant v = c->Scalar(QStringLiteral("SELECT fnPrueba_NoRegistrada(1)"), {}, &e);
    EXPECT_FALSE(v.isValid() && !v.isNull());
    EXPECT_EQ(e.Class, TDbErrorClass::Other);
    // SQLITE_ERROR: the embedded engine gives no code of its own for it.
    EXPECT_EQ(e.Code, fwtest::UsingPostgres() ? QStringLiteral("42883") : QStringLiteral("1"));
    // The connection stays usable.
    TDbError despues;
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT fnPrueba_Doble(2)"), {}, &despues).toInt(), 4);
    EXPECT_FALSE(despues.IsError()) << despues.Text.toStdString();
    if (!fwtest::UsingPostgres()) {
        // The table the body reads is missing: the statement fails with it.
        TDbError falta;
        c->Scalar(QStringLiteral("SELECT fnPrueba_Nombre(1)"), {}, &falta);
        EXPECT_EQ(falta.Class, TDbErrorClass::Other);
        EXPECT_EQ(falta.Code, QStringLiteral("1"));
    }
}

// A function with a server body comes with the logical database: a
// connection that opens does not look for it again, except the first of a
// run on a schema that this run has not made or seen (a database made by an
// earlier program, or by hand), which makes it there.
TEST(FuncionesSQL, ServerFunctionComesWithTheDatabaseAndIsCheckedOnceARun)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "SQLite registers the function on every connection";
    fwtest::TestServer server;
    auto admin = server.OpenDatabase(server.Unique("ADM"));
    auto existe = [&](const QString& logica) {
        return admin
            ->Scalar(
                "SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                "WHERE p.proname = ? AND n.nspname = ?",
                {QStringLiteral("fnprueba_servidor"), logica.toLower()})
            .toInt();
    };
    auto sinPasarPorElPrograma = [&](const QString& sql) {
        QSqlQuery q(admin->Handle());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };

    // Made with the database, before any connection opens on it.
    const QString nueva = server.Unique("NUEVA");
    ASSERT_TRUE(admin->CreateDatabase(nueva)) << admin->LastError().Text.toStdString();
    EXPECT_EQ(existe(nueva), 1);
    // Opening on it asks nothing about it: removed behind the program's
    // back, it stays removed for the connections of this run.
    sinPasarPorElPrograma(QStringLiteral("DROP FUNCTION %1.fnprueba_servidor(integer, text)").arg(nueva.toLower()));
    {
        TDbConnection c(server.Config(), nueva);
        ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
        EXPECT_EQ(existe(nueva), 0);
        // A statement that finds it missing makes the next connection look.
        TDbError err;
        c.Scalar("SELECT fnPrueba_Servidor(1, 'x')", {}, &err);
        EXPECT_TRUE(err.IsError());
    }
    {
        TDbConnection c(server.Config(), nueva);
        ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
        EXPECT_EQ(existe(nueva), 1);
    }

    // A schema this run never made nor saw: the first connection makes it.
    const QString antigua = server.Unique("ANTIGUA");
    sinPasarPorElPrograma(QStringLiteral("CREATE SCHEMA %1").arg(antigua.toLower()));
    EXPECT_EQ(existe(antigua), 0);
    {
        TDbConnection c(server.Config(), antigua);
        ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
        EXPECT_EQ(existe(antigua), 1);
    }
    {
        // Found there now: the next connection asks no more.
        sinPasarPorElPrograma(
            QStringLiteral("DROP FUNCTION %1.fnprueba_servidor(integer, text)").arg(antigua.toLower()));
        TDbConnection c(server.Config(), antigua);
        ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
        EXPECT_EQ(existe(antigua), 0);
    }
    ASSERT_TRUE(admin->DropDatabase(nueva));
    ASSERT_TRUE(admin->DropDatabase(antigua));
}
