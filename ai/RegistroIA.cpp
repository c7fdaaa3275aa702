// The AI module's registration (RegistroIA.h).
#include "ai/RegistroIA.h"

#include "ai/DictadoVoz.h"
#include "ai/TOpenAIClient.h"
#include "common/masters/TfGENEPARA.h"
#include "helpers/Mensajes.h"

void RegistrarModuloIA()
{
    fw::ai::RegistrarDictadoVoz();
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
