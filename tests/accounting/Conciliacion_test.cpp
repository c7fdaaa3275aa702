// Whether an entry line is settled through its document: the invoice's
// bills collected or paid up to its total, or every one of them settled.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

// Gives each test the COBRO and PAGO bill tables and helpers that write entry lines and bills
// straight into the database, so a case depends only on the rows it inserts.
class ConciliacionTest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would run with no company set up.
        if (IsSkipped())
            return;
        for (const char* t : {"COBRO", "PAGO"})
            ASSERT_TRUE(
                ContextoDatos()->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0));
        // Concepts 5 and 6 are what make a line a collection or a payment; the tests pass these
        // same numbers to Linea.
        Paracont(QStringLiteral("CodigoConceptoCobro = 5, CodigoConceptoPago = 6, ContabDirectaRemesas = 'SI'"));
        Cuenta(QStringLiteral("43000001"));
        Cuenta(QStringLiteral("40000001"));
    }
    // Each line is number 1 of its entry, with 121 on the debit side, so the entry number alone
    // tells the lines apart.
    void Linea(int Asiento, int Concepto, const QString& Documento)
    {
        Sql(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, CodigoCuenta, CodigoConcepto, "
                           "NumeroDocumento, ImporteDebe) VALUES (2025, ?, 1, '43000001', ?, ?, 121)"),
            {Asiento, Concepto, Documento});
    }
    // Replaces the whole content of the table, so bills of an earlier case never add to the next.
    // Orders run from 1 and each bill is 60.50: two settled bills make 121, one leaves half open.
    void Efectos(const QString& Tabla, int Numero, const QStringList& Situaciones)
    {
        Sql(QStringLiteral("DELETE FROM ") + Tabla);
        int orden = 0;
        for (const QString& s : Situaciones)
            Sql(QStringLiteral("INSERT INTO ") + Tabla
                    + QStringLiteral(" (Ejercicio, NumeroEfecto, NumeroOrden, Importe, Situacion) VALUES (2025, ?, ?, "
                                     "60.5, ?)"),
                {Numero, ++orden, s});
    }
};

TEST_F(ConciliacionTest, AuxiliaryDocuments)
{
    // Only the form with four parts counts as auxiliary; three, two or none do not.
    for (const auto& [documento, auxiliar] : {std::pair{"2025/15/1/2", true}, std::pair{"2025/15/1", false},
                                              std::pair{"2025/15", false}, std::pair{"", false}})
        EXPECT_EQ(TMDContabilidad::EsDocumentoAuxCobroPago(QLatin1String(documento)), auxiliar) << documento;
}

// An issued invoice of 121.00 with two bills of 60.50, its invoice line and
// a collection line; a received one paid likewise.
TEST_F(ConciliacionTest, SettledByTheBillsOfTheDocument)
{
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, NumeroAsiento, BaseImponible1, ImporteIVA1) "
                       "VALUES (2025, 15, 30, 100, 21)"));
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, NumeroAsiento, Origen, BaseImponible1, "
                       "ImporteIVA1) VALUES (2025, 16, 31, 'Nacional', 100, 21)"));
    Linea(30, 1, QStringLiteral("2025/15"));
    Linea(31, 1, QStringLiteral("16"));
    Linea(32, 5, QStringLiteral("2025/15"));
    Linea(33, 5, QStringLiteral("2025/15/1/2"));
    Linea(34, 6, QStringLiteral("2025/16"));
    struct Caso {
        const char* Remesas;
        QStringList Cobros;
        bool Factura, Cobro;
    };
    // With SI a Contabilizado bill counts as collected, so two reach 121 and one does not; with NO
    // the same two count for nothing, while two in Fuera Riesgo do.
    const Caso casos[] = {
        {"SI", {"Contabilizado", "Pendiente"}, false, false},
        {"SI", {"Contabilizado", "Contabilizado"}, true, true},
        {"NO", {"Contabilizado", "Contabilizado"}, false, false},
        {"NO", {"Fuera Riesgo", "Fuera Riesgo"}, true, true},
    };
    for (const Caso& c : casos) {
        // Paracont destroys the module and makes another, so mdk must be read afresh after it.
        Paracont(QStringLiteral("ContabDirectaRemesas = ?"), {QString::fromLatin1(c.Remesas)});
        Efectos(QStringLiteral("COBRO"), 15, c.Cobros);
        EXPECT_EQ(mdk->EsApunteConciliadoPorDocumento(2025, 30, 1), c.Factura) << c.Remesas << c.Cobros.join(u',').toStdString();
        EXPECT_EQ(mdk->EsApunteConciliadoPorDocumento(2025, 32, 1), c.Cobro) << c.Remesas << c.Cobros.join(u',').toStdString();
        // Its document has the auxiliary form, so it stays unsettled even when both bills are
        // collected.
        EXPECT_FALSE(mdk->EsApunteConciliadoPorDocumento(2025, 33, 1));
    }
    // The last case left the parameter at NO, yet Contabilizado payments still count below: here
    // 60.50 of 121.
    Efectos(QStringLiteral("PAGO"), 16, {QStringLiteral("Contabilizado"), QStringLiteral("Pendiente")});
    EXPECT_FALSE(mdk->EsApunteConciliadoPorDocumento(2025, 31, 1));
    // The first bill alone now covers 121 while the second is still Pendiente, so the amount
    // settles the invoice.
    Sql(QStringLiteral("UPDATE PAGO SET Importe = 121 WHERE NumeroOrden = 1"));
    EXPECT_TRUE(mdk->EsApunteConciliadoPorDocumento(2025, 31, 1)) << "paid beyond its total";
    EXPECT_TRUE(mdk->EsApunteConciliadoPorDocumento(2025, 34, 1));
    // An invoice line of another entry than the document's is no line of it.
    Sql(QStringLiteral("UPDATE RECIBIDA SET NumeroAsiento = 99"));
    EXPECT_FALSE(mdk->EsApunteConciliadoPorDocumento(2025, 31, 1));
    EXPECT_FALSE(mdk->EsApunteConciliadoPorDocumento(2025, 99, 1)) << "no such line";
}

} // namespace
