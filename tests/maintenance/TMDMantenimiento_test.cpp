// The maintenance data module on a company database: an equipment with a
// plan of two operations, one every 3 months and one every 500 hours, its
// usage reports and a preventive report; its due dates and overdue list as
// worked out by hand; a repair of a breakdown notice that shares the
// number of a plan operation; and a plan in each of the seven units.
#include "tests/maintenance/MantenimientoFixture.h"

#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

using namespace mantenimiento;

namespace {

class MDMantenimientoTest : public MantenimientoTest {
protected:
    // PRENSA-01 entered service on 5 January 2026. Plan: 10 greasing every
    // 3 months, 20 overhaul every 500 hours. Hours reported monthly, two
    // reports today; greasing done on 6 April, the overhaul on 31 March at
    // 700 hours by supplier 7. Notice 20 of the same press was repaired on
    // 10 June at 1,250 hours by supplier 9: a corrective report numbered 20.
    void Historia()
    {
        Equipo("PRENSA-01", F(2026, 1, 5));
        Plan("PRENSA-01", 10, "ENGRASE", 3, kMeses);
        Plan("PRENSA-01", 20, "REVISION", 500, kHoras);
        Uso(1, F(2026, 1, 31), "PRENSA-01", kHoras, 200);
        Uso(2, F(2026, 2, 28), "PRENSA-01", kHoras, 250);
        Uso(3, F(2026, 3, 31), "PRENSA-01", kHoras, 250);
        Uso(4, F(2026, 4, 30), "PRENSA-01", kHoras, 200);
        Uso(5, F(2026, 5, 31), "PRENSA-01", kHoras, 200);
        Uso(6, F(2026, 6, 15), "PRENSA-01", kHoras, 150);
        Uso(7, F(2026, 6, 15), "PRENSA-01", kHoras, 50);
        Parte(1, F(2026, 4, 6), kPreventivo, "PRENSA-01", 10, 3.03, kMeses);
        Parte(2, F(2026, 3, 31), kPreventivo, "PRENSA-01", 20, 700, kHoras, kExterna, 7);
        Averia(20, "PRENSA-01", kPendiente);
        Parte(3, F(2026, 6, 10), kCorrectivo, "PRENSA-01", 20, 1250, kHoras, kExterna, 9);
    }
};

TEST_F(MDMantenimientoTest, ThePlanOfThePressFallsDueWhenWorkedOutByHand)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();

    EXPECT_EQ(md->PrimeraFechaUso("PRENSA-01"), F(2026, 1, 5));
    EXPECT_EQ(md->UltimaFechaUso("PRENSA-01"), F(2026, 6, 15));
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kHoras, TMDMantenimiento::Hoy(), 999999999), 1300);
    // Reports of the day count up to the one given; earlier days all count.
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kHoras, F(2026, 6, 15), 6), 1250);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kHoras, F(2026, 6, 15), 5), 1100);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kHoras, F(2026, 4, 1), 0), 700);
    // No use in months: the months since the first use, 161 days / 30.
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kMeses, TMDMantenimiento::Hoy(), 999999999), 5.37);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("PRENSA-01", kKm, TMDMantenimiento::Hoy(), 999999999), 0);

    // Greasing: 3 months on from 6 April.
    EXPECT_EQ(md->FechaUltimaRealizacion("PRENSA-01", 10), F(2026, 4, 6));
    EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("PRENSA-01", 10, kMeses), 3.03); // 91 days / 30
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("PRENSA-01", 10, QDateTime()), F(2026, 7, 6));
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("PRENSA-01", 10, F(2026, 7, 6)), F(2026, 10, 6));

    // Overhaul: 600 hours in the 76 days since 31 March is 7 a day;
    // 500 hours last 71 days, from 31 March to 10 June. Stepping on from
    // 10 June, the 600 hours over 5 days are capped to 24 a day: 20 days.
    EXPECT_EQ(md->FechaUltimaRealizacion("PRENSA-01", 20), F(2026, 3, 31));
    EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("PRENSA-01", 20, kHoras), 700);
    EXPECT_EQ(md->ProveedorUltimaRealizacion("PRENSA-01", 20), 7);
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("PRENSA-01", 20, QDateTime()), F(2026, 6, 10));
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("PRENSA-01", 20, F(2026, 6, 10)), F(2026, 6, 30));

    // 1,300 hours reach 500 past 700; 5.37 months do not reach 3 past 3.03.
    const QList<TMantenimientoVencido> vencidos = md->MantenimientosVencidos("PRENSA-01");
    ASSERT_EQ(vencidos.size(), 1);
    EXPECT_EQ(vencidos[0].NumeroOperacion, 20);
    EXPECT_EQ(vencidos[0].CodigoOperacion, "REVISION");
    EXPECT_EQ(vencidos[0].UnidadPeriodicidad, kHoras);
    EXPECT_DOUBLE_EQ(vencidos[0].Periodicidad, 500);
    EXPECT_DOUBLE_EQ(vencidos[0].UsoAcumulado, 1300);
    EXPECT_DOUBLE_EQ(vencidos[0].PuntoUltimaRealizacion, 700);
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(MDMantenimientoTest, TheRepairOfANoticeWithTheSameNumberIsNoRealisationOfThePlan)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();
    // Read as the plan operation's, the repair of 10 June would put the last
    // overhaul at 1,250 hours by supplier 9, and the press out of the list.
    EXPECT_NE(md->FechaUltimaRealizacion("PRENSA-01", 20), F(2026, 6, 10));
    EXPECT_NE(md->PuntoUltimaRealizacion("PRENSA-01", 20, kHoras), 1250);
    EXPECT_NE(md->ProveedorUltimaRealizacion("PRENSA-01", 20), 9);
    EXPECT_EQ(md->MantenimientosVencidos("PRENSA-01").size(), 1);
    // The notice's own realisation is its corrective report.
    EXPECT_EQ(md->FechaUltimaRealizacion("PRENSA-01", 20, kCorrectivo), F(2026, 6, 10));
    EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("PRENSA-01", 20, kHoras, kCorrectivo), 1250);
    // A preventive overhaul today is the plan's new realisation.
    Parte(4, F(2026, 6, 15), kPreventivo, "PRENSA-01", 20, 1300, kHoras);
    EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("PRENSA-01", 20, kHoras), 1300);
    EXPECT_TRUE(md->MantenimientosVencidos("PRENSA-01").isEmpty());
}

