#pragma once
// What the maintenance module gives the program at start-up, in one call
// from the program's entry: its forms with the program launcher (the
// masters, the work reports, the breakdown notices and their query, the
// plan and the board) and the creation of its data module
// (MDMantenimiento) among the module data modules, after the quality
// one's when that is registered first. Calling it again registers nothing
// more.
void RegistrarModuloMantenimiento();
