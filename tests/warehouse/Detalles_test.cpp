// The detail windows behind a pending or reserved quantity of an article
// and behind the open business of a customer or a supplier: the list
// definition each hands to the common list window and the rows it shows.
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include <functional>
#include <tuple>

namespace detallesTest {

// Runs the stock detail methods against rows inserted into the test database and checks the text
// they pass on instead of showing windows. SetUp swaps the common list window for a recorder of
// definition and rows, and the ordering dialog for a stub that answers with a preset name. A test
// fills the tables, sets the ordering where one matters, calls a detail method and then compares
// what was captured. A window that opens overwrites the previous capture, so a result has to be
// checked before the next call. The recorders write into the fixture itself, so they are taken out
// again in TearDown.
class DetallesTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        // The base SetUp can skip the test, but a skip there only returns from the base method.
        // Without the check that follows, this method would go on to install its recorders for a
        // test that never runs.
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        // Stands in for the list window: it counts the opening, keeps both texts and gives the
        // rows back unchanged, as if the user had closed the list without editing.
        TMDAlmacen::SetMantenimientoLista([this](const QString& Parametros, const QString& Datos) {
            ++ventanas;
            definicion = Parametros;
            // Splitting an empty text yields a list with one empty entry, not an empty list.
            // Handling that case apart lets a test tell a window without rows by filas.isEmpty().
            filas = Datos.isEmpty() ? QStringList() : Datos.split(QStringLiteral("\r\n"));
            return Datos;
        });
        // Answers the ordering dialog with whatever orden holds at the moment of the call, so a
        // test sets orden before opening the window. The title text and the offered names are kept
        // for comparison.
        PuertaPantallasPrueba().OnSeleccionOpciones = [this](const QString& Parametros, const QString& Datos) {
            parametrosOrden = Parametros;
            opcionesOrden = Datos.split(QStringLiteral("\r\n"));
            return orden;
        };
    }
    void TearDown() override
    {
        // Both recorders captured this fixture, and the list hook is static, so it would outlive
        // the test. Left in place, a later call would write into a destroyed object.
        TMDAlmacen::SetMantenimientoLista({});
        InstalarPuertaPantallas(nullptr);
        ConsultasAlmacenTest::TearDown();
    }
    QString Linea(const char* Nombre) const
    {
        for (const QString& l : definicion.split(QStringLiteral("\r\n")))
            if (l.startsWith(QLatin1String(Nombre) + u'='))
                return l.mid(int(qstrlen(Nombre)) + 1);
        return QStringLiteral("<none>");
    }
    // Inserts an order header dated 2 May 2026, which is why the order rows further down show
    // 02/05/2026. The default Cambio of 1 leaves amounts as they are; a test passes another value
    // to see them converted.
    void PedidoCliente(int Registro, int Cliente, const QString& Nombre, double Cambio = 1)
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, Nombre, Cambio) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Registro, F(2026, 5, 2), Cliente, Nombre, Cambio});
    }
    void LineaPedido(int Registro, int Linea, const QString& Articulo, double Cantidad, const QString& Estado,
                     const QVariant& Entrega, double Importe = 0)
    {
        // The price is derived from the amount, so the two agree: an amount of 50 for 5 units
        // stores a price of 10. A quantity of zero stores price 0 instead of dividing by it.
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, "
                           "Precio, Importe, Estado, FechaEntrega) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Registro, Linea, Articulo, QStringLiteral("Línea ") + QString::number(Linea), Cantidad,
             Cantidad == 0 ? 0 : Importe / Cantidad, Importe, Estado, Entrega});
    }

    // Counts windows opened since the last reset. Tests that open several windows set it back to 0
    // before the call they want to count.
    int ventanas = 0;
    QString definicion;
    // One entry per row of the list, its fields separated by "|" in the order of the definition's
    // columns.
    QStringList filas;
    QString orden; // the ordering the choice dialog answers
    // Stays empty until an ordering dialog is asked for, so an empty value also proves that no
    // dialog appeared.
    QString parametrosOrden;
    QStringList opcionesOrden;
};

