// The customer-order state service.
#include "production/GestorPedidos.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/FuncionesPedidosClientes.h"
#include "production/TMDProduccion.h"
#include "warehouse/FuncionesPedidos.h"

namespace gestorPedidos {

// Answers questions about customer orders and changes their state on the active company
// connection, reporting failures through the shared TextoError instead of exceptions.
// CambiarEstadoLineaPedido ties the rest together: it gets the shipped quantity from
// CantidadEnviadaPedido, compares it with the line's, updates the line and has SetEstadoPedido
// recompute the order. As these routines call each other and each empties TextoError on entry, the
// text must be checked right after a call, before the next one.
const QString kSinConexion = QStringLiteral("¡No hay conexión con la base de datos de la empresa!");
const QString kTerminado = QStringLiteral("Terminado");
const QString kPendiente = QStringLiteral("Pendiente");
const QString kPrevisto = QStringLiteral("Previsto");

} // namespace gestorPedidos

using namespace gestorPedidos;

// Notes the error itself, so callers only have to return their failure value on null.
fw::db::TDbConnection* TGestorPedidos::Conexion()
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        AnotarError(kSinConexion);
    return c;
}

void TGestorPedidos::AnotarError(const QString& Texto)
{
    if (Texto.isEmpty())
        TextoError.clear();
    else
        TextoError += (TextoError.isEmpty() ? QString() : QStringLiteral("\r\n")) + Texto;
}

double TGestorPedidos::CantidadEnviadaPedido(int NumeroRegistro, int Linea)
{
    AnotarError(QString());
    if (NumeroRegistro == 0)
        return 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    fw::db::TDbError error;
    const double enviada = fw::funciones::fnTalven_CantidadEnviadaPedido(*c, NumeroRegistro, Linea, &error);
    if (error.IsError()) {
        AnotarError(error.Text);
        return 0;
    }
    return enviada;
}

bool TGestorPedidos::SetEstadoPedido(int NumeroRegistro)
{
    AnotarError(QString());
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QString r = fw::funciones::spTalven_SetEstadoPedido(*c, NumeroRegistro);
    // The recompute answers with text only on failure, so an empty text is success, including for
    // an order with no lines that count.
    if (!r.isEmpty()) {
        AnotarError(r);
        return false;
    }
    return true;
}

void TGestorPedidos::EstadoPedido(int NumeroRegistro, bool IndicarLineasPrevistas, QString& Estado)
{
    AnotarError(QString());
    Estado.clear();
    if (NumeroRegistro == 0)
        return;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    fw::db::TDbError error;
    const QVariant v =
        c->Scalar(QStringLiteral("SELECT Estado FROM PEDIDO WHERE NumeroRegistro = ?"), {NumeroRegistro}, &error);
    if (error.IsError()) {
        AnotarError(error.Text);
        return;
    }
    Estado = v.toString();
    // An order that is itself "Previsto" needs no mark, which saves the second query. Otherwise a
    // "Pendiente" order with one forecast line reads "Pendiente (Previsto)".
    if (!IndicarLineasPrevistas || Estado.trimmed().compare(kPrevisto, Qt::CaseInsensitive) == 0)
        return;
    const QVariant previstas =
        c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ? AND Estado = ?"),
                  {NumeroRegistro, kPrevisto}, &error);
    if (error.IsError()) {
        AnotarError(error.Text);
        // Estado already holds the order's state here; it is emptied so that a failure does not
        // hand back an unmarked state as if it were complete.
        Estado.clear();
        return;
    }
    if (fw::db::NumeroDeValor(previstas) > 0)
        Estado += QStringLiteral(" (Previsto)");
}

bool TGestorPedidos::CambiarEstadoLineaPedido(int NumeroRegistro, int Linea, const QString& Opciones)
{
    AnotarError(QString());
    if (NumeroRegistro == 0 || Linea == 0)
        return false;
    const double enviada = CantidadEnviadaPedido(NumeroRegistro, Linea);
    // A quantity of 0 may mean nothing shipped or a failed read; only TextoError tells them apart.
    if (!TextoError.isEmpty())
        return false;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    bool existe = false;
    double cantidad = 0;
    QString estado;
    fw::db::TDbError error;
    if (!c->ReadRows(
            QStringLiteral("SELECT Cantidad, Estado FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
            {NumeroRegistro, Linea}, 2,
            [&](const QVariant* v) {
                existe = true;
                cantidad = fw::db::NumeroDeValor(v[0]);
                estado = v[1].toString().trimmed();
            },
            &error)) {
        AnotarError(error.Text);
        return false;
    }
    // A line that is not there leaves nothing to change and counts as success.
    if (!existe)
        return true;
    // The line is written first because SetEstadoPedido reads the lines again to work out the
    // order's state.
    const auto cambiar = [&](const QString& Nuevo) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("UPDATE LPEDIDO SET Estado = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                    {Nuevo, NumeroRegistro, Linea});
        if (!r.Ok()) {
            AnotarError(r.Error.Text);
            return false;
        }
        return SetEstadoPedido(NumeroRegistro);
    };
    // With 10 ordered, 10 shipped turns "Pendiente" into "Terminado"; with 7 shipped, a
    // "Terminado" line goes to the branch below. Lines in other states, such as "Previsto" or
    // "Anulado", match neither branch and stay as they are.
    if (enviada >= cantidad && estado.compare(kPendiente, Qt::CaseInsensitive) == 0)
        return cambiar(kTerminado);
    if (cantidad > enviada && estado.compare(kTerminado, Qt::CaseInsensitive) == 0) {
        // Going back to pending is the user's to confirm.
        if (Opciones.isEmpty()) {
            AnotarError(QStringLiteral("Reintentar"));
            return false;
        }
        // The match is exact, including case; any other non-empty option leaves the line unchanged
        // and still returns true.
        if (Opciones == QLatin1String("Terminado>Pendiente"))
            return cambiar(kPendiente);
    }
    return true;
}

TGestorPedidos* TMDProduccion::GestorPedidos()
{
    // Gives null when the installed order-state service is not a TGestorPedidos, so callers must
    // check the pointer.
    return dynamic_cast<TGestorPedidos*>(EstadoPedidos());
}
