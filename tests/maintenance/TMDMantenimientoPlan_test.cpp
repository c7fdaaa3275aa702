// The facts of many plans read at once answer exactly as the routines of
// one operation do, in a fixed number of statements.
#include "tests/maintenance/MantenimientoFixture.h"

#include "platform/format/Regional.h"

using namespace mantenimiento;

namespace {

// Builds one database of plans, usage, production and repairs, then reads it through the bulk call
// SituacionPlanEquipos. The first test uses the single-operation routines of the same module as
// the expected values, so it needs no figures worked out by hand. The second test reads the
// module's running statement counter before and after calls over different ranges. Both tests
// depend on Planes() having filled the tables before the first read.
class SituacionPlanTest : public MantenimientoTest {
protected:
    // Three equipment with operations in every unit: one with production of
    // its own, one without date of entry, and corrective reports that share
    // the numbers of plan operations.
    void Planes()
    {
        Equipo("A-PRENSA", F(2026, 1, 5), "PR1");
        Equipo("B-TORNO", F(2025, 11, 20));
        Equipo("C-GRUA", QDateTime());
        const QStringList unidades = UnidadesPeriodicidad();
        // Numbers run on across equipment and never restart: 10 to 70 for A-PRENSA, 80 to 140 for
        // B-TORNO, 150 to 210 for C-GRUA. The reports below and the overdue check in the first
        // test rely on each number belonging to one equipment.
        int operacion = 10;
        for (const char* equipo : {"A-PRENSA", "B-TORNO", "C-GRUA"}) {
            for (const QString& unidad : unidades) {
                // Every third operation (30, 60, 90 and so on) gets a period of half a unit, the
                // others 40, so that very short and long periods both occur.
                Plan(equipo, operacion, "OP" + QString::number(operacion), operacion % 3 == 0 ? 0.5 : 40, unidad);
                operacion += 10;
            }
        }
        int numero = 1;
        for (const char* equipo : {"A-PRENSA", "B-TORNO", "C-GRUA"}) {
            for (const QString& unidad : {kHoras, kKm, kPiezas}) {
                // Each pass uses two report numbers, but both amounts come from the first: the
                // pass with numero 3 reports 300 and then 21.
                Uso(numero, F(2026, 2, 1), equipo, unidad, 100 * numero);
                Uso(numero + 1, F(2026, 6, 15), equipo, unidad, 7 * numero);
                numero += 2;
            }
        }
        Uso(numero, F(2026, 3, 3), "C-GRUA", kDias, 12);
        // Realisations: preventive ones, two on one day, and repairs numbered
        // as plan operations.
        Parte(1, F(2026, 5, 2), kPreventivo, "A-PRENSA", 10, 350, kHoras, kExterna, 4);
        // Same day and operation as report 1 but another point, 380 against 350, so both ways of
        // reading must settle the tie alike.
        Parte(2, F(2026, 5, 2), kPreventivo, "A-PRENSA", 10, 380, kHoras);
        // Later than the preventive reports of operation 10; taking it for a realisation of the
        // plan would move the last date to 1 June and the point to 900.
        Parte(3, F(2026, 6, 1), kCorrectivo, "A-PRENSA", 10, 900, kHoras, kExterna, 5);
        Parte(4, F(2026, 4, 1), kPreventivo, "A-PRENSA", 40, 0, kMeses);
        Parte(5, F(2026, 6, 12), kPreventivo, "B-TORNO", 130, 1500, kPiezas);
        Parte(6, F(2026, 1, 10), kPreventivo, "B-TORNO", 90, 0, kDias);
        Parte(7, F(2026, 6, 14), kCorrectivo, "B-TORNO", 90, 0, kDias);
        Parte(8, F(2026, 6, 1), kPreventivo, "C-GRUA", 190, 50, kKm);
        // Dated before the press's entry on 5 January 2026, so it bears on the first date of use.
        Sql("INSERT INTO PARTE (NumeroParte, CodigoProceso, Fecha, Hora, TiempoEjecucion, CantidadTerminada, "
            "CantidadDefectuosas, CantidadRecuperable) VALUES (?, ?, ?, '08:00:00', ?, ?, ?, ?)",
            {1, "PR1", F(2025, 12, 20), 40, 300, 4, 2});
        Sql("INSERT INTO PARTE (NumeroParte, CodigoProceso, Fecha, Hora, TiempoEjecucion, CantidadTerminada, "
            "CantidadDefectuosas, CantidadRecuperable) VALUES (?, ?, ?, '08:00:00', ?, ?, ?, ?)",
            {2, "PR1", F(2026, 7, 1), 40, 300, 4, 2});
        Sql("INSERT INTO PARTEF (NumeroParte, CodigoProceso, Fecha, Tiempo, CantidadRealizada, "
            "CantidadDefectuosas) VALUES (?, ?, ?, ?, ?, ?)",
            {1, "PR1", F(2026, 6, 10), 6, 60, 1});
    }
};

TEST_F(SituacionPlanTest, EveryOperationAnswersAsTheRoutinesOfOneOperation)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Planes();
    const QList<TSituacionOperacionPlan> situacion = md->SituacionPlanEquipos(QString(), QString());
    // Three equipment by seven units.
    ASSERT_EQ(situacion.size(), 21);
    QList<int> vencidas;
    // The list is asked for one equipment at a time; operation numbers alone suffice to merge the
    // three, as none repeats.
    for (const TMantenimientoVencido& v : md->MantenimientosVencidos("A-PRENSA") + md->MantenimientosVencidos("B-TORNO")
                                              + md->MantenimientosVencidos("C-GRUA"))
        vencidas << v.NumeroOperacion;

