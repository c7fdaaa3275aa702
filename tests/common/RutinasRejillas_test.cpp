// Pieces of texts and lists, and the fields behind a grid's columns in the
// order the user sees them.
#include "common/services/RutinasRejillas.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBGrid.h"

#include <QHeaderView>
#include <gtest/gtest.h>

#include "tests/fixtures/QtPrint.h"

namespace {

using fw::db::TColumnKind;

// Checks the routines that cut texts and lists into pieces and those that tell which dataset
// fields lie behind a grid's columns. The cutting is run as a table of cases, one test per row.
// The grid tests share a fixture that links an in-memory dataset, a data source and a grid; each
// test sets the columns it needs and compares the comma-joined list or the field returned.
struct CasoPieza {
    int Indice;
    const char* Texto;
    const char* Separador;
    const char* Esperado;
};

class PiezaTextoTest : public ::testing::TestWithParam<CasoPieza> { };

TEST_P(PiezaTextoTest, CutsAtEverySeparatorCountingEmptyPieces)
{
    const CasoPieza& c = GetParam();
    // Starts with a text of its own so that a routine that leaves the result untouched, for an
    // index out of range say, fails the test.
    QString resultado = "previo";
    ExtraerPiezaTexto(c.Indice, QString::fromUtf8(c.Texto), QString::fromUtf8(c.Separador), resultado);
    EXPECT_EQ(resultado, QString::fromUtf8(c.Esperado));
}

// Pieces count from 0 and an empty separator means the bar, so piece 1 of "a|b|c" is "b". In
// "a,,c" the gap is piece 1 and "c" is piece 2. A separator may have several characters, and an
// index past the end or negative gives an empty text.
INSTANTIATE_TEST_SUITE_P(Casos, PiezaTextoTest,
                         ::testing::Values(CasoPieza{1, "a|b|c", "", "b"}, CasoPieza{3, "a|b|c", "", ""},
                                           CasoPieza{1, "a,,c", ",", ""}, CasoPieza{2, "a,,c", ",", "c"},
                                           CasoPieza{0, "uno<->dos", "<->", "uno"},
                                           CasoPieza{1, "uno<->dos", "<->", "dos"}, CasoPieza{0, "", "", ""},
                                           CasoPieza{-1, "a|b", "", ""}));

TEST(RutinasListasTest, DataOfALineIsAPieceOfThatLine)
{
    const QStringList lista{"A;1;x", "B;2;y"};
    QString r = "previo";
    ExtraerDatoLista(lista, 1, 2, ";", r);
    EXPECT_EQ(r, "y");
    ExtraerDatoLista(lista, 0, 1, "", r); // "|" by default: the whole line is piece 0
    EXPECT_EQ(r, "");
    // A line that does not exist gives an empty text, not an error.
    ExtraerDatoLista(lista, 5, 0, ";", r);
    EXPECT_EQ(r, "");
}

TEST(RutinasListasTest, NamesOfNameValueLinesAreJoinedByCommas)
{
    QString r = "previo";
    ListaNombresValores({"Campo=", "Valor=x"}, r);
    EXPECT_EQ(r, "Campo,Valor");
    // The name ends at the first equals sign, so "A=1=2" gives "A"; a line without one counts
    // whole as a name.
    ListaNombresValores({"Sin igual", "A=1=2", "B=3"}, r);
    EXPECT_EQ(r, "Sin igual,A,B");
    ListaNombresValores({}, r);
    EXPECT_EQ(r, "");
}

TEST(RutinasListasTest, EmptyLinesGoAndLinesOfBlanksStay)
{
    QStringList lista{"", "a", "  ", "", "b", ""};
    EliminarLineasVacias(lista);
    EXPECT_EQ(lista, QStringList({"a", "  ", "b"}));
}

// A grid over a small dataset of articles.
class RutinasRejillasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datos.AddFieldDef("CodigoArticulo", TColumnKind::Text, 20);
        datos.AddFieldDef("Descripcion", TColumnKind::Text, 40);
        datos.AddFieldDef("Cantidad", TColumnKind::Float);
        datos.AddFieldDef("Oculto", TColumnKind::Integer);
        datos.SetFilas({{"A1", "Tornillo", 3.0, 1}});
        datos.Open();
        // Set once the dataset is open. It hides the field itself, which is a different thing from
        // the Visible of a grid column used in Columna.
        datos.FieldByName("Oculto")->Visible = false;
        fuente.SetDataSet(&datos);
        grid.resize(600, 300);
        grid.SetDataSource(&fuente);
    }
    static fw::ui::TColumn Columna(const QString& campo, bool visible = true)
    {
        fw::ui::TColumn c;
        c.FieldName = campo;
        c.Visible = visible;
        return c;
    }
    QString Lista()
    {
        QString r = "previo";
        ListaCamposDBGrid(&grid, r);
        return r;
    }

    // The order matters: members are destroyed in reverse, so the grid goes before its source and
    // the source before the dataset.
    fw::dataset::TMemDataSet datos;
    fw::dataset::TDataSource fuente;
    fw::ui::TDBGrid grid;
};

