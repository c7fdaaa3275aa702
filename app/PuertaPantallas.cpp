/*
 * Hands the data layer its screens, passing on ownership of the object.
 */
#include "app/PuertaPantallas.h"

#include "data/PuertaPantallas.h"
#include "tools/ServiciosHerramientas.h"

#include <memory>

void InstalarPuertaPantallasPrograma()
{
    InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
}
