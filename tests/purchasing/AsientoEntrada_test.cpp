// The accounting entry of a goods receipt.
#include "tests/purchasing/ComprasFixture.h"

#include "accounting/TMDContabilidad.h"

namespace {

class AsientoEntradaTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        TMDContabilidad::CrearMDContabilidad(inic.get());
        Sql(QStringLiteral("INSERT INTO PARACONT (IdRegistro, ContabilAutoRecepciones, NumeroDiarioRecepciones, "
                           "NumeroDiarioGeneral, NumeroMascaraRecepciones) VALUES (1, 'SI', 3, 1, 5)"));
        Sql(QStringLiteral("INSERT INTO CONCEPTO (Codigo, Descripcion, Funcion) VALUES (1, 'Prov', 'Proveedores "
                           "Varios'), (2, 'Compra', 'Compras'), (3, 'Dif', 'Diferencias Cambio')"));
        Sql(QStringLiteral("INSERT INTO LMASCARA (NumeroMascara, Linea, CodigoConcepto, CodigoCuenta) VALUES "
                           "(5, 1, 1, '400000'), (5, 2, 2, '600000'), (5, 3, 3, '668000')"));
        ArticuloPrecios(QStringLiteral("A"), 1, 2);
        ArticuloPrecios(QStringLiteral("B"), 1, 2);
        ArticuloPrecios(QStringLiteral("C"), 1, 2);
        Sql(QStringLiteral("UPDATE ARTICULO SET CuentaCompras = '600001' WHERE Codigo IN ('A', 'B')"));
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, NumeroAlbaran, Cambio) "
                           "VALUES (1, ?, 7, 'ALB-9', 1)"),
            {F(2026, 6, 10)});
        const struct {
            int Linea;
            const char* Articulo;
            double Importe;
        } lineas[] = {{1, "A", 100}, {2, "B", 50}, {3, "C", 30}};
        for (const auto& l : lineas)
            Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Importe, CodigoProveedor) "
                               "VALUES (1, ?, ?, ?, 7)"),
                {l.Linea, QLatin1String(l.Articulo), l.Importe});
    }
    void TearDown() override
    {
        delete MDContabilidad;
        ComprasTest::TearDown();
    }
    // "account debit credit" of each line of the entry.
    QString Apuntes()
    {
        return Consulta(QStringLiteral("SELECT CodigoCuenta, ImporteDebe, ImporteHaber, CodigoConcepto, Descripcion "
                                       "FROM APUNTE ORDER BY NumeroApunte"));
    }
};

// One credit to the suppliers' account, one debit per purchase account
// (the mask's when the article has none); at rate 1 it balances.
TEST_F(AsientoEntradaTest, UnAbonoYUnCargoPorCuenta)
{
    ASSERT_TRUE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
    EXPECT_EQ(Apuntes(), QStringLiteral("400000|0|180|1|S.Alb: ALB-9\r\n600001|150|0|2|S.Alb: ALB-9\r\n"
                                        "600000|30|0|2|S.Alb: ALB-9"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Ejercicio, Numero, NumeroDiario FROM ASIENTO")),
              QStringLiteral("2026|2|3"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroAsiento FROM ENTRADA")), QStringLiteral("2"));

    // Rewritten in place after a change; an invoiced and accounted line
    // leaves it; with every line so, no entry at all.
    Sql(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = 'F1' WHERE Linea = 3"));
    Sql(QStringLiteral("INSERT INTO FACTURAC (Ejercicio, NumeroDocumento, EmpresaContable, CodigoProveedor, "
                       "NumeroFactura, Contabilizada) VALUES (2026, 1, 2, 7, 'F1', 'SI')"));
    ASSERT_TRUE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
    EXPECT_EQ(Apuntes(), QStringLiteral("400000|0|150|1|S.Alb: ALB-9\r\n600001|150|0|2|S.Alb: ALB-9"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ASIENTO")), QStringLiteral("1"));
    Sql(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = 'F1'"));
    ASSERT_TRUE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroAsiento FROM ENTRADA")), QStringLiteral("0"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringLiteral("0"));
}

// A mask without one of the three roles writes nothing; without automatic
// posting nothing is done at all.
TEST_F(AsientoEntradaTest, MascaraIncorrectaYSinContabilizacion)
{
    Sql(QStringLiteral("DELETE FROM LMASCARA WHERE Linea = 3"));
    Responder({});
    EXPECT_FALSE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
    // The entry number is asked for first (the year's first keeps number 1
    // for the opening).
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_EQ(Mostrados().last(), QStringLiteral("¡La máscara es incorrecta!. Debe definir líneas con los conceptos de "
                                                 "Proveedores Varios, Compras y Diferencias de Cambio en la máscara!"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM APUNTE")), QStringLiteral("0"));
    Sql(QStringLiteral("UPDATE PARACONT SET ContabilAutoRecepciones = 'NO'"));
    EXPECT_TRUE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ASIENTO")), QStringLiteral("0"));
}

// At a rate other than 1 each purchase account's amount and the suppliers'
// total are converted and rounded on their own: the cent the rounding
// leaves goes to the exchange-difference account, on the side that
// balances the entry. At 0.125 each 1.00 gives 0.125, rounded up to 0.13
// on each debit while the credit of 2.00 gives 0.25: the cent is a
// credit. At 0.124 each debit rounds down to 0.12 and the credit of 0.248
// up to 0.25: the cent is a debit.
TEST_F(AsientoEntradaTest, LaDiferenciaDeCambioVaAlLadoQueCuadraElAsiento)
{
    Sql(QStringLiteral("UPDATE LENTRADA SET Importe = 1 WHERE Linea IN (1, 3)"));
    Sql(QStringLiteral("UPDATE LENTRADA SET Importe = 0 WHERE Linea = 2"));
    const struct {
        double Cambio;
        const char* Apuntes;
    } casos[] = {{0.125, "400000|0|0,25|1|S.Alb: ALB-9\r\n600001|0,13|0|2|S.Alb: ALB-9\r\n"
                         "600000|0,13|0|2|S.Alb: ALB-9\r\n668000|0|0,01|3|S.Alb: ALB-9"},
                 {0.124, "400000|0|0,25|1|S.Alb: ALB-9\r\n600001|0,12|0|2|S.Alb: ALB-9\r\n"
                         "600000|0,12|0|2|S.Alb: ALB-9\r\n668000|0,01|0|3|S.Alb: ALB-9"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Cambio);
        Sql(QStringLiteral("UPDATE ENTRADA SET Cambio = ?"), {caso.Cambio});
        ASSERT_TRUE(mdc->ModificarAsientoRegistroEntrada(1, 0, 0));
        EXPECT_EQ(Apuntes(), QLatin1String(caso.Apuntes));
    }
}

} // namespace
