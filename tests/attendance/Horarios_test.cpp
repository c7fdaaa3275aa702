// Schedules and calendars: the schedule of a day (the operator's own
// calendar before the shared one, the automatic choice by overlap), the
// shift's hours, the schedule data of a day, and the arithmetic of hours:
// entry tolerance, multiples, rounding to a quantum, breaks inside a stay.
#include "tests/attendance/FixtureHorarios.h"

namespace {

TEST(HorasPresencia, TimesBecomeHoursAndHoursTimes)
{
    // 08:30 is 8.5/24 of a day, and multiplying back by 24 gives 8.5.
    EXPECT_DOUBLE_EQ(TMDPresencia::HorasDeHora(TMDPresencia::FraccionDia(QTime(8, 30))), 8.5);
    EXPECT_NEAR(TMDPresencia::HorasDeHora(TMDPresencia::FraccionDia(QTime(8, 4))), 8.0667, 1e-4);
    // Whole days are dropped: a whole day is midnight.
    EXPECT_DOUBLE_EQ(TMDPresencia::HorasDeHora(1.0), 0.0);
    // The two whole days go and 0.25 of a day remains, which is 6 hours.
    EXPECT_DOUBLE_EQ(TMDPresencia::HorasDeHora(2.25), 6.0);
    EXPECT_DOUBLE_EQ(TMDPresencia::HoraDeHoras(8.5), TMDPresencia::FraccionDia(QTime(8, 30)));
    EXPECT_DOUBLE_EQ(TMDPresencia::HoraDeHoras(13), TMDPresencia::FraccionDia(QTime(13, 0)));
    // Hours outside the day give 0 instead of wrapping: 25 does not become 01:00, nor -1 23:00.
    EXPECT_DOUBLE_EQ(TMDPresencia::HoraDeHoras(25), 0.0);
    EXPECT_DOUBLE_EQ(TMDPresencia::HoraDeHoras(-1), 0.0);
}

TEST(HorasPresencia, MultiplesRoundingAndBreaks)
{
    struct TMultiplo {
        double horas, multiplo, direccion, valor;
    };
    // Direction 0 goes down and 24 goes up. Down means towards minus infinity, not towards zero:
    // -0.2 in halves is -0.5, and -1.2 is -1.5. Up, 1.3 is 5.2 quarters, so 6 quarters or 1.5,
    // while an exact 1.5 stays. A multiple of 0 leaves the hours as they are.
    const TMultiplo multiplos[] = {
        {7.9, 0.5, 0, 7.5}, {-0.2, 0.5, 0, -0.5}, {1.3, 0.25, 24, 1.5}, {1.5, 0.25, 24, 1.5},
        {8, 0.1, 0, 8},     {0.3, 0.1, 24, 0.3},  {7.3, 0, 0, 7.3},     {-1.2, 0.5, 0, -1.5},
    };
    for (const TMultiplo& m : multiplos) {
        SCOPED_TRACE(testing::Message() << m.horas << " / " << m.multiplo << " / " << m.direccion);
        EXPECT_NEAR(TMDPresencia::AplicarMultiplo(m.horas, m.multiplo, m.direccion), m.valor, 1e-9);
    }
    struct TRedondeo {
        const char* modo;
        double valor, cuanto, resultado;
    };
    // 8.1 is 32.4 quarters: 33 of them make 8.25 and 32 make 8.0. "Ninguno", an empty mode or a
    // quantum of 0 keep the value. A mode with an unknown name rounds down: 8.9 is 17.8 halves and
    // gives 8.5, where the nearest would be 9.
    const TRedondeo redondeos[] = {
        {"Arriba", 8.1, 0.25, 8.25}, {"Abajo", 8.1, 0.25, 8.0},     {"Arriba", 8.25, 0.25, 8.25},
        {"Ninguno", 8.1, 0.25, 8.1}, {"", 8.1, 0.25, 8.1},          {"Arriba", 8.1, 0, 8.1},
        {"Arriba", 0.3, 0.1, 0.3},   {"Cualquiera", 8.9, 0.5, 8.5},
    };
    for (const TRedondeo& r : redondeos) {
        SCOPED_TRACE(testing::Message() << r.modo << " " << r.valor);
        EXPECT_NEAR(TMDPresencia::RedondearHoras(QLatin1String(r.modo), r.valor, r.cuanto), r.resultado, 1e-9);
    }
    const auto f = [](int h, int m) { return TMDPresencia::FraccionDia(QTime(h, m)); };
    struct TParada {
        double inicio, final;
        const char* turno;
        double entrada, salida, horas;
    };
    // A break counts whole or not at all: leaving at 13:30, halfway through a break from 13 to 14,
    // takes out 0 and not 0.5. An exit of 1.0 is the end of the day, which a clock time cannot
    // express because midnight converts to 0.
    const TParada paradas[] = {
        {0, 0, "", f(8, 0), f(17, 0), 0}, // no break
        {f(13, 0), f(14, 0), "", f(8, 0), f(17, 0), 1}, // inside the stay
        {f(13, 0), f(14, 0), "", f(8, 0), f(13, 30), 0}, // the stay ends in it
        {f(13, 0), f(14, 0), "", f(8, 0), 1.0, 1}, // up to the end of the day
        {f(23, 30), f(0, 30), "Nocturno", f(22, 0), f(6, 0), 1}, // both cross midnight
        {f(2, 0), f(2, 30), "Nocturno", f(22, 0), f(6, 0), 0.5}, // after midnight
        {f(22, 30), f(23, 0), "Nocturno", f(22, 0), f(6, 0), 0.5}, // before midnight
        {f(23, 30), f(0, 30), "Nocturno", f(23, 45), f(6, 0), 0}, // starts before the entry
        {f(2, 0), f(2, 30), "", f(22, 0), f(6, 0), 0}, // a day shift does not cross
    };
    for (const TParada& p : paradas) {
        SCOPED_TRACE(testing::Message() << p.inicio << "-" << p.final << " " << p.entrada << "-" << p.salida);
        EXPECT_NEAR(TMDPresencia::TiempoParada(p.inicio, p.final, QLatin1String(p.turno), p.entrada, p.salida), p.horas,
                    1e-9);
    }
}

TEST_F(HorariosTest, TheDayScheduleComesFromTheOperatorsCalendarThenTheSharedOne)
{
    Horario({.Numero = 1, .Inicio1 = "08:00", .Final1 = "13:00", .Inicio2 = "15:00", .Final2 = "19:00", .Horas = 9});
    Horario({.Numero = 2, .Inicio1 = "06:00", .Final1 = "14:00", .Horas = 8});
    // Its 7.5 hours differ from the 8 of schedules 4 and 5 on purpose: the expected 7.5 shows that
    // the shift's hours come from the automatic schedule itself, not from the one chosen in its
    // group.
    Horario({.Numero = 3, .Tipo = "Automatico", .Horas = 7.5, .Agrupacion = "4,5"});
    Horario({.Numero = 4, .Inicio1 = "06:00", .Final1 = "14:00", .Horas = 8});
    Horario({.Numero = 5, .Inicio1 = "14:00", .Final1 = "22:00", .Horas = 8});
    Horario({.Numero = 6, .Tipo = "Automatico", .Agrupacion = "7"});
    Horario({.Numero = 7, .Inicio1 = "06:00", .Final1 = "20:00", .Horas = 14});
    Operario(1, 10);
    Operario(2, 0);
    Calendario(10, lunes, 1);
    Calendario(10, lunes.addDays(1), 3);
    Calendario(10, lunes.addDays(2), 6);
    Calendario(10, lunes.addDays(3), 99);
    // This day has a row in both calendars, with different schedules, so the result tells which
    // one was read.
    CalendarioOperario(1, lunes.addDays(4), 2);
    Calendario(10, lunes.addDays(4), 1);

    struct TCaso {
        int operario, dia;
        const char *primero, *ultimo;
        int horario;
        double horas;
    };
    // For 05:55-14:05, schedule 4 overlaps by 8 hours and schedule 5 by 5 minutes, so 4 wins. For
    // 13:50-22:10 the overlaps are 10 minutes and 8 hours, so 5 wins. In the case from 06:00 to
    // 22:00, the group's only schedule would overlap by 14 hours, over the 12 of half a day, and
    // the number is 0.
    const TCaso casos[] = {
        {1, 0, "08:00", "19:00", 1, 9}, // the shared calendar's schedule
        {1, 4, "08:00", "14:00", 2, 8}, // the operator's own before it
        {1, 1, "05:55", "14:05", 4, 7.5}, // automatic: the morning shift
        {1, 1, "13:50", "22:10", 5, 7.5}, // automatic: the afternoon shift
        {1, 1, "00:00", "00:00", 4, 7.5}, // no clockings: the group's first
        {1, 1, "23:00", "23:30", 0, 7.5}, // automatic: nothing overlaps
        {1, 2, "06:00", "22:00", 0, 0}, // more than half a day is no choice
        {1, 3, "08:00", "17:00", 99, 0}, // a number without its schedule stays
        {1, 5, "08:00", "17:00", 0, 0}, // no calendar day
        {2, 0, "08:00", "17:00", 0, 0}, // no calendar
        {9, 0, "08:00", "17:00", 0, 0}, // no operator
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.operario << " day " << c.dia << " " << c.primero << "-" << c.ultimo);
        const QDate fecha = lunes.addDays(c.dia);
        EXPECT_EQ(md->CalculaNumeroHorario(c.operario, fecha, F(c.primero), F(c.ultimo)), c.horario);
        // The hours depend on the day alone, not on the clockings, so they stay at 7.5 even where
        // no schedule of the group was chosen.
        EXPECT_DOUBLE_EQ(md->HorasPorTurno(c.operario, fecha), c.horas);
    }
    EXPECT_EQ(md->CalculaNumeroHorarioCalendario(10, lunes.addDays(1), F("05:55"), F("14:05")), 4);
    // Asked by calendar code there is no operator, so the own calendar row that gave 2 for this
    // day plays no part and the shared 1 is returned.
    EXPECT_EQ(md->CalculaNumeroHorarioCalendario(10, lunes.addDays(4), F("08:00"), F("19:00")), 1);
    EXPECT_DOUBLE_EQ(md->HorasPorTurnoCalendario(10, lunes), 9);
    EXPECT_DOUBLE_EQ(md->HorasPorTurnoCalendario(11, lunes), 0);

