// A customer's risk over a mixed company: notes partly invoiced, in another
// currency, of a series with VAT included, with discounts, freight and an
// eco line; orders partly served, with discounts, in another currency, one
// of zero amounts; collections in every situation; a date from which the
// risk counts. The amount and every detail line are checked item by item.
#include "tests/sales/VentasFixture.h"

#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"

namespace riesgoClienteTest {

// Loads one fixed company into the database and checks the risk that TMDFacturacion works out for
// customer 7. SetUp creates the invoicing and order modules, sets the parameters the risk reads
// and calls Cargar, which writes notes, orders and collections from tables of plain structs. The
// tests then change only parameters or limits and ask again, so the expected amounts all rest on
// that one load. Changing a row means working out the expected detail and totals again. The
// excluded rows matter as much as the others: each is there to be left out for a reason of its
// own.
class RiesgoClienteTest : public VentasTest {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip in the base SetUp does not end this one, so without this return the modules would
        // be created on a fixture that was not set up.
        if (IsSkipped())
            return;
        TMDFacturacion::CrearMDFacturacion(inic.get());
        TMDPedidos::CrearMDPedidos(inic.get());
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        Silencio();
        Paragene(QStringLiteral("CodigoMonedaBase = 1"));
        // The central module's currencies, as the program keeps them.
        modulo->Moneda->SetConnection(ContextoDatos()->Database());
        modulo->Moneda->SetTableName(QStringLiteral("MONEDA"));
        // This account is the one the collections carry in CodigoCuenta; the COBRO rows hold no
        // customer code. The limit of 0 leaves the default limit in charge.
        Sql("UPDATE CLIENTE SET CuentaContable = '4300007', LimiteRiesgo = 0 WHERE Codigo = 7");
        // The 1st of May parts the data: the April order, note and due date fall out, and the June
        // and July ones count.
        Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'SI', Series = 'SI', RiesgosDesdeFecha = ?",
            {F(2026, 5, 1)});
        // Needed by note 300001, whose line amounts of 121 and 11 already hold their VAT.
        Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, ModalidadIVA) VALUES (3, 6, 'IVA Incluido')");
        Cargar();
    }
    void TearDown() override
    {
        // The modules go in the reverse order of their creation, and before the base fixture is
        // torn down.
        delete MDPedidos;
        delete MDFacturacion;
        VentasTest::TearDown();
    }

    // The header values that turn a note's lines into its total. Cambio multiplies into the base
    // currency: 50 plus 10% VAT at rate 2 is 110.
    struct TNota {
        int Numero, Cliente;
        QDateTime Fecha;
        int Moneda;
        double Cambio, DtoComercial, DtoPPago, RgoFinanciacion;
        const char *Entrada, *TipoPortes;
        double Portes;
    };
    // Factura and Provisional are separate because only the first takes a line out of the risk.
    // Pedido and LineaPedido name the order line served, 0 for none.
    struct TLineaNota {
        int Numero, Linea;
        double Cantidad, Importe, Iva, Rgo;
        int Factura, Provisional, Pedido, LineaPedido;
    };
    struct TPedido {
        int Numero;
        QDateTime Fecha;
        int Moneda;
        double Cambio, DtoComercial;
        const char* Estado;
    };
    // Importe is the amount after Dto1, as in 5 x 10 less 10% = 45. The state is held by line as
    // well as by order, since a pending order can have served lines.
    struct TLineaPedido {
        int Numero, Linea;
        double Cantidad, Precio, Dto1, Importe, Iva, Rgo;
        const char* Estado;
    };
    struct TCobro {
        int Efecto;
        double Importe, Cambio;
        const char *Situacion, *Referencia;
        QDateTime Vencimiento;
    };

    void Cargar()
    {
        const TNota notas[] = {
            {1, 7, F(2026, 6, 2), 1, 1, 10, 0, 0, "", "Debidos", 0},
            {2, 7, F(2026, 6, 3), 3, 2, 0, 0, 0, "", "Debidos", 0},
            {3, 7, F(2026, 6, 3), 1, 1, 0, 0, 0, "C1", "Debidos", 0}, // consignment
            {4, 7, F(2026, 6, 4), 1, 1, 0, 0, 0, "", "Debidos", 0}, // invoiced whole
            {5, 7, F(2026, 4, 1), 1, 1, 0, 0, 0, "", "Debidos", 0}, // before the date
            {6, 7, F(2026, 6, 5), 1, 1, 0, 2, 1.5, "", "En Factura", 12.5},
            {7, 8, F(2026, 6, 5), 1, 1, 0, 0, 0, "", "Debidos", 0}, // another customer
            {300001, 7, F(2026, 6, 6), 1, 1, 0, 0, 0, "", "Debidos", 0}, // VAT included
        };
        for (const TNota& n : notas)
            Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoMoneda, Cambio, DtoComercial, "
                "DtoPPago, RgoFinanciacion, CodigoAlmacenEntrada, TipoPortes, ImportePortes, PorcentajeIVAPortes) "
                "VALUES (?, ?, '10:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, 21)",
                {n.Numero, n.Fecha, n.Cliente, n.Moneda, n.Cambio, n.DtoComercial, n.DtoPPago, n.RgoFinanciacion,
                 QString::fromUtf8(n.Entrada), QString::fromUtf8(n.TipoPortes), n.Portes});
        const TLineaNota lineas[] = {
            {1, 1, 1, 100, 21, 0, 0, 0, 0, 0},       {1, 2, 1, 100, 21, 0, 44, 0, 0, 0},
            {1, 3, 3, 33.33, 10, 1.4, 0, 0, 0, 0},   {2, 1, 2, 50, 10, 0, 0, 0, 0, 0},
            {2, 2, 1, 20, 4, 0.5, 0, 9, 0, 0},       {3, 1, 1, 1000, 21, 0, 0, 0, 0, 0},
            {4, 1, 4, 48, 21, 0, 45, 0, 1, 1},       {5, 1, 1, 500, 21, 0, 0, 0, 0, 0},
            {6, 1, 7, 70.07, 21, 5.2, 0, 0, 0, 0},   {6, 2, 1, 19.99, 10, 0, 0, 0, 0, 0},
            {6, 9000, 7, 0.7, 21, 0, 0, 0, 0, 0},    {7, 1, 1, 300, 21, 0, 0, 0, 0, 0},
            {300001, 1, 1, 121, 21, 0, 0, 0, 0, 0},  {300001, 2, 2, 11, 10, 0, 0, 0, 0, 0},
        };
        // Every line is written with customer 7, even that of note 7, which belongs to customer 8.
        // Its absence from the detail therefore shows that the header's customer decides. The
        // price is derived from the amount (48 / 4 = 12), so no quantity may be 0.
        for (const TLineaNota& l : lineas)
            Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, Cantidad, Precio, Importe, PorcentajeIVA, "
                "PorcentajeRgo, NumeroFactura, NumeroFacturaProvisional, NumeroRegistro, LineaRegistro) VALUES (?, ?, "
                "7, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {l.Numero, l.Linea, l.Cantidad, l.Importe / l.Cantidad, l.Importe, l.Iva, l.Rgo, l.Factura,
                 l.Provisional, l.Pedido, l.LineaPedido});
        const TPedido pedidos[] = {
            {1, F(2026, 6, 1), 1, 1, 5, "Pendiente"},
            {2, F(2026, 6, 3), 3, 2, 0, "Pendiente"},
            {3, F(2026, 4, 1), 1, 1, 0, "Pendiente"}, // before the date
            {4, F(2026, 6, 1), 1, 1, 0, "Servido"},
            {5, F(2026, 6, 2), 1, 1, 0, "Pendiente"}, // zero amounts
        };
        for (const TPedido& p : pedidos)
            Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, DtoComercial, Estado) "
                "VALUES (?, ?, 7, ?, ?, ?, ?)",
                {p.Numero, p.Fecha, p.Moneda, p.Cambio, p.DtoComercial, QString::fromUtf8(p.Estado)});
        const TLineaPedido lineasPedido[] = {
            {1, 1, 10, 12, 0, 120, 21, 0, "Pendiente"}, // 4 served by note 4
            {1, 2, 5, 10, 10, 45, 10, 1.4, "Pendiente"}, {1, 3, 2, 30, 0, 60, 21, 0, "Servido"},
            {2, 1, 3, 7.77, 0, 23.31, 21, 0, "Pendiente"}, {2, 2, 1, 5, 0, 5, 10, 0, "Previsto"},
            {3, 1, 1, 100, 0, 100, 21, 0, "Pendiente"},  {4, 1, 1, 100, 0, 100, 21, 0, "Pendiente"},
            {5, 1, 2, 0, 0, 0, 21, 0, "Pendiente"},
        };
        for (const TLineaPedido& l : lineasPedido)
            Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, Precio, Dto1, Importe, PorcentajeIVA, "
                "PorcentajeRgo, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {l.Numero, l.Linea, l.Cantidad, l.Precio, l.Dto1, l.Importe, l.Iva, l.Rgo,
                 QString::fromUtf8(l.Estado)});
        // Only effects 1 and 2 count. The others drop out by situation (3 and 6), by due date (4)
        // and by having a reference (5).
        const TCobro cobros[] = {
            {1, 10, 1, "Pendiente", "", F(2026, 7, 1)},   {2, 15.5, 2, "Impagado", "", F(2026, 6, 20)},
            {3, 40, 1, "Fuera Riesgo", "", F(2026, 7, 1)}, {4, 50, 1, "Pendiente", "", F(2026, 4, 15)},
            {5, 60, 1, "Pendiente", "R-5", F(2026, 7, 1)}, {6, 70, 1, "Impagado Inactivo", "", F(2026, 7, 1)},
        };
        // All share the invoice date of the 1st of June, so effect 4 can only be left out by its
        // due date, the 15th of April.
        for (const TCobro& c : cobros)
            Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, CodigoCuenta, Importe, Cambio, Situacion, "
                "Referencia, FechaFactura, FechaVencimiento) VALUES (2026, ?, 1, '4300007', ?, ?, ?, ?, ?, ?)",
                {c.Efecto, c.Importe, c.Cambio, QString::fromUtf8(c.Situacion), QString::fromUtf8(c.Referencia),
                 F(2026, 6, 1), c.Vencimiento});
    }
};

