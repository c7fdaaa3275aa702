#pragma once
// The costs production gives the warehouse for pricing a work-order
// receipt: the actual unit cost of the order line's component
// (TMDProduccion::CalculaPrecioCosteUnitario); the assembly cost of an
// article stays the warehouse's own. The program installs it (app/).
#include "warehouse/PreciosCoste.h"

class TPreciosCosteProduccion : public TPreciosCosteAlmacen {
public:
    bool PrecioCosteOrden(int NumeroOrden, int Secuencia, double& Precio) override;
};

// Installs production's costs in the warehouse.
void InstalarPreciosCosteProduccion();
