// The stock queries of the warehouse module: at a date, for combinations
// of warehouse, version, lot and location (the count of an inventory in
// several rows, defective units), lots whose stock is as good as zero,
// lots reserved by work orders, where a lot is, when it expires and which
// version it is, and the dates of the inventories they start from.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include "platform/dataset/Abort.h"

namespace {

// Adds nothing to the fixture but a suite name. Each case starts with warehouses, lots, versions
// and locations switched on; one that needs another setting calls Controles, which deletes md and
// makes it again, so a copy of the old pointer must not be kept.
class ConsultasStockTest : public ConsultasAlmacenTest { };

// An article whose behaviour is "Sin Stock" still has its row's running values read by the
// one-argument StockArticulo and by StockAlmacen, but the queries at a date and the combined one
// answer zero for it.
TEST_F(ConsultasStockTest, AnArticleWithoutStockAnswersZeroExceptThroughTheStockFunctions)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("SERV"), QStringLiteral("Sin Stock"));
    TMov m;
    m.Numero = 1;
    m.Articulo = QStringLiteral("SERV");
    m.Fecha = F(2026, 6, 1);
    m.Almacen = QStringLiteral("W1");
    m.Cantidad = 4;
    m.Lote = QStringLiteral("L1");
    // The running values are filled in on purpose: the zeros expected below can then come only
    // from the article's behaviour, not from an empty row.
    m.StockArticulo = m.StockAlmacen = m.StockLote = 4;
    Mov(m);

    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("SERV")), 4);
    EXPECT_DOUBLE_EQ(md->StockAlmacen(QStringLiteral("SERV"), QStringLiteral("W1")), 4);
    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(QStringLiteral("SERV"), F(2026, 6, 15)), 0);
    EXPECT_DOUBLE_EQ(md->StockAlmacenFecha(QStringLiteral("SERV"), QStringLiteral("W1"), F(2026, 6, 15)), 0);
    EXPECT_DOUBLE_EQ(
        md->StockArticulo(QStringLiteral("SERV"), QStringLiteral("W1"), QString(), QStringLiteral("L1"), QString()), 0);
    // Starts at -1 so that the 0 expected afterwards proves the call wrote it.
    int numero = -1;
    EXPECT_DOUBLE_EQ(md->StockLoteFecha(QStringLiteral("SERV"), QStringLiteral("L1"), F(2026, 6, 15), numero), 0);
    EXPECT_EQ(numero, 0);
}

TEST_F(ConsultasStockTest, StockAtADateIsTheRunningValueOfTheLatestMovementUpToIt)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Almacen = QStringLiteral("W1");
    // The same m is reused for all three rows, so a field not assigned again keeps the value of
    // the row before. Here Hora stays at its default, 8:00.
    m.Numero = 1, m.Fecha = F(2026, 5, 1), m.StockArticulo = 10, m.StockAlmacen = 10;
    Mov(m);
    m.Numero = 3, m.Fecha = F(2026, 5, 20), m.Hora = QTime(9, 0), m.StockArticulo = 12, m.StockAlmacen = 12;
    Mov(m);
    // Same date and time, lower number: written later, yet earlier.
    m.Numero = 2, m.StockArticulo = 11, m.StockAlmacen = 11;
    // Fecha and Hora still hold 20 May, 9:00 from movement 3. With equal date and time the higher
    // Numero is the later one, so 20 May must answer 12 and not 11, although this row is inserted
    // last.
    Mov(m);

    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(QStringLiteral("A1"), F(2026, 4, 30)), 0);
    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(QStringLiteral("A1"), F(2026, 5, 10)), 10);
    // The date asked is midnight, yet the movement at 9:00 of that day counts: the limit covers
    // the whole day.
    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(QStringLiteral("A1"), F(2026, 5, 20)), 12);
    EXPECT_DOUBLE_EQ(md->StockAlmacenFecha(QStringLiteral("A1"), QStringLiteral("W1"), F(2026, 5, 20)), 12);
    EXPECT_DOUBLE_EQ(md->StockAlmacenFecha(QStringLiteral("A1"), QStringLiteral("W2"), F(2026, 5, 20)), 0);
    // An empty warehouse code does not mean all warehouses here; it answers 0 although the article
    // holds 12.
    EXPECT_DOUBLE_EQ(md->StockAlmacenFecha(QStringLiteral("A1"), QString(), F(2026, 5, 20)), 0);
}