// Covers the early exit of the detail methods: an empty article or document, or code 0, must stop
// the call before both the ordering dialog and the list window.
TEST_F(DetallesTest, EmptyArticleOrCodeZeroOpensNoWindow)
{
    md->VerDetalleCantidadPendienteEnviar(QString());
    md->VerDetalleCantidadPrevistoEnviar(QString());
    md->VerDetalleCantidadPendienteRecibir(QString());
    md->VerDetalleCantidadPendienteFabricar(QString());
    md->VerDetalleCantidadReservadaFabricacion(QString());
    md->VerDetalleMovimientosDocumento(QString(), QString());
    md->VerDetalleOfertasPendientesCliente(0);
    md->VerDetallePedidosPendientesCliente(0);
    md->VerDetalleAlbaranesPendientesCliente(0);
    md->VerDetalleFacturasCliente(0);
    md->VerDetalleOfertasPendientesProveedor(0);
    md->VerDetallePedidosPendientesProveedor(0);
    md->VerDetalleRecepcionesPendientesProveedor(0);
    md->VerDetalleFacturasProveedor(0);
    EXPECT_EQ(ventanas, 0);
    EXPECT_TRUE(parametrosOrden.isEmpty());
}

// Each window's list definition, with no rows behind it: the window still
// opens, empty.
TEST_F(DetallesTest, EachWindowHandsItsListDefinition)
{
    Articulo("A");
    struct TCaso {
        std::function<void(TMDAlmacen*)> Abrir;
        QString Definicion;
    };
    // The closing lines shared by most definitions. The invoice windows carry no Opciones line, so
    // their cases spell out the Modo line themselves.
    const QString comun = QStringLiteral("Opciones=NoRedimensionarGrid\r\nModo=Consulta\r\n");
    const QString enviar = QStringLiteral("NumeroCampos=5\r\nDefinicionCampos=FechaEntrega,ftDateTime,0;"
                                          "Cantidad,ftFloat,0;NumeroRegistro,ftString,15;CodigoCliente,ftInteger,0;"
                                          "Nombre,ftString,40;\r\n");
    // Holds just the five column definitions, without count or line end, because the reservation
    // window appends two more columns and announces 7 instead of 5.
    const QString fabricar = QStringLiteral("FechaEntrega,ftDateTime,0;Cantidad,ftFloat,0;NumeroOrden,ftString,15;"
                                            "CodigoCliente,ftInteger,0;Nombre,ftString,40;");
    const QString ofertas = QStringLiteral(
        "NumeroCampos=10\r\nDefinicionCampos=NumeroOferta,ftInteger,0;Linea,ftSmallint,0;FechaOferta,ftDateTime,0;"
        "CodigoArticulo,ftString,30;Descripcion,ftString,40;Cantidad,ftFloat,0;CantidadPendiente,ftFloat,0;"
        "FechaEntrega,ftDateTime,0;Importe,ftFloat,0;Estado,ftString,10;\r\n");
    // The six columns that order, note and receipt lines have in common. Each user adds its own
    // and must state the matching count: 6 + 1 = 7 for notes and receipts, 6 + 5 = 11 for customer
    // orders, 6 + 4 = 10 for supplier orders.
    const QString lineas = QStringLiteral("NumeroRegistro,ftInteger,0;Linea,ftSmallint,0;Fecha,ftDateTime,0;"
                                          "CodigoArticulo,ftString,30;Descripcion,ftString,40;Cantidad,ftFloat,0;");
    const QString documentos =
        QStringLiteral("NumeroCampos=7\r\nDefinicionCampos=") + lineas + QStringLiteral("Importe,ftFloat,0;\r\n");
    // The definitions are compared as whole texts, so the order of the lines, the field sizes and
    // the final line break all count. A column added to a window needs its NumeroCampos changed
    // here as well.
    const QList<TCaso> casos{
        {[](TMDAlmacen* m) { m->VerDetalleCantidadPendienteEnviar("A"); },
         "Titulo=Detalle de Cantidad Pendiente de Enviar del Artículo: A\r\nFormato=0,0,600,0;\r\n" + enviar + comun},
        {[](TMDAlmacen* m) { m->VerDetalleCantidadPrevistoEnviar("A"); },
         "Titulo=Detalle de Cantidad Previsto de Enviar del Artículo: A\r\nFormato=0,0,600,0;\r\n" + enviar + comun},
        {[](TMDAlmacen* m) { m->VerDetalleCantidadPendienteRecibir("A"); },
         "Titulo=Detalle de Cantidad Pendiente de Recibir del Artículo: A\r\nFormato=0,0,600,0;\r\nNumeroCampos=6\r\n"
         "DefinicionCampos=FechaEntrega,ftDateTime,0;Cantidad,ftFloat,0;NumeroPedido,ftString,15;"
         "CodigoProveedor,ftInteger,0;Nombre,ftString,40;Destino,ftString,20;\r\n"
             + comun},
        {[](TMDAlmacen* m) { m->VerDetalleCantidadPendienteFabricar("A"); },
         "Titulo=Detalle de Cantidad Pendiente de Fabricar del Artículo: A\r\nFormato=0,0,600,0;\r\nNumeroCampos=5\r\n"
         "DefinicionCampos="
             + fabricar + "\r\n" + comun},
        {[](TMDAlmacen* m) { m->VerDetalleCantidadReservadaFabricacion("A"); },
         "Titulo=Detalle de Cantidad Reservada en Fabricación del Artículo: A\r\nFormato=0,0,600,0;\r\n"
         "NumeroCampos=7\r\nDefinicionCampos="
             + fabricar + "CodigoArticulo,ftString,30;Descripcion,ftString,40;\r\n" + comun},
        {[](TMDAlmacen* m) { m->VerDetalleMovimientosDocumento("77", QString()); },
         "Titulo=Detalle de Movimientos del Documento: 77\r\nFormato=0,0,600,0;\r\nNumeroCampos=9\r\n"
         "DefinicionCampos=CodigoArticulo,ftString,30;Descripcion,ftString,40;Fecha,ftDateTime,0;"
         "TipoMovimiento,ftString,5;CodigoCuenta,ftInteger,0;CodigoAlmacen,ftString,8;Cantidad,ftFloat,0;"
         "Version,ftString,20;NumeroLote,ftString,20;\r\n"
             + comun},
        {[](TMDAlmacen* m) { m->VerDetalleOfertasPendientesCliente(7); },
         "Titulo=Detalle de Ofertas Pendientes de Aceptar del Cliente: 7\r\nFormato=0,0,600,0;\r\n" + ofertas + comun
             + "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetallePedidosPendientesCliente(7); },
         "Titulo=Detalle de Pedidos Pendientes de Enviar del Cliente: 7\r\nFormato=0,0,600,0;\r\nNumeroCampos=11\r\n"
         "DefinicionCampos="
             + lineas
             + "CantidadPendiente,ftFloat,0;FechaEntrega,ftDateTime,0;Importe,ftFloat,0;ImportePendiente,ftFloat,0;"
               "Estado,ftString,10;\r\n"
             + comun + "CamposTotalizadores=ImportePendiente\r\n"},
        {[](TMDAlmacen* m) { m->VerDetalleAlbaranesPendientesCliente(7); },
         "Titulo=Detalle de Albaranes Pendientes de Facturar del Cliente: 7\r\nFormato=0,0,600,0;\r\n" + documentos
             + comun + "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetalleFacturasCliente(7); },
         "Titulo=Detalle de Facturas Realizadas del Cliente: 7\r\nFormato=0,0,450,0;\r\nNumeroCampos=3\r\n"
         "DefinicionCampos=NumeroFactura,ftInteger,0;Fecha,ftDateTime,0;Importe,ftFloat,0;\r\nModo=Consulta\r\n"
         "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetalleOfertasPendientesProveedor(3); },
         "Titulo=Detalle de Ofertas Pendientes de Aceptar del Proveedor: 3\r\nFormato=0,0,600,0;\r\n" + ofertas + comun
             + "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetallePedidosPendientesProveedor(3); },
         "Titulo=Detalle de Pedidos Pendientes de Enviar del Proveedor: 3\r\nFormato=0,0,600,0;\r\nNumeroCampos=10\r\n"
         "DefinicionCampos="
             + lineas
             + "CantidadPendiente,ftFloat,0;FechaEntrega,ftDateTime,0;Importe,ftFloat,0;Estado,ftString,10;\r\n" + comun
             + "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetalleRecepcionesPendientesProveedor(3); },
         "Titulo=Detalle de Recepciones Pendientes de Facturar del Proveedor: 3\r\nFormato=0,0,600,0;\r\n" + documentos
             + comun + "CamposTotalizadores=Importe\r\n"},
        {[](TMDAlmacen* m) { m->VerDetalleFacturasProveedor(3); },
         "Titulo=Detalle de Facturas Realizadas del Proveedor: 3\r\nFormato=0,0,450,0;\r\nNumeroCampos=3\r\n"
         "DefinicionCampos=NumeroFactura,ftString,60;Fecha,ftDateTime,0;Importe,ftFloat,0;\r\nModo=Consulta\r\n"
         "CamposTotalizadores=Importe\r\n"},
    };
    // Printed with a failure to tell which case broke, counting from 0 in the order of the list
    // above.
    int i = 0;
    for (const TCaso& c : casos) {
        ventanas = 0;
        definicion.clear();
        // A dummy row is planted first, so that finding the list empty afterwards proves the
        // window was handed no rows, and not merely that nothing was captured.
        filas = {QStringLiteral("x")};
        c.Abrir(md);
        EXPECT_EQ(ventanas, 1) << i;
        EXPECT_EQ(definicion, c.Definicion) << i;
        EXPECT_TRUE(filas.isEmpty()) << i;
        ++i;
    }
}