TEST_F(MDMantenimientoTest, TheOverdueListGoesToTheListWindow)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();
    Plan("PRENSA-01", 30, "LIMPIEZA", 30, kDias); // never done: 161 days since the first use
    QStringList parametros, datos;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros << P;
        datos << D;
        return D;
    };
    md->VerDetalleMantenimientoVencido("PRENSA-01");
    ASSERT_EQ(parametros.size(), 1);
    EXPECT_EQ(parametros[0],
              "Titulo=Detalle de Mantenimientos Vencidos del Equipo: PRENSA-01\r\n"
              "Formato=0,0,600,0;\r\n"
              "NumeroCampos=7\r\n"
              "DefinicionCampos=NumeroOperacion,ftInteger,0;CodigoOperacion,ftString,8;Descripcion,ftString,40;"
              "Periodicidad,ftFloat,0;UnidadPeriodicidad,ftString,10;UsoAcumulado,ftFloat,0;"
              "PuntoUltimaRealizacion,ftFloat,0\r\n"
              "Opciones=NoRedimensionarGrid\r\n"
              "Modo=Consulta\r\n");
    EXPECT_EQ(datos[0], "20|REVISION|Operación REVISION|500|Horas|1300|700\r\n"
                        "30|LIMPIEZA|Operación LIMPIEZA|30|Dias|161|0");

    // Nothing overdue, nothing shown.
    Equipo("TORNO-02", F(2026, 6, 1));
    Plan("TORNO-02", 10, "ENGRASE", 3, kMeses);
    md->VerDetalleMantenimientoVencido("TORNO-02");
    EXPECT_EQ(parametros.size(), 1);
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(MDMantenimientoTest, TheStateOfANoticeFollowsItsCorrectiveReports)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Historia();
    Averia(10, "PRENSA-01", kTerminado);
    // A preventive report of plan operation 10 does not finish notice 10.
    EXPECT_TRUE(md->AsignaEstadoAveria(10));
    EXPECT_EQ(EstadoAveria(10), kPendiente);
    EXPECT_TRUE(md->AsignaEstadoAveria(20));
    EXPECT_EQ(EstadoAveria(20), kTerminado);
    // Its last corrective report deleted, the notice is open again.
    Sql("DELETE FROM PMPARTEO WHERE NumeroParte = ?", {3});
    EXPECT_TRUE(md->AsignaEstadoAveria(20));
    EXPECT_EQ(EstadoAveria(20), kPendiente);
    // Nothing to do for 0 or a notice that does not exist.
    const int antes = md->SentenciasEjecutadas();
    EXPECT_TRUE(md->AsignaEstadoAveria(0));
    EXPECT_EQ(md->SentenciasEjecutadas(), antes);
    EXPECT_TRUE(md->AsignaEstadoAveria(999999999));
    EXPECT_EQ(md->SentenciasEjecutadas(), antes);
    EXPECT_EQ(Mensajes(), QString());
}

