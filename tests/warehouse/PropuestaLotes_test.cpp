// The lots proposed for an exit, the lots of a work order and the versions
// of an article; the lots of an article for the item master's grid and as
// a statement; routings of versions, lot sizes, the account of a movement;
// the exit warehouse, the average cost and the unit conversions.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include "data/TZRBQuery.h"

namespace {

// Checks lot proposals, lot listings, routings, movement accounts and unit conversions by writing
// a few rows and comparing what md returns for them. Each test fills the tables through Sql,
// Articulo and Mov, so the rows must be in place before md is asked. Lot proposals come back as
// text, one lot per CRLF line with fields split by semicolons, which Lineas turns into a list.
// Lote writes a lot's running stock directly, so a test sets stock without a history of movements.
// The last test also changes static state of TMDAlmacen and has to restore it before it ends.
class PropuestaLotesTest : public ConsultasAlmacenTest {
protected:
    // Lot stock of article A1 in warehouse W1 as one entry each, with
    // running lot stock equal to its quantity.
    void Lote(int Numero, const QString& Lote, double Cantidad, const QDateTime& Caducidad = QDateTime(),
              const QString& Almacen = QStringLiteral("W1"))
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = QStringLiteral("A1");
        // A higher number is also a later day (lot 1 falls on 2 May, lot 2 on 3 May), so date
        // order and number order agree.
        m.Fecha = F(2026, 5, 1).addDays(Numero);
        m.Almacen = Almacen;
        m.Cantidad = Cantidad;
        m.Lote = Lote;
        m.Ubicacion = QStringLiteral("U1");
        // Holds only while a lot is entered once per test. A second entry of the same lot would
        // have to carry the sum of both.
        m.StockLote = Cantidad;
        m.Caducidad = Caducidad;
        Mov(m);
    }
    // Split keeps empty parts, so a list ending in a line break would give an extra empty element
    // and fail the comparison.
    static QStringList Lineas(const QString& Texto) { return Texto.split(QStringLiteral("\r\n")); }
};

TEST_F(PropuestaLotesTest, LotsThatExpireFirstComeFirstAndTheMissingQuantityCloses)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    // Entered so that neither number order (LB, LA, LSIN) nor name order (LA, LB, LSIN) gives the
    // expected order, which is LSIN, LA, LB.
    Lote(1, QStringLiteral("LB"), 1, F(2027, 1, 10));
    Lote(2, QStringLiteral("LA"), 2, F(2027, 1, 5));
    Lote(3, QStringLiteral("LSIN"), 1);
    const QString w = QStringLiteral("W1");

    // No limit: every lot with its whole stock, no closing line; the
    // undated lot first, showing the empty date.
    EXPECT_EQ(Lineas(md->ListaNumerosLote(w, QStringLiteral("A1"), QString(), 0, QString())),
              (QStringList{QStringLiteral("LSIN;1;30/12/1899;W1;"), QStringLiteral("LA;2;05/01/2027;W1;"),
                           QStringLiteral("LB;1;10/01/2027;W1;")}));
    // 10 asked, 4 in stock: the closing line holds the 6 missing.
    const QStringList diez = Lineas(md->ListaNumerosLote(w, QStringLiteral("A1"), QString(), 10, QString()));
    // Three lots plus the closing line. It is an ASSERT because last() on an empty list is
    // invalid.
    ASSERT_EQ(diez.size(), 4);
    // The closing line has an empty lot, an empty date and no final semicolon, while a lot's line
    // shows a date and ends in one.
    EXPECT_EQ(diez.last(), QStringLiteral(";6;;W1"));
    // 2 asked: covered by the first two lots.
    EXPECT_EQ(Lineas(md->ListaNumerosLote(w, QStringLiteral("A1"), QString(), 2, QString())),
              (QStringList{QStringLiteral("LSIN;1;30/12/1899;W1;"), QStringLiteral("LA;1;05/01/2027;W1;")}));
    // An unknown article proposes nothing.
    EXPECT_EQ(md->ListaNumerosLote(w, QStringLiteral("NADA"), QString(), 2, QString()), QString());
}

