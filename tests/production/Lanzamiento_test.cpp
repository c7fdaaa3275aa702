// The launch of work orders: the kinds of launch over a three-level
// structure with a shared sub-assembly, waste, a subcontracted operation and
// an alternative; reserved numbers, numbers taken, generic routes, the
// customer-order lines served and their structure changes; and what a
// launch refuses, which leaves nothing written.
#include "platform/db/ContadorSentencias.h"
#include "production/TfPRODLANZ.h"
#include "tests/production/ProduccionFixture.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

namespace {

// A makes (route ""): S twice (2 at operation 10, 1 at operation 20, by
// route RS), 3 P1 (version V1) and 0.5 of waste W; S makes 3 T and 4 P2; T
// makes 5 P1. A's operations: 10 internal at C1 by operator 7 (with an
// alternative at C2), 20 subcontracted to supplier 9 at 2.5, 30 internal
// at C1; S's 10 and 20 and T's 10, internal at C1.
class LanzamientoTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        // The test's own parameters in place of the defaults.
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia) VALUES (1, 10)"));
        for (const char* a : {"A", "S", "T", "P1", "P2", "W", "G"})
            Articulo(QString::fromUtf8(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('C1', 'Corte', 20), "
                           "('C2', 'Plegado', 30)"));
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (7, 'Ana', 5)"));
        Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta) VALUES ('A', '', ''), "
                           "('S', 'VS', 'RS'), ('T', '', '')"));
        Componente("A", "", 10, "S", "RS", 2, "Conjunto", 10);
        Componente("A", "", 20, "P1", "V1", 3, "Pieza", 10);
        Componente("A", "", 30, "S", "RS", 1, "Conjunto", 20);
        Componente("A", "", 40, "W", "", 0.5, "Desperdicio", 30);
        Componente("S", "RS", 10, "T", "", 3, "Conjunto", 10);
        Componente("S", "RS", 20, "P2", "", 4, "Pieza", 10);
        Componente("T", "", 10, "P1", "", 5, "Pieza", 10);
        OperacionRuta("A", "", 10, "Interna", "C1", 0, 7);
        OperacionRuta("A", "", 20, "Externa", "9", 2.5);
        OperacionRuta("A", "", 30, "Interna", "C1");
        OperacionRuta("S", "RS", 10, "Interna", "C1");
        OperacionRuta("S", "RS", 20, "Interna", "C1");
        OperacionRuta("T", "", 10, "Interna", "C1");
        Sql(QStringLiteral("INSERT INTO OPERALT (CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, CodigoProceso, "
                           "TipoOperacion, Descripcion) VALUES ('A', '', 10, 1, 'C2', 'Interna', 'Plegar')"));
    }
    struct TLanzamiento {
        int Numero = 0;
        QString Tipo = QStringLiteral("Nivel Inmediato");
        QString Articulo = QStringLiteral("A");
        double Cantidad = 5;
        QString Pedido;
        QString Ruta;
        bool Variables = false;
        QString Situacion = QStringLiteral("Abierta");
        bool Optimizar = false;
    };
    bool Lanzar(const TLanzamiento& l, int& Nuevo)
    {
        motor.LanzamientoOrdenSinMensajeProgreso = true;
        return motor.LanzamientoOrden(QStringLiteral("Lanzamiento Ordenes"), l.Numero, l.Tipo, QStringLiteral("OF"),
                                      QString(), l.Articulo, 0, l.Cantidad, l.Pedido, F(2026, 6, 15), F(2026, 7, 1),
                                      F(2026, 6, 16), l.Ruta, QString(), QString(), QString(), l.Variables, l.Optimizar,
                                      l.Situacion, QString(), QString(), Nuevo);
    }
    QString Componentes(int Orden)
    {
        return Filas(QStringLiteral("SELECT CodigoArticulo, NumeroSecuencia, CodigoComponente, Cantidad, Tipo, "
                                    "Version, NumeroOperacion FROM CORDEN WHERE NumeroOrden = ? "
                                    "ORDER BY NumeroOrden, CodigoArticulo, NumeroSecuencia"),
                     {Orden});
    }
    QString Operaciones(int Orden)
    {
        return Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, NumeroOperacion, Cantidad, Tarifa, "
                                    "FactorConversionCompra FROM OORDEN WHERE NumeroOrden = ? "
                                    "ORDER BY NumeroOrden, NumeroSecuencia"),
                     {Orden});
    }
    QString Cuenta(const char* Tabla)
    {
        return Filas(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(Tabla));
    }

    TfPRODLANZ motor;
};

