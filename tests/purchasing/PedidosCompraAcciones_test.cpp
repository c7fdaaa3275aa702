// The purchase-order window's imports and actions as the buyer starts them:
// units of open work orders not yet ordered, customer-order lines in the
// purchase unit, offer lines whose state follows only a posted order line,
// the text file of orders, a forecast line split, an order duplicated in
// its series, the destination and delivery date of all lines, the order
// printed to PDF and mailed to a loopback SMTP sink.
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TForm.h"
#include "purchasing/PedidosCompraAcciones.h"
#include "purchasing/PedidosCompraImportacion.h"
#include "purchasing/PendientesPedidoPagina.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMLDOC.h"
#include "purchasing/TfCCOMPEDI.h"
#include "quality/TfCALILINS.h"
#include "tax/vrq/TfFACTFDCA.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/purchasing/ListadosComprasFixture.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QDir>
#include <QJsonArray>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace pedidosCompraAccionesTest {

using fw::dataset::TDataSetState;

// The search dialog answering the key given.
class TBusquedaPedido : public IServiciosBusqueda {
public:
    explicit TBusquedaPedido(QStringList Clave) : fClave(std::move(Clave)) { }
    std::optional<QStringList> BuscarEnTabla(const QString&, int, const QString&, const QString&) override
    {
        return fClave;
    }

private:
    QStringList fClave;
};

class PedidosCompraAccionesTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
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
        ListadosComprasTest::TearDown();
    }
    TfCCOMPEDI* AbrirEn(int Numero)
    {
        auto* form = Abrir<TfCCOMPEDI>("TfCCOMPEDI", "fCCOMPEDI");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        if (form->Table2->State() == TDataSetState::dsInsert)
            form->Table2->Cancel();
        if (!form->Table1->FindKey({Numero}))
            return nullptr;
        form->Table2->Refresh();
        return form;
    }
    // Whether a message ending in Texto was shown.
    static bool Dicho(const QString& Texto)
    {
        for (const QString& m : Mostrados())
            if (m.endsWith(Texto))
                return true;
        return false;
    }
    void UnidadComercial(int Orden, const char* Unidad, const QVariant& Proveedor)
    {
        Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Descripcion, Cantidad, Precio, Descuento, "
            "CodigoProveedor) VALUES (?, ?, 'A', 'Unidad', 100, 2, 0, ?)",
            {Orden, QLatin1String(Unidad), Proveedor});
    }
    void Oferta(int Numero, int Proveedor)
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, Nombre, RazonSocial, "
            "EstadoGlobal) VALUES (?, ?, ?, 1, 1, 'Nombre de la oferta', 'Razón de la oferta', 'Ofertada')",
            {Numero, F(2026, 6, 1), Proveedor});
    }
    void LineaOferta(int Numero, int Linea, const QString& Articulo, double Precio)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Dto1, Dto2, "
            "Dto3, PorcentajeIVA, PorcentajeRgo, Estado) VALUES (?, ?, ?, 'Ofertado', 10, ?, 10, 0, 0, 21, 0, "
            "'Ofertada')",
            {Numero, Linea, Articulo, Precio});
    }
};

TEST_F(PedidosCompraAccionesTest, UnitsOfTheSupplierOrOfNoneNotYetOrderedAreListedAndTakenOnce)
{
    for (int orden : {55, 56})
        Sql("INSERT INTO ORDENF (NumeroOrden, Situacion) VALUES (?, 'Abierta')", {orden});
    Sql("INSERT INTO ORDENF (NumeroOrden, Situacion) VALUES (57, 'Cerrada')");
    UnidadComercial(55, "U1", 7);
    UnidadComercial(55, "U2", 0);
    UnidadComercial(56, "U3", 8);
    UnidadComercial(56, "U5", QVariant());
    UnidadComercial(56, "U6", 7);
    UnidadComercial(57, "U4", 7);
    Pedido(1);
    // A line without destination must not hide every unit.
    LineaPedido(1, 1, 1, 10);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, Destino) VALUES (1, 2, 'A', 1, "
        "'Pendiente', 'UC:56/U6')");
    fw::db::TDbConnection* c = MDCompras->Conexion();
    ASSERT_TRUE(c);
    EXPECT_EQ(pedidosCompra::UnidadesSinPedir(*c, "UC", 7, std::nullopt),
              (QStringList{"56|U5|A|Unidad|100|0", "55|U1|A|Unidad|100|7", "55|U2|A|Unidad|100|0"}));
    EXPECT_EQ(pedidosCompra::UnidadesSinPedir(*c, "UC", std::nullopt, 56), (QStringList{"56|U3|A|Unidad|100|8", "56|U5|A|Unidad|100|0"}));

    // Imported into order 1 from the list window: the unit becomes a line
    // of its article naming it, and is not offered again.
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);
    QString parametros;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros = P;
        return D.split("\r\n").at(1);
    };
    Limpiar();
    Responder({"NO"});
    pedidosCompra::ImportarDesdeFabricacion(*form, "UC");
    EXPECT_TRUE(Dicho("¿Desea crear un nuevo pedido?")) << Lista(Mostrados());
    EXPECT_TRUE(parametros.startsWith("Titulo=Selección de Unidades Comerciales\r\nFormato=0,0,900,500\r\n"))
        << parametros.toStdString();
    EXPECT_TRUE(parametros.contains("CodigoArticulo,ftString,30,ReadOnly;"));
    EXPECT_TRUE(parametros.endsWith("Opciones=NoRedimensionarGrid,Multiseleccion"));
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Destino FROM LPEDIDOC WHERE NumeroPedido = 1 AND Linea = 3"),
              "A|UC:55/U1");
    EXPECT_NE(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(pedidosCompra::UnidadesSinPedir(*c, "UC", 7, std::nullopt),
              (QStringList{"56|U5|A|Unidad|100|0", "55|U2|A|Unidad|100|0"}));
}

