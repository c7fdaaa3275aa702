// Quantities served and made, the real value and the costs of an order, and
// the number of a new order.
#include "tests/projects/ProyectosFixture.h"

#include "data/TZRBQuery.h"
#include "platform/dataset/Field.h"
#include "tools/TfGENEVDET.h"

namespace {

// Adds delivery-note lines to the project fixture and takes away the detail window's responder
// after each test.
class CostesNumeracionTest : public ProyectosTest {
protected:
    // The responder is static and its lambda holds references to a test's locals, so it must not
    // outlive the test; a later window would call it with dangling references.
    void TearDown() override
    {
        TfGENEVDET::SetResponder(nullptr);
        ProyectosTest::TearDown();
    }
    // The warehouse is always 'A1', the value the detail window later shows as
    // CodigoAlmacenSalida.
    void LineaAlbaran(int Albaran, int Linea, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Descripcion, Cantidad, CodigoAlmacen) "
                           "VALUES (?, ?, 'Pieza', ?, 'A1')"),
            {Albaran, Linea, Cantidad});
    }
};

// Only "number/line" lines of the order's delivery-note text count; others
// are skipped, and nothing of the text reaches a statement.
TEST_F(CostesNumeracionTest, CantidadServidaYVentanaDeAlbaranes)
{
    Orden(1);
    LineaAlbaran(125, 1, 3);
    LineaAlbaran(125, 2, 4.5);
    LineaAlbaran(125, 3, 100);
    LineaAlbaran(126, 1, 1000);
    Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha) VALUES (125, ?)"), {F(2026, 6, 1)});
    // "126" has no line number and the last entry goes on after "1/1", so neither counts, and 3 +
    // 4.5 = 7.5 remains.
    Sql(QStringLiteral("UPDATE ORDENF SET NumeroAlbaran = ? WHERE NumeroOrden = 1"),
        {QStringLiteral("125/1\r\n125/2\r\n126\r\n1/1' OR '1'='1\r\n")});
    EXPECT_EQ(md->CantidadServidaOT(1), 7.5);
    // Order 2 does not exist, which gives zero and not an error.
    EXPECT_EQ(md->CantidadServidaOT(2), 0);
    EXPECT_EQ(LineasAlbaranOT(QStringLiteral("125/1\r\n125/2\r\nx/2\r\n7")),
              (QList<QPair<int, int>>{{125, 1}, {125, 2}}));

    QString caption;
    QStringList filas;
    // Reads the window's rows as number/line/warehouse/date; the date comes from the ALBARAN
    // header, not from the line.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        V.QueryDetalle->RecorrerFilas([&] {
            filas << V.QueryDetalle->FieldByName("NumeroAlbaran")->AsString() + u'/'
                         + V.QueryDetalle->FieldByName("Linea")->AsString() + u'/'
                         + V.QueryDetalle->FieldByName("CodigoAlmacenSalida")->AsString() + u'/'
                         + V.QueryDetalle->FieldByName("Fecha")->AsDateTime().date().toString(Qt::ISODate);
            return true;
        });
        return 0;
    });
    Responder({});
    // The list comes from the argument here, not from the order's stored text; "126" is dropped
    // again.
    md->VerAlbaranesOrden(1, QStringLiteral("125/1\r\n125/2\r\n126"));
    EXPECT_EQ(caption, QStringLiteral("Detalle de Albaranes de la Orden: 1"));
    EXPECT_EQ(filas, (QStringList{"125/1/A1/2026-06-01", "125/2/A1/2026-06-01"}));
    // An empty list shows an empty grid.
    filas.clear();
    // Cleared so that the next caption check proves the window opened a second time.
    caption.clear();
    md->VerAlbaranesOrden(1, QString());
    EXPECT_EQ(caption, QStringLiteral("Detalle de Albaranes de la Orden: 1"));
    EXPECT_EQ(filas, QStringList());
    EXPECT_EQ(Mostrados(), QStringList());
}

TEST_F(CostesNumeracionTest, CantidadFabricada)
{
    Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, TipoMovimiento, Cantidad, NumeroDocumento, "
                       "LineaDocumento) VALUES (1, 'A', 'EOF', 4, 7, 0), (2, 'A', 'EOF', 5, 7, NULL), "
                       "(3, 'A', 'EOF', 6, 7, 10), (4, 'A', 'SOF', 7, 7, 0), (5, 'A', 'EOF', 8, 8, 0)"));
    EXPECT_EQ(md->CantidadFabricadaOT(7), 9);
}

