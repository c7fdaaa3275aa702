// What an article costs a customer: its price agreement fields and the price,
// discounts and commission for a date, a quantity and a rate.
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include "platform/db/DbConnection.h"
#include "warehouse/MemoriaEspecificaciones.h"

namespace {

class EspecClienteTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        PreciosAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        ArticuloPrecios(QStringLiteral("A"), 1, 2, 5, 0, 0);
        Sql(QStringLiteral("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 1, 20)"));
        Sql(QStringLiteral("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 2, 18)"));
        Cliente(1, QStringLiteral("Normal"), 2, QStringLiteral("EN"));
        Sql(QStringLiteral("INSERT INTO DESARTIC (CodigoArticulo, Idioma, Descripcion) VALUES ('A', 'EN', 'Item A')"));
        // The customer and the article in groups of their default categories.
        Paragene(QStringLiteral("PerfilesCategoriasGA = ?"), {QStringLiteral("Cliente=ZONA\r\nArticulo=FAMILIA")});
        Sql(QStringLiteral("INSERT INTO GRANALIS (Codigo, CategoriaGrupo) VALUES ('NORTE', 'ZONA')"));
        Sql(QStringLiteral("INSERT INTO GRANALIS (Codigo, CategoriaGrupo) VALUES ('TORN', 'FAMILIA')"));
        Sql(QStringLiteral("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('CLIENTE', '1', "
                           "'NORTE')"));
        Sql(QStringLiteral("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('ARTICULO', 'A', "
                           "'TORN')"));
    }
    void RangoGrupo(int Linea, double Precio, double Dto1, double Dto2)
    {
        Sql(QStringLiteral("INSERT INTO GACLIARR (GrupoAnalisisCliente, GrupoAnalisisArticulo, Linea, DesdeFecha, "
                           "HastaFecha, DesdeCantidad, HastaCantidad, PrecioVenta, DtoLinea1, DtoLinea2) "
                           "VALUES ('NORTE', 'TORN', ?, ?, ?, 0, 100, ?, ?, ?)"),
            {Linea, F(2026, 1, 1), F(2026, 12, 31), Precio, Dto1, Dto2});
    }
    std::optional<QVariantList> Rango(double Cantidad = 10, double Cambio = 1)
    {
        return md->MirarEspecificacionRangoCliente(1, QStringLiteral("A"), F(2026, 6, 15), Cantidad, Cambio);
    }
};

// The article, the customer's rate and its language: an unknown article is
// Null, the list ends at its first empty entry, and the discounts default
// by the parameters' priority.
TEST_F(EspecClienteTest, CamposDelArticuloElClienteYSuTarifa)
{
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("NOEXISTE"), QStringLiteral("PrecioVenta"))),
              QStringLiteral("null"));
    EXPECT_EQ(Texto(md->MirarEspecificacionRangoCliente(1, QStringLiteral("NOEXISTE"), F(2026, 6, 15), 1, 1)),
              QStringLiteral("null"));
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"),
                                                   QStringLiteral("PrecioVenta;Tarifa;Descripcion;NoHay;"
                                                                  "DtoLinea1;DescripcionAmpliada"))),
              QStringLiteral("18|2|Item A|-|5|"));
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), QStringLiteral("Tarifa;;PrecioVenta"))),
              QStringLiteral("2"));
    // A customer that does not exist: rate 1, rate number 0.
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(99, QStringLiteral("A"),
                                                   QStringLiteral("PrecioVenta;Tarifa;Descripcion"))),
              QStringLiteral("20|0|Artículo A"));
    // The customer's priority with its discounts at 0: the article's.
    Paragene(QStringLiteral("PrioridadDtosLineaVenta = 'Cliente'"));
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), QStringLiteral("DtoLinea1;DtoLinea2"))),
              QStringLiteral("5|0"));
    Sql(QStringLiteral("UPDATE CLIENTE SET DtoLinea2 = 3 WHERE Codigo = 1"));
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), QStringLiteral("DtoLinea1;DtoLinea2"))),
              QStringLiteral("0|3"));
}

// Of two group ranges over the same day and quantity the higher line
// decides; a range price without discounts clears them.
TEST_F(EspecClienteTest, RangoDeGrupoDeMayorLineaYPrecioSinDescuentos)
{
    EXPECT_EQ(Texto(Rango()), QStringLiteral("18|5|0|0|0"));
    RangoGrupo(1, 15, 4, 2);
    RangoGrupo(2, 16, 0, 0);
    EXPECT_EQ(Texto(Rango()), QStringLiteral("16|0|0|0|0"));
    // Out of its quantities the ranges say nothing.
    EXPECT_EQ(Texto(Rango(500)), QStringLiteral("18|5|0|0|0"));
    // The customer's own range overrides the group's.
    Sql(QStringLiteral("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                       "DesdeCantidad, HastaCantidad, DtoLinea1, DtoLinea2, DtoLinea3, Comision) "
                       "VALUES (1, 'A', 1, ?, ?, 0, 100, 7, 2, 1, 4)"),
        {F(2026, 6, 1), F(2026, 6, 30)});
    EXPECT_EQ(Texto(Rango()), QStringLiteral("16|7|2|1|4"));
    Paragene(QStringLiteral("NumeroDtosLineaVenta = 1"));
    EXPECT_EQ(Texto(Rango()), QStringLiteral("16|7|0|0|4"));
    // A base-currency price is divided by the rate unless rates are kept
    // in the original currency.
    EXPECT_EQ(Texto(Rango(10, 2)), QStringLiteral("8|7|0|0|4"));
    Paragene(QStringLiteral("TarifaEnMonedaOriginal = 'SI'"));
    EXPECT_EQ(Texto(Rango(10, 2)), QStringLiteral("16|7|0|0|4"));
}

