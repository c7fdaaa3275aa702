// Quantities still to ship and to receive with their order lines, the
// order-line functions that answer the same per line, the available
// quantity composed from them, and the quantity texts with their units.
#include "platform/db/DbConnection.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"
#include "warehouse/EstadoPedidos.h"
#include "warehouse/FuncionesPedidos.h"

namespace {

// Checks the pending quantities, the availability and the quantity texts against one small set of
// rows that SetUp writes anew for each test. Article U buys in boxes of 12 and sells in packs of
// 6, while V has just a measure unit, so each expected number shows which conversion was applied.
// The tests read through md and, for the order-line functions, through its connection. The
// order-state service is the one piece of program-wide state a test installs here, and TearDown
// takes it out again.
class UnidadesPendientesTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        // The base may skip the test, and a skip inside its SetUp returns from that function
        // alone. Without the IsSkipped check the inserts below would still run.
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        // The settings row is replaced, not added to, so that the unit switches come from this one
        // row: alternative units on for purchase and sale quantities, off for sales orders.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CantidadUdAltCompra, CantidadUdAltVenta, "
                           "UdAltVentaEnPedido) VALUES (1, 'SI', 'SI', 'NO')"));
        Articulo("U");
        Sql(QStringLiteral("UPDATE ARTICULO SET UnidadMedida = 'UD', UnidadAlternativaCompra = 'CAJ', "
                           "FactorConversionCompra = 12, UnidadAlternativaVenta = 'PAQ', FactorConversionVenta = 6, "
                           "TarifasUdAltVenta = 'NO' WHERE Codigo = 'U'"));
        Articulo("V");
        Sql(QStringLiteral("UPDATE ARTICULO SET UnidadMedida = 'KG' WHERE Codigo = 'V'"));
        Sql(QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES ('U', 'A1')"));
        TMov m;
        m.Numero = 1;
        m.Articulo = QStringLiteral("U");
        m.Fecha = F(2026, 6, 1);
        m.Almacen = QStringLiteral("A1");
        // The same 24 goes into every stock balance, so the total and the per-warehouse readings
        // agree. It is also a whole number in both alternative units: 2 boxes of 12 or 4 packs of
        // 6.
        m.Cantidad = m.StockArticulo = m.StockAlmacen = m.StockLote = m.StockVersion = m.StockUbicacion = 24;
        Mov(m);

        // Customer orders: firm, shipped in part (in the sales unit's
        // column); firm, shipped beyond; planned; finished.
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, CodigoAlmacen, Cantidad, "
                           "Estado, FechaEntrega) VALUES (?, ?, 'U', 'A1', ?, ?, ?)"),
            {1, 1, 10, "Pendiente", QDate(2026, 6, 20)});
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, CodigoAlmacen, Cantidad, "
                           "Estado, FechaEntrega) VALUES (?, ?, 'U', 'A1', ?, ?, ?)"),
            {1, 2, 5, "Pendiente", QDate(2026, 6, 10)});
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, CodigoAlmacen, Cantidad, "
                           "Estado, FechaEntrega) VALUES (?, ?, 'U', 'A1', ?, ?, ?)"),
            {2, 1, 7, "Previsto", QDate(2026, 7, 1)});
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, CodigoAlmacen, Cantidad, "
                           "Estado, FechaEntrega) VALUES (?, ?, 'U', 'A1', ?, ?, ?)"),
            {3, 1, 9, "Terminado", QDate(2026, 6, 1)});
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, NumeroRegistro, LineaRegistro, Cantidad, "
                           "Cantidad2) VALUES (1, 1, 1, 1, 99, 4), (1, 2, 1, 2, 0, 6)"));
        // Purchase orders of two suppliers.
        Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, CodigoProveedor) VALUES (50, 9), (51, 8)"));
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, "
                           "FechaEntrega) VALUES (?, ?, 'U', ?, 'Pendiente', ?)"),
            {50, 1, 10, QDate(2026, 6, 20)});
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, "
                           "FechaEntrega) VALUES (?, ?, 'U', ?, 'Pendiente', ?)"),
            {50, 2, 2, QDate(2026, 6, 20)});
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, "
                           "FechaEntrega) VALUES (?, ?, 'U', ?, 'Pendiente', ?)"),
            {51, 1, 4, QDate(2026, 6, 25)});
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, NumeroPedido, LineaPedido, Cantidad) "
                           "VALUES (1, 1, 50, 1, 3), (1, 2, 50, 2, 2)"));
    }
    fw::db::TDbConnection& C() { return *md->Conexion(); }
    void TearDown() override
    {
        // The installed service outlives a test object, so it is removed here or the next test
        // would not start from "none installed". GoogleTest runs TearDown after a skipped SetUp
        // too, so this must also work with nothing installed.
        InstalarEstadoPedidos(nullptr);
        ConsultasAlmacenTest::TearDown();
    }
};