// The two windows split the same order lines by Estado: the line marked Previsto is absent from
// the first list and is the only one in the second.
TEST_F(DetallesTest, PendingAndPlannedToShipNameTheOrderAndItsCustomer)
{
    Articulo("A");
    PedidoCliente(10, 7, "Cliente Siete");
    LineaPedido(10, 1, "A", 5, "Pendiente", F(2026, 7, 1));
    // The null date comes out as an empty first field, "|3|10/2|...", and the line is still
    // listed.
    LineaPedido(10, 2, "A", 3, "Previsto", QVariant()); // planned, no delivery date
    // With no header for order 12, customer code and name come out empty but the line must not
    // disappear. A join that required the header would lose these 2 units from the detail.
    LineaPedido(12, 1, "A", 2, "Pendiente", F(2026, 7, 3)); // its header is missing
    md->VerDetalleCantidadPendienteEnviar("A");
    EXPECT_EQ(filas, (QStringList{"01/07/2026|5|10/1|7|Cliente Siete", "03/07/2026|2|12/1||"}));
    md->VerDetalleCantidadPrevistoEnviar("A");
    EXPECT_EQ(filas, (QStringList{"|3|10/2|7|Cliente Siete"}));
}

// Checks the columns of the receiving window, then that a redefined routine takes the place of the
// built-in one. The quantity 8.5 is shown with the regional decimal comma, as 8,5.
TEST_F(DetallesTest, PendingToReceiveGivesSupplierNameAndDestination)
{
    Articulo("A");
    Sql("INSERT INTO PEDIDOC (NumeroPedido, CodigoProveedor, Nombre) VALUES (20, 3, 'Proveedor Tres')");
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, FechaEntrega, Destino) "
        "VALUES (20, 1, 'A', 8.5, 'Pendiente', ?, 'OBRA-1')",
        {F(2026, 8, 4)});
    md->VerDetalleCantidadPendienteRecibir("A");
    EXPECT_EQ(filas, (QStringList{"04/08/2026|8,5|20/1|3|Proveedor Tres|OBRA-1"}));

    // A redefined detail hands the article over and shows nothing itself.
    QString entregado;
    // The redefinition takes two parts, the routine's name between colons in this list and the
    // function assigned below it.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":VerDetalleCantidadPendienteRecibir:");
    TMDAlmacen::MDAlmacenExt().VerDetalleCantidadPendienteRecibir = [&](const QString& A) { entregado = A; };
    // The earlier call already opened one window, so the count has to start again for the check
    // for 0 to mean anything.
    ventanas = 0;
    md->VerDetalleCantidadPendienteRecibir("A");
    // Both settings are static and the function refers to a local variable, so they are undone
    // before the checks. Otherwise later tests would still be diverted, into a variable that no
    // longer exists.
    TMDAlmacen::RutinasRedefinidas.clear();
    TMDAlmacen::MDAlmacenExt().VerDetalleCantidadPendienteRecibir = nullptr;
    EXPECT_EQ(entregado, "A");
    EXPECT_EQ(ventanas, 0);
}

