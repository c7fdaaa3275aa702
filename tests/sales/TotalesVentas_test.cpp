// The sales totals engine on the stored offers and orders: VAT groups,
// discounts in cascade or not, charges, the financing surcharge and its
// VAT-free base, eco-tax lines, the base currency, the refused fourth
// rate, the net weight, and the text form that statements embed.
#include "tests/sales/VentasFixture.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "sales/TotalesVentas.h"

#include <algorithm>

namespace totalesVentasTest {

using fw::funciones::TTotalesVenta;

// Totales works out the figures afresh from the stored rows and parameters at each call, so a test
// can change a header or a parameter and simply ask again.
class TotalesVentasTest : public VentasTest {
protected:
    // Returns the figures even when the engine refuses. A caller that cares about a refusal must
    // pass Ok, otherwise it shows only in the figures.
    TTotalesVenta Totales(int Numero, const QString& Opciones = QString(), bool* Ok = nullptr,
                          QString* Motivo = nullptr)
    {
        TTotalesVenta t;
        fw::db::TDbConnection* c = ContextoDatos()->Database()->Conexion();
        const bool ok = fw::funciones::fnTalven_CalculaTotalesOferta(fw::funciones::LectorConexion(*c), Numero,
                                                                     Opciones, t, Motivo);
        if (Ok)
            *Ok = ok;
        return t;
    }
    // Changes only the columns named, so values set by an earlier call in the same test stay in
    // force.
    void Cabecera(int Numero, const QString& Asignaciones, const QVariantList& Valores = {})
    {
        QVariantList v = Valores;
        // The offer number goes last because its placeholder, in the WHERE, comes after those of
        // the assignments.
        v << Numero;
        Sql(QStringLiteral("UPDATE OFERTA SET ") + Asignaciones + QStringLiteral(" WHERE NumeroOferta = ?"), v);
    }
};

TEST_F(TotalesVentasTest, TwoVatRatesMakeTwoSlotsAndTheTotal)
{
    Oferta(1);
    // Without a rate the line gets 21 %, as the first slot below confirms.
    LineaOferta(1, 1, 100);
    LineaOferta(1, 2, 50, 10);
    const TTotalesVenta t = Totales(1);
    EXPECT_DOUBLE_EQ(t.Subtotal, 150);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 100);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA1, 21);
    EXPECT_DOUBLE_EQ(t.ImporteIVA1, 21);
    EXPECT_DOUBLE_EQ(t.BaseImponible2, 50);
    EXPECT_DOUBLE_EQ(t.ImporteIVA2, 5);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 150);
    EXPECT_DOUBLE_EQ(t.Impuestos, 26);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 176);
}

