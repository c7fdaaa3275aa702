// Grid columns, panel placement and components found by name.
#include "helpers/Rejillas.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using fw::db::TColumnKind;
using fw::ui::TColumn;
using fw::ui::TDBGrid;

// A grid on an open data set of three fields and two rows. Field visibility, column definitions
// and widths are changed by the tests themselves, each on a fresh fixture.
class RejillasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
        ds.AddFieldDef("Nombre", TColumnKind::Text, 30);
        ds.AddFieldDef("Familia", TColumnKind::Integer);
        ds.SetFilas({{"A1", "Uno", 1}, {"A2", "Dos", 2}});
        ds.Open();
        fuente.SetDataSet(&ds);
        rejilla.resize(600, 200);
        rejilla.SetDataSource(&fuente);
    }
    // The order matters: members are destroyed in reverse, so the grid goes before the source it
    // was given, and the source before its data set.
    fw::dataset::TMemDataSet ds;
    fw::dataset::TDataSource fuente;
    TDBGrid rejilla;
};

TEST_F(RejillasTest, OcultarColumnaConColumnasAutomaticas)
{
    ds.FieldByName("Familia")->Visible = false;
    // The source is set again after the field is hidden, and the model then has two columns
    // instead of three.
    rejilla.SetDataSource(&fuente);
    ASSERT_EQ(rejilla.model()->columnCount(), 2);
    // The field is called "Nombre", so the name is matched without regard to case.
    OcultarColumnaDBGrid("nombre", &rejilla);
    ASSERT_EQ(rejilla.model()->columnCount(), 1);
    EXPECT_EQ(rejilla.CampoDeColumna(0)->FieldName(), "Codigo");
    // The hidden field stays hidden; an unknown name changes nothing.
    OcultarColumnaDBGrid("NoExiste", &rejilla);
    EXPECT_EQ(rejilla.model()->columnCount(), 1);
    // Columns() also counts the hidden columns, whereas the model counts only the visible ones.
    EXPECT_EQ(rejilla.Columns().size(), 3);
}

TEST_F(RejillasTest, OcultarColumnaOcultaLaPrimeraDelCampo)
{
    // Two columns show the same field, so hiding by field name has to choose one of them.
    rejilla.SetColumns({{"Codigo", "", 50, true}, {"Nombre", "", 60, true}, {"Nombre", "Otra", 60, true}});
    OcultarColumnaDBGrid("Nombre", &rejilla);
    const QList<TColumn> c = rejilla.Columns();
    EXPECT_TRUE(c[0].Visible);
    EXPECT_FALSE(c[1].Visible);
    EXPECT_TRUE(c[2].Visible);
    // Model columns are numbered among the visible ones: with the first "Nombre" gone, index 1 is
    // the one titled "Otra".
    EXPECT_EQ(rejilla.model()->headerData(1, Qt::Horizontal).toString(), "Otra");
    OcultarColumnaDBGrid("Codigo", nullptr); // no grid: nothing
}

TEST_F(RejillasTest, AjustarColumnasEnsanchaLaUltimaVisible)
{
    rejilla.SetColumns({{"Codigo", "", 50, true}, {"Nombre", "", 60, true}, {"Familia", "", 70, true}});
    const int cliente = rejilla.contentsRect().width();
    // Each column takes one more pixel when the grid lines are drawn, so 50 + 60 + 70 becomes 183.
    const int linea = rejilla.showGrid() ? 1 : 0;
    EXPECT_EQ(AnchoColumnasDBGrid(&rejilla), 180 + 3 * linea);
    AjustarColumnasDBGrid(&rejilla, "");
    EXPECT_EQ(rejilla.columnWidth(0), 50);
    // The last column takes all the free space. With a client width of 598 and grid lines, 598 -
    // 183 leaves 415 pixels, and the column grows from 70 to 485.
    EXPECT_EQ(rejilla.columnWidth(2), 70 + cliente - (180 + 3 * linea));
    EXPECT_EQ(AnchoColumnasDBGrid(&rejilla), cliente);

    // With the scroll bar allowed for, and a hidden last column skipped.
    rejilla.SetColumns({{"Codigo", "", 50, true}, {"Nombre", "", 60, true}, {"Familia", "", 70, true}});
    // Hidden in the view and not through the column's Visible, so the model still has three
    // columns and the search for the last visible one must ask the view. The width in use is then
    // 50 + 60 = 110, plus two lines.
    rejilla.setColumnHidden(2, true);
    AjustarColumnasDBGrid(&rejilla, "AjustarScrollBar");
    const int barra = rejilla.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &rejilla);
    EXPECT_EQ(rejilla.columnWidth(1), 60 + cliente - barra - (110 + 2 * linea));
    EXPECT_TRUE(rejilla.isColumnHidden(2));
}

