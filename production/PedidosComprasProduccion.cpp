// The purchase orders production's windows ask for, through purchasing's
// service once it is installed.
#include "production/PedidosComprasProduccion.h"

#include "helpers/Mensajes.h"

namespace pedidosComprasProduccion {

// Holds the one purchase-order service in a function-local static, so it exists from the first
// call, whichever function makes it. InstalarPedidosComprasProduccion replaces its content;
// PedidosComprasProduccion reads it and puts the no-module default there when it is empty.
std::unique_ptr<IPedidosComprasProduccion>& Instalado()
{
    static std::unique_ptr<IPedidosComprasProduccion> servicio;
    return servicio;
}

const QString kNoDisponible = QStringLiteral("Esta opción no está disponible actualmente");

} // namespace pedidosComprasProduccion

int TPedidosComprasSinModulo::GeneraPedidoCompras(const QString&)
{
    MensajeAviso(pedidosComprasProduccion::kNoDisponible);
    return 0;
}

void TPedidosComprasSinModulo::ImprimirPedido(int)
{
    MensajeAviso(pedidosComprasProduccion::kNoDisponible);
}

void InstalarPedidosComprasProduccion(std::unique_ptr<IPedidosComprasProduccion> Servicio)
{
    // The service held until now is destroyed here, so a reference from PedidosComprasProduccion
    // must not be kept across an installation.
    pedidosComprasProduccion::Instalado() = std::move(Servicio);
}

IPedidosComprasProduccion& PedidosComprasProduccion()
{
    auto& servicio = pedidosComprasProduccion::Instalado();
    if (!servicio)
        servicio = std::make_unique<TPedidosComprasSinModulo>();
    return *servicio;
}
