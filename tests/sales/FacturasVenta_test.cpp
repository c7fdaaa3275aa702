// A sales invoice as invoicing writes it: its record and the tables a
// company gains, its due dates, its final number and its link in the
// chain, the series a note is invoiced in, its deletion, its Intrastat
// entries and its exemption causes.
#include "tests/sales/VentasFixture.h"

#include "data/CompletarEstructura.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/CausasFactura.h"
#include "sales/TMDFacturacion.h"
#include "sales/TiposIVA.h"

namespace facturasVentaTest {

// Customer 7, its ledger account and two payment terms are the common ground of these tests; the
// helpers then write invoices, notes and lines straight into the tables, so a test fixes the exact
// state before it calls TMDFacturacion. Results are read back as text, with "|" between columns
// and a line break between rows.
class FacturasVentaTest : public VentasTest {
protected:
    // The skip check has to follow the base call: a skip raised in the base SetUp returns from
    // that function alone, so without the check the code below would go on with a fixture that was
    // not prepared.
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        // Invoicing as the sales module leaves it: a test before this one
        // may have registered the tax module's services.
        TMDFacturacion::ServiciosFiscales() = {};
        // Creating the module also brings the invoice tables up to date, as the first test shows,
        // so it comes before any row is written to them. The services are cleared just above
        // because they are static and outlive a test.
        TMDFacturacion::CrearMDFacturacion(inic.get());
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET CuentaContable = '4300007' WHERE Codigo = 7");
        // Term 1 makes three bills, the first after 30 days and the others 30 days apart, counted
        // in months because DiasNaturales is 'NO'. Term 2 makes a single bill due on the invoice's
        // own date.
        Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
            "SituacionEfecto) VALUES (1, 3, 30, 30, 'NO', 'SI', 'Pendiente'), (2, 1, 0, 0, 'SI', 'SI', 'Pendiente')");
        Silencio();
    }
    // The services are cleared again so that a double set by a test does not stay for the next
    // one. The module goes before the base TearDown, since it was created on an object the base
    // fixture holds.
    void TearDown() override
    {
        TMDFacturacion::ServiciosFiscales() = {};
        delete MDFacturacion;
        VentasTest::TearDown();
    }
    // This is the connection invoicing itself writes through, so a transaction opened here takes
    // in what TMDFacturacion writes, and a rollback here undoes it.
    fw::db::TDbConnection& C() { return *ContextoDatos()->Database()->Conexion(); }
    // The header is inserted directly, which skips numbering, chaining and due dates; a test calls
    // those steps itself. Total is the amount before the withholding in Irpf. Hora has one
    // default, so two invoices of the same date tie on time as well and their number has to settle
    // the order.
    void Factura(int Numero, const QDateTime& Fecha, double Total, int FPago = 1, double Irpf = 0,
                 const QString& Hora = QStringLiteral("10:00:00"))
    {
        Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha, Hora, CodigoCliente, CodigoFPago, CodigoMoneda, "
                           "Cambio, TotalFactura, ImporteRetencionIRPF) VALUES (?, ?, ?, 7, ?, 1, 1, ?, ?)"),
            {Numero, Fecha, Hora, FPago, Total, Irpf});
    }
    void Nota(int Numero, const QDateTime& Fecha = F(2026, 6, 2))
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) "
                           "VALUES (?, ?, 7, 1, 1)"),
            {Numero, Fecha});
    }
    // A Factura of 0 means the line is not invoiced yet, the same value that deleting an invoice
    // puts back. The quantity is fixed at 2, which the Intrastat test relies on for its net mass
    // and its units.
    void Linea(int Nota, int Linea, double Importe, int Factura = 0, const QString& Articulo = QString())
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Importe, "
                           "PorcentajeIVA, NumeroFactura, CodigoCliente) VALUES (?, ?, ?, 2, ?, 21, ?, 7)"),
            {Nota, Linea, Articulo, Importe, Factura});
    }
    // The time of day is dropped, so expected due dates can be compared as plain dates.
    QDate Fecha(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return fw::db::FechaDeValor(C().Scalar(Sentencia, Valores)).date();
    }
    // The record travels to the numbering calls as text, one Field=value per line, with the lines
    // separated by CR LF.
    static QString Registro(const QStringList& Lineas) { return Lineas.join(QStringLiteral("\r\n")); }
};

