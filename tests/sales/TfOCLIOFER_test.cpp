// The offer window as the user drives it, opened by the program's own
// registration: a new offer's number and checks, the customer's terms, the
// lines typed and priced, inserted in the middle with their routes, saved
// with their effects (state, eco-tax lines, freight, net weight, price
// propagation), the grid's colours, the footer's totals and margins, and
// the deletion of an offer with everything hung on it.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TfFACTECLA.h"
#include "sales/TfOCLILDOF.h"
#include "sales/TfOCLIOFER.h"
#include "tools/ServiciosHerramientas.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QToolButton>

namespace tfOCLIOFERTest {

using fw::dataset::TDataSetState;

// Stands in for the user's search dialog: it notes each search it is asked for and answers from a
// queue that the test fills beforehand. Both lists belong to the fixture and are shared by
// reference, so a test can add answers after the window is open.
class TBusquedaOfertas : public IServiciosBusqueda {
public:
    // Keeps references, not copies, so the two lists must outlive this object. That is why
    // TearDown drops it while the fixture still exists.
    explicit TBusquedaOfertas(QList<QStringList>& Respuestas, QStringList& Tablas)
        : respuestas_(Respuestas), tablas_(Tablas)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& Filtro,
                                             const QString&) override
    {
        // Noted before the queue is looked at, so a search with no answer waiting is recorded too.
        // An entry reads "PROVARTI|CodigoArticulo = 'B'"; the integer and the last argument are
        // not kept.
        tablas_ << NombreTabla + QLatin1Char('|') + Filtro;
        // A search that no test prepared gives no row instead of failing here; such a test has to
        // look in the list of searches to notice it.
        if (respuestas_.isEmpty())
            return std::nullopt;
        // Answers are consumed in the order they were queued, one per search, whatever table is
        // asked for. A test that expects two searches must queue two rows in that order.
        return respuestas_.takeFirst();
    }

private:
    QList<QStringList>& respuestas_;
    QStringList& tablas_;
};

// Gives every test the sales database, a desktop area with the program's own screens, a user, one
// customer and three articles. The helpers act through the window's tables and grid, while SQL is
// used to prepare rows and to read back what was really stored.
class TfOCLIOFERTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        // The base fixture may skip the test. A skip inside a called function leaves that function
        // alone, so it has to be asked for here before anything else touches the database or the
        // screens.
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        // All four controls start at NO; the version list test turns the third one on again before
        // it opens the window.
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        // The program's registration installs its door upward; the test's
        // area, rights and searches go over the program's screens.
        RegistrarModulosPrograma();
        // The test door takes ownership of the program's door and keeps it as its base. The search
        // object set further down is owned by the same test door, beside that base.
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal assertion in a helper returns from the helper only; this wrapper ends SetUp too,
        // so that no step runs without an area or a user.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaOfertas(respuestas, buscadas));
        // Three discounts per line that compound. The expected amounts depend on it: 3 x 10 with
        // two discounts of 10 gives 24.3, where adding them up would give 24.
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 7");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        ArticuloPrecios(QStringLiteral("C"), 2, 2);
    }
    void TearDown() override
    {
        // The search object refers to this fixture's lists, so it is released before they are
        // destroyed. Google Test also runs TearDown after a skipped SetUp; resetting an empty
        // pointer then does nothing.
        PuertaPantallasPrueba().Busqueda.reset();
        // The listing and the agreements master are opened by the offer window in some tests, so
        // they are named here too. The windows close before the base fixture takes down what lies
        // under them.
        CerrarArea({"TfOCLIOFER", "TfFACTECLA", "TfOCLILDOF"});
        VentasTest::TearDown();
    }
    // Returns null when the window could not be opened, so each test asserts the result before
    // using it. The refresh makes the header table read the offers that the test has just written
    // by SQL.
    TfOCLIOFER* AbrirOfertas()
    {
        auto* form = Abrir<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // Brings the window to an offer that was prepared by SQL: the headers are read again, the
    // offer is found by its key, and then its lines are read again. The order matters, as the
    // lines shown are those of the current header. If the offer is missing, the lines are not
    // refreshed.
    static void En(TfOCLIOFER* Form, int Numero)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        Form->Table2->Refresh();
    }
    // Finds a grid column by its dataset field, ignoring case, so the tests depend neither on the
    // columns' order nor on their headings. Columns without a field are passed over, and -1 means
    // that none matched.
    static int Columna(TfOCLIOFER* Form, const QString& Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Moves the current cell along its row, which is what makes the grid leave the previous column
    // and run that column's checks and pricing. Pending events are processed before returning, so
    // that queued work is done when the test looks at the result.
    static void IrAColumna(TfOCLIOFER* Form, const QString& Campo)
    {
        // With no current cell the row is -1, so the first row is taken instead.
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // A line typed cell after cell: leaving each cell checks and prices it.
    static void Teclear(TfOCLIOFER* Form, const QList<QPair<QString, QString>>& Valores)
    {
        // A line already being edited or inserted is carried on with; a new one is added only from
        // browse. That allows a line to be typed in several calls.
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            // The cell is entered before its value is set, so the value is checked on the next
            // turn of the loop, when the move to the following column leaves it.
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(campo)->SetAsString(valor);
        }
        // Leaves the last typed column as well; without this move its value would be neither
        // checked nor priced. The delivery date serves as a resting place that these tests do not
        // type in.
        IrAColumna(Form, QStringLiteral("FechaEntrega"));
    }
    // Presses the confirm button. If the lines table is then in insert with nothing typed, that
    // empty line is cancelled, so the next step starts from browse. A line that was typed and
    // refused counts as modified and stays open for the test to examine.
    static void Grabar(TfOCLIOFER* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
        if (Form->Table2->State() == TDataSetState::dsInsert && !Form->Table2->Modified())
            Form->Table2->Cancel();
    }
    // Reads a field as text, which lets a test compare numbers, codes and empty values in the same
    // way.
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    // Reads the lines from the database, not from the window, so unsaved changes do not show. The
    // result has one row per line with fields parted by a bar and a decimal comma, as in
    // "2|B|3|10|24,3".
    QString Lineas(int Oferta)
    {
        return Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe FROM LOFERTA "
                                       "WHERE NumeroOferta = ? ORDER BY Linea"),
                        {Oferta});
    }

    // Rows that the next searches will return; a test adds them just before the step that opens
    // the search.
    QList<QStringList> respuestas;
    // Searches made so far as table, bar and filter; they pile up during the whole test.
    QStringList buscadas;
};