TEST_F(ConsultasStockTest, OneFilterLeftIsAnsweredByItsOwnRunningValueNotByTheWalk)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    // The running value says 77, the rows add up to 3: the answer shows
    // which of the two was asked.
    TMov m;
    m.Numero = 1, m.Articulo = QStringLiteral("A1"), m.Fecha = F(2026, 6, 1), m.Almacen = QStringLiteral("W1");
    m.Cantidad = 3, m.Lote = QStringLiteral("L1"), m.Ubicacion = QStringLiteral("U1");
    // Each running value is different, so the number answered tells which column was read.
    m.StockArticulo = 70, m.StockAlmacen = 77, m.StockLote = 71, m.StockUbicacion = 72;
    Mov(m);
    const QString a = QStringLiteral("A1");
    EXPECT_DOUBLE_EQ(
        md->StockArticulo(a, QStringLiteral("W1"), QString(), QStringLiteral("Todos"), QStringLiteral("Todas")), 77);
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, QString(), QString(), QStringLiteral("L1"), QStringLiteral("Todas")), 71);
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, QString(), QString(), QStringLiteral("Todos"), QStringLiteral("U1")), 72);
    // With no filter left at all, the article's own running value answers.
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, QString(), QString(), QStringLiteral("Todos"), QStringLiteral("Todas")), 70);
    // Warehouse, lot and location together have no running value of their own, so the rows are
    // walked and their quantities added: the single entry of 3.
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, QStringLiteral("W1"), QString(), QStringLiteral("L1"), QStringLiteral("U1")),
                     3);
    // With warehouses off the warehouse is dropped: one filter is left.
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"));
    // The movement is still there, since Controles rewrites only the parameters. 71 is the lot's
    // running value; had the warehouse still counted as a filter, the walk would have answered 3.
    EXPECT_DOUBLE_EQ(
        md->StockArticulo(a, QStringLiteral("W1"), QString(), QStringLiteral("L1"), QStringLiteral("Todas")), 71);
}

TEST_F(ConsultasStockTest, ACountInSeveralRowsAddsUpAndALaterCountStartsAgain)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    const QString a = QStringLiteral("A1");
    const QString w = QStringLiteral("W1");
    const QString l = QStringLiteral("L1");
    // This short form of Mov leaves every running value at zero, so the stocks expected below can
    // come only from adding up quantities.
    Mov(1, a, F(2026, 5, 1), QTime(8, 0), QStringLiteral("EC"), w, 40, l);
    // Three count rows with the same date and time make one count: 5 + 3 + 2 = 10, which replaces
    // the 40 that entered before.
    Mov(2, a, F(2026, 5, 10), QTime(9, 0), QStringLiteral("I"), w, 5, l);
    Mov(3, a, F(2026, 5, 10), QTime(9, 0), QStringLiteral("I"), w, 3, l);
    Mov(4, a, F(2026, 5, 10), QTime(9, 0), QStringLiteral("I"), w, 2, l);
    Mov(5, a, F(2026, 5, 11), QTime(8, 0), QStringLiteral("SV"), w, 4, l);
    // Defective units never add stock; their exit takes it away.
    Mov(6, a, F(2026, 5, 12), QTime(8, 0), QStringLiteral("EDF"), w, 9, l);
    // The count of 10 less the exit of 4 gives 6; the 9 defective units are left out.
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, w, QString(), l, QStringLiteral("Todas")), 6);
    Mov(7, a, F(2026, 5, 13), QTime(8, 0), QStringLiteral("SDF"), w, 1, l);
    // The defective exit does subtract: 6 - 1 = 5.
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, w, QString(), l, QStringLiteral("Todas")), 5);
    // At a date before the exits.
    EXPECT_DOUBLE_EQ(md->StockArticuloFecha(a, w, QString(), l, QStringLiteral("Todas"), F(2026, 5, 10)), 10);

    // A count on a later date starts from its own quantity, whatever came
    // before.
    Mov(8, a, F(2026, 6, 1), QTime(7, 0), QStringLiteral("I"), w, 12, l);
    Mov(9, a, F(2026, 6, 2), QTime(7, 0), QStringLiteral("EC"), w, 1, l);
    // The count of 12 replaces the 5 left before it, and the entry of 1 brings it to 13.
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, w, QString(), l, QStringLiteral("Todas")), 13);
}

