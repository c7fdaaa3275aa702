// How much of an article there is: in total or in one warehouse, now or
// at a date, in consignment, and for any combination of warehouse,
// version, lot and location.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "platform/format/Regional.h"
#include "warehouse/FuncionesStock.h"

using namespace consultasAlmacen;

namespace tmdAlmacenStock {

// The running column of the article's latest movement (in the warehouse
// when one is given) dated up to the date; 0 when none.
double UltimoValorFecha(QObject* Propietario, const QString& Columna, const QString& CodigoArticulo,
                        const QString* CodigoAlmacen, const QDateTime& Fecha)
{
    if (fw::EsFechaVacia(Fecha))
        return 0;
    QString condicion;
    QVariantList valores{CodigoArticulo};
    if (CodigoAlmacen)
        CampoIgual(QStringLiteral("CodigoAlmacen"), *CodigoAlmacen, condicion, valores);
    valores << Fecha;
    return Numero(Valor(Propietario,
                        QStringLiteral("SELECT ") + Columna + QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ?")
                            + condicion
                            + QStringLiteral(" AND Fecha <= ? ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                        valores));
}

} // namespace tmdAlmacenStock

double TMDAlmacen::StockArticulo(const QString& CodigoArticulo)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockArticulo(*conexion, CodigoArticulo) : 0;
}

TMDAlmacen::TValoresArticulos TMDAlmacen::StockArticuloRango(const TRangoArticulos& Rango)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockArticulos(*conexion, Rango) : TValoresArticulos();
}

double TMDAlmacen::StockArticulo(const QString& CodigoArticulo, const QString& CodigoAlmacen, const QString& Version,
                                 const QString& NumeroLote, const QString& Ubicacion)
{
    return StockArticuloFecha(CodigoArticulo, CodigoAlmacen, Version, NumeroLote, Ubicacion, QDateTime());
}

double TMDAlmacen::StockArticuloFecha(const QString& CodigoArticulo, const QDateTime& Fecha)
{
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    return tmdAlmacenStock::UltimoValorFecha(this, QStringLiteral("StockArticulo"), CodigoArticulo, nullptr, Fecha);
}

double TMDAlmacen::StockAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockAlmacen(*conexion, CodigoArticulo, CodigoAlmacen) : 0;
}

double TMDAlmacen::StockAlmacenFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                     const QDateTime& Fecha)
{
    if (CodigoArticulo.isEmpty() || CodigoAlmacen.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    return tmdAlmacenStock::UltimoValorFecha(this, QStringLiteral("StockAlmacen"), CodigoArticulo, &CodigoAlmacen,
                                             Fecha);
}

double TMDAlmacen::StockConsignacion(const QString& CodigoArticulo, const QString& Version)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockConsignacion(*conexion, CodigoArticulo, Version) : 0;
}