// Follows one unsaved offer through its refusals: first for lack of a customer, then for its
// number 1 lying within 1 to 5. Changed to 6, which another offer takes before the save, it ends
// as 7.
TEST_F(TfOCLIOFERTest, TheMenuOpensTheWindowAndANewOfferTakesItsNumberAndChecks)
{
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Ofertas a Clientes");
    // The attached-documents column has a blank heading, not its field's name.
    EXPECT_EQ(form->Rejilla->model()->headerData(0, Qt::Horizontal).toString().trimmed(), QString());
    EXPECT_EQ(form->Rejilla->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Artículo"));
    // F5 starts a new header. With no offers stored the proposed number is 1, and the state and
    // date are filled in before the user types.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "1");
    EXPECT_EQ(Campo(form->Table1, "EstadoGlobal"), "Ofertada");
    EXPECT_EQ(form->Table1->FieldByName("FechaOferta")->AsDateTime().date(), QDate(2026, 6, 15));
    // No customer: refused.
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe asignar el Código del Cliente!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // A number inside the web range: refused on leaving it and on saving.
    Paragene(QStringLiteral("RangoOfertasWebDesde = 1, RangoOfertasWebHasta = 5"));
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    Limpiar();
    // The check run on leaving the field answers false and shows the message itself; saving then
    // has to refuse the same number independently.
    EXPECT_FALSE(form->ValidarCampo(form->EditNumeroOferta));
    const QString web = "A:No puede utilizar el número de oferta actual porque está reservado para Ofertas Web. "
                        "Cambie el dato por favor.";
    EXPECT_EQ(Mostrados(), QStringList{web});
    Limpiar();
    Grabar(form);
    // Saving may show the warning more than once. The test asks for at least one message and that
    // none says anything else, without fixing how many there are.
    EXPECT_FALSE(Mostrados().isEmpty());
    for (const QString& m : Mostrados())
        EXPECT_EQ(m, web);
    // Neither refusal may leave a header behind in the database.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTA"), "0");
    // Outside it the offer is saved; another user's offer took the number
    // meanwhile, so it moves to the next one, still outside the range.
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(6);
    // Written behind the window's back after it already holds number 6, so the clash can only be
    // noticed at the moment of saving.
    Oferta(6);
    Limpiar();
    Grabar(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    // The first 7 is the new number and the second the customer. Saving also fills the pair that
    // names the owning record: table CLIENTE, key 7.
    EXPECT_EQ(Consulta("SELECT NumeroOferta, CodigoCliente, FKeyNombreTabla, FKeyClaveRegistro FROM OFERTA "
                       "WHERE NumeroOferta = 7"),
              "7|7|CLIENTE|7");
}

// Checks the same renumbering with a real second connection, first with plain numbers around the
// web range and then within a series. The other user's rows carry customer 8 and this window's
// carry 7, so the final query shows who got which number.
TEST_F(TfOCLIOFERTest, TwoUsersOnTwoConnectionsGetDistinctNumbers)
{
    // Another program's connection on the same company saves the offer
    // whose number this window proposed: this window's offer moves to the
    // next free number, outside the web range or inside its series.
    fw::db::TDbConnection otro(srv->Config(), QStringLiteral("EMPRESA2"));
    // A connection of its own, so its inserts do not pass through the window's connection or its
    // tables.
    ASSERT_TRUE(otro.Open());
    const auto ofertaOtro = [&](int Numero) {
        ASSERT_TRUE(otro.Exec(QStringLiteral("INSERT INTO OFERTA (NumeroOferta, CodigoCliente, EstadoGlobal) "
                                             "VALUES (?, 8, 'Ofertada')"),
                              {Numero})
                        .Ok())
            << otro.LastError().Text.toStdString();
    };
    Paragene(QStringLiteral("RangoOfertasWebDesde = 500, RangoOfertasWebHasta = 599"));
    // The highest number is 499 and the next would be 500, which opens the reserved range 500 to
    // 599. The proposal therefore jumps to 600.
    Oferta(499);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(Campo(form->Table1, "NumeroOferta"), "600");
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    // Takes 600 between the proposal and the save. The window must give up its own number and
    // leave the other user's row untouched.
    ofertaOtro(600);
    Limpiar();
    Grabar(form);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT NumeroOferta, CodigoCliente FROM OFERTA ORDER BY NumeroOferta"), "499|7\n600|8\n601|7");
    // The user is told just once, and the message has to name the number the offer finally
    // received.
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().value(0).contains(QStringLiteral("601")));

    Paraocli(QStringLiteral("Series = 'SI'"));
    // Series 3 with five digits: its first number is 30001, the code followed by a counter padded
    // to fill five digits in all.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (3, 5, '', 'Normal')");
    Tecla(form, Qt::Key_F5);
    // With series in use the number field first receives the series code; leaving the field turns
    // the 3 into the full number.
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    form->CampoClaveExit(form->EditNumeroOferta);
    ASSERT_EQ(Campo(form->Table1, "NumeroOferta"), "30001");
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    // The same clash inside the series: 30001 is taken, so the save must give 30002 and not the
    // next number after 601.
    ofertaOtro(30001);
    Grabar(form);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT NumeroOferta, CodigoCliente FROM OFERTA WHERE NumeroOferta > 30000 "
                       "ORDER BY NumeroOferta"),
              "30001|8\n30002|7");
}

// The number field plays two parts, and its label tells which: "Serie" while a code is expected,
// "N.Registro" once the code has become a number.
TEST_F(TfOCLIOFERTest, WithSeriesTheNumberFieldTakesTheSeriesCode)
{
    Paraocli(QStringLiteral("Series = 'SI'"));
    // The payment method 4 is there to be found later in the window's own field, apart from the
    // number that the series gives.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (3, 5, '4', 'Normal')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    // Series 9 does not exist. The warning appears and the label stays at "Serie", so the field
    // still expects a code and the next attempt with 3 works.
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(9);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    // Asking the list with value gives an empty text when there was no message, so the test fails
    // with a readable comparison instead of stopping on an index out of range.
    EXPECT_EQ(Mostrados().value(0), "A:¡ No existe la Serie !");
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "N.Registro");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "30001");
    EXPECT_EQ(form->FormaPagoSerie, 4);
}

