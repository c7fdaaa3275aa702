// The maintenance windows whose grid the user fills, typed as the user types
// them: the window opened from the menu, a new record by F5, its header
// typed and saved with ✓, the first line of the empty grid started from the
// keyboard, each column typed in the order Tab takes, ✓ clicked, every value
// typed found stored; then a column of the saved line typed anew, ✓, and
// found kept. Nothing here sets a field in code.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTOPER.h"
#include "maintenance/TfMANTPIZA.h"
#include "maintenance/TfMANTPMAN.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TfGENEMENS.h"
#include "tests/fixtures/ConductorVentana.h"

#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tecleoRejillasTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;


// Tab pressed until the cursor stands in the column of the field, as the
// user moves along the current row.
void IrConTab(TZRBDBGrid* Rejilla, const char* Campo)
{
    for (int i = 0; i <= Rejilla->model()->columnCount(); ++i) {
        if (TConductorVentana::CampoActual(Rejilla).compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
            return;
        TConductorVentana::Tecla(Qt::Key_Tab);
    }
    FAIL() << "Tab never reached the column " << Campo;
}

// A click on the cell, then the text typed into it: a click on a cell
// already selected opens its editor by itself once the time of a double
// click is past (and the grid takes no key before), whose text the typing
// replaces; any other click leaves the cursor there for the keys.
void ClicYTeclear(TZRBDBGrid* Rejilla, const char* Campo, const char* Texto)
{
    const QModelIndex antes = Rejilla->currentIndex();
    const bool seleccionada = Rejilla->hasFocus() && antes.isValid() && Rejilla->selectionModel()->isSelected(antes);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(Rejilla, QLatin1String(Campo), 0));
    ASSERT_EQ(TConductorVentana::CampoActual(Rejilla).toLower(), QString::fromLatin1(Campo).toLower());
    auto editorAbierto = [Rejilla] {
        const QWidget* foco = TConductorVentana::Foco();
        return foco && foco != Rejilla && Rejilla->EsParteDeRejilla(foco);
    };
    if (seleccionada && QTest::qWaitFor(editorAbierto, QApplication::doubleClickInterval() + 500))
        TConductorVentana::Vaciar(TConductorVentana::Foco());
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(Texto)));
}

// A click on the tab of the page, as the user changes page.
void ClicPagina(QTabWidget* Paginas, QWidget* Pagina)
{
    const int i = Paginas->indexOf(Pagina);
    ASSERT_GE(i, 0);
    QTest::mouseClick(Paginas->tabBar(), Qt::LeftButton, {}, Paginas->tabBar()->tabRect(i).center());
    TConductorVentana::Procesar();
    ASSERT_EQ(Paginas->currentWidget(), Pagina);
}

class TecleoRejillasTest : public MaestrosMantenimientoTest { };

// The operations master: the operation typed and saved, its first task
// started with Insert in the empty task grid and typed column by column.
TEST_F(TecleoRejillasTest, TheTasksOfANewOperationAreTypedAndStoredAsTyped)
{
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {70, "Hierros SA"});
    auto* form = TConductorVentana::AbrirComoMenu<TfMANTOPER>("TfMANTOPER", "fMANTOPER");
    ASSERT_TRUE(form);
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // Tab takes the header as it reads, row after row: the description
    // comes after the code, the unit after the periodicity, whose "E" (no
    // exponent in a number typed) is refused as it is typed.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoOperacion, "REVI"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditDescripcion));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Revision de juntas"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditPeriodicidad));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("30E"));
    EXPECT_EQ(form->EditPeriodicidad->text(), "30");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditUnidadPeriodicidad));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Vaciar(TConductorVentana::Foco()));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Dias"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditOperacionSeguridad));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditOperacionReforma));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad FROM PMCODOP"),
              "REVI|Revision de juntas|30|Dias");

    ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, form->TabTareas));
    TZRBDBGrid* rejilla = form->DBGrid;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "NumeroTarea"));
    ASSERT_TRUE(rejilla->Dentro());
    TConductorVentana::Tecla(Qt::Key_Insert);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "Insert starts the first task";
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "NumeroTarea", "15"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "Descripcion", "Cambiar filtro"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "Tipo", "Externa"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "CodigoProveedor", "70"));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoOperacion, NumeroTarea, Descripcion, Tipo, CodigoProveedor FROM PMTAREA"),
              "REVI|15|Cambiar filtro|Externa|70");

    // The saved task's description typed anew is kept.
    if (form->Table2->State() == TDataSetState::dsInsert)
        TConductorVentana::Tecla(Qt::Key_Escape);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, "Descripcion"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Cambiar filtro de aceite"));
    // Tab takes the text into the row: this window's ✓ waits for the row's
    // edit, which a cell still being typed starts only on the grid's side.
    TConductorVentana::Tecla(Qt::Key_Tab);
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroTarea, Descripcion, Tipo, CodigoProveedor FROM PMTAREA"),
              "15|Cambiar filtro de aceite|Externa|70");
    Limpiar();
    EXPECT_TRUE(form->Cerrar());
}

