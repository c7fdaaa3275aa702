// The goods-receipt window as the user drives it: a new receipt with its
// proposals and checks, the supplier's terms, invoiced receipts kept as
// they are, lines priced as they are typed, stored with their stock
// movements in one transaction (purchase entries, returns, the base
// currency, consigned components, eco-tax lines), changed and deleted with
// their effects, and purchase-order lines imported.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "common/services/PlataformaDocumentos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/TfCCOMRECE.h"
#include "tests/fixtures/ConductorVentana.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QScopeGuard>
#include <QToolButton>

namespace tfCCOMRECETest {

using fw::dataset::TDataSetState;

// Drives the goods-receipt window through its datasets, grid and buttons, then reads the database
// back to see what was stored. A test writes its rows with SQL, opens the window, places it on a
// receipt with En, types a line with Teclear and saves with Grabar; Responder queues answers for
// coming dialogs, Limpiar empties the list of shown messages and Mostrados reads it. Rows written
// by SQL after opening need another En or Refresh before the window sees them. Results come back
// as text, fields joined by "|", rows by a line break, decimals with a comma.
class TfCCOMRECETest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    // Builds the shared starting point: user, purchasing parameters, supplier 7 and articles A and
    // B. The tests rely on it for values they don't set themselves, such as the 'Pagados' freight
    // terms the first test expects as a fallback.
    void SetUp() override
    {
        ComprasTest::SetUp();
        // A skip raised inside the base SetUp returns from that function alone, so it has to be
        // asked for here; otherwise the lines below would run on a fixture that was not prepared.
        if (IsSkipped())
            return;
        // Stock by article alone: no warehouses, lots, versions or locations.
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        // A fatal failure in a helper ends just the helper. The macro passes it on and ends SetUp
        // too, so no test body runs without its window area or user.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarRecepciones();
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
        ProveedorCompras(7);
        Sql(QStringLiteral("UPDATE PROVEEDR SET Origen = 'Nacional' WHERE Codigo = 7"));
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    // GoogleTest runs this even after a failed or skipped SetUp. The selector goes first: it is
    // static to the window class, and the tests install lambdas that hold references to locals
    // which no longer exist once the test body has returned. The window is closed before the base
    // fixture takes down what it stands on.
    void TearDown() override
    {
        TfCCOMRECE::InstalarSelectorPedidos({});
        CerrarArea({"TfCCOMRECE"});
        ComprasTest::TearDown();
    }
    // Gives the window, or null when it could not be opened, which is why callers assert the
    // pointer before using it. The refresh makes receipts inserted by SQL before the call visible
    // in Table1.
    TfCCOMRECE* AbrirRecepciones()
    {
        auto* form = Abrir<TfCCOMRECE>("TfCCOMRECE", "fCCOMRECE");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // Inserts a bare header, bypassing the window's checks, so a test can also create one the
    // window would refuse, such as a receipt with currency 0. Mind the order of the arguments: the
    // rate comes before the currency here, while the SQL lists the currency first.
    void Entrada(int Numero, int Proveedor = 7, double Cambio = 1, int Moneda = 1)
    {
        // The time of day sits on 30 December 1899, day zero of Delphi-style date values, so that
        // the column holds a time without a date. The fixed day, 10 June 2026, lets the
        // date-change test tell old movements from new ones.
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, Hora, CodigoProveedor, CodigoMoneda, Cambio) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Numero, F(2026, 6, 10), QDateTime(QDate(1899, 12, 30), QTime(9, 30)), Proveedor, Moneda, Cambio});
    }
    // The receipt on screen, read again with what the test wrote.
    static void En(TfCCOMRECE* Form, int Numero)
    {
        Form->Table1->Refresh();
        // A missing receipt ends this helper but not the test that called it. A caller that must
        // not go on without the receipt wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        // Read after the header has been placed, so that the lines are those of the receipt just
        // found.
        Form->Table2->Refresh();
    }
    // The grid's column of a field.
    static int Columna(TfCCOMRECE* Form, const char* Campo)
    {
        // Walks the columns by position because tests may not assume an order or that each column
        // has a field; a column without one is skipped by the null check. Names are compared
        // without regard to case.
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        // Tells the caller that no column shows the field. The unit-display test checks for this
        // before it builds cell indexes from the result.
        return -1;
    }
    // Moves the grid's current cell, which is what makes the grid run the check of the cell being
    // left. Setting a field's value alone does not replay that part of the user's typing.
    static void IrAColumna(TfCCOMRECE* Form, const char* Campo)
    {
        // With no current cell the row is -1; it is raised to 0 so that the first move in an
        // untouched grid lands on its first row.
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        // Lets work the grid has posted to the event loop finish before the test goes on to write
        // or read the field.
        QCoreApplication::processEvents();
    }
    // A line typed cell after cell: leaving each cell runs its check and
    // the recalculation, as the grid does.
    static void Teclear(TfCCOMRECE* Form, const QList<QPair<const char*, QString>>& Valores)
    {
        // A new line is opened just when nothing is being typed. After Table2->Edit() the values
        // go into the line being edited, and after a save that left the next line open they go
        // into that one, so one helper serves new lines, changed lines and lines typed in a row.
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        // Values are applied in the order given, and the order matters: the article comes first
        // because leaving its cell fills in fields such as the description or, for a subcontracted
        // operation, the quantity, which later cells may then overwrite.
        for (const auto& [campo, valor] : Valores) {
            // The cell is entered before its field is written. The check for this value therefore
            // runs on the next move, either to the following cell of the list or to the
            // description at the end.
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(QLatin1String(campo))->SetAsString(valor);
        }
        // Leaves the last cell typed, so that its check and the recalculation have run before the
        // caller looks at the amount or saves.
        IrAColumna(Form, "Descripcion");
    }
    // One button stores whatever is being typed: the tests use it for a header in Table1 and for a
    // line in Table2 alike. Messages it raised are in Mostrados when this returns.
    static void Grabar(TfCCOMRECE* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    // The movements whose document number is the receipt, in the order they were numbered, so that
    // expected texts can also fix the sequence in which they were created. Movements that consume
    // material for a work order carry the order's number instead and do not appear here.
    QString Movimientos(int Registro)
    {
        return Consulta(QStringLiteral("SELECT LineaDocumento, TipoMovimiento, CodigoArticulo, Cantidad, Precio, Importe "
                                       "FROM MOVIMTO WHERE NumeroDocumento = ? ORDER BY Numero"),
                        {Registro});
    }
    // Either state counts as open: a transaction still running, or one that has met errors and
    // waits to be undone. Tests ask at the end that both are gone, because a transaction left
    // behind would hold later work of the program inside it.
    bool TransaccionAbiertaEnPrograma() const { return inic->TransaccionIniciada() || inic->TransaccionConErrores(); }
    // The field's text as the dataset gives it, which lets numbers and codes be compared with
    // plain literals.
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
};

