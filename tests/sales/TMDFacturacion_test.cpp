// The invoicing services: the parameter row, numbering of delivery notes
// and invoices by series, a note's totals and invoicing state, packing
// weights, the stock movements and freight of a note's lines, the work
// orders a line delivers, the customer's risk, and the invoice lookups.
#include "tests/sales/VentasFixture.h"

#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"

#include <QTemporaryDir>

namespace tmdFacturacionTest {

// Each test arranges its rows through plain SQL and the small insert helpers, calls the static
// functions of TMDFacturacion, and reads the outcome back with Consulta, which yields columns
// joined by "|" and rows by a newline, with a decimal comma. Customer 7 exists from SetUp on, and
// the helpers lean on it: Nota takes it by default and Linea writes it on every line. The module,
// its list of redefined routines and their replacements are shared static state, so TearDown
// resets them before the base fixture closes.
class TMDFacturacionTest : public VentasTest {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be asked
        // for here; otherwise the module would be created on a fixture that was not set up.
        if (IsSkipped())
            return;
        TMDFacturacion::CrearMDFacturacion(inic.get());
        Cliente(7, QStringLiteral("Normal"));
        Silencio();
    }
    void TearDown() override
    {
        // The redefinitions are static and outlive the test object: left in place, a replacement
        // set by one test would answer in the next. The module goes before the base TearDown, the
        // reverse of the order in SetUp.
        TMDFacturacion::RutinasRedefinidas.clear();
        TMDFacturacion::MDFacturacionExt() = {};
        delete MDFacturacion;
        VentasTest::TearDown();
    }
    // The assignments are pasted into the statement as they are, while Valores fill any "?" among
    // them. There is no WHERE, because the parameters are a single row.
    void Parametro(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARAFACT SET ") + Asignaciones, Valores);
    }
    // Digitos is the width of the whole document number, code included: series 3 with 6 digits
    // numbers from 300000 to 399999.
    void Serie(int Codigo, int Digitos)
    {
        Sql(QStringLiteral("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (?, ?)"), {Codigo, Digitos});
    }
    // The date is fixed at 2 June 2026; tests that need another one update it afterwards. An empty
    // Entrada makes an ordinary note, a warehouse code makes a consignment note. Cambio comes
    // before Moneda, so Nota(1, 7, QString(), 2, 3, 10) is rate 2, currency 3 and a 10% discount.
    void Nota(int Numero, int Cliente = 7, const QString& Entrada = QString(), double Cambio = 1, int Moneda = 1,
              double DtoComercial = 0)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoMoneda, Cambio, "
                           "CodigoAlmacenEntrada, DtoComercial) VALUES (?, ?, '10:00:00', ?, ?, ?, ?, ?)"),
            {Numero, F(2026, 6, 2), Cliente, Moneda, Cambio, Entrada, DtoComercial});
    }
    // The price is derived from the amount, -30 over -2 units giving 15, and a quantity of 0 gets
    // price 0 instead of a division by zero. Factura and Provisional are separate links, and 0 in
    // either means not invoiced that way. No ALBARAN row is needed for the insert, which some
    // tests rely on.
    void Linea(int Numero, int Linea, double Importe, double Iva = 21, int Factura = 0, int Provisional = 0,
               const QString& Articulo = QString(), double Cantidad = 1)
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Precio, Importe, "
                           "PorcentajeIVA, NumeroFactura, NumeroFacturaProvisional, CodigoCliente) VALUES (?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, 7)"),
            {Numero, Linea, Articulo, Cantidad, Cantidad ? Importe / Cantidad : 0, Importe, Iva, Factura, Provisional});
    }
    static TTotalesAlbaran Totales(int Numero, bool EnBase = false)
    {
        // The array starts zeroed, so a value the calculation leaves alone reads as 0 here. The
        // test of note 0 needs to see that nothing is written and therefore calls the function
        // directly with a filled array.
        TTotalesAlbaran t{};
        TMDFacturacion::CalculaTotalesAlbaran(Numero, QStringLiteral("Todo"), EnBase, t);
        return t;
    }
};

TEST_F(TMDFacturacionTest, ACompanyGetsItsInvoicingParametersWithTheirDefaults)
{
    EXPECT_EQ(Consulta("SELECT IdRegistro, Series, ControlRiesgosCliente, TieneImpuestoEcologico, "
                       "CfgDescripcionAlbaran FROM PARAFACT"),
              "1|NO|NO|NO|Descripcion+DescripcionAmpliada");
    // Created again, the row is kept as it is.
    Parametro(QStringLiteral("Series = 'SI'"));
    // Series now differs from its default "NO", so the second creation shows two things at once: a
    // count of 1 means no row was added, and "SI" means the existing one was not reset.
    delete MDFacturacion;
    TMDFacturacion::CrearMDFacturacion(inic.get());
    EXPECT_EQ(Consulta("SELECT COUNT(*), MIN(Series) FROM PARAFACT"), "1|SI");
}