TEST_F(FacturasVentaTest, ACompanyGetsTheInvoiceTablesAndAnOlderOneGainsTheMissingColumns)
{
    // The whole record, with the note's long auxiliary number.
    const QString auxiliar(60, u'A');
    Sql("INSERT INTO FACTURA (NumeroFactura, NumeroFacturaAuxiliar, CausaExencion, NumeroFacturaAnterior) "
        "VALUES (1, ?, 'E1', 0)",
        {auxiliar});
    EXPECT_EQ(Consulta("SELECT NumeroFacturaAuxiliar FROM FACTURA"), auxiliar);
    for (const char* tabla : {"FACTURA2", "FACTROB", "VENCIMTO", "EFECTIVO", "INTRSTAT"})
        EXPECT_FALSE(ColumnasTabla(C(), QLatin1String(tabla)).isEmpty()) << tabla;
    // The Spanish rates, once.
    const QList<fw::funciones::TTipoIVA> tipos = fw::funciones::fnTalven_TiposIVA(C());
    // The checks on first() and last() depend on the rates coming back in ascending order, from 0%
    // up to 21% with its 5.2% surcharge.
    ASSERT_EQ(tipos.size(), 5);
    EXPECT_DOUBLE_EQ(tipos.last().IVA, 21);
    EXPECT_DOUBLE_EQ(tipos.last().Recargo, 5.2);
    EXPECT_DOUBLE_EQ(tipos.first().IVA, 0);

    // A database made before the invoice's fields and the works invoices.
    delete MDFacturacion;
    // The older database has three differences at once: a FACTURA with two columns, no FACTROB,
    // and a rates table with a single row. Creating the module again must add the missing columns
    // and the missing table, yet must not fill the rates up to five again.
    Sql("DROP TABLE FACTURA");
    Sql("CREATE TABLE FACTURA (NumeroFactura INTEGER NOT NULL PRIMARY KEY, Fecha DATE)");
    Sql("DROP TABLE FACTROB");
    Sql("DELETE FROM TIPOSIVA WHERE IVA <> 21");
    TMDFacturacion::CrearMDFacturacion(inic.get());
    const QStringList columnas = ColumnasTabla(C(), QStringLiteral("FACTURA"));
    for (const char* c : {"NumeroFacturaAuxiliar", "NumeroFacturaAnterior", "CausaBaseNoSujeta", "FirmaFactura"})
        EXPECT_TRUE(columnas.contains(QLatin1String(c), Qt::CaseInsensitive)) << c;
    EXPECT_FALSE(ColumnasTabla(C(), QStringLiteral("FACTROB")).isEmpty());
    // A filled table of rates is left as it is.
    EXPECT_EQ(fw::funciones::fnTalven_TiposIVA(C()).size(), 1);
}

TEST_F(FacturasVentaTest, AnInvoiceIsSplitIntoCollectionsAndANegativeOneIntoPayments)
{
    // 100.00 in three months from 31 January of a common year.
    Factura(1, F(2027, 1, 31), 100);
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(1));
    // 100.00 over three bills rounds to 33.33 each; two of them make 66.66, so the last takes the
    // remaining 33.34 and the sum stays exact. Amounts are compared in whole cents to keep
    // floating-point noise out of the text. The account comes from the customer and the situation
    // from the payment term.
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CAST(ROUND(Importe * 100) AS INTEGER), CodigoCuenta, Situacion FROM COBRO "
                       "WHERE NumeroEfecto = 1 ORDER BY NumeroOrden"),
              "1|3333|4300007|Pendiente\n2|3333|4300007|Pendiente\n3|3334|4300007|Pendiente");
    // One month after 31 January is 28 February in 2027. The later dates stay on the 28th instead
    // of returning to the end of the month, as happens when each is counted from the one before.
    const QDate vencimientos[] = {QDate(2027, 2, 28), QDate(2027, 3, 28), QDate(2027, 4, 28)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Fecha("SELECT FechaVencimiento FROM COBRO WHERE NumeroEfecto = 1 AND NumeroOrden = ?", {i + 1}),
                  vencimientos[i]);
    // Run again, the invoice's collections are replaced, not added.
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(1));
    EXPECT_EQ(Consulta("SELECT COUNT(*), SUM(Importe) FROM COBRO"), "3|100");

    // A negative invoice: a payment from 101 of the company's own initiative,
    // or a negative collection when negative bills are kept.
    Factura(2, F(2026, 6, 1), -50, 2);
    // The sign is turned, so -50 becomes a payment of 50. Its order number begins at 101, apart
    // from the low numbers that the payments of a purchase document with the same number use; the
    // deletion test depends on that distance.
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(2));
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe, Situacion FROM PAGO WHERE NumeroEfecto = 2"),
              "101|50|Iniciativa Propia");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = 2"), "0");
    Sql("DELETE FROM PARAEFEC");
    Sql("INSERT INTO PARAEFEC (IdRegistro, GestionEfectosNegativos) VALUES (1, 'SI')");
    // The same invoice is calculated again under the other setting, so the run must also remove
    // the payment 101 written before. Otherwise the amount would stand both as a payment and as a
    // negative collection.
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(2));
    EXPECT_EQ(Consulta("SELECT NumeroOrden, Importe FROM COBRO WHERE NumeroEfecto = 2"), "1|-50");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PAGO WHERE NumeroEfecto = 2"), "0");

    // The withholding is not collected: 121.00 less 15.00.
    Factura(3, F(2026, 6, 1), 121, 2, 15);
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(3));
    EXPECT_EQ(Consulta("SELECT Importe FROM COBRO WHERE NumeroEfecto = 3"), "106");
    // An invoice that does not exist writes nothing and says why.
    QString motivo;
    EXPECT_FALSE(TMDFacturacion::CalcularVencimientosFactura(99, &motivo));
    EXPECT_EQ(motivo, "¡No es posible calcular los vencimientos porque no existe la factura!");
}

