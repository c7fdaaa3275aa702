// Offers made from requests for quotation and for outside work, and a
// supplier's agreements made from its offer's lines.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

#include <QItemSelectionModel>
#include "purchasing/EspecificacionesOferta.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMEPRA.h"
#include "purchasing/TfOPROOFER.h"
#include "purchasing/TfPRODEOPA.h"

namespace importacionOfertasTest {

// Checks how supplier offers are built and what is made from them: request lines are imported into
// an offer, production work gets an offer of its own, and offer lines become a supplier's
// agreement. Each test seeds rows with plain SQL, calls the data module or the window code, and
// reads the tables back as text, with fields joined by "|" and rows by a line break. Supplier 7's
// price ranges from SetUp are the base of the expected prices. Tests that open windows must first
// show the area, set the user and register the window classes.
class ImportacionOfertasTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before anything uses the connection.
        if (IsSkipped())
            return;
        mdo = TMDOfProveedor::CrearMDOfProveedor(inic.get());
        // Only tables that do not exist yet are created, so those the base fixture made are kept.
        // A failed creation ends SetUp at once.
        for (const char* t : {"SERIE", "ORDENF", "UDADCOM", "UDADEXT", "OPERCION", "ORDEN", "OORDEN", "PROVARTI",
                              "PROVARTR", "PROVOPE", "PROVOPER", "LPEDIDOC", "RUTA"})
            if (!modulo->ExisteTabla(QLatin1String(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0));
        ProveedorCompras(7);
        ProveedorCompras(8);
        ArticuloPrecios(QStringLiteral("A"), 1, 2);
        ArticuloPrecios(QStringLiteral("B"), 1, 2);
        // Supplier 7's agreement for A: 9 less 10 % up to 50 units, 8 above.
        Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'A', 10)");
        // The two ranges meet without overlapping, 0 to 50 and 51 to 9999, and their dates span
        // every date the tests use. Their prices, 9 and 8, differ from the 10 in PROVARTI, so an
        // expected price shows which row it came from.
        Sql("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
            "HastaCantidad, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) VALUES (7, 'A', 1, ?, ?, 0, 50, 9, 10, 0, "
            "0), (7, 'A', 2, ?, ?, 51, 9999, 8, 0, 0, 0)",
            {F(1900, 1, 1), F(9940, 12, 31), F(1900, 1, 1), F(9940, 12, 31)});
        Silencio();
    }
    void TearDown() override
    {
        // Windows go first, then the data module, and the base teardown last, the reverse of the
        // order in which they were set up.
        CerrarArea({"TfCCOMEPRA", "TfPRODEOPA", "TfOPROOFER"});
        delete MDOfProveedor;
        mdo = nullptr;
        ComprasTest::TearDown();
    }
    void Solicitud(int Numero, int Proveedor, const QVariant& Limite = QVariant())
    {
        // Carrier 9, payment terms 8 and "Pagados" differ on purpose from the supplier's 4, 5 and
        // "Debidos", so a test can tell whose value reached the offer. The doubled quote stores
        // O'Brien, which must survive the copy into the offer lines. Without Limite the request
        // has no deadline.
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, FechaLimite, CodigoProveedor, EstadoGlobal, "
            "NuestraReferencia, Nombre, Direccion, CodigoDireccionRecepcion, CodigoTransporte, CodigoFPago, "
            "TipoPortes) VALUES (?, ?, ?, ?, 'Pendiente', 'REF-O''Brien', 'Nombre de la solicitud', 'Calle 9', "
            "'DR2', 9, 8, 'Pagados')",
            {Numero, F(2026, 6, 1), Limite, Proveedor});
    }
    void LineaSolicitud(int Numero, int Linea, const char* Articulo, double Cantidad)
    {
        // Each line starts as "Pendiente" with the whole quantity to be quoted. The destination is
        // the same for all, so the import can be seen to carry it over.
        Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, UnidadMedida, "
            "Destino, Estado) VALUES (?, ?, ?, 'Pedido', ?, 'Ud', 'OF:55/2', 'Pendiente')",
            {Numero, Linea, Articulo, Cantidad});
    }
    // Messages shown from here on are kept, to be read.
    static void Escuchar()
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        // Messages shown earlier are dropped too, so Mostrados returns only those of the steps
        // that follow. Call this again before each step whose messages are compared.
        mensajes.ClearShown();
        mensajes.PresetAnswers({});
    }
    TImportacionSolicitudes Importacion(int Oferta, const QList<TLineaSolicitudElegida>& Lineas)
    {
        TImportacionSolicitudes i;
        // Number 0 asks for a new offer; any other number adds the lines to that existing offer.
        i.NumeroOferta = Oferta;
        i.FechaRecepcion = F(2026, 6, 15);
        // Differs from the 31/07/2026 that Oferta stores, so a test can tell the date passed in
        // from the one an existing offer already has.
        i.FechaValidez = F(2026, 9, 30);
        i.Lineas = Lineas;
        return i;
    }
    void Oferta(int Numero, int Proveedor)
    {
        // The offer starts as "Resuelta" so that a test can see an import put it back to
        // "Ofertada".
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, FechaValidez, CodigoProveedor, CodigoMoneda, Cambio, "
            "NuestraReferencia, EstadoGlobal) VALUES (?, ?, ?, ?, 1, 1, 'R', 'Resuelta')",
            {Numero, F(2026, 6, 10), F(2026, 7, 31), Proveedor});
    }
    void LineaOferta(int Numero, int Linea, const char* Articulo, double Cantidad, double Precio,
                     const char* Destino = "")
    {
        // The three discounts are all different, so a swapped or lost one shows up when they are
        // copied to an agreement. Operation lines pass an empty article and name their work in
        // Destino.
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Destino, Cantidad, Precio, Dto1, Dto2, Dto3, "
            "Estado) VALUES (?, ?, ?, ?, ?, ?, 5, 2, 1, 'Aceptada')",
            {Numero, Linea, Articulo, Destino, Cantidad, Precio});
    }

    // Set in SetUp and cleared when TearDown deletes the module through MDOfProveedor; nothing is
    // deleted through this pointer.
    TMDOfProveedor* mdo = nullptr;
};