// Lots named by the caller are listed with an empty date, while those added from stock show
// theirs, 30/12/1899 when undated. In the second case XL1 is passed twice with no limit: it
// appears once with its whole stock of 4, followed by L1 with 5.
TEST_F(PropuestaLotesTest, TheCallersLotsComeFirstAndAreNotListedTwice)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    Lote(1, QStringLiteral("L1"), 5);
    Lote(2, QStringLiteral("XL1"), 4);
    // The caller's lot covers the 3 asked; the others add nothing.
    EXPECT_EQ(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QStringLiteral("L1"), 3, QString()),
              QStringLiteral("L1;3;;W1;"));
    // The caller's lot XL1 ends with L1 but is another lot: L1 still comes.
    EXPECT_EQ(Lineas(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QStringLiteral("XL1\r\nXL1"), 0,
                                          QString())),
              (QStringList{QStringLiteral("XL1;4;;W1;"), QStringLiteral("L1;5;30/12/1899;W1;")}));
}

TEST_F(PropuestaLotesTest, ReservedLotsAreProposedForSalesOnlyAndUnitsFollowTheArticle)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    // The factor is the number of measure units in a box, so the 24 of L1 are proposed as 2 boxes.
    // No sales unit is set, which leaves the sales list in measure units.
    Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaCompra = 'CAJA', FactorConversionCompra = 12"));
    Lote(1, QStringLiteral("L1"), 24);
    Lote(2, QStringLiteral("L2"), 12);
    // The reservation is text in the order, written as article and lot. The movement of L2 is
    // untouched and its stock stays 12, so the reservation alone keeps it out of the purchase
    // list.
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, Situacion, NumerosLoteReservados) VALUES (1, 'Lanzada', ?)"),
        {QStringLiteral("A1;L2")});
    // In purchase boxes of 12, skipping the reserved lot.
    EXPECT_EQ(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QString(), 0, QStringLiteral("Compra")),
              QStringLiteral("L1;2;30/12/1899;W1;"));
    // Sales without a sales unit: the measure unit, reserved lots too.
    EXPECT_EQ(
        Lineas(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QString(), 0, QStringLiteral("Venta"))),
        (QStringList{QStringLiteral("L1;24;30/12/1899;W1;"), QStringLiteral("L2;12;30/12/1899;W1;")}));
}

TEST_F(PropuestaLotesTest, StockWithoutLotIsOneLineWithoutLot)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    // The resulting line starts with an empty lot like a closing line for missing quantity, but
    // its date field and final semicolon mark it as real stock.
    Lote(1, QString(), 7);
    EXPECT_EQ(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QString(), 0, QString()),
              QStringLiteral(";7;30/12/1899;W1;"));
}

