#pragma once
// The AI module's registration at start-up: the assistant window behind the
// door's AI entry (the menu's "Consultar a la IA", the grids, the report
// preview and the SQL console), voice dictation as the standard key
// handler's F7, the wiping of the AI context from the general parameters
// form and the warm-up of the core files' store at the main window's first
// activation.
#include <QString>

namespace fw::ai {

// Who may open which origin, by the AI access level of the configuration
// ("NivelAccesoIA"): "Total" every origin, "Consultas" the grid and report
// origins, anything else none.
bool OrigenPermitidoIA(const QString& NivelAcceso, const QString& Origen);
// The assistant opened for an origin: "Origen:General" as an MDI child
// (true at once), any other modally, Respuesta its Answer. False when the
// access level refuses the origin.
// The working folder's assistant files for the engine the program runs on
// (ArchivosIA.h); done at the main window's first activation.
bool PrepararArchivosIADelPrograma();
bool ConsultarIA(const QString& Archivo, const QString& Origen, QString& Respuesta);

} // namespace fw::ai

void RegistrarModuloIA();
