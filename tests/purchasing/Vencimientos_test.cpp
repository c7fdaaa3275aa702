// The due dates of a purchase invoice.
#include "tests/purchasing/ComprasFixture.h"

#include "data/ContextoDatos.h"
#include "platform/db/DbConnection.h"

namespace {

class VencimientosTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Sql(QStringLiteral("UPDATE PROVEEDR SET CuentaContable = '400007', CodigoBancoPago = 3 WHERE Codigo = 7"));
        FormaPago(1, 3, 30, 30, QStringLiteral("SI"), QStringLiteral("NO"));
        Factura(1000, 100, F(2026, 3, 1));
    }
    void FormaPago(int Codigo, int Efectos, int Primero, int Cadencia, const QString& Naturales,
                   const QString& AFavorLibrado)
    {
        Sql(QStringLiteral("DELETE FROM FPAGO WHERE Codigo = ?"), {Codigo});
        Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, "
                           "AFavorLibrado, SituacionEfectoPago, DomiciliacionFactura) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'Pendiente', 'SI')"),
            {Codigo, Efectos, Primero, Cadencia, Naturales, AFavorLibrado});
    }
    void Factura(double Total, double Anticipo, const QDateTime& Fecha, int Empresa = 2)
    {
        Sql(QStringLiteral("DELETE FROM FACTURAC"));
        Sql(QStringLiteral("INSERT INTO FACTURAC (Ejercicio, NumeroDocumento, EmpresaContable, CodigoFPago, "
                           "CodigoProveedor, Fecha, TotalFactura, ImporteAnticipo, CodigoMoneda, Cambio, "
                           "CodigoIBAN, NumeroFactura) VALUES (2026, 15, ?, 1, 7, ?, ?, ?, 1, 1, 'ES12', 'F-15')"),
            {Empresa, Fecha, Total, Anticipo});
    }
    void DiasPago(int D1, int D2, int D3)
    {
        Sql(QStringLiteral("UPDATE PROVEEDR SET DiaPago1 = ?, DiaPago2 = ?, DiaPago3 = ? WHERE Codigo = 7"),
            {D1, D2, D3});
    }
    // "dd/MM/yyyy importe" of each row.
    QStringList Vencimientos(const QString& Tabla = QStringLiteral("PAGO"), fw::db::TDbConnection* C = nullptr)
    {
        QStringList r;
        (C ? C : mdc->Conexion())
            ->ReadRows(QStringLiteral("SELECT NumeroOrden, FechaVencimiento, Importe FROM ") + Tabla
                           + QStringLiteral(" ORDER BY Ejercicio, NumeroEfecto, NumeroOrden"),
                       {}, 3, [&](const QVariant* v) {
                           r << QStringLiteral("%1 %2 %3")
                                    .arg(v[0].toInt())
                                    .arg(compras::Fecha(v[1]).toString(QStringLiteral("dd/MM/yyyy")))
                                    .arg(v[2].toDouble(), 0, 'f', 2);
                       });
        return r;
    }
    void Calcular(int Empresa = 2) { mdc->CalcularVencimientosFactura(2026, 15, Empresa); }
};

// The amount less the advance split evenly, the rounding remainder on the
// last; a second run replaces the rows.
TEST_F(VencimientosTest, ImportesYRepeticion)
{
    Calcular();
    EXPECT_EQ(Vencimientos(), QStringList({"1 31/03/2026 300.00", "2 30/04/2026 300.00", "3 30/05/2026 300.00"}));
    Factura(1000.01, 0, F(2026, 3, 1));
    Calcular();
    EXPECT_EQ(Vencimientos(), QStringList({"1 31/03/2026 333.34", "2 30/04/2026 333.34", "3 30/05/2026 333.33"}));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoCuenta, Situacion, CodigoBanco, CodigoIBAN FROM PAGO "
                                      "WHERE NumeroOrden = 1")),
              QStringLiteral("400007|Pendiente|3|ES12"));
}

// Days that are not calendar days count as months, 30 to the month rounded.
TEST_F(VencimientosTest, DiasComoMeses)
{
    struct Caso {
        int Dias;
        QString Esperado;
    };
    for (const Caso& c : {Caso{45, "1 01/05/2026 900.00"}, Caso{44, "1 01/04/2026 900.00"}}) {
        FormaPago(1, 1, c.Dias, 0, QStringLiteral("NO"), QStringLiteral("NO"));
        Calcular();
        EXPECT_EQ(Vencimientos(), QStringList({c.Esperado})) << c.Dias;
    }
}

