// Customer orders made from delivery schedules: open and closed schedules,
// the withdrawal of pending lines, the readjustment by the acknowledged
// delivery note and its mark, prices, dates, numbering by series, the links
// back, the customer's or the base currency, and one transaction per
// message.
#include "tests/edi/PedidosFixture.h"

namespace pedidosDELINSTest {

using PedidosDELINSTest = PedidosEDITest;

TEST_F(PedidosDELINSTest, AnEmptyTypeIsAnOpenOrderAndAnyOtherTypeMakesNothing)
{
    Mensaje(QStringLiteral("M1"), QString());
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    Mensaje(QStringLiteral("M2"), QStringLiteral("Otro"));
    Linea(QStringLiteral("M2"), {1, QStringLiteral("B"), 5});
    EXPECT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    EXPECT_FALSE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M2")));
    EXPECT_EQ(LineasPedido(), QStringLiteral("1|1|A|10|Pendiente"));
    // The new order takes the message's date, reference, point and the
    // point's address.
    EXPECT_EQ(Pedidos(QStringLiteral("NumeroRegistro, Fecha, CodigoCliente, SuPedido, CodigoDireccionEnvio, Nombre, "
                                     "Direccion, Estado")),
              QStringLiteral("1|2026-03-02|7|REF|P1|Muelle Norte|Polígono 3|Pendiente"));
}

TEST_F(PedidosDELINSTest, TheWithdrawalFinishesWhatWasShippedAndDeletesTheRest)
{
    // Order 50: A pending 100 of which 30 shipped; order 51: A pending 40,
    // nothing shipped, its only line; order 52: B, another article.
    Pedido(50);
    LineaPedido(50, 1, QStringLiteral("A"), 100);
    Albaran(300, QStringLiteral("A"), 30, 50, 1);
    Pedido(51);
    LineaPedido(51, 1, QStringLiteral("A"), 40);
    Pedido(52);
    LineaPedido(52, 1, QStringLiteral("B"), 8);
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 25});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    EXPECT_EQ(LineasPedido(), QStringLiteral("50|1|A|30|Terminado;52|1|B|8|Pendiente;53|1|A|25|Pendiente"));
    EXPECT_EQ(Pedidos(QStringLiteral("NumeroRegistro")), QStringLiteral("50;52;53"));
}

TEST_F(PedidosDELINSTest, EachArticleIsWithdrawnBeforeItsLinesAndReadjustedAfterThem)
{
    // A and B, each with a pending line of an earlier order and an
    // acknowledged delivery note 120 followed by shipments of 50 (A) and 5 (B).
    Pedido(40);
    LineaPedido(40, 1, QStringLiteral("A"), 70);
    LineaPedido(40, 2, QStringLiteral("B"), 9);
    Albaran(119, QStringLiteral("A"), 1, 0, 0, QStringLiteral("P1"), QStringLiteral("SI"));
    Albaran(120, QStringLiteral("A"), 7);
    Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Cantidad) "
                       "VALUES (120, 2, 7, 'B', 3)"));
    Albaran(121, QStringLiteral("A"), 30);
    Albaran(122, QStringLiteral("A"), 20);
    Albaran(123, QStringLiteral("B"), 5);
    // Another point's note does not count.
    Albaran(124, QStringLiteral("A"), 99, 0, 0, QStringLiteral("P2"));
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"),
          {1, QStringLiteral("A"), 20, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("REF"), 120});
    Linea(QStringLiteral("M1"),
          {2, QStringLiteral("A"), 40, QDate(2026, 3, 27), QStringLiteral("P1"), QStringLiteral("REF"), 120});
    Linea(QStringLiteral("M1"),
          {3, QStringLiteral("B"), 12, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("REF"), 120});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    // The old lines are gone (order 40 with them); A: 20 closed, 40 - 30 = 10
    // pending; B: 12 - 5 = 7.
    EXPECT_EQ(LineasPedido(), QStringLiteral("41|1|A|20|Terminado;41|2|A|10|Pendiente;42|1|B|7|Pendiente"));
    EXPECT_EQ(Pedidos(QStringLiteral("NumeroRegistro")), QStringLiteral("41;42"));
    // The mark moved from 119 to 120, for each article.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroAlbaran, Linea, UltimoEnvioAceptado FROM LALBARAN WHERE "
                                   "UltimoEnvioAceptado = 'SI' ORDER BY NumeroAlbaran, Linea")),
              QStringLiteral("120|1|SI;120|2|SI"));
    EXPECT_EQ(TMDOdette::UltimoAlbaranEnvioAceptado(QStringLiteral("A"), 7, QStringLiteral("P1")), 120);
    EXPECT_EQ(TMDOdette::UltimoAlbaranEnvioAceptado(QStringLiteral("A"), 7, QStringLiteral("P2")), 0);
}

