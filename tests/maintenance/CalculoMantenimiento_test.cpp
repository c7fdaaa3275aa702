// The forecast arithmetic on its own: calendar steps with month ends and
// leap days, the daily rate of use with its caps, and periods below one
// unit that must still move the date on.
#include "maintenance/CalculoMantenimiento.h"

#include "platform/format/Regional.h"

#include <gtest/gtest.h>

using namespace mantenimiento;

namespace {

QDateTime F(int Anio, int Mes, int Dia, int Hora = 0)
{
    return QDateTime(QDate(Anio, Mes, Dia), QTime(Hora, 0));
}

TDatosPrevision Calendario(const QString& Unidad, double Periodicidad, const QDateTime& Inicio)
{
    TDatosPrevision d;
    d.Unidad = Unidad;
    d.Periodicidad = Periodicidad;
    d.Inicio = Inicio;
    d.Hoy = F(2026, 6, 15);
    return d;
}

struct TCasoCalendario {
    const char* Unidad;
    double Periodicidad;
    QDateTime Inicio;
    QDateTime Esperada;
};

class PrevisionCalendario : public ::testing::TestWithParam<TCasoCalendario> { };

TEST_P(PrevisionCalendario, MovesTheStartByTheTruncatedPeriodicity)
{
    const TCasoCalendario& c = GetParam();
    EXPECT_EQ(FechaPrevista(Calendario(QString::fromUtf8(c.Unidad), c.Periodicidad, c.Inicio)), c.Esperada);
}

INSTANTIATE_TEST_SUITE_P(
    Unidades, PrevisionCalendario,
    ::testing::Values(TCasoCalendario{"Dias", 2.7, F(2026, 3, 10), F(2026, 3, 12)},
                      TCasoCalendario{"Dias", 30, F(2026, 3, 10, 9), F(2026, 4, 9, 9)}, // time kept
                      TCasoCalendario{"Semanas", 2.9, F(2026, 12, 24), F(2027, 1, 7)},
                      TCasoCalendario{"Meses", 1, F(2025, 1, 31), F(2025, 2, 28)},
                      TCasoCalendario{"Meses", 3, F(2026, 11, 30), F(2027, 2, 28)},
                      TCasoCalendario{"Años", 1, F(2024, 2, 29), F(2025, 2, 28)},
                      TCasoCalendario{"Años", 4, F(2024, 2, 29, 10), F(2028, 2, 29)}, // at midnight
                      // Below one unit, zero and negative periods still move one unit on.
                      TCasoCalendario{"Dias", 0.5, F(2026, 3, 10), F(2026, 3, 11)},
                      TCasoCalendario{"Semanas", 0, F(2026, 3, 10), F(2026, 3, 17)},
                      TCasoCalendario{"Meses", -2, F(2026, 3, 10), F(2026, 4, 10)},
                      TCasoCalendario{"Años", 0.2, F(2026, 3, 10), F(2027, 3, 10)}));

// Use "Horas": the last realisation at R hours on the start date, A hours
// today, 15 June 2026.
TDatosPrevision Uso(const QString& Unidad, double Periodicidad, double R, double A, const QDateTime& Inicio)
{
    TDatosPrevision d = Calendario(Unidad, Periodicidad, Inicio);
    d.PuntoUltimaRealizacion = R;
    d.UsoAcumulado = A;
    d.PrimeraFechaUso = F(2026, 1, 5);
    d.UltimaFechaUso = F(2026, 6, 15);
    return d;
}

TEST(CalculoMantenimiento, TheRateSinceTheLastRealisationIsCappedPerUnit)
{
    // 300 hours in 10 days: 30 a day, capped to 24; 500 / 24 = 20 days.
    const TDatosPrevision horas = Uso(QStringLiteral("Horas"), 500, 1000, 1300, F(2026, 6, 5));
    EXPECT_EQ(TasaDiariaUso(horas), 24);
    EXPECT_EQ(FechaPrevista(horas), F(2026, 6, 25));
    // 1,000 km in 5 days: 200 a day, capped to 100.
    const TDatosPrevision km = Uso(QStringLiteral("Km"), 1000, 2000, 3000, F(2026, 6, 10));
    EXPECT_EQ(TasaDiariaUso(km), 100);
    EXPECT_EQ(FechaPrevista(km), F(2026, 6, 20));
    // Pieces have no cap: 20,000 in 4 days.
    const TDatosPrevision piezas = Uso(QStringLiteral("Piezas"), 12000, 10000, 30000, F(2026, 6, 11));
    EXPECT_EQ(TasaDiariaUso(piezas), 5000);
    EXPECT_EQ(FechaPrevista(piezas), F(2026, 6, 13));
}

TEST(CalculoMantenimiento, ARateAboveThePeriodicityStillMovesOneDay)
{
    const TDatosPrevision d = Uso(QStringLiteral("Piezas"), 100, 10000, 30000, F(2026, 6, 11));
    EXPECT_EQ(FechaPrevista(d), F(2026, 6, 12));
}

TEST(CalculoMantenimiento, NoUseSinceTheLastRealisationGivesOneADay)
{
    const TDatosPrevision d = Uso(QStringLiteral("Horas"), 500.9, 1300, 1300, F(2026, 6, 5));
    EXPECT_EQ(TasaDiariaUso(d), 1);
    EXPECT_EQ(FechaPrevista(d), F(2026, 6, 5).addDays(500));
}

TEST(CalculoMantenimiento, WithoutRealisationTheAverageOverTheSpanOfUseCounts)
{
    // 1,610 hours over the 161 days from 5 January to 15 June: 10 a day.
    TDatosPrevision d = Uso(QStringLiteral("Horas"), 500, 0, 1610, F(2026, 1, 5));
    EXPECT_EQ(TasaDiariaUso(d), 10);
    EXPECT_EQ(FechaPrevista(d), F(2026, 2, 24));
    // First and last use on the same day: the division fails, the rate is 1.
    d.UltimaFechaUso = d.PrimeraFechaUso;
    EXPECT_EQ(TasaDiariaUso(d), 1);
    // Unknown dates of use: the span is one day.
    d.UltimaFechaUso = QDateTime();
    EXPECT_EQ(TasaDiariaUso(d), 24);
    // A start today after the last realisation: no days to divide by.
    d = Uso(QStringLiteral("Horas"), 500, 1000, 1610, F(2026, 6, 15));
    EXPECT_EQ(TasaDiariaUso(d), 10);
}

TEST(CalculoMantenimiento, ANegativeUsePeriodStillMovesOneDay)
{
    EXPECT_EQ(FechaPrevista(Uso(QStringLiteral("Km"), -50, 0, 100, F(2026, 6, 1))), F(2026, 6, 2));
}

TEST(CalculoMantenimiento, UnknownUnitsAndUnknownStartsHaveNoDate)
{
    EXPECT_FALSE(FechaPrevista(Calendario(QStringLiteral("Quincenas"), 2, F(2026, 3, 10))).isValid());
    EXPECT_FALSE(FechaPrevista(Calendario(QStringLiteral("dias"), 2, F(2026, 3, 10))).isValid()); // exact case
    EXPECT_FALSE(FechaPrevista(Calendario(QString(), 2, F(2026, 3, 10))).isValid());
    EXPECT_FALSE(FechaPrevista(Calendario(QStringLiteral("Dias"), 2, QDateTime())).isValid());
    EXPECT_FALSE(FechaPrevista(Uso(QStringLiteral("Horas"), 2, 0, 10, fw::FechaCero())).isValid());
}

TEST(CalculoMantenimiento, CalendarPointsCountFromTheFirstUse)
{
    const QDateTime primera = F(2026, 1, 5);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Dias"), F(2026, 6, 15, 12), primera, 2), 161.5);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Semanas"), F(2026, 6, 15), primera, 2), 23.0);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Meses"), F(2026, 6, 15), primera, 2), 5.37);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Años"), F(2026, 6, 15), primera, 2), 0.44);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Meses"), F(2026, 6, 15), primera, 0), 5.0);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Horas"), F(2026, 6, 15), primera, 2), 0.0);
    // Without a first use (no registration date, no use) nothing has
    // been counted yet: not the days since 30 December 1899.
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Dias"), F(1900, 1, 9), QDateTime(), 2), 0.0);
    EXPECT_DOUBLE_EQ(PuntoCalendario(QStringLiteral("Años"), F(2026, 12, 18), QDateTime(), 2), 0.0);
    // A clock change in between leaves whole days whole.
    EXPECT_DOUBLE_EQ(DiasEntre(F(2026, 3, 28), F(2026, 3, 30)), 2.0);
}

TEST(CalculoMantenimiento, EqualityIsOverdue)
{
    EXPECT_TRUE(EstaVencida(1500, 500, 1000));
    EXPECT_FALSE(EstaVencida(1499.99, 500, 1000));
    EXPECT_EQ(UnidadesPeriodicidad(), (QStringList{"Horas", "Dias", "Semanas", "Meses", "Años", "Km", "Piezas"}));
}

} // namespace