double TMDAlmacen::StockArticuloFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                      const QString& Version, const QString& NumeroLote, const QString& Ubicacion,
                                      const QDateTime& Fecha)
{
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;

    const QString controlAlmacenes = Parametro(QStringLiteral("ControlAlmacenes"));
    const QString controlVersion = Parametro(QStringLiteral("ControlVersion"));
    const QString controlLote = Parametro(QStringLiteral("ControlNumeroLote"));
    const QString controlUbicaciones = Parametro(QStringLiteral("ControlUbicaciones"));
    const QString no = QStringLiteral("NO");
    const QString si = QStringLiteral("SI");

    // The dimensions the parameters switch off are not asked for.
    const QString almacen = controlAlmacenes == no ? QString() : CodigoAlmacen;
    const QString version = controlVersion == no ? QString() : Version;
    QString lote = controlLote == no ? QString() : NumeroLote;
    QString ubicacion = controlUbicaciones == no ? QString() : Ubicacion;

    // "Todos" is any lot, "En Blanco" the stock without lot; "Todas" any
    // location.
    const bool cualquierLote = lote == QLatin1String("Todos");
    const bool loteEnBlanco = lote == QLatin1String("En Blanco");
    if (cualquierLote || loteEnBlanco)
        lote.clear();
    const bool cualquierUbicacion = ubicacion == QLatin1String("Todas");
    if (cualquierUbicacion)
        ubicacion.clear();
    const bool hayLote = !lote.isEmpty() || loteEnBlanco;

    const bool ahora = fw::EsFechaVacia(Fecha);
    const int filtros = int(!almacen.isEmpty()) + int(!version.isEmpty()) + int(hayLote) + int(!ubicacion.isEmpty());
    if (filtros == 0)
        return ahora ? StockArticulo(CodigoArticulo) : StockArticuloFecha(CodigoArticulo, Fecha);
    if (filtros == 1) {
        if (!almacen.isEmpty())
            return ahora ? StockAlmacen(CodigoArticulo, almacen) : StockAlmacenFecha(CodigoArticulo, almacen, Fecha);
        if (!version.isEmpty())
            return ahora ? StockVersion(CodigoArticulo, version) : StockVersionFecha(CodigoArticulo, version, Fecha);
        if (hayLote)
            return ahora ? StockLote(CodigoArticulo, lote) : StockLoteFecha(CodigoArticulo, lote, Fecha);
        return ahora ? StockUbicacion(CodigoArticulo, ubicacion)
                     : StockUbicacionFecha(CodigoArticulo, ubicacion, Fecha);
    }

    // Several dimensions at once have no running value: the movements of
    // the combination are added up from the latest inventory on.
    const QDateTime fechaInventario = FechaUltimoInventario(CodigoArticulo, Hoy());
    const QTime horaInventario = fechaInventario.isValid() ? HoraInventario(CodigoArticulo, fechaInventario) : QTime();

    QString condicion;
    QVariantList valores{CodigoArticulo};
    if (controlLote == si && !cualquierLote)
        CampoIgual(QStringLiteral("NumeroLote"), lote, condicion, valores);
    // A location not given is any location, as a warehouse or a version
    // not given is: only the lot has a word of its own for "without".
    if (controlUbicaciones == si && !cualquierUbicacion && !ubicacion.isEmpty())
        CampoIgual(QStringLiteral("Ubicacion"), ubicacion, condicion, valores);
    if (controlVersion == si && !version.isEmpty())
        CampoIgual(QStringLiteral("Version"), version, condicion, valores);
    if (controlAlmacenes == si && !almacen.isEmpty())
        CampoIgual(QStringLiteral("CodigoAlmacen"), almacen, condicion, valores);
    if (!ahora) {
        condicion += QStringLiteral(" AND Fecha <= ?");
        valores << Fecha;
    }
    if (fechaInventario.isValid()) {
        if (horaInventario.isValid()) {
            condicion += QStringLiteral(" AND (Fecha > ? OR (Fecha = ? AND Hora >= ?))");
            valores << fechaInventario << fechaInventario << horaInventario;
        } else {
            condicion += QStringLiteral(" AND Fecha >= ?");
            valores << fechaInventario;
        }
    }
    bool correcta = false;
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT TipoMovimiento, Fecha, Hora, Cantidad FROM MOVIMTO WHERE CodigoArticulo = ?")
                  + condicion + QStringLiteral(" ORDER BY Fecha, Hora, Numero"),
              valores, &correcta);
    if (!correcta)
        return 0;

    // Consecutive inventory rows of one date add up to the counted stock;
    // any other movement, or an inventory of another date, starts the
    // count again from the next inventory row. Defective units never add
    // stock.
    double stock = 0;
    bool reiniciar = true;
    QDate fechaRecuento;
    for (const QVariantList& fila : filas) {
        const QString tipo = fila.value(0).toString();
        const QDate fecha = consultasAlmacen::Fecha(fila.value(1)).date();
        const double cantidad = Numero(fila.value(3));
        const bool inventario = tipo == QLatin1String("I");
        if (!inventario || fecha != fechaRecuento)
            reiniciar = true;
        if (EsMovimientoEntrada(tipo) && !EsMovimientoDefectuosas(tipo)) {
            if (inventario && reiniciar) {
                stock = cantidad;
                reiniciar = false;
                fechaRecuento = fecha;
            } else {
                stock += cantidad;
            }
        } else if (EsMovimientoSalida(tipo)) {
            stock -= cantidad;
        }
    }
    if (hayLote && ElLoteEstaACero(stock))
        return 0;
    return stock;
}
