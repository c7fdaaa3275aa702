// The AI module's registration (RegistroIA.h).
#include "ai/RegistroIA.h"

#include "ai/ConfiguracionIA.h"
#include "ai/DictadoVoz.h"
#include "ai/TOpenAIClient.h"
#include "common/masters/TfGENEPARA.h"
#include "common/startup/TfMANTMENU.h"
#include "helpers/Mensajes.h"

void RegistrarModuloIA()
{
    fw::ai::RegistrarDictadoVoz();
    // The core files' store is made ready before anybody asks: on a thread of
    // its own at the main window's first activation, silent whatever happens.
    TfMANTMENU::RegistrarPrimeraActivacion([] { fw::ai::LanzarCalentamientoIA().detach(); });
    // The parameters form asks first and gives the configured key and model.
    TfGENEPARA::RegistrarLimpiezaContextoIA([](const QString& ClaveAPI, const QString& ModeloLenguaje) {
        try {
            fw::ai::TOpenAIClient(ClaveAPI, ModeloLenguaje).ResetAllContext();
            return true;
        } catch (const std::exception& e) {
            MensajeError(QString::fromStdString(e.what()));
            return false;
        }
    });
}
