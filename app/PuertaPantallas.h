#pragma once
// The door upward of the program: the screens of common/ and tools/ that
// answer what the lower layers ask (data/PuertaPantallas.h), installed once
// at start-up.

// Installs TPuertaPantallasHerramientas as the process's door.
void InstalarPuertaPantallasPrograma();
