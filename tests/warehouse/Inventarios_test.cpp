// Inventory documents recorded from counted articles, and the value of an
// article's stock at a date by each price basis.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

namespace {

class InventariosTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Articulo("I");
        Sql(QStringLiteral("UPDATE ARTICULO SET CodigoProveedor = 7, FactorConversionCompra = 5, PrecioStandard = 3 "
                           "WHERE Codigo = 'I'"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (7, 'Proveedor 7')"));
        Sql(QStringLiteral("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'I', 12)"));
        // The next code must come from the highest numeric one, 12, giving 13. Compared as text, 9
        // and A7 would both sort after 12, and A7 is no number at all.
        Sql(QStringLiteral("INSERT INTO INVENT (Codigo, Descripcion) VALUES ('A7', ''), ('12', ''), ('9', '')"));
    }
    // Puts line number, article, quantity, price and amount of each line into one string, so a
    // whole document is compared at once.
    QString Lineas(const QString& Codigo)
    {
        QStringList r;
        for (const QVariantList& f : modulo->FilasSentencia(
                 QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe FROM LINVENT WHERE Codigo = ? "
                                "ORDER BY Linea"),
                 {Codigo}, QStringLiteral("Open"), nullptr))
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(f.value(0).toInt())
                     .arg(f.value(1).toString())
                     .arg(f.value(2).toDouble())
                     .arg(f.value(3).toDouble())
                     .arg(f.value(4).toDouble());
        return r.join(u'|');
    }
    int Cabeceras()
    {
        return modulo->FilasSentencia(QStringLiteral("SELECT Codigo FROM INVENT"), {}, "Open", nullptr).size();
    }
};

TEST_F(InventariosTest, ANewInventoryTakesTheNextNumberAndValuesEachLine)
{
    // "I" never valued: 12 a box of 5 from its supplier, 2.4 a unit.
    TMov m;
    // P has a valued movement, so its average price applies: 4 x 1.5 = 6.
    m.Numero = 1;
    m.Articulo = QStringLiteral("P");
    m.Fecha = F(2026, 6, 1);
    m.Cantidad = m.StockArticulo = 4;
    m.PrecioMedio = 1.5;
    Mov(m);
    QString motivo;
    // Lines are separated by · and fields by |, with the article first and the quantity third. The
    // closing · adds no empty third line.
    const QString codigo =
        md->GenerarInventario(QStringLiteral("I|x|10·P||4·"), QStringLiteral("Anual"), QString(), &motivo);
    EXPECT_EQ(codigo, QStringLiteral("13")) << motivo.toStdString();
    EXPECT_EQ(Lineas(codigo), QStringLiteral("1 I 10 2.4 24|2 P 4 1.5 6"));
}

TEST_F(InventariosTest, AFailingLineLeavesNoDocument)
{
    const int antes = Cabeceras();
    QString motivo;
    EXPECT_EQ(md->GenerarInventario(QStringLiteral("I||1·") + QString(40, u'Z') + QStringLiteral("||1"), "X", QString(),
                                    &motivo),
              QString());
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_EQ(Cabeceras(), antes);
    // A routine named here between colons does nothing and returns an empty code. The list is
    // static, so it has to be cleared before other tests run.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":GenerarInventario:");
    EXPECT_EQ(md->GenerarInventario(QStringLiteral("I||1"), "X", QString()), QString());
    TMDAlmacen::RutinasRedefinidas.clear();
    EXPECT_EQ(Cabeceras(), antes);
}

TEST_F(InventariosTest, TheStockIsValuedByTheBasisAsked)
{
    TMov m;
    m.Numero = 1;
    m.Articulo = QStringLiteral("I");
    m.Fecha = F(2026, 6, 1);
    m.Almacen = QStringLiteral("A1");
    // Article and warehouse stock are both 10, so an empty warehouse and A1 give the same
    // quantity.
    m.Cantidad = m.StockArticulo = m.StockAlmacen = 10;
    Mov(m);
    Sql(QStringLiteral("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('I', 2, 4)"));
    // The tariff number is read from the type itself: "PrecioTarifa 2" finds price 4, and 10 x 4 =
    // 40. Without a number, with an unknown basis or in a warehouse without stock, the value is 0.
    struct Caso {
        const char* Almacen;
        const char* Tipo;
        double Importe;
    } casos[] = {{"", "PrecioStandard", 30},
                 {"A1", "PrecioTarifa 2", 40},
                 {"A1", "PrecioTarifa", 0},
                 {"A2", "PrecioStandard", 0},
                 {"", "Otro", 0}};
    for (const Caso& c : casos) {
        // Starting at -1 shows up an amount that was never set, since the cases worth nothing
        // expect exactly 0.
        double cantidad = -1, precio = -1, importe = -1;
        EXPECT_DOUBLE_EQ(md->GetInventarioArticulo(QString::fromLatin1(c.Almacen), "I", F(2026, 6, 10),
                                                   QString::fromLatin1(c.Tipo), cantidad, precio, importe),
                         c.Importe)
            << c.Almacen << " " << c.Tipo;
        EXPECT_DOUBLE_EQ(importe, c.Importe);
    }
}

} // namespace