// Material, external work at its receipt's rate, and labour.
TEST_F(CostesNumeracionTest, ValoracionYCostes)
{
    Orden(100);
    Material(1, 100, QStringLiteral("1"), 2, F(2026, 6, 1), 30);
    Material(2, 100, QString(), 1, F(2026, 7, 1), 5);
    Recepcion(1, F(2026, 6, 3), 2);
    Recepcion(2, F(2026, 6, 4), 0);
    LineaRecepcion(1, 1, QStringLiteral("UE:100/1"), 4, 50);
    // Receipt 2 has rate 0, which counts as 1: 50 x 2 = 100 for the first receipt, then 10 for
    // this line.
    LineaRecepcion(2, 1, QStringLiteral("UE:100/2"), 1, 10);
    // Order 1000 shares its first digits with order 100; its 999 must not slip into the sum.
    LineaRecepcion(2, 2, QStringLiteral("UE:1000/2"), 1, 999);
    Parte(1, 100, QStringLiteral("1"), QStringLiteral("2"), F(2026, 6, 1), 100, 20, 30);
    // Material gives 30 + 5, whatever its date, since the real value has no date range.
    EXPECT_EQ(md->ValoracionRealOrden(100), 35 + 100 + 10 + 100);
    Parafabr(QStringLiteral("IncluirGastosEnCostes = 'SI'"));
    // The setting changes the labour part alone, from 100 to 135.
    EXPECT_EQ(md->ValoracionRealOrden(100), 35 + 100 + 10 + 135);

    UnidadCOM(100, QStringLiteral("1"), 2, QString(), 70);
    UnidadINT(100, QStringLiteral("1"), QStringLiteral("Interna"), 3, 20);
    // The 'Control' unit adds nothing to the planned internal cost, which stays at 3 x 20 = 60.
    UnidadINT(100, QStringLiteral("2"), QStringLiteral("Control"), 5, 20);
    UnidadEXT(100, QStringLiteral("1"), 4, 1.5, 2);
    // Starting at -1 shows up a result that was never written.
    double pc = -1, rc = -1, pi = -1, ri = -1, pe = -1, re = -1;
    md->CalculaCostesOT(100, F(2026, 6, 1), F(2026, 6, 30), pc, rc, pi, ri, pe, re);
    // The July material falls outside the range, so 30 is left of 35. Planned external work is 4 x
    // (1.5 + 2) = 14, and real external work is 50 + 10 = 60, without the receipt's rate.
    EXPECT_EQ(QList<double>({pc, rc, pi, ri, pe, re}), QList<double>({70, 30, 60, 135, 14, 60}));
    // Order 0 sets all six results to zero, over the values of the call before.
    md->CalculaCostesOT(0, F(2026, 6, 1), F(2026, 6, 30), pc, rc, pi, ri, pe, re);
    EXPECT_EQ(QList<double>({pc, rc, pi, ri, pe, re}), QList<double>({0, 0, 0, 0, 0, 0}));
}

// Numbers: the highest plus one, or within a series' range.
TEST_F(CostesNumeracionTest, NuevoNumeroOrden)
{
    // With no orders the count starts at 1; the series passed has no effect until the Series
    // setting is on.
    EXPECT_EQ(md->NuevoNumeroOrden(7), 1);
    Orden(41);
    EXPECT_EQ(md->NuevoNumeroOrden(7), 42);
    Parafabr(QStringLiteral("Series = 'SI'"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (7, 5), (3, 6), (8, 12), (9, 3)"));
    // The series leads and a counter fills the digits: series 7 with 5 digits starts at 70001.
    // Lengths 12 and 3 both give nine digits here, and series 5, which has no row, gives -1.
    const struct {
        int Serie;
        int Esperado;
    } casos[] = {{7, 70001}, {3, 300001}, {8, 800000001}, {9, 900000001}, {5, -1}};
    for (const auto& c : casos)
        EXPECT_EQ(md->NuevoNumeroOrden(c.Serie), c.Esperado) << c.Serie;
    Orden(70010);
    // 80000 is higher but lies outside 70000 to 79999, so series 7 goes on from 70010.
    Orden(80000);
    EXPECT_EQ(md->NuevoNumeroOrden(7), 70011);
    // A full range gives the number past its bound.
    Orden(399999);
    EXPECT_EQ(md->NuevoNumeroOrden(3), 400000);
    // A statement that fails is told, and no number is given.
    Sql(QStringLiteral("DROP TABLE SERIE"));
    // The table comes back without NumeroDigitos, so reading the series' length fails.
    Sql(QStringLiteral("CREATE TABLE SERIE (Codigo INTEGER)"));
    Responder({});
    EXPECT_EQ(md->NuevoNumeroOrden(7), -1);
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(
        Mostrados().value(0).startsWith(QStringLiteral("A:Error. No es posible ejecutar la sentencia SQL. Motivo: ")));
}

} // namespace
