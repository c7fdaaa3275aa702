// What the reports of a work-order operation give (quantities, times,
// costs, grade, last day), the operations before and after it, and the
// small lookups of posting and costing: component version, default route,
// component kind and the working calendar of a process.
#include "production/RegistroProduccion.h"
#include "quality/ProduccionInspecciones.h"
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 500 makes 100 A (version V2): A's operations 10, 20 and 30 at
// sequences 10, 30 and 40, its sub-assembly S's operations 10 and 20 at
// sequences 20 and 50.
class SituacionTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Orden(500, QStringLiteral("A"), 100, QStringLiteral("V2"));
        Operacion(500, 10, QStringLiteral("A"), 10);
        Operacion(500, 20, QStringLiteral("S"), 10);
        Operacion(500, 30, QStringLiteral("A"), 20);
        Operacion(500, 40, QStringLiteral("A"), 30);
        Operacion(500, 50, QStringLiteral("S"), 20);
        const QString a = QStringLiteral("A");
        Parte({1, 500, 10, a, 10, F(2026, 6, 1), 60, 2, 1, 1, 3, 3, 20, 10, 5});
        Parte({2, 500, 10, a, 10, F(2026, 6, 10), 40, 0, 0, 0, 2, 0, 20, 0, 0, QStringLiteral("3")});
        // Pieces that do not count, and a report made from an inspection,
        // which costs its amount alone.
        Parte({3, 500, 10, a, 10, F(2026, 6, 12), 500, 0, 0, 0, 1, 0, 20, 0, 0, QStringLiteral("2"),
               QStringLiteral("NO")});
        Parte({4, 500, 10, a, 10, F(2026, 6, 5), 0, 0, 0, 0, 4, 0, 20, 0, 30, QStringLiteral("1"), QStringLiteral("NO"),
               7});
        Parte({5, 500, 30, a, 20, F(2026, 6, 13), 0, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("1")});
        Parte({6, 500, 40, a, 30, F(2026, 6, 14), 90});
        Parte({7, 500, 50, QStringLiteral("S"), 20, F(2026, 6, 14), 77});
    }
};

