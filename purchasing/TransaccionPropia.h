#pragma once
// The transaction a purchasing window opens for a change of several rows
// (an order and its lines, an agreement and its ranges): opened on the
// common services only when no other one is open or failed, so that the
// window never closes another process's transaction; closed with a
// rollback and the system's warning when a step marked it failed, with a
// commit otherwise.
#include "common/services/TfGENEINIC.h"
#include "helpers/Mensajes.h"

namespace compras {

class TTransaccionPropia {
public:
    // True when this window opened one now.
    bool Abrir()
    {
        TfGENEINIC* s = TfGENEINIC::Instancia();
        if (!s || s->TransaccionIniciada() || s->TransaccionConErrores() || !s->IntentarIniciarTransaccionOK())
            return false;
        fPropia = true;
        return true;
    }
    bool Propia() const { return fPropia; }
    // A step failed: what the transaction did goes back when it closes.
    static void MarcarError()
    {
        if (TfGENEINIC* s = TfGENEINIC::Instancia(); s && s->TransaccionIniciada())
            s->MarcarTransaccionConErrores();
    }
    void Cerrar()
    {
        TfGENEINIC* s = TfGENEINIC::Instancia();
        if (!s || !fPropia)
            return;
        fPropia = false;
        if (s->TransaccionConErrores()) {
            MensajeAviso(QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
            s->FinalizarTransaccionSinCambiosSinConfirmar();
            s->SetTransaccionConErrores(false);
            return;
        }
        s->FinalizarTransaccion();
    }

private:
    bool fPropia = false;
};

} // namespace compras
