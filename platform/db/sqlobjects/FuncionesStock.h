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
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::db::sqlobjects {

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

} // namespace fw::db::sqlobjects
