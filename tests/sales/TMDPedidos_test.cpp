// The customer-order services: the parameter row, numbering (running and by
// series), totals, the states of orders and lines as delivery notes serve
// them, transit days, a new order's customer defaults, the detail window of
// a line's delivery notes, and the sales module's series and risk.
#include "tests/sales/VentasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "production/GestorPedidos.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/EstadoPedidos.h"

namespace tmdPedidosTest {

// Adds to the sales fixture the orders module and the order-state service, plus helpers that
// insert orders, order lines and delivery notes directly, without going through the code under
// test.
class TMDPedidosTest : public VentasTest {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip in the base set-up only leaves that function, so it has to be checked here before
        // anything uses inic or the database.
        if (IsSkipped())
            return;
        TMDPedidos::CrearMDPedidos(inic.get());
        Cliente(7, QStringLiteral("Normal"));
        // Ownership of the state manager passes to the installed service; TearDown releases it by
        // installing nullptr.
        InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the state service first, then the module, and last the
        // base fixture that supplied inic.
        InstalarEstadoPedidos(nullptr);
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Customer 7 is the default because SetUp creates it. Date and currency are fixed, so only the
    // state and the exchange rate vary between orders.
    void Pedido(int Numero, int Cliente = 7, const QString& Estado = QStringLiteral("Pendiente"), double Cambio = 1)
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado) "
                           "VALUES (?, ?, ?, 1, ?, ?)"),
            {Numero, F(2026, 6, 1), Cliente, Cambio, Estado});
    }
    void LineaPedido(int Numero, int Linea, double Cantidad, double Importe,
                     const QString& Estado = QStringLiteral("Pendiente"))
    {
        // The unit price is derived from the amount, with 0 for a zero quantity to avoid dividing
        // by it. VAT is fixed at 21%.
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, Precio, Importe, PorcentajeIVA, "
                           "Estado) VALUES (?, ?, ?, ?, ?, 21, ?)"),
            {Numero, Linea, Cantidad, Cantidad ? Importe / Cantidad : 0, Importe, Estado});
    }
    // Each call creates a new note with a single line numbered 1, so a second shipment needs
    // another note number. Passing 0 for Pedido and Linea gives a note that belongs to no order.
    void Albaran(int Numero, int Pedido, int Linea, double Cantidad, double Importe = 0)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) "
                           "VALUES (?, ?, 7, 1, 1)"),
            {Numero, F(2026, 6, 2)});
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, Importe, PorcentajeIVA, "
                           "NumeroRegistro, LineaRegistro) VALUES (?, 1, ?, ?, 21, ?, ?)"),
            {Numero, Cantidad, Importe, Pedido, Linea});
    }
    void Parapedi(const QString& Asignaciones) { Sql(QStringLiteral("UPDATE PARAPEDI SET ") + Asignaciones); }
};

TEST_F(TMDPedidosTest, ACompanyGetsItsOrderParametersAndRunningNumbers)
{
    EXPECT_EQ(Consulta("SELECT IdRegistro, SituacionPedido, Series, AgregarPrecioAEspec FROM PARAPEDI"),
              "1|Pendiente|NO|NO");
    EXPECT_EQ(TMDPedidos::SiguienteNumeroPedido(0), 1);
    // Running numbers follow the highest one in use, so a lone order 7 gives 8 even though 1 to 6
    // are free.
    Pedido(7);
    EXPECT_EQ(TMDPedidos::SiguienteNumeroPedido(0), 8);
}

TEST_F(TMDPedidosTest, NumbersBySeriesKeepTheSeriesWidth)
{
    Parapedi(QStringLiteral("Series = 'SI'"));
    // Existente 0 means that the series has no orders yet. Widths of 3 and 10 digits both give
    // nine-digit numbers, so series 3 starts at 300000001 and series 4 at 400000001. An existing
    // order moves the count on, as from 125000 to 125001.
    const struct {
        int Serie, Digitos, Existente, Siguiente;
    } casos[] = {
        {12, 6, 0, 120001},         {12, 6, 125000, 125001},     {3, 3, 0, 300000001},
        {4, 10, 0, 400000001},      {5, 9, 500000007, 500000008},
    };
    for (const auto& c : casos) {
        // Both tables are emptied for each case, since series 12 appears twice and earlier orders
        // would change the next number.
        Sql("DELETE FROM SERIE");
        Sql("DELETE FROM PEDIDO");
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (?, ?)", {c.Serie, c.Digitos});
        if (c.Existente)
            Pedido(c.Existente);
        EXPECT_EQ(TMDPedidos::SiguienteNumeroPedido(c.Serie), c.Siguiente) << c.Serie << "/" << c.Digitos;
    }
    EXPECT_EQ(TMDPedidos::SiguienteNumeroPedido(77), -1);
    // The series a number belongs to gives its VAT mode.
    Sql("UPDATE SERIE SET ModalidadIVA = 'IVA Incluido' WHERE Codigo = 5");
    // This relies on the last loop case, which leaves only series 5 with 9 digits. The number need
    // not exist as an order: its width and leading code are enough. 50000 also starts with 5 but
    // has the wrong width, so no series matches.
    EXPECT_EQ(TMDFacturacion::GetModalidadIVASerie(500000008), "IVA Incluido");
    EXPECT_EQ(TMDFacturacion::GetModalidadIVASerie(50000), "");
}

