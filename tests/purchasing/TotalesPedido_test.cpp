// The totals of a purchase order: groups by VAT and surcharge rates, the
// header's discounts, packaging and freight after them, the financing
// surcharge, and the amounts in the base currency.
#include "tests/purchasing/ComprasFixture.h"

#include "helpers/Redondeo.h"
#include "purchasing/TotalesCompras.h"

namespace {

class TotalesPedidoTest : public ComprasTest {
protected:
    void Cabecera(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PEDIDOC SET ") + Asignaciones + QStringLiteral(" WHERE NumeroPedido = 1"), Valores);
    }
    TTotalesPedidoC Totales(const QString& Params = QString())
    {
        TTotalesPedidoC t;
        t.TotalPedido = -1; // the routine starts from zeros
        mdc->CalculaTotalesPedido(1, Params, t);
        return t;
    }
};

// Commercial 10 % and special 5 % on a base of 100: in cascade 10 and 4.50
// (base 85.50), side by side 10 and 5 (base 85).
TEST_F(TotalesPedidoTest, DescuentosEnCascadaOALaPar)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 100);
    Cabecera(QStringLiteral("DtoComercial = 10, DtoEspecial = 5"));
    struct Caso {
        QString Cascada;
        double Especial, Base, Iva;
    };
    for (const Caso& c : {Caso{"SI", 4.5, 85.5, 17.96}, Caso{"", 4.5, 85.5, 17.96}, Caso{"NO", 5, 85, 17.85}}) {
        Paragene(QStringLiteral("DtosCascadaCompra = ?"), {c.Cascada});
        const TTotalesPedidoC t = Totales();
        EXPECT_DOUBLE_EQ(t.Subtotal, 100) << c.Cascada.toStdString();
        EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, 10);
        EXPECT_DOUBLE_EQ(t.ImporteDtoEspecial, c.Especial);
        EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[1], c.Base);
        EXPECT_DOUBLE_EQ(t.ImporteIVA[1], c.Iva);
        EXPECT_DOUBLE_EQ(t.TotalPedido, c.Base + c.Iva);
    }
}

// Two rate pairs in the order they first appear; packaging and freight "En
// Factura" join their own pair after the discounts; surcharges count in
// Impuestos; cancelled lines are left out on request.
TEST_F(TotalesPedidoTest, GruposPortesEImpuestos)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 200, 10, 1.4);
    LineaPedido(1, 2, 1, 100, 21, 5.2);
    LineaPedido(1, 3, 1, 50, 21, 5.2);
    LineaPedido(1, 4, 1, 1000, 4, 0, QStringLiteral("Anulado"));
    Cabecera(QStringLiteral("DtoComercial = 10, ImporteEmbalaje = 5, TipoPortes = 'En Factura', ImportePortes = 20, "
                            "PorcentajeIVAPortes = 21, PorcentajeRgoPortes = 5.2"));
    TTotalesPedidoC t = Totales(QStringLiteral("ExcluirAnulados"));
    EXPECT_DOUBLE_EQ(t.Subtotal, 350);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA[1], 10);
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[1], 180);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA[2], 21);
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[2], 135 + 25);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA[3], 0);
    EXPECT_DOUBLE_EQ(t.ImporteIVA[1], 18);
    EXPECT_DOUBLE_EQ(t.ImporteRgo[1], 2.52);
    EXPECT_DOUBLE_EQ(t.ImporteIVA[2], 33.6);
    EXPECT_DOUBLE_EQ(t.ImporteRgo[2], 8.32);
    EXPECT_DOUBLE_EQ(t.Impuestos, 18 + 2.52 + 33.6 + 8.32);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 340);
    EXPECT_DOUBLE_EQ(t.TotalPedido, 340 + 62.44);

    // Freight paid by the supplier adds nothing; the cancelled line counts
    // when not left out.
    Cabecera(QStringLiteral("TipoPortes = 'Pagados'"));
    t = Totales();
    EXPECT_DOUBLE_EQ(t.Subtotal, 1350);
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[2], 135 + 5);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA[3], 4);
}

// The financing surcharge bears VAT inside each group's base, or stands as a
// VAT-free base of its own.
TEST_F(TotalesPedidoTest, RecargoFinanciero)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 100);
    Cabecera(QStringLiteral("RgoFinanciacion = 2"));
    Paragene(QStringLiteral("IVARgoFinanciacionCompra = 'SI'"));
    TTotalesPedidoC t = Totales();
    EXPECT_DOUBLE_EQ(t.ImporteRgoFinanciacion, 2);
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[1], 102);
    EXPECT_DOUBLE_EQ(t.BaseImponibleRgoFinanciacion, 0);
    EXPECT_DOUBLE_EQ(t.TotalPedido, 102 + 21.42);
    Paragene(QStringLiteral("IVARgoFinanciacionCompra = 'NO'"));
    t = Totales();
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[1], 100);
    EXPECT_DOUBLE_EQ(t.BaseImponibleRgoFinanciacion, 2);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 102);
    EXPECT_DOUBLE_EQ(t.TotalPedido, 102 + 21);
}

