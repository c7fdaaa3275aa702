// The offer window's follow-up of accepted offers, driven through the window
// the program registers: lines made a customer order and work orders, a
// line's route made a production route or a work-order template, route
// changes followed in production, and an offer duplicated or revised.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "production/TMDFabricacion.h"
#include "production/TMDProduccion.h"
#include "sales/ConversionOfertas.h"
#include "sales/PanelRutaAuxiliar.h"
#include "sales/TMDPedidos.h"
#include "sales/TfOCLIOFER.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEPROG.h"
#include "tools/ServiciosHerramientas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace conversionOfertasTest {

using fw::dataset::TDataSetState;

class ConversionOfertasTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDProduccion::CrearMDProduccion(inic.get());
        TMDFabricacion::CrearMDFabricacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI', TipoPrecioRutasAuxiliares = 'Standard'"));
        // The production parameters are replaced by a single known row, so the launch of work
        // orders does not depend on what the table held before.
        Sql("DELETE FROM PARAPROD");
        Sql("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, UnidadTiempo, OperacionCronometrada, "
            "OperacionPERT, DescuentoManual, TipoLanzamiento) VALUES (1, 10, 'Horas', 'NO', 'P1', 'NO', "
            "'Nivel Inmediato')");
        Sql("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('TOR', 'Torno', 30)");
        Oferta(7);
        LineaOferta(7, 1, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 2);
        LineaOferta(7, 2, 50, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
        LineaOferta(7, 3, 10, 21, 0, QStringLiteral("Ofertada"), QString(), 1);
        // The condition names only the line, which is enough while offer 7 is the only one in the
        // table.
        Sql("UPDATE LOFERTA SET Descripcion = 'Texto libre' WHERE Linea = 3");
        // Line 1's route: an internal and an external operation, a
        // component that is not an article yet.
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Descripcion) VALUES "
            "('7/1', 'A', 'R1', 'Ruta de la oferta')");
        // Both operations get the same price, 12.5, so that the difference after the conversion
        // can come only from their type.
        Operacion("7/1", 10, "Interna", 12.5);
        Operacion("7/1", 20, "Externa", 12.5);
        Componente("7/1", 10, "X1", 3);
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        CerrarArea({"TfOCLIOFER", "TfPRODLDOF", "TfFABRORDP"});
        // The modules are deleted in the reverse of the order SetUp created them in, and after the
        // windows have been closed.
        delete MDFabricacion;
        delete MDProduccion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Adds an operation to route R1 of article A, with process TOR. Documento is "offer/line", the
    // key that ties the route tables to an offer line. The arguments come in another order than
    // the columns, so the value list below must follow the SQL and not the signature.
    void Operacion(const QString& Documento, int Numero, const QString& Tipo, double Precio,
                   const QString& Unidad = QStringLiteral("Horas"), double Prep = 1, double Ejec = 2)
    {
        Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
            "TiempoPreparacionPrev, TiempoEjecucionPrev, Precio, UnidadTiempo, CodigoProceso, OperacionCronometrada, "
            "OperacionPERT) VALUES (?, 'A', 'R1', ?, ?, ?, ?, ?, ?, 'TOR', 'NO', 'P1')",
            {Documento, Numero, Tipo, Prep, Ejec, Precio, Unidad});
    }
    // Adds a component hung from operation 10. The stored amount is fixed at 37.5, which is 3
    // units at 10 plus a 25 % margin; it does not follow other quantities, prices or margins
    // passed in.
    void Componente(const QString& Documento, int Secuencia, const QString& Codigo, double Cantidad,
                    double Precio = 10, double Margen = 25)
    {
        Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "Descripcion, Cantidad, Precio, PorcentajeMargen, Importe, NumeroOperacion, Tipo, DescuentoManual, "
            "ComponenteVariable) "
            "VALUES (?, 'A', 'R1', ?, ?, 'Tornillo', ?, ?, ?, 37.5, 10, 'Pieza', 'NO', 'NO')",
            {Documento, Secuencia, Codigo, Cantidad, Precio, Margen});
    }
    // Opens the offer window and places it on one line, or gives null if the window, the offer or
    // the line is not found. The offer is found before the line, since the lines table hangs from
    // it.
    TfOCLIOFER* AbrirEnLinea(int Oferta, int Linea)
    {
        auto* form = Abrir<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
        if (!form)
            return nullptr;
        // The tests insert their rows straight into the database, so each table is read again
        // before the search.
        form->Table1->Refresh();
        if (!form->Table1->FindKey({Oferta}))
            return nullptr;
        form->Table2->Refresh();
        if (!form->Table2->FindKey({Oferta, Linea}))
            return nullptr;
        // Puts the route panel on the line just found. A test that moves Table2 by itself has to
        // make this call too, as the one on route changes does.
        form->SeguirLineaRutas();
        return form;
    }
    // The rows of the lines given among those the grid shows, selected.
    static void SeleccionarLineas(TfOCLIOFER* Form, const QList<int>& Lineas)
    {
        // The menu item is used only when multiple selection is not on yet, so a second call in
        // the same test does not press it again.
        if (Form->Rejilla->selectionMode() != QAbstractItemView::ExtendedSelection)
            Form->SeleccionMultiple1Click();
        QCoreApplication::processEvents();
        QItemSelectionModel* s = Form->Rejilla->selectionModel();
        s->clearSelection();
        // Rows are matched by their line number and not by position, so the grid's order does not
        // matter. Lines the grid does not show are left out without notice.
        for (int f = 0; f < Form->Rejilla->model()->rowCount(); ++f)
            if (Lineas.contains(Form->Rejilla->ValorEnFila(f, QStringLiteral("Linea")).toInt()))
                s->select(Form->Rejilla->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Makes the article maintenance read-only for JEFE. User rights live in the general database,
    // hence the separate call and not Sql(); an empty string back means that the statement worked.
    void SoloLecturaArticulos()
    {
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("UPDATE USUARIO SET ProgramasSoloLectura = ? WHERE Codigo = 'JEFE'"),
                      QStringLiteral("DatabaseGeneral"), QString(), {QStringLiteral("Maestro de Artículos")}),
                  QString());
    }
};