// In the first half the customer's terms are copied into a new offer; in the second half a saved
// offer changes customer, and its line must follow without losing the price agreed by hand.
TEST_F(TfOCLIOFERTest, TheCustomerBringsItsTermsAndAChangeRewritesTheLinesUnpriced)
{
    // Distinct figures for freight, discount and payment, so that a value copied into the wrong
    // field would show.
    Sql("UPDATE CLIENTE SET TipoPortes = 'En Factura', ImportePortesPorDefecto = 12, DtoComercial = 3, "
        "CodigoFPago = 2, RazonSocial = 'Cliente 7 S.A.' WHERE Codigo = 7");
    Cliente(8, QStringLiteral("Normal"));
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Poblacion) VALUES (7, 'Envio', '1', "
        "'Almacén Norte', 'Bilbao')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    // The exit handler is called directly, since setting the field from code does not move the
    // focus.
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "En Factura");
    EXPECT_EQ(Campo(form->Table1, "ImportePortes"), "12");
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "2");
    // The customer has a single shipping address, and the offer takes its code and name without
    // asking.
    EXPECT_EQ(Campo(form->Table1, "CodigoDireccionEnvio"), "1");
    EXPECT_EQ(Campo(form->Table1, "Nombre"), "Almacén Norte");
    // The customer's freight rate: the general parameters' third VAT type.
    EXPECT_EQ(form->Table1->FieldByName("PorcentajeIVAPortes")->AsFloat(), 4.0);
    // Leaving the offer date works out the end of validity: from 15 June 2026 to 15 July 2026.
    form->EditFechaOfertaExit(form->EditFechaOferta);
    EXPECT_EQ(form->Table1->FieldByName("FechaValidez")->AsDateTime().date(), QDate(2026, 7, 15));
    Grabar(form);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    // A line of the offer, priced by hand.
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Cantidad, Precio, Importe, CodigoCliente, "
        "Estado) VALUES (1, 1, 'A', 2, 7, 14, 7, 'Ofertada')");
    En(form, 1);
    form->Table1->Edit();
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(8);
    form->Table1->FieldByName("FechaSolicitud")->SetAsDateTime(F(2026, 6, 2));
    Grabar(form);
    // Customer 8 has reached the line while price 7 and amount 14 are unchanged.
    EXPECT_EQ(Consulta("SELECT CodigoCliente, Precio, Importe FROM LOFERTA"), "8|7|14");
    // The request date of the header has also gone down to the line, read here through the
    // window's own lines table.
    EXPECT_EQ(form->Table2->FieldByName("FechaSolicitud")->AsDateTime().date(), QDate(2026, 6, 2));
}

TEST_F(TfOCLIOFERTest, LinesArePricedAsTheirColumnsAreLeft)
{
    Oferta(1);
    // A benefit of 25 on a cost of 80 gives a price of 100, and two units give 200.
    Paraocli(QStringLiteral("Beneficio = 25, TipoPrecio = 'Standard'"));
    Sql("UPDATE ARTICULO SET PrecioStandard = 80 WHERE Codigo = 'A'");
    // Added up the discounts make 20, so the cost is 80. Compounded they would leave 81.225, so
    // the figures tell the two ways apart.
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) "
        "VALUES (4, 'B', 100, 10, 5, 5)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // Article and quantity: VAT, the parameters' price type, cost and price.
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    EXPECT_EQ(Campo(form->Table2, "PorcentajeIVA"), "21");
    EXPECT_EQ(Campo(form->Table2, "TipoPrecio"), "Standard");
    EXPECT_EQ(Campo(form->Table2, "PrecioCosto"), "80");
    EXPECT_EQ(Campo(form->Table2, "Precio"), "100");
    EXPECT_EQ(Campo(form->Table2, "Importe"), "200");
    Grabar(form);
    EXPECT_EQ(Lineas(1), "1|A|2|100|200");
    // The supplier's row: its discounts add up, 100 less 20 %.
    respuestas << QStringList{"4", "B"};
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "3"}, {"TipoPrecio", "Proveedor"}});
    EXPECT_TRUE(buscadas.contains("PROVARTI|CodigoArticulo = 'B'")) << Lista(buscadas);
    EXPECT_EQ(Campo(form->Table2, "PrecioCosto"), "80");
    EXPECT_EQ(Campo(form->Table2, "CodigoProveedor"), "4");
    // The price follows the cost only when the cost or benefit is left.
    IrAColumna(form, "PrecioCosto");
    // Writing the same 80 again is enough: it is leaving the cost column, not a different value,
    // that recalculates the price as 80 plus 25 %.
    form->Table2->FieldByName("PrecioCosto")->SetAsFloat(80);
    IrAColumna(form, "Precio");
    EXPECT_EQ(Campo(form->Table2, "Precio"), "100");
    // A price typed directly: only the amount, with compounding discounts.
    form->Table2->FieldByName("Precio")->SetAsFloat(10);
    IrAColumna(form, "Dto1");
    // Three units at 10 make 30; the first discount leaves 27 and the second 24.3. The amount is
    // recalculated as each discount column is left.
    form->Table2->FieldByName("Dto1")->SetAsFloat(10);
    IrAColumna(form, "Dto2");
    form->Table2->FieldByName("Dto2")->SetAsFloat(10);
    IrAColumna(form, "Importe");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 24.3);
    Grabar(form);
    EXPECT_EQ(Lineas(1), "1|A|2|100|200\n2|B|3|10|24,3");
}

// While the import flag is up, leaving the columns calculates nothing: 2 x 3 would give 6, yet the
// amount stays at 0.
TEST_F(TfOCLIOFERTest, ImportedOffersKeepTheirPrices)
{
    Oferta(1);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    form->EsImportacion = true;
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "3"}});
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 0);
    // The line is still unsaved at this point; the flag is lowered so that closing the window runs
    // under the usual rules.
    form->EsImportacion = false;
}

// Uses a line that has a description and no article. Denying it clears its figures on leaving the
// state column, and the same exit rejects a state that is not in the pick list.
TEST_F(TfOCLIOFERTest, ReferenceLinesDeniedAndPickListValues)
{
    Oferta(1);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    Teclear(form, {{"Descripcion", "[Ref: muestra]"}, {"Cantidad", "4"}, {"Precio", "5"}});
    IrAColumna(form, "Estado");
    form->Table2->FieldByName("Estado")->SetAsString("Denegada");
    // The quantity 4 and the price 5 typed before are still there until this move leaves the state
    // column.
    IrAColumna(form, "PorcentajeIVA");
    EXPECT_EQ(Campo(form->Table2, "Cantidad"), "0");
    EXPECT_EQ(Campo(form->Table2, "Precio"), "0");
    EXPECT_EQ(Campo(form->Table2, "PrecioCosto"), "0");
    // A state typed by hand that is not in the list keeps the user there.
    Limpiar();
    IrAColumna(form, "Estado");
    form->Table2->FieldByName("Estado")->SetAsString("Perdida");
    IrAColumna(form, "PorcentajeIVA");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"Perdida\" de la columna \"Estado\" no es correcto !"});
}

