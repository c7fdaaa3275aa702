// The totals of a note's invoice, case by case: VAT groups, discounts in
// cascade or not, charges before or after them, freight terms, the
// financing surcharge with and without VAT, refused rates and slots,
// amounts with VAT inside, eco-tax lines, rounding per slot, withholding
// and a currency without decimals. Each case is totalled by the core, again
// as a stored delivery note through fnTalven_CalculaTotalesAlbaran, and as
// the invoice the note's invoicing run writes.
#include "tests/sales/FacturacionAutomaticaFixture.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "sales/TotalesVentas.h"

namespace totalesFacturaTest {

using fw::funciones::TDocumentoVenta;
using fw::funciones::TReglasTotalesVenta;
using fw::funciones::TTotalesVenta;

// The line number matters as much as the amount, because a line numbered 9000 is totalled as an
// eco-tax line. Both builders below fix the quantity at 1.
struct TLineaCaso {
    int Linea;
    double Importe, Iva, Rgo;
};

// An aggregate: a case is opened with its name and lines, then changed field by field. Expected
// figures left alone stay 0 and are still compared, so an accepted case must set each figure that
// should not be 0.
struct TCaso {
    const char* Nombre;
    QList<TLineaCaso> Lineas;
    // Header: discounts, surcharge, charges, withholding, currency.
    double DtoComercial = 0, DtoPPago = 0, RgoFinanciacion = 0, ImporteEmbalaje = 0, ImportePortes = 0;
    // With this default the freight amount is not charged; a case has to say "En Factura" to bring
    // it into the base.
    const char* TipoPortes = "Pagados";
    double Irpf = 0;
    int Moneda = 1;
    // Guardar does not store this one. The stored note gets it as an option text and the invoicing
    // run through TfFACTFAC3::ModalidadIVAAlbaran.
    bool IVAIncluido = false;
    // The switches.
    bool Cascada = false, PortesEnDtos = false, RgoConIva = false, Eco = false;
    // Expected.
    const char* Refusal = "";
    // The figures ending in 1 and 2 belong to the VAT slots, taken in the order in which the rates
    // first appear. Total is compared with both TotalFactura and TotalOferta.
    double Dc = 0, Dp = 0, Rf = 0, B1 = 0, B2 = 0, Iva1 = 0, Iva2 = 0, Rgo1 = 0, Bruto = 0, Total = 0, Retencion = 0;
};

class TotalesFacturaTest : public FacturacionAutomaticaTest {
protected:
    // Stores the case as a delivery note, with the switches as company parameters. Those are
    // overwritten from case to case, so the note has to be totalled and invoiced before the next
    // call. Numero must be new, since the rows are inserted.
    void Guardar(int Numero, const TCaso& c)
    {
        Paragene(QStringLiteral("DtosCascadaVenta = ?, IncluirPortesEnDtosVenta = ?, IVARgoFinanciacionVenta = ?"),
                 {c.Cascada ? "SI" : "NO", c.PortesEnDtos ? "SI" : "NO", c.RgoConIva ? "SI" : "NO"});
        Parafact(c.Eco ? QStringLiteral("SI") : QStringLiteral("NO"));
        // The freight rate is fixed at 21 with no surcharge, so charges join the slot of a 21 %
        // line instead of opening another.
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, "
                           "DtoComercial, DtoPPago, RgoFinanciacion, ImporteEmbalaje, ImportePortes, TipoPortes, "
                           "PorcentajeIVAPortes, PorcentajeRgoPortes, PorcentajeRetencionIRPF) "
                           "VALUES (?, ?, 31, ?, 1, ?, ?, ?, ?, ?, ?, 21, 0, ?)"),
            {Numero, F(2026, 6, 2), c.Moneda, c.DtoComercial, c.DtoPPago, c.RgoFinanciacion, c.ImporteEmbalaje,
             c.ImportePortes, QString::fromUtf8(c.TipoPortes), c.Irpf});
        for (const TLineaCaso& l : c.Lineas)
            Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, Importe, PorcentajeIVA, "
                               "PorcentajeRgo) VALUES (?, ?, 1, ?, ?, ?)"),
                {Numero, l.Linea, l.Importe, l.Iva, l.Rgo});
    }
    // Builds in memory the same document that Guardar stores. A header field added to one must be
    // added to the other, or the routes would total different documents.
    static TDocumentoVenta Documento(const TCaso& c)
    {
        TDocumentoVenta d;
        d.CodigoMoneda = c.Moneda;
        d.Cambio = 1;
        d.DtoComercial = c.DtoComercial;
        d.DtoPPago = c.DtoPPago;
        d.RgoFinanciacion = c.RgoFinanciacion;
        d.ImporteEmbalaje = c.ImporteEmbalaje;
        d.ImportePortes = c.ImportePortes;
        d.TipoPortes = QString::fromUtf8(c.TipoPortes);
        // Has to equal the freight rate written in Guardar's INSERT.
        d.PorcentajeIVAPortes = 21;
        d.IVAIncluido = c.IVAIncluido;
        d.PorcentajeRetencionIRPF = c.Irpf;
        // The values go in as line number, quantity, amount, VAT rate, surcharge rate and net
        // mass; the mass is 0 because no case here looks at the weight.
        for (const TLineaCaso& l : c.Lineas)
            d.Lineas.append({l.Linea, 1, l.Importe, l.Iva, l.Rgo, 0});
        return d;
    }
    // Compares the figures of one route with the case. A refused case is checked for its reason,
    // total and first base only. The ASSERT leaves just this function, so the test goes on with
    // the next route.
    static void Comprobar(const TCaso& c, bool Ok, const QString& Motivo, const TTotalesVenta& t, const char* Via)
    {
        SCOPED_TRACE(std::string(c.Nombre) + " / " + Via);
        if (*c.Refusal) {
            EXPECT_FALSE(Ok);
            EXPECT_EQ(Motivo, QString::fromUtf8(c.Refusal));
            // A fourth rate gives no figures; a surcharge without a free
            // slot keeps them, the surcharge in the total only.
            EXPECT_DOUBLE_EQ(t.TotalFactura, c.Total);
            EXPECT_DOUBLE_EQ(t.BaseImponible1, c.B1);
            return;
        }
        ASSERT_TRUE(Ok) << Motivo.toStdString();
        EXPECT_DOUBLE_EQ(t.ImporteDtoComercial, c.Dc);
        EXPECT_DOUBLE_EQ(t.ImporteDtoPPago, c.Dp);
        EXPECT_DOUBLE_EQ(t.ImporteRgoFinanciacion, c.Rf);
        EXPECT_DOUBLE_EQ(t.BaseImponible1, c.B1);
        EXPECT_DOUBLE_EQ(t.BaseImponible2, c.B2);
        EXPECT_DOUBLE_EQ(t.ImporteIVA1, c.Iva1);
        EXPECT_DOUBLE_EQ(t.ImporteIVA2, c.Iva2);
        EXPECT_DOUBLE_EQ(t.ImporteRGO1, c.Rgo1);
        EXPECT_DOUBLE_EQ(t.Subtotal, c.Bruto);
        EXPECT_DOUBLE_EQ(t.TotalFactura, c.Total);
        EXPECT_DOUBLE_EQ(t.TotalOferta, c.Total);
        EXPECT_DOUBLE_EQ(t.ImporteRetencionIRPF, c.Retencion);
    }
};

