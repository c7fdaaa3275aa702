// The stock functions of the company database on one history of an
// article in three warehouses (W9 a consignment warehouse of two
// suppliers), with two versions, three lots, an inventory counted in two
// rows and two movements of the same date and time: one table of cases,
// each with the answer worked out by hand.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/FuncionesStock.h"

#include <functional>

using namespace fw::funciones;

namespace {

// Checks the stock functions from three sides. Rows written by hand, with their running balances,
// are compared with answers worked out on paper; the in-memory accumulator is fed movements
// directly, without a database; and rows recorded by the movement routine must give the same stock
// through the functions and through the warehouse module. Historia fills the tables through Fila
// and has to run before a test built on that history asks anything.
class FuncionesStockTest : public ConsultasAlmacenTest {
protected:
    // The four balances closing each row are what is left after that movement for its own article,
    // warehouse, lot and version. Changing a quantity means reworking every later balance that
    // shares one of those keys, and the expected answers in the table of cases.
    void Historia()
    {
        Articulo(QStringLiteral("TORN"));
        // Suppliers 5 and 6 share W9, so its stock has to count once in the consignment answer: 6,
        // not 12.
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CodigoAlmacenConsignacion) VALUES (?, ?, ?)"),
            {5, QStringLiteral("Tornillería Norte"), QStringLiteral("W9")});
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CodigoAlmacenConsignacion) VALUES (?, ?, ?)"),
            {6, QStringLiteral("Tornillería Sur"), QStringLiteral("W9")});
        // A supplier with no consignment warehouse, which must add nothing to the consignment
        // stock.
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CodigoAlmacenConsignacion) VALUES (?, ?, ?)"),
            {7, QStringLiteral("Sin depósito"), QString()});
        //        number, date, time, type, warehouse, quantity, lot, version; running: article, warehouse, lot,
        //        version
        Fila(1, F(2026, 1, 10), QTime(8, 0), "EC", "W1", 10, "L1", "A", 10, 10, 10, 10);
        Fila(2, F(2026, 1, 11), QTime(8, 0), "EC", "W2", 5, "L2", "B", 15, 5, 5, 5);
        Fila(3, F(2026, 1, 12), QTime(8, 0), "SV", "W1", 3, "L1", "A", 12, 7, 7, 7);
        Fila(4, F(2026, 1, 13), QTime(8, 0), "EC", "W9", 4, "L1", "A", 16, 4, 11, 11);
        // Type EDF moves no stock: the article stays at 16, W1 at 7, and lot L1 and version A at
        // 11.
        Fila(5, F(2026, 1, 13), QTime(8, 0), "EDF", "W1", 2, "L1", "A", 16, 7, 11, 11);
        // The count replaces the 5 units W2 held, so the article goes from 16 to 16 - 5 + 8 = 19.
        // The second row of the same count adds its 1 and leaves 20, with W2 at 9.
        Fila(6, F(2026, 1, 14), QTime(9, 0), "I", "W2", 8, "L2", "B", 19, 8, 8, 8);
        Fila(7, F(2026, 1, 14), QTime(9, 0), "I", "W2", 1, "L2", "B", 20, 9, 9, 9);
        // Lot L3 starts here at 2, while version B already had 9 in W2 and reaches 11 across two
        // warehouses.
        Fila(8, F(2026, 1, 15), QTime(8, 0), "ET", "W9", 2, "L3", "B", 22, 6, 2, 11);
        // Same date and time: the greater number is the later movement,
        // whatever order the rows were written in.
        Fila(10, F(2026, 1, 16), QTime(10, 0), "SV", "W1", 1, "L1", "A", 20, 5, 9, 9);
        // Written last but not the latest: a read that trusted the order of writing would answer
        // 21 for the article and 6 for W1, instead of 20 and 5.
        Fila(9, F(2026, 1, 16), QTime(10, 0), "SV", "W1", 1, "L1", "A", 21, 6, 10, 10);
    }
    // Calculates nothing: the balances go into the movement as the caller gives them. The trailing
    // underscore tells a balance from the warehouse, lot or version code it belongs to.
    void Fila(int Numero, const QDateTime& Fecha, const QTime& Hora, const char* Tipo, const char* Almacen,
              double Cantidad, const char* Lote, const char* Version, double Articulo, double Almacen_, double Lote_,
              double Version_)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = QStringLiteral("TORN");
        m.Fecha = Fecha;
        m.Hora = Hora;
        m.Tipo = QString::fromLatin1(Tipo);
        m.Almacen = QString::fromLatin1(Almacen);
        m.Cantidad = Cantidad;
        m.Lote = QString::fromLatin1(Lote);
        m.Version = QString::fromLatin1(Version);
        m.StockArticulo = Articulo;
        m.StockAlmacen = Almacen_;
        m.StockLote = Lote_;
        m.StockVersion = Version_;
        Mov(m);
    }
};