TEST_F(PropuestaLotesTest, LotsOfAWorkOrderAndVersionsOfAnArticle)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Fecha = F(2026, 5, 1);
    m.Documento = 500;
    // The same record is reused, so a field not assigned again keeps its value from the movement
    // before. P2 is written before P1 but has the higher line, so the expected P1, P2 is not the
    // order of entry. C1 is an SOF movement and stays out of the list.
    m.Numero = 1, m.Tipo = QStringLiteral("EOF"), m.Lote = QStringLiteral("P2"), m.Linea = 2;
    Mov(m);
    m.Numero = 2, m.Tipo = QStringLiteral("SOF"), m.Lote = QStringLiteral("C1"), m.Linea = 1;
    Mov(m);
    m.Numero = 3, m.Tipo = QStringLiteral("EOF"), m.Lote = QStringLiteral("P1"), m.Linea = 1;
    Mov(m);
    m.Numero = 4, m.Documento = 501, m.Lote = QStringLiteral("X");
    Mov(m);
    EXPECT_EQ(md->ListaNumerosLoteOF(500), QStringLiteral("P1\r\nP2"));
    EXPECT_EQ(md->ListaNumerosLoteOF(0), QString());

    // The current version B is also among the space-separated others. It must be listed once and
    // in its sorted place, and here every line ends in a break, the last one too.
    Sql(QStringLiteral("UPDATE ARTICULO SET Version = 'B', OtrasVersiones = 'A C B'"));
    EXPECT_EQ(md->ListaVersiones(QStringLiteral("A1")), QStringLiteral("A\r\nB\r\nC\r\n"));
    EXPECT_EQ(md->VersionActual(QStringLiteral("A1")), QStringLiteral("B"));
    // With no version at all the list is empty, not a lone line break.
    Sql(QStringLiteral("UPDATE ARTICULO SET Version = '', OtrasVersiones = ''"));
    EXPECT_EQ(md->ListaVersiones(QStringLiteral("A1")), QString());
}

TEST_F(PropuestaLotesTest, TheLotGridShowsTheLastMovementOfEachLotWithStock)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    Lote(1, QStringLiteral("L1"), 5);
    Lote(2, QStringLiteral("L2"), 3);
    TMov m;
    // Dated 10 May, after both entries, so it becomes the last movement of L2 and its running
    // stock of -1 replaces the 3 of movement 2.
    m.Numero = 3, m.Articulo = QStringLiteral("A1"), m.Fecha = F(2026, 5, 10), m.Tipo = QStringLiteral("SV");
    m.Almacen = QStringLiteral("W2"), m.Lote = QStringLiteral("L2"), m.StockLote = -1;
    Mov(m);

    TZRBQuery grid(md);
    md->CargarDatosMovLote(&grid, QStringLiteral("A1"),
                           QStringLiteral("DesdeFecha=01/01/2026\r\nHastaFecha=31/12/2026"));
    ASSERT_TRUE(grid.Active());
    // Without stock limits in the options, L2 at -1 does not qualify.
    ASSERT_EQ(grid.RecordCount(), 1);
    EXPECT_EQ(grid.FieldByName(QStringLiteral("NumeroLote"))->AsString(), QStringLiteral("L1"));
    // Asked with negative stock too: both lots, L2 by its exit.
    md->CargarDatosMovLote(&grid, QStringLiteral("A1"),
                           QStringLiteral("DesdeFecha=01/01/2026\r\nHastaFecha=31/12/2026\r\n"
                                          "DesdeStock=-999999999\r\nHastaStock=999999999"));
    ASSERT_EQ(grid.RecordCount(), 2);
    grid.Last();
    // L2 is represented by movement 3, its exit, and not by its entry, movement 2.
    EXPECT_EQ(grid.FieldByName(QStringLiteral("Numero"))->AsInteger(), 3);
    // No lot qualifies: open and empty.
    md->CargarDatosMovLote(&grid, QStringLiteral("A1"),
                           QStringLiteral("DesdeFecha=01/01/2020\r\nHastaFecha=31/12/2020"));
    EXPECT_TRUE(grid.Active());
    EXPECT_EQ(grid.RecordCount(), 0);
    // An empty grid is a normal result and raises no message.
    EXPECT_EQ(Mensajes(), QString());

    // The statement form: the last movement of each lot with stock, in the
    // warehouse of that last movement.
    const QString todos = md->SentenciaSQLMovLote(QStringLiteral("A1"), QString());
    EXPECT_EQ(Consulta(todos).count(u'\n'), 0);
    EXPECT_TRUE(Consulta(todos).contains(QStringLiteral("L1")));
    // L1 last moved in W1, and L2, which last moved in W2, has no stock, so nothing is left for
    // W2.
    EXPECT_EQ(Consulta(md->SentenciaSQLMovLote(QStringLiteral("A1"), QStringLiteral("W2"))), QString());
    // The quote in the code has to be escaped in the statement. Otherwise it would end the SQL
    // literal early and the query would fail instead of finding no rows.
    EXPECT_EQ(Consulta(md->SentenciaSQLMovLote(QStringLiteral("O'A1"), QString())), QString());
}

