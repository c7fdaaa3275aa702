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

    // A price in the base currency is divided by the rate of the document's.
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(7, QStringLiteral("A"), QStringLiteral("PrecioCompra"), 2)),
              QStringLiteral("75"));
    Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaCompra = '', FactorConversionCompra = 0"));
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(7, QStringLiteral("A"), QStringLiteral("PrecioCompra"), 2)),
              fw::NumeroGeneralRegional(6.25));
    EXPECT_EQ(Texto(md->MirarEspecificacionProveedor(7, QStringLiteral("A"), QStringLiteral("PrecioCompra"), 0)),
              fw::NumeroGeneralRegional(12.5));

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

// The default discounts by the parameters' priority: the supplier's first
// when they are not all zero, or the article's first when they are not.
TEST_F(EspecProveedorTest, PrioridadDeLosDescuentos)
{
    const struct {
        const char* Prioridad;
        double Dto1Proveedor, Dto2Proveedor, Dto1Articulo;
        double Dto1, Dto2;
    } casos[] = {
        {"Proveedor", 7, 2, 5, 7, 2}, {"Proveedor", 0, 0, 5, 5, 0}, {"Proveedor", 0, 2, 0, 0, 2},
        {"Articulo", 7, 2, 5, 5, 0},  {"Articulo", 7, 2, 0, 7, 2},  {"", 7, 0, 5, 5, 0},
    };
    for (const auto& c : casos) {
        Paragene(QStringLiteral("PrioridadDtosLineaCompra = ?"), {QLatin1String(c.Prioridad)});
        Sql(QStringLiteral("UPDATE PROVEEDR SET DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = 0 WHERE Codigo = 7"),
            {c.Dto1Proveedor, c.Dto2Proveedor});
        Sql(QStringLiteral("UPDATE ARTICULO SET DtoLinea1 = ? WHERE Codigo = 'A'"), {c.Dto1Articulo});
        EXPECT_EQ(Campos(QStringLiteral("DtoLinea1;DtoLinea2")),
                  fw::NumeroGeneralRegional(c.Dto1) + u'|' + fw::NumeroGeneralRegional(c.Dto2))
            << c.Prioridad << " " << c.Dto1Proveedor << " " << c.Dto1Articulo;
    }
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