TEST_F(TMDPedidosTest, TotalsAreZeroWithoutLinesAndLeaveCancelledLinesOutWhenAsked)
{
    Pedido(1);
    TotalesPedido t;
    TMDPedidos::CalculaTotalesPedido(1, QString(), t);
    EXPECT_EQ(t.TotalPedido, 0);
    // All eleven VAT slots must be cleared even when there are no lines to fill them.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(t.BaseImponibleIVA[i] + t.ImporteIVA[i] + t.PorcentajeIVA[i], 0);
    LineaPedido(1, 1, 1, 100);
    LineaPedido(1, 2, 1, 50, QStringLiteral("Anulado"));
    // Without the option the cancelled line counts too: 100 + 50 = 150. The same structure is
    // reused for each call, so old totals must be overwritten rather than added to.
    TMDPedidos::CalculaTotalesPedido(1, QString(), t);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 150);
    TMDPedidos::CalculaTotalesPedido(1, QStringLiteral("ExcluirAnulados"), t);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 100);
    // Only the live line is left: 100 plus 21% VAT is 121, and its rate appears in slot 1.
    EXPECT_DOUBLE_EQ(t.TotalPedido, 121);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA[1], 21);
}

TEST_F(TMDPedidosTest, DeliveryNotesFinishAndReopenLines)
{
    Pedido(1);
    LineaPedido(1, 1, 10, 100);
    LineaPedido(1, 2, 10, 100, QStringLiteral("Terminado"));
    Albaran(1, 1, 1, 10);
    Albaran(2, 1, 2, 4);
    // Shipped in full and pending: finished without a question.
    Responder({});
    EXPECT_TRUE(TMDPedidos::ReabrirLineaPedidoPorAlbaran(1, 1));
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Consulta("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = 1 AND Linea = 1"), "Terminado");
    // A finished line no longer shipped in full asks; silent mode keeps it.
    Silencio();
    // False means that the change was not made, so a caller can tell a refusal from a reopened
    // line.
    EXPECT_FALSE(TMDPedidos::ReabrirLineaPedidoPorAlbaran(1, 2));
    EXPECT_EQ(Consulta("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = 1 AND Linea = 2"), "Terminado");
    Responder({QStringLiteral("SI")});
    EXPECT_TRUE(TMDPedidos::ReabrirLineaPedidoPorAlbaran(1, 2));
    EXPECT_EQ(Mostrados(),
              QStringList{"Por la modificación de la cantidad del albarán la Línea 2 del Pedido 1 que estaba en "
                          "Terminado pasa a Pendiente ¿Desea continuar?"});
    EXPECT_EQ(Consulta("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = 1 AND Linea = 2"), "Pendiente");
    EXPECT_TRUE(TMDPedidos::PonerLineaPedidoPendiente(1, 1));
    EXPECT_EQ(Consulta("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = 1 AND Linea = 1"), "Pendiente");
    EXPECT_TRUE(TMDPedidos::ActualizarEstadoPedido(1));
    // The text is compared with the stored column instead of a fixed state, so this checks that
    // the reader and the update agree.
    EXPECT_EQ(TMDPedidos::EstadoPedidoTexto(1), Consulta("SELECT Estado FROM PEDIDO WHERE NumeroRegistro = 1"));
    EXPECT_EQ(TMDPedidos::EstadoPedidoTexto(0), "");
}

