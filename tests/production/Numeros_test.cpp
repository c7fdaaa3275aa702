// A work order's numbers (plain and by series), the serial range of a new
// order, the order's warehouse, and the transfers of inspected material out
// of the quality warehouse.
#include "tests/production/ProduccionFixture.h"

namespace {

TEST_F(ProduccionTest, OrderNumbersPlainAndBySeries)
{
    // The test's own parameters in place of the defaults.
    Sql(QStringLiteral("DELETE FROM PARAPROD"));
    Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, Series) VALUES (1, 'NO')"));
    Sql(QStringLiteral(
        "INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (12, 'Doce', 6), (3, 'Tres', 2)"));
    EXPECT_EQ(mdp->SiguienteNumeroOF(), 1);
    EXPECT_EQ(mdp->NuevoNumeroOF(12), 1);
    Sql(QStringLiteral("UPDATE PARAPROD SET Series = 'SI'"));
    EXPECT_EQ(mdp->NuevoNumeroOF(12), 120001);
    // Digits out of 4 to 9 count as 9.
    EXPECT_EQ(mdp->NuevoNumeroOF(3), 300000001);
    EXPECT_EQ(mdp->NuevoNumeroOF(99), -1);
    Orden(120005, QStringLiteral("A"), 1);
    Orden(130000, QStringLiteral("A"), 1);
    EXPECT_EQ(mdp->NuevoNumeroOF(12), 120006);
    EXPECT_EQ(mdp->SiguienteNumeroOF(), 130001);
    // "si" is not "SI".
    Sql(QStringLiteral("UPDATE PARAPROD SET Series = 'si'"));
    EXPECT_EQ(mdp->NuevoNumeroOF(12), 130001);
}

TEST_F(ProduccionTest, TheSerialRangeOfANewOrderAndItsWarehouse)
{
    Orden(1, QStringLiteral("S"), 150);
    Orden(2, QStringLiteral("S"), 10);
    Orden(3, QStringLiteral("T"), 1);
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroLote = '0001-0150', CodigoAlmacen = 'A1' WHERE Numero = 1"));
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroLote = 'Auto' WHERE Numero = 2"));
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroLote = 'ABC' WHERE Numero = 3"));
    EXPECT_EQ(mdp->SiguienteRangoNumerosSeriePorOF(QStringLiteral("S"), 10), QStringLiteral("0151-0160"));
    EXPECT_EQ(mdp->SiguienteRangoNumerosSeriePorOF(QStringLiteral("T"), 2.7), QStringLiteral("00000001-00000002"));
    EXPECT_EQ(mdp->SiguienteRangoNumerosSeriePorOF(QStringLiteral("U"), 0), QString());

    Sql(QStringLiteral("UPDATE PARAALMA SET AlmacenProduccion = 'PRO'"));
    EXPECT_EQ(mdp->CodigoAlmacenOF(1), QStringLiteral("A1"));
    EXPECT_EQ(mdp->CodigoAlmacenOF(2), QStringLiteral("PRO"));
    Sql(QStringLiteral("UPDATE PARAALMA SET ControlAlmacenes = 'NO'"));
    EXPECT_EQ(mdp->CodigoAlmacenOF(1), QString());
}

// Report 7 accepts 5, then 3, of receipt line 40/1 received into the
// quality warehouse CAL: one pair of transfers to SAL at a time; another
// document's transfer numbered 7 stays.
TEST_F(ProduccionTest, InspectedMaterialIsTransferredOutOfTheQualityWarehouse)
{
    Sql(QStringLiteral("UPDATE PARAALMA SET AlmacenCalidad = 'CAL'"));
    Articulo(QStringLiteral("X"));
    const auto movimiento = [&](const char* Tipo, const char* Almacen, int Documento, int Linea, double Cantidad) {
        TDatosMovimiento m;
        m.CodigoArticulo = QStringLiteral("X");
        m.Fecha = QDate(2026, 6, 1);
        m.Hora = QTime(8, 0);
        m.TipoMovimiento = QString::fromUtf8(Tipo);
        m.CodigoAlmacen = QString::fromUtf8(Almacen);
        m.Cantidad = Cantidad;
        m.Precio = 2;
        m.Importe = 2 * Cantidad;
        m.NumeroDocumento = Documento;
        m.LineaDocumento = Linea;
        int numero = 0;
        QString error;
        ASSERT_TRUE(md->InsertarMovimiento(m, numero, error)) << error.toStdString();
    };
    movimiento("EC", "CAL", 40, 1, 10);
    movimiento("ST", "CAL", 7, 1, 1);
    const auto traspasos = [&] {
        return Filas(QStringLiteral("SELECT TipoMovimiento, CodigoAlmacen, Cantidad, Precio, LineaDocumento, "
                                    "Observaciones FROM MOVIMTO WHERE NumeroDocumento = 7 ORDER BY Numero"));
    };
    mdp->TraspasaMaterialInspeccionado(7, QStringLiteral("40/1"), 5);
    EXPECT_EQ(traspasos(), QStringLiteral("ST|CAL|1|2|1|;ST|CAL|5|2|0|II:7;ET|SAL|5|2|0|II:7"));
    mdp->TraspasaMaterialInspeccionado(7, QStringLiteral("40/1"), 3);
    EXPECT_EQ(traspasos(), QStringLiteral("ST|CAL|1|2|1|;ST|CAL|3|2|0|II:7;ET|SAL|3|2|0|II:7"));
    // Without a line nothing; a quantity 0 only takes the transfers away.
    mdp->TraspasaMaterialInspeccionado(7, QStringLiteral("40"), 0);
    EXPECT_EQ(traspasos(), QStringLiteral("ST|CAL|1|2|1|;ST|CAL|3|2|0|II:7;ET|SAL|3|2|0|II:7"));
    mdp->TraspasaMaterialInspeccionado(7, QStringLiteral("40/1"), 0);
    EXPECT_EQ(traspasos(), QStringLiteral("ST|CAL|1|2|1|"));
}

} // namespace
