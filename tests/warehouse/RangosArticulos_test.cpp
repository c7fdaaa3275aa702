// The figures of a whole range of items at once (stock, reserved,
// available, to ship, to receive, to manufacture) against the same figures
// asked item by item, on a small company with varied movements and
// documents: every item of the range, under the parameters' unit rules
// off and on.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include <functional>

namespace {

using fw::funciones::TRangoArticulos;
using fw::funciones::TValoresArticulos;
using fw::funciones::ValorArticulo;

class RangosArticulosTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* codigo : {"A", "B", "C", "D", "F"})
            Articulo(QLatin1String(codigo));
        Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 2, "
                           "UnidadAlternativaVenta = 'PAQ', FactorConversionVenta = 3 WHERE Codigo = 'A'"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, CodigoAlmacenConsignacion) VALUES (5, 'Depósito', "
                           "'CON')"));
        // Stock: the latest movement by date, time and number decides.
        Movimiento(1, "A", F(2026, 1, 10), QTime(8, 0), "EC", "W1", 10, 10, 10);
        Movimiento(2, "A", F(2026, 2, 10), QTime(8, 0), "SV", "W1", 3, 7, 7);
        Movimiento(3, "A", F(2026, 3, 10), QTime(8, 0), "EC", "CON", 5, 12, 5);
        Movimiento(7, "B", F(2026, 3, 1), QTime(9, 0), "EC", "W1", 4, 4, 4);
        Movimiento(6, "B", F(2026, 3, 1), QTime(10, 0), "EC", "W1", 2, 6, 6);
        Movimiento(5, "B", F(2026, 3, 1), QTime(10, 0), "EC", "W1", 1, 5, 5); // the higher number of a moment is later
        Movimiento(8, "D", F(2026, 4, 1), QTime(8, 0), "I", "W2", 8, 8, 8);
        Movimiento(9, "f", F(2026, 4, 2), QTime(8, 0), "EC", "W1", 2, 2, 2); // the code in another case
        // Work orders: A to make, D reserved for A's order, B reserved by a
        // manufacturing order of Z, D made by a manufacturing order.
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente, "
                           "Cantidad, SituacionOrden) VALUES (10, 10, 10, 'A', 9, 'Abierta'), "
                           "(11, 10, 10, 'B', 5, 'Abierta'), (11, 20, 20, 'B', 6, 'Abierta'), "
                           "(12, 10, 10, 'B', 4, 'Abierta')"));
        Sql(QStringLiteral("INSERT INTO PARTE (NumeroParte, Fecha, Hora, NumeroOrden, NumeroSecuencia, GradoAvance) "
                           "VALUES (1, ?, ?, 12, 10, '3')"),
            {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QTime(8, 0)});
        Movimiento(20, "A", F(2025, 1, 1), QTime(8, 0), "EOF", "W1", 2, 0, 0, 10, 10);
        Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                           "Cantidad, SituacionOrden) VALUES (10, 10, 'A', 'D', 2, 'Abierta')"));
        Movimiento(21, "D", F(2025, 1, 1), QTime(8, 0), "SOF", "W2", 5, 0, 0, 10, 10);
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, Cantidad, Situacion) "
                           "VALUES (20, 'D', 3, 'Abierta'), (21, 'Z', 1, 'Abierta')"));
        Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) "
                           "VALUES (21, 1, 'B', 4)"));
        // Customer orders: shipped in part, beyond, planned, in another case,
        // of a code without an item.
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado, "
                           "CodigoAlmacen) VALUES (1, 1, 'A', 10, 'Pendiente', 'W1'), (1, 2, 'A', 3, 'Pendiente', "
                           "'W1'), (2, 1, 'B', 7, 'Previsto', 'W1'), (2, 2, 'B', 2, 'Pendiente', 'W2'), "
                           "(3, 1, 'f', 1, 'Pendiente', 'W1'), (3, 2, 'E', 1, 'Pendiente', 'W1')"));
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, NumeroRegistro, LineaRegistro, Cantidad, "
                           "Cantidad2) VALUES (1, 1, 1, 1, 4, 1), (1, 2, 1, 2, 5, 2), (2, 1, 1, 1, 1, 1)"));
        // Purchase orders: received in part, not at all, beyond.
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado) VALUES "
                           "(5, 1, 'A', 20, 'Pendiente'), (5, 2, 'D', 4, 'Pendiente'), (6, 1, 'B', 1, 'Pendiente')"));
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, NumeroPedido, LineaPedido, Cantidad) "
                           "VALUES (1, 1, 5, 1, 8), (2, 1, 6, 1, 2)"));
    }

    void Movimiento(int Numero, const char* Articulo, const QDateTime& Fecha, const QTime& Hora, const char* Tipo,
                    const char* Almacen, double Cantidad, double Stock, double StockAlmacen, int Documento = 0,
                    int Linea = 0)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = QLatin1String(Articulo);
        m.Fecha = Fecha;
        m.Hora = Hora;
        m.Tipo = QLatin1String(Tipo);
        m.Almacen = QLatin1String(Almacen);
        m.Cantidad = Cantidad;
        m.StockArticulo = Stock;
        m.StockAlmacen = StockAlmacen;
        m.Documento = Documento;
        m.Linea = Linea;
        Mov(m);
    }

    void ParametrosUnidades(const char* Compra, const char* Venta, const char* VentaEnPedido)
    {
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CantidadUdAltCompra, CantidadUdAltVenta, "
                           "UdAltVentaEnPedido) VALUES (1, ?, ?, ?)"),
            {QLatin1String(Compra), QLatin1String(Venta), QLatin1String(VentaEnPedido)});
    }

    struct TCaso {
        const char* Nombre;
        std::function<double(TMDAlmacen&, const QString&)> PorArticulo;
        std::function<TValoresArticulos(TMDAlmacen&, const TRangoArticulos&)> Rango;
    };
    static QList<TCaso> Casos()
    {
        const QString completa = QStringLiteral("Stock + Pte.Fabricar + Pte.Recibir - Pte.Enviar - Res.Fabricar");
        return {
            {"stock", [](TMDAlmacen& m, const QString& c) { return m.StockArticulo(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.StockArticuloRango(r); }},
            {"reservado", [](TMDAlmacen& m, const QString& c) { return m.ReservadoFabricacion(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.ReservadoFabricacionRango(r); }},
            {"pendiente de fabricar", [](TMDAlmacen& m, const QString& c) { return m.PendienteFabricacion(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.PendienteFabricacionRango(r); }},
            {"pendiente de enviar", [](TMDAlmacen& m, const QString& c) { return m.CantidadPteEnviar(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.CantidadPteEnviarRango(r); }},
            {"pendiente de enviar de un almacén",
             [](TMDAlmacen& m, const QString& c) { return m.CantidadPteEnviar(c, TFiltroPendiente{0, "W1", {}, {}}); },
             [](TMDAlmacen& m, const TRangoArticulos& r) {
                 return m.CantidadPteEnviarRango(r, TFiltroPendiente{0, "W1", {}, {}});
             }},
            {"pendiente de recibir", [](TMDAlmacen& m, const QString& c) { return m.CantidadPteRecibir(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.CantidadPteRecibirRango(r); }},
            {"pendiente de recibir en unidad de medida",
             [](TMDAlmacen& m, const QString& c) { return m.CantidadPteRecibir(c, {}, "UnidadMedida"); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.CantidadPteRecibirRango(r, {}, "UnidadMedida"); }},
            {"disponible", [](TMDAlmacen& m, const QString& c) { return m.Disponible(c); },
             [](TMDAlmacen& m, const TRangoArticulos& r) { return m.DisponibleRango(r); }},
            {"disponible con todos los términos",
             [completa](TMDAlmacen& m, const QString& c) { return m.Disponible(c, completa); },
             [completa](TMDAlmacen& m, const TRangoArticulos& r) { return m.DisponibleRango(r, completa); }},
            {"disponible con los términos ya leídos",
             [completa](TMDAlmacen& m, const QString& c) { return m.Disponible(c, completa); },
             [completa](TMDAlmacen& m, const TRangoArticulos& r) {
                 const TValoresArticulos stock = m.StockArticuloRango(r);
                 const TValoresArticulos fabricar = m.PendienteFabricacionRango(r);
                 const TValoresArticulos recibir = m.CantidadPteRecibirRango(r);
                 const TValoresArticulos enviar = m.CantidadPteEnviarRango(r);
                 const TValoresArticulos reservado = m.ReservadoFabricacionRango(r);
                 return m.DisponibleRango(r, completa, {&stock, &fabricar, &recibir, &enviar, &reservado});
             }},
        };
    }
};

TEST_F(RangosArticulosTest, TheRangeGivesEachItemTheFiguresAskedItemByItem)
{
    const QStringList codigos{"A", "B", "C", "D", "E", "F", "f", "Z"};
    for (const char* unidades : {"NO", "SI"}) {
        ParametrosUnidades(unidades, unidades, "NO");
        for (const TCaso& caso : Casos()) {
            SCOPED_TRACE(std::string(caso.Nombre) + ", unidades alternativas " + unidades);
            const TValoresArticulos rango = caso.Rango(*md, TRangoArticulos{QString(), QStringLiteral("zzzz"), {}, {}});
            for (const QString& codigo : codigos)
                EXPECT_NEAR(ValorArticulo(rango, codigo), caso.PorArticulo(*md, codigo), 1e-9) << qPrintable(codigo);
            // A list of codes: the same for its codes, nothing for the others.
            TRangoArticulos lista;
            lista.Codigos = QStringList{"B", "f", "Z"};
            const TValoresArticulos deLista = caso.Rango(*md, lista);
            for (const QString& codigo : codigos)
                EXPECT_NEAR(ValorArticulo(deLista, codigo),
                            lista.Codigos.contains(codigo, Qt::CaseInsensitive) ? caso.PorArticulo(*md, codigo) : 0, 1e-9)
                    << "lista " << qPrintable(codigo);
        }
    }
}

TEST_F(RangosArticulosTest, TheFiguresAreTheDocumentsAndMovementsOfEachItem)
{
    ParametrosUnidades("NO", "NO", "NO");
    const TRangoArticulos todos{QString(), QStringLiteral("zzzz"), {}, {}};
    struct TEsperado {
        const char* Codigo;
        double Stock, Reservado, Fabricar, Enviar, Recibir, Disponible;
    };
    // A: stock 12 of which 5 in consignment; 7 to make; 5 to ship (line 1
    // shipped 5 of 10 by two notes, line 2 beyond); 12 to receive. B: the
    // higher number of the latest moment; reserved 4 by Z's
    // order; 6 to make on order 11's last sequence (order 12 is finished).
    // D: reserved 18 - 5 issued; 3 to make. F: its movement and its line
    // written "f".
    const TEsperado esperados[] = {{"A", 12, 0, 7, 5, 12, 7},  {"B", 6, 4, 6, 2, 0, 2},   {"C", 0, 0, 0, 0, 0, 0},
                                   {"D", 8, 13, 3, 0, 4, -5}, {"E", 0, 0, 0, 1, 0, 0},   {"F", 2, 0, 0, 1, 0, 2},
                                   {"f", 2, 0, 0, 1, 0, 2}};
    const TValoresArticulos stock = md->StockArticuloRango(todos);
    const TValoresArticulos reservado = md->ReservadoFabricacionRango(todos);
    const TValoresArticulos fabricar = md->PendienteFabricacionRango(todos);
    const TValoresArticulos enviar = md->CantidadPteEnviarRango(todos);
    const TValoresArticulos recibir = md->CantidadPteRecibirRango(todos);
    const TValoresArticulos disponible = md->DisponibleRango(todos);
    for (const TEsperado& e : esperados) {
        SCOPED_TRACE(e.Codigo);
        const QString codigo = QLatin1String(e.Codigo);
        EXPECT_DOUBLE_EQ(ValorArticulo(stock, codigo), e.Stock);
        EXPECT_DOUBLE_EQ(ValorArticulo(reservado, codigo), e.Reservado);
        EXPECT_DOUBLE_EQ(ValorArticulo(fabricar, codigo), e.Fabricar);
        EXPECT_DOUBLE_EQ(ValorArticulo(enviar, codigo), e.Enviar);
        EXPECT_DOUBLE_EQ(ValorArticulo(recibir, codigo), e.Recibir);
        EXPECT_DOUBLE_EQ(ValorArticulo(disponible, codigo), e.Disponible);
    }
    // An item without a row in ARTICULO has no available quantity.
    EXPECT_FALSE(disponible.contains(fw::funciones::ClaveArticulo("E")));
}

TEST_F(RangosArticulosTest, ARangeHoldsOnlyItsCodesAndTheGroupsChosen)
{
    ParametrosUnidades("NO", "NO", "NO");
    const TValoresArticulos deBaD = md->StockArticuloRango(TRangoArticulos{"B", "D", {}, {}});
    EXPECT_EQ(deBaD.size(), 2);
    EXPECT_DOUBLE_EQ(ValorArticulo(deBaD, "B"), 6);
    EXPECT_DOUBLE_EQ(ValorArticulo(deBaD, "D"), 8);
    EXPECT_DOUBLE_EQ(ValorArticulo(deBaD, "A"), 0);
    // The analysis groups' condition on ARTICULO A restricts every figure,
    // also those of lines whose code has no item.
    const TRangoArticulos sinD{QString(), QStringLiteral("zzzz"), QString(), QStringLiteral("A.Codigo <> 'D'")};
    EXPECT_FALSE(md->StockArticuloRango(sinD).contains("d"));
    EXPECT_FALSE(md->ReservadoFabricacionRango(sinD).contains("d"));
    EXPECT_FALSE(md->PendienteFabricacionRango(sinD).contains("d"));
    EXPECT_FALSE(md->CantidadPteRecibirRango(sinD).contains("d"));
    const TValoresArticulos enviar = md->CantidadPteEnviarRango(sinD);
    EXPECT_FALSE(enviar.contains("e"));
    EXPECT_DOUBLE_EQ(ValorArticulo(enviar, "A"), 5);
    // An empty range is nothing, not everything.
    EXPECT_TRUE(md->StockArticuloRango(TRangoArticulos{"X", "Y", {}, {}}).isEmpty());
}

TEST_F(RangosArticulosTest, TheStockOfTheMasterItemsAloneLeavesOutOnlyTheCodesWithoutAnItem)
{
    ParametrosUnidades("NO", "NO", "NO");
    Movimiento(30, "G", F(2026, 4, 3), QTime(8, 0), "EC", "W1", 4, 4, 4); // a code without an item
    auto delMaestro = [](TRangoArticulos Rango) {
        Rango.StockSoloMaestro = true;
        return Rango;
    };
    const TRangoArticulos todos{QString(), QStringLiteral("zzzz"), {}, {}};
    const TValoresArticulos stock = md->StockArticuloRango(delMaestro(todos));
    // Each item's stock as asked item by item: the latest movement, the
    // movement written in another case, the consignment part of the
    // available quantity; C has no movement and no figure.
    const TValoresArticulos disponible = md->DisponibleRango(delMaestro(todos));
    for (const char* codigo : {"A", "B", "C", "D", "F", "f"}) {
        SCOPED_TRACE(codigo);
        EXPECT_DOUBLE_EQ(ValorArticulo(stock, codigo), md->StockArticulo(codigo));
        EXPECT_DOUBLE_EQ(ValorArticulo(disponible, codigo), md->Disponible(codigo));
    }
    EXPECT_EQ(stock.size(), 4);
    EXPECT_DOUBLE_EQ(ValorArticulo(md->StockArticuloRango(todos), "G"), 4);
    EXPECT_FALSE(stock.contains(fw::funciones::ClaveArticulo("G")));
    // The range's ends and the analysis groups restrict it as any range.
    const TValoresArticulos deBaD = md->StockArticuloRango(delMaestro(TRangoArticulos{"B", "D", {}, {}}));
    EXPECT_EQ(deBaD.keys().size(), 2);
    EXPECT_DOUBLE_EQ(ValorArticulo(deBaD, "D"), 8);
    const TValoresArticulos sinD =
        md->StockArticuloRango(delMaestro({QString(), QStringLiteral("zzzz"), QString(), "A.Codigo <> 'D'"}));
    EXPECT_FALSE(sinD.contains("d"));
    EXPECT_DOUBLE_EQ(ValorArticulo(sinD, "A"), 12);
}

TEST_F(RangosArticulosTest, EveryLotOfEveryWarehouseAtOnceAsEachAlone)
{
    Articulo("L");
    struct TFilaLote {
        int Dia, Hora;
        const char *Tipo, *Almacen, *Lote;
        double Cantidad;
    };
    // Entries and exits, counts of one day in two rows, an entry earlier
    // on the count's day, a count in one warehouse only, a defective unit,
    // a lot written in another case, a movement without lot.
    const TFilaLote filas[] = {
        {1, 8, "EC", "W1", "L1", 10},  {1, 9, "EC", "W2", "L1", 4},  {2, 8, "SV", "W1", "L1", 3},
        {3, 7, "EC", "W1", "L1", 5},   {3, 8, "I", "W1", "L1", 6},   {3, 8, "I", "W1", "L1", 1},
        {4, 8, "SV", "W1", "L1", 2},   {4, 9, "EDF", "W1", "L1", 9}, {5, 8, "EC", "W1", "l2", 7},
        {5, 9, "SV", "w1", "L2", 2},   {6, 8, "I", "W2", "L2", 3},   {6, 9, "EC", "W1", "", 50},
        {7, 8, "EC", "W2", "L3", 0.5}, {7, 9, "SV", "W2", "L3", 0.5}};
    int numero = 100;
    // The lot's running stock as the recording would leave it (all
    // warehouses): the lots' own column, read by the lot grid.
    QHash<QString, double> porLote;
    for (const TFilaLote& f : filas) {
        const QString tipo = QLatin1String(f.Tipo);
        double& enLote = porLote[QString::fromLatin1(f.Lote).toUpper()];
        enLote += tipo == QLatin1String("SV") ? -f.Cantidad : tipo == QLatin1String("EDF") ? 0 : f.Cantidad;
        TMov m;
        m.Numero = ++numero;
        m.Articulo = QStringLiteral("L");
        m.Fecha = F(2026, 5, f.Dia);
        m.Hora = QTime(f.Hora, 0);
        m.Tipo = QLatin1String(f.Tipo);
        m.Almacen = QLatin1String(f.Almacen);
        m.Lote = QLatin1String(f.Lote);
        m.Cantidad = f.Cantidad;
        m.StockLote = enLote;
        Mov(m);
    }
    fw::db::TDbConnection& c = *md->Conexion();
    const QHash<QString, double> todos = fw::funciones::fnTalven_StockAlmacenesLotes(c, "L");
    for (const char* almacen : {"W1", "W2", "w1"})
        for (const char* lote : {"L1", "L2", "L3", "l1"}) {
            SCOPED_TRACE(std::string(almacen) + "/" + lote);
            EXPECT_DOUBLE_EQ(todos.value(fw::funciones::ClaveAlmacenLote(almacen, lote)),
                             fw::funciones::fnTalven_Stock(c, "L", almacen, QString(), lote));
        }
    // W1/L1: counted 6 + 1 on day 3, then 2 out; W1/L2: 7 in, 2 out.
    EXPECT_DOUBLE_EQ(todos.value(fw::funciones::ClaveAlmacenLote("W1", "L1")), 5);
    EXPECT_DOUBLE_EQ(todos.value(fw::funciones::ClaveAlmacenLote("W1", "L2")), 5);
    EXPECT_DOUBLE_EQ(todos.value(fw::funciones::ClaveAlmacenLote("W2", "L2")), 3);
    EXPECT_FALSE(todos.contains(fw::funciones::ClaveAlmacenLote("W1", "")));

    // The lots of the item with their stock read together, as each alone.
    const QList<TMDAlmacen::TStockLote> lotes = md->StockLotesFecha("L", QString(), F(2026, 5, 1), F(2026, 5, 31));
    QStringList vistos;
    for (const TMDAlmacen::TStockLote& l : lotes) {
        vistos << l.NumeroLote.toUpper();
        int numeroSolo = 0;
        EXPECT_DOUBLE_EQ(l.Stock, md->StockLoteFecha("L", l.NumeroLote, F(2026, 5, 31), numeroSolo))
            << qPrintable(l.NumeroLote);
        EXPECT_EQ(l.NumeroMovimiento, numeroSolo) << qPrintable(l.NumeroLote);
    }
    EXPECT_EQ(vistos, (QStringList{"L1", "L2", "L3"}));
    // A lot at zero has no stock and no movement.
    EXPECT_EQ(lotes.value(2).NumeroMovimiento, 0);
}

} // namespace
