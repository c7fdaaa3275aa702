// VAT, surcharge and commission rates of document lines, the line amount,
// and what an article's last purchase was worth.
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include "platform/format/Regional.h"

namespace {

using PreciosTest = PreciosAlmacenTest;

// The line amount rounds after each of its four steps.
TEST_F(PreciosTest, ImporteLineaRedondeaCadaPaso)
{
    struct Caso {
        double Cantidad, Precio, Dto1, Dto2, Dto3;
        int Moneda;
        double Esperado;
    };
    const Caso casos[] = {
        {3, 10.005, 0, 0, 0, 1, 30.02}, // 30.015 rounds up
        {3, 10.005, 10, 0, 0, 1, 27.02}, // 30.02 less 10 % is 27.018
        {3, 10.005, 10, 5, 0, 1, 25.67}, // 27.02 less 5 % is 25.669
        {3, 10.005, 10, 0, 0, 2, 27}, // a currency of no decimals
        {3, 10.005, 10, 0, 0, 9, 0}, // an unknown currency
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(md->CalculaImporteLinea(c.Cantidad, c.Precio, c.Dto1, c.Dto2, c.Dto3, c.Moneda), c.Esperado)
            << c.Cantidad << " x " << c.Precio << " moneda " << c.Moneda;
    // Whether a currency can price a line, so that its 0 is never shown
    // as an amount: no currency (0) and an unknown one cannot.
    EXPECT_TRUE(md->MonedaImporteLinea(1));
    EXPECT_TRUE(md->MonedaImporteLinea(2));
    EXPECT_FALSE(md->MonedaImporteLinea(9));
    EXPECT_FALSE(md->MonedaImporteLinea(0));
}

// Every rule of the rates in one table: series mode, account mode, the
// article's two types, references and unknown codes.
TEST_F(PreciosTest, TiposIVARecargoYPortes)
{
    ArticuloPrecios(QStringLiteral("A3"), 3, 2);
    ArticuloPrecios(QStringLiteral("A0"), 0, 0);
    ArticuloPrecios(QStringLiteral("A9"), 9, 1); // a type the tables do not hold
    Cliente(1, QStringLiteral("Normal"));
    Cliente(2, QStringLiteral("IVA Incluido"));
    Cliente(3, QStringLiteral("Sin IVA"));
    Cliente(4, QStringLiteral("Alternativo+Rgo"));
    Proveedor(1, QStringLiteral("Normal"));
    Proveedor(2, QStringLiteral("Normal+Rgo"));
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, TipoIVA) VALUES ('OF:7/1', 3)"));

    struct Caso {
        const char* Rutina;
        int Cuenta;
        const char* Articulo;
        const char* Serie;
        double Esperado;
    };
    const Caso casos[] = {
        // The series decides, whatever the customer; "S/Cuenta" hands over.
        {"IVAVenta", 3, "A3", "Normal", 4},
        {"IVAVenta", 4, "A3", "S/Cuenta", 10},
        {"IVAVenta", 2, "A3", "", 0}, // the customer's "IVA Incluido"
        {"IVAVenta", 3, "A3", "IVA Incluido", 4}, // the series' "IVA Incluido"
        {"IVAVenta", 1, "NOEXISTE", "Normal", 21},
        {"IVAVenta", 1, "NOEXISTE", "Alternativo", 10},
        {"IVAVenta", 1, "A0", "", 0},
        {"IVAVenta", 1, "A9", "", 0},
        {"IVAVenta", 99, "A3", "", 0}, // an unknown customer
        {"RgoVenta", 4, "A3", "", 1.4},
        {"RgoVenta", 1, "A3", "", 0},
        {"RgoVenta", 1, "NOEXISTE", "Normal+Rgo", 5.2},
        // A work-order operation: the default type, whatever the row says.
        {"IVACompra", 1, "OF:7/1", "", 21},
        {"IVACompra", 1, "A3", "", 4},
        {"IVACompra", 99, "A3", "", 0},
        {"IVACompra", 1, "A3", "IVA Incluido", 4},
        {"RgoCompra", 1, "A3", "Normal", 5.2}, // the series' "Normal" counts
        {"RgoCompra", 1, "A3", "", 0}, // the supplier's "Normal" does not
        {"RgoCompra", 2, "A3", "", 0.5},
        {"RgoCompra", 2, "NOEXISTE", "", 5.2},
        // Freight: type 3 of the parameters.
        {"IVAPortes", 3, "", "IVA Incluido", 4},
        {"IVAPortes", 3, "", "", 0},
        {"IVAPortes", 4, "", "", 4},
        {"RgoPortes", 4, "", "", 0.5},
        {"RgoPortes", 1, "", "Normal", 0},
    };
    for (const Caso& c : casos) {
        const QString r = QLatin1String(c.Rutina);
        const QString a = QLatin1String(c.Articulo);
        const QString s = QString::fromUtf8(c.Serie);
        double v = -1;
        if (r == QLatin1String("IVAVenta"))
            v = md->PorcentajeIVAVenta(c.Cuenta, a, s);
        else if (r == QLatin1String("RgoVenta"))
            v = md->PorcentajeRgoVenta(c.Cuenta, a, s);
        else if (r == QLatin1String("IVACompra"))
            v = md->PorcentajeIVACompra(c.Cuenta, a, s);
        else if (r == QLatin1String("RgoCompra"))
            v = md->PorcentajeRgoCompra(c.Cuenta, a, s);
        else if (r == QLatin1String("IVAPortes"))
            v = md->PorcentajeIVAPortes(c.Cuenta, s);
        else
            v = md->PorcentajeRgoPortes(c.Cuenta, s);
        EXPECT_DOUBLE_EQ(v, c.Esperado) << c.Rutina << " " << c.Cuenta << " " << c.Articulo << " '" << c.Serie << "'";
    }

    // The exit warehouse: the parameters' one for an article without its
    // own, none without warehouse control.
    EXPECT_EQ(md->CodigoAlmacenSalida(1, QStringLiteral("A3")), QStringLiteral("SAL"));
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
    EXPECT_EQ(md->CodigoAlmacenSalida(1, QStringLiteral("A3")), QString());
}

// The commission: the customer price agreement's, else the agent's for the
// customer's rate, else 0; its type from the article, the parameters or
// "Porcentaje".
TEST_F(PreciosTest, ComisionVentaYSuTipo)
{
    ArticuloPrecios(QStringLiteral("A1"), 1, 2);
    Cliente(1, QStringLiteral("Normal"), 2);
    Sql(QStringLiteral("INSERT INTO AGENTE (Codigo, Nombre) VALUES (5, 'Agente')"));
    Sql(QStringLiteral("INSERT INTO COMISION (CodigoAgente, NumeroComision, Comision) VALUES (5, 2, 3.5)"));
    const QDateTime hoy = F(2026, 6, 15);
    EXPECT_DOUBLE_EQ(md->ComisionVenta(1, 5, QStringLiteral("A1"), 1, hoy), 3.5);
    EXPECT_DOUBLE_EQ(md->ComisionVenta(1, 6, QStringLiteral("A1"), 1, hoy), 0);
    Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, Comision) VALUES (1, 'A1', 7)"));
    EXPECT_DOUBLE_EQ(md->ComisionVenta(1, 5, QStringLiteral("A1"), 1, hoy), 7);

