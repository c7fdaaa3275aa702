// The customer-order window as the user drives it, opened by the program's
// own registration: a new order's number and checks, the customer's terms,
// lines typed, checked and priced, the lines by optimal-lot ranges, the
// freight terms, deleting lines and orders, the grid's colours and units,
// the stocks page, the delivery-address list, the eco-tax lines, the orders
// exchanged with "PEDIDOS.TXT", and the import of offered lines.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentanaEnPantalla.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIIOFE.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/FuncionesPedidos.h"

#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QHash>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace tfPEDIPEDITest {

using fw::dataset::TDataSetState;

// Each test starts from customer 7, articles A and B with one tariff each, and the window closed.
// Helpers that take numbers and quantities write rows straight to the database, past the window's
// checks, so a window already open shows them only after a Refresh. The others drive the window as
// a user would, and the results are then read back with Consulta, not from the grid alone.
class TfPEDIPEDITest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp only leaves that function, so IsSkipped has to be asked
        // here before anything touches the database.
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure in a helper ends only the helper. The wrapper turns it into an end of
        // SetUp, so no test body runs without its area.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 7");
        ArticuloPrecios(QStringLiteral("A"), 1, 1, 10, 10);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        Sql("UPDATE ARTICULO SET UnidadMedida = 'kg' WHERE Codigo = 'B'");
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 1, 100)");
        // The prices are picked for their rounding: A at 100 with its two discounts of 10 gives
        // 81, and three units of B at 0.333 give 0.999, which has to become 1 in the line's
        // amount.
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('B', 1, 0.333)");
    }
    void TearDown() override
    {
        // The responder and the two file dialogs are shared by the whole program and may hold
        // lambdas that refer to a finished test's local variables, so they are emptied before
        // anything else. The window is then closed before the data module is deleted, and the base
        // goes last, the reverse of the order in which they were set up.
        TfPEDIIOFE::SetResponder({});
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = nullptr;
        PuertaPantallasPrueba().OnDialogoAbrirArchivo = nullptr;
        CerrarArea({"TfPEDIPEDI"});
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Opens the window by its registered name and reads the orders again, so that rows a test
    // inserted beforehand are seen. It returns null when the window did not open, which is why
    // callers check the pointer before using it.
    TfPEDIPEDI* AbrirPedidos()
    {
        auto* form = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // The column is looked up by its field, ignoring case, so tests do not depend on the order of
    // the grid's columns. It gives -1, which is no valid column of the model, when no column shows
    // the field.
    static int Columna(TfPEDIPEDI* Form, const QString& Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfPEDIPEDI* Form, const QString& Campo)
    {
        // With no current cell the row is -1, so the first row is used instead. The events are
        // then processed so that whatever leaving the old cell has queued is done before the test
        // goes on.
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // A line typed cell after cell: leaving each cell checks and prices it.
    static void Teclear(TfPEDIPEDI* Form, const QList<QPair<QString, QString>>& Valores)
    {
        // A line is appended only from browse, so a call made while a line is being inserted or
        // edited goes on with that same line.
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            // The cell is entered before its value is set, so each value is checked by the move to
            // the next one. With an article and a quantity, the quantity is still unchecked when
            // the loop ends.
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(campo)->SetAsString(valor);
        }
        // Moving to the remarks leaves the last cell typed. Without this step its check and its
        // pricing would not have run when the test reads the line.
        IrAColumna(Form, QStringLiteral("Observaciones"));
    }
    static void Grabar(TfPEDIPEDI* Form)
    {
        // The save can end on a blank new line, which is cancelled so that the next step starts
        // from browse. A line that still holds typed values is left as it is, so a test can look
        // at one that was refused.
        Form->pbConforme->click();
        QCoreApplication::processEvents();
        if (Form->Table2->State() == TDataSetState::dsInsert && !Form->Table2->Modified())
            Form->Table2->Cancel();
    }
    // The value comes as the field words it, with a decimal comma, so expected amounts are written
    // like "93,48".
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    // The header is written as already saved: pending, in currency 1 at rate 1, dated 15 June
    // 2026. Tests that compare delivery dates or recalculate by date rely on that day being fixed.
    void Pedido(int Numero, int Cliente = 7)
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, "
                           "TipoPortes) VALUES (?, ?, ?, 1, 1, 'Pendiente', 'Debidos')"),
            {Numero, F(2026, 6, 15), Cliente});
    }
    // The amount is plain quantity by price with no discount, so 2 at 70 is stored as 140 whatever
    // the article's tariff says. An offer number of 0 stands for a line that comes from no offer.
    void LineaPedido(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio,
                     int Oferta = 0, int LineaOferta = 0)
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, "
                           "PorcentajeIVA, Estado, NumeroOferta, LineaOferta, CodigoCliente, Fecha) "
                           "VALUES (?, ?, ?, ?, ?, ?, 21, 'Pendiente', ?, ?, 7, ?)"),
            {Numero, Linea, Articulo, Cantidad, Precio, Cantidad * Precio, Oferta, LineaOferta, F(2026, 6, 15)});
    }
    // Writes a delivery note with a single line that points back to the order line by order and
    // line number. That link is what makes the order line count as served: 6 shipped against a
    // line of 10 leaves 4 to ship.
    void Albaran(int Numero, int Pedido, int Linea, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) "
                           "VALUES (?, ?, 7, 1, 1)"),
            {Numero, F(2026, 6, 16)});
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) "
                           "VALUES (?, 1, ?, ?, ?)"),
            {Numero, Cantidad, Pedido, Linea});
    }
    // Creates an order for customer 7 and saves its header, since lines need an order that exists.
    // The exit handler is called directly, as if the user had left the customer code, so that the
    // customer's terms reach the header before the save. Callers take the number from
    // NumeroRegistroActual.
    TfPEDIPEDI* NuevoPedido()
    {
        auto* form = AbrirPedidos();
        if (!form)
            return nullptr;
        Tecla(form, Qt::Key_F5);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        Grabar(form);
        return form;
    }
    QString Lineas(int Pedido)
    {
        return Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe, Estado FROM LPEDIDO "
                                       "WHERE NumeroRegistro = ? ORDER BY Linea"),
                        {Pedido});
    }
};