// Payment days: the next one in the month, else the first of the next
// month; a day the month lacks is its last day. Only when the form of
// payment does not say "NO".
TEST_F(VencimientosTest, DiasDePago)
{
    struct Caso {
        int Primero;
        int D1, D2;
        QString AFavor, Esperado;
    };
    const QList<Caso> casos = {
        {11, 5, 20, "SI", "1 20/03/2026 900.00"}, // the 12th
        {24, 5, 20, "SI", "1 05/04/2026 900.00"}, // the 25th
        {24, 5, 20, "NO", "1 25/03/2026 900.00"},
        {-19, 31, 0, "SI", "1 28/02/2026 900.00"}, // 10 February
    };
    for (const Caso& c : casos) {
        DiasPago(c.D1, c.D2, 0);
        FormaPago(1, 1, c.Primero, 0, QStringLiteral("SI"), c.AFavor);
        Calcular();
        EXPECT_EQ(Vencimientos(), QStringList({c.Esperado})) << c.Primero << " " << c.D1;
    }
}

// The late-payment limit steps back from payment day to payment day; with
// no payment days, or none that brings the date earlier, the limit itself.
TEST_F(VencimientosTest, LimiteDeMorosidad)
{
    struct Caso {
        int D1, D2, D3;
        QString Esperado;
    };
    const QList<Caso> casos = {
        {10, 25, 0, "1 25/04/2026 900.00"},
        {0, 0, 0, "1 30/04/2026 900.00"},
        {25, 25, 25, "1 30/04/2026 900.00"}, // no earlier payment day: it ends all the same
    };
    for (const Caso& c : casos) {
        DiasPago(c.D1, c.D2, c.D3);
        FormaPago(1, 1, 85, 0, QStringLiteral("SI"), QStringLiteral("60")); // 25 May
        Calcular();
        EXPECT_EQ(Vencimientos(), QStringList({c.Esperado})) << c.D1 << "/" << c.D2 << "/" << c.D3;
    }
    // The company's closed period moves the date before the limit applies.
    DiasPago(0, 0, 0);
    FormaPago(1, 1, 162, 0, QStringLiteral("SI"), QStringLiteral("200")); // 10 August
    Paracom(QStringLiteral("DesdeFechaVto = ?, HastaFechaVto = ?, NuevaFechaVto = ?"),
            {F(2026, 8, 1), F(2026, 8, 31), F(2026, 9, 5)});
    Calcular();
    EXPECT_EQ(Vencimientos(), QStringList({"1 05/09/2026 900.00"}));
}

// A negative invoice is a collection numbered from 101 with a positive
// amount; with negative bills kept as payments, a negative payment.
TEST_F(VencimientosTest, FacturaNegativa)
{
    FormaPago(1, 2, 30, 30, QStringLiteral("SI"), QStringLiteral("NO"));
    Factura(-200, 0, F(2026, 3, 1));
    Calcular();
    EXPECT_TRUE(Vencimientos().isEmpty());
    EXPECT_EQ(Vencimientos(QStringLiteral("COBRO")), QStringList({"101 31/03/2026 100.00", "102 30/04/2026 100.00"}));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Situacion FROM COBRO WHERE NumeroOrden = 101")),
              QStringLiteral("Pendiente Aceptar"));
    Sql(QStringLiteral("INSERT INTO PARAEFEC (IdRegistro, GestionEfectosNegativos) VALUES (1, 'SI')"));
    Calcular();
    EXPECT_EQ(Vencimientos(), QStringList({"1 31/03/2026 -100.00", "2 30/04/2026 -100.00"}));
}

// What is missing is told and nothing is written; the rows of an invoice
// of another accounting company go to that company's tables.
TEST_F(VencimientosTest, FaltasYOtraEmpresa)
{
    Responder({});
    mdc->CalcularVencimientosFactura(2026, 99, 2);
    Sql(QStringLiteral("UPDATE FACTURAC SET CodigoFPago = 9"));
    Calcular();
    Sql(QStringLiteral("UPDATE FACTURAC SET CodigoFPago = 1, CodigoProveedor = 9"));
    Calcular();
    EXPECT_EQ(Mostrados(), QStringList({"¡ No es posible calcular los vencimientos porque no existe la factura !",
                                        "¡ No es posible calcular los vencimientos porque no existe la forma de pago !",
                                        "¡ No es posible calcular los vencimientos porque no existe el proveedor !"}));
    EXPECT_TRUE(Vencimientos().isEmpty());

    Silencio();
    const QString otra = TContextoDatos::DatabaseNameEmpresa(3);
    fw::db::TDbConnection servidor(srv->Config(), QString());
    ASSERT_TRUE(servidor.CreateDatabase(otra));
    Factura(1000, 100, F(2026, 3, 1), 3);
    Calcular(3);
    EXPECT_TRUE(Vencimientos().isEmpty());
    fw::db::TDbConnection c3(srv->Config(), otra);
    ASSERT_TRUE(c3.Open());
    EXPECT_EQ(Vencimientos(QStringLiteral("PAGO"), &c3).size(), 3) << Mensajes().toStdString();
}

} // namespace
