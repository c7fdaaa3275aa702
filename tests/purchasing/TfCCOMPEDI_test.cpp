// The purchase-order window as the buyer drives it: numbering plain and by
// series, a number another station took, the supplier's defaults, the
// header's post with its lines, the totals, line pricing and checks, and
// deleting lines and whole orders with what hangs on them.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMPEDI.h"
#include "warehouse/TMDAlmacen.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace tfCCOMPEDITest {

using fw::dataset::TDataSetState;

class TfCCOMPEDITest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        TMDOfProveedor::CrearMDOfProveedor(inic.get());
        RegistrarPedidosProveedor();
        Paracom(QStringLiteral("TipoPortes = 'Pagados', SituacionPedido = 'Pendiente', TipoPedido = 'Normal'"));
        ProveedorCompras(7);
        ProveedorCompras(8);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMPEDI"});
        delete MDOfProveedor;
        ComprasTest::TearDown();
    }
    TfCCOMPEDI* AbrirPedidos()
    {
        auto* form = Abrir<TfCCOMPEDI>("TfCCOMPEDI", "fCCOMPEDI");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    static void En(TfCCOMPEDI* Form, int Numero)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        Form->Table2->Refresh();
    }
    static void Grabar(TfCCOMPEDI* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    // A new order of supplier 7 typed up to its supplier.
    static void NuevoPedido(TfCCOMPEDI* Form, int Proveedor = 7)
    {
        // The empty line the grid offered after the last order goes (Esc).
        if (Form->Table2->State() == TDataSetState::dsInsert)
            Form->Table2->Cancel();
        Tecla(Form, Qt::Key_F5);
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(Proveedor);
        Form->EditCodigoProveedorExit(Form->EditCodigoProveedor);
    }
    // A new line with its values written field by field, as the grid does.
    static void NuevaLinea(TfCCOMPEDI* Form, const QList<QPair<const char*, QVariant>>& Valores)
    {
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        for (const auto& [campo, valor] : Valores)
            Form->Table2->FieldByName(QLatin1String(campo))->SetValue(valor);
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    bool TransaccionAbiertaEnPrograma() const { return inic->TransaccionIniciada() || inic->TransaccionConErrores(); }
};

TEST_F(TfCCOMPEDITest, OrdersNumberedBySeriesTakeTheNextNumberOfTheTypedSeries)
{
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (12, 'Doce', 6, '3', "
        "'Normal')");
    Pedido(120008);
    Pedido(130001);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Pedidos a Proveedor");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Serie");
    EXPECT_TRUE(form->Table1->FieldByName("NumeroPedido")->IsNull());

    // A series that does not exist keeps the number field asking.
    Limpiar();
    form->Table1->FieldByName("NumeroPedido")->SetAsInteger(99);
    form->CampoClaveExit(form->EditNumeroPedido);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe la Serie !"});
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Serie");

    // Series 12 of six digits runs 120000..129999: after its highest order.
    Limpiar();
    form->Table1->FieldByName("NumeroPedido")->SetAsInteger(12);
    form->CampoClaveExit(form->EditNumeroPedido);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "120009");
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Nº Pedido");
    EXPECT_EQ(form->FormaPagoSerie, 3);
    EXPECT_EQ(form->ModalidadIVASerie, "Normal");
    // The series' payment terms win over the supplier's.
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "3");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, CodigoFPago FROM PEDIDOC WHERE NumeroPedido = 120009"), "7|3");
}