TEST_F(PedidosCompraAccionesTest, CustomerOrderLinesComeInThePurchaseUnitNamingTheirLine)
{
    Sql("UPDATE ARTICULO SET UnidadAlternativaCompra = 'MIL', FactorConversionCompra = 1000 WHERE Codigo = 'A'");
    Pedido(1);
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);
    pedidosCompra::TLineaPedidoCliente l;
    l.NumeroRegistro = 10;
    l.Linea = 1;
    l.CodigoArticulo = "A";
    l.Descripcion = "Para el cliente";
    l.Cantidad = 5000;
    l.FechaEntrega = F(2026, 7, 1);
    pedidosCompra::TLineaPedidoCliente sinArticulo = l;
    sinArticulo.Linea = 2;
    sinArticulo.CodigoArticulo.clear();
    sinArticulo.Descripcion = "Sin artículo";
    sinArticulo.Cantidad = 3;
    Limpiar();
    pedidosCompra::ImportarLineasPedidoCliente(*form, false, 7, {l, sinArticulo});
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Destino, Descripcion FROM LPEDIDOC WHERE "
                       "NumeroPedido = 1 ORDER BY Linea"),
              "1|A|5|PC:10/1|Para el cliente\r\n2||3|PC:10/2|Sin artículo")
        << Lista(Mostrados());
    EXPECT_FALSE(form->ImportacionEnCurso);
    EXPECT_NE(form->Table2->State(), TDataSetState::dsInsert);
}

TEST_F(PedidosCompraAccionesTest, OfferLinesTakeTheirStateOnlyOnceTheirOrderLineIsPosted)
{
    Oferta(30, 7);
    LineaOferta(30, 1, "A", 4);
    LineaOferta(30, 2, "NOEXISTE", 4);
    Oferta(31, 7);
    LineaOferta(31, 1, "B", 2);
    Oferta(40, 8);
    LineaOferta(40, 1, "A", 1);
    Pedido(1);
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);

    // Another supplier's offer into order 1 of supplier 7.
    Limpiar();
    pedidosCompra::ImportarLineasOferta(*form, false, {{40, 1, 10, "Aceptada"}});
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Código de Proveedor debe ser igual al del registro existente!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC"), "0");

    // Into a new order headed by the first line's offer; the line of an
    // article that does not exist is refused and its offer line untouched.
    Limpiar();
    pedidosCompra::ImportarLineasOferta(*form, true,
                                        {{30, 1, 6, "Ofertada"}, {30, 2, 10, "Aceptada"}, {31, 1, 10, "Aceptada"}});
    EXPECT_TRUE(Dicho("¡ El registro ya existe !")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoProveedor, Nombre, RazonSocial FROM PEDIDOC WHERE NumeroPedido = 2"),
              "2|7|Nombre de la oferta|Razón de la oferta");
    EXPECT_EQ(Consulta("SELECT NumeroOferta, LineaOferta, Cantidad, Importe FROM LPEDIDOC WHERE NumeroPedido = 2 "
                       "ORDER BY Linea"),
              "30|1|6|21,6\r\n31|1|10|18");
    EXPECT_EQ(Consulta("SELECT NumeroOferta, Linea, Estado FROM LOFERTAP WHERE NumeroOferta < 40 ORDER BY "
                       "NumeroOferta, Linea"),
              "30|1|Ofertada\r\n30|2|Ofertada\r\n31|1|Aceptada");
    EXPECT_FALSE(form->EsImportacionOfertas);
    EXPECT_FALSE(form->ZoomRejilla);
}

