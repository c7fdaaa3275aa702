#pragma once
// One question answered on a worker thread of its own, so that the window
// stays alive while the AI service thinks. Whatever the run needs of the GUI
// thread runs there: the reading of the rows (on the GUI thread's database
// connection; the worker waits for it), the status texts and the completion
// (queued to the calling thread, which is Receptor's). Each runs only while
// Receptor lives, so a window that goes meanwhile is called no more. The
// caller keeps one question at a time, and (with the first form) the client
// alive until the question has ended.
#include "ai/PreguntaIA.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace fw::ai {

struct TPeticionPreguntaIA {
    QString Prompt;
    QString Pregunta;
    QString PreviousResponseId;
    QString Enrutado;
};

// False when the thread could not be started (nothing will be called then).
bool IniciarPreguntaIA(QObject* Receptor, TOpenAIClient& Cliente, const TPeticionPreguntaIA& Peticion,
                       TExtraerDatosIA ExtraerEnInterfaz, std::function<void(const QString&)> Estado,
                       std::function<void(const TResultadoPreguntaIA&)> Completar);
// The same with a client the thread keeps alive until it ends, whatever
// happens to the window meanwhile.
bool IniciarPreguntaIA(QObject* Receptor, std::shared_ptr<TOpenAIClient> Cliente, const TPeticionPreguntaIA& Peticion,
                       TExtraerDatosIA ExtraerEnInterfaz, std::function<void(const QString&)> Estado,
                       std::function<void(const TResultadoPreguntaIA&)> Completar);

} // namespace fw::ai
