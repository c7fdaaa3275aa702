// The installed production service of the inspection reports.
#include "quality/ProduccionInspecciones.h"

namespace produccionInspecciones {

std::unique_ptr<IProduccionInspecciones>& Instalado()
{
    static std::unique_ptr<IProduccionInspecciones> servicio;
    return servicio;
}

} // namespace produccionInspecciones

void InstalarProduccionInspecciones(std::unique_ptr<IProduccionInspecciones> Servicio)
{
    produccionInspecciones::Instalado() = std::move(Servicio);
}

IProduccionInspecciones* ProduccionInspecciones()
{
    // The pointer is only borrowed: installing another service destroys the one it points to, so
    // ask again each time and do not keep it.
    return produccionInspecciones::Instalado().get();
}