TEST_F(TfCCOMRECETest, ANewReceiptProposesTodayTheTimeAndTheNextNumberAndChecksItsDate)
{
    // Gives the proposal something to count from: with receipt 5 as the highest, the new one must
    // offer 6.
    Entrada(5);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Registros de Entrada (Recepciones)");
    // Warehouses, lots, versions and locations not controlled: their
    // columns are hidden.
    for (const fw::ui::TColumn& c : form->Rejilla->Columns())
        if (c.FieldName == "CodigoAlmacenEntrada" || c.FieldName == "NumeroLote" || c.FieldName == "Version"
            || c.FieldName == "Ubicacion")
            EXPECT_FALSE(c.Visible) << c.FieldName.toStdString();
    // Two seconds of slack on both sides, since the proposed time need not carry the fraction of a
    // second that the clock reading has.
    const QTime antes = QTime::currentTime().addSecs(-2);
    // F5 starts a new record in the window; the proposals must be there at once, before anything
    // is typed.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "NumeroRegistro"), "6");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), QDate::currentDate());
    const QTime hora = form->Table1->FieldByName("Hora")->AsDateTime().time();
    EXPECT_TRUE(hora >= antes && hora <= QTime::currentTime().addSecs(2)) << hora.toString().toStdString();

    // The supplier brings its terms; freight terms it lacks come from the
    // purchasing parameters, a currency that does not exist takes rate 1.
    Sql("UPDATE PROVEEDR SET TipoPortes = NULL, CodigoMoneda = 9 WHERE Codigo = 7");
    // Writing the supplier's code is enough to bring its terms over. The row was changed just
    // before, so the values must be read from the database at this moment and not from an earlier
    // copy.
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    // This value comes from the purchasing parameters set in SetUp, because the supplier's own
    // freight terms were just set to null; the discount and the payment terms checked next are
    // fields the test left alone.
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "Pagados");
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "5");
    EXPECT_EQ(form->Table1->FieldByName("Cambio")->AsFloat(), 1.0);

    Limpiar();
    // The date limit is tested from both sides: 31 December 1989 is refused here, and 1 January
    // 1990, the first day accepted, goes through further down.
    form->Table1->FieldByName("Fecha")->SetAsDateTime(QDateTime(QDate(1989, 12, 31), QTime(0, 0)));
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha no es válida!"});
    // A refused save must leave the header open with what was typed, so the user can correct the
    // date; the count that follows shows that receipt 5 is still the one row stored.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ENTRADA"), "1");
    Limpiar();
    form->Table1->FieldByName("Fecha")->SetAsDateTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
    // Saved in an existing currency: a receipt is never stored in one the
    // company lacks.
    form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(1);
    // The same record, still in insert state, is saved again once date and currency are right. It
    // keeps number 6, and the supplier's terms proposed earlier are stored with it.
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, TipoPortes FROM ENTRADA WHERE NumeroRegistro = 6"), "7|Pagados");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// A receipt without a currency, or with one the company lacks (a new
// company has none), is never stored, and its lines are never priced 0
// without a word: the user is told which currency is missing on saving the
// header and where a line's quantity, price or discount is typed.
TEST_F(TfCCOMRECETest, AReceiptWhoseCurrencyDoesNotExistIsRefusedAndItsLinesSayWhy)
{
    // Sets up the two ways of lacking a currency: supplier 8 points at currency 9, which is then
    // deleted from the table, and supplier 7 gets 0, meaning none assigned. The two cases have
    // different messages.
    ProveedorCompras(8, 9);
    Sql("DELETE FROM MONEDA WHERE Codigo = 9");
    Sql("UPDATE PROVEEDR SET CodigoMoneda = 0 WHERE Codigo = 7");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    struct TCaso {
        int Proveedor;
        const char* Aviso;
    };
    for (const TCaso& c :
         {TCaso{7, "A:Debe asignar moneda al registro."}, TCaso{8, "A:No existe la moneda 9 asignada al registro."}}) {
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        // The header takes its currency from the supplier, so choosing supplier 7 or 8 is what
        // puts the bad currency into the receipt.
        form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(c.Proveedor);
        // Drops whatever was shown while the supplier was chosen; what is compared below is what
        // saving says.
        Limpiar();
        Grabar(form);
        EXPECT_EQ(Mostrados(), QStringList{c.Aviso}) << c.Proveedor;
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ENTRADA"), "0");
        // Goes back to browsing, so that the next F5 opens a fresh header and not one that still
        // holds the first supplier.
        form->Table1->Cancel();
    }

    // A receipt stored before the company had currencies: its new line is
    // refused where it is typed and not saved.
    Entrada(1, 7, 1, 0);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Limpiar();
    // Typed in full on purpose: the warning belongs to the cells that take part in the amount, and
    // the line is otherwise complete, so the currency is the one reason left for refusing it.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "3,333"}}));
    const QString enLinea = "A:Debe asignar moneda al registro. Sin ella no puede calcularse el importe de la línea.";
    // Asked with contains and not as an exact list, since more than one of the cells typed can
    // raise the same warning.
    EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
    Limpiar();
    Grabar(form);
    // Saving must repeat the warning and stop. The count below shows that the line was not stored
    // with an amount of 0.
    EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");
    // Gives up the refused line, so that the next En reads the receipt afresh with nothing half
    // typed.
    Tecla(form, Qt::Key_Escape);

    // With an existing currency the same line is priced and stored.
    Sql("UPDATE ENTRADA SET CodigoMoneda = 1 WHERE NumeroRegistro = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "3,333"}}));
    // 10 × 3.333 is 33.33, already exact at two decimals. Once stored, the query shows the same
    // number with a decimal comma.
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 33.33);
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Cantidad, Importe FROM LENTRADA WHERE NumeroRegistro = 1"), "10|33,33");
    // A saved line is followed by a new one opened for typing; Escape closes it so that no edit is
    // pending at the end of the test.
    Tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// One line with an invoice number is enough to freeze the whole receipt, header included. Both
// ways in are tried: editing ends in an exception, deletion in a message.
TEST_F(TfCCOMRECETest, AnInvoicedReceiptIsNeitherEditedNorDeleted)
{
    Entrada(3);
    LineaEntrada(3, 1, 0, 0, 2);
    // The number is written straight to the table because invoicing is done elsewhere; the window
    // recognises the state from this field of the lines.
    Sql("UPDATE LENTRADA SET NumeroFactura = 'F-1' WHERE NumeroRegistro = 3");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 3);
    Limpiar();
    // EAbort is the silent exception: it stops the dataset from entering edit state while the user
    // sees just the message already shown. Had Edit returned normally, the header would be open
    // for changes.
    EXPECT_THROW(form->Table1->Edit(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El registro ya ha sido facturado!"});
    Limpiar();
    // An answer is queued in case the deletion asks for confirmation, so a yes from the user is
    // shown not to get past the invoice check.
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_TRUE(Mostrados().contains("A:No se puede eliminar el registro: 3 por estar ya facturado."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroRegistro = 3"), "1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Follows one line from its cells to the tables: amount, movement, the link between both, the
// header's subtotal and the next line opened.
TEST_F(TfCCOMRECETest, ALineIsPricedAsItIsTypedAndStoredWithItsStockMovement)
{
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    // 10 × 3.333 at 10 %, 5 % and 0 % in a two-decimal currency: 33.33,
    // then 30.00, then 28.50; a line is numbered after the highest below
    // the eco-tax lines.
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) VALUES (1, 9000, 'ECO', 1)");
    form->Table2->Refresh();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"},
                                           {"Cantidad", "10"},
                                           {"Precio", "3,333"},
                                           {"Dto1", "10"},
                                           {"Dto2", "5"}}));
    // Numbering ignores the lines from 9000 upwards: with 9000 as the one line present, the new
    // one is 1 and not 9001.
    EXPECT_EQ(Campo(form->Table2, "Linea"), "1");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    // The discounts apply one after the other, not added together: 33.33 less 10 % is 30.00, and
    // that less 5 % is 28.50. A single 15 % would have given 28.33.
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 28.5);
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Importe, CodigoProveedor FROM LENTRADA WHERE NumeroRegistro = 1 AND Linea = 1"),
              "28,5|7");
    // With discounts the movement's price is the amount over the quantity.
    EXPECT_EQ(Movimientos(1), "1|EC|A|10|2,85|28,5");
    // The line keeps the number of its movement. Later edits and deletions depend on that link to
    // find the movement they must replace or remove, so the join must find exactly one.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA L JOIN MOVIMTO M ON M.Numero = L.NumeroMovimiento WHERE "
                       "L.NumeroRegistro = 1 AND L.Linea = 1"),
              "1");
    // Entry goes on in the next line.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table2, "Linea"), "2");
    // The header's totals follow the lines.
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Subtotal")->AsFloat(), 28.5);
    Tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Guards the order of rounding. Rounding once at the end gives other cents, so a shortcut in the
// formula would pass with simple numbers and fail with the ones chosen here.
TEST_F(TfCCOMRECETest, ALinesAmountIsRoundedToTheCurrencyAtEachStep)
{
    // Quantity × price is rounded first, then each discount in turn.
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    const struct {
        const char *Cantidad, *Precio, *Dto1, *Dto2, *Dto3;
        double Importe;
    } casos[] = {
        {"0,5", "0,25", "10", "0", "0", 0.12}, // 0.13, then 0.12 (0.11 from 0.125)
        {"3", "33", "33", "33", "33", 29.77}, // 99, 66.33, 44.44, 29.77 (29.78 rounded once)
        {"10", "3,333", "10", "5", "0", 28.5},
    };
    // The amount is read from the open line. Nothing is saved, so the cases leave no rows and no
    // movements that could touch one another.
    for (const auto& c : casos) {
        ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"},
                                               {"Cantidad", QLatin1String(c.Cantidad)},
                                               {"Precio", QLatin1String(c.Precio)},
                                               {"Dto1", QLatin1String(c.Dto1)},
                                               {"Dto2", QLatin1String(c.Dto2)},
                                               {"Dto3", QLatin1String(c.Dto3)}}));
        EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), c.Importe) << c.Cantidad << " " << c.Precio;
        // Back to browsing, so that Teclear opens a new line for the next case. Otherwise
        // discounts of the previous case would still be in the record.
        form->Table2->Cancel();
        QCoreApplication::processEvents();
    }
    Tecla(form, Qt::Key_Escape);
}

// The sign picks the kind of movement and the receipt's rate turns the price into base currency.
// Quantity and amount in the movement are positive in each case, the direction being told by its
// type.
TEST_F(TfCCOMRECETest, TheMovementOfALineFollowsItsSignAndTheReceiptsRate)
{
    // Worked through: -5 at 4 becomes an SDC of 5 for 20. With rate 2, a price of 10 becomes 10 ×
    // 2 = 20 and ten pieces 200; with the inverted reading it is 10 / 2 = 5 and ten pieces 50.
    const struct {
        double Cambio;
        const char* Invertido;
        const char* Cantidad;
        const char* Precio;
        const char* Movimiento;
    } casos[] = {
        {1, "NO", "-5", "4", "1|SDC|A|5|4|20"}, // a return to the supplier, its amount positive
        {2, "NO", "10", "10", "1|EC|A|10|20|200"}, // base currency at the receipt's rate
        {2, "SI", "10", "10", "1|EC|A|10|5|50"}, // the rate read the other way round
    };
    // Each case has a receipt of its own, so that Movimientos, which filters by receipt number,
    // returns one movement and not those of earlier cases.
    int numero = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Movimiento);
        // Set before the line is typed and stored, because the movement's price is worked out at
        // that time from the receipt's rate and this parameter.
        Paragene(QStringLiteral("TipoCambioInvertido = ?"), {QLatin1String(c.Invertido)});
        Entrada(numero, 7, c.Cambio);
        auto* form = AbrirRecepciones();
        ASSERT_TRUE(form);
        En(form, numero);
        ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", c.Cantidad}, {"Precio", c.Precio}}));
        Limpiar();
        Grabar(form);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(Movimientos(numero), QLatin1String(c.Movimiento));
        // Closes the line opened after the save, so the next round can write its receipt and move
        // to it.
        Tecla(form, Qt::Key_Escape);
        ++numero;
    }
}