TEST_F(PedidosCompraAccionesTest, OrdersRoundTripThroughTheirTextFile)
{
    Pedido(1);
    LineaPedido(1, 1, 3, 30);
    LineaPedido(1, 2, 4, 40);
    Pedido(2, 8);
    LineaPedido(2, 1, 5, 50);
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);
    const QString ruta = carpeta.filePath("pedidos.txt");
    QString propuesto;
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& Archivo,
                                                          int&) {
        propuesto = Archivo;
        Archivo = ruta;
        return true;
    };
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString&, QString& Archivo) {
        Archivo = ruta;
        return true;
    };
    const QString antes = Consulta("SELECT NumeroPedido, Linea, CodigoArticulo, Cantidad, Importe FROM LPEDIDOC "
                                   "ORDER BY NumeroPedido, Linea");
    form->pbExportar->click();
    EXPECT_TRUE(propuesto.endsWith("PEDIDOSC.TXT")) << propuesto.toStdString();
    ASSERT_TRUE(QFile::exists(ruta));
    Sql("DELETE FROM LPEDIDOC");
    Sql("DELETE FROM PEDIDOC");
    form->Table1->Refresh();
    Limpiar();
    Responder({"SI"});
    form->pbImportar->click();
    EXPECT_FALSE(form->EsImportacionDatos);
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoProveedor FROM PEDIDOC ORDER BY NumeroPedido"), "1|7\r\n2|8")
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroPedido, Linea, CodigoArticulo, Cantidad, Importe FROM LPEDIDOC ORDER BY "
                       "NumeroPedido, Linea"),
              antes);
}

TEST_F(PedidosCompraAccionesTest, AForecastLineSplitsIntoAFirmLineOfANewOrExistingOrder)
{
    Sql("UPDATE ARTICULO SET LoteMinimo = 25, LoteOptimo = 50 WHERE Codigo = 'A'");
    Pedido(1);
    Sql("UPDATE PEDIDOC SET Nombre = 'Cabecera prevista' WHERE NumeroPedido = 1");
    LineaPedido(1, 1, 100, 100, 21, 0, "Previsto");
    LineaPedido(1, 2, 10, 10);
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);
    // The split items of the grid's pop-up menu, on a forecast line only.
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    emit form->PopupMenu1->aboutToShow();
    EXPECT_FALSE(form->SegregarPedidoNuevo1->isEnabled());
    EXPECT_FALSE(form->SegregarPedidoExistente1->isEnabled());
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    emit form->PopupMenu1->aboutToShow();
    EXPECT_TRUE(form->SegregarPedidoNuevo1->isEnabled());
    EXPECT_TRUE(form->SegregarPedidoExistente1->isEnabled());
    EXPECT_EQ(pedidosCompra::OpcionesCantidadSegregar(100, 25, 50).toStdString(),
              "25 - Lote mínimo\r\n100 - Cantidad pendiente de recibir \r\n125 - Lote óptimo según pendiente\r\n"
              "Otra cantidad");

    // 40 of the 100 into a new order: its header copied, a "Pendiente" line
    // of 40 naming the forecast line.
    QString opciones;
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& P, const QString& D) {
        opciones = P;
        return QStringLiteral("Otra cantidad");
    };
    Limpiar();
    Responder({"SI", "40"});
    form->SegregarPedidoNuevo1->trigger();
    EXPECT_EQ(opciones, "Titulo=Seleccione una cantidad\r\nFormato=0,0,400,0");
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoProveedor, Nombre FROM PEDIDOC WHERE NumeroPedido = 2"),
              "2|7|Cabecera prevista")
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea, Estado, Cantidad, Destino FROM LPEDIDOC WHERE NumeroPedido = 2"),
              "1|Pendiente|40|PP:1/1");
    EXPECT_NE(form->Table2->State(), TDataSetState::dsInsert);

    // A quantity with decimals is refused; an order that is gone as well.
    ASSERT_TRUE(form->Table1->FindKey({1}));
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Limpiar();
    Responder({"SI", "2,5"});
    form->SegregarPedidoNuevo1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "2");
    PuertaPantallasPrueba().Busqueda = std::make_unique<TBusquedaPedido>(QStringList{"99"});
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Limpiar();
    Responder({"SI", "10"});
    form->SegregarPedidoExistente1->trigger();
    EXPECT_TRUE(Dicho("¡No existe el pedido!")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC"), "3");
}

TEST_F(PedidosCompraAccionesTest, ASplitUnderSeriesAsksTheSeriesOfTheNewOrder)
{
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (12, 'Doce', 6)");
    Pedido(120008);
    LineaPedido(120008, 1, 100, 100, 21, 0, "Previsto");
    auto* form = AbrirEn(120008);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table2->FindKey({120008, 1}));
    PuertaPantallasPrueba().OnSeleccionOpciones = [](const QString&, const QString&) {
        return QStringLiteral("100 - Cantidad pendiente de recibir ");
    };
    Limpiar();
    Responder({"SI", "99"});
    form->SegregarPedidoNuevo1->trigger();
    EXPECT_TRUE(Dicho("¡ No existe la Serie !")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "1");
    ASSERT_TRUE(form->Table2->FindKey({120008, 1}));
    Limpiar();
    Responder({"SI", "12"});
    form->SegregarPedidoNuevo1->trigger();
    EXPECT_TRUE(Dicho("Introduzca la Serie por Defecto:")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, Destino FROM LPEDIDOC WHERE NumeroPedido = 120009"),
              "1|100|PP:120008/1");
}

