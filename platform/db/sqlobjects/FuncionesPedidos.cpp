// The order-line functions, read from the document lines.
#include "platform/db/sqlobjects/FuncionesPedidos.h"

#include "platform/db/DbConnection.h"

#include <QString>
#include <QVariant>

namespace fw::db::sqlobjects {

namespace funcionesPedidos {

// A SUM over no rows comes back null, so a line without deliveries or receipts counts as 0 through
// here.
double NumeroDe(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// The first column of the first row; *Correcta false when the statement
// failed (and the reason in *Error).
QVariant Primero(TDbConnection& Conexion, const QString& Sql, const QVariantList& Valores, TDbError* Error,
                 bool* Correcta = nullptr)
{
    // Stays invalid when no row comes; NumeroDe reads that as 0 and toString as an empty text.
    QVariant valor;
    TDbError fallo;
    const bool ok = Conexion.ReadRows(
        Sql, Valores, 1, [&](const QVariant* v) { valor = v[0]; }, &fallo);
    // Error is touched only on failure, so a later statement that succeeds does not wipe out the
    // reason left by an earlier one.
    if (!ok && Error)
        *Error = fallo;
    if (Correcta)
        *Correcta = ok;
    return valor;
}

// The state, quantity and article of an order line; false when it is
// missing or cannot be read.
bool LeerLinea(TDbConnection& Conexion, const QString& Tabla, const QString& Clave, int Numero, int Linea,
               QString& Estado, double& Cantidad, QString& Articulo, TDbError* Error)
{
    bool hallada = false;
    TDbError fallo;
    // Tabla and Clave become part of the statement, since names cannot be bound as parameters;
    // they must stay literals of the code, as the callers pass them.
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT Estado, Cantidad, CodigoArticulo FROM ") + Tabla + QStringLiteral(" WHERE ") + Clave
            + QStringLiteral(" = ? AND Linea = ?"),
        {Numero, Linea}, 3,
        [&](const QVariant* v) {
            // Tells a missing line from a failed read: both return false, but only the failure
            // writes Error.
            hallada = true;
            // Trimmed because EstadoPendiente compares the whole text, and padding would make a
            // pending line look closed.
            Estado = v[0].toString().trimmed();
            Cantidad = NumeroDe(v[1]);
            Articulo = v[2].toString();
        },
        &fallo);
    if (!ok && Error)
        *Error = fallo;
    return ok && hallada;
}

// Articulo must be the one on the order line, as it decides which quantity column is added up.
double Enviada(TDbConnection& Conexion, int NumeroRegistro, int Linea, const QString& Articulo, TDbError* Error)
{
    QString columna = QStringLiteral("Cantidad");
    QString porVenta, enPedido;
    Conexion.ReadRows(QStringLiteral("SELECT CantidadUdAltVenta, UdAltVentaEnPedido FROM PARAGENE ORDER BY IdRegistro"),
                      {}, 2, [&](const QVariant* v) {
                          // Rows come in IdRegistro order, and once porVenta is set later rows
                          // change nothing.
                          if (porVenta.isNull()) {
                              porVenta = v[0].toString().trimmed();
                              enPedido = v[1].toString().trimmed();
                          }
                      });
    // The article is looked up only when both settings call for the second quantity. A null or
    // blank unit leaves Cantidad in use.
    if (porVenta == QLatin1String("SI") && enPedido == QLatin1String("NO")
        && !Primero(Conexion, QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
                    {Articulo}, nullptr)
                .toString()
                .trimmed()
                .isEmpty())
        columna = QStringLiteral("Cantidad2");
    // The column name joined in here is one of the two literals above, never outside text.
    return NumeroDe(Primero(Conexion,
                            QStringLiteral("SELECT SUM(") + columna
                                + QStringLiteral(") FROM LALBARAN WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
                            {NumeroRegistro, Linea}, Error));
}

// Receipts are added in their plain Cantidad; the sales unit settings that Enviada reads play no
// part.
double Recibida(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    return NumeroDe(Primero(
        Conexion, QStringLiteral("SELECT SUM(Cantidad) FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ?"),
        {NumeroPedido, Linea}, Error));
}

// The match is exact, capitals included. In any other state both pending functions answer 0
// whatever the quantities are.
bool EstadoPendiente(const QString& Estado)
{
    return Estado == QLatin1String("Pendiente") || Estado == QLatin1String("Previsto");
}

} // namespace funcionesPedidos

using namespace funcionesPedidos;

double fnTalven_CantidadEnviadaPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    // The line is read first for its article, which Enviada needs. Its state is not looked at, so
    // a closed line still reports what was shipped.
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), NumeroRegistro, Linea, estado,
                   cantidad, articulo, Error))
        return 0;
    return Enviada(Conexion, NumeroRegistro, Linea, articulo, Error);
}

double fnTalven_CantidadPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    // The state is tested after the read that fills it, and a line that is not pending costs no
    // further query.
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), NumeroRegistro, Linea, estado,
                   cantidad, articulo, Error)
        || !EstadoPendiente(estado))
        return 0;
    const double pendiente = cantidad - Enviada(Conexion, NumeroRegistro, Linea, articulo, Error);
    // With 10 ordered, 4 shipped leaves 6 and 12 shipped gives 0, not -2.
    return pendiente > 0 ? pendiente : 0;
}

double fnTalven_CantidadRecibidaPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    // Neither article nor state is needed, so LPEDIDOC is not read.
    return Recibida(Conexion, NumeroPedido, Linea, Error);
}

double fnTalven_CantidadPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    // Purchase lines are found by NumeroPedido, while customer lines go by NumeroRegistro; mixing
    // the two keys would read another order.
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDOC"), QStringLiteral("NumeroPedido"), NumeroPedido, Linea, estado,
                   cantidad, articulo, Error)
        || !EstadoPendiente(estado))
        return 0;
    const double pendiente = cantidad - Recibida(Conexion, NumeroPedido, Linea, Error);
    // Receiving more than was ordered gives 0 as well.
    return pendiente > 0 ? pendiente : 0;
}

} // namespace fw::db::sqlobjects
