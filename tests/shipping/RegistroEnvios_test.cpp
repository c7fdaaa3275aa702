// The running program registers the shipping module: a company gains the
// carrier columns once active, and production's MES export sends through
// the carriers' module.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/TestDb.h"

namespace {

class RegistroEnviosTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        // The list is read again on each turn and its first module deleted; the loop ends because
        // a deleted module leaves the list.
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            // Moved into a local that dies with this block, so the started application ends before
            // the registrations below are forgotten, not later with the fixture's members.
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        InstalarEnvioMES(nullptr);
        ArranqueTest::TearDown();
    }

    // Declared before the application, so it is destroyed after it.
    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(RegistroEnviosTest, TheProgramGivesTheCompanyItsCarrierColumnsAndTheMesSender)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    RegistrarModulosPrograma();
    EXPECT_TRUE(TModuloDatosModulo::CreacionesRegistradas().contains(QStringLiteral("MDServiciosWeb")));
    // The cast gives null both for no sender and for a sender of another type, so one check covers
    // the two.
    EXPECT_NE(dynamic_cast<TEnvioMESServiciosWeb*>(EnvioMES()), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
    for (const char* sentencia : {"SELECT CfgServicioWeb FROM TRANSPRT", "SELECT PersonaContacto FROM DIRCCION",
                                  "SELECT IdEnvio, SituacionEnvio, HoraSolicitudEnvio FROM ALBARAN"}) {
        // Starts false, so a query that never reports success fails. The rows don't matter:
        // selecting a column that is missing is what makes the statement fail.
        bool correcta = false;
        ModuloDatos->FilasSentencia(QLatin1String(sentencia), {}, QStringLiteral("Open"), nullptr, &correcta);
        EXPECT_TRUE(correcta) << sentencia;
    }
}

} // namespace
