// The running stock and average cost of an article's movements, rewritten
// from the changed movement onward.
#include "tests/warehouse/AlmacenFixture.h"
#include "warehouse/MovimientosAlmacen.h"

namespace {

class RegeneracionTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Articulo(QStringLiteral("P1"));
    }
};

// EC 10 for 50, SV 4, EC 6 for 42: average 5, valued exit, then 6.
TEST_F(RegeneracionTest, EntriesWeighTheAverageAndExitsAreValuedAtIt)
{
    const int ec = Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1)));
    EXPECT_EQ(Fila(ec), QStringLiteral("5|50|5|10"));
    const int sv = Insertar(Mov("P1", "SV", 4, 99, 396, QDate(2026, 6, 2)));
    EXPECT_EQ(Fila(sv), QStringLiteral("5|20|5|6"));
    const int ec2 = Insertar(Mov("P1", "EC", 6, 7, 42, QDate(2026, 6, 3)));
    EXPECT_EQ(Fila(ec2), QStringLiteral("7|42|6|12"));
    // A purchase return of 2 for 14 at stock 12 and average 6: (72 - 14) / 10.
    const int sdc = Insertar(Mov("P1", "SDC", 2, 7, 14, QDate(2026, 6, 4)));
    EXPECT_EQ(Fila(sdc), QStringLiteral("7|14|5.8|10"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

// Stock 10 at average 6 (60 in all), then a purchase return. Worked by hand:
// the average is what is left over what stays, (60 - amount) / (10 - units),
// unless nothing stays or the return takes all the value or more: then the
// average stays 6, never 0 or below.
TEST_F(RegeneracionTest, APurchaseReturnWithdrawsItsAmountFromTheAverage)
{
    const struct {
        const char* Articulo;
        double Cantidad, Precio, Importe;
        const char* Fila;
    } casos[] = {
        {"P1", 2, 7, 14, "7|14|5.75|8"}, // (60 - 14) / 8
        {"P2", 2, 35, 70, "35|70|6|8"}, // 70 is more than the 60 the stock holds
        {"P3", 2, 30, 60, "30|60|6|8"}, // exactly the 60 the stock holds
        {"P4", 10, 5, 50, "5|50|6|0"}, // every unit back: nothing left to weigh
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Articulo);
        if (QLatin1String(c.Articulo) != QLatin1String("P1"))
            Articulo(QLatin1String(c.Articulo));
        Insertar(Mov(QLatin1String(c.Articulo), "EC", 10, 6, 60, QDate(2026, 6, 1)));
        const int sdc =
            Insertar(Mov(QLatin1String(c.Articulo), "SDC", c.Cantidad, c.Precio, c.Importe, QDate(2026, 6, 2)));
        EXPECT_EQ(Fila(sdc), QLatin1String(c.Fila));
    }
}

TEST_F(RegeneracionTest, NegativeStockTakesTheEntryPriceOrKeepsTheAverage)
{
    Insertar(Mov("P1", "EC", 1, 4, 4, QDate(2026, 6, 1)));
    Insertar(Mov("P1", "SV", 4, 0, 0, QDate(2026, 6, 2)));
    // Stock -3 at 4, EC 5 at 8: S + Q = 2 > 0 and S < 0.
    const int ec = Insertar(Mov("P1", "EC", 5, 8, 40, QDate(2026, 6, 3)));
    EXPECT_EQ(Fila(ec), QStringLiteral("8|40|8|2"));
    Insertar(Mov("P1", "SV", 7, 0, 0, QDate(2026, 6, 4)));
    // Stock -5, EC 2: S + Q = -3, the average stays.
    const int ec2 = Insertar(Mov("P1", "EC", 2, 1, 2, QDate(2026, 6, 5)));
    EXPECT_EQ(Fila(ec2), QStringLiteral("1|2|8|-3"));
}

TEST_F(RegeneracionTest, ExteriorRowsAreValuedWithoutMovingStockAndDefectiveRowsChangeNothing)
{
    Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1)));
    const int eex = Insertar(Mov("P1", "EEX", 3, 1, 3, QDate(2026, 6, 2)));
    const int sex = Insertar(Mov("P1", "SEX", 2, 1, 2, QDate(2026, 6, 3)));
    const int edf = Insertar(Mov("P1", "EDF", 4, 2, 8, QDate(2026, 6, 4)));
    EXPECT_EQ(Fila(eex), QStringLiteral("5|15|5|10"));
    EXPECT_EQ(Fila(sex), QStringLiteral("5|10|5|10"));
    EXPECT_EQ(Fila(edf), QStringLiteral("2|8|5|10"));
}

