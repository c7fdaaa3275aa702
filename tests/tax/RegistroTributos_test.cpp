// The running program gives a company the tax module's exchange log and
// document links once a company is active.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "sales/TMDFacturacion.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/TestDb.h"

namespace {

class RegistroTributosTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        TMDFacturacion::ServiciosFiscales() = {};
        ArranqueTest::TearDown();
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(RegistroTributosTest, TheProgramGivesTheCompanyItsExchangeLogAndLinks)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    RegistrarModulosPrograma();
    EXPECT_TRUE(TModuloDatosModulo::CreacionesRegistradas().contains(QStringLiteral("MDTicketBAI")));
    // The TicketBAI services invoicing asks for.
    const TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    EXPECT_TRUE(s.GenerarYFirmarTicketBAI);
    EXPECT_TRUE(s.GetIdentificadorTBAI);
    EXPECT_TRUE(s.EsCertificadoValidoTicketBAI);
    ASSERT_NO_FATAL_FAILURE(
        ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
    for (const char* tabla : {"LOGSII", "RELACION"})
        EXPECT_TRUE(ModuloDatos->ExisteTabla(QLatin1String(tabla))) << tabla;
    // The log's columns and the invoices' and book's state columns read.
    for (const char* sql : {"SELECT Id, Fecha, Tipo, XMLEnvio, XMLRespuesta, Procedencia, Documentos, Libro FROM LOGSII",
                            "SELECT SituacionTBAI, FirmaFactura FROM FACTURA", "SELECT SituacionBATUZ FROM EMITIDA"}) {
        bool correcta = false;
        ModuloDatos->FilasSentencia(QLatin1String(sql), {}, QStringLiteral("Open"), nullptr, &correcta);
        EXPECT_TRUE(correcta) << sql;
    }
}

// The build puts the published schemas the documents are checked against
// beside the program; a missing one is named.
TEST(EsquemasTributos, TheBuildCopiesThePublishedSchemas)
{
    for (const char* nombre : {"ticketBaiV1-2.xsd", "Anula_ticketBaiV1-2-2.xsd", "xmldsig-core-schema.xsd",
                               "LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AltaPeticion_V1_0_2.xsd",
                               "batuz_TiposComplejos.xsd"})
        EXPECT_TRUE(QFileInfo(QDir(fwtest::RutaConstruccion(QStringLiteral("XSD"))).filePath(QLatin1String(nombre))).isFile())
            << "Falta el esquema " << nombre << " en " << fwtest::RutaConstruccion(QStringLiteral("XSD")).toStdString();
}

} // namespace
