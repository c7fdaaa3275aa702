// Standard times and activities: a standard operation's time at its highest
// activity and its share of the planned time, a time at another activity
// and the activity of a process centre.
#include "tests/production/ProduccionFixture.h"

namespace {

// Standard activity 100. R is a rate of 20 pieces an hour, top activity
// 125; T 0.5 hours a piece, top activity 125, planned 0.5; Z has no top
// activity.
class TiemposTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, ActividadStandard) VALUES (1, 100)"));
        Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, UnidadTiempo, TiempoBase, ActividadMaxima, "
                           "TiempoEjecucionPrev) VALUES ('R', 'Rate', 'P/Hora', 20, 125, 0), "
                           "('T', 'Tiempo', 'Horas', 0.5, 125, 0.5), ('Z', 'Nada', 'Horas', 0.5, 0, 1)"));
    }
};

TEST_F(TiemposTest, TheTimeAtTheHighestActivityAndItsShareOfThePlannedTime)
{
    const struct {
        const char* Operacion;
        double Maximo;
        double Costo;
    } casos[] = {
        {"R", 25, 0}, // 20 × 125 / 100; no planned time
        {"T", 0.4, 80}, // 0.5 × 100 / 125, 0.4 of 0.5
        {"Z", 0, 0}, // a division by 0 gives 0
        {"X", 0, 0}, // no such operation
    };
    for (const auto& c : casos) {
        const QString op = QString::fromUtf8(c.Operacion);
        EXPECT_DOUBLE_EQ(mdp->TiempoMaximoOperacion(op), c.Maximo) << c.Operacion;
        EXPECT_DOUBLE_EQ(mdp->ActividadMaximaCosto(op), c.Costo) << c.Operacion;
    }
}

TEST_F(TiemposTest, ARedefinedTimeAnswersItsHook)
{
    TMDProduccion::RutinasRedefinidas = QStringLiteral(":TiempoMaximoOperacion:");
    EXPECT_DOUBLE_EQ(mdp->TiempoMaximoOperacion(QStringLiteral("R")), 0);
    TMDProduccion::MDProduccionExt().TiempoMaximoOperacion = [](const QString& Codigo) {
        return Codigo == QLatin1String("R") ? 7.5 : 1.0;
    };
    EXPECT_DOUBLE_EQ(mdp->TiempoMaximoOperacion(QStringLiteral("R")), 7.5);
    TMDProduccion::MDProduccionExt().TiempoMaximoOperacion = nullptr;
    TMDProduccion::RutinasRedefinidas.clear();
    EXPECT_DOUBLE_EQ(mdp->TiempoMaximoOperacion(QStringLiteral("R")), 25);
}

TEST_F(TiemposTest, ATimeAtAnotherActivity)
{
    EXPECT_DOUBLE_EQ(mdp->GetTiempoSegunActividad(2, 0), 2);
    EXPECT_DOUBLE_EQ(mdp->GetTiempoSegunActividad(2, 125), 1.6);
    EXPECT_DOUBLE_EQ(mdp->GetTiempoSegunActividad(1, 30), 3.3333);
}

// Centre C1 works at 90 and on the 16th at 80 by its calendar; C0 has no
// activity of its own.
TEST_F(TiemposTest, TheActivityOfACentreByItsRule)
{
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, Actividad) VALUES ('C1', 'Corte', 90), "
                       "('C0', 'Pulido', 0)"));
    Sql(QStringLiteral("INSERT INTO CALENPRO (CodigoProceso, CodigoCalendario, Fecha, NumeroHorario, Actividad) "
                       "VALUES ('C1', 2, ?, 7, 80)"),
        {F(2026, 6, 16)});
    const struct {
        const char* Proceso;
        const char* Regla;
        QDateTime Fecha;
        double Actividad;
    } casos[] = {
        {"C1", "S/Calendario", QDateTime(QDate(2026, 6, 16), QTime(10, 30)), 80},
        {"C1", "S/Calendario", F(2026, 6, 17), 100},
        {"C1", "S/Calendario", QDateTime(), 100},
        {"C1", "S/Centro", {}, 90},
        {"C0", "S/Centro", {}, 100},
        {"C9", "S/Centro", {}, 100},
        {"C1", "95", {}, 95},
        {"C1", "rápido", {}, 100},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(mdp->GetActividadCentro(QString::fromUtf8(c.Proceso), QString::fromUtf8(c.Regla), c.Fecha),
                         c.Actividad)
            << c.Proceso << c.Regla;
}

} // namespace
