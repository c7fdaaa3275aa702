// The grid's columns beyond field and width: a pick list edited as a
// combo, a "..." button handed to the program, their order in the view,
// read-only columns and their own alignment.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <memory>

using namespace fw::dataset;
using namespace fw::ui;
using fw::db::TColumnKind;

namespace {

class ColumnasRejillaTest : public fw::ui::pruebas::ServicioMensajesTest {
protected:
    TMemDataSet ds;
    TDataSource fuente;
    TDBGrid rejilla;
    ColumnasRejillaTest()
    {
        ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
        ds.AddFieldDef("Origen", TColumnKind::Text, 20);
        ds.AddFieldDef("Familia", TColumnKind::Integer);
        ds.SetFilas({TFila{"C01", "Cliente", 1}, TFila{"C02", "Proveedor", 2}});
        fuente.SetDataSet(&ds);
        ds.Open();
        rejilla.resize(400, 200);
    }
    // The editor the grid's delegate makes for a cell, its data loaded.
    std::unique_ptr<QWidget> Editor(int Columna)
    {
        const QModelIndex i = rejilla.model()->index(rejilla.FilaActual(), Columna);
        std::unique_ptr<QWidget> e(rejilla.itemDelegate()->createEditor(rejilla.viewport(), QStyleOptionViewItem(), i));
        rejilla.itemDelegate()->setEditorData(e.get(), i);
        return e;
    }
    void Escribir(QWidget* Editor, int Columna)
    {
        rejilla.itemDelegate()->setModelData(Editor, rejilla.model(),
                                             rejilla.model()->index(rejilla.FilaActual(), Columna));
    }
};

} // namespace

TEST_F(ColumnasRejillaTest, ListaDeSeleccionYBotonElipsis)
{
    TColumn origen{"Origen", "", -1, true, {"Cliente", "Proveedor", "Interno"}};
    TColumn familia{"Familia", "Familia...", -1, true};
    familia.ButtonStyle = TColumnButtonStyle::cbsEllipsis;
    rejilla.SetColumns({{"Codigo", "", -1, true}, origen, familia});
    rejilla.SetDataSource(&fuente);
    QList<TDBGrid*> pulsadas;
    rejilla.OnEditButtonClick = [&](TDBGrid& g) { pulsadas << &g; };

    // A pick list is offered as a combo, starting at the cell's text.
    auto lista = Editor(1);
    auto* combo = qobject_cast<QComboBox*>(lista.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Interno");
    EXPECT_EQ(combo->currentText(), "Cliente");
    combo->setCurrentIndex(2);
    Escribir(combo, 1);
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName("Origen")->AsString(), "Interno");

    // The ellipsis cell: its text and the button that calls the program.
    auto elipsis = Editor(2);
    auto* boton = elipsis->findChild<QToolButton*>("BotonElipsis");
    auto* texto = elipsis->findChild<QLineEdit*>();
    ASSERT_NE(boton, nullptr);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), "1");
    boton->click();
    EXPECT_EQ(pulsadas, QList<TDBGrid*>{&rejilla});
    texto->setText("7");
    Escribir(elipsis.get(), 2);
    EXPECT_EQ(ds.FieldByName("Familia")->AsInteger(), 7);

    // A plain column edits as plain text; no callback set, no harm.
    auto plano = Editor(0);
    EXPECT_EQ(qobject_cast<QComboBox*>(plano.get()), nullptr);
    EXPECT_EQ(plano->findChild<QToolButton*>("BotonElipsis"), nullptr);
    rejilla.OnEditButtonClick = nullptr;
    rejilla.EditButtonClick();
    EXPECT_EQ(pulsadas.size(), 1);
    ds.Cancel();
}

TEST_F(ColumnasRejillaTest, OrdenVisualSoloLecturaYAlineacion)
{
    TColumn codigo{"Codigo", "", -1, true};
    codigo.Index = 2;
    codigo.ReadOnly = true;
    TColumn origen{"Origen", "", -1, true};
    origen.Index = 0;
    origen.Alignment = Qt::AlignRight;
    TColumn oculta{"Familia", "", -1, false};
    TColumn familia{"Familia", "Fam", -1, true};
    familia.Index = 1;
    rejilla.SetColumns({codigo, oculta, origen, familia});
    rejilla.SetDataSource(&fuente);

    // Indexed columns take the places indexed columns held, in Index order;
    // the hidden one keeps its place.
    QStringList orden;
    for (const TColumn& c : rejilla.Columns())
        orden << c.FieldName + (c.Title.isEmpty() ? QString() : "/" + c.Title) + ":" + QString::number(c.Index);
    EXPECT_EQ(orden, QStringList({"Origen:0", "Familia:-1", "Familia/Fam:1", "Codigo:2"}));

    QAbstractItemModel* m = rejilla.model();
    const int fila = rejilla.FilaActual();
    EXPECT_EQ(rejilla.CampoDeColumna(2)->FieldName(), "Codigo");
    EXPECT_FALSE(m->flags(m->index(fila, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(fila, 0)) & Qt::ItemIsEditable);
    const auto alineacion = [&](int c) {
        return m->data(m->index(fila, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(alineacion(0), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alineacion(2), ds.FieldByName("Codigo")->Alignment | Qt::AlignVCenter);

    // The user moves a column: Columns() tells the new places, and handing
    // them back keeps what the user sees.
    rejilla.horizontalHeader()->moveSection(2, 0);
    QList<TColumn> vistas = rejilla.Columns();
    EXPECT_EQ(vistas.at(3).Index, 0); // Codigo
    EXPECT_EQ(vistas.at(0).Index, 1); // Origen
    rejilla.SetColumns(vistas);
    EXPECT_EQ(rejilla.CampoDeColumna(0)->FieldName(), "Codigo");
    EXPECT_EQ(rejilla.CampoDeColumna(1)->FieldName(), "Origen");
    EXPECT_EQ(rejilla.ColumnaDeVista(0)->ReadOnly, true);
    EXPECT_EQ(rejilla.ColumnaDeVista(5), nullptr);
}

TEST_F(ColumnasRejillaTest, UnTextoPropioSeAlineaComoSuCampo)
{
    rejilla.SetColumns({{"Codigo", "", -1, true}, {"Origen", "", -1, true}, {"Familia", "", -1, true}});
    rejilla.SetDataSource(&fuente);
    rejilla.OnTextoCelda = [](TDataSet&, const TField& Campo) {
        return Campo.FieldName() == QLatin1String("Codigo") ? QString() : Campo.AsString() + QStringLiteral(" *");
    };
    QAbstractItemModel* m = rejilla.model();
    const auto alineacion = [&](int c) {
        return m->data(m->index(rejilla.FilaActual(), c), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(m->data(m->index(rejilla.FilaActual(), 1), Qt::DisplayRole).toString(), "Cliente *");
    // A text reads from the left, a figure from the right, both from the
    // top; the field's own text stays in the middle.
    EXPECT_EQ(alineacion(1), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(alineacion(2), Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(alineacion(0), Qt::AlignLeft | Qt::AlignVCenter);
}
