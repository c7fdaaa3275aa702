// The inspection reports of a document with their lines: the ranges of a
// work-order operation, of a received article under its inspection level,
// of a project unit; their completion, their state and their deletion.
#include "quality/TMDCalidad.h"
#include "tests/production/ProduccionFixture.h"

namespace {

// Ranges: GN "Normal" and GS "SemiAuto" with lines "Auto" and "Normal", GA
// "Auto" with one line, GD "Documento". Order 12 (batch L12) has operation
// 20 with GN, GA, GS; receipt 40 from supplier 9 has line 1 of 12 X (batch
// LX), whose article is inspected by GN.
class InspeccionesTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        calidad = TMDCalidad::CrearMDCalidad(inic.get());
        Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Modalidad, PiezasContables) VALUES ('GN', 'Normal', 'SI'), "
                           "('GS', 'SemiAuto', 'NO'), ('GA', 'Auto', 'NO'), ('GD', 'Documento', 'NO')"));
        Sql(QStringLiteral("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Modalidad) VALUES "
                           "('GN', 1, 'Diámetro', 'Normal'), ('GN', 2, 'Longitud', 'Normal'), "
                           "('GS', 1, 'Color', 'Auto'), ('GS', 2, 'Dureza', 'Normal'), ('GA', 1, 'Peso', 'Auto')"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Fecha, NumeroLote) VALUES (12, 'A', ?, 'L12')"),
            {F(2026, 6, 1)});
        Sql(QStringLiteral(
                "INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoGama, Cantidad) VALUES (12, 20, ?, 50)"),
            {QStringLiteral("GN\r\nGA\r\nGS")});
        Articulo(QStringLiteral("X"));
        Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = 'GN' WHERE Codigo = 'X'"));
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (40, 9, ?)"),
            {F(2026, 6, 3)});
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroLote) "
                           "VALUES (40, 1, 'X', 12, 'LX')"));
    }
    void TearDown() override
    {
        delete MDCalidad;
        ProduccionTest::TearDown();
    }
    QString Informes()
    {
        return Filas(
            QStringLiteral("SELECT NumeroInforme, NumeroDocumento, CodigoGama, Estado, Cantidad, CodigoCuenta, "
                           "CodigoArticulo FROM INSPECC ORDER BY NumeroInforme"));
    }
    QString Lineas()
    {
        return Filas(QStringLiteral("SELECT NumeroInforme, Linea, Descripcion, Estado, NumeroLote FROM LINSPECC "
                                    "ORDER BY NumeroInforme, Linea"));
    }
    void Limpiar()
    {
        Sql(QStringLiteral("DELETE FROM LINSPECC"));
        Sql(QStringLiteral("DELETE FROM INSPECC"));
    }

    TMDCalidad* calidad = nullptr;
};

// An operation skips its "Auto" range; a "SemiAuto" range's "Auto" line
// starts accepted.
TEST_F(InspeccionesTest, AnOperationGetsAReportWithLinesPerRange)
{
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("OF:12/20"), QStringLiteral("Generar")), 2);
    EXPECT_EQ(Informes(), QStringLiteral("1|OF:12/20|GN|Pendiente|50||;2|OF:12/20|GS|Pendiente|50||"));
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|Diámetro|Pendiente|L12;1|2|Longitud|Pendiente|L12;"
                                       "2|1|Color|Aceptado|L12;2|2|Dureza|Pendiente|L12"));
    // The order missing, nothing.
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("OF:13/20"), QStringLiteral("Generar")), 0);
}

// A received article under its inspection level, the line (2, 2): every
// second inspection is made, so a count of 3 is inspected and 4 is exempt.
TEST_F(InspeccionesTest, AReceiptIsCompletedWhenItsLevelExemptsIt)
{
    const QString modo = QStringLiteral("Generar,Cumplimentar por Frecuencia");
    Sql(QStringLiteral("INSERT INTO NIVINSP (CodigoProveedor, CodigoArticulo, CodigoGama, InspeccionesIniciales) "
                       "VALUES (9, 'X', 'GN', 3)"));
    Sql(QStringLiteral("INSERT INTO LNIVINSP (CodigoProveedor, CodigoArticulo, CodigoGama, Linea, NumInspeccionesMin, "
                       "FrecuenciaInspeccion) VALUES (9, 'X', 'GN', 1, 2, 2)"));
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), modo), 1);
    EXPECT_EQ(Informes(), QStringLiteral("1|40/1|GN|Pendiente|12|9|X"));
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|Diámetro|Pendiente|LX;1|2|Longitud|Pendiente|LX"));

    Limpiar();
    Sql(QStringLiteral("UPDATE NIVINSP SET InspeccionesIniciales = 4"));
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), modo), 1);
    EXPECT_EQ(Informes(), QStringLiteral("1|40/1|GN|Terminado|12|9|X"));
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|Diámetro|Aceptado|LX;1|2|Longitud|Aceptado|LX"));

    // Completing without the level accepts the lines, the header stays
    // pending.
    Limpiar();
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar,Cumplimentar")), 1);
    EXPECT_EQ(Informes(), QStringLiteral("1|40/1|GN|Pendiente|12|9|X"));
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|Diámetro|Aceptado|LX;1|2|Longitud|Aceptado|LX"));
}