TEST_F(PedidosDELINSTest, AReadjustmentTakesAPartlyShippedLineByWhatItStillAwaits)
{
    // Order 90: A 20 of which 8 went on note 130 (12 still awaited), and A 40
    // with nothing shipped. Since the acknowledged note 119, notes 130 and
    // 131 took 8 + 14 = 22 of A to the point.
    Pedido(90);
    LineaPedido(90, 1, QStringLiteral("A"), 20);
    LineaPedido(90, 2, QStringLiteral("A"), 40);
    Albaran(119, QStringLiteral("A"), 1, 0, 0, QStringLiteral("P1"), QStringLiteral("SI"));
    Albaran(130, QStringLiteral("A"), 8, 90, 1);
    Albaran(131, QStringLiteral("A"), 14);
    ASSERT_TRUE(TMDOdette::ReajustaPedido(QStringLiteral("A"), 7, QStringLiteral("P1"))) << Mensajes().toStdString();
    // The first line's 12 close it; the other 10 come off the second line.
    EXPECT_EQ(LineasPedido(), QStringLiteral("90|1|A|20|Terminado;90|2|A|30|Pendiente"));
}

TEST_F(PedidosDELINSTest, LinesOfOneArticleFormOneGroupWhateverTheirLineOrder)
{
    // A, B, A by line: the second A line must not withdraw the first.
    Pedido(60);
    LineaPedido(60, 1, QStringLiteral("A"), 5);
    LineaPedido(60, 2, QStringLiteral("E"), 1);
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    Linea(QStringLiteral("M1"), {2, QStringLiteral("B"), 11});
    Linea(QStringLiteral("M1"), {3, QStringLiteral("A"), 12, QDate(2026, 3, 27)});
    // The same article at another point is a group of its own.
    Linea(QStringLiteral("M1"), {4, QStringLiteral("A"), 13, QDate(2026, 3, 20), QStringLiteral("P2")});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    EXPECT_EQ(LineasPedido(QStringLiteral("NumeroRegistro, Linea, CodigoArticulo, Cantidad, SuLineaPedido")),
              QStringLiteral("60|2|E|1|;61|1|A|10|1;61|2|A|12|3;62|1|A|13|4;63|1|B|11|2"));
    // Every schedule line is linked to its order line.
    EXPECT_EQ(Lineas(QStringLiteral("Linea, NumeroRegistro, LineaRegistro")),
              QStringLiteral("1|61|1;2|63|1;3|61|2;4|62|1"));
}

TEST_F(PedidosDELINSTest, PricesDatesAndRemarksOfTheOrderLine)
{
    Sql(QStringLiteral("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                       "DesdeCantidad, HastaCantidad, PrecioVenta, DtoLinea1) VALUES (7, 'A', 1, ?, ?, 0, 1000, 8, 5)"),
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"),
          {1, QStringLiteral("A"), 10, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("REF"), 0, 0, 0,
           QStringLiteral("3 - Atrasado"), QStringLiteral("Llamar antes de descargar en el muelle norte")});
    Linea(QStringLiteral("M1"), {2, QStringLiteral("B"), 4, QDate(2026, 3, 20), QStringLiteral("P1"),
                                 QStringLiteral("REF"), 0, 12.5, 10, QString(), QStringLiteral("Sin prisa")});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    // Price 0 takes the customer's range; 12.5 keeps its own; 3 transit days
    // of the point bring the delivery forward from 20 to 17 March.
    EXPECT_EQ(LineasPedido(QStringLiteral("CodigoArticulo, Descripcion, Precio, Dto1, Importe, FechaEntregaJIT, "
                                          "FechaEntrega, Fecha, Observaciones")),
              QStringLiteral("A|Artículo A|8|5|76|2026-03-20|2026-03-17|2026-03-02|3 - Atrasado  Llamar antes de "
                             "descargar ;B|Artículo B|12.5|10|45|2026-03-20|2026-03-17|2026-03-02|Sin prisa"));
}

