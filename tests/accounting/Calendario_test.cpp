// The fiscal calendar of the accounting module: years that start in another
// month than January, relative months, and which tax periods may still be
// declared on a given day.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

using CalendarioTest = ContabilidadTest;

// A year starting in July: 2024 runs from 1/7/2024 to 30/6/2025, July is its
// month 1 and June its month 12.
TEST_F(CalendarioTest, AYearStartingInJulyCountsItsMonthsFromJuly)
{
    Paracont(QStringLiteral("MesInicioEjercicio = 7"));
    EXPECT_EQ(mdk->MesInicioEjercicio(), 7);
    EXPECT_EQ(mdk->GetMesRelativo(7), 1);
    EXPECT_EQ(mdk->GetMesRelativo(6), 12);
    EXPECT_EQ(mdk->GetMesReal(12), 6);
    EXPECT_EQ(mdk->GetMesReal(6), 12);
    EXPECT_EQ(mdk->GetFechaInicioEjercicio(2024), D(2024, 7, 1));
    EXPECT_EQ(mdk->GetFechaFinEjercicio(2024), D(2025, 6, 30));
    EXPECT_EQ(mdk->GetEjercicio(D(2025, 3, 15)), 2024);
    EXPECT_EQ(mdk->GetEjercicio(D(2025, 7, 1)), 2025);
    EXPECT_EQ(mdk->GetFechaInicioEjercicio(D(2025, 3, 15)), D(2024, 7, 1));
    EXPECT_EQ(mdk->GetFechaFinEjercicio(D(2025, 3, 15)), D(2025, 6, 30));
    // Month 7 of 2024 is January 2025; months 2 to 8 are August to February.
    EXPECT_EQ(mdk->GetFechaReal(2024, 7, QStringLiteral("Desde")), D(2025, 1, 1));
    EXPECT_EQ(mdk->GetFechaReal(2024, 8, QStringLiteral("Hasta")), D(2025, 2, 28));
    QDateTime desde, hasta;
    mdk->GetDesdeHastaFechaReal(2024, 2, 8, desde, hasta);
    EXPECT_EQ(desde, D(2024, 8, 1));
    EXPECT_EQ(hasta, D(2025, 2, 28));

    // A year from January: months are the calendar's, years too; a start
    // month never given (0) reads as January.
    Paracont(QStringLiteral("MesInicioEjercicio = 0"));
    EXPECT_EQ(mdk->MesInicioEjercicio(), 1);
    EXPECT_EQ(mdk->GetMesRelativo(6), 6);
    EXPECT_EQ(mdk->GetEjercicio(D(2025, 3, 15)), 2025);
    EXPECT_EQ(mdk->GetFechaFinEjercicio(2025), D(2025, 12, 31));
    EXPECT_EQ(mdk->GetEjercicio(QDateTime()), 0);
}

TEST_F(CalendarioTest, AccountingZeroAndGroups)
{
    EXPECT_TRUE(TMDContabilidad::EsCeroContable(0.005));
    EXPECT_TRUE(TMDContabilidad::EsCeroContable(-0.005));
    EXPECT_FALSE(TMDContabilidad::EsCeroContable(0.0051));
    // Eight digits make an account; shorter codes are groups.
    EXPECT_TRUE(mdk->EsGrupo(QStringLiteral("4300")));
    EXPECT_FALSE(mdk->EsGrupo(QStringLiteral("43000001")));
}

struct TCasoPeriodo {
    const char* Regimen;
    int DiaCorte;
    QDate Hoy;
    const char* Periodo;
    bool Valido;
};

