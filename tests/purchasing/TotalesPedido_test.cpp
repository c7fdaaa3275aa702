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

// The totals of many documents at once are those of each one alone, over
// orders and offers of three currencies, discounts, packaging and freight,
// cancelled lines, an eleventh rate pair (no entry, as alone it answers
// false), an order without lines, numbers that do not exist, and more
// numbers than one statement binds; under every switch of the rules.
TEST_F(TotalesPedidoTest, TodosALaVezComoUnoAUno)
{
    fw::db::TDbConnection& c = *mdc->Conexion();
    for (const char* t : {"OFERTAP", "LOFERTAP"})
        if (!modulo->ExisteTabla(QLatin1String(t)))
            ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0));
    QStringList cabeceras, lineas, ofertas, lofertas;
    for (int d = 1; d <= 430; ++d) {
        const int moneda = 1 + d % 3;
        cabeceras << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, '%8', %9, 21, 5.2, 'Pendiente')")
                         .arg(d)
                         .arg(moneda)
                         .arg(moneda == 3 ? 2.0 : 1.0)
                         .arg(d % 4 * 2.5)
                         .arg(d % 5)
                         .arg(d % 3 * 1.5)
                         .arg(d % 7 == 0 ? 3.75 : 0.0)
                         .arg(d % 2 ? QStringLiteral("En Factura") : QStringLiteral("Debidos"))
                         .arg(d % 11 * 1.1);
        ofertas << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, 'Ofertada')")
                       .arg(d)
                       .arg(moneda)
                       .arg(moneda == 3 ? 2.0 : 1.0)
                       .arg(d % 4 * 2.5)
                       .arg(d % 5)
                       .arg(d % 3 * 1.5)
                       .arg(d % 6 * 0.5);
        if (d % 50 == 0)
            continue; // without lines
        for (int l = 1; l <= 1 + d % 4; ++l) {
            const QString iva = l % 2 ? QStringLiteral("21, 5.2") : QStringLiteral("10, 1.4");
            const double importe = 10.01 * d + l * 3.337;
            lineas << QStringLiteral("(%1, %2, %3, %4, '%5')")
                          .arg(d)
                          .arg(l)
                          .arg(importe, 0, 'f', 3)
                          .arg(iva)
                          .arg(l == 3 ? QStringLiteral("Anulado") : QStringLiteral("Pendiente"));
            lofertas << QStringLiteral("(%1, %2, %3, %4, 'Ofertada')").arg(d).arg(l).arg(importe, 0, 'f', 3).arg(iva);
        }
    }
    // Order and offer 7 carry eleven rate pairs.
    for (int l = 10; l <= 20; ++l) {
        lineas << QStringLiteral("(7, %1, 10, %2, 0, 'Pendiente')").arg(l).arg(l);
        lofertas << QStringLiteral("(7, %1, 10, %2, 0, 'Ofertada')").arg(l).arg(l);
    }
    Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, CodigoMoneda, Cambio, DtoComercial, DtoEspecial, "
                       "DtoPPago, ImporteEmbalaje, TipoPortes, ImportePortes, PorcentajeIVAPortes, "
                       "PorcentajeRgoPortes, Estado) VALUES ")
        + cabeceras.join(u','));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Importe, PorcentajeIVA, PorcentajeRgo, Estado) "
                       "VALUES ")
        + lineas.join(u','));
    Sql(QStringLiteral("INSERT INTO OFERTAP (NumeroOferta, CodigoMoneda, Cambio, DtoComercial, DtoEspecial, DtoPPago, "
                       "RgoFinanciacion, EstadoGlobal) VALUES ")
        + ofertas.join(u','));
    Sql(QStringLiteral("INSERT INTO LOFERTAP (NumeroOferta, Linea, Importe, PorcentajeIVA, PorcentajeRgo, Estado) "
                       "VALUES ")
        + lofertas.join(u','));
    QList<int> numeros{0, 9999};
    for (int d = 430; d >= 1; --d)
        numeros << d;

    using fw::funciones::TDocumentoCompra;
    const auto uno = [&](TDocumentoCompra Documento, int Numero, const QString& Params,
                         fw::funciones::TTotalesCompra& T) {
        return Documento == TDocumentoCompra::Pedido
                   ? fw::funciones::fnTalven_CalculaTotalesPedidoProveedor(c, Numero, Params, T)
                   : fw::funciones::fnTalven_CalculaTotalesOfertaProveedor(c, Numero, Params, T);
    };
    struct Reglas {
        const char* Cascada;
        const char* RgoConIva;
        const char* Invertido;
    };
    for (const Reglas& r : {Reglas{"SI", "NO", "NO"}, Reglas{"NO", "SI", "SI"}}) {
        Paragene(QStringLiteral("DtosCascadaCompra = ?, IVARgoFinanciacionCompra = ?, TipoCambioInvertido = ?"),
                 {r.Cascada, r.RgoConIva, r.Invertido});
        for (const TDocumentoCompra documento : {TDocumentoCompra::Pedido, TDocumentoCompra::Oferta})
            for (const char* params : {"", "EnMonedaBase", "ExcluirAnulados"}) {
                QHash<int, fw::funciones::TTotalesCompra> todos;
                ASSERT_TRUE(fw::funciones::CalculaTotalesDocumentosCompra(c, documento, numeros,
                                                                          QLatin1String(params), todos));
                int conTotales = 0;
                for (const int n : numeros) {
                    fw::funciones::TTotalesCompra t;
                    const bool ok = uno(documento, n, QLatin1String(params), t);
                    ASSERT_EQ(todos.contains(n), ok) << n << " " << params;
                    if (!ok)
                        continue;
                    ++conTotales;
                    ASSERT_EQ(fw::funciones::TextoTotalesCompra(todos.value(n), QStringLiteral("Total")),
                              fw::funciones::TextoTotalesCompra(t, QStringLiteral("Total")))
                        << n << " " << params << " " << r.Cascada;
                }
                EXPECT_EQ(conTotales, 429) << params; // all but 7
            }
    }
    // The order query's form of it.
    QHash<int, TTotalesPedidoC> pedidos;
    mdc->CalculaTotalesPedidos(numeros, true, pedidos);
    TTotalesPedidoC t;
    mdc->CalculaTotalesPedido(12, true, t);
    EXPECT_DOUBLE_EQ(pedidos.value(12).TotalPedido, t.TotalPedido);
    EXPECT_DOUBLE_EQ(pedidos.value(12).ImporteIVA[2], t.ImporteIVA[2]);
    EXPECT_FALSE(pedidos.contains(7));
}

} // namespace