TEST_F(FacturasVentaTest, DueDatesFollowTheCustomersPayDaysRangesAndHolidays)
{
    // 1 June plus 20 days is 21 June, past pay day 20, so the bill moves to 5 July. For the
    // nearest pay day, 12 June is 7 days from the 5th and 8 from the 20th and goes back, while 13
    // June is 8 and 7 and goes forward. In the last case the limit of 60 days from 1 January is 2
    // March, so 17 March falls back to 25 February, the latest pay day within it.
    struct {
        const char* Caso;
        // 'SI' moves a due date on to the next pay day and 'NO' to the nearest one, earlier or
        // later; a number is the most days allowed from the invoice date.
        const char* AFavor;
        // A 0 means no such pay day or no holiday month. Vacaciones is a month number: with 8, a
        // bill due on 10 August moves to 10 September.
        int Dia1, Dia2, Vacaciones;
        QDate Fecha;
        int Dias;
        QDate Vencimiento;
    } casos[] = {
        {"next pay day", "SI", 5, 20, 0, QDate(2026, 6, 1), 20, QDate(2026, 7, 5)}, // due 21 June
        {"nearest, earlier", "NO", 5, 20, 0, QDate(2026, 6, 1), 11, QDate(2026, 6, 5)}, // due 12 June
        {"nearest, later", "NO", 5, 20, 0, QDate(2026, 6, 1), 12, QDate(2026, 6, 20)}, // due 13 June
        {"holiday month", "SI", 10, 0, 8, QDate(2026, 7, 1), 40, QDate(2026, 9, 10)}, // due 10 August
        {"replaced range", "SI", 0, 0, 0, QDate(2026, 7, 1), 40, QDate(2026, 9, 5)}, // due 10 August
        {"late-payment limit", "60", 25, 0, 0, QDate(2026, 1, 1), 75, QDate(2026, 2, 25)}, // due 17 March
    };
    // The range belongs to customer 8 alone. The holiday case has the same raw due date, 10
    // August, but uses customer 7, so this row cannot affect it even though it stays in place for
    // the whole loop.
    Sql("INSERT INTO VENCIMTO (CodigoCliente, DesdeVencimiento, HastaVencimiento, NuevoVencimiento) VALUES (8, ?, ?, ?)",
        {F(2026, 8, 1), F(2026, 8, 15), F(2026, 9, 5)});
    Cliente(8, QStringLiteral("Normal"));
    int numero = 10;
    for (const auto& c : casos) {
        ++numero;
        const int cliente = QLatin1String(c.Caso) == QLatin1String("replaced range") ? 8 : 7;
        // Term 3 is written anew for each case, while the invoice number goes up, so the date read
        // at the end can only come from the bill of the current case.
        Sql("DELETE FROM FPAGO WHERE Codigo = 3");
        Sql("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasNaturales, AFavorLibrado) "
            "VALUES (3, 1, ?, 'SI', ?)",
            {c.Dias, QString::fromLatin1(c.AFavor)});
        Sql("UPDATE CLIENTE SET DiaPago1 = ?, DiaPago2 = ?, MesVacaciones = ? WHERE Codigo = ?",
            {c.Dia1, c.Dia2, c.Vacaciones, cliente});
        Sql(QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, CodigoFPago, CodigoMoneda, "
                           "TotalFactura) VALUES (?, ?, ?, 3, 1, 10)"),
            {numero, QDateTime(c.Fecha, QTime(0, 0)), cliente});
        ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(numero)) << c.Caso;
        EXPECT_EQ(Fecha("SELECT FechaVencimiento FROM COBRO WHERE NumeroEfecto = ?", {numero}), c.Vencimiento)
            << c.Caso;
    }
}

