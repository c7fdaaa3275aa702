// The fiscal invoice of a sales invoice: VAT slots merged with the zero
// rate first, the exempt part from its first day, series and number, the
// recipient, corrective data, the regime key and the breakdown; the
// TicketBAI detail lines with the invoice-level discounts spread by rate
// and the rounding line; and the formatters under the Spanish settings.
#include "tests/tax/TributosFixture.h"

#include "platform/format/Regional.h"

namespace facturaFiscalTest {

// Three stored slots go in and two positions must come out, because slots 1 and 2 share the rate
// 21. The delivery note is dated a day before the invoice, so that the operation date and the
// issue date can be told apart in the result.
TEST_F(TributosTest, SlotsOfOneRatePairAreMergedAndTheZeroRateComesFirst)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    NotaFacturada(7001, F(2026, 6, 2), 500001, 100);
    Linea(7001, 2, 50, 21, 500001);
    Linea(7001, 3, 30, 0, 500001);
    // The total is the sum of the three slots: 121 + 60.5 + 30 = 211.5. The retention of 1.5 is
    // not taken off it; it is expected in a field of its own.
    Factura(500001, F(2026, 6, 3),
            {{"BaseImponible1", 100}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 21},
             {"BaseImponible2", 50}, {"PorcentajeIVA2", 21}, {"ImporteIVA2", 10.5},
             {"BaseImponible3", 30}, {"PorcentajeIVA3", 0}, {"ImporteIVA3", 0},
             {"TotalFactura", 211.5}, {"ImporteRetencionIRPF", 1.5}});
    const auto f = Fiscal(500001);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Datos.DesgloseFactura);
    const TSujeta& s = *f->Datos.DesgloseFactura->Sujeta;
    EXPECT_FALSE(s.Exenta);
    ASSERT_TRUE(s.NoExenta);
    EXPECT_EQ(s.NoExenta->TipoNoExenta, "S1");
    // The size is asserted, not just expected, because the next lines index the list and would
    // read past its end if the slots had been left out.
    ASSERT_EQ(s.NoExenta->DetalleIVA.size(), 2);
    // The 30 at rate zero was stored in slot 3 and still comes first, so the order of the
    // positions is not that of the slots.
    EXPECT_DOUBLE_EQ(s.NoExenta->DetalleIVA[0].TipoImpositivo, 0);
    EXPECT_DOUBLE_EQ(s.NoExenta->DetalleIVA[0].BaseImponible, 30);
    EXPECT_DOUBLE_EQ(s.NoExenta->DetalleIVA[1].TipoImpositivo, 21);
    // Merging adds both the base and the tax: 100 + 50 = 150 and 21 + 10.5 = 31.5.
    EXPECT_DOUBLE_EQ(s.NoExenta->DetalleIVA[1].BaseImponible, 150);
    EXPECT_DOUBLE_EQ(s.NoExenta->DetalleIVA[1].CuotaImpuesto, 31.5);
    EXPECT_FALSE(f->Datos.DesgloseFactura->NoSujeta);
    // Issuer, recipient (its name as it stands), number, amounts and key.
    EXPECT_EQ(f->Emisor.NIF, "B00000034");
    EXPECT_EQ(f->Emisor.ApellidosNombreRazonSocial, "Fábrica S.A.");
    EXPECT_EQ(f->Destinatario.NIF, "12345678Z");
    EXPECT_FALSE(f->Destinatario.IDOtro);
    EXPECT_EQ(f->Destinatario.ApellidosNombreRazonSocial, "Cliente & Hijos");
    EXPECT_EQ(f->Cabecera.SerieFactura, "5");
    EXPECT_EQ(f->Cabecera.NumFactura, "00001");
    EXPECT_EQ(f->Cabecera.FechaExpedicion, QDate(2026, 6, 3));
    EXPECT_EQ(f->Cabecera.HoraExpedicion, QTime(10, 30));
    EXPECT_FALSE(f->Cabecera.FacturaSimplificada);
    // The operation date is that of the delivery note, 2 June, while the issue date above is the
    // invoice's own, 3 June.
    EXPECT_EQ(f->Datos.FechaOperacion, QDate(2026, 6, 2));
    EXPECT_DOUBLE_EQ(f->Datos.ImporteTotalFactura, 211.5);
    EXPECT_DOUBLE_EQ(f->Datos.RetencionSoportada, 1.5);
    EXPECT_EQ(f->Datos.ClaveRegimenIvaOpTrascendencia, "01");
    // The detail lines, which add up to the total.
    EXPECT_EQ(f->Datos.DescripcionFactura, "Pieza,Pieza,Pieza,");
    // One detail line per delivery note line, not per VAT slot: the two lines at 21 % stay apart
    // here although their slots were merged. The first is 100 × 1.21 = 121 and the last, at rate
    // zero, keeps its 30.
    ASSERT_EQ(f->Datos.Detalles.size(), 3);
    EXPECT_DOUBLE_EQ(f->Datos.Detalles[0].ImporteTotalConIVA, 121);
    EXPECT_DOUBLE_EQ(f->Datos.Detalles[2].ImporteTotalConIVA, 30);
    EXPECT_FALSE(f->Rectificativa);

    // No row: no fiscal invoice.
    EXPECT_EQ(Fiscal(599999), nullptr);
}