// Numbers from 9000 on belong to the eco-tax lines. With 1, 2 and 9000 stored the next line is 3,
// so the highest number overall is not what counts.
TEST_F(TfOCLIOFERTest, LineNumbersSkipTheEcoLinesAndStopBelow9000)
{
    Oferta(1);
    LineaOferta(1, 1, 10);
    LineaOferta(1, 2, 10);
    LineaOferta(1, 9000, 1);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    form->Table2->Append();
    EXPECT_EQ(Campo(form->Table2, "Linea"), "3");
    form->Table2->Cancel();
    // Now the highest ordinary line is 8999 and the next would be 9000, inside the eco-tax
    // numbers. The refresh that follows is needed because the change was made by SQL.
    Sql("UPDATE LOFERTA SET Linea = 8999 WHERE Linea = 2");
    form->Table2->Refresh();
    Limpiar();
    // The warning is shown first and the insertion is then broken off with an abort exception,
    // which leaves the code that called Append to catch it.
    EXPECT_THROW(form->Table2->Append(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La oferta no admite más líneas!"});
}

TEST_F(TfOCLIOFERTest, InsertingInTheMiddleMovesLinesAndRoutesTogether)
{
    Oferta(1);
    for (int l = 1; l <= 4; ++l)
        LineaOferta(1, l, 10 * l);
    // Neighbouring keys on purpose: "1/3" has to become "1/4" while the old "1/4" becomes "1/5". A
    // move in the wrong order would merge or lose routes.
    for (const char* d : {"1/2", "1/3", "1/4"})
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES (?, 'A', 'R')",
            {QString::fromLatin1(d)});
    // A route's margin lines are numbered, each with its expression.
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion, Variable, Expresion, Resultado) VALUES "
        "('1/3', 1, 'Gastos', 0, 'COSTE*0.05', 5), ('1/3', 2, 'Beneficio', 2, 'VARIABLE', 2)");
    // The key "1" without a slash belongs to the offer as a whole, so these margins must stay
    // where they are when lines move.
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('1', 1, 7)");
    Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion) VALUES ('1/4', 'A', "
        "'R', 10)");
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoMoneda, Cambio) VALUES (50, 1, 1)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, NumeroOferta, LineaOferta) VALUES (50, 1, 1, 4)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 3}));
    Limpiar();
    EXPECT_FALSE(form->InsertarLineaEnMedio());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible la inserción en la posición actual porque hay líneas de "
                                       "oferta asignadas a pedidos!"});
    Sql("UPDATE LPEDIDO SET LineaOferta = 2");
    ASSERT_TRUE(form->Table2->FindKey({1, 3}));
    ASSERT_TRUE(form->InsertarLineaEnMedio());
    EXPECT_EQ(Campo(form->Table2, "Linea"), "3");
    // Cancelling the new line leaves number 3 free: the moves were already stored and are not
    // undone by the cancel.
    form->Table2->Cancel();
    EXPECT_EQ(Consulta("SELECT Linea, Importe FROM LOFERTA ORDER BY Linea"), "1|10\n2|20\n4|30\n5|40");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM RUTAAUX ORDER BY NumeroDocumento"), "1/2\n1/4\n1/5");
    // Both margin lines of "1/3" arrive at "1/4" with their own numbers and descriptions, and the
    // offer's own margin keeps its key.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, Linea, Descripcion FROM MARGNAUX ORDER BY NumeroDocumento, Linea"),
              "1|1|\n1/4|1|Gastos\n1/4|2|Beneficio");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM OPERAUX"), "1/5");
}

// One save sets off a chain: the line's amount, the price carried to orders and delivery notes,
// then the header's freight and weight. A second save changes the discount but not the price, and
// must undo the free freight without asking about prices.
TEST_F(TfOCLIOFERTest, ASavedLineSetsTheStateFreightWeightAndPropagatesItsPrice)
{
    Oferta(1);
    // Freight is paid for the customer from a base of 1000, and the test works exactly at that
    // limit and then just below it.
    Sql("UPDATE CLIENTE SET TipoPortes = 'Debidos', PortesPagadosDesde = 1000 WHERE Codigo = 7");
    // A freight amount the offer carried while its freight was owed: paid
    // freight costs the customer nothing, so it must not reach the order.
    Sql("UPDATE OFERTA SET TipoPortes = 'Debidos', ImportePortes = 37 WHERE NumeroOferta = 1");
    Sql("UPDATE ARTICULO SET MasaNeta = 2 WHERE Codigo = 'A'");
    LineaOferta(1, 1, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
    Sql("UPDATE LOFERTA SET Precio = 90");
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoMoneda, Cambio) VALUES (50, 1, 1)");
    // The first order line has its own discount of 10 and two units; the second has one unit and
    // no discount. Each must recalculate its amount from its own figures.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, Dto1, NumeroOferta, LineaOferta) VALUES "
        "(50, 1, 2, 10, 1, 1)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, NumeroOferta, LineaOferta) VALUES (50, 2, 1, 1, 1)");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, CodigoMoneda, Cambio) VALUES (70, 1, 1)");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, CodigoMoneda, Cambio) VALUES (71, 1, 1)");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) VALUES "
        "(70, 1, 2, 50, 1)");
    // The invoice number 9 marks this note line as already invoiced, so its price has to remain
    // untouched.
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro, NumeroFactura) VALUES "
        "(71, 1, 1, 50, 2, 9)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // The price reaches the order lines and the uninvoiced note.
    Responder({"SI"});
    Limpiar();
    form->Table2->Edit();
    IrAColumna(form, "Cantidad");
    form->Table2->FieldByName("Cantidad")->SetAsFloat(10);
    IrAColumna(form, "Precio");
    form->Table2->FieldByName("Precio")->SetAsFloat(100);
    IrAColumna(form, "Dto1");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Importe FROM LOFERTA"), "1000");
    // For the new price of 100 the amounts are 2 x 100 less 10 % = 180, and 1 x 100 = 100.
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LPEDIDO ORDER BY Linea"), "100|180\n100|100");
    // Note 70 gets 2 x 100 = 200. Note 71 is invoiced and keeps its zeros, which the second
    // message explains to the user.
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, Precio, Importe FROM LALBARAN ORDER BY NumeroAlbaran"),
              "70|100|200\n71|0|0");
    EXPECT_EQ(Mostrados(),
              (QStringList{"C:¿Desea propagar el precio de la Línea de Oferta a las Líneas de Pedido y Líneas de "
                           "Albarán (sin facturar) asociadas?",
                           "A:El Albarán 71 está facturado. Su precio no será modificado."}));
    // The base reached the customer's threshold: freight paid, its amount
    // cleared; weight 10 x 2.
    EXPECT_EQ(Consulta("SELECT TipoPortes, ImportePortes, PesoNeto, EstadoGlobal FROM OFERTA"),
              "Pagados|0|20|Ofertada");
    // Back under it: the customer's type, amount 0.
    Limpiar();
    form->Table2->Edit();
    IrAColumna(form, "Dto1");
    // A discount of 10 leaves 900, under the threshold. The freight type returns to the customer's
    // own, but the old amount of 37 does not come back.
    form->Table2->FieldByName("Dto1")->SetAsFloat(10);
    IrAColumna(form, "Importe");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Importe FROM LOFERTA"), "900");
    EXPECT_EQ(Consulta("SELECT TipoPortes, ImportePortes FROM OFERTA"), "Debidos|0");
    // No price change asks nothing.
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(TfOCLIOFERTest, TheGridColoursLinesByStateAndMarksOutdatedRouteCosts)
{
    Oferta(1);
    Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI'"));
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Solicitada"));
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Aceptada"));
    LineaOferta(1, 3, 10, 21, 0, QStringLiteral("Sustituida"));
    LineaOferta(1, 4, 10, 21, 0, QStringLiteral("Ofertada"));
    LineaOferta(1, 9000, 1, 21, 0, QStringLiteral("Ofertada"));
    Sql("UPDATE LOFERTA SET PrecioCosto = 55, Cantidad = 1");
    for (const char* d : {"1/3", "1/4"})
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES (?, 'A', 'R')",
            {QString::fromLatin1(d)});
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    struct Caso {
        int Linea;
        const char* Campo;
        QColor Color;
    } casos[] = {{1, "Descripcion", QColor(0, 0x80, 0)},       {2, "Descripcion", QColor(0xFF, 0, 0)},
                 {3, "PrecioCosto", QColor(0x80, 0, 0x80)},    {4, "PrecioCosto", QColor(0xFF, 0, 0)},
                 {4, "TieneRutaAuxiliar", QColor(0xFF, 0, 0)}, {4, "Descripcion", QColor()}};
    for (const Caso& c : casos) {
        ASSERT_TRUE(form->Table2->FindKey({1, c.Linea}));
        EXPECT_EQ(form->ColorTextoLinea(*form->Table2, QLatin1String(c.Campo)), c.Color) << c.Linea << c.Campo;
    }
    EXPECT_EQ(Campo(form->Table2, "TieneRutaAuxiliar"), "SI");
    ASSERT_TRUE(form->Table2->FindKey({1, 9000}));
    EXPECT_EQ(form->ColorFondoLinea(*form->Table2), QColor(0xC0, 0xDC, 0xC0));
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(form->ColorFondoLinea(*form->Table2), QColor());
    EXPECT_EQ(Campo(form->Table2, "TieneRutaAuxiliar"), "NO");
}