// On a 1366x768 screen the window opens inside the area left to the
// programs with every button and every total of its footer in view.
TEST_F(TfPEDIPEDITest, OnA1366x768ScreenEveryButtonAndTotalIsInView)
{
    using namespace ventanaEnPantallaTest;
    area->resize(kAnchoArea1366, kAltoArea1366);
    QCoreApplication::processEvents();
    Pedido(3);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    // The buttons come from whatever the window shows, while the eight totals and the three
    // closing buttons are asked for by name.
    QList<QWidget*> controles = BotonesMostrados(form);
    for (const char* campo : {"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                              "Subtotal", "BaseImponible", "Impuestos", "TotalRegistro"})
        controles << form->findChild<QWidget*>(QStringLiteral("Edit") + QLatin1String(campo));
    for (const char* boton : {"pbConforme", "pbCancelar", "pbSalir"})
        controles << form->findChild<QWidget*>(QLatin1String(boton));
    // Eleven of the controles are added by name, so more than 20 means at least ten buttons were
    // found. Otherwise an empty search would let the visibility check pass with little to look at.
    EXPECT_GT(controles.size(), 20);
    EXPECT_EQ(NoCabe(form), QString());
    const QStringList fuera = NoVisibles(controles, *area);
    EXPECT_TRUE(fuera.isEmpty()) << fuera.join(QStringLiteral("\n")).toStdString();
}

TEST_F(TfPEDIPEDITest, TheMenuOpensOnTheLastOrderAndANewOneTakesItsNumberAndChecks)
{
    // The gap between 3 and 5 is deliberate: the new order takes the highest number plus one, 6,
    // and does not fill in 4.
    Pedido(3);
    Pedido(5);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Pedidos de Cliente");
    EXPECT_EQ(Campo(form->Table1, "NumeroRegistro"), "5");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "NumeroRegistro"), "6");
    EXPECT_EQ(Campo(form->Table1, "Estado"), "Pendiente");
    // The messages gathered so far are dropped, so the comparison after the next step sees only
    // what that step showed. In the expected texts "A:" marks a notice and "C:" a question.
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe asignar el Código del Cliente!"});
    // A reference of the customer's used before warns, and the order is saved.
    Sql("UPDATE PEDIDO SET SuPedido = 'O''Brien' WHERE NumeroRegistro = 3");
    // The refused save left the order in insert with its number, so the same record is completed
    // here and ends up saved as 6.
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(1); // the customer's, as leaving its code gives it
    // The apostrophe matters: the search for earlier orders with the same reference has to find
    // the stored O'Brien and not break on the quote.
    form->Table1->FieldByName("SuPedido")->SetAsString("O'Brien");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:Ya existen pedidos de este cliente con el mismo nº de Su Pedido!"});
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, SuPedido, Estado FROM PEDIDO WHERE NumeroRegistro = 6"),
              "6|O'Brien|Pendiente");
}

// Leaving the key empty has two outcomes. Without series the new order is dropped and the table
// goes back to browse. With series the field asks for a series code, and an empty one is refused
// while the insert stays open for another try.
TEST_F(TfPEDIPEDITest, AnEmptyKeyAsksForTheSeriesOrDropsTheNewOrder)
{
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("NumeroRegistro")->Clear();
    // The field and its edit box are both emptied because the exit handler is called directly,
    // with no typing that would bring one in line with the other.
    form->EditNumeroRegistro->setText(QString());
    form->CampoClaveExit(form->EditNumeroRegistro);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    Sql("UPDATE PARAPEDI SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (12, 6, '3')");
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->LabelNumeroRegistro->text(), "Serie");
    Limpiar();
    form->EditNumeroRegistro->setText(QString());
    form->CampoClaveExit(form->EditNumeroRegistro);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe la Serie !"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->FieldByName("NumeroRegistro")->SetAsInteger(12);
    form->CampoClaveExit(form->EditNumeroRegistro);
    // Series 12 with six digits gives the code followed by a counter that fills the remaining four
    // places, so its first order is 120001. The series' payment form, 3, is kept in the window for
    // the order.
    EXPECT_EQ(Campo(form->Table1, "NumeroRegistro"), "120001");
    EXPECT_EQ(form->FormaPagoSerie, 3);
    form->pbCancelarClick();
}

TEST_F(TfPEDIPEDITest, OnlyADeliveryAddressNumberedOneIsCopied)
{
    // The only delivery address is numbered 2, so leaving the customer code copies no address and
    // the order takes the customer's own name.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES (7, 'Envio', '2', 'Almacén')");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    EXPECT_EQ(Campo(form->Table1, "CodigoDireccionEnvio"), "");
    EXPECT_EQ(Campo(form->Table1, "Nombre"), "Cliente 7");
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES (7, 'Envio', '1', 'Nave')");
    // The same customer is left a second time, now with an address numbered 1. Its code and name
    // have to replace what the first exit put there.
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    EXPECT_EQ(Campo(form->Table1, "CodigoDireccionEnvio"), "1");
    EXPECT_EQ(Campo(form->Table1, "Nombre"), "Nave");
    form->pbCancelarClick();
}

TEST_F(TfPEDIPEDITest, LinesArePricedInCascadeAndRoundedToTheCurrency)
{
    // The first line is 100 less 10% and then 10% of the rest, 81, where adding the discounts
    // would give 80. The second is 3 at 0.333, that is 0.999, rounded to 1.
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "1"}});
    Grabar(form);
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "3"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Importe, Estado FROM LPEDIDO WHERE NumeroRegistro = ? "
                       "ORDER BY Linea",
                       {pedido}),
              "1|A|1|81|Pendiente\n2|B|3|1|Pendiente");
    // A line from an offer keeps its price when its quantity changes.
    LineaPedido(pedido, 3, "A", 1, 70, 25, 3);
    // The offer line was written behind the window, so the lines are read again before it can be
    // reached. It is the third row, index 2.
    form->Table2->Refresh();
    form->Rejilla->setCurrentIndex(form->Rejilla->model()->index(2, Columna(form, "Cantidad")));
    QCoreApplication::processEvents();
    ASSERT_EQ(Campo(form->Table2, "Linea"), "3");
    // Several answers are queued so that any question asked while the line changes is met with a
    // yes. The price still has to stay.
    Responder({"SI", "SI", "SI", "SI"});
    form->Table2->Edit();
    IrAColumna(form, "Cantidad");
    form->Table2->FieldByName("Cantidad")->SetAsFloat(2);
    IrAColumna(form, "Observaciones");
    Grabar(form);
    // At the agreed 70 two units make 140. Pricing the line afresh from the tariff would have
    // brought back 100 with its discounts.
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = 3", {pedido}),
              "70|140");
}