TEST_F(TMDFacturacionTest, DeliveryNotesAreNumberedInTheirSeriesRangeAndAFullRangeIsRefused)
{
    // Without series: one running number.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroAlbaran(3), 1);
    Nota(5);
    Nota(9);
    // The next number is the highest plus one; the gaps below 5 and between 5 and 9 are not
    // filled.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroAlbaran(3), 10);

    Parametro(QStringLiteral("Series = 'SI'"));
    // A usable width pads the code with zeros up to that many digits, and the first number given
    // is the start plus one: 3 with 6 digits starts at 300000 and gives 300001. Widths 2 and 12
    // for series 7, and a width no greater than the code itself for 123, all end in a nine-digit
    // range.
    const struct {
        int Serie, Digitos;
        qlonglong Existente, Siguiente, Desde, Hasta;
    } casos[] = {
        {3, 6, 0, 300001, 300000, 399999},
        {3, 6, 300041, 300042, 300000, 399999},
        {7, 2, 0, 700000001, 700000000, 799999999},
        {7, 12, 0, 700000001, 700000000, 799999999},
        {123, 3, 0, 123000001, 123000000, 123999999},
        {3, 4, 3999, -1, 3000, 3999}, // full: never 4000
    };
    for (const auto& c : casos) {
        // Both tables are emptied for each case, because series 3 and 7 come back with other
        // widths and a note left from an earlier case would move the next number.
        Sql("DELETE FROM SERIE");
        Sql("DELETE FROM ALBARAN");
        Serie(c.Serie, c.Digitos);
        // Existente 0 stands for a range without notes, so no row is inserted.
        if (c.Existente)
            Nota(static_cast<int>(c.Existente));
        EXPECT_EQ(TMDFacturacion::NuevoNumeroAlbaran(c.Serie), c.Siguiente) << c.Serie << "/" << c.Digitos;
        qlonglong desde = 0, hasta = 0;
        ASSERT_TRUE(TMDFacturacion::RangoSerie(c.Serie, desde, hasta));
        EXPECT_EQ(desde, c.Desde);
        EXPECT_EQ(hasta, c.Hasta);
    }
    // An unknown series, or none, has no number.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroAlbaran(99), -1);
    // With series switched on, 0 is not a way to ask for the plain running number; it is refused
    // like an unknown code.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroAlbaran(0), -1);
    qlonglong desde = 0, hasta = 0;
    EXPECT_FALSE(TMDFacturacion::RangoSerie(99, desde, hasta));
}

TEST_F(TMDFacturacionTest, InvoicesAreNumberedPerTableAndSeries)
{
    // Without series an empty table starts at 1.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(12), 1);
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente) VALUES (41, 7)");
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(12), 42);

    // From here on the numbers depend on the series. Code 12 with 6 digits covers 120000 to
    // 129999, 5 with 9 digits covers 500000000 to 599999999, and 123456 fills its six digits by
    // itself.
    Parametro(QStringLiteral("Series = 'SI'"));
    Serie(12, 6);
    Serie(5, 9);
    Serie(123456, 6);
    Sql("UPDATE SERIE SET ModalidadIVA = 'IVA Incluido' WHERE Codigo = 12");
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(12), 120001);
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente) VALUES (120020, 7)");
    Sql("INSERT INTO FACTURA2 (NumeroFactura, CodigoCliente) VALUES (120004, 7)");
    // Final and provisional invoices count separately, FACTURA reaching 120020 and FACTURA2 only
    // 120004, so the same series gives 120021 in one and 120005 in the other.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(12), 120021);
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFacturaTipo(12, QStringLiteral("Provisional")), 120005);
    // A series unknown counts the whole table.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(99), 120021);
    // A code as wide as its numbers is a range of one number.
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(123456), 123456);
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente) VALUES (123456, 7)");
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(123456), -1);
    // The last number of series 12 is enough to fill it: the count goes by the highest number, and
    // the many free ones below 129999 are not handed out.
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente) VALUES (129999, 7)");
    EXPECT_EQ(TMDFacturacion::NuevoNumeroFactura(12), -1);

    // The series of a number, and its VAT mode.
    EXPECT_EQ(TMDFacturacion::GetSerieDocumento(120020), 12);
    EXPECT_EQ(TMDFacturacion::GetModalidadIVASerie(120020), "IVA Incluido");
    EXPECT_EQ(TMDFacturacion::GetSerieDocumento(500000001), 5);
    EXPECT_EQ(TMDFacturacion::GetModalidadIVASerie(500000001), "");
    EXPECT_EQ(TMDFacturacion::GetSerieDocumento(4242), 0);
}