// Two lines with the same article and the same route cost differ only in their price type, so the
// menu's different effect must come from it. The second part follows the red marker, which depends
// on route costs the grid keeps in memory.
TEST_F(TfOCLIOFERTest, TheLinesMenuTakesTheRoutesCostIntoALinePricedAtCost)
{
    Oferta(1);
    Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI'"));
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 2);
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 2);
    Sql("UPDATE LOFERTA SET PrecioCosto = 1, TipoPrecio = CASE WHEN Linea = 1 THEN 'Costo' ELSE 'Tarifa' END");
    for (const char* d : {"1/1", "1/2"}) {
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES (?, 'A', 'R')",
            {QString::fromLatin1(d)});
        Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "Cantidad, Importe) VALUES (?, 'A', 'R', 10, 'B', 1, 7)",
            {QString::fromLatin1(d)});
    }
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_TRUE(form->ActualizarPrecioCosto1);
    EXPECT_EQ(form->ActualizarPrecioCosto1->text(), "Actualizar el Precio Costo de la Línea");
    double materiales = 0, internas = 0, externas = 0;
    // The expected cost comes from the same stock module the program has, for the line's quantity
    // of 2. The three extra variables receive the partial costs and are not checked.
    const double coste = MDAlmacen->PrecioCostoUnitario(QStringLiteral("1/1"), 2, materiales, internas, externas);
    EXPECT_DOUBLE_EQ(coste, 7);
    // A line priced from the tariff keeps its cost.
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    form->ActualizarPrecioCosto1->trigger();
    // Still browsing means the line was not even opened for editing, let alone changed.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    // A line priced at cost takes its route's and stays in edit.
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->ActualizarPrecioCosto1->trigger();
    // The menu changes the line without saving it; the new cost reaches the database only with the
    // confirm button.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    EXPECT_DOUBLE_EQ(static_cast<double>(form->Table2->FieldByName("PrecioCosto")->AsFloat()), coste);
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Linea, PrecioCosto FROM LOFERTA WHERE NumeroOferta = 1 ORDER BY Linea"), "1|7\n2|1");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The cost marker follows: the saved line's cost is its route's now.
    const QColor rojo(0xFF, 0, 0);
    // Uses EXPECT and not ASSERT because Google Test's fatal assertions cannot be used in a
    // function that returns a value.
    const auto colorCoste = [&](int Linea) {
        EXPECT_TRUE(form->Table2->FindKey({1, Linea}));
        return form->ColorTextoLinea(*form->Table2, QStringLiteral("PrecioCosto"));
    };
    EXPECT_EQ(colorCoste(1), QColor());
    EXPECT_EQ(colorCoste(2), rojo);
    // Line 2's route now costs what the line says; the grid keeps what it
    // read until the line changes, and a saved change shows the new cost.
    Sql("UPDATE COMPOAUX SET Importe = 1 WHERE NumeroDocumento = '1/2'");
    EXPECT_EQ(colorCoste(2), rojo);
    form->Table2->Edit();
    form->Table2->FieldByName("Descripcion")->SetAsString(QStringLiteral("Otra"));
    // Changing only the description is enough: a saved line makes the grid forget the costs it had
    // read, and the next look compares 1 with 1.
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM LOFERTA WHERE NumeroOferta = 1 AND Linea = 2"), "Otra");
    EXPECT_EQ(colorCoste(2), QColor());
    EXPECT_EQ(colorCoste(1), QColor());
}

// The total is 100 + 21 % + 50 + 10 %, that is 121 + 55 = 176, over a base of 150. The margins are
// shown beside it and do not enter the total.
TEST_F(TfOCLIOFERTest, TheFooterShowsTheTotalsAndTheMarginsApart)
{
    Oferta(1);
    LineaOferta(1, 1, 100, 21);
    LineaOferta(1, 2, 50, 10);
    Sql("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES ('M1', 'Márgenes de oferta', 'Oferta')");
    Sql("UPDATE OFERTA SET CodigoMargen = 'M1'");
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('1', 1, 10)");
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('1', 2, 15)");
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('1/1', 1, 99)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalOferta")->AsFloat(), 176);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("BaseImponible")->AsFloat(), 150);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("ImporteMargenes")->AsFloat(), 25);
    EXPECT_EQ(Campo(form->Table1, "DescripcionMargen"), "Márgenes de oferta");
}