// Each case stores the same amounts and the same cause E1, and changes one thing from the first
// case: the operation date, the invoice type key or the origin. Each of the three changes alone is
// enough to turn the exemption off.
TEST_F(TributosTest, AZeroVATSlotWithAnExemptionCauseIsExemptFromItsFirstDayOnly)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct TCaso {
        QDateTime Operacion;
        const char* ClaveTipoFactura;
        const char* Origen;
        bool Exenta;
    };
    // The first two rows are the two sides of the date limit: 1 October 2024 is exempt and the day
    // before is not.
    const TCaso casos[] = {
        {F(2024, 10, 1), "", "Nacional", true},
        {F(2024, 9, 30), "", "Nacional", false},
        {F(2024, 10, 1), "R2", "Nacional", false},
        {F(2024, 10, 1), "", "Intracomunitario SP", false},
    };
    qlonglong numero = 500100;
    for (const TCaso& c : casos) {
        ++numero;
        SCOPED_TRACE(c.Operacion.date().toString(Qt::ISODate).toStdString() + " " + c.ClaveTipoFactura + " "
                     + c.Origen);
        // The operation date reaches the invoice through its delivery note. The invoice itself is
        // dated 2 October 2024 in each case, so a check made on the issue date would treat the
        // first two cases alike and fail the second.
        NotaFacturada(static_cast<int>(numero), c.Operacion, numero, 100);
        // Slot 2 has a base of 50 and no rate or tax, which counts as rate zero. That is the slot
        // the cause E1 can make exempt; the total is 121 + 50 = 171.
        Factura(numero, F(2024, 10, 2),
                {{"BaseImponible1", 100}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 21}, {"BaseImponible2", 50},
                 {"CausaExencion", "E1"}, {"ClaveTipoFactura", c.ClaveTipoFactura}, {"Origen", c.Origen},
                 {"TotalFactura", 171}});
        const auto f = Fiscal(numero);
        ASSERT_TRUE(f);
        // The breakdown hangs from the invoice in the first three cases and from the kind of
        // operation in the last, so it is fetched through the helper and not from a fixed member.
        const TDesglose* d = Desglose(*f);
        ASSERT_TRUE(d && d->Sujeta && d->Sujeta->NoExenta);
        const auto& lineas = d->Sujeta->NoExenta->DetalleIVA;
        // The 50 must appear in just one place: when exempt it leaves the list of positions, which
        // keeps the 21 % alone, and otherwise it stays there as a zero-rate position ahead of the
        // 21 %.
        if (c.Exenta) {
            ASSERT_TRUE(d->Sujeta->Exenta);
            EXPECT_EQ(d->Sujeta->Exenta->CausaExencion, "E1");
            EXPECT_DOUBLE_EQ(d->Sujeta->Exenta->BaseImponible, 50);
            ASSERT_EQ(lineas.size(), 1);
            EXPECT_DOUBLE_EQ(lineas[0].TipoImpositivo, 21);
        } else {
            EXPECT_FALSE(d->Sujeta->Exenta);
            ASSERT_EQ(lineas.size(), 2);
            EXPECT_DOUBLE_EQ(lineas[0].TipoImpositivo, 0);
            EXPECT_DOUBLE_EQ(lineas[0].BaseImponible, 50);
        }
        // An origin " SP" is a reverse charge, by kind of operation.
        const bool sp = QByteArray(c.Origen).contains(" SP");
        EXPECT_EQ(d->Sujeta->NoExenta->TipoNoExenta, sp ? "S2" : "S1");
        EXPECT_EQ(bool(f->Datos.DesgloseTipoOperacion), sp);
    }
}

