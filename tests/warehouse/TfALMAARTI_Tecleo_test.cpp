// The item master's detail grids typed as the storekeeper types them: the
// window opened from the menu on an item, each tab's empty grid started
// with Down (as its hint says), each column typed in the order Tab takes,
// the row stored as the user leaves it; every typed value read back from
// the database. Then a value of the stored row typed anew and found kept.
// Nothing here sets a field in code.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/TZRBDBGrid.h"
#include "tests/fixtures/ConductorVentana.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <utility>
#include <vector>

namespace tfALMAARTITecleoTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

class TfALMAARTITecleoTest : public PantallasAlmacenTest { };

// A click on the tab of the page, as the user changes page.
void ClicPaginaArticulo(QTabWidget* Paginas, QWidget* Pagina)
{
    const int i = Paginas->indexOf(Pagina);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(Paginas->isTabVisible(i)) << Paginas->tabText(i).toStdString();
    QTest::mouseClick(Paginas->tabBar(), Qt::LeftButton, {}, Paginas->tabBar()->tabRect(i).center());
    TConductorVentana::Procesar();
    ASSERT_EQ(Paginas->currentWidget(), Pagina);
}

// Tab pressed until the cursor stands in the column of the field.
void IrConTabArticulo(TZRBDBGrid* Rejilla, const char* Campo)
{
    for (int i = 0; i <= Rejilla->model()->columnCount(); ++i) {
        if (TConductorVentana::CampoActual(Rejilla).compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
            return;
        TConductorVentana::Tecla(Qt::Key_Tab);
    }
    FAIL() << "Tab never reached the column " << Campo;
}

// The row stored as the user leaves it: Down takes the cell being typed and
// writes the row (Up would drop a new one; the item's ✓ is for the item).
// Below the last row it starts another, left untouched.
void DejarFila()
{
    TConductorVentana::Tecla(Qt::Key_Down);
}

TEST_F(TfALMAARTITecleoTest, TheRowsTypedIntoEachTabsEmptyGridAreStoredAsTyped)
{
    Parametros("ControlAlmacenes = 'SI'");
    Articulo("A", "Tornillo");
    Articulo("B", "Tuerca");
    ASSERT_NO_FATAL_FAILURE(Tablas({"NALMACEN", "CODSPECT", "GRANALIS"}));
    Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)", {"A1", "Central"});
    Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)", {"A2", "Norte"});
    Sql("INSERT INTO CODSPECT (Codigo, Descripcion, DescripcionAmpliada) VALUES (?, ?, ?)",
        {"DUR", "Dureza", "Dureza Rockwell"});
    if (Valor("SELECT COUNT(*) FROM PARAGENE").toInt() == 0)
        Sql("INSERT INTO PARAGENE (IdRegistro) VALUES (1)");
    Sql("UPDATE PARAGENE SET Idiomas = ?, PerfilesCategoriasGA = ?",
        {QStringLiteral("Ingles\r\nFrances"), QStringLiteral("Articulo=Familia")});
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)",
        {"Familia", "TORN", "Tornillería"});
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)",
        {"Familia", "FIJ", "Fijaciones"});
    auto* form = TConductorVentana::AbrirComoMenu<TfALMAARTI>("TfALMAARTI", "fALMAARTI");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("Codigo")->AsString(), "A");

    const struct {
        QWidget* Pagina;
        TZRBDBGrid* Rejilla;
        fw::dataset::TDataSet* Tabla;
        std::vector<std::pair<const char*, const char*>> Columnas; // nullptr: passed through (read only)
        const char* Consulta;
        const char* Grabado;
        const char* CampoCambiado;
        const char* TextoCambiado;
        const char* Cambiado;
    } rejillas[] = {
        {form->TabGeneral,
         form->DBGridGA,
         form->GATablas,
         {{"GrupoAnalisis", "TORN"}},
         "SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB",
         "ARTICULO|A|TORN",
         "GrupoAnalisis",
         "FIJ",
         "ARTICULO|A|FIJ"},
        {form->TabComercial,
         form->DBArticuloEco,
         form->EcoArticulo,
         {{"CodigoArticuloEco", "B"}, {"DescripcionArticuloEco", nullptr}, {"Factor", "2,5"}},
         "SELECT CodigoArticulo, CodigoArticuloEco, Factor FROM ECOARTIC",
         "A|B|2,5",
         "Factor",
         "3,25",
         "A|B|3,25"},
        {form->TabPrecios,
         form->DBGridTarifa,
         form->Tarifa,
         {{"NumeroTarifa", "3"},
          {"Precio", "12,75"},
          {"PorcentajeMargen", "7"},
          {"RedondeoA", "2"},
          {"AplicarIVA", "SI"},
          {"RecalculoTarifaAuto", "I"},
          {"DesdeFecha", "01/02/2026"},
          {"HastaFecha", "31/12/2026"}},
         "SELECT CodigoArticulo, NumeroTarifa, Precio, PorcentajeMargen, RedondeoA, AplicarIVA, RecalculoTarifaAuto, "
         "DesdeFecha, HastaFecha FROM TARIFA",
         "A|3|12,75|7|2|SI|I|01/02/2026|31/12/2026",
         "Precio",
         "13,5",
         "A|3|13,5|7|2|SI|I|01/02/2026|31/12/2026"},
        {form->TabAlmacenes,
         form->DBGridAlmacenes,
         form->Almacen,
         {{"CodigoAlmacen", "A2"},
          {"Ubicacion", "P4-E2"},
          {"StockExistencias", nullptr},
          {"StockMinimo", "11"},
          {"PuntoPedido", "15"},
          {"StockMaximo", "90"},
          {"LoteMinimo", "6"},
          {"LoteOptimo", "24"}},
         "SELECT CodigoArticulo, CodigoAlmacen, Ubicacion, StockMinimo, PuntoPedido, StockMaximo, LoteMinimo, "
         "LoteOptimo FROM ALMACEN",
         "A|A2|P4-E2|11|15|90|6|24",
         "PuntoPedido",
         "17",
         "A|A2|P4-E2|11|17|90|6|24"},
        {form->TabIdiomas,
         form->DBGridDescArticulo,
         form->DescArticulo,
         {{"Idioma", "Frances"}, {"Descripcion", "Vis M6"}},
         "SELECT CodigoArticulo, Idioma, Descripcion FROM DESARTIC",
         "A|Frances|Vis M6",
         "Descripcion",
         "Vis M6 inox",
         "A|Frances|Vis M6 inox"},
        {form->TabPlanificacion,
         form->DBGridEqArticulo,
         form->EqArticulo,
         {{"OrdenPreferencia", "4"}, {"CodigoArticuloEq", "B"}},
         "SELECT CodigoArticulo, OrdenPreferencia, CodigoArticuloEq FROM EQVARTIC",
         "A|4|B",
         "OrdenPreferencia",
         "8",
         "A|8|B"},
        // The code brings its description; the one the user types over it
        // stays.
        {form->TabEspecificaciones,
         form->DBGridEspecificaciones,
         form->Especificaciones,
         {{"Linea", "7"},
          {"CodigoEspecificacion", "DUR"},
          {"Descripcion", "Dureza HRC"},
          {"DescripcionAmpliada", nullptr},
          {"Valor", "58"}},
         "SELECT NombreTabla, ClaveTabla, Linea, CodigoEspecificacion, Descripcion, DescripcionAmpliada, Valor "
         "FROM SPECTECD",
         "ARTICULO|A|7|DUR|Dureza HRC|Dureza Rockwell|58",
         "Valor",
         "60",
         "ARTICULO|A|7|DUR|Dureza HRC|Dureza Rockwell|60"},
    };
    for (const auto& r : rejillas) {
        SCOPED_TRACE(r.Consulta);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(ClicPaginaArticulo(form->PageControl1, r.Pagina));
        ASSERT_EQ(r.Rejilla->model()->rowCount(), 0);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(r.Rejilla, r.Columnas.front().first));
        ASSERT_TRUE(r.Rejilla->Dentro());
        TConductorVentana::Tecla(Qt::Key_Down);
        ASSERT_EQ(r.Tabla->State(), TDataSetState::dsInsert) << "Down starts the first row";
        ASSERT_NO_FATAL_FAILURE(IrConTabArticulo(r.Rejilla, r.Columnas.front().first));
        bool primera = true;
        for (const auto& [campo, texto] : r.Columnas) {
            SCOPED_TRACE(campo);
            if (!primera)
                TConductorVentana::Tecla(Qt::Key_Tab);
            primera = false;
            ASSERT_EQ(TConductorVentana::CampoActual(r.Rejilla).toLower(), QString::fromLatin1(campo).toLower())
                << "Tab did not bring the cursor to this column";
            if (texto)
                ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromLatin1(texto)));
        }
        ASSERT_NO_FATAL_FAILURE(DejarFila());
        EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
        EXPECT_FALSE(r.Tabla->Modified());
        EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QLatin1String(r.Grabado));

        // A value of the stored row typed anew and kept.
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(r.Rejilla, r.Columnas.front().first, 0));
        ASSERT_NO_FATAL_FAILURE(IrConTabArticulo(r.Rejilla, r.CampoCambiado));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(r.TextoCambiado)));
        TConductorVentana::Tecla(Qt::Key_Tab);
        ASSERT_EQ(r.Tabla->State(), TDataSetState::dsEdit) << "typing over a stored row edits it";
        ASSERT_NO_FATAL_FAILURE(DejarFila());
        EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
        EXPECT_FALSE(r.Tabla->Modified());
        EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QLatin1String(r.Cambiado));
    }
}

