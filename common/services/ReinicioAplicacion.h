#pragma once
// The restart that the settings forms offer once their changes are saved:
// a question, and on "SI" a new run of the same program with the start
// switches of this one (user, INI file, language; never a password, so the
// new run asks for it), then this run ends as when its main window closes.
#include <QString>
#include <QStringList>
#include <functional>

struct TReinicioAplicacion {
    // Starts the program detached; false when it cannot. Default: the
    // system's process start.
    std::function<bool(const QString& Programa, const QStringList& Argumentos, const QString& Carpeta)> Lanzar;
    // Ends this run. Default: the main window is closed (its closing steps
    // run), or the application quits when there is none.
    std::function<void()> Terminar;
};

// The starter and the ending in force; a test replaces them and puts the
// defaults back with ReinicioAplicacion() = {}.
TReinicioAplicacion& ReinicioAplicacion();

// Asks Pregunta (default "NO"); on "SI" restarts. True when it asked the
// run to end. A new run that cannot be started is told to the user and this
// run still ends, as the user asked.
bool PreguntarReinicioAplicacion(const QString& Pregunta);
// The switches of a new run: "U=" the logged-in user, "I=", "T=".
QStringList ArgumentosReinicioAplicacion();