TEST_F(FuncionesStockTest, EveryStockFunctionAnswersTheHistoryAsWorkedOutByHand)
{
    // Stands before Historia, which already writes to the database.
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    // The cases dereference this pointer, so the test has to stop here if it is null.
    ASSERT_NE(c, nullptr);

    struct TCaso {
        const char* Que;
        // Takes the error as a parameter so that the loop can hand each case one of its own.
        std::function<double(fw::db::TDbError*)> Funcion;
        double Esperado;
    };
    const QString t = QStringLiteral("TORN");
    // The answers for one article, warehouse, lot or version equal the balance on its latest row.
    // Fila gives no balance for a warehouse and lot together, so those cases are worked out from
    // the movements themselves. The lambdas capture c and t by reference and run while both are
    // still in scope.
    const QList<TCaso> casos{
        {"article", [&](auto e) { return fnTalven_StockArticulo(*c, t, e); }, 20},
        {"unknown article", [&](auto e) { return fnTalven_StockArticulo(*c, QStringLiteral("NADA"), e); }, 0},
        {"empty article", [&](auto e) { return fnTalven_StockArticulo(*c, QString(), e); }, 0},
        {"warehouse W1", [&](auto e) { return fnTalven_StockAlmacen(*c, t, QStringLiteral("W1"), e); }, 5},
        {"warehouse W2", [&](auto e) { return fnTalven_StockAlmacen(*c, t, QStringLiteral("W2"), e); }, 9},
        {"warehouse W9", [&](auto e) { return fnTalven_StockAlmacen(*c, t, QStringLiteral("W9"), e); }, 6},
        {"warehouse unused", [&](auto e) { return fnTalven_StockAlmacen(*c, t, QStringLiteral("WX"), e); }, 0},
        {"lot L1", [&](auto e) { return fnTalven_StockLote(*c, t, QStringLiteral("L1"), e); }, 9},
        {"lot L2", [&](auto e) { return fnTalven_StockLote(*c, t, QStringLiteral("L2"), e); }, 9},
        {"lot L3", [&](auto e) { return fnTalven_StockLote(*c, t, QStringLiteral("L3"), e); }, 2},
        {"no lot", [&](auto e) { return fnTalven_StockLote(*c, t, QString(), e); }, 0},
        {"version A", [&](auto e) { return fnTalven_StockVersion(*c, t, QStringLiteral("A"), e); }, 9},
        {"version B", [&](auto e) { return fnTalven_StockVersion(*c, t, QStringLiteral("B"), e); }, 11},
        // 10 - 3 - 1 - 1; the defective units add nothing.
        {"lot L1 in W1",
         [&](auto e) { return fnTalven_Stock(*c, t, QStringLiteral("W1"), QString(), QStringLiteral("L1"), e); }, 5},
        {"lot L1 in W9",
         [&](auto e) { return fnTalven_Stock(*c, t, QStringLiteral("W9"), QString(), QStringLiteral("L1"), e); }, 4},
        // The count of two rows, 8 + 1, replaces the 5 received before.
        {"lot L2 in W2",
         [&](auto e) { return fnTalven_Stock(*c, t, QStringLiteral("W2"), QString(), QStringLiteral("L2"), e); }, 9},
        {"lot L1 everywhere",
         [&](auto e) { return fnTalven_Stock(*c, t, QString(), QString(), QStringLiteral("L1"), e); }, 9},
        {"lot L1 version B in W1",
         [&](auto e) {
             // Every row of lot L1 is of version A, so asking for version B has to leave nothing,
             // although W1 does hold the lot.
             return fnTalven_Stock(*c, t, QStringLiteral("W1"), QStringLiteral("B"), QStringLiteral("L1"), e);
         },
         0},
        {"consignment, every version",
         [&](auto e) { return fnTalven_StockConsignacion(*c, t, QStringLiteral("Todas"), e); }, 6},
        {"consignment, version A", [&](auto e) { return fnTalven_StockConsignacion(*c, t, QStringLiteral("A"), e); },
         4},
        {"consignment, version B", [&](auto e) { return fnTalven_StockConsignacion(*c, t, QStringLiteral("B"), e); },
         2},
        {"consignment, unknown article",
         [&](auto e) { return fnTalven_StockConsignacion(*c, QStringLiteral("NADA"), QStringLiteral("Todas"), e); }, 0},
    };
    for (const TCaso& caso : casos) {
        fw::db::TDbError error;
        EXPECT_DOUBLE_EQ(caso.Funcion(&error), caso.Esperado) << caso.Que;
        // Several cases expect 0, which is also the answer of a failed statement; only the error
        // tells the two apart.
        EXPECT_FALSE(error.IsError()) << caso.Que << ": " << error.Text.toStdString();
    }

    // The warehouse module asks the same functions.
    EXPECT_DOUBLE_EQ(md->StockArticulo(t), 20);
    EXPECT_DOUBLE_EQ(md->StockAlmacen(t, QStringLiteral("W2")), 9);
    EXPECT_DOUBLE_EQ(md->StockLote(t, QStringLiteral("L1")), 9);
    EXPECT_DOUBLE_EQ(md->StockVersion(t, QStringLiteral("B")), 11);
    EXPECT_DOUBLE_EQ(md->StockConsignacion(t, QStringLiteral("Todas")), 6);
}