TEST_F(TMDFacturacionTest, ANoteIsTotalledOnTheSalesTotalsAndAWholeInvoiceGivesItsValues)
{
    // Rate 2, currency 3 and a 10% commercial discount. The discount is spread over the VAT rates
    // before tax: 100 becomes 90 at 21%, 50 becomes 45 at 10%, so the total is 108.90 + 49.50 =
    // 158.40.
    Nota(1, 7, QString(), 2, 3, 10);
    Linea(1, 1, 100, 21);
    Linea(1, 2, 50, 10);
    TTotalesAlbaran t = Totales(1);
    EXPECT_DOUBLE_EQ(t[kSubtotalAlbaran], 150);
    EXPECT_DOUBLE_EQ(t[kImporteDtoComercialAlbaran], 15);
    EXPECT_DOUBLE_EQ(t[kBaseImponibleAlbaran], 135);
    EXPECT_NEAR(t[kTotalAlbaran], 90 * 1.21 + 45 * 1.10, 1e-9);
    EXPECT_DOUBLE_EQ(t[kPorcentajeIVA1Albaran + 1], 10);
    // In the base currency at the note's rate.
    EXPECT_NEAR(Totales(1, true)[kTotalAlbaran], 2 * (90 * 1.21 + 45 * 1.10), 1e-9);

    // Note 0 leaves the array as it was.
    TTotalesAlbaran sin{};
    // The 7 is a marker: a zeroed array could not tell "left alone" from "written as 0".
    sin.fill(7);
    TMDFacturacion::CalculaTotalesAlbaran(0, QStringLiteral("Todo"), false, sin);
    EXPECT_EQ(sin[kTotalAlbaran], 7);

    // Invoiced whole, alone, in an invoice with its totals: the invoice's.
    Sql("UPDATE LALBARAN SET NumeroFactura = 900 WHERE NumeroAlbaran = 1");
    // The invoice is given a total the note cannot reach by itself, 135 at 21% = 163.35 against
    // 158.40, so each check below shows which of the two sources answered. Its second VAT rate is
    // absent, so the 10% seen before must be gone too.
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente, Cambio, ImporteBruto, ImporteDtoComercial, TotalFactura, "
        "BaseImponible1, PorcentajeIVA1, ImporteIVA1) VALUES (900, 7, 2, 150, 15, 163.35, 135, 21, 28.35)");
    t = Totales(1);
    EXPECT_DOUBLE_EQ(t[kTotalAlbaran], 163.35);
    EXPECT_DOUBLE_EQ(t[kBaseImponibleAlbaran], 135);
    EXPECT_DOUBLE_EQ(t[kImpuestosAlbaran], 28.35);
    EXPECT_DOUBLE_EQ(t[kPorcentajeIVA1Albaran + 1], 0);
    // One line left out of it: the note's own totals again.
    Sql("UPDATE LALBARAN SET NumeroFactura = 0 WHERE NumeroAlbaran = 1 AND Linea = 2");
    EXPECT_NEAR(Totales(1)[kTotalAlbaran], 90 * 1.21 + 45 * 1.10, 1e-9);
    // Its first line left out, or its lines in two invoices: the same.
    Sql("UPDATE LALBARAN SET NumeroFactura = CASE WHEN Linea = 1 THEN 0 ELSE 900 END WHERE NumeroAlbaran = 1");
    EXPECT_NEAR(Totales(1)[kTotalAlbaran], 90 * 1.21 + 45 * 1.10, 1e-9);
    Sql("UPDATE LALBARAN SET NumeroFactura = 901 WHERE NumeroAlbaran = 1 AND Linea = 1");
    EXPECT_NEAR(Totales(1)[kTotalAlbaran], 90 * 1.21 + 45 * 1.10, 1e-9);
    // With both lines back in 900 the invoice answers again, so the results in between came from
    // the split and not from a change in the invoice.
    Sql("UPDATE LALBARAN SET NumeroFactura = 900 WHERE NumeroAlbaran = 1");
    EXPECT_DOUBLE_EQ(Totales(1)[kTotalAlbaran], 163.35);

    // The redefined routine answers for the module.
    TMDFacturacion::RutinasRedefinidas = QStringLiteral(":CalculaTotalesAlbaran:");
    TMDFacturacion::MDFacturacionExt().CalculaTotalesAlbaran = [](int, const QString&, bool, TTotalesAlbaran& x) {
        x[kTotalAlbaran] = 1;
    };
    EXPECT_EQ(Totales(1)[kTotalAlbaran], 1);
}

TEST_F(TMDFacturacionTest, AnInvoicedLineIsToldApartFromAFullyInvoicedNote)
{
    const struct {
        int Factura1, Provisional1, Factura2, Provisional2;
        bool Facturado, ConLineaFacturada;
        const char* Situacion;
    } casos[] = {
        {0, 0, 0, 0, false, false, "Pendiente"},
        {5, 0, 0, 0, false, true, "ParcialmenteFacturado"},
        {5, 0, 0, 8, true, true, "ParcialmenteFacturado"},
        {0, 8, 0, 0, false, true, "Pendiente"},
        {5, 0, 6, 0, true, true, "Facturado"},
    };
    for (const auto& c : casos) {
        Sql("DELETE FROM LALBARAN");
        // Only the lines are written, with no ALBARAN row for note 1: these functions answer from
        // the lines alone.
        Linea(1, 1, 10, 21, c.Factura1, c.Provisional1);
        Linea(1, 2, 10, 21, c.Factura2, c.Provisional2);
        EXPECT_EQ(TMDFacturacion::EsAlbaranFacturado(1, 0), c.Facturado) << c.Situacion;
        EXPECT_EQ(TMDFacturacion::TieneLineaFacturada(1), c.ConLineaFacturada) << c.Situacion;
        EXPECT_EQ(TMDFacturacion::SituacionAlbaran(1), QLatin1String(c.Situacion));
        EXPECT_EQ(TMDFacturacion::EsAlbaranFacturado(1, 1), c.Factura1 > 0 || c.Provisional1 > 0);
    }
    // A note without lines, and a missing line.
    EXPECT_FALSE(TMDFacturacion::EsAlbaranFacturado(2, 0));
    EXPECT_FALSE(TMDFacturacion::EsAlbaranFacturado(1, 3));
    EXPECT_EQ(TMDFacturacion::SituacionAlbaran(2), "Pendiente");

    // Advances received for a note.
    Nota(1);
    EXPECT_EQ(TMDFacturacion::GetImporteAnticiposAlbaran(1), 0);
    // Only the type 'Anticipo' of note 1 is summed, 40 + 2.5 = 42.5. The 'Cobro' of the same note
    // and the advance of note 2 are there to be left out.
    Sql("INSERT INTO EFECTIVO (Tipo, NumeroEfecto, Importe) VALUES ('Anticipo', 1, 40), ('Anticipo', 1, 2.5), "
        "('Cobro', 1, 100), ('Anticipo', 2, 7)");
    EXPECT_DOUBLE_EQ(TMDFacturacion::GetImporteAnticiposAlbaran(1), 42.5);
}

