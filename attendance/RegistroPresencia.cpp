#include "attendance/RegistroPresencia.h"

#include "attendance/TMDPresencia.h"

void RegistrarModuloPresencia()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDPresencia"),
                                          [](QObject* Owner) { TMDPresencia::CrearMDPresencia(Owner); });
}