// The customer's agreement gives the article its price and three
// discounts, each apart from the others; the second one typed afterwards
// prices the line again.
TEST_F(TfPEDIPEDITest, TheCustomersDiscountsPriceALineAndATypedSecondDiscountRepricesIt)
{
    // D gets no tariff, so its price of 40 can only come from the customer's agreement.
    ArticuloPrecios(QStringLiteral("D"), 1, 1);
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, PrecioVenta, DtoLinea1, DtoLinea2, DtoLinea3) "
        "VALUES (7, 'D', 40, 15, 6, 2.5)");
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    Teclear(form, {{"CodigoArticulo", "D"}, {"Cantidad", "3"}});
    // 3 x 40 less 15%, 6% and 2.5% in cascade.
    EXPECT_EQ(Campo(form->Table2, "Importe"), "93,48");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Precio, Dto1, Dto2, Dto3, Importe FROM LPEDIDO WHERE NumeroRegistro = ?", {pedido}),
              "40|15|6|2,5|93,48");
    // Only the second discount changes: 120 less 15%, 4% and 2.5%.
    form->Table2->Refresh();
    // Reading the lines again may move the cursor, so the line is found by order and line number
    // before it is edited.
    ASSERT_TRUE(form->Table2->FindKey({pedido, 1}));
    form->Table2->Edit();
    IrAColumna(form, "Dto2");
    form->Table2->FieldByName("Dto2")->SetAsFloat(4);
    IrAColumna(form, "Observaciones");
    // From 102 the new 4% gives 97.92 and the last 2.5% gives 95.472, stored as 95.47. The price
    // and the other two discounts must come through unchanged, which the query below confirms.
    EXPECT_EQ(Campo(form->Table2, "Importe"), "95,47");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Precio, Dto1, Dto2, Dto3, Importe FROM LPEDIDO WHERE NumeroRegistro = ?", {pedido}),
              "40|15|4|2,5|95,47");
}

TEST_F(TfPEDIPEDITest, LineChecksRefuseWrongDatesStatesAndCancellingAServedLine)
{
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    // With three days in transit, goods due at the customer's on Monday 22 have to leave on Friday
    // 19. These are calendar days: three working days would give Wednesday 17.
    Sql("UPDATE CLIENTE SET DiasTransito = 3 WHERE Codigo = 7");
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "1"}});
    Limpiar();
    IrAColumna(form, "FechaEntregaJIT");
    form->Table2->FieldByName("FechaEntregaJIT")->SetAsDateTime(F(2026, 6, 22)); // a Monday
    // Stepping into the delivery date is what leaves the just-in-time date, and leaving that cell
    // works out the delivery date.
    IrAColumna(form, "FechaEntrega");
    EXPECT_EQ(form->Table2->FieldByName("FechaEntrega")->AsDateTime().date(), QDate(2026, 6, 19));
    form->Table2->FieldByName("FechaEntrega")->SetAsDateTime(F(2026, 6, 14));
    Limpiar();
    // The check is called directly to read its result as well as its message. The messages were
    // emptied just before, because the cell moves above may have shown the same notice.
    EXPECT_FALSE(form->ValidarLinea(QStringLiteral("FechaEntrega")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha de Entrega no puede ser menor que la Fecha del Pedido!"});
    form->Table2->FieldByName("FechaEntrega")->SetAsDateTime(F(2026, 6, 19));
    // The state is compared with its exact capitals: "anulado" is refused here, while "Anulado"
    // below gets as far as the check on served lines.
    form->Table2->FieldByName("Estado")->SetAsString("anulado");
    IrAColumna(form, "Estado");
    Limpiar();
    EXPECT_FALSE(form->ValidarLinea(QStringLiteral("Estado")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"anulado\" de la columna \"Estado\" no es correcto !"});
    form->Table2->FieldByName("Estado")->SetAsString("Pendiente");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ?", {pedido}), "1");
    // A served line cannot be cancelled.
    Albaran(1, pedido, 1, 1);
    form->Table2->Refresh();
    Responder({"SI", "SI", "SI", "SI"});
    form->Table2->Edit();
    form->Table2->FieldByName("Estado")->SetAsString("Anulado");
    IrAColumna(form, "Estado");
    Limpiar();
    EXPECT_FALSE(form->ValidarLinea(QStringLiteral("Estado")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No se puede anular un pedido parcial o totalmente servido, introduzca una "
                                       "nueva linea con la cantidad anulada!"});
    form->pbCancelarClick();
}

TEST_F(TfPEDIPEDITest, TheRiskOverTheLimitWarnsInAForeignCurrencyToo)
{
    Sql("DELETE FROM PARAFACT");
    // The limit of 90 lies between the line without VAT, 81, and with it, 98.01, so the warning
    // depends on the tax being counted in the risk.
    Sql("INSERT INTO PARAFACT (IdRegistro, ControlRiesgosCliente, LimiteRiesgoPorDefecto) VALUES (1, 'SI', 90)");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    const QString aviso = "A:¡El riesgo supera el límite establecido para el cliente!";
    for (const double cambio : {1.0, 2.0}) {
        // The order of the earlier pass is removed first. Its 98.01 would count towards the
        // customer's risk and set off the warning at rate 2 whatever the new order came to.
        Sql("DELETE FROM LPEDIDO");
        Sql("DELETE FROM PEDIDO");
        form->Table1->Refresh();
        Tecla(form, Qt::Key_F5);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        // The rate is set after the customer code is left, since that step brings the customer's
        // own currency into the order. At rate 2 an amount not converted back would be 40.50, or
        // about 49 with VAT, and would stay under the limit.
        form->Table1->FieldByName("Cambio")->SetAsFloat(cambio);
        Grabar(form);
        Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "1"}});
        Limpiar();
        Grabar(form);
        // 81 with VAT, 98.01 in the company's currency whatever the order's
        // (at rate 2 the line is 40.50).
        EXPECT_TRUE(Mostrados().contains(aviso)) << cambio << Mostrados().join("/").toStdString();
    }
}