TEST_F(RegeneracionTest, ABackDatedMovementRewritesEveryLaterRow)
{
    const int a = Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1)));
    const int b = Insertar(Mov("P1", "SV", 4, 0, 0, QDate(2026, 6, 5)));
    const int c = Insertar(Mov("P1", "EC", 6, 7, 42, QDate(2026, 6, 9)));
    // Ten more at 8 before the exit: the exit is valued at the new average.
    Insertar(Mov("P1", "EC", 10, 8, 80, QDate(2026, 6, 3)));
    EXPECT_EQ(Fila(a), QStringLiteral("5|50|5|10"));
    EXPECT_EQ(Fila(b), QStringLiteral("6.5|26|6.5|16"));
    EXPECT_EQ(Fila(c, "StockArticulo"), QStringLiteral("22"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

// A walk of several pages with counts inside them, in one warehouse, lot
// and location (the walk carries the dimensions of the movement that
// starts it): the changed rows of a page are written together (on an
// engine a round trip away, in groups of a page and smaller), the waiting
// ones before a count reads the table, and every row ends as the
// recomputation from the first movement has it.
TEST_F(RegeneracionTest, AWalkOfSeveralPagesWithCountsMatchesTheRecomputation)
{
    Parametros(QStringLiteral("ControlAlmacenes = 'SI', ControlNumeroLote = 'SI', ControlVersion = 'NO', "
                              "ControlUbicaciones = 'SI'"));
    // Two pages and a part written without their running values; a count
    // every 400 rows.
    const char* const tipos[] = {"EC", "SV", "ST", "ET", "EOF", "SOF", "EC", "SV", "SDC", "EC"};
    constexpr int kFilas = 2 * TMovimientosAlmacen::kFilasPagina + 300;
    for (int desde = 0; desde < kFilas; desde += 100) {
        QStringList grupos;
        QVariantList valores;
        for (int i = desde; i < desde + 100; ++i) {
            grupos << QStringLiteral("(?, 'P1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SI')");
            const bool cuenta = i % 400 == 399;
            valores << i + 1 << QDate(2026, 1, 1).addDays(i / 20) << QTime(8, 0).addSecs((i % 20) * 60)
                    << (cuenta ? QStringLiteral("I") : QLatin1String(tipos[i % 10])) << QStringLiteral("A1")
                    << QStringLiteral("L1") << QStringLiteral("U1") << (cuenta ? 40.0 : 1.0 + i % 7)
                    << 2.0 + (i % 5) * 0.5 << (cuenta ? 0.0 : (1.0 + i % 7) * (2.0 + (i % 5) * 0.5));
        }
        Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoAlmacen, "
                           "NumeroLote, Ubicacion, Cantidad, Precio, Importe, Auto) VALUES ")
                + grupos.join(QStringLiteral(", ")),
            valores);
    }
    EXPECT_FALSE(Diferencias("P1").isEmpty());
    TDatosMovimiento d = Mov("P1", "EC", 5, 2, 10, QDate(2025, 12, 1));
    d.NumeroLote = QStringLiteral("L1");
    d.Ubicacion = QStringLiteral("U1");
    const qint64 antes = md->Sentencias();
    Insertar(d);
    EXPECT_EQ(Diferencias("P1").left(300), QString());
    // Read in pages, written at most one statement a row.
    EXPECT_LE(md->Sentencias() - antes, 2 * (kFilas + 1));
}