// The equipment master: the equipment typed and saved, its first analysis
// group typed into the empty group grid; then another group typed over it.
TEST_F(TecleoRejillasTest, TheAnalysisGroupsOfANewEquipmentAreTypedAndStoredAsTyped)
{
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"Familia", "TERM", "Térmicos"});
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"Familia", "MEC", "Mecánicos"});
    Sql("INSERT INTO PARAGENE (IdRegistro, PerfilesCategoriasGA) VALUES (?, ?)", {1, "Equipo=Familia"});
    auto* form = TConductorVentana::AbrirComoMenu<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
    ASSERT_TRUE(form);
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // Tab takes the page as it reads, row after row, whatever order its
    // fields were made in.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoEquipo, "HORNO"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditDescripcion));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Horno de temple"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditFechaModificacion, "02/03/2026"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditValorAdquisicion));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("1875,5"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditFechaBaja));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditMotivoBaja));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditCodigoProceso));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TabA(form->EditCodigoProveedor));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoEquipo, Descripcion, FechaModificacion, ValorAdquisicion FROM EQUIPO"),
              "HORNO|Horno de temple|02/03/2026|1875,5");

    TZRBDBGrid* rejilla = form->DBGridGA;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "GrupoAnalisis"));
    TConductorVentana::Tecla(Qt::Key_Insert);
    ASSERT_EQ(form->GATablas->State(), TDataSetState::dsInsert) << "Insert starts the first group";
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "GrupoAnalisis", "TERM"));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB"), "EQUIPO|HORNO|TERM");

    // The ✓ kept the focus: the user clicks the group again.
    ASSERT_EQ(form->GATablas->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(ClicYTeclear(rejilla, "GrupoAnalisis", "MEC"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB"), "EQUIPO|HORNO|MEC");
}

// The preventive plan of an equipment in service: the plan grid is empty,
// its first operation starts with the first digit typed into it.
class TecleoPlanTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 850));
        RegistrarPlanMantenimiento();
        Equipo(QStringLiteral("PRENSA1"), F(2026, 1, 1));
        Sql("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, OperacionSeguridad, "
            "OperacionReforma) VALUES (?, ?, ?, ?, ?, ?)",
            {"ENGR", "Engrase general", 3, "Meses", "SI", "NO"});
        Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {7, "Talleres Norte"});
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTPMAN"});
        MantenimientoTest::TearDown();
    }
};

