// Component structures and the materials they need: the quantity of each
// component per unit of the article, the changes one customer-order line
// makes, and whether the foreseeable stock covers a quantity to make.
#include "tests/warehouse/ConsultasAlmacenFixture.h"
#include "warehouse/TOutline.h"

namespace estructurasTest {

class EstructurasTest : public ConsultasAlmacenTest {
protected:
    void Componente(const QString& Articulo, const QString& Ruta, int Secuencia, const QString& Componente,
                    double Cantidad, const QString& Tipo, int Operacion = 0)
    {
        Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                           "CodigoRutaComponente, Cantidad, Tipo, NumeroOperacion) VALUES (?, ?, ?, ?, '', ?, ?, ?)"),
            {Articulo, Ruta, Secuencia, Componente, Cantidad, Tipo, Operacion});
    }
    // A sub-assembly S (3 per A, operation 20) of two P (operation 5), and a
    // piece B (2 per A, operation 10) that has components of its own.
    void Estructura()
    {
        Componente("A", "", 10, "B", 2, "Pieza", 10);
        Componente("A", "", 20, "S", 3, "Conjunto", 20);
        Componente("S", "", 10, "P", 2, "Pieza", 5);
        Componente("B", "", 10, "X", 1, "Pieza");
    }
};

TEST_F(EstructurasTest, QuantitiesPerUnitMultiplyDownTheStructure)
{
    Estructura();
    TOutline o;
    QStringList datos{"x"};
    md->ConstruyeEstructuraComponentes("A", "", QString(), "Normal", false, o, datos);
    EXPECT_EQ(datos, (QStringList{"1", "2|Pieza|10", "3|Conjunto|20", "6|Pieza|5"}));

    // Without components: the root alone, and nothing is short.
    md->ConstruyeEstructuraComponentes("Z", "", QString(), "Normal", false, o, datos);
    EXPECT_EQ(o.ItemsCount(), 1);
    EXPECT_EQ(datos, QStringList{"1"});
    QString lista = "x";
    EXPECT_TRUE(md->HayMaterialesDisponibles("Z", "", "A1", 10, lista));
    EXPECT_EQ(lista, QString());
}

TEST_F(EstructurasTest, AnOrderLineChangesItsStructure)
{
    Estructura();
    // Order 10 line 1 takes Z (5 per A, operation 7) in place of B, and
    // order 11 line 1 makes B a sub-assembly S.
    Sql("INSERT INTO COMPOPED (NumeroRegistro, LineaRegistro, CodigoArticulo, CodigoRuta, CodigoComponente, "
        "CodigoRutaComponente, NuevoComponente, CodigoRutaNuevoComponente, NuevoTipo, NuevaCantidad, NuevaOperacion) "
        "VALUES (10, 1, 'A', '', 'B', '', 'Z', '', 'Pieza', 5, 7), (11, 1, 'A', '', 'B', '', 'S', '', 'Conjunto', 1, "
        "0)");
    TOutline o;
    QStringList datos;
    md->ConstruyeEstructuraComponentes("A", "", "10/1", "Normal", true, o, datos);
    EXPECT_EQ(o.Lineas(), (QStringList{"1|A;", "2|Z", "2|S;;20;3;Conjunto", "3|P;;10;2;Pieza"}));
    EXPECT_EQ(datos, (QStringList{"1", "5|Pieza|7", "3|Conjunto|20", "6|Pieza|5"}));
    // Without variable structures the order line changes nothing.
    md->ConstruyeEstructuraComponentes("A", "", "10/1", "Normal", false, o, datos);
    EXPECT_EQ(datos, (QStringList{"1", "2|Pieza|10", "3|Conjunto|20", "6|Pieza|5"}));

    md->ConstruyeEstructuraComponentes("A", "", "11/1", "Normal", true, o, datos);
    EXPECT_EQ(o.Lineas(), (QStringList{"1|A;", "2|S;", "3|P;", "2|S;;20;3;Conjunto", "3|P;;10;2;Pieza"}));
    // The component put in by the variation carries no sequence: no
    // quantity of its own.
    EXPECT_EQ(datos, (QStringList{"1", "1|Conjunto|0", "0|Pieza|0", "3|Conjunto|20", "6|Pieza|5"}));
}

TEST_F(EstructurasTest, MaterialsShortWhenForeseeableStockDoesNotCover)
{
    Componente("A", "", 10, "P", 4, "Pieza");
    Articulo("P");
    TMov m;
    m.Numero = 1;
    m.Articulo = "P";
    m.Fecha = F(2026, 6, 1);
    m.Almacen = "A1";
    m.Cantidad = 35;
    m.StockArticulo = 35;
    m.StockAlmacen = 35;
    Mov(m);
    m.Numero = 2;
    m.Almacen = "A2";
    m.Cantidad = 10;
    m.StockArticulo = 45;
    m.StockAlmacen = 10;
    Mov(m);
    QString lista;
    EXPECT_FALSE(md->HayMaterialesDisponibles("A", "", "A1", 10, lista)); // 35 < 40
    EXPECT_EQ(lista, "P|4|Pieza|0\r\n");
    EXPECT_TRUE(md->HayMaterialesDisponibles("A", "", "A1", 8, lista));
    EXPECT_EQ(lista, QString());
    EXPECT_TRUE(md->HayMaterialesDisponibles("A", "", "", 10, lista)); // every warehouse: 45
    // An order still to ship takes its quantity from what is available.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado) VALUES (1, 1, 'P', 6, "
        "'Pendiente')");
    EXPECT_FALSE(md->HayMaterialesDisponibles("A", "", "", 10, lista)); // 45 - 6 < 40
    // Warehouses not kept: the stock of all of them, whatever is given.
    Controles("NO", "NO", "NO", "NO");
    Sql("DELETE FROM LPEDIDO");
    EXPECT_TRUE(md->HayMaterialesDisponibles("A", "", "A1", 10, lista));
}

} // namespace estructurasTest
