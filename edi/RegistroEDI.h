#pragma once
// The EDI module's registration at start-up: once a company is active its
// EDI tables are made when missing (the module's routines keep no object).
void RegistrarModuloEDI();