TEST_F(TotalesVentasTest, AnOfferOfAVatInclusiveSeriesSplitsItsAmountsIntoBaseAndVat)
{
    // Series 3 of 5 digits keeps its amounts with VAT; offers are numbered
    // in series.
    Sql("DELETE FROM SERIE");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, ModalidadIVA) VALUES (3, 5, 'IVA Incluido'), "
        "(4, 5, 'Normal')");
    Paraocli(QStringLiteral("Series = 'SI'"));
    Oferta(30001);
    // 121 / 1.21 = 100. The slot keeps the surcharge rate of 5.2, but its amount is 0 because the
    // price already holds the VAT.
    LineaOferta(30001, 1, 121, 21, 5.2);
    TTotalesVenta t = Totales(30001);
    EXPECT_DOUBLE_EQ(t.Subtotal, 100);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 100);
    EXPECT_DOUBLE_EQ(t.ImporteIVA1, 21);
    EXPECT_DOUBLE_EQ(t.PorcentajeRGO1, 5.2);
    EXPECT_DOUBLE_EQ(t.ImporteRGO1, 0);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 121);
    // The same amounts in a series without VAT inside, and without series.
    Oferta(40001);
    LineaOferta(40001, 1, 121, 21);
    // In series 4 the 121 is a net amount: 121 + 25.41 = 146.41.
    EXPECT_DOUBLE_EQ(Totales(40001).TotalOferta, 146.41);
    // With series switched off, number 30001 no longer leads to series 3 and its amounts are taken
    // as net.
    Paraocli(QStringLiteral("Series = 'NO'"));
    EXPECT_DOUBLE_EQ(Totales(30001).TotalOferta, 152.70); // 121 + 25.41 + 6.29
    // The option forces VAT inside whatever the series says.
    EXPECT_DOUBLE_EQ(Totales(30001, QStringLiteral("IVAIncluido")).TotalOferta, 121);
    // Needed again for the checks that follow, which rely on series 3 without passing the option.
    Paraocli(QStringLiteral("Series = 'SI'"));

    // Discounts take base and VAT together: in cascade each from what the
    // previous left, otherwise all three from the amount with VAT.
    Cabecera(30001, QStringLiteral("DtoComercial = 10, DtoPPago = 10"));
    struct Caso {
        const char* Cascada;
        // In cascade 121 - 12.1 = 108.9, then 10 % of that is 10.89, leaving 98.01, or 81 + 17.01.
        // Otherwise 121 - 24.2 = 96.8, or 80 + 16.8.
        double Comercial, PPago, Base, Iva;
    } casos[] = {{"SI", 12.1, 10.89, 81, 17.01}, {"NO", 12.1, 12.1, 80, 16.8}};
    for (const Caso& c : casos) {
        Paragene(QStringLiteral("DtosCascadaVenta = ?"), {QString::fromLatin1(c.Cascada)});
        t = Totales(30001);
        EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, c.Comercial) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.ImporteDtoPPago, c.PPago) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.BaseImponible1, c.Base) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.ImporteIVA1, c.Iva) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.TotalOferta, c.Base + c.Iva) << c.Cascada;
    }
    // A financing surcharge that bears VAT grows base and VAT alike.
    Cabecera(30001, QStringLiteral("DtoComercial = 0, DtoPPago = 0, RgoFinanciacion = 2"));
    Paragene(QStringLiteral("IVARgoFinanciacionVenta = 'SI'"));
    t = Totales(30001);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 102);
    EXPECT_DOUBLE_EQ(t.ImporteIVA1, 21.42);
    // The surcharge is given with its VAT: 2 % of 121, where a net document would show 2.
    EXPECT_DOUBLE_EQ(t.ImporteRgoFinanciacion, 2.42);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 123.42);
}

// The line bears no VAT, so the total equals the discounted base and the discounts can be read
// directly from it.
TEST_F(TotalesVentasTest, DiscountsGoInCascadeUnlessTheParameterSaysNo)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 0);
    Cabecera(1, QStringLiteral("DtoComercial = 10, DtoPPago = 5"));
    struct Caso {
        const char* Cascada;
        // The empty value behaves like "SI": cascade is the default and only "NO" turns it off.
        double Comercial, PPago, Base;
    } casos[] = {{"SI", 10, 4.5, 85.5}, {"", 10, 4.5, 85.5}, {"NO", 10, 5, 85}};
    for (const Caso& c : casos) {
        Paragene(QStringLiteral("DtosCascadaVenta = ?"), {QString::fromLatin1(c.Cascada)});
        const TTotalesVenta t = Totales(1);
        EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, c.Comercial) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.ImporteDtoPPago, c.PPago) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.BaseImponible, c.Base) << c.Cascada;
        EXPECT_DOUBLE_EQ(t.TotalOferta, c.Base) << c.Cascada;
    }
}

// The charges carry a 10 % rate and the goods 21 %, so the charges land in a slot of their own and
// can be checked apart.
TEST_F(TotalesVentasTest, ChargesJoinTheFreightRatesBeforeOrAfterTheDiscounts)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 21);
    Cabecera(1, QStringLiteral("DtoComercial = 10, ImporteEmbalaje = 10, TipoPortes = 'Debidos', ImportePortes = 20, "
                               "PorcentajeIVAPortes = 10"));
    // Freight not "En Factura" is not charged; packaging after the discount.
    Paragene(QStringLiteral("IncluirPortesEnDtosVenta = 'NO'"));
    TTotalesVenta t = Totales(1);
    // The 20 of freight is left out, being "Debidos". The goods are 100 - 10 and the packaging
    // enters whole in the second slot.
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 90);
    EXPECT_DOUBLE_EQ(t.BaseImponible2, 10);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA2, 10);
    EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, 10);
    // Included in the discounts: the packaging bears 10 % too.
    Paragene(QStringLiteral("IncluirPortesEnDtosVenta = 'SI'"));
    t = Totales(1);
    // The packaging is now 10 - 1 = 9, and the discount 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(t.BaseImponible2, 9);
    EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, 11);
    // "En Factura" freight, insurance and carriage are charged.
    Cabecera(1, QStringLiteral("TipoPortes = 'En Factura', Seguros = 3, Fletes = 7"));
    Paragene(QStringLiteral("IncluirPortesEnDtosVenta = 'NO'"));
    t = Totales(1);
    // The packaging of 10 is still in the header: 10 + 20 + 3 + 7 = 40, with 4 of VAT.
    EXPECT_DOUBLE_EQ(t.BaseImponible2, 40);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 90 + 18.9 + 40 + 4);
}