TEST_F(PedidosCompraAccionesTest, AnOrderDuplicatesIntoTheNextNumberOfItsSeries)
{
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (12, 'Doce', 6, "
        "'3', 'Normal')");
    Pedido(120008, 7, "Terminado");
    Pedido(130001);
    LineaPedido(120008, 1, 2, 20, 21, 0, "Terminado");
    LineaPedido(120008, 2, 3, 30, 21, 0, "Terminado");
    Sql("UPDATE LPEDIDOC SET NumeroOferta = 55, LineaOferta = 2 WHERE Linea = 2");
    auto* form = AbrirEn(120008);
    ASSERT_TRUE(form);
    const QString original = Consulta("SELECT * FROM LPEDIDOC ORDER BY Linea");

    // The next number of series 12, "Pendiente", dated as typed, without
    // offer references; the original untouched.
    Limpiar();
    Responder({"03/07/2026", "12"});
    form->pbDuplicar->click();
    EXPECT_TRUE(Dicho("Introduzca la Serie del nuevo pedido:")) << Lista(Mostrados());
    const QDateTime dia = F(2026, 7, 3);
    EXPECT_EQ(Consulta("SELECT Estado FROM PEDIDOC WHERE NumeroPedido = 120009 AND Fecha = ?", {dia}), "Pendiente");
    EXPECT_EQ(Consulta("SELECT Linea, Estado, NumeroOferta, LineaOferta FROM LPEDIDOC WHERE NumeroPedido = 120009 "
                       "AND Fecha = ? ORDER BY Linea",
                       {dia}),
              "1|Pendiente|0|0\r\n2|Pendiente|0|0");
    EXPECT_EQ(Consulta("SELECT * FROM LPEDIDOC WHERE NumeroPedido = 120008 ORDER BY Linea"), original);
    EXPECT_EQ(form->Table1->FieldByName("NumeroPedido")->AsInteger(), 120009);

    // A series that does not exist, and an empty date, copy nothing.
    Limpiar();
    Responder({"03/07/2026", "77"});
    form->pbDuplicar->click();
    EXPECT_TRUE(Dicho("¡No existe la Serie!"));
    Responder({""});
    form->pbDuplicar->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "3");

    // Without series, a number taken is asked about: "SI" takes the stored
    // maximum plus one.
    Paracom(QStringLiteral("SeriesPedidosC = 'NO'"));
    mdc->RefrescarParametros();
    ASSERT_TRUE(form->Table1->FindKey({120008}));
    Limpiar();
    Responder({"04/07/2026", "120008", "SI"});
    form->pbDuplicar->click();
    EXPECT_TRUE(Dicho("¡El pedido 120008 ya existe!. ¿Desea que se reasigne uno nuevo?")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 130002"), "2");
}

TEST_F(PedidosCompraAccionesTest, TheDestinationAndDeliveryDateOfAllLinesChangeAtOnce)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 10);
    LineaPedido(1, 2, 1, 10);
    Sql("UPDATE LPEDIDOC SET FechaEntrega = ?", {F(2026, 6, 20)});
    Pedido(2);
    LineaPedido(2, 1, 1, 10);
    auto* form = AbrirEn(1);
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"SI", "O'Brien"});
    form->CambiarelDestinoaTodaslasLneas1->trigger();
    EXPECT_EQ(Consulta("SELECT NumeroPedido, Linea, Destino FROM LPEDIDOC ORDER BY NumeroPedido, Linea"),
              "1|1|O'Brien\r\n1|2|O'Brien\r\n2|1|") << Lista(Mostrados());
    // "NO" and an empty answer change nothing.
    Responder({"NO"});
    form->CambiarelDestinoaTodaslasLneas1->trigger();
    Responder({"SI", ""});
    form->CambiarlaFechadeEntregadelasLneas1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE FechaEntrega = ?", {F(2026, 6, 20)}), "2");
    Responder({"SI", "31/02/2026"});
    form->CambiarlaFechadeEntregadelasLneas1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE FechaEntrega = ?", {F(2026, 6, 20)}), "2");
    Limpiar();
    Responder({"SI", "15/07/2026"});
    form->CambiarlaFechadeEntregadelasLneas1->trigger();
    EXPECT_TRUE(Dicho("Introduzca la nueva Fecha de Entrega: ")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea FROM LPEDIDOC WHERE FechaEntrega = ? ORDER BY Linea", {F(2026, 7, 15)}),
              "1\r\n2");
}

