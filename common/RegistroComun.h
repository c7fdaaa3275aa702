#pragma once
// What the common services give the program at start-up, in one call from
// the program's entry: their masters with the program launcher
// (RegistrarMaestrosComunes). Their dialogs reach the central data module
// through the door upward the entry installs (TPuertaPantallasComunes).
// Calling it again registers nothing more.
void RegistrarModuloComun();

// The masters of the common services (texts, operators, analysis groups)
// with the program launcher (TModuloDatos::RegistrarClaseFormulario).
void RegistrarMaestrosComunes();

// The settings forms with the program launcher: "Configuración Personal"
// (TfGENECUSR), "Parámetros Globales" (TfGENEPARA) and the About box
// (TfGENEACER, made by the "&Ayuda" menu).
void RegistrarConfiguracionComun();

// The utilities of the common services with the program launcher: the
// global consistency check "Búsqueda de Irregularidades Globales"
// (TfGENEBIRR, menu "&Utilidades").
void RegistrarUtilidadesComunes();