TEST_F(ConsultasStockTest, ACombinedStockOfALotThatIsAsGoodAsZeroIsZero)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    const QString a = QStringLiteral("A1");
    // 1.00005 in and 1 out leave 0.00005, which is inside the margin that ElLoteEstaACero takes as
    // zero.
    Mov(1, a, F(2026, 5, 1), QTime(8, 0), QStringLiteral("EC"), QStringLiteral("W1"), 1.00005, QStringLiteral("L1"),
        QStringLiteral("U1"));
    Mov(2, a, F(2026, 5, 2), QTime(8, 0), QStringLiteral("SV"), QStringLiteral("W1"), 1, QStringLiteral("L1"),
        QStringLiteral("U1"));
    EXPECT_DOUBLE_EQ(md->StockArticulo(a, QStringLiteral("W1"), QString(), QStringLiteral("L1"), QStringLiteral("U1")),
                     0);
    // The rounding to zero belongs to queries that name a lot. With all lots asked, the same rows
    // keep their remainder of 0.00005.
    EXPECT_NEAR(md->StockArticulo(a, QStringLiteral("W1"), QString(), QStringLiteral("Todos"), QStringLiteral("U1")),
                0.00005, 1e-9);
}

TEST_F(ConsultasStockTest, ALotStockAsGoodAsZeroAnswersZeroAndNoMovement)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Lote = QStringLiteral("L8");
    // One value on each side of the margin of 0.0001: 0.00008 for L8 here and 0.0002 for L2 below.
    m.Numero = 1, m.Fecha = F(2026, 5, 1), m.StockLote = 0.00008;
    Mov(m);
    m.Lote = QStringLiteral("L2");
    m.Numero = 2, m.StockLote = 0.0002;
    Mov(m);

    struct TCaso {
        const char* Lote;
        double Stock;
        int Numero;
    };
    // L8 does have movement 1, but a stock taken as zero also answers no movement, the same as L5,
    // which has no rows.
    for (const TCaso& caso : {TCaso{"L8", 0, 0}, TCaso{"L2", 0.0002, 2}, TCaso{"L5", 0, 0}}) {
        int numero = -1;
        EXPECT_DOUBLE_EQ(md->StockLote(QStringLiteral("A1"), QString::fromLatin1(caso.Lote), numero), caso.Stock)
            << caso.Lote;
        EXPECT_EQ(numero, caso.Numero) << caso.Lote;
        // Set back to -1 so that the second query cannot pass on the number left by the first.
        numero = -1;
        EXPECT_DOUBLE_EQ(
            md->StockLoteFecha(QStringLiteral("A1"), QString::fromLatin1(caso.Lote), F(2026, 5, 1), numero), caso.Stock)
            << caso.Lote;
        EXPECT_EQ(numero, caso.Numero) << caso.Lote;
    }
    // Before the lot's first movement.
    int numero = -1;
    EXPECT_DOUBLE_EQ(md->StockLoteFecha(QStringLiteral("A1"), QStringLiteral("L2"), F(2026, 4, 30), numero), 0);
    EXPECT_EQ(numero, 0);
    // The margin works on both signs and includes its limit: -0.0001 is zero, 0.00011 is not.
    EXPECT_TRUE(md->ElLoteEstaACero(-0.0001));
    EXPECT_FALSE(md->ElLoteEstaACero(0.00011));
}

TEST_F(ConsultasStockTest, AFailedLotReadStopsTheCallerWithTheReason)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    // A movement table that has lost its running columns.
    Sql(QStringLiteral("DROP TABLE MOVIMTO"));
    Sql(QStringLiteral("CREATE TABLE MOVIMTO (Numero INTEGER)"));
    int numero = -1;
    try {
        md->StockLote(QStringLiteral("A1"), QStringLiteral("L1"), numero);
        // FAIL leaves the test at once, so the check after the catch is reached only when the
        // exception came.
        FAIL() << "no abort";
    } catch (const EAbortStock& e) {
        EXPECT_EQ(e.Motivo, QStringLiteral("Error localizando el stock del artículo A1"));
    }
    // The number is cleared even when the read fails, so a caller that catches the exception does
    // not keep an old movement number.
    EXPECT_EQ(numero, 0);
}

