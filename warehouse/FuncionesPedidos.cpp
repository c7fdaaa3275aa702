// The order-line functions, read from the document lines.
#include "warehouse/FuncionesPedidos.h"

#include "helpers/FuncionesGenerales.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresCrudos.h"
#include "platform/format/Redondeo.h"

#include <QString>
#include <QVariant>

namespace fw::funciones {

using namespace fw::db;

namespace funcionesPedidos {

// Null, invalid and non-numeric values all count as 0. The sums below rely on it, since SUM over
// no rows gives NULL.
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
    // Stays invalid when no row comes, which DecimalesMonedaRegistrada uses to tell a currency
    // that is not there.
    QVariant valor;
    TDbError fallo;
    const bool ok = Conexion.ReadRows(
        Sql, Valores, 1, [&](const QVariant* v) { valor = v[0]; }, &fallo);
    // Error is written only on failure, so a later statement that succeeds does not wipe the
    // reason an earlier one left in the same object.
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
    // Tells a missing line, which answers false with Error untouched, from a failed statement,
    // which sets it.
    bool hallada = false;
    TDbError fallo;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT Estado, Cantidad, CodigoArticulo FROM ") + Tabla + QStringLiteral(" WHERE ") + Clave
            + QStringLiteral(" = ? AND Linea = ?"),
        {Numero, Linea}, 3,
        [&](const QVariant* v) {
            hallada = true;
            // Trimmed because EstadoPendiente compares exactly, and a padded column would make a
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

// Whether what was shipped of an article with an alternative sales unit
// counts in that unit (the delivery-note lines' Cantidad2): the general
// parameters keep quantities in it and orders are not entered in it.
bool EnviadaEnUnidadAlternativa(TDbConnection& Conexion)
{
    QString porVenta, enPedido;
    Conexion.ReadRows(QStringLiteral("SELECT CantidadUdAltVenta, UdAltVentaEnPedido FROM PARAGENE ORDER BY IdRegistro"),
                      {}, 2, [&](const QVariant* v) {
                          if (porVenta.isNull()) {
                              porVenta = v[0].toString().trimmed();
                              enPedido = v[1].toString().trimmed();
                          }
                      });
    // Both conditions are needed. With any other pair of values, or no parameters row, shipments
    // count in the ordinary Cantidad.
    return porVenta == QLatin1String("SI") && enPedido == QLatin1String("NO");
}

// Chooses which delivery-note column counts for this article, then sums it over the notes of the
// line. CantidadesPteEnviarPedido and ImportePteEnviarLinea make the same choice, so a change of
// the rule has to reach all three.
double Enviada(TDbConnection& Conexion, int NumeroRegistro, int Linea, const QString& Articulo, TDbError* Error)
{
    QString columna = QStringLiteral("Cantidad");
    // The article is looked up only when the company's parameters allow the second quantity, which
    // saves a statement in the other case.
    if (EnviadaEnUnidadAlternativa(Conexion)
        && !Primero(Conexion, QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
                    {Articulo}, nullptr)
                .toString()
                .trimmed()
                .isEmpty())
        columna = QStringLiteral("Cantidad2");
    // The column name is one of the two literals above and cannot be bound; the order and line
    // are. A line without delivery notes sums to NULL and so gives 0.
    return NumeroDe(Primero(Conexion,
                            QStringLiteral("SELECT SUM(") + columna
                                + QStringLiteral(") FROM LALBARAN WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
                            {NumeroRegistro, Linea}, Error));
}

// Receipts have no second-unit rule: Cantidad counts for every article.
double Recibida(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    return NumeroDe(Primero(
        Conexion, QStringLiteral("SELECT SUM(Cantidad) FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ?"),
        {NumeroPedido, Linea}, Error));
}

// The match is exact, case included, so callers must pass the state already trimmed.
bool EstadoPendiente(const QString& Estado)
{
    return Estado == QLatin1String("Pendiente") || Estado == QLatin1String("Previsto");
}

// What a line of that state and quantity still waits for, never below 0.
double PendienteLinea(const QString& Estado, double Cantidad, double Recibida)
{
    if (!EstadoPendiente(Estado))
        return 0;
    // With 10 ordered and 4 received, 6 remain; with 12 received the difference is -2 and the
    // answer 0, so an excess never offsets other lines in a total.
    const double pendiente = Cantidad - Recibida;
    return pendiente > 0 ? pendiente : 0;
}

// The tables of an order: its lines, its header and the key they share.
struct TTablasPedido {
    // These point to string literals and are joined into the SQL text, since table and column
    // names cannot be bound as values.
    const char* Lineas;
    const char* Cabecera;
    const char* Clave;
};

// The two kinds of order differ here only in these names, which lets ImportePendiente serve both
// with one statement.
const TTablasPedido kPedidoCliente{"LPEDIDO", "PEDIDO", "NumeroRegistro"};
const TTablasPedido kPedidoProveedor{"LPEDIDOC", "PEDIDOC", "NumeroPedido"};

// A currency's decimals; 0 (whole units) for a missing currency.
int DecimalesMonedaPedido(TDbConnection& Conexion, int CodigoMoneda, TDbError* Error)
{
    // A missing currency and a failed statement both come out as 0, so a caller that must tell
    // them apart has to look at Error.
    return DecimalesMonedaRegistrada(Conexion, CodigoMoneda, Error).value_or(0);
}

// The pending quantity's amount on an order line, in the order's currency
// or the company's. A failed statement answers 0.
double ImportePendiente(TDbConnection& Conexion, const TTablasPedido& T, int Numero, int Linea, double Pendiente,
                        bool MonedaOriginal, TDbError* Error)
{
    // Nothing pending is worth nothing at any price, so the statements below are spared.
    if (Pendiente == 0)
        return 0;
    const QString clave = QLatin1String(T.Clave);
    bool hallada = false;
    double precio = 0, dto1 = 0, dto2 = 0, dto3 = 0, cambio = 0;
    int moneda = 0;
    TDbError fallo;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT L.Precio, L.Dto1, L.Dto2, L.Dto3, C.CodigoMoneda, C.Cambio FROM ")
            + QLatin1String(T.Lineas) + QStringLiteral(" L JOIN ") + QLatin1String(T.Cabecera)
            + QStringLiteral(" C ON L.") + clave + QStringLiteral(" = C.") + clave + QStringLiteral(" WHERE L.") + clave
            + QStringLiteral(" = ? AND L.Linea = ?"),
        {Numero, Linea}, 6,
        [&](const QVariant* v) {
            hallada = true;
            precio = NumeroDe(v[0]);
            dto1 = NumeroDe(v[1]);
            dto2 = NumeroDe(v[2]);
            dto3 = NumeroDe(v[3]);
            moneda = static_cast<int>(NumeroDe(v[4]));
            cambio = NumeroDe(v[5]);
        },
        &fallo);
    if (!ok) {
        if (Error)
            *Error = fallo;
        return 0;
    }
    if (!hallada)
        return 0;
    // A fresh error object, so that the checks below see only the failure of the currency reads
    // and not one the caller already had.
    TDbError error;
    const int decimales = DecimalesMonedaPedido(Conexion, moneda, &error);
    // Without this check a failed read would pass for a currency of 0 decimals and the amount
    // would be rounded to whole units.
    if (error.IsError()) {
        if (Error)
            *Error = error;
        return 0;
    }
    const double original = ImporteLineaEnCascada(Pendiente, precio, dto1, dto2, dto3, decimales);
    // Leaves before the general parameters are read, as neither the rate nor the base currency
    // matters for this amount.
    if (MonedaOriginal)
        return original;
    // The company's currency: the base currency and the way rates are kept
    // come from the general parameters' first row.
    QString invertido;
    int monedaBase = 0;
    // Rows after the first by IdRegistro are ignored. With no row at all the rate counts as not
    // inverted and the base currency as code 0.
    bool leidos = false;
    if (!Conexion.ReadRows(
            QStringLiteral("SELECT TipoCambioInvertido, CodigoMonedaBase FROM PARAGENE ORDER BY IdRegistro"), {}, 2,
            [&](const QVariant* v) {
                if (leidos)
                    return;
                leidos = true;
                invertido = v[0].toString().trimmed();
                monedaBase = static_cast<int>(NumeroDe(v[1]));
            },
            &error)) {
        if (Error)
            *Error = error;
        return 0;
    }
    const int decimalesBase = DecimalesMonedaPedido(Conexion, monedaBase, &error);
    if (error.IsError()) {
        if (Error)
            *Error = error;
        return 0;
    }
    // The amount converted is the one already rounded in the order's currency, and it is rounded
    // again in the base currency. ImportePteEnviarLinea follows the same order; converting first
    // could give another last digit.
    return RedondearDecimales(decimalesBase,
                              ValorAlCambioSinRedondeo(original, cambio, invertido == QLatin1String("SI")));
}

} // namespace funcionesPedidos

using namespace funcionesPedidos;

// The line is read first because its article decides the column summed, and because a line the
// order lacks must answer 0 whatever the delivery notes hold. Its state plays no part: a finished
// line still tells what was shipped.
double fnTalven_CantidadEnviadaPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), NumeroRegistro, Linea, estado,
                   cantidad, articulo, Error))
        return 0;
    return Enviada(Conexion, NumeroRegistro, Linea, articulo, Error);
}