TEST_F(RutinasRejillasTest, AGridWithoutColumnsListsItsVisibleFields)
{
    EXPECT_EQ(Lista(), "CodigoArticulo,Descripcion,Cantidad");
    EXPECT_EQ(CampoColumnaDBGrid(&grid, "cantidad"), datos.FieldByName("Cantidad"));
    // The field exists in the dataset, but being hidden it gets no column, so it is not found
    // through the grid.
    EXPECT_EQ(CampoColumnaDBGrid(&grid, "Oculto"), nullptr);
}

TEST_F(RutinasRejillasTest, ColumnsWithoutFieldAreLeftOutAndALastOneLeavesTheComma)
{
    // "NoExiste" is dropped together with its comma, but the last column, also without a field,
    // leaves the comma written after CodigoArticulo.
    grid.SetColumns({Columna("Descripcion"), Columna("NoExiste"), Columna("CodigoArticulo"), Columna("")});
    EXPECT_EQ(Lista(), "Descripcion,CodigoArticulo,");
    // A hidden column is still listed, in its place among the others.
    grid.SetColumns({Columna("Descripcion"), Columna("Oculto", false), Columna("Cantidad")});
    EXPECT_EQ(Lista(), "Descripcion,Oculto,Cantidad");
}

TEST_F(RutinasRejillasTest, ColumnsComeInTheOrderTheUserSees)
{
    grid.SetColumns({Columna("CodigoArticulo"), Columna("Oculto", false), Columna("Descripcion"), Columna("Cantidad")});
    // The user drags the code after the description.
    grid.horizontalHeader()->moveSection(0, 1);
    // The two dragged columns change places around the hidden one: Oculto keeps the second place
    // it was given in SetColumns.
    EXPECT_EQ(Lista(), "Descripcion,Oculto,CodigoArticulo,Cantidad");
}

TEST_F(RutinasRejillasTest, TheFieldOfAColumnIsFoundWithoutRegardToCase)
{
    // A column alone is not enough: "NoExiste" has one but no field behind it, while Cantidad has
    // a field but no column. Both give null, as does a null grid.
    grid.SetColumns({Columna("NoExiste"), Columna("Descripcion"), Columna("CodigoArticulo")});
    EXPECT_EQ(CampoColumnaDBGrid(&grid, "codigoarticulo"), datos.FieldByName("CodigoArticulo"));
    EXPECT_EQ(CampoColumnaDBGrid(&grid, "NoExiste"), nullptr);
    EXPECT_EQ(CampoColumnaDBGrid(&grid, "Cantidad"), nullptr); // no column shows it
    EXPECT_EQ(CampoColumnaDBGrid(nullptr, "Descripcion"), nullptr);
}

} // namespace
