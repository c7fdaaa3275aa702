// Calendar weeks by the ISO week date, at the turns of the years where
// weeks belong to the neighbouring year and in the years of 53 weeks.
#include "common/services/SemanasCalendario.h"

#include "platform/format/Regional.h"

#include <gtest/gtest.h>

namespace {

QDateTime F(int Anio, int Mes, int Dia, int Hora = 0)
{
    return QDateTime(QDate(Anio, Mes, Dia), QTime(Hora, 0));
}

struct TCasoSemana {
    QDate Fecha;
    int Dia;
    int Semana;
    int Ejercicio;
};

class SemanasDeFechas : public ::testing::TestWithParam<TCasoSemana> { };

TEST_P(SemanasDeFechas, WeekdayWeekAndWeekYearOfTheDate)
{
    const TCasoSemana& c = GetParam();
    const QDateTime fecha(c.Fecha, QTime(17, 45)); // the time of day plays no part
    EXPECT_EQ(DiaSemana(fecha), c.Dia);
    EXPECT_EQ(Semana(fecha), c.Semana);
    int ejercicio = 0, semana = 0;
    EjercicioYSemana(ejercicio, semana, fecha);
    EXPECT_EQ(ejercicio, c.Ejercicio);
    EXPECT_EQ(semana, c.Semana);
}

INSTANTIATE_TEST_SUITE_P(
    CambiosDeAnio, SemanasDeFechas,
    ::testing::Values(TCasoSemana{QDate(2021, 1, 1), 5, 53, 2020}, // a Friday in week 53 of 2020
                      TCasoSemana{QDate(2024, 12, 31), 2, 1, 2025}, // a Tuesday in week 1 of 2025
                      TCasoSemana{QDate(2026, 1, 5), 1, 2, 2026}, // the Monday of week 2
                      TCasoSemana{QDate(2010, 1, 3), 7, 53, 2009}, // a Sunday in week 53 of 2009
                      TCasoSemana{QDate(2025, 12, 29), 1, 1, 2026}, // week 1 starts in December
                      TCasoSemana{QDate(2026, 12, 31), 4, 53, 2026}, // a 53-week year ends on Thursday
                      TCasoSemana{QDate(2027, 1, 3), 7, 53, 2026}, TCasoSemana{QDate(2027, 1, 4), 1, 1, 2027},
                      TCasoSemana{QDate(2023, 1, 1), 7, 52, 2022}, // 52 weeks: 1 January in week 52
                      TCasoSemana{QDate(2024, 2, 29), 4, 9, 2024}));

TEST(SemanasCalendario, YearsOf53WeeksStartOnThursdayOrOnWednesdayInALeapYear)
{
    EXPECT_EQ(UltimaSemanaEjercicio(2015), 53); // Thursday
    EXPECT_EQ(UltimaSemanaEjercicio(2020), 53); // Wednesday, leap year
    EXPECT_EQ(UltimaSemanaEjercicio(2021), 52);
    EXPECT_EQ(UltimaSemanaEjercicio(2026), 53);
    EXPECT_EQ(UltimaSemanaEjercicio(2014), 52); // Wednesday, not a leap year
    EXPECT_EQ(UltimaSemanaEjercicio(2032), 53); // Thursday, leap year
    // The count agrees with the week of 28 December, which is always in
    // the last week of its year.
    for (int anio = 1990; anio <= 2060; ++anio)
        EXPECT_EQ(UltimaSemanaEjercicio(anio), Semana(F(anio, 12, 28))) << anio;
}

TEST(SemanasCalendario, DateOfAWeekdayOfAWeek)
{
    EXPECT_EQ(FechaSemana(2026, 1, 1), F(2025, 12, 29));
    EXPECT_EQ(FechaSemana(2021, 1, 1), F(2021, 1, 4));
    EXPECT_EQ(FechaSemana(2020, 53, 7), F(2021, 1, 3));
    EXPECT_EQ(FechaSemana(2026, 53, 5), F(2027, 1, 1));
    EXPECT_EQ(FechaSemana(2024, 9, 4), F(2024, 2, 29));
    // Past the last week the count runs on into the next year's week 1.
    EXPECT_EQ(FechaSemana(2025, 53, 1), FechaSemana(2026, 1, 1));
    EXPECT_EQ(FechaSemana(2026, 0, 1), FechaSemana(2025, 52, 1));
    EXPECT_FALSE(FechaSemana(0, 1, 1).isValid());
    EXPECT_FALSE(FechaSemana(10000, 1, 1).isValid());
}

TEST(SemanasCalendario, EveryDayGoesBackToItselfThroughItsWeek)
{
    for (QDate d(2019, 12, 20); d <= QDate(2021, 1, 15); d = d.addDays(1)) {
        int ejercicio = 0, semana = 0;
        EjercicioYSemana(ejercicio, semana, QDateTime(d, QTime(8, 0)));
        ASSERT_GE(semana, 1);
        ASSERT_LE(semana, UltimaSemanaEjercicio(ejercicio));
        ASSERT_EQ(FechaSemana(ejercicio, semana, DiaSemana(QDateTime(d, QTime()))), QDateTime(d, QTime(0, 0)))
            << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(SemanasCalendario, TheEmptyDateIsTheLastSaturdayOf1899)
{
    EXPECT_EQ(DiaSemana(QDateTime()), 6);
    EXPECT_EQ(DiaSemana(fw::FechaCero()), 6);
    EXPECT_EQ(Semana(QDateTime()), 52);
}

} // namespace