// The parts run in order on one database and one customer, and some change the series or the
// customer for their own use; those changes are undone before the invoices that must not see them.
TEST_F(TributosTest, TheNumberLosesItsSeriesAndTheRecipientItsKindOfId)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (7, 6, 'Facturas Clave R.Especial 15')");
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FR', 'Francia', 'FR')");
    // Series 5 of seven digits owns 5000123.
    Sql("UPDATE SERIE SET NumeroDigitos = 7 WHERE Codigo = 5");
    Factura(5000123, F(2026, 6, 3), {{"BaseImponible1", 10}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 2.1}});
    auto f = Fiscal(5000123);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Cabecera.SerieFactura, "5");
    // The series digit is taken off the front and the other six digits are kept with their leading
    // zeros: 5000123 gives "5" and "000123".
    EXPECT_EQ(f->Cabecera.NumFactura, "000123");
    EXPECT_TRUE(f->Datos.DesgloseFactura);
    // Back to six digits, since the invoices of series 5 that follow, such as 500002, are six
    // digits long.
    Sql("UPDATE SERIE SET NumeroDigitos = 6 WHERE Codigo = 5");

    // A Spanish id beginning with "N", or a foreign one: by kind of
    // operation, services when asked; the foreign id cut to 20.
    Factura(500002, F(2026, 6, 3), {{"CIF", "N0000000J"}, {"BaseImponible1", 10}, {"PorcentajeIVA1", 21},
                                     {"ImporteIVA1", 2.1}});
    f = Fiscal(500002, true);
    ASSERT_TRUE(f && f->Datos.DesgloseTipoOperacion);
    EXPECT_TRUE(f->Datos.DesgloseTipoOperacion->PrestacionServicios);
    EXPECT_FALSE(f->Datos.DesgloseTipoOperacion->Entrega);
    // The customer's key '4' is expected as the two-digit "04" in the recipient's identification.
    Sql("UPDATE CLIENTE SET ClaveIdPaisResidencia = '4' WHERE Codigo = 31");
    Factura(500003, F(2026, 6, 3), {{"CIF", "FR123456789012345678901234"}, {"CodigoPais", "FR"},
                                     {"BaseImponible1", 10}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 2.1}});
    f = Fiscal(500003);
    ASSERT_TRUE(f && f->Destinatario.IDOtro);
    EXPECT_EQ(f->Destinatario.IDOtro->CodigoPais, "FR");
    EXPECT_EQ(f->Destinatario.IDOtro->IDType, "04");
    // The stored id is "FR" and 24 digits, 26 characters in all; the first 20 are kept, which are
    // "FR" and 18 digits.
    EXPECT_EQ(f->Destinatario.IDOtro->ID, "FR123456789012345678");
    ASSERT_TRUE(f->Datos.DesgloseTipoOperacion);
    // Without the second argument the breakdown by kind of operation goes under deliveries;
    // invoice 500002, asked for with true, went under services.
    EXPECT_TRUE(f->Datos.DesgloseTipoOperacion->Entrega);

    // The special-regime series always gives "15"; the row's own key
    // overrides the others.
    Sql("UPDATE CLIENTE SET ClaveIdPaisResidencia = '' WHERE Codigo = 31");
    // Three invoices of the same origin show the precedence: in series 7 the series wins with
    // "15", in series 5 the origin gives "06", and a key stored in the row wins over the origin
    // with "03".
    Factura(700001, F(2026, 6, 3), {{"Origen", "REGE"}});
    EXPECT_EQ(Fiscal(700001)->Datos.ClaveRegimenIvaOpTrascendencia, "15");
    Factura(500004, F(2026, 6, 3), {{"Origen", "REGE"}});
    EXPECT_EQ(Fiscal(500004)->Datos.ClaveRegimenIvaOpTrascendencia, "06");
    Factura(500005, F(2026, 6, 3), {{"Origen", "REGE"}, {"ClaveRegimenIVA", "03"}});
    EXPECT_EQ(Fiscal(500005)->Datos.ClaveRegimenIvaOpTrascendencia, "03");

    // A non-subject slot stays out of the positions and adds to the total.
    Factura(500006, F(2026, 6, 3), {{"BaseImponible1", 10}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 2.1},
                                     {"BaseImponible2", 40}, {"NBaseNoSujeta", 2}, {"TotalFactura", 52.1}});
    f = Fiscal(500006);
    const TDesglose* d = Desglose(*f);
    ASSERT_TRUE(d && d->NoSujeta && d->Sujeta && d->Sujeta->NoExenta);
    EXPECT_EQ(d->NoSujeta->Causa, "RL");
    EXPECT_DOUBLE_EQ(d->NoSujeta->Importe, 40);
    EXPECT_EQ(d->Sujeta->NoExenta->DetalleIVA.size(), 1);
}

