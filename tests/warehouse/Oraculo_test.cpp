// Random inserts, changes and deletes over every dimension match the
// recomputation of each article from its first movement; a row written by
// hand is found.
#include "tests/warehouse/AlmacenFixture.h"

#include <QRandomGenerator>

namespace {

// Drives the movement engine with a long random mix of operations on one article and checks the
// stored running values against a full recomputation. The same mix runs under three settings, from
// no dimension controlled to warehouse, lot, version and location together. The list of live
// movement numbers links the steps: inserts add to it, changes replace an entry and deletes take
// one out.
class OraculoTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Articulo(QStringLiteral("R1"));
    }
};

TEST_F(OraculoTest, RandomInsertsChangesAndDeletesMatchTheRecomputation)
{
    const char* const ajustes[] = {
        "ControlAlmacenes = 'NO', ControlNumeroLote = 'NO', ControlVersion = 'NO', ControlUbicaciones = 'NO'",
        "ControlAlmacenes = 'SI', ControlNumeroLote = 'NO', ControlVersion = 'NO', ControlUbicaciones = 'NO'",
        "ControlAlmacenes = 'SI', ControlNumeroLote = 'SI', ControlVersion = 'SI', ControlUbicaciones = 'SI'",
    };
    const QStringList tipos = TMDAlmacen::CodigosTipoMovimiento();
    // The fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    QRandomGenerator azar(20261215);
    for (const char* ajuste : ajustes) {
        Sql(QStringLiteral("DELETE FROM MOVIMTO"));
        Parametros(QLatin1String(ajuste));
        QList<int> numeros;
        for (int paso = 0; paso < 70; ++paso) {
            const int operacion = azar.bounded(10);
            TDatosMovimiento d;
            d.CodigoArticulo = QStringLiteral("R1");
            // Every type but the inventory, which comes less often.
            d.TipoMovimiento = azar.bounded(8) == 0 ? QStringLiteral("I") : tipos.at(azar.bounded(tipos.size()));
            // The ranges are narrow on purpose: 6 days, 3 hours and 3 seconds give 54 moments for
            // 70 steps, so movements often share one and their order within it is tested too.
            d.Fecha = QDate(2026, 6, 1).addDays(azar.bounded(6));
            d.Hora = QTime(8 + azar.bounded(3), 0, azar.bounded(3));
            d.CodigoAlmacen = QStringLiteral("W%1").arg(azar.bounded(3));
            d.NumeroLote = QStringLiteral("L%1").arg(azar.bounded(3));
            d.Version = QStringLiteral("V%1").arg(azar.bounded(2));
            d.Ubicacion = QStringLiteral("U%1").arg(azar.bounded(2));
            d.Cantidad = 1 + azar.bounded(20);
            d.Precio = 1 + azar.bounded(50) / 4.0;
            d.Importe = d.Cantidad * d.Precio;
            QString error;
            // Of ten draws, 0 to 5 insert, 6 and 7 change, 8 and 9 delete. With no movement left,
            // the step inserts whatever was drawn.
            if (operacion < 6 || numeros.isEmpty()) {
                int n = 0;
                ASSERT_TRUE(md->InsertarMovimiento(d, n, error)) << error.toStdString();
                numeros << n;
            } else if (operacion < 8) {
                const int i = azar.bounded(numeros.size());
                int nuevo = 0;
                // Half of the changes keep the moment and place: in place.
                if (azar.bounded(2) == 0) {
                    // The stored row is read back and only its quantity and amount are replaced,
                    // so date, time and dimensions stay as they were.
                    TDatosMovimiento antes;
                    QString m;
                    TMovimientosAlmacen motor(C(), 2);
                    ASSERT_TRUE(motor.LeerFila(numeros.at(i), antes, m));
                    antes.Cantidad = d.Cantidad;
                    antes.Importe = d.Importe;
                    d = antes;
                }
                ASSERT_TRUE(md->ModificarMovimiento(numeros.at(i), d, nuevo, error)) << error.toStdString();
                // A change may give the movement another number, and later steps must use that
                // one.
                numeros[i] = nuevo;
            } else {
                ASSERT_TRUE(md->EliminarMovimiento(numeros.takeAt(azar.bounded(numeros.size())), error))
                    << error.toStdString();
            }
        }
        EXPECT_EQ(Diferencias("R1"), QString()) << ajuste;
    }
    // A row changed by hand is told.
    Sql(QStringLiteral("UPDATE MOVIMTO SET StockArticulo = StockArticulo + 1 WHERE Numero = (SELECT MAX(Numero) FROM "
                       "MOVIMTO)"));
    // This shows that the comparison can fail, so the empty results above mean something.
    EXPECT_TRUE(Diferencias("R1").contains(QStringLiteral("StockArticulo")));
}

} // namespace