// Orders live in two sets of tables, ORDEN with OORDEN and CORDEN, and ORDENF with UDADCOM. Both
// windows must list the two sets together, in the same columns.
TEST_F(DetallesTest, ManufacturingWindowsReadBothOrderFamilies)
{
    Articulo("P");
    Articulo("K");
    Sql("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Cliente Siete')");
    // A production order of P with 5 to make, for customer 7.
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, FechaEntrega, CodigoCliente) "
        "VALUES (30, 'P', 5, 'Abierta', ?, 7)",
        {F(2026, 9, 1)});
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente, Cantidad, "
        "SituacionOrden) VALUES (30, 1, 10, 'P', 5, 'Abierta')");
    // The component quantity here is per unit made: 2 of K for each of the 5 units of P gives the
    // 10 reserved in the first row below.
    Sql("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Cantidad, "
        "SituacionOrden) VALUES (30, 10, 'P', 'K', 2, 'Abierta')");
    // A manufacturing order of P with 4 units, started on 20 August.
    Sql("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, Cantidad, Situacion, FechaInicio, CodigoCliente) "
        "VALUES (40, 'P', 4, 'Abierta', ?, 7)",
        {F(2026, 8, 20)});
    // This quantity is taken as it stands, not multiplied by the 4 units of the order, so the
    // second row shows 3.
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES (40, 1, 'K', 3)");

    md->VerDetalleCantidadPendienteFabricar("P");
    // The first row is dated by FechaEntrega and the second by FechaInicio. The ORDEN row comes
    // first although its date is later, so the joined list is not sorted by date.
    EXPECT_EQ(filas, (QStringList{"01/09/2026|5|30|7|Cliente Siete", "20/08/2026|4|40|7|Cliente Siete"}));

    md->VerDetalleCantidadReservadaFabricacion("K");
    // The last two fields name the article being made, P, not the component asked for. The 1 in
    // 30/1 matches the NumeroSecuencia of the operation that uses K, while the ORDENF row carries
    // the bare order number.
    EXPECT_EQ(filas, (QStringList{"01/09/2026|10|30/1|7|Cliente Siete|P|Artículo P",
                                  "20/08/2026|3|40|7|Cliente Siete|P|Artículo P"}));
}