TEST_F(TfPEDIPEDITest, OptimalLotsPriceWholeLotsAsOneAndSplitATotal)
{
    // The agreement's price is 10, and 8 from a quantity of 100. With lots of 50, a quantity of
    // whole lots is priced by the range of one lot, so 100 stays at 10. A quantity of 120 is not a
    // whole number of lots, so it is priced by its full amount and gets 8.
    Sql("UPDATE ARTICULO SET LoteOptimo = 50 WHERE Codigo = 'B'");
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, PrecioVenta, RangosPorLoteOptimo) "
        "VALUES (7, 'B', 10, 'SI')");
    Sql("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
        "HastaCantidad, PrecioVenta) VALUES (7, 'B', 1, ?, ?, 100, 999999, 8)",
        {F(2000, 1, 1), F(2100, 1, 1)});
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    // Declined: the question is not asked again for the article.
    Responder({"NO"});
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "100"}});
    Grabar(form);
    Responder({"NO"});
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "120"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio FROM LPEDIDO WHERE NumeroRegistro = ? ORDER BY Linea", {pedido}),
              "100|10\n120|8");
    // A total of 120 in lots of 50: 100 priced as one lot, and 20.
    Sql("DELETE FROM LPEDIDO");
    form->Table2->Refresh();
    // Here the total is split: 120 gives a line of two whole lots, 100, and one of the remaining
    // 20. The 150 that follows is exactly three lots, so it leaves no remainder and makes a single
    // line.
    form->GenerarLineaRangosLoteOptimo("B", 120);
    form->GenerarLineaRangosLoteOptimo("B", 150);
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio FROM LPEDIDO WHERE NumeroRegistro = ? ORDER BY Linea", {pedido}),
              "100|10\n20|10\n150|10");
    // A lot below one is no lot.
    Sql("UPDATE ARTICULO SET LoteOptimo = 0.5 WHERE Codigo = 'B'");
    // The quantity of 7 goes into one line, numbered 4 after the three made above.
    form->GenerarLineaRangosLoteOptimo("B", 7);
    EXPECT_EQ(Consulta("SELECT Cantidad FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = 4", {pedido}), "7");
}

TEST_F(TfPEDIPEDITest, TheFreightIsPaidFromTheCustomersThreshold)
{
    // The two lines are chosen to meet the threshold exactly: 499.99 leaves the freight as it was,
    // and one cent more makes 500, which already counts as paid.
    Sql("UPDATE CLIENTE SET PortesPagadosDesde = 500 WHERE Codigo = 7");
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('C', 1, 499.99)");
    ArticuloPrecios(QStringLiteral("C"), 1, 1);
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    // The freight amount is written after the order is saved, and the header is read again so that
    // later saves of lines start from the 12 and not from an older copy.
    Sql("UPDATE PEDIDO SET ImportePortes = 12 WHERE NumeroRegistro = ?", {pedido});
    form->Table1->Refresh();
    Teclear(form, {{"CodigoArticulo", "C"}, {"Cantidad", "1"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT TipoPortes, ImportePortes FROM PEDIDO WHERE NumeroRegistro = ?", {pedido}),
              "Debidos|12");
    // The new tariff applies to the second line only. The first is already stored at 499.99 and
    // keeps its price, so the total is 500.00.
    Sql("UPDATE TARIFA SET Precio = 0.01 WHERE CodigoArticulo = 'C'");
    Teclear(form, {{"CodigoArticulo", "C"}, {"Cantidad", "1"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT TipoPortes, ImportePortes FROM PEDIDO WHERE NumeroRegistro = ?", {pedido}),
              "Pagados|0");
}

TEST_F(TfPEDIPEDITest, ServedLinesAndOrdersStayAndAnOfferLineComesBack)
{
    Oferta(25);
    LineaOferta(25, 3, 70, 21, 0, QStringLiteral("Aceptada"), QStringLiteral("A"));
    Sql("UPDATE OFERTA SET EstadoGlobal = 'Resuelta' WHERE NumeroOferta = 25");
    Pedido(7);
    LineaPedido(7, 1, "A", 10, 1);
    LineaPedido(7, 2, "A", 1, 70, 25, 3);
    Albaran(1, 7, 1, 6);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    // 4 of 10 still to ship: blue; the quantity shows its unit.
    ASSERT_TRUE(form->Table2->FindKey({7, 1}));
    // The expected blue goes through the same colour adjustment as the grid's text, so the
    // comparison holds whatever the adjustment makes of it.
    EXPECT_EQ(form->ColorTextoLinea(*form->Table2), GetBetterColor(QColor(0, 0, 255)));
    Sql("UPDATE ARTICULO SET UnidadMedida = 'kg' WHERE Codigo = 'A'");
    EXPECT_TRUE(form->TextoCantidadLinea(*form->Table2).contains("kg")) << form->TextoCantidadLinea(*form->Table2).toStdString();
    Responder({"SI"});
    // The key is passed as a variable the handler can change, so it is set again before the second
    // deletion.
    int tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().contains("A:¡No puede eliminar una línea parcial o totalmente servida!"));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = 7"), "2");
    ASSERT_TRUE(form->Table2->FindKey({7, 2}));
    Responder({"SI"});
    tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = 7"), "1");
    // Deleting the order line puts the accepted offer line back to offered, and the offer itself,
    // resolved until now, is open again too.
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE NumeroOferta = 25 AND Linea = 3"), "Ofertada");
    EXPECT_EQ(Estado(25), "Ofertada");
    // The served order is not deleted.
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_TRUE(Mostrados().contains(
        "A:No es posible eliminar el pedido Nº: 7 por estar parcial o totalmente servido."));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO WHERE NumeroRegistro = 7"), "1");
    // Without its delivery note it goes with its lines.
    Sql("DELETE FROM LALBARAN");
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO WHERE NumeroRegistro = 7"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = 7"), "0");
}

TEST_F(TfPEDIPEDITest, NewLinesTakeTheNextOrdinaryNumberUpTo8999)
{
    // The next number is the highest ordinary one plus one, here 8. The gap after 2 is not filled,
    // and 9000 is passed over because numbers from there on belong to the eco-tax lines.
    Pedido(1);
    for (int linea : {1, 2, 7, 9000})
        LineaPedido(1, linea, "A", 1, 1);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    form->Table2->Append();
    EXPECT_EQ(Campo(form->Table2, "Linea"), "8");
    EXPECT_EQ(Campo(form->Table2, "Estado"), "Pendiente");
    form->Table2->Cancel();
    LineaPedido(1, 8999, "A", 1, 1);
    form->Table2->Refresh();
    Limpiar();
    // After 8999 the next number would run into the eco-tax range, so the append is stopped by an
    // exception after the notice. A caller cannot count on a new line being there.
    EXPECT_ANY_THROW(form->Table2->Append());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El pedido no admite más líneas!"});
}

TEST_F(TfPEDIPEDITest, TwoConnectionsNumberingOrdersAtOnceGetDistinctNumbers)
{
    constexpr int kPropios = 4, kOtros = 12;
    std::atomic<int> fallos{0};
    // Another station numbers its orders as the highest plus one, taking the
    // next number when its insert finds the number taken.
    std::thread otra([&fallos, config = srv->Config(), base = TMDPedidos::Conexion()->LogicalDatabase()] {
        fw::db::TDbConnection c(config, base);
        if (!c.Open()) {
            ++fallos;
            return;
        }
        for (int i = 0; i < kOtros; ++i) {
            bool grabado = false;
            for (int intento = 0; intento < 20 && !grabado; ++intento) {
                // MAX gives null on an empty table, which reads as 0, so numbering starts at 1.
                // Between this read and the insert the window may take the same number. The insert
                // then fails, and the next turn reads the maximum again.
                int numero = 1;
                c.ReadRows(QStringLiteral("SELECT MAX(NumeroRegistro) FROM PEDIDO"), {}, 1,
                           [&](const QVariant* v) { numero = v[0].toInt() + 1; });
                grabado = c.Exec(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, SuPedido, "
                                                "Estado) VALUES (?, 7, 'OTRA', 'Pendiente')"),
                                 {numero})
                              .Ok();
            }
            if (!grabado)
                ++fallos;
        }
    });
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    for (int i = 0; i < kPropios; ++i) {
        Tecla(form, Qt::Key_F5);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        Grabar(form);
        // Back in browse means the save went through. The window has to get over a number taken
        // meanwhile by the other connection without leaving the order in insert.
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Mostrados().join("/").toStdString();
    }
    // The thread must be finished before the counts are read, and before the failure count it
    // refers to goes out of scope.
    otra.join();
    EXPECT_EQ(fallos.load(), 0);
    // The two figures agree only if no number was used twice: 4 orders from the window and 12 from
    // the thread make "16|16".
    EXPECT_EQ(Consulta("SELECT COUNT(*), COUNT(DISTINCT NumeroRegistro) FROM PEDIDO"),
              QStringLiteral("%1|%1").arg(kPropios + kOtros));
    // Comparing null with a text yields neither true nor false in SQL, so orders without a
    // reference have to be asked for separately.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO WHERE SuPedido IS NULL OR SuPedido <> 'OTRA'"),
              QString::number(kPropios));
}