// Goes through the life of a line tied to a purchase order: received in full, cut down, deleted.
// At each stage the movement and the states of the order must match what remains received.
TEST_F(TfCCOMRECETest, EditingALineReplacesItsMovementAndDeletingItTakesItAwayWithTheOrderState)
{
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "10"}}));
    // The order reference is written on the dataset while the line is still open, so it is stored
    // with it and the save finds the order line whose state it has to bring up to date.
    form->Table2->FieldByName("NumeroPedido")->SetAsInteger(40);
    form->Table2->FieldByName("LineaPedido")->SetAsInteger(1);
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // Ten of ten received closes the order line and the order.
    EXPECT_EQ(EstadoLinea(40, 1), "Terminado");
    EXPECT_EQ(EstadoPedido(40), "Terminado");

    En(form, 1);
    // Put into edit state by hand first; Teclear would otherwise find the table browsing and
    // append a second line.
    form->Table2->Edit();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"Cantidad", "4"}}));
    Limpiar();
    // Four of ten: the order line goes back to pending once the user agrees.
    Responder({"SI"});
    Grabar(form);
    // Exactly one dialog: the question about the order line. A further message would mean that the
    // save had complained about something else.
    EXPECT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    // The old movement went and a new one came with the new quantity.
    EXPECT_EQ(Movimientos(1), "1|EC|A|4|10|40");
    // Counts over the whole table: with one line and one movement joined, neither a leftover of
    // the old movement nor a broken link can hide.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA L JOIN MOVIMTO M ON M.Numero = L.NumeroMovimiento"), "1");
    EXPECT_EQ(EstadoLinea(40, 1), "Pendiente");

    // Ctrl+Del on the line, answered "SI".
    En(form, 1);
    Responder({"SI"});
    // The key combination belongs to the grid, so the grid must have the focus; with it elsewhere
    // the line would not be the thing deleted.
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE NumeroRegistro = 1"), "0");
    EXPECT_EQ(Movimientos(1), "");
    // With the line gone nothing is received of the ten, and the order line stays pending as it
    // was after the cut to four.
    EXPECT_EQ(EstadoLinea(40, 1), "Pendiente");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// The failure is provoked late, in the accounting entry, when line and movement are already
// written. It shows that these steps share one transaction and go back together.
TEST_F(TfCCOMRECETest, AFailingStepRollsTheWholeLineBack)
{
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    // Receipts posted to accounting without a journal set up: the entry
    // cannot be written, and the line goes back with its movement.
    Sql("INSERT INTO PARACONT (IdRegistro, ContabilAutoRecepciones, NumeroDiarioRecepciones, NumeroDiarioGeneral, "
        "NumeroMascaraRecepciones) VALUES (1, 'SI', 3, 1, 99)");
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "5"}}));
    Limpiar();
    // The save runs into the missing journal setup. The window must report it as an unfinished
    // transaction, not leave the exception to the test.
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(Mostrados());
    // Line and movement are both looked for: a rollback that covered just one of them would leave
    // stock without a document, or a document without stock.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");
    EXPECT_EQ(Movimientos(1), "");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Receiving an article made from components held at the supplier also moves those components. For
// each one three movements follow the purchase entry, priced at 0.
TEST_F(TfCCOMRECETest, ConsignedComponentsMoveWithTheReceivedArticle)
{
    Sql("UPDATE PARAALMA SET AlmacenProduccion = 'PRO'");
    // The general parameters are held in a dataset that is already open; without reading it again
    // the program would go on with the production warehouse it had before the update.
    md->Parametros->Refresh();
    Sql("UPDATE PROVEEDR SET CodigoAlmacenConsignacion = 'CON' WHERE Codigo = 7");
    Sql("UPDATE ARTICULO SET TraspasoConsignacion = 'SI' WHERE Codigo = 'A'");
    Articulo(QStringLiteral("C1"));
    Articulo(QStringLiteral("C2"));
    Articulo(QStringLiteral("C3"));
    // Three components with different outcomes: C1 and C2 are 'Normal' and move 2 and 3 per piece,
    // while C3, of type 'Desperdicio', must not appear among the movements at all.
    Sql("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, Cantidad, Tipo) VALUES "
        "('A', '', 1, 'C1', 2, 'Normal'), ('A', '', 2, 'C2', 3, 'Normal'), ('A', '', 3, 'C3', 1, 'Desperdicio')");
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "1"}}));
    Limpiar();
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Ten pieces need 10 × 2 = 20 of C1 and 10 × 3 = 30 of C2. With the entry of A that makes
    // seven rows, grouped by component in the order of their sequence.
    EXPECT_EQ(Movimientos(1), "1|EC|A|10|1|10\r\n1|ST|C1|20|0|0\r\n1|ET|C1|20|0|0\r\n1|SOF|C1|20|0|0\r\n"
                              "1|ST|C2|30|0|0\r\n1|ET|C2|30|0|0\r\n1|SOF|C2|30|0|0");
    // Deleting the line takes its transfers with it.
    En(form, 1);
    Responder({"SI"});
    // The movements of components are not linked through the line's single movement number in what
    // is compared here, so this deletion shows that the window finds and removes those as well.
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Movimientos(1), "");
}

// The eco-tax line gathers the tax of the ordinary lines by tax article, and is written again
// after each change to them.
TEST_F(TfCCOMRECETest, EcoTaxLinesAreRebuiltFromTheOrdinaryLines)
{
    Paracom(QStringLiteral("TieneImpuestoEcologico = 'SI'"));
    Articulo(QStringLiteral("ECO"));
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco, Factor) VALUES ('A', 'ECO', 1), ('B', 'ECO', 1)");
    // The two rates differ so that the expected price shows which one is used: 2, stored under
    // rate number 2, and not the 1.5 of number 1.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('ECO', 1, 1.5), ('ECO', 2, 2)");
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "3"}, {"Precio", "1"}}));
    Grabar(form);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "4"}, {"Precio", "1"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // A and B share the tax article with factor 1, so their quantities are added: 3 + 4 = 7, at 2
    // each 14. One row results, not one for each article.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe FROM LENTRADA WHERE NumeroRegistro = 1 "
                       "ORDER BY Linea"),
              "1|A|3|1|3\r\n2|B|4|1|4\r\n9000|ECO|7|2|14");
    // Eco-tax lines move no stock and are not typed over.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = 'ECO'"), "0");
    En(form, 1);
    // Eco-tax lines start at 9000 and are looked up by receipt and line. The edit tried next must
    // be stopped, since what a user typed there would be lost at the next rebuild.
    ASSERT_TRUE(form->Table2->FindKey({1, 9000}));
    EXPECT_THROW(form->Table2->Edit(), fw::dataset::EAbort);
    // Deleting an ordinary line rebuilds them.
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Responder({"SI"});
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, Importe FROM LENTRADA WHERE NumeroRegistro = 1 ORDER BY Linea"),
              "2|4|4\r\n9000|4|8");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Deletes from the header, with two stored lines whose movements must go along. Counting over
// whole tables is possible because the test created the one receipt there is.
TEST_F(TfCCOMRECETest, DeletingAReceiptTakesItsLinesAndMovementsInOneGo)
{
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "5"}}));
    Grabar(form);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "1"}, {"Precio", "5"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // Checked before the deletion, so that the zero at the end means movements were removed and
    // not that there were none to begin with.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "2");
    En(form, 1);
    Limpiar();
    Responder({"SI"});
    // A single yes covers receipt and lines: the question names both, and no line asks again on
    // its own.
    Tecla(form, Qt::Key_F6);
    EXPECT_TRUE(Mostrados().contains("C:¿Está seguro de querer eliminar el registro y todas sus líneas?"))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ENTRADA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Two header changes that reach the stored lines in different ways: a new date asks first and
// writes the lines again, a new rate changes the movements without a question.
TEST_F(TfCCOMRECETest, ChangingTheDateRestoresEveryLineAndChangingTheRateRepricesTheMovements)
{
    Entrada(1, 7, 2);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "5"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    En(form, 1);
    form->Table1->Edit();
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 12));
    Limpiar();
    // The yes belongs to the warning that the lines will be written again; the change of date
    // waits for it.
    Responder({"SI"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:¡El cambio que ha realizado regrabará las líneas del registro!. ¿Está "
                                     "seguro de querer continuar?."))
        << Lista(Mostrados());
    // The movement carries the receipt's date, so it must have moved from the 10th to the 12th.
    // The total count after it shows that the old one was replaced and not kept beside the new
    // one.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE Fecha = ?", {F(2026, 6, 12)}), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "1");

    En(form, 1);
    form->Table1->Edit();
    // 5 at rate 2 was moved at 10; at rate 4 it moves at 20.
    EXPECT_EQ(Movimientos(1), "1|EC|A|2|10|20");
    form->Table1->FieldByName("Cambio")->SetAsFloat(4);
    Limpiar();
    // No answer is queued here and the list of messages must stay empty, which is what sets a
    // change of rate apart from a change of date.
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The price of 5 is now multiplied by 4, giving 20, and two pieces give 40. The line's own
    // price in the receipt's currency is not part of this comparison.
    EXPECT_EQ(Movimientos(1), "1|EC|A|2|20|40");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// The two breakdown buttons under the lines open the warehouse's detail