// The group agreement and the customer's record: a net price clears the
// discounts and skips rates and ranges; a record of zeros clears nothing.
TEST_F(EspecClienteTest, AcuerdoDeGrupoYRegistroDelCliente)
{
    Sql(QStringLiteral("INSERT INTO GACLIART (GrupoAnalisisCliente, GrupoAnalisisArticulo, PrecioVenta, DtoLinea1, "
                       "CodigoAlternativo) VALUES ('NORTE', 'TORN', 17, 0, 'G-A')"));
    const QString campos = QStringLiteral("PrecioVenta;DtoLinea1;CodigoAlternativo");
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), campos)), QStringLiteral("17|0|G-A"));

    Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, EsPrecioNeto, PrecioVenta) "
                       "VALUES (1, 'A', 'NO', 0)"));
    EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), campos)), QStringLiteral("17|0|G-A"));

    Sql(QStringLiteral("UPDATE CLIEARTI SET EsPrecioNeto = 'SI', PrecioVenta = 12, DtoLinea1 = 10, DtoLinea2 = 5, "
                       "CodigoAlternativo = 'C-A', CodigoEAN = '123' WHERE CodigoCliente = 1"));
    EXPECT_EQ(
        Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), campos + QStringLiteral(";DtoLinea2;CodigoEAN"))),
        QStringLiteral("12|0|C-A|0|"));
    RangoGrupo(1, 15, 4, 2);
    EXPECT_EQ(Texto(Rango(10, 2)), QStringLiteral("6|0|0|0|0"));
    // A net price asked without a rate takes the customer's currency's.
    Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = 3 WHERE Codigo = 1"));
    EXPECT_EQ(Texto(Rango(10, 0)), QStringLiteral("6|0|0|0|0"));
    // A currency without a rate divides by 1.
    Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = 2 WHERE Codigo = 1"));
    EXPECT_EQ(Texto(Rango(10, 0)), QStringLiteral("12|0|0|0|0"));
}

// A run's memory: inside its scope every answer is the one the tables give
// outside it, quantity by quantity and rate by rate (the ranges are still
// read for each quantity); what it kept goes with the scope, so a price
// changed afterwards is read.
TEST_F(EspecClienteTest, InsideARunsMemoryTheAnswersAreTheTablesOwn)
{
    RangoGrupo(1, 15, 4, 2);
    Sql(QStringLiteral("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                       "DesdeCantidad, HastaCantidad, PrecioVenta, DtoLinea1) VALUES (1, 'A', 1, ?, ?, 50, 100, 9, 3)"),
        {F(2026, 6, 1), F(2026, 6, 30)});
    const std::pair<double, double> preguntas[] = {{10, 1}, {60, 1}, {500, 1}, {60, 2}, {10, 0}};
    const QString campos = QStringLiteral("Descripcion;PrecioVenta;DtoLinea1");
    QStringList fuera;
    for (const auto& [cantidad, cambio] : preguntas)
        fuera << Texto(Rango(cantidad, cambio));
    const QString especificacion = Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), campos));
    EXPECT_EQ(fuera.join(u';'), QStringLiteral("15|4|2|0|0;9|3|0|0|0;18|5|0|0|0;4.5|3|0|0|0;15|4|2|0|0"));
    {
        const TMemoriaEspecificaciones memoria;
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            QStringList dentro;
            for (const auto& [cantidad, cambio] : preguntas)
                dentro << Texto(Rango(cantidad, cambio));
            EXPECT_EQ(dentro, fuera) << vuelta;
            EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), campos)), especificacion);
        }
    }
    Sql(QStringLiteral("UPDATE TARIFA SET Precio = 30 WHERE CodigoArticulo = 'A' AND NumeroTarifa = 2"));
    EXPECT_EQ(Texto(Rango(500, 1)), QStringLiteral("30|5|0|0|0"));
    // A step's memory lets go at the program's next write: what the step
    // wrote, and whatever it read before, is read again.
    {
        const TMemoriaEspecificaciones paso(TMemoriaEspecificaciones::TVigencia::HastaEscritura);
        EXPECT_EQ(Texto(Rango(500, 1)), QStringLiteral("30|5|0|0|0"));
        Sql(QStringLiteral("UPDATE TARIFA SET Precio = 32 WHERE CodigoArticulo = 'A' AND NumeroTarifa = 2"));
        EXPECT_EQ(Texto(Rango(500, 1)), QStringLiteral("32|5|0|0|0"));
        EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), QStringLiteral("Descripcion"))),
                  QStringLiteral("Item A"));
        Sql(QStringLiteral("UPDATE DESARTIC SET Descripcion = 'Item A2' WHERE CodigoArticulo = 'A'"));
        EXPECT_EQ(Texto(md->MirarEspecificacionCliente(1, QStringLiteral("A"), QStringLiteral("Descripcion"))),
                  QStringLiteral("Item A2"));
    }
}

} // namespace