double fnTalven_CantidadPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    // The state is tested before the shipments are summed, so a line that is no longer pending
    // costs no further statement.
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), NumeroRegistro, Linea, estado,
                   cantidad, articulo, Error)
        || !EstadoPendiente(estado))
        return 0;
    const double pendiente = cantidad - Enviada(Conexion, NumeroRegistro, Linea, articulo, Error);
    return pendiente > 0 ? pendiente : 0;
}

double fnTalven_CantidadRecibidaPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    // The order line itself is not looked up, so this sums whatever receipts name that order and
    // line, and gives 0 when there are none.
    return Recibida(Conexion, NumeroPedido, Linea, Error);
}

double fnTalven_CantidadPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    QString estado, articulo;
    double cantidad = 0;
    if (!LeerLinea(Conexion, QStringLiteral("LPEDIDOC"), QStringLiteral("NumeroPedido"), NumeroPedido, Linea, estado,
                   cantidad, articulo, Error)
        || !EstadoPendiente(estado))
        return 0;
    // The floor at 0 and the state rule come from PendienteLinea, which LineasPteRecibirPedido
    // uses too, so the single line and the grid agree.
    return PendienteLinea(estado, cantidad, Recibida(Conexion, NumeroPedido, Linea, Error));
}

QHash<int, TLineaPteRecibirPedido> LineasPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int DesdeLinea,
                                                          int HastaLinea, TDbError* Error)
{
    QHash<int, TLineaPteRecibirPedido> r;
    TDbError fallo;
    // The range's lines (marked 0) followed by the sums of the range's
    // receipt lines, one row a line received (marked 1): two range scans of
    // the two tables' order indexes, the receipts grouped in their index's
    // order, with no look-up of a line's receipts line by line and no join
    // whose plan depends on the tables' statistics. A receipt of a line the
    // order does not have is left out. The article's units are not read
    // here: a grid reads them once an article (they cost more than the sums
    // did when read with every line).
    struct TLeida {
        QString Estado;
        double Cantidad = 0;
        QString Articulo;
    };
    // The two halves are kept apart until the reading ends: UNION ALL without ORDER BY promises no
    // row order, so a receipt sum may arrive before its line.
    QHash<int, TLeida> lineas;
    QHash<int, double> recibidas;
    // Values read raw, without a QVariant made of each.
    const bool ok = Conexion.ReadRawRows(
        QStringLiteral("SELECT 0, L.Linea, L.Estado, L.Cantidad, L.CodigoArticulo FROM LPEDIDOC L WHERE "
                       "L.NumeroPedido = ? AND L.Linea >= ? AND L.Linea <= ? UNION ALL SELECT 1, E.LineaPedido, "
                       "NULL, SUM(E.Cantidad), NULL FROM LENTRADA E WHERE E.NumeroPedido = ? AND E.LineaPedido >= ? "
                       "AND E.LineaPedido <= ? GROUP BY E.LineaPedido"),
        {NumeroPedido, DesdeLinea, HastaLinea, NumeroPedido, DesdeLinea, HastaLinea}, 5,
        [&](const TRawValue* v) {
            const int linea = static_cast<int>(NumeroDeValorCrudo(v[1]));
            // Column 3 has two meanings by the mark in column 0: the ordered quantity for 0, the
            // received sum for 1. The state and article are NULL in the rows marked 1 and are read
            // only for the others.
            if (NumeroDeValorCrudo(v[0]) == 0)
                lineas.insert(linea, {TextoDeValorCrudo(v[2]).trimmed(), NumeroDeValorCrudo(v[3]),
                                      TextoDeValorCrudo(v[4]).trimmed()});
            else
                recibidas.insert(linea, NumeroDeValorCrudo(v[3]));
        },
        &fallo);
    if (!ok) {
        if (Error)
            *Error = fallo;
        return r;
    }
    r.reserve(lineas.size());
    // Driven by the order's lines, not by the receipts. A line with 100 ordered and no receipt row
    // takes the default 0.0 and keeps 100 pending.
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it) {
        TLineaPteRecibirPedido l;
        l.Pendiente = PendienteLinea(it->Estado, it->Cantidad, recibidas.value(it.key(), 0.0));
        l.CodigoArticulo = it->Articulo;
        // Lines with nothing pending go in as well, with 0, because the caller also needs their
        // article.
        r.insert(it.key(), l);
    }
    return r;
}