// Two chosen lines of request 8 and one of request 9 make a new offer of
// three lines priced from the supplier's ranges; each request line takes
// the state chosen, request 8 stays "Pendiente" (a line of it is still
// pending) and request 9 is "Terminada". The header has the supplier's
// carrier and terms, and the request's name, address and delivery address.
TEST_F(ImportacionOfertasTest, ANewOfferFromTwoRequestsPricedFromTheSuppliersRanges)
{
    Solicitud(8, 7);
    LineaSolicitud(8, 1, "A", 100);
    LineaSolicitud(8, 2, "A", 100);
    LineaSolicitud(8, 3, "B", 5);
    Solicitud(9, 7);
    LineaSolicitud(9, 1, "A", 40);
    int numero = 0;
    ASSERT_TRUE(mdo->ImportarSolicitudesOferta(
        Importacion(0, {{8, 1, 40, "Pendiente"}, {8, 2, 100, "Terminada"}, {9, 1, 40, "Terminada"}}), numero));
    EXPECT_EQ(numero, 1);
    // The range is chosen by the quantity taken, not the one requested: 40 falls in 0 to 50, so 40
    // × 9 = 360 less 10 % is 324. The 100 of the second line fall in the range from 51, so 100 × 8
    // = 800.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Dto1, Importe, PorcentajeIVA, "
                       "NumeroSolicitud, LineaSolicitud, Estado, Destino, NuestraReferencia FROM LOFERTAP WHERE "
                       "NumeroOferta = 1 ORDER BY Linea"),
              "1|A|40|9|10|324|21|8|1|Ofertada|OF:55/2|REF-O'Brien\r\n"
              "2|A|100|8|0|800|21|8|2|Ofertada|OF:55/2|REF-O'Brien\r\n"
              "3|A|40|9|10|324|21|9|1|Ofertada|OF:55/2|REF-O'Brien");
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, CodigoTransporte, CodigoFPago, TipoPortes, DtoComercial, Nombre, "
                       "Direccion, CodigoDireccionRecepcion, EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 1"),
              "7|4|5|Debidos|3|Nombre de la solicitud|Calle 9|DR2|Ofertada");
    EXPECT_EQ(Consulta("SELECT FechaValidez FROM OFERTAP WHERE NumeroOferta = 1").left(10), "30/09/2026");
    EXPECT_EQ(Consulta("SELECT Linea, Estado FROM LSOLICTD ORDER BY NumeroSolicitud, Linea"),
              "1|Pendiente\r\n2|Terminada\r\n3|Pendiente\r\n1|Terminada");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLICTD ORDER BY NumeroSolicitud"), "Pendiente\r\nTerminada");
    // 100 requested less the 40 now on the offer leaves 60.
    EXPECT_EQ(mdo->CantidadPteRecibirSolicitud(8, 1), 60);
}

