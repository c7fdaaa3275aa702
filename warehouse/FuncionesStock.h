#pragma once
// The stock functions of the company database (fnTalven_Stock…): how much
// of an article there is, in total, in a warehouse, of a lot, of a
// version, in a lot of a warehouse, and held in consignment. The callers
// (the warehouse data module and every module that asks it) call them from
// C++ on the company connection instead of embedding them in a statement.
//
// They answer from the stock movements (MOVIMTO) as the movement recording
// keeps them:
//   - the article, warehouse, lot and version stocks are the running
//     values of the latest movement of that article (in that warehouse, of
//     that lot, of that version), latest meaning the greatest
//     (Fecha, Hora, Numero);
//   - a lot of one warehouse, and a version of the consignment warehouses,
//     have no running value of their own: they are added up from the
//     movements of that combination since its latest inventory
//     (AcumularMovimientoStock).
// None of them looks at the article's behaviour: an article without stock
// answers what its movements hold. A missing movement answers 0; a
// statement that fails answers 0 too, with the reason in *Error when
// given.
#include "platform/db/DbError.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

using fw::db::TDbConnection;
using fw::db::TDbError;

// Which items a range form answers for: the codes from Desde to Hasta, both
// included and compared as the engine compares keys (case-insensitively),
// and, when the analysis groups give a join or a condition on "ARTICULO A"
// (texts the data module writes, every outside value quoted), only the
// items they select. One item is the range from its code to its code: the
// per-item routines are the range forms asked for one item, so each rule
// is written once.
struct TRangoArticulos {
    QString Desde;
    QString Hasta;
    QString UnionGrupos;
    QString CondicionGrupos;
    // The stock forms list the items of the range from the item master
    // (ARTICULO), one look-up of its key each, instead of from the
    // movements' index, which holds every movement of every item: they
    // then answer only for items with a row in ARTICULO (a code with
    // movements but no item is left out). For a caller that shows the
    // master's items only, such as the stock query; the figures of those
    // items are the same either way. The other forms ignore it.
    bool StockSoloMaestro = false;
    // When not empty: only these codes (bound, the range then left aside),
    // for a caller that shows a handful of items spread over the master.
    QStringList Codigos;

    static TRangoArticulos Articulo(const QString& Codigo) { return {Codigo, Codigo, QString(), QString()}; }
    // "<Columna> >= ? AND <Columna> <= ?", and the groups' sub-select when
    // there is one; the values are appended to Valores.
    QString Condicion(const QString& Columna, QVariantList& Valores) const;
};

// Figures of the items of a range, keyed by ClaveArticulo of the code:
// codes compare case-insensitively on both engines, so the rows of one
// item may spell its code in either case.
using TValoresArticulos = QHash<QString, double>;
QString ClaveArticulo(const QString& Codigo);
// The item's figure; 0 for an item the range did not find.
double ValorArticulo(const TValoresArticulos& Valores, const QString& Codigo);
// The figure of a range of one item (it has at most one key); 0 when empty.
double ValorUnico(const TValoresArticulos& Valores);

// The stock of each item of the range with movements, all warehouses.
TValoresArticulos fnTalven_StockArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango,
                                          TDbError* Error = nullptr);
// The stock of each item of the range in one warehouse.
TValoresArticulos fnTalven_StockAlmacenArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango,
                                                 const QString& CodigoAlmacen, TDbError* Error = nullptr);
// The stock of each item of the range held in consignment, every version
// (fnTalven_StockConsignacion with "Todas").
TValoresArticulos fnTalven_StockConsignacionArticulos(TDbConnection& Conexion, const TRangoArticulos& Rango,
                                                      TDbError* Error = nullptr);

// The stock of every numbered lot of the article in every warehouse, all
// at once (fnTalven_Stock of each warehouse and lot, every version), keyed
// by ClaveAlmacenLote: the movements of each combination walked in order,
// which gives what walking them from the combination's latest inventory
// gives, since an inventory sets the stock whatever came before it.
QHash<QString, double> fnTalven_StockAlmacenesLotes(TDbConnection& Conexion, const QString& CodigoArticulo,
                                                    TDbError* Error = nullptr);
QString ClaveAlmacenLote(const QString& CodigoAlmacen, const QString& NumeroLote);

// The article's stock, all warehouses.
double fnTalven_StockArticulo(TDbConnection& Conexion, const QString& CodigoArticulo, TDbError* Error = nullptr);
// The article's stock in one warehouse.
double fnTalven_StockAlmacen(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                             TDbError* Error = nullptr);
// The stock of one lot of the article (all warehouses). An empty lot asks
// for the movements without lot.
double fnTalven_StockLote(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& NumeroLote,
                          TDbError* Error = nullptr);
// The stock of one version of the article. An empty version asks for the
// movements without version.
double fnTalven_StockVersion(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& Version,
                             TDbError* Error = nullptr);
// The stock of a lot of the article in a warehouse, of a version when one
// is given (callers pass an empty one: every version). An empty warehouse
// is every warehouse; an empty lot asks for the movements without lot.
double fnTalven_Stock(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& CodigoAlmacen,
                      const QString& Version, const QString& NumeroLote, TDbError* Error = nullptr);
// The stock of the article held in consignment: its stock in the
// warehouses that some supplier names as its consignment warehouse
// (PROVEEDR.CodigoAlmacenConsignacion), each warehouse once. "Todas" is
// every version; any other text that version only (empty: the movements
// without version).
double fnTalven_StockConsignacion(TDbConnection& Conexion, const QString& CodigoArticulo, const QString& Version,
                                  TDbError* Error = nullptr);

// How a movement type acts on the stock: +1 adds its quantity, -1 takes it
// away, 0 leaves the stock, and an inventory ("I") sets it to the counted
// quantity (kFijaStock).
constexpr int kFijaStock = 2;
int EfectoStockTipoMovimiento(const QString& TipoMovimiento);

// The running sum of the movements of one combination, row after row in
// (Fecha, Hora, Numero) order: an inventory row sets the stock to the sum
// of the inventory rows of its day met so far (several rows of one count
// add up), any other row moves it by its type's effect.
class AcumularMovimientoStock {
public:
    void Movimiento(const QString& TipoMovimiento, const QDate& Fecha, double Cantidad);
    double Stock() const { return fStock; }

private:
    double fStock = 0;
    QDate fFechaInventario;
    double fSumaInventario = 0;
};

} // namespace fw::funciones