TEST_F(ConsultasStockTest, VersionAndLocationStocksAtADateGiveTheMovementThatSetThem)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Numero = 1, m.Fecha = F(2026, 5, 1), m.Version = QStringLiteral("V1"), m.Ubicacion = QStringLiteral("U1");
    m.StockVersion = 4, m.StockUbicacion = 6;
    Mov(m);
    // Version V1 and location U1 carry over from the first row, so both movements belong to the
    // same two running series.
    m.Numero = 2, m.Fecha = F(2026, 5, 3), m.StockVersion = 5, m.StockUbicacion = 7;
    Mov(m);
    int numero = -1;
    // 2 May falls between the two movements, so the first one answers: stock 4, number 1.
    EXPECT_DOUBLE_EQ(md->StockVersionFecha(QStringLiteral("A1"), QStringLiteral("V1"), F(2026, 5, 2), numero), 4);
    EXPECT_EQ(numero, 1);
    EXPECT_DOUBLE_EQ(md->StockUbicacionFecha(QStringLiteral("A1"), QStringLiteral("U1"), F(2026, 5, 3), numero), 7);
    EXPECT_EQ(numero, 2);
    EXPECT_DOUBLE_EQ(md->StockUbicacion(QStringLiteral("A1"), QStringLiteral("U1")), 7);
    EXPECT_DOUBLE_EQ(md->StockUbicacion(QStringLiteral("A1"), QStringLiteral("U2")), 0);
}

TEST_F(ConsultasStockTest, AReservationCountsOnlyForTheWholeArticleAndLotOfAnOpenOrder)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Writes one work order. The reservations are a single text with one "article;lot" pair to a
    // line, the lines parted by CR LF.
    auto orden = [&](int Numero, const QString& Situacion, const QString& Reservas) {
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, Situacion, NumerosLoteReservados) VALUES (?, ?, ?)"),
            {Numero, Situacion, Reservas});
    };
    orden(1, QStringLiteral("Lanzada"), QStringLiteral("TORNILLO;L100\r\nARANDELA;L7"));
    orden(2, QStringLiteral("Cerrada"), QStringLiteral("TUERCA;L5"));
    // "PIEZA;L9" is contained in this text, so a plain substring search would wrongly find it
    // reserved.
    orden(3, QStringLiteral("Reservada"), QStringLiteral("XPIEZA;L90"));
    struct TCaso {
        const char* Articulo;
        const char* Lote;
        bool Reservado;
    };
    const TCaso casos[] = {{"TORNILLO", "L100", true},
                           {"ARANDELA", "L7", true},
                           // Closed orders hold nothing.
                           {"TUERCA", "L5", false},
                           // A shorter code or lot inside a longer one is another reservation.
                           {"PIEZA", "L9", false},
                           {"TORNILLO", "L10", false},
                           {"ILLO", "L100", false},
                           {"", "L7", false},
                           {"XPIEZA", "L90", true}};
    for (const TCaso& caso : casos)
        EXPECT_EQ(md->EsLoteReservado(QString::fromLatin1(caso.Articulo), QString::fromLatin1(caso.Lote)),
                  caso.Reservado)
            << caso.Articulo << ";" << caso.Lote;
    // The same pair answered true above: closing the order releases its lots at the next query,
    // with the module not made again.
    Sql(QStringLiteral("UPDATE ORDEN SET Situacion = 'Cerrada' WHERE Numero = 1"));
    EXPECT_FALSE(md->EsLoteReservado(QStringLiteral("TORNILLO"), QStringLiteral("L100")));
}

TEST_F(ConsultasStockTest, ALotIsWhereItLastEnteredWithStockSinceItsLastCount)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Lote = QStringLiteral("L1");
    // An entry into U2 counted again later in U2 (the count left no lot
    // stock there), and an older entry into U1 still stocked.
    m.Numero = 1, m.Fecha = F(2026, 5, 1), m.Tipo = QStringLiteral("EC"), m.Ubicacion = QStringLiteral("U1");
    m.StockLote = 5, m.StockUbicacion = 5;
    Mov(m);
    m.Numero = 2, m.Fecha = F(2026, 5, 5), m.Ubicacion = QStringLiteral("U2"), m.StockLote = 8, m.StockUbicacion = 3;
    Mov(m);
    // The location is still U2, so this count supersedes movement 2 there, whose location stock of
    // 3 no longer holds.
    m.Numero = 3, m.Fecha = F(2026, 5, 6), m.Tipo = QStringLiteral("I"), m.StockLote = 5, m.StockUbicacion = 0;
    Mov(m);
    int numero = -1;
    // U2 is ruled out by its later count, which leaves the older entry into U1 with its location
    // stock of 5.
    EXPECT_EQ(md->UbicacionLote(QStringLiteral("A1"), QStringLiteral("L1"), numero), QStringLiteral("U1"));
    EXPECT_EQ(numero, 1);

    // Every location spent: the latest entry with lot stock, wherever.
    Sql(QStringLiteral("UPDATE MOVIMTO SET StockUbicacion = 0"));
    // With no location stock anywhere, lot stock decides: movement 3 is the latest and has 5, so a
    // count also serves as an entry here.
    EXPECT_EQ(md->UbicacionLote(QStringLiteral("A1"), QStringLiteral("L1"), numero), QStringLiteral("U2"));
    EXPECT_EQ(numero, 3);
    EXPECT_EQ(md->UbicacionLote(QStringLiteral("A1"), QString(), numero), QString());
    EXPECT_EQ(numero, 0);
}