// Saving a line groups the eco-tax articles of the whole offer and writes one line for each from
// 9000 on. Afterwards a trigger makes the second of those inserts fail, to show that the first is
// undone with it.
TEST_F(TfOCLIOFERTest, EcoTaxLinesAreRebuiltInOneTransaction)
{
    Parafact(QStringLiteral("SI"));
    ArticuloPrecios(QStringLiteral("E1"), 1, 1);
    ArticuloPrecios(QStringLiteral("E2"), 1, 1);
    Sql("UPDATE ARTICULO SET DescripcionAmpliada = ? WHERE Codigo = 'E1'", {QStringLiteral("Tasa\r\necológica")});
    // Articles A and B share the tax article E1, so their quantities 3 and 2 must end in a single
    // line of 5.
    for (const char* a : {"A", "B"})
        Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES (?, 'E1')", {QString::fromLatin1(a)});
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES ('C', 'E2')");
    // A description with a quote is written as it is.
    Sql("UPDATE ARTICULO SET Descripcion = ? WHERE Codigo = 'E2'", {QStringLiteral("Tasa D'Alba")});
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('E1', 1, 0.10)");
    // Two tariffs with different prices show which one is used: the result has 0.12, so 5 x 0.12 =
    // 0.6. E2 has no tariff row here and is written at price 0.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('E1', 3, 0.12)");
    Oferta(1);
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 3);
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"), 2);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    Teclear(form, {{"CodigoArticulo", "C"}, {"Cantidad", "4"}, {"Precio", "1"}});
    Grabar(form);
    // The line break in the long description of E1 has become a space, and E2 takes the 4 units of
    // the line just typed.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe, DescripcionAmpliada FROM LOFERTA "
                       "WHERE Linea >= 9000 ORDER BY Linea"),
              "9000|E1|5|0,12|0,6|Tasa ecológica\n9001|E2|4|0|0|Texto de E2");
    EXPECT_EQ(Consulta("SELECT Descripcion FROM LOFERTA WHERE Linea = 9001"), "Tasa D'Alba");
    // A regeneration that fails keeps the old tax lines.
    if (fwtest::UsingPostgres()) {
        Sql("CREATE FUNCTION fw_prueba_falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Linea = 9001 THEN RAISE EXCEPTION 'no'; END IF; RETURN NEW; END $$");
        Sql("CREATE TRIGGER fw_prueba_falla BEFORE INSERT ON LOFERTA FOR EACH ROW EXECUTE FUNCTION fw_prueba_falla()");
    } else {
        Sql("CREATE TRIGGER fw_prueba_falla BEFORE INSERT ON LOFERTA WHEN NEW.Linea = 9001 "
            "BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    Limpiar();
    // Called directly, so the failure comes from the rebuilding alone and not from saving a line.
    form->CalculaLineasImpuestoEcologico();
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LOFERTA WHERE Linea >= 9000 ORDER BY Linea"),
              "9000|E1|5\n9001|E2|4");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."});
}

// Two offers with similar keys show how far a deletion reaches; the second half makes the header's
// deletion fail and expects everything to be kept.
TEST_F(TfOCLIOFERTest, DeletingAnOfferTakesItsLinesRoutesAndMarginsTogether)
{
    Oferta(1);
    Oferta(2);
    LineaOferta(1, 1, 10);
    LineaOferta(2, 1, 10);
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('1/1', 'A', 'R')");
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('2/1', 'A', 'R')");
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('1', 1, 7)");
    // The key "11/1" belongs to another offer whose number also begins with 1. A search for keys
    // starting with "1" would take it along by mistake.
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('11/1', 1, 7)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT NumeroOferta FROM OFERTA"), "2");
    EXPECT_EQ(Consulta("SELECT NumeroOferta FROM LOFERTA"), "2");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM RUTAAUX"), "2/1");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM MARGNAUX"), "11/1");
    // A header that cannot go keeps its lines and routes.
    if (fwtest::UsingPostgres()) {
        Sql("CREATE FUNCTION fw_prueba_cabecera() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'no'; END $$");
        Sql("CREATE TRIGGER fw_prueba_cabecera BEFORE DELETE ON OFERTA FOR EACH ROW EXECUTE FUNCTION "
            "fw_prueba_cabecera()");
    } else {
        // The trigger stops the deletion of any header. Whatever the window had already removed
        // for the offer must come back, which the three queries below check.
        Sql("CREATE TRIGGER fw_prueba_cabecera BEFORE DELETE ON OFERTA BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    En(form, 2);
    Limpiar();
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT NumeroOferta FROM OFERTA"), "2");
    EXPECT_EQ(Consulta("SELECT NumeroOferta FROM LOFERTA"), "2");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM RUTAAUX"), "2/1");
    // The question, then the warning in the window's own words alone.
    EXPECT_EQ(Mostrados(), (QStringList{"C:¿Está seguro de querer eliminar el registro y todas sus líneas?",
                                        "A:¡ Se ha producido un error eliminando el registro !"}));
}

// The multiple deletion asks three questions before it touches anything, and the third is the
// warning about routes. The test runs it twice on the same data, first declined and then accepted.
TEST_F(TfOCLIOFERTest, TheMultipleDeletionWarnsThatTheRoutesProductionStaysAsItIs)
{
    Oferta(1);
    Oferta(2);
    LineaOferta(1, 1, 10);
    LineaOferta(2, 1, 10);
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('1/1', 'A', 'R')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    const QString aviso = "C:No se actualizarán los componentes de la Ruta y OF asociadas a la ruta auxiliar de las "
                          "ofertas. ¿Desea continuar de todas formas?";
    // Declined at the third question: nothing goes.
    Limpiar();
    // Saying no to the last question must weigh as much as saying no to the first: both offers are
    // still there afterwards.
    Responder({"SI", "SI", "NO"});
    form->EliminacionMultiple1Click();
    EXPECT_EQ(Mostrados().value(2), aviso);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTA"), "2");
    Limpiar();
    // Three new answers for a new run, as the earlier ones were used up. With all accepted, both
    // offers go together with their lines and the route.
    Responder({"SI", "SI", "SI"});
    form->EliminacionMultiple1Click();
    EXPECT_EQ(Mostrados().value(2), aviso);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RUTAAUX"), "0");
}

} // namespace tfOCLIOFERTest