TEST_F(LanzamientoTest, AnImmediateLevelOrderHasTheRootsLinesWithSubAssembliesAsParts)
{
    int nuevo = -1;
    ASSERT_TRUE(Lanzar({}, nuevo));
    EXPECT_EQ(nuevo, 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, CodigoArticulo, Cantidad, Situacion, OrdenPrincipal, Descripcion, "
                                   "TipoOrden FROM ORDEN")),
              QStringLiteral("1|A|5|Abierta|0|Artículo A|OF"));
    EXPECT_EQ(Componentes(1), QStringLiteral("A|10|S|2|Pieza|VS|10;A|20|P1|3|Pieza|V1|10;A|30|S|1|Pieza|VS|20;"
                                             "A|40|W|0.5|Desperdicio||30"));
    // Internal rates are the centre's and the operator's; the
    // subcontracted operation takes its route price, its factor 0 as 1.
    EXPECT_EQ(Operaciones(1), QStringLiteral("10|A|10|5|25|1;20|A|20|5|2.5|1;30|A|30|5|20|1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, Linea, CodigoProceso, Tarifa, Descripcion FROM OORDALT")),
              QStringLiteral("10|1|C2|30|Plegar"));
}

// At all levels a sub-assembly used twice is written once, its operation
// quantities added: S (2 + 1) × 5 = 15, T (6 + 3) × 5 = 45.
TEST_F(LanzamientoTest, AllLevelsWriteEachSubAssemblyOnceWithTheQuantitiesAdded)
{
    int nuevo = -1;
    ASSERT_TRUE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles")}, nuevo));
    EXPECT_EQ(
        Componentes(nuevo),
        QStringLiteral("A|10|S|2|Conjunto|VS|10;A|20|P1|3|Pieza|V1|10;A|30|S|1|Conjunto|VS|20;"
                       "A|40|W|0.5|Desperdicio||30;S|10|T|3|Conjunto||10;S|20|P2|4|Pieza||10;T|10|P1|5|Pieza||10"));
    EXPECT_EQ(Operaciones(nuevo), QStringLiteral("10|A|10|5|25|1;20|A|20|5|2.5|1;30|A|30|5|20|1;40|S|10|15|20|1;"
                                                 "50|S|20|15|20|1;60|T|10|45|20|1"));
    EXPECT_EQ(motor.Outline1().ItemsCount(), 11);
}

// A launch's statements follow the distinct assemblies, not the paths:
// four more uses of the shared S add rows and no statement. A route
// changed between two launches of the same engine is read again.
TEST_F(LanzamientoTest, StatementsFollowTheAssembliesAndEachLaunchReadsTheRoutesAgain)
{
    int primero = -1;
    const qint64 antes = fw::db::SentenciasEjecutadas();
    ASSERT_TRUE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles")}, primero));
    const qint64 sentencias = fw::db::SentenciasEjecutadas() - antes;
    for (const int operacion : {40, 50, 60, 70})
        Componente("A", "", operacion + 10, "S", "RS", 1, "Conjunto", operacion);
    Sql(QStringLiteral("UPDATE OPERCION SET CodigoProceso = 'C2' WHERE CodigoArticulo = 'T'"));
    int segundo = -1;
    const qint64 desde = fw::db::SentenciasEjecutadas();
    ASSERT_TRUE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles")}, segundo));
    EXPECT_EQ(fw::db::SentenciasEjecutadas() - desde, sentencias);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM CORDEN WHERE NumeroOrden = ?"), {segundo}),
              QStringLiteral("11"));
    // S: (2 + 1 + 4) × 5 = 35; T: 35 × 3 = 105, now at C2.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, Cantidad, Tarifa FROM OORDEN WHERE NumeroOrden = ? "
                                   "AND NumeroOperacion = 10 ORDER BY NumeroSecuencia"),
                    {segundo}),
              QStringLiteral("A|5|25;S|35|20;T|105|30"));
    EXPECT_EQ(motor.Outline1().ItemsCount(), 27);
}