TEST_F(ConsultasStockTest, ExpiryAndVersionOfALot)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Lote = QStringLiteral("L1");
    m.Numero = 1, m.Fecha = F(2026, 5, 1), m.Caducidad = F(2027, 1, 31), m.Version = QStringLiteral("B");
    Mov(m);
    // An expiry of 30 December 1899 is treated as no date: it must not be answered for the lot.
    m.Numero = 2, m.Fecha = F(2026, 5, 2), m.Caducidad = F(1899, 12, 30), m.Version = QStringLiteral("C");
    Mov(m);
    m.Numero = 3, m.Fecha = F(2026, 5, 3), m.Caducidad = QDateTime(), m.Version = QStringLiteral("A");
    Mov(m);
    EXPECT_EQ(md->FechaCaducidadLote(QStringLiteral("A1"), QStringLiteral("L1")), F(2027, 1, 31));
    EXPECT_FALSE(md->FechaCaducidadLote(QStringLiteral("A1"), QStringLiteral("L2")).isValid());
    // The versions are B, C and A in date order. The answer is the highest, C, and not the latest,
    // A.
    EXPECT_EQ(md->VersionLote(QStringLiteral("A1"), QStringLiteral("L1")), QStringLiteral("C"));
    EXPECT_EQ(md->VersionLote(QStringLiteral("A1"), QString()), QString());
}

TEST_F(ConsultasStockTest, InventoryDatesCountOnlyWhileStockIsHeldByLot)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    const QString a = QStringLiteral("A1");
    Mov(1, a, F(2026, 5, 10), QTime(10, 0), QStringLiteral("I"), QStringLiteral("W1"), 5);
    // An earlier time on the same day, under a higher number: HoraInventario must answer 9:30, the
    // first time of that day's counts.
    Mov(2, a, F(2026, 5, 10), QTime(9, 30), QStringLiteral("I"), QStringLiteral("W1"), 5);
    Mov(3, a, F(2026, 6, 1), QTime(8, 0), QStringLiteral("I"), QStringLiteral("W1"), 5);
    // A later movement that is not a count, which the inventory dates must pass over.
    Mov(4, a, F(2026, 6, 5), QTime(8, 0), QStringLiteral("EC"), QStringLiteral("W1"), 5);

    EXPECT_EQ(md->FechaUltimoInventario(a, F(2026, 5, 31)), F(2026, 5, 10));
    EXPECT_EQ(md->FechaUltimoInventario(a, F(2026, 6, 15)), F(2026, 6, 1));
    EXPECT_FALSE(md->FechaUltimoInventario(a, F(2026, 5, 9)).isValid());
    EXPECT_FALSE(md->FechaUltimoInventario(a, QDateTime()).isValid());
    EXPECT_EQ(md->HoraInventario(a, F(2026, 5, 10)), QTime(9, 30));
    // The time is looked up for that exact day; the count of the day before does not serve.
    EXPECT_FALSE(md->HoraInventario(a, F(2026, 5, 11)).isValid());
    EXPECT_EQ(md->FechaPrimerInventario(a, F(2026, 5, 11)), F(2026, 6, 1));
    EXPECT_FALSE(md->FechaPrimerInventario(a, F(2026, 6, 2)).isValid());

    // The counts stay in the table; only lot control is switched off, and that alone makes the
    // three queries answer an invalid date or time.
    Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("SI"));
    EXPECT_FALSE(md->FechaUltimoInventario(a, F(2026, 6, 15)).isValid());
    EXPECT_FALSE(md->HoraInventario(a, F(2026, 5, 10)).isValid());
    EXPECT_FALSE(md->FechaPrimerInventario(a, F(2026, 5, 1)).isValid());
}

} // namespace
