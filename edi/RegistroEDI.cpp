#include "edi/RegistroEDI.h"

#include "data/TModuloDatosModulo.h"
#include "edi/labels/TfODETLETI.h"
#include "edi/module/TMDOdette.h"

void RegistrarModuloEDI()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOdette"),
                                          [](QObject* /*Owner*/) { TMDOdette::PrepararTablasEDI(); });
    // The ODETTE label listing, from the menu and from the packing list.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLETI"), [] { return new TfODETLETI(); });
}
