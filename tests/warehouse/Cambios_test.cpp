// Changing and deleting recorded movements, and the movement tests.
#include "tests/warehouse/AlmacenFixture.h"

namespace {

// Each test starts from an entry of 10 at 5 and an exit of 4 on the next day. The exit is recorded
// without a price and takes the average, 5, leaving a stock of 6.
class CambiosTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Articulo(QStringLiteral("P1"));
        ec = Insertar(Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1)));
        sv = Insertar(Mov("P1", "SV", 4, 0, 0, QDate(2026, 6, 2)));
    }
    // The message is kept in the fixture so that a test can look at it after a refusal. The number
    // the movement ends up with comes back in Nuevo.
    bool Modificar(int Numero, const TDatosMovimiento& D, int& Nuevo)
    {
        QString error;
        const bool ok = md->ModificarMovimiento(Numero, D, Nuevo, error);
        mensaje = error;
        return ok;
    }
    int ec = 0;
    int sv = 0;
    QString mensaje;
};

TEST_F(CambiosTest, APriceChangeRecomputesOnlyWhereThePriceCounts)
{
    int nuevo = 0;
    // An exit's price is the average anyway: in place, nothing recomputed.
    ASSERT_TRUE(Modificar(sv, Mov("P1", "SV", 4, 99, 396, QDate(2026, 6, 2)), nuevo));
    EXPECT_EQ(nuevo, sv);
    // Price and amount are stored as they were given, 99 and 4 x 99 = 396, while the average of 5
    // and the stock of 6 stay. These odd figures now serve as a mark: a recalculation would
    // overwrite them.
    EXPECT_EQ(Fila(sv), QStringLiteral("99|396|5|6"));
    // An entry's price moved by less than the tolerance: nothing recomputed.
    ASSERT_TRUE(Modificar(ec, Mov("P1", "EC", 10, 5.000005, 50, QDate(2026, 6, 1)), nuevo));
    // The entry changed by 0.000005 and the exit still shows 99, so the later rows were not gone
    // through again.
    EXPECT_EQ(Fila(sv), QStringLiteral("99|396|5|6"));
    // By 0.01 and its amount with it: recomputed from it.
    ASSERT_TRUE(Modificar(ec, Mov("P1", "EC", 10, 6, 60, QDate(2026, 6, 1)), nuevo));
    EXPECT_EQ(nuevo, ec);
    // The recalculation starts at the entry and reaches the exit: the average is now 6, its amount
    // 4 x 6 = 24, and the mark of 99 is gone.
    EXPECT_EQ(Fila(sv), QStringLiteral("6|24|6|6"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

TEST_F(CambiosTest, AMovementMovedElsewhereIsReplacedInOneTransaction)
{
    int nuevo = 0;
    TDatosMovimiento d = Mov("P1", "EC", 10, 5, 50, QDate(2026, 6, 1));
    // Only the lot differs from the recorded entry. That is enough for the movement to be written
    // anew under another number instead of being changed in place.
    d.NumeroLote = QStringLiteral("L2");
    ASSERT_TRUE(Modificar(ec, d, nuevo));
    EXPECT_NE(nuevo, ec);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO WHERE Numero = ?", {ec}).toInt(), 0);
    EXPECT_EQ(Valor("SELECT NumeroLote FROM MOVIMTO WHERE Numero = ?", {nuevo}).toString(), QStringLiteral("L2"));
    EXPECT_EQ(Diferencias("P1"), QString());

    // A replacement whose insert fails keeps the old movement.
    const int antes = nuevo;
    // A lot of 30 characters is what makes the insert fail. The old row must still be there
    // afterwards with its lot L2, so its removal has to be undone along with the insert.
    d.NumeroLote = QString(30, u'X');
    EXPECT_FALSE(Modificar(antes, d, nuevo));
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_EQ(Valor("SELECT NumeroLote FROM MOVIMTO WHERE Numero = ?", {antes}).toString(), QStringLiteral("L2"));
    EXPECT_EQ(Diferencias("P1"), QString());
}

TEST_F(CambiosTest, AnAssembledSaleWhoseQuantityChangesIsReplacedWithItsComponents)
{
    QStringList llamadas;
    // The hooks stand in for the assembly module and only note the movement number, with a minus
    // for components removed and a plus for components written.
    TMontajeAlmacen montaje;
    montaje.TieneMontajeAutomatico = [](const QString& A) { return A == QLatin1String("P1"); };
    montaje.InsertarMovimientosMontaje = [&](int N) {
        llamadas << QStringLiteral("+%1").arg(N);
        return true;
    };
    montaje.EliminarMovimientosMontaje = [&](int N) {
        llamadas << QStringLiteral("-%1").arg(N);
        return true;
    };
    TMDAlmacen::InstalarMontaje(montaje);
    // A later movement, so that the replacement cannot take the number back.
    Insertar(Mov("P1", "EC", 1, 5, 5, QDate(2026, 6, 9)));
    int nuevo = 0;
    ASSERT_TRUE(Modificar(sv, Mov("P1", "SV", 3, 0, 0, QDate(2026, 6, 2)), nuevo));
    EXPECT_NE(nuevo, sv);
    // The old sale's components go first, under its old number, and the new ones are written under
    // the new number.
    EXPECT_EQ(llamadas, (QStringList{QStringLiteral("-%1").arg(sv), QStringLiteral("+%1").arg(nuevo)}));
    // 10 - 3 = 7. The entry of 1 from the 9th is later than the sale and does not count in its
    // stock.
    EXPECT_EQ(Fila(nuevo, "StockArticulo"), QStringLiteral("7"));
    EXPECT_EQ(Diferencias("P1"), QString());

    // The components cannot be written: the sale is left as it was.
    montaje.InsertarMovimientosMontaje = [](int) { return false; };
    // The changed hook has to be installed again to take effect. The replacement fails after the
    // sale has been written anew, and the quantity must still be the 3 of the first change.
    TMDAlmacen::InstalarMontaje(montaje);
    const int antes = nuevo;
    EXPECT_FALSE(Modificar(antes, Mov("P1", "SV", 2, 0, 0, QDate(2026, 6, 2)), nuevo));
    EXPECT_EQ(Valor("SELECT Cantidad FROM MOVIMTO WHERE Numero = ?", {antes}).toDouble(), 3.0);
}

TEST_F(CambiosTest, DeletingAUnitDeletesItsSerialBatchOnly)
{
    Parametros(QStringLiteral("ControlNumeroLote = 'SI', PrefijoNLote = 'DOC', ContadorNLote = 0"));
    // S1 is controlled by serial number, so an entry of 3 is recorded as one movement for each
    // unit and Insertar gives back the first number.
    Articulo(QStringLiteral("S1"), QString(), QStringLiteral("SI"));
    Articulo(QStringLiteral("P2"));
    TDatosMovimiento d = Mov("S1", "EOF", 3, 1, 3, QDate(2026, 6, 3));
    d.NumeroDocumento = 40;
    d.LineaDocumento = 1;
    const int primero = Insertar(d);
    // P2 has the same document and line as S1. Only the article and the batch keep it apart when
    // the units of S1 are deleted.
    TDatosMovimiento otro = Mov("P2", "EOF", 1, 1, 1, QDate(2026, 6, 3));
    otro.NumeroDocumento = 40;
    otro.LineaDocumento = 1;
    Insertar(otro);
    QString error;
    // Deleting the second unit takes the whole batch with it, the first and the third included.
    ASSERT_TRUE(md->EliminarMovimiento(primero + 1, error)) << error.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = 'S1'").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = 'P2'").toInt(), 1);
    // Deleting an exit gives its stock back to the later rows.
    ASSERT_TRUE(md->EliminarMovimiento(sv));
    EXPECT_EQ(Diferencias("P1"), QString());
    // A number that does not exist is no error: there is nothing to delete and the answer is true.
    EXPECT_TRUE(md->EliminarMovimiento(999999));
}

TEST_F(CambiosTest, LastMovementAndExistenceTests)
{
    Parametros(QStringLiteral("ControlNumeroLote = 'SI'"));
    // The article's own version is A. The others are kept in one field separated by spaces, so a
    // version is looked for as a word of that list.
    Sql(QStringLiteral("UPDATE ARTICULO SET Version = 'A', OtrasVersiones = 'C V2 B' WHERE Codigo = 'P1'"));
    TDatosMovimiento l = Mov("P1", "EC", 1, 1, 1, QDate(2026, 6, 5), QTime(9, 0), "W1");
    l.NumeroLote = QStringLiteral("L1");
    l.Version = QStringLiteral("B");
    const int n = Insertar(l);
    // An empty warehouse means whichever it is. W1 gives the same answer, and W2, where the lot
    // has no movement, gives false.
    EXPECT_TRUE(md->EsUltimoMovimientoLote("P1", "", "L1", n));
    EXPECT_TRUE(md->EsUltimoMovimientoLote("P1", "W1", "L1", n));
    EXPECT_FALSE(md->EsUltimoMovimientoLote("P1", "W2", "L1", n));
    // The movement is of the 5th, so it is not the last one when the date asked about is the 4th.
    EXPECT_FALSE(md->EsUltimoMovimientoLoteFecha("P1", "", "L1", n, QDate(2026, 6, 4)));
    EXPECT_TRUE(md->EsUltimoMovimientoVersion("P1", "B", n));
    EXPECT_FALSE(md->EsUltimoMovimientoVersion("", "B", n));
    // Versions are compared without regard to case: v2 finds V2.
    EXPECT_TRUE(md->ExisteVersion("P1", "v2"));
    EXPECT_FALSE(md->ExisteVersion("P1", "V9"));
    // The lot's last movement is on the day of the last inventory.
    TDatosMovimiento i = Mov("P1", "I", 1, 1, 1, QDate(2026, 6, 5), QTime(8, 0), "W1");
    Insertar(i);
    EXPECT_TRUE(md->ExisteNumeroLote("P1", "L1"));
    // This inventory is a day later than the lot's last movement. The lot was not counted in it,
    // so it no longer exists although no exit took it out.
    Insertar(Mov("P1", "I", 1, 1, 1, QDate(2026, 6, 6), QTime(8, 0), "W1"));
    EXPECT_FALSE(md->ExisteNumeroLote("P1", "L1"));
    EXPECT_FALSE(md->ExisteNumeroLote("P1", "L9"));
}

} // namespace
