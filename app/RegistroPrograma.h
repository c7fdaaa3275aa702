#pragma once
// What the program's entry registers before the start: the forms of every
// module with the launcher, the common dialogs, the search services and
// the data modules created once a company is active. The creation of the
// data modules is registered once however often it is called.
void RegistrarModulosPrograma();