TEST_F(PropuestaLotesTest, RoutingsOfVersionsAndLotSizes)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto ruta = [&](const QString& Version, const QString& Codigo, const QString& Situacion) {
        Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A1', ?, ?, ?)"),
            {Version, Codigo, Situacion});
    };
    // V1 has a routing whose code is empty. Its result equals that of a version without routing,
    // since Qt compares a null and an empty string as equal; GetRutaNula returns the text null to
    // tell the second case apart.
    ruta(QStringLiteral("V1"), QStringLiteral(""), QStringLiteral("En Vigor"));
    ruta(QStringLiteral("V2"), QStringLiteral("R2"), QString());
    // Added after R2 yet returned first once discontinued routings are included, so the choice
    // does not follow the order of entry. R2, with no situation, counts as usable.
    ruta(QStringLiteral("V2"), QStringLiteral("R1"), QStringLiteral("Discontinuada"));
    const QString a = QStringLiteral("A1");
    EXPECT_EQ(md->VersionARuta(a, QStringLiteral("V1"), QString()), QString());
    EXPECT_EQ(md->VersionARuta(a, QStringLiteral("V2"), QString()), QStringLiteral("R2"));
    EXPECT_EQ(md->VersionARuta(a, QStringLiteral("V2"), QStringLiteral("IncluirDisconinuadas")), QStringLiteral("R1"));
    EXPECT_EQ(md->VersionARuta(a, QStringLiteral("V9"), QStringLiteral("GetRutaNula")), QStringLiteral("null"));
    EXPECT_EQ(md->VersionARuta(a, QStringLiteral("V9"), QString()), QString());
    EXPECT_EQ(md->RutaAVersion(a, QStringLiteral("R2")), QStringLiteral("V2"));

    struct TCaso {
        double Minimo, Optimo, Cantidad, Resultado;
    };
    // A quantity below the minimum becomes the minimum; above it, whole optimum lots are added to
    // the minimum. For 90 with 30 and 50, the 60 left need two lots, giving 30 + 100 = 130. An
    // exact multiple stays as it is (100), 0 stays 0, and an optimum of 0 means no rounding, so 40
    // remains 40.
    const TCaso casos[] = {{0, 0, 17, 17},   {0, 50, 120, 150}, {0, 50, 100, 100}, {0, 50, 0, 0},
                           {30, 50, 20, 30}, {30, 50, 90, 130}, {30, 0, 20, 30},   {30, 0, 40, 40}};
    for (const TCaso& c : casos)
        EXPECT_DOUBLE_EQ(md->CalcularLoteOptimo(c.Minimo, c.Optimo, c.Cantidad), c.Resultado)
            << c.Minimo << " " << c.Optimo << " " << c.Cantidad;
}

