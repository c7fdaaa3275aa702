/*
 * Delivers events through a guarded call that reports exceptions.
 */
#include "common/startup/TAplicacion.h"

#include "common/services/Excepciones.h"

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) { }

bool TAplicacion::notify(QObject* Receptor, QEvent* Evento)
{
    bool resultado = false;
    // The wrapper's return value tells only whether delivery threw; Qt's own answer comes out
    // through resultado.
    if (!EjecutarConGestionExcepciones(Receptor, [&] { resultado = QApplication::notify(Receptor, Evento); }))
        return true; // handled: the exception has been reported
    return resultado;
}