TEST_F(TMDFacturacionTest, ThePackingListGivesTheNoteItsWeightsVolumeAndPackages)
{
    // Three numbers split by a lowercase "x" are multiplied: 400 x 300 x 200 = 24000000. An
    // uppercase "X", fewer than three measures or one that is not a number gives 0, and a fourth
    // is ignored, so "1x2x3x9" is 6.
    for (const auto& [medidas, volumen] : std::initializer_list<std::pair<const char*, double>>{
             {"400x300x200", 24000000}, {"400X300X200", 0}, {"400x300", 0}, {"a x 3 x 4", 0}, {"1x2x3x9", 6}})
        EXPECT_DOUBLE_EQ(TMDFacturacion::CalcularVolumen(QLatin1String(medidas)), volumen) << medidas;

    // P is a labelled article and Q is not. Box CAJA asks for 2 labels each and pallet PALE for 1;
    // the label counts below come from these values.
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, ConEtiquetaArticulo) VALUES ('P', 'Pieza', 'SI'), "
        "('Q', 'Otra', '')");
    Sql("INSERT INTO ENVASE (Codigo, Descripcion, NumeroEtiquetas) VALUES ('CAJA', 'Caja', 2), "
        "('PALE', 'Palé', 1)");
    Nota(1);
    Linea(1, 1, 10, 21, 0, 0, QStringLiteral("P"), 5.4);
    Linea(1, 2, 10, 21, 0, 0, QStringLiteral("Q"), 3);
    // Every package weighs two per unit net plus 0.5 for the box. The container's measures and its
    // weight of 20 are written even when Contenedor is 0, so the first part also shows that they
    // are ignored when there is no container.
    const auto paquete = [&](int Linea, int LineaAlbaran, int Contenedor, int Envase, double Cantidad) {
        Sql(QStringLiteral("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, "
                           "NumeroEnvase, CodigoEnvaseContenedor, CodigoEnvase, Cantidad, PesoNeto, MedidasEnvase, "
                           "PesoEnvase, MedidasEnvaseContenedor, PesoEnvaseContenedor) VALUES (1, ?, ?, ?, ?, ?, "
                           "'CAJA', ?, ?, '400x300x200', 0.5, '1000x1000x1000', 20)"),
            {Linea, LineaAlbaran, Contenedor, Envase, Contenedor ? QStringLiteral("PALE") : QString(), Cantidad,
             Cantidad * 2});
    };
    // Three packages in no container.
    paquete(1, 1, 0, 1, 2.7);
    paquete(2, 1, 0, 2, 2.7);
    paquete(3, 2, 0, 3, 3);
    // Net is 5.4 + 5.4 + 6 = 16.8, and three boxes of 0.5 make 18.3 gross. Each box measures
    // 24000000, stored as 0.024, so three give 0.072.
    TMDFacturacion::CalcularPesosPackingList(1);
    EXPECT_EQ(Consulta("SELECT PesoNeto, PesoBruto, Volumen, NumeroBultos, TipoEmbalaje FROM ALBARAN"),
              "16,8|18,3|0,072|3|3 Envases");
    // Article labels count whole units, of labelled articles only.
    EXPECT_EQ(Consulta("SELECT Linea, PesoBrutoConEnvase, CantidadEtiqEnvase, CantidadEtiqArticulo FROM LPACKING "
                       "ORDER BY Linea"),
              "1|5,9|2|2\n2|5,9|2|2\n3|6,5|2|0");

    // Two containers holding five packages.
    Sql("DELETE FROM LPACKING");
    paquete(1, 1, 1, 1, 1);
    paquete(2, 1, 1, 2, 1);
    paquete(3, 1, 1, 3, 1);
    paquete(4, 2, 2, 4, 1);
    paquete(5, 2, 2, 5, 1);
    // Gross is 10 net + 5 x 0.5 for boxes + 2 x 20 for containers = 52.5. The volume is that of
    // the two containers, 1 each, without adding the boxes inside, whereas the number of packages
    // still counts the 5 boxes.
    TMDFacturacion::CalcularPesosPackingList(1);
    EXPECT_EQ(Consulta("SELECT PesoNeto, PesoBruto, Volumen, NumeroBultos, TipoEmbalaje FROM ALBARAN"),
              "10|52,5|2|5|2 Contenedores, 5 Envases");
    // The gross weight is kept per container and repeated on its lines: 3 x 2.5 + 20 = 27.5 for
    // the first and 2 x 2.5 + 20 = 25 for the second.
    EXPECT_EQ(Consulta("SELECT DISTINCT NumeroEnvaseContenedor, PesoBrutoConContenedor, CantidadEtiqContenedor FROM "
                       "LPACKING ORDER BY NumeroEnvaseContenedor"),
              "1|27,5|1\n2|25|1");

    // Without packing lines.
    Sql("DELETE FROM LPACKING");
    // An emptied list must overwrite what the previous run left on the note, 5 packages in 2
    // containers, instead of leaving it there.
    TMDFacturacion::CalcularPesosPackingList(1);
    EXPECT_EQ(Consulta("SELECT NumeroBultos, TipoEmbalaje FROM ALBARAN"), "0|0 Contenedores, 0 Envases");
}

