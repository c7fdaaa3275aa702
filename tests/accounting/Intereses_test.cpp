// The interest of bills due more than a year after their invoice: which
// bills count, the legal rate of a date, the effective annual rate, and the
// interest of a bill spread over the fiscal years it spans.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

class InteresesTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* t : {"COBRO", "PAGO"})
            ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0));
        Sql(QStringLiteral("INSERT INTO INTERES (FechaInicioVigencia, PorcentajeInteres) VALUES (?, 4), (?, 5)"),
            {D(2023, 1, 1), D(2024, 1, 1)});
    }
    void Efecto(const QString& Tabla, int Numero, int Orden, const QDateTime& Factura, const QDateTime& Vencimiento,
                double Importe)
    {
        Sql(QStringLiteral("INSERT INTO ") + Tabla
                + QStringLiteral(" (Ejercicio, NumeroEfecto, NumeroOrden, FechaFactura, FechaVencimiento, Importe) "
                                 "VALUES (2024, ?, ?, ?, ?, ?)"),
            {Numero, Orden, Factura, Vencimiento, Importe});
    }
};

TEST_F(InteresesTest, RatesOfTheTableAndEffectiveRate)
{
    EXPECT_DOUBLE_EQ(mdk->GetInteresTabla(D(2024, 7, 1)), 5);
    EXPECT_DOUBLE_EQ(mdk->GetInteresTabla(D(2024, 1, 1)), 5);
    EXPECT_DOUBLE_EQ(mdk->GetInteresTabla(D(2023, 12, 31)), 4);
    EXPECT_DOUBLE_EQ(mdk->GetInteresTabla(D(2022, 6, 1)), 0);
    // 110 from 100 over 365 days (the due date 364 days on).
    EXPECT_DOUBLE_EQ(TMDContabilidad::GetTIR(110, 100, D(2025, 1, 1), D(2025, 12, 31)), 0.1);
    EXPECT_DOUBLE_EQ(TMDContabilidad::GetTIR(1050, 1000, D(2024, 7, 2), D(2026, 7, 1)), 0.0247);
    // A zero start amount gives no rate rather than an infinite one.
    EXPECT_DOUBLE_EQ(TMDContabilidad::GetTIR(110, 0, D(2025, 1, 1), D(2025, 12, 31)), -1);
}

// A bill due 365 days after its invoice is not deferred; one due 366 days
// after is, and only it bears interest.
TEST_F(InteresesTest, DeferredFromAYearAndADay)
{
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, BaseImponible1, ImporteIVA1) "
                       "VALUES (2024, 3, 1000, 210)"));
    Efecto(QStringLiteral("COBRO"), 3, 1, D(2025, 3, 1), D(2026, 3, 1), 605);
    QString lista = QStringLiteral("previa");
    EXPECT_FALSE(mdk->HayContabilizacionIntereses(2024, 3, QStringLiteral("Emitida")));
    EXPECT_DOUBLE_EQ(mdk->CalculaInteresesFactura(2024, 3, QStringLiteral("Emitida"), lista), 0);
    EXPECT_TRUE(lista.isEmpty());
    Efecto(QStringLiteral("COBRO"), 3, 2, D(2025, 3, 1), D(2026, 3, 2), 605);
    EXPECT_TRUE(mdk->HayContabilizacionIntereses(2024, 3, QStringLiteral("Emitida")));
    EXPECT_FALSE(mdk->HayContabilizacionIntereses(2024, 3, QStringLiteral("Recibida"))) << "payments are apart";
    EXPECT_GT(mdk->CalculaInteresesFactura(2024, 3, QStringLiteral("Emitida"), lista), 0);
    EXPECT_TRUE(lista.endsWith(QStringLiteral("|2\r\n"))) << lista.toStdString();
    EXPECT_FALSE(lista.contains(QStringLiteral("|1\r\n"))) << lista.toStdString();
}

// Invoice of 1 July 2024, a bill of 1,100.00 due 1 July 2026 at the legal
// 5 %: present value 1100 / 1.05^(731/365) = 997.60, then one line per
// fiscal year (1,022.30 and 1,073.42, half a cent rounded up), the last
// one reaching the bill's amount.
TEST_F(InteresesTest, ImplicitInterestSpreadOverTheYears)
{
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, BaseImponible1) VALUES (2024, 7, 1100)"));
    Efecto(QStringLiteral("COBRO"), 7, 1, D(2024, 7, 1), D(2026, 7, 1), 1100);
    QString lista;
    EXPECT_NEAR(mdk->CalculaInteresesFactura(2024, 7, QStringLiteral("Emitida"), lista), 1100 - 997.60, 1e-9);
    EXPECT_EQ(lista, QStringLiteral("31/12/2024|24,7|1\r\n31/12/2025|51,12|1\r\n01/07/2026|26,58|1\r\n"));
}

// Explicit interest: the financing surcharge sets the final value. Bases
// 1,050 with a surcharge of 50 and VAT 210: the bill of 1,260 is worth
// 1,000 at the start and 1,050 at the end. Bases equal to the surcharge
// leave no net base: no interest, no division by zero.
TEST_F(InteresesTest, ExplicitInterestAndNoNetBase)
{
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, BaseImponible1, ImporteIVA1, "
                       "ImporteRgoFinanciacion) VALUES (2024, 8, 1050, 210, 50), (2024, 9, 50, 0, 50)"));
    Efecto(QStringLiteral("PAGO"), 8, 1, D(2024, 7, 1), D(2026, 7, 1), 1260);
    Efecto(QStringLiteral("PAGO"), 9, 1, D(2024, 7, 1), D(2026, 7, 1), 50);
    QString lista;
    EXPECT_NEAR(mdk->CalculaInteresesFactura(2024, 8, QStringLiteral("Recibida"), lista), 50, 1e-9);
    EXPECT_EQ(lista.count(QStringLiteral("\r\n")), 3) << lista.toStdString();
    EXPECT_TRUE(lista.startsWith(QStringLiteral("31/12/2024|"))) << lista.toStdString();
    EXPECT_DOUBLE_EQ(mdk->CalculaInteresesFactura(2024, 9, QStringLiteral("Recibida"), lista), 0);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_DOUBLE_EQ(mdk->CalculaInteresesFactura(2024, 99, QStringLiteral("Recibida"), lista), 0);
}

} // namespace
