// The memo viewer reached from a master's ellipsis with the program's
// screens behind the door, and the detail grid window's totals and filters,
// on the company database.
#include "tests/common/MaestrosFixture.h"

#include "common/masters/TfGENEGANA.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBMemo.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEVDET.h"
#include "tools/TfGENEVMEM.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace visoresHerramientas {

using fw::dataset::TDataSetState;

// The fixture puts the tools' screens behind the door that the masters open them through, so a key
// pressed in a master reaches the real windows. Each window is then driven by a responder, a
// function run in the user's place while it is shown.
class VisoresHerramientasTest : public MaestrosComunesTest {
protected:
    void SetUp() override
    {
        MaestrosComunesTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it is asked for again here
        // before anything that needs the company database.
        if (IsSkipped())
            return;
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    }
    void TearDown() override
    {
        // The responders capture locals of the test body by reference and are set on the class,
        // not on a window. They are taken away here, or a window shown later would call into
        // variables that no longer exist.
        TfGENEVMEM::SetResponder(nullptr);
        TfGENEVDET::SetResponder(nullptr);
        MaestrosComunesTest::TearDown();
    }
};

TEST_F(VisoresHerramientasTest, TheAnalysisGroupsMemoEllipsisOpensTheMemoViewer)
{
    auto* form = Abrir<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
    ASSERT_TRUE(form);
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion, DescripcionAmpliada) VALUES (?, ?, ?, ?)",
        {"A", "G1", "Uno", "Primera línea"});
    // The row was inserted with the form already open. Choosing its category and letting the
    // events run comes before the grid is used, so that G1 is there to click.
    form->EditCategoriaGrupo->setEditText(QStringLiteral("A"));
    QCoreApplication::processEvents();
    // The extended description's cell, as the user clicks it.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(qMax(0, form->DBGrid1->FilaActual()), 2));
    // The key sent below is meant for the grid's current cell, so the grid has to be the active
    // control first.
    form->SetActiveControl(form->DBGrid1);
    QCoreApplication::processEvents();
    QString caption, leido;
    bool soloLectura = true;
    // The responder only copies what it sees into the locals, and the checks come after the key
    // has returned. soloLectura starts as true, so the later check for false also fails if the
    // viewer was not opened.
    TfGENEVMEM::SetResponder([&](TfGENEVMEM& v) {
        caption = v.Caption();
        leido = v.DBMemo->toPlainText();
        soloLectura = v.DBMemo->isReadOnly();
        // Empty lines at the end go; Esc hands the text back all the same.
        v.DBMemo->setPlainText("Primera línea\n\nSegunda línea\n\n\n");
        v.PulsarTecla(Qt::Key_Escape);
        return 0;
    });
    Tecla(form, Qt::Key_Return, Qt::ControlModifier); // as the ellipsis button
    EXPECT_EQ(caption, "Gr.Análisis G1 - Descripción Ampliada");
    EXPECT_EQ(leido, "Primera línea");
    EXPECT_FALSE(soloLectura);
    // Closing the viewer hands the text to the record being edited and leaves the table in edit.
    // The database has it only after pbConforme is clicked.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbConforme->click();
    // The blank line between the two paragraphs is kept and the three line breaks at the end are
    // gone. What remains is stored with CR LF, although it was typed with plain line feeds.
    EXPECT_EQ(Consulta("SELECT DescripcionAmpliada FROM GRANALIS WHERE Codigo = ?", {"G1"}),
              "Primera línea\r\n\r\nSegunda línea");

    // Read-only, with a search that a double click would run: none runs,
    // and the search is forgotten afterwards.
    TfGENEVMEM::DatosBusquedas() = "UTILLAJE;0";
    TfGENEVMEM::SetResponder([&](TfGENEVMEM& v) {
        // The first viewer left soloLectura false, so finding it true afterwards shows that this
        // second responder ran too.
        soloLectura = v.DBMemo->isReadOnly();
        v.BuscarDatosDBEdit();
        return 0;
    });
    ServiciosBusqueda().VisualizarCampoTexto(form->Table1, "Visor", "DescripcionAmpliada");
    EXPECT_TRUE(soloLectura);
    EXPECT_TRUE(TfGENEVMEM::DatosBusquedas().isEmpty());
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(VisoresHerramientasTest, TheDetailGridTotalsItsRowsAndFollowsItsFilters)
{
    // The template gives thousands and two decimals to the totals of both windows below. It is put
    // back only once the last text has been collected.
    SetPlantillaNumerica(0, "#,##0.00");
    // Any dataset of the creator's: the totals line of its rows.
    fw::dataset::TMemDataSet lineas;
    lineas.AddFieldDef("Albaran", fw::db::TColumnKind::Integer);
    lineas.AddFieldDef("Cantidad", fw::db::TColumnKind::Float);
    lineas.SetFilas({{1, 1000.25}, {2, 234.25}});
    lineas.Open();
    QStringList totales;
    {
        // The inner block ends this window before the second one is made. The dataset is declared
        // outside it and so outlives the window that shows it.
        TfGENEVDET detalle;
        detalle.SetCaption("Detalle de Albaranes de la Orden: 7");
        detalle.SetColumnas({{"Albaran", "Albarán"}, {"Cantidad", "Cantidad"}});
        detalle.CamposTotalizadores = "Cantidad";
        // The totals are read while the window is shown, and the responder leaves it by its own
        // exit button.
        TfGENEVDET::SetResponder([&](TfGENEVDET& v) {
            totales << v.PanelTotales->text();
            v.pbSalir->click();
            return 0;
        });
        detalle.Mostrar(&lineas);
    }
    // 1000.25 + 234.25 = 1234.50, written with the point for thousands and the comma for decimals.
    // The two spaces after the number are part of the text.
    EXPECT_EQ(totales, QStringList({"Total Cantidad: 1.234,50  "}));

    // A keyed table of the company: the totals follow its filters.
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (?, ?, ?)", {1, "Facturas", 1000});
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (?, ?, ?)", {2, "Abonos", 234});
    totales.clear();
    TfGENEVDET detalle;
    // Several fields are separated by semicolons, and the panel lists them in this order, not in
    // the table's.
    detalle.CamposTotalizadores = "NumeroDigitos;Codigo";
    detalle.TablaDetalle->SetTableName("SERIE");
    detalle.TablaDetalle->Open();
    // Three readings are taken: unfiltered, with only series 2, and with the filter cancelled.
    // Setting the filter by code is followed by an explicit CalcularTotales, while
    // CancelarFiltros1Click brings the totals up to date by itself.
    TfGENEVDET::SetResponder([&](TfGENEVDET& v) {
        totales << v.PanelTotales->text();
        v.TablaDetalle->SetFilter("Codigo = 2");
        v.TablaDetalle->SetFiltered(true);
        v.CalcularTotales();
        totales << v.PanelTotales->text();
        v.CancelarFiltros1Click();
        totales << v.PanelTotales->text();
        v.pbSalir->click();
        return 0;
    });
    detalle.Mostrar(detalle.TablaDetalle);
    RestablecerPlantillasNumericas();
    // The sums are 1000 + 234 = 1234 and 1 + 2 = 3. With the filter only the second row counts,
    // giving 234 and 2, and the last text equals the first.
    EXPECT_EQ(totales, QStringList({"Total NumeroDigitos: 1.234,00  , Total Codigo: 3,00  ",
                                    "Total NumeroDigitos: 234,00  , Total Codigo: 2,00  ",
                                    "Total NumeroDigitos: 1.234,00  , Total Codigo: 3,00  "}));
    QStringList entradas;
    // Separators are actions of the menu too, so they are left out before the texts are compared
    // in order.
    for (const QAction* a : detalle.PopupMenu1->actions())
        if (!a->isSeparator())
            entradas << a->text();
    EXPECT_EQ(entradas,
              QStringList({"Filtrar Registros por Valor &Igual a...", "Filtrar Registros por Valor &Desde...",
                           "Filtrar Registros por Valor &Hasta...", "&Cancelar Filtros", "Listado Programable..."}));
}

} // namespace visoresHerramientas