TEST_F(TMDPedidosTest, TransitDaysFallBackToTheCustomersAndDefaultsFillANewOrder)
{
    Sql("UPDATE CLIENTE SET DiasTransito = 4, TipoPortes = '', CodigoMoneda = 9, DtoComercial = 5 WHERE Codigo = 7");
    // A transit time of 0 in the address counts as not set, so address 1 falls back to the
    // customer's 4 days, while the second address keeps its own 2. Its code contains a quote,
    // which the lookup must handle.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, DiasTransito) VALUES (7, 'Envio', '1', 0)");
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, DiasTransito) VALUES (7, 'Envio', 'O''B', 2)");
    EXPECT_EQ(TMDPedidos::DiasTransitoCliente(7, QStringLiteral("1")), 4);
    EXPECT_EQ(TMDPedidos::DiasTransitoCliente(7, QStringLiteral("O'B")), 2);
    Paragene(QStringLiteral("TipoPortesVenta = 'Debidos'"));
    TZRBTable pedido;
    pedido.SetDatabaseName(QStringLiteral("ZRBPDX"));
    pedido.SetTableName(QStringLiteral("PEDIDO"));
    pedido.SetConnection(ContextoDatos()->Database());
    pedido.Open();
    // The record must be in insert mode before the defaults can be written to its fields. It is
    // never posted: Cancel drops it at the end.
    pedido.Append();
    pedido.FieldByName("NumeroRegistro")->SetAsInteger(1);
    TMDPedidos::DatosClientePedido(nullptr, &pedido, 7);
    // The customer's own carriage type is blank, so the company's sales setting fills it.
    EXPECT_EQ(pedido.FieldByName("TipoPortes")->AsString(), "Debidos");
    EXPECT_DOUBLE_EQ(pedido.FieldByName("Cambio")->AsFloat(), 1); // currency 9 is missing
    EXPECT_DOUBLE_EQ(pedido.FieldByName("DtoComercial")->AsFloat(), 5);
    EXPECT_EQ(pedido.FieldByName("Fecha")->AsDateTime().date(), QDate(2026, 6, 15));
    pedido.Cancel();
}

TEST_F(TMDPedidosTest, TheDeliveryNotesOfALineShowInTheDetailWindow)
{
    Pedido(12);
    LineaPedido(12, 3, 10, 100);
    Albaran(5, 12, 3, 4);
    QString caption;
    QStringList filas;
    // The responder takes the place of the user: it receives the window, copies the caption and
    // walks the detail query to collect its rows.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        for (V.QueryDetalle->First(); !V.QueryDetalle->Eof(); V.QueryDetalle->Next())
            filas << V.QueryDetalle->FieldByName("NumeroAlbaran")->AsString() + "|"
                         + V.QueryDetalle->FieldByName("Cantidad")->AsString();
        return 0;
    });
    TMDPedidos::VerDetalledeCantidadEnviada(12, 3);
    // The responder holds references to local variables, so it must be removed before the test
    // returns.
    TfGENEVDET::SetResponder({});
    EXPECT_EQ(caption, "Detalle de Albaranes del Registro/Línea: 12/3");
    EXPECT_EQ(filas, QStringList{"5|4"});
}

TEST_F(TMDPedidosTest, TheRiskAddsPendingOrdersNotesAndCollectionsOnlyWithControlOn)
{
    Sql("DELETE FROM PARAFACT");
    Sql("INSERT INTO PARAFACT (IdRegistro, ControlRiesgosCliente, LimiteRiesgoPorDefecto) VALUES (1, 'NO', 100)");
    // The collection below is tied to the customer only through this account number, so both
    // values must match.
    Sql("UPDATE CLIENTE SET CuentaContable = '4300007' WHERE Codigo = 7");
    Pedido(1);
    LineaPedido(1, 1, 1, 100);
    Albaran(1, 0, 0, 1, 50);
    Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, CodigoCuenta, Situacion, Importe, Cambio) "
        "VALUES (2026, 1, 1, '4300007', 'Impagado', 10, 1)");
    // With control off, the risk is 0 and unpaid collections are not reported, although all three
    // kinds of debt exist.
    EXPECT_EQ(TMDFacturacion::RiesgoEnCurso(7), 0);
    EXPECT_FALSE(TMDFacturacion::TieneCobrosImpagados(7));
    Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'SI'");
    QString detalle;
    // The order adds 100 plus 21% VAT = 121, the note without an order 50 plus VAT = 60.5, and the
    // unpaid collection 10. That makes 191.5, above the default limit of 100. The detail text has
    // one line break for each of the three parts.
    EXPECT_NEAR(TMDFacturacion::RiesgoEnCurso(7, detalle), 121 + 60.5 + 10, 0.001) << detalle.toStdString();
    EXPECT_EQ(detalle.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(TMDFacturacion::TieneCobrosImpagados(7));
    EXPECT_TRUE(TMDFacturacion::SuperaLimiteRiesgoCliente(7));
    // "P1" leaves the orders out.
    Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'P1'");
    EXPECT_NEAR(TMDFacturacion::RiesgoEnCurso(7, detalle), 60.5 + 10, 0.001) << detalle.toStdString();
    // A limit of -1 is not compared as an amount: the risk of 70.5 is greater than -1, yet the
    // limit is not exceeded.
    Sql("UPDATE CLIENTE SET LimiteRiesgo = -1 WHERE Codigo = 7");
    EXPECT_FALSE(TMDFacturacion::SuperaLimiteRiesgoCliente(7));
}

} // namespace tmdPedidosTest