// A customer filled without a currency orders in the company's base
// currency: here currency 5 (three decimals, rate 1.25), not the first one,
// so that the order and its line tell it from the euro. A customer's
// currency that does not exist, none at all, or an unknown one on the order
// a line goes to stops the message as the order window refuses it: nothing
// is written.
TEST_F(PedidosDELINSTest, ACustomerWithoutACurrencyOrdersInTheBaseOneAndAnUnknownOneStopsTheMessage)
{
    Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (5, 'Libra', 3, 1.25)"));
    const auto codigo = [](int Codigo) { return Codigo != 0 ? QString::number(Codigo) : QStringLiteral("NULL"); };
    const struct {
        const char* Caso;
        int Moneda, Base;
        int MonedaPedido; // the currency of order 70 of the reference; 0: no such order
        const char* Esperado; // the order's currency, rate and line amount, or the reason told
    } casos[] = {
        // 3 × 12.35 less 6 % is 34.827 in three decimals (34.83 in two).
        {"none, base 5", 0, 5, 0, "5|1.25|34.827"},
        {"unknown 9", 9, 5, 0, "No existe la moneda 9 asignada al pedido."},
        {"none, no base", 0, 0, 0, "Debe asignar moneda al pedido."},
        {"order of currency 9", 1, 5, 9, "No existe la moneda 9 asignada al pedido."},
    };
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Sql(QStringLiteral("DELETE FROM LPEDIDO"));
        Sql(QStringLiteral("DELETE FROM PEDIDO"));
        Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = ") + codigo(caso.Moneda)
            + QStringLiteral(" WHERE Codigo = 7"));
        Sql(QStringLiteral("UPDATE PARAGENE SET CodigoMonedaBase = ") + codigo(caso.Base));
        if (caso.MonedaPedido != 0) {
            Pedido(70, QStringLiteral("REF"));
            LineaPedido(70, 1, QStringLiteral("E"), 3);
            Sql(QStringLiteral("UPDATE PEDIDO SET CodigoMoneda = ? WHERE NumeroRegistro = 70"), {caso.MonedaPedido});
        }
        const QString antes = Pedidos() + u'#' + LineasPedido();
        const QString mensaje = QStringLiteral("M%1").arg(++n);
        Mensaje(mensaje, QStringLiteral("Pedido Cerrado"));
        Linea(mensaje, {1, QStringLiteral("A"), 3, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("REF"), 0,
                        12.35, 6});
        const bool generado = TMDOdette::GenerarPedidosDeCliente(mensaje);
        if (caso.Esperado[0] == '5') {
            EXPECT_TRUE(generado) << Mensajes().toStdString();
            EXPECT_EQ(Filas(QStringLiteral("SELECT P.CodigoMoneda, P.Cambio, L.Importe FROM PEDIDO P JOIN LPEDIDO L "
                                           "ON L.NumeroRegistro = P.NumeroRegistro")),
                      QString::fromUtf8(caso.Esperado));
            continue;
        }
        EXPECT_FALSE(generado);
        EXPECT_TRUE(Mostrado(QStringLiteral("No ha sido posible generar los pedidos del mensaje EDI ") + mensaje
                             + QStringLiteral(": ") + QString::fromUtf8(caso.Esperado)))
            << Mensajes().toStdString();
        EXPECT_EQ(Pedidos() + u'#' + LineasPedido(), antes);
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroRegistro FROM LDELINS WHERE NumeroMensaje = ?"), {mensaje}),
                  QStringLiteral("0"));
    }
}