TEST_F(TMDFacturacionTest, ALineMovesItsStockAndKeepsTheMovementNumbers)
{
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A', 'Artículo A')");
    // Only the locations that a transfer uses are filled: exit S1 for A1 and entry E1 for C1. The
    // consignment case below reads them back.
    Sql("INSERT INTO NALMACEN (Codigo, Nombre, UbicacionEntrada, UbicacionSalida) VALUES ('A1', 'Central', '', 'S1'), ('C1', 'Consigna', 'E1', '')");
    Nota(1);
    Linea(1, 1, -30, 21, 0, 0, QStringLiteral("A"), -2);
    // The request is one "field=value" pair per line. The result comes back through the last
    // argument as text: the movement number, or a message beginning with "Error".
    const QString peticion = QStringLiteral("CodigoArticulo=A\r\nFecha=02/06/2026 0:00:00\r\nHora=10:30:00\r\n"
                                            "CodigoCliente=7\r\nCodigoAlmacenSalida=A1\r\nCantidad=-2\r\n"
                                            "Importe=-30\r\nNumeroAlbaran=1\r\nLinea=1\r\n");
    QString resultado;
    // A return comes back in: what the warehouse is asked.
    TDatosMovimiento pedido;
    // The warehouse routine is replaced to capture the request, and nothing reaches MOVIMTO. The
    // negative line, -2 units for -30, must arrive as type "EDV" with positive figures: 2 units,
    // 30 in all, 15 each. The invented number 4242 must end up both in the result and on the line.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [&](const TDatosMovimiento& D, int& Numero, QString&) {
        pedido = D;
        Numero = 4242;
        return true;
    };
    TMDFacturacion::InsertarMovimientoAlbaran(peticion, QStringLiteral("ExcluirMovimientosMontaje"), resultado);
    // This redefinition belongs to the warehouse module, while this class's own TearDown resets
    // only the invoicing one. It also has to be gone before the next call, which must write a real
    // movement.
    TMDAlmacen::RutinasRedefinidas.clear();
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = nullptr;
    EXPECT_EQ(resultado, "4242");
    EXPECT_EQ(pedido.TipoMovimiento, "EDV");
    EXPECT_EQ(pedido.Cantidad, 2);
    EXPECT_EQ(pedido.Precio, 15);
    EXPECT_EQ(pedido.Importe, 30);
    EXPECT_EQ(pedido.Fecha, QDate(2026, 6, 2));
    EXPECT_EQ(pedido.CodigoCuenta, 7);
    EXPECT_EQ(pedido.CodigoAlmacen, "A1");
    EXPECT_EQ(Consulta("SELECT NumeroMovimiento, NumeroMovimientoEntrada FROM LALBARAN"), "4242|0");
    // Written for real, the movement is the line's.
    TMDFacturacion::InsertarMovimientoAlbaran(peticion, QString(), resultado);
    ASSERT_FALSE(resultado.startsWith(QLatin1String("Error"))) << resultado.toStdString();
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, Cantidad, CodigoAlmacen, CodigoCuenta, NumeroDocumento, "
                       "LineaDocumento FROM MOVIMTO WHERE Numero = ?",
                       {resultado.toInt()}),
              "EDV|2|A1|7|1|1");
    EXPECT_EQ(Consulta("SELECT NumeroMovimiento, NumeroMovimientoEntrada FROM LALBARAN"), resultado + "|0");

    // A consignment note: out of the exit warehouse, into the customer's.
    Nota(2, 7, QStringLiteral("C1"));
    Linea(2, 1, 30, 21, 0, 0, QStringLiteral("A"), 2);
    // With an entry warehouse in the request one line makes two movements, exit "ST" from A1 and
    // entry "ET" into C1. The exit is recorded first, as the order by number shows, and the result
    // carries the number of the entry.
    TMDFacturacion::InsertarMovimientoAlbaran(
        QStringLiteral("CodigoAlmacenEntrada=C1\r\nCodigoArticulo=A\r\nFecha=02/06/2026\r\nCodigoCliente=7\r\n"
                       "CodigoAlmacenSalida=A1\r\nCantidad=2\r\nImporte=30\r\nNumeroAlbaran=2\r\nLinea=1\r\n"),
        QString(), resultado);
    ASSERT_FALSE(resultado.startsWith(QLatin1String("Error"))) << resultado.toStdString();
    EXPECT_EQ(Consulta("SELECT M.TipoMovimiento, M.CodigoAlmacen, M.Ubicacion, M.Cantidad FROM LALBARAN L JOIN "
                       "MOVIMTO M ON M.Numero IN (L.NumeroMovimiento, L.NumeroMovimientoEntrada) WHERE "
                       "L.NumeroAlbaran = 2 ORDER BY M.Numero"),
              "ST|A1|S1|2\nET|C1|E1|2");
    EXPECT_EQ(Consulta("SELECT NumeroMovimientoEntrada FROM LALBARAN WHERE NumeroAlbaran = 2"), resultado);

    // A line that is not there fails, with the reason.
    TMDFacturacion::InsertarMovimientoAlbaran(QString(peticion).replace(QStringLiteral("Linea=1"),
                                                                        QStringLiteral("Linea=5")),
                                              QString(), resultado);
    EXPECT_TRUE(resultado.startsWith(QLatin1String("Error: Movimiento no registrado. Motivo: ")))
        << resultado.toStdString();
}