// Notes the titles of the progress windows as they are shown.
class TTestigoProgresoConversion : public QObject {
public:
    // A filter on the application sees the events of all its objects, so the progress window is
    // caught although the test has no pointer to it.
    TTestigoProgresoConversion() { qApp->installEventFilter(this); }
    ~TTestigoProgresoConversion() override { qApp->removeEventFilter(this); }
    // Returning false lets each event go on to its window: the filter only takes notes and changes
    // nothing.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::Show)
            if (auto* v = qobject_cast<fw::ui::TfGENEPROG*>(Objeto))
                Titulos << v->windowTitle();
        return false;
    }
    QStringList Titulos;
};

TEST_F(ConversionOfertasTest, TheCurrentLineBecomesAnOrderLineAWorkOrderAndAProductionRoute)
{
    // Line 2 with three discounts of its own, each apart from the others.
    Sql("UPDATE LOFERTA SET Cantidad = 3, Dto1 = 15, Dto2 = 6, Dto3 = 2.5 WHERE NumeroOferta = 7 AND Linea = 2");
    auto* form = AbrirEnLinea(7, 1);
    ASSERT_TRUE(form);
    Responder({"SI", "NO", "NO"});
    Limpiar();
    {
        // The order is made under the progress window, closed at the end.
        TTestigoProgresoConversion testigo;
        // The witness lives only inside these braces, so its filter is gone before the later
        // launches.
        form->LanzarPedidoYOdenes1->trigger();
        EXPECT_TRUE(testigo.Titulos.contains("Creando Pedido")) << testigo.Titulos.join(", ").toStdString();
        EXPECT_EQ(fw::ui::TMessageService::Instance().VentanaProgreso(), nullptr);
    }
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, CodigoCliente, Estado FROM PEDIDO"), "1|7|Pendiente");
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta, Estado "
                       "FROM LPEDIDO"),
              "1|1|A|2|7|1|Pendiente");
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LOFERTA WHERE NumeroOferta = 7 ORDER BY Linea"),
              "1|Aceptada\n2|Ofertada\n3|Ofertada");
    // The route: internal operations at price 0, external ones keep theirs;
    // the component's article is made.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoRuta, Descripcion FROM RUTA"), "A|R1|Ruta de la oferta");
    // Both operations had 12.5 in the offer. Consulta writes decimals with a comma and separates
    // columns with a bar and rows with a line break.
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, TipoOperacion, Precio FROM OPERCION ORDER BY NumeroOperacion"),
              "10|Interna|0\n20|Externa|12,5");
    EXPECT_EQ(Consulta("SELECT CodigoComponente, Cantidad FROM COMPONEN"), "X1|3");
    EXPECT_EQ(Consulta("SELECT Descripcion FROM ARTICULO WHERE Codigo = 'X1'"), "Tornillo");
    // The work order, launched after the order was stored.
    ASSERT_EQ(form->UltimasOrdenesLanzadas.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoArticulo, CodigoRuta FROM ORDEN"), "1/1|A|R1");

    // Lines 2 and 3 selected: the copy questions are not asked again; the
    // free-text line becomes an order line without a work order. The order
    // lines are numbered 1 and 2 of their own; the offer's lines 2 and 3
    // are the ones accepted. The amount applies the three discounts in
    // cascade: 3 x 50 less 15%, 6% and 2.5%.
    ASSERT_TRUE(form->Table2->FindKey({7, 3}));
    SeleccionarLineas(form, {2, 3});
    Responder({"SI", "SI"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, LineaOferta FROM LPEDIDO WHERE NumeroRegistro = 2 ORDER BY "
                       "Linea"),
              "1|A|2\n2||3");
    // The cascade runs 3 x 50 = 150, less 15 % is 127.5, less 6 % is 119.85, less 2.5 % is
    // 116.85375, stored as 116.85. Adding the percentages up to 23.5 % would give 114.75 instead.
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, Precio, Dto1, Dto2, Dto3, Importe FROM LPEDIDO WHERE NumeroRegistro = "
                       "2 ORDER BY Linea"),
              "1|3|50|15|6|2,5|116,85\n2|1|10|0|0|0|10");
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LOFERTA WHERE NumeroOferta = 7 ORDER BY Linea"),
              "1|Aceptada\n2|Aceptada\n3|Aceptada");
    // The missing article stops only the work order of the free-text line: its order line is
    // stored, and the list of work orders below has 2/1 but no 2/2.
    EXPECT_TRUE(Mostrados().contains("A:¡La línea del pedido debe contener un artículo!")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroPedido FROM ORDEN ORDER BY Numero"), "1/1\n2/1");

    // One of the lines selected already made an order: nothing is written,
    // not even for the other one.
    LineaOferta(7, 4, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({7, 4}));
    SeleccionarLineas(form, {3, 4});
    Responder({"SI"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_EQ(Mostrados().last(), "A:La línea 3 ya tiene pedido asociado.");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE Linea = 4"), "Ofertada");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "2");
}

// Line 2's article has no route of its own: the launch asks whether to
// launch an order without operations. Declining it is the user's choice,
// not a failure: the order and its line stay, no work order is made and no
// failure is reported.
TEST_F(ConversionOfertasTest, DecliningTheWorkOrderKeepsTheOrderAndReportsNoFailure)
{
    auto* form = AbrirEnLinea(7, 2);
    ASSERT_TRUE(form);
    // The first three answers are those of the plain launch in the test above; the fourth declines
    // the work order.
    Responder({"SI", "NO", "NO", "NO"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_TRUE(Mostrados().contains("C:¡El Artículo A no tiene definidas operaciones!. ¿Desea lanzar la Orden?"))
        << Lista(Mostrados());
    // Two wordings of the failure are looked for, so neither may appear among the messages.
    for (const QString& m : Mostrados()) {
        EXPECT_FALSE(m.contains("No se ha podido lanzar")) << m.toStdString();
        EXPECT_FALSE(m.contains("No ha sido posible lanzar")) << m.toStdString();
    }
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, CodigoCliente, Estado FROM PEDIDO"), "1|7|Pendiente");
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Linea, CodigoArticulo, LineaOferta FROM LPEDIDO"),
              "1|1|A|2");
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LOFERTA WHERE NumeroOferta = 7 ORDER BY Linea"),
              "1|Ofertada\n2|Aceptada\n3|Ofertada");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ORDEN"), "0");
    EXPECT_TRUE(form->UltimasOrdenesLanzadas.isEmpty());
}

// Two refusals with nothing left behind: one comes from the database while the order header is
// being stored, the other from the user's rights before any writing. The second part runs with the
// trigger still in place.
TEST_F(ConversionOfertasTest, AHeaderThatCannotBeStoredLeavesNothingAndMissingRightsRefuseFirst)
{
    // The failure is provoked in the database itself, so the program goes through its real path up
    // to the insert. PostgreSQL needs a function for the trigger to call, while SQLite can raise
    // the error inside the trigger body.
    if (fwtest::UsingPostgres()) {
        Sql("CREATE FUNCTION fw_prueba_pedido() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'no'; END $$");
        Sql("CREATE TRIGGER fw_prueba_pedido BEFORE INSERT ON PEDIDO FOR EACH ROW EXECUTE FUNCTION "
            "fw_prueba_pedido()");
    } else {
        Sql("CREATE TRIGGER fw_prueba_pedido BEFORE INSERT ON PEDIDO BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    auto* form = AbrirEnLinea(7, 1);
    ASSERT_TRUE(form);
    Responder({"SI", "SI", "SI"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_TRUE(Mostrados().contains("A:¡ El pedido no ha sido grabado !")) << Lista(Mostrados());
    EXPECT_EQ(fw::ui::TMessageService::Instance().VentanaProgreso(), nullptr);
    // Besides the order, the route and its parts are counted: whatever the conversion prepares for
    // production has to disappear along with the header.
    for (const char* tabla : {"PEDIDO", "LPEDIDO", "RUTA", "OPERCION", "COMPONEN", "ORDEN"})
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)), "0") << tabla;
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = 'X1'"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE Linea = 1"), "Ofertada");

    // A user who may only read the articles cannot have X1 made.
    SoloLecturaArticulos();
    Responder({"SI"});
    Limpiar();
    // The trigger would still reject the order, but the last message is the one about the missing
    // components, so the rights are checked before the header is stored.
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_EQ(Mostrados().last(), "A:" + conversionOfertas::kFaltanComponentes);
    Limpiar();
    form->pbExportar2_RutaAuxiliar->click();
    // The template button refuses for the same reason, and it does so without a question: the
    // refusal is the only message.
    EXPECT_EQ(Mostrados(), QStringList{"A:" + conversionOfertas::kFaltanComponentes});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ORDENFP"), "0");
}

TEST_F(ConversionOfertasTest, AProductionRouteOpenWorkOrdersUseIsReplacedOnlyWhenTheUserSaysSo)
{
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Descripcion) VALUES ('A', '', 'R1', 'Antigua')");
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, Precio) VALUES ('A', "
        "'R1', 10, 'Interna', 0)");
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta, Cantidad, Situacion) VALUES (40, 'A', 'R1', 1, "
        "'Abierta')");
    auto* form = AbrirEnLinea(7, 1);
    ASSERT_TRUE(form);
    // The last answer refuses to replace the route. The order line is still made, and the stored
    // route keeps its old description.
    Responder({"SI", "NO", "NO", "NO"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_TRUE(Mostrados().contains("C:" + conversionOfertas::kRutaEnOrdenesAbiertas)) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Descripcion FROM RUTA"), "Antigua");
    EXPECT_EQ(Consulta("SELECT LineaOferta FROM LPEDIDO"), "1");
    // Once no open order uses it, a conversion replaces it without asking.
    Sql("UPDATE ORDEN SET Situacion = 'Cerrada'");
    Sql("DELETE FROM LPEDIDO");
    Responder({"SI", "SI"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_FALSE(Mostrados().contains("C:" + conversionOfertas::kRutaEnOrdenesAbiertas));
    EXPECT_EQ(Consulta("SELECT Descripcion FROM RUTA"), "Ruta de la oferta");
    // The offer's operations 10 and 20 have taken the place of the single old one. The old
    // operations are therefore replaced, not added to.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERCION"), "2");
}

TEST_F(ConversionOfertasTest, BySeriesTheOrderIsNumberedAndPaidAsTheSeriesTypedSays)
{
    Sql("UPDATE PARAPEDI SET Series = 'SI'");
    Sql("DELETE FROM SERIE");
    // The two series differ in their way of payment, 3 and 5, so the order shows which series was
    // really used.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (11, 6, 3), (12, 6, 5)");
    auto* form = AbrirEnLinea(7, 1);
    ASSERT_TRUE(form);
    // A series that does not exist: refused before anything is written.
    Responder({"SI", "NO", "NO", "77"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    EXPECT_EQ(Mostrados().last(), "A:¡ No existe la Serie !");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "0");
    // The first series is proposed; the one typed numbers and pays.
    Responder({"SI", "12"});
    Limpiar();
    form->LanzarPedidoYOdenes1->trigger();
    // The number is the series followed by a counter, filled with zeros to the series' 6 digits:
    // 12 and 0001 give 120001. The payment, 5, is that of series 12 and not of 11, the first one.
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, CodigoSerie, CodigoFPago FROM PEDIDO"), "120001|12|5")
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Linea FROM LPEDIDO"), "120001|1");
}

TEST_F(ConversionOfertasTest, TheRouteBecomesATemplateWithRatesTurnedIntoTimesAndMarginsInPrices)
{
    // The fixture's operations are replaced by three that cover the conversion: an hourly rate, an
    // external price and a rate of 0.
    Sql("DELETE FROM OPERAUX");
    Operacion("7/1", 5, "Interna", 30, QStringLiteral("P/Hora"), 1, 20);
    Operacion("7/1", 120, "Externa", 8);
    Operacion("7/1", 130, "Interna", 30, QStringLiteral("P/Hora"), 1, 0);
    auto* form = AbrirEnLinea(7, 1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbExportar2_RutaAuxiliar);
    EXPECT_EQ(form->pbExportar2_RutaAuxiliar->toolTip(),
              "Crear una Plantilla de Orden de Trabajo a partir de la Ruta Auxiliar actual");
    // The second answer is the code of the new template, and the last one declines to open it for
    // review.
    Responder({"SI", "PL1", "A", "NO"});
    Limpiar();
    form->pbExportar2_RutaAuxiliar->click();
    // The template is made for 1 unit, although the offer line asks for 2. Its description comes
    // from the route and its customer from the offer.
    EXPECT_EQ(Consulta("SELECT CodigoPlantilla, Descripcion, CodigoArticulo, CodigoCliente, Cantidad FROM ORDENFP"),
              "PL1|Ruta de la oferta|A|7|1");
    // A rate of 20 pieces per hour becomes 1 / 20 = 0.05 hours each; a rate of 0 gives a time of
    // 0, so it must not be used as a divisor. Unit numbers are filled to two digits, "05", and
    // longer ones such as "130" stay whole.
    EXPECT_EQ(Consulta("SELECT Unidad, Tiempo, Tarifa, TipoOperacion FROM UDADINTP ORDER BY Unidad"),
              "05|0,05|30|Interna\n130|0|30|Interna");
    EXPECT_EQ(Consulta("SELECT Unidad, PrecioTrabajos FROM UDADEXTP"), "120|8");
    // The template has no margin of its own here: the price takes it in, 10 plus 25 % = 12.5.
    EXPECT_EQ(Consulta("SELECT Unidad, CodigoArticulo, Cantidad, Precio FROM UDADCOMP"), "10|X1|3|12,5");
    EXPECT_EQ(Consulta("SELECT Descripcion FROM ARTICULO WHERE Codigo = 'X1'"), "Tornillo");
    EXPECT_TRUE(Mostrados().contains("A:" + conversionOfertas::kComponentesCreados + "\r\nX1 - Tornillo"))
        << Lista(Mostrados());
    // Again: the customer's template is offered for update and rewritten.
    Sql("UPDATE COMPOAUX SET Precio = 20");
    // No code is asked for this time, only two answers are needed, because the customer already
    // has a template.
    Responder({"SI", "NO"});
    Limpiar();
    form->pbExportar2_RutaAuxiliar->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ORDENFP"), "1");
    // 20 plus 25 % = 25. With the count still at 1, the component was rewritten in the same
    // template.
    EXPECT_EQ(Consulta("SELECT Precio FROM UDADCOMP"), "25");
    // Asked to review it, the template window opens on the template made.
    Responder({"SI", "SI"});
    Limpiar();
    form->pbExportar2_RutaAuxiliar->click();
    // The template window is looked for only after the pending events have run, as its opening may
    // depend on them.
    QCoreApplication::processEvents();
    TZRBTable* plantillas = nullptr;
    for (QMdiSubWindow* ventana : area->subWindowList())
        if (ventana->widget() && ventana->widget()->objectName() == QLatin1String("fFABRORDP"))
            plantillas = ventana->widget()->findChild<TZRBTable*>(QStringLiteral("Table1"));
    ASSERT_TRUE(plantillas) << Lista(Mostrados());
    // The code is trimmed because a character column may give it back filled with blanks.
    EXPECT_EQ(plantillas->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString().trimmed(), "PL1");
}

TEST_F(ConversionOfertasTest, RouteChangesOfALineWithAWorkOrderReachProduction)
{
    // Line 1 was made order line 1/1 and work order 50; production changed
    // the component's quantity meanwhile. Line 2 has the same route, no order.
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, Estado) VALUES (1, 7, 'Pendiente')");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta, Estado) "
        "VALUES (1, 1, 'A', 2, 7, 1, 'Pendiente')");
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta, Cantidad, NumeroPedido, Situacion) VALUES (50, 'A', "
        "'R1', 2, '1/1', 'Abierta')");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente, TiempoPreparacionPrev, "
        "TiempoEjecucionPrev, SituacionOrden) VALUES (50, 1, 10, 'A', 1, 2, 'Abierta')");
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta) VALUES ('A', '', 'R1')");
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TiempoPreparacionPrev, "
        "TiempoEjecucionPrev) VALUES ('A', 'R1', 10, 1, 2)");
    Articulo(QStringLiteral("X1"));
    // The work order has 5 units where the offer's route has 3, so component and sequence are all
    // the two rows have in common to be matched by. COMPONEN is left empty, so the production
    // route has no such component yet.
    Sql("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Cantidad, "
        "NumeroSecuencia, SituacionOrden, DescuentoManual) VALUES (50, 10, 'A', 'X1', 5, 10, 'Abierta', 'NO')");
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('7/2', 'A', 'R1')");
    Operacion("7/2", 10, "Interna", 12.5);

    auto* form = AbrirEnLinea(7, 2);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    p->SexagesimalOCentesimal = QStringLiteral("Centesimal");
    // A line without an order: nothing reaches production, nothing asked.
    Responder({});
    Limpiar();
    p->Table12->Edit();
    p->Table12->FieldByName("TiempoEjecucionPrev")->SetAsFloat(7);
    ASSERT_NO_THROW(p->Table12->Post()) << Lista(Mostrados());
    // The offer's time is now 7, while production keeps the 2 it had.
    EXPECT_EQ(Consulta("SELECT TiempoEjecucionPrev FROM OPERCION"), "2");
    EXPECT_EQ(Consulta("SELECT TiempoEjecucionPrev FROM OORDEN"), "2");

    // Line 1: the times reach the route and the work order, asked once.
    ASSERT_TRUE(form->Table2->FindKey({7, 1}));
    form->SeguirLineaRutas();
    // One answer serves for both times: the question belongs to the stored row and not to each
    // field.
    Responder({"SI"});
    Limpiar();
    p->Table12->Edit();
    p->Table12->FieldByName("TiempoPreparacionPrev")->SetAsFloat(3);
    p->Table12->FieldByName("TiempoEjecucionPrev")->SetAsFloat(4);
    ASSERT_NO_THROW(p->Table12->Post()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT TiempoPreparacionPrev, TiempoEjecucionPrev FROM OPERCION"), "3|4");
    EXPECT_EQ(Consulta("SELECT TiempoPreparacionPrev, TiempoEjecucionPrev FROM OORDEN"), "3|4");
    // The answer is kept in the window, with one field for times and another for components, which
    // is why the component below asks again.
    EXPECT_EQ(form->ActualizarTiemposAuxEnRutaOF, "SI");
    // The component: the work order's row of the same component and
    // sequence is updated, not appended, though its quantity differs.
    Responder({"SI"});
    Limpiar();
    p->Table13->Edit();
    p->Table13->FieldByName("Cantidad")->SetAsFloat(4);
    ASSERT_NO_THROW(p->Table13->Post()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoComponente, NumeroSecuencia, Cantidad FROM CORDEN WHERE NumeroOrden = 50"),
              "X1|10|4");
    // The same values by another way: the work order's row already existed and was changed, while
    // the production route had none and received it.
    EXPECT_EQ(Consulta("SELECT CodigoComponente, NumeroSecuencia, Cantidad FROM COMPONEN"), "X1|10|4");
    EXPECT_EQ(form->ActualizarComponentesAuxEnRutaOF, "SI");
    // Deleted (Ctrl+Delete): out of the route and of the work order too.
    Responder({"SI"});
    int tecla = Qt::Key_Delete;
    // The grid's key handler is called directly, so the test does not depend on which widget has
    // the focus.
    p->DBGrid13->OnKeyDown(p->DBGrid13, tecla, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COMPOAUX WHERE NumeroDocumento = '7/1'"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CORDEN"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COMPONEN"), "0");
}

TEST_F(ConversionOfertasTest, ARevisionPointsToTheFirstOfferAndCopiesLinesAndRoutesWithoutMargins)
{
    Oferta(100);
    Oferta(120);
    Sql("UPDATE OFERTA SET NumeroOfertaOrigen = 100 WHERE NumeroOferta = 120");
    LineaOferta(120, 1, 10, 21, 0, QStringLiteral("Denegada"), QStringLiteral("A"), 1);
    LineaOferta(120, 2, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('120/2', 'A', 'R1')");
    Operacion("120/2", 10, "Interna", 12.5);
    Componente("120/2", 10, "A", 1);
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion) VALUES ('120/2', 1, 'Margen')");
    auto* form = AbrirEnLinea(120, 1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbDuplicar);
    // The answers are: yes to a revision, the date of the new offer, and its number.
    Responder({"SI", "31/01/2024", "130"});
    Limpiar();
    form->pbDuplicar->click();
    // The origin is 100 and not 120: a revision of a revision points to the start of the chain,
    // which lets the history find all of them by one number.
    EXPECT_EQ(Consulta("SELECT NumeroOfertaOrigen, EstadoGlobal, CodigoCliente FROM OFERTA WHERE NumeroOferta = 130"),
              "100|Ofertada|7")
        << Lista(Mostrados());
    // Validity is one calendar month later, and a day the month lacks runs over into the next: 31
    // February 2024 is two days past the 29th, so 2 March. QDate::addMonths would stop at 29
    // February.
    EXPECT_EQ(form->Table1->FieldByName("FechaValidez")->AsDateTime().date(), QDate(2024, 3, 2));
    EXPECT_EQ(form->Table1->FieldByName("FechaOferta")->AsDateTime().date(), QDate(2024, 1, 31));
    // Both copies start as offered, including the one whose source was denied.
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LOFERTA WHERE NumeroOferta = 130 ORDER BY Linea"),
              "1|Ofertada\n2|Ofertada");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM OFERTA WHERE NumeroOferta = 120"), "Sustituida");
    // In the offer replaced, only the pending line becomes Sustituida; the denied one keeps its
    // outcome.
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LOFERTA WHERE NumeroOferta = 120 ORDER BY Linea"),
              "1|Denegada\n2|Sustituida");
    // The routes hang from the document key, so the copies must be stored under "130/2" and not
    // under the old "120/2".
    for (const char* tabla : {"RUTAAUX", "OPERAUX", "COMPOAUX"})
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)
                           + QStringLiteral(" WHERE NumeroDocumento = '130/2'")),
                  "1")
            << tabla;
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MARGNAUX WHERE NumeroDocumento = '130/2'"), "0");

    // A plain duplicate of the revision: origin 0; a cancelled date ends it.
    Responder({"NO", "15/02/2023", "131"});
    form->pbDuplicar->click();
    EXPECT_EQ(Consulta("SELECT NumeroOfertaOrigen FROM OFERTA WHERE NumeroOferta = 131"), "0");
    // From 15 February to 15 March are 28 days, which shows that the period is a month and not a
    // fixed number of days.
    EXPECT_EQ(form->Table1->FieldByName("FechaValidez")->AsDateTime().date(), QDate(2023, 3, 15));
    Responder({"NO", "<cancelar>"});
    form->pbDuplicar->click();
    // The five are 7, 100, 120, 130 and 131, so the cancelled attempt added none.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTA"), "5");
}

} // namespace conversionOfertasTest