TEST_F(TfPEDIPEDITest, PendingQuantitiesAreReadAPageAtATimeAndAgainOnlyAfterAChange)
{
    constexpr int kLineas = 120;
    Pedido(1);
    for (int l = 1; l <= kLineas; ++l)
        LineaPedido(1, l, l % 2 ? "A" : "B", 10, 1);
    Albaran(1, 1, 1, 6); // 4 of 10 left
    Albaran(2, 1, 77, 10); // all shipped
    Albaran(3, 1, 120, 12); // more than ordered
    Sql("UPDATE LPEDIDO SET Estado = 'Terminado' WHERE Linea = 3");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    // Opening and refreshing may already have read some quantities. Forgetting them makes the
    // count start from nothing.
    form->OlvidarDatosRejilla();
    const auto recorrer = [&] {
        QHash<int, double> r;
        for (form->Table2->First(); !form->Table2->Eof(); form->Table2->Next())
            r.insert(form->Table2->FieldByName("Linea")->AsInteger(),
                     form->Table2->FieldByName("PendienteEnviarLinea")->AsFloat());
        return r;
    };
    // The counter is never reset, so the test compares differences from this point.
    const int antes = form->LecturasPendientes();
    const QHash<int, double> vistos = recorrer();
    // One statement per page of 50 lines, each line as the per-line rule says.
    EXPECT_EQ(form->LecturasPendientes() - antes, 3);
    ASSERT_EQ(vistos.size(), kLineas);
    for (int l : {1, 2, 3, 77, 120})
        EXPECT_EQ(vistos.value(l),
                  fw::funciones::fnTalven_CantidadPteEnviarPedido(*TMDPedidos::Conexion(), 1, l))
            << "línea " << l;
    EXPECT_EQ(vistos.value(1), 4);
    EXPECT_EQ(vistos.value(2), 10);
    EXPECT_EQ(vistos.value(3), 0);
    EXPECT_EQ(vistos.value(77), 0);
    // Walking and painting again reads nothing.
    form->Rejilla->grab();
    recorrer();
    EXPECT_EQ(form->LecturasPendientes() - antes, 3);
    // A delivery note made elsewhere shows once the lines are read again.
    Albaran(4, 1, 2, 3);
    form->Table2->Refresh();
    EXPECT_EQ(recorrer().value(2), 7);
    EXPECT_EQ(form->LecturasPendientes() - antes, 6);
}

TEST_F(TfPEDIPEDITest, TheVersionListOffersTheArticlesVersionThenItsOthers)
{
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"));
    // The other versions are stored one to a line and may repeat the article's own. V2 is put
    // first and its repetition left out, so the list is V2, V1.
    Sql("UPDATE ARTICULO SET Version = 'V2', OtrasVersiones = ? WHERE Codigo = 'A'", {QStringLiteral("V1\r\nV2")});
    Sql("UPDATE ARTICULO SET Version = NULL, OtrasVersiones = 'X' WHERE Codigo = 'B'");
    Pedido(1);
    LineaPedido(1, 1, "A", 1, 1);
    LineaPedido(1, 2, "B", 1, 1);
    LineaPedido(1, 3, "NADA", 1, 1);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    // The "?" tells a grid without a version column from a column whose list is empty, which is
    // the right result for the unknown article below.
    const auto lista = [&] {
        for (const fw::ui::TColumn& c : form->Rejilla->Columns())
            if (c.FieldName == "Version")
                return c.PickList;
        return QStringList{"?"};
    };
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(lista(), (QStringList{"V2", "V1"}));
    // An article without a version of its own lets a line keep none.
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    EXPECT_EQ(lista(), (QStringList{"", "X"}));
    ASSERT_TRUE(form->Table2->FindKey({1, 3}));
    EXPECT_EQ(lista(), QStringList());
    // Typing the article changes the list at once.
    form->Table2->Edit();
    form->Table2->FieldByName("CodigoArticulo")->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(lista(), (QStringList{"V2", "V1"}));
    form->pbCancelar->click();
}