TEST_F(FacturasVentaTest, ARowThatCannotBeWrittenFailsTheInvoicesDueDatesAndKeepsTheEarlierOnes)
{
    Factura(1, F(2026, 6, 1), 100);
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(1));
    // The collections table of an older database, without the mandate.
    Sql("CREATE TABLE COBRO_ANTES AS SELECT Ejercicio, NumeroEfecto, NumeroOrden, Importe FROM COBRO");
    Sql("DROP TABLE COBRO");
    // The four columns are enough to keep the earlier bills and find them by number, but a new
    // bill also needs columns that are not here, so writing it fails.
    Sql("CREATE TABLE COBRO (Ejercicio SMALLINT, NumeroEfecto INTEGER, NumeroOrden SMALLINT, Importe NUMERIC(28,8))");
    Sql("INSERT INTO COBRO SELECT * FROM COBRO_ANTES");
    QString motivo;
    EXPECT_FALSE(TMDFacturacion::CalcularVencimientosFactura(1, &motivo));
    EXPECT_TRUE(motivo.startsWith("¡ No es posible calcular los vencimientos !")) << motivo.toStdString();
    // Three bills adding up to 100 are still there, which shows that replacing an invoice's bills
    // succeeds or is undone as a whole.
    EXPECT_EQ(Consulta("SELECT COUNT(*), SUM(Importe) FROM COBRO WHERE NumeroEfecto = 1"), "3|100");
}

TEST_F(FacturasVentaTest, AChainedSeriesDrawsItsNumberAndAGivenNumberMustBeFree)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    // With six digits the series code leads the number: series 1 begins at 100001 and 200007
    // belongs to series 2. In the tests with four digits the same rule gives 1001 and 5001.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 6, 'Facturas'), "
        "(2, 6, 'Facturas de Terceros'), (3, 6, 'Facturas Rectificativas')");
    // The result comes back as text, either the number given or a message that begins with
    // "Error:", so a caller has to look at it before using it as a number.
    QString r;
    // A chained series draws its next number whatever the record says, and
    // dates the invoice by the server's clock.
    TMDFacturacion::AsignarNumeroFactura(
        1, Registro({"NumeroFactura=555", "CodigoCliente=7", "Fecha=01/01/2020", "TotalFactura=12", "Nada=1"}), r);
    EXPECT_EQ(r, "100001");
    EXPECT_EQ(Consulta("SELECT CodigoCliente, TotalFactura FROM FACTURA WHERE NumeroFactura = 100001"), "7|12");
    EXPECT_NE(Fecha("SELECT Fecha FROM FACTURA WHERE NumeroFactura = 100001"), QDate(2020, 1, 1));
    // Inside the caller's transaction: a later step that fails undoes the
    // invoice and its due dates, and the next run takes the same number.
    ASSERT_TRUE(C().BeginTransaction());
    // The number is drawn within the caller's transaction, so the rollback releases 100002 and
    // leaves no gap in the series. Neither this call nor the due dates may commit or close that
    // transaction, which the check on InTransaction confirms.
    TMDFacturacion::AsignarNumeroFactura(1, Registro({"CodigoCliente=7", "CodigoFPago=1", "TotalFactura=30"}), r);
    EXPECT_EQ(r, "100002");
    EXPECT_TRUE(TMDFacturacion::CalcularVencimientosFactura(100002));
    EXPECT_TRUE(C().InTransaction());
    ASSERT_TRUE(C().Rollback());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = 100002"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO"), "0");
    TMDFacturacion::AsignarNumeroFactura(1, Registro({"CodigoCliente=7"}), r);
    EXPECT_EQ(r, "100002");

    // An other-party invoice keeps its number and date; the same number
    // again, none, or one below 1 is refused and writes nothing.
    struct {
        // The order of the rows matters, because the first one writes 200007 and the second then
        // finds it taken. An empty value and a record without the field are refused just like 0.
        const char* Numero;
        const char* Resultado;
    } casos[] = {
        {"NumeroFactura=200007", "200007"},
        {"NumeroFactura=200007", "Error: El número de factura 200007 ya existe."},
        {"NumeroFactura=0", "Error: No se ha podido determinar un número de factura para la serie 2."},
        {"NumeroFactura=-4", "Error: No se ha podido determinar un número de factura para la serie 2."},
        {"NumeroFactura=", "Error: No se ha podido determinar un número de factura para la serie 2."},
        {"CodigoCliente=7", "Error: No se ha podido determinar un número de factura para la serie 2."},
    };
    for (const auto& c : casos) {
        TMDFacturacion::AsignarNumeroFactura(
            2, Registro({QString::fromLatin1(c.Numero), "EsFacturaTerceros=SI", "CodigoCliente=8"}), r);
        EXPECT_EQ(r, QString::fromUtf8(c.Resultado)) << c.Numero;
    }
    // The three are 100001, 100002 and 200007; none of the refused records left a row behind.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "3");
    EXPECT_EQ(Consulta("SELECT CodigoCliente FROM FACTURA WHERE NumeroFactura = 200007"), "8");
    EXPECT_FALSE(C().InTransaction());

    // A VRQ company: without the service nothing is numbered; a refusal
    // leaves nothing; an acceptance gives the number.
    TMDFacturacion::AsignarNumeroFacturaProvisional(1, Registro({"CodigoCliente=7"}), r, QString());
    EXPECT_EQ(r, "Error: No está disponible el servicio de VRQ.");
    QString accion;
    // The double stands for the service that must accept the invoice before its number is final.
    // It captures accion by reference to show which action was asked for, and its text beginning
    // with "Error" counts as a refusal.
    TMDFacturacion::ServiciosFiscales().EnviarFacturaVerifactu = [&](qlonglong, const QString& Accion,
                                                                     const QString&) {
        accion = Accion;
        return QStringLiteral("Error: Rechazada por el servicio.");
    };
    TMDFacturacion::AsignarNumeroFacturaProvisional(1, Registro({"CodigoCliente=7"}), r, QString());
    EXPECT_EQ(r, "Error: Rechazada por el servicio.");
    EXPECT_EQ(accion, "Validar");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = 100003"), "0");
    TMDFacturacion::ServiciosFiscales().EnviarFacturaVerifactu = [](qlonglong, const QString&, const QString&) {
        return QStringLiteral("Correcto");
    };
    TMDFacturacion::AsignarNumeroFacturaProvisional(1, Registro({"CodigoCliente=7"}), r, QString());
    // The accepted invoice takes 100003, the number that the refused attempt would have had, so a
    // refusal uses up nothing in the series.
    EXPECT_EQ(r, "100003");
    EXPECT_FALSE(C().InTransaction());
}

