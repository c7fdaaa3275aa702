#pragma once
// The AI module's registration at start-up: voice dictation as the standard
// key handler's F7 and the wiping of the AI context from the general
// parameters form.
void RegistrarModuloIA();