TEST_F(PedidosCompraAccionesTest, TheOrderPrintsToPdfWithItsLinesAndIsMailedToItsSupplier)
{
    EXPECT_EQ(pedidosCompra::TextoLineasAImprimir({}), "Todas");
    EXPECT_EQ(pedidosCompra::TextoLineasAImprimir({2, 5}), "2,5,");
    Plantilla(QStringLiteral("PED"), QStringLiteral("Pedido Proveedor"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;NumeroPedido\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                             "Camp=30;0;80;Descripcion\r\n"));
    Pedido(4, 7);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (4, 1, "
        "'A', 'Arandela', 5, 'Pendiente'), (4, 2, 'B', 'Tuerca', 2, 'Pendiente')");
    auto* form = AbrirEn(4);
    ASSERT_TRUE(form);
    // The print button with no lines selected: all of them.
    form->pbImprimir->click();
    auto* listado = qobject_cast<TfCCOMLDOC*>(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->LineasAImprimir->text(), "Todas");
    EXPECT_EQ(listado->DesdeFecha->text(), "01/06/2026");
    EXPECT_EQ(Lineas(Listar(listado)), (QStringList{"4", "1 Arandela", "2 Tuerca"}));
    // Line 2 alone, printed as the first line of the document.
    listado->LineasAImprimir->setText("2,");
    EXPECT_EQ(Lineas(Listar(listado)), (QStringList{"4", "1 Tuerca"}));

    // Mailed: the PDF reaches the sink.
    qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de compras");
    const QString temporal = carpeta.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporal);
    ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
             {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=")
              + QString::number(sumidero.Puerto())
              + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=compras@empresa.test")});
    Sql("UPDATE PROVEEDR SET DirecCorreoElectronico = 'ventas@proveedor.test' WHERE Codigo = 7");
    Limpiar();
    form->pbMailing_EnviarEMail->click();
    qunsetenv("FORNWIX_CLAVE_SECRETOS");
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "ventas@proveedor.test");
    EXPECT_EQ(mensajes.first().value("adjuntos").toArray().first().toObject().value("nombre").toString(),
              "Pedido_4.pdf");
}