// The cases are collected first and then run one after another against the same database, each
// under its own note number.
TEST_F(TotalesFacturaTest, EveryCaseOfTheInvoiceTotalsByTheCoreAndByTheStoredNote)
{
    const QString kTres = fw::funciones::kTresTiposIVA;
    const QString kBases = fw::funciones::kSinBasesSuficientes;
    // The cases keep bare pointers to their refusal text, so these strings must live until the
    // last case has run.
    const std::string tres = kTres.toStdString(), bases = kBases.toStdString();
    const TLineaCaso l100{1, 100, 21, 0};
    std::vector<TCaso> casos;
    // Takes the case by value, so a block can go on changing its own c and add it again as a
    // sibling; figures not reassigned carry over to the sibling.
    const auto caso = [&](TCaso c) { casos.push_back(std::move(c)); };
    {
        TCaso c{"two rates", {l100, {2, 50, 10, 0}}};
        c.B1 = 100, c.B2 = 50, c.Iva1 = 21, c.Iva2 = 5, c.Bruto = 150, c.Total = 176;
        caso(c);
    }
    {
        TCaso c{"discounts in cascade", {l100}};
        c.DtoComercial = 10, c.DtoPPago = 5, c.Cascada = true;
        // In cascade the second discount is 5 % of the remaining 90, that is 4.5. VAT on 85.5 is
        // 17.955, rounded to 17.96.
        c.Dc = 10, c.Dp = 4.5, c.B1 = 85.5, c.Iva1 = 17.96, c.Bruto = 100, c.Total = 103.46;
        caso(c);
        c.Nombre = "discounts from the same base", c.Cascada = false;
        // Both discounts now start from 100, so the second is 5 and the base 85.
        c.Dp = 5, c.B1 = 85, c.Iva1 = 17.85, c.Total = 102.85;
        caso(c);
    }
    {
        TCaso c{"surcharge of equivalence", {{1, 100, 21, 5.2}}};
        c.B1 = 100, c.Iva1 = 21, c.Rgo1 = 5.2, c.Bruto = 100, c.Total = 126.2;
        caso(c);
    }
    {
        TCaso c{"packaging bears the discount", {l100}};
        c.ImporteEmbalaje = 10, c.DtoComercial = 10, c.PortesEnDtos = true;
        // The discount is 10 % of 110, goods and packaging together. The gross figure stays at 100
        // because it leaves charges out.
        c.Dc = 11, c.B1 = 99, c.Iva1 = 20.79, c.Bruto = 100, c.Total = 119.79;
        caso(c);
        c.Nombre = "packaging after the discount", c.PortesEnDtos = false;
        // Only the goods are discounted: 100 - 10 + 10 of packaging gives a base of 100.
        c.Dc = 10, c.B1 = 100, c.Iva1 = 21, c.Total = 121;
        caso(c);
    }
    {
        TCaso c{"freight paid is not charged", {l100}};
        c.ImportePortes = 20;
        c.B1 = 100, c.Iva1 = 21, c.Bruto = 100, c.Total = 121;
        caso(c);
        c.Nombre = "freight on the invoice", c.TipoPortes = "En Factura";
        c.B1 = 120, c.Iva1 = 25.2, c.Total = 145.2;
        caso(c);
    }
    {
        TCaso c{"financing surcharge without VAT", {l100}};
        c.RgoFinanciacion = 2;
        // The 2 % surcharge takes the second slot as a base without VAT: 100 + 21 + 2 = 123.
        c.Rf = 2, c.B1 = 100, c.B2 = 2, c.Iva1 = 21, c.Bruto = 100, c.Total = 123;
        caso(c);
        c.Nombre = "financing surcharge with VAT", c.RgoConIva = true;
        // B2 must be put back to 0, as the surcharge now joins the first base: 21 % of 102 is
        // 21.42.
        c.B1 = 102, c.B2 = 0, c.Iva1 = 21.42, c.Total = 123.42;
        caso(c);
    }
    {
        TCaso c{"a fourth rate", {l100, {2, 50, 10, 0}, {3, 25, 4, 0}, {4, 10, 0, 0}}};
        c.Refusal = tres.c_str();
        caso(c);
        // Three rates fill the three slots, so the VAT-free surcharge finds none left. It is 2 %
        // of 175, that is 3.5.
        c = TCaso{"a surcharge without a free slot", {l100, {2, 50, 10, 0}, {3, 25, 4, 0}}};
        c.RgoFinanciacion = 2, c.Refusal = bases.c_str();
        c.B1 = 100, c.Total = 175 + 21 + 5 + 1 + 3.5; // bases, VAT and the surcharge
        caso(c);
    }
    {
        TCaso c{"VAT inside", {{1, 121, 21, 5.2}}};
        c.IVAIncluido = true;
        // 121 / 1.21 gives a base of 100. The line carries a 5.2 % surcharge rate, yet with VAT
        // inside no surcharge amount is expected.
        c.B1 = 100, c.Iva1 = 21, c.Rgo1 = 0, c.Bruto = 100, c.Total = 121;
        caso(c);
    }
    {
        TCaso c{"eco line off", {l100, {9000, 1.5, 21, 0}}};
        c.B1 = 100, c.Iva1 = 21, c.Bruto = 100, c.Total = 121;
        caso(c);
        c.Nombre = "eco line on", c.Eco = true;
        // The eco line adds 1.5 to the base but not to the gross figure; VAT on 101.5 is 21.315,
        // rounded to 21.32.
        c.B1 = 101.5, c.Iva1 = 21.32, c.Total = 122.82;
        caso(c);
    }
    {
        TCaso c{"VAT rounded per slot", {{1, 0.07, 21, 0}, {2, 0.07, 21, 0}, {3, 0.07, 21, 0}}};
        // Rounding line by line would give three times 0.01; the slot's 21 % of 0.21 is 0.0441,
        // hence 0.04.
        c.B1 = 0.21, c.Iva1 = 0.04, c.Bruto = 0.21, c.Total = 0.25;
        caso(c);
    }
    {
        TCaso c{"withholding", {l100}};
        c.Irpf = 15;
        // The 15 withheld is reported apart and not taken off the total.
        c.B1 = 100, c.Iva1 = 21, c.Bruto = 100, c.Total = 121, c.Retencion = 15;
        caso(c);
    }
    {
        TCaso c{"a currency without decimals", {{1, 1001, 21, 0}}};
        c.Moneda = 2;
        // 21 % of 1001 is 210.21, which without decimals becomes 210.
        c.B1 = 1001, c.Iva1 = 210, c.Bruto = 1001, c.Total = 1211;
        caso(c);
    }

    fw::db::TDbConnection* conexion = ContextoDatos()->Database()->Conexion();
    int numero = 100;
    for (const TCaso& c : casos) {
        TReglasTotalesVenta reglas;
        reglas.DtosCascada = c.Cascada;
        reglas.PortesEnDtos = c.PortesEnDtos;
        reglas.RgoFinanciacionConIVA = c.RgoConIva;
        reglas.ImpuestoEcologico = c.Eco;
        TTotalesVenta t;
        QString motivo;
        // This route reads no parameters: the rules and the number of decimals are passed by hand
        // and must match what Guardar stores for the case.
        bool ok = fw::funciones::CalculaTotalesDocumentoVenta(reglas, c.Moneda == 2 ? 0 : 2, Documento(c), QString(), t,
                                                              &motivo);
        Comprobar(c, ok, motivo, t, "core");

        ++numero;
        Guardar(numero, c);
        // Both calls write to the same string; a reason left by the core would otherwise let the
        // stored note's refusal pass without giving one.
        motivo.clear();
        ok = fw::funciones::fnTalven_CalculaTotalesAlbaran(fw::funciones::LectorConexion(*conexion), numero,
                                                           c.IVAIncluido ? QStringLiteral("IVAIncluido") : QString(),
                                                           t, &motivo);
        Comprobar(c, ok, motivo, t, "stored note");

        // The note invoiced: its invoice's figures, or nothing written.
        Sql("UPDATE ALBARAN SET Nombre = 'Nombre', RazonSocial = 'Razón', CIF = '12345678Z', CodigoPais = 'ES', "
            "CodigoFPago = 2 WHERE NumeroAlbaran = ?",
            {numero});
        Sql("UPDATE PARAFACT SET Series = 'SI', SerieFacturacionAuto = 5, AvisoPorFacturaNeg = 'NO'");
        // Set for each case, also to empty, so that the VAT-inclusive mode does not carry over to
        // the next note. The text has a space here, unlike the option "IVAIncluido".
        TfFACTFAC3::ModalidadIVAAlbaran = c.IVAIncluido ? QStringLiteral("IVA Incluido") : QString();
        Responder({"SI", "SI"});
        QString msg;
        const qlonglong factura = Facturar(numero, msg);
        // A refused note must yield no invoice number, show the reason to the user and leave its
        // lines unmarked, so there are no invoice figures to compare.
        if (*c.Refusal) {
            EXPECT_EQ(factura, 0) << c.Nombre;
            EXPECT_TRUE(Mostrados().contains(QString::fromUtf8(c.Refusal))) << c.Nombre << Lista(Mostrados());
            EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = ? AND NumeroFactura <> 0",
                               {numero}),
                      "0");
            continue;
        }
        // Here the ASSERT ends the whole test, since without an invoice there is no row to read
        // back.
        ASSERT_GT(factura, 0) << c.Nombre << Lista(Mostrados()) << msg.toStdString();
        // Cleared so that the stored note's figures cannot pass for the invoice's if the query
        // returns no row.
        t = TTotalesVenta();
        conexion->ReadRows(QStringLiteral("SELECT ImporteDtoComercial, ImporteDtoPPago, ImporteRgoFinanciacion, "
                                          "BaseImponible1, BaseImponible2, ImporteIVA1, ImporteIVA2, ImporteRgo1, "
                                          "ImporteBruto, TotalFactura, ImporteRetencionIRPF FROM FACTURA WHERE "
                                          "NumeroFactura = ?"),
                           {factura}, 11, [&](const QVariant* v) {
                               // The pointers follow the column order of the SELECT. A new column
                               // changes the query, this array and both counts of 11.
                               double* campos[] = {&t.ImporteDtoComercial, &t.ImporteDtoPPago,
                                                   &t.ImporteRgoFinanciacion, &t.BaseImponible1, &t.BaseImponible2,
                                                   &t.ImporteIVA1, &t.ImporteIVA2, &t.ImporteRGO1, &t.Subtotal,
                                                   &t.TotalFactura, &t.ImporteRetencionIRPF};
                               for (int i = 0; i < 11; ++i)
                                   *campos[i] = fw::db::NumeroDeValor(v[i]);
                           });
        // The query has no offer total, so it is copied to satisfy the comparison shared with the
        // other routes.
        t.TotalOferta = t.TotalFactura;
        Comprobar(c, true, QString(), t, "invoice");
    }
}

} // namespace totalesFacturaTest
