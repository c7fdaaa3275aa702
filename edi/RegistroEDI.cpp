#include "edi/RegistroEDI.h"

#include "data/TModuloDatosModulo.h"
#include "edi/module/TMDOdette.h"

void RegistrarModuloEDI()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOdette"),
                                          [](QObject* /*Owner*/) { TMDOdette::PrepararTablasEDI(); });
}
