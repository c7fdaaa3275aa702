// The work-report windows typed as the user types them: each opened from
// the menu on an empty grid, the first report started with the down arrow,
// every column typed in the order Tab takes, ✓ clicked and every value
// typed found stored; then the amount or quantity of the saved report typed
// anew, ✓, and found kept. The windows share their shape: one table drives
// them.
#include "tests/maintenance/PartesFixture.h"

#include "maintenance/TfMANTPAMA.h"
#include "maintenance/TfMANTPATA.h"
#include "warehouse/TMDAlmacen.h"
#include "tests/fixtures/ConductorVentana.h"

namespace {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

class TecleoPartesTest : public PartesTest {
protected:
    // The material reports issue from the warehouse: an article with stock.
    void SetUp() override
    {
        PartesTest::SetUp();
        if (IsSkipped())
            return;
        almacen = TMDAlmacen::CrearMDAlmacen(inic.get());
        ASSERT_TRUE(almacen);
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)", {"A", "Rodamiento 6204"});
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("A");
        d.Fecha = QDate(2026, 6, 1);
        d.Hora = QTime(8, 0);
        d.TipoMovimiento = QStringLiteral("EI");
        d.Cantidad = 10;
        int numero = 0;
        QString error;
        ASSERT_TRUE(almacen->InsertarMovimiento(d, numero, error)) << error.toStdString();
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTPAMA"});
        delete MDAlmacen;
        PartesTest::TearDown();
    }
    TMDAlmacen* almacen = nullptr;
    // Tab pressed until the cursor stands in the column of the field, as the
    // user moves along the current row.
    static void IrConTab(TZRBDBGrid* Rejilla, const char* Campo)
    {
        for (int i = 0; i <= Rejilla->model()->columnCount(); ++i) {
            if (TConductorVentana::CampoActual(Rejilla).compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return;
            TConductorVentana::Tecla(Qt::Key_Tab);
        }
        FAIL() << "Tab never reached the column " << Campo;
    }
};

struct TColumnaTecleada {
    const char* Campo;
    const char* Texto; // nullptr: Tab passes through it, nothing typed
};

struct TVentanaPartes {
    const char* Clase;
    const char* Nombre;
    std::vector<TColumnaTecleada> Columnas;
    const char* Consulta; // the report stored, read back
    const char* Grabado;
    const char* CampoCambiado; // typed anew on the saved report
    const char* TextoCambiado;
    const char* Cambiado;
};

TEST_F(TecleoPartesTest, EachReportWindowStoresTheReportAsTypedAndKeepsItsAmountTypedAnew)
{
    const TVentanaPartes ventanas[] = {
        {"TfMANTPAOP",
         "fMANTPAOP",
         {{"NumeroParte", "5"},
          {"Fecha", "12/06/2026"},
          {"TipoMantenimiento", "Preventivo"},
          {"CodigoEquipo", "EQ1"},
          {"NumeroOperacion", "10"},
          {"CodigoOperacion", nullptr},
          {"DescripcionOperacion", "Engrase a fondo"},
          {"UnidadMedida", "Meses"},
          {"PuntoRealizacion", "4"},
          {"TipoOperacion", "Interna"},
          {"CodigoRealizador", "1"},
          {"Tiempo", "3"},
          {"Importe", "80"}},
         "SELECT NumeroParte, TipoMantenimiento, CodigoEquipo, NumeroOperacion, CodigoOperacion, "
         "DescripcionOperacion, UnidadMedida, PuntoRealizacion, TipoOperacion, CodigoRealizador, Tiempo, Importe "
         "FROM PMPARTEO",
         "5|Preventivo|EQ1|10|ENGR|Engrase a fondo|Meses|4|Interna|1|3|80",
         "Importe",
         "95",
         "5|Preventivo|EQ1|10|ENGR|Engrase a fondo|Meses|4|Interna|1|3|95"},
        {"TfMANTPATA",
         "fMANTPATA",
         {{"NumeroParte", "6"},
          {"Fecha", "11/06/2026"},
          {"CodigoEquipo", "EQ1"},
          {"NumeroOperacion", "10"},
          {"NumeroTarea", "10"},
          {"DescripcionTarea", nullptr},
          {"UnidadMedida", "Meses"},
          {"PuntoRealizacion", "4"},
          {"TipoOperacion", "Externa"},
          {"CodigoRealizador", "7"},
          {"Tiempo", "3"},
          {"Importe", "80"}},
         "SELECT NumeroParte, CodigoEquipo, NumeroOperacion, NumeroTarea, UnidadMedida, PuntoRealizacion, "
         "TipoOperacion, CodigoRealizador, Tiempo, Importe FROM PMPARTET",
         "6|EQ1|10|10|Meses|4|Externa|7|3|80",
         "Importe",
         "95",
         "6|EQ1|10|10|Meses|4|Externa|7|3|95"},
        {"TfMANTPAUS",
         "fMANTPAUS",
         {{"NumeroParte", "7"},
          {"Fecha", "10/06/2026"},
          {"CodigoEquipo", "EQ2"},
          {"DescripcionEquipo", nullptr},
          {"UnidadMedida", "Horas"},
          {"Cantidad", "35"},
          {"UsoAcumulado", nullptr},
          {"CodigoOperario", "2"}},
         "SELECT NumeroParte, CodigoEquipo, UnidadMedida, Cantidad, CodigoOperario FROM PMUSOEQ",
         "7|EQ2|Horas|35|2",
         "Cantidad",
         "42",
         "7|EQ2|Horas|42|2"},
        {"TfMANTPAMA",
         "fMANTPAMA",
         {{"NumeroParte", "8"},
          {"Fecha", "09/06/2026"},
          {"TipoMantenimiento", "Preventivo"},
          {"CodigoEquipo", "EQ1"},
          {"NumeroOperacion", "20"},
          {"CodigoArticulo", "A"},
          {"DescripcionArticulo", "Rodamiento de bolas"},
          {"Cantidad", "3"}},
         "SELECT NumeroParte, TipoMantenimiento, CodigoEquipo, NumeroOperacion, CodigoArticulo, DescripcionArticulo, "
         "Cantidad FROM PMPARTEM",
         "8|Preventivo|EQ1|20|A|Rodamiento de bolas|3",
         "Cantidad",
         "4",
         "8|Preventivo|EQ1|20|A|Rodamiento de bolas|4"},
    };
    for (const auto& v : ventanas) {
        SCOPED_TRACE(v.Clase);
        auto* form = TConductorVentana::AbrirComoMenu<TfMANTGRID>(v.Clase, v.Nombre);
        ASSERT_TRUE(form);
        TZRBDBGrid* rejilla = form->DBGrid1;
        ASSERT_EQ(rejilla->model()->rowCount(), 0);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, v.Columnas.front().Campo));
        TConductorVentana::Tecla(Qt::Key_Down);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert) << "the down arrow starts the first report";
        bool primera = true;
        for (const auto& c : v.Columnas) {
            SCOPED_TRACE(c.Campo);
            if (!primera)
                TConductorVentana::Tecla(Qt::Key_Tab);
            primera = false;
            ASSERT_EQ(TConductorVentana::CampoActual(rejilla).toLower(), QString::fromLatin1(c.Campo).toLower())
                << "Tab did not bring the cursor to this column";
            if (!c.Texto)
                continue;
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(c.Texto)));
        }
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(Consulta(QLatin1String(v.Consulta)), QLatin1String(v.Grabado));
        EXPECT_EQ(Consulta(QLatin1String(v.Consulta) + QStringLiteral(" WHERE Fecha = ?"),
                           {QDateTime(QDate::fromString(QLatin1String(v.Columnas[1].Texto), "dd/MM/yyyy"), QTime())}),
                  QLatin1String(v.Grabado));

        // The report that waits is left; the saved one's amount typed anew.
        if (form->Table1->State() == TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_Escape);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
        ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, v.CampoCambiado));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(v.TextoCambiado)));
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(Consulta(QLatin1String(v.Consulta)), QLatin1String(v.Cambiado));
        if (form->Table1->State() == TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_Escape);
        form->Cerrar();
        TConductorVentana::Procesar();
    }
}

} // namespace