TEST_F(FacturasVentaTest, EachInvoiceLinksToTheLatestEarlierOneThatNobodyFollowsYet)
{
    // Each invoice is linked as it is written; 5001 is other-party (an
    // unchained series) and never joins.
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 4, 'Facturas'), "
        "(5, 4, 'Facturas de Terceros')");
    // With Enlazar false the invoice is written but stays outside the chain, as one still waiting
    // for its link. A failed ASSERT in here leaves the lambda only, and the test goes on to its
    // later checks.
    const auto escribir = [&](int Numero, const QDateTime& Dia, bool Enlazar = true) {
        Factura(Numero, Dia, 10);
        if (Enlazar)
            ASSERT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(Numero, Numero >= 5000 ? 5 : 1, false, {})) << Numero;
    };
    escribir(1001, F(2026, 6, 1)); // the first of the chain
    escribir(1002, F(2026, 6, 1)); // same date and time as 1001
    escribir(5001, F(2026, 6, 2));
    escribir(1003, F(2026, 6, 3));
    // Two invoices of the same date and time not linked yet: the next one
    // follows the higher number.
    escribir(1004, F(2026, 6, 4), false);
    escribir(1005, F(2026, 6, 4), false);
    escribir(1006, F(2026, 6, 5));
    // 1002 ties with 1001 on date and time and follows it by number. 5001 lies between 1002 and
    // 1003 by date, yet 1003 links to 1002 because the other series does not count. 1006 takes
    // 1005, the higher number of the unlinked pair.
    EXPECT_EQ(Consulta("SELECT NumeroFactura, COALESCE(NumeroFacturaAnterior, 0) FROM FACTURA ORDER BY NumeroFactura"),
              "1001|0\n1002|1001\n1003|1002\n1004|0\n1005|0\n1006|1005\n5001|0");
    // The signature counts: none is signed, then 1006 is.
    escribir(1007, F(2026, 6, 6), false);
    // The true argument limits the candidates to signed invoices. Finding none is not a failure:
    // the call succeeds with the link left empty, and a later call can still fill it, as it does
    // once 1006 is signed.
    ASSERT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(1007, 1, true, {}));
    EXPECT_EQ(Consulta("SELECT COALESCE(NumeroFacturaAnterior, 0) FROM FACTURA WHERE NumeroFactura = 1007"), "0");
    Sql("UPDATE FACTURA SET FirmaFactura = 'F' WHERE NumeroFactura = 1006");
    ASSERT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(1007, 1, true, {}));
    EXPECT_EQ(Consulta("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 1007"), "1006");
}