// Optimised against stock: 4 S available are taken before making them (15
// to 11), and the T inside them (3 each) need not be made (45 to 33).
TEST_F(LanzamientoTest, AnOptimisedLaunchTakesTheAvailableSubAssembliesFirst)
{
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":Disponible:");
    TMDAlmacen::MDAlmacenExt().Disponible = [](const QString& Articulo, const QString&) {
        return Articulo == QLatin1String("S") ? 4.0 : 0.0;
    };
    int nuevo = -1;
    const bool lanzada = Lanzar({.Tipo = QStringLiteral("Todos los Niveles"), .Optimizar = true}, nuevo);
    TMDAlmacen::MDAlmacenExt().Disponible = nullptr;
    TMDAlmacen::RutinasRedefinidas.clear();
    ASSERT_TRUE(lanzada);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, Cantidad, CantidadReservada FROM OORDEN WHERE "
                                   "NumeroOrden = ? ORDER BY NumeroOrden, NumeroSecuencia"),
                    {nuevo}),
              QStringLiteral("10|5|0;20|5|0;30|5|0;40|11|4;50|11|4;60|33|0"));
}

// Independent orders: the main order n and one immediate-level order per
// manufactured node, n + 1 … in pre-order, each hanging from its parent's.
TEST_F(LanzamientoTest, IndependentOrdersHangFromTheOrderOfTheirParentNode)
{
    int nuevo = -1;
    ASSERT_TRUE(Lanzar({.Tipo = QStringLiteral("Ordenes Independientes")}, nuevo));
    EXPECT_EQ(nuevo, 1);
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT Numero, CodigoArticulo, Cantidad, OrdenPrincipal FROM ORDEN ORDER BY Numero")),
        QStringLiteral("1|A|5|0;2|S|10|1;3|T|30|2;4|S|5|1;5|T|15|4"));
    EXPECT_EQ(Componentes(2), QStringLiteral("S|10|T|3|Pieza||10;S|20|P2|4|Pieza||10"));
    EXPECT_EQ(Operaciones(3), QStringLiteral("10|T|10|30|20|1"));
    EXPECT_EQ(motor.Outline1().Lineas(), (QStringList{"1|1", "2|2", "3|3", "2|4", "3|5"}));
}

// The headers of a tree of orders go many a statement; a number another
// station took meanwhile sends the rest one at a time, each moving on to a
// free number and its children hanging from the number it got. The main
// order's responsibility passes down the tree.
TEST_F(LanzamientoTest, IndependentOrdersMoveOnPastANumberTakenAndPassTheResponsibilityDown)
{
    Orden(3, QStringLiteral("X"), 1);
    Sql(QStringLiteral("INSERT INTO RESPDOC (NombreTabla, ClaveTabla, RealizadoPor) VALUES ('ORDEN', '|', 4)"));
    int nuevo = -1;
    ASSERT_TRUE(Lanzar({.Numero = 1, .Tipo = QStringLiteral("Ordenes Independientes")}, nuevo));
    EXPECT_EQ(nuevo, 1);
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT Numero, CodigoArticulo, Cantidad, OrdenPrincipal FROM ORDEN ORDER BY Numero")),
        QStringLiteral("1|A|5|0;2|S|10|1;3|X|1|0;4|T|30|2;5|S|5|1;6|T|15|5"));
    EXPECT_EQ(Componentes(5), QStringLiteral("S|10|T|3|Pieza||10;S|20|P2|4|Pieza||10"));
    EXPECT_EQ(Operaciones(6), QStringLiteral("10|T|10|15|20|1"));
    EXPECT_EQ(Cuenta("CORDEN"), QStringLiteral("10"));
    EXPECT_EQ(motor.Outline1().Lineas(), (QStringList{"1|1", "2|2", "3|4", "2|5", "3|6"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT ClaveTabla, RealizadoPor FROM RESPDOC WHERE NombreTabla = 'ORDEN' "
                                   "ORDER BY ClaveTabla")),
              QStringLiteral("1||4;2||4;4||4;5||4;6||4;||4"));
}