    EXPECT_EQ(md->TipoComisionVenta(QStringLiteral("A1")), QStringLiteral("Porcentaje"));
    Paragene(QStringLiteral("TipoComision = 'Importe'"));
    EXPECT_EQ(md->TipoComisionVenta(QStringLiteral("A1")), QStringLiteral("Importe"));
    Sql(QStringLiteral("UPDATE ARTICULO SET TipoComision = 'Unidad' WHERE Codigo = 'A1'"));
    EXPECT_EQ(md->TipoComisionVenta(QStringLiteral("A1")), QStringLiteral("Unidad"));
}

// The last purchase: the receipt line's price net of its discounts in the
// base currency, per stock unit; gross with "PrecioBruto".
TEST_F(PreciosTest, UltimoPrecioCompraDesdeLaLineaDeEntrada)
{
    ArticuloPrecios(QStringLiteral("A"), 1, 2, 0, 0, 0, 7.5, 6);
    // The receipt's rate divides: the parameters say the rate is given as
    // units of the foreign currency per base unit.
    Paragene(QStringLiteral("TipoCambioInvertido = 'SI'"));
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Cambio) VALUES (40, 2)"));
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Cantidad2, Precio, "
                       "Dto1, Dto2, Dto3) VALUES (40, 1, 'A', 12, 0, 10, 10, 5, 0)"));
    TMov m;
    m.Numero = 1;
    m.Articulo = QStringLiteral("A");
    m.Fecha = F(2026, 6, 1);
    m.Cuenta = 8;
    m.Documento = 40;
    m.Linea = 1;
    m.PrecioMedio = 3;
    m.Almacen = QStringLiteral("A1");
    Mov(m);
    Sql(QStringLiteral("UPDATE MOVIMTO SET Precio = 9 WHERE Numero = 1"));

    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QString()), 4.275);
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QStringLiteral("PrecioBruto")), 5);
    Sql(QStringLiteral("UPDATE LENTRADA SET Cantidad2 = 1"));
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QString()), 51.3);

    // Of one supplier; up to a date; never purchased.
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QDateTime(), 8, QString()), 51.3);
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QDateTime(), 9, QString()), 7.5);
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), F(2026, 5, 31), QString()), 7.5);
    // A line that prices at 0 keeps the movement's own price.
    Sql(QStringLiteral("UPDATE LENTRADA SET Precio = 0"));
    EXPECT_DOUBLE_EQ(md->UltimoPrecioCompra(QStringLiteral("A"), QString()), 9);
    EXPECT_EQ(md->UltimoDocumentoEntrada(QStringLiteral("A")), 40);

    // The average price at a date; before the first movement the standard.
    EXPECT_DOUBLE_EQ(md->PrecioMedioFecha(QStringLiteral("A"), F(2026, 6, 2)), 3);
    EXPECT_DOUBLE_EQ(md->PrecioMedioFecha(QStringLiteral("A"), F(2026, 5, 2)), 6);

    // The last real movement: inventories and regularisations do not count.
    Mov(2, QStringLiteral("A"), F(2026, 6, 10), QTime(8, 0), QStringLiteral("I"), QStringLiteral("B"), 5);
    Mov(3, QStringLiteral("A"), F(2026, 6, 11), QTime(8, 0), QStringLiteral("R"), QStringLiteral("B"), 5);
    Mov(4, QStringLiteral("A"), F(2026, 6, 5), QTime(8, 0), QStringLiteral("SV"), QStringLiteral("B"), 1);
    EXPECT_EQ(md->FechaUltimoMovimiento(QStringLiteral("A")).date(), QDate(2026, 6, 5));
    EXPECT_EQ(md->FechaUltimoMovimientoAlmacen(QStringLiteral("A"), QStringLiteral("A1")).date(), QDate(2026, 6, 1));
    EXPECT_EQ(md->FechaUltimoMovimientoAlmacen(QStringLiteral("A"), QStringLiteral("B")).date(), QDate(2026, 6, 5));
    EXPECT_FALSE(md->FechaUltimoMovimientoAlmacen(QStringLiteral("A"), QStringLiteral("Z")).isValid());
}

} // namespace
