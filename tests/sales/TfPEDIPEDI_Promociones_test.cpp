// Promotions applied from the customer-order window opened by the program's
// own registration: the linear choices, gifts, global discounts and gifts,
// the window's guards, the refusal of linked orders and a failed run that
// leaves the order as it was.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"

#include <QToolButton>

namespace tfPEDIPEDIPromocionesTest {

// One PROMCION row in short form, filled by position and written by Promocion(). X and Y go to
// CantidadX and CantidadY, Clientes to FiltroObjetivos and Articulos to FiltroObjetos. An empty
// filter string leaves that side unrestricted, as the cases without filters show.
struct TPromo {
    int Codigo;
    const char* Tipo;
    const char* Comportamiento;
    double X, Y, Descuento, Precio;
    const char* Regalo;
    const char* Clientes;
    const char* Articulos;
};

class TfPEDIPEDIPromocionesTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    // The order header goes in without lines, so each test adds its own. Its date, 15 June 2026,
    // lies inside the validity that Promocion() gives to every promotion.
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the rest touches the database.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        for (const char* a : {"A", "B", "R"})
            ArticuloPrecios(QLatin1String(a), 1, 1);
        Sql("UPDATE ARTICULO SET Descripcion = 'Regalo' WHERE Codigo = 'R'");
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado) "
            "VALUES (1, ?, 7, 1, 1, 'Pendiente')",
            {F(2026, 6, 15)});
    }
    void TearDown() override
    {
        // The window is closed while MDPedidos still exists; the base teardown comes last.
        CerrarArea({"TfPEDIPEDI"});
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Adds a line to order 1 by plain SQL. Importe is computed here as quantity by price, so 10
    // units at 99.999 give 999.99.
    void Linea(int Linea_, const QString& Articulo, double Cantidad, double Precio,
               const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, PorcentajeIVA, "
            "Estado, CodigoCliente, Fecha) VALUES (1, ?, ?, ?, ?, ?, 21, ?, 7, ?)",
            {Linea_, Articulo, Cantidad, Precio, Cantidad * Precio, Estado, F(2026, 6, 15)});
    }
    // Every promotion is active and valid through the whole of 2026, so only its type, quantities
    // and filters decide whether it applies.
    void Promocion(const TPromo& P)
    {
        Sql("INSERT INTO PROMCION (Codigo, Situacion, Tipo, Origen, FechaInicio, FechaFinal, Comportamiento, CantidadX, "
            "CantidadY, Descuento, Precio, EsPrecioNeto, CodigoArticuloRegalo, FiltroObjetivos, FiltroObjetos) "
            "VALUES (?, 'Activa', ?, 'ERP', ?, ?, ?, ?, ?, ?, ?, 'NO', ?, ?, ?)",
            {P.Codigo, QLatin1String(P.Tipo), F(2026, 1, 1), F(2026, 12, 31), QLatin1String(P.Comportamiento), P.X,
             P.Y, P.Descuento, P.Precio, QLatin1String(P.Regalo), QString::fromUtf8(P.Clientes),
             QString::fromUtf8(P.Articulos)});
    }
    // The promotions button of the order window, on order 1.
    void Aplicar()
    {
        auto* form = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
        ASSERT_TRUE(form);
        // The rows were written by SQL behind the window's tables, so both are refreshed, and the
        // header must stand on order 1 before the click. An ASSERT that fails here only leaves
        // Aplicar(), which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
        form->Table1->Refresh();
        ASSERT_TRUE(form->Table1->FindKey({1}));
        form->Table2->Refresh();
        Responder({});
        form->pbAplicarPromociones->click();
        QCoreApplication::processEvents();
    }
    // One text row per line, fields parted by a bar. CodigoPromocion comes last, so a row ending
    // in a bar carries no promotion.
    QString Lineas()
    {
        return Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Dto3, Importe, CodigoPromocion FROM LPEDIDO "
                        "WHERE NumeroRegistro = 1 ORDER BY Linea");
    }
    QString Cabecera() { return Consulta("SELECT DtoEspecial, CodigoPromocion FROM PEDIDO WHERE NumeroRegistro = 1"); }
};

struct TCasoLineal {
    const char* Nombre;
    std::vector<std::pair<int, double>> Lineas; // line, quantity of article A at 10
    std::vector<TPromo> Promociones;
    const char* Esperado;
};

