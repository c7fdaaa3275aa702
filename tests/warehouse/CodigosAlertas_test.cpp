// An article found by any of its codes, the EAN-13 check digit, the colour
// of a grade of progress, the stock alert on an outgoing movement, and the
// locations goods are proposed to enter or leave.
#include "data/PuertaPantallas.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"

namespace {

// It adds nothing to the base fixture and only gives these tests a suite name of their own.
class CodigosTest : public ConsultasAlmacenTest { };

TEST_F(CodigosTest, TheEanCheckDigitCompletesTwelveDigits)
{
    // Twelve digits get their check digit, and thirteen have the last one computed again. For
    // 590123412345 the odd places add up to 17 and the even ones to 22, so 17 + 3 x 22 = 83, and 7
    // are needed to reach 90.
    struct Caso {
        const char* Antiguo;
        bool Correcto;
        const char* Nuevo;
    } casos[] = {
        {"590123412345", true, "5901234123457"},  {"5901234123450", true, "5901234123457"},
        {"4006381333931", true, "4006381333931"}, {"59012341234", false, "previo"},
        {"59012341234a", false, "previo"},        {"59012341234567", false, "previo"},
    };
    for (const Caso& c : casos) {
        // The earlier text shows that a code refused for its length or for a letter leaves the
        // output as it was.
        QString nuevo = QStringLiteral("previo");
        EXPECT_EQ(TMDAlmacen::CodigoEAN(QString::fromLatin1(c.Antiguo), nuevo), c.Correcto) << c.Antiguo;
        EXPECT_EQ(nuevo, QString::fromLatin1(c.Nuevo)) << c.Antiguo;
    }
}

TEST_F(CodigosTest, AnyCodeResolvesInOneFixedOrder)
{
    Articulo("A");
    Articulo("B");
    Articulo("C");
    Articulo("Z9");
    // The same text is put in several fields on purpose. ALT is A's alternative code and B's EAN,
    // EANB is A's drawing number and C's EAN, and Z9 is an article and also C's alternative code.
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoAlternativo = 'ALT', NumeroPlano = 'EANB' WHERE Codigo = 'A'"));
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoEAN = 'ALT' WHERE Codigo = 'B'"));
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoEAN = 'EANB', CodigoAlternativo = 'Z9' WHERE Codigo = 'C'"));
    struct Caso {
        const char* Texto;
        // The order that follows is the article's own code, the alternative, the EAN and last the
        // drawing number. So Z9 gives itself, ALT gives A and EANB gives C.
        const char* Articulo;
    } casos[] = {{"Z9", "Z9"}, {"ALT", "A"}, {"EANB", "C"}, {"x'; DROP TABLE ARTICULO; --", ""}, {"", ""}};
    for (const Caso& c : casos) {
        QString codigo = QStringLiteral("previo");
        EXPECT_EQ(md->ExisteCodigoArticulo(QString::fromLatin1(c.Texto), codigo), *c.Articulo != 0) << c.Texto;
        // Unlike the EAN function, a search that finds nothing empties the output instead of
        // leaving the earlier text.
        EXPECT_EQ(codigo, QString::fromLatin1(c.Articulo)) << c.Texto;
    }
    // A customer given and no text: nothing to look for, nothing asked.
    QString codigo;
    EXPECT_FALSE(md->ExisteCodigoClienteArticulo(5, QString(), codigo));
    EXPECT_FALSE(md->ExisteCodigoProveedorArticulo(5, QString(), codigo));
}

TEST_F(CodigosTest, EachGradeOfProgressHasItsColour)
{
    const QColor verde(0, 128, 0);
    EXPECT_EQ(TMDAlmacen::ColorGradoAvance("0"), verde);
    EXPECT_EQ(TMDAlmacen::ColorGradoAvance("1"), QColor(0, 0, 255));
    EXPECT_EQ(TMDAlmacen::ColorGradoAvance("2"), QColor(255, 0, 255));
    EXPECT_EQ(TMDAlmacen::ColorGradoAvance("3"), QColor(255, 0, 0));
    // A grade outside 0 to 3 takes the green of grade 0.
    EXPECT_EQ(TMDAlmacen::ColorGradoAvance("9"), verde);
}

class AlertasTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Articulo("A");
        // The two limits differ, so that with 3 left the reorder point of 4 warns and the minimum
        // of 3 does not.
        Sql(QStringLiteral("UPDATE ARTICULO SET StockMinimo = 3, PuntoPedido = 4 WHERE Codigo = 'A'"));
        Articulo("N", QStringLiteral("Sin Stock"));
        // Both articles are set up in A1 only, which leaves A2 as a warehouse where A has no row.
        Sql(QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES ('A', 'A1'), ('N', 'A1')"));
        for (const char* a : {"A", "N"}) {
            TMov m;
            m.Numero = *a == 'A' ? 1 : 2;
            m.Articulo = QString::fromLatin1(a);
            m.Fecha = F(2026, 6, 1);
            m.Almacen = QStringLiteral("A1");
            // The movement is written with its stocks already filled in, 5 in each, since the row
            // does not go through the module that would work them out.
            m.Cantidad = m.StockArticulo = m.StockAlmacen = m.StockLote = m.StockVersion = m.StockUbicacion = 5;
            Mov(m);
        }
    }
};

