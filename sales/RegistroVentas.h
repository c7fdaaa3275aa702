#pragma once
// The sales module's registration at start-up: its database functions, its
// data module (created after purchasing's) and its windows.
void RegistrarFuncionesSQLVentas();
void RegistrarModuloVentas();