    // A night stay (first later than last) belongs to the day it ends when
    // the parameters say so.
    EXPECT_EQ(md->CalculaNumeroHorario(1, lunes, F("22:00"), F("06:00")), 1);
    Parametros(QStringLiteral("ImputarNocturnasDiaSalida = 'SI'"));
    // The stay now looks at Tuesday, which has the automatic schedule. 22:00-06:00 only touches
    // 14:00-22:00 and 06:00-14:00 at their edges, so nothing overlaps and the number is 0. The
    // next check, a stay within one day, still reads Monday.
    EXPECT_EQ(md->CalculaNumeroHorario(1, lunes, F("22:00"), F("06:00")), 0);
    EXPECT_EQ(md->CalculaNumeroHorario(1, lunes, F("05:55"), F("14:05")), 1);
}

TEST_F(HorariosTest, TheNightShiftOverlapsAcrossMidnight)
{
    Horario({.Numero = 1, .Tipo = "Automatico", .Agrupacion = "2,3"});
    Horario({.Numero = 2, .Turno = "Nocturno", .Inicio1 = "22:00", .Final1 = "06:00", .Horas = 8});
    Horario({.Numero = 3, .Inicio1 = "06:00", .Final1 = "14:00", .Horas = 8});
    Operario(1, 10);
    Calendario(10, lunes, 1);
    // The exit is earlier than the entry, so it belongs to the next morning. Schedule 2 then
    // overlaps by its full 8 hours, against 5 minutes for schedule 3 after 06:00.
    EXPECT_EQ(md->CalculaNumeroHorario(1, lunes, F("21:50"), F("06:05")), 2);
    EXPECT_EQ(md->CalculaNumeroHorario(1, lunes, F("05:50"), F("14:10")), 3);
}

