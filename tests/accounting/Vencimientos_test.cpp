// Due dates of an invoice's bills: months of 30 days or calendar days, the
// rounding of the bills, pay days, replacement ranges and a customer's
// holiday month; and the grouping reference of collections and payments.
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "tests/accounting/ContabilidadFixture.h"

namespace {

class VencimientosTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
        // The currencies as the program keeps them open.
        modulo->Moneda->SetConnection(ContextoDatos()->Database());
        modulo->Moneda->SetTableName(QStringLiteral("MONEDA"));
        // Three bills, 30 days to the first and 30 between, as months.
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, "
                           "AFavorLibrado, SituacionEfecto, SituacionEfectoPago) VALUES (3, 3, 30, 30, 'NO', 'NO', "
                           "'Cartera', 'Pendiente')"));
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, CuentaContable, CodigoFPago, CodigoBancoCobro) "
                           "VALUES (10, '43000010', 3, 2)"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, CuentaContable, CodigoFPago, CodigoBancoPago) "
                           "VALUES (20, '40000020', 3, 0)"));
    }
    QStringList Vencimientos(const QString& Tipo, const QString& Cuenta, const QDate& Fecha, double Importe,
                             int FPago = 0)
    {
        return mdk->CalcularVencimientos(Tipo, Cuenta, QDateTime(Fecha, QTime(0, 0)), Importe, 1, FPago)
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(VencimientosTest, BillsFollowTheTermsAndAddUpToTheTotal)
{
    // Each bill counts from the one before: 31 January gives 28 February,
    // then 28 March and 28 April; a leap year 29 February, then the 29th.
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 1, 31), 100),
              (QStringList{"2;3", "28/02/2025;33,33;Cartera", "28/03/2025;33,33;Cartera", "28/04/2025;33,34;Cartera"}));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2024, 1, 31), 100).value(1),
              QStringLiteral("29/02/2024;33,33;Cartera"));
    // The supplier's by its account, with the supplier's situation; no bank
    // reads 0.
    EXPECT_EQ(Vencimientos(QStringLiteral("Proveedor"), QStringLiteral("40000020"), QDate(2025, 1, 31), 100),
              (QStringList{"0;3", "28/02/2025;33,33;Pendiente", "28/03/2025;33,33;Pendiente",
                           "28/04/2025;33,34;Pendiente"}));
    // Calendar days: 30 days from 31 January is 2 March (1 March in a leap
    // year). 45 days as months are two, 14 days none.
    Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales) VALUES "
                       "(4, 1, 30, 0, 'SI'), (5, 2, 45, 14, 'NO'), (6, 0, 30, 0, 'NO')"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 1, 31), 50, 4).value(1),
              QStringLiteral("02/03/2025;50,00;"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2024, 1, 31), 50, 4).value(1),
              QStringLiteral("01/03/2024;50,00;"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 1, 10), 10, 5),
              (QStringList{"2;5", "10/03/2025;5,00;", "10/03/2025;5,00;"}));
    // No bills: the first line alone; terms or party unknown: nothing.
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 1, 10), 10, 6),
              QStringList{"2;6"});
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 1, 10), 10, 99), QStringList());
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("77"), QDate(2025, 1, 10), 10), QStringList());
}

struct TCasoDiaPago {
    QDate Fecha;
    int D1, D2, D3;
    bool AFavor;
    QDate Esperado;
};

