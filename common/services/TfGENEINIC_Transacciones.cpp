// The transaction protocol of the program. One transaction at a time, on
// whichever connection it was started, described by two flags of the data
// context: TransaccionIniciada while it is open, TransaccionConErrores once
// a step inside it failed. The statement services mark a failure; the end of
// the transaction then rolls back instead of committing, so the steps that
// did run are never kept without the one that failed.
//
// The protocol commits only what it opened. A transaction that someone else
// opened on a connection (the data layer's own StartTransaction, a table
// creation) belongs to its opener: committing it from here would make its
// half-done work permanent behind the opener's back. Such a commit is a
// programming error, stopped by an assertion in debug builds; a release
// build warns on the log and leaves the transaction to its opener.
#include "common/services/TfGENEINIC.h"

#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"

#include <QtGlobal>

namespace geneinicTransacciones {

const QString kNoCompletada = QStringLiteral("¡ La transacción no ha sido completada !. Inténtelo de nuevo.");
const QString kNoCompletadaCierre = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
const QString kOtraActiva = QStringLiteral("¡ Hay otra transacción activa en curso !. Debe finalizarla previamente.");
const QString kProcesoAnterior = QStringLiteral(
    "Un proceso anterior no ha finalizado correctamente y la aplicación cerrará la transacción de forma "
    "autómática. Compruebe que sus últimas acciones realizadas han sido registradas y después continúe con el "
    "proceso actual, si lo desea.");
const QString kPreguntaSinCambios =
    QStringLiteral("¿Realmente desea finalizar la transacción sin grabar los cambios realizados?");

} // namespace geneinicTransacciones

using namespace geneinicTransacciones;

TZRBDatabase& TfGENEINIC::ConexionDeTransaccion(TZRBDatabase* TransDatabase)
{
    return TransDatabase ? *TransDatabase : *fDatabase;
}

void TfGENEINIC::CerrarTransaccion()
{
    fContexto.SetTransaccionIniciada(false);
    fContexto.SetTransaccionConErrores(false);
    fDatabaseTransaccion = nullptr;
    fConexionTransaccion = nullptr;
}

// Whether the transaction open on the connection is the one that
// IniciarTransaccion opened (the component may have been pointed at another
// database since, which opens a new engine connection).
bool TfGENEINIC::EsTransaccionPropia(const TZRBDatabase& Conexion) const
{
    return fDatabaseTransaccion.data() == &Conexion && fConexionTransaccion == Conexion.Conexion();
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
            fDatabaseTransaccion = &conexion;
            fConexionTransaccion = conexion.Conexion();
        } catch (const fw::db::TDbException&) {
            iniciada = false;
        }
    }
    fContexto.SetTransaccionIniciada(iniciada);
    return iniciada;
}

bool TfGENEINIC::FinalizarTransaccion(TZRBDatabase* TransDatabase)
{
    if (TransaccionConErrores()) {
        MensajeAviso(kNoCompletada);
        FinalizarTransaccionSinCambiosSinConfirmar(TransDatabase);
        return false;
    }
    TZRBDatabase& conexion = ConexionDeTransaccion(TransDatabase);
    if (conexion.InTransaction()) {
        if (!EsTransaccionPropia(conexion)) {
            const QString aviso = QStringLiteral("FinalizarTransaccion: the transaction open on \"%1\" was not "
                                                 "started by IniciarTransaccion; only its opener may commit it")
                                      .arg(conexion.objectName());
            Q_ASSERT_X(false, "TfGENEINIC::FinalizarTransaccion", qPrintable(aviso));
            qWarning("%s", qPrintable(aviso));
            return false;
        }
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

bool TfGENEINIC::FinalizarTransaccionSinCambios(TZRBDatabase* TransDatabase)
{
    TZRBDatabase& conexion = ConexionDeTransaccion(TransDatabase);
    if (!conexion.InTransaction()) {
        CerrarTransaccion();
        return true;
    }
    QString respuesta;
    MensajeConfirmacion(kPreguntaSinCambios, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return false;
    try {
        conexion.Rollback();
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡No se puede finalizar la transacción!"));
        return false;
    }
    CerrarTransaccion();
    return true;
}

bool TfGENEINIC::IntentarIniciarTransaccionOK(TZRBDatabase* TransDatabase)
{
    if (TransaccionConErrores() || TransaccionIniciada()) {
        MensajeAviso(kOtraActiva);
        return false;
    }
    return IniciarTransaccion(TransDatabase);
}

bool TfGENEINIC::IntentarFinalizarTransaccionOK(TZRBDatabase* TransDatabase)
{
    if (TransaccionConErrores()) {
        MensajeAviso(kNoCompletada);
        FinalizarTransaccionSinCambiosSinConfirmar(TransDatabase);
        return false;
    }
    return FinalizarTransaccion(TransDatabase);
}

bool TfGENEINIC::CheckHayTransaccionActivaNOK()
{
    if (!TransaccionIniciada())
        return true;
    MensajeAviso(kProcesoAnterior);
    if (TransaccionConErrores())
        MensajeAviso(kNoCompletadaCierre);
    // The process that left it open ended without saying that its work was
    // complete: what it did is undone, never kept half-made.
    auto* abierta = qobject_cast<TZRBDatabase*>(fDatabaseTransaccion.data());
    FinalizarTransaccionSinCambiosSinConfirmar(abierta ? abierta : fDatabase);
    fContexto.SetTransaccionIniciada(false);
    return false;
}