// Into the current offer: the lines follow its last one; a request of
// another supplier is refused with nothing written.
TEST_F(ImportacionOfertasTest, IntoTheCurrentOfferOnlyFromItsSupplier)
{
    Oferta(5, 7);
    LineaOferta(5, 1, "B", 1, 1);
    Solicitud(8, 7);
    LineaSolicitud(8, 1, "A", 10);
    Solicitud(9, 8);
    LineaSolicitud(9, 1, "A", 10);
    Escuchar();
    int numero = 0;
    // The refused import runs first, while the offer still has just its seeded line, so the count
    // of 1 proves that nothing was added.
    EXPECT_FALSE(mdo->ImportarSolicitudesOferta(Importacion(5, {{9, 1, 10, "Terminada"}}), numero));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Código de Proveedor debe ser igual al del registro existente!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP"), "1");
    ASSERT_TRUE(mdo->ImportarSolicitudesOferta(Importacion(5, {{8, 1, 10, "Terminada"}}), numero));
    EXPECT_EQ(numero, 5);
    // The seeded line has no validity date and reads as empty. The new line takes the offer's own
    // 31/07/2026, not the 30/09/2026 passed to the import.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, FechaValidez FROM LOFERTAP WHERE NumeroOferta = 5 ORDER BY "
                       "Linea")
                  .replace(QStringLiteral(" 0:00:00"), QString()),
              "1|B|\r\n2|A|31/07/2026");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 5"), "Ofertada");
    // Its only line was finished by the import, so the whole request is finished.
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLICTD WHERE NumeroSolicitud = 8"), "Terminada");
}

// With series numbering a new offer takes the next number of the series
// given and its payment terms; a series that does not exist imports
// nothing. A request past its deadline is told apart.
TEST_F(ImportacionOfertasTest, SeriesAndDeadline)
{
    Sql("UPDATE PARAOPRO SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (3, 'Tres', 6, 6, "
        "'')");
    Solicitud(8, 7, F(2026, 6, 14));
    LineaSolicitud(8, 1, "A", 10);
    Escuchar();
    TImportacionSolicitudes i = Importacion(0, {{8, 1, 10, "Terminada"}});
    // The same import is tried twice with only the series changed, so the failed attempt must
    // leave the request line free to be imported.
    i.CodigoSerie = 99;
    int numero = 0;
    EXPECT_FALSE(mdo->ImportarSolicitudesOferta(i, numero));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe la Serie !"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "0");
    i.CodigoSerie = 3;
    ASSERT_TRUE(mdo->ImportarSolicitudesOferta(i, numero));
    // Series 3 with six digits in all: the 3, then the order within the series in five digits,
    // 00001.
    EXPECT_EQ(numero, 300001);
    // The series' terms, 6, win over the supplier's 5 and the request's 8.
    EXPECT_EQ(Consulta("SELECT CodigoFPago FROM OFERTAP WHERE NumeroOferta = 300001"), "6");
    EXPECT_EQ(TMDOfProveedor::PrimeraSerie(), 3);
    // The deadline is 14 June: the 15th is late, but the day itself is still in time. A request
    // with no deadline, like 9 below, is not late.
    EXPECT_TRUE(TMDOfProveedor::SolicitudFueraDePlazo(8, F(2026, 6, 15)));
    EXPECT_FALSE(TMDOfProveedor::SolicitudFueraDePlazo(8, F(2026, 6, 14)));
    Solicitud(9, 7);
    EXPECT_FALSE(TMDOfProveedor::SolicitudFueraDePlazo(9, F(2026, 6, 15)));
}