namespace tfOCLIOFERTest {

// The grid reads what its calculated columns need for the lines it draws,
// one statement per page of lines (and one for the routes' costs of a page
// when one of them is coloured), and nothing when a page is drawn again.
TEST_F(TfOCLIOFERTest, TheGridReadsTheLinesDataOncePerPageDrawn)
{
    Oferta(1);
    Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI'"));
    for (int l = 1; l <= 120; ++l) {
        LineaOferta(1, l, 10, 21, 0, QStringLiteral("Ofertada"));
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES (?, 'A', 'R')",
            {QStringLiteral("1/%1").arg(l)});
    }
    Sql("UPDATE LOFERTA SET PrecioCosto = 0");
    Sql("UPDATE LOFERTA SET PrecioCosto = 4 WHERE Linea = 70");
    Sql("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES ('M1', 'Margen uno', 'Hoja Ruta Aux.')");
    Sql("UPDATE LOFERTA SET CodigoMargen = 'M1' WHERE Linea = 101");
    Sql("INSERT INTO MOTDENOF (Codigo, Descripcion) VALUES (2, 'Caro')");
    Sql("UPDATE LOFERTA SET CodigoMotivoDenegacion = 2, Estado = 'Denegada' WHERE Linea = 3");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('LOFERTA', '1|51', 'Plano', "
        "'/doc/plano.pdf')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    form->Table2->First();
    // Imitates the drawing of the first rows: takes a window of rows and evaluates the cost colour
    // within each of them. It returns the numbers of the red lines.
    const auto dibujar = [&](int Filas) {
        QStringList rojas;
        const fw::dataset::TVentanaFilas pagina = form->Table2->FilasAlrededor(0, Filas - 1);
        for (const fw::dataset::TFila& fila : pagina.Filas)
            form->Table2->LeerEnFila(fila, [&] {
                if (form->ColorTextoLinea(*form->Table2, QStringLiteral("PrecioCosto")) == QColor(0xFF, 0, 0))
                    rojas << Campo(form->Table2, "Linea");
                return QVariant();
            });
        return rojas;
    };
    // Clears what the grid read while the window was opening, so the count starts afresh here.
    form->OlvidarDatosRejilla();
    EXPECT_TRUE(dibujar(25).isEmpty());
    // One statement for the lines' data and one for the routes' costs. Drawing the same rows again
    // must leave the count at 2.
    EXPECT_EQ(form->LecturasRejilla(), 2);
    dibujar(25);
    EXPECT_EQ(form->LecturasRejilla(), 2);
    // Every line: three pages of 50, each read once; the calculated
    // columns as the lines hold them.
    QMap<int, QStringList> vistos;
    QStringList rojas;
    // Visits all 120 lines and notes only what stands out. A line lacking its route would appear
    // as "sin ruta", so the expected map also checks that no route is missing.
    form->Table2->RecorrerFilas([&] {
        const int linea = form->Table2->FieldByName("Linea")->AsInteger();
        if (Campo(form->Table2, "TieneRutaAuxiliar") != "SI")
            vistos[linea] << "sin ruta";
        if (Campo(form->Table2, "DocumentacionElectronica") == "SI")
            vistos[linea] << "documentos";
        if (!Campo(form->Table2, "DescripcionMargen").isEmpty())
            vistos[linea] << Campo(form->Table2, "DescripcionMargen");
        if (!Campo(form->Table2, "LUCodigoMotivoDenegacion").isEmpty())
            vistos[linea] << Campo(form->Table2, "LUCodigoMotivoDenegacion");
        if (form->ColorTextoLinea(*form->Table2, QStringLiteral("PrecioCosto")) == QColor(0xFF, 0, 0))
            rojas << QString::number(linea);
        return true;
    });
    EXPECT_EQ(vistos, (QMap<int, QStringList>{{3, {"Caro"}}, {51, {"documentos"}}, {101, {"Margen uno"}}}));
    EXPECT_EQ(rojas, QStringList{"70"});
    EXPECT_EQ(form->LecturasRejilla(), 6);
    // A refresh reads them again.
    form->Table2->Refresh();
    form->Table2->First();
    dibujar(25);
    // The count is 2 and not 8: a refresh discards the data and starts the count again.
    EXPECT_EQ(form->LecturasRejilla(), 2);
}

} // namespace tfOCLIOFERTest

namespace tfOCLIOFERTest {

// Checks two things that follow the lines: the document marker drawn in its own column, and the
// panel that lists the routes of the current line.
TEST_F(TfOCLIOFERTest, TheGridMarksDocumentsAndTheRoutePanelFollowsTheLine)
{
    Oferta(1);
    Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI'"));
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"));
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"));
    LineaOferta(1, 3, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("C"));
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('1/1', 'A', 'R1'), "
        "('1/1', 'A', 'R2'), ('1/1', 'Z', 'R9'), ('1/2', 'B', 'R3'), ('11/1', 'A', 'R4')");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('LOFERTA', '1|2', 'Plano', "
        "'/doc/plano.pdf')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    // Asks whether the panel would be seen if the form were shown, so the answer does not depend
    // on the state of the window itself.
    ASSERT_TRUE(form->PanelRutas->isVisibleTo(form));
    En(form, 1);
    // The documents' column draws the marker of line 2 alone, in place of
    // its text.
    const int columna = Columna(form, QStringLiteral("DocumentacionElectronica"));
    ASSERT_GE(columna, 0);
    // The documents column has a delegate of its own to draw the marker; an ordinary column has
    // none set and returns null.
    EXPECT_NE(form->Rejilla->itemDelegateForColumn(columna), nullptr);
    EXPECT_EQ(form->Rejilla->itemDelegateForColumn(Columna(form, QStringLiteral("Descripcion"))), nullptr);
    QAbstractItemModel* modelo = form->Rejilla->model();
    for (int fila = 0; fila < 3; ++fila) {
        const QModelIndex celda = modelo->index(fila, columna);
        EXPECT_EQ(modelo->data(celda, Qt::DisplayRole).toString().trimmed(), fila == 1 ? "SI" : "") << fila;
        EXPECT_EQ(!form->IconoCeldaDocumentos(celda).isNull(), fila == 1) << fila;
        EXPECT_TRUE(
            form->IconoCeldaDocumentos(modelo->index(fila, Columna(form, QStringLiteral("Descripcion")))).isNull());
    }
    // The panel shows the routes of the line's document and article.
    const auto rutas = [form] {
        QStringList r;
        form->Table11->RecorrerFilas([&] {
            r << form->Table11->FieldByName(QStringLiteral("CodigoRuta"))->AsString();
            return true;
        });
        return r.join(u',');
    };
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(rutas(), "R1,R2");
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    EXPECT_EQ(rutas(), "R3");
    ASSERT_TRUE(form->Table2->FindKey({1, 3}));
    EXPECT_EQ(rutas(), "");
}

// Leaving the grid must settle whatever is open: a changed line is saved and an untouched new one
// is dropped, in both cases without a message.
TEST_F(TfOCLIOFERTest, LeavingTheGridSavesTheLineBeingTyped)
{
    Oferta(1);
    LineaOferta(1, 1, 10);
    Sql("UPDATE LOFERTA SET TipoPrecio = 'Tarifa'");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    // Without auxiliary routes their panel is hidden.
    EXPECT_FALSE(form->PanelRutas->isVisibleTo(form));
    En(form, 1);
    form->Table2->Edit();
    form->Table2->FieldByName("Precio")->SetAsFloat(12);
    // Price and quantity are set without leaving their columns. The exit therefore has to work out
    // the amount itself, 2 x 12 = 24, before it saves.
    form->Table2->FieldByName("Cantidad")->SetAsFloat(2);
    IrAColumna(form, QStringLiteral("Precio"));
    Limpiar();
    form->DBGrid1Exit(form->Rejilla);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Lineas(1), "1||2|12|24");
    // A new line nothing was typed in goes without a word; none is added
    // after a line saved on leaving.
    form->Table2->Append();
    form->DBGrid1Exit(form->Rejilla);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "3"}, {"Precio", "5"}});
    form->DBGrid1Exit(form->Rejilla);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    // The original line and the typed one. A third would mean that leaving the grid had opened
    // another line, as typing on would do.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTA"), "2");
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
}

