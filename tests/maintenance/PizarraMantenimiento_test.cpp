// The contents of the maintenance board, read from the company: "P:", "R:"
// and "A:" marks in their columns by weeks and by days, "Anterior", the
// columns past the year end, what is never read, the daily operations,
// full cells, the equipment range and groups, and a fixed number of
// statements whatever the number of equipment.
#include "maintenance/PizarraMantenimiento.h"
#include "tests/maintenance/PizarraFixture.h"

#include "data/TZRBDatabase.h"
#include "platform/db/Dialect.h"
#include "platform/widgets/MessageService.h"

namespace {

using namespace pizarra;

class PizarraMantenimientoTest : public PizarraTest {
public:
    TParametrosPizarra Parametros(TTipoPeriodo Tipo = TTipoPeriodo::Semanas)
    {
        TParametrosPizarra p;
        p.DesdeFecha = F(2026, 6, 15);
        p.HastaFecha = F(2027, 6, 15);
        p.TipoPeriodo = Tipo;
        p.DesdeEquipo = QStringLiteral("EQ-A");
        p.HastaEquipo = QStringLiteral("EQ-B");
        return p;
    }
    TPizarra Construir() { return ConstruirPizarra(Parametros()); }
    static const TFilaPizarra* Fila(const TPizarra& P, const QString& Equipo, const QString& Tipo)
    {
        for (const TFilaPizarra& f : P.Filas)
            if (f.CodigoEquipo == Equipo && f.TipoMantenimiento == Tipo)
                return &f;
        return nullptr;
    }
    // The non-empty cells of a row, as "column=text".
    static QStringList Celdas(const TFilaPizarra* F)
    {
        QStringList r;
        if (!F)
            return r;
        for (int c = 0; c <= kPeriodos; ++c)
            if (!F->Celdas[c].Vacia())
                r << QString::number(c) + u'=' + F->Celdas[c].Texto();
        return r;
    }
};

TEST_F(PizarraMantenimientoTest, ByWeeksEachMarkLandsInItsWeekAnteriorAndPastTheYearEnd)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    const TPizarra p = ConstruirPizarra(Parametros());
    ASSERT_TRUE(p.Correcta);
    QStringList filas;
    for (const TFilaPizarra& f : p.Filas)
        filas << f.CodigoEquipo + u'/' + f.TipoMantenimiento + u'/' + f.DescripcionEquipo;
    EXPECT_EQ(filas, QStringList({"EQ-A/Correctivo/Equipo EQ-A", "EQ-A/Preventivo/Equipo EQ-A",
                                  "EQ-B/Correctivo/Equipo EQ-B", "EQ-B/Preventivo/Equipo EQ-B"}));

    // Notices pending up to the to-date, however old, then the corrective
    // reports of the window; never notice 8 (finished) nor 9 and report 4
    // (after the board).
    EXPECT_EQ(Celdas(Fila(p, "EQ-A", "Correctivo")), QStringList({"0=A:7", "30=A:10;R:3"}));

    // Operation 10 nine times before the board and once a week after; the
    // others on their dates, column 30 being week 1 of 2027; operation 30
    // (every day) left out; the preventive report after the due dates.
    QStringList esperadas{"0=" + Repetida("P:10", 9) + ";P:20", "1=P:10;R:2"};
    for (int c = 2; c <= kPeriodos; ++c) {
        QString celda = "P:10";
        if (c == 3 || c == 17 || c == 30 || c == 43)
            celda += ";P:20";
        if (c == 27)
            celda += ";P:40";
        esperadas << QString::number(c) + u'=' + celda;
    }
    EXPECT_EQ(Celdas(Fila(p, "EQ-A", "Preventivo")), esperadas);
    EXPECT_TRUE(Celdas(Fila(p, "EQ-B", "Correctivo")).isEmpty());
    EXPECT_TRUE(Celdas(Fila(p, "EQ-B", "Preventivo")).isEmpty());
}