// However many of the invoices before it others follow already, a new
// invoice links to the latest that nobody follows: here forty followed ones
// (the last of them by an invoice dated after the new one) stand between.
TEST_F(FacturasVentaTest, TheLinkLooksPastEveryInvoiceThatOthersFollowAlready)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 4, 'Facturas')");
    Factura(1001, F(2026, 5, 1), 10);
    for (int i = 0; i < 40; ++i) {
        // The forty invoices are a minute apart, and each is followed by the next one: 1101
        // follows 1100, and so on up to 1139, which 1200 follows below. A search that looked at
        // just a few of the latest invoices would give up before it reached 1001.
        Factura(1100 + i, F(2026, 6, 1).addSecs(60 * i), 10);
        if (i > 0)
            Sql(QStringLiteral("UPDATE FACTURA SET NumeroFacturaAnterior = %1 WHERE NumeroFactura = %2")
                    .arg(1099 + i)
                    .arg(1100 + i));
    }
    Factura(1200, F(2026, 7, 1), 10);
    Sql("UPDATE FACTURA SET NumeroFacturaAnterior = 1139 WHERE NumeroFactura = 1200");
    // 1200 has no follower either, but its date is later than 15 June, so it cannot come before
    // 1300 in the chain.
    Factura(1300, F(2026, 6, 15), 10);
    ASSERT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(1300, 1, false, {}));
    EXPECT_EQ(Consulta("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 1300"), "1001");
    // Once 1001 and 1300 are followed too, nobody is left to follow.
    Factura(1301, F(2026, 6, 16), 10);
    Sql("UPDATE FACTURA SET NumeroFacturaAnterior = 1001 WHERE NumeroFactura = 1100");
    Factura(1201, F(2026, 7, 2), 10);
    Sql("UPDATE FACTURA SET NumeroFacturaAnterior = 1300 WHERE NumeroFactura = 1201");
    // The invoices dated before 16 June are all followed by now, and 1200 and 1201 are dated in
    // July. The call still succeeds and leaves 1301 without a predecessor.
    ASSERT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(1301, 1, false, {}));
    EXPECT_EQ(Consulta("SELECT COALESCE(NumeroFacturaAnterior, 0) FROM FACTURA WHERE NumeroFactura = 1301"), "0");
}

TEST_F(FacturasVentaTest, ANoteIsInvoicedInTheSeriesOfItsKind)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 4, 'Facturas'), (4, 4, 'Facturas Rectificativas'), "
        "(6, 4, 'Facturas de Terceros'), (7, 4, 'Facturas de Terceros')");
    // An other-party note takes the other-party series even when it is corrective too, and of the
    // two such series, 6 and 7, the lower code is chosen. For an ordinary note, Auto names the
    // series unless it is 0 or the number is forced; then the leading digit of note 1005 gives
    // series 1.
    struct {
        const char* Caso;
        const char* Terceros;
        const char* Rectificada;
        const char* Forzar;
        int Auto, Serie;
    } casos[] = {
        {"ordinary, own series", "NO", "", "NO", 0, 1},
        {"ordinary, automatic series", "NO", "", "NO", 4, 4},
        {"forced to the note's number", "NO", "", "SI", 4, 1},
        {"corrective", "NO", "1001", "NO", 0, 4},
        {"other-party", "SI", "", "NO", 0, 6},
        {"other-party and corrective", "SI", "1001", "NO", 0, 6},
    };
    for (const auto& c : casos) {
        Sql("DELETE FROM ALBARAN");
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, EsFacturaTerceros, NumeroFacturaRectificada) VALUES (1005, ?, ?)",
            {QString::fromLatin1(c.Terceros), QString::fromLatin1(c.Rectificada)});
        Sql("UPDATE PARAFACT SET ForzarNFacturaANAlbaran = ?, SerieFacturacionAuto = ?",
            {QString::fromLatin1(c.Forzar), c.Auto});
        EXPECT_EQ(TMDFacturacion::GetSerieFacturaAlbaran(1005), c.Serie) << c.Caso;
    }
    // A note that does not exist gives -1, which cannot be mistaken for a series code.
    EXPECT_EQ(TMDFacturacion::GetSerieFacturaAlbaran(9999), -1);
}

