#pragma once
// The production module's registration at start-up.
void RegistrarModuloProduccion();