TEST_F(TMDFacturacionTest, FreightFollowsTheCustomersThresholdAndTheOrders)
{
    Sql("UPDATE CLIENTE SET TipoPortes = 'Debidos', PortesPagadosDesde = 300, ImportePortesPorDefecto = 12 WHERE "
        "Codigo = 7");
    // Reaching the threshold is enough: a base of 300 turns the freight into "Pagados" with no
    // charge, whatever the customer's type. At 299.99 the customer's type goes to the note;
    // "Pagados" clears the amount, and the other types keep the note's 9 rather than taking the
    // customer's default of 12.
    const struct {
        double Base;
        const char* TipoCliente;
        const char* Esperado;
    } casos[] = {
        {300, "Debidos", "Pagados|0"},
        {299.99, "Debidos", "Debidos|9"},
        {299.99, "Pagados", "Pagados|0"},
        {299.99, "En Factura", "En Factura|9"},
    };
    for (const auto& c : casos) {
        Sql("DELETE FROM ALBARAN");
        Sql("DELETE FROM LALBARAN");
        Sql("UPDATE CLIENTE SET TipoPortes = ? WHERE Codigo = 7", {QLatin1String(c.TipoCliente)});
        Nota(1);
        Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos', ImportePortes = 9");
        Linea(1, 1, c.Base, 0);
        // The packages are set on the line only, so the 4 read from the note afterwards was
        // carried over from there.
        Sql("UPDATE LALBARAN SET NumeroBultos = 4");
        QString resultado;
        TMDFacturacion::AsignarEmbalajeYTransporte(1, QString(), resultado);
        EXPECT_EQ(resultado, "");
        EXPECT_EQ(Consulta("SELECT TipoPortes, ImportePortes FROM ALBARAN"), QLatin1String(c.Esperado))
            << c.Base << " " << c.TipoCliente;
        EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN"), "4");
    }
    // With a packing list the packages stay.
    Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea) VALUES (1, 1)");
    // The line still says 4 packages, so the 2 surviving on the note shows that the lines are not
    // summed once a packing list exists.
    Sql("UPDATE ALBARAN SET NumeroBultos = 2");
    QString resultado;
    TMDFacturacion::AsignarEmbalajeYTransporte(1, QString(), resultado);
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN"), "2");

    // Orders that disagree on "En Factura" leave the note as it was.
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, TipoPortes) VALUES (1, 7, 'En Factura'), "
        "(2, 7, 'Pagados')");
    Sql("UPDATE LALBARAN SET NumeroRegistro = 1");
    Linea(1, 2, 5, 0);
    Sql("UPDATE LALBARAN SET NumeroRegistro = 2 WHERE Linea = 2");
    Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos'");
    TMDFacturacion::AsignarEmbalajeYTransporte(1, QString(), resultado);
    EXPECT_EQ(resultado, "Portes incompatibles");
    // "Silenciosa" silences the message, not the rule: the result is emptied of the earlier text,
    // but the note's type still stays "Debidos".
    TMDFacturacion::AsignarEmbalajeYTransporte(1, QStringLiteral("Silenciosa"), resultado);
    EXPECT_EQ(resultado, "");
    EXPECT_EQ(Consulta("SELECT TipoPortes FROM ALBARAN"), "Debidos");
    // Orders all "En Factura", freight by the orders.
    Sql("UPDATE LALBARAN SET NumeroRegistro = 1");
    TMDFacturacion::AsignarEmbalajeYTransporte(1, QStringLiteral("PortesSegunPedido"), resultado);
    EXPECT_EQ(Consulta("SELECT TipoPortes FROM ALBARAN"), "En Factura");
}

TEST_F(TMDFacturacionTest, AWorkOrderKeepsTheListOfTheLinesThatDeliverIt)
{
    Sql("INSERT INTO ORDENF (NumeroOrden, NumeroAlbaran) VALUES (77, '')");
    // The order is named by an "OT:" entry within the line's reference, which may hold other text
    // before it.
    const QString referencia = QStringLiteral("Trabajo hecho\r\nOT:77");
    // The links are added inside a transaction opened by the caller, and the removal below runs
    // without one, so both ways of calling are covered.
    ASSERT_TRUE(TMDFacturacion::Conexion()->BeginTransaction());
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(referencia, 5, QStringLiteral("Insertar"), 1));
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(referencia, 5, QStringLiteral("Insertar"), 2));
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(referencia, 5, QStringLiteral("Insertar"), 1));
    ASSERT_TRUE(TMDFacturacion::Conexion()->Commit());
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ORDENF"), "5/1\n5/2");
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(referencia, 5, QStringLiteral("Eliminar"), 1));
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ORDENF"), "5/2");
    // Another order, or none, is left alone.
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(QStringLiteral("OT:78"), 5, QStringLiteral("Insertar"), 3));
    EXPECT_TRUE(TMDFacturacion::EnlazarOrdenTrabajoAlbaran(QStringLiteral("nada"), 5, QStringLiteral("Insertar"), 3));
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ORDENF"), "5/2");
}