// windows of pending quantities on the current line's article.
TEST_F(TfCCOMRECETest, TheBreakdownButtonsOpenTheDetailOfTheLinesArticle)
{
    Entrada(3);
    LineaEntrada(3, 1, 0, 0, 2);
    // Moved to article B so that the titles prove which article was asked for; the setup's first
    // article would also fit a wrong default.
    Sql("UPDATE LENTRADA SET CodigoArticulo = 'B' WHERE NumeroRegistro = 3");
    QStringList titulos;
    // Stands in for the list window that would otherwise open. It keeps the first row of the
    // parameters, which is the title, and hands the data back unchanged as if the user had closed
    // the list without touching it.
    TMDAlmacen::SetMantenimientoLista([&](const QString& Parametros, const QString& Datos) {
        titulos << Parametros.section(QStringLiteral("\r\n"), 0, 0);
        return Datos;
    });
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 3));
    form->pbVer_DesglosePendienteEnviar->click();
    form->pbVer_DetallePendienteRecibir->click();
    QCoreApplication::processEvents();
    // Taken out again because the lambda writes into a local list that ends with this test, while
    // the hook is static.
    TMDAlmacen::SetMantenimientoLista({});
    EXPECT_EQ(titulos, (QStringList{"Titulo=Detalle de Cantidad Pendiente de Enviar del Artículo: B",
                                    "Titulo=Detalle de Cantidad Pendiente de Recibir del Artículo: B"}));
}

// "SI" to the programmable listing's question lists the lines, anything else
// the receipts, as on the other document windows.
TEST_F(TfCCOMRECETest, TheProgrammableListingListsTheLinesOnYesAndTheReceiptsOtherwise)
{
    // Replaces the search services with one that notes which table it was asked to list. That is
    // all the test needs: the choice of table is the answer's whole effect.
    struct TListados : IServiciosBusqueda {
        QStringList Tablas;
        void ListadoProgramable(TZRBTable* Tabla, const QString&, const QString&, const QString&, bool, bool) override
        {
            Tablas << Tabla->TableName();
        }
    };
    auto listados = std::make_unique<TListados>();
    // A plain pointer is kept because ownership moves to the screen door on the next line; it
    // stays valid until the guard resets the door at the end of the test.
    TListados* registro = listados.get();
    PuertaPantallasPrueba().Busqueda = std::move(listados);
    // Runs on whichever way the test ends, including a failed assertion, so that the replaced
    // service does not reach the next test.
    const auto devolver = qScopeGuard([] { PuertaPantallasPrueba().Busqueda.reset(); });
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    Responder({"SI"});
    form->ListadoProgramable1Click();
    Responder({"NO"});
    form->ListadoProgramable1Click();
    EXPECT_EQ(registro->Tablas, (QStringList{"LENTRADA", "ENTRADA"}));
}

// The e-document receipt import: the file asked for in the platform's
// folder is read by the platform's hand-over (the EDI module in the
// program), and the receipt it made is shown; a cancelled dialog reads
// nothing; without the hand-over no file is asked for.
class TPlataformaRecepcion : public IPlataformaDocumentos {
public:
    // Keeps a reference to the caller's list, so that the test can read what was imported after
    // the object itself has been handed over to the program.
    explicit TPlataformaRecepcion(QStringList& Leidos) : fLeidos(Leidos) { }
    bool ServicioConfigurado(fw::db::TDbConnection&) override { return true; }
    QString ComprobarEnvioGaiaNet(const QString&, int, const QString&, int) override { return QString(); }
    // Answering yes is what makes the window go on to ask for a file; with no platform installed
    // it stops at a message.
    bool ImportacionDisponible() const override { return true; }
    QString CarpetaDocumentos() override { return QStringLiteral("/plataforma"); }
    // Notes type and file, then writes a receipt as the real import would and returns its number.
    // The number is the window's one clue to which receipt it must show afterwards.
    int ImportarDocumento(const QString& Tipo, const QString& Archivo) override
    {
        fLeidos << Tipo + u':' + Archivo;
        ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, CodigoMoneda, Cambio) VALUES (5, 7, 1, 1)"),
            QString(), QString(), {});
        return 5;
    }

private:
    QStringList& fLeidos;
};

TEST_F(TfCCOMRECETest, TheEDocumentImportReadsTheChosenFileAndShowsItsReceipt)
{
    // Removes the installed platform at the end on each path, so that other tests start again
    // without one.
    const auto restaurar = qScopeGuard([] { InstalarPlataformaDocumentos(nullptr); });
    Entrada(1);
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, CodigoProveedor) "
                       "VALUES (1, 1, 'A', 1, 7)"));
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    // Without the platform's module: told, no file asked for.
    Limpiar();
    QStringList propuestos;
    // Stands in for the file dialog. On entry Archivo holds the folder proposed, which is noted
    // with the filter; the first call answers as cancelled, the second puts a file name into the
    // same variable and accepts.
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString& Filtro,
                                                        QString& Archivo) {
        propuestos << Archivo + u'|' + Filtro;
        if (propuestos.size() == 1)
            return false; // cancelled
        Archivo = QStringLiteral("/plataforma/Alb00000001.xml");
        return true;
    };
    form->pbImportar3_GAIANET->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"I:Esta opción no está disponible actualmente"});
    // Empty means the dialog was not even opened: the window must check for the platform before it
    // asks for a file.
    EXPECT_TRUE(propuestos.isEmpty());

    QStringList leidos;
    InstalarPlataformaDocumentos(std::make_unique<TPlataformaRecepcion>(leidos));
    Limpiar();
    // Two clicks for the two answers of the dialog. The cancelled one must leave no trace, which
    // the single entry in the list of files read confirms below.
    form->pbImportar3_GAIANET->click(); // cancelled
    form->pbImportar3_GAIANET->click();
    QCoreApplication::processEvents();
    // Both tables must be at rest: the import shows a stored receipt and must not leave a header
    // or line open on it.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Mostrados(), QStringList());
    // The dialog was offered twice with the platform's folder, a slash added to the path the
    // platform returned, and with the XML filter.
    EXPECT_EQ(propuestos, (QStringList{"/plataforma/|Archivos XML (*.xml)", "/plataforma/|Archivos XML (*.xml)"}));
    EXPECT_EQ(leidos, QStringList{"Albaran:/plataforma/Alb00000001.xml"});
    // The window stood on receipt 1 before; 5 is the number returned by the import.
    EXPECT_EQ(form->Table1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger(), 5);
}