// Units of open works orders that no purchase line names as destination
// (also a destination with a quote in it: it is bound), an external
// routing operation and its supplier, and a new offer for outside work
// numbered plainly although offers are numbered by series.
TEST_F(ImportacionOfertasTest, OutsideWorkFromProduction)
{
    Sql("INSERT INTO ORDENF (NumeroOrden, Situacion) VALUES (70, 'Abierta'), (71, 'Cerrada')");
    // Four units for four cases: U1 is free, U2 is already ordered by the purchase line below, U'3
    // has a quote in its key, and the unit of order 71 is left out because that order is closed.
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Descripcion, Cantidad, CodigoProveedor) VALUES "
        "(70, 'U1', 'A', 'Uno', 3, 7), (70, 'U2', '', 'Dos', 4, 8), (70, 'U''3', '', 'Tres', 5, 7), "
        "(71, 'U1', 'A', 'Cerrada', 6, 7)");
    Sql("INSERT INTO UDADEXT (NumeroOrden, Unidad, CodigoOperacion, Descripcion, Cantidad, CodigoProveedor) VALUES "
        "(70, 'E1', 'PINT', 'Pintar', 2, 8)");
    Pedido(1);
    // The second destination names E9, not E1, so the external unit E1 must still be listed.
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Destino) VALUES (1, 1, 'UC:70/U2'), (1, 2, 'UE:70/E9')");
    QStringList filas;
    for (const QVariantList& f : TMDOfProveedor::UnidadesProduccionSinPedido(QStringLiteral("UC")))
        filas << f.at(0).toString() + u'/' + f.at(1).toString() + u'/' + f.at(2).toString() + u'/'
                     + f.at(5).toString();
    // Each entry is order, unit, article and supplier; U'3 has no article, hence the two slashes
    // together. The quote sorts before the digit 1, which puts U'3 first.
    EXPECT_EQ(filas, QStringList({"70/U'3//7", "70/U1/A/7"}));
    const QList<QVariantList> externas = TMDOfProveedor::UnidadesProduccionSinPedido(QStringLiteral("UE"));
    ASSERT_EQ(externas.size(), 1);
    EXPECT_EQ(externas.first().at(2).toString(), "PINT");
    EXPECT_TRUE(TMDOfProveedor::UnidadesProduccionSinPedido(QStringLiteral("XX")).isEmpty());

    // For an external operation the process code holds the supplier, so the text '8' comes back as
    // the number 8. The internal operation 20 and the absent 30 both give false.
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TipoOperacion) VALUES "
        "('A', 'R1', 10, '8', 'Externa'), ('A', 'R1', 20, 'TALLER', 'Interna')");
    int proveedor = 0;
    EXPECT_TRUE(TMDOfProveedor::OperacionExterna(QStringLiteral("A"), QStringLiteral("R1"), 10, proveedor));
    EXPECT_EQ(proveedor, 8);
    EXPECT_FALSE(TMDOfProveedor::OperacionExterna(QStringLiteral("A"), QStringLiteral("R1"), 20, proveedor));
    EXPECT_FALSE(TMDOfProveedor::OperacionExterna(QStringLiteral("A"), QStringLiteral("R1"), 30, proveedor));

    Sql("UPDATE PARAOPRO SET Series = 'SI'");
    Oferta(300004, 7);
    // The number is one above the highest offer, 300004 + 1. No SERIE row is added in this test,
    // so the number does not come from a series.
    EXPECT_EQ(mdo->NuevaOfertaProduccion(8), 300005);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, Fecha, CodigoFPago, EstadoGlobal FROM OFERTAP WHERE NumeroOferta = "
                       "300005")
                  .replace(QStringLiteral(" 0:00:00"), QString()),
              "8|15/06/2026|5|Ofertada");
    // Supplier 99 does not exist, and 0 stands for no offer made.
    EXPECT_EQ(mdo->NuevaOfertaProduccion(99), 0);
}