TEST_F(PropuestaLotesTest, TheAccountOfAMovementAndTheOriginOfAnOrder)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Customer and supplier share code 4, so the account number alone cannot tell which name is
    // right.
    Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (4, 'Talleres Vega')"));
    Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (4, 'Aceros Mar')"));
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor) VALUES (70, 4)"));
    TMov m;
    m.Articulo = QStringLiteral("A1");
    m.Fecha = F(2026, 5, 1);
    m.Cuenta = 4;
    struct TCaso {
        int Numero;
        const char* Tipo;
        int Documento;
        const char* Nombre;
    };
    const TCaso casos[] = {{1, "SV", 0, "Talleres Vega"},
                           {2, "EC", 0, "Aceros Mar"},
                           {4, "ET", 70, "Aceros Mar"},
                           {5, "ST", 71, "Talleres Vega"},
                           {6, "I", 0, ""}};
    for (const TCaso& c : casos) {
        m.Numero = c.Numero;
        m.Tipo = QString::fromUtf8(c.Tipo);
        m.Documento = c.Documento;
        Mov(m);
        EXPECT_EQ(md->NombreCuentaMovimiento(c.Numero), QString::fromUtf8(c.Nombre)) << c.Tipo;
    }
    EXPECT_EQ(md->NombreCuentaMovimiento(99), QString());

    Sql(QStringLiteral("INSERT INTO ORDEN (Numero) VALUES (10)"));
    Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden) VALUES (20)"));
    EXPECT_EQ(md->OrigenOF(10), QStringLiteral("Produccion"));
    EXPECT_EQ(md->OrigenOF(20), QStringLiteral("Fabricacion"));
    EXPECT_EQ(md->OrigenOF(30), QString());
}

TEST_F(PropuestaLotesTest, ExitWarehouseAverageCostAndUnits)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("PROPIO"), QString(), QStringLiteral("W7"));
    Articulo(QStringLiteral("A1"));
    EXPECT_EQ(md->CodigoAlmacenSalida(0, QStringLiteral("PROPIO")), QStringLiteral("W7"));
    EXPECT_EQ(md->CodigoAlmacenSalida(0, QStringLiteral("A1")), QStringLiteral("SAL"));
    EXPECT_EQ(md->CodigoAlmacenSalida(0, QStringLiteral("NADA")), QStringLiteral("SAL"));
    EXPECT_FALSE(md->TieneMontajeAutomatico(QStringLiteral("A1")));
    Sql(QStringLiteral("UPDATE ARTICULO SET MontajeAutomatico = 'SI' WHERE Codigo = 'A1'"));
    EXPECT_TRUE(md->TieneMontajeAutomatico(QStringLiteral("A1")));

    TMov m;
    m.Articulo = QStringLiteral("A1");
    // Both movements have the same date and number 2 is written first. The result must be 5, from
    // the higher number, not the 4 written last.
    m.Numero = 2, m.Fecha = F(2026, 5, 1), m.PrecioMedio = 5;
    Mov(m);
    m.Numero = 1, m.PrecioMedio = 4;
    Mov(m);
    EXPECT_DOUBLE_EQ(md->PrecioMedio(QStringLiteral("A1")), 5);
    EXPECT_DOUBLE_EQ(md->PrecioMedio(QStringLiteral("NADA")), 0);

    // A sales factor of 0 must leave the quantity unchanged in both directions rather than divide
    // by it.
    Sql(QStringLiteral(
        "UPDATE ARTICULO SET FactorConversionCompra = 12, FactorConversionVenta = 0 WHERE Codigo = 'A1'"));
    Sql(QStringLiteral(
        "INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, FactorConversionCompra) VALUES (120, 10, 2.5)"));
    struct TCaso {
        double Cantidad;
        const char* Articulo;
        const char* Modo;
        double Resultado;
    };
    // For an article the purchase factor divides: 24 / 12 = 2. For a work-order operation it
    // multiplies and the result is rounded to a whole number: 3 x 2.5 = 7.5 gives 8, and back, 8 /
    // 2.5 = 3.2 gives 3. An unknown mode, article or operation returns the quantity as it came.
    const TCaso casos[] = {{24, "A1", "MedidaACompra", 2},
                           {2, "A1", "CompraAMedida", 24},
                           {24, "A1", "MedidaAVenta", 24},
                           {24, "A1", "VentaAMedida", 24},
                           {24, "A1", "Otro", 24},
                           {24, "NADA", "MedidaACompra", 24},
                           {3, "OF:120/10", "MedidaACompra", 8},
                           {8, "OF:120/10", "CompraAMedida", 3},
                           {3, "OF:120/11", "MedidaACompra", 3}};
    for (const TCaso& c : casos)
        EXPECT_DOUBLE_EQ(
            md->ConvertirCantidad(c.Cantidad, QString::fromLatin1(c.Articulo), QString::fromLatin1(c.Modo)),
            c.Resultado)
            << c.Articulo << " " << c.Modo;

    // With the first control off there is no exit warehouse, not even for an article with its own
    // W7.
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"));
    EXPECT_EQ(md->CodigoAlmacenSalida(0, QStringLiteral("PROPIO")), QString());
    Controles(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"),
              QStringLiteral("NO"));
    // The article still says SI; the control set to NO overrides it.
    EXPECT_FALSE(md->TieneMontajeAutomatico(QStringLiteral("A1")));
}