// Monthly and quarterly returns; the cut-off day (15 unless 1..30), moved to
// the next working day when it is no working day; a past year's period
// closed but for December in January; malformed periods refused.
TEST_F(CalendarioTest, TaxPeriodsStillOpenByRegimeAndCutOff)
{
    // 15 March 2025 is a Saturday; the 17th the first working day after it.
    // 19 March 2025 is a holiday of the company.
    Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CalendarioDiasFestivos) VALUES (1, ?)"),
        {QStringLiteral("19/03/2025\r\n01/01/2025")});
    const char* mensual = "IVA Normal Mensual";
    const char* trimestral = "IVA Normal Trimestral";
    const TCasoPeriodo casos[] = {
        // Malformed.
        {mensual, 15, QDate(2025, 3, 10), "2025/3", false},
        {mensual, 15, QDate(2025, 3, 10), "25/03", false},
        {mensual, 15, QDate(2025, 3, 10), "2025-03", false},
        {mensual, 15, QDate(2025, 3, 10), "2025/13", false},
        // Monthly: this month and later are open, the month before until the
        // cut-off, older months closed.
        {mensual, 15, QDate(2025, 5, 10), "2025/05", true},
        {mensual, 15, QDate(2025, 5, 10), "2025/09", true},
        {mensual, 15, QDate(2025, 5, 10), "2025/04", true},
        {mensual, 15, QDate(2025, 5, 16), "2025/04", false},
        {mensual, 15, QDate(2025, 5, 10), "2025/03", false},
        // A month of a past year is closed whatever its number.
        {mensual, 15, QDate(2025, 5, 10), "2019/08", false},
        {mensual, 15, QDate(2025, 5, 10), "2024/12", false},
        // In January, last December goes by the cut-off; an older December
        // is closed.
        {mensual, 15, QDate(2025, 1, 14), "2024/12", true},
        {mensual, 15, QDate(2025, 1, 16), "2024/12", false},
        {mensual, 15, QDate(2025, 1, 14), "2023/12", false},
        // The cut-off on a Saturday holds until the Monday after it.
        {mensual, 15, QDate(2025, 3, 15), "2025/02", true},
        {mensual, 15, QDate(2025, 3, 16), "2025/02", true},
        {mensual, 15, QDate(2025, 3, 17), "2025/02", false},
        // On a working cut-off day the month before is still open.
        {mensual, 10, QDate(2025, 3, 10), "2025/02", true},
        {mensual, 10, QDate(2025, 3, 11), "2025/02", false},
        // A cut-off on the company's holiday moves to the day after it.
        {mensual, 19, QDate(2025, 3, 19), "2025/02", true},
        {mensual, 19, QDate(2025, 3, 20), "2025/02", false},
        // 0 and 31 read as 15; 30 in February is its last day.
        {mensual, 0, QDate(2025, 5, 14), "2025/04", true},
        {mensual, 31, QDate(2025, 5, 16), "2025/04", false},
        {mensual, 30, QDate(2025, 2, 27), "2025/01", true},
        {mensual, 30, QDate(2025, 2, 28), "2025/01", true},
        {mensual, 30, QDate(2024, 2, 29), "2024/01", true},
        {mensual, 30, QDate(2025, 3, 3), "2025/02", true},
        // Quarterly: the quarter under way, the one before until the cut-off.
        {trimestral, 15, QDate(2025, 5, 20), "2025/04", true},
        {trimestral, 15, QDate(2025, 5, 20), "2025/06", true},
        {trimestral, 15, QDate(2025, 4, 14), "2025/02", true},
        {trimestral, 15, QDate(2025, 4, 16), "2025/02", false},
        {trimestral, 15, QDate(2025, 5, 20), "2025/08", false},
        {trimestral, 15, QDate(2025, 1, 14), "2024/11", true},
        {trimestral, 15, QDate(2025, 1, 16), "2024/11", false},
        {trimestral, 15, QDate(2025, 5, 10), "2019/02", false},
    };
    for (const TCasoPeriodo& c : casos) {
        Sql(QStringLiteral("UPDATE PARACONT SET RegimenIva = ?, DiaCortePeriodoImpositivo = ?"),
            {QLatin1String(c.Regimen), c.DiaCorte});
        EXPECT_EQ(mdk->EsPeriodoImpositivoValido(QLatin1String(c.Periodo), c.Hoy), c.Valido)
            << c.Regimen << " corte " << c.DiaCorte << " hoy " << c.Hoy.toString(Qt::ISODate).toStdString() << " "
            << c.Periodo;
    }
    // Without a day, today is the program's.
    Sql(QStringLiteral("UPDATE PARACONT SET RegimenIva = ?, DiaCortePeriodoImpositivo = 15"), {QLatin1String(mensual)});
    TModuloDatosModulo::SetReloj([] { return QDate(2025, 5, 10); });
    EXPECT_TRUE(mdk->EsPeriodoImpositivoValido(QStringLiteral("2025/04")));
    EXPECT_FALSE(mdk->EsPeriodoImpositivoValido(QStringLiteral("2025/03")));
}

TEST_F(CalendarioTest, TheFirstWorkingDaySkipsWeekendsAndTheCompanysHolidays)
{
    Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CalendarioDiasFestivos) VALUES (1, ?)"),
        {QStringLiteral("17/03/2025\n2025-03-18\n\nno es una fecha")});
    EXPECT_EQ(mdk->PrimerDiaLaborable(QDate(2025, 3, 14)), QDate(2025, 3, 14));
    EXPECT_EQ(mdk->PrimerDiaLaborable(QDate(2025, 3, 15)), QDate(2025, 3, 19));
    EXPECT_EQ(mdk->PrimerDiaLaborable(QDate(2025, 3, 19)), QDate(2025, 3, 19));
}

} // namespace