// One operation of the plan of ESTACION-03 in each unit. It entered service
// on 5 January 2026, 161 days ago; hours, kilometres and pieces reported.
struct TCasoUnidad {
    int Operacion;
    const char* Unidad;
    double Periodicidad;
    QDate Realizada; // preventive report; null: never done
    double Punto; // its point, for a use unit
    QDate Prevista;
    bool Vencida;
    double Uso;
    double PuntoUltima;
};

const TCasoUnidad kCasosUnidad[] = {
    // 64 days at the report, 161 now; 2.7 days is 2.
    {10, "Dias", 2.7, QDate(2026, 3, 10), 0, QDate(2026, 3, 12), true, 161, 64},
    // 147 / 7 = 21 weeks at the report, 23 now: exactly due.
    {20, "Semanas", 2, QDate(2026, 6, 1), 0, QDate(2026, 6, 15), true, 23, 21},
    {30, "Meses", 1, QDate(2026, 1, 31), 0, QDate(2026, 2, 28), true, 5.37, 0.87},
    // Never done: from the first use, a year on.
    {40, "Años", 1, QDate(), 0, QDate(2027, 1, 5), false, 0.44, 0},
    // 300 hours in 10 days, capped to 24 a day: 500 hours in 20 days.
    {50, "Horas", 500, QDate(2026, 6, 5), 1000, QDate(2026, 6, 25), false, 1300, 1000},
    // 1,000 km in 5 days, capped to 100 a day; exactly due.
    {60, "Km", 1000, QDate(2026, 6, 10), 2000, QDate(2026, 6, 20), true, 3000, 2000},
    // 20,000 pieces in 4 days: 12,000 last 2 days.
    {70, "Piezas", 12000, QDate(2026, 6, 11), 10000, QDate(2026, 6, 13), true, 30000, 10000},
};

class UnidadesTest : public MantenimientoTest {
protected:
    void PlanEnCadaUnidad()
    {
        Equipo("ESTACION-03", F(2026, 1, 5));
        Uso(1, F(2026, 3, 1), "ESTACION-03", kHoras, 1300);
        Uso(2, F(2026, 3, 1), "ESTACION-03", kKm, 3000);
        Uso(3, F(2026, 3, 1), "ESTACION-03", kPiezas, 30000);
        int parte = 1;
        for (const TCasoUnidad& c : kCasosUnidad) {
            const QString unidad = QString::fromUtf8(c.Unidad);
            Plan("ESTACION-03", c.Operacion, "OP" + QString::number(c.Operacion), c.Periodicidad, unidad);
            if (c.Realizada.isValid())
                Parte(parte++, QDateTime(c.Realizada, QTime(0, 0)), kPreventivo, "ESTACION-03", c.Operacion, c.Punto,
                      unidad);
        }
    }
};