// The offer window hands its data to the listing through a shared selection object, which the
// listing reads as it opens and then clears.
TEST_F(TfOCLIOFERTest, PrintPresetsTheListingWithTheOfferAndMaximiseFitsTheWindow)
{
    Oferta(1);
    Sql("UPDATE OFERTA SET CodigoAgente = 3, CodigoResponsableCuenta = 4 WHERE NumeroOferta = 1");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // The selection is shared by the whole program, so it is emptied before the test and again
    // after it, lest values pass from one test to another.
    SeleccionInicialOfertas() = TSeleccionInicialOfertas();
    Limpiar();
    form->pbImprimir->click();
    QCoreApplication::processEvents();
    // The listing opens on the offer alone and takes the preset once.
    TfOCLILDOF* listado = nullptr;
    for (QMdiSubWindow* v : area->subWindowList())
        if (auto* l = qobject_cast<TfOCLILDOF*>(v->widget()))
            listado = l;
    ASSERT_TRUE(listado) << Lista(Mostrados());
    EXPECT_EQ(listado->windowTitle(), "Listado de Documento de Oferta");
    EXPECT_EQ(listado->DesdeOferta->text(), "1");
    EXPECT_EQ(listado->HastaOferta->text(), "1");
    EXPECT_EQ(listado->DesdeFecha->text(), "01/06/2026");
    EXPECT_EQ(listado->HastaFecha->text(), "01/06/2026");
    EXPECT_EQ(listado->DesdeCliente->text(), "7");
    EXPECT_EQ(listado->HastaAgente->text(), "3");
    EXPECT_EQ(listado->HastaResponsable->text(), "4");
    // Back at zero, so a listing opened later by other means does not start with this offer.
    EXPECT_EQ(SeleccionInicialOfertas().DesdeOferta, 0);
    EXPECT_EQ(SeleccionInicialOfertas().HastaOferta, 0);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    listado->pbSalirClick();
    Procesar();
    SeleccionInicialOfertas() = TSeleccionInicialOfertas();
    EXPECT_EQ(form->pbImprimir->toolTip(), "Imprimir el documento de la Oferta");
    EXPECT_EQ(form->pbMaximizar->toolTip(), "Maximizar/Restaurar la ventana");
    form->pbMaximizar->click();
    // Inside the area the form sits in a frame, and it is the frame that is maximised. A form
    // without a parent is its own frame.
    QWidget* marco = form->parentWidget() ? form->parentWidget() : form;
    EXPECT_TRUE(marco->isMaximized());
    form->pbMaximizar->click();
    EXPECT_FALSE(marco->isMaximized());
}

// With the parameter on, saving a line also stores its price as the customer's agreement for that
// article and opens the agreements master on it. The second save happens while that master is
// being edited.
TEST_F(TfOCLIOFERTest, ASavedLineWritesItsAgreementAndTheMasterShowsIt)
{
    Oferta(1);
    Paraocli(QStringLiteral("AgregarPrecioAEspec = 'SI'"));
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // The answer waits in the queue until the save asks, as the typing itself must not use it up.
    Responder({"SI"});
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "9"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoArticulo, PrecioVenta FROM CLIEARTI"), "7|A|9");
    // Looks the master up again on each call and gives null if it is not open, so no pointer is
    // kept to a window that may have closed.
    const auto maestro = [this]() -> TfFACTECLA* {
        for (QMdiSubWindow* v : area->subWindowList())
            if (auto* m = qobject_cast<TfFACTECLA*>(v->widget()))
                return m;
        return nullptr;
    };
    ASSERT_TRUE(maestro());
    EXPECT_EQ(maestro()->windowTitle(), "Maestro de Especificaciones Cliente-Artículo");
    EXPECT_EQ(Campo(maestro()->Table1, "CodigoArticulo"), "A");
    // The master being edited (a column other than its keys) is left as it
    // is, and the user told.
    maestro()->Table1->Edit();
    form->Table2->Cancel();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->Table2->Edit();
    form->Table2->FieldByName("Precio")->SetAsFloat(11);
    Responder({"SI", "SI"});
    Grabar(form);
    // The agreement is stored with 11 although the master was busy; only the updating of that
    // window is left out.
    EXPECT_EQ(Consulta("SELECT PrecioVenta FROM CLIEARTI"), "11");
    EXPECT_TRUE(Mostrados().contains("A:¡Está editando registros en el Maestro de Especificaciones Cliente-Artículo!"))
        << Mostrados().join(u'\n').toStdString();
    // The edit is given up before closing, so the master closes with no change pending.
    maestro()->Table1->Cancel();
    CerrarArea({"TfFACTECLA"});
}

TEST_F(TfOCLIOFERTest, TheVersionListFollowsTheArticleThatHasOtherVersions)
{
    // Replaces the controls written by SetUp, with the third one turned on. It is done before the
    // window opens, so the window starts with the new value.
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"));
    // The article keeps its other versions in one text, one per line; the pick list must offer
    // them as separate entries.
    Sql("UPDATE ARTICULO SET OtrasVersiones = ? WHERE Codigo = 'A'", {QStringLiteral("V1\r\nV2")});
    Oferta(1);
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"));
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"));
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // Returns a copy of the pick list of the Version column, or an empty list when the grid has no
    // such column.
    const auto lista = [form] {
        for (const fw::ui::TColumn& c : form->Rejilla->Columns())
            if (c.FieldName == "Version")
                return c.PickList;
        return QStringList();
    };
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(lista(), (QStringList{"V1", "V2"}));
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    // Article B is given no other versions here, and moving to its line leaves the list with those
    // of A.
    EXPECT_EQ(lista(), (QStringList{"V1", "V2"}));
}

} // namespace tfOCLIOFERTest