// A reserved number writes the header alone, whatever the kind; a number
// typed and taken moves up, the user told of each number tried.
TEST_F(LanzamientoTest, ReservedAndRenumberedOrders)
{
    int nuevo = -1;
    ASSERT_TRUE(Lanzar(
        {.Numero = 100, .Tipo = QStringLiteral("Todos los Niveles"), .Situacion = QStringLiteral("Reservada")}, nuevo));
    EXPECT_EQ(nuevo, 100);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, Situacion FROM ORDEN")), QStringLiteral("100|Reservada"));
    EXPECT_EQ(Cuenta("OORDEN") + Cuenta("CORDEN"), QStringLiteral("00"));

    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo) VALUES (101, 'X')"));
    Responder({});
    ASSERT_TRUE(Lanzar({.Numero = 100}, nuevo));
    EXPECT_EQ(nuevo, 102);
    EXPECT_EQ(Mostrados(), (QStringList{"I:La orden será reasignada con el número: 101",
                                        "I:La orden será reasignada con el número: 102"}));
    EXPECT_EQ(Operaciones(102), QStringLiteral("10|A|10|5|25|1;20|A|20|5|2.5|1;30|A|30|5|20|1"));
    // A proposed number takes the next free one without a word.
    ASSERT_TRUE(Lanzar({}, nuevo));
    EXPECT_EQ(nuevo, 103);
}

// A generic route makes the requested article by another's route; the
// customer-order lines served record the order.
TEST_F(LanzamientoTest, AGenericRouteAndTheCustomerOrderLinesServed)
{
    Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo) VALUES (10, 1, 'G'), (10, 2, 'G'), "
                       "(10, 3, 'G')"));
    int nuevo = -1;
    ASSERT_TRUE(Lanzar(
        {.Articulo = QStringLiteral("G"), .Pedido = QStringLiteral("10/1,10/2"), .Ruta = QStringLiteral("Generica:A;")},
        nuevo));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, NumeroPedido FROM ORDEN")),
              QStringLiteral("G||10/1,10/2"));
    EXPECT_EQ(Operaciones(nuevo), QStringLiteral("10|G|10|5|25|1;20|G|20|5|2.5|1;30|G|30|5|20|1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT DISTINCT CodigoArticulo FROM CORDEN")), QStringLiteral("G"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, NumeroOrden FROM LPEDIDO ORDER BY NumeroRegistro, Linea")),
              QStringLiteral("1|1;2|1;3|0"));
}

// The order line's changes: P1 is made 9 at operation 30; the waste is
// replaced by the sub-assembly S2 (2 per A), whose lines come with their
// own quantity and kind.
TEST_F(LanzamientoTest, TheStructureChangesOfTheOrderLine)
{
    Articulo(QStringLiteral("S2"));
    Componente("S2", "", 10, "P2", "", 6, "Pieza", 10);
    Sql(QStringLiteral("INSERT INTO COMPOPED (NumeroRegistro, LineaRegistro, Linea, CodigoArticulo, CodigoRuta, "
                       "CodigoComponente, CodigoRutaComponente, NuevoComponente, CodigoRutaNuevoComponente, NuevoTipo, "
                       "NuevaCantidad, NuevaOperacion, DescuentoManual) VALUES "
                       "(10, 1, 1, 'A', '', 'P1', 'V1', 'P1', 'V1', 'Pieza', 9, 30, 'SI'), "
                       "(10, 1, 2, 'A', '', 'W', '', 'S2', '', 'Conjunto', 2, 0, '')"));
    int nuevo = -1;
    ASSERT_TRUE(Lanzar(
        {.Tipo = QStringLiteral("Todos los Niveles"), .Pedido = QStringLiteral("10/1"), .Variables = true}, nuevo));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, Cantidad, NumeroOperacion, DescuentoManual FROM CORDEN "
                                   "WHERE CodigoComponente IN ('P1', 'S2', 'W') OR CodigoArticulo = 'S2' "
                                   "ORDER BY CodigoArticulo, NumeroSecuencia")),
              QStringLiteral("P1|9|30|SI;S2|2|0|;P2|6|10|NO;P1|5|10|NO"));
    // Without variable structures the line changes nothing.
    ASSERT_TRUE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles"), .Pedido = QStringLiteral("10/1")}, nuevo));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, Cantidad FROM CORDEN WHERE NumeroOrden = ? "
                                   "AND CodigoArticulo = 'A' ORDER BY NumeroSecuencia"),
                    {nuevo}),
              QStringLiteral("S|2;P1|3;S|1;W|0.5"));
}

