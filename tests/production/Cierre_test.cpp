// Closing a work order (finishing reports, closed rows, direct costs into
// stock), reopening it, and changing the quantity it was released for.
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 800 makes 100 P (operations 10 and 20, the second for 200) from a
// sub-assembly S (operation 10 at sequence 5); 4 + 6 of direct costs.
class CierreTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                  QStringLiteral("NO"));
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, PrecioStandard) VALUES ('P', 'P', 1)"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Fecha, Situacion, CodigoCliente, "
                           "CodigoAlmacen, CostoDirecto1, CostoDirecto2) VALUES (800, 'P', 100, ?, 'Abierta', 3, "
                           "'SAL', 4, 6)"),
            {F(2026, 6, 1)});
        Operacion(800, 5, QStringLiteral("S"), 10);
        Operacion(800, 10, QStringLiteral("P"), 10);
        Operacion(800, 20, QStringLiteral("P"), 20, 200);
        Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                           "Cantidad, Tipo, SituacionOrden) VALUES (800, 10, 'P', 'S', 1, 'Conjunto', 'Abierta')"));
    }
    QString Situacion()
    {
        return Filas(QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = 800")) + u'/'
               + Filas(QStringLiteral("SELECT SituacionOrden FROM OORDEN ORDER BY NumeroSecuencia")) + u'/'
               + Filas(QStringLiteral("SELECT SituacionOrden FROM CORDEN"));
    }
};

TEST_F(CierreTest, ClosingFinishesTheOperationsAndPostsTheDirectCosts)
{
    // An unfinished last operation asks first; "NO" leaves it open.
    Responder({QStringLiteral("NO")});
    EXPECT_TRUE(mdp->CerrarOrden(800, 4, F(2026, 6, 20), QString()));
    EXPECT_EQ(Mostrados(),
              QStringList{QStringLiteral(
                  "C:¡La última operación no está terminada!. ¿Desea cerrar la Orden en cualquier caso?")});
    EXPECT_EQ(Situacion(), QStringLiteral("Abierta/Abierta;Abierta;Abierta/Abierta"));

    // The last operation finished at standard: 200 P received on 10 June.
    ASSERT_TRUE(mdp->GenerarPartePorDefecto(4, 800, 20, F(2026, 6, 10), QTime(8, 0), F(2026, 6, 10), QTime(9, 0),
                                            QStringLiteral("Finalizar Operacion con Datos Standard")));
    Responder({});
    EXPECT_TRUE(mdp->CerrarOrden(800, 4, F(2026, 6, 20), QStringLiteral("Imputar Costes Directos")));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Situacion(), QStringLiteral("Cerrada/Cerrada;Cerrada;Cerrada/Cerrada"));
    // The sub-assembly's operation first; the finished one gets none.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, GradoAvance, CantidadTerminada FROM PARTE "
                                   "ORDER BY NumeroParte")),
              QStringLiteral("20|3|200;5|3|0;10|3|0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Fecha FROM PARTE WHERE NumeroSecuencia = 5")).left(10),
              QStringLiteral("2026-06-20"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Hora, Cantidad, Importe, CodigoCuenta, LineaDocumento FROM MOVIMTO "
                                   "WHERE TipoMovimiento = 'EOF' ORDER BY Numero"))
                  .remove(QStringLiteral(".000")),
              QStringLiteral("08:00:00|200|0|3|20;08:00:01|0|10|3|0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT FechaFinal FROM ORDEN")).left(10), QStringLiteral("2026-06-20"));

    // Closed already: nothing more.
    EXPECT_TRUE(mdp->CerrarOrden(800, 4, F(2026, 6, 21), QStringLiteral("Imputar Costes Directos")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("3"));

    // Reopened: open again, the direct costs gone, the receipt kept.
    mdp->ReabrirOrden(800);
    EXPECT_EQ(Situacion(), QStringLiteral("Abierta/Abierta;Abierta;Abierta/Abierta"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad, LineaDocumento FROM MOVIMTO WHERE TipoMovimiento = 'EOF'")),
              QStringLiteral("200|20"));
}

TEST_F(CierreTest, TheReleasedQuantityScalesTheOperations)
{
    EXPECT_FALSE(mdp->ModificarCantidadLanzada(800, 0));
    EXPECT_FALSE(mdp->ModificarCantidadLanzada(801, 10));
    EXPECT_TRUE(mdp->ModificarCantidadLanzada(800, 150));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad FROM ORDEN")), QStringLiteral("150"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad FROM OORDEN ORDER BY NumeroSecuencia")),
              QStringLiteral("150;150;300"));
}

} // namespace