TEST_F(FacturasVentaTest, DeletingAnInvoiceUndoesWhatInvoicingWroteAndNothingElse)
{
    Nota(1);
    Linea(1, 1, 100, 7);
    Linea(1, 2, 50, 7);
    Linea(1, 3, 20, 8);
    Factura(7, F(2026, 6, 1), 100);
    Factura(8, F(2026, 6, 1), 20);
    ASSERT_TRUE(TMDFacturacion::CalcularVencimientosFactura(7));
    // A purchase document of the same number keeps its payments.
    Sql("INSERT INTO PAGO (Ejercicio, NumeroEfecto, NumeroOrden, Importe) VALUES (2026, 7, 1, 9)");
    Sql("INSERT INTO FACTROB (NumeroFactura, Estado, NumeroFacturaReal) VALUES (40, 'Facturada', 7), "
        "(41, 'Facturada', 8)");
    Sql("INSERT INTO INTRSTAT (TipoTransaccion, Ejercicio, Mes, NumeroPeriodo, Caracter, NumeroPartida, "
        "DocumentoOrigen) VALUES ('Expedicion', 2026, 6, '1', 'Normal', 1, '1/1'), "
        "('Expedicion', 2026, 6, '1', 'Normal', 2, '1/3')");
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto) VALUES ('FACTURA', '7', 'pdf')");

    QString r;
    TMDFacturacion::EliminarFactura(7, QString(), r);
    // An empty result means that the deletion succeeded.
    EXPECT_EQ(r, "");
    EXPECT_EQ(Consulta("SELECT Linea, NumeroFactura FROM LALBARAN ORDER BY Linea"), "1|0\n2|0\n3|8");
    EXPECT_EQ(Consulta("SELECT NumeroFactura, Estado FROM FACTROB ORDER BY NumeroFactura"),
              "40|Pendiente\n41|Facturada");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = 7"), "0");
    EXPECT_EQ(Consulta("SELECT Importe FROM PAGO WHERE NumeroEfecto = 7"), "9");
    EXPECT_EQ(Consulta("SELECT DocumentoOrigen FROM INTRSTAT"), "1/3");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB"), "0");
    EXPECT_EQ(Consulta("SELECT NumeroFactura FROM FACTURA"), "8");
    // An invoice with nothing attached goes too.
    TMDFacturacion::EliminarFactura(8, QString(), r);
    EXPECT_EQ(r, "");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA"), "0");
}

TEST_F(FacturasVentaTest, TheInvoicesLinesBecomeIntrastatDispatchesOnce)
{
    Sql("UPDATE CLIENTE SET Origen = 'Intracomunitario', CodigoEstadoIS = 'FR', CIF = 'FR123' WHERE Codigo = 7");
    // The three articles cover a complete one, one without a country of origin, which is declared
    // as ES, and one without a commodity code, which gives no entry.
    Sql("INSERT INTO ARTICULO (Codigo, CodigoMercancia, MasaNeta, PaisOrigen) VALUES ('A', '8471', 1.5, 'DE'), "
        "('B', '8472', 2, ''), ('C', '', 1, '')");
    Sql("INSERT INTO MERCNCIA (Codigo, Descripcion) VALUES ('8471', 'Máquinas')");
    Nota(1, F(2026, 5, 20));
    Linea(1, 1, 400, 7, "A");
    Linea(1, 2, -100, 7, "B");
    Linea(1, 3, 50, 7, "C"); // no commodity code
    Linea(1, 4, 0, 7, "A"); // no amount
    // Freight and packing add up to 100 on a total of 1000, so the statistical value is 10% above
    // the invoiced amount: 400 becomes 440 and -100 becomes -110. The invoice carries no date
    // here, and the period, May 2026, comes from the note.
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente, Cambio, TotalFactura, ImportePortes, ImporteEmbalaje) "
        "VALUES (7, 7, 1, 1000, 50, 50)");
    ASSERT_TRUE(TMDFacturacion::ActualizaDatosIntrastat(7));
    // Net mass is the article's mass times the quantity: 1.5 by 2 gives 3, and 2 by 2 gives 4. A
    // negative amount makes the entry a Rectificativa. Code 8472 has no row in MERCNCIA, so its
    // description stays empty.
    EXPECT_EQ(Consulta("SELECT DocumentoOrigen, Ejercicio, Mes, Caracter, CodigoMercancia, Descripcion, CodigoEstado, "
                       "PaisOrigen, MasaNeta, UnidadSuplementaria, ImporteFacturado, ValorEstadistico, NIFOperador "
                       "FROM INTRSTAT ORDER BY DocumentoOrigen"),
              "1/1|2026|5|Normal|8471|Máquinas|FR|DE|3|2|400|440|FR123\n"
              "1/2|2026|5|Rectificativa|8472||FR|ES|4|2|-100|-110|FR123");
    ASSERT_TRUE(TMDFacturacion::ActualizaDatosIntrastat(7));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INTRSTAT"), "2");
}

