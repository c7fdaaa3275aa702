// What of an article is still to come in or go out through documents not
// yet fulfilled: to manufacture and reserved by the open work orders of
// both families (production orders and manufacturing orders, whose lines
// the lists mark "OT"), to ship on customer orders and to receive on
// purchase orders, each with the list of the document lines behind it.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

using namespace consultasAlmacen;

namespace tmdAlmacenPendientes {

const QString kFinLinea = QStringLiteral("\r\n");
const QString kAbierta = QStringLiteral("Abierta");

// A quantity of a list, as the detail windows read it back.
QString Cantidad(double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

// Writes one record of a list: the fields joined with semicolons and closed by CRLF, also after
// the last record, so the lists of both order families can be appended to one another without a
// separator. The fields 120 and 5 become "120;5" plus the line end.
void Linea(QString& Lista, const QStringList& Campos)
{
    Lista += Campos.join(u';') + kFinLinea;
}

// The hourglass while a line query runs, the default again whatever
// happens.
class TCursorEspera {
public:
    TCursorEspera()
    {
        // Without a QApplication, as in a process that has no widgets or no application object
        // yet, the cursor is left alone. The destructor makes the same test, which keeps the push
        // and the pop on Qt's stack of override cursors paired.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TCursorEspera()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace tmdAlmacenPendientes

using namespace tmdAlmacenPendientes;

// ---- What the range forms share ----

namespace tmdAlmacenPendientes {

// The key an item's lines add to.
QString Clave(bool PorArticulo, const QVariant& Codigo)
{
    // With PorArticulo false the rows of a query all fall under the empty key, which the
    // single-article methods read back with value(QString()). With true each article gets its own
    // entry, under the normalised key that the range callers look up.
    return PorArticulo ? fw::funciones::ClaveArticulo(Codigo.toString()) : QString();
}

} // namespace tmdAlmacenPendientes

// Keeps the totals and drops the lists. An article for which no row was counted has no entry in
// the result, so a caller has to take a missing key as nothing pending.
TMDAlmacen::TValoresArticulos TMDAlmacen::TotalesPendientes(const TPendientesRango& Pendientes)
{
    TValoresArticulos totales;
    for (auto it = Pendientes.cbegin(); it != Pendientes.cend(); ++it)
        totales.insert(it.key(), it.value().Total);
    return totales;
}

// ---- To manufacture ----

double TMDAlmacen::PendienteFabricacion(const QString& CodigoArticulo)
{
    // The total comes from the same pass that builds the list; the list is simply dropped here.
    QString lista;
    return PendienteFabricacionYLista(CodigoArticulo, lista);
}

double TMDAlmacen::PendienteFabricacionYLista(const QString& CodigoArticulo, QString& Lista)
{
    // Cleared before the test of the code, so that an empty code gives 0 with an empty list and
    // not with what the caller had in it.
    Lista.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    return PendienteFabricacionYListaSQL(CodigoArticulo, Lista);
}

// Runs both order families into the one entry under the empty key, so total and list cover
// production orders first and manufacturing orders after them. With nothing open there is no
// entry, and value() hands back a default one. Lista is replaced, not extended.
double TMDAlmacen::PendienteFabricacionYListaSQL(const QString& CodigoArticulo, QString& Lista)
{
    TPendientesRango pendientes;
    const TRangoArticulos rango = TRangoArticulos::Articulo(CodigoArticulo);
    PendienteFabricacionOF(rango, false, pendientes);
    PendienteFabricacionOT(rango, false, pendientes);
    const TPendienteLineas p = pendientes.value(QString());
    Lista = p.Lista;
    return p.Total;
}

// Same two steps as for a single article, but with an entry per article; what both families find
// for one article adds up under its key.
TMDAlmacen::TValoresArticulos TMDAlmacen::PendienteFabricacionRango(const TRangoArticulos& Rango)
{
    TPendientesRango pendientes;
    PendienteFabricacionOF(Rango, true, pendientes);
    PendienteFabricacionOT(Rango, true, pendientes);
    return TotalesPendientes(pendientes);
}

// Works on one row per article and order. The inner query picks the highest sequence of the order
// that makes the article, and the outer one reads for that sequence the progress reported, the
// quantity ordered and the sum of its EOF movements. What is left to make is ordered less entered.
void TMDAlmacen::PendienteFabricacionOF(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes)
{
    // The open production orders that make each article, each with its
    // last sequence making it; an order whose last sequence is reported
    // finished is done.
    QVariantList valores;
    // Condicion puts its own values into valores. The range stands before the state in the
    // statement, so kAbierta has to be added after this call; the other way round the values would
    // bind to the wrong placeholders.
    const QString rango = Rango.Condicion(QStringLiteral("CodigoComponente"), valores);
    valores << kAbierta;
    const QList<QVariantList> ordenes = Filas(
        this,
        QStringLiteral("SELECT X.CodigoComponente, X.NumeroOrden, X.Secuencia, "
                       "(SELECT MAX(P.GradoAvance) FROM PARTE P WHERE P.NumeroOrden = X.NumeroOrden "
                       "AND P.NumeroSecuencia = X.Secuencia), "
                       "(SELECT O.Cantidad FROM OORDEN O WHERE O.NumeroOrden = X.NumeroOrden "
                       "AND O.NumeroSecuencia = X.Secuencia), "
                       "(SELECT SUM(M.Cantidad) FROM MOVIMTO M WHERE M.NumeroDocumento = X.NumeroOrden "
                       "AND M.LineaDocumento = X.Secuencia AND M.CodigoArticulo = X.CodigoComponente "
                       "AND M.TipoMovimiento = 'EOF') "
                       "FROM (SELECT CodigoComponente, NumeroOrden, MAX(NumeroSecuencia) AS Secuencia FROM OORDEN "
                       "WHERE ")
            + rango
            + QStringLiteral(" AND SituacionOrden = ? GROUP BY CodigoComponente, NumeroOrden) X "
                             "ORDER BY X.CodigoComponente, X.NumeroOrden"),
        valores);
    for (const QVariantList& o : ordenes) {
        // A sequence without any report gives a null here, which reads as empty text and leaves
        // the order in.
        if (o.value(3).toString().trimmed() == QLatin1String("3"))
            continue;
        const double pedida = Numero(o.value(4));
        const double entrada = Numero(o.value(5));
        // An order entered beyond its quantity has nothing left to make.
        if (entrada > pedida)
            continue;
        TPendienteLineas& p = Pendientes[Clave(PorArticulo, o.value(0))];
        // With 100 ordered and 30 entered the order adds 70. One entered exactly in full passes
        // the test above and shows in the list with 0, without changing the total.
        p.Total += pedida - entrada;
        Linea(p.Lista, {QString::number(o.value(1).toInt()), Cantidad(pedida - entrada)});
    }
}

// Takes an order whole or not at all: entries already made are not deducted, unlike in
// PendienteFabricacionOF. Its lines carry a third field, "OT", which tells the two families apart
// in the common list.
void TMDAlmacen::PendienteFabricacionOT(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes)
{
    // Open manufacturing orders of each article with a unit not finished
    // (or no unit at all): their whole quantity.
    QVariantList valores{kAbierta};
    // Here the state comes first in the statement, so kAbierta is already in valores when
    // Condicion adds the values of the range.
    const QString rango = Rango.Condicion(QStringLiteral("O.CodigoArticulo"), valores);
    // The inner query groups by unit and drops the units whose highest progress is '3'. A unit
    // without reports counts as '' and stays, and an order without units stays through the left
    // joins as a single row with a null unit. DISTINCT then folds the remaining units into one row
    // per order: an order for 10 with 9 units finished and one open comes out once, with 10.
    const QList<QVariantList> ordenes = Filas(
        this,
        QStringLiteral("SELECT DISTINCT CodigoArticulo, NumeroOrden, Cantidad FROM (SELECT O.CodigoArticulo, "
                       "O.NumeroOrden, O.Cantidad, U.Unidad FROM ORDENF O LEFT JOIN UDADINT U "
                       "ON U.NumeroOrden = O.NumeroOrden LEFT JOIN PARTEF P ON P.NumeroOrden = U.NumeroOrden "
                       "AND P.Unidad = U.Unidad WHERE O.Situacion = ? AND ")
            + rango
            + QStringLiteral(" GROUP BY O.CodigoArticulo, O.NumeroOrden, O.Cantidad, U.Unidad "
                             "HAVING MAX(COALESCE(P.GradoAvance, '')) <> '3') X "
                             "ORDER BY CodigoArticulo, NumeroOrden"),
        valores);
    for (const QVariantList& o : ordenes) {
        const double cantidad = Numero(o.value(2));
        TPendienteLineas& p = Pendientes[Clave(PorArticulo, o.value(0))];
        p.Total += cantidad;
        Linea(p.Lista, {QString::number(o.value(1).toInt()), Cantidad(cantidad), QStringLiteral("OT")});
    }
}

// ---- Reserved ----

double TMDAlmacen::ReservadoFabricacion(const QString& CodigoArticulo)
{
    // Both lists are filled and dropped; the total alone is wanted.
    QString ordenes, secuencias;
    return ListaReservadoFabricacion(CodigoArticulo, ordenes, secuencias);
}

double TMDAlmacen::ListaReservadoFabricacion(const QString& CodigoArticulo, QString& ListaOrdenes,
                                             QString& ListaSecuencias)
{
    // Both lists must be emptied here, because the method that fills them appends to what they
    // hold.
    ListaOrdenes.clear();
    ListaSecuencias.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    return ListaReservadoFabricacionSQL(CodigoArticulo, ListaOrdenes, ListaSecuencias);
}

// Appends to the two lists instead of replacing them, so a direct caller gets the new lines after
// its own. ListaOrdenes receives a line per order and ListaSecuencias the finer detail, a line per
// order and sequence for production orders.
double TMDAlmacen::ListaReservadoFabricacionSQL(const QString& CodigoArticulo, QString& ListaOrdenes,
                                                QString& ListaSecuencias)
{
    TPendientesRango pendientes;
    const TRangoArticulos rango = TRangoArticulos::Articulo(CodigoArticulo);
    ReservadoFabricacionOF(rango, false, pendientes);
    ReservadoFabricacionOT(rango, false, pendientes);
    const TPendienteLineas p = pendientes.value(QString());
    ListaOrdenes += p.Lista;
    ListaSecuencias += p.Lista2;
    return p.Total;
}

// The lists of both families are built as well, but the result carries the totals alone.
TMDAlmacen::TValoresArticulos TMDAlmacen::ReservadoFabricacionRango(const TRangoArticulos& Rango)
{
    TPendientesRango pendientes;
    ReservadoFabricacionOF(Rango, true, pendientes);
    ReservadoFabricacionOT(Rango, true, pendientes);
    return TotalesPendientes(pendientes);
}

// Finds what open production orders still need of a component. A component line is matched to the
// operations of its order that make its parent article, and its quantity is multiplied by theirs:
// 2 a piece for 50 pieces require 100, and with 30 issued through SOF movements 70 stay reserved.
// Sequences with a report of progress '3' are left out. Lista gets a subtotal per order, Lista2 a
// line per sequence.
void TMDAlmacen::ReservadoFabricacionOF(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes)
{
    QVariantList valores;
    // The range is the first condition of the statement and the state the second, hence the state
    // is added to valores after this call.
    const QString rango = Rango.Condicion(QStringLiteral("C.CodigoComponente"), valores);
    valores << kAbierta;
    const QList<QVariantList> filas = Filas(
        this,
        QStringLiteral(
            "SELECT C.CodigoComponente, C.NumeroOrden, O.NumeroSecuencia, C.Cantidad * O.Cantidad, "
            "(SELECT SUM(M.Cantidad) FROM MOVIMTO M WHERE M.NumeroDocumento = C.NumeroOrden "
            "AND M.LineaDocumento = O.NumeroSecuencia AND M.CodigoArticulo = C.CodigoComponente "
            "AND M.TipoMovimiento = 'SOF') "
            "FROM CORDEN C INNER JOIN OORDEN O ON O.NumeroOrden = C.NumeroOrden "
            "AND O.CodigoComponente = C.CodigoArticulo AND O.NumeroOperacion = C.NumeroOperacion WHERE ")
            + rango
            + QStringLiteral(" AND C.SituacionOrden = ? AND NOT EXISTS (SELECT 1 FROM PARTE P "
                             "WHERE P.NumeroOrden = C.NumeroOrden AND P.NumeroSecuencia = O.NumeroSecuencia "
                             "AND P.GradoAvance = '3') "
                             "ORDER BY C.CodigoComponente, C.NumeroOrden, O.NumeroSecuencia"),
        valores);
    // Each item's orders in turn: an order's line closes when the next
    // order of the item (or the item's end) comes.
    struct TOrdenAbierta {
        int Orden = 0;
        double Subtotal = 0;
    };
    // The order now being summed for each key. It is held apart from Pendientes because its line
    // in Lista can be written once its subtotal is complete, and not before.
    QHash<QString, TOrdenAbierta> abiertas;
    // Writes the order's line with its subtotal rounded to six decimals, which removes the residue
    // of adding up products of doubles.
    auto cerrar = [&](const QString& ClaveArticulo, const TOrdenAbierta& Orden) {
        Linea(Pendientes[ClaveArticulo].Lista,
              {QString::number(Orden.Orden), Cantidad(RedondearDecimales(6, Orden.Subtotal))});
    };
    for (const QVariantList& f : filas) {
        const QString clave = Clave(PorArticulo, f.value(0));
        const int orden = f.value(1).toInt();
        auto abierta = abiertas.find(clave);
        // A change of order number means the previous order is complete. This relies on the rows
        // coming sorted by component and order; were the rows of an order scattered, it would
        // close several times and leave several partial lines.
        if (abierta != abiertas.end() && abierta->Orden != orden) {
            cerrar(clave, abierta.value());
            abiertas.erase(abierta);
            // The erased iterator can't be used any more; setting it to end() makes the next test
            // open the new order.
            abierta = abiertas.end();
        }
        // The order is opened before its quantities are compared, so an order whose lines are all
        // issued beyond their need still closes with a line of 0 in Lista.
        if (abierta == abiertas.end())
            abierta = abiertas.insert(clave, TOrdenAbierta{orden, 0});
        TPendienteLineas& p = Pendientes[clave];
        const double requerida = Numero(f.value(3));
        const double emitida = Numero(f.value(4));
        // An excess on one sequence doesn't lower the need of another: 120 issued against 100
        // required count as 0 and not as -20.
        if (emitida > requerida)
            continue;
        // Total and subtotal add the unrounded difference; rounding is applied to the text of the
        // lists alone, so it doesn't build up in the sums.
        p.Total += requerida - emitida;
        abierta->Subtotal += requerida - emitida;
        Linea(p.Lista2, {QString::number(orden) + u'/' + QString::number(f.value(2).toInt()),
                         Cantidad(RedondearDecimales(6, requerida - emitida))});
    }
    // The last order of each key has no following row to close it. Without this loop its quantity
    // would be in the total but its line missing from Lista.
    for (auto it = abiertas.cbegin(); it != abiertas.cend(); ++it)
        cerrar(it.key(), it.value());
}

// The need is the sum of the order's unit components, and the issues are summed for the order as a
// whole, so the comparison is made per article and order. There is no sequence to detail, and the
// same line, marked "OT", goes to both lists.
void TMDAlmacen::ReservadoFabricacionOT(const TRangoArticulos& Rango, bool PorArticulo, TPendientesRango& Pendientes)
{
    // The state is the first placeholder of this statement, so it is in valores before Condicion
    // adds the range.
    QVariantList valores{kAbierta};
    const QString rango = Rango.Condicion(QStringLiteral("U.CodigoArticulo"), valores);
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT U.CodigoArticulo, U.NumeroOrden, SUM(U.Cantidad), (SELECT SUM(M.Cantidad) "
                             "FROM MOVIMTO M WHERE M.NumeroDocumento = U.NumeroOrden "
                             "AND M.CodigoArticulo = U.CodigoArticulo AND M.TipoMovimiento = 'SOF') "
                             "FROM UDADCOM U INNER JOIN ORDENF F ON F.NumeroOrden = U.NumeroOrden "
                             "WHERE F.Situacion = ? AND ")
                  + rango
                  + QStringLiteral(" GROUP BY U.CodigoArticulo, U.NumeroOrden "
                                   "ORDER BY U.CodigoArticulo, U.NumeroOrden"),
              valores);
    for (const QVariantList& f : filas) {
        const double necesaria = Numero(f.value(2));
        const double emitida = Numero(f.value(3));
        // An order issued in full gives no line. With 12 needed and 5 issued it adds 7.
        if (necesaria <= emitida)
            continue;
        TPendienteLineas& p = Pendientes[Clave(PorArticulo, f.value(0))];
        p.Total += necesaria - emitida;
        const QStringList campos{QString::number(f.value(1).toInt()),
                                 Cantidad(RedondearDecimales(6, necesaria - emitida)), QStringLiteral("OT")};
        Linea(p.Lista, campos);
        Linea(p.Lista2, campos);
    }
}

// ---- To ship and to receive ----

namespace tmdAlmacenPendientes {

// The conditions of a structured filter on an order-line table; the
// supplier reads the purchase order's header.
void Condiciones(const TFiltroPendiente& Filtro, bool Compras, QString& Sql, QVariantList& Valores)
{
    if (!Filtro.CodigoAlmacen.isEmpty()) {
        Sql += QStringLiteral(" AND CodigoAlmacen = ?");
        Valores << Filtro.CodigoAlmacen;
    }
    if (Filtro.FechaEntregaDesde.isValid()) {
        Sql += QStringLiteral(" AND FechaEntrega >= ?");
        Valores << Filtro.FechaEntregaDesde;
    }
    if (Filtro.FechaEntregaHasta.isValid()) {
        // The limit is the day after, exclusive: a limit of 31 March asks for dates before 1
        // April, so deliveries with a time of day on 31 March still count.
        Sql += QStringLiteral(" AND FechaEntrega < ?");
        Valores << Filtro.FechaEntregaHasta.addDays(1);
    }
    // For customer orders a supplier in the filter is ignored.
    if (Compras && Filtro.CodigoProveedor != 0) {
        Sql += QStringLiteral(" AND NumeroPedido IN (SELECT NumeroPedido FROM PEDIDOC WHERE CodigoProveedor = ?)");
        Valores << Filtro.CodigoProveedor;
    }
}

} // namespace tmdAlmacenPendientes

double TMDAlmacen::CantidadPteEnviar(const QString& CodigoArticulo, const TFiltroPendiente& Filtro)
{
    QString lista;
    return CantidadPteEnviarYLista(CodigoArticulo, Filtro, lista);
}

double TMDAlmacen::CantidadPteEnviarYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro,
                                           QString& Lista)
{
    // Pending and planned shipments run through the same query and differ only in the state asked
    // of the order line.
    return CantidadEnviarYLista(CodigoArticulo, QStringLiteral("Pendiente"), Filtro, Lista);
}

double TMDAlmacen::CantidadPreEnviarYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro,
                                           QString& Lista)
{
    return CantidadEnviarYLista(CodigoArticulo, QStringLiteral("Previsto"), Filtro, Lista);
}

// Both parameters must have exactly these values; any other text makes the shipped quantity the
// ordinary one. The second parameter is read only when the first one is "SI".
bool TMDAlmacen::EnviadaEnUnidadVenta()
{
    // Delivery notes in the sales unit while orders stay in the measure
    // unit.
    return preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta")) == QLatin1String("SI")
           && preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("NO");
}

// Gives the name of the delivery note column to sum for one article. The parameters are tested
// first, so the article is not queried when they already rule the second quantity out.
QString TMDAlmacen::ColumnaEnviada(const QString& CodigoArticulo)
{
    // For an article with a sales unit the shipped quantity is then the
    // second one.
    if (EnviadaEnUnidadVenta()
        && !Valor(this, QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
                  {CodigoArticulo})
                .toString()
                .trimmed()
                .isEmpty())
        return QStringLiteral("Cantidad2");
    return QStringLiteral("Cantidad");
}

// Common path of the single-article forms: the range query with a range of one article and the
// common empty key. The list is cleared first, which also covers an empty code.
double TMDAlmacen::CantidadEnviarYLista(const QString& CodigoArticulo, const QString& Estado,
                                        const TFiltroPendiente& Filtro, QString& Lista)
{
    Lista.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    TPendientesRango pendientes;
    CantidadEnviarRango(TRangoArticulos::Articulo(CodigoArticulo), false, Estado, Filtro, pendientes);
    const TPendienteLineas p = pendientes.value(QString());
    Lista = p.Lista;
    return p.Total;
}

TMDAlmacen::TValoresArticulos TMDAlmacen::CantidadPteEnviarRango(const TRangoArticulos& Rango,
                                                                 const TFiltroPendiente& Filtro)
{
    TPendientesRango pendientes;
    CantidadEnviarRango(Rango, true, QStringLiteral("Pendiente"), Filtro, pendientes);
    return TotalesPendientes(pendientes);
}

// Sets each order line of the given state against the delivery note lines that refer to it and
// adds up what is still to ship. The lines are listed by delivery date within the article, as
// order/line and quantity.
void TMDAlmacen::CantidadEnviarRango(const TRangoArticulos& Rango, bool PorArticulo, const QString& Estado,
                                     const TFiltroPendiente& Filtro, TPendientesRango& Pendientes)
{
    // Each line with what its delivery notes shipped, in both quantities
    // when the article's sales unit may decide (ColumnaEnviada's rule).
    const bool enUnidadVenta = EnviadaEnUnidadVenta();
    QString sql = QStringLiteral("SELECT L.CodigoArticulo, L.NumeroRegistro, L.Linea, L.Cantidad, "
                                 "(SELECT SUM(LA.Cantidad) FROM LALBARAN LA WHERE LA.NumeroRegistro = L.NumeroRegistro "
                                 "AND LA.LineaRegistro = L.Linea)");
    // These two columns, at positions 5 and 6, exist only under this setting; the loop below tests
    // the same flag before reading them. Bringing them along saves a query per article.
    if (enUnidadVenta)
        sql += QStringLiteral(", (SELECT SUM(LA.Cantidad2) FROM LALBARAN LA WHERE LA.NumeroRegistro = L.NumeroRegistro "
                              "AND LA.LineaRegistro = L.Linea), (SELECT AR.UnidadAlternativaVenta FROM ARTICULO AR "
                              "WHERE AR.Codigo = L.CodigoArticulo)");
    QVariantList valores;
    sql += QStringLiteral(" FROM LPEDIDO L WHERE ") + Rango.Condicion(QStringLiteral("L.CodigoArticulo"), valores)
           + QStringLiteral(" AND L.Estado = ?");
    // Follows the value or values of the range and precedes those of the filter, the order in
    // which the conditions stand in the text.
    valores << Estado;
    Condiciones(Filtro, false, sql, valores);
    QList<QVariantList> lineas;
    {
        // Lives for the query alone: the block ends before the rows are worked through, and the
        // cursor also returns on the early exit below.
        TCursorEspera espera;
        bool correcta = false;
        lineas = Filas(this,
                       sql + QStringLiteral(" ORDER BY L.CodigoArticulo, L.FechaEntrega, L.NumeroRegistro, L.Linea"),
                       valores, &correcta);
        // A failed query adds nothing to Pendientes, so the totals come out as if there were no
        // such lines.
        if (!correcta)
            return;
    }
    for (const QVariantList& l : std::as_const(lineas)) {
        const double cantidad = Numero(l.value(3));
        const bool segunda = enUnidadVenta && !l.value(6).toString().trimmed().isEmpty();
        // For an article with a sales unit the sum of Cantidad2 is compared. With 100 ordered, 4
        // in Cantidad and 60 in Cantidad2, 40 are still to ship.
        const double enviada = Numero(l.value(segunda ? 5 : 4));
        // Lines shipped in full or beyond are passed over, so an excess on one line doesn't hide
        // what another still lacks.
        if (cantidad <= enviada)
            continue;
        TPendienteLineas& p = Pendientes[Clave(PorArticulo, l.value(0))];
        p.Total += cantidad - enviada;
        Linea(p.Lista, {QString::number(l.value(1).toInt()) + u'/' + QString::number(l.value(2).toInt()),
                        Cantidad(cantidad - enviada)});
    }
}

double TMDAlmacen::CantidadPteRecibir(const QString& CodigoArticulo, const TFiltroPendiente& Filtro,
                                      const QString& Opciones)
{
    QString lista;
    return CantidadPteRecibirYLista(CodigoArticulo, Filtro, lista, Opciones);
}

double TMDAlmacen::CantidadPteRecibirYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro,
                                            QString& Lista, const QString& Opciones)
{
    Lista.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    TPendientesRango pendientes;
    // The code is known not to be empty here, and the one-article range with the empty key leaves
    // a single entry to read.
    CantidadRecibirRango(TRangoArticulos::Articulo(CodigoArticulo), false, Filtro, Opciones, pendientes);
    const TPendienteLineas p = pendientes.value(QString());
    Lista = p.Lista;
    return p.Total;
}

