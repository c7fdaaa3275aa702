#pragma once
// Every test of this folder starts and ends with the message service as the
// program finds it at start, answering headless.
#include "platform/widgets/MessageService.h"

#include <gtest/gtest.h>

namespace fw::ui::pruebas {

class ServicioMensajesTest : public ::testing::Test {
protected:
    TMessageService& svc = TMessageService::Instance();
    void SetUp() override
    {
        // Hooks first: a test's main window may already be gone.
        svc.Traducir = nullptr;
        svc.TerminarAplicacion = nullptr;
        svc.VentanaPrincipal = nullptr;
        svc.VentanaPrincipalActivada = false;
        svc.AnchoMenuLateral = 0;
        svc.Reset();
    }
    void TearDown() override { SetUp(); }
};

} // namespace fw::ui::pruebas
