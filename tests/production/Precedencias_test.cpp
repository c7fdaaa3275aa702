// The precedence conditions of a work-order operation, the use and the
// components of a route, and the discontinued routes below a route.
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 500 makes A: operations 10 (started, grade 2), 20 (grade 1), 30, 40
// and 50 of A, and the first operation of its sub-assembly S at 60.
class PrecedenciasTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Orden(500, QStringLiteral("A"), 10);
        const struct {
            int Secuencia;
            const char* Componente;
            int Operacion;
            const char* Pert;
        } operaciones[] = {{10, "A", 10, ""},     {20, "A", 20, "Ant:3"}, {30, "A", 30, "10:1,Ant:2,Sig:3"},
                           {40, "A", 40, "99:1"}, {50, "A", 50, "Ant:7"}, {60, "S", 10, "Ant:1"}};
        for (const auto& o : operaciones)
            Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                               "OperacionPERT) VALUES (500, ?, ?, ?, ?)"),
                {o.Secuencia, QString::fromUtf8(o.Componente), o.Operacion, QString::fromUtf8(o.Pert)});
        Parte({1, 500, 10, QStringLiteral("A"), 10, F(2026, 6, 1), 5, 0, 0, 0, 1, 0, 0, 0, 0, QStringLiteral("2")});
        Parte({2, 500, 20, QStringLiteral("A"), 20, F(2026, 6, 2), 1, 0, 0, 0, 1, 0, 0, 0, 0, QStringLiteral("1")});
    }
};

TEST_F(PrecedenciasTest, AnOperationWaitsForTheGradesItsConditionsName)
{
    const struct {
        int Secuencia;
        const char* Opciones;
        bool Correcta;
        QStringList Avisos;
    } casos[] = {
        {10, "", true, {}},
        {20, "", false, {"A:¡La operación Anterior debe estar previamente terminada!"}},
        // Operation 10 is started; the one before is not advanced; "Sig"
        // binds only finishing.
        {30, "", false, {"A:¡La operación Anterior debe estar previamente adelantada!"}},
        {40, "", false, {"A:¡La operación PERT no está correctamente definida"}},
        {50, "InformarOFSecuencia", false, {"A:500/50: ¡La operación PERT Anterior no está correctamente definida"}},
        // The first operation of a component waits for nothing before it.
        {60, "", true, {}},
        {99, "InformarOFSecuencia", false, {"A:500/99: ¡No existe la OF/Secuencia!"}},
    };
    for (const auto& c : casos) {
        Responder({});
        EXPECT_EQ(mdp->ValidacionPERTOK(500, c.Secuencia, QString::fromUtf8(c.Opciones)), c.Correcta) << c.Secuencia;
        EXPECT_EQ(Mostrados(), c.Avisos) << c.Secuencia;
    }
}

// A makes S (route RS) and S makes T; T's route is discontinued. C and D
// make each other.
TEST_F(PrecedenciasTest, RoutesUsedWithComponentsAndDiscontinued)
{
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES "
                       "('A', '', '', 'En Vigor'), ('S', 'VS', 'RS', 'En Vigor'), ('T', '', '', 'Discontinuada'), "
                       "('C', '', '', 'En Vigor'), ('D', '', '', 'En Vigor'), ('B', '', '', 'En Vigor')"));
    Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                       "CodigoRutaComponente, Cantidad, Tipo) VALUES ('A', '', 10, 'S', 'RS', 1, 'Conjunto'), "
                       "('S', 'RS', 10, 'T', '', 1, 'Conjunto'), ('C', '', 10, 'D', '', 1, 'Conjunto'), "
                       "('D', '', 10, 'C', '', 1, 'Conjunto'), ('B', '', 10, 'T', '', 1, 'Pieza')"));
    EXPECT_TRUE(mdp->TieneExplosion(QStringLiteral("A"), QString()));
    EXPECT_FALSE(mdp->TieneExplosion(QStringLiteral("T"), QString()));
    EXPECT_TRUE(mdp->TieneImplosion(QStringLiteral("S"), QString()));
    EXPECT_FALSE(mdp->TieneImplosion(QStringLiteral("A"), QString()));

    EXPECT_TRUE(mdp->ExistenDiscontinuidadesEnRuta(QStringLiteral("A"), QString()));
    EXPECT_TRUE(mdp->ExistenDiscontinuidadesEnRuta(QStringLiteral("T"), QString()));
    // A discontinued part is not a route made below it.
    EXPECT_FALSE(mdp->ExistenDiscontinuidadesEnRuta(QStringLiteral("B"), QString()));
    EXPECT_FALSE(mdp->ExistenDiscontinuidadesEnRuta(QStringLiteral("X"), QString()));
    // Routes that contain each other end the walk.
    EXPECT_FALSE(mdp->ExistenDiscontinuidadesEnRuta(QStringLiteral("C"), QString()));
}

} // namespace