namespace {

// An operation report's amount typed over the one its time proposes stays
// when the time is only passed through again; a new time typed prices it
// again at the operator's rate.
TEST_F(TecleoPartesTest, AnAmountTypedOverTheRatedOneStaysUntilTheTimeIsTypedAnew)
{
    auto* form = TConductorVentana::AbrirComoMenu<TfMANTGRID>("TfMANTPAOP", "fMANTPAOP");
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->DBGrid1;
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "NumeroParte"));
    TConductorVentana::Tecla(Qt::Key_Down);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    const struct {
        const char* Campo;
        const char* Texto;
    } columnas[] = {{"CodigoEquipo", "EQ1"}, {"NumeroOperacion", "10"}, {"CodigoRealizador", "1"}, {"Tiempo", "3"}};
    for (const auto& c : columnas) {
        ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, c.Campo));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(c.Texto)));
    }
    TConductorVentana::Tecla(Qt::Key_Tab);
    // Ana's rate of 25 an hour priced the 3 hours; the user types over it.
    ASSERT_EQ(TConductorVentana::CampoActual(rejilla), "Importe");
    EXPECT_EQ(form->Table1->FieldByName("Importe")->AsString(), "75");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("80"));
    // Back to the time and on again, nothing typed there: the amount stays.
    TConductorVentana::Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(TConductorVentana::CampoActual(rejilla), "Tiempo");
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_EQ(TConductorVentana::CampoActual(rejilla), "Importe");
    EXPECT_EQ(form->Table1->FieldByName("Importe")->AsString(), "80");
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoRealizador, Tiempo, Importe FROM PMPARTEO"), "1|3|80");

    // A new time typed on the saved report is priced again.
    if (form->Table1->State() == TDataSetState::dsInsert)
        TConductorVentana::Tecla(Qt::Key_Escape);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(IrConTab(rejilla, "Tiempo"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("4"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoRealizador, Tiempo, Importe FROM PMPARTEO"), "1|4|100");
}

} // namespace