TEST_F(TfCCOMPEDITest, ANumberAnotherStationTookMovesOnWhenTheUserAgrees)
{
    Pedido(5);
    Sql("UPDATE PROVEEDR SET TipoPortes = NULL, CodigoMoneda = 9 WHERE Codigo = 7");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(NuevoPedido(form));
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "6");
    EXPECT_EQ(Campo(form->Table1, "TipoPedido"), "Normal");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), QDate::currentDate());
    // The supplier's defaults: freight terms it lacks from the parameters, a
    // currency that does not exist at rate 1, the state of new orders.
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "Pagados");
    EXPECT_EQ(form->Table1->FieldByName("Cambio")->AsFloat(), 1.0);
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(Campo(form->Table1, "Incoterms"), "FOB");
    EXPECT_EQ(Campo(form->Table1, "Estado"), "Pendiente");
    // A legal name of 100 characters is kept whole; a 41-character name is
    // refused by its field.
    const QString razon = QString(99, u'r') + u'Z';
    form->Table1->FieldByName("RazonSocial")->SetAsString(razon);
    try {
        form->Table1->FieldByName("Nombre")->SetAsString(QString(41, u'n'));
        ADD_FAILURE() << "a 41-character name was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "¡El valor del campo Nombre supera los 40 caracteres!");
    }

    // Meanwhile another station saved orders 6 and 7.
    Pedido(6);
    Pedido(7);
    Limpiar();
    Responder({"SI"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:¡El pedido 6 ya existe!. ¿Desea que se reasigne uno nuevo?"))
        << Lista(Mostrados());
    EXPECT_NE(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, RazonSocial FROM PEDIDOC WHERE NumeroPedido = 8"), "7|" + razon);

    // "NO" drops the new order.
    ASSERT_NO_FATAL_FAILURE(NuevoPedido(form));
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "9");
    Pedido(9);
    Limpiar();
    Responder({"NO"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:¡El pedido 9 ya existe!. ¿Desea que se reasigne uno nuevo?"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "5");
}

TEST_F(TfCCOMPEDITest, SavingTheHeaderGivesItsSupplierAndDateToEveryLineAndShowsTheModulesTotals)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 100, 21, 5.2);
    LineaPedido(1, 2, 1, 0, 21, 0, "Anulado");
    LineaPedido(1, 3, 1, 0, 21, 0);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    // 100 at 21 % and 5.2 %: the cancelled line is left out.
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalPedido")->AsFloat(), 126.2);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Impuestos")->AsFloat(), 26.2);

    form->Table1->Edit();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(8);
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 20));
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(
        Consulta("SELECT Linea, CodigoProveedor FROM LPEDIDOC WHERE NumeroPedido = 1 AND Fecha = ? ORDER BY Linea",
                 {F(2026, 6, 20)}),
        "1|8\r\n2|8\r\n3|8");
}

TEST_F(TfCCOMPEDITest, PartlyReceivedLinesShowInBlueAndTheStocksPageFollowsTheLine)
{
    Pedido(1);
    LineaPedido(1, 1, 10, 10);
    LineaPedido(1, 2, 10, 10);
    LineaPedido(1, 3, 10, 10, 21, 0, "Previsto");
    LineaPedido(1, 4, 10, 10, 21, 0, "Terminado");
    LineaPedido(1, 5, 10, 10, 21, 0, "Anulado");
    LineaEntrada(1, 1, 1, 1, 4);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    // 4 of 10 received: blue; nothing received: the grid's own colour.
    const struct {
        int Linea;
        double Pendiente;
        QColor Color;
    } casos[] = {{1, 6, GetBetterColor(QColor(0, 0, 255))},  {2, 10, QColor()},
                 {3, 10, GetBetterColor(QColor(0, 128, 0))}, {4, 0, GetBetterColor(QColor(255, 0, 0))},
                 {5, 0, GetBetterColor(QColor(128, 128, 128))}};
    for (const auto& caso : casos) {
        ASSERT_TRUE(form->Table2->FindKey({1, caso.Linea}));
        EXPECT_EQ(form->Table2->FieldByName("PendienteRecibirLinea")->AsFloat(), caso.Pendiente) << caso.Linea;
        EXPECT_EQ(form->Rejilla->OnEstiloFila(*form->Table2).Texto, caso.Color) << caso.Linea;
    }
    // The lines drawn again read no pending quantity again.
    const int lecturas = form->LecturasPendientes();
    EXPECT_GE(lecturas, 1);
    for (const auto& caso : casos)
        ASSERT_TRUE(form->Table2->FindKey({1, caso.Linea}));
    EXPECT_EQ(form->LecturasPendientes(), lecturas);

    // The "Stocks" page shows the current line's figures; the zoom hides
    // the footer and works none out.
    form->PageControl1->setCurrentWidget(form->TabSheetStocks);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(form->PanelRecibida->text(), "4 ");
    EXPECT_FALSE(form->PanelDisponible->text().isEmpty());
    form->pbGrid_Zoom->click();
    EXPECT_TRUE(form->PanelPie->isHidden());
    EXPECT_TRUE(form->PanelRecibida->text().isEmpty());
    form->pbGrid_Zoom->click();
    EXPECT_FALSE(form->PanelPie->isHidden());
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(form->PanelRecibida->text(), "4 ");
}

