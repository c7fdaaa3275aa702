// The running program makes the attendance data module with the others once
// a company is active, and a new one after a company change.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "attendance/TMDPresencia.h"
#include "attendance/TMDPresenciaExt.h"
#include "attendance/serial/TSerial.h"
#include "common/startup/Arranque.h"
#include "common/startup/TfMANTMENU.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDatabase.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/TestDb.h"

#include <QPointer>

namespace {

// The company search of the change answers company 2, as a user choosing it.
class TPuertaEmpresaDos : public IPuertaPantallas {
public:
    // The argument is ignored, so whatever the search is asked the change goes to company 2.
    std::optional<QVariant> BuscarEmpresa(const QString&) override { return QVariant(2); }
};

// Runs the whole program start rather than a single module, so TearDown has to take down the
// modules, the program and the registrations shared by the process, in that order.
class RegistroPresenciaTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        // Takes the first one again on each turn instead of iterating: a deleted module leaves the
        // list, which would invalidate an iterator and is also what ends the loop.
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            // Moved into a local so that the program is destroyed at the closing brace, before the
            // registrations below are forgotten; as a member it would live until after TearDown.
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }

    // Declared before the program so that it is destroyed after it.
    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(RegistroPresenciaTest, TheProgramMakesTheModuleAtStartAndAgainAfterACompanyChange)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    RegistrarModulosPrograma();
    // A fatal failure inside the helper only leaves the helper; the wrapper stops the test here as
    // well.
    ASSERT_NO_FATAL_FAILURE(
        ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
    // A QPointer becomes null when its object is destroyed. That proves later that the old modules
    // are gone, which comparing addresses could not, since a new module may reuse the old address.
    QPointer<TMDPresencia> primero = MDPresencia;
    QPointer<TMDPresenciaExt> extension = MDPresenciaExt;
    ASSERT_TRUE(primero);
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->objectName(), QStringLiteral("MDPresenciaExt"));
    EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().contains(extension.data()));
    EXPECT_EQ(primero->objectName(), QStringLiteral("MDPresencia"));
    EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().contains(primero.data()));
    // Its parameter line is there, and its port closed until asked for.
    EXPECT_EQ(ModuloDatos->FilasSentencia(QStringLiteral("SELECT Puerto, BitsDatos FROM PARAPRES"), {}).size(), 1);
    EXPECT_FALSE(primero->Serial1->Active());

    ASSERT_NO_FATAL_FAILURE(SegundaEmpresaAdministrador());
    const fw::db::TDbServerConfig& cfg = TZRBDatabase::ConfiguracionServidor();
    fw::db::TDbConnection servidor(cfg, QString());
    // Creation is tried only when the database does not exist yet, so one that is already there is
    // accepted.
    ASSERT_TRUE(servidor.DatabaseExists(QStringLiteral("EMPRESA2"))
                || servidor.CreateDatabase(QStringLiteral("EMPRESA2")));

    // Cleared so that the boxes listed if the change fails are those of the change alone.
    fw::ui::TMessageService::Instance().Reset();
    InstalarPuertaPantallas(std::make_unique<TPuertaEmpresaDos>());
    a.VentanaPrincipal->CambioEmpresa1Click(nullptr);
    QStringList mostrados;
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        mostrados << m.Tipo + u':' + m.Texto;
    // Fatal, with the boxes shown as explanation: the checks below mean nothing if company 2 did
    // not become active.
    ASSERT_EQ(a.VentanaPrincipal->CodigoEmpresaActiva(), 2) << mostrados.join(u'|').toStdString();
    EXPECT_FALSE(primero);
    EXPECT_FALSE(extension);
    // The global pointers must be set again, now to the modules of the new company.
    ASSERT_TRUE(MDPresencia);
    ASSERT_TRUE(MDPresenciaExt);
    EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().contains(MDPresenciaExt));
    EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().contains(MDPresencia));
    EXPECT_EQ(ModuloDatos->FilasSentencia(QStringLiteral("SELECT Puerto FROM PARAPRES"), {}).size(), 1);
}

} // namespace