TEST_F(TMDFacturacionTest, TheRiskValuesEachNoteByItsTotalsInTheBaseCurrency)
{
    Parametro(QStringLiteral("ControlRiesgosCliente = 'P1', LimiteRiesgoPorDefecto = 500"));
    // Collections are tied to the customer through this account, not through the code 7, so
    // without it the COBRO row below would not be found. The limit of 0 leaves the default in
    // force.
    Sql("UPDATE CLIENTE SET CuentaContable = '4300007', LimiteRiesgo = 0 WHERE Codigo = 7");
    // A note of two lines with a 10% discount, one line invoiced: the other
    // takes its share of the discounted total.
    Nota(1, 7, QString(), 1, 1, 10);
    Linea(1, 1, 100, 21);
    Linea(1, 2, 100, 21, 44);
    // In another currency at rate 2.
    Nota(2, 7, QString(), 2, 3);
    Linea(2, 1, 50, 10);
    // Consignment notes and invoiced lines never count.
    Nota(3, 7, QStringLiteral("C1"));
    Linea(3, 1, 1000, 21);
    Nota(4);
    Linea(4, 1, 1000, 21, 45);
    // Orders are left out with "P1".
    Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado) VALUES (1, ?, 7, 1, 1, "
        "'Pendiente')",
        {F(2026, 6, 1)});
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, Precio, Importe, PorcentajeIVA, Estado) VALUES (1, 1, 1, "
        "100, 100, 21, 'Pendiente')");
    QString detalle;
    const double albaranes = 90 * 1.21 + 2 * 55;
    EXPECT_NEAR(TMDFacturacion::RiesgoEnCurso(7, detalle), albaranes, 1e-9) << detalle.toStdString();
    EXPECT_TRUE(detalle.startsWith(QStringLiteral("Albaran;1/1;"))) << detalle.toStdString();
    // One text line per counted note line: two in all, so notes 3 and 4 leave no trace in the
    // detail.
    EXPECT_EQ(detalle.count(QStringLiteral("\r\n")), 2);

    // An open collection counts; an 'Impagado' one also marks the customer.
    Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, CodigoCuenta, Importe, Cambio, Situacion) VALUES "
        "(2026, 1, 1, '4300007', 10, 1, 'Pendiente')");
    EXPECT_FALSE(TMDFacturacion::TieneCobrosImpagados(7));
    const double riesgo = 228.9; // 108.9 + 110 + 10
    EXPECT_NEAR(TMDFacturacion::RiesgoEnCurso(7), riesgo, 1e-9);
    // Becoming unpaid does not take the collection out of the risk: the limits tested below still
    // work against 228.9, its 10 included.
    Sql("UPDATE COBRO SET Situacion = 'Impagado'");
    EXPECT_TRUE(TMDFacturacion::TieneCobrosImpagados(7));

    // The limit: 0 takes the default; equal is not over; -1 never.
    const struct {
        double Limite, Defecto;
        bool Supera;
    } limites[] = {{0, 500, false}, {0, 100, true}, {riesgo, 0, false}, {riesgo - 0.01, 0, true}, {-1, 0, false}};
    for (const auto& l : limites) {
        Sql("UPDATE CLIENTE SET LimiteRiesgo = ? WHERE Codigo = 7", {l.Limite});
        Parametro(QStringLiteral("LimiteRiesgoPorDefecto = ?"), {l.Defecto});
        EXPECT_EQ(TMDFacturacion::SuperaLimiteRiesgoCliente(7), l.Supera) << l.Limite << " " << l.Defecto;
    }

    // "SI" adds the pending orders; an order of zero amounts adds 0.
    TMDPedidos::CrearMDPedidos(inic.get());
    Parametro(QStringLiteral("ControlRiesgosCliente = 'SI'"));
    const double conPedido = TMDFacturacion::RiesgoEnCurso(7);
    // The order's 100 plus 21% VAT adds 121.
    EXPECT_NEAR(conPedido, riesgo + 121, 1e-9);
    // The price stays at 100 while the amount becomes 0, so the order is valued by its amount and
    // not by price times quantity.
    Sql("UPDATE LPEDIDO SET Importe = 0");
    EXPECT_NEAR(TMDFacturacion::RiesgoEnCurso(7), riesgo, 1e-9);
    delete MDPedidos;

    // Without control there is no risk.
    Parametro(QStringLiteral("ControlRiesgosCliente = 'NO'"));
    // The detail still holds text from the first call, so finding it empty shows that the function
    // clears it even when there is nothing to calculate.
    EXPECT_EQ(TMDFacturacion::RiesgoEnCurso(7, detalle), 0);
    EXPECT_TRUE(detalle.isEmpty());
    // The unpaid collection is still in the table; the answer is false only because the control is
    // off.
    EXPECT_FALSE(TMDFacturacion::TieneCobrosImpagados(7));

    // A redefined risk answers for the module.
    Parametro(QStringLiteral("ControlRiesgosCliente = 'SI'"));
    TMDFacturacion::RutinasRedefinidas = QStringLiteral(":RiesgoEnCursoSQL:");
    TMDFacturacion::MDFacturacionExt().RiesgoEnCursoSQL = [](int, QString&) { return 3.5; };
    // The replacement is set for RiesgoEnCursoSQL but reached through RiesgoEnCurso, which callers
    // use. The same data would give 228.9 without it.
    EXPECT_EQ(TMDFacturacion::RiesgoEnCurso(7), 3.5);
}

