#include "edi/RegistroEDI.h"

#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "edi/module/TMDOdette.h"
#include "edi/import/TfODETIMPE.h"
#include "edi/module/TfODETCFGM.h"
#include "edi/orders/TfODETCFTP.h"

void RegistrarModuloEDI()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOdette"),
                                          [](QObject* /*Owner*/) { TMDOdette::PrepararTablasEDI(); });
    // "Maestro de Configuración de Mensajes EDI", from the menu.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETCFGM"), [] { return new TfODETCFGM(); });
    // "Importación de Mensajes EDI de Pedidos de Cliente", from the menu
    // and from the FTP mailbox, which hands it a file.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETIMPE"), [] { return new TfODETIMPE(); });
    // "Consulta del Buzón FTP", from the menu and from the customer-order
    // window's FTP button (PreseleccionBuzonFTP()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETCFTP"), [] { return new TfODETCFTP(); });
}
