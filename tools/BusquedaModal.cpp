// The modal run of the search dialogs.
#include "tools/BusquedaModal.h"

#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"

#include <QEventLoop>

namespace busquedaModal {

// Carries a search dialog from show to result, so the caller finds ModalResult set to something
// other than kSinResultado on return, whichever branch ran.
bool Mostrar(fw::ui::TForm& Form, int& ModalResult, QEventLoop*& Bucle, const std::function<void()>& AlMostrar,
             const std::function<void()>& Responder)
{
    bool mostrado = false;
    if (Responder) {
        Form.show();
        Form.activateWindow();
        mostrado = true;
        AlMostrar();
        if (ModalResult == kSinResultado)
            Responder();
    } else if (!fw::ui::TMessageService::SinUsuario()) {
        Form.show();
        Form.raise();
        Form.activateWindow();
        mostrado = true;
        AlMostrar();
        // AlMostrar may already have set the result; entering the loop then would wait for a quit
        // that nobody sends.
        if (ModalResult == kSinResultado) {
            QEventLoop bucle;
            Bucle = &bucle;
            bucle.exec();
            // The loop is a local of this block, so the caller's pointer must not outlive it.
            Bucle = nullptr;
        }
    }
    if (ModalResult == kSinResultado)
        ModalResult = kCancelado;
    if (mostrado) {
        Form.FormClose();
        Form.hide();
    }
    return mostrado;
}

} // namespace busquedaModal
