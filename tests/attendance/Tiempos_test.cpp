// The working time between two moments: by the schedules of the operator's
// calendar or of a shared one (the scheduled part of each day, the days
// between by their shift's hours), and by the operator's entries and exits
// (a night stay counted once across midnight).
#include "tests/attendance/PresenciaFixture.h"

namespace {

class TiemposTest : public PresenciaTest {
protected:
    static QDate D(int Dia) { return QDate(2026, 6, Dia); }
    static double X(const QTime& Hora) { return TMDPresencia::FraccionDia(Hora); }
    void Fichaje(int Numero, int Dia, const QTime& Hora, const QString& Tipo, int Horario)
    {
        TFila f;
        f.Numero = Numero;
        f.Dia = F(2026, 6, Dia);
        f.Hora = Hora;
        f.Tipo = Tipo;
        Marcaje(f);
        Sql(QStringLiteral("UPDATE MARCAJE SET NumeroHorario = ? WHERE Numero = ?"), {Horario, Numero});
    }
};

TEST_F(TiemposTest, TheCalendarCountsTheScheduledPartOfEachDay)
{
    // Saturday 20 works schedule 2: the same periods with a break from
    // 14:00 to 14:30. Monday 22 has no schedule.
    Horario(2, QStringLiteral("Fijo"), QString(), H(8), H(13), H(15), H(19), 9, H(14), H(14, 30));
    Sql(QStringLiteral("UPDATE CALENDAR SET NumeroHorario = 2 WHERE Fecha = ?"), {F(2026, 6, 20)});
    const struct {
        int DiaInicio;
        QTime Inicio;
        int DiaFinal;
        QTime Final;
        const char* Ajuste;
        double Horas;
    } casos[] = {
        // Inside one period, across the gap between the two, outside both.
        {15, H(10), 15, H(12), "SI", 2},
        {15, H(12), 15, H(16), "SI", 2},
        {15, H(20), 15, H(21), "SI", 1},
        // Monday 15:00 to Wednesday 10:00: 4 + Tuesday's 9 + 2.
        {15, H(15), 17, H(10), "SI", 15},
        // An end before the start.
        {15, H(16), 15, H(12), "SI", 0},
        {16, H(8), 15, H(9), "SI", 0},
        // Not held to the schedule: the whole window less the break in it.
        {15, H(12), 15, H(16), "NO", 4},
        {20, H(12), 20, H(16), "NO", 3.5},
        // No schedule: the whole window.
        {22, H(10), 22, H(12), "SI", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.DiaInicio << " " << c.Inicio.toString().toStdString() << " " << c.DiaFinal
                                        << " " << c.Final.toString().toStdString() << " " << c.Ajuste);
        ParametrosPresencia(QStringLiteral("AjusteTiempoAHorario = ?"), {QString::fromUtf8(c.Ajuste)});
        EXPECT_DOUBLE_EQ(
            presencia->CalculaTiempoSegunCalendario(4, D(c.DiaInicio), X(c.Inicio), D(c.DiaFinal), X(c.Final)),
            c.Horas);
    }
    // A shared calendar counts alike.
    ParametrosPresencia(QStringLiteral("AjusteTiempoAHorario = 'SI'"));
    EXPECT_DOUBLE_EQ(presencia->CalculaTiempoCalendario(1, D(15), X(H(12)), D(15), X(H(16))), 2);
    EXPECT_DOUBLE_EQ(presencia->CalculaTiempoCalendario(1, D(15), X(H(15)), D(17), X(H(10))), 15);
    EXPECT_DOUBLE_EQ(presencia->CalculaTiempoCalendario(1, D(17), X(H(15)), D(15), X(H(10))), 0);
}

TEST_F(TiemposTest, TheClockingsCountEachStayOnceAndANightStayAcrossMidnight)
{
    ParametrosPresencia(QStringLiteral("ToleranciaHorarioEntrada = 0.1"));
    Horario(3, QStringLiteral("Fijo"), QStringLiteral("Nocturno"), H(22), H(6), QTime(0, 0), QTime(0, 0), 8);
    // Monday: two stays. Tuesday night to Wednesday morning. Thursday: an
    // entry four minutes late, within the tolerance.
    Fichaje(1, 15, H(8), QStringLiteral("Entrada"), 1);
    Fichaje(2, 15, H(13), QStringLiteral("Salida"), 1);
    Fichaje(3, 15, H(15), QStringLiteral("Entrada"), 1);
    Fichaje(4, 15, H(19), QStringLiteral("Salida"), 1);
    Fichaje(5, 16, H(22), QStringLiteral("Entrada"), 3);
    Fichaje(6, 17, H(6), QStringLiteral("Salida"), 3);
    Fichaje(7, 18, H(8, 4), QStringLiteral("Entrada"), 1);
    Fichaje(8, 18, H(13), QStringLiteral("Salida"), 1);
    const struct {
        int DiaInicio;
        QTime Inicio;
        int DiaFinal;
        QTime Final;
        double Horas;
    } casos[] = {
        {15, H(0), 15, H(23, 59), 9},
        // A stay open at the start counts from the start, one open at the
        // end up to the end.
        {15, H(10), 15, H(17), 5},
        // The night stay, once, however the window takes the days.
        {16, H(0), 17, H(23, 59), 8},
        {15, H(0), 18, H(23, 59), 22},
        {16, H(12), 17, H(12), 8},
        // Tolerance: the late entry counts from 08:00.
        {18, H(0), 18, H(23, 59), 5},
        // Nothing clocked: the window.
        {19, H(10), 19, H(12), 2},
        {17, H(12), 15, H(12), 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.DiaInicio << " " << c.Inicio.toString().toStdString() << " " << c.DiaFinal
                                        << " " << c.Final.toString().toStdString());
        EXPECT_DOUBLE_EQ(
            presencia->CalculaTiempoSegunMarcajes(4, D(c.DiaInicio), X(c.Inicio), D(c.DiaFinal), X(c.Final)), c.Horas);
    }
}

} // namespace
