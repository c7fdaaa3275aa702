// A field that takes a date or a number.
#include "helpers/Validaciones.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// Checks that ValidarFechaONumero takes signed whole numbers and real dates, refuses other text,
// and reports a refusal only when a field name is given. The message service is a single shared
// instance, so the fixture resets it before and after each test, and its silent level lets the
// test read the messages from MensajeProceso.
class ValidacionesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::RestablecerAjustesRegionales();
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    }
    void TearDown() override { fw::ui::TMessageService::Instance().Reset(); }
};

TEST_F(ValidacionesTest, DateOrNumber)
{
    auto& servicio = fw::ui::TMessageService::Instance();
    EXPECT_TRUE(ValidarFechaONumero("12345", "Plazo"));
    EXPECT_TRUE(ValidarFechaONumero("-30", "Plazo"));
    EXPECT_TRUE(ValidarFechaONumero("05/03/2024", "Plazo"));
    EXPECT_TRUE(servicio.MensajeProceso.isEmpty());

    EXPECT_FALSE(ValidarFechaONumero("abc", "")); // no name: nothing shown
    EXPECT_FALSE(ValidarFechaONumero("", ""));
    EXPECT_TRUE(servicio.MensajeProceso.isEmpty());

    EXPECT_FALSE(ValidarFechaONumero("abc", "Plazo"));
    // It has the shape of a date, but February has no day 31.
    EXPECT_FALSE(ValidarFechaONumero("31/02/2024", "Entrega"));
    EXPECT_FALSE(ValidarFechaONumero("99999999999", "Entrega")); // beyond 32 bits
    // Refusals accumulate in order, each starting with its own line break.
    EXPECT_EQ(servicio.MensajeProceso, "\r\n¡Plazo es incorrecto como Fecha o como Número!"
                                       "\r\n¡Entrega es incorrecto como Fecha o como Número!"
                                       "\r\n¡Entrega es incorrecto como Fecha o como Número!");
}

} // namespace