// With the movements table gone the read cannot succeed. The article has a stock of 20 in the
// history, so the 0 comes from the failure and not from missing data.
TEST_F(FuncionesStockTest, AFailedStatementAnswersZeroAndSaysWhy)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    ASSERT_NE(c, nullptr);
    Sql(QStringLiteral("DROP TABLE MOVIMTO"));
    fw::db::TDbError error;
    EXPECT_DOUBLE_EQ(fnTalven_StockArticulo(*c, QStringLiteral("TORN"), &error), 0);
    EXPECT_TRUE(error.IsError());
}

// Needs no fixture or engine: the type effects and the accumulator work on plain values.
TEST(AcumularMovimientoStock, TypesMoveTheStockAsTheRecordingDoes)
{
    struct TCaso {
        const char* Tipo;
        int Efecto;
    };
    // An effect of 1 adds the quantity, -1 takes it away, 0 leaves the stock alone and kFijaStock
    // marks a count that sets it. Lower-case "ec" gives 0, so the codes are compared with their
    // case.
    const TCaso casos[] = {{"EC", 1},  {"EDE", 1},  {"EDV", 1},  {"EI", 1},  {"EOF", 1},  {"ET", 1},
                           {"R", 1},   {"SDC", -1}, {"SDF", -1}, {"SI", -1}, {"SOF", -1}, {"ST", -1},
                           {"SV", -1}, {"EDF", 0},  {"EEX", 0},  {"SEX", 0}, {"ec", 0},   {"I", kFijaStock}};
    for (const TCaso& caso : casos)
        EXPECT_EQ(EfectoStockTipoMovimiento(QString::fromLatin1(caso.Tipo)), caso.Efecto) << caso.Tipo;

    // Inventories of one day add up, whatever moved between them; the next
    // day's count starts again.
    AcumularMovimientoStock s;
    s.Movimiento(QStringLiteral("EC"), QDate(2026, 1, 1), 50);
    s.Movimiento(QStringLiteral("I"), QDate(2026, 1, 2), 5);
    s.Movimiento(QStringLiteral("I"), QDate(2026, 1, 2), 3);
    s.Movimiento(QStringLiteral("SV"), QDate(2026, 1, 2), 1);
    // The third count of the day brings the total to 5 + 3 + 2 = 10. The sale of 1 recorded
    // between the counts is dropped; had it been kept, the stock would be 9.
    s.Movimiento(QStringLiteral("I"), QDate(2026, 1, 2), 2);
    EXPECT_DOUBLE_EQ(s.Stock(), 10);
    // A sale on a later day works from the counted stock: 10 - 4 = 6.
    s.Movimiento(QStringLiteral("SV"), QDate(2026, 1, 3), 4);
    EXPECT_DOUBLE_EQ(s.Stock(), 6);
    s.Movimiento(QStringLiteral("I"), QDate(2026, 1, 4), 7);
    EXPECT_DOUBLE_EQ(s.Stock(), 7);
}

} // namespace

