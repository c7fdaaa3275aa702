// The Facturae hand-over: the writer the program installs.
#include "sales/FacturaElectronica.h"

namespace facturaElectronica {

std::unique_ptr<IFacturaElectronica>& Instalada()
{
    static std::unique_ptr<IFacturaElectronica> servicio;
    return servicio;
}

} // namespace facturaElectronica

void InstalarFacturaElectronica(std::unique_ptr<IFacturaElectronica> Servicio)
{
    facturaElectronica::Instalada() = std::move(Servicio);
}

IFacturaElectronica* FacturaElectronica()
{
    return facturaElectronica::Instalada().get();
}