// Stores three movements of document 77, then narrows them by line and by movement type, and ends
// with a document that cannot be read as a number.
TEST_F(DetallesTest, MovementsOfADocumentOrOfOneLine)
{
    Articulo("A");
    Articulo("B");
    TMov m;
    m.Documento = 77;
    m.Almacen = "A1";
    m.Cuenta = 3;
    int n = 0;
    for (auto [articulo, linea, tipo, cantidad] :
         std::initializer_list<std::tuple<const char*, int, const char*, double>>{
             {"A", 1, "EC", 4}, {"B", 2, "EC", 2.5}, {"A", 2, "SDC", 1}}) {
        // The counter goes up before it is used for the date below, so the movements get numbers 1
        // to 3 and the dates 1 to 3 June. Document, warehouse and account stay as set before the
        // loop.
        m.Numero = ++n;
        m.Articulo = articulo;
        m.Linea = linea;
        m.Tipo = tipo;
        m.Cantidad = cantidad;
        m.Fecha = F(2026, 6, n);
        Mov(m);
    }
    md->VerDetalleMovimientosDocumento("77", QString());
    // The two empty fields at the end are Version and NumeroLote, which these movements do not
    // set.
    EXPECT_EQ(filas, (QStringList{"A|Artículo A|01/06/2026|EC|3|A1|4||", "B|Artículo B|02/06/2026|EC|3|A1|2,5||",
                                  "A|Artículo A|03/06/2026|SDC|3|A1|1||"}));
    md->VerDetalleMovimientosDocumento("77/2", QString());
    EXPECT_EQ(filas.size(), 2);
    md->VerDetalleMovimientosDocumento("77", "SDC");
    EXPECT_EQ(filas, (QStringList{"A|Artículo A|03/06/2026|SDC|3|A1|1||"}));
    // A type list never becomes SQL text.
    md->VerDetalleMovimientosDocumento("77", "EC', 'SDC");
    // Placed between quotes in a statement, the text would read as the two types EC and SDC and
    // bring back rows. Compared as one single type it matches nothing.
    EXPECT_TRUE(filas.isEmpty());

    // A document that is no number cannot be read: warned, no window.
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.GradoSilencioProceso.clear();
    // The message service is shared, so messages from earlier work are dropped first. The last one
    // shown is then certain to come from this call.
    mensajes.ClearShown();
    mensajes.PresetAnswers({});
    ventanas = 0;
    md->VerDetalleMovimientosDocumento("x7", QString());
    EXPECT_EQ(ventanas, 0);
    // Has to be an ASSERT, because last() on an empty list is not allowed and the test must stop
    // before reaching it.
    ASSERT_FALSE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.last().Texto, "¡Error al intentar ver detalle de movimientos!");
}

