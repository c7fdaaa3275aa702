#pragma once
// The warehouse module's registration at start-up: its data module is
// created right after the central data module, before every other module's.
void RegistrarModuloAlmacen();
// The warehouse's SQL functions (the traceability of a movement), for the
// statements that embed them; RegistrarModuloAlmacen calls it, and so does
// a test that embeds them, before it connects.
void RegistrarFuncionesSQLAlmacen();