// Two movements one second apart on the same day: the earlier is not part
// of the baseline of the later, both are walked; equal moments go by number.
TEST_F(RegeneracionTest, TheBaselineStopsMoreThanOneSecondBeforeTheStart)
{
    const int a = Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1), QTime(10, 0, 0)));
    const int b = Insertar(Mov("P1", "SV", 4, 0, 0, QDate(2026, 6, 1), QTime(10, 0, 1)));
    const int c = Insertar(Mov("P1", "SV", 1, 0, 0, QDate(2026, 6, 1), QTime(10, 0, 1)));
    EXPECT_EQ(Fila(b), QStringLiteral("5|20|5|6"));
    EXPECT_EQ(Fila(c, "StockArticulo"), QStringLiteral("5"));
    // At midnight the cut-off is the day before: nothing of that day is
    // baseline.
    const int d = Insertar(Mov("P1", "EC", 5, 1, 5, QDate(2026, 6, 1), QTime(0, 0, 0)));
    EXPECT_EQ(Fila(d, "StockArticulo"), QStringLiteral("5"));
    EXPECT_EQ(Fila(c, "StockArticulo"), QStringLiteral("10"));
    EXPECT_EQ(Fila(a, "StockArticulo"), QStringLiteral("15"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

// With warehouse control only: 100 in stock, 30 of them in W1; counting 25
// in W1 gives 25 / 95, a second count of 5 at the same moment 30 / 100.
TEST_F(RegeneracionTest, AWarehouseCountReplacesThatWarehousesStock)
{
    Parametros(QStringLiteral("ControlAlmacenes = 'SI'"));
    Insertar(Mov("P1", "EC", 30, 1, 30, QDate(2026, 6, 1), QTime(9, 0), "W1"));
    const int w2 = Insertar(Mov("P1", "EC", 70, 1, 70, QDate(2026, 6, 1), QTime(9, 30), "W2"));
    const int i1 = Insertar(Mov("P1", "I", 25, 1, 25, QDate(2026, 6, 2), QTime(8, 0), "W1"));
    EXPECT_EQ(Fila(i1, "StockAlmacen, StockArticulo"), QStringLiteral("25|95"));
    const int i2 = Insertar(Mov("P1", "I", 5, 1, 5, QDate(2026, 6, 2), QTime(8, 0), "W1"));
    EXPECT_EQ(Fila(i2, "StockAlmacen, StockArticulo"), QStringLiteral("30|100"));
    // A walk for W1 rewrites the article's stock of W2's rows and leaves
    // their warehouse stock as stored.
    Insertar(Mov("P1", "EC", 1, 1, 1, QDate(2026, 6, 1), QTime(8, 0), "W1"));
    EXPECT_EQ(Fila(w2, "StockAlmacen, StockArticulo"), QStringLiteral("70|101"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

TEST_F(RegeneracionTest, AnArticleWithoutStockKeepsNoRunningValues)
{
    Articulo(QStringLiteral("S1"), QStringLiteral("Sin Stock"));
    Articulo(QStringLiteral("N1"), QStringLiteral("Sin Movimientos"));
    const int s = Insertar(Mov("S1", "EC", 10, 5, 50));
    EXPECT_GT(s, 0);
    EXPECT_EQ(Fila(s, "StockArticulo, PrecioMedio"), QStringLiteral("0|0"));
    EXPECT_EQ(Insertar(Mov("N1", "EC", 10, 5, 50)), 0);
    EXPECT_EQ(Insertar(Mov("OF:12/3", "EC", 10, 5, 50)), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 1);
}

// The list form regenerates every combination of each article since its
// earliest date, repairing rows written by hand.
TEST_F(RegeneracionTest, TheListFormRepairsEveryCombinationSinceTheEarliestDate)
{
    Parametros(QStringLiteral("ControlAlmacenes = 'SI'"));
    Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1), QTime(9, 0), "W1"));
    const int b = Insertar(Mov("P1", "EC", 5, 5, 25, QDate(2026, 6, 2), QTime(9, 0), "W2"));
    Sql(QStringLiteral("UPDATE MOVIMTO SET StockArticulo = 0, StockAlmacen = 0, PrecioMedio = 0"));
    EXPECT_NE(Diferencias("P1"), QString());
    EXPECT_EQ(md->RegeneraMovimientos(QStringLiteral("P1|2026-06-05\r\nP1|2026-06-01 00:00:00"), QString()), QString());
    EXPECT_EQ(Fila(b, "StockAlmacen, StockArticulo"), QStringLiteral("5|15"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

} // namespace
