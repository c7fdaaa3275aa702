// The transaction protocol of the program. One transaction at a time, on
// whichever connection it was started, described by two process-wide
// flags: TransaccionIniciada while it is open, TransaccionConErrores once a
// step inside it failed. The statement services mark a failure; the end of
// the transaction then rolls back instead of committing, so the steps that
// did run are never kept without the one that failed.
#include "common/TfGENEINIC.h"

#include "common/helpers/Mensajes.h"
#include "data/TZRBDatabase.h"

TZRBDatabase& TfGENEINIC::ConexionDeTransaccion(TZRBDatabase* TransDatabase)
{
    return TransDatabase ? *TransDatabase : *fDatabase;
}

void TfGENEINIC::CerrarTransaccion()
{
    fTransaccionIniciada = false;
    fTransaccionConErrores = false;
}

void TfGENEINIC::MarcarTransaccionConErrores()
{
    if (fTransaccionIniciada)
        fTransaccionConErrores = true;
}

bool TfGENEINIC::IniciarTransaccion(TZRBDatabase* TransDatabase)
{
    TZRBDatabase& conexion = ConexionDeTransaccion(TransDatabase);
    bool iniciada = true;
    if (!conexion.InTransaction()) {
        try {
            if (!conexion.Connected())
                conexion.Open();
            conexion.StartTransaction();
        } catch (const fw::db::TDbException&) {
            iniciada = false;
        }
    }
    fTransaccionIniciada = iniciada;
    return iniciada;
}

bool TfGENEINIC::FinalizarTransaccion(TZRBDatabase* TransDatabase)
{
    if (fTransaccionConErrores) {
        MensajeAviso(QStringLiteral("¡ La transacción no ha sido completada !. Inténtelo de nuevo."));
        FinalizarTransaccionSinCambiosSinConfirmar(TransDatabase);
        return false;
    }
    TZRBDatabase& conexion = ConexionDeTransaccion(TransDatabase);
    if (conexion.InTransaction()) {
        try {
            conexion.Commit();
        } catch (const fw::db::TDbException& e) {
            // The flags stay, so that the caller can still roll back.
            MensajeAviso(QStringLiteral("¡No se puede finalizar la transacción!. Mensaje Original: ") + e.Error.Text);
            return false;
        }
    }
    CerrarTransaccion();
    return true;
}

bool TfGENEINIC::FinalizarTransaccionSinCambiosSinConfirmar(TZRBDatabase* TransDatabase)
{
    TZRBDatabase& conexion = ConexionDeTransaccion(TransDatabase);
    if (conexion.InTransaction()) {
        try {
            conexion.Rollback();
        } catch (const fw::db::TDbException& e) {
            MensajeAviso(QStringLiteral("¡No se puede finalizar la transacción! Mensaje: ") + e.Error.Text);
            return false;
        }
    }
    CerrarTransaccion();
    return true;
}