// By days the last column collects the notices and reports after its day,
// but a due date of the plan is marked once, on its own day: the weekly
// operation's Mondays after the 53rd day are none of this board's (they
// piled up in the last column as "P:10;P:10;…").
TEST_F(PizarraMantenimientoTest, ByDaysTheLastColumnCollectsTheRestButNoLaterDueDate)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    TParametrosPizarra parametros = Parametros(TTipoPeriodo::Dias);
    parametros.Preventivo = false;
    const TPizarra correctivo = ConstruirPizarra(parametros);
    ASSERT_EQ(correctivo.Filas.size(), 2);
    EXPECT_EQ(Celdas(Fila(correctivo, "EQ-A", "Correctivo")), QStringList({"0=A:7", "53=A:10;R:3"}));

    parametros.Preventivo = true;
    parametros.Correctivo = false;
    const TPizarra preventivo = ConstruirPizarra(parametros);
    ASSERT_EQ(preventivo.Filas.size(), 2);
    const TFilaPizarra* f = Fila(preventivo, "EQ-A", "Preventivo");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Celdas[1].Texto(), "P:10");
    EXPECT_EQ(f->Celdas[3].Texto(), "R:2");
    EXPECT_EQ(f->Celdas[8].Texto(), "P:10");
    EXPECT_EQ(f->Celdas[21].Texto(), "P:20"); // Sunday 5 July
    EXPECT_TRUE(f->Celdas[2].Vacia());
    // The 53rd day, Thursday 6 August, has no due date; the Mondays after
    // it are not marked anywhere.
    EXPECT_TRUE(f->Celdas[kPeriodos].Vacia()) << f->Celdas[kPeriodos].Texto().toStdString();
    EXPECT_EQ(f->Celdas[kPeriodos - 3].Texto(), "P:10"); // Monday 3 August
}

TEST_F(PizarraMantenimientoTest, DailyOperationsAreShownWhenAskedWithoutWeekends)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    TParametrosPizarra parametros = Parametros(TTipoPeriodo::Dias);
    parametros.Correctivo = false;
    parametros.MostrarOperacionesDiarias = true;
    const TPizarra p = ConstruirPizarra(parametros);
    const TFilaPizarra* f = Fila(p, "EQ-A", "Preventivo");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Celdas[1].Texto(), "P:10;P:30"); // Monday 15 June
    EXPECT_EQ(f->Celdas[3].Texto(), "P:30;R:2"); // Wednesday 17 June
    EXPECT_EQ(f->Celdas[5].Texto(), "P:30"); // Friday
    EXPECT_TRUE(f->Celdas[6].Vacia()); // Saturday
    EXPECT_TRUE(f->Celdas[7].Vacia()); // Sunday
    EXPECT_EQ(f->Celdas[8].Texto(), "P:10;P:30");
    // Before the board: operation 10's nine, 20's one, then 30's weekdays
    // since January until the cell is full.
    const QString anterior = f->Celdas[0].Texto();
    EXPECT_TRUE(anterior.startsWith(Repetida("P:10", 9) + ";P:20;P:30;P:30")) << anterior.toStdString();
    EXPECT_TRUE(anterior.endsWith(";...")) << anterior.toStdString();
    EXPECT_LE(anterior.size(), kLongitudCelda);
}

TEST_F(PizarraMantenimientoTest, AFewStatementsWhateverTheNumberOfEquipment)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    // The reads widen the company's page cache while they run and leave it
    // as it was.
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    ASSERT_TRUE(c);
    const auto cache = [c] {
        return fwtest::UsingPostgres() ? QVariant() : c->Scalar(QStringLiteral("PRAGMA main.cache_size"));
    };
    const QVariant cacheAntes = cache();
    const TPizarra dos = ConstruirPizarra(Parametros());
    EXPECT_EQ(cache(), cacheAntes);
    for (int i = 0; i < 20; ++i) {
        const QString codigo = QStringLiteral("EQ-B%1").arg(i, 2, 10, QLatin1Char('0'));
        Equipo(codigo, F(2026, 2, 1));
        Plan(codigo, 1, "OP1", 2, "Semanas");
        Aviso(100 + i, F(2026, 9, 1), codigo, "Pendiente", "Aviso");
    }
    TParametrosPizarra parametros = Parametros();
    parametros.HastaEquipo = QStringLiteral("EQ-B99");
    const TPizarra veintidos = ConstruirPizarra(parametros);
    EXPECT_EQ(veintidos.Filas.size(), 44);
    EXPECT_EQ(dos.Sentencias, veintidos.Sentencias);
    EXPECT_LE(veintidos.Sentencias, 10);
    const TFilaPizarra* f = Fila(veintidos, "EQ-B07", "Correctivo");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Celdas[12].Texto(), "A:107");
}

// The board built again once the read of Tabla fails (a column missing).
TPizarra PizarraSinColumnas(PizarraMantenimientoTest& T, fw::db::TDbConnection& C, const char* Tabla)
{
    EXPECT_TRUE(C.Exec(QStringLiteral("DROP TABLE ") + Tabla).Ok());
    EXPECT_TRUE(C.Exec(QStringLiteral("CREATE TABLE ") + Tabla + " (CodigoEquipo "
                       + C.Dialect().ColumnType(fw::db::TColumnKind::Text, 30) + ")")
                    .Ok());
    fw::ui::TMessageService::Instance().Reset();
    return T.Construir();
}

