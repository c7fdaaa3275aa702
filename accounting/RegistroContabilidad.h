#pragma once
// The accounting module's registration at start-up.
void RegistrarModuloContabilidad();