// Orders: 254.54 of total over a gross of 267.93; line 1 has 6 of 10 left
// (87.12 with VAT), line 2 all 5 less 10% (50.13), line 3 is served. The
// order in dollars at rate 2 has its Previsto line in the total only. Notes:
// each line not invoiced (a provisional invoice still counts) at its share
// of its note's total; eco line 9000 shares without counting in the total;
// the series 3 note has its VAT included. Collections at their rate.
const char* const kDetalleRie = "Pedido;1/1;82,77;01/06/2026; ; \r\n"
                                "Pedido;1/2;47,62;01/06/2026; ; \r\n"
                                "Pedido;2/1;56,41;03/06/2026; ; \r\n"
                                "Pedido;5/1;0,00;02/06/2026; ; \r\n"
                                "Albaran;1/1;108,90;02/06/2026; ; \r\n"
                                "Albaran;1/3;33,42;02/06/2026; ; \r\n"
                                "Albaran;2/1;110,00;03/06/2026; ; \r\n"
                                "Albaran;2/2;41,80;03/06/2026; ; \r\n"
                                "Albaran;6/1;99,22;05/06/2026; ; \r\n"
                                "Albaran;6/2;24,67;05/06/2026; ; \r\n"
                                "Albaran;6/9000;0,95;05/06/2026; ; \r\n"
                                "Albaran;300001/1;121,92;06/06/2026; ; \r\n"
                                "Albaran;300001/2;10,08;06/06/2026; ; \r\n"
                                "Cobro;2026/1/1;10,00;01/06/2026;01/07/2026;Pendiente\r\n"
                                "Cobro;2026/2/1;31,00;01/06/2026;20/06/2026;Impagado\r\n";

