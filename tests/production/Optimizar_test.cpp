// The stock optimisation of released orders: what is available of a
// sub-assembly is taken before making it, and the operations making it
// shrink by it.
#include "tests/production/ProduccionFixture.h"

#include "warehouse/TMDAlmacen.h"

namespace {

// A is made of S (1 a unit), S of P (2 a unit). Orders 700 (10 A) and 701
// (5 A) make S at two operations each. 4 S are available, and 100 P.
class OptimizarTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [orden, cantidad] : {std::pair{700, 10.0}, std::pair{701, 5.0}}) {
            Orden(orden, QStringLiteral("A"), cantidad);
            Operacion(orden, 10, QStringLiteral("S"), 10, cantidad);
            Operacion(orden, 20, QStringLiteral("S"), 20, cantidad);
            Operacion(orden, 30, QStringLiteral("A"), 10, cantidad);
            Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                               "Cantidad) VALUES (?, 10, 'A', 'S', 1), (?, 10, 'S', 'P', 2)"),
                {orden, orden});
        }
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":Disponible:");
        TMDAlmacen::MDAlmacenExt().Disponible = [this](const QString& Articulo, const QString& Regla) {
            Reglas << Regla;
            return Articulo == QLatin1String("S") ? 4.0 : Articulo == QLatin1String("P") ? 100.0 : 0.0;
        };
    }
    void TearDown() override
    {
        TMDAlmacen::MDAlmacenExt().Disponible = nullptr;
        TMDAlmacen::RutinasRedefinidas.clear();
        ProduccionTest::TearDown();
    }
    QStringList Reglas;
};

TEST_F(OptimizarTest, TheAvailableSubAssemblyIsTakenOnceAcrossTheOrders)
{
    mdp->OptimizarComponentesOF(QStringLiteral("700,701"), QString(), false);
    // S and P read once each, by the standard rule.
    EXPECT_EQ(Reglas, QStringList(2, QStringLiteral("Stock + Pte.Fabricar - Res.Fabricar")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOrden, NumeroSecuencia, Cantidad, CantidadReservada FROM OORDEN "
                                   "ORDER BY NumeroOrden, NumeroSecuencia")),
              QStringLiteral("700|10|6|4;700|20|6|4;700|30|10|0;701|10|5|0;701|20|5|0;701|30|5|0"));
}

TEST_F(OptimizarTest, AListStopsAtTheFirstItemThatIsNotAnOrder)
{
    mdp->OptimizarComponentesOF(QStringLiteral("701,x,700"), QStringLiteral("Stock"), false);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOrden, NumeroSecuencia, Cantidad FROM OORDEN WHERE "
                                   "CodigoComponente = 'S' ORDER BY NumeroOrden, NumeroSecuencia")),
              QStringLiteral("700|10|10;700|20|10;701|10|1;701|20|1"));
}

} // namespace
