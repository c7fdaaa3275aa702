// What an operation done outside costs with a supplier, and what the
// supplier's price agreement of a work-order operation or a project unit
// answers.
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include "platform/format/Regional.h"

namespace {

class EspecOperacionTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        PreciosAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        ArticuloPrecios(QStringLiteral("P"), 1, 2);
        ArticuloPrecios(QStringLiteral("C"), 1, 2);
        Proveedor(7, QStringLiteral("Normal"), 3); // a currency at rate 2
        Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, Precio, "
                           "TiempoPreparacionPrev, TiempoEjecucionPrev, DescripcionAmpliada) "
                           "VALUES ('P', 'R1', 10, 40, 1, 2, 'Pintar')"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, NumeroLote, Version) VALUES (5, 'P', 'Auto', "
                           "'V2')"));
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, TipoOperacion, Tarifa, "
                           "Descripcion, DescripcionAmpliada, TiempoPreparacionPrev, TiempoEjecucionPrev) "
                           "VALUES (5, 1, 'C', 'Externa', 30, 'Cromado', 'Capa fina', 1, 2)"));
    }
    QString Ruta(const QString& Campos)
    {
        return Texto(
            md->MirarEspecificacionOperacion(7, QStringLiteral("P"), QStringLiteral("R1"), 10, 0, 0, Campos, 0));
    }
    QString Rango(double Cantidad = 10)
    {
        return Texto(md->MirarEspecificacionRangoOperacion(7, QStringLiteral("P"), QStringLiteral("R1"), 10, 0, 0,
                                                           F(2026, 6, 15), Cantidad, 0, 0));
    }
    void Especificacion(const QString& Precio)
    {
        Sql(QStringLiteral("INSERT INTO PROVOPE (CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, "
                           "Precio, DescripcionAmpliada) VALUES (7, 'P', 'R1', 10, ")
            + Precio + QStringLiteral(", '+Sin rebabas')"));
    }
};

// A trailing separator adds no element; without the supplier's
// price agreement its mark is "NO" and the operation's own price is divided
// by the supplier's currency rate.
TEST_F(EspecOperacionTest, OperacionDeRutaSinEspecificacion)
{
    EXPECT_EQ(Ruta(QStringLiteral("Precio;")), QStringLiteral("40|NO"));
    EXPECT_EQ(Rango(), QStringLiteral("20|NO|1|2"));
    // A price agreement without a price has no price to offer.
    Especificacion(QStringLiteral("NULL"));
    EXPECT_EQ(Ruta(QStringLiteral("Precio;")), QStringLiteral("40|NO"));
    Sql(QStringLiteral("UPDATE PROVOPE SET Precio = 25, TiempoEjecucionPrev = 3"));
    EXPECT_EQ(Ruta(QStringLiteral("Precio;DescripcionAmpliada")),
              QStringLiteral("25|Artículo: P - Artículo P\r\nPintar|SI"));
    EXPECT_EQ(Rango(), QStringLiteral("25|NO|0|3"));
}

// Supplier ranges: a price of 0 is ignored; a price with no times keeps
// the times gathered.
TEST_F(EspecOperacionTest, RangosDelProveedor)
{
    Especificacion(QStringLiteral("25"));
    const auto rango = [&](int Linea, double Precio, double Preparacion) {
        Sql(QStringLiteral("INSERT INTO PROVOPER (CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, "
                           "DesdeFecha, HastaFecha, DesdeCantidad, HastaCantidad, Precio, TiempoPreparacionPrev) "
                           "VALUES (7, 'P', 'R1', 10, ?, ?, ?, 0, 100, ?, ?)"),
            {Linea, F(2026, 1, 1), F(2026, 12, 31), Precio, Preparacion});
    };
    rango(1, 0, 9);
    EXPECT_EQ(Rango(), QStringLiteral("25|NO|1|2"));
    rango(2, 22, 0);
    EXPECT_EQ(Rango(), QStringLiteral("22|SI|1|2"));
    rango(3, 21, 4);
    EXPECT_EQ(Rango(), QStringLiteral("21|SI|4|0"));
    EXPECT_EQ(Rango(200), QStringLiteral("25|NO|1|2"));
}

// A work order's operation: its description names the component, the
// order's version and no "Auto" lot; the supplier's "+" text adds to the
// operation's. The supplier price agreement of that operation by reference.
TEST_F(EspecOperacionTest, OperacionDeOrdenYReferencias)
{
    const auto orden = [&](const QString& Campos) {
        return Texto(
            md->MirarEspecificacionOperacion(7, QStringLiteral("P"), QStringLiteral("R1"), 10, 5, 1, Campos, 0));
    };
    EXPECT_EQ(orden(QStringLiteral("Precio;DescripcionAmpliada")),
              QStringLiteral("30|Artículo: C - Artículo C, Ver: V2\r\nTexto de C\r\nCapa fina|NO"));
    Especificacion(QStringLiteral("25"));
    EXPECT_EQ(orden(QStringLiteral("DescripcionAmpliada")),
              QStringLiteral("Artículo: C - Artículo C\r\nCapa fina\r\nSin rebabas|NO"));

    // The supplier's view of the operation as a reference: its rate over
    // the rate given; an internal operation answers nothing.
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(
                  7, QStringLiteral("OF:5/1"), QStringLiteral("PrecioCompra;Descripcion;DescripcionAmpliada"), 2)),
              fw::NumeroGeneralRegional(15) + QStringLiteral("|Cromado|Artículo: C - Artículo C\r\nCapa fina"));
    Sql(QStringLiteral("UPDATE OORDEN SET TipoOperacion = 'Interna'"));
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(7, QStringLiteral("OF:5/1"), QStringLiteral("PrecioCompra"), 2)),
              QStringLiteral("-"));
    // A commercial unit of a project.
    Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, Descripcion, Precio) VALUES (5, 3, 'Montaje', "
                       "80)"));
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(7, QStringLiteral("UC:5/3"),
                                                     QStringLiteral("PrecioCompra;Descripcion"), 1)),
              fw::NumeroGeneralRegional(80) + QStringLiteral("|Montaje"));
}

} // namespace