// Three lines of 100, 500 and 1000 units of one article make its agreement
// with the last line's price and ranges 100–499, 500–999, 1000–9999999 for
// all dates; lines of two articles are refused; an agreement that exists is
// only shown.
TEST_F(ImportacionOfertasTest, AnArticleAgreementWithPriceBreaksFromOfferLines)
{
    ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    RegistrarEspecificacionesProveedor();
    Oferta(1, 8);
    LineaOferta(1, 1, "A", 100, 10);
    LineaOferta(1, 2, "A", 500, 9);
    LineaOferta(1, 3, "A", 1000, 8);
    LineaOferta(1, 4, "B", 10, 7);
    LineaOferta(1, 5, "UC:70/U1", 1, 1);
    TEspecificacionOferta e;
    Escuchar();
    EXPECT_FALSE(PrepararEspecificacionOferta(1, {1, 4}, 4, e));
    EXPECT_EQ(Mostrados(), QStringList{"A:Ha seleccionado artículos distintos!"});
    // A line for a works-order unit is not an error: preparing succeeds with the class Ninguna,
    // and opening then returns no window.
    ASSERT_TRUE(PrepararEspecificacionOferta(1, {5}, 5, e));
    EXPECT_EQ(e.Clase, TClaseEspecificacionOferta::Ninguna);
    EXPECT_EQ(AbrirEspecificacionOferta(e), nullptr);

    ASSERT_TRUE(PrepararEspecificacionOferta(1, {1, 2, 3}, 3, e));
    Escuchar();
    auto* form = qobject_cast<TfCCOMEPRA*>(AbrirEspecificacionOferta(e));
    ASSERT_TRUE(form);
    EXPECT_EQ(Mostrados(), QStringList{"I:No existe el registro en el Maestro de Especificaciones "
                                       "Proveedor-Artículo. Pulse aceptar para darlo de alta."});
    EXPECT_EQ(Consulta("SELECT PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3 FROM PROVARTI WHERE CodigoProveedor = "
                       "8"),
              "8|5|2|1");
    // Each range ends one unit before the next line's quantity, 500 - 1 = 499 and 1000 - 1 = 999,
    // and the last one stays open up to 9999999. Each keeps its own line's price.
    EXPECT_EQ(Consulta("SELECT Linea, DesdeCantidad, HastaCantidad, PrecioCompra, DtoLinea1, DesdeFecha, HastaFecha "
                       "FROM PROVARTR WHERE CodigoProveedor = 8 ORDER BY Linea")
                  .replace(QStringLiteral(" 0:00:00"), QString()),
              "1|100|499|10|5|01/01/1900|31/12/9940\r\n2|500|999|9|5|01/01/1900|31/12/9940\r\n"
              "3|1000|9999999|8|5|01/01/1900|31/12/9940");
    EXPECT_EQ(form->Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), "A");

    // Shown as it is: no line selected, the current one's price is not
    // written over it.
    ASSERT_TRUE(PrepararEspecificacionOferta(1, {}, 1, e));
    EXPECT_TRUE(e.Rangos.isEmpty());
    Escuchar();
    ASSERT_TRUE(AbrirEspecificacionOferta(e));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Consulta("SELECT PrecioCompra FROM PROVARTI WHERE CodigoProveedor = 8"), "8");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTR WHERE CodigoProveedor = 8"), "3");
}