TEST(CausasFactura, EachOriginAndSlotGivesItsCause)
{
    struct {
        const char* Caso;
        const char* Origen;
        double B1, I1, B2, I2;
        QDate Fecha;
        const char* Previa;
        const char* NoSujeta;
        int Slot;
        const char* Exencion;
    } casos[] = {
        {"national, nothing at all", "Nacional", 0, 0, 0, 0, QDate(2025, 1, 1), "", "OT", 1, ""},
        {"national 0% before the date", "Nacional", 100, 0, 0, 0, QDate(2024, 9, 30), "", "", 0, ""},
        {"national 0% on the date", "Nacional", 100, 0, 0, 0, QDate(2024, 10, 1), "", "", 0, "E1"},
        {"national 21% and a free slot", "Nacional", 100, 21, 2, 0, QDate(2025, 1, 1), "", "", 0, "E1"},
        {"intra-community without base", "Intracomunitario", 0, 0, 0, 0, QDate(), "", "RL", 1, ""},
        {"intra-community 0%", "Intracomunitario", 100, 0, 0, 0, QDate(), "", "", 0, "E5"},
        {"intra-community taxed", "Intracomunitario", 100, 21, 0, 0, QDate(), "", "", 0, ""},
        {"export 0%", "Extracomunitario", 100, 0, 0, 0, QDate(), "", "", 0, "E2"},
        {"exempt place, slot 2", "Plaza-Exenta", 0, 0, 50, 0, QDate(), "", "", 2, ""},
        {"reverse charge, slot 2", "Intracomunitario SP", 0, 0, 50, 0, QDate(), "", "RL", 2, ""},
        {"an earlier cause is kept", "Nacional", 100, 21, 0, 0, QDate(2025, 1, 1), "E6", "", 0, "E6"},
    };
    for (const auto& c : casos) {
        fw::funciones::TCausasFactura f;
        f.Origen = QString::fromLatin1(c.Origen);
        f.BaseImponible[0] = c.B1;
        f.ImporteIVA[0] = c.I1;
        f.BaseImponible[1] = c.B2;
        f.ImporteIVA[1] = c.I2;
        // For a national invoice this date decides whether a 0% base gets E1: 30 September 2024
        // leaves the cause empty and 1 October fills it.
        f.FechaUltimoAlbaran = c.Fecha;
        f.CausaExencion = QString::fromLatin1(c.Previa);
        fw::funciones::AsignarCausasExencion(f);
        EXPECT_EQ(f.CausaBaseNoSujeta, QLatin1String(c.NoSujeta)) << c.Caso;
        EXPECT_EQ(f.NBaseNoSujeta, c.Slot) << c.Caso;
        EXPECT_EQ(f.CausaExencion, QLatin1String(c.Exencion)) << c.Caso;
    }
}

TEST(CausasFactura, ANationalZeroRateWithoutCauseIsAnErrorBeforeOctober2024)
{
    const double bases[3] = {100, 0, 0}, ivas[3] = {0, 0, 0};
    // The message and the flag are separate results: text with the flag true is an error, and text
    // with it false is just a warning. The flag is still true from the first call when the second
    // runs, so finding it false shows that the check resets it.
    bool error = false;
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Nacional", "F1", "", bases, ivas, 0, QDate(2024, 9, 30), &error),
              "Debe introducir la Causa de Exención.");
    EXPECT_TRUE(error);
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Nacional", "F1", "", bases, ivas, 0, QDate(2024, 10, 1), &error),
              "Está emitiendo Factura Nacional con 0% IVA (SUJETA/NO EXENTA).");
    EXPECT_FALSE(error);
    // With a cause, as a corrective R2, in its non-subject slot, or abroad:
    // nothing to say.
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Nacional", "F1", "E1", bases, ivas, 0, QDate(2024, 9, 1), &error),
              "");
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Nacional", "R2", "", bases, ivas, 0, QDate(2024, 9, 1), &error),
              "");
    // The 1 before the date names the non-subject slot. It is the slot that holds the base of 100
    // at 0%, so that base needs no exemption cause.
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Nacional", "F1", "", bases, ivas, 1, QDate(2024, 9, 1), &error),
              "");
    EXPECT_EQ(fw::funciones::ComprobarCausaExencion("Extracomunitario", "F1", "", bases, ivas, 0, QDate(2024, 9, 1),
                                                    &error),
              "");
}

TEST_F(FacturasVentaTest, TheLatestDateOfTheInvoicesNotesDecidesTheCause)
{
    Nota(1, F(2024, 9, 30));
    Nota(2, F(2024, 10, 1));
    // The two notes fall on either side of the limit for the exemption cause, so taking the wrong
    // one would change the invoice's cause. Note 3 does not exist: it is passed over beside the
    // others, and on its own it gives an invalid date.
    EXPECT_EQ(fw::funciones::FechaUltimoAlbaranCausas(C(), {1}), QDate(2024, 9, 30));
    EXPECT_EQ(fw::funciones::FechaUltimoAlbaranCausas(C(), {1, 2, 3}), QDate(2024, 10, 1));
    EXPECT_FALSE(fw::funciones::FechaUltimoAlbaranCausas(C(), {3}).isValid());
}

} // namespace facturasVentaTest