TEST_F(TfPEDIPEDITest, TheDocumentsButtonTellsWhetherTheOrderHasAttachments)
{
    Pedido(1);
    Pedido(2);
    // Attachments are tied to an order by table name and by its number kept as text, so '2' marks
    // order 2.
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES ('PEDIDO', '2', 'Plano', 'PDF')");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    // Moving to another order is enough to update the button. The calls go 2, 1, 2 so that the
    // mark is seen both to go off and to come back.
    const auto marcado = [&](int Numero) {
        EXPECT_TRUE(form->Table1->FindKey({Numero}));
        return form->pbDocumentacionElectronica->property("TieneDocumentos").toBool();
    };
    EXPECT_TRUE(marcado(2));
    EXPECT_FALSE(marcado(1));
    EXPECT_TRUE(marcado(2));
}

TEST_F(TfPEDIPEDITest, SavingAnEcoLineOnlyRefreshesTheHeader)
{
    Pedido(1);
    LineaPedido(1, 1, "A", 1, 70);
    LineaPedido(1, 9000, "A", 1, 1);
    // The weight of 99 and the state XX are values no calculation would give for this order, so
    // finding them untouched shows that none was made.
    Sql("UPDATE PEDIDO SET PesoNeto = 99, Estado = 'XX' WHERE NumeroRegistro = 1");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    const auto guardar = [&](int Linea) {
        // A fatal check inside a lambda leaves only the lambda, so the test goes on to its
        // comparisons even when the line was not found.
        ASSERT_TRUE(form->Table2->FindKey({1, Linea}));
        form->Table2->Edit();
        form->Table2->FieldByName("Observaciones")->SetAsString(QStringLiteral("nota"));
        Grabar(form);
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse) << Mostrados().join("/").toStdString();
    };
    // No freight, weight or state is worked out for an eco line.
    guardar(9000);
    EXPECT_EQ(Consulta("SELECT PesoNeto, Estado FROM PEDIDO WHERE NumeroRegistro = 1"), "99|XX");
    EXPECT_EQ(Campo(form->Table1, "Estado"), "XX");
    // An ordinary line does.
    guardar(1);
    EXPECT_NE(Consulta("SELECT PesoNeto, Estado FROM PEDIDO WHERE NumeroRegistro = 1"), "99|XX");
}

TEST_F(TfPEDIPEDITest, ADateChangeAnsweredYesThenNoKeepsThePrices)
{
    Pedido(1);
    LineaPedido(1, 1, "A", 1, 70);
    Sql("UPDATE LPEDIDO SET Estado = 'Terminado'");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table1->Edit();
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 20));
    // The first answer accepts the recalculation and the second refuses it once the window tells
    // that there are finished lines. The rest are spare, for any later question.
    Responder({"SI", "NO", "SI", "SI"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:Existen líneas de pedido en estado \"Terminado\". ¿Desea que se recalculen "
                                     "los datos de todas formas?"))
        << Mostrados().join("/").toStdString();
    // The date is cut off, as only price and amount matter here. Recalculated, the line would show
    // the tariff's 100 and not 70.
    EXPECT_EQ(Consulta("SELECT Precio, Importe, Fecha FROM LPEDIDO WHERE NumeroRegistro = 1").section('|', 0, 1),
              "70|70");
    // The request to recalculate must not outlive this save, or the next one would act on an
    // answer the user took back.
    EXPECT_EQ(form->ForzadoRecalculoLineasPedido, "");
}

// The footer's "Stocks" page: the current line's article as the warehouse
// words its figures, what the line shipped in the quantity mask; nothing
// for a line without article, with the page hidden or the grid zoomed.
TEST_F(TfPEDIPEDITest, TheStocksPageShowsTheLinesArticleFigures)
{
    // The figures come from separate rows: 10 in stock, 5 ordered less 2 shipped makes 3 to send,
    // and a pending purchase order of 4 is still to come in. The shipped 2 has no unit, but its
    // mask leaves a trailing space.
    Pedido(1);
    LineaPedido(1, 1, "B", 5, 1);
    LineaPedido(1, 2, "", 0, 0);
    Albaran(50, 1, 1, 2);
    Existencias(1, QStringLiteral("B"), 10);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado) VALUES (70, 1, 'B', 4, "
        "'Pendiente')");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    const auto cajas = [&] {
        return QStringList{form->EditDisponible->text(), form->EditPteEnviar->text(), form->EditPteRecibir->text(),
                           form->EditEnviada->text()};
    };
    const QStringList vacias{"", "", "", ""};
    const QStringList figuras{"10 kg", "3 kg", "4 kg", "2 "};
    // The line is already the current one, but the page is still hidden, so the boxes must be
    // empty until it is shown.
    EXPECT_EQ(cajas(), vacias);
    form->PageControl1->setCurrentWidget(form->TabSheetStocks);
    QCoreApplication::processEvents();
    EXPECT_EQ(cajas(), figuras) << Lista(Mostrados());
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    EXPECT_EQ(cajas(), vacias);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(cajas(), figuras);
    // The first click zooms the grid and empties the boxes. The second undoes it, and the figures
    // have to come back without moving to another line.
    form->pbGrid_Zoom->click();
    EXPECT_EQ(cajas(), vacias);
    form->pbGrid_Zoom->click();
    EXPECT_EQ(cajas(), figuras);
}

