#pragma once
// What the search dialogs share: the one instance of the program, and how
// they run modally: shown and answered at once by the answerer a test or a
// scripted run installed, waited for in a local loop when a user is there,
// and cancelled without showing when neither is.
#include <QCoreApplication>
#include <QPointer>

#include <functional>

class QEventLoop;
namespace fw::ui {
class TForm;
}

namespace busquedaModal {

// The results the search dialogs share: none yet, and cancelled.
constexpr int kSinResultado = 0;
constexpr int kCancelado = 2;

// Shows Form, runs AlMostrar (its own show handler), then, while no result
// is set, either calls Responder (when one is given) or waits in a local
// loop kept in Bucle until the form sets its result and quits it. Without a
// result the dialog counts as cancelled. A form that was shown is closed
// (FormClose) and hidden again. Returns whether it was shown.
bool Mostrar(fw::ui::TForm& Form, int& ModalResult, QEventLoop*& Bucle, const std::function<void()>& AlMostrar,
             const std::function<void()>& Responder);

// The dialog kept in Instancia, made at its first use and handed to
// Configurar (the common services' set-up); TDialogo::Liberar frees it
// before the application object goes.
template <class TDialogo>
TDialogo& InstanciaUnica(QPointer<TDialogo>& Instancia, const std::function<void(TDialogo*)>& Configurar)
{
    if (!Instancia) {
        Instancia = new TDialogo();
        Configurar(Instancia);
        static bool liberacionPrevista = false;
        if (qApp && !liberacionPrevista) {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { TDialogo::Liberar(); });
            liberacionPrevista = true;
        }
    }
    return *Instancia;
}

} // namespace busquedaModal
