// The value of a work order: its eight planned and actual cost classes, the
// actual and planned unit cost of a component at an operation, and the
// receipts priced again after more work was reported.
#include "production/PreciosCosteProduccion.h"
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 600 makes 10 A. A's operations 10 (internal, 0.5 h a piece), 20
// ("P/Hora" at rate 0) and 30 (bought, factor -2) at sequences 10, 20, 30;
// its sub-assembly S's operation 10 at sequence 5. Components: 2 S, 3 + 1
// M1 (two operations), 1 W of waste and a free-text line of A; 1 M2 of S.
class CostesTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Parametros(QString(), QStringLiteral("NO"), QStringLiteral("NO"));
        const struct {
            const char* Codigo;
            double Standard;
        } articulos[] = {{"A", 50}, {"S", 3}, {"M1", 2}, {"M2", 5}, {"W", 1}, {"X", 7}};
        for (const auto& a : articulos)
            Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, PrecioStandard) VALUES (?, ?, ?)"),
                {QString::fromUtf8(a.Codigo), QString::fromUtf8(a.Codigo), a.Standard});
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Fecha, Situacion, CostoDirecto1, "
                           "CostoDirecto3) VALUES (600, 'A', 10, ?, 'Abierta', 7, 3)"),
            {F(2026, 6, 1)});
        const struct {
            int Secuencia;
            const char* Componente;
            int Operacion;
            const char* Tipo;
            double Cantidad, Preparacion, Ejecucion;
            const char* Unidad;
            double Tarifa, Factor;
        } operaciones[] = {
            {5, "S", 10, "Interna", 20, 0, 1, "Horas", 10, 0},
            {10, "A", 10, "Interna", 10, 2, 0.5, "Horas", 20, 0},
            {20, "A", 20, "Interna", 10, 1, 0, "P/Hora", 30, 0},
            {30, "A", 30, "Externa", 10, 0, 0, "Horas", 4, -2},
        };
        for (const auto& o : operaciones)
            Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                               "TipoOperacion, Cantidad, TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo, "
                               "Tarifa, FactorConversionCompra, SituacionOrden) "
                               "VALUES (600, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Abierta')"),
                {o.Secuencia, QString::fromUtf8(o.Componente), o.Operacion, QString::fromUtf8(o.Tipo), o.Cantidad,
                 o.Preparacion, o.Ejecucion, QString::fromUtf8(o.Unidad), o.Tarifa, o.Factor});
        const struct {
            int Operacion;
            const char* Padre;
            const char* Componente;
            double Cantidad;
            const char* Tipo;
            double Precio;
        } componentes[] = {
            {10, "A", "S", 2, "Conjunto", 0},    {10, "A", "M1", 3, "Pieza", 0}, {20, "A", "M1", 1, "Pieza", 0},
            {10, "A", "W", 1, "Desperdicio", 0}, {10, "S", "M2", 1, "Pieza", 0}, {10, "A", "", 1, "Pieza", 6},
        };
        for (const auto& k : componentes)
            Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                               "Cantidad, Tipo, Precio) VALUES (600, ?, ?, ?, ?, ?, ?)"),
                {k.Operacion, QString::fromUtf8(k.Padre), QString::fromUtf8(k.Componente), k.Cantidad,
                 QString::fromUtf8(k.Tipo), k.Precio});
        // Reports: an operator's, one made from an inspection (its amount
        // alone, pieces not counted), a bought operation's, and S's.
        const struct {
            int Operario, Secuencia;
            const char* Componente;
            int Operacion;
            QDateTime Dia;
            double Terminada, Preparacion, Ejecucion, TiempoOperario, Tarifa, TarifaOperario, Importe;
            int Informe;
            const char* Contables;
        } partes[] = {
            {1, 10, "A", 10, F(2026, 6, 2), 10, 2, 5, 4, 20, 15, 0, 0, "SI"},
            {1, 10, "A", 10, F(2026, 6, 3), 0, 1, 9, 0, 20, 0, 30, 7, "NO"},
            {0, 30, "A", 30, F(2026, 6, 4), 5, 3, 0, 0, 4, 0, 45, 0, "SI"},
            {1, 5, "S", 10, F(2026, 6, 20), 20, 0, 18, 0, 10, 0, 0, 0, "SI"},
        };
        int numero = 0;
        for (const auto& p : partes)
            Sql(QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, NumeroOrden, "
                               "NumeroSecuencia, CodigoComponente, NumeroOperacion, CantidadTerminada, "
                               "CantidadDefectuosas, TiempoPreparacion, TiempoEjecucion, TiempoOperario, Tarifa, "
                               "TarifaOperario, Importe, NumeroInformeInspeccion, PiezasContables, GradoAvance) "
                               "VALUES (?, ?, ?, ?, 600, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, '2')"),
                {++numero, p.Operario, p.Dia, QTime(8, 0), p.Secuencia, QString::fromUtf8(p.Componente), p.Operacion,
                 p.Terminada, p.Preparacion, p.Ejecucion, p.TiempoOperario, p.Tarifa, p.TarifaOperario, p.Importe,
                 p.Informe, QString::fromUtf8(p.Contables)});
        // Material lines: M1 by its movement, S as a sub-assembly, waste,
        // an article not of the order, and S's M2.
        const struct {
            const char* Componente;
            int Linea;
            const char* Material;
            double Cantidad, Importe;
            int Movimiento;
            QDateTime Dia;
        } materiales[] = {
            {"A", 1, "M1", 30, 0, 9001, F(2026, 6, 2)}, {"A", 2, "S", 20, 50, 0, F(2026, 6, 2)},
            {"A", 3, "W", 10, 8, 0, F(2026, 6, 2)},     {"A", 4, "X", 1, 4, 0, F(2026, 6, 2)},
            {"S", 1, "M2", 20, 90, 0, F(2026, 6, 20)},
        };
        for (const auto& m : materiales)
            Sql(QStringLiteral("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, NumeroOperacion, "
                               "CodigoMaterial, Cantidad, Importe, NumeroMovimiento, Fecha) "
                               "VALUES (600, ?, ?, 10, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(m.Componente), m.Linea, QString::fromUtf8(m.Material), m.Cantidad, m.Importe,
                 m.Movimiento, m.Dia});
        // The issue of M1 (worth 66), defective receipts of A and S, and
        // the average prices of S and W before the order.
        MovValor(9001, QStringLiteral("M1"), F(2026, 6, 2), QStringLiteral("SOF"), 30, 66, 2.5, 600, 10);
        MovValor(9002, QStringLiteral("A"), F(2026, 6, 2), QStringLiteral("EDF"), 1, 12, 0, 600, 10);
        MovValor(9003, QStringLiteral("S"), F(2026, 6, 20), QStringLiteral("EDF"), 2, 5, 3, 600, 5);
        MovValor(9004, QStringLiteral("S"), F(2026, 5, 1), QStringLiteral("EC"), 10, 30, 3, 0, 0);
        MovValor(9005, QStringLiteral("W"), F(2026, 5, 1), QStringLiteral("EC"), 10, 10, 1, 0, 0);
    }
    void Parametros(const QString& TipoCalculo, const QString& Desperdicio, const QString& Global)
    {
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, TipoCalculoCostes, IncluirDesperdicioEnCoste, "
                           "CalculoCosteUnGlobal) VALUES (1, ?, ?, ?)"),
            {TipoCalculo, Desperdicio, Global});
    }
    void MovValor(int Numero, const QString& Articulo, const QDateTime& Dia, const QString& Tipo, double Cantidad,
                  double Importe, double PrecioMedio, int Documento, int Linea)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = Articulo;
        m.Fecha = Dia;
        m.Tipo = Tipo;
        m.Cantidad = Cantidad;
        m.PrecioMedio = PrecioMedio;
        m.Documento = Documento;
        m.Linea = Linea;
        Mov(m);
        Sql(QStringLiteral("UPDATE MOVIMTO SET Importe = ?, Precio = 0 WHERE Numero = ?"), {Importe, Numero});
    }
    // The sixteen values as "planned/actual" pairs in the class order.
    static QString Texto(const TCostesOF& k)
    {
        QStringList r;
        for (const TCosteOF* c : {&k.Preparacion, &k.Ejecucion, &k.Exterior, &k.Materiales, &k.Defectuosas,
                                  &k.Desperdicio, &k.Directo, &k.Operario})
            r << QString::number(c->Teorico, 'g', 12) + u'/' + QString::number(c->Real, 'g', 12);
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(CostesTest, TheEightClassesOfTheOrderAndOfEachComponent)
{
    const struct {
        const char* Componente;
        QDateTime Hasta;
        const char* Esperado;
    } casos[] = {
        // Whole order: a sub-assembly's material line adds nothing, M1's
        // line counts once though two operations name M1.
        {"", {}, "70/60 300/310 40/45 240/160 0/17 10/8 0/10 0/60"},
        {"", F(2026, 6, 10), "70/60 300/130 40/45 240/70 0/12 10/8 0/10 0/60"},
        // A itself: S is a material of it; the direct costs are A's.
        {"A", {}, "70/60 100/130 40/45 200/120 0/12 10/8 0/10 0/60"},
        // A sub-assembly has no direct costs.
        {"S", {}, "0/0 200/180 0/0 100/90 0/5 0/0 0/0 0/0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(mdp->CalculaCostesOF(600, QString::fromUtf8(c.Componente), c.Hasta)),
                  QString::fromUtf8(c.Esperado))
            << c.Componente;
    const QString nada = QStringLiteral("0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0");
    EXPECT_EQ(Texto(mdp->CalculaCostesOF(601)), nada);
    EXPECT_EQ(Texto(mdp->CalculaCostesOF(0)), nada);

    // Standard costing values every material at its standard price.
    Parametros(QStringLiteral("A Precio Standard"), QStringLiteral("NO"), QStringLiteral("NO"));
    EXPECT_EQ(Texto(mdp->CalculaCostesOF(600)), QStringLiteral("70/60 300/310 40/45 240/167 0/17 10/10 0/10 0/60"));
}

TEST_F(CostesTest, TheUnitCostOfAComponentAtAnOperation)
{
    const struct {
        const char* Desperdicio;
        const char* Global;
        int Secuencia;
        const char* Esperado;
    } casos[] = {
        // (60 + 20 × 7) + 30 over 10 pieces; 66 + 50 + 4 over 10.
        {"NO", "NO", 10, "35 = 23 + 0 + 12"},
        // Waste handed back (8) lowers the materials.
        {"SI", "NO", 10, "34.2 = 23 + 0 + 11.2"},
        // The bought operation's 45 over its 5 pieces.
        {"NO", "NO", 30, "44 = 23 + 9 + 12"},
        // The whole over the last operation's pieces; undivided when it
        // has none.
        {"NO", "SI", 30, "79 = 23 + 9 + 12"},
        {"NO", "SI", 20, "350 = 23 + 0 + 12"},
        {"NO", "NO", 5, "13.5 = 9 + 0 + 4.5"},
        {"NO", "NO", 99, "0 = 0 + 0 + 0"},
    };
    for (const auto& c : casos) {
        Parametros(QString(), QString::fromUtf8(c.Desperdicio), QString::fromUtf8(c.Global));
        TPrecioUnitario p;
        const double precio = mdp->CalculaPrecioCosteUnitarioDesglosado(600, c.Secuencia, p);
        EXPECT_EQ(QString::number(precio, 'g', 12) + QStringLiteral(" = ") + QString::number(p.TrabajosInternos)
                      + QStringLiteral(" + ") + QString::number(p.TrabajosExternos) + QStringLiteral(" + ")
                      + QString::number(p.Materiales),
                  QString::fromUtf8(c.Esperado))
            << c.Secuencia << c.Desperdicio << c.Global;
        EXPECT_DOUBLE_EQ(mdp->CalculaPrecioCosteUnitario(600, c.Secuencia), precio);
    }
    // Up to a day before the bought operation's report.
    Parametros(QString(), QStringLiteral("NO"), QStringLiteral("NO"));
    EXPECT_DOUBLE_EQ(mdp->CalculaPrecioCosteUnitario(600, 30, F(2026, 6, 3)), 35);
}

TEST_F(CostesTest, ThePlannedUnitCostOfAComponentAtAnOperation)
{
    const struct {
        const char* Desperdicio;
        int Secuencia;
        const char* Esperado;
    } casos[] = {
        // 20 × (10 × 0.5 + 2) over 10; 2 S at 3 and 3 M1 at 2.5 a unit.
        {"NO", 10, "27.5 = 14 + 0 + 13.5"},
        {"SI", 10, "26.5 = 14 + 0 + 12.5"},
        // A rate of 0 gives the preparation alone (30 over 10); the bought
        // operation at factor 1; M1 of operation 20 at 2.5.
        {"NO", 30, "37 = 17 + 4 + 16"},
        {"NO", 99, "0 = 0 + 0 + 0"},
    };
    for (const auto& c : casos) {
        Parametros(QString(), QString::fromUtf8(c.Desperdicio), QStringLiteral("NO"));
        TPrecioUnitario p;
        const double precio = mdp->CalculaPrecioCosteUnitarioDesglosadoTeorico(600, c.Secuencia, p);
        EXPECT_EQ(QString::number(precio, 'g', 12) + QStringLiteral(" = ") + QString::number(p.TrabajosInternos)
                      + QStringLiteral(" + ") + QString::number(p.TrabajosExternos) + QStringLiteral(" + ")
                      + QString::number(p.Materiales),
                  QString::fromUtf8(c.Esperado))
            << c.Secuencia << c.Desperdicio;
        EXPECT_DOUBLE_EQ(mdp->CalculaPrecioCosteUnitarioTeorico(600, c.Secuencia), precio);
    }
}

TEST_F(CostesTest, TheReceiptsArePricedAgainAtTheUnitCost)
{
    MovValor(9010, QStringLiteral("A"), F(2026, 6, 4), QStringLiteral("EOF"), 5, 0, 0, 600, 30);
    Sql(QStringLiteral("UPDATE PARTE SET NumeroMovimientoEntrada = 9010 WHERE NumeroParte = 3"));
    Sql(QStringLiteral("UPDATE PARTE SET NumeroMovimientoDefect = 9003 WHERE NumeroParte = 4"));
    const QString precios = QStringLiteral("SELECT Numero, Precio, Importe FROM MOVIMTO WHERE Numero IN "
                                           "(9002, 9003, 9010) ORDER BY Numero");

    // Only S has receipts of reports from 5 June on: 13.5 a piece.
    EXPECT_TRUE(mdp->RecalculaEntradasPosteriores(600, F(2026, 6, 5), QTime(0, 0)));
    EXPECT_EQ(Filas(precios), QStringLiteral("9002|0|12;9003|13.5|27;9010|0|0"));

    EXPECT_TRUE(mdp->RecalculaEntradas(600, QStringLiteral("A")));
    EXPECT_EQ(Filas(precios), QStringLiteral("9002|35|35;9003|13.5|27;9010|44|220"));
    // The running average after the receipts follows their new value.
    EXPECT_GT(Filas(QStringLiteral("SELECT PrecioMedio FROM MOVIMTO WHERE Numero = 9010")).toDouble(), 0);

    Parametros(QStringLiteral("A Precio Standard"), QStringLiteral("NO"), QStringLiteral("NO"));
    EXPECT_TRUE(mdp->RecalculaEntradasPosteriores(600, F(2026, 6, 1), QTime(0, 0)));
    EXPECT_EQ(Filas(precios), QStringLiteral("9002|50|50;9003|3|6;9010|50|250"));

    // Nothing to price.
    EXPECT_TRUE(mdp->RecalculaEntradas(600, QStringLiteral("Z")));
    EXPECT_TRUE(mdp->RecalculaEntradas(0, QStringLiteral("A")));
}

TEST_F(CostesTest, AnInstallationMayCostInItsOwnWay)
{
    TMDProduccion::RutinasRedefinidas =
        QStringLiteral(":CalculaCostesOF:CalculaPrecioCosteUnitarioDesglosado:RecalculaEntradas:");
    EXPECT_EQ(Texto(mdp->CalculaCostesOF(600)), QStringLiteral("0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"));
    EXPECT_DOUBLE_EQ(mdp->CalculaPrecioCosteUnitario(600, 10), 0);
    EXPECT_TRUE(mdp->RecalculaEntradas(600, QStringLiteral("A")));
    auto& ext = TMDProduccion::MDProduccionExt();
    ext.CalculaCostesOF = [](int, const QString&, const QDateTime&, TCostesOF& k) { k.Directo.Real = 1; };
    ext.CalculaPrecioCosteUnitarioDesglosado = [](int, int, TPrecioUnitario& p, const QDateTime&) {
        p.Materiales = 4;
        return 4.0;
    };
    ext.RecalculaEntradas = [](int, const QString&) { return false; };
    EXPECT_DOUBLE_EQ(mdp->CalculaCostesOF(600).Directo.Real, 1);
    EXPECT_DOUBLE_EQ(mdp->CalculaPrecioCosteUnitario(600, 10), 4);
    EXPECT_FALSE(mdp->RecalculaEntradas(600, QStringLiteral("A")));
    Sql(QStringLiteral("UPDATE PARTE SET NumeroMovimientoDefect = 9003 WHERE NumeroParte = 4"));
    EXPECT_FALSE(mdp->RecalculaEntradasPosteriores(600, F(2026, 6, 1), QTime(0, 0)));
}

// The warehouse prices a work order's receipt at the line's unit cost
// production gives; a line that does not exist gives none.
TEST_F(CostesTest, TheWarehouseIsGivenTheUnitCostOfAnOrderLine)
{
    TPreciosCosteProduccion costes;
    double precio = -1;
    EXPECT_TRUE(costes.PrecioCosteOrden(600, 10, precio));
    EXPECT_DOUBLE_EQ(precio, 35);
    precio = -1;
    EXPECT_FALSE(costes.PrecioCosteOrden(600, 99, precio));
    EXPECT_DOUBLE_EQ(precio, -1);
}

// What an operation finished and the next reported one has not yet
// taken, at the unit cost up to it: 10 of A passed operation 10, 5 reached
// operation 30 (the last), so 5 wait.
TEST_F(CostesTest, TheWorkInProgressOfAnArticle)
{
    const struct {
        const char* Opciones;
        QDateTime Hasta;
        double Esperado;
    } casos[] = {
        {"TipoValoracion=CosteReal", {}, 5 * 35},
        {"", {}, 5 * 27.5},
        {"Situacion=Abierta\nNumerosOF=600", {}, 5 * 27.5},
        {"Situacion=Cerrada", {}, 0},
        {"NumerosOF=601", {}, 0},
        // An order list that is not of numbers selects nothing.
        {"NumerosOF=600 OR 1=1", {}, 0},
        // Before the bought operation's report all 10 wait.
        {"TipoValoracion=CosteReal", F(2026, 6, 3), 10 * 35},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(mdp->GetInventarioPCArticulo(QStringLiteral("A"), c.Hasta, QString::fromUtf8(c.Opciones)),
                         c.Esperado)
            << c.Opciones;
}

} // namespace