TEST_F(RejillasTest, AjustarColumnasNuncaEstrechaNiTocaDatosCerrados)
{
    // Together 800 pixels in a grid 600 wide: there is no free space to hand out, and the columns
    // keep their widths.
    rejilla.SetColumns({{"Codigo", "", 400, true}, {"Nombre", "", 400, true}});
    AjustarColumnasDBGrid(&rejilla, "");
    EXPECT_EQ(rejilla.columnWidth(1), 400);
    ds.Close();
    EXPECT_EQ(rejilla.model()->columnCount(), 0);
    AjustarColumnasDBGrid(&rejilla, ""); // no columns: nothing
    // A grid that never had a data source.
    TDBGrid sola;
    AjustarColumnasDBGrid(&sola, "");
    EXPECT_EQ(sola.model()->columnCount(), 0);
}

TEST(Rejillas, PosicionarControl)
{
    struct Caso {
        const char* Posicion;
        QRect Esperado;
    };
    // A panel of 100 x 50 at (10, 20) in a parent of 500 x 300.
    const Caso casos[] = {
        {"Derecha", {396, 20, 100, 50}},
        {"Centro", {200, 125, 100, 50}},
        {"Centro-Horizontal", {200, 20, 100, 50}},
        {"Centro-Vertical", {10, 125, 100, 50}},
        {"Expandir-Derecha", {10, 20, 486, 50}},
        {"Abajo", {10, 250, 100, 50}},
        {"derecha", {10, 20, 100, 50}},
        {"", {10, 20, 100, 50}},
    };
    for (const Caso& c : casos) {
        QWidget padre;
        padre.resize(500, 300);
        QWidget panel(&padre);
        panel.setGeometry(10, 20, 100, 50);
        PosicionarControl(&panel, c.Posicion);
        EXPECT_EQ(panel.geometry(), c.Esperado) << c.Posicion;
    }
    // Odd differences truncate toward zero.
    QWidget padre;
    padre.resize(101, 51);
    QWidget panel(&padre);
    panel.setGeometry(0, 0, 100, 50);
    PosicionarControl(&panel, "Centro");
    EXPECT_EQ(panel.pos(), QPoint(0, 0));
    PosicionarControl(nullptr, "Centro");
}

TEST(Rejillas, PosicionarEnLaVentanaPrincipalConMenuLateral)
{
    auto& svc = fw::ui::TMessageService::Instance();
    QWidget principal;
    principal.resize(800, 600);
    // The message service is one shared object. Its settings are put back at the end, because the
    // function set below refers to a local window that later tests could no longer use.
    const auto anteriorVentana = svc.VentanaPrincipal;
    const int anteriorMenu = svc.AnchoMenuLateral;
    svc.VentanaPrincipal = [&] { return &principal; };
    svc.AnchoMenuLateral = 30;
    QWidget panel(&principal);
    panel.setGeometry(0, 0, 200, 100);
    PosicionarControl(&panel, "Centro");
    // The menu width is added after centring: (800 - 200) / 2 + 30 = 330. Centring within the 770
    // pixels left beside the menu would give 315.
    EXPECT_EQ(panel.pos(), QPoint(330, 250));
    // Without a parent, the main window's client area gives the size.
    QWidget suelto;
    suelto.setGeometry(5, 5, 200, 100);
    PosicionarControl(&suelto, "Derecha");
    // 800 - 200 - 4 = 596; the menu width plays no part when aligning to the right.
    EXPECT_EQ(suelto.x(), 596);
    svc.VentanaPrincipal = anteriorVentana;
    svc.AnchoMenuLateral = anteriorMenu;
}

TEST(Rejillas, BuscarComponente)
{
    QWidget formulario;
    auto* panel = new QWidget(&formulario);
    panel->setObjectName("Panel1");
    // This name and the one of "segundo" differ only in case, so a search that ignores case can
    // find either; which one comes back shows the order of the search.
    auto* interior = new QLineEdit(panel);
    interior->setObjectName("Edit1");
    auto* segundo = new QWidget(&formulario);
    segundo->setObjectName("edit1");
    auto* otro = new QLineEdit(&formulario);
    otro->setObjectName("Edit2");

    // Without recursion only the direct children count, in creation order.
    EXPECT_EQ(BuscarComponente(&formulario, "EDIT1", false), segundo);
    // Depth first: the panel's own children come before the next child.
    EXPECT_EQ(BuscarComponente(&formulario, "EDIT1", true), interior);
    EXPECT_EQ(BuscarComponente(&formulario, "panel1", false), panel);
    EXPECT_EQ(BuscarComponente(&formulario, "Edit2", true), otro);
    EXPECT_EQ(BuscarComponente(&formulario, "Edit3", true), nullptr);
    EXPECT_EQ(BuscarComponente(&formulario, "", true), nullptr);
    EXPECT_EQ(BuscarComponente(nullptr, "Edit1", true), nullptr);
}

} // namespace
