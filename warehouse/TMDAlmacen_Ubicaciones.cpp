// Where goods are proposed to enter or leave (a warehouse, a production
// process, the materials of a work order) when stock is kept by location,
// and where an article has stock, location by location.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Textos.h"
#include "platform/format/Regional.h"

using namespace consultasAlmacen;

namespace tmdAlmacenUbicaciones {

// A location field of a row found by its key; empty when there is none.
QString Ubicacion(QObject* Propietario, const QString& Tabla, const QString& Campo, const QVariant& Clave,
                  const QString& CampoClave = QStringLiteral("Codigo"))
{
    // The table and field names are joined into the SQL as they stand, so they must be fixed names
    // from the code; only the key is bound as a value.
    return Valor(Propietario,
                 QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" WHERE ")
                     + CampoClave + QStringLiteral(" = ?"),
                 {Clave})
        .toString()
        .trimmed();
}

// The distinct values of a movement field of the article in the range, in
// the order found; one empty value when the dimension is not kept or has
// none.
QStringList Valores(QObject* Propietario, const QString& Campo, bool Controlado, const QString& CodigoArticulo,
                    const QDate& Desde, const QDate& Hasta, bool UnoVacio = true)
{
    // Campo is also joined into the SQL three times and must be a fixed column name. The upper
    // limit is the day after Hasta, excluded, so movements at any hour of the last day count: with
    // Hasta 31/03 the test is Fecha < 01/04.
    QStringList r;
    if (Controlado) {
        for (const QVariantList& f : Filas(Propietario,
                                           QStringLiteral("SELECT DISTINCT ") + Campo
                                               + QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ? "
                                                                "AND Fecha >= ? AND Fecha < ? AND ")
                                               + Campo + QStringLiteral(" IS NOT NULL AND ") + Campo
                                               + QStringLiteral(" <> '' ORDER BY ") + Campo,
                                           {CodigoArticulo, Desde, Hasta.addDays(1)}))
            r << f.value(0).toString();
    }
    // The single empty value lets a caller's nested loops run once for a dimension that is not
    // kept; an empty list would make them skip everything.
    if (r.isEmpty() && UnoVacio)
        r << QString();
    return r;
}

// Reads a date in regional format out of the parameter text. Text that cannot be read as a date
// gives 31/12/9940, the same date handed over as the default.
QDate FechaParametro(const QString& Parametros, const QString& Nombre)
{
    QString texto;
    ValorParametroDef(Nombre, Parametros, QStringLiteral("31/12/9940"), texto);
    QDate fecha;
    if (!fw::LeerFechaRegional(texto.trimmed(), fecha))
        fecha = QDate(9940, 12, 31);
    return fecha;
}

} // namespace tmdAlmacenUbicaciones

using namespace tmdAlmacenUbicaciones;

// Reads the warehouse's field directly, without asking whether locations or warehouses are kept;
// UbicacionEntradaAlmacen is the one that checks both.
QString TMDAlmacen::UbicacionEntrada(const QString& CodigoAlmacen)
{
    return tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("NALMACEN"), QStringLiteral("UbicacionEntrada"),
                                            CodigoAlmacen);
}

QString TMDAlmacen::UbicacionSalida(int /*NumeroOrden*/)
{
    return QString();
}

// Three cases, in this order: locations not kept gives empty text; locations without warehouses
// gives the one general parameter; with both, the warehouse's own row decides.
QString TMDAlmacen::UbicacionEntradaAlmacen(const QString& CodigoAlmacen)
{
    if (!ControlUbicaciones())
        return QString();
    if (!ControlAlmacenes())
        return Parametro(QStringLiteral("UbicacionEntrada"));
    return tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("NALMACEN"), QStringLiteral("UbicacionEntrada"),
                                            CodigoAlmacen);
}

// Same order of cases as UbicacionEntradaAlmacen, on the exit field and the exit parameter.
QString TMDAlmacen::UbicacionSalidaAlmacen(const QString& CodigoAlmacen)
{
    if (!ControlUbicaciones())
        return QString();
    if (!ControlAlmacenes())
        return Parametro(QStringLiteral("UbicacionSalida"));
    return tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("NALMACEN"), QStringLiteral("UbicacionSalida"),
                                            CodigoAlmacen);
}