TEST_F(UnidadesTest, EachUnitFallsDueAndIsOverdueByItsOwnRule)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    PlanEnCadaUnidad();
    const QList<TMantenimientoVencido> vencidos = md->MantenimientosVencidos("ESTACION-03");
    QList<int> operacionesVencidas;
    for (const TMantenimientoVencido& v : vencidos)
        operacionesVencidas << v.NumeroOperacion;
    for (const TCasoUnidad& c : kCasosUnidad) {
        SCOPED_TRACE(c.Unidad);
        const QString unidad = QString::fromUtf8(c.Unidad);
        EXPECT_EQ(md->FechaPrevistaProximaRealizacion("ESTACION-03", c.Operacion, QDateTime()),
                  QDateTime(c.Prevista, QTime(0, 0)));
        EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("ESTACION-03", unidad, TMDMantenimiento::Hoy(), 999999999), c.Uso);
        EXPECT_DOUBLE_EQ(md->PuntoUltimaRealizacion("ESTACION-03", c.Operacion, unidad), c.PuntoUltima);
        EXPECT_EQ(operacionesVencidas.contains(c.Operacion), c.Vencida);
    }
    // From a date of the caller's: 29 February a year on, 31 January a month on.
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("ESTACION-03", 40, F(2024, 2, 29)), F(2025, 2, 28));
    EXPECT_EQ(md->FechaPrevistaProximaRealizacion("ESTACION-03", 30, F(2025, 1, 31)), F(2025, 2, 28));
    // Not in the plan, or in no known unit: no date.
    EXPECT_FALSE(md->FechaPrevistaProximaRealizacion("ESTACION-03", 80, QDateTime()).isValid());
    Plan("ESTACION-03", 80, "OP80", 3, "Quincenas");
    EXPECT_FALSE(md->FechaPrevistaProximaRealizacion("ESTACION-03", 80, QDateTime()).isValid());
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(MDMantenimientoTest, ProductionAndWorkOrderReportsOfTheProcessCountInHoursAndPieces)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Equipo("INYECTORA-04", F(2026, 2, 1), "INY4");
    Equipo("SIN-PROCESO", F(2026, 2, 1));
    Uso(1, F(2026, 3, 1), "INYECTORA-04", kHoras, 10);
    Uso(2, F(2026, 3, 1), "INYECTORA-04", kKm, 10);
    const QString parte = "INSERT INTO PARTE (NumeroParte, CodigoProceso, Fecha, Hora, TiempoEjecucion, CantidadTerminada, "
                          "CantidadDefectuosas, CantidadRecuperable) VALUES (?, ?, ?, '08:00:00', ?, ?, ?, ?)";
    Sql(parte, {1, "INY4", F(2026, 1, 20), 8, 100, 5, 1});
    Sql(parte, {2, "INY4", F(2026, 6, 15), 4, 50, 0, 0});
    Sql(parte, {3, "INY4", F(2026, 6, 20), 6, 70, 0, 0}); // after today
    Sql(parte, {4, "", F(2026, 3, 1), 99, 99, 0, 0});
    const QString partef = "INSERT INTO PARTEF (NumeroParte, CodigoProceso, Fecha, Tiempo, CantidadRealizada, "
                           "CantidadDefectuosas) VALUES (?, ?, ?, ?, ?, ?)";
    Sql(partef, {1, "INY4", F(2026, 6, 1), 2.5, 30, 2});

    const QDateTime hoy = TMDMantenimiento::Hoy();
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipoMantenimiento("INYECTORA-04", kHoras, hoy, 999999999), 10);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipoProduccion("INYECTORA-04", kHoras, hoy), 12);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipoFabricacion("INYECTORA-04", kHoras, hoy), 2.5);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("INYECTORA-04", kHoras, hoy, 999999999), 24.5);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("INYECTORA-04", kPiezas, hoy, 999999999), 156 + 32);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("INYECTORA-04", kKm, hoy, 999999999), 10);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("SIN-PROCESO", kHoras, hoy, 999999999), 0);
    // Production before the entry into service moves the first use earlier;
    // reports after today are no use yet.
    EXPECT_EQ(md->PrimeraFechaUso("INYECTORA-04"), F(2026, 1, 20));
    EXPECT_EQ(md->UltimaFechaUso("INYECTORA-04"), F(2026, 6, 15));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(MDMantenimientoTest, MissingDataAnswersZeroOrNoDate)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const int antes = md->SentenciasEjecutadas();
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("", kHoras, TMDMantenimiento::Hoy(), 999999999), 0);
    EXPECT_FALSE(md->PrimeraFechaUso("").isValid());
    EXPECT_FALSE(md->FechaUltimaRealizacion("PRENSA-01", 0).isValid());
    EXPECT_EQ(md->ProveedorUltimaRealizacion("", 10), 0);
    EXPECT_TRUE(md->MantenimientosVencidos("").isEmpty());
    EXPECT_EQ(md->SentenciasEjecutadas(), antes);

    // No date of entry and no usage report: no first use, whatever
    // production says; a calendar point and a calendar use are then none
    // (not the days since 30 December 1899).
    Equipo("VIEJA-05", QDateTime(), "VIE5");
    Sql("INSERT INTO PARTE (NumeroParte, CodigoProceso, Fecha, Hora, TiempoEjecucion) VALUES (?, ?, ?, '08:00:00', ?)",
        {1, "VIE5", F(2026, 3, 1), 5});
    EXPECT_FALSE(md->PrimeraFechaUso("VIE5").isValid());
    EXPECT_FALSE(md->PrimeraFechaUso("VIEJA-05").isValid());
    EXPECT_EQ(md->UltimaFechaUso("VIEJA-05"), F(2026, 3, 1));
    EXPECT_DOUBLE_EQ(md->CalcularPuntoRealizacionSegunFecha(F(1900, 1, 9), "", 0, kDias), 0);
    EXPECT_DOUBLE_EQ(md->AcumuladoUsoEquipo("VIEJA-05", kDias, TMDMantenimiento::Hoy(), 999999999), 0);
    EXPECT_DOUBLE_EQ(md->CalcularPuntoRealizacionSegunFecha(F(2026, 3, 1), "VIEJA-05", 10, kHoras), 0);
    // A plan operation with no start at all has no due date.
    Plan("VIEJA-05", 10, "ENGRASE", 3, kMeses);
    EXPECT_FALSE(md->FechaPrevistaProximaRealizacion("VIEJA-05", 10, QDateTime()).isValid());
    EXPECT_EQ(Mensajes(), QString());
}

} // namespace