TEST_F(TecleoPlanTest, TheFirstOperationOfAnEmptyPlanIsTypedAndStoredAsTyped)
{
    auto* form = TConductorVentana::AbrirComoMenu<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    TZRBDBGrid* rejilla = form->DBGridPlan;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "NumeroOperacion"));
    ASSERT_TRUE(rejilla->Dentro());
    // The number typed over the one proposed; the catalogue's data come
    // with the code, and what is typed after it stays.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("15"));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "typing into the empty plan starts its first row";
    const struct {
        const char* Campo;
        const char* Texto;
    } columnas[] = {
        {"CodigoOperacion", "ENGR"},   {"Descripcion", "Engrase de guias"}, {"Periodicidad", "6"},
        {"UnidadPeriodicidad", "Semanas"}, {"TipoOperacion", "Externa"},     {"CodigoProveedor", "7"},
    };
    for (const auto& c : columnas) {
        SCOPED_TRACE(c.Campo);
        TConductorVentana::Tecla(Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, c.Campo, c.Texto));
    }
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, "
                       "TipoOperacion, CodigoProveedor, OperacionSeguridad FROM PMEQUIPO WHERE CodigoEquipo = ?",
                       {"PRENSA1"}),
              "15|ENGR|Engrase de guias|6|Semanas|Externa|7|SI");

    // The periodicity of the saved operation typed anew is kept.
    if (form->Table2->State() == TDataSetState::dsInsert)
        TConductorVentana::Tecla(Qt::Key_Escape);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, "Periodicidad"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("9"));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, Descripcion, Periodicidad, UnidadPeriodicidad FROM PMEQUIPO"),
              "15|Engrase de guias|9|Semanas");
}

// A click into the empty plan and Tab: the cursor goes to the operation's
// code of the row the grid shows under it, not out of the grid; the code
// typed there brings the catalogue's data; the row offered after it is
// not stored by a second ✓. In another equipment's empty
// plan, the extended description under the grid typed first: the row
// starts and every key stays in the description.
TEST_F(TecleoPlanTest, TabInTheEmptyPlanGoesToTheOperationsCodeAndTheDescriptionUnderItKeepsItsKeys)
{
    Equipo(QStringLiteral("PRENSA2"), F(2026, 1, 1));
    auto* form = TConductorVentana::AbrirComoMenu<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    TZRBDBGrid* rejilla = form->DBGridPlan;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);
    Limpiar();
    QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    TConductorVentana::Procesar();
    ASSERT_TRUE(rejilla->Dentro());
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_TRUE(rejilla->Dentro()) << "Tab left the empty grid";
    ASSERT_EQ(TConductorVentana::CampoActual(rejilla), "CodigoOperacion");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "CodigoOperacion", "ENGR"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad "
                       "FROM PMEQUIPO WHERE CodigoEquipo = ?",
                       {"PRENSA1"}),
              "10|ENGR|Engrase general|3|Meses");
    // The row offered after it, untouched, is no operation: ✓ drops it.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "no row offered after the one saved";
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "1");

    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoEquipo, "PRENSA2"));
    TConductorVentana::Tecla(Qt::Key_F9);
    ASSERT_EQ(form->Table2->RecordCount(), 0);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->DBMemoPlan->viewport()));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Revisar juntas"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->DBMemoPlan->toPlainText(), "Revisar juntas");
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, DescripcionAmpliada FROM PMEQUIPO WHERE CodigoEquipo = ?", {"PRENSA2"}),
              "10|Revisar juntas");
}