TEST_F(HorariosTest, TheDaysScheduleDataComeFromItsFirstClockingWithASchedule)
{
    Horario({.Numero = 1,
             .Tipo = "Variable",
             .Inicio1 = "08:00",
             .Final1 = "13:00",
             .Inicio2 = "15:00",
             .Final2 = "19:00",
             .Horas = 9,
             .InicioParada = "10:00",
             .FinalParada = "10:15",
             .Suplementario = 0.5,
             .MinReq = 8});
    Horario({.Numero = 2, .Inicio1 = "06:00", .Final1 = "14:00", .Horas = 8});
    // The earliest clocking of the day is passed over because of its type, although its schedule
    // exists.
    Marcaje(1, lunes, "07:58", "Inicio Trabajo", 2);
    // Schedule 55 has no row, so this entry is passed over too and the one at 08:02 decides.
    Marcaje(1, lunes, "08:01", "Entrada", 55);
    Marcaje(1, lunes, "08:02", "Entrada", 1);
    Marcaje(1, lunes, "19:00", "Salida", 2);
    Marcaje(1, lunes.addDays(1), "06:00", "Salida", 2);

    const TMDPresencia::TDatosHorario d = md->CalcularDatosHorario(1, lunes);
    EXPECT_EQ(d.NumeroHorario, 1);
    EXPECT_EQ(d.CodigoGrupoAnalisis, QStringLiteral("G1"));
    EXPECT_FALSE(d.EsSimple);
    EXPECT_FALSE(d.EsNocturno);
    EXPECT_TRUE(d.EsVariable);
    EXPECT_DOUBLE_EQ(d.TiempoSuplementario, 0.5);
    EXPECT_DOUBLE_EQ(d.MinReq, 8);
    // Times in the result are fractions of a day, here 15/24 or 0.625, while TiempoSuplementario
    // and MinReq keep the values stored in the schedule.
    EXPECT_DOUBLE_EQ(d.HoraInicio2, F("15:00"));
    EXPECT_DOUBLE_EQ(d.HoraFinalParada, F("10:15"));

    // A day that starts with an exit ends yesterday's shift: a night day.
    const TMDPresencia::TDatosHorario martes = md->CalcularDatosHorario(1, lunes.addDays(1));
    EXPECT_EQ(martes.NumeroHorario, 2);
    // Schedule 2 is stored as "Diurno", so the night flag comes from the exit that opens the day
    // and not from the shift type. It is simple because it has no second period.
    EXPECT_TRUE(martes.EsNocturno);
    EXPECT_TRUE(martes.EsSimple);

    // Without clockings the result is empty: number 0, times at 0 and counted as simple.
    const TMDPresencia::TDatosHorario vacio = md->CalcularDatosHorario(1, lunes.addDays(2));
    EXPECT_EQ(vacio.NumeroHorario, 0);
    EXPECT_TRUE(vacio.EsSimple);
    EXPECT_DOUBLE_EQ(vacio.HoraInicio1, 0);
}

