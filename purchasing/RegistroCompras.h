#pragma once
// The purchasing module's registration at start-up: its data module is
// created after the warehouse's.
void RegistrarModuloCompras();