// The printed figures add up to 778.76, a cent less than the amount, so the amount is not the sum
// of the rounded lines. In note 300001 the total of 132 is shared by amounts with VAT added on
// top: 132 x 146.41 / 158.51 = 121.92.
TEST_F(RiesgoClienteTest, TheRiskCountsEachItemAtItsShareOfItsDocumentsTotal)
{
    QString detalle;
    EXPECT_DOUBLE_EQ(TMDFacturacion::RiesgoEnCurso(7, detalle), 778.77);
    EXPECT_EQ(detalle.toStdString(), kDetalleRie);
    EXPECT_DOUBLE_EQ(TMDFacturacion::RiesgoEnCurso(7), 778.77);

    // "P1": the same without the orders.
    Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'P1'");
    // The same string is passed again and must hold just the new detail, so a call replaces the
    // text rather than adding to it.
    EXPECT_DOUBLE_EQ(TMDFacturacion::RiesgoEnCurso(7, detalle), 591.97);
    QStringList sinPedidos = QString::fromUtf8(kDetalleRie).split(QStringLiteral("\r\n"));
    // The four order lines come first. The split leaves an empty last piece, which gives the final
    // line break back when joined.
    sinPedidos.erase(sinPedidos.begin(), sinPedidos.begin() + 4);
    EXPECT_EQ(detalle.toStdString(), sinPedidos.join(QStringLiteral("\r\n")).toStdString());

    // Without a date the older order, note and collection count too.
    Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'SI', RiesgosDesdeFecha = NULL");
    // The three older items add 121 + 605 + 50 = 776 to 778.77.
    EXPECT_DOUBLE_EQ(TMDFacturacion::RiesgoEnCurso(7, detalle), 1554.77);
    for (const char* partida : {"Pedido;3/1;121,00;01/04/2026; ; \r\n", "Albaran;5/1;605,00;01/04/2026; ; \r\n",
                                "Cobro;2026/4/1;50,00;01/06/2026;15/04/2026;Pendiente\r\n"})
        EXPECT_TRUE(detalle.contains(QString::fromUtf8(partida))) << partida << "\n" << detalle.toStdString();
    // The 15 lines of the dated detail and the 3 older ones, with no others let in.
    EXPECT_EQ(detalle.count(QStringLiteral("\r\n")), 18);
}

TEST_F(RiesgoClienteTest, ARiskExactlyAtTheLimitIsNotOverIt)
{
    // A limit of 0 on the customer hands over to the default one, tried both at the risk and a
    // cent below it. A limit of -1 is not exceeded even by this risk.
    const struct {
        double Limite, Defecto;
        bool Supera;
    } casos[] = {{778.77, 0, false}, {778.76, 0, true}, {0, 778.77, false}, {0, 778.76, true}, {-1, 0, false}};
    for (const auto& c : casos) {
        Sql("UPDATE CLIENTE SET LimiteRiesgo = ? WHERE Codigo = 7", {c.Limite});
        Sql("UPDATE PARAFACT SET LimiteRiesgoPorDefecto = ?", {c.Defecto});
        EXPECT_EQ(TMDFacturacion::SuperaLimiteRiesgoCliente(7), c.Supera) << c.Limite << " " << c.Defecto;
    }
    // The 'Impagado' collection marks the customer.
    EXPECT_TRUE(TMDFacturacion::TieneCobrosImpagados(7));
}

} // namespace riesgoClienteTest
