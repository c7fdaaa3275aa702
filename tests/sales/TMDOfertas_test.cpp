// The offers data module: its parameter row, the overall state of an offer
// and of a line, the next offer number (running, around the web range, by
// series) and the dates of a customer's visits.
#include "tests/sales/VentasFixture.h"

namespace tmdOfertasTest {

// Each test builds its own rows through the fixture's helpers, calls the module through mdo and
// then checks either the return value or the stored row.
class TMDOfertasTest : public VentasTest {
protected:
    void Visita(int Numero, int Cliente, const QDateTime& Fecha)
    {
        Sql(QStringLiteral("INSERT INTO VISITA (NumeroVisita, CodigoCliente, Fecha) VALUES (?, ?, ?)"),
            {Numero, Cliente, Fecha});
    }
};

TEST_F(TMDOfertasTest, ACompanyWithoutParametersGetsTheDefaultRow)
{
    // The row is read with plain SQL before any accessor has been called, so it has to exist once
    // the fixture is set up.
    EXPECT_EQ(Consulta("SELECT IdRegistro, TipoPrecio, Series, RutasAuxiliaresActivadas FROM PARAOCLI"),
              "1|Tarifa|NO|NO");
    EXPECT_EQ(mdo->ParametrosTipoPrecio(), "Tarifa");
    EXPECT_EQ(mdo->ParametrosCfgDescripcionOferta(), "Descripcion+DescripcionAmpliada");
    // A blank stored price type still reads as Tarifa. Beneficio changes in the same update, so
    // reading 25 shows that the accessors saw the new row and that Tarifa is a fallback.
    Paraocli(QStringLiteral("TipoPrecio = '', Beneficio = 25"));
    EXPECT_EQ(mdo->ParametrosTipoPrecio(), "Tarifa");
    EXPECT_DOUBLE_EQ(mdo->ParametrosBeneficio(), 25);
}

TEST_F(TMDOfertasTest, TheOverallStateFollowsTheLinesWithItsPrecedence)
{
    // An offer with no lines already counts as Resuelta. Lines are then added from the weakest
    // state to the strongest, so each result must come from the newest line: Solicitada beats
    // Ofertada, which beats Sustituida, which beats any mix of Aceptada and Denegada.
    Oferta(1);
    EXPECT_TRUE(mdo->AsignaEstadoOferta(1));
    EXPECT_EQ(Estado(1), "Resuelta");
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Aceptada"));
    LineaOferta(1, 2, 10, 21, 0, QStringLiteral("Denegada"));
    EXPECT_TRUE(mdo->AsignaEstadoOferta(1));
    EXPECT_EQ(Estado(1), "Resuelta");
    LineaOferta(1, 3, 10, 21, 0, QStringLiteral("Sustituida"));
    EXPECT_TRUE(mdo->AsignaEstadoOferta(1));
    EXPECT_EQ(Estado(1), "Sustituida");
    LineaOferta(1, 4, 10, 21, 0, QStringLiteral("Ofertada"));
    EXPECT_TRUE(mdo->AsignaEstadoOferta(1));
    EXPECT_EQ(Estado(1), "Ofertada");
    LineaOferta(1, 5, 10, 21, 0, QStringLiteral("Solicitada"));
    EXPECT_TRUE(mdo->AsignaEstadoOferta(1));
    EXPECT_EQ(Estado(1), "Solicitada");
    // Offer 0 does nothing; an offer that does not exist is false.
    EXPECT_TRUE(mdo->AsignaEstadoOferta(0));
    EXPECT_FALSE(mdo->AsignaEstadoOferta(99));
}

TEST_F(TMDOfertasTest, ALineGoesBackToOffered)
{
    Oferta(1);
    LineaOferta(1, 1, 10, 21, 0, QStringLiteral("Aceptada"));
    // Offer 0 is accepted as nothing to do: the call returns true and the line keeps its state.
    EXPECT_TRUE(mdo->AsignaEstadoOfertadaLOferta(0, 1));
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA"), "Aceptada");
    EXPECT_TRUE(mdo->AsignaEstadoOfertadaLOferta(1, 1));
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA"), "Ofertada");
}

TEST_F(TMDOfertasTest, NumbersRunAroundTheWebRange)
{
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 1);
    Oferta(450);
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 451);
    Paragene(QStringLiteral("RangoOfertasWebDesde = 500, RangoOfertasWebHasta = 599"));
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 451);
    // 499 is the last number below the range, so the next one would be 500; it jumps past 599 to
    // 600.
    Oferta(499);
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 600);
    // Web offers inside the range do not move the others.
    Oferta(550);
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 600);
    // Above the range, numbering continues from the highest number again, so 600 gives 601.
    Oferta(600);
    EXPECT_EQ(mdo->NuevoNumeroOferta(0), 601);
}

