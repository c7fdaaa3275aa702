#pragma once
// What the common services give the program at start-up, in one call from
// the program's entry: their dialogs where the central data module asks
// for them (TfGENEINIC::RegistrarDialogosComunes) and their masters with
// the program launcher (RegistrarMaestrosComunes). Calling it again
// registers nothing more.
void RegistrarModuloComun();

// The masters of the common services (texts, operators, analysis groups)
// with the program launcher (TModuloDatos::RegistrarClaseFormulario).
void RegistrarMaestrosComunes();