TEST_F(UnidadesPendientesTest, PendingToShipAndToReceiveWithTheirLines)
{
    QString lista;
    EXPECT_DOUBLE_EQ(md->CantidadPteEnviarYLista("U", {}, lista), 6);
    EXPECT_EQ(lista, QStringLiteral("1/1;6\r\n"));
    EXPECT_DOUBLE_EQ(md->CantidadPreEnviarYLista("U", {}, lista), 7);
    EXPECT_EQ(lista, QStringLiteral("2/1;7\r\n"));
    TFiltroPendiente otroAlmacen;
    otroAlmacen.CodigoAlmacen = QStringLiteral("A2");
    EXPECT_DOUBLE_EQ(md->CantidadPteEnviar("U", otroAlmacen), 0);

    // 7 of order 50 plus 4 of order 51, in the purchase unit. With the supplier filter just the 7
    // remains.
    EXPECT_DOUBLE_EQ(md->CantidadPteRecibirYLista("U", {}, lista), 11);
    EXPECT_EQ(lista, QStringLiteral("50/1;7\r\n51/1;4\r\n"));
    TFiltroPendiente proveedor;
    proveedor.CodigoProveedor = 9;
    EXPECT_DOUBLE_EQ(md->CantidadPteRecibirYLista("U", proveedor, lista), 7);
    TFiltroPendiente fechas;
    // The upper date is the delivery date of 51/1 itself, so this also checks that the range
    // includes its end; order 50, due on the 20th, falls before it.
    fechas.FechaEntregaDesde = QDate(2026, 6, 21);
    fechas.FechaEntregaHasta = QDate(2026, 6, 25);
    EXPECT_DOUBLE_EQ(md->CantidadPteRecibirYLista("U", fechas, lista), 4);
    EXPECT_EQ(lista, QStringLiteral("51/1;4\r\n"));
    // Asked for in the measure unit, the 11 boxes become 11 * 12 = 132.
    EXPECT_DOUBLE_EQ(md->CantidadPteRecibir("U", {}, QStringLiteral("UnidadMedida")), 132);
}

TEST_F(UnidadesPendientesTest, TheOrderLineFunctionsAgreeWithTheLists)
{
    using namespace fw::funciones;
    // Every line the lists give, and no other, has that quantity pending.
    QString lista;
    md->CantidadPteEnviarYLista("U", {}, lista);
    QString previstas;
    md->CantidadPreEnviarYLista("U", {}, previstas);
    QString recibir;
    md->CantidadPteRecibirYLista("U", {}, recibir);
    QStringList porFuncion;
    // The pairs follow the order of the two lists, firm lines first and then planned ones, because
    // the comparison is on the joined text. Zero quantities are left out just as the lists leave
    // them out.
    for (const auto& [r, l] : {std::pair{1, 1}, {1, 2}, {2, 1}, {3, 1}})
        if (const double q = fnTalven_CantidadPteEnviarPedido(C(), r, l); q != 0)
            porFuncion << QStringLiteral("%1/%2;%3\r\n").arg(r).arg(l).arg(q);
    EXPECT_EQ(porFuncion.join(QString()), lista + previstas);
    porFuncion.clear();
    for (const auto& [p, l] : {std::pair{50, 1}, {50, 2}, {51, 1}})
        if (const double q = fnTalven_CantidadPteRecibirPedido(C(), p, l); q != 0)
            porFuncion << QStringLiteral("%1/%2;%3\r\n").arg(p).arg(l).arg(q);
    EXPECT_EQ(porFuncion.join(QString()), recibir);
    EXPECT_DOUBLE_EQ(fnTalven_CantidadRecibidaPedido(C(), 50, 1), 3);

    // The shipped quantity through the order-state service the program
    // installs; none installed, or order 0: 0.
    EXPECT_DOUBLE_EQ(md->CantidadEnviadaPedido(1, 1), 0);
    InstalarEstadoPedidos(std::make_unique<TEstadoPedidosBaseDatos>());
    EXPECT_DOUBLE_EQ(md->CantidadEnviadaPedido(1, 1), 4);
    EXPECT_DOUBLE_EQ(md->CantidadEnviadaPedido(0, 1), 0);
    // The lookup of order 0 just above must count as a normal answer and leave no error text
    // behind.
    EXPECT_EQ(EstadoPedidos()->TextoError, QString());
}

