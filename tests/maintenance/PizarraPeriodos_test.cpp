// The periods of the maintenance board: where it starts (week 53), how its
// columns are titled across a year end, in which column a date falls, how
// a cell keeps its marks within 100 characters, and the period line of
// the cell detail.
#include "maintenance/PizarraPeriodos.h"

#include <gtest/gtest.h>

#include "tests/fixtures/QtPrint.h"

using namespace pizarra;

namespace {

QDateTime D(int Anio, int Mes, int Dia)
{
    return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0));
}

QStringList Titulos(const QDateTime& Desde, TTipoPeriodo Tipo)
{
    QStringList r;
    for (const TColumnaPeriodo& c : ColumnasPeriodos(Desde, Tipo))
        r << c.Titulo;
    return r;
}

TEST(PizarraPeriodosTest, AFromDateInWeek53MovesForwardOnlyFromTheFirstDaysOfJanuary)
{
    const struct {
        QDateTime Desde;
        TTipoPeriodo Tipo;
        QDateTime Esperada;
    } casos[] = {
        // 1 January 2021, a Friday of week 53 of 2020: to the Monday of week 1.
        {D(2021, 1, 1), TTipoPeriodo::Semanas, D(2021, 1, 4)},
        {D(2010, 1, 3), TTipoPeriodo::Semanas, D(2010, 1, 4)},
        // Late December in week 53 is its own year's last week: it stays,
        // never a year back (29 December 2025).
        {D(2026, 12, 28), TTipoPeriodo::Semanas, D(2026, 12, 28)},
        {D(2020, 12, 31), TTipoPeriodo::Semanas, D(2020, 12, 31)},
        // Other weeks, and any date by days, stay.
        {D(2026, 6, 17), TTipoPeriodo::Semanas, D(2026, 6, 17)},
        {D(2021, 1, 1), TTipoPeriodo::Dias, D(2021, 1, 1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Desde.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DesdeFechaAjustada(c.Desde, c.Tipo), c.Esperada);
    }
}

TEST(PizarraPeriodosTest, WeekColumnsFollowTheIsoWeeksAcrossTheYearEnd)
{
    const struct {
        QDateTime Desde;
        QStringList Primeros;
    } casos[] = {
        {D(2021, 1, 4), {"S.1 (Ene 21)", "S.2 (Ene 21)"}},
        {D(2024, 1, 29), {"S.5 (Feb 24)", "S.6 (Feb 24)"}},
        // Week 50 of 2025, a year of 52 weeks.
        {D(2025, 12, 8), {"S.50 (Dic 25)", "S.51 (Dic 25)", "S.52 (Dic 25)", "S.1 (Ene 26)", "S.2 (Ene 26)"}},
        // 2026 has 53 weeks.
        {D(2026, 12, 21), {"S.52 (Dic 26)", "S.53 (Dic 26)", "S.1 (Ene 27)"}},
        // 29 December 2025 is week 1 of 2026: titled after 2026.
        {D(2025, 12, 29), {"S.1 (Ene 26)", "S.2 (Ene 26)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Desde.toString(Qt::ISODate).toStdString());
        const QStringList t = Titulos(c.Desde, TTipoPeriodo::Semanas);
        ASSERT_EQ(t.size(), kPeriodos);
        EXPECT_EQ(t.mid(0, c.Primeros.size()), c.Primeros);
    }
    const QList<TColumnaPeriodo> c = ColumnasPeriodos(D(2025, 12, 8), TTipoPeriodo::Semanas);
    EXPECT_EQ(c.at(3).Semana, 1);
    EXPECT_EQ(c.at(3).Ejercicio, 2026);
    EXPECT_EQ(c.last().Titulo, "S.50 (Dic 26)");
}

TEST(PizarraPeriodosTest, DayColumnsRunFromTheFromDate)
{
    const QStringList t = Titulos(D(2024, 2, 1), TTipoPeriodo::Dias);
    ASSERT_EQ(t.size(), kPeriodos);
    EXPECT_EQ(t.first(), "01/02/2024");
    EXPECT_EQ(t.at(28), "29/02/2024");
    EXPECT_EQ(t.last(), "24/03/2024");
    EXPECT_EQ(AbreviaturaMes(8), "Ago");
    EXPECT_EQ(AbreviaturaMes(13), "");
}

// By weeks a column holds the Monday to Sunday of the ISO week it is
// titled after, whatever weekday the from-date is: a due date on the
// Monday after a Saturday from-date is in the next column, not in the
// from-date's own.
TEST(PizarraPeriodosTest, ADateFallsInItsDayOrInTheIsoWeekItsColumnIsTitledAfter)
{
    // From Wednesday 17 June 2026 (week 25, Monday 15 June) to 17 June 2027.
    const QDateTime desde = D(2026, 6, 17);
    const QDateTime hasta = D(2027, 6, 17);
    const struct {
        QDateTime Fecha;
        int Semanas;
        int Dias;
    } casos[] = {
        {D(2026, 6, 16), 0, 0},   {D(1990, 1, 1), 0, 0},    {QDateTime(QDate(2026, 6, 17), QTime(18, 30)), 1, 1},
        {D(2026, 6, 21), 1, 5},   {D(2026, 6, 22), 2, 6},   {D(2026, 6, 24), 2, 8},
        {D(2026, 8, 8), 8, 53},   {D(2027, 6, 10), 52, 53}, {D(2027, 6, 13), 52, 53},
        {D(2027, 6, 14), 53, 53}, {D(2027, 6, 17), 53, 53}, {D(2027, 6, 18), 53, 53},
        {D(2030, 1, 1), 53, 53},
    };
    const QList<TColumnaPeriodo> columnas = ColumnasPeriodos(desde, TTipoPeriodo::Semanas);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(PeriodoFecha(c.Fecha, desde, hasta, TTipoPeriodo::Semanas), c.Semanas);
        EXPECT_EQ(PeriodoFecha(c.Fecha, desde, hasta, TTipoPeriodo::Dias), c.Dias);
        if (c.Semanas >= 1 && c.Semanas < kPeriodos)
            EXPECT_EQ(columnas.at(c.Semanas - 1).Semana, c.Fecha.date().weekNumber());
    }
    // A Saturday from-date: the Monday 30 days later is in week 3's column.
    const QDateTime sabado = D(2026, 12, 19);
    const int columna = PeriodoFecha(D(2027, 1, 18), sabado, D(2027, 12, 19), TTipoPeriodo::Semanas);
    EXPECT_EQ(ColumnasPeriodos(sabado, TTipoPeriodo::Semanas).at(columna - 1).Titulo, "S.3 (Ene 27)");
    EXPECT_TRUE(DentroDePeriodos(D(2027, 12, 19), sabado, TTipoPeriodo::Semanas));
    EXPECT_FALSE(DentroDePeriodos(D(2027, 12, 20), sabado, TTipoPeriodo::Semanas));
}

TEST(PizarraPeriodosTest, ACellKeepsWholeMarksAndEndsWithAMarkerWhenFull)
{
    TCeldaPizarra celda;
    EXPECT_TRUE(celda.Vacia());
    celda.Agregar(kMarcaAveria, 12);
    celda.Agregar(kMarcaParte, 40);
    EXPECT_EQ(celda.Texto(), "A:12;R:40");
    EXPECT_FALSE(celda.Llena());

    // Twenty marks of four characters take 99: they fit, without marker.
    TCeldaPizarra justa;
    for (int i = 0; i < 20; ++i)
        justa.Agregar(kMarcaPrevista, 12);
    EXPECT_EQ(justa.Texto().size(), 99);
    EXPECT_FALSE(justa.Llena());

    // One more does not: the cell ends with the marker and keeps whole
    // marks only, as many as leave it room.
    justa.Agregar(kMarcaPrevista, 12);
    justa.Agregar(kMarcaPrevista, 1);
    EXPECT_TRUE(justa.Llena());
    const QString texto = justa.Texto();
    EXPECT_LE(texto.size(), kLongitudCelda);
    EXPECT_TRUE(texto.endsWith(";...")) << texto.toStdString();
    const QList<TMarcaCelda> marcas = MarcasCelda(texto);
    ASSERT_EQ(marcas.size(), 20);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(marcas.at(i).Letra, "P");
        EXPECT_EQ(marcas.at(i).Numero, "12");
    }
    EXPECT_EQ(marcas.last().Letra, "...");

    // A first mark that cannot fit leaves the marker alone.
    TCeldaPizarra enorme;
    enorme.Agregar(QString(99, u'X'), 123);
    EXPECT_EQ(enorme.Texto(), "...");
}

TEST(PizarraPeriodosTest, TheMarksOfACellAreReadUpToTheFirstEmptyPiece)
{
    const QList<TMarcaCelda> m = MarcasCelda("A:12;R:40;;P:3");
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m.at(0).Letra, "A");
    EXPECT_EQ(m.at(0).Numero, "12");
    EXPECT_EQ(m.at(1).Letra, "R");
    EXPECT_EQ(m.at(1).Numero, "40");
    EXPECT_TRUE(MarcasCelda("").isEmpty());
}