// A change of page saves the row being typed in a grid, its last cell
// still open; a new row nobody typed into goes without a trace (the
// languages have no check that would refuse an empty one).
TEST_F(TfALMAARTITecleoTest, ATabClickStoresTheRowBeingTypedAndDropsAnUntouchedOne)
{
    Articulo("A", "Tornillo");
    Articulo("B", "Tuerca");
    if (Valor("SELECT COUNT(*) FROM PARAGENE").toInt() == 0)
        Sql("INSERT INTO PARAGENE (IdRegistro) VALUES (1)");
    Sql("UPDATE PARAGENE SET Idiomas = ?", {QStringLiteral("Ingles\r\nFrances")});
    auto* form = TConductorVentana::AbrirComoMenu<TfALMAARTI>("TfALMAARTI", "fALMAARTI");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("Codigo")->AsString(), "A");

    // Down starts the languages' first row; nothing is typed into it.
    ASSERT_NO_FATAL_FAILURE(ClicPaginaArticulo(form->PageControl1, form->TabIdiomas));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(form->DBGridDescArticulo, QStringLiteral("Idioma")));
    TConductorVentana::Tecla(Qt::Key_Down);
    ASSERT_EQ(form->DescArticulo->State(), TDataSetState::dsInsert);
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(ClicPaginaArticulo(form->PageControl1, form->TabPlanificacion));
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(form->DescArticulo->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM DESARTIC"), "0");

    // An equivalent typed up to its last cell, and a click on another tab.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(form->DBGridEqArticulo, QStringLiteral("OrdenPreferencia")));
    TConductorVentana::Tecla(Qt::Key_Down);
    ASSERT_EQ(form->EqArticulo->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(IrConTabArticulo(form->DBGridEqArticulo, "OrdenPreferencia"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QStringLiteral("6")));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_EQ(TConductorVentana::CampoActual(form->DBGridEqArticulo).toLower(), "codigoarticuloeq");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QStringLiteral("B")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(ClicPaginaArticulo(form->PageControl1, form->TabGeneral));
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(form->EqArticulo->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, OrdenPreferencia, CodigoArticuloEq FROM EQVARTIC"), "A|6|B");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM DESARTIC"), "0");
}

} // namespace tfALMAARTITecleoTest