// The lines marked in the grid are the lines printed: Ctrl+click marks a
// line or takes its mark away, Shift+click marks from the last one marked,
// Ctrl+Space marks the current line, a plain click clears the marks, and
// another order starts with none.
TEST_F(PedidosCompraAccionesTest, OnlyTheLinesMarkedInTheGridArePrinted)
{
    Plantilla(QStringLiteral("PED"), QStringLiteral("Pedido Proveedor"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;NumeroPedido\r\n[LINEAS]\r\nCamp=10;0;0;LineaPedido\r\n"
                             "Camp=30;0;80;Descripcion\r\n"));
    Pedido(4, 7);
    Pedido(5, 7);
    const char* piezas[] = {"Arandela", "Tuerca", "Tornillo", "Bulón", "Casquillo"};
    for (int l = 1; l <= 5; ++l)
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (4, ?, "
            "'A', ?, ?, 'Pendiente')",
            {l, QString::fromUtf8(piezas[l - 1]), l + 10});
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (5, 1, 'B', "
        "'Muelle', 3, 'Pendiente')");
    auto* form = AbrirEn(4);
    ASSERT_TRUE(form);
    form->Rejilla->setFocus();
    QCoreApplication::processEvents();
    // A click on the row of a line, with the keys held.
    const auto clic = [&](int Linea, Qt::KeyboardModifiers Teclas) {
        for (int f = 0; f < form->Rejilla->model()->rowCount(); ++f)
            if (form->Rejilla->ValorEnFila(f, "Linea").toInt() == Linea) {
                const QRect celda = form->Rejilla->visualRect(form->Rejilla->model()->index(f, 2));
                QTest::mouseClick(form->Rejilla->viewport(), Qt::LeftButton, Teclas, celda.center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "line " << Linea << " not shown";
    };
    // The print button, and what the printout was asked for.
    const auto imprimir = [&] {
        form->pbImprimir->click();
        QCoreApplication::processEvents();
        auto* listado =
            qobject_cast<TfCCOMLDOC*>(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
        if (!listado)
            return QString();
        const QString lineas = listado->LineasAImprimir->text();
        area->activeSubWindow()->close();
        QCoreApplication::processEvents();
        return lineas;
    };

    clic(2, Qt::ControlModifier);
    clic(5, Qt::ControlModifier);
    EXPECT_EQ(imprimir(), "2,5,");
    // Unmarked, then from line 2 to 4 by Shift+click: 2, 3, 4 and 5.
    clic(2, Qt::ControlModifier);
    clic(2, Qt::ControlModifier);
    clic(4, Qt::ShiftModifier);
    EXPECT_EQ(imprimir(), "2,3,4,5,");
    clic(3, Qt::ControlModifier);
    // What is printed: the marked lines alone, numbered in the document.
    form->pbImprimir->click();
    QCoreApplication::processEvents();
    auto* listado = qobject_cast<TfCCOMLDOC*>(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->LineasAImprimir->text(), "2,4,5,");
    EXPECT_EQ(Lineas(Listar(listado)), (QStringList{"4", "2 Tuerca", "4 Bulón", "5 Casquillo"}));
    area->activeSubWindow()->close();
    QCoreApplication::processEvents();

    // A plain click: the whole order again.
    clic(1, Qt::NoModifier);
    EXPECT_EQ(imprimir(), "Todas");
    // Ctrl+Space on the current line (line 1).
    QTest::keyClick(form->Rejilla, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(imprimir(), "1,");
    // Another order: nothing marked there.
    ASSERT_TRUE(form->Table1->FindKey({5}));
    form->Table2->Refresh();
    EXPECT_EQ(imprimir(), "Todas");
}

TEST_F(PedidosCompraAccionesTest, PendingQuantitiesAreReadOncePerPageOfLines)
{
    Pedido(1);
    for (int l = 1; l <= 5; ++l)
        LineaPedido(1, l, 10, 10, 21, 0, l == 4 ? QStringLiteral("Terminado") : QStringLiteral("Pendiente"));
    LineaEntrada(1, 1, 1, 1, 4);
    LineaEntrada(1, 2, 1, 1, 2);
    LineaEntrada(1, 3, 1, 3, 12);
    LineaEntrada(1, 4, 1, 4, 1);
    fw::db::TDbConnection* c = MDCompras->Conexion();
    ASSERT_TRUE(c);
    compras::TPendientesPedidoPagina pagina(2);
    QList<double> leidos, unoAUno;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int l = 1; l <= 6; ++l) {
            const double p = pagina.Pendiente(*c, 1, l);
            if (vuelta == 0) {
                leidos << p;
                unoAUno << fw::funciones::fnTalven_CantidadPteRecibirPedido(*c, 1, l);
            } else {
                EXPECT_EQ(p, leidos.at(l - 1));
            }
        }
    EXPECT_EQ(leidos, (QList<double>{4, 10, 0, 0, 10, 0}));
    EXPECT_EQ(leidos, unoAUno);
    // Lines 1-2, 3-4, 5-6: three statements, none on the second pass.
    EXPECT_EQ(pagina.Lecturas(), 3);
    // Another order, or lines that changed, are read again.
    pagina.Olvidar();
    EXPECT_EQ(pagina.Pendiente(*c, 1, 2), 10);
    EXPECT_EQ(pagina.Lecturas(), 4);
}


// Each page gives what the line-by-line function gives, whatever the page
// size: partial, fractional and excess receipts, forecast, finished and
// cancelled lines, receipts of another order on the same line numbers and
// receipts of a line the order does not have.
TEST_F(PedidosCompraAccionesTest, PendingQuantitiesOfAPageAreThoseOfEachLine)
{
    Pedido(1);
    Pedido(2);
    const struct {
        int Linea;
        double Cantidad;
        const char* Estado;
        QList<double> Recibido;
        double Pendiente;
    } casos[] = {
        {1, 10, "Pendiente", {}, 10},          {2, 10, "Pendiente", {4}, 6},
        {3, 10, "Pendiente", {2.25, 3.5}, 4.25}, {4, 10, "Pendiente", {7, 7}, 0},
        {5, 8, "Previsto", {1}, 7},             {6, 10, "Terminado", {4}, 0},
        {7, 10, "Anulado", {}, 0},              {9, 0.5, "Pendiente", {0.125}, 0.375},
    };
    int registro = 1;
    for (const auto& caso : casos) {
        LineaPedido(1, caso.Linea, caso.Cantidad, 10, 21, 0, QLatin1String(caso.Estado));
        for (const double r : caso.Recibido)
            LineaEntrada(registro++, 1, 1, caso.Linea, r);
    }
    // Another order's receipts on the same lines, and a receipt of line 8,
    // which order 1 does not have.
    LineaPedido(2, 1, 10, 10);
    LineaEntrada(registro++, 1, 2, 1, 9);
    LineaEntrada(registro++, 1, 2, 2, 9);
    LineaEntrada(registro++, 1, 1, 8, 5);
    fw::db::TDbConnection* c = MDCompras->Conexion();
    ASSERT_TRUE(c);
    for (const int tamano : {1, 3, 50}) {
        SCOPED_TRACE(tamano);
        compras::TPendientesPedidoPagina pagina(tamano);
        for (const auto& caso : casos) {
            EXPECT_DOUBLE_EQ(pagina.Pendiente(*c, 1, caso.Linea), caso.Pendiente) << caso.Linea;
            EXPECT_DOUBLE_EQ(fw::funciones::fnTalven_CantidadPteRecibirPedido(*c, 1, caso.Linea), caso.Pendiente)
                << caso.Linea;
        }
        EXPECT_EQ(pagina.Pendiente(*c, 1, 8), 0);
        const QHash<int, double> todas = fw::funciones::CantidadesPteRecibirPedido(*c, 1, 1, 9);
        EXPECT_EQ(todas.size(), 8);
        EXPECT_FALSE(todas.contains(8));
        EXPECT_DOUBLE_EQ(pagina.Pendiente(*c, 2, 1), 1);
    }
}

// The units of the lines' articles: one statement for the articles of the
// pages read that are not known yet, kept across pages and for a line typed
// with one of them; an article that does not exist, a line without article
// and a work order's operation as the warehouse module gives them; more
// articles than one statement takes in several, each with its own units.
TEST_F(PedidosCompraAccionesTest, UnitsOfTheArticlesOfThePagesAreReadOnceAnArticle)
{
    Paragene(QStringLiteral("CantidadUdAltCompra = 'SI'"));
    Sql("UPDATE ARTICULO SET UnidadMedida = 'KG', UnidadAlternativaCompra = 'CAJ', FactorConversionVenta = 2, "
        "FactorConversionCompra = 4 WHERE Codigo = 'A'");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD' WHERE Codigo = 'B'");
    Pedido(1);
    const QStringList articulos{"A", "B", "A", "B", "NOEXISTE", "", "OF:1/10"};
    for (int l = 1; l <= articulos.size(); ++l) {
        LineaPedido(1, l, 10, 10);
        Sql("UPDATE LPEDIDOC SET CodigoArticulo = ? WHERE NumeroPedido = 1 AND Linea = ?", {articulos.at(l - 1), l});
    }
    fw::db::TDbConnection* c = MDCompras->Conexion();
    ASSERT_TRUE(c);
    ASSERT_TRUE(MDAlmacen);
    const auto delAlmacen = [&](const QString& Articulo) {
        QString medida, compra, venta;
        MDAlmacen->TextosUnidades(Articulo, medida, compra, venta);
        return QStringList{MDAlmacen->TieneUnidadAlternativa(Articulo, "Compra") ? "alternativa" : "",
                           TMDAlmacen::UnidadTextoCantidad(true, medida, compra), medida};
    };
    const auto textos = [](const compras::TUnidadesLineaPedido& U) {
        return QStringList{U.Alternativa ? "alternativa" : "", U.UnidadCantidad, U.UnidadMedida};
    };
    QList<QStringList> esperadas;
    for (const QString& articulo : articulos)
        esperadas << delAlmacen(articulo);
    compras::TPendientesPedidoPagina pagina(2);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const qint64 antes = fw::db::SentenciasEjecutadas();
        for (int l = 1; l <= articulos.size(); ++l) {
            SCOPED_TRACE(articulos.at(l - 1).toStdString());
            EXPECT_EQ(textos(pagina.Unidades(*c, *MDAlmacen, 1, l, articulos.at(l - 1))), esperadas.at(l - 1));
        }
        // Nothing read again on the second pass.
        if (vuelta == 1)
            EXPECT_EQ(fw::db::SentenciasEjecutadas(), antes);
    }
    EXPECT_EQ(textos(pagina.Unidades(*c, *MDAlmacen, 1, 1, "A")), (QStringList{"alternativa", "CAJ", "KG"}));
    const compras::TUnidadesLineaPedido a = pagina.Unidades(*c, *MDAlmacen, 1, 1, "A");
    EXPECT_TRUE(a.ConFactores);
    EXPECT_EQ(a.FactorVenta, 2);
    EXPECT_EQ(a.FactorCompra, 4);
    EXPECT_EQ(textos(pagina.Unidades(*c, *MDAlmacen, 1, 2, "B")), (QStringList{"", "UD", "UD"}));
    // Lines 1-2 name A and B; lines 3-4, of articles known, need no page;
    // lines 5-6 name an article that does not exist: two statements of
    // articles for three pages of lines.
    EXPECT_EQ(pagina.Lecturas(), 3);
    EXPECT_EQ(pagina.LecturasArticulos(), 2);
    // A line being typed with an article of the pages reads nothing.
    const qint64 tecleada = fw::db::SentenciasEjecutadas();
    EXPECT_EQ(textos(pagina.Unidades(*c, *MDAlmacen, 1, 5, "B")), (QStringList{"", "UD", "UD"}));
    EXPECT_EQ(fw::db::SentenciasEjecutadas(), tecleada);
    // Lines read again read their page and its articles again, not the
    // company's parameter of alternative units: two statements.
    pagina.Olvidar();
    const qint64 releidas = fw::db::SentenciasEjecutadas();
    EXPECT_EQ(textos(pagina.Unidades(*c, *MDAlmacen, 1, 1, "A")), (QStringList{"alternativa", "CAJ", "KG"}));
    EXPECT_EQ(fw::db::SentenciasEjecutadas() - releidas, 2);

    // One page of 120 lines of 120 articles: three statements of articles.
    Pedido(2);
    QList<QVariantList> filas, lineas;
    for (int i = 1; i <= 120; ++i) {
        filas << QVariantList{QStringLiteral("P%1").arg(i), QStringLiteral("Pieza %1").arg(i), QStringLiteral("U%1").arg(i)};
        lineas << QVariantList{2, i, QStringLiteral("P%1").arg(i), 1.0, QStringLiteral("Pendiente")};
    }
    for (const QVariantList& f : filas)
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida) VALUES (?, ?, ?)", f);
    for (const QVariantList& l : lineas)
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado) VALUES (?, ?, ?, ?, ?)", l);
    compras::TPendientesPedidoPagina grande(200);
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(grande.Unidades(*c, *MDAlmacen, 2, i, QStringLiteral("P%1").arg(i)).UnidadMedida,
                  QStringLiteral("U%1").arg(i));
    EXPECT_EQ(grande.Lecturas(), 1);
    EXPECT_EQ(grande.LecturasArticulos(), 3);
}

