// The state of an order from its lines, for customer and purchase orders.
#include "production/FuncionesPedidosClientes.h"

#include "platform/db/DbConnection.h"

namespace fw::funciones {

// Derives an order's state by counting its lines and writes it to the header row, choosing tables
// and key columns by document type. The lines are read first, and the update runs only if that
// read succeeded and found lines that count. spTalven_SetEstadoPedido is the same rule fixed to
// customer orders.
QString EstablecerEstadoPedido(fw::db::TDbConnection& Conexion, TDocumentoPedido Documento, int Numero)
{
    const bool cliente = Documento == TDocumentoPedido::Cliente;
    // COALESCE keeps lines whose state is NULL, which a plain <> would drop; they count in the
    // total and so lead to "Pendiente".
    const QString lineas = cliente ? QStringLiteral("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = ? "
                                                    "AND COALESCE(Estado, '') <> ? ORDER BY Linea")
                                   : QStringLiteral("SELECT Estado FROM LPEDIDOC WHERE NumeroPedido = ? "
                                                    "AND COALESCE(Estado, '') <> ? ORDER BY Linea");
    int total = 0, terminadas = 0, previstas = 0;
    fw::db::TDbError fallo;
    if (!Conexion.ReadRows(
            lineas, {Numero, QStringLiteral("Anulado")}, 1,
            [&](const QVariant* v) {
                ++total;
                const QString estado = v[0].toString().trimmed();
                if (estado.compare(QLatin1String("Terminado"), Qt::CaseInsensitive) == 0)
                    ++terminadas;
                else if (estado.compare(QLatin1String("Previsto"), Qt::CaseInsensitive) == 0)
                    ++previstas;
            },
            &fallo))
        return QStringLiteral("Error: ") + fallo.Text;
    // Must come before the comparisons below: with no lines, 0 == 0 would make the order
    // "Terminado".
    if (total == 0)
        return QString();
    // Three lines with two "Terminado" and one "Previsto" match neither total, so the order is
    // "Pendiente"; only a unanimous count gives another state.
    const QString estado = terminadas == total  ? QStringLiteral("Terminado")
                           : previstas == total ? QStringLiteral("Previsto")
                                                : QStringLiteral("Pendiente");
    const fw::db::TDbResult r =
        Conexion.Exec(cliente ? QStringLiteral("UPDATE PEDIDO SET Estado = ? WHERE NumeroRegistro = ?")
                              : QStringLiteral("UPDATE PEDIDOC SET Estado = ? WHERE NumeroPedido = ?"),
                      {estado, Numero});
    return r.Ok() ? QString() : QStringLiteral("Error: ") + r.Error.Text;
}

QString spTalven_SetEstadoPedido(fw::db::TDbConnection& Conexion, int NumeroRegistro)
{
    return EstablecerEstadoPedido(Conexion, TDocumentoPedido::Cliente, NumeroRegistro);
}

} // namespace fw::funciones
