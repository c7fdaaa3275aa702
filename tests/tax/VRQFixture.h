#pragma once
// A company under Verifactu: its tax authority names the VRQ service, the
// VRQ section of its invoicing parameters points at a fake service on
// 127.0.0.1 started by the test, and its tax-agency certificate is the one
// the TicketBAI company makes in the user's store.
#include "tests/fixtures/ServidorHTTPPrueba.h"
#include "tests/tax/TicketBAIFixture.h"

#include "tax/vrq/TMDVRQ.h"

#include <memory>

class VRQTest : public TicketBAITest {
protected:
    void SetUp() override
    {
        TicketBAITest::SetUp();
        if (IsSkipped())
            return;
        servidor = std::make_unique<fwtest::TServidorHTTPPrueba>([this](const fwtest::TPeticionHTTPPrueba& P) {
            std::lock_guard<std::mutex> cerrojo(mutexRespuesta);
            return respuesta ? respuesta(P) : fwtest::TRespuestaHTTPPrueba{};
        });
        ASSERT_NO_FATAL_FAILURE(ConfiguracionVRQ(QStringLiteral("NO")));
    }
    void TearDown() override
    {
        servidor.reset();
        TicketBAITest::TearDown();
    }

    // The VRQ section (log switched by Log) and the authority "VRQ", with
    // the general parameters read again as the program reads them.
    void ConfiguracionVRQ(const QString& Log)
    {
        ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
            QStringLiteral("CfgOrganismoTributario"),
            QStringLiteral("[VRQ]\r\nURL=") + servidor->Base() + QStringLiteral("/api/\r\nCompanyId=") + kEmpresa
                + QStringLiteral("\r\nInstallationId=") + kInstalacion + QStringLiteral("\r\nLOGVRQ=") + Log
                + QStringLiteral("\r\n")));
        ASSERT_NO_FATAL_FAILURE(Organismo(QStringLiteral("VRQ")));
        ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneVRQ"), "SI");
        ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneLOGVRQ"), Log);
    }
    void ResponderServicio(std::function<fwtest::TRespuestaHTTPPrueba(const fwtest::TPeticionHTTPPrueba&)> R)
    {
        std::lock_guard<std::mutex> cerrojo(mutexRespuesta);
        respuesta = std::move(R);
    }

    inline static const QString kEmpresa = QStringLiteral("empresa-7f3a");
    inline static const QString kInstalacion = QStringLiteral("instalacion-19c2");
    std::unique_ptr<fwtest::TServidorHTTPPrueba> servidor;
    std::mutex mutexRespuesta;
    std::function<fwtest::TRespuestaHTTPPrueba(const fwtest::TPeticionHTTPPrueba&)> respuesta;
};
