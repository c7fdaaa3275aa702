// The stock functions of the company database, answered from the stock
// movements.
#include "warehouse/FuncionesStock.h"

#include "platform/db/DbConnection.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>

namespace fw::funciones {

using namespace fw::db;

namespace funcionesStock {

// The movement fields of a combination, each compared with its value; an
// empty value matches the rows without one (empty or null).
struct TFiltro {
    // The text starts with " AND " for each field, so it can only follow a WHERE that already
    // holds a condition. It has one mark for each entry of Valores, in the same order; a filter
    // without fields leaves the statement as it was.
    QString Condicion;
    QVariantList Valores;

    // Nombre goes into the text as it is, so it must be a fixed column name; Valor is bound.
    // Campo("CodigoAlmacen", "01") adds " AND CodigoAlmacen = ?" and the value "01". Calling it
    // again narrows the filter further.
    void Campo(const QString& Nombre, const QString& Valor)
    {
        // This branch writes no mark, so it must add no value either, or the values after it would
        // move to the wrong marks.
        if (Valor.isEmpty()) {
            Condicion +=
                QStringLiteral(" AND (") + Nombre + QStringLiteral(" = '' OR ") + Nombre + QStringLiteral(" IS NULL)");
            return;
        }
        Condicion += QStringLiteral(" AND ") + Nombre + QStringLiteral(" = ?");
        Valores << Valor;
    }
};

// NULL and text that is not a number count as 0, so one such row does not spoil a sum.
double NumeroDe(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// Called on failure only: a statement that succeeds leaves the caller's *Error untouched, so an
// error noted earlier in a loop over warehouses survives the later ones.
void Anotar(TDbError* Error, const TDbError& Fallo)
{
    if (Error)
        *Error = Fallo;
}

// The running column of the latest movement of each item of the range
// that meets the filter: the items with such movements, each with one
// look-up of its latest row (the index on the item, date, time and number
// read backwards).
TValoresArticulos UltimosValores(TDbConnection& Conexion, const QString& Columna, const TRangoArticulos& Rango,
                                 const TFiltro& Filtro, TDbError* Error)
{
    // The filter's unqualified fields name the innermost MOVIMTO of each
    // sub-select; the values follow the text's order.
    QVariantList valores = Filtro.Valores;
    // The look-up stands in the select list, ahead of the range, so the filter's values are bound
    // first. For warehouse "01" and the range A to B the values are 01, A, B from the item master,
    // and 01, A, B, 01 from the movements.
    QString sql = QStringLiteral("SELECT D.CodigoArticulo, (SELECT M.") + Columna
                  + QStringLiteral(" FROM MOVIMTO M WHERE M.CodigoArticulo = D.CodigoArticulo") + Filtro.Condicion
                  + QStringLiteral(" ORDER BY M.Fecha DESC, M.Hora DESC, M.Numero DESC LIMIT 1) FROM (");
    if (Rango.StockSoloMaestro) {
        sql += QStringLiteral("SELECT Codigo AS CodigoArticulo FROM ARTICULO WHERE ")
               + Rango.Condicion(QStringLiteral("Codigo"), valores);
    } else {
        // The filter is repeated here so that the list holds only items with at least one matching
        // movement; its marks come a second time.
        sql += QStringLiteral("SELECT DISTINCT CodigoArticulo FROM MOVIMTO WHERE ")
               + Rango.Condicion(QStringLiteral("CodigoArticulo"), valores) + Filtro.Condicion;
        // Must come after the call to Condicion, which appends the range's values: the second copy
        // of the filter stands behind the range in the text.
        valores << Filtro.Valores;
    }
    sql += QStringLiteral(") D");
    TValoresArticulos resultado;
    TDbError fallo;
    const bool leido = Conexion.ReadRows(
        sql, valores, 2,
        [&](const QVariant* fila) {
            // An item of the master without such movements has no latest
            // row: it is left out, as the movements' list leaves it out.
            if (Rango.StockSoloMaestro && fila[1].isNull())
                return;
            // Codes that fold to the same key share one entry, which starts at 0. When the items
            // come from the movements, a latest row with a NULL running column still gives an
            // entry, of 0.
            resultado[ClaveArticulo(fila[0].toString())] += NumeroDe(fila[1]);
        },
        &fallo);
    // Rows may have arrived before the failure; they are dropped, so that a partial result is
    // never taken for the whole range.
    if (!leido) {
        Anotar(Error, fallo);
        return {};
    }
    return resultado;
}

// The same for one article: the range of that article alone.
double UltimoValor(TDbConnection& Conexion, const QString& Columna, const QString& CodigoArticulo,
                   const TFiltro& Filtro, TDbError* Error)
{
    // Without this, the range from empty to empty would go on to ask for movements with an empty
    // code.
    if (CodigoArticulo.isEmpty())
        return 0;
    return ValorUnico(UltimosValores(Conexion, Columna, TRangoArticulos::Articulo(CodigoArticulo), Filtro, Error));
}

// The stock of the article's movements that meet the filter, added up
// from the latest inventory among them.
double StockMovimientos(TDbConnection& Conexion, const QString& CodigoArticulo, const TFiltro& Filtro, TDbError* Error)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    // The order follows the text: the article, then the filter's fields, and last the inventory
    // date when there is one. Both statements start from the same condition, so they share this
    // list.
    QVariantList valores{CodigoArticulo};
    valores << Filtro.Valores;
    const QString donde = QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ?") + Filtro.Condicion;

    TDbError fallo;
    QVariant inventario;
    // MAX gives one row even when no inventory matches, with NULL in it. The date is then not
    // valid, and the sum below runs over all the matching movements from a stock of 0.
    if (!Conexion.ReadRows(
            QStringLiteral("SELECT MAX(Fecha)") + donde + QStringLiteral(" AND TipoMovimiento = 'I'"), valores, 1,
            [&](const QVariant* fila) { inventario = fila[0]; }, &fallo)) {
        Anotar(Error, fallo);
        return 0;
    }
    QString desde;
    const QDateTime fechaInventario = Conexion.Dialect().FromDb(inventario, TColumnKind::DateTime).toDateTime();
    if (fechaInventario.isValid()) {
        // Rows of that same date that come before the inventory are read too, without harm, since
        // the inventory row sets the stock over them. A sale of 2, an inventory of 10 and a sale
        // of 3 on that date go -2, 10, 7.
        desde = QStringLiteral(" AND Fecha >= ?");
        valores << QVariant(fechaInventario);
    }

    AcumularMovimientoStock suma;
    const TDialect& dialecto = Conexion.Dialect();
    // The order of the rows decides the result: an inventory of 10 followed by a sale of 3 leaves
    // 7, while the sale read first would leave 10.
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

// The text has no leading AND, so it can stand straight after WHERE. Values are appended behind
// those already in the list, so the caller must place the text after the marks of those earlier
// values.
QString TRangoArticulos::Condicion(const QString& Columna, QVariantList& Valores) const
{
    QString sql;
    if (!Codigos.isEmpty()) {
        // One mark and then one more for each further code: three codes give "IN (?, ?, ?)". The
        // list is not empty here, so the count of repeats is never negative.
        sql = Columna + QStringLiteral(" IN (?") + QStringLiteral(", ?").repeated(Codigos.size() - 1) + u')';
        for (const QString& c : Codigos)
            Valores << (c.isNull() ? QStringLiteral("") : c);
    } else {
        sql = Columna + QStringLiteral(" >= ? AND ") + Columna + QStringLiteral(" <= ?");
        // An empty end is the empty text, never null (which would match nothing).
        Valores << (Desde.isNull() ? QStringLiteral("") : Desde) << (Hasta.isNull() ? QStringLiteral("") : Hasta);
    }
    // The groups narrow a list of codes as well as a range. Their texts go in unbound, so they
    // must not hold marks of their own. A join without a condition gets "1 = 1" to keep the WHERE
    // complete.
    if (!UnionGrupos.trimmed().isEmpty() || !CondicionGrupos.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + Columna + QStringLiteral(" IN (SELECT A.Codigo FROM ARTICULO A ") + UnionGrupos
               + QStringLiteral(" WHERE ")
               + (CondicionGrupos.trimmed().isEmpty() ? QStringLiteral("1 = 1") : CondicionGrupos)
               + QStringLiteral(")");
    return sql;
}

// "ab1" and "AB1" both give "ab1". Keys are written and looked up through this one function, so
// both sides fold alike; spaces are kept.
QString ClaveArticulo(const QString& Codigo)
{
    return Codigo.toCaseFolded();
}

double ValorArticulo(const TValoresArticulos& Valores, const QString& Codigo)
{
    return Valores.value(ClaveArticulo(Codigo), 0.0);
}

double ValorUnico(const TValoresArticulos& Valores)
{
    // A hash has no useful order, so with several keys this would return an arbitrary one.
    return Valores.isEmpty() ? 0.0 : Valores.cbegin().value();
}

TValoresArticulos fnTalven_StockArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango, TDbError* Error)
{
    return funcionesStock::UltimosValores(Conexion, QStringLiteral("StockArticulo"), Rango, TFiltro(), Error);
}

TValoresArticulos fnTalven_StockAlmacenArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango,
                                                 const QString& CodigoAlmacen, TDbError* Error)
{
    TFiltro filtro;
    // An empty warehouse asks for the movements without one, not for every warehouse as in
    // fnTalven_Stock.
    filtro.Campo(QStringLiteral("CodigoAlmacen"), CodigoAlmacen);
    return funcionesStock::UltimosValores(Conexion, QStringLiteral("StockAlmacen"), Rango, filtro, Error);
}

namespace funcionesStock {

// The warehouses some supplier names as its consignment warehouse, each
// once; false when they could not be read.
bool AlmacenesConsignacion(TDbConnection& Conexion, QStringList& Almacenes, TDbError* Error)
{
    // Codes are appended without clearing the list, which may be partly filled on failure; callers
    // go by the returned flag.
    TDbError fallo;
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT DISTINCT CodigoAlmacenConsignacion FROM PROVEEDR "
                       "WHERE CodigoAlmacenConsignacion IS NOT NULL AND CodigoAlmacenConsignacion <> '' "
                       "ORDER BY CodigoAlmacenConsignacion"),
        {}, 1, [&](const QVariant* fila) { Almacenes << fila[0].toString(); }, &fallo);
    if (!leido)
        Anotar(Error, fallo);
    return leido;
}

} // namespace funcionesStock

