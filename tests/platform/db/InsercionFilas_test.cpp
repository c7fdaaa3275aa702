// Many rows written a few statements at a time: the rows all there in their
// values, the statements cut under the engine's bound values, and a refused
// row told by its index with the rows before it written, as one statement
// a row would have left them.
#include "tests/fixtures/TestDb.h"

#include "platform/db/ContadorSentencias.h"
#include "platform/db/InsercionFilas.h"

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

std::unique_ptr<TDbConnection> TablaFilas(fwtest::TestServer& Server)
{
    auto c = Server.OpenDatabase(Server.Unique("FILAS"));
    const TDbResult r =
        c->Exec(QStringLiteral("CREATE TABLE FILA (ID %1 NOT NULL PRIMARY KEY, TXT %2, IMPORTE %3)")
                    .arg(c->Dialect().ColumnType(TColumnKind::Integer), c->Dialect().ColumnType(TColumnKind::Text, 10),
                         c->Dialect().ColumnType(TColumnKind::Float)));
    EXPECT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    return c;
}

QString Contenido(TDbConnection& C)
{
    QStringList filas;
    C.ReadRows(QStringLiteral("SELECT ID, TXT, IMPORTE FROM FILA ORDER BY ID"), {}, 3, [&](const QVariant* v) {
        filas << v[0].toString() + u'|' + v[1].toString() + u'|' + QString::number(v[2].toDouble());
    });
    return filas.join(u';');
}

} // namespace

TEST(InsercionFilas, RowsGoInFewStatementsUnderTheBoundValues)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = TablaFilas(server);
    // 3 columns: the engine's limit gives more rows a statement than
    // asked for, so the cap of 4 rows decides: 4, 4 and 2.
    QList<QVariantList> filas;
    for (int i = 1; i <= 10; ++i)
        filas << QVariantList{i, QStringLiteral("T%1").arg(i), i * 1.5};
    qsizetype fallida = 7;
    const qint64 antes = SentenciasEjecutadas();
    const TDbResult r = InsertarFilas(*c, QStringLiteral("FILA"), {"ID", "TXT", "IMPORTE"}, filas, fallida, 4);
    EXPECT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    EXPECT_EQ(fallida, -1);
    EXPECT_EQ(SentenciasEjecutadas() - antes, 3);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM FILA")).toInt(), 10);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT TXT FROM FILA WHERE ID = 9")).toString(), QStringLiteral("T9"));
    // A short row reads null past its end; no rows, no statement.
    ASSERT_TRUE(InsertarFilas(*c, QStringLiteral("FILA"), {"ID", "TXT", "IMPORTE"}, {{11}}, fallida).Ok());
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM FILA WHERE ID = 11 AND TXT IS NULL")).toInt(), 1);
    const qint64 vacias = SentenciasEjecutadas();
    EXPECT_TRUE(InsertarFilas(*c, QStringLiteral("FILA"), {"ID"}, {}, fallida).Ok());
    EXPECT_EQ(SentenciasEjecutadas(), vacias);
    // Many values are cut even uncapped: 12,000 rows of 3 columns, at most
    // 8,192 values a statement, are written 2,048 rows at a time (5), then
    // 1,024 + 512 + 128 + 64 + 32.
    const QStringList columnas{"ID", "TXT", "IMPORTE"};
    QList<QVariantList> muchas;
    for (int i = 100; i < 12100; ++i)
        muchas << QVariantList{i, QStringLiteral("M"), 1};
    const qint64 antesMuchas = SentenciasEjecutadas();
    const TDbResult grande = InsertarFilas(*c, QStringLiteral("FILA"), columnas, muchas, fallida);
    ASSERT_TRUE(grande.Ok()) << fallida << ": " << grande.Error.Text.toStdString();
    EXPECT_EQ(SentenciasEjecutadas() - antesMuchas, 10);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM FILA")).toInt(), 12011);
}

// A wide table (an invoice header has over a hundred columns) takes fewer
// rows a statement, and the session stays usable on either engine.
TEST(InsercionFilas, AWideTablesRowsAllGoAndTheSessionStays)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("ANCHA"));
    QStringList columnas, definiciones;
    for (int k = 1; k <= 120; ++k) {
        columnas << QStringLiteral("C%1").arg(k);
        definiciones << columnas.constLast() + u' ' + c->Dialect().ColumnType(TColumnKind::Integer);
    }
    ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE ANCHA (%1)").arg(definiciones.join(u','))).Ok());
    QList<QVariantList> filas;
    for (int i = 1; i <= 100; ++i) {
        QVariantList fila;
        for (int k = 1; k <= 120; ++k)
            fila << i * 1000 + k;
        filas << fila;
    }
    qsizetype fallida = 0;
    const TDbResult r = InsertarFilas(*c, QStringLiteral("ANCHA"), columnas, filas, fallida);
    ASSERT_TRUE(r.Ok()) << fallida << ": " << r.Error.Text.toStdString();
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM ANCHA")).toInt(), 100);
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT C120 FROM ANCHA WHERE C1 = 77001")).toInt(), 77120);
}

TEST(InsercionFilas, ARefusedRowIsToldAndTheRowsBeforeItStay)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = TablaFilas(server);
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO FILA (ID, TXT, IMPORTE) VALUES (5, 'ANTES', 0)")).Ok());
    QList<QVariantList> filas;
    for (const int id : {1, 2, 3, 4, 5, 6, 7})
        filas << QVariantList{id, QStringLiteral("N%1").arg(id), id};
    // Inside a transaction, as a launch writes: the refused statement
    // leaves it usable.
    ASSERT_TRUE(c->BeginTransaction());
    qsizetype fallida = -1;
    const TDbResult r = InsertarFilas(*c, QStringLiteral("FILA"), {"ID", "TXT", "IMPORTE"}, filas, fallida, 3);
    EXPECT_EQ(fallida, 4);
    EXPECT_EQ(r.Error.Class, TDbErrorClass::KeyViolation) << r.Error.Text.toStdString();
    EXPECT_EQ(Contenido(*c), QStringLiteral("1|N1|1;2|N2|2;3|N3|3;4|N4|4;5|ANTES|0"));
    ASSERT_TRUE(c->Commit());

    // A name that is not a plain name writes nothing.
    const TDbResult n = InsertarFilas(*c, QStringLiteral("FILA; DROP TABLE FILA"), {"ID"},
                                      QList<QVariantList>{QVariantList{8}}, fallida);
    EXPECT_FALSE(n.Ok());
    EXPECT_EQ(fallida, 0);
    EXPECT_FALSE(
        InsertarFilas(*c, QStringLiteral("FILA"), {"ID", "TXT)"}, QList<QVariantList>{QVariantList{8, 1}}, fallida)
            .Ok());
    EXPECT_EQ(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM FILA")).toInt(), 5);
}

TEST(InsercionFilas, AnInListIsPaddedToAPowerOfTwo)
{
    QVariantList valores{1, 2, 3, 4, 5};
    EXPECT_EQ(ListaValores(valores), QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?"));
    EXPECT_EQ(valores, (QVariantList{1, 2, 3, 4, 5, 5, 5, 5}));
    QVariantList uno{7};
    EXPECT_EQ(ListaValores(uno), QStringLiteral("?"));
    EXPECT_EQ(uno, QVariantList{7});
}