TEST_F(AlertasTest, EachModeWarnsOnItsOwnLimit)
{
    struct Caso {
        const char* Modo;
        const char* Articulo;
        const char* Almacen;
        double Cantidad;
        const char* Aviso;
    } casos[] = {
        {"Sin Stock", "A", "A1", 5, ""},
        {"Sin Stock", "A", "A1", 6, "A:Alerta: Artículo A sin stock"},
        {"Bajo Minimo", "A", "A1", 2, ""},
        {"Bajo Minimo", "A", "A1", 3, "A:Alerta: Artículo A bajo stock mínimo"},
        {"Punto Pedido", "A", "A1", 2, "A:Alerta: Artículo A bajo punto de pedido"},
        {"Ninguna", "A", "A1", 60, ""},
        // An article that keeps no stock, a warehouse it is not set up in.
        {"Sin Stock", "N", "A1", 60, ""},
        {"Sin Stock", "A", "A2", 60, ""},
    };
    for (const Caso& c : casos) {
        Sql(QStringLiteral("UPDATE PARAALMA SET AlertaStockArticulo = ?"), {QString::fromUtf8(c.Modo)});
        // The module is made again after the parameter has changed, so that the new mode is the
        // one it works with. md must point to the new one before anything else uses it.
        delete md;
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        TAlertaStock alerta;
        alerta.CodigoArticulo = QString::fromLatin1(c.Articulo);
        alerta.CodigoAlmacen = QString::fromLatin1(c.Almacen);
        alerta.Cantidad = c.Cantidad;
        md->ComprobacionAlertaStockArticulo(alerta);
        QStringList avisos;
        for (const auto& m : mensajes.Shown)
            avisos << m.Tipo + u':' + m.Texto;
        // Each message is joined with its type, so a warning of another type or a second warning
        // would also make the case fail.
        EXPECT_EQ(avisos.join(u'|'), QString::fromUtf8(c.Aviso)) << c.Modo << " " << c.Articulo << " " << c.Cantidad;
    }
}

class UbicacionesTest : public ConsultasAlmacenTest {
protected:
    // Sets whether locations and warehouses are kept, together with the general locations and the
    // default warehouses, and then makes the module again so that it works with them.
    void Parametros(const QString& Ubicaciones, const QString& Almacenes)
    {
        Controles(Almacenes, QStringLiteral("NO"), QStringLiteral("NO"), Ubicaciones);
        Sql(QStringLiteral("UPDATE PARAALMA SET UbicacionEntrada = 'PE', UbicacionSalida = 'PS', "
                           "AlmacenProduccion = 'PR', AlmacenFabricacion = 'FA'"));
        delete md;
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
    }
};