// A line whose destination is a work-order operation makes the agreement
// of the routing operation it comes from, with its price, no discounts.
TEST_F(ImportacionOfertasTest, AnOperationAgreementFromAWorkOrderOperation)
{
    ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    RegistrarEspecificacionesProveedor();
    // These rows form the path from "OF:55/2" to the routing: sequence 2 of order 55 is operation
    // 10, the order gives article A and route R1, and together they find the external operation of
    // supplier 7.
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta) VALUES (55, 'A', 'R1')");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion) VALUES (55, 2, 10)");
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Descripcion) VALUES ('A', '', 'R1', 'Ruta')");
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TipoOperacion) VALUES "
        "('A', 'R1', 10, '7', 'Externa')");
    Oferta(1, 7);
    LineaOferta(1, 1, "", 10, 30, "OF:55/2");
    LineaOferta(1, 2, "", 50, 25, "OF:55/2");
    // This destination names the routing operation directly, as article, route and operation
    // number, without going through a work order.
    LineaOferta(1, 3, "", 50, 25, "RU:A/R1/20");
    TEspecificacionOferta e;
    Escuchar();
    EXPECT_FALSE(PrepararEspecificacionOferta(1, {1, 3}, 3, e));
    EXPECT_EQ(Mostrados(), QStringList{"A:Ha seleccionado operaciones distintas!"});
    ASSERT_TRUE(PrepararEspecificacionOferta(1, {1, 2}, 2, e));
    ASSERT_EQ(e.Clase, TClaseEspecificacionOferta::Operacion);
    Escuchar();
    ASSERT_TRUE(qobject_cast<TfPRODEOPA*>(AbrirEspecificacionOferta(e)));
    EXPECT_EQ(Mostrados(), QStringList{"I:No existe el registro en el Maestro de Especificaciones "
                                       "Proveedor-Operación. Pulse aceptar para darlo de alta."});
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, Precio FROM PROVOPE"), "A|R1|10|25");
    // The first column after Linea is the operation number, 10 in both rows; the ranges follow it,
    // 10 to 49 at 30 and from 50 at 25.
    EXPECT_EQ(Consulta("SELECT Linea, NumeroOperacion, DesdeCantidad, HastaCantidad, Precio FROM PROVOPER ORDER BY "
                       "Linea"),
              "1|10|10|49|30\r\n2|10|50|9999999|25");
    // Operation 20 has no row in OPERCION, so its route and number can only come from the
    // destination text.
    ASSERT_TRUE(PrepararEspecificacionOferta(1, {}, 3, e));
    EXPECT_EQ(e.CodigoRuta, "R1");
    EXPECT_EQ(e.NumeroOperacion, 20);
}

// The offer window's button: the lines selected in the grid, in its order,
// make the agreement of their article.
TEST_F(ImportacionOfertasTest, TheOfferWindowsButtonMakesTheAgreementOfTheSelectedLines)
{
    ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    RegistrarEspecificacionesProveedor();
    RegistrarOfertasProveedor();
    Oferta(1, 8);
    LineaOferta(1, 1, "A", 100, 10);
    LineaOferta(1, 2, "B", 5, 7);
    LineaOferta(1, 3, "A", 1000, 8);
    auto* form = Abrir<TfOPROOFER>("TfOPROOFER", "fOPROOFER");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    // Pending events are handled before any row is selected, so that updates queued by the move to
    // offer 1 do not arrive after the selection.
    QCoreApplication::processEvents();
    QItemSelectionModel* seleccion = form->Rejilla->selectionModel();
    ASSERT_TRUE(seleccion);
    seleccion->clearSelection();
    for (const int fila : {2, 0})
        seleccion->select(form->Rejilla->model()->index(fila, 1),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(form->LineasSeleccionadas(), QList<int>({1, 3}));
    Escuchar();
    form->pbGenerar_EspecificacionClick(nullptr);
    EXPECT_EQ(Consulta("SELECT Linea, DesdeCantidad, HastaCantidad, PrecioCompra FROM PROVARTR WHERE "
                       "CodigoProveedor = 8 ORDER BY Linea"),
              "1|100|999|10\r\n2|1000|9999999|8");
}

} // namespace importacionOfertasTest