TMDAlmacen::TValoresArticulos TMDAlmacen::CantidadPteRecibirRango(const TRangoArticulos& Rango,
                                                                  const TFiltroPendiente& Filtro,
                                                                  const QString& Opciones)
{
    TPendientesRango pendientes;
    CantidadRecibirRango(Rango, true, Filtro, Opciones, pendientes);
    return TotalesPendientes(pendientes);
}

// Sets each pending purchase order line against the receipt lines that refer to it. The left join
// keeps lines whose code has no row in ARTICULO, which then arrive without unit or factors.
// Opciones decides whether quantities are taken as stored or turned into the measure unit.
void TMDAlmacen::CantidadRecibirRango(const TRangoArticulos& Rango, bool PorArticulo, const TFiltroPendiente& Filtro,
                                      const QString& Opciones, TPendientesRango& Pendientes)
{
    QVariantList valores;
    // Each line comes with its article's purchase unit and factors: the
    // quantities are turned without a statement a line.
    QString sql = QStringLiteral("SELECT L.CodigoArticulo, L.NumeroPedido, L.Linea, L.Cantidad, "
                                 "(SELECT SUM(LE.Cantidad) FROM LENTRADA LE WHERE LE.NumeroPedido = L.NumeroPedido "
                                 "AND LE.LineaPedido = L.Linea), AU.UnidadAlternativaCompra, "
                                 "AU.FactorConversionVenta, AU.FactorConversionCompra FROM LPEDIDOC L "
                                 "LEFT JOIN ARTICULO AU ON AU.Codigo = L.CodigoArticulo WHERE ")
                  + Rango.Condicion(QStringLiteral("L.CodigoArticulo"), valores)
                  + QStringLiteral(" AND L.Estado = 'Pendiente'");
    // Called after Condicion has added the range's values; the state is written into the text and
    // needs no value.
    Condiciones(Filtro, true, sql, valores);
    QList<QVariantList> lineas;
    {
        TCursorEspera espera;
        bool correcta = false;
        lineas = Filas(this,
                       sql + QStringLiteral(" ORDER BY L.CodigoArticulo, L.FechaEntrega, L.NumeroPedido, L.Linea"),
                       valores, &correcta);
        if (!correcta)
            return;
    }
    // The option is looked for anywhere in the text, so it may stand among others.
    const bool enMedida = Opciones.contains(QLatin1String("UnidadMedida"));
    // Asked once for the whole run and only when quantities are to be converted.
    const bool activas = enMedida && UnidadesAlternativasActivas(QStringLiteral("Compra"));
    // Whether a work order's operation is bought in another unit, asked
    // once an operation (an article's comes with its line).
    QHash<QString, bool> alternativas;
    const QString compraAMedida = QStringLiteral("CompraAMedida");
    for (const QVariantList& l : std::as_const(lineas)) {
        const QString codigo = l.value(0).toString();
        double pedida = Numero(l.value(3));
        double recibida = Numero(l.value(4));
        if (pedida <= recibida)
            continue;
        if (enMedida) {
            // The receipt lines are read in purchase units and turned always;
            // the order's quantity only for an article bought in another unit.
            bool alternativa = false;
            // The unit of a work order reference isn't taken from the joined columns but asked of
            // TieneUnidadAlternativa, and the answer is kept by key, so many lines of one
            // operation cost one question.
            if (EsReferenciaOF(codigo)) {
                const QString clave = fw::funciones::ClaveArticulo(codigo);
                auto it = alternativas.find(clave);
                if (it == alternativas.end())
                    it = alternativas.insert(clave, TieneUnidadAlternativa(codigo, QStringLiteral("Compra")));
                alternativa = it.value();
            } else {
                alternativa = UsaUnidadAlternativa(activas, l.value(5).toString());
            }
            const double venta = Numero(l.value(6));
            const double compra = Numero(l.value(7));
            if (alternativa)
                pedida = ConvertirCantidadFactores(pedida, codigo, compraAMedida, venta, compra);
            recibida = ConvertirCantidadFactores(recibida, codigo, compraAMedida, venta, compra);
        }
        TPendienteLineas& p = Pendientes[Clave(PorArticulo, l.value(0))];
        p.Total += pedida - recibida;
        Linea(p.Lista, {QString::number(l.value(1).toInt()) + u'/' + QString::number(l.value(2).toInt()),
                        Cantidad(pedida - recibida)});
    }
}