// The materials of a plan operation and the spare parts of the equipment:
// each grid empty on its tab, its first line started with Insert, typed
// column by column, ✓; then its quantity or price typed anew.
TEST_F(TecleoPlanTest, TheMaterialsAndSparePartsOfThePlanAreTypedAndStoredAsTyped)
{
    Plan(QStringLiteral("PRENSA1"), 20, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)", {"FILTRO", "Filtro de aceite"});
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)", {"JUNTA", "Junta tórica"});
    auto* form = TConductorVentana::AbrirComoMenu<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN");
    ASSERT_TRUE(form);
    const struct {
        QWidget* Pagina;
        TZRBDBGrid* Rejilla;
        fw::dataset::TDataSet* Tabla;
        std::vector<std::pair<const char*, const char*>> Columnas; // nullptr: passed through
        const char* Consulta;
        const char* Grabado;
        const char* CampoCambiado;
        const char* TextoCambiado;
        const char* Cambiado;
    } rejillas[] = {
        {form->TabSheetMateriales,
         form->DBGridMateriales,
         form->Table5,
         {{"Linea", "5"}, {"CodigoArticulo", "JUNTA"}, {"Descripcion", "Junta de 40 mm"}, {"CantidadNecesaria", "2"}},
         "SELECT NumeroOperacion, Linea, CodigoArticulo, Descripcion, CantidadNecesaria FROM PMMATER",
         "20|5|JUNTA|Junta de 40 mm|2",
         "CantidadNecesaria",
         "6",
         "20|5|JUNTA|Junta de 40 mm|6"},
        {form->TabSheetRecambios,
         form->DBGridRecambios,
         form->Table4,
         {{"CodigoArticulo", "FILTRO"},
          {"Descripcion", "Filtro fino"},
          {"CantidadNecesaria", "3"},
          {"NumeroSerie", "NS-77"},
          {"Referencia", "REF-1"},
          {"CodigoProveedor", "7"},
          {"ReferenciaProveedor", "TN-9"},
          {"FechaUltimaCompra", nullptr},
          {"Precio", "12"}},
         "SELECT CodigoEquipo, CodigoArticulo, Descripcion, CantidadNecesaria, NumeroSerie, Referencia, "
         "CodigoProveedor, ReferenciaProveedor, Precio FROM RECAMEQ",
         "PRENSA1|FILTRO|Filtro fino|3|NS-77|REF-1|7|TN-9|12",
         "Precio",
         "14",
         "PRENSA1|FILTRO|Filtro fino|3|NS-77|REF-1|7|TN-9|14"},
    };
    for (const auto& r : rejillas) {
        SCOPED_TRACE(r.Consulta);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(ClicPagina(form->PageControl1, r.Pagina));
        ASSERT_EQ(r.Rejilla->model()->rowCount(), 0);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(r.Rejilla, r.Columnas.front().first));
        TConductorVentana::Tecla(Qt::Key_Insert);
        ASSERT_EQ(r.Tabla->State(), TDataSetState::dsInsert) << "Insert starts the first line";
        ASSERT_NO_FATAL_FAILURE(IrConTab(r.Rejilla, r.Columnas.front().first));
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
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
        EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QLatin1String(r.Grabado));

        if (r.Tabla->State() == TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_Escape);
        ASSERT_EQ(r.Tabla->State(), TDataSetState::dsBrowse);
        ASSERT_NO_FATAL_FAILURE(IrConTab(r.Rejilla, r.CampoCambiado));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(r.TextoCambiado)));
        TConductorVentana::Tecla(Qt::Key_Tab);
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
        EXPECT_EQ(Consulta(QLatin1String(r.Consulta)), QLatin1String(r.Cambiado));
        if (r.Tabla->State() == TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_Escape);
    }
}