// Ten pairs fit; an eleventh is refused and every total stays 0, as for
// order 0 or an order that does not exist.
TEST_F(TotalesPedidoTest, UnUndecimoGrupoSeRehusa)
{
    Pedido(1);
    for (int i = 1; i <= 10; ++i)
        LineaPedido(1, i, 1, 10, i);
    EXPECT_DOUBLE_EQ(Totales().Subtotal, 100);
    EXPECT_DOUBLE_EQ(Totales().PorcentajeIVA[10], 10);
    LineaPedido(1, 11, 1, 10, 11);
    const TTotalesPedidoC t = Totales();
    EXPECT_DOUBLE_EQ(t.Subtotal, 0);
    EXPECT_DOUBLE_EQ(t.TotalPedido, 0);
    TTotalesPedidoC z;
    z.TotalPedido = 5;
    mdc->CalculaTotalesPedido(0, QString(), z);
    EXPECT_DOUBLE_EQ(z.TotalPedido, 0);
    mdc->CalculaTotalesPedido(99, false, z);
    EXPECT_DOUBLE_EQ(z.TotalPedido, 0);
}

// In the base currency every amount is taken at the order's rate (divided
// by it with the inverted rate) and rounded to the base's decimals; the
// text form carries the same figures.
TEST_F(TotalesPedidoTest, EnMonedaBaseYTexto)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 10.01);
    Cabecera(QStringLiteral("CodigoMoneda = 3, Cambio = 2"));
    TTotalesPedidoC t;
    mdc->CalculaTotalesPedido(1, true, t);
    EXPECT_DOUBLE_EQ(t.Subtotal, 20.02);
    EXPECT_DOUBLE_EQ(t.ImporteIVA[1], 4.2);
    Paragene(QStringLiteral("TipoCambioInvertido = 'SI'"));
    mdc->CalculaTotalesPedido(1, true, t);
    EXPECT_DOUBLE_EQ(t.Subtotal, 5.01);
    mdc->CalculaTotalesPedido(1, false, t);
    EXPECT_DOUBLE_EQ(t.Subtotal, 10.01);

    fw::funciones::TTotalesCompra tc;
    ASSERT_TRUE(fw::funciones::fnTalven_CalculaTotalesPedidoProveedor(*mdc->Conexion(), 1, QString(), tc));
    EXPECT_EQ(
        fw::funciones::TextoTotalesCompra(tc, QStringLiteral("TotalPedido")).split(QStringLiteral("\r\n")),
        QStringList({"ImporteDtoComercial=0", "ImporteDtoEspecial=0", "ImporteDtoPPago=0", "ImporteRgoFinanciacion=0",
                     "BaseImponibleRgoFinanciacion=0", "ImporteEmbalaje=0", "ImportePortes=0", "Subtotal=10.01",
                     "BaseImponible=10.01", "Impuestos=2.1", "TotalPedido=12.11", "BaseImponible1=10.01",
                     "PorcentajeIVA1=21", "PorcentajeRgo1=0", "ImporteIVA1=2.1", "ImporteRgo1=0"}));
}

// A receipt's totals follow the same rules from ENTRADA and LENTRADA.
TEST_F(TotalesPedidoTest, TotalesDeUnaEntrada)
{
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoMoneda, Cambio, DtoComercial, TipoPortes, "
                       "ImportePortes, PorcentajeIVAPortes) VALUES (4, 1, 1, 10, 'En Factura', 10, 21)"));
    LineaEntrada(4, 1, 0, 0, 1);
    Sql(QStringLiteral("UPDATE LENTRADA SET Importe = 100, PorcentajeIVA = 21 WHERE NumeroRegistro = 4"));
    fw::funciones::TTotalesCompra t;
    ASSERT_TRUE(
        fw::funciones::fnTalven_CalculaTotalesRegEntrada(*mdc->Conexion(), 4, QStringLiteral("ExcluirAnulados"), t));
    EXPECT_DOUBLE_EQ(t.BaseImponibleIVA[0], 100);
    EXPECT_DOUBLE_EQ(t.Total, 121);
    EXPECT_FALSE(fw::funciones::fnTalven_CalculaTotalesRegEntrada(*mdc->Conexion(), 5, QString(), t));
}

} // namespace