TEST_F(UnidadesPendientesTest, AvailabilityComposesItsTerms)
{
    EXPECT_DOUBLE_EQ(md->Disponible("U"), 24);
    // Receipts come in boxes of 12; orders stay in the measure unit.
    EXPECT_DOUBLE_EQ(md->Disponible("U", "Stock + Pte.Recibir - Pte.Enviar"), 24 + 132 - 6);
    // The sign belongs to the term: pending shipments subtract even when they are the whole
    // expression.
    EXPECT_DOUBLE_EQ(md->Disponible("U", "Pte.Enviar"), -6);
    EXPECT_DOUBLE_EQ(md->Disponible("NADA", "Stock"), 0);
    // In one warehouse the sales unit converts whenever sales go in it.
    EXPECT_DOUBLE_EQ(md->DisponibleAlmacen("U", "A1", "Stock + Pte.Recibir - Pte.Enviar"), 24 + 132 - 36);
    EXPECT_DOUBLE_EQ(md->DisponibleAlmacen("U", "A2", "Stock"), 0);
    // Naming the routine between colons makes Disponible give 0 here in place of 24. The list is
    // static, so it has to be cleared before the test ends or later tests would see it.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":Disponible:");
    EXPECT_DOUBLE_EQ(md->Disponible("U"), 0);
    TMDAlmacen::RutinasRedefinidas.clear();
}

TEST_F(UnidadesPendientesTest, QuantitiesAreShownWithTheirUnits)
{
    QString medida, compra, venta;
    md->TextosUnidades("U", medida, compra, venta);
    EXPECT_EQ(QStringList({medida, compra, venta}), QStringList({"UD", "CAJ", "PAQ"}));
    md->TextosUnidades("NADA", medida, compra, venta);
    EXPECT_EQ(QStringList({medida, compra, venta}), QStringList({"", "", ""}));
    EXPECT_TRUE(md->TieneUnidadAlternativa("U", "Compra"));
    EXPECT_FALSE(md->TieneUnidadAlternativa("V", "Venta"));
    // Only the sales tariff of U is set to 'NO' in SetUp, and it is the one case of the three that
    // must answer false.
    EXPECT_TRUE(md->TieneTarifasEnUnidadAlternativa("U", "Compra"));
    EXPECT_FALSE(md->TieneTarifasEnUnidadAlternativa("U", "Venta"));
    EXPECT_TRUE(md->TieneTarifasEnUnidadAlternativa("V", "Venta"));

    // The texts are worked out while the array is built, so they see the data of SetUp without the
    // subcontracting rows added further down.
    struct Caso {
        QString Obtenido;
        const char* Esperado;
    } casos[] = {
        {md->TextoDisponible("U", "Compra"), "2 CAJ / 24 UD"},
        {md->TextoDisponible("U", "Venta"), "4 PAQ / 24 UD"},
        {md->TextoDisponible("V", "Compra"), "0 KG"},
        {md->TextoDisponible("U", "Otro"), ""},
        // Orders keep the measure unit.
        {md->TextoPteEnviar("U"), "6 UD"},
        {md->TextoPteRecibir("U"), "11 CAJ / 132 UD"},
        {md->TextoCantidad("U", 3, "Compra"), "3 CAJ"},
        {md->TextoCantidad("U", 3, "Venta"), "3 PAQ"},
        {md->TextoCantidad("V", 0, "Medida"), "0 KG"},
        {md->TextoCantidad("V", 3, "Otro"), ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.Obtenido, QString::fromLatin1(c.Esperado));

    // A subcontracted operation: the unit of the supplier's price agreement.
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoRuta) VALUES (120, 'R1')"));
    Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente) "
                       "VALUES (120, 10, 30, 'U')"));
    Sql(QStringLiteral("INSERT INTO PROVOPE (CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, "
                       "UnidadMedida) VALUES (9, 'U', 'R1', 30, 'H')"));
    // The text leads from order 120, sequence 10, to component U and operation 30 on route R1,
    // where supplier 9 has unit H. Supplier 8 has no agreement there, so the number stands alone.
    EXPECT_EQ(md->TextoCantidad("OF:120/10", 5, QStringLiteral("Subcontratación;9")), QStringLiteral("5 H"));
    EXPECT_EQ(md->TextoCantidad("OF:120/10", 5, QStringLiteral("Subcontratación;8")), QStringLiteral("5"));
}

} // namespace