TEST_F(PizarraMantenimientoTest, AFailedReadOfTheMarksLeavesTheBoardUnmarked)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    const TPizarra antes = Construir();
    ASSERT_FALSE(Celdas(Fila(antes, "EQ-A", "Preventivo")).isEmpty());
    ASSERT_FALSE(Celdas(Fila(antes, "EQ-A", "Correctivo")).isEmpty());
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    ASSERT_TRUE(c);
    const TPizarra p = PizarraSinColumnas(*this, *c, "PMPARTEO");
    EXPECT_FALSE(p.Correcta);
    EXPECT_FALSE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    ASSERT_EQ(p.Filas.size(), antes.Filas.size());
    for (const TFilaPizarra& f : p.Filas)
        EXPECT_TRUE(Celdas(&f).isEmpty()) << qPrintable(f.CodigoEquipo + u'/' + f.TipoMantenimiento);
    EXPECT_EQ(p.FechasPrevistas, 0);
}

TEST_F(PizarraMantenimientoTest, AnUnreadPlanMarksNoDueDate)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    const TPizarra antes = Construir();
    ASSERT_TRUE(Celdas(Fila(antes, "EQ-A", "Preventivo")).join(u';').contains("P:"));
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    ASSERT_TRUE(c);
    const TPizarra p = PizarraSinColumnas(*this, *c, "PMEQUIPO");
    // As an empty plan: the notices and the work reports stay.
    EXPECT_TRUE(p.Correcta);
    EXPECT_EQ(p.FechasPrevistas, 0);
    for (const TFilaPizarra& f : p.Filas) {
        const QStringList celdas = Celdas(&f);
        EXPECT_FALSE(celdas.join(u';').contains("P:")) << qPrintable(f.CodigoEquipo);
        if (f.TipoMantenimiento == "Correctivo")
            EXPECT_EQ(celdas, Celdas(Fila(antes, f.CodigoEquipo, f.TipoMantenimiento)));
    }
}

TEST_F(PizarraMantenimientoTest, TheRangeAndTheAnalysisGroupsChooseTheEquipment)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Escenario();
    TParametrosPizarra parametros = Parametros();
    parametros.DesdeEquipo = QStringLiteral("eq-b");
    parametros.HastaEquipo = QStringLiteral("zzzz");
    parametros.Preventivo = false;
    TPizarra p = ConstruirPizarra(parametros);
    ASSERT_EQ(p.Filas.size(), 2);
    EXPECT_EQ(p.Filas.at(1).CodigoEquipo, "EQ-Z");
    EXPECT_EQ(p.Filas.at(1).Celdas[3].Texto(), "A:11");

    // Groups of records: EQ-Z in group "G2" of category "ZONA".
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    ASSERT_TRUE(c);
    const fw::db::TDialect& d = c->Dialect();
    ASSERT_TRUE(c->Exec("CREATE TABLE GRANTAB (NombreTabla " + d.ColumnType(fw::db::TColumnKind::Text, 30)
                        + ", ClaveTabla " + d.ColumnType(fw::db::TColumnKind::Text, 100) + ", GrupoAnalisis "
                        + d.ColumnType(fw::db::TColumnKind::Text, 10) + ")")
                    .Ok());
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"ZONA", "G2", "Zona 2"});
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES (?, ?, ?)", {"EQUIPO", "EQ-Z", "G2"});
    const struct {
        const char* Grupos;
        QStringList Equipos;
    } casos[] = {{"ZONA|G1|G3", {"EQ-Z"}}, {"ZONA|G3|G9", {}},           {"ZONA||G2", {"EQ-Z"}},
                 {"OTRA|A|Z", {}},         {"ZONA||", {"EQ-B", "EQ-Z"}}, {"x' OR '1'='1|A|Z", {}}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Grupos);
        parametros.GruposAnalisisSeleccionados = QString::fromUtf8(caso.Grupos);
        p = ConstruirPizarra(parametros);
        EXPECT_TRUE(p.Correcta);
        QStringList equipos;
        for (const TFilaPizarra& f : p.Filas)
            equipos << f.CodigoEquipo;
        EXPECT_EQ(equipos, caso.Equipos);
    }
}

} // namespace