TEST_F(TfCCOMPEDITest, ALineIsPricedWithARoundingAfterEachDiscount)
{
    Pedido(1);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    struct TCaso {
        double Cantidad, Precio, Dto1, Dto2, Dto3, Importe;
    };
    const TCaso casos[] = {{1, 0.99, 0, 0, 0, 0.99},     {1, 0.99, 50, 0, 0, 0.50},   {1, 0.99, 50, 50, 0, 0.25},
                           {1, 0.99, 50, 50, 50, 0.13},  {7, 13.33, 10, 0, 0, 83.98}, {7, 13.33, 10, 5, 0, 79.78},
                           {7, 13.33, 10, 5, 2.5, 77.79}};
    for (const TCaso& c : casos) {
        NuevaLinea(
            form,
            {{"Cantidad", c.Cantidad}, {"Precio", c.Precio}, {"Dto1", c.Dto1}, {"Dto2", c.Dto2}, {"Dto3", c.Dto3}});
        form->CalcularLinea("Dto3");
        EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), c.Importe)
            << c.Cantidad << " x " << c.Precio << " at " << c.Dto1 << "/" << c.Dto2 << "/" << c.Dto3;
        // The header's supplier and date and the state of new lines.
        EXPECT_EQ(Campo(form->Table2, "CodigoProveedor"), "7");
        EXPECT_EQ(Campo(form->Table2, "Estado"), "Pendiente");
        form->Table2->Cancel();
    }
}

TEST_F(TfCCOMPEDITest, UnitAndCustomerOrderLinesTakeTheirDocumentsValues)
{
    Pedido(1);
    Sql("UPDATE ARTICULO SET FactorConversionCompra = 4 WHERE Codigo = 'A'");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad, Precio, Descuento) "
        "VALUES (55, 'U1', 'A', 100, 2, 0)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, NumeroOferta, LineaOferta) VALUES (3, 1, 9, 1)");
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, TipoPrecio, PrecioCosto) VALUES (9, 1, 'Coste', 12.5)");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));

    // A commercial unit of article A bought by fours: 100 at 2 are 25 at 8.
    NuevaLinea(form, {{"CodigoArticulo", "UC:55/U1"}});
    Limpiar();
    EXPECT_TRUE(form->ValidarDatos(form->Rejilla, "CodigoArticulo")) << Lista(Mostrados());
    EXPECT_EQ(Campo(form->Table2, "CodigoArticulo"), "A");
    EXPECT_EQ(Campo(form->Table2, "Destino"), "UC:55/U1");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Cantidad")->AsFloat(), 25);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), 8);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 200);
    form->Table2->Cancel();

    // Bought for a customer-order line whose offer was made at cost 12.5,
    // without the supplier's own price: 12.5 and no discounts.
    NuevaLinea(form, {{"CodigoArticulo", "B"}, {"Destino", "PC:3/1"}, {"Dto1", 5}, {"Cantidad", 2}});
    form->CalcularLinea("Cantidad");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Dto1")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 25);
    form->Table2->Cancel();
    // An offer line priced by the rate keeps the supplier's price.
    Sql("UPDATE LOFERTA SET TipoPrecio = 'Tarifa'");
    NuevaLinea(form, {{"CodigoArticulo", "B"}, {"Destino", "PC:3/1"}, {"Cantidad", 2}});
    form->CalcularLinea("Cantidad");
    const auto proveedor = MDAlmacen->MirarEspecificacionRangoProveedor(7, "B", F(2026, 6, 1), 2, 1);
    ASSERT_TRUE(proveedor && !proveedor->isEmpty());
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), proveedor->at(0).toDouble());
    EXPECT_NE(form->Table2->FieldByName("Precio")->AsFloat(), 12.5);
    form->Table2->Cancel();
}

TEST_F(TfCCOMPEDITest, ChecksRefuseAnInternalOperationAWrongDestinationAndClosingWithOpenLines)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 10, 21, 0, "Terminado");
    LineaPedido(1, 2, 1, 10, 21, 0, "Anulado");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, TipoOperacion) VALUES (100, 20, 'Interna')");
    LineaPedido(2, 1, 1, 10, 21, 0, "Pendiente");
    Pedido(2);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));

    NuevaLinea(form, {{"CodigoArticulo", "OF:100/20"}});
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(form->Rejilla, "CodigoArticulo"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La operación no es Externa!"});
    form->Table2->FieldByName("CodigoArticulo")->SetAsString("A");
    form->Table2->FieldByName("Destino")->SetAsString("PP:2/1");
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(form->Rejilla, "Destino"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Pedido no es Previsto!"});
    // A delivery date before the order's stops the post.
    form->Table2->FieldByName("Destino")->Clear();
    form->Table2->FieldByName("FechaEntrega")->SetAsDateTime(F(2026, 5, 31));
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(nullptr, QString()));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha de Entrega no puede ser menor que la Fecha del Pedido!"});
    form->Table2->Cancel();

    // A cancelled line counts as open when the order is finished.
    form->Table1->Edit();
    form->Table1->FieldByName("Estado")->SetAsString("Terminado");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe cancelar las líneas pendientes previamente!"});
    EXPECT_EQ(EstadoPedido(1), "Pendiente");
    form->pbCancelarClick();
}