// A new firm's first plan by date, Monday 15 June 2026: the equipment typed
// into its master (registered today, the date it proposes), its plan's
// first operation every 30 days typed, then the board built with F9 by
// weeks and by days. The plan counts 0 days of use, not the days since an
// empty date, and is not overdue; the board marks each due date once, in
// its week and on its day: 15 July 2026 (week 5 from the from-date, day
// 31), then every 30 days up to the to-date by weeks; by days nothing
// after the 53rd day.
TEST_F(TecleoPlanTest, ANewEquipmentsFirstPlanByDateIsDueOnTheBoardOnceInItsWeekAndDay)
{
    RegistrarMaestrosMantenimiento();
    RegistrarPizarraMantenimiento();
    auto* equipos = TConductorVentana::AbrirComoMenu<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
    ASSERT_TRUE(equipos);
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(equipos->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(equipos->EditCodigoEquipo, "CIZALLA"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(equipos->EditDescripcion, "Cizalla de chapa"));
    TConductorVentana::Pulsar(equipos->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO WHERE CodigoEquipo = ? AND Descripcion = ? AND FechaAlta = ?",
                       {"CIZALLA", "Cizalla de chapa", F(2026, 6, 15)}),
              "1");
    CerrarArea({"TfCALIEQUI"});

    // The plan opens on the first equipment, the new one.
    auto* plan = TConductorVentana::AbrirComoMenu<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->EditCodigoEquipo->text(), "CIZALLA");
    TZRBDBGrid* rejilla = plan->DBGridPlan;
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "NumeroOperacion"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("10"));
    ASSERT_EQ(plan->Table2->State(), TDataSetState::dsInsert);
    for (const auto& [campo, texto] : {std::pair{"CodigoOperacion", ""}, std::pair{"Descripcion", "Afilado"},
                                       std::pair{"Periodicidad", "30"}, std::pair{"UnidadPeriodicidad", "Dias"}}) {
        SCOPED_TRACE(campo);
        TConductorVentana::Tecla(Qt::Key_Tab);
        if (*texto)
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, QLatin1String(campo), QLatin1String(texto)));
    }
    TConductorVentana::Pulsar(plan->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    ASSERT_EQ(Consulta("SELECT NumeroOperacion, Descripcion, Periodicidad, UnidadPeriodicidad FROM PMEQUIPO "
                       "WHERE CodigoEquipo = ?",
                       {"CIZALLA"}),
              "10|Afilado|30|Dias");
    if (plan->Table2->State() == TDataSetState::dsInsert)
        TConductorVentana::Tecla(Qt::Key_Escape);
    ASSERT_EQ(plan->Table2->State(), TDataSetState::dsBrowse);
    const auto celda = [rejilla](const char* Campo) {
        return rejilla->model()->index(0, TConductorVentana::Columna(rejilla, QLatin1String(Campo))).data().toString();
    };
    EXPECT_EQ(plan->EditPrimerUso->text(), "15/06/2026");
    // No use yet: "#,###.##" shows nothing for 0 (it showed 46.375, in red).
    EXPECT_EQ(celda("UsoAcumulado"), "");
    EXPECT_EQ(celda("PuntoUltimaRealizacion"), "");
    EXPECT_FALSE(plan->Table2->FieldByName("UsoAcumulado")->IsNull());
    EXPECT_EQ(plan->Table2->FieldByName("UsoAcumulado")->AsFloat(), 0);
    EXPECT_FALSE(plan->OperacionActualVencida());
    CerrarArea({"TfMANTPMAN"});

    auto* pizarra = TConductorVentana::AbrirComoMenu<TfMANTPIZA>("TfMANTPIZA", "fMANTPIZA");
    ASSERT_TRUE(pizarra);
    ASSERT_EQ(pizarra->EditDesdeFecha->text(), "15/06/2026");
    TConductorVentana::Tecla(Qt::Key_F9);
    // The cells of the equipment's preventive row that hold anything.
    const auto marcadas = [pizarra] {
        QStringList r;
        EXPECT_TRUE(pizarra->TablaPizarra->Locate("CodigoEquipo;TipoMantenimiento",
                                                  QVariantList{"CIZALLA", "Preventivo"}));
        r << pizarra->TablaPizarra->FieldByName("Periodo0")->AsString();
        for (int p = 1; p <= 53; ++p) {
            const QString texto = pizarra->TablaPizarra->FieldByName("Periodo" + QString::number(p))->AsString();
            if (!texto.isEmpty())
                r << QString::number(p) + u'=' + texto;
        }
        return r;
    };
    QStringList semanas{QString()};
    for (int dias = 30; dias <= 365; dias += 30)
        semanas << QString::number(dias / 7 + 1) + QStringLiteral("=P:10");
    EXPECT_EQ(marcadas(), semanas) << Mostrados().join(u'\n').toStdString();
    QTest::mouseClick(pizarra->PorDias, Qt::LeftButton);
    TConductorVentana::Procesar();
    ASSERT_TRUE(pizarra->PorDias->isChecked());
    EXPECT_EQ(marcadas(), (QStringList{QString(), QStringLiteral("31=P:10")}));
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    CerrarArea({"TfMANTPIZA"});
}

