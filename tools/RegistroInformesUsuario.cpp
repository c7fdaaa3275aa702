/*
 * Ties four window class names to factories, each making a new window whenever it is called, so
 * that the launcher can open them by name. Registration has to come before the first such request.
 */
#include "tools/RegistroInformesUsuario.h"

#include "data/TModuloDatos.h"
#include "tools/TfGENECINF.h"
#include "tools/TfGENECSQL.h"
#include "tools/TfGENEUINF.h"
#include "tools/TfGENEUSQL.h"

void RegistrarInformesUsuario()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENECINF"), [] { return new TfGENECINF(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENECSQL"), [] { return new TfGENECSQL(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEUINF"), [] { return new TfGENEUINF(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEUSQL"), [] { return new TfGENEUSQL(); });
}
