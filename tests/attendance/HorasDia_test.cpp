// The hours of an operator's day: presence from the entry-exit pairs, the
// hours of the day's incidences and what they impute within their yearly
// maxima, overtime, night days; the presence within a time band; and the
// hours of one incidence (stops and absences) and the incidence lines.
#include "tests/attendance/FixtureHorarios.h"

namespace {

class HorasDiaTest : public HorariosTest {
protected:
    void SetUp() override
    {
        HorariosTest::SetUp();
        if (IsSkipped())
            return;
        // 1: fixed split 08-13 / 15-19 with a break 10:00-10:15; 2: night
        // 22-06; 3: single 08-17; 4: variable 08-16 with supplementary time;
        // 5: single 08-17 with a break 13-14; 6: split 08-13 / 15-19.
        Horario({.Numero = 1,
                 .Inicio1 = "08:00",
                 .Final1 = "13:00",
                 .Inicio2 = "15:00",
                 .Final2 = "19:00",
                 .Horas = 9,
                 .InicioParada = "10:00",
                 .FinalParada = "10:15"});
        Horario({.Numero = 2, .Turno = "Nocturno", .Inicio1 = "22:00", .Final1 = "06:00", .Horas = 8});
        Horario({.Numero = 3, .Inicio1 = "08:00", .Final1 = "17:00", .Horas = 9});
        Horario({.Numero = 4,
                 .Tipo = "Variable",
                 .Inicio1 = "08:00",
                 .Final1 = "16:00",
                 .Horas = 8,
                 .Suplementario = 0.5,
                 .MinReq = 8});
        Horario({.Numero = 5,
                 .Inicio1 = "08:00",
                 .Final1 = "17:00",
                 .Horas = 9,
                 .InicioParada = "13:00",
                 .FinalParada = "14:00"});
        Horario(
            {.Numero = 6, .Inicio1 = "08:00", .Final1 = "13:00", .Inicio2 = "15:00", .Final2 = "19:00", .Horas = 9});
    }
    // Operator Codigo with schedule Numero every day of the week from Monday.
    void OperarioConHorario(int Codigo, int Numero)
    {
        Operario(Codigo, 100 + Codigo);
        for (int d = -7; d < 7; ++d)
            Calendario(100 + Codigo, lunes.addDays(d), Numero);
    }
};

TEST_F(HorasDiaTest, PresenceComesFromThePairsWithToleranceRoundingAndTheBreakTakenOut)
{
    OperarioConHorario(1, 1);
    Marcaje(1, lunes, "08:04", "Entrada", 1);
    Marcaje(1, lunes, "13:02", "Salida", 1);
    Marcaje(1, lunes, "15:00", "Entrada", 1);
    Marcaje(1, lunes, "19:10", "Salida", 1);
    Marcaje(1, lunes, "12:00", "Inicio Trabajo", 1);

    // 8:00 (tolerance) to 13:02 less the quarter's break, 15:00 to 19:10.
    const double presencia = (13 + 2 / 60.0 - 8 - 0.25) + (19 + 10 / 60.0 - 15);
    TMDPresencia::THorasDia d = md->CalculaHorasOperario(1, lunes, 0.1, 0, 0, 0);
    EXPECT_NEAR(d.HorasPresencia, presencia, 1e-9);
    EXPECT_NEAR(d.HorasActividad, presencia, 1e-9);
    EXPECT_DOUBLE_EQ(d.HorasTurno, 9);
    EXPECT_NEAR(d.HorasExtra, presencia - 9, 1e-9);
    EXPECT_EQ(d.NumeroHorario, 1);
    EXPECT_EQ(d.CodigoGrupoAnalisis, QStringLiteral("G1"));
    EXPECT_FALSE(d.EsNocturno);
    EXPECT_FALSE(d.EsAusencia);
    EXPECT_TRUE(d.ListaIncidencias.isEmpty());

    // To multiples: activity down to the half hour, overtime likewise.
    d = md->CalculaHorasOperario(1, lunes, 0.1, 0.5, 0.5, 0);
    EXPECT_DOUBLE_EQ(d.HorasActividad, 8.5);
    EXPECT_DOUBLE_EQ(d.HorasExtra, -0.5);

    // The break as presence; entries rounded up and exits down to the quarter.
    Parametros(QStringLiteral("TiempoParadaEsPresencia = 'SI', CuantificacionHoras = 0.25, "
                              "RedondeoEntradas = 'Arriba', RedondeoSalidas = 'Abajo'"));
    d = md->CalculaHorasOperario(1, lunes, 0, 0, 0, 0);
    EXPECT_NEAR(d.HorasPresencia, (13 - 8.25) + (19 - 15), 1e-9);
}

TEST_F(HorasDiaTest, ShortStaysAbsenceDaysNightDaysVariableSchedulesAndSupplementaryTime)
{
    OperarioConHorario(1, 3);
    OperarioConHorario(2, 2);
    OperarioConHorario(3, 4);
    Operario(4, 0);
    Parametros(QStringLiteral("CuantificacionHoras = 0.25"));
    // A stay shorter than the quantum adds nothing.
    Marcaje(1, lunes, "08:00", "Entrada", 3);
    Marcaje(1, lunes, "08:10", "Salida", 3);
    EXPECT_DOUBLE_EQ(md->CalculaHorasOperario(1, lunes, 0, 0, 0, 0).HorasPresencia, 0);

    // A day without schedule: an absence day, the whole shift short.
    TMDPresencia::THorasDia d = md->CalculaHorasOperario(4, lunes, 0, 0, 0, 0);
    EXPECT_TRUE(d.EsAusencia);
    EXPECT_EQ(d.NumeroHorario, 0);
    d = md->CalculaHorasOperario(1, lunes.addDays(1), 0, 0, 0, 0);
    EXPECT_TRUE(d.EsAusencia);
    EXPECT_DOUBLE_EQ(d.HorasExtra, -9);

    // A night shift: from noon to noon, the stay across midnight.
    Marcaje(2, lunes, "21:58", "Entrada", 2);
    Marcaje(2, lunes.addDays(1), "06:02", "Salida", 2);
    d = md->CalculaHorasOperario(2, lunes, 0, 0, 0, 0);
    EXPECT_TRUE(d.EsNocturno);
    EXPECT_NEAR(d.HorasPresencia, 8 + 4 / 60.0, 1e-9);
    // The next day starts with that exit: a night day whose stay is gone.
    d = md->CalculaHorasOperario(2, lunes.addDays(1), 0, 0, 0, 0);
    EXPECT_TRUE(d.EsNocturno);
    EXPECT_DOUBLE_EQ(d.HorasPresencia, 0);
    // Counted on the day it ends when the parameters say so.
    Parametros(QStringLiteral("ImputarNocturnasDiaSalida = 'SI'"));
    EXPECT_NEAR(md->CalculaHorasOperario(2, lunes.addDays(1), 0, 0, 0, 0).HorasPresencia, 8 + 4 / 60.0, 1e-9);

    // A variable schedule a little short counts the shift; a day that
    // reaches the minimum gains its supplementary time.
    Marcaje(3, lunes, "08:00", "Entrada", 4);
    Marcaje(3, lunes, "15:57", "Salida", 4);
    d = md->CalculaHorasOperario(3, lunes, 0.1, 0, 0, 0);
    EXPECT_NEAR(d.HorasPresencia, 7.95, 1e-9);
    EXPECT_DOUBLE_EQ(d.HorasActividad, 8);
    EXPECT_FALSE(d.EsDiaConTiempoSuplementario);
    Marcaje(3, lunes.addDays(1), "08:00", "Entrada", 4);
    Marcaje(3, lunes.addDays(1), "16:00", "Salida", 4);
    d = md->CalculaHorasOperario(3, lunes.addDays(1), 0.1, 0, 0, 0);
    EXPECT_TRUE(d.EsDiaConTiempoSuplementario);
    EXPECT_DOUBLE_EQ(d.HorasActividad, 8.5);
    EXPECT_DOUBLE_EQ(d.HorasExtra, 0.5);
}

TEST_F(HorasDiaTest, PresenceWithinATimeBand)
{
    OperarioConHorario(1, 1);
    OperarioConHorario(2, 2);
    Marcaje(1, lunes, "08:00", "Entrada", 1);
    Marcaje(1, lunes, "13:00", "Salida", 1);
    Marcaje(1, lunes, "15:00", "Entrada", 1);
    Marcaje(1, lunes, "19:00", "Salida", 1);
    Marcaje(2, lunes, "22:00", "Entrada", 2);
    Marcaje(2, lunes.addDays(1), "06:00", "Salida", 2);
    struct TCaso {
        int operario;
        const char *desde, *hasta;
        double horas;
    };
    const TCaso casos[] = {
        {1, "09:00", "12:00", 3}, // inside a stay: the entry before it decides
        {1, "12:00", "16:00", 2}, // 12-13 and 15-16
        {1, "13:30", "14:30", 0}, // between the stays
        {1, "18:00", "20:00", 1}, // to the exit
        {1, "06:00", "07:00", 0}, // before any clocking
        {2, "22:00", "06:00", 8}, // a band across midnight
        {2, "23:00", "05:00", 6}, // inside a stay across midnight
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.operario << " " << c.desde << "-" << c.hasta);
        EXPECT_NEAR(md->HorasPresencia(QLatin1String(c.desde), QLatin1String(c.hasta), c.operario, lunes), c.horas,
                    1e-9);
        EXPECT_DOUBLE_EQ(md->HorasAusencia(QLatin1String(c.desde), QLatin1String(c.hasta), c.operario, lunes), 0);
    }
}

