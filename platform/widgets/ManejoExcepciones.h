#pragma once
// What the controls do with an error raised while they act on the user's
// behalf (a post refused, a text that is no date): it is shown in the plain
// message box and the control carries on, as the desktop program's own
// exception handler did. A silent abort (fw::dataset::EAbort) shows nothing.
#include <QString>
#include <exception>
#include <functional>

namespace fw::ui {

bool EsAbortoSilencioso(const std::exception& e);
// The text the user sees: the dataset's or the engine's own text.
QString TextoDeExcepcion(const std::exception& e);
void MostrarExcepcion(const std::exception& e);
// Runs Accion; an exception is shown (or, an abort, swallowed) and the
// answer is false.
bool EjecutarProtegido(const std::function<void()>& Accion);

} // namespace fw::ui
