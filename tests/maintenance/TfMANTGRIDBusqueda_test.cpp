// The search of a work-report grid (F11): the report chosen in the search
// dialog becomes the grid's current row when the grid holds it; one left
// out of the grid's rows (an opener narrowed them to one equipment) is
// told, and the grid stays where it was.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/PartesFixture.h"

namespace {

class PartesBusquedaTest : public PartesTest { };

TEST_F(PartesBusquedaTest, TheReportChosenIsFoundAmongTheGridsRowsOrToldNotToBeInThem)
{
    Parte(1, F(2026, 6, 1), "Preventivo", "EQ1", 10, 4, "Meses");
    Parte(2, F(2026, 6, 2), "Preventivo", "EQ2", 10, 4, "Meses");
    Parte(3, F(2026, 6, 3), "Preventivo", "EQ1", 20, 4, "Horas");
    auto* form = Abrir<TfMANTPAOP>("TfMANTPAOP", "fMANTPAOP");
    ASSERT_TRUE(form);
    form->FiltrarPorEquipo(QStringLiteral("EQ1"));
    ASSERT_EQ(Valor(form, "NumeroParte"), "3");

    QStringList pedidas;
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPartesPrueba({"1"}, pedidas));
    Limpiar();
    Tecla(form, Qt::Key_F11);
    EXPECT_EQ(Valor(form, "NumeroParte"), "1");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    // Report 2 is in the table, not among the rows of EQ1.
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPartesPrueba({"2"}, pedidas));
    form->Buscar1Click(nullptr);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El registro no existe en el conjunto de datos actual!"});
    EXPECT_EQ(Valor(form, "NumeroParte"), "1");

    // A search that gives no report changes nothing and says nothing.
    Limpiar();
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPartesPrueba({}, pedidas));
    form->BuscarClick(nullptr);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form, "NumeroParte"), "1");
    EXPECT_EQ(pedidas, (QStringList{"PMPARTEO|", "PMPARTEO|", "PMPARTEO|"}));
}

} // namespace
