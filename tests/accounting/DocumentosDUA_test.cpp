// Customs import documents: the form of their number, and those an agent's
// invoice carries as text turned into received documents of their own, one
// transaction an agent's invoice, never twice.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

class DocumentosDUATest : public ContabilidadTest {
protected:
    void SetUp() override
    {
        ContabilidadTest::SetUp();
        if (IsSkipped())
            return;
        Paracont(QStringLiteral("SerieDUARDesde = 800000, SerieDUARHasta = 899999"));
        for (const char* c : {"40000001", "47200000", "60000000"})
            Cuenta(QLatin1String(c));
        Sql(QStringLiteral("INSERT INTO CONCEPTO (Codigo, Descripcion, Funcion) VALUES (40, 'IVA 2', 'IVA Compras 2'), "
                           "(41, 'Proveedor', 'Proveedor')"));
    }
    // An agent's invoice: VAT 1 with its base, VAT 2 (the import VAT, 300)
    // without one, posted on entry Asiento: supplier, purchase, the two VAT
    // lines (the import VAT's the fourth).
    void FacturaAgencia(int Numero, int Asiento, const QString& Datos, int ConceptoIVA = 40)
    {
        const QDateTime fecha = D(2025, 3, 10);
        ASSERT_GT(mdk->AgregarAsiento(2025, Asiento, fecha, 0, QStringLiteral("Normal")), 0);
        const auto apunte = [&](const char* CodigoCuenta, int Concepto, double Debe, double Haber) {
            mdk->AgregarApunte(2025, Asiento, 0, fecha, 0, QStringLiteral("Normal"), QLatin1String(CodigoCuenta), Concepto,
                               QStringLiteral("Agencia"), QString::number(Numero), QString(), Debe, Haber, QString(),
                               QString(), 0);
        };
        apunte("40000001", 41, 0, 360.5);
        apunte("60000000", 1, 50, 0);
        apunte("47200000", 1, 10.5, 0);
        apunte("47200000", ConceptoIVA, 300, 0);
        Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, CodigoCuenta, Nombre, NumeroAsiento, "
                           "NumeroApunte, Origen, BaseImponible1, ImporteIVA1, BaseImponible2, ImporteIVA2, "
                           "DatosAgenciaAduanas) VALUES (2025, ?, '40000001', 'Agencia', ?, 1, 'Nacional', 50, 10.5, "
                           "0, 300, ?)"),
            {Numero, Asiento, Datos});
    }
    QStringList Saldo472()
    {
        return Filas(QStringLiteral("SELECT SaldoD13 FROM SALDO WHERE CodigoCuenta = '47200000' AND Ejercicio = 2025"));
    }
};

TEST_F(DocumentosDUATest, NumberForm)
{
    const std::pair<const char*, bool> casos[] = {
        {"24ES00000000000000", true},  {"24es0000000000000a", true}, {"24ES0000000000000", false},
        {"2412000000000000000", false}, {"2412000000000000", false}, {"24ES0000000000000-", false},
        {"AAES00000000000000", false},
    };
    for (const auto& [numero, valido] : casos)
        EXPECT_EQ(TMDContabilidad::ValidarNumeroDUA(QLatin1String(numero)), valido) << numero;
}

// Two customs documents: the entry's VAT line takes the first one's VAT and
// number, a new line the second's; each becomes a received document of the
// customs range with its base as a purchase or an investment. The VAT
// account's balance stays what the entry posted. A second run adds nothing.
TEST_F(DocumentosDUATest, TwoDocumentsConvertedOnceAndBalancesKept)
{
    FacturaAgencia(3, 20,
                   QStringLiteral("24ES00000000000001|01/03/2025|1000|21|210|REF1|Compra\r\n"
                                  "24ES00000000000002|02/03/2025|428,57|21|90|REF2|Inversion\r\n"));
    const QStringList saldo = Saldo472();
    QString info, error;
    mdk->ConvertirDocumentosDUA(info, error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(info, QStringLiteral("Modificación del apunte 2025/20/4\r\nAlta de la factura recibida 2025/800000\r\n"
                                   "Alta del apunte 2025/20/5\r\nAlta de la factura recibida 2025/800001\r\n"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroDocumento, NumeroFactura, Origen, NumeroApunte, BaseImponible1, "
                                   "ImporteIVA1, BaseCompras1, BaseInversiones1, Referencia FROM RECIBIDA WHERE "
                                   "NumeroDocumento >= 800000 ORDER BY NumeroDocumento")),
              QStringList({"800000 24ES00000000000001 DUA 4 1000 210 1000 0 REF1",
                           "800001 24ES00000000000002 DUA 5 428.57 90 0 428.57 REF2"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroApunte, CodigoCuenta, CodigoConcepto, NumeroDocumento, Descripcion, "
                                   "ImporteDebe FROM APUNTE WHERE NumeroAsiento = 20 AND NumeroApunte >= 4 ORDER BY "
                                   "NumeroApunte")),
              QStringList({"4 47200000 40 800000 Fra.24ES00000000000001 210",
                           "5 47200000 40 800001 Fra.24ES00000000000002 90"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT DatosAgenciaAduanas FROM RECIBIDA WHERE NumeroDocumento = 3")),
              QStringList(QString()));
    EXPECT_EQ(Saldo472(), saldo);
    EXPECT_TRUE(mdk->CuadreAsientoOK(2025, 20));

    mdk->ConvertirDocumentosDUA(info, error);
    EXPECT_EQ(info + error, QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM RECIBIDA")), QStringList("3"));
}

// A document that cannot be converted whole leaves nothing behind and keeps
// its text: here the customs range has room for one document of two; an
// entry without a VAT line of the slot is told and left alone.
TEST_F(DocumentosDUATest, FailingDocumentLeavesNothing)
{
    const QString datos = QStringLiteral("24ES00000000000001|01/03/2025|1000|21|210|REF1|Compra\r\n"
                                         "24ES00000000000002|02/03/2025|428,57|21|90|REF2|Compra");
    FacturaAgencia(3, 20, datos);
    FacturaAgencia(4, 21, datos, 1);
    Paracont(QStringLiteral("SerieDUARHasta = 800000"));
    const QStringList apuntes = Filas(QStringLiteral("SELECT * FROM APUNTE ORDER BY NumeroAsiento, NumeroApunte"));
    const QStringList saldo = Saldo472();
    QString info, error;
    mdk->ConvertirDocumentosDUA(info, error);
    EXPECT_EQ(info, QString());
    EXPECT_TRUE(error.contains(QStringLiteral("El documento 2025/3 no ha sido convertido"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("El documento 2025/4 no tiene un apunte correctamente formado para los "
                                              "datos de documentos DUA")))
        << error.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroDocumento, DatosAgenciaAduanas FROM RECIBIDA ORDER BY "
                                   "NumeroDocumento")),
              QStringList({QStringLiteral("3 ") + datos, QStringLiteral("4 ") + datos}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT * FROM APUNTE ORDER BY NumeroAsiento, NumeroApunte")), apuntes);
    EXPECT_EQ(Saldo472(), saldo);
}

} // namespace
