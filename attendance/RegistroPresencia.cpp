/*
 * Registers two named creation callbacks; nothing is built here, since each lambda creates its
 * module only when called, under the owner it is then given.
 */
#include "attendance/RegistroPresencia.h"

#include "attendance/TMDPresencia.h"
#include "attendance/TMDPresenciaExt.h"

void RegistrarModuloPresencia()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDPresencia"),
                                          [](QObject* Owner) { TMDPresencia::CrearMDPresencia(Owner); });
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDPresenciaExt"),
                                          [](QObject* Owner) { TMDPresenciaExt::CrearMDPresenciaExt(Owner); });
}