    for (const TSituacionOperacionPlan& s : situacion) {
        SCOPED_TRACE(
            (s.CodigoEquipo + " " + QString::number(s.NumeroOperacion) + " " + s.Prevision.Unidad).toStdString());
        const QString& u = s.Prevision.Unidad;
        EXPECT_EQ(s.FechaUltimaRealizacion, md->FechaUltimaRealizacion(s.CodigoEquipo, s.NumeroOperacion));
        EXPECT_EQ(s.Prevision.PrimeraFechaUso, md->PrimeraFechaUso(s.CodigoEquipo));
        EXPECT_EQ(s.Prevision.UltimaFechaUso, md->UltimaFechaUso(s.CodigoEquipo));
        EXPECT_DOUBLE_EQ(s.Prevision.UsoAcumulado,
                         md->AcumuladoUsoEquipo(s.CodigoEquipo, u, TMDMantenimiento::Hoy(), 999999999));
        EXPECT_DOUBLE_EQ(s.Prevision.PuntoUltimaRealizacion,
                         md->PuntoUltimaRealizacion(s.CodigoEquipo, s.NumeroOperacion, u));
        EXPECT_EQ(s.Vencida(), vencidas.contains(s.NumeroOperacion));
        // Step the due dates as the board does, a few periods on.
        QDateTime desde;
        // The first pass has an empty start date, and each later one starts from the due date just
        // found.
        for (int paso = 0; paso < 4; ++paso) {
            const QDateTime esperada = md->FechaPrevistaProximaRealizacion(s.CodigoEquipo, s.NumeroOperacion, desde);
            ASSERT_EQ(s.FechaPrevista(desde), esperada) << paso;
            if (!esperada.isValid())
                break;
            // Each step must move strictly forward, even with a period of 0.5, or stepping would
            // stay on one date.
            ASSERT_GT(esperada, fw::EsFechaVacia(desde) ? s.InicioPorDefecto() : desde);
            desde = esperada;
        }
    }
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(SituacionPlanTest, ARangeOfEquipmentTakesAFixedNumberOfStatements)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Planes();
    int antes = md->SentenciasEjecutadas();
    // The lower-case bound must still take in A-PRENSA: two equipment with seven operations each.
    const QList<TSituacionOperacionPlan> dos = md->SituacionPlanEquipos("a-prensa", "B-TORNO");
    EXPECT_EQ(dos.size(), 14);
    EXPECT_EQ(dos.first().CodigoEquipo, "A-PRENSA");
    EXPECT_EQ(dos.last().CodigoEquipo, "B-TORNO");
    const int sentencias = md->SentenciasEjecutadas() - antes;
    EXPECT_LE(sentencias, 6);

    antes = md->SentenciasEjecutadas();
    // An empty upper bound leaves the range open, so only C-GRUA follows "C".
    EXPECT_EQ(md->SituacionPlanEquipos("C", QString()).size(), 7);
    // One equipment costs as many statements as two, so the count does not grow with the range.
    EXPECT_EQ(md->SentenciasEjecutadas() - antes, sentencias);
    EXPECT_TRUE(md->SituacionPlanEquipos("X", "Z").isEmpty());
    EXPECT_EQ(Mensajes(), QString());
}

} // namespace
