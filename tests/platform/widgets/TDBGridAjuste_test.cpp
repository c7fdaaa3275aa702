// What the user meets typing into and reading a grid: a pick-list cell whose
// value is replaced by what is typed, columns wide enough for their titles
// and texts (unless the user's own layout is in force), columns that stay
// in view while the grid scrolls sideways, and a calculated field's edit
// that follows the field it is worked out from.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace fw::dataset;
using namespace fw::ui;
using fw::db::TColumnKind;

namespace {

class AjusteRejillaTest : public fw::ui::pruebas::ServicioMensajesTest {
protected:
    TMemDataSet ds;
    TDataSource fuente;
    TDBGrid rejilla;
    AjusteRejillaTest()
    {
        ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
        ds.AddFieldDef("Unidad", TColumnKind::Text, 10);
        ds.AddFieldDef("Descripcion", TColumnKind::Text, 40);
        ds.SetFilas({TFila{"B1", "Años", "Bomba centrífuga principal de la sala"}, TFila{"B2", "Horas", "Compresor"}});
        fuente.SetDataSet(&ds);
        ds.Open();
        rejilla.resize(500, 200);
    }
    void SetUp() override
    {
        ServicioMensajesTest::SetUp();
        svc.PresetAnswers({});
    }
    int AnchoTexto(const QString& Texto) const { return QFontMetrics(rejilla.font()).horizontalAdvance(Texto); }
};

} // namespace

TEST_F(AjusteRejillaTest, TeclearEnUnaCeldaConListaReemplazaElValor)
{
    rejilla.SetColumns({{"Codigo", "", -1, true}, {"Unidad", "Unidad", -1, true, {"Horas", "Dias", "Años"}}});
    rejilla.SetDataSource(&fuente);
    rejilla.show();
    QApplication::setActiveWindow(&rejilla);
    rejilla.setFocus();
    rejilla.setCurrentIndex(rejilla.model()->index(rejilla.FilaActual(), 1));
    QTest::keyClicks(rejilla.viewport(), "H");
    auto* combo = rejilla.viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo, "oras");
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits once the key is over
    EXPECT_EQ(ds.FieldByName("Unidad")->AsString(), "Horas");
    ds.Cancel();
}

TEST_F(AjusteRejillaTest, LasColumnasMuestranTituloYContenido)
{
    const struct {
        bool DisposicionUsuario;
        bool Ajustada;
    } casos[] = {{false, true}, {true, false}};
    for (const auto& c : casos) {
        TDBGrid g;
        g.resize(500, 200);
        g.DisposicionUsuario = c.DisposicionUsuario;
        g.SetColumns({{"Codigo", "Código del Equipo de Mantenimiento", 30, true}, {"Descripcion", "", 40, true}});
        g.SetDataSource(&fuente);
        EXPECT_EQ(g.columnWidth(0), 30); // not shown yet: as designed
        g.show();
        const QFontMetrics titulo(g.horizontalHeader()->font());
        const bool tituloEntero = g.columnWidth(0) > titulo.horizontalAdvance("Código del Equipo de Mantenimiento");
        const bool textoEntero = g.columnWidth(1) > AnchoTexto("Bomba centrífuga principal de la sala");
        EXPECT_EQ(tituloEntero, c.Ajustada) << c.DisposicionUsuario;
        EXPECT_EQ(textoEntero, c.Ajustada) << c.DisposicionUsuario;
        if (!c.Ajustada)
            EXPECT_EQ(g.columnWidth(0), 30);
    }
}

TEST_F(AjusteRejillaTest, LasColumnasFijasSiguenALaVistaAlDesplazar)
{
    QList<TColumn> columnas{{"Codigo", "Equipo", 80, true}, {"Unidad", "Unidad", 80, true}};
    for (int i = 0; i < 12; ++i)
        columnas.append({"Descripcion", QStringLiteral("Periodo%1").arg(i), 90, true});
    rejilla.SetColumns(columnas);
    rejilla.SetDataSource(&fuente);
    rejilla.SetColumnasFijas(2);
    rejilla.show();
    QTableView* fijas = rejilla.VistaColumnasFijas();
    ASSERT_NE(fijas, nullptr);
    EXPECT_TRUE(fijas->isVisible());
    EXPECT_TRUE(fijas->isColumnHidden(2));
    EXPECT_EQ(fijas->width(), rejilla.columnWidth(0) + rejilla.columnWidth(1));

    rejilla.horizontalScrollBar()->setValue(rejilla.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // The grid's own first column has scrolled away; the fixed view still
    // shows the equipment at the left edge.
    EXPECT_LT(rejilla.columnViewportPosition(0), 0);
    const QModelIndex arriba = fijas->indexAt(QPoint(5, 5));
    EXPECT_EQ(arriba.column(), 0);
    EXPECT_EQ(fijas->model()->data(arriba).toString(), "B1");
    EXPECT_EQ(fijas->model()->headerData(1, Qt::Horizontal).toString(), "Unidad");

    // A click there is the grid's: its row becomes the current one.
    QSignalSpy dobles(&rejilla, &QAbstractItemView::doubleClicked);
    const QRect segunda = fijas->visualRect(fijas->model()->index(1, 0));
    QTest::mouseClick(fijas->viewport(), Qt::LeftButton, {}, segunda.center());
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "B2");
    QTest::mouseDClick(fijas->viewport(), Qt::LeftButton, {}, segunda.center());
    EXPECT_EQ(dobles.count(), 1);
}

TEST_F(AjusteRejillaTest, UnCampoCalculadoSigueAlCampoDelQueSale)
{
    TMemDataSet avisos;
    avisos.AddFieldDef("CodigoEquipo", TColumnKind::Text, 10);
    avisos.CreateField("DescripcionEquipo", TFieldKind::Calculated, TColumnKind::Text, 40);
    avisos.OnCalcFields = [](TDataSet& D) {
        const QString codigo = D.FieldByName("CodigoEquipo")->AsString();
        D.FieldByName("DescripcionEquipo")->SetAsString(codigo.isEmpty() ? QString() : "Equipo " + codigo);
    };
    avisos.SetFilas({TFila{"B1"}});
    TDataSource fuenteAvisos;
    fuenteAvisos.SetDataSet(&avisos);
    avisos.Open();
    TDBEdit codigo, descripcion;
    codigo.SetDataSource(&fuenteAvisos);
    codigo.SetDataField("CodigoEquipo");
    descripcion.SetDataSource(&fuenteAvisos);
    descripcion.SetDataField("DescripcionEquipo");
    EXPECT_EQ(descripcion.text(), "Equipo B1");

    // The code typed and left: the description follows before any save.
    codigo.selectAll();
    QTest::keyClicks(&codigo, "C7");
    codigo.clearFocus();
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&codigo, &salida);
    EXPECT_EQ(avisos.State(), TDataSetState::dsEdit);
    EXPECT_EQ(descripcion.text(), "Equipo C7");
    avisos.Cancel();
    EXPECT_EQ(descripcion.text(), "Equipo B1");
}