// The order's inspection reports: the quality listing opened by its class
// name on the order's "PP:" documents of receipt inspections, its presets
// taken; the launcher's words when the program is not there; nothing
// without the right.
TEST_F(PedidosCompraAccionesTest, TheInspectionListingOpensOnTheOrdersReports)
{
    const auto olvidar = qScopeGuard([] { TModuloDatos::RegistrarClaseFormulario("TfCALILINS", nullptr); });
    Pedido(4);
    LineaPedido(4, 1, 10, 100);
    auto* form = AbrirEn(4);
    ASSERT_TRUE(form);
    const auto listado = [&]() -> TfCALILINS* {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* l = qobject_cast<TfCALILINS*>(sub->widget()))
                return l;
        return nullptr;
    };
    const auto pulsar = [&] {
        form->pbImprimir2_InformesInspeccion->click();
        QCoreApplication::processEvents();
    };

    TModuloDatos::RegistrarClaseFormulario("TfCALILINS", nullptr);
    Limpiar();
    pulsar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El programa TfCALILINS no está disponible!"});
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
    EXPECT_FALSE(listado());

    TModuloDatos::RegistrarClaseFormulario("TfCALILINS", [] { return new TfCALILINS(); });
    Limpiar();
    pulsar();
    TfCALILINS* l = listado();
    ASSERT_TRUE(l) << Lista(Mostrados());
    EXPECT_EQ(l->DesdeInforme->text(), "0");
    EXPECT_EQ(l->HastaInforme->text(), "999999999");
    EXPECT_EQ(l->DesdeDocumento->text(), "PP:4/0000");
    EXPECT_EQ(l->HastaDocumento->text(), "PP:4/9999");
    EXPECT_TRUE(l->TipoRecepcion->isChecked());
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
    ModuloDatos->CerrarForm(l, QStringLiteral("Delay=0"));
    Procesar();
    ASSERT_FALSE(listado());

    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("ANA"), QStringLiteral("Listado de Informes de Inspección")));
    pulsar();
    EXPECT_FALSE(listado());
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
}