// Runs the import three times: a good pass that creates a receipt, one that fails halfway, and one
// refused before it starts because of a filter.
TEST_F(TfCCOMRECETest, OrderLinesAreImportedIntoANewReceiptInOnePass)
{
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    LineaPedido(40, 2, 5, 50);
    // The destination names two things, the order line itself (PP:40/1) and a work order. On the
    // receipt just the second may remain, as the expected OF:250/20 shows.
    Sql("UPDATE LPEDIDOC SET Precio = 10, Destino = 'PP:40/1,OF:250/20' WHERE NumeroPedido = 40 AND Linea = 1");
    Sql("UPDATE LPEDIDOC SET Precio = 10, CodigoArticulo = 'B' WHERE NumeroPedido = 40 AND Linea = 2");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    QList<TLineaPedidoElegida> elegidas;
    TLineaPedidoElegida a;
    a.NumeroPedido = 40;
    a.Linea = 1;
    // The quantity received now and the state the order line is to have afterwards are both the
    // selector's choice; the import applies them as given.
    a.Cantidad = 10;
    a.Estado = QStringLiteral("Terminado");
    TLineaPedidoElegida b = a;
    // Copied from the first to share the order number; line, quantity and state are then set
    // apart: 2 of 5, which stays pending.
    b.Linea = 2;
    b.Cantidad = 2;
    b.Estado = QStringLiteral("Pendiente");
    elegidas << a << b;
    // Takes the place of the selection window. The list is captured by reference, so the second
    // pass sees its new contents without installing the selector again.
    TfCCOMRECE::InstalarSelectorPedidos([&](int, QString&) { return elegidas; });
    Limpiar();
    // Answers in the order the dialogs come: yes to a new receipt, delivery-note number, date of
    // receipt, time.
    Responder({"SI", "ALB-9", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, CodigoProveedor, NumeroAlbaran FROM ENTRADA"), "1|7|ALB-9");
    // Amounts follow from quantity and order price: 10 × 10 = 100 and 2 × 10 = 20. Order number
    // and line are kept on each receipt line, which ties later changes back to the order.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Importe, Destino, NumeroPedido, LineaPedido FROM "
                       "LENTRADA ORDER BY Linea"),
              "1|A|10|100|OF:250/20|40|1\r\n2|B|2|20||40|2");
    EXPECT_EQ(EstadoLinea(40, 1), "Terminado");
    EXPECT_EQ(EstadoLinea(40, 2), "Pendiente");
    // One finished line does not finish the order while the other is pending.
    EXPECT_EQ(EstadoPedido(40), "Pendiente");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'EC'"), "2");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());

    // An order line that cannot be read fails the pass: nothing of it stays.
    elegidas.clear();
    b.Linea = 7;
    elegidas << a << b;
    Limpiar();
    Responder({"SI", "ALB-10", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(Mostrados());
    // The counts are those of the first pass. A header, line or movement of the second would show
    // that the import was stored piece by piece.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ENTRADA"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "2");

    // With a filter on the receipts the import does not start.
    form->Table1->SetFilter(QStringLiteral("NumeroRegistro = 1"));
    form->Table1->SetFiltered(true);
    Limpiar();
    // No answers are queued: the window must refuse at once, before its first question. New
    // receipts could fall outside the filter and not be found again.
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe eliminar los filtros antes de realizar este proceso!"});
}

// "Importar pedidos a proveedor" on a new receipt whose header is still
// being typed: the header is stored first, as typed, and the order lines
// go into it; a header that may not be stored says why and stays as typed.
TEST_F(TfCCOMRECETest, OrdersImportedIntoAReceiptBeingTypedStoreItsHeaderFirst)
{
    using fwtest::TConductorVentana;
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    Sql("UPDATE LPEDIDOC SET Precio = 10 WHERE NumeroPedido = 40");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    // This test uses real keys and clicks, which reach the widget with the focus in the active
    // window; hence the window is activated before the first of them.
    TConductorVentana::Activar(form);
    TLineaPedidoElegida a;
    a.NumeroPedido = 40;
    a.Linea = 1;
    a.Cantidad = 4;
    a.Estado = QStringLiteral("Pendiente");
    // A value no supplier has. If it is still -1 after the first attempt, the selector was not
    // called.
    int proveedorSelector = -1;
    TfCCOMRECE::InstalarSelectorPedidos([&](int Proveedor, QString&) {
        proveedorSelector = Proveedor;
        return QList<TLineaPedidoElegida>{a};
    });

    // Without a supplier the header may not be stored: told, nothing asked.
    QTest::mouseClick(form->EditNumeroAlbaran, Qt::LeftButton);
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditNumeroAlbaran, "ALB-41"));
    Limpiar();
    // An empty queue on purpose: the header is refused before a question that would need an
    // answer.
    Responder({});
    TConductorVentana::Pulsar(form->pbImportar2_Pedido);
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_FALSE(Mostrados().contains("C:¿Desea crear un nuevo registro de entrada?")) << Lista(Mostrados());
    // Together with the checks after it: the selection was not reached, the header is still open,
    // the number typed is still there and nothing was stored.
    EXPECT_EQ(proveedorSelector, -1);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "NumeroAlbaran"), "ALB-41");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ENTRADA"), "0");

    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoProveedor, "7"));
    // Leaving the field hands the typed supplier to the record and brings its terms, currency
    // included, without which the header could not be stored.
    TConductorVentana::Tecla(Qt::Key_Tab);
    Limpiar();
    // With it, the header is stored and the receipt typed takes the lines:
    // no second receipt is offered.
    Responder({"14/06/2026", "08:15:00"});
    TConductorVentana::Pulsar(form->pbImportar2_Pedido);
    EXPECT_EQ(Mostrados(), QStringList({"P:Introduzca la Fecha de Recepción:", "P:Introduzca la Hora de Recepción:"}));
    // The selector receives the supplier of the header just stored, so it can offer that
    // supplier's orders.
    EXPECT_EQ(proveedorSelector, 7);
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, CodigoProveedor, NumeroAlbaran FROM ENTRADA"), "1|7|ALB-41");
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Linea, Cantidad, NumeroPedido, LineaPedido FROM LENTRADA"),
              "1|1|4|40|1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// Work orders: operation 20 of order 250 is subcontracted, 100 pieces of
// component P, ordered from the supplier on a purchase-order line.
class TfCCOMRECEOrdenesTest : public TfCCOMRECETest {
protected:
    // Builds on the base fixture and adds work order 250, a purchase order for its subcontracted
    // operation and receipt 1, which the tests of this class open directly.
    void SetUp() override
    {
        TfCCOMRECETest::SetUp();
        // Asked again at this level, because the base SetUp returning early does not stop this
        // one.
        if (IsSkipped())
            return;
        Articulo(QStringLiteral("P"));
        Sql("INSERT INTO ORDEN (Numero, Situacion, CodigoArticulo, CodigoAlmacen) VALUES (250, 'Abierta', 'P', '')");
        // A reference such as OF:250/20 gives order and sequence, not the operation number:
        // sequence 20 is operation 10 and external, sequence 30 is operation 20 and internal.
        // Confusing the two numbers would pick the wrong row, which is why they differ here.
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente, Cantidad, "
            "TipoOperacion, FactorConversionCompra) VALUES (250, 20, 10, 'P', 100, 'Externa', 1), "
            "(250, 30, 20, 'P', 100, 'Interna', 1)");
        Pedido(60);
        // The order line has the work-order reference in place of an article, so the subcontracted
        // operation can be found from the code alone.
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Importe, Estado) VALUES "
            "(60, 1, 'OF:250/20', 100, 200, 'Pendiente')");
        // The test's own parameters in place of the defaults.
        Sql("DELETE FROM PARAPROD");
        Sql("INSERT INTO PARAPROD (IdRegistro, MantenerStockEntradasComp) VALUES (1, 'NO')");
        // Uses the defaults of the helper: supplier 7, rate 1, currency 1.
        Entrada(1);
    }
    // Sorted by date and time, as the reports of one receipt have no other order here. It gives a
    // fixed sequence just because two reports are not given the same time.
    QString Partes()
    {
        return Consulta("SELECT CodigoOperario, NumeroOrden, NumeroSecuencia, CodigoProceso, CantidadTerminada, "
                        "GradoAvance, PiezasContables, Importe FROM PARTE ORDER BY Fecha, Hora");
    }
};

// From the code typed to the production report: wrong references are refused, a right one fills in
// destination and quantity, and the stored line reports progress on the operation instead of
// moving stock.
TEST_F(TfCCOMRECEOrdenesTest, ALineOfASubcontractedOperationChecksItAndReportsItDone)
{
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    // One reference finds an operation that is not external, the other finds no order at all; the
    // messages must keep the two reasons apart.
    const struct {
        const char* Articulo;
        QStringList Mensajes;
    } rechazos[] = {
        {"OF:250/30", {"A:¡La operación no es Externa!"}},
        {"OF:999/1", {"A:¡No existe el Artículo ni la Orden de Fabricación!"}},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.Articulo);
        // Cancel clears the line of the previous case before a new one is opened. Teclear is not
        // used, because the messages have to be read for the leaving of this one cell.
        form->Table2->Cancel();
        form->Table2->Append();
        QCoreApplication::processEvents();
        IrAColumna(form, "CodigoArticulo");
        form->Table2->FieldByName("CodigoArticulo")->SetAsString(QLatin1String(r.Articulo));
        Limpiar();
        // The check runs when the article's cell is left, so this move is what brings up the
        // message; the list was emptied just before it.
        IrAColumna(form, "Cantidad");
        EXPECT_EQ(Mostrados(), r.Mensajes);
    }
    form->Table2->Cancel();
    // 100 of the 100 pending: the operation is done ("3"); 60 more of
    // another line only advance it ("2"), one second later.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "OF:250/20"}}));
    EXPECT_EQ(Campo(form->Table2, "Destino"), "OF:250/20");
    // Proposed from what is still pending on the operation, all 100 pieces, before a quantity has
    // been typed.
    EXPECT_EQ(Campo(form->Table2, "Cantidad"), "100");
    // The table is still inserting, so the price goes into the same line.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"Precio", "2"}}));
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "OF:250/20"}, {"Cantidad", "60"}, {"Precio", "2"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // Amounts are 100 × 2 = 200 and 60 × 2 = 120. The second line types its own quantity over the
    // proposed one.
    EXPECT_EQ(Partes(), "0|250|20|7|100|3|SI|200\r\n0|250|20|7|60|2|SI|120");
    // Two distinct times are required even when both lines are saved within the same second;
    // Partes depends on it for its order.
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT Hora) FROM PARTE"), "2");
    // Posted to production: the report takes its operation's component.
    EXPECT_EQ(Consulta("SELECT DISTINCT CodigoComponente, NumeroOperacion, NumeroParte FROM PARTE"), "P|10|0");
    // The quantity in the unit the supplier's terms for the operation give.
    Sql("INSERT INTO PROVOPE (CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, UnidadMedida) "
        "VALUES (7, 'P', '', 10, 'H')");
    En(form, 1);
    {
        QAbstractItemModel* m = form->Rejilla->model();
        // Read through the model, as the grid paints it. The line has no article of its own, so
        // the unit has to come from the supplier's terms for operation 10 of component P.
        EXPECT_EQ(m->data(m->index(0, Columna(form, "Cantidad")), Qt::DisplayRole).toString(),
                  TMDAlmacen::TextoNumeroUnidad(100, "H"));
    }
    // A subcontracted operation moves no stock of its own.
    EXPECT_EQ(Movimientos(1), "");
    // Deleting the line undoes its report.
    En(form, 1);
    // The second line is chosen so that the report of the first, still there afterwards, shows
    // that just the deleted line's report was undone.
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    Responder({"SI"});
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Partes(), "0|250|20|7|100|3|SI|200");
}

