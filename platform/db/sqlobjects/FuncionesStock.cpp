// The stock functions of the company database, answered from the stock
// movements.
#include "platform/db/sqlobjects/FuncionesStock.h"

#include "platform/db/DbConnection.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace fw::db::sqlobjects {

namespace funcionesStock {

// The movement fields of a combination, each compared with its value; an
// empty value matches the rows without one (empty or null).
struct TFiltro {
    // Each piece starts with " AND", so this can only follow a WHERE that already has a condition.
    QString Condicion;
    // Kept in the order of the "?" marks in Condicion; whoever runs the statement must bind them
    // in that same order.
    QVariantList Valores;

    // Nombre is written into the statement and Valor is bound. Campo("Version", "A") adds " AND
    // Version = ?" and the value "A"; an empty value adds a condition without "?" and so no value.
    void Campo(const QString& Nombre, const QString& Valor)
    {
        if (Valor.isEmpty()) {
            Condicion +=
                QStringLiteral(" AND (") + Nombre + QStringLiteral(" = '' OR ") + Nombre + QStringLiteral(" IS NULL)");
            return;
        }
        Condicion += QStringLiteral(" AND ") + Nombre + QStringLiteral(" = ?");
        Valores << Valor;
    }
};

double NumeroDe(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

void Anotar(TDbError* Error, const TDbError& Fallo)
{
    if (Error)
        *Error = Fallo;
}

// The running column of the latest movement of the article that meets the
// filter.
double UltimoValor(TDbConnection& Conexion, const QString& Columna, const QString& CodigoArticulo,
                   const TFiltro& Filtro, TDbError* Error)
{
    // Without an article there is nothing to look up: the answer is 0, with no query and no error.
    if (CodigoArticulo.isEmpty())
        return 0;
    // The article's "?" comes first in the statement, so its value goes ahead of the filter's.
    QVariantList valores{CodigoArticulo};
    valores << Filtro.Valores;
    TDbError fallo;
    QVariant valor;
    // The column already carries the stock after each movement, so one row is enough and nothing
    // is added up. Numero decides between movements of the same date and time.
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT ") + Columna + QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ?")
            + Filtro.Condicion + QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
        valores, 1, [&](const QVariant* fila) { valor = fila[0]; }, &fallo);
    if (!leido) {
        Anotar(Error, fallo);
        return 0;
    }
    // An article without matching movements leaves valor invalid, which gives 0.
    return NumeroDe(valor);
}

// The stock of the article's movements that meet the filter, added up
// from the latest inventory among them.
double StockMovimientos(TDbConnection& Conexion, const QString& CodigoArticulo, const TFiltro& Filtro, TDbError* Error)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    QVariantList valores{CodigoArticulo};
    valores << Filtro.Valores;
    // Shared by both queries, so that the inventory found and the movements added belong to the
    // same combination.
    const QString donde = QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ?") + Filtro.Condicion;

    TDbError fallo;
    QVariant inventario;
    // With no inventory MAX still gives a row, holding null; the date limit is then left out and
    // the movements are added from the first one.
    if (!Conexion.ReadRows(
            QStringLiteral("SELECT MAX(Fecha)") + donde + QStringLiteral(" AND TipoMovimiento = 'I'"), valores, 1,
            [&](const QVariant* fila) { inventario = fila[0]; }, &fallo)) {
        Anotar(Error, fallo);
        return 0;
    }
    QString desde;
    const QDateTime fechaInventario = Conexion.Dialect().FromDb(inventario, TColumnKind::DateTime).toDateTime();
    if (fechaInventario.isValid()) {
        // The limit includes the inventory's own date, since its row must be read again to set the
        // stock. Its value goes last, as its "?" does.
        desde = QStringLiteral(" AND Fecha >= ?");
        valores << QVariant(fechaInventario);
    }

    AcumularMovimientoStock suma;
    const TDialect& dialecto = Conexion.Dialect();
    // The order matters: an inventory replaces what was added before it, so reading the same rows
    // in another order could give another stock.
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT TipoMovimiento, Fecha, Cantidad") + donde + desde
            + QStringLiteral(" ORDER BY Fecha, Hora, Numero"),
        valores, 3,
        [&](const QVariant* fila) {
            suma.Movimiento(fila[0].toString(), dialecto.FromDb(fila[1], TColumnKind::DateTime).toDateTime().date(),
                            NumeroDe(fila[2]));
        },
        &fallo);
    if (!leido) {
        Anotar(Error, fallo);
        return 0;
    }
    return suma.Stock();
}

} // namespace funcionesStock

using funcionesStock::TFiltro;

// Gives the sign of the movement, or kFijaStock for an inventory, which sets the stock. Types are
// compared exactly: "EC" adds, "ec" counts as unknown.
int EfectoStockTipoMovimiento(const QString& TipoMovimiento)
{
    static const QStringList suman{QStringLiteral("EC"), QStringLiteral("EDE"), QStringLiteral("EDV"),
                                   QStringLiteral("EI"), QStringLiteral("EOF"), QStringLiteral("ET"),
                                   QStringLiteral("R")};
    static const QStringList restan{QStringLiteral("SDC"), QStringLiteral("SDF"), QStringLiteral("SI"),
                                    QStringLiteral("SOF"), QStringLiteral("ST"),  QStringLiteral("SV")};
    if (TipoMovimiento == QLatin1String("I"))
        return kFijaStock;
    if (suman.contains(TipoMovimiento))
        return 1;
    if (restan.contains(TipoMovimiento))
        return -1;
    // Defective units, operations outside and unknown types leave the
    // stock as it is.
    return 0;
}

