#pragma once
// What the program's entry registers before the start: each module through
// its own registration routine (the common services, the tools, quality,
// maintenance), which registers its forms with the launcher, its services
// and the creation of its data module, created once a company is active.
// A new module adds its one call here. Calling it again registers nothing
// more.
void RegistrarModulosPrograma();
