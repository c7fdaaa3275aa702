// What of an article is still to come in or go out through documents not
// yet fulfilled: to manufacture and reserved by the open work orders of
// both families (production orders and manufacturing orders, whose lines
// the lists mark "OT"), to ship on customer orders and to receive on
// purchase orders, each with the list of the document lines behind it.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Redondeo.h"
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

// ---- To manufacture ----

double TMDAlmacen::PendienteFabricacion(const QString& CodigoArticulo)
{
    QString lista;
    return PendienteFabricacionYLista(CodigoArticulo, lista);
}

double TMDAlmacen::PendienteFabricacionYLista(const QString& CodigoArticulo, QString& Lista)
{
    Lista.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    return PendienteFabricacionYListaSQL(CodigoArticulo, Lista);
}

double TMDAlmacen::PendienteFabricacionYListaSQL(const QString& CodigoArticulo, QString& Lista)
{
    double total = 0;
    PendienteFabricacionOF(CodigoArticulo, total, Lista);
    PendienteFabricacionOT(CodigoArticulo, total, Lista);
    return total;
}

void TMDAlmacen::PendienteFabricacionOF(const QString& CodigoArticulo, double& Total, QString& Lista)
{
    // The open production orders that make the article, each with its last
    // sequence making it; an order whose last sequence is reported finished
    // is done.
    const QList<QVariantList> ordenes =
        Filas(this,
              QStringLiteral("SELECT NumeroOrden, MAX(NumeroSecuencia) FROM OORDEN WHERE CodigoComponente = ? "
                             "AND SituacionOrden = ? GROUP BY NumeroOrden ORDER BY NumeroOrden"),
              {CodigoArticulo, kAbierta});
    for (const QVariantList& o : ordenes) {
        const int orden = o.value(0).toInt();
        const int secuencia = o.value(1).toInt();
        const QString grado = Valor(this,
                                    QStringLiteral("SELECT MAX(GradoAvance) FROM PARTE WHERE NumeroOrden = ? "
                                                   "AND NumeroSecuencia = ?"),
                                    {orden, secuencia})
                                  .toString()
                                  .trimmed();
        if (grado == QLatin1String("3"))
            continue;
        const double pedida = Numero(
            Valor(this, QStringLiteral("SELECT Cantidad FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                  {orden, secuencia}));
        const double entrada =
            Numero(Valor(this,
                         QStringLiteral("SELECT SUM(Cantidad) FROM MOVIMTO WHERE NumeroDocumento = ? "
                                        "AND LineaDocumento = ? AND CodigoArticulo = ? AND TipoMovimiento = 'EOF'"),
                         {orden, secuencia, CodigoArticulo}));
        // An order entered beyond its quantity has nothing left to make.
        if (entrada > pedida)
            continue;
        Total += pedida - entrada;
        Linea(Lista, {QString::number(orden), Cantidad(pedida - entrada)});
    }
}

void TMDAlmacen::PendienteFabricacionOT(const QString& CodigoArticulo, double& Total, QString& Lista)
{
    // Open manufacturing orders of the article with a unit not finished
    // (or no unit at all): their whole quantity.
    const QList<QVariantList> ordenes =
        Filas(this,
              QStringLiteral("SELECT DISTINCT NumeroOrden, Cantidad FROM (SELECT O.NumeroOrden, O.Cantidad, U.Unidad "
                             "FROM ORDENF O LEFT JOIN UDADINT U ON U.NumeroOrden = O.NumeroOrden "
                             "LEFT JOIN PARTEF P ON P.NumeroOrden = U.NumeroOrden AND P.Unidad = U.Unidad "
                             "WHERE O.Situacion = ? AND O.CodigoArticulo = ? GROUP BY O.NumeroOrden, O.Cantidad, "
                             "U.Unidad HAVING MAX(COALESCE(P.GradoAvance, '')) <> '3') X ORDER BY NumeroOrden"),
              {kAbierta, CodigoArticulo});
    for (const QVariantList& o : ordenes) {
        const double cantidad = Numero(o.value(1));
        Total += cantidad;
        Linea(Lista, {QString::number(o.value(0).toInt()), Cantidad(cantidad), QStringLiteral("OT")});
    }
}

// ---- Reserved ----

double TMDAlmacen::ReservadoFabricacion(const QString& CodigoArticulo)
{
    QString ordenes, secuencias;
    return ListaReservadoFabricacion(CodigoArticulo, ordenes, secuencias);
}

double TMDAlmacen::ListaReservadoFabricacion(const QString& CodigoArticulo, QString& ListaOrdenes,
                                             QString& ListaSecuencias)
{
    ListaOrdenes.clear();
    ListaSecuencias.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    return ListaReservadoFabricacionSQL(CodigoArticulo, ListaOrdenes, ListaSecuencias);
}

double TMDAlmacen::ListaReservadoFabricacionSQL(const QString& CodigoArticulo, QString& ListaOrdenes,
                                                QString& ListaSecuencias)
{
    double total = 0;
    ReservadoFabricacionOF(CodigoArticulo, total, ListaOrdenes, ListaSecuencias);
    ReservadoFabricacionOT(CodigoArticulo, total, ListaOrdenes, ListaSecuencias);
    return total;
}

void TMDAlmacen::ReservadoFabricacionOF(const QString& CodigoArticulo, double& Total, QString& ListaOrdenes,
                                        QString& ListaSecuencias)
{
    const QList<QVariantList> filas = Filas(
        this,
        QStringLiteral(
            "SELECT C.NumeroOrden, O.NumeroSecuencia, C.Cantidad * O.Cantidad, "
            "(SELECT SUM(M.Cantidad) FROM MOVIMTO M WHERE M.NumeroDocumento = C.NumeroOrden "
            "AND M.LineaDocumento = O.NumeroSecuencia AND M.CodigoArticulo = C.CodigoComponente "
            "AND M.TipoMovimiento = 'SOF') "
            "FROM CORDEN C INNER JOIN OORDEN O ON O.NumeroOrden = C.NumeroOrden "
            "AND O.CodigoComponente = C.CodigoArticulo AND O.NumeroOperacion = C.NumeroOperacion "
            "WHERE C.CodigoComponente = ? AND C.SituacionOrden = ? AND NOT EXISTS (SELECT 1 FROM PARTE P "
            "WHERE P.NumeroOrden = C.NumeroOrden AND P.NumeroSecuencia = O.NumeroSecuencia AND P.GradoAvance = '3') "
            "ORDER BY C.NumeroOrden, O.NumeroSecuencia"),
        {CodigoArticulo, kAbierta});
    bool hayOrden = false;
    int anterior = 0;
    double subtotal = 0;
    for (const QVariantList& f : filas) {
        const int orden = f.value(0).toInt();
        if (hayOrden && orden != anterior) {
            Linea(ListaOrdenes, {QString::number(anterior), Cantidad(RedondearDecimales(6, subtotal))});
            subtotal = 0;
        }
        hayOrden = true;
        anterior = orden;
        const double requerida = Numero(f.value(2));
        const double emitida = Numero(f.value(3));
        if (emitida > requerida)
            continue;
        Total += requerida - emitida;
        subtotal += requerida - emitida;
        Linea(ListaSecuencias, {QString::number(orden) + u'/' + QString::number(f.value(1).toInt()),
                                Cantidad(RedondearDecimales(6, requerida - emitida))});
    }
    if (hayOrden)
        Linea(ListaOrdenes, {QString::number(anterior), Cantidad(RedondearDecimales(6, subtotal))});
}

void TMDAlmacen::ReservadoFabricacionOT(const QString& CodigoArticulo, double& Total, QString& ListaOrdenes,
                                        QString& ListaSecuencias)
{
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT U.NumeroOrden, SUM(U.Cantidad), (SELECT SUM(M.Cantidad) FROM MOVIMTO M "
                             "WHERE M.NumeroDocumento = U.NumeroOrden AND M.CodigoArticulo = ? "
                             "AND M.TipoMovimiento = 'SOF') FROM UDADCOM U INNER JOIN ORDENF F "
                             "ON F.NumeroOrden = U.NumeroOrden WHERE F.Situacion = ? AND U.CodigoArticulo = ? "
                             "GROUP BY U.NumeroOrden ORDER BY U.NumeroOrden"),
              {CodigoArticulo, kAbierta, CodigoArticulo});
    for (const QVariantList& f : filas) {
        const double necesaria = Numero(f.value(1));
        const double emitida = Numero(f.value(2));
        if (necesaria <= emitida)
            continue;
        Total += necesaria - emitida;
        const QStringList campos{QString::number(f.value(0).toInt()),
                                 Cantidad(RedondearDecimales(6, necesaria - emitida)), QStringLiteral("OT")};
        Linea(ListaOrdenes, campos);
        Linea(ListaSecuencias, campos);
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
        Sql += QStringLiteral(" AND FechaEntrega < ?");
        Valores << Filtro.FechaEntregaHasta.addDays(1);
    }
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
    return CantidadEnviarYLista(CodigoArticulo, QStringLiteral("Pendiente"), Filtro, Lista);
}

double TMDAlmacen::CantidadPreEnviarYLista(const QString& CodigoArticulo, const TFiltroPendiente& Filtro,
                                           QString& Lista)
{
    return CantidadEnviarYLista(CodigoArticulo, QStringLiteral("Previsto"), Filtro, Lista);
}

QString TMDAlmacen::ColumnaEnviada(const QString& CodigoArticulo)
{
    // Delivery notes in the sales unit while orders stay in the measure
    // unit: the shipped quantity is the second one.
    if (preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("CantidadUdAltVenta")) == QLatin1String("SI")
        && preciosAlmacen::ParametroGeneral(Conexion(), QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("NO")
        && !Valor(this, QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
                  {CodigoArticulo})
                .toString()
                .trimmed()
                .isEmpty())
        return QStringLiteral("Cantidad2");
    return QStringLiteral("Cantidad");
}

double TMDAlmacen::CantidadEnviarYLista(const QString& CodigoArticulo, const QString& Estado,
                                        const TFiltroPendiente& Filtro, QString& Lista)
{
    Lista.clear();
    if (CodigoArticulo.isEmpty())
        return 0;
    const QString columna = ColumnaEnviada(CodigoArticulo);
    QString sql = QStringLiteral("SELECT NumeroRegistro, Linea, Cantidad FROM LPEDIDO WHERE CodigoArticulo = ? "
                                 "AND Estado = ?");
    QVariantList valores{CodigoArticulo, Estado};
    Condiciones(Filtro, false, sql, valores);
    QList<QVariantList> lineas;
    {
        TCursorEspera espera;
        bool correcta = false;
        lineas = Filas(this, sql + QStringLiteral(" ORDER BY FechaEntrega, NumeroRegistro, Linea"), valores, &correcta);
        if (!correcta)
            return 0;
    }
    double total = 0;
    for (const QVariantList& l : std::as_const(lineas)) {
        const int registro = l.value(0).toInt();
        const int linea = l.value(1).toInt();
        const double cantidad = Numero(l.value(2));
        const double enviada = Numero(Valor(this,
                                            QStringLiteral("SELECT SUM(") + columna
                                                + QStringLiteral(") FROM LALBARAN WHERE NumeroRegistro = ? "
                                                                 "AND LineaRegistro = ?"),
                                            {registro, linea}));
        if (cantidad <= enviada)
            continue;
        total += cantidad - enviada;
        Linea(Lista, {QString::number(registro) + u'/' + QString::number(linea), Cantidad(cantidad - enviada)});
    }
    return total;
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
    QString sql = QStringLiteral("SELECT NumeroPedido, Linea, Cantidad FROM LPEDIDOC WHERE CodigoArticulo = ? "
                                 "AND Estado = 'Pendiente'");
    QVariantList valores{CodigoArticulo};
    Condiciones(Filtro, true, sql, valores);
    QList<QVariantList> lineas;
    {
        TCursorEspera espera;
        bool correcta = false;
        lineas = Filas(this, sql + QStringLiteral(" ORDER BY FechaEntrega, NumeroPedido, Linea"), valores, &correcta);
        if (!correcta)
            return 0;
    }
    const bool enMedida = Opciones.contains(QLatin1String("UnidadMedida"));
    const bool alternativa = enMedida && TieneUnidadAlternativa(CodigoArticulo, QStringLiteral("Compra"));
    double total = 0;
    for (const QVariantList& l : std::as_const(lineas)) {
        const int pedido = l.value(0).toInt();
        const int linea = l.value(1).toInt();
        double pedida = Numero(l.value(2));
        double recibida = Numero(
            Valor(this, QStringLiteral("SELECT SUM(Cantidad) FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ?"),
                  {pedido, linea}));
        if (pedida <= recibida)
            continue;
        if (enMedida) {
            // The receipt lines are read in purchase units and turned always;
            // the order's quantity only for an article bought in another unit.
            if (alternativa)
                pedida = ConvertirCantidad(pedida, CodigoArticulo, QStringLiteral("CompraAMedida"));
            recibida = ConvertirCantidad(recibida, CodigoArticulo, QStringLiteral("CompraAMedida"));
        }
        total += pedida - recibida;
        Linea(Lista, {QString::number(pedido) + u'/' + QString::number(linea), Cantidad(pedida - recibida)});
    }
    return total;
}
