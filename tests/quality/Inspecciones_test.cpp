// The inspection rules quality gives production: whether an inspection may
// be skipped under the inspection level of its supplier, article and
// control range, and whether the inspections of a work-order operation
// count its pieces.
#include "quality/TMDCalidad.h"
#include "tests/common/EmpresaFixture.h"

namespace {

class InspeccionesCalidadTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        md = TMDCalidad::CrearMDCalidad(inic.get());
    }
    void TearDown() override
    {
        delete MDCalidad;
        EmpresaTest::TearDown();
    }
    void Nivel(const QString& Articulo, int Credito, const QList<QPair<int, int>>& Lineas)
    {
        Sql(QStringLiteral("INSERT INTO NIVINSP (CodigoProveedor, CodigoArticulo, CodigoGama, InspeccionesIniciales) "
                           "VALUES (9, ?, 'G1', ?)"),
            {Articulo, Credito});
        int linea = 0;
        for (const auto& l : Lineas)
            Sql(QStringLiteral("INSERT INTO LNIVINSP (CodigoProveedor, CodigoArticulo, CodigoGama, Linea, "
                               "NumInspeccionesMin, FrecuenciaInspeccion) VALUES (9, ?, 'G1', ?, ?, ?)"),
                {Articulo, ++linea, l.first, l.second});
    }
    // A report of supplier 9's article by range G1, on day Dia of June.
    void Informe(const QString& Articulo, int Dia, const QString& Estado, double Defectuosas)
    {
        Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, CodigoCuenta, "
                           "CodigoArticulo, Estado, CantidadDefectuosas) VALUES (?, ?, '1/1', 'G1', 9, ?, ?, ?)"),
            {++numero, QDateTime(QDate(2026, 6, Dia), QTime(0, 0)), Articulo, Estado, Defectuosas});
    }
    bool Exenta(const QString& Articulo) { return md->EsInspeccionExenta(9, Articulo, QStringLiteral("G1")); }

    TMDCalidad* md = nullptr;
    int numero = 0;
};

// Credit 3 and the lines (2, 2) and (5, 5): after a defective report, four
// clean finished ones are a count of 4, under the line of minimum 2, and 5
// is not a multiple of 2; a fifth makes 6, which is.
TEST_F(InspeccionesCalidadTest, AnInspectionIsExemptByTheFrequencyOfItsLevel)
{
    Nivel(QStringLiteral("A"), 3, {{2, 2}, {5, 5}});
    Informe(QStringLiteral("A"), 1, QStringLiteral("Terminado"), 1);
    for (int dia = 2; dia <= 5; ++dia)
        Informe(QStringLiteral("A"), dia, QStringLiteral("Terminado"), 0);
    // Reports not finished do not count.
    Informe(QStringLiteral("A"), 6, QStringLiteral("Pendiente"), 0);
    EXPECT_TRUE(Exenta(QStringLiteral("A")));
    Informe(QStringLiteral("A"), 7, QStringLiteral("Terminado"), 0);
    EXPECT_FALSE(Exenta(QStringLiteral("A")));

    // With no defective report the credit stands: 3 + 1 clean = 4.
    Nivel(QStringLiteral("B"), 3, {{2, 2}, {5, 5}});
    Informe(QStringLiteral("B"), 2, QStringLiteral("Terminado"), 0);
    EXPECT_TRUE(Exenta(QStringLiteral("B")));
    // A frequency of 0 exempts nothing; no line below the count, nothing.
    Nivel(QStringLiteral("C"), 3, {{0, 0}});
    EXPECT_FALSE(Exenta(QStringLiteral("C")));
    Nivel(QStringLiteral("D"), 3, {{3, 2}});
    EXPECT_FALSE(Exenta(QStringLiteral("D")));
    // Without a level, never.
    EXPECT_FALSE(Exenta(QStringLiteral("E")));
}

TEST_F(InspeccionesCalidadTest, TheInspectionsOfAnOperationCountItsPiecesByReportOrRange)
{
    Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, PiezasContables) VALUES ('G1', 'NO'), ('G2', 'SI')"));
    Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoGama) VALUES (500, 10, 'G1'), "
                       "(500, 20, ?), (500, 30, 'G1'), (500, 40, '')"),
        {QStringLiteral("G1\r\nG2")});
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, PiezasContables) VALUES "
                       "(1, 'OF:500/10', 'SI'), (2, 'OF:500/30', 'NO')"));
    const struct {
        int Orden, Secuencia;
        bool Contables;
    } casos[] = {{500, 10, true},  {500, 20, true},  {500, 30, false},
                 {500, 40, false}, {500, 99, false}, {0, 10, false}};
    for (const auto& c : casos)
        EXPECT_EQ(md->HayInspeccionConPiezasContables(c.Orden, c.Secuencia), c.Contables) << c.Secuencia;
}

} // namespace