TEST_F(TotalesVentasTest, TheFinancingSurchargeBearsVatOrTakesAVatFreeBase)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 21);
    Cabecera(1, QStringLiteral("RgoFinanciacion = 2"));
    Paragene(QStringLiteral("IVARgoFinanciacionVenta = 'NO'"));
    TTotalesVenta t = Totales(1);
    EXPECT_DOUBLE_EQ(t.ImporteRgoFinanciacion, 2);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 100);
    // The VAT-free surcharge sits in the second slot as a base with no tax, and so also counts in
    // the overall base of 102.
    EXPECT_DOUBLE_EQ(t.BaseImponible2, 2);
    EXPECT_DOUBLE_EQ(t.ImporteIVA2, 0);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 102);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 123);
    Paragene(QStringLiteral("IVARgoFinanciacionVenta = 'SI'"));
    t = Totales(1);
    // With VAT the surcharge raises the first base instead, so the total grows by 2.42 rather than
    // 2.
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 102);
    EXPECT_DOUBLE_EQ(t.ImporteIVA1, 21.42);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 123.42);
}

// The eco line is recognised by its number, 9000, and is stored throughout; the parameter alone
// decides whether it counts.
TEST_F(TotalesVentasTest, EcoLinesCountOnlyWhenTheCompanyChargesTheTax)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 21);
    LineaOferta(1, 9000, 1.5, 21);
    Cabecera(1, QStringLiteral("DtoComercial = 10"));
    Parafact(QStringLiteral("NO"));
    TTotalesVenta t = Totales(1);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 90);
    EXPECT_DOUBLE_EQ(t.Subtotal, 100);
    Parafact(QStringLiteral("SI"));
    t = Totales(1);
    // No discount on the tax line, and not in the subtotal.
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 91.5);
    EXPECT_DOUBLE_EQ(t.Subtotal, 100);
}

TEST_F(TotalesVentasTest, AFourthVatPairIsRefusedWithItsReason)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 21);
    LineaOferta(1, 2, 100, 10);
    LineaOferta(1, 3, 100, 4);
    bool ok = false;
    // Three pairs still fit: 304 is the third slot's 100 and its 4 of VAT added to the other two
    // bases.
    EXPECT_DOUBLE_EQ(Totales(1, QString(), &ok).TotalOferta, 304 + 21 + 10);
    EXPECT_TRUE(ok);
    // The rate of 4 % is already there, but with a surcharge of 0.5 it makes a new pair: slots go
    // by VAT and surcharge together.
    LineaOferta(1, 4, 100, 4, 0.5);
    QString motivo;
    const TTotalesVenta t = Totales(1, QString(), &ok, &motivo);
    EXPECT_FALSE(ok);
    EXPECT_EQ(motivo, "¡El documento tiene más de tres tipos de IVA!");
    // A refusal for too many pairs leaves no partial figures behind.
    EXPECT_DOUBLE_EQ(t.TotalOferta, 0);
    EXPECT_DOUBLE_EQ(t.Subtotal, 0);
    // The offers' module tells the user.
    Responder({});
    TTotalesOferta r;
    // Only the message shown matters here; the figures in r are not looked at.
    mdo->CalculaTotalesOferta(1, r);
    EXPECT_EQ(Mostrados(), QStringList{"¡El documento tiene más de tres tipos de IVA!"});
}

TEST_F(TotalesVentasTest, TheNetWeightCountsTheOrdinaryLinesArticles)
{
    Oferta(1);
    Sql("INSERT INTO ARTICULO (Codigo, MasaNeta) VALUES ('M', 2.5)");
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("M"), 4);
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Ofertada"), QString(), 3);
    LineaOferta(1, 9000, 1, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("M"), 100);
    // 4 units of 2.5 give 10. The line without an article adds nothing, and the 100 units on the
    // eco line are not counted.
    EXPECT_DOUBLE_EQ(Totales(1).TotalPesoNeto, 10);
}

