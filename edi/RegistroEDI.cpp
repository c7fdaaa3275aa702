#include "edi/RegistroEDI.h"

#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "edi/labels/TfODETLETI.h"
#include "edi/module/TMDOdette.h"
#include "edi/import/TfODETIMPE.h"
#include "edi/module/TfODETCFGM.h"
#include "edi/orders/TfODETCFTP.h"
#include "edi/orders/TfODETDELI.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"

void RegistrarModuloEDI()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOdette"),
                                          [](QObject* /*Owner*/) { TMDOdette::PrepararTablasEDI(); });
    // The ODETTE label listing, from the menu and from the packing list.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLETI"), [] { return new TfODETLETI(); });
    // "Maestro de Mensajes EDI de Pedidos de Cliente", from the menu and
    // from the FTP mailbox.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETDELI"), [] { return new TfODETDELI(); });
    // "Maestro de Configuración de Mensajes EDI", from the menu.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETCFGM"), [] { return new TfODETCFGM(); });
    // "Importación de Mensajes EDI de Pedidos de Cliente", from the menu
    // and from the FTP mailbox, which hands it a file.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETIMPE"), [] { return new TfODETIMPE(); });
    // "Consulta del Buzón FTP", from the menu and from the customer-order
    // window's FTP button (PreseleccionBuzonFTP()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETCFTP"), [] { return new TfODETCFTP(); });
    // The two delivery schedule printouts, from the menu, the schedule
    // master and the import form.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLDEL"), [] { return new TfODETLDEL(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETLDCP"), [] { return new TfODETLDCP(); });
}
