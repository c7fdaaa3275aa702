// What a supplier charges for an article and how it describes it.
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

namespace {

class EspecProveedorTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        PreciosAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        ArticuloPrecios(QStringLiteral("A"), 1, 2, 5, 0, 0, 3);
        Proveedor(7, QStringLiteral("Normal"));
        Sql(QStringLiteral("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra, CuentaCompras) "
                           "VALUES (7, 'A', 0, 'CC1')"));
        // The last purchase from supplier 7, at 12.5, without its receipt.
        TMov m;
        m.Numero = 1;
        m.Articulo = QStringLiteral("A");
        m.Fecha = F(2026, 6, 1);
        m.Cuenta = 7;
        Mov(m);
        Sql(QStringLiteral("UPDATE MOVIMTO SET Precio = 12.5 WHERE Numero = 1"));
    }
    QString Campos(const QString& Lista, const QString& Articulo = QStringLiteral("A"))
    {
        return Texto(md->MirarEspecificacionProveedor(7, Articulo, Lista, 1));
    }
    QString Rango(double Cantidad = 10)
    {
        return Texto(md->MirarEspecificacionRangoProveedor(7, QStringLiteral("A"), F(2026, 6, 15), Cantidad, 1));
    }
};

// Without an agreed price, the last purchase from the supplier: as the
// user reads it, or per purchase unit when purchases count in one.
TEST_F(EspecProveedorTest, SinPrecioAcordadoLaUltimaCompra)
{
    const QString precio = Campos(QStringLiteral("PrecioCompra"));
    EXPECT_EQ(precio, fw::NumeroGeneralRegional(12.5));
    EXPECT_DOUBLE_EQ(TextoAFloatDef(precio), 12.5);
    Paragene(QStringLiteral("CantidadUdAltCompra = 'SI'"));
    Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 12"));
    EXPECT_EQ(Campos(QStringLiteral("PrecioCompra")), QStringLiteral("150"));
    EXPECT_EQ(Rango(), QStringLiteral("150|5|0|0"));

    EXPECT_EQ(Campos(QStringLiteral("PrecioCompra"), QStringLiteral("NOEXISTE")), QStringLiteral("null"));
    EXPECT_EQ(Campos(QStringLiteral("PrecioCompra"), QString()), QStringLiteral("null"));
}

// The supplier's record: a price clears the article's discounts, an
// extended text with "+" adds to the article's, and a field the record
// lacks ends its pass.
TEST_F(EspecProveedorTest, RegistroDelProveedor)
{
    EXPECT_EQ(Campos(QStringLiteral("DtoLinea1;CuentaCompras")), fw::NumeroGeneralRegional(5) + QStringLiteral("|CC1"));
    Sql(QStringLiteral("UPDATE PROVARTI SET PrecioCompra = 8, DescripcionAmpliada = '+Con tapa'"));
    EXPECT_EQ(Campos(QStringLiteral("PrecioCompra;DtoLinea1;DtoLinea2;DescripcionAmpliada")),
              QStringLiteral("8|0|0|Texto de A\r\nCon tapa"));
    Sql(QStringLiteral("UPDATE PROVARTI SET DescripcionAmpliada = 'Otra'"));
    EXPECT_EQ(Campos(QStringLiteral("DescripcionAmpliada")), QStringLiteral("Otra"));
    EXPECT_EQ(Campos(QStringLiteral("Descripcion;NoHay;CuentaCompras")), QStringLiteral("Artículo A|-|"));
}

// Of two ranges over the same day and quantity the higher line wins,
// whatever order the rows were written in; zeros leave the elements.
TEST_F(EspecProveedorTest, RangoDeMayorLinea)
{
    const auto rango = [&](int Linea, double Precio, double Dto1, double Dto3) {
        Sql(QStringLiteral("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                           "DesdeCantidad, HastaCantidad, PrecioCompra, DtoLinea1, DtoLinea3) "
                           "VALUES (7, 'A', ?, ?, ?, 1, 50, ?, ?, ?)"),
            {Linea, F(2026, 6, 1), F(2026, 6, 30), Precio, Dto1, Dto3});
    };
    rango(2, 11, 0, 4);
    rango(1, 9, 3, 0);
    EXPECT_EQ(Rango(), QStringLiteral("11|5|0|4"));
    EXPECT_EQ(Rango(60), QStringLiteral("12.5|5|0|0"));
    Paragene(QStringLiteral("NumeroDtosLineaCompra = 2"));
    EXPECT_EQ(Rango(), QStringLiteral("11|5|0|0"));
}

} // namespace