TEST_F(TMDFacturacionTest, InvoiceLookupsGiveTheLastOperationTheNotesTheEcoContributionAndTheTransportDocument)
{
    // The last operation: a whole month of period, else the latest note.
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente, Fecha, FechaInicioPeriodo, FechaFinalPeriodo, Origen) "
        "VALUES (1, 7, ?, ?, ?, 'Nacional'), (2, 7, ?, ?, ?, 'Nacional'), (3, 7, ?, NULL, NULL, 'Extracomunitario')",
        {F(2026, 4, 2), F(2026, 3, 1), F(2026, 3, 31), F(2026, 4, 2), F(2026, 3, 1), F(2026, 3, 30), F(2026, 4, 2)});
    Nota(10);
    Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 10", {F(2026, 3, 12)});
    Nota(11);
    Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 11", {F(2026, 3, 20)});
    Linea(10, 1, 10, 21, 2);
    Linea(11, 1, 10, 21, 2, 0, QStringLiteral("E1"), 4);
    // The options are a comma-separated list, so the table name ends at the comma and "Otra" is
    // not part of it.
    const QString opcion = QStringLiteral("TablaLAlbaran=LALBARAN,Otra");
    EXPECT_EQ(TMDFacturacion::FechaUltimaOperacion(1, opcion).date(), QDate(2026, 3, 31));
    EXPECT_EQ(TMDFacturacion::FechaUltimaOperacion(2, opcion).date(), QDate(2026, 3, 20));
    EXPECT_EQ(TMDFacturacion::FechaUltimaOperacion(2, QString()).date(), QDate(2026, 3, 20));
    EXPECT_FALSE(TMDFacturacion::FechaUltimaOperacion(3, opcion).isValid());
    // Invoice 2 has a date under the plain name, so the invalid result comes from the name itself:
    // one with other characters in it is refused.
    EXPECT_FALSE(TMDFacturacion::FechaUltimaOperacion(2, QStringLiteral("TablaLAlbaran=LALBARAN;DROP")).isValid());
    // The lines keep NumeroFactura 2, so number 9 can be found only through the provisional
    // column, which is what "Memo" selects.
    Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = 9");
    EXPECT_EQ(TMDFacturacion::FechaUltimaOperacion(9, QStringLiteral("TablaLAlbaran=Memo")).date(), QDate(2026, 3, 20));

    // The notes of a provisional invoice, or of a list of lines.
    EXPECT_EQ(TMDFacturacion::AlbaranesDeFactura(9, QString()), "10\r\n11");
    // With invoice 0 the notes come from the "note/line" list: each note once, in order of
    // appearance, so 12 stays ahead of 7.
    EXPECT_EQ(TMDFacturacion::AlbaranesDeFactura(0, QStringLiteral("12/1\r\n12/2\r\n7/1\r\n")), "12\r\n7");

    // The eco contribution, at the price list of the invoice's year.
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('ECO', 'Tasa')");
    Sql("INSERT INTO ENVASE (Codigo, Descripcion) VALUES ('E1', 'Bidón')");
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco, Factor) VALUES ('E1', 'ECO', 0.5)");
    // The price list number is the year of the invoice date, 2026. The 100 under 2025 would give a
    // plainly different amount if the wrong year were taken.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('ECO', 2026, 3), ('ECO', 2025, 100)");
    // Package 1 appears twice, package 2 once, and one line has package number 0. "ListaEmpaque"
    // counts distinct packages and skips 0, so it charges 2, while the other two modes charge the
    // line's quantity of 4.
    Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvase, CodigoEnvase) VALUES (11, 1, 1, 1, "
        "'E1'), (11, 2, 1, 1, 'E1'), (11, 3, 1, 2, 'E1'), (11, 4, 1, 0, 'E1')");
    EXPECT_DOUBLE_EQ(TMDFacturacion::CalcularAportacionEcologica(2, QStringLiteral("Articulo")), 4 * 0.5 * 3);
    EXPECT_DOUBLE_EQ(TMDFacturacion::CalcularAportacionEcologica(2, QStringLiteral("Envase")), 4 * 0.5 * 3);
    EXPECT_DOUBLE_EQ(TMDFacturacion::CalcularAportacionEcologica(2, QStringLiteral("ListaEmpaque")), 2 * 0.5 * 3);
    EXPECT_EQ(TMDFacturacion::CalcularAportacionEcologica(2, QStringLiteral("Otro")), 0);
    // The same lines gave 6 under invoice 2, which is 'Nacional'; moved to the 'Extracomunitario'
    // invoice 3 they give no contribution.
    Sql("UPDATE LALBARAN SET NumeroFactura = 3");
    EXPECT_EQ(TMDFacturacion::CalcularAportacionEcologica(3, QStringLiteral("Articulo")), 0);

    // The transport document of a document.
    EXPECT_EQ(TMDFacturacion::GetNumeroDocumentoVuRA(QStringLiteral("Albaran"), 10), -1);
    // Two documents refer to number 10, one as 'Albaran' and one as 'Compras', so the type has to
    // match as well as the number.
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux) VALUES (4, 'Albaran', 10), "
        "(3, 'Compras', 10)");
    EXPECT_EQ(TMDFacturacion::GetNumeroDocumentoVuRA(QStringLiteral("Albaran"), 10), 4);
}

TEST_F(TMDFacturacionTest, TheTaxAndTransportConfigurationsKeepTheirSecretsEncrypted)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // By the XDG convention this variable names the user's configuration folder. Pointing it at a
    // temporary one before the first save keeps the test away from the real folder, and carpeta
    // removes it at the end.
    qputenv("XDG_CONFIG_HOME", carpeta.path().toUtf8());
    // A value inherited from the environment that runs the tests would make the result depend on
    // the machine.
    qunsetenv("FORNWIX_CLAVE_SECRETOS");
    const QString texto = QStringLiteral("[VRQ]\r\nURL=https://ejemplo/\r\nPassword=s3creto\r\n");
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgOrganismoTributario"), texto));
    const QString guardado = Consulta("SELECT CfgOrganismoTributario FROM PARAFACT");
    // Only the value of the password is changed in the stored text; the address next to it stays
    // readable. Reading it back must give the original exactly, line ends included, while the
    // version meant for display masks the password.
    EXPECT_FALSE(guardado.contains(QLatin1String("s3creto")));
    EXPECT_TRUE(guardado.contains(QLatin1String("URL=https://ejemplo/")));
    EXPECT_EQ(TMDFacturacion::LeerConfiguracion(QStringLiteral("CfgOrganismoTributario")), texto);
    EXPECT_TRUE(TMDFacturacion::MostrarConfiguracion(QStringLiteral("CfgOrganismoTributario"))
                    .contains(QLatin1String("Password=********")));
    // Only those two fields.
    EXPECT_FALSE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("Series"), QStringLiteral("SI")));
    // The variable belongs to the whole process, so it would otherwise still point to the removed
    // folder in the tests that follow.
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace tmdFacturacionTest