// What a launch refuses writes nothing and hands back 0: an article
// without operations the user does not launch, a structure that contains
// itself, a row the database refuses, a reference that names no line.
TEST_F(LanzamientoTest, ARefusedLaunchWritesNothing)
{
    Articulo(QStringLiteral("C"));
    Articulo(QStringLiteral("D"));
    Componente("C", "", 10, "D", "", 1, "Conjunto", 0);
    Componente("D", "", 10, "C", "", 1, "Conjunto", 0);
    OperacionRuta("C", "", 10, "Interna", "C1");
    Responder({});
    int nuevo = -1;
    EXPECT_FALSE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles"), .Articulo = QStringLiteral("C")}, nuevo));
    EXPECT_EQ(nuevo, 0);
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡La estructura del artículo C (ruta ) se contiene a sí misma!"}));

    Responder({QStringLiteral("NO")});
    EXPECT_FALSE(Lanzar({.Articulo = QStringLiteral("P1")}, nuevo));
    EXPECT_EQ(Mostrados(), (QStringList{"C:¡El Artículo P1 no tiene definidas operaciones!. ¿Desea lanzar la Orden?"}));

    // The same component twice at one operation of a parent cannot be
    // kept apart: the whole order goes.
    Componente("A", "", 50, "P1", "X", 1, "Pieza", 10);
    Responder({});
    EXPECT_FALSE(Lanzar({}, nuevo));
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡ ERROR grabando la secuencia del componente 1/A;/50!"}));
    Sql(QStringLiteral("DELETE FROM COMPONEN WHERE NumeroSecuencia = 50"));

    Responder({});
    EXPECT_FALSE(Lanzar({.Pedido = QStringLiteral("10/x")}, nuevo));
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡La línea de pedido 10/x no es válida!"}));
    EXPECT_EQ(Cuenta("ORDEN") + Cuenta("OORDEN") + Cuenta("CORDEN") + Cuenta("OORDALT"), QStringLiteral("0000"));
    // The user who launches an article without operations gets its order.
    Responder({QStringLiteral("SI")});
    EXPECT_TRUE(Lanzar({.Articulo = QStringLiteral("P1")}, nuevo));
    EXPECT_EQ(nuevo, 1);
}

} // namespace

namespace {

// In the caller's transaction a launch is a part of it: rolled back with
// it, and, refused, leaving the caller's own work to go on.
TEST_F(LanzamientoTest, ALaunchNestsInTheCallersTransaction)
{
    fw::db::TDbConnection& c = *mdp->Conexion();
    int nuevo = -1;
    ASSERT_TRUE(c.BeginTransaction());
    ASSERT_TRUE(Lanzar({}, nuevo));
    EXPECT_EQ(nuevo, 1);
    ASSERT_TRUE(c.Rollback());
    EXPECT_EQ(Cuenta("ORDEN") + Cuenta("OORDEN"), QStringLiteral("00"));

    Componente("S", "RS", 30, "A", "", 1, "Conjunto", 0);
    ASSERT_TRUE(c.BeginTransaction());
    ASSERT_TRUE(c.Exec(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo) VALUES (50, 'X')")).Ok());
    EXPECT_FALSE(Lanzar({.Tipo = QStringLiteral("Todos los Niveles")}, nuevo));
    EXPECT_EQ(nuevo, 0);
    ASSERT_TRUE(c.Commit());
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero FROM ORDEN")), QStringLiteral("50"));
    EXPECT_EQ(Cuenta("OORDEN") + Cuenta("CORDEN"), QStringLiteral("00"));
}

} // namespace