namespace {

// The same functions over movements recorded by the movement routine:
// what it leaves on the rows and what the functions and the stock queries
// answer from them agree.
TEST_F(FuncionesStockTest, RecordedMovementsAndTheStockQueriesAgree)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("TORN"));
    for (const char* almacen : {"W1", "W2", "W9"})
        Sql(QStringLiteral("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)"),
            {QString::fromLatin1(almacen), QStringLiteral("Almacén")});
    Sql(QStringLiteral(
        "INSERT INTO PROVEEDR (Codigo, Nombre, CodigoAlmacenConsignacion) VALUES (5, 'Depósito', 'W9')"));
    struct TAlta {
        int Dia;
        const char* Tipo;
        const char* Almacen;
        double Cantidad;
        const char* Lote;
    };
    // The last two rows move one unit of lot L2 from W2 to W1 at the same date and time. The
    // article and lot totals end as they were, and only the split between warehouses changes.
    const TAlta altas[] = {{1, "EC", "W1", 10, "L1"}, {2, "EC", "W2", 5, "L2"}, {3, "SV", "W1", 3, "L1"},
                           {4, "EC", "W9", 4, "L1"},  {5, "ST", "W2", 1, "L2"}, {5, "ET", "W1", 1, "L2"}};
    for (const TAlta& a : altas) {
        // No running balance is given here, unlike in Fila: the ones the functions read are those
        // the routine leaves on the rows.
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("TORN");
        d.Fecha = QDate(2026, 6, a.Dia);
        d.Hora = QTime(8, 0);
        d.TipoMovimiento = QString::fromLatin1(a.Tipo);
        d.CodigoAlmacen = QString::fromLatin1(a.Almacen);
        d.Cantidad = a.Cantidad;
        d.Precio = 5;
        d.Importe = 5 * a.Cantidad;
        d.NumeroLote = QString::fromLatin1(a.Lote);
        int numero = 0;
        QString motivo;
        // A rejected movement ends the test with its reason, because every figure below depends on
        // all six being recorded.
        ASSERT_TRUE(md->InsertarMovimiento(d, numero, motivo)) << motivo.toStdString();
    }
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    ASSERT_NE(c, nullptr);
    const QString t = QStringLiteral("TORN");
    // 10 + 5 - 3 + 4 - 1 + 1 = 16.
    EXPECT_DOUBLE_EQ(fnTalven_StockArticulo(*c, t), 16);
    // The date asked is later than the last movement, on day 5, so the stock at that date has to
    // equal the current one.
    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(t, F(2026, 6, 15)), 16);
    // 10 - 3 + 1 = 8, the last unit being the one transferred from W2.
    EXPECT_DOUBLE_EQ(fnTalven_StockAlmacen(*c, t, QStringLiteral("W1")), 8);
    EXPECT_DOUBLE_EQ(fnTalven_StockAlmacen(*c, t, QStringLiteral("W2")), 4);
    // 10 - 3 in W1 plus 4 in W9.
    EXPECT_DOUBLE_EQ(fnTalven_StockLote(*c, t, QStringLiteral("L1")), 11);
    EXPECT_DOUBLE_EQ(fnTalven_StockLote(*c, t, QStringLiteral("L2")), 5);
    EXPECT_DOUBLE_EQ(fnTalven_StockConsignacion(*c, t, QStringLiteral("Todas")), 4);
    struct TCombinacion {
        const char* Almacen;
        const char* Lote;
        double Stock;
    };
    // The five stocks add up to the article's 16. W9 never received lot L2, so that pair checks
    // that a combination without movements answers 0.
    for (const TCombinacion& k : {TCombinacion{"W1", "L1", 7}, TCombinacion{"W1", "L2", 1}, TCombinacion{"W2", "L2", 4},
                                  TCombinacion{"W9", "L1", 4}, TCombinacion{"W9", "L2", 0}}) {
        const QString almacen = QString::fromLatin1(k.Almacen);
        const QString lote = QString::fromLatin1(k.Lote);
        // The empty version puts no limit on the versions counted.
        EXPECT_DOUBLE_EQ(fnTalven_Stock(*c, t, almacen, QString(), lote), k.Stock) << k.Almacen << k.Lote;
        EXPECT_DOUBLE_EQ(md->StockArticulo(t, almacen, QString(), lote, QStringLiteral("Todas")), k.Stock)
            << k.Almacen << k.Lote;
    }
}

} // namespace