TEST_F(HorasDiaTest, AnIncidencesHoursAreItsStopsAndItsAbsencesToTheReturnOrTheScheduleEnd)
{
    struct TMarca {
        int dia;
        const char* hora;
        const char* tipo;
    };
    struct TCaso {
        const char* caso;
        int horario;
        std::vector<TMarca> marcas;
        double multiplo;
        double horas;
    };
    const TCaso casos[] = {
        {"stop across midnight", 3, {{0, "23:30", "Inicio Parada"}, {1, "00:30", "Final Parada"}}, 0, 1},
        {"an end without start", 3, {{0, "10:30", "Final Parada"}}, 0, 0},
        {"single, no return", 3, {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}}, 0.5, 7},
        {"single, back at 12", 3, {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {0, "12:00", "Entrada"}}, 0, 2},
        {"single, back tomorrow",
         3,
         {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {1, "08:00", "Entrada"}},
         0,
         7},
        {"single, up to the multiple", 3, {{0, "08:00", "Entrada"}, {0, "10:10", "Incidencia"}}, 0.25, 7},
        {"split, back in the afternoon",
         6,
         {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {0, "16:00", "Entrada"}},
         0,
         4},
        {"split, back before noon",
         6,
         {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {0, "12:00", "Entrada"}},
         0,
         2},
        {"split, back between periods",
         6,
         {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {0, "14:00", "Entrada"}},
         0,
         3},
        {"split, no return", 6, {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}}, 0, 7},
        {"split, gone between periods", 6, {{0, "08:00", "Entrada"}, {0, "14:00", "Incidencia"}}, 0, 4},
        {"split, afternoon, back",
         6,
         {{0, "15:00", "Entrada"}, {0, "16:00", "Incidencia"}, {0, "18:00", "Entrada"}},
         0,
         2},
        {"split, afternoon, no return", 6, {{0, "15:00", "Entrada"}, {0, "16:00", "Incidencia"}}, 0, 3},
        {"night, no return", 2, {{0, "22:00", "Entrada"}, {0, "23:00", "Incidencia"}}, 0, 7},
        {"night, back after midnight",
         2,
         {{0, "22:00", "Entrada"}, {0, "23:00", "Incidencia"}, {1, "03:00", "Entrada"}},
         0,
         4},
        {"night, in the morning, no return", 2, {{0, "02:00", "Salida"}, {0, "03:00", "Incidencia"}}, 0, 3},
        {"an exit next adds nothing",
         3,
         {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}, {0, "11:00", "Salida"}},
         0,
         0},
        {"the break inside is no absence", 5, {{0, "08:00", "Entrada"}, {0, "10:00", "Incidencia"}}, 0, 6},
        {"two absences of a day",
         3,
         {{0, "08:00", "Entrada"},
          {0, "09:00", "Incidencia"},
          {0, "10:00", "Entrada"},
          {0, "11:00", "Incidencia"},
          {0, "12:00", "Entrada"}},
         0,
         2},
    };
    int operario = 0;
    for (const TCaso& c : casos) {
        ++operario;
        OperarioConHorario(operario, c.horario);
        for (const TMarca& m : c.marcas)
            Marcaje(operario, lunes.addDays(m.dia), m.hora, m.tipo, c.horario, 7);
    }
    operario = 0;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        ++operario;
        EXPECT_NEAR(md->CalculaHorasIncidencia(operario, lunes, lunes.addDays(1), 7, c.multiplo), c.horas, 1e-9);
        // Another incidence has none of them.
        EXPECT_DOUBLE_EQ(md->CalculaHorasIncidencia(operario, lunes, lunes.addDays(1), 8, c.multiplo), 0);
    }
    // The break as presence leaves the absence whole.
    Parametros(QStringLiteral("TiempoParadaEsPresencia = 'SI'"));
    EXPECT_DOUBLE_EQ(md->CalculaHorasIncidencia(18, lunes, lunes, 7, 0), 7);
}