QHash<int, double> CantidadesPteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int DesdeLinea,
                                             int HastaLinea, TDbError* Error)
{
    QHash<int, double> r;
    TDbError fallo;
    // The company's half of the unit rule is the same for the whole order and is read once; the
    // article's half comes with each row.
    const bool alternativa = EnviadaEnUnidadAlternativa(Conexion);
    // The range's lines joined with their own delivery-note lines and
    // grouped, each with whether its article has an alternative sales unit.
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT L.Linea, MIN(L.Estado), MIN(L.Cantidad), SUM(A.Cantidad), SUM(A.Cantidad2), "
                       "MIN(R.UnidadAlternativaVenta) FROM LPEDIDO L LEFT JOIN LALBARAN A ON A.NumeroRegistro = "
                       "L.NumeroRegistro AND A.LineaRegistro = L.Linea LEFT JOIN ARTICULO R ON R.Codigo = "
                       "L.CodigoArticulo WHERE L.NumeroRegistro = ? AND L.Linea >= ? AND L.Linea <= ? GROUP BY "
                       "L.Linea ORDER BY L.Linea"),
        {NumeroRegistro, DesdeLinea, HastaLinea}, 6,
        [&](const QVariant* v) {
            // An article missing from ARTICULO gives a null unit through the LEFT JOIN, so its
            // line counts in the ordinary quantity.
            const bool enAlternativa = alternativa && !v[5].toString().trimmed().isEmpty();
            // For 50 ordered, with notes summing 20 in Cantidad and 5 in Cantidad2, the answer is
            // 45 when the second quantity counts and 30 otherwise. The LEFT JOIN keeps lines
            // without notes, whose null sums read as 0.
            r.insert(v[0].toInt(),
                     PendienteLinea(v[1].toString().trimmed(), NumeroDe(v[2]), NumeroDe(enAlternativa ? v[4] : v[3])));
        },
        &fallo);
    if (!ok) {
        if (Error)
            *Error = fallo;
        // Rows may have been stored before the failure; they are dropped so that part of a page
        // does not pass for the whole.
        r.clear();
    }
    return r;
}

