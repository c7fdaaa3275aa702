// The non-conformity reports written from what an inspection rejected: one
// per kind of rejected quantity, their origin, article and account taken
// from the inspected operation or receipt.
#include "platform/db/ValoresLeidos.h"
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 12 of customer 44 has operation 20 making component C; receipt 40
// from supplier 9 has line 1 of article X and line 2 received for that
// operation.
class NoConformidadTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoCliente) VALUES (12, 'A', 44)"));
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion) "
                           "VALUES (12, 20, 'C', 3)"));
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (40, 9, ?)"),
            {F(2026, 6, 3)});
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) "
                           "VALUES (40, 1, 'X', 12), (40, 2, 'OF:12/20', 5)"));
    }
    void Inspeccion(int Numero, const QString& Documento, double Defectuosas, double Retenida, double Recuperable)
    {
        Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, CantidadDefectuosas, "
                           "CantidadRetenida, CantidadRecuperable) VALUES (?, ?, ?, ?, ?)"),
            {Numero, Documento, Defectuosas, Retenida, Recuperable});
    }
    QString Informes()
    {
        return Filas(QStringLiteral("SELECT NumeroInforme, NumeroDocumento, TipoNC, Cantidad, Origen, Situacion, "
                                    "CodigoArticulo, CodigoCuenta FROM NOCONFM ORDER BY NumeroInforme"));
    }
};

// Two defective and one recoverable piece of an operation: two reports
// with consecutive numbers, dated today, of the operation's component and
// the order's customer; a second call writes them again.
TEST_F(NoConformidadTest, AnOperationsRejectedPiecesGiveOneReportPerKind)
{
    Inspeccion(1, QStringLiteral("OF:12/20"), 2, 0, 1);
    mdp->GenerarInformeNoConformidad(QStringLiteral("II:1"));
    EXPECT_EQ(Informes(), QStringLiteral("1|II:1|Inutilidad|2|Op.Interna|No Resuelto|C|44;"
                                         "2|II:1|Recuperable|1|Op.Interna|No Resuelto|C|44"));
    int hoy = 0;
    mdp->Conexion()->ReadRows(QStringLiteral("SELECT Fecha FROM NOCONFM"), {}, 1, [&](const QVariant* v) {
        hoy += fw::db::FechaDeValor(v[0]).date() == QDate(2026, 6, 15) ? 1 : 0;
    });
    EXPECT_EQ(hoy, 2);

    mdp->GenerarInformeNoConformidad(QStringLiteral("II:1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), MAX(NumeroInforme) FROM NOCONFM")), QStringLiteral("4|4"));
}

// Receipts: the supplier of the register; the article of the line, line 1
// for a register alone, the operation's component for goods received for
// an operation.
TEST_F(NoConformidadTest, AReceiptsReportsTakeItsSupplierAndArticle)
{
    struct TCaso {
        const char* Documento;
        const char* Esperado;
    } casos[] = {
        {"40/1", "1|II:1|Retenida|3|Proveedor|No Resuelto|X|9"},
        {"40/2", "1|II:1|Retenida|3|Proveedor|No Resuelto|C|9"},
        {"40", "1|II:1|Retenida|3|Proveedor|No Resuelto|X|9"},
        {"41/1", "1|II:1|Retenida|3|Proveedor|No Resuelto||0"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Documento);
        Sql(QStringLiteral("DELETE FROM NOCONFM"));
        Sql(QStringLiteral("DELETE FROM INSPECC"));
        Inspeccion(1, QLatin1String(caso.Documento), 0, 3, 0);
        mdp->GenerarInformeNoConformidad(QStringLiteral("II:1"));
        EXPECT_EQ(Informes(), QLatin1String(caso.Esperado));
    }
}

// Another reference, a report that does not exist or one with nothing
// rejected: nothing is written and nothing is told.
TEST_F(NoConformidadTest, NothingIsWrittenWithoutRejectedPieces)
{
    Inspeccion(1, QStringLiteral("OF:12/20"), 0, 0, 0);
    Inspeccion(2, QStringLiteral("40/1"), 1, 0, 0);
    Responder({});
    for (const char* referencia : {"II:1", "II:9", "OF:12/20", "2"})
        mdp->GenerarInformeNoConformidad(QLatin1String(referencia));
    EXPECT_EQ(Informes(), QString());
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A report that cannot be written is told and the next kind follows.
TEST_F(NoConformidadTest, AReportThatCannotBeWrittenIsToldAndTheNextFollows)
{
    // Without the table neither kind can be written: each is told.
    Inspeccion(1, QStringLiteral("OF:12/20"), 2, 0, 1);
    Responder({});
    Sql(QStringLiteral("DROP TABLE NOCONFM"));
    mdp->GenerarInformeNoConformidad(QStringLiteral("II:1"));
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("A:¡No ha sido posible grabar el Informe de No "
                                                       "Conformidad!"),
                                        QStringLiteral("A:¡No ha sido posible grabar el Informe de No "
                                                       "Conformidad!")}));
}

} // namespace