TEST_F(VencimientosTest, PayDaysNextOrNearest)
{
    const TCasoDiaPago casos[] = {
        // The next pay day on or after: 5 and 20.
        {QDate(2025, 3, 21), 5, 20, 0, true, QDate(2025, 4, 5)},
        {QDate(2025, 3, 20), 5, 20, 0, true, QDate(2025, 3, 20)},
        {QDate(2025, 3, 6), 5, 20, 0, true, QDate(2025, 3, 20)},
        // Pay day 31 in a 30-day month is its 30th.
        {QDate(2025, 4, 12), 31, 0, 0, true, QDate(2025, 4, 30)},
        // The nearest, pay day 15 alone: the 22nd of a 30-day month goes
        // back to the 15th; the 1st goes to its own 15th.
        {QDate(2025, 4, 22), 15, 0, 0, false, QDate(2025, 4, 15)},
        {QDate(2025, 4, 1), 15, 0, 0, false, QDate(2025, 4, 15)},
        // 10 and 25: the 17th to the 10th; 10 and 20: the 15th (a tie) to
        // the 20th.
        {QDate(2025, 4, 17), 10, 25, 0, false, QDate(2025, 4, 10)},
        {QDate(2025, 4, 15), 10, 20, 0, false, QDate(2025, 4, 20)},
        // Past the last pay day: the 1st of the next month is nearer.
        {QDate(2025, 4, 29), 1, 15, 0, false, QDate(2025, 5, 1)},
        // Before the first: last month's last pay day is nearer, or not.
        {QDate(2025, 4, 1), 10, 28, 0, false, QDate(2025, 3, 28)},
        {QDate(2025, 4, 2), 5, 28, 0, false, QDate(2025, 4, 5)},
        // Three pay days: between the second and the third.
        {QDate(2025, 4, 18), 5, 15, 25, false, QDate(2025, 4, 15)},
        // No pay days: unchanged.
        {QDate(2025, 4, 2), 0, 0, 0, false, QDate(2025, 4, 2)},
        // A date that is a pay day stays on it, whichever of the three it is
        // and whichever way the date is moved.
        {QDate(2025, 4, 7), 7, 16, 27, true, QDate(2025, 4, 7)},
        {QDate(2025, 4, 16), 7, 16, 27, true, QDate(2025, 4, 16)},
        {QDate(2025, 4, 27), 7, 16, 27, true, QDate(2025, 4, 27)},
        {QDate(2025, 4, 7), 7, 16, 27, false, QDate(2025, 4, 7)},
        {QDate(2025, 4, 16), 7, 16, 27, false, QDate(2025, 4, 16)},
        {QDate(2025, 4, 27), 7, 16, 27, false, QDate(2025, 4, 27)},
        {QDate(2025, 4, 3), 3, 0, 0, false, QDate(2025, 4, 3)},
    };
    for (const TCasoDiaPago& c : casos)
        EXPECT_EQ(TMDContabilidad::AjustarDiaPago(c.Fecha, c.D1, c.D2, c.D3, c.AFavor), c.Esperado)
            << c.Fecha.toString(Qt::ISODate).toStdString() << " " << c.D1 << "," << c.D2 << "," << c.D3;

    // An invoice's bills that fall on a pay day keep it: 1 April 2025 and
    // 6, 15 and 26 calendar days, pay days 7, 16 and 27, by both ways.
    for (const bool siguiente : {true, false}) {
        TMDContabilidad::TPlazosVencimientos plazos;
        plazos.Fecha = QDate(2025, 4, 1);
        plazos.Importe = 90;
        plazos.NumeroEfectos = 3;
        plazos.DiasPrimero = 6;
        plazos.DiasCadencia = 9;
        plazos.DiasNaturales = true;
        plazos.DiaPago = siguiente ? TMDContabilidad::TDiaPago::Siguiente : TMDContabilidad::TDiaPago::Cercano;
        plazos.DiasPago[0] = 7;
        plazos.DiasPago[1] = 16;
        plazos.DiasPago[2] = 27;
        QList<QDate> fechas;
        for (const auto& v : TMDContabilidad::CalcularPlazosVencimientos(plazos))
            fechas << v.Fecha;
        // 7 April; 16 April; then 16 + 9 = 25 April, moved to the 27th.
        EXPECT_EQ(fechas, (QList<QDate>{QDate(2025, 4, 7), QDate(2025, 4, 16), QDate(2025, 4, 27)})) << siguiente;
    }
}

TEST_F(VencimientosTest, ReplacementsAndTheCustomersHolidayMonth)
{
    // Pay days 5 and 20, next one; a replacement range of the customer; the
    // holiday month August (20 August becomes 20 September).
    Sql(QStringLiteral("UPDATE CLIENTE SET DiaPago1 = 5, DiaPago2 = 20, MesVacaciones = 8"));
    Sql(QStringLiteral("UPDATE FPAGO SET AFavorLibrado = 'SI', NumeroEfectos = 1"));
    Sql(QStringLiteral("INSERT INTO VENCIMTO (CodigoCliente, DesdeVencimiento, HastaVencimiento, NuevoVencimiento) "
                       "VALUES (10, ?, ?, ?)"),
        {D(2025, 12, 20), D(2025, 12, 31), D(2026, 1, 7)});
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 7, 10), 10).value(1),
              QStringLiteral("20/09/2025;10,00;Cartera"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 11, 18), 10).value(1),
              QStringLiteral("07/01/2026;10,00;Cartera"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Cliente"), QStringLiteral("10"), QDate(2025, 4, 3), 10).value(1),
              QStringLiteral("05/05/2025;10,00;Cartera"));
    // Suppliers: the purchasing range, no holiday month.
    Sql(QStringLiteral("INSERT INTO PARACCOM (IdRegistro, DesdeFechaVto, HastaFechaVto, NuevaFechaVto) "
                       "VALUES (1, ?, ?, ?)"),
        {D(2025, 8, 1), D(2025, 8, 31), D(2025, 9, 15)});
    EXPECT_EQ(Vencimientos(QStringLiteral("Proveedor"), QStringLiteral("20"), QDate(2025, 7, 10), 10).value(1),
              QStringLiteral("15/09/2025;10,00;Pendiente"));
}