// Units of a project work order can be named in two cells and are of two kinds. The four
// combinations must give the same single message about the closed order.
TEST_F(TfCCOMRECEOrdenesTest, AClosedProjectWorkOrderIsToldForItsCommercialAndExternalUnitsAlike)
{
    // Order 310 and both its units exist, so a message saying that something does not exist would
    // be wrong; the state 'Cerrada' is the one thing in the way.
    Sql("INSERT INTO ORDENF (NumeroOrden, Situacion, CodigoArticulo) VALUES (310, 'Cerrada', 'P')");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES (310, 1, '', 3)");
    Sql("INSERT INTO UDADEXT (NumeroOrden, Unidad, Cantidad) VALUES (310, 1, 5)");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    const QString cerrada = QStringLiteral("I:¡La Orden de Trabajo está cerrada!");
    const struct {
        const char* Campo;
        const char* Referencia;
    } casos[] = {
        {"CodigoArticulo", "UC:310/1"},
        {"CodigoArticulo", "UE:310/1"},
        {"Destino", "UC:310/1"},
        {"Destino", "UE:310/1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Campo) + " " + c.Referencia);
        form->Table2->Cancel();
        form->Table2->Append();
        QCoreApplication::processEvents();
        // A destination needs a line with an article. B is entered first, so that what is checked
        // on leaving the destination's cell is the reference and not a missing article.
        if (QLatin1String(c.Campo) == QLatin1String("Destino")) {
            IrAColumna(form, "CodigoArticulo");
            form->Table2->FieldByName("CodigoArticulo")->SetAsString(QStringLiteral("B"));
        }
        IrAColumna(form, c.Campo);
        form->Table2->FieldByName(QLatin1String(c.Campo))->SetAsString(QLatin1String(c.Referencia));
        Limpiar();
        IrAColumna(form, "Cantidad");
        // Counted, since telling the same thing twice for one cell would also be a fault; the next
        // check rules out the message for an unknown reference.
        EXPECT_EQ(Mostrados().count(cerrada), 1) << Lista(Mostrados());
        EXPECT_FALSE(Mostrados().join(u'\n').contains(QStringLiteral("No existe"))) << Lista(Mostrados());
    }
    form->Table2->Cancel();
}

// Material bought for a work order is entered into stock and consumed at once, with a report on
// the order; a production parameter turns the second half off.
TEST_F(TfCCOMRECEOrdenesTest, MaterialForAWorkOrderIsReportedAndLeavesStockUnlessStockIsKept)
{
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    // An order named without a sequence consumes against its own article.
    ASSERT_NO_FATAL_FAILURE(
        Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "5"}, {"Precio", "3"}, {"Destino", "OF:250"}}));
    Limpiar();
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The component is P, the article of order 250, and the operation is 0, because the
    // destination names no sequence. The amount is 5 × 3 = 15.
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CodigoComponente, Linea, CodigoMaterial, Cantidad, Precio, Importe, "
                       "NumeroOperacion FROM PARTMAT"),
              "250|P|1|B|5|3|15|0");
    // Entry and consumption carry different documents: the entry the receipt, number 1, the
    // consumption the work order, 250. That is why this query does not go through Movimientos.
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, CodigoArticulo, Cantidad, NumeroDocumento FROM MOVIMTO ORDER BY Numero"),
              "EC|B|5|1\r\nSOF|B|5|250");
    // A changed quantity replaces the report and its consumption.
    En(form, 1);
    form->Table2->Edit();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"Cantidad", "3"}}));
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoMaterial, Cantidad, Importe FROM PARTMAT"), "B|3|9");
    // Two movements as before, now both of 3: the earlier pair was taken away with its report, and
    // not corrected by a further movement.
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, Cantidad FROM MOVIMTO ORDER BY Numero"), "EC|3\r\nSOF|3");

    // Components kept in stock on receipt: no report, no consumption.
    Sql("UPDATE PARAPROD SET MantenerStockEntradasComp = 'SI'");
    // The same destination as before, so the changed parameter is the one reason why this line
    // leaves no report.
    ASSERT_NO_FATAL_FAILURE(
        Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "1"}, {"Destino", "OF:250"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // The single report and the single consumption are those of the first line, still there and
    // untouched.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PARTMAT"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'SOF'"), "1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// The alternative code is looked up for the receipt's supplier when the cell is left; the line
// then goes on with the article's own code and description.
TEST_F(TfCCOMRECEOrdenesTest, TypingTheSuppliersOwnCodeGivesTheArticlesCode)
{
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, CodigoAlternativo) VALUES (7, 'A', 'X-77')");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "X-77"}}));
    EXPECT_EQ(Campo(form->Table2, "CodigoArticulo"), "A");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    Tecla(form, Qt::Key_Escape);
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// Quality asks for inspection reports on receipts: a stored line gets the
// report of its article's control range; an edit makes it again when the
// user agrees and none is completed; a deletion takes it away, unless it is
// completed.
TEST_F(TfCCOMRECETest, ALinesInspectionReportFollowsTheLine)
{
    // Three things must come together for a report: the quality parameter that asks for it, a
    // control range in the table, and that range assigned to the article.
    Sql("INSERT INTO PARACALI (IdRegistro, GenerarInfInspRecepcion) VALUES (1, 'SI')");
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad) VALUES ('GN', 'Normal', 'Normal')");
    Sql("UPDATE ARTICULO SET CodigoGama = 'GN' WHERE Codigo = 'A'");
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "2"}}));
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    Tecla(form, Qt::Key_Escape);
    // Kept in a variable because the same query is compared after the first save and after each
    // edit; the quantity in it tells whether the report was made again.
    const QString informes = "SELECT NumeroInforme, NumeroDocumento, CodigoGama, Estado, Cantidad, CodigoCuenta, "
                             "CodigoArticulo FROM INSPECC ORDER BY NumeroInforme";
    // The report's document is receipt and line joined by a slash, 1/1, and its account is the
    // supplier, 7.
    EXPECT_EQ(Consulta(informes), "1|1/1|GN|Pendiente|10|7|A");

    const QString pregunta = "C:¡La entrada puede tener Informes de Inspección asociados!. ¿Desea generarlos de "
                             "nuevo?. (Si contesta NO debería ajustarlos manualmente).";
    // The cases build on one another. 12 with yes renews the report; 13 with no leaves it at 12
    // although the line says 13; 14 with yes still leaves it at 12, because a completed report is
    // not made again and the user is told so.
    const struct {
        const char* Cantidad;
        const char* Respuesta;
        const char* Estado;
        const char* Informes;
        const char* Informacion;
    } ediciones[] = {
        {"12", "SI", "Pendiente", "1|1/1|GN|Pendiente|12|7|A", nullptr},
        {"13", "NO", "Pendiente", "1|1/1|GN|Pendiente|12|7|A", nullptr},
        {"14", "SI", "Terminado", "1|1/1|GN|Terminado|12|7|A",
         "I:La línea tiene Inspecciones asociadas que están Cumplimentadas. Deberá ajustarlas manualmenete."},
    };
    for (const auto& e : ediciones) {
        SCOPED_TRACE(e.Cantidad);
        // Put in place before the edit begins, since the save decides by the state it finds in the
        // table.
        Sql("UPDATE INSPECC SET Estado = ?", {QLatin1String(e.Estado)});
        En(form, 1);
        ASSERT_TRUE(form->Table2->FindKey({1, 1}));
        form->Table2->Edit();
        ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"Cantidad", e.Cantidad}}));
        Limpiar();
        Responder({e.Respuesta});
        Grabar(form);
        Tecla(form, Qt::Key_Escape);
        // The question comes in each case, the information just when a report was completed.
        // Comparing the whole list also shows that nothing else was said.
        QStringList esperados{pregunta};
        if (e.Informacion)
            esperados << QString::fromUtf8(e.Informacion);
        EXPECT_EQ(Mostrados(), esperados);
        EXPECT_EQ(Consulta(informes), QString::fromUtf8(e.Informes));
    }

    // A completed report keeps its line; a pending one goes with it.
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    // The user agrees to the deletion, and still the completed inspection holds the line back.
    Responder({"SI"});
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().contains("A:La línea de registro: 1/1 no puede eliminarse por tener Inspecciones "
                                     "asociadas que están Cumplimentadas."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "1");
    // The same deletion again with the report pending: the state is what decided, and this time
    // line and report go together.
    Sql("UPDATE INSPECC SET Estado = 'Pendiente'");
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Responder({"SI"});
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC"), "0");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// The quantity cells show the quantity with its unit: the purchase unit
// when the article buys in another, the measure unit otherwise, and the
// second quantity in the measure unit; right-aligned at the cell's top.
TEST_F(TfCCOMRECETest, TheQuantityCellsShowTheirUnit)
{
    // Quantities are kept in the purchase unit when an article has one; this parameter switches
    // that on and with it the choice of unit shown.
    Paragene(QStringLiteral("CantidadUdAltCompra = 'SI'"));
    Sql("UPDATE ARTICULO SET UnidadMedida = 'KG', UnidadAlternativaCompra = 'CAJ' WHERE Codigo = 'A'");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD' WHERE Codigo = 'B'");
    Entrada(1);
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Cantidad2) VALUES "
        "(1, 1, 'A', 10, 25), (1, 2, 'B', 3, 0)");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    QAbstractItemModel* m = form->Rejilla->model();
    const int cantidad = Columna(form, "Cantidad");
    const int cantidad2 = Columna(form, "Cantidad2");
    // A missing column gives -1, and the cells read below would then be empty for the wrong
    // reason; the test stops here instead.
    ASSERT_GE(cantidad, 0);
    ASSERT_GE(cantidad2, 0);
    // Reads a cell as displayed, for any row, not just the current one: units must be right for
    // rows the cursor is not on.
    const auto texto = [&](int Fila, int Col) { return m->data(m->index(Fila, Col), Qt::DisplayRole).toString(); };
    EXPECT_EQ(texto(0, cantidad), TMDAlmacen::TextoNumeroUnidad(10, "CAJ"));
    EXPECT_EQ(texto(0, cantidad2), TMDAlmacen::TextoNumeroUnidad(25, "KG"));
    EXPECT_EQ(texto(1, cantidad), TMDAlmacen::TextoNumeroUnidad(3, "UD"));
    // The other expectations use the program's own formatting on both sides; this one fixes the
    // form itself, the unit after a space at the end.
    EXPECT_TRUE(texto(0, cantidad).endsWith(" CAJ")) << texto(0, cantidad).toStdString();
    // The second quantity of an article without another purchase unit is
    // the field's own text.
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    EXPECT_EQ(texto(1, cantidad2), form->Table2->FieldByName("Cantidad2")->DisplayText());
    EXPECT_EQ(m->data(m->index(0, cantidad), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignTop);
    Tecla(form, Qt::Key_Escape);
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// Gathers smaller behaviours of the window: titles with the currency, row styles by kind of line,
// the printout button and the check of a number typed by hand.
TEST_F(TfCCOMRECETest, AnExistingNumberIsToldAndTheGridShowsTheCurrencyAndTheKindOfLine)
{
    Entrada(3);
    Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 3);
    QStringList titulos;
    for (const fw::ui::TColumn& c : form->Rejilla->Columns())
        if (c.FieldName == "Precio" || c.FieldName == "Importe")
            titulos << c.Title;
    // The abbreviation comes from the receipt's currency, so the titles are read after the window
    // has been placed on receipt 3.
    EXPECT_EQ(titulos, (QStringList{"Precio (EUR)", "Importe (EUR)"}));
    // An invoiced line in red, an eco-tax line on money green.
    LineaEntrada(3, 1, 0, 0, 2);
    // The invoice number is what marks the line as invoiced; the row after it gets its style from
    // its line number, 9000.
    Sql("UPDATE LENTRADA SET NumeroFactura = 'F-9' WHERE Linea = 1");
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) VALUES (3, 9000, 'ECO', 1)");
    En(form, 3);
    ASSERT_TRUE(form->Table2->FindKey({3, 1}));
    // The style is asked for the dataset's current record, so each kind of line has to be found
    // first. An invoiced line changes the text colour and leaves the background as it was; an
    // eco-tax line does set the background.
    EXPECT_TRUE(form->Rejilla->OnEstiloFila(*form->Table2).Texto.isValid());
    EXPECT_FALSE(form->Rejilla->OnEstiloFila(*form->Table2).Fondo.isValid());
    ASSERT_TRUE(form->Table2->FindKey({3, 9000}));
    EXPECT_EQ(form->Rejilla->OnEstiloFila(*form->Table2).Fondo, QColor(0xC0, 0xDC, 0xC0));

    // The receipt's printout is a program of its own.
    Limpiar();
    // The button starts the printout by the name of its program. With that program not registered
    // here, the message naming it shows that the right one was asked for.
    form->pbImprimir->click();
    EXPECT_TRUE(Mostrados().contains("A:¡El programa TfCCOMLDRE no está disponible!")) << Lista(Mostrados());

    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "NumeroRegistro"), "4");
    form->EditNumeroRegistro->setFocus();
    // Selected as a whole so that the key typed replaces the proposed 4; otherwise the 3 would be
    // added to it and give a number that does not exist yet.
    form->EditNumeroRegistro->selectAll();
    QTest::keyClicks(form->EditNumeroRegistro, QStringLiteral("3"));
    Limpiar();
    // Leaving the number's field is what runs the check: the user learns of the clash at once and
    // not after typing the rest of the header.
    form->EditNumeroAlbaran->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().contains("A:¡ Ya existe el registro !")) << Lista(Mostrados());
    Tecla(form, Qt::Key_Escape);
}

