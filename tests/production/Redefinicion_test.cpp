// The production routines an installation may redefine: a routine runs its
// own code unless its whole name stands in the list, and then answers its
// hook or the hook's built-in result.
#include "tests/production/ProduccionFixture.h"

namespace {

TEST(RedefinicionProduccionTest, OnlyAWholeNameBetweenColonsRedefinesARoutine)
{
    const struct {
        const char* Lista;
        bool Redefinida;
    } casos[] = {
        {"", false},
        {":ActualizarParteDeMateriales:", false},
        {"ActualizarParte", false},
        {":actualizarparte:", false},
        {":ActualizarParte:", true},
        {":CerrarOrden:ActualizarParte:GenerarPartePorDefecto:", true},
    };
    for (const auto& c : casos) {
        TMDProduccion::RutinasRedefinidas = QString::fromUtf8(c.Lista);
        EXPECT_EQ(TMDProduccion::EsRutinaRedefinida(QStringLiteral("ActualizarParte")), c.Redefinida) << c.Lista;
    }
    TMDProduccion::RutinasRedefinidas.clear();
}

// With the routine in the list and no hook of its own, posting answers the
// built-in False and completes nothing of the report; unposting answers
// True and takes nothing away; a hook given answers instead.
TEST_F(ProduccionTest, ARedefinedPostingAnswersItsHookAndWritesNothing)
{
    Orden(300, QStringLiteral("A"), 10);
    // Posting receives the finished pieces into the order's warehouse.
    Sql(QStringLiteral("UPDATE ORDEN SET CodigoAlmacen = 'SAL'"));
    Operacion(300, 10, QStringLiteral("A"), 5);
    Parte({.Numero = 1, .Orden = 300, .Secuencia = 10, .Dia = F(2026, 6, 1), .Terminada = 4});
    const QDateTime dia = F(2026, 6, 1);

    TMDProduccion::RutinasRedefinidas = QStringLiteral(":ActualizarParte:DesactualizarParte:");
    EXPECT_FALSE(mdp->ActualizarParte(1, dia, QTime(8, 0), 1));
    EXPECT_TRUE(mdp->DesactualizarParte(1, dia, QTime(8, 0), 1));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM PARTE")), QStringLiteral("|0"));

    int llamadas = 0;
    TMDProduccion::MDProduccionExt().ActualizarParte = [&](int Operario, const QDateTime&, const QTime&, int Numero) {
        ++llamadas;
        return Operario == 1 && Numero == 1;
    };
    EXPECT_TRUE(mdp->ActualizarParte(1, dia, QTime(8, 0), 1));
    EXPECT_EQ(llamadas, 1);

    // Out of the list, the module's own code completes the report.
    TMDProduccion::RutinasRedefinidas.clear();
    EXPECT_TRUE(mdp->ActualizarParte(1, dia, QTime(8, 0), 1));
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM PARTE")), QStringLiteral("A|5"));
}

// A redefined situation answers what the hook leaves in the one empty
// element it is given; without a hook, that element.
TEST_F(ProduccionTest, ARedefinedSituationAnswersItsHook)
{
    Orden(300, QStringLiteral("A"), 10);
    // Posting receives the finished pieces into the order's warehouse.
    Sql(QStringLiteral("UPDATE ORDEN SET CodigoAlmacen = 'SAL'"));
    Operacion(300, 10, QStringLiteral("A"), 5);
    Parte({.Numero = 1, .Orden = 300, .Secuencia = 10, .Dia = F(2026, 6, 1), .Terminada = 4});
    TMDProduccion::RutinasRedefinidas = QStringLiteral(":SituacionOperacionVar:");
    EXPECT_EQ(Texto(mdp->SituacionOperacionVar(300, 10, QStringLiteral("CantidadTerminada"))), QStringLiteral("-"));
    TMDProduccion::MDProduccionExt().SituacionOperacionVar = [](int, int, const QString&, const QDateTime&,
                                                                QVariantList& Resultado) { Resultado[0] = 7.0; };
    EXPECT_EQ(Texto(mdp->SituacionOperacionVar(300, 10, QStringLiteral("CantidadTerminada"))), QStringLiteral("7"));
    // Order 0 answers before the list is asked.
    EXPECT_EQ(Texto(mdp->SituacionOperacionVar(0, 10, QStringLiteral("CantidadTerminada"))), QStringLiteral("-"));
}

// The default report takes its parameters from the latest PARAPROD row:
// operator times are not assigned there, whatever an older row says.
TEST_F(ProduccionTest, TheDefaultReportReadsTheLatestParameters)
{
    Orden(301, QStringLiteral("A"), 10);
    Operacion(301, 10, QStringLiteral("A"), 5);
    Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (5, 'Ana', 20)"));
    Sql(QStringLiteral("DELETE FROM PARAPROD"));
    Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, AsignarTiempoOperarioAuto) VALUES (1, 'SI'), (2, 'NO')"));
    EXPECT_TRUE(mdp->GenerarPartePorDefecto(5, 301, 10, F(2026, 6, 1), QTime(8, 0), F(2026, 6, 1), QTime(9, 0),
                                            QStringLiteral("Finalizar Operacion")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, TarifaOperario, GradoAvance FROM PARTE")),
              QStringLiteral("5||3"));
}

} // namespace

namespace {

// A company gets one row of production parameters with the defaults when
// the module starts; starting it again adds none.
TEST_F(ProduccionTest, TheParametersRowIsWrittenOnceWithTheDefaults)
{
    const QString parametros = QStringLiteral(
        "SELECT IdRegistro, SolicitarDtoMateriales, IntervaloSecuencia, UnidadTiempo, RecalculoCosteAutomatico, "
        "Series FROM PARAPROD");
    EXPECT_EQ(Filas(parametros), QStringLiteral("1|SI|10|Horas|NO|NO"));
    Sql(QStringLiteral("UPDATE PARAPROD SET Series = 'SI'"));
    delete MDProduccion;
    mdp = TMDProduccion::CrearMDProduccion(inic.get());
    EXPECT_EQ(Filas(parametros), QStringLiteral("1|SI|10|Horas|NO|SI"));
}

} // namespace