// Covers the options of the stored order, given as a comma-separated text. The order's total comes
// back in TotalOferta as well.
TEST_F(TotalesVentasTest, TheBaseCurrencyAndTheCancelledLinesOfAnOrder)
{
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoMoneda, Cambio) VALUES (4, 3, 2)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Importe, PorcentajeIVA, Estado) VALUES (4, 1, 10, 21, "
        "'Pendiente')");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Importe, PorcentajeIVA, Estado) VALUES (4, 2, 5, 21, "
        "'Anulado')");
    fw::db::TDbConnection* c = ContextoDatos()->Database()->Conexion();
    const auto lector = fw::funciones::LectorConexion(*c);
    TTotalesVenta t;
    ASSERT_TRUE(fw::funciones::fnTalven_CalculaTotalesPedido(lector, 4, QString(), t));
    // Cancelled lines count unless the option excludes them: 10 + 5.
    EXPECT_DOUBLE_EQ(t.Subtotal, 15);
    ASSERT_TRUE(fw::funciones::fnTalven_CalculaTotalesPedido(lector, 4, QStringLiteral("ExcluirAnulados"), t));
    EXPECT_DOUBLE_EQ(t.Subtotal, 10);
    ASSERT_TRUE(
        fw::funciones::fnTalven_CalculaTotalesPedido(lector, 4, QStringLiteral("EnMonedaBase,ExcluirAnulados"), t));
    // The 10 left is multiplied by the exchange rate of 2; VAT on 20 makes the total 24.2.
    EXPECT_DOUBLE_EQ(t.Subtotal, 20);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 24.2);
    // An order that does not exist is reported as a failure.
    EXPECT_FALSE(fw::funciones::fnTalven_CalculaTotalesPedido(lector, 99, QString(), t));
}