TEST_F(SituacionTest, TheReportsOfAnOperationGiveOneElementPerName)
{
    const struct {
        int Secuencia;
        const char* Campos;
        QDateTime Hasta;
        const char* Esperado;
    } casos[] = {
        {10, "CantidadTerminada;CantidadDefectuosas;CantidadRecuperable", {}, "100|2|1"},
        {10, "CantidadTerminadaParte;CantidadDefectuosasParte;CantidadRecuperableParte", {}, "100|2|1"},
        {10, "TiempoPreparacion;TiempoEjecucion;TiempoOperario", {}, "1|10|3"},
        // (3 × 20 + 5) + 2 × 20 + 1 × 20 + 30 from the inspection.
        {10, "CostePreparacion;CosteEjecucion;CosteOperario", {}, "20|155|30"},
        {10, "GradoAvance;FechaFinalizacion", {}, "\"3\"|2026-06-12"},
        {10, "CantidadTerminada;TiempoEjecucion;GradoAvance;FechaFinalizacion", F(2026, 6, 5), "60|7|\"2\"|2026-06-05"},
        // Unknown names leave their place empty, and lengthen nothing at
        // the end; the visit stops at the first empty name.
        {10, "TiempoEjecucion;Nada;GradoAvance", {}, "10|-|\"3\""},
        {10, "Nada;TiempoEjecucion", {}, "-|10"},
        {10, "TiempoEjecucion;;GradoAvance", {}, "10"},
        {10, "TiempoEjecucion;Nada", {}, "10"},
        {10, "TiempoEjecucion;TiempoEjecucion", {}, "10|10"},
        {10, "CantidadPendienteRecibir;GradoAvance", {}, "0|\"3\""},
        // Without reports.
        {20, "CantidadTerminada;CosteEjecucion;GradoAvance;FechaFinalizacion", {}, "0|0|\"\"|0"},
        // Sequence 0 is the last operation of the order's own article, not
        // of its sub-assembly.
        {0, "CantidadTerminada", {}, "90"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(mdp->SituacionOperacionVar(500, c.Secuencia, QString::fromUtf8(c.Campos), c.Hasta)),
                  QString::fromUtf8(c.Esperado))
            << c.Secuencia << " " << c.Campos;
    EXPECT_EQ(Texto(mdp->SituacionOperacionVar(0, 10, QStringLiteral("CantidadTerminada"))), QStringLiteral("-"));
    EXPECT_EQ(Texto(mdp->SituacionOperacionVar(500, 10, QString())), QStringLiteral("-"));
}

TEST_F(SituacionTest, TheOperationsBeforeAndAfterAreThoseOfTheSameComponent)
{
    const QString terminada = QStringLiteral("CantidadTerminada");
    EXPECT_EQ(Texto(mdp->SituacionOperacionAnteriorVar(500, 30, terminada)), QStringLiteral("100"));
    EXPECT_EQ(Texto(mdp->SituacionOperacionAnteriorVar(500, 50, terminada)), QStringLiteral("0"));
    EXPECT_EQ(Texto(mdp->SituacionOperacionAnteriorVar(500, 10, terminada)), QString());
    EXPECT_EQ(Texto(mdp->SituacionOperacionAnteriorVar(500, 99, terminada)), QString());
    EXPECT_EQ(Texto(mdp->SituacionOperacionAnteriorVar(0, 30, terminada)), QString());
    // The next started operation; after the last started one, the order's
    // last operation.
    EXPECT_EQ(Texto(mdp->SituacionOperacionSiguienteVar(500, 10, terminada)), QStringLiteral("0"));
    EXPECT_EQ(Texto(mdp->SituacionOperacionSiguienteVar(500, 30, QStringLiteral("GradoAvance"))),
              QStringLiteral("\"2\""));
    EXPECT_EQ(Texto(mdp->SituacionOperacionSiguienteVar(500, 40, terminada)), QStringLiteral("90"));
    EXPECT_EQ(Texto(mdp->SituacionOperacionSiguienteVar(500, 99, terminada)), QString());

    const struct {
        int Secuencia;
        bool Primera, Ultima;
    } casos[] = {{10, true, false}, {20, true, false}, {30, false, false}, {40, false, true}, {50, false, true}};
    for (const auto& c : casos) {
        EXPECT_EQ(mdp->EsPrimeraOperacion(500, c.Secuencia), c.Primera) << c.Secuencia;
        EXPECT_EQ(mdp->EsUltimaOperacion(500, c.Secuencia), c.Ultima) << c.Secuencia;
    }
    EXPECT_FALSE(mdp->EsPrimeraOperacion(0, 10));

    EXPECT_EQ(mdp->CantidadRealizada(500), 90);
    EXPECT_EQ(mdp->CantidadRealizada(500, QStringLiteral("S")), 77);
    EXPECT_EQ(mdp->CantidadRealizada(500, QString(), F(2026, 6, 13)), 0);
    EXPECT_EQ(mdp->CantidadRealizada(500, QStringLiteral("X")), 0);
}

// Quality's inspection form proposes what is left of an operation: 100
// pieces of which its reports finished 100 (sequence 10) and 90 (40).
TEST_F(SituacionTest, QualityReadsTheFinishedPiecesOfAnOperationThroughProduction)
{
    InstalarInspeccionesProduccion();
    ASSERT_TRUE(ProduccionInspecciones());
    EXPECT_EQ(ProduccionInspecciones()->CantidadTerminadaOperacion(500, 10), 100);
    EXPECT_EQ(ProduccionInspecciones()->CantidadTerminadaOperacion(500, 40), 90);
    EXPECT_EQ(ProduccionInspecciones()->CantidadTerminadaOperacion(500, 20), 0);
    InstalarProduccionInspecciones(nullptr);
}

TEST_F(SituacionTest, VersionsRoutesAndKindsOfComponents)
{
    Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Version) "
                       "VALUES (500, 10, 'A', 'S', 'R1'), (500, 10, 'A', 'P', 'V7')"));
    const struct {
        int Orden;
        const char* Componente;
        const char* Version;
    } versiones[] = {{500, "A", "V2"}, {500, "P", "V7"}, {500, "S", "R1"},
                     {500, "Q", ""},   {0, "A", ""},     {999, "A", ""}};
    for (const auto& v : versiones)
        EXPECT_EQ(mdp->VersionComponenteOF(v.Orden, QString::fromUtf8(v.Componente)), QString::fromUtf8(v.Version))
            << v.Orden << v.Componente;
    // Without version control no component has one.
    Controles(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("SI"));
    EXPECT_EQ(mdp->VersionComponenteOF(500, QStringLiteral("A")), QString());

    // The test's own parameters in place of the defaults.
    Sql(QStringLiteral("DELETE FROM PARAPROD"));
    Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, UtilizarSoloRutaStd) VALUES (1, 'NO')"));
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta) VALUES ('A', '', ''), ('A', '', 'R1'), "
                       "('B', '', 'R3'), ('B', '', 'R2')"));
    EXPECT_EQ(mdp->CodigoRutaPorDefecto(QStringLiteral("A")), QString());
    EXPECT_EQ(mdp->CodigoRutaPorDefecto(QStringLiteral("B")), QStringLiteral("R2"));
    EXPECT_EQ(mdp->CodigoRutaPorDefecto(QStringLiteral("C")), QString());
    EXPECT_EQ(mdp->CodigoRutaPorDefecto(QString()), QString());
    Sql(QStringLiteral("UPDATE PARAPROD SET UtilizarSoloRutaStd = 'SI'"));
    EXPECT_EQ(mdp->CodigoRutaPorDefecto(QStringLiteral("B")), QString());

    Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                       "CodigoRutaComponente, Cantidad, Tipo) VALUES ('A', '', 10, 'P', 'V7', 1, 'Pieza'), "
                       "('A', '', 20, 'S', 'R1', 1, 'Conjunto')"));
    EXPECT_TRUE(mdp->EsPieza(QStringLiteral("A"), QString(), QStringLiteral("P"), QStringLiteral("V7")));
    EXPECT_FALSE(mdp->EsPieza(QStringLiteral("A"), QString(), QStringLiteral("S"), QStringLiteral("R1")));
    EXPECT_FALSE(mdp->EsPieza(QStringLiteral("A"), QString(), QStringLiteral("P"), QString()));
    EXPECT_FALSE(mdp->EsPieza(QString(), QString(), QStringLiteral("P"), QStringLiteral("V7")));
}