// The address list holds the delivery addresses of the order shown's
// customer, read again when the field is entered.
TEST_F(TfPEDIPEDITest, TheAddressListHoldsTheShownCustomersDeliveryAddresses)
{
    Cliente(8, QStringLiteral("Normal"));
    // The rows include an invoicing address of customer 7 and a delivery address of customer 8, so
    // a list filtered only by customer or only by type would show one too many.
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Direccion) VALUES "
        "(7, 'Envio', '1', 'Nave', 'C/ Uno'), (7, 'Envio', '2', 'Almacén', 'C/ Dos'), "
        "(7, 'Factura', '3', 'Oficina', 'C/ Tres'), (8, 'Envio', '9', 'Puerto', 'C/ Nueve')");
    Pedido(1, 7);
    Pedido(2, 8);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    const auto lista = [&] {
        QStringList r;
        // Codes are trimmed and the blank entry removed so that only real addresses count. They
        // are then sorted as text, which puts "10" before "9" in the last comparison.
        for (int i = 0; i < form->EditCodigoDireccion->count(); ++i)
            r << form->EditCodigoDireccion->itemData(i).toString().trimmed();
        r.removeAll(QString());
        r.sort();
        return r;
    };
    ASSERT_TRUE(form->Table1->FindKey({1}));
    EXPECT_EQ(lista(), (QStringList{"1", "2"}));
    ASSERT_TRUE(form->Table1->FindKey({2}));
    EXPECT_EQ(lista(), QStringList{"9"});
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Direccion) VALUES "
        "(8, 'Envio', '10', 'Muelle', 'C/ Diez')");
    // The event is sent by hand so the test does not depend on the window really holding the
    // focus. Until then the list knows nothing of the address just inserted.
    QFocusEvent entrada(QEvent::FocusIn);
    QCoreApplication::sendEvent(form->EditCodigoDireccion, &entrada);
    EXPECT_EQ(lista(), (QStringList{"10", "9"}));
}

// The eco-tax lines after each line saved or deleted: one per eco article
// (the quantities of its articles summed), numbered from 9000 afresh,
// priced from its highest tariff (none: 0); a customer from abroad keeps
// the ones there are.
TEST_F(TfPEDIPEDITest, EcoLinesAreRebuiltAfterEachLineSavedOrDeleted)
{
    Parafact(QStringLiteral("SI"));
    for (const char* a : {"C", "E1", "E2"})
        ArticuloPrecios(QString::fromLatin1(a), 1, 1);
    // E1 has tariffs of 1.5 and 2 and must take the higher. E2 has none, so its line is written at
    // price 0 and not left out. A and B share E1, which makes their quantities add up.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('E1', 1, 1.5), ('E1', 2, 2)");
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES ('A', 'E1'), ('B', 'E1'), ('C', 'E2')");
    auto* form = NuevoPedido();
    ASSERT_TRUE(form);
    const int pedido = form->NumeroRegistroActual();
    // A leftover eco line for an article none of the lines calls for. The first rebuild must
    // remove it, and numbering must restart at 9000 instead of going on from 9007.
    LineaPedido(pedido, 9007, "E9", 1, 1);
    const auto eco = [&] {
        return Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe FROM LPEDIDO WHERE NumeroRegistro = ? "
                        "AND Linea >= 9000 ORDER BY Linea",
                        {pedido});
    };
    const auto borrar = [&](int Linea) {
        // The rebuild writes lines that the table may not hold yet, so the lines are read again
        // before the one to delete is looked for.
        form->Table2->Refresh();
        ASSERT_TRUE(form->Table2->FindKey({pedido, Linea}));
        Responder({"SI"});
        int tecla = Qt::Key_Delete;
        form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    };
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    Grabar(form);
    EXPECT_EQ(eco(), "9000|E1|2|2|4") << Lista(Mostrados());
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "3"}});
    Grabar(form);
    Teclear(form, {{"CodigoArticulo", "C"}, {"Cantidad", "1"}});
    Grabar(form);
    EXPECT_EQ(eco(), "9000|E1|5|2|10\n9001|E2|1|0|0");
    borrar(1);
    EXPECT_EQ(eco(), "9000|E1|3|2|6\n9001|E2|1|0|0");
    Sql("UPDATE CLIENTE SET Origen = 'Extranjero' WHERE Codigo = 7");
    borrar(3);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = 3", {pedido}), "0");
    EXPECT_EQ(eco(), "9000|E1|3|2|6\n9001|E2|1|0|0");
}

// "PEDIDOS.TXT": the orders written through the save dialog and read back
// through the open dialog, their lines keeping their prices.
TEST_F(TfPEDIPEDITest, OrdersGoToPedidosTxtAndComeBackWithTheirPrices)
{
    // The prices of 70, 0.5 and 65 all differ from the tariffs, so an import that priced the lines
    // again would show at once in the comparison.
    Pedido(1);
    LineaPedido(1, 1, "A", 2, 70);
    LineaPedido(1, 2, "B", 3, 0.5);
    Pedido(2);
    LineaPedido(2, 1, "A", 1, 65);
    const QString lineas = QStringLiteral("SELECT NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe "
                                          "FROM LPEDIDO ORDER BY NumeroRegistro, Linea");
    const QString antes = Consulta(lineas);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fichero = dir.filePath(QStringLiteral("PEDIDOS.TXT"));
    QString propuesto;
    // The name comes in as the window's proposal and goes out as the user's choice, so it is kept
    // for checking before being replaced with the temporary path.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& A, int&) {
        propuesto = A;
        A = fichero;
        return true;
    };
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString&, QString& A) {
        A = fichero;
        return true;
    };
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"SI"});
    form->pbExportar->click();
    EXPECT_EQ(propuesto, "PEDIDOS.TXT");
    ASSERT_TRUE(QFile::exists(fichero)) << Lista(Mostrados());
    // The orders are emptied from the database so that the import has to create them from the file
    // alone.
    Sql("DELETE FROM LPEDIDO");
    Sql("DELETE FROM PEDIDO");
    form->Table1->Refresh();
    Limpiar();
    Responder({"SI"});
    form->pbImportar->click();
    EXPECT_EQ(Consulta(lineas), antes) << Lista(Mostrados());
}