// ---- All four with their lists, for a range ----

QHash<QString, TMDAlmacen::TPendientesArticulo> TMDAlmacen::PendientesArticulosRango(const TRangoArticulos& Rango,
                                                                                     const QString& OpcionesRecibir)
{
    // Receives the results of the six queries, with both order families adding to the same map for
    // manufacture and for reservations. The four maps share the keys built by Clave, which is what
    // lets them be merged by key below.
    TPendientesRango enviar, recibir, fabricar, reservado;
    // The empty filter puts no limit of warehouse or delivery date on the lines.
    CantidadEnviarRango(Rango, true, QStringLiteral("Pendiente"), {}, enviar);
    CantidadRecibirRango(Rango, true, {}, OpcionesRecibir, recibir);
    PendienteFabricacionOF(Rango, true, fabricar);
    PendienteFabricacionOT(Rango, true, fabricar);
    ReservadoFabricacionOF(Rango, true, reservado);
    ReservadoFabricacionOT(Rango, true, reservado);
    QHash<QString, TPendientesArticulo> r;
    // operator[] creates the article's entry at its first appearance in whichever map has it. An
    // article absent from all four maps has no entry in the result, and one found in some keeps
    // the defaults in the other fields.
    for (auto it = enviar.cbegin(); it != enviar.cend(); ++it) {
        r[it.key()].PteEnviar = it->Total;
        r[it.key()].ListaEnviar = it->Lista;
    }
    for (auto it = recibir.cbegin(); it != recibir.cend(); ++it) {
        r[it.key()].PteRecibir = it->Total;
        r[it.key()].ListaRecibir = it->Lista;
    }
    for (auto it = fabricar.cbegin(); it != fabricar.cend(); ++it) {
        r[it.key()].PteFabricar = it->Total;
        r[it.key()].ListaFabricar = it->Lista;
    }
    for (auto it = reservado.cbegin(); it != reservado.cend(); ++it) {
        r[it.key()].Reservado = it->Total;
        // For reservations the detail by order and sequence is handed over, not the subtotals by
        // order.
        r[it.key()].ListaReservado = it->Lista2;
    }
    return r;
}