// Two correctives with the same amounts and the same list differ only in their type, so any
// difference between the results comes from substitution against differences.
TEST_F(TributosTest, ACorrectiveInvoiceNamesWhatItCorrects)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (9, 6, 'Facturas Rectificativas')");
    Factura(500001, F(2026, 5, 3), {{"BaseImponible1", 100}, {"ImporteIVA1", 21}, {"PorcentajeIVA1", 21}});
    Factura(500002, F(2026, 5, 4), {{"BaseImponible1", 50}, {"ImporteIVA1", 10.5}, {"PorcentajeIVA1", 21}});
    // The list mixes what must be tolerated: a remark in brackets, a space after a comma, and
    // 500002 named twice and ahead of 500001.
    const QVariantMap lineas{{"BaseImponible1", -150}, {"ImporteIVA1", -31.5}, {"PorcentajeIVA1", 21},
                             {"NumeroFacturaRectificada", "500002 (mayo), 500001,500002"},
                             {"ClaveTipoFactura", "R1"}};
    QVariantMap s = lineas, i = lineas;
    s["TipoFacturaRectificativa"] = "Sustitucion";
    i["TipoFacturaRectificativa"] = "Diferencias";
    Factura(900001, F(2026, 6, 3), s);
    Factura(900002, F(2026, 6, 3), i);
    auto f = Fiscal(900001);
    ASSERT_TRUE(f && f->Rectificativa);
    EXPECT_EQ(f->Rectificativa->Codigo, "R1");
    EXPECT_EQ(f->Rectificativa->Tipo, "S");
    // For a substitution the rectified amounts are the sums of the two corrected invoices, 100 +
    // 50 and 21 + 10.5, and are positive although the corrective's own are negative.
    EXPECT_DOUBLE_EQ(f->Rectificativa->BaseRectificada, 150);
    EXPECT_DOUBLE_EQ(f->Rectificativa->CuotaRectificada, 31.5);
    // Two entries from three names, with 500001 first although the list names it second.
    ASSERT_EQ(f->Rectificativa->FacturasRectificadas.size(), 2);
    EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.NumFactura, "00001");
    EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.SerieFactura, "5");
    EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.FechaExpedicion, QDate(2026, 5, 3));
    EXPECT_EQ(f->Rectificativa->FacturasRectificadas[1].Cabecera.FechaExpedicion, QDate(2026, 5, 4));
    f = Fiscal(900002);
    ASSERT_TRUE(f && f->Rectificativa);
    EXPECT_EQ(f->Rectificativa->Tipo, "I");
    // A corrective by differences still has its corrective data, but its rectified base and tax
    // stay at zero.
    EXPECT_DOUBLE_EQ(f->Rectificativa->BaseRectificada, 0);
    EXPECT_DOUBLE_EQ(f->Rectificativa->CuotaRectificada, 0);
    EXPECT_EQ(f->Cabecera.SerieFactura, "9");
}