// The one due-date routine of every module's bills reads AFavorLibrado as
// its caller does: an invoice's bills "SI" the next pay day, any other text
// the nearest; a purchase invoice's payments "NO" none, any other text the
// next, and a whole number is also the late-payment limit. One bill 23
// calendar days after 1 March 2025 (24 March), pay days 5 and 20.
TEST_F(VencimientosTest, OneRoutineReadsAFavorLibradoAsItsCallerDoes)
{
    struct TCaso {
        QString Texto;
        QDate Efectos, Pagos;
        int Limite;
    };
    const TCaso casos[] = {
        {QStringLiteral("SI"), QDate(2025, 4, 5), QDate(2025, 4, 5), 0},
        {QStringLiteral("NO"), QDate(2025, 3, 20), QDate(2025, 3, 24), 0},
        {QString(), QDate(2025, 3, 20), QDate(2025, 4, 5), 0},
        // 5 April is 35 days after the invoice: back to the pay day before.
        {QStringLiteral("30"), QDate(2025, 3, 20), QDate(2025, 3, 20), 30},
    };
    TMDContabilidad::TPlazosVencimientos plazos;
    plazos.Fecha = QDate(2025, 3, 1);
    plazos.Importe = 100;
    plazos.NumeroEfectos = 1;
    plazos.DiasPrimero = 23;
    plazos.DiasNaturales = true;
    plazos.DiasPago[0] = 5;
    plazos.DiasPago[1] = 20;
    const auto fecha = [&] {
        const auto v = TMDContabilidad::CalcularPlazosVencimientos(plazos);
        return v.size() == 1 && v.first().Importe == 100 ? v.first().Fecha : QDate();
    };
    for (const TCaso& c : casos) {
        plazos.DiaPago = TMDContabilidad::DiaPagoEfectos(c.Texto);
        plazos.LimiteDias = 0;
        EXPECT_EQ(fecha(), c.Efectos) << c.Texto.toStdString();
        int limite = -1;
        plazos.DiaPago = TMDContabilidad::DiaPagoPagosCompra(c.Texto, limite);
        plazos.LimiteDias = limite;
        EXPECT_EQ(limite, c.Limite) << c.Texto.toStdString();
        EXPECT_EQ(fecha(), c.Pagos) << c.Texto.toStdString();
    }
    // The bills of CalcularVencimientos read it the first way.
    Sql(QStringLiteral("UPDATE PROVEEDR SET DiaPago1 = 5, DiaPago2 = 20"));
    Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, "
                       "AFavorLibrado) VALUES (7, 1, 23, 0, 'SI', 'NO')"));
    EXPECT_EQ(Vencimientos(QStringLiteral("Proveedor"), QStringLiteral("20"), QDate(2025, 3, 1), 100, 7).value(1),
              QStringLiteral("20/03/2025;100,00;"));
}

TEST_F(VencimientosTest, GroupingReferences)
{
    Sql(QStringLiteral("INSERT INTO PARAEFEC (IdRegistro, RangoAgrupacionCobros, RangoAgrupacionPagos) "
                       "VALUES (1, '1-6', '7-12')"));
    EXPECT_TRUE(mdk->EsMesEnRangoCobroPago(QStringLiteral("2025;04;02"), QStringLiteral("cobro")));
    EXPECT_FALSE(mdk->EsMesEnRangoCobroPago(QStringLiteral("2025;04;02"), QStringLiteral("PAGO")));
    EXPECT_TRUE(mdk->EsMesEnRangoCobroPago(QStringLiteral("2025/09/02/"), QStringLiteral("PAGO")));
    EXPECT_FALSE(mdk->EsMesEnRangoCobroPago(QStringLiteral("15/04/2025"), QStringLiteral("COBRO")));
    EXPECT_FALSE(mdk->EsMesEnRangoCobroPago(QStringLiteral("2025/04"), QStringLiteral("COBRO")));
    EXPECT_EQ(TMDContabilidad::CambiarSeparador(QStringLiteral("2025;04;02;"), QStringLiteral("/")),
              QStringLiteral("2025/04/02"));
}

} // namespace