TEST_F(TfPEDIPEDIPromocionesTest, LinearPromotionsChooseSplitDiscountAndGiveAsTheyShould)
{
    using P = TPromo;
    // The splits follow from the whole groups of X in the quantity. With X 3 and Y 1, 7 units hold
    // two groups: 2 go free and 5 are charged. With X 6 there is one group, so 6 are charged and 1
    // is free. The later 10% then acts on the charged line alone: 5 x 10 less 10% is 45, and the
    // codes join as 50+51. In the first case 5 units do not reach the 10 of promotion 10, yet 11
    // still stays out. In the gift case, customer 7 is within 5..8 but not in 1,2.
    const TCasoLineal casos[] = {
        // A NoAcumulable one exists for the line: the combinable one is ignored.
        {"no-acumulable-excluye",
         {{1, 5}},
         {P{10, "Lineal", "NoAcumulable", 10, 1, 0, 0, "", "", ""}, P{11, "Lineal", "Acumulable", 2, 0, 5, 0, "", "", ""}},
         "1|A|5|10|0|50|"},
        // The larger NoAcumulable one that fits wins; the units split.
        {"no-acumulable-mayor",
         {{1, 7}},
         {P{20, "Lineal", "NoAcumulable", 3, 1, 0, 0, "", "", ""}, P{21, "Lineal", "NoAcumulable", 6, 1, 0, 0, "", "", ""}},
         "1|A|6|10|0|60|21\n2|A|1|0|0|0|"},
        // X = Y applies on exactly X units only; lines renumbered from 3.
        {"x-igual-y",
         {{3, 4}, {5, 5}},
         {P{30, "Lineal", "Acumulable", 4, 4, 10, 0, "", "", ""}},
         "1|A|4|10|10|36|30\n2|A|5|10|0|50|"},
        // A gift on two lines: a gift line after each; filters admitting
        // the customer and article, and one promotion filtered out.
        {"regalo-dos-lineas",
         {{1, 2}, {2, 3}},
         {P{40, "Lineal", "Acumulable", 1, 0, 0, 0, "R", "Codigo=5..8", "Codigo=A,B"},
          P{41, "Lineal", "Acumulable", 1, 0, 50, 0, "", "Codigo=1,2", ""}},
         "1|A|2|10|0|20|40\n2|R|1|0|0|0|\n3|A|3|10|0|30|40\n4|R|1|0|0|0|"},
        // A split then a discount: the amount stays that of the line.
        {"division-y-descuento",
         {{1, 7}},
         {P{50, "Lineal", "Acumulable", 3, 1, 0, 0, "", "", ""}, P{51, "Lineal", "Acumulable", 2, 0, 10, 0, "", "", ""}},
         "1|A|5|10|10|45|50+51\n2|A|2|0|0|0|"},
    };
    for (const TCasoLineal& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // The cases share order 1, so lines and promotions of the previous case must go first; its
        // promotion codes go with the lines.
        Sql("DELETE FROM LPEDIDO");
        Sql("DELETE FROM PROMCION");
        for (const auto& [l, q] : c.Lineas)
            Linea(l, QStringLiteral("A"), q, 10);
        for (const P& p : c.Promociones)
            Promocion(p);
        ASSERT_NO_FATAL_FAILURE(Aplicar());
        EXPECT_EQ(Lineas(), QString::fromUtf8(c.Esperado)) << Mostrados().join("/").toStdString();
    }
}

TEST_F(TfPEDIPEDIPromocionesTest, GlobalPromotionsRecordOnlyWhatAppliesAndEcoLinesStay)
{
    Linea(1, QStringLiteral("A"), 10, 99.999);
    // An eco-tax line keeps its number.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, Estado) "
        "VALUES (1, 9000, 'B', 10, 0.5, 5, 'Pendiente')");
    Promocion({12, "Global", "Acumulable", 100, 0, 5, 0, "", "", ""});
    Promocion({15, "Global", "Acumulable", 100, 0, 0, 0, "R", "", ""});
    // Its threshold is above the 999.99 the lines sum.
    Promocion({13, "Global", "Acumulable", 1000, 0, 7, 0, "", "", ""});
    // The list depends on customer and date, not on any order amount, so 13 appears although it
    // will not apply. It comes sorted by code, while 15 was inserted before 13.
    EXPECT_EQ(TMDPedidos::PromocionesGlobalesCliente(7, QDate(2026, 6, 15)),
              "12:|Descuento|CantidadX|Global|\r\n13:|Descuento|CantidadX|Global|\r\n"
              "15:|CodigoArticuloRegalo|CantidadX|Global|");
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    // The 5% of promotion 12 lands in the header's DtoEspecial, and both applied codes are joined
    // there.
    EXPECT_EQ(Cabecera(), "5|12+15");
    // The gift takes number 2, right after the ordinary line, and not one after 9000.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LPEDIDO WHERE NumeroRegistro = 1 ORDER BY Linea"),
              "1|A|10\n2|R|1\n9000|B|10");
    // Applied once, the window refuses a second run.
    Responder({});
    auto* form = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
    form->pbAplicarPromocionesClick();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Este pedido ya tiene promociones aplicadas!"});
}