// Process C1 works by calendar 2, with a day of its own on the 16th;
// external work by calendar 5; C9 does not exist.
TEST_F(SituacionTest, TheTimetableOfAProcessIsItsOwnDayElseItsCalendars)
{
    // The test's own parameters in place of the defaults.
    Sql(QStringLiteral("DELETE FROM PARAPROD"));
    Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, CodigoCalendarioPExternos) VALUES (1, 5)"));
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, CodigoCalendario) VALUES ('C1', 'Corte', 2)"));
    Sql(QStringLiteral("INSERT INTO CALENDAR (Codigo, Fecha, NumeroHorario) VALUES (2, ?, 3), (5, ?, 4)"),
        {F(2026, 6, 15), F(2026, 6, 15)});
    Sql(QStringLiteral("INSERT INTO CALENPRO (CodigoProceso, CodigoCalendario, Fecha, NumeroHorario) "
                       "VALUES ('C1', 2, ?, 7)"),
        {F(2026, 6, 16)});
    const struct {
        const char* Proceso;
        int Dia;
        int Horario;
        bool Hay;
    } casos[] = {{"C1", 15, 3, true},       {"C1", 16, 7, true},        {"C1", 17, 0, false},
                 {"Exterior", 15, 4, true}, {"Exterior", 16, 0, false}, {"C9", 15, 0, false}};
    for (const auto& c : casos) {
        const QDateTime dia(QDate(2026, 6, c.Dia), QTime(10, 30));
        EXPECT_EQ(mdp->NumeroHorarioProceso(QString::fromUtf8(c.Proceso), dia), c.Horario) << c.Proceso << c.Dia;
        EXPECT_EQ(mdp->HayCalendarioProceso(QString::fromUtf8(c.Proceso), dia), c.Hay) << c.Proceso << c.Dia;
    }
}

} // namespace