TEST_F(HorasDiaTest, TheDaysIncidencesImputeTheirHoursWithinTheYearlyMaximum)
{
    OperarioConHorario(1, 3);
    Incidencia(5, "SI", 10);
    Incidencia(6, "NO", 100);
    // Earlier in the year: a 7-hour absence.
    Marcaje(1, lunes.addDays(-7), "08:00", "Entrada", 3);
    Marcaje(1, lunes.addDays(-7), "10:00", "Salida", 3);
    Marcaje(1, lunes.addDays(-7), "10:00", "Incidencia", 3, 5);
    for (int d = 0; d < 2; ++d) {
        Marcaje(1, lunes.addDays(d), "08:00", "Entrada", 3);
        Marcaje(1, lunes.addDays(d), "10:00", "Salida", 3);
        Marcaje(1, lunes.addDays(d), "10:00", "Incidencia", 3, 5);
    }
    // A stop of a non-imputable incidence on Monday.
    Marcaje(1, lunes, "09:00", "Inicio Parada", 3, 6);
    Marcaje(1, lunes, "09:30", "Final Parada", 3, 6);

    // Without a statistical run no history: the whole absence is imputed.
    TMDPresencia::THorasDia d = md->CalculaHorasOperario(1, lunes, 0, 0, 0, 0.5);
    EXPECT_EQ(d.ListaIncidencias, QStringList({QStringLiteral("6;0,5;Parada"), QStringLiteral("5;7;Ausencia")}));
    EXPECT_DOUBLE_EQ(d.HorasPresencia, 2);
    EXPECT_DOUBLE_EQ(d.HorasImputadas, 7);
    EXPECT_DOUBLE_EQ(d.HorasActividad, 9);
    EXPECT_DOUBLE_EQ(d.HorasExtra, 0);

    // A run from Monday: 7 hours before it, 3 left of the 10 a year; the
    // next day nothing is left.
    md->InicializarCalculoEstadistico(1, 1, lunes, 0.5);
    EXPECT_TRUE(md->CalculoInicializado);
    ASSERT_TRUE(md->AcumuladoIncidencia(1, 5));
    EXPECT_DOUBLE_EQ(md->AcumuladoIncidencia(1, 5)->HorasAcumuladasAnt, 7);
    EXPECT_TRUE(md->AcumuladoIncidencia(1, 5)->Imputable);
    EXPECT_FALSE(md->AcumuladoIncidencia(1, 6)->Imputable);
    EXPECT_FALSE(md->AcumuladoIncidencia(2, 5));
    EXPECT_DOUBLE_EQ(md->CalculaHorasOperario(1, lunes, 0, 0, 0, 0.5).HorasImputadas, 3);
    EXPECT_DOUBLE_EQ(md->AcumuladoIncidencia(1, 5)->HorasAcumuladasPost, 7);
    EXPECT_DOUBLE_EQ(md->CalculaHorasOperario(1, lunes.addDays(1), 0, 0, 0, 0.5).HorasImputadas, 0);
    md->FinalizarCalculoEstadistico();
    EXPECT_FALSE(md->CalculoInicializado);
    EXPECT_FALSE(md->AcumuladoIncidencia(1, 5));

    // A stop counts when its kind is counted (here the non-imputable ones).
    Parametros(QStringLiteral("ContarIncNoImputables = 'SI'"));
    EXPECT_DOUBLE_EQ(md->CalculaHorasOperario(1, lunes, 0, 0, 0, 0.5).HorasImputadas, 7.5);
}

