#pragma once
// The tax module's registration at start-up: once a company is active its
// exchange log and document links are made when missing, and the program
// installs the module's services where invoicing asks for them.
void RegistrarModuloTributos();