QString ClaveAlmacenLote(const QString& CodigoAlmacen, const QString& NumeroLote)
{
    // The separator keeps the two parts apart: without it, warehouse "A" with lot "BC" and
    // warehouse "AB" with lot "C" would share a key.
    return ClaveArticulo(CodigoAlmacen) + QChar(0x1F) + ClaveArticulo(NumeroLote);
}

QHash<QString, double> fnTalven_StockAlmacenesLotes(TDbConnection& Conexion, const QString& CodigoArticulo,
                                                    TDbError* Error)
{
    if (CodigoArticulo.isEmpty())
        return {};
    QHash<QString, AcumularMovimientoStock> sumas;
    TDbError fallo;
    const TDialect& dialecto = Conexion.Dialect();
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT CodigoAlmacen, NumeroLote, TipoMovimiento, Fecha, Cantidad FROM MOVIMTO "
                       "WHERE CodigoArticulo = ? AND NumeroLote IS NOT NULL AND NumeroLote <> '' "
                       "ORDER BY CodigoAlmacen, NumeroLote, Fecha, Hora, Numero"),
        {CodigoArticulo}, 5,
        [&](const QVariant* fila) {
            // The first row of a combination creates its accumulator at 0. Each one keeps its own
            // inventory date, so an inventory of one lot does not touch another.
            sumas[ClaveAlmacenLote(fila[0].toString(), fila[1].toString())].Movimiento(
                fila[2].toString(), dialecto.FromDb(fila[3], TColumnKind::DateTime).toDateTime().date(),
                funcionesStock::NumeroDe(fila[4]));
        },
        &fallo);
    if (!leido) {
        funcionesStock::Anotar(Error, fallo);
        return {};
    }
    QHash<QString, double> stock;
    for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
        stock.insert(it.key(), it.value().Stock());
    return stock;
}

