#pragma once
// What the quality module gives the program at start-up, in one call from
// the program's entry: the creation of its data module (MDCalidad) among
// the module data modules, which also brings the calibration notice the
// main window shows once shown (TMDCalidad::AvisoInicio), and its windows
// by class (the inspection, control-range, non-conformity and certificate
// printouts). Register it
// before the modules whose data modules use it (maintenance). Calling it
// again registers nothing more.
void RegistrarModuloCalidad();