TEST_F(HorariosTest, AnEntryAFewMinutesLateCountsAsTheStartOfAFixedPeriod)
{
    Horario({.Numero = 1, .Inicio1 = "08:00", .Final1 = "13:00", .Inicio2 = "15:00", .Final2 = "19:00"});
    Horario({.Numero = 2, .Tipo = "Variable", .Inicio1 = "08:00", .Final1 = "13:00"});
    Horario({.Numero = 3});
    struct TCaso {
        int horario;
        const char* entrada;
        double horas;
    };
    // The tolerance of 0.1 hours is 6 minutes, limit included: 15:06 becomes 15.0, but 08:10
    // stays. It works only on late entries, so 07:55 is not moved to 8. A variable schedule, one
    // without times and one that does not exist return the entry unchanged, converted to hours.
    const TCaso casos[] = {
        {1, "08:04", 8.0},           {2, "08:04", 8 + 4 / 60.0}, {1, "08:10", 8 + 10 / 60.0}, {1, "15:06", 15.0},
        {1, "07:55", 7 + 55 / 60.0}, {3, "08:04", 8 + 4 / 60.0}, {9, "08:04", 8 + 4 / 60.0},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.horario << " " << c.entrada);
        EXPECT_NEAR(md->AplicarToleranciaEntrada(c.horario, F(c.entrada), 0.1), c.horas, 1e-9);
    }
}

TEST_F(HorariosTest, EntriesExitsAndIncidencesRoundByTheirOwnMode)
{
    // The module was already made in SetUp, so these checks also need it to take up parameters
    // changed afterwards. Three different modes over the same 8.1 would show up any mix-up between
    // them.
    Parametros(QStringLiteral("CuantificacionHoras = 0.25, RedondeoEntradas = 'Arriba', RedondeoSalidas = 'Abajo', "
                              "RedondeoIncidencias = 'Ninguno'"));
    EXPECT_DOUBLE_EQ(md->RedondearEntrada(8.1), 8.25);
    EXPECT_DOUBLE_EQ(md->RedondearSalida(8.1), 8.0);
    EXPECT_DOUBLE_EQ(md->RedondearIncidencia(8.1), 8.1);
}

} // namespace
