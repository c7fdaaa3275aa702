// The canonical spelling of names: the registry, and the catalog and result
// columns of both engines once the names are registered.
#include "platform/db/NombresCanonicos.h"
#include "tests/fixtures/TestDb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace fw::db;

namespace {

void NombresCanonicosTestExec(TDbConnection& c, const QString& sql)
{
    const TDbResult r = c.Exec(sql);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

} // namespace

TEST(NombresCanonicos, RegistryKeepsTheFirstSpellingAndIgnoresLowerCase)
{
    // The registry is process-wide: these names belong to this test only.
    RegistrarNombreCanonico(QStringLiteral("CanonNumeroPedido"));
    RegistrarNombresCanonicos({QStringLiteral(" CanonHoraInicio "), QStringLiteral("CANONNUMEROPEDIDO"),
                               QStringLiteral("canonsolominusculas"), QString(), QStringLiteral("  ")});
    struct Caso {
        const char* pedido;
        const char* esperado;
    } const casos[] = {
        {"canonnumeropedido", "CanonNumeroPedido"}, // the first spelling stays
        {"CANONNUMEROPEDIDO", "CanonNumeroPedido"},
        {"CanonNumeroPedido", "CanonNumeroPedido"},
        {"canonhorainicio", "CanonHoraInicio"}, // registered without its blanks
        {" canonhorainicio", "CanonHoraInicio"},
        {"CanonSoloMinusculas", "CanonSoloMinusculas"}, // a lower-case spelling registers nothing
        {"canonnoregistrado", "canonnoregistrado"}, // unknown: unchanged
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NombreCanonico(QString::fromUtf8(c.pedido)), QString::fromUtf8(c.esperado)) << c.pedido;
    EXPECT_EQ(NombresCanonicos({"canonnumeropedido", "otro"}), QStringList({"CanonNumeroPedido", "otro"}));
}

TEST(NombresCanonicos, CatalogAndResultColumnsComeBackInCanonicalCase)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString emp = server.Unique("EMP");
    auto c = server.OpenDatabase(emp);
    const TDialect& d = c->Dialect();
    RegistrarNombresCanonicos({"CanonPedido", "CanonNumeroPedido", "CanonHoraInicio", "CanonCliente",
                               "CanonPedido_Clave1", "CanonPedido_Cliente"});
    NombresCanonicosTestExec(*c, QStringLiteral("CREATE TABLE CanonPedido (CanonNumeroPedido %1 NOT NULL, "
                                                "CanonHoraInicio %2, CanonCliente %3, CanonSinRegistrar %1, "
                                                "CONSTRAINT CanonPedido_Clave1 PRIMARY KEY (CanonNumeroPedido))")
                                     .arg(d.ColumnType(TColumnKind::Integer), d.ColumnType(TColumnKind::DateTime),
                                          d.ColumnType(TColumnKind::Text, 10)));
    NombresCanonicosTestExec(*c, "CREATE INDEX CanonPedido_Cliente ON CanonPedido (CanonCliente, CanonHoraInicio)");

    EXPECT_TRUE(d.Tables(*c, emp).contains("CanonPedido"));

    QStringList columnas;
    for (const TColumnInfo& col : d.Columns(*c, emp, "canonpedido"))
        columnas << col.Name;
    // A name never registered comes back as the engine keeps it.
    const QString sinRegistrar = fwtest::UsingPostgres() ? "canonsinregistrar" : "CanonSinRegistrar";
    EXPECT_EQ(columnas, QStringList({"CanonNumeroPedido", "CanonHoraInicio", "CanonCliente", sinRegistrar}));

    EXPECT_EQ(d.PrimaryKey(*c, emp, "CANONPEDIDO"), QStringList({"CanonNumeroPedido"}));
    const QList<TIndexInfo> indices = d.Indexes(*c, emp, "CanonPedido");
    ASSERT_EQ(indices.size(), 2);
    EXPECT_EQ(indices[1].Name, "CanonPedido_Cliente");
    EXPECT_EQ(indices[1].Fields, QStringList({"CanonCliente", "CanonHoraInicio"}));

    // The statement's spelling does not matter for a registered column; a
    // name given with AS keeps the author's spelling, as SQLite keeps it.
    auto q = c->Select("SELECT canonnumeropedido, CANONHORAINICIO, CanonCliente AS ClienteDelPedido, "
                       "COUNT(*) AS TotalLineas, 'x AS Literal' AS CanonNumeroPedidoBis "
                       "FROM CanonPedido GROUP BY canonnumeropedido, canonhorainicio, canoncliente");
    ASSERT_TRUE(q);
    QStringList resultado;
    for (const TColumnInfo& col : d.ResultColumns(*q))
        resultado << col.Name;
    EXPECT_EQ(resultado, QStringList({"CanonNumeroPedido", "CanonHoraInicio", "ClienteDelPedido", "TotalLineas",
                                      "CanonNumeroPedidoBis"}));
}