TEST_F(TfCCOMPEDITest, DeletingAnOfferedLineGivesTheOfferLineBackAndAWholeOrderGoesInOneTransaction)
{
    Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, EstadoGlobal) VALUES (55, ?, 7, 'Aceptada')",
        {F(2026, 6, 1)});
    Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Cantidad, Estado) VALUES (55, 2, 'A', 1, "
        "'Aceptada')");
    Pedido(1);
    LineaPedido(1, 1, 1, 10);
    LineaPedido(1, 2, 1, 10);
    Sql("UPDATE LPEDIDOC SET NumeroOferta = 55, LineaOferta = 2 WHERE NumeroPedido = 1 AND Linea = 2");
    Pedido(2);
    LineaPedido(2, 1, 1, 10);
    LineaPedido(2, 2, 1, 10, 21, 0, "Terminado");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    Limpiar();
    Responder({"SI"});
    int tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 1"), "1");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTAP WHERE NumeroOferta = 55 AND Linea = 2"), "Ofertada");

    // Order 2: its second line is received and the user keeps it; the first
    // line's deletion goes back with the rest.
    ASSERT_NO_FATAL_FAILURE(En(form, 2));
    Limpiar();
    Responder({"SI", "NO"});
    Tecla(form, Qt::Key_F6);
    const QStringList mostrados = Mostrados();
    EXPECT_TRUE(mostrados.contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(mostrados);
    EXPECT_EQ(mostrados.last(), "A:¡ Se ha producido un error eliminando el registro !") << Lista(mostrados);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 2"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido = 2"), "1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());

    // Agreeing deletes the order with both lines.
    Limpiar();
    Responder({"SI", "SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 2"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido = 2"), "0");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

TEST_F(TfCCOMPEDITest, AHeldOrderNeedsItsRightAndASubcontractedLineMovesItsStartReport)
{
    Pedido(1);
    ArticuloPrecios(QStringLiteral("C"), 1, 2);
    for (int orden : {100, 101})
        Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta) VALUES (?, 'C', 'R1')", {orden});
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoProceso, TipoOperacion, "
        "NumeroOperacion, Cantidad) VALUES (100, 20, 'C', '7', 'Externa', 10, 5), (101, 10, 'C', '7', 'Externa', "
        "10, 5)");
    ASSERT_EQ(
        modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE USUARIO SET Configuracion = ? WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
            QString(),
            {QStringLiteral("ProcesosNoAutorizados=Introducir Pedidos de Compra Retenidos"), QStringLiteral("JEFE")}),
        QString());
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    form->Table1->Edit();
    form->Table1->FieldByName("TipoPedido")->SetAsString("Retenido");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"I:No tiene autorización para Introducir Pedidos de Compra Retenidos"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbCancelarClick();

    // A line ordering operation 100/20 starts it at the order's date; the
    // line changed to 101/10 moves the start there.
    auto partes = [&](int Orden, int Secuencia) {
        return Consulta(
            "SELECT COUNT(*) FROM PARTE WHERE NumeroOrden = ? AND NumeroSecuencia = ? AND GradoAvance = '1' "
            "AND Fecha = ?",
            {Orden, Secuencia, F(2026, 6, 1)});
    };
    NuevaLinea(form, {{"CodigoArticulo", "OF:100/20"}, {"Cantidad", 5}});
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = 1"), "OF:100/20")
        << Lista(Mostrados());
    EXPECT_EQ(partes(100, 20), "1");
    if (form->Table2->State() == TDataSetState::dsInsert)
        form->Table2->Cancel();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->Table2->Edit();
    form->Table2->FieldByName("CodigoArticulo")->SetAsString("OF:101/10");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = 1"), "OF:101/10")
        << Lista(Mostrados());
    EXPECT_EQ(partes(100, 20), "0");
    EXPECT_EQ(partes(101, 10), "1");
}

} // namespace tfCCOMPEDITest