TEST_F(PropuestaLotesTest, RedefinedRoutinesHandOverToTheirHooksOrTheirDefaults)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Articulo(QStringLiteral("A1"));
    Lote(1, QStringLiteral("L1"), 5);
    Sql(QStringLiteral("UPDATE ARTICULO SET Version = 'B', FactorConversionCompra = 12"));
    // Routines are named between colons. The list is static, so it affects every later call in the
    // process until it is cleared.
    TMDAlmacen::RutinasRedefinidas =
        QStringLiteral(":EsLoteReservado:ListaNumerosLote:ListaVersiones:ConvertirCantidad:");
    // Without hooks: the extension module's own answers.
    EXPECT_TRUE(md->EsLoteReservado(QStringLiteral("A1"), QStringLiteral("L1")));
    // Empty although L1 has a stock of 5: a redefined routine without a hook does not fall back to
    // the built-in one.
    EXPECT_EQ(md->ListaNumerosLote(QStringLiteral("W1"), QStringLiteral("A1"), QString(), 0, QString()), QString());
    EXPECT_EQ(md->ListaVersiones(QStringLiteral("A1")), QString());
    EXPECT_DOUBLE_EQ(md->ConvertirCantidad(24, QStringLiteral("A1"), QStringLiteral("MedidaACompra")), 0);
    // With hooks: theirs, with the same arguments.
    TMDAlmacenExt& ext = TMDAlmacen::MDAlmacenExt();
    // Only L9 is reserved here, so the answer for L1 turns from true to false and shows that the
    // hook was asked.
    ext.EsLoteReservado = [](const QString& A, const QString& L) { return A == "A1" && L == "L9"; };
    ext.ListaVersiones = [](const QString& A) { return A + QStringLiteral(" versiones"); };
    // Doubling gives 48, distinct from the 0 without a hook and from the built-in 24 / 12 = 2.
    ext.ConvertirCantidad = [](double C, const QString&, const QString& M) { return M == "MedidaACompra" ? C * 2 : C; };
    EXPECT_FALSE(md->EsLoteReservado(QStringLiteral("A1"), QStringLiteral("L1")));
    EXPECT_EQ(md->ListaVersiones(QStringLiteral("A1")), QStringLiteral("A1 versiones"));
    EXPECT_DOUBLE_EQ(md->ConvertirCantidad(24, QStringLiteral("A1"), QStringLiteral("MedidaACompra")), 48);
    // The hooks and the list outlive the test, so both are reset here. The checks above are
    // EXPECTs, which continue after a failure; an ASSERT would return before this reset and leave
    // the hooks in place for later tests.
    ext.EsLoteReservado = nullptr;
    ext.ListaVersiones = nullptr;
    ext.ConvertirCantidad = nullptr;
    TMDAlmacen::RutinasRedefinidas.clear();
    // With the list empty the built-in routines answer again, from the article's own version and
    // factor.
    EXPECT_EQ(md->ListaVersiones(QStringLiteral("A1")), QStringLiteral("B\r\n"));
    EXPECT_DOUBLE_EQ(md->ConvertirCantidad(24, QStringLiteral("A1"), QStringLiteral("MedidaACompra")), 2);
}

} // namespace
