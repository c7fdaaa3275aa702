#pragma once
// The warehouse module's registration at start-up: its data module is
// created right after the central data module, before every other module's.
void RegistrarModuloAlmacen();