// The offer import, with the dialog played by a responder.
class TfPEDIPEDIImportacionTest : public TfPEDIPEDITest {
protected:
    void SetUp() override
    {
        TfPEDIPEDITest::SetUp();
        if (IsSkipped())
            return;
        Oferta(30);
        LineaOferta(30, 1, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 2);
        LineaOferta(30, 2, 50, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"), 1);
        Sql("UPDATE OFERTA SET ImportePortes = 33, PesoNeto = 7, SuReferencia = 'REF' WHERE NumeroOferta = 30");
        Oferta(31);
        LineaOferta(31, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
    }
    // Plays the dialog: Marcar run on it, then "&Conforme" (or cancel).
    void Dialogo(std::function<void(TfPEDIIOFE&)> Marcar, bool Conforme = true)
    {
        // The action is copied into the responder, which stays in force for every later import
        // until it is replaced or the tear-down clears it. One call can therefore serve two
        // imports in a row.
        TfPEDIIOFE::SetResponder([Marcar, Conforme](TfPEDIIOFE& D) {
            Marcar(D);
            return Conforme ? int(TDialogoComun::mrOk) : int(TDialogoComun::mrCancel);
        });
    }
    // The lines of all orders are listed, not just those of one, so an order created by mistake
    // would show in the comparison.
    QString OrdenLineas()
    {
        return Consulta("SELECT NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta FROM LPEDIDO "
                        "ORDER BY NumeroRegistro, Linea");
    }
};

TEST_F(TfPEDIPEDIImportacionTest, CancellingCreatesNothing)
{
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    // The offer is marked before cancelling, so the test shows that the marks alone change neither
    // orders nor offers.
    Dialogo([](TfPEDIIOFE& D) { D.MarcarOferta(30); }, false);
    Responder({"SI"});
    form->pbImportar2_OfertaClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE NumeroOferta = 30 ORDER BY Linea"), "Ofertada\nOfertada");
}

TEST_F(TfPEDIPEDIImportacionTest, AWholeOfferKeepsItsFreightAndALoweredQuantityStaysOffered)
{
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    Dialogo([](TfPEDIIOFE& D) { D.MarcarOferta(30); });
    Responder({"SI"});
    form->pbImportar2_OfertaClick();
    EXPECT_EQ(OrdenLineas(), "1|1|A|2|30|1\n1|2|B|1|30|2") << Mostrados().join("/").toStdString();
    // Taking the whole offer brings its reference, freight and weight into the new order's header.
    EXPECT_EQ(Consulta("SELECT SuPedido, ImportePortes, PesoNeto FROM PEDIDO WHERE NumeroRegistro = 1"), "REF|33|7");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE NumeroOferta = 30 ORDER BY Linea"), "Aceptada\nAceptada");
    // Offer 31 with a lower quantity, into the order shown, a line denied.
    LineaOferta(31, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"), 1);
    Sql("UPDATE LOFERTA SET Cantidad = 5 WHERE NumeroOferta = 31 AND Linea = 1");
    Dialogo([](TfPEDIIOFE& D) {
        D.MarcarOferta(31);
        D.CambiarCantidad(31, 1, 2);
        EXPECT_FALSE(D.CambiarEstado(31, 2, "denegada"));
        EXPECT_TRUE(D.CambiarEstado(31, 2, "Denegada"));
    });
    Responder({"NO"});
    form->pbImportar2_OfertaClick();
    EXPECT_EQ(OrdenLineas(), "1|1|A|2|30|1\n1|2|B|1|30|2\n1|3|A|2|31|1");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE NumeroOferta = 31 ORDER BY Linea"), "Ofertada\nDenegada");
}

TEST_F(TfPEDIPEDIImportacionTest, TwoOffersMakeOneOrderFromTheLowerAndAFailureLeavesNothing)
{
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    // A line whose article is unknown and not created fails: nothing stays.
    Sql("UPDATE LOFERTA SET CodigoArticulo = 'ZZ' WHERE NumeroOferta = 31");
    Dialogo([](TfPEDIIOFE& D) {
        D.MarcarOferta(31);
        D.MarcarOferta(30);
    });
    // The yes asks for a new order and the no refuses to create article ZZ, which makes the import
    // fail.
    Responder({"SI", "NO"});
    form->pbImportar2_OfertaClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA ORDER BY NumeroOferta, Linea"), "Ofertada\nOfertada\nOfertada");
    Sql("UPDATE LOFERTA SET CodigoArticulo = 'A' WHERE NumeroOferta = 31");
    Responder({"SI"});
    form->pbImportar2_OfertaClick();
    // The offers were marked 31 first, yet the lines of 30 come first and the header carries its
    // reference: the lower number decides, not the order of marking.
    EXPECT_EQ(OrdenLineas(), "1|1|A|2|30|1\n1|2|B|1|30|2\n1|3|A|1|31|1");
    EXPECT_EQ(Consulta("SELECT SuPedido FROM PEDIDO"), "REF");
}

TEST_F(TfPEDIPEDIImportacionTest, TheEcoLinesAreRebuiltOnceForTheWholeImport)
{
    Parafact(QStringLiteral("SI"));
    ArticuloPrecios(QStringLiteral("E1"), 1, 1);
    for (const char* a : {"A", "B"})
        Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES (?, 'E1')", {QString::fromLatin1(a)});
    // Every eco line written is counted.
    Sql("CREATE TABLE FW_PRUEBA_ECO (Linea INTEGER)");
    // PostgreSQL needs a separate function for a trigger to run, while the other engine takes the
    // condition and the statements in the trigger itself. Both count the same rows.
    if (fwtest::UsingPostgres()) {
        Sql("CREATE FUNCTION fw_prueba_eco() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Linea >= 9000 THEN INSERT INTO FW_PRUEBA_ECO VALUES (NEW.Linea); END IF; RETURN NEW; END $$");
        Sql("CREATE TRIGGER fw_prueba_eco BEFORE INSERT ON LPEDIDO FOR EACH ROW EXECUTE FUNCTION fw_prueba_eco()");
    } else {
        Sql("CREATE TRIGGER fw_prueba_eco BEFORE INSERT ON LPEDIDO WHEN NEW.Linea >= 9000 "
            "BEGIN INSERT INTO FW_PRUEBA_ECO VALUES (NEW.Linea); END");
    }
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    Dialogo([](TfPEDIIOFE& D) {
        D.MarcarOferta(30);
        D.MarcarOferta(31);
    });
    Responder({"SI"});
    form->pbImportar2_OfertaClick();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE Linea < 9000"), "3") << Mostrados().join("/").toStdString();
    // The single eco line adds up both offers: 2 of A and 1 of B from offer 30, and 1 of A from
    // 31, make 4.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LPEDIDO WHERE Linea >= 9000"), "9000|E1|4");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FW_PRUEBA_ECO"), "1");
}

} // namespace tfPEDIPEDITest
