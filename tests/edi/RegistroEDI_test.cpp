// The running program gives a company its EDI tables and parameter row once
// a company is active.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/TestDb.h"

namespace {

// Starts the whole program against a test server. Its teardown undoes by hand what the run
// registered process-wide, so that the next test finds no modules, form classes or creation
// routines left over.
class RegistroEDITest : public ArranqueTest {
protected:
    void TearDown() override
    {
        // The first active module is taken again on every turn, so the loop ends only because
        // destroying a module takes it off the list.
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            // Moving the startup object into a local of this block destroys what it holds at the
            // closing brace, before the registrations below are cleared, and not later with the
            // fixture's members.
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(RegistroEDITest, TheProgramGivesTheCompanyItsEdiTables)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Must come before the start: a company is only given the tables of modules whose creation is
    // already registered.
    RegistrarModulosPrograma();
    EXPECT_TRUE(TModuloDatosModulo::CreacionesRegistradas().contains(QStringLiteral("MDOdette")));
    ASSERT_NO_FATAL_FAILURE(
        ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
    EXPECT_EQ(ModuloDatos->FilasSentencia(QStringLiteral("SELECT IdRegistro FROM PARAODET"), {}).size(), 1);
    for (const char* tabla : {"CFGEDI", "DELINS", "LDELINS"})
        EXPECT_TRUE(ModuloDatos->ExisteTabla(QLatin1String(tabla))) << tabla;
    bool correcta = false;
    // Run for its success flag alone: it shows that CLIENTE has the column, whatever rows the
    // table holds.
    ModuloDatos->FilasSentencia(QStringLiteral("SELECT CadenaConexionEDI FROM CLIENTE"), {}, QStringLiteral("Open"),
                                nullptr, &correcta);
    EXPECT_TRUE(correcta);
}

} // namespace