QHash<int, double> CantidadesPteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int DesdeLinea,
                                              int HastaLinea, TDbError* Error)
{
    QHash<int, double> r;
    // A failure leaves this map empty and Error set, so the result below is empty too and needs no
    // check of its own.
    const QHash<int, TLineaPteRecibirPedido> lineas =
        LineasPteRecibirPedido(Conexion, NumeroPedido, DesdeLinea, HastaLinea, Error);
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it)
        r.insert(it.key(), it.value().Pendiente);
    return r;
}

double fnTalven_ImportePteEnviarPedido(TDbConnection& Conexion, int NumeroRegistro, int Linea,
                                       const QString& TipoCalculo, TDbError* Error)
{
    TDbError fallo;
    const double pendiente = fnTalven_CantidadPteEnviarPedido(Conexion, NumeroRegistro, Linea, &fallo);
    // The local error, not the quantity, decides whether to go on, so a failed read is not priced
    // as if it were a real pending quantity.
    if (fallo.IsError()) {
        if (Error)
            *Error = fallo;
        return 0;
    }
    // Apart from surrounding blanks the word must match exactly; any other text, or a different
    // case, gives the company's currency.
    return ImportePendiente(Conexion, kPedidoCliente, NumeroRegistro, Linea, pendiente,
                            TipoCalculo.trimmed() == QLatin1String("MonedaOriginal"), Error);
}

double fnTalven_ImportePteRecibirPedido(TDbConnection& Conexion, int NumeroPedido, int Linea, TDbError* Error)
{
    TDbError fallo;
    const double pendiente = fnTalven_CantidadPteRecibirPedido(Conexion, NumeroPedido, Linea, &fallo);
    if (fallo.IsError()) {
        if (Error)
            *Error = fallo;
        return 0;
    }
    // The fixed false asks for the company's currency, the only one offered for purchase orders.
    return ImportePendiente(Conexion, kPedidoProveedor, NumeroPedido, Linea, pendiente, false, Error);
}