TValoresArticulos fnTalven_StockConsignacionArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango,
                                                      TDbError* Error)
{
    QStringList almacenes;
    if (!funcionesStock::AlmacenesConsignacion(Conexion, almacenes, Error))
        return {};
    // Warehouses add up by item: 4 in one and 6 in another give 10. An item without movements in
    // these warehouses gets no key.
    TValoresArticulos stock;
    for (const QString& almacen : std::as_const(almacenes)) {
        const TValoresArticulos enAlmacen = fnTalven_StockAlmacenArticulos(Conexion, Rango, almacen, Error);
        for (auto it = enAlmacen.cbegin(); it != enAlmacen.cend(); ++it)
            stock[it.key()] += it.value();
    }
    return stock;
}

// The comparison is exact, so the type must come in capitals and without spaces around it.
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

void AcumularMovimientoStock::Movimiento(const QString& TipoMovimiento, const QDate& Fecha, double Cantidad)
{
    switch (EfectoStockTipoMovimiento(TipoMovimiento)) {
    case kFijaStock:
        // The date starts null, so the first dated inventory opens a new count. On one day,
        // inventory rows of 5 and 7 give 5 and then 12; a row of 8 on the next day starts again
        // and gives 8.
        if (Fecha != fFechaInventario) {
            fFechaInventario = Fecha;
            fSumaInventario = 0;
        }
        fSumaInventario += Cantidad;
        // Set, not added: movements between two inventory rows of one day are overridden.
        // Inventory 5, sale 2, inventory 7 go 5, 3, 12.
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
    return funcionesStock::UltimoValor(Conexion, QStringLiteral("StockArticulo"), CodigoArticulo, TFiltro(), Error);
}

double fnTalven_StockAlmacen(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                             TDbError* Error)
{
    TFiltro filtro;
    filtro.Campo(QStringLiteral("CodigoAlmacen"), CodigoAlmacen);
    // The column and the filter go together: StockAlmacen is the running value of the row's own
    // warehouse, so without the filter the latest row could carry another warehouse's figure.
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

double fnTalven_Stock(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                      const QString& Version, const QString& NumeroLote, TDbError* Error)
{
    TFiltro filtro;
    // Warehouse and version are left out of the filter when empty, because Campo would otherwise
    // look for rows without them. The lot is passed on even when empty, for exactly that meaning.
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
    // Every version together can use the running warehouse stock; a single version in a warehouse
    // has none, so below it is added up from its movements.
    if (Version == QLatin1String("Todas"))
        return ValorUnico(
            fnTalven_StockConsignacionArticulos(Conexion, TRangoArticulos::Articulo(CodigoArticulo), Error));
    QStringList almacenes;
    if (!funcionesStock::AlmacenesConsignacion(Conexion, almacenes, Error))
        return 0;
    double stock = 0;
    for (const QString& almacen : almacenes) {
        // A new filter for each warehouse: Campo only appends, so a reused one would demand two
        // warehouses of the same row and match nothing.
        TFiltro filtro;
        filtro.Campo(QStringLiteral("CodigoAlmacen"), almacen);
        filtro.Campo(QStringLiteral("Version"), Version);
        stock += funcionesStock::StockMovimientos(Conexion, CodigoArticulo, filtro, Error);
    }
    return stock;
}

} // namespace fw::funciones