TEST(PizarraPeriodosTest, ThePeriodLineNamesTheColumnsSpan)
{
    const QDateTime desde = D(2024, 1, 29);
    const QList<TColumnaPeriodo> semanas = ColumnasPeriodos(desde, TTipoPeriodo::Semanas);
    EXPECT_EQ(LineaPeriodoDetalle(0, desde, TTipoPeriodo::Semanas, semanas), "Anterior al.......: 29/01/2024");
    EXPECT_EQ(LineaPeriodoDetalle(1, desde, TTipoPeriodo::Semanas, semanas),
              "Semana 5..........: del 29/01/2024 al 04/02/2024");
    EXPECT_EQ(LineaPeriodoDetalle(6, desde, TTipoPeriodo::Semanas, semanas),
              "Semana 10.........: del 04/03/2024 al 10/03/2024");
    // Past the year end the week is one of the next year.
    EXPECT_EQ(LineaPeriodoDetalle(50, desde, TTipoPeriodo::Semanas, semanas),
              "Semana 2..........: del 06/01/2025 al 12/01/2025");
    const QList<TColumnaPeriodo> dias = ColumnasPeriodos(desde, TTipoPeriodo::Dias);
    EXPECT_EQ(LineaPeriodoDetalle(5, desde, TTipoPeriodo::Dias, dias), "Día...............: 02/02/2024");
}

} // namespace