// The order has a Cambio of 2, so the amounts 50 and 20 are listed as 100 and 40. The line marked
// Servido is left out.
TEST_F(DetallesTest, CustomerOrdersAddPendingValuesAndFollowTheOrderingChosen)
{
    Articulo("A");
    Articulo("B");
    PedidoCliente(10, 7, "Cliente Siete", 2);
    LineaPedido(10, 1, "B", 5, "Pendiente", F(2026, 7, 1), 50);
    LineaPedido(10, 2, "A", 4, "Previsto", F(2026, 7, 9), 20);
    LineaPedido(10, 3, "A", 4, "Servido", F(2026, 7, 9), 20);
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, NumeroRegistro, LineaRegistro) "
        "VALUES (1, 1, 'B', 2, 10, 1)");
    orden = QStringLiteral("CodigoArticulo");
    md->VerDetallePedidosPendientesCliente(7);
    EXPECT_EQ(parametrosOrden, "Titulo=Seleccion de Ordenación\r\nFormato=0,0,300,0\r\nOpciones=Ordenada\r\n");
    // Only nine of the window's eleven columns are offered for ordering; CantidadPendiente and
    // ImportePendiente are not among them.
    EXPECT_EQ(opcionesOrden, (QStringList{"NumeroRegistro", "Linea", "Fecha", "CodigoArticulo", "Descripcion",
                                          "Cantidad", "FechaEntrega", "Importe", "Estado"}));
    ASSERT_EQ(filas.size(), 2);
    // The pending value is taken from ImportePteEnviarPedido instead of a fixed figure, so the
    // check is that the window agrees with that method.
    const QString pendienteB = fw::NumeroGeneralRegional(md->ImportePteEnviarPedido(10, 1, QString()));
    EXPECT_EQ(filas[0], "10|2|02/05/2026|A|Línea 2|4|4|09/07/2026|40|"
                            + fw::NumeroGeneralRegional(md->ImportePteEnviarPedido(10, 2, QString())) + "|Previsto");
    EXPECT_EQ(filas[1], "10|1|02/05/2026|B|Línea 1|5|3|01/07/2026|100|" + pendienteB + "|Pendiente");

    // No ordering chosen: the window still opens. A name that was not
    // offered never reaches the statement.
    for (const char* respuesta : {"", "Linea; DROP TABLE LPEDIDO"}) {
        orden = QLatin1String(respuesta);
        ventanas = 0;
        md->VerDetallePedidosPendientesCliente(7);
        EXPECT_EQ(ventanas, 1);
        EXPECT_EQ(filas.size(), 2);
    }
}