// The last realisation of an operation typed into its "Última Realización":
// PRENSA1, registered on 1 January 2026, has an operation every 30 days
// never done, overdue on 15 June (165 days of use). The user types the
// point it was last done at (150 days, 31 May); it is stored as the
// operation's preventive report, the row shows it and is no longer
// overdue, and the board has it due on 30 June, in its third week.
TEST_F(TecleoPlanTest, ALastRealisationTypedIsStoredAsTheOperationsReport)
{
    RegistrarPizarraMantenimiento();
    Plan(QStringLiteral("PRENSA1"), 10, QStringLiteral("AFIL"), 30, QStringLiteral("Dias"));
    auto* plan = TConductorVentana::AbrirComoMenu<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->EditCodigoEquipo->text(), "PRENSA1");
    TZRBDBGrid* rejilla = plan->DBGridPlan;
    const auto celda = [rejilla](const char* Campo) {
        return rejilla->model()->index(0, TConductorVentana::Columna(rejilla, QLatin1String(Campo))).data().toString();
    };
    EXPECT_EQ(celda("UsoAcumulado"), "165");
    EXPECT_TRUE(plan->OperacionActualVencida());
    // The box is a real one: the user goes on typing into it after the
    // key that opened it, and Enter gives the whole figure.
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.EsperarRespuestaSinPantalla = true;
    struct TFin {
        fw::ui::TMessageService& m;
        ~TFin() { m.EsperarRespuestaSinPantalla = false; }
    } fin{mensajes};
    QString enLaCaja;
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<fw::ui::TfGENEMENS*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || !caja->EditRespuesta->hasFocus())
            return;
        usuario.stop();
        QTest::keyClicks(caja->EditRespuesta, QStringLiteral("50"));
        enLaCaja = caja->EditRespuesta->text();
        QTest::keyClick(caja->EditRespuesta, Qt::Key_Return);
    });
    usuario.start(20);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "PuntoUltimaRealizacion", 0));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("1"));
    EXPECT_EQ(enLaCaja, "150");
    EXPECT_EQ(Mostrados(), QStringList{"P:Introduzca el punto de la última realización en Dias:"});
    EXPECT_EQ(Consulta("SELECT NumeroParte, TipoMantenimiento, NumeroOperacion, CodigoOperacion, PuntoRealizacion, "
                       "UnidadMedida FROM PMPARTEO WHERE CodigoEquipo = ?",
                       {"PRENSA1"}),
              "1|Preventivo|10|AFIL|150|Dias");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEO WHERE NumeroParte = 1 AND Fecha = ?", {F(2026, 5, 31)}), "1");
    EXPECT_EQ(plan->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(celda("PuntoUltimaRealizacion"), "150");
    EXPECT_FALSE(plan->OperacionActualVencida());
    EXPECT_EQ(plan->Table3->RecordCount(), 1) << "the report is on the tab of what was done";
    CerrarArea({"TfMANTPMAN"});

    auto* pizarra = TConductorVentana::AbrirComoMenu<TfMANTPIZA>("TfMANTPIZA", "fMANTPIZA");
    ASSERT_TRUE(pizarra);
    TConductorVentana::Tecla(Qt::Key_F9);
    ASSERT_TRUE(pizarra->TablaPizarra->Locate("CodigoEquipo;TipoMantenimiento",
                                              QVariantList{"PRENSA1", "Preventivo"}));
    EXPECT_EQ(pizarra->TablaPizarra->FieldByName("Periodo0")->AsString(), "");
    EXPECT_EQ(pizarra->TablaPizarra->FieldByName("Periodo3")->AsString(), "P:10");
    CerrarArea({"TfMANTPIZA"});
}

} // namespace tecleoRejillasTest