// Copies a stored line for further lots. Each copy is a full line, with its own number, lot and
// purchase entry.
TEST_F(TfCCOMRECETest, ALineIsCopiedForOtherLotsEachWithItsOwnMovement)
{
    // The second control is the one for lots; it must be on for the lot's cell and the automatic
    // numbering to take part.
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
    // Automatic lots: the receipt's number and the line.
    Sql("UPDATE PARAALMA SET PrefijoNLote = 'DOC/LIN'");
    // Both the controls and the lot pattern are read from this dataset, which still holds the
    // values from before the updates.
    md->Parametros->Refresh();
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(
        Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}, {"Precio", "5"}, {"NumeroLote", "L1"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    En(form, 1);
    Limpiar();
    // The answer is the number of copies wanted, not the total: two copies and the original make
    // three lines.
    Responder({"2"});
    form->DuplicarLineaNumerosLote->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LENTRADA ORDER BY Linea"),
              "1|A|2\r\n2|A|2\r\n3|A|2");
    EXPECT_EQ(Consulta("SELECT NumeroLote FROM LENTRADA ORDER BY Linea"), "L1\r\n00000001/0002\r\n00000001/0003");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'EC'"), "3");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// Imports twice into an existing receipt: a line of another supplier's order is refused, then one
// of its own supplier is taken with the lot and expiry date chosen for it.
TEST_F(TfCCOMRECETest, OrderLinesOfAnotherSupplierAreNotAddedAndATypedLotIsKept)
{
    ProveedorCompras(8);
    // Order 41 belongs to supplier 8 and order 42 to supplier 7, the supplier of the receipt.
    Pedido(41, 8);
    LineaPedido(41, 1, 10, 100);
    Pedido(42, 7);
    LineaPedido(42, 1, 10, 100);
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    TLineaPedidoElegida a;
    a.NumeroPedido = 41;
    a.Linea = 1;
    a.Cantidad = 3;
    a.Estado = QStringLiteral("Pendiente");
    QList<TLineaPedidoElegida> elegidas{a};
    TfCCOMRECE::InstalarSelectorPedidos([&](int, QString&) { return elegidas; });
    Limpiar();
    // The first answer, no to a new receipt, is what sends the lines to the receipt shown and
    // brings its supplier into play.
    Responder({"NO", "ALB", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().contains("A:¡El Código de Proveedor debe ser igual al del registro existente!"))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");

    a.NumeroPedido = 42;
    a.NumeroLote = QStringLiteral("LOTE-7");
    a.FechaCaducidad = F(2027, 1, 31);
    // The list holds copies, so changing the variable above does not reach it; it has to be filled
    // again for the selector to return the new choice.
    elegidas = {a};
    Limpiar();
    Responder({"NO", "ALB", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    // The lot chosen is stored as given. With one line in the table, the refused import is also
    // shown to have left nothing.
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Cantidad, NumeroLote, NumeroPedido FROM LENTRADA"), "1|3|LOTE-7|42");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA WHERE FechaCaducidad = ?", {F(2027, 1, 31)}), "1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// The project work-order counterpart of the material test: the report goes to another table, and a
// parameter decides whether a consumption goes with it.
TEST_F(TfCCOMRECEOrdenesTest, MaterialForAProjectWorkOrderIsReportedWithOrWithoutItsMovement)
{
    // The consumption is booked in the warehouse named here, which the query on the movements
    // checks even though warehouses are not controlled in this fixture.
    Sql("UPDATE PARAALMA SET AlmacenFabricacion = 'FAB'");
    md->Parametros->Refresh();
    Sql("INSERT INTO ORDENF (NumeroOrden, Situacion, CodigoArticulo) VALUES (300, 'Abierta', 'P')");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(
        Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "4"}, {"Precio", "2"}, {"Destino", "OT:300"}}));
    Limpiar();
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Four pieces at 2 make 8; the supplier is taken from the receipt.
    EXPECT_EQ(Consulta("SELECT NumeroOrden, CodigoArticulo, CodigoProveedor, Cantidad, Precio, Importe FROM PARTMATF"),
              "300|B|7|4|2|8");
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, CodigoAlmacen, Cantidad, NumeroDocumento FROM MOVIMTO WHERE "
                       "TipoMovimiento = 'SOF'"),
              "SOF|FAB|4|300");
    // Without material movements for project work orders: the report alone.
    Sql("INSERT INTO PARAFABR (IdRegistro, GenerarMovimientoMaterial) VALUES (1, 'NO')");
    ASSERT_NO_FATAL_FAILURE(
        Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "1"}, {"Precio", "2"}, {"Destino", "OT:300"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PARTMATF"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'SOF'"), "1");
    // Deleting the first line takes its report and its consumption.
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Responder({"SI"});
    form->Rejilla->setFocus();
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM PARTMATF"), "A");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = 'SOF'"), "0");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// The choices in the version's cell depend on the line's article, so they are filled in when the
// article is entered.
TEST_F(TfCCOMRECETest, TheVersionListOffersTheArticlesVersions)
{
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"));
    // The article's current version is V1, and its list of others, one per row, repeats it. The
    // list offered must start with the current one and hold it once: V1, V2, V3.
    Sql("UPDATE ARTICULO SET Version = 'V1', OtrasVersiones = ? WHERE Codigo = 'A'", {QStringLiteral("V2\r\nV3\r\nV1")});
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}}));
    EXPECT_EQ(Campo(form->Table2, "Version"), "V1");
    QStringList lista;
    // Columns are searched by field name; if none is found the list stays empty and the comparison
    // fails.
    for (const fw::ui::TColumn& c : form->Rejilla->Columns())
        if (c.FieldName == "Version")
            lista = c.PickList;
    EXPECT_EQ(lista, (QStringList{"V1", "V2", "V3"}));
    Tecla(form, Qt::Key_Escape);
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// An import keeps what the user did: a mistyped date or time is asked for
// again with the chosen lines kept, the receipt's own delivery-note number
// is not asked for again, the totals show at once, and the receipt takes
// more lines typed in the grid after the imported ones.
TEST_F(TfCCOMRECETest, AnImportKeepsTheUsersWork)
{
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    LineaPedido(40, 2, 5, 50);
    Sql("UPDATE LPEDIDOC SET Precio = 10 WHERE NumeroPedido = 40");
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    TLineaPedidoElegida a;
    a.NumeroPedido = 40;
    a.Linea = 1;
    a.Cantidad = 4;
    a.Estado = QStringLiteral("Pendiente");
    QList<TLineaPedidoElegida> elegidas{a};
    // Counts how often the selection opens. A mistyped date must not send the user back to
    // choosing the lines again.
    int selecciones = 0;
    TfCCOMRECE::InstalarSelectorPedidos([&](int, QString&) {
        ++selecciones;
        return elegidas;
    });
    // Looked up by its object name, because what matters is the text the user sees and not just
    // the value in the record.
    auto* subtotal = form->findChild<QLineEdit*>("EditSubtotal");
    ASSERT_TRUE(subtotal);

    Limpiar();
    // (A warning takes an answer of its own: its OK.)
    Responder({"SI", "ALB-9", "31/02/2026", "", "14/06/2026", "25:61:00", "", "08:15:00"});
    // The queue runs: new receipt, delivery note, 31 February refused, its warning closed with an
    // empty answer, a valid date, 25:61 refused, that warning closed, a valid time.
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(selecciones, 1);
    // Each wrong entry repeats its own question and no earlier one: the date is not asked for
    // again after the wrong time.
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Desea crear un nuevo registro de entrada?",
                                        "P:Introduzca el Número de Albarán de Entrada",
                                        "P:Introduzca la Fecha de Recepción:",
                                        "A:¡La fecha de Fecha de Recepción es incorrecta! Repita por favor.",
                                        "P:Introduzca la Fecha de Recepción:", "P:Introduzca la Hora de Recepción:",
                                        "A:¡La hora de Hora de Recepción es incorrecta! Repita por favor.",
                                        "P:Introduzca la Hora de Recepción:"}));
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ENTRADA WHERE NumeroRegistro = 1 AND Fecha = ?", {F(2026, 6, 14)}),
              "ALB-9");
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, NumeroPedido, LineaPedido FROM LENTRADA"), "1|4|40|1");
    // Four at 10, shown without leaving the receipt or reading it again.
    EXPECT_EQ(subtotal->text(), "40");

    // Into the receipt shown: its number stays, and is not asked for.
    a.Linea = 2;
    a.Cantidad = 5;
    a.Estado = QStringLiteral("Terminado");
    elegidas = {a};
    Limpiar();
    // No answer for the delivery-note number: the receipt has one already. If it were asked for,
    // the date would be taken as its answer and the list of messages would differ.
    Responder({"NO", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Desea crear un nuevo registro de entrada?",
                                        "P:Introduzca la Fecha de Recepción:", "P:Introduzca la Hora de Recepción:"}));
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ENTRADA"), "ALB-9");
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, NumeroPedido, LineaPedido FROM LENTRADA ORDER BY Linea"),
              "1|4|40|1\r\n2|5|40|2");
    // The 40 there were plus 5 × 10 = 50 for the second line.
    EXPECT_EQ(subtotal->text(), "90");

    // A line typed after them: the down arrow past the last one opens it.
    form->Rejilla->setFocus();
    QCoreApplication::processEvents();
    // The down arrow opens a line just from a table at rest, so the import must not have left one
    // open.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    form->Table2->Last();
    Tecla(form, Qt::Key_Down);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "3"}, {"Precio", "7"}}));
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LENTRADA ORDER BY Linea"),
              "1|A|4\r\n2|A|5\r\n3|B|3");
    // 90 plus 3 × 7 = 21 for the typed line. Imported and typed lines count alike.
    EXPECT_EQ(subtotal->text(), "111");
    Tecla(form, Qt::Key_Escape);
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