TEST_F(HorasDiaTest, AnIncidenceLineDecodesWithWhatTheIncidenceSays)
{
    Incidencia(5, "NO", 40);
    struct TCaso {
        const char* linea;
        int codigo;
        double horas;
        const char* tipo;
        bool imputable;
        const char* descripcion;
        double maximo;
    };
    const TCaso casos[] = {
        {"5;2,5;Ausencia", 5, 2.5, "Ausencia", false, "Incidencia 5", 40},
        {"5;1.234,5;Parada", 5, 1234.5, "Parada", false, "Incidencia 5", 40},
        {"9;3;Parada", 9, 3, "Parada", true, "Incidencia NO Definida", 0},
        {"x;3;Parada", 0, 0, "Ausencia", true, "Incidencia NO Definida", 0},
        {"5;abc;Parada", 5, 0, "Ausencia", true, "Incidencia NO Definida", 0},
        {"", 0, 0, "Ausencia", true, "Incidencia NO Definida", 0},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.linea);
        const TMDPresencia::TLineaIncidencia l = md->DesencadenaListaIncidencias(QLatin1String(c.linea));
        EXPECT_EQ(l.CodigoIncidencia, c.codigo);
        EXPECT_DOUBLE_EQ(l.Horas, c.horas);
        EXPECT_EQ(l.TipoIncidencia, QLatin1String(c.tipo));
        EXPECT_EQ(l.Imputable, c.imputable);
        EXPECT_EQ(l.Descripcion, QLatin1String(c.descripcion));
        EXPECT_DOUBLE_EQ(l.HorasMaximo, c.maximo);
    }
    EXPECT_EQ(TMDPresencia::LineaIncidencia(5, 2.5, QStringLiteral("Ausencia")), QStringLiteral("5;2,5;Ausencia"));
    EXPECT_EQ(TMDPresencia::LineaIncidencia(5, 1234.5, QStringLiteral("Parada")), QStringLiteral("5;1.234,5;Parada"));
}

} // namespace
