#pragma once
// The attendance module's registration at start-up: its data module and
// then its extension module are created with the others once a company is
// active, and again after a company change.
void RegistrarModuloPresencia();