// One invoice named twice in a corrective's list ("500001" and "0500001")
// is rectified once: listed once, its amounts counted once, in the TicketBAI
// and Verifactu records that take them from here.
TEST_F(TributosTest, AnInvoiceNamedTwiceIsRectifiedOnce)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (9, 6, 'Facturas Rectificativas')");
    Factura(500001, F(2026, 5, 3),
            {{"BaseImponible1", 100},
             {"ImporteIVA1", 21},
             {"PorcentajeIVA1", 21},
             {"PorcentajeRgo1", 5.2},
             {"ImporteRgo1", 5.2}});
    Factura(500002, F(2026, 5, 4), {{"BaseImponible1", 40}, {"ImporteIVA1", 8.4}, {"PorcentajeIVA1", 21}});
    // In the second case the sums are 100 + 40 = 140 and 21 + 8.4 = 29.4. The surcharge stays at
    // 5.2 because only 500001 has one. Counting 500001 twice would give 200 in the first case and
    // 240 in the second.
    const struct {
        const char* Lista;
        int Rectificadas;
        double Base, Cuota, Recargo;
    } casos[] = {
        {"500001, 0500001", 1, 100, 21, 5.2},
        {"0500001 (mayo),500001,500002", 2, 140, 29.4, 5.2},
    };
    qlonglong numero = 900000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Lista);
        ++numero;
        // The corrective's own base is -100 in both cases, so the 140 expected in the second can
        // only come from the corrected invoices.
        Factura(numero, F(2026, 6, 3),
                {{"BaseImponible1", -100},
                 {"ImporteIVA1", -21},
                 {"PorcentajeIVA1", 21},
                 {"NumeroFacturaRectificada", c.Lista},
                 {"ClaveTipoFactura", "R1"},
                 {"TipoFacturaRectificativa", "Sustitucion"}});
        const auto f = Fiscal(numero);
        ASSERT_TRUE(f && f->Rectificativa);
        ASSERT_EQ(f->Rectificativa->FacturasRectificadas.size(), c.Rectificadas);
        EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.SerieFactura, "5");
        EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.NumFactura, "00001");
        EXPECT_EQ(f->Rectificativa->FacturasRectificadas[0].Cabecera.FechaExpedicion, QDate(2026, 5, 3));
        EXPECT_DOUBLE_EQ(f->Rectificativa->BaseRectificada, c.Base);
        EXPECT_DOUBLE_EQ(f->Rectificativa->CuotaRectificada, c.Cuota);
        EXPECT_DOUBLE_EQ(f->Rectificativa->CuotaRecargoRectificada, c.Recargo);
    }
}

// One invoice is stored and then updated step by step, and the same list is passed to each call. A
// call that finds the invoice replaces what the list held; one that does not leaves it alone.
TEST_F(TributosTest, TheDetailLinesSpreadTheDiscountsByRateAndMakeUpAShortfall)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // 3 units at 10.00 with a tenth off, and a line at 10 %.
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Cambio) VALUES (7001, ?, 31, 1)",
        {F(2026, 6, 2)});
    // The first line has an amount of 27 for 3 units at 10, so its discount of 3 is derived from
    // the difference. The bases by rate are 27 + 73 = 100 at 21 % and 300 at 10 %.
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Descripcion, Cantidad, Precio, Importe, PorcentajeIVA, "
        "NumeroFactura, CodigoCliente) VALUES (7001, 1, 'Tornillo', 3, 10, 27, 21, 500001, 31), "
        "(7001, 2, 'Tuerca', 1, 73, 73, 21, 500001, 31), (7001, 3, 'Arandela', 1, 300, 300, 10, 500001, 31)");
    // Prompt payment of 40 over 100 at 21 % and 300 at 10 %; the total
    // 0.02 above what the lines add up to.
    const double lineas = 100 * 1.21 + 300 * 1.1 - 10 * 1.21 - 30 * 1.1;
    Factura(500001, F(2026, 6, 3), {{"ImporteDtoPPago", 40}, {"TotalFactura", lineas + 0.02}});
    TListaLineasDetalleTicketBAI l;
    TMDCFactura::GetLineasDetalleParaTicketBAI(500001, QString(), l);
    // Three delivery note lines, one discount line for each of the two rates and the rounding
    // line.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0].Descripcion, "Tornillo");
    EXPECT_DOUBLE_EQ(l[0].PrecioSinIVA, 10);
    EXPECT_DOUBLE_EQ(l[0].Cantidad, 3);
    EXPECT_NEAR(l[0].ImporteDescuentoSinIVA, 3, 1e-9);
    // The line's total is its discounted amount with VAT, 27 × 1.21 = 32.67.
    EXPECT_NEAR(l[0].ImporteTotalConIVA, 32.67, 1e-9);
    EXPECT_EQ(l[3].Descripcion, "Descuento por Pronto Pago al 21% de IVA");
    EXPECT_NEAR(l[3].PrecioSinIVA, -10, 1e-9);
    EXPECT_NEAR(l[3].ImporteTotalConIVA, -12.1, 1e-9);
    EXPECT_EQ(l[4].Descripcion, "Descuento por Pronto Pago al 10% de IVA");
    EXPECT_NEAR(l[4].PrecioSinIVA, -30, 1e-9);
    EXPECT_NEAR(l[4].ImporteTotalConIVA, -33, 1e-9);
    EXPECT_EQ(l[5].Descripcion, "Ajuste por redondeo");
    EXPECT_NEAR(l[5].ImporteTotalConIVA, 0.02, 1e-9);
    // The 0.02 is the amount with VAT, so the price without it is found by dividing by 1.21, the
    // higher of the invoice's two rates.
    EXPECT_NEAR(l[5].PrecioSinIVA, 0.02 / 1.21, 1e-9);

    // 0.02 too much adds nothing; a missing invoice leaves the list.
    Sql("UPDATE FACTURA SET TotalFactura = ? WHERE NumeroFactura = 500001", {lineas - 0.02});
    TMDCFactura::GetLineasDetalleParaTicketBAI(500001, QString(), l);
    EXPECT_EQ(l.size(), 5);
    // The list goes in with the five lines of the call before and must come out with the same
    // five.
    TMDCFactura::GetLineasDetalleParaTicketBAI(599999, QString(), l);
    EXPECT_EQ(l.size(), 5);

    // Freight at its own rate, the surcharge without VAT.
    Sql("UPDATE FACTURA SET ImporteDtoPPago = 0, ImportePortes = 10, PorcentajeIVAPortes = 21, "
        "PorcentajeRgoPortes = 5.2, ImporteRgoFinanciacion = 4 WHERE NumeroFactura = 500001");
    TMDCFactura::GetLineasDetalleParaTicketBAI(500001, QString(), l);
    ASSERT_GE(l.size(), 5);
    // With the prompt payment discount at zero its two lines are gone, and the financing surcharge
    // and the freight take their places from index 3, in that order.
    EXPECT_EQ(l[3].Descripcion, "Recargo por Financiación");
    EXPECT_DOUBLE_EQ(l[3].ImporteTotalConIVA, 4);
    EXPECT_EQ(l[4].Descripcion, "Portes al (21+5,2)% de IVA");
    // VAT and equivalence surcharge are both added to the freight: 10 × (1 + 0.21 + 0.052) =
    // 12.62.
    EXPECT_NEAR(l[4].ImporteTotalConIVA, 12.62, 1e-9);

    // An extension that redefines the routine answers instead.
    TMDCFacturaExt::RutinasRedefinidas = QStringLiteral(":GetLineasDetalleParaTicketBAI:");
    TMDCFactura::GetLineasDetalleParaTicketBAI(500001, QString(), l);
    // The list still held the lines of the previous call, so an empty one shows that the redefined
    // route clears it.
    EXPECT_TRUE(l.isEmpty());
}