// Goes through the remaining windows one after another. Each holds a line still open beside one
// already accepted or invoiced where that applies, to show that only open business is listed.
TEST_F(DetallesTest, OffersNotesReceiptsAndInvoicesOfCustomerAndSupplier)
{
    Articulo("A");
    // A customer offer is dated by FechaOferta; the other date column is not the offer's.
    Sql("INSERT INTO OFERTA (NumeroOferta, Fecha, FechaOferta, CodigoCliente, Cambio) VALUES (5, ?, ?, 7, 1)",
        {F(2025, 1, 9), F(2026, 4, 1)});
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, Estado) "
        "VALUES (5, 1, 'A', 'Oferta', 6, 60, 'Ofertada'), (5, 2, 'A', 'Oferta', 1, 10, 'Aceptada')");
    orden = QStringLiteral("FechaOferta");
    md->VerDetalleOfertasPendientesCliente(7);
    // The title of this dialog is worded differently from the one for customer orders, so a shared
    // constant would not fit both.
    EXPECT_EQ(parametrosOrden.section("\r\n", 0, 0), "Titulo=Selección de la Ordenación");
    EXPECT_EQ(filas, (QStringList{"5|1|01/04/2026|A|Oferta|6|"
                                  + fw::NumeroGeneralRegional(md->CantidadPteAceptarOferta(5, 1)) + "||60|Ofertada"}));

    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Cambio) VALUES (8, ?, 7, 1)", {F(2026, 6, 2)});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, NumeroFactura) "
        "VALUES (8, 1, 'A', 'Nota', 2, 24, 0), (8, 2, 'A', 'Nota', 1, 12, 900)");
    orden = QStringLiteral("Fecha");
    md->VerDetalleAlbaranesPendientesCliente(7);
    EXPECT_EQ(filas, (QStringList{"8|1|02/06/2026|A|Nota|2|24"}));

    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente, Fecha, TotalFactura, Cambio) VALUES (900, 7, ?, 121, 1)",
        {F(2026, 6, 3)});
    md->VerDetalleFacturasCliente(7);
    // The names offered are those of the table, so the total is chosen as TotalFactura although
    // the window's own column is called Importe.
    EXPECT_EQ(opcionesOrden, (QStringList{"NumeroFactura", "Fecha", "TotalFactura"}));
    EXPECT_EQ(filas, (QStringList{"900|03/06/2026|121"}));

    Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, Cambio) VALUES (4, ?, 3, 1)", {F(2026, 6, 4)});
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, NumeroFactura) "
        "VALUES (4, 1, 'A', 'Entrada', 3, 30, ''), (4, 2, 'A', 'Entrada', 1, 10, 'F-1')");
    md->VerDetalleRecepcionesPendientesProveedor(3);
    EXPECT_EQ(filas, (QStringList{"4|1|04/06/2026|A|Entrada|3|30"}));

    Sql("INSERT INTO FACTURAC (NumeroFactura, CodigoProveedor, Fecha, TotalFactura, Cambio) "
        "VALUES ('F-1|A', 3, ?, 12.1, 1)",
        {F(2026, 6, 5)});
    // Drops the Fecha ordering left from the windows above, so this one opens without an ordering
    // chosen.
    orden.clear();
    md->VerDetalleFacturasProveedor(3);
    // The supplier's own number is shown whole; its "|" cannot split the row.
    EXPECT_EQ(filas, (QStringList{QStringLiteral("F-1\u00A6A|05/06/2026|12,1")}));
}

} // namespace detallesTest