TEST_F(UbicacionesTest, ProposedLocationsFollowTheParameters)
{
    Sql(QStringLiteral("INSERT INTO NALMACEN (Codigo, UbicacionEntrada, UbicacionSalida) VALUES "
                       "('A1', 'A1E', 'A1S'), ('PR', 'PRE', 'PRS'), ('FA', 'FAE', 'FAS')"));
    // P2 has both locations empty, so it shows where a process without its own gets them from.
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, UbicacionEntrada, UbicacionSalida) VALUES "
                       "('P1', 'P1E', 'P1S'), ('P2', '', '')"));
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoAlmacen) VALUES (1, 'A1'), (2, '')"));
    // Locations not kept; kept with one warehouse; kept by warehouse.
    const char* estados[][2] = {{"NO", "SI"}, {"SI", "NO"}, {"SI", "SI"}};
    // With warehouses kept, order 1 uses its own A1S, order 2 has no warehouse and falls back on
    // PR, and the work order on FA. With one warehouse the general PE and PS take their place. P1
    // keeps its own location only while locations are kept.
    const QStringList esperado[] = {
        {"A1E", "", "", "", "", "", "PRE", "PRE", "PRS"},
        {"A1E", "PE", "PS", "PS", "PS", "PS", "P1E", "PE", "PS"},
        {"A1E", "A1E", "A1S", "A1S", "PRS", "FAS", "P1E", "PRE", "PRS"},
    };
    for (int i = 0; i < 3; ++i) {
        Parametros(QString::fromLatin1(estados[i][0]), QString::fromLatin1(estados[i][1]));
        // The nine calls follow the columns of the expected table, so a new call has to be added
        // at the same place in all three rows.
        const QStringList r{
            md->UbicacionEntrada("A1"),        md->UbicacionEntradaAlmacen("A1"), md->UbicacionSalidaAlmacen("A1"),
            md->UbicacionSalidaOF(1),          md->UbicacionSalidaOF(2),          md->UbicacionSalidaOT(7),
            md->UbicacionEntradaProceso("P1"), md->UbicacionEntradaProceso("P2"), md->UbicacionSalidaProceso("P2")};
        EXPECT_EQ(r, esperado[i]) << i;
        EXPECT_EQ(md->UbicacionSalida(1), QString());
    }
}

TEST_F(UbicacionesTest, StockByLocationListsTheNonZeroCombinations)
{
    Parametros(QStringLiteral("SI"), QStringLiteral("SI"));
    Articulo("A");
    Mov(1, "A", F(2026, 6, 1), QTime(8, 0), "EC", "A1", 5, QString(), "U1");
    Mov(2, "A", F(2026, 6, 1), QTime(9, 0), "EC", "A1", 3, QString(), "U2");
    // This exit brings U2 down to 3 - 3 = 0, which keeps it out of the list. The exit from U3
    // below has no entry before it and leaves -4, which is listed.
    Mov(3, "A", F(2026, 6, 2), QTime(9, 0), "SV", "A1", 3, QString(), "U2");
    Mov(4, "A", F(2026, 6, 3), QTime(9, 0), "EC", "A2", 2, QString(), "U1");
    Mov(5, "A", F(2026, 6, 4), QTime(9, 0), "SV", "A1", 4, QString(), "U3");
    // Dates are day, month and year. Each line gives location, warehouse, two fields that are
    // empty here and the stock, so U1 comes twice, once for each warehouse.
    EXPECT_EQ(md->CalculaUbicacionesArticulo("A", "DesdeFecha=01/01/2026\r\nHastaFecha=31/12/2026"),
              QStringLiteral("U1|A1|||5|\r\nU1|A2|||2|\r\nU3|A1|||-4|\r\n"));
    // Only the movements of the range choose the combinations.
    EXPECT_EQ(md->CalculaUbicacionesArticulo("A", "DesdeFecha=04/06/2026\r\nHastaFecha=31/12/2026"),
              QStringLiteral("U3|A1|||-4|\r\n"));
    // Without the dates nothing is listed, not even the stocks that the calls above found.
    EXPECT_EQ(md->CalculaUbicacionesArticulo("A", QString()), QString());
}

} // namespace
