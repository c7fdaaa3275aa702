#pragma once
// The AI module's registration at start-up: voice dictation as the standard
// key handler's F7, the wiping of the AI context from the general parameters
// form and the warm-up of the core files' store at the main window's first
// activation.
void RegistrarModuloIA();
