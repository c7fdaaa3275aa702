#include "tax/RegistroTributos.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatosModulo.h"
#include "tax/ticketbai/EnvioTicketBAI.h"

namespace {

// The module's tables, and those whose state columns it writes: a company
// made before one of them, or before one of those columns, gains it.
const char* const kTablasTributos[] = {"LOGSII", "RELACION", "FACTURA", "EMITIDA"};

} // namespace

void RegistrarModuloTributos()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDTicketBAI"),
                                          [](QObject* /*Owner*/) { CompletarTablasEmpresa(kTablasTributos); });
    EnvioTicketBAI::InstalarEnvioTicketBAI();
}