// The order's transport document: asked for by the right of its program,
// offered to be made when the order has none, and its window opened by
// class name, the launcher's words when the program is not there.
TEST_F(PedidosCompraAccionesTest, TheTransportDocumentButtonChecksTheRightAndOpensItsProgramByName)
{
    Pedido(4);
    auto* form = AbrirEn(4);
    ASSERT_TRUE(form);
    TModuloDatos::RegistrarClaseFormulario("TfFACTFDCA", nullptr);
    Limpiar();
    Responder({"SI"});
    form->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dicho("El documento VuRA aún no existe para este pedido. ¿Desea generarlo ahora?"))
        << Lista(Mostrados());
    EXPECT_TRUE(Dicho("¡El programa TfFACTFDCA no está disponible!")) << Lista(Mostrados());

    // Answered "NO": nothing opened.
    Limpiar();
    Responder({"NO"});
    form->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Dicho("¡El programa TfFACTFDCA no está disponible!")) << Lista(Mostrados());

    // Without the right nothing is asked.
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("ANA"), QStringLiteral("Introducción de documentos VuRA")));
    Limpiar();
    form->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Dicho("¿Desea generarlo ahora?")) << Lista(Mostrados());
    EXPECT_FALSE(Dicho("no está disponible!")) << Lista(Mostrados());
}

// An order without transport document, answered "SI", gets one: the
// order's carrier on a new document and the order its one shipment; the
// window's import button hidden.
TEST_F(PedidosCompraAccionesTest, TheTransportDocumentButtonMakesOneWithTheOrdersCarrier)
{
    for (const char* t : {"TRANSPRT", "VURA", "LDECA"})
        if (!modulo->ExisteTabla(QLatin1String(t))) {
            ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
        }
    Sql("INSERT INTO TRANSPRT (Codigo, Nombre, CIF, MatriculaVehiculo, CanalNotificacion, DireccionNotificacion) "
        "VALUES (3, 'Transportes Sur', 'A11111119', '9999ZZZ', '', 'sur@example.com')");
    Pedido(4);
    LineaPedido(4, 1, 2, 20);
    Sql("UPDATE PEDIDOC SET CodigoTransporte = 3, Nombre = 'Proveedor', Poblacion = 'Vitoria' WHERE NumeroPedido = 4");
    Sql("UPDATE LPEDIDOC SET Descripcion = 'Chapa' WHERE NumeroPedido = 4");
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTFDCA"), [] { return new TfFACTFDCA(); });
    const auto olvidar =
        qScopeGuard([] { TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTFDCA"), nullptr); });
    auto* form = AbrirEn(4);
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"SI"});
    form->pb_VuRA->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dicho("El documento VuRA aún no existe para este pedido. ¿Desea generarlo ahora?"))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NombreTransportista, CIFTransportista, MatriculaVehiculo, CanalNotificacion FROM VURA"),
              "Transportes Sur|A11111119|9999ZZZ|0");
    EXPECT_EQ(Consulta("SELECT TipoDocumentoAux, NumeroDocumentoAux, NaturalezaMercancia FROM LDECA"),
              "Compras|4|Chapa");
    auto* vura = qobject_cast<TfFACTFDCA*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fFACTFDCA")));
    ASSERT_TRUE(vura);
    EXPECT_FALSE(vura->pbImportar_DocumentoAux->isVisibleTo(vura));
}

} // namespace pedidosCompraAccionesTest