QString TMDAlmacen::UbicacionProceso(const QString& CodigoProceso, bool Entrada)
{
    // One name serves three places: the column of PROCESO, the column of NALMACEN and the general
    // parameter. Renaming it in one of them breaks the fallback below.
    const QString campo = Entrada ? QStringLiteral("UbicacionEntrada") : QStringLiteral("UbicacionSalida");
    QString ubicacion;
    if (ControlUbicaciones())
        ubicacion = tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("PROCESO"), campo, CodigoProceso);
    // A process without its own proposes the production warehouse's, even
    // when locations are not kept.
    if (ubicacion.isEmpty())
        ubicacion = ControlAlmacenes() ? tmdAlmacenUbicaciones::Ubicacion(
                        this, QStringLiteral("NALMACEN"), campo, Parametro(QStringLiteral("AlmacenProduccion")))
                                       : Parametro(campo);
    return ubicacion;
}

QString TMDAlmacen::UbicacionEntradaProceso(const QString& CodigoProceso)
{
    return UbicacionProceso(CodigoProceso, true);
}

QString TMDAlmacen::UbicacionSalidaProceso(const QString& CodigoProceso)
{
    return UbicacionProceso(CodigoProceso, false);
}

// Proposes where an order's materials leave from. The warehouse comes from the order itself, and
// the location from that warehouse's exit field.
QString TMDAlmacen::UbicacionSalidaOF(int NumeroOrden)
{
    if (!ControlUbicaciones())
        return QString();
    if (!ControlAlmacenes())
        return Parametro(QStringLiteral("UbicacionSalida"));
    QString almacen = Valor(this, QStringLiteral("SELECT CodigoAlmacen FROM ORDEN WHERE Numero = ?"), {NumeroOrden})
                          .toString()
                          .trimmed();
    // An order that does not exist, or has a blank warehouse, takes the production warehouse of
    // the parameters.
    if (almacen.isEmpty())
        almacen = Parametro(QStringLiteral("AlmacenProduccion"));
    return tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("NALMACEN"), QStringLiteral("UbicacionSalida"),
                                            almacen);
}

// The order number plays no part: the exit location is that of the warehouse named in
// AlmacenFabricacion, whichever order is asked about.
QString TMDAlmacen::UbicacionSalidaOT(int /*NumeroOrden*/)
{
    if (!ControlUbicaciones())
        return QString();
    if (!ControlAlmacenes())
        return Parametro(QStringLiteral("UbicacionSalida"));
    return tmdAlmacenUbicaciones::Ubicacion(this, QStringLiteral("NALMACEN"), QStringLiteral("UbicacionSalida"),
                                            Parametro(QStringLiteral("AlmacenFabricacion")));
}

// Collects the values each dimension took in the range, then asks StockArticulo for every
// combination of them and writes one line for each that has stock.
QString TMDAlmacen::CalculaUbicacionesArticulo(const QString& CodigoArticulo, const QString& Parametros)
{
    QDate desde = FechaParametro(Parametros, QStringLiteral("DesdeFecha"));
    const QDate hasta = FechaParametro(Parametros, QStringLiteral("HastaFecha"));
    // A start before 1900, such as 30/12/1899, is replaced by 01/01/1990; later starts are kept as
    // given.
    if (desde < QDate(1900, 1, 1))
        desde = QDate(1990, 1, 1);
    const QStringList ubicaciones =
        Valores(this, QStringLiteral("Ubicacion"), true, CodigoArticulo, desde, hasta, false);
    if (ubicaciones.isEmpty())
        return QString();
    const QStringList almacenes =
        Valores(this, QStringLiteral("CodigoAlmacen"), ControlAlmacenes(), CodigoArticulo, desde, hasta);
    const QStringList versiones =
        Valores(this, QStringLiteral("Version"), ControlVersion(), CodigoArticulo, desde, hasta);
    const QStringList lotes =
        Valores(this, QStringLiteral("NumeroLote"), ControlNumeroLote(), CodigoArticulo, desde, hasta);
    QString r;
    // The combinations are a full product, including some that never moved together. With 3
    // locations, 2 warehouses, 1 version and 4 lots, StockArticulo is called 24 times, so a long
    // range can be costly.
    for (const QString& ubicacion : ubicaciones)
        for (const QString& almacen : almacenes)
            for (const QString& version : versiones)
                for (const QString& lote : lotes) {
                    // Today's stock of the combination; the range only chose
                    // which combinations are looked at.
                    const double stock = StockArticulo(CodigoArticulo, almacen, version, lote, ubicacion);
                    // Only an exact zero is left out; a negative stock is listed.
                    if (stock == 0)
                        continue;
                    // The lot is written before the version, the reverse of the order
                    // StockArticulo takes them in. Location A1, warehouse 01, lot L5, version 2
                    // and stock 12 give "A1|01|L5|2|12|". Whoever splits the line depends on these
                    // positions.
                    r += ubicacion + u'|' + almacen + u'|' + lote + u'|' + version + u'|'
                         + fw::NumeroGeneralRegional(stock) + QStringLiteral("|\r\n");
                }
    return r;
}