// A line copied for another lot completes its order line at once: the
// quantities kept from an earlier edit of another line do not decide.
TEST_F(TfCCOMRECETest, ALineCopiedForAnotherLotCompletesItsOrderLine)
{
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    LineaPedido(40, 2, 5, 50);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    TLineaPedidoElegida a;
    a.NumeroPedido = 40;
    a.Linea = 1;
    // Half of the ten ordered, so that one copy of the line completes the order line exactly.
    a.Cantidad = 5;
    a.Estado = QStringLiteral("Pendiente");
    a.NumeroLote = QStringLiteral("L-1");
    TfCCOMRECE::InstalarSelectorPedidos([&](int, QString&) { return QList<TLineaPedidoElegida>{a}; });
    Responder({"SI", "ALB-9", "14/06/2026", "08:15:00"});
    form->pbImportar2_Pedido->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(Consulta("SELECT Linea, Cantidad, NumeroLote FROM LENTRADA"), "1|5|L-1");
    // The price set right; the quantity stays.
    form->Table2->First();
    form->Table2->Edit();
    // Changes the price alone. The edit leaves its quantities before and after, 5 and 5, in the
    // window's memory, which is the leftover the copy must not use.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"Precio", "9,5"}}));
    Grabar(form);
    Tecla(form, Qt::Key_Escape);
    // Five of ten are received, so the edit must not have closed the order line.
    EXPECT_EQ(EstadoLinea(40, 1), "Pendiente");

    form->Table2->First();
    Limpiar();
    // One copy, adding another five pieces. No further answer is queued for the change of state.
    Responder({"1"});
    form->DuplicarLineaNumerosLote->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, NumeroPedido, LineaPedido FROM LENTRADA ORDER BY Linea"),
              "1|5|40|1\r\n2|5|40|1");
    EXPECT_EQ(EstadoLinea(40, 1), "Terminado");
    EXPECT_EQ(EstadoPedido(40), "Pendiente");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

} // namespace tfCCOMRECETest

namespace tfCCOMRECETest {

// Tab from the article goes on to the quantity, whether the article was
// typed in its cell or is only chosen; the description the article gave
// stays.
TEST_F(TfCCOMRECETest, TabGoesFromTheArticleToTheQuantity)
{
    Entrada(1);
    auto* form = AbrirRecepciones();
    ASSERT_TRUE(form);
    En(form, 1);
    form->Rejilla->setFocus();
    QCoreApplication::processEvents();
    // Entering the grid of a receipt without lines opens the first one by itself; the keys below
    // rely on it.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    // The field under the current cell, or an empty text where the column has none, so that a
    // failure shows where the cursor went.
    const auto campoActual = [&] {
        const auto* f = form->Rejilla->CampoDeColumna(form->Rejilla->currentIndex().column());
        return f ? f->FieldName() : QString();
    };
    IrAColumna(form, "CodigoArticulo");
    // Keys go to whichever widget has the focus at that moment, because the first key opens an
    // editor in the cell and the Tab must be given to that editor, not to the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(campoActual(), "Cantidad");
    EXPECT_EQ(Campo(form->Table2, "CodigoArticulo"), "A");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    // The quantity's cell is being typed in, as after any Tab in a cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    // If the cell had not been ready for typing, the 3 would have been lost or gone elsewhere, and
    // the quantity checked below would not be 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Campo(form->Table2, "Cantidad"), "3");

    // Tab on the article's cell, nothing typed in it.
    IrAColumna(form, "CodigoArticulo");
    // Here no editor is open in the cell, so the key takes another path than before. It must end
    // in the same column and must not clear the description.
    Tecla(form, Qt::Key_Tab);
    EXPECT_EQ(campoActual(), "Cantidad");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    Tecla(form, Qt::Key_Escape);
}

} // namespace tfCCOMRECETest