// A plain test without the fixture, as the formatters work on their arguments alone and need no
// stored invoice.
TEST(FormatosFiscales, AmountsRatesAndDatesAreWrittenTheSameUnderACommaLocale)
{
    fw::RestablecerAjustesRegionales();
    // The checks below prove something only if the decimal separator in force is a comma, so the
    // test stops here if it is not.
    ASSERT_EQ(fw::AjustesRegionales().SeparadorDecimal, u',');
    // Two decimals with a point, the half cent rounded away from zero here, and no thousands
    // separator in the longer number below.
    EXPECT_EQ(TMDCFactura::FormatearImporte(1234.565), "1234.57");
    EXPECT_EQ(TMDCFactura::FormatearImporte(1234567.5), "1234567.50");
    EXPECT_EQ(TMDCFactura::FormatearImporte(-10), "-10.00");
    EXPECT_EQ(TMDCFactura::FormatearImporte(0), "0.00");
    EXPECT_EQ(TMDCFactura::FormatearPorcentaje(21), "21.00");
    // An empty separator means a hyphen, not digits run together.
    EXPECT_EQ(TMDCFactura::FormatearFecha(QString(), QDate(2024, 3, 5)), "05-03-2024");
    EXPECT_EQ(TMDCFactura::FormatearFecha("/", QDate(2024, 3, 5)), "05/03/2024");
    // Only the ampersand and the angle brackets are replaced here; the double quotes stay as they
    // are.
    EXPECT_EQ(TMDCFactura::EscaparTextoXML("a&b<c>\"d\""), "a&amp;b&lt;c&gt;\"d\"");
    // The line break at the end goes too, so the result does not end in an empty line.
    EXPECT_EQ(TMDCFactura::QuitarLineasVacias("a\r\n\r\nb\r\n\r\n"), "a\r\nb");
}

} // namespace facturaFiscalTest