// The units of a project work order: their range, quantity and supplier;
// a unit without range, nothing.
TEST_F(InspeccionesTest, TheUnitsOfAProjectOrder)
{
    Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, Cantidad, CodigoCliente, FechaInicio) "
                       "VALUES (7, 'A', 3, 44, ?)"),
        {F(2026, 6, 4)});
    Sql(QStringLiteral("INSERT INTO UDADEXT (NumeroOrden, Unidad, Cantidad, CodigoProveedor, CodigoGama) "
                       "VALUES (7, 2, 6, 9, 'GN')"));
    Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad, CodigoProveedor, "
                       "CodigoGama) VALUES (7, 1, 'X', 8, 5, 'GA')"));
    Sql(QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad, Cantidad) VALUES (7, 3, 2)"));
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("UE:7/2"), QStringLiteral("Generar")), 1);
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("UC:7/1"), QStringLiteral("Generar")), 2);
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("UI:7/3"), QStringLiteral("Generar")), 0);
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("UI:7/x"), QStringLiteral("Generar")), 0);
    EXPECT_EQ(Informes(), QStringLiteral("1|UE:7/2|GN|Pendiente|6|9|A;2|UC:7/1|GA|Pendiente|8|5|X"));
    // The day of the project order's start.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM INSPECC I JOIN ORDENF F ON I.Fecha = F.FechaInicio")),
              QStringLiteral("2"));
}

// Completing a document's reports, their state from their lines, and
// their deletion with their lines.
TEST_F(InspeccionesTest, CompletionStateAndDeletion)
{
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = ? WHERE Codigo = 'X'"), {QStringLiteral("GA\r\nGS")});
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar")), 2);
    EXPECT_EQ(Informes(), QStringLiteral("1|40/1|GA|Pendiente|12|9|X;2|40/1|GS|Pendiente|12|9|X"));
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Cumplimentar")), 2);
    EXPECT_EQ(Informes(), QStringLiteral("1|40/1|GA|Terminado|12|9|X;2|40/1|GS|Pendiente|12|9|X"));
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|Peso|Aceptado|LX;2|1|Color|Aceptado|LX;2|2|Dureza|Pendiente|LX"));

    const struct {
        const char* Documento;
        const char* Lineas;
        const char* Estado;
    } casos[] = {
        {"40/1", "Aceptado,No Aceptado", "Terminado"}, {"40/1", "Aceptado,Retenido", "Retenido"},
        {"40/1", "Retenido,Pendiente", "Pendiente"},   {"40/1", "", "Terminado"},
        {"PP:8/2", "Aceptado,Aceptado", "Pendiente"},
    };
    for (const auto& c : casos) {
        Sql(QStringLiteral("DELETE FROM LINSPECC WHERE NumeroInforme = 2"));
        Sql(QStringLiteral("UPDATE INSPECC SET NumeroDocumento = ? WHERE NumeroInforme = 2"),
            {QString::fromUtf8(c.Documento)});
        int linea = 0;
        for (const QString& e : QString::fromUtf8(c.Lineas).split(u',', Qt::SkipEmptyParts))
            Sql(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, Estado) VALUES (2, ?, ?)"), {++linea, e});
        EXPECT_TRUE(mdp->AsignaEstadoInspeccion(2));
        EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM INSPECC WHERE NumeroInforme = 2")),
                  QString::fromUtf8(c.Estado))
            << c.Lineas;
    }
    EXPECT_TRUE(mdp->AsignaEstadoInspeccion(0));
    EXPECT_FALSE(mdp->AsignaEstadoInspeccion(99));

    Sql(QStringLiteral("UPDATE INSPECC SET NumeroDocumento = '1234' WHERE NumeroInforme = 2"));
    EXPECT_TRUE(mdp->EliminarInformeInspeccion(QStringLiteral("40")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroInforme FROM INSPECC")), QStringLiteral("2"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT DISTINCT NumeroInforme FROM LINSPECC")), QStringLiteral("2"));
}

} // namespace