TEST_F(TMDOfertasTest, NumbersBySeriesStartAtTheSeriesCodeFollowedByZeros)
{
    Paraocli(QStringLiteral("Series = 'SI'"));
    // The code is padded with zeros to the series width and counting starts one above: 12 with 6
    // digits gives 120000, so the first number is 120001.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (12, 6)");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (3, 5)");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (5, 2)");
    EXPECT_EQ(mdo->NuevoNumeroOferta(12), 120001);
    EXPECT_EQ(mdo->NuevoNumeroOferta(3), 30001);
    // Fewer than 4 digits count as 9.
    EXPECT_EQ(mdo->NuevoNumeroOferta(5), 500000001);
    Oferta(120007);
    // 130000 lies outside series 12, which covers 120000 to 129999, so the next number follows
    // 120007.
    Oferta(130000);
    EXPECT_EQ(mdo->NuevoNumeroOferta(12), 120008);
    // Series 44 has no SERIE row, which is reported as -1.
    EXPECT_EQ(mdo->NuevoNumeroOferta(44), -1);
}

TEST_F(TMDOfertasTest, TheNextVisitFollowsTheFrequencyAndTheVisitingDays)
{
    Cliente(7, QStringLiteral("Normal"));
    EXPECT_FALSE(mdo->FechaProximaVisita(0).isValid());
    EXPECT_FALSE(mdo->FechaProximaVisita(99).isValid());
    EXPECT_FALSE(mdo->FechaUltimaVisita(7).isValid());
    // Last visit Monday 1 June: plus 10 days is Thursday 11 June.
    Visita(1, 7, F(2026, 6, 1));
    EXPECT_EQ(mdo->FechaUltimaVisita(7).date(), QDate(2026, 6, 1));
    // The earliest date, 11 June, counts itself, so J gives that same Thursday. L,X has to wait
    // for Monday 15, while X,V takes Friday 12. For x,0,V the answer is Wednesday 17, so the
    // lower-case letter counts and the V after the 0 does not.
    struct Caso {
        const char* Dias;
        QDate Esperada;
    } casos[] = {{"L,X", QDate(2026, 6, 15)},
                 {"X,V", QDate(2026, 6, 12)},
                 {"J", QDate(2026, 6, 11)},
                 {"", QDate(2026, 6, 14)},
                 {"x,0,V", QDate(2026, 6, 17)}};
    for (const Caso& c : casos) {
        Sql("UPDATE CLIENTE SET FrecuenciaVisita = 10, DiasVisita = ? WHERE Codigo = 7", {QString::fromLatin1(c.Dias)});
        EXPECT_EQ(mdo->FechaProximaVisita(7).date(), c.Esperada) << c.Dias;
    }
    // A stored next visit that has not passed stands.
    Sql("UPDATE CLIENTE SET FechaProximaVisita = ? WHERE Codigo = 7", {F(2026, 7, 3)});
    EXPECT_EQ(mdo->FechaProximaVisita(7).date(), QDate(2026, 7, 3));
    // 14 June counts as passed, so the date is worked out again from the last visit. The result
    // depends on the frequency and days left in the row by the last loop case, hence 17 June.
    Sql("UPDATE CLIENTE SET FechaProximaVisita = ? WHERE Codigo = 7", {F(2026, 6, 14)});
    EXPECT_EQ(mdo->FechaProximaVisita(7).date(), QDate(2026, 6, 17));
}

} // namespace tmdOfertasTest