// The text holds one name=value pair per line. The name of the total is passed in, so offers and
// orders share the format and both read back into TotalOferta.
TEST_F(TotalesVentasTest, TheTextFormReadsBackAndStatementsEmbedIt)
{
    Oferta(12);
    LineaOferta(12, 1, 100);
    LineaOferta(12, 2, 50, 10);
    const TTotalesVenta t = Totales(12);
    const QString texto = fw::funciones::TextoTotalesVenta(t, QStringLiteral("TotalOferta"));
    EXPECT_TRUE(texto.contains("TotalOferta=176\r\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("ImporteIVA2=5")) << texto.toStdString();
    // A figure added to or dropped from the text changes this count.
    EXPECT_EQ(texto.split("\r\n").size(), 24);
    const TTotalesVenta leido = fw::funciones::LeerTextoTotalesVenta(texto, QStringLiteral("TotalOferta"));
    EXPECT_DOUBLE_EQ(leido.TotalOferta, 176);
    EXPECT_DOUBLE_EQ(leido.BaseImponible2, 50);
    // The reader accepts a comma between thousands, and a value that is not a number does not
    // spoil the others.
    EXPECT_DOUBLE_EQ(
        fw::funciones::LeerTextoTotalesVenta("TotalPedido=1,234.5\r\nSubtotal=x", "TotalPedido").TotalOferta, 1234.5);
    // The skip comes this late so that the checks on the text itself still run on PostgreSQL.
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "PostgreSQL reads the totals from C++ only";
    const QString embebido = Consulta(QStringLiteral("SELECT fnTalven_CalculaTotalesOferta('12', '')"));
    EXPECT_EQ(fw::funciones::LeerTextoTotalesVenta(embebido, QStringLiteral("TotalOferta")).TotalOferta, 176)
        << embebido.toStdString();
}

// Totals the same lines by two routes, the document in memory and the stored offer read in groups,
// and compares all the printed figures. Offer 1 has every line and offer 2 leaves out 40 and 41,
// whose amounts have three decimals.
TEST_F(TotalesVentasTest, ALongOfferTotalsAsItsLinesAddedOneByOneInEveryMode)
{
    // The stored document is read in groups; the figures must be those of
    // its lines added one by one in their order: amounts rounded alone
    // (VAT inside, the base currency), amounts off the currency's decimals,
    // a rate pair whose amounts come to 0 before the others, lines without
    // an amount, the eco-tax lines and the net mass.
    Parafact(QStringLiteral("SI"));
    Sql("INSERT INTO ARTICULO (Codigo, MasaNeta) VALUES ('M', 2.5), ('N', 0.125)");
    struct Linea {
        int Linea;
        double Importe, Iva, Rgo;
        QString Articulo;
        double Cantidad;
    };
    QList<Linea> lineas{{1, 7.25, 4, 0, "M", 3}, {2, -7.25, 4, 0, "N", 8}, {3, 0, 21, 0, "M", 1}};
    // Odd steps give 21 % with surcharge and even ones 10 % without, while the amounts repeat
    // every three, so each pair gets all three amounts.
    for (int i = 0; i < 30; ++i)
        lineas.append({4 + i, i % 3 == 0 ? 1.0 : i % 3 == 1 ? 3.33 : 12.07, i % 2 ? 21.0 : 10.0, i % 2 ? 5.2 : 0.0,
                       i % 4 ? "M" : "N", 1.0 + i});
    // Two halves of a cent: rounded alone they differ from the 0.01 of their sum, which a grouped
    // reading could get wrong.
    lineas.append({40, 0.005, 21, 5.2, "", 1});
    lineas.append({41, 0.005, 21, 5.2, "", 1});
    lineas.append({9001, 0.35, 10, 0, "M", 7});
    lineas.append({9000, 1.5, 21, 5.2, "M", 100});
    fw::funciones::TDocumentoVenta d;
    d.CodigoMoneda = 1;
    for (const int oferta : {1, 2}) {
        Oferta(oferta);
        for (const Linea& l : lineas)
            if (oferta == 1 || (l.Linea != 40 && l.Linea != 41))
                LineaOferta(oferta, l.Linea, l.Importe, l.Iva, l.Rgo, QStringLiteral("Ofertada"), l.Articulo,
                            l.Cantidad);
    }
    Cabecera(1, QStringLiteral("Cambio = 1.2345, DtoComercial = 3"));
    Cabecera(2, QStringLiteral("Cambio = 1.2345, DtoComercial = 3"));
    d.Cambio = 1.2345;
    d.DtoComercial = 3;
    fw::db::TDbConnection* c = ContextoDatos()->Database()->Conexion();
    const auto lector = fw::funciones::LectorConexion(*c);
    for (const int oferta : {1, 2}) {
        d.Lineas.clear();
        for (const Linea& l : lineas)
            if (oferta == 1 || (l.Linea != 40 && l.Linea != 41))
                d.Lineas.append({l.Linea, l.Cantidad, l.Importe, l.Iva, l.Rgo,
                                 l.Articulo == "M" ? 2.5 : l.Articulo == "N" ? 0.125 : 0});
        std::sort(d.Lineas.begin(), d.Lineas.end(), [](const auto& a, const auto& b) { return a.Linea < b.Linea; });
        for (const QString opciones : {QString(), QStringLiteral("IVAIncluido"), QStringLiteral("EnMonedaBase"),
                                       QStringLiteral("EnMonedaBase,IVAIncluido")}) {
            SCOPED_TRACE((QString::number(oferta) + u' ' + opciones).toStdString());
            TTotalesVenta unaAUna;
            // This form takes its rules from the database through the reader, so both routes work
            // under the same parameters.
            const bool ok = fw::funciones::CalculaTotalesDocumentoVenta(lector, d, opciones, unaAUna);
            EXPECT_TRUE(ok);
            bool okLeidas = false;
            const TTotalesVenta leidas = Totales(oferta, opciones, &okLeidas);
            EXPECT_EQ(okLeidas, ok);
            // Comparing the texts checks all the figures they hold at once and shows both in full
            // when they differ.
            EXPECT_EQ(fw::funciones::TextoTotalesVenta(leidas, QStringLiteral("TotalOferta")).toStdString(),
                      fw::funciones::TextoTotalesVenta(unaAUna, QStringLiteral("TotalOferta")).toStdString());
        }
    }
    // What adding line by line makes of the amounts: the pair of 4 % holds
    // the first slot at 0, the VAT inside each amount is rounded alone.
    const TTotalesVenta t = Totales(2);
    EXPECT_DOUBLE_EQ(t.PorcentajeIVA1, 4);
    EXPECT_DOUBLE_EQ(t.BaseImponible1, 0);
    Oferta(3);
    for (int i = 1; i <= 10; ++i)
        LineaOferta(3, i, 1, 21);
    // Each 1 gives 0.83 once its VAT is taken out, so ten make 8.30; taking the VAT out of their
    // sum of 10 would give 8.26.
    EXPECT_DOUBLE_EQ(Totales(3, QStringLiteral("IVAIncluido")).Subtotal, 8.30);
}

} // namespace totalesVentasTest
