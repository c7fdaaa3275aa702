// The statement service of the central data module on the connections of
// the common-services object: a missing company table is created from the
// structure files and the statement runs again; a failed statement inside
// a transaction makes its end roll back.
#include "tests/common/GENEINICFixture.h"

#include "data/TModuloDatos.h"

namespace {

// Runs SQL text through a TModuloDatos built over the connections that the base fixture's inic
// opens, with company 2 active, so a plain table name such as SERIE lands in EMPRESA2. The tests
// read an empty string as success, text starting with "Error. " as failure, and a SELECT as rows
// parted by CR LF with their fields parted by a bar. The transaction test opens and ends its
// transaction on inic, while the statements go through the module.
class GENEINICSentenciasTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is checked again before
        // inic is used.
        if (IsSkipped())
            return;
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        modulo = std::make_unique<TModuloDatos>(inic.get());
    }
    void TearDown() override
    {
        // The module holds a raw pointer to inic, so it goes before the base fixture cleans up.
        modulo.reset();
        GENEINICTest::TearDown();
    }
    std::unique_ptr<TModuloDatos> modulo;
};

TEST_F(GENEINICSentenciasTest, AnInsertIntoAMissingCompanyTableCreatesItAndRunsAgain)
{
    ASSERT_FALSE(Existe("EMPRESA2", "SERIE"));
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO SERIE (Codigo, Descripcion) VALUES (1, 'Primera')"), QString());
    EXPECT_TRUE(Existe("EMPRESA2", "SERIE"));
    EXPECT_FALSE(Existe("EMPRESA", "SERIE"));
    EXPECT_FALSE(Existe("GENERAL", "SERIE"));
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO SERIE (Codigo, Descripcion) VALUES (2, 'Segunda')"), QString());

    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Codigo, Descripcion FROM SERIE ORDER BY Codigo"),
              QStringLiteral("1|Primera\r\n2|Segunda"));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(GENEINICSentenciasTest, AFailedStatementInsideATransactionMakesItsEndRollBack)
{
    ASSERT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO SERIE (Codigo, Descripcion) VALUES (1, 'Primera')"), QString());

    ASSERT_TRUE(inic->IniciarTransaccion());
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO SERIE (Codigo, Descripcion) VALUES (2, 'Segunda')"), QString());
    EXPECT_FALSE(inic->TransaccionConErrores());
    const QString repetida =
        modulo->EjecutarSentenciaSQL("INSERT INTO SERIE (Codigo, Descripcion) VALUES (1, 'Otra')", "", "Silenciosa");
    EXPECT_TRUE(repetida.startsWith("Error. ")) << repetida.toStdString();
    EXPECT_TRUE(inic->TransaccionConErrores());

    EXPECT_FALSE(inic->FinalizarTransaccion());
    EXPECT_TRUE(Mensajes().contains("¡ La transacción no ha sido completada !. Inténtelo de nuevo."));
    EXPECT_FALSE(inic->TransaccionIniciada());
    // Row 2 went in without error, so its absence proves the rollback; row 1 predates the
    // transaction and stays.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Codigo, Descripcion FROM SERIE ORDER BY Codigo"),
              QStringLiteral("1|Primera"));
}

} // namespace