TEST_F(PedidosDELINSTest, AClosedScheduleOnlyAddsToTheOrderOfItsReference)
{
    Pedido(70, QStringLiteral("REF"));
    LineaPedido(70, 1, QStringLiteral("E"), 3);
    LineaPedido(70, 4, QStringLiteral("E"), 3, QStringLiteral("Terminado"));
    Pedido(71, QStringLiteral("OTRA"));
    LineaPedido(71, 1, QStringLiteral("A"), 6);
    Mensaje(QStringLiteral("M1"), QStringLiteral("Pedido Cerrado"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    Linea(QStringLiteral("M1"),
          {2, QStringLiteral("B"), 2, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("NUEVA")});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    EXPECT_EQ(LineasPedido(), QStringLiteral("70|1|E|3|Pendiente;70|4|E|3|Terminado;70|5|A|10|Pendiente;"
                                             "71|1|A|6|Pendiente;72|1|B|2|Pendiente"));
}

TEST_F(PedidosDELINSTest, WithSeriesEachNewHeaderAsksForItsSeries)
{
    Sql(QStringLiteral("UPDATE PARAPEDI SET Series = 'SI'"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (3, 'Tres', 6)"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (5, 'Cinco', 6)"));
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"),
          {1, QStringLiteral("A"), 1, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("R1")});
    Linea(QStringLiteral("M1"),
          {2, QStringLiteral("B"), 2, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("R2")});
    Linea(QStringLiteral("M1"),
          {3, QStringLiteral("B"), 3, QDate(2026, 3, 27), QStringLiteral("P1"), QStringLiteral("R2")});
    Responder({QStringLiteral("5"), QStringLiteral("3")});
    ASSERT_TRUE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1"))) << Mensajes().toStdString();
    int preguntas = 0;
    for (const QString& m : Mostrados())
        preguntas += m.contains(QStringLiteral("Introduzca la Serie por Defecto:")) ? 1 : 0;
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(Pedidos(QStringLiteral("NumeroRegistro, CodigoSerie, SuPedido")),
              QStringLiteral("300001|3|R2;500001|5|R1"));
}

TEST_F(PedidosDELINSTest, AHeaderThatCannotBeSavedRollsTheMessageBackWithItsReason)
{
    // Series numbering and a series that does not exist: the second
    // reference's header has no number, and the first one's order goes too.
    Sql(QStringLiteral("UPDATE PARAPEDI SET Series = 'SI'"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (3, 'Tres', 6)"));
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"),
          {1, QStringLiteral("A"), 1, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("R1")});
    Linea(QStringLiteral("M1"),
          {2, QStringLiteral("B"), 2, QDate(2026, 3, 20), QStringLiteral("P1"), QStringLiteral("R2")});
    Responder({QStringLiteral("3"), QStringLiteral("8")});
    EXPECT_FALSE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1")));
    EXPECT_TRUE(Mostrados().contains(
        QStringLiteral("A:No ha sido posible generar los pedidos del mensaje EDI M1: ¡ No existe la Serie !")))
        << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Pedidos() + u'#' + LineasPedido(), QStringLiteral("#"));
    EXPECT_EQ(Lineas(QStringLiteral("Linea, NumeroRegistro")), QStringLiteral("1|0;2|0"));
}

TEST_F(PedidosDELINSTest, AFailingLineLeavesTheOrdersAsTheyWere)
{
    // The fifth line (article E) would go to line 32768 of order 80, beyond
    // the line numbers an order holds: the whole message is rolled back.
    Pedido(80, QStringLiteral("REF"));
    LineaPedido(80, 32767, QStringLiteral("E"), 1, QStringLiteral("Terminado"));
    Pedido(81);
    LineaPedido(81, 1, QStringLiteral("A"), 9);
    const QString antes = LineasPedido() + u'#' + Pedidos();
    Mensaje(QStringLiteral("M1"));
    int n = 0;
    for (const char* a : {"A", "A", "B", "B", "E"})
        Linea(QStringLiteral("M1"), {++n, QLatin1String(a), double(n), QDate(2026, 3, 10 + n)});
    EXPECT_FALSE(TMDOdette::GenerarPedidosDeCliente(QStringLiteral("M1")));
    EXPECT_EQ(LineasPedido() + u'#' + Pedidos(), antes);
    EXPECT_EQ(Lineas(QStringLiteral("Linea, NumeroRegistro")), QStringLiteral("1|0;2|0;3|0;4|0;5|0"));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No ha sido posible generar los pedidos del mensaje EDI M1")))
        << Mensajes().toStdString();
}

} // namespace pedidosDELINSTest
