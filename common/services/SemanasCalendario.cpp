/*
 * Turns dates into week numbers through QDate's ISO rules, and weeks back into dates by counting
 * days from the Monday of week 1.
 */
#include "common/services/SemanasCalendario.h"

#include "platform/format/Regional.h"

namespace semanasCalendario {

QDate FechaDeSemanas(const QDateTime& Fecha)
{
    // A null QDate would answer 0 for both weekday and week number.
    return fw::EsFechaVacia(Fecha) ? fw::FechaCero().date() : Fecha.date();
}

// The Monday of week 1 of a week-numbering year: the Monday of the week
// that holds 4 January.
QDate LunesSemanaUno(int Ejercicio)
{
    const QDate cuatroEnero(Ejercicio, 1, 4);
    // For 2024, 4 January is a Thursday (4), so 1 - 4 steps back three days to Monday 1 January.
    return cuatroEnero.addDays(1 - cuatroEnero.dayOfWeek());
}

} // namespace semanasCalendario

using namespace semanasCalendario;

int DiaSemana(const QDateTime& Fecha)
{
    return FechaDeSemanas(Fecha).dayOfWeek();
}

int Semana(const QDateTime& Fecha)
{
    return FechaDeSemanas(Fecha).weekNumber();
}

int UltimaSemanaEjercicio(int ElEjercicio)
{
    const int diaUnoEnero = QDate(ElEjercicio, 1, 1).dayOfWeek();
    const bool jueves = diaUnoEnero == Qt::Thursday;
    // 2020 began on a Wednesday; its leap day makes 31 December a Thursday, hence 53 weeks.
    const bool miercolesBisiesto = diaUnoEnero == Qt::Wednesday && QDate::isLeapYear(ElEjercicio);
    return jueves || miercolesBisiesto ? 53 : 52;
}

QDateTime FechaSemana(int Ejercicio, int Semana, int DiaDeSemana)
{
    if (Ejercicio < 1 || Ejercicio > 9999)
        return QDateTime();
    // Multiplied in 64 bits so a large Semana cannot overflow; week 2, weekday 3 gives 7 + 2 = 9
    // days.
    const qint64 dias = qint64(Semana - 1) * 7 + (DiaDeSemana - 1);
    return QDateTime(LunesSemanaUno(Ejercicio).addDays(dias), QTime(0, 0));
}

void EjercicioYSemana(int& ElEjercicio, int& Semana, const QDateTime& Fecha)
{
    int anio = 0;
    // The year may differ from the date's own: 1 January 2021 gives week 53 of 2020.
    Semana = FechaDeSemanas(Fecha).weekNumber(&anio);
    ElEjercicio = anio;
}