TEST_F(TfPEDIPEDIPromocionesTest, GlobalsUnderTheirThresholdDoNothing)
{
    Linea(1, QStringLiteral("A"), 10, 99.999);
    Promocion({13, "Global", "NoAcumulable", 1000, 0, 7, 0, "", "", ""});
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    // Nothing applied means a zero discount and an empty code in the header. The line's price
    // reads back with a decimal comma.
    EXPECT_EQ(Cabecera(), "0|");
    EXPECT_EQ(Lineas(), "1|A|10|99,999|0|999,99|");
}

TEST_F(TfPEDIPEDIPromocionesTest, GuardsLinkedOrdersAndAFailureLeaveTheOrderAsItWas)
{
    Linea(1, QStringLiteral("A"), 7, 10);
    Linea(2, QStringLiteral("A"), 7, 10);
    // On 7 units this promotion would split each line into 5 and 2, so unchanged lines prove that
    // nothing was applied.
    Promocion({20, "Lineal", "NoAcumulable", 3, 1, 0, 0, "", "", ""});
    const QString antes = Lineas();

    // A line launched as a work order.
    Sql("UPDATE LPEDIDO SET NumeroOrden = 5 WHERE Linea = 2");
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No se pueden aplicar promociones a un pedido con líneas enlazadas a órdenes, "
                                       "estructuras o pedidos de proveedor!"});
    EXPECT_EQ(Lineas(), antes);
    // Without this reset the link guard would stop the next run before it reached the failing
    // insert.
    Sql("UPDATE LPEDIDO SET NumeroOrden = 0");

    // Any insert of a line fails: nothing of the run stays.
    if (fwtest::UsingPostgres()) {
        // The split has to insert a line for the free units, so the trigger breaks the run while
        // it is under way. PostgreSQL needs a function for the trigger to call; the other engine
        // raises the error in the trigger body.
        Sql("CREATE FUNCTION fw_prueba_promo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'rechazada'; END $$");
        Sql("CREATE TRIGGER fw_prueba_promo BEFORE INSERT ON LPEDIDO FOR EACH ROW EXECUTE FUNCTION fw_prueba_promo()");
    } else {
        Sql("CREATE TRIGGER fw_prueba_promo BEFORE INSERT ON LPEDIDO BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    }
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    EXPECT_EQ(Lineas(), antes);
    EXPECT_EQ(Cabecera(), "0|");
    // This has to be an ASSERT, since last() may not be called on an empty list.
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_EQ(Mostrados().last().toStdString(), "A:¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
    // The trigger goes before the remaining checks, so that unchanged lines there come from the
    // guards and not from a rejected insert. CASCADE drops the trigger along with its function.
    if (fwtest::UsingPostgres())
        Sql("DROP FUNCTION fw_prueba_promo() CASCADE");
    else
        Sql("DROP TRIGGER fw_prueba_promo");

    // A served order, and one whose state is not "Pendiente".
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) VALUES (1, 1, 1, 1, 1)");
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    EXPECT_EQ(Mostrados().last(), "A:¡No se pueden aplicar promociones un pedido parcial o totalmente servido!");
    // The delivery is removed so that the run gets past the served check and is refused for its
    // state.
    Sql("DELETE FROM LALBARAN");
    Sql("UPDATE LPEDIDO SET Estado = 'Terminado'");
    // The SQL above changed only the lines, so the order's own state is updated from here before
    // the window reads it.
    TMDPedidos::ActualizarEstadoPedido(1);
    ASSERT_NO_FATAL_FAILURE(Aplicar());
    EXPECT_EQ(Mostrados().last(), "A:¡ No se pueden aplicar promociones a este pedido !");
    EXPECT_EQ(Lineas(), antes);
}

} // namespace tfPEDIPEDIPromocionesTest