bool LeerReglasPteEnviar(TDbConnection& Conexion, TReglasPteEnviar& Reglas, TDbError* Error)
{
    // Started afresh so that a reused object keeps no currencies or flags of an earlier read.
    Reglas = TReglasPteEnviar();
    TDbError fallo;
    bool leidos = false;
    QString porVenta, enPedido, invertido;
    int monedaBase = 0;
    // The currencies are read only if the parameters could be, and both statements share one
    // failure branch.
    if (!Conexion.ReadRows(QStringLiteral("SELECT CantidadUdAltVenta, UdAltVentaEnPedido, TipoCambioInvertido, "
                                          "CodigoMonedaBase FROM PARAGENE ORDER BY IdRegistro"),
                           {}, 4,
                           [&](const QVariant* v) {
                               if (leidos)
                                   return;
                               leidos = true;
                               porVenta = v[0].toString().trimmed();
                               enPedido = v[1].toString().trimmed();
                               invertido = v[2].toString().trimmed();
                               monedaBase = static_cast<int>(NumeroDe(v[3]));
                           },
                           &fallo)
        || !Conexion.ReadRows(
            QStringLiteral("SELECT Codigo, Decimales FROM MONEDA"), {}, 2,
            [&](const QVariant* v) {
                // Stored straight in the result, which is why the failure branch has to empty it
                // again.
                Reglas.DecimalesMoneda.insert(static_cast<int>(NumeroDe(v[0])), static_cast<int>(NumeroDe(v[1])));
            },
            &fallo)) {
        if (Error)
            *Error = fallo;
        Reglas = TReglasPteEnviar();
        return false;
    }
    Reglas.EnviadaEnUnidadAlternativa = porVenta == QLatin1String("SI") && enPedido == QLatin1String("NO");
    Reglas.CambioInvertido = invertido == QLatin1String("SI");
    // Has to follow the currency read, because Decimales looks the base currency up in the table
    // just filled; a code not there gives 0, as DecimalesMonedaPedido does.
    Reglas.DecimalesBase = Reglas.Decimales(monedaBase);
    return true;
}

// Runs no statement: everything comes from the rules and the line, which makes it fit for a loop
// over many lines. It must stay in step with ImportePendiente.
double ImportePteEnviarLinea(const TReglasPteEnviar& Reglas, const TLineaPteEnviar& L)
{
    const bool enAlternativa = Reglas.EnviadaEnUnidadAlternativa && L.ArticuloConUnidadAlternativa;
    // The state is used as given, so whoever fills the line has to trim it first, as the readers
    // in this file do.
    const double pendiente = PendienteLinea(L.Estado, L.Cantidad, enAlternativa ? L.Enviada2 : L.Enviada);
    if (pendiente == 0)
        return 0;
    // The cascade rounds to the decimals of the order's currency; the base currency's decimals
    // apply only after the conversion below.
    const double original =
        ImporteLineaEnCascada(pendiente, L.Precio, L.Dto1, L.Dto2, L.Dto3, Reglas.Decimales(L.CodigoMoneda));
    return RedondearDecimales(Reglas.DecimalesBase, ValorAlCambioSinRedondeo(original, L.Cambio, Reglas.CambioInvertido));
}

std::optional<int> DecimalesMonedaRegistrada(TDbConnection& Conexion, int CodigoMoneda, TDbError* Error)
{
    const QVariant d =
        Primero(Conexion, QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda}, Error);
    // An invalid value means that no row came or the statement failed; only Error tells which.
    if (!d.isValid())
        return std::nullopt;
    return static_cast<int>(NumeroDe(d));
}

double ImporteLineaEnCascada(long double Cantidad, long double Precio, long double Dto1, long double Dto2,
                             long double Dto3, int Decimales)
{
    // Each step starts from a rounded amount, so the result can differ from one combined discount.
    // With 0 decimals, 1 at 18.4 less 10 and 10 per cent goes 18, 16.2 to 16, 14.4 to 14, while
    // 18.4 * 0.81 = 14.904 would round to 15.
    long double a = RedondearDecimales(Decimales, Cantidad * Precio);
    // Discounts are percentages: 0 leaves the rounded amount as it is, and 100 makes it 0 for the
    // steps that follow. Their order matters because of the rounding between them.
    a = RedondearDecimales(Decimales, a * (1.0L - Dto1 / 100.0L));
    a = RedondearDecimales(Decimales, a * (1.0L - Dto2 / 100.0L));
    a = RedondearDecimales(Decimales, a * (1.0L - Dto3 / 100.0L));
    return static_cast<double>(a);
}

} // namespace fw::funciones