// An inventory of 10 and another of 5 on the same date set the stock to 15, and an "SV" of 4 then
// leaves 11. An inventory of 8 on a later date starts a new sum and sets it to 8. Movements must
// arrive in date order for this to hold.
void AcumularMovimientoStock::Movimiento(const QString& TipoMovimiento, const QDate& Fecha, double Cantidad)
{
    switch (EfectoStockTipoMovimiento(TipoMovimiento)) {
    case kFijaStock:
        if (Fecha != fFechaInventario) {
            fFechaInventario = Fecha;
            fSumaInventario = 0;
        }
        fSumaInventario += Cantidad;
        // Assigned, not added: whatever was counted before the inventory stops counting.
        fStock = fSumaInventario;
        break;
    case 1:
        fStock += Cantidad;
        break;
    case -1:
        fStock -= Cantidad;
        break;
    default:
        break;
    }
}

double fnTalven_StockArticulo(TDbConnection& Conexion, const QString& CodigoArticulo, TDbError* Error)
{
    // The empty filter takes the latest movement of the article in whatever warehouse, version or
    // lot.
    return funcionesStock::UltimoValor(Conexion, QStringLiteral("StockArticulo"), CodigoArticulo, TFiltro(), Error);
}

double fnTalven_StockAlmacen(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                             TDbError* Error)
{
    TFiltro filtro;
    // An empty CodigoAlmacen asks for movements without a warehouse, not for those of every
    // warehouse.
    filtro.Campo(QStringLiteral("CodigoAlmacen"), CodigoAlmacen);
    return funcionesStock::UltimoValor(Conexion, QStringLiteral("StockAlmacen"), CodigoArticulo, filtro, Error);
}

double fnTalven_StockLote(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& NumeroLote,
                          TDbError* Error)
{
    TFiltro filtro;
    filtro.Campo(QStringLiteral("NumeroLote"), NumeroLote);
    return funcionesStock::UltimoValor(Conexion, QStringLiteral("StockLote"), CodigoArticulo, filtro, Error);
}

double fnTalven_StockVersion(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& Version,
                             TDbError* Error)
{
    TFiltro filtro;
    filtro.Campo(QStringLiteral("Version"), Version);
    return funcionesStock::UltimoValor(Conexion, QStringLiteral("StockVersion"), CodigoArticulo, filtro, Error);
}

// Adds up the movements, because the combination is free and the running columns used above each
// cover a single field.
double fnTalven_Stock(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                      const QString& Version, const QString& NumeroLote, TDbError* Error)
{
    TFiltro filtro;
    // Here an empty warehouse or version sets no limit, unlike in the functions for a single
    // field. The lot is always a condition: left empty, it takes only movements without a lot.
    if (!CodigoAlmacen.isEmpty())
        filtro.Campo(QStringLiteral("CodigoAlmacen"), CodigoAlmacen);
    if (!Version.isEmpty())
        filtro.Campo(QStringLiteral("Version"), Version);
    filtro.Campo(QStringLiteral("NumeroLote"), NumeroLote);
    return funcionesStock::StockMovimientos(Conexion, CodigoArticulo, filtro, Error);
}

double fnTalven_StockConsignacion(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& Version,
                                  TDbError* Error)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    // The warehouses are gathered first, so their stock queries run after this read has ended and
    // not inside its row callback.
    QStringList almacenes;
    TDbError fallo;
    // DISTINCT keeps a warehouse shared by two suppliers from being counted twice.
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT DISTINCT CodigoAlmacenConsignacion FROM PROVEEDR "
                       "WHERE CodigoAlmacenConsignacion IS NOT NULL AND CodigoAlmacenConsignacion <> '' "
                       "ORDER BY CodigoAlmacenConsignacion"),
        {}, 1, [&](const QVariant* fila) { almacenes << fila[0].toString(); }, &fallo);
    if (!leido) {
        funcionesStock::Anotar(Error, fallo);
        return 0;
    }
    double stock = 0;
    for (const QString& almacen : almacenes) {
        // "Todas" stands for every version and can use the warehouse's running column. Any other
        // text is matched as a version, and an empty one takes the movements without version.
        if (Version == QLatin1String("Todas")) {
            stock += fnTalven_StockAlmacen(Conexion, CodigoArticulo, almacen, Error);
            continue;
        }
        // Warehouse and version together have no running column in use here, so the movements are
        // added up, of whatever lot.
        TFiltro filtro;
        filtro.Campo(QStringLiteral("CodigoAlmacen"), almacen);
        filtro.Campo(QStringLiteral("Version"), Version);
        stock += funcionesStock::StockMovimientos(Conexion, CodigoArticulo, filtro, Error);
    }
    return stock;
}

} // namespace fw::db::sqlobjects
