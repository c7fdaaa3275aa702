// The recomputation of an article from its first movement, in memory.
#include "warehouse/OraculoMovimientos.h"

#include "platform/db/DbConnection.h"

#include <QHash>
#include <cmath>

namespace oraculoMovimientos {

using namespace almacen;

// One movement as stored and as recomputed. Guardados is filled when the rows are read and stays
// unchanged; Esperados is filled by the walk, row by row, and later rows read it back, so it holds
// nothing useful for a row the walk has not reached.
struct TFilaOraculo {
    int Numero = 0;
    QDate Fecha;
    QTime Hora;
    QString Tipo;
    QString Almacen, Lote, Version, Ubicacion;
    TValoresFila Guardados;
    TValoresFila Esperados;
};

// A NULL column counts as 0, so a row that stores NULL where the walk expects 0 is not listed as a
// difference.
double NumeroOraculo(const QVariant& Valor)
{
    return Valor.isNull() ? 0 : Valor.toDouble();
}

// Key for the running stocks and for matching codes between rows: codes that differ only in case
// share one stock. Spaces are kept, so a padded code is a different key.
QString Clave(const QString& Valor)
{
    return Valor.toLower();
}

// Strictly before the cut-off of (Fecha, Hora): an earlier date, or the
// same date and a time more than one second earlier.
bool AntesDelCorte(const TFilaOraculo& F, const QDate& Fecha, const QTime& Hora)
{
    if (F.Fecha < Fecha)
        return true;
    // QTime::addSecs wraps around midnight: 00:00:00 less one second is 23:59:59, which would let
    // nearly every row of that day pass as earlier. The check on Hora prevents it. With a cut-off
    // of 10:00:00, a row at 09:59:58 is before it and one at 09:59:59 is not.
    return F.Fecha == Fecha && Hora >= QTime(0, 0, 1) && F.Hora < Hora.addSecs(-1);
}

// The relative part gives large values room for double rounding: for an expected 1,000,000 it adds
// 0.001 to the tolerance. A NaN on either side compares false and so counts as a difference.
bool Cerca(double A, double B, double Tolerancia)
{
    return std::fabs(A - B) <= Tolerancia + 1e-9 * std::fabs(B);
}

} // namespace oraculoMovimientos

using namespace oraculoMovimientos;

// Reads the article's movements into memory, then walks them once in order, feeding each row's
// stored values and the stocks carried so far to AplicarInventario or AplicarMovimiento and
// comparing the outcome with what the row stores. Nothing is written to the database. A true
// result only means the check ran; whether the article agrees is told by Diferencias being empty.
bool ComprobarArticulo(fw::db::TDbConnection& Conexion, const QString& CodigoArticulo, int DecimalesImporte,
                       QList<TDiferenciaMovimiento>& Diferencias, QString& Motivo)
{
    Diferencias.clear();
    TMovimientosAlmacen motor(Conexion, DecimalesImporte);
    TParametrosAlmacen p;
    QString comportamiento, serie;
    if (!motor.LeerParametros(p, Motivo) || !motor.LeerArticulo(CodigoArticulo, comportamiento, serie, Motivo))
        return false;
    if (comportamiento == QLatin1String("Sin Stock") || comportamiento == QLatin1String("Sin Movimientos"))
        return true;
    const auto& d = Conexion.Dialect();
    QList<TFilaOraculo> filas;
    fw::db::TDbError error;
    // The walk depends on this order, with Numero deciding between rows of the same instant. The
    // column order matters too: the first eight are read by position below, and the last nine must
    // match the order of destino.
    if (!Conexion.ReadRows(
            QStringLiteral("SELECT Numero, Fecha, Hora, TipoMovimiento, CodigoAlmacen, NumeroLote, Version, Ubicacion, "
                           "Cantidad, Precio, Importe, PrecioMedio, StockArticulo, StockAlmacen, StockLote, "
                           "StockVersion, StockUbicacion FROM MOVIMTO WHERE CodigoArticulo = ? "
                           "ORDER BY Fecha, Hora, Numero"),
            {CodigoArticulo}, 17,
            [&](const QVariant* v) {
                TFilaOraculo f;
                f.Numero = v[0].toInt();
                f.Fecha = d.FromDb(v[1], fw::db::TColumnKind::DateTime).toDateTime().date();
                f.Hora = d.FromDb(v[2], fw::db::TColumnKind::Time).toTime();
                // A missing time is taken as midnight, so the comparisons of Hora further down
                // always work on a valid time.
                if (!f.Hora.isValid())
                    f.Hora = QTime(0, 0);
                f.Tipo = v[3].toString().trimmed();
                f.Almacen = v[4].toString();
                f.Lote = v[5].toString();
                f.Version = v[6].toString();
                f.Ubicacion = v[7].toString();
                double* destino[] = {&f.Guardados.Cantidad,    &f.Guardados.Precio,        &f.Guardados.Importe,
                                     &f.Guardados.PrecioMedio, &f.Guardados.StockArticulo, &f.Guardados.StockAlmacen,
                                     &f.Guardados.StockLote,   &f.Guardados.StockVersion,  &f.Guardados.StockUbicacion};
                for (int i = 0; i < 9; ++i)
                    *destino[i] = NumeroOraculo(v[8 + i]);
                filas << f;
            },
            &error)) {
        Motivo = TMovimientosAlmacen::MotivoError(error);
        return false;
    }

    // Control of lot, version or location takes precedence over warehouse control, so an article
    // with both warehouses and lots is counted in Dimensiones mode; Almacen mode needs warehouse
    // control alone.
    const TModoInventario modo = (p.ControlNumeroLote || p.ControlVersion || p.ControlUbicaciones)
                                     ? TModoInventario::Dimensiones
                                     : (p.ControlAlmacenes ? TModoInventario::Almacen : TModoInventario::Articulo);
    // State carried from one movement to the next. The average stays unrounded in a long double,
    // and a code not yet seen reads as 0 from its hash, which is the right start for its first
    // movement.
    double stock = 0;
    long double pm = 0;
    QHash<QString, double> almacenes, lotes, versiones, ubicaciones;
    for (int i = 0; i < filas.size(); ++i) {
        // A reference, not a copy: Esperados has to land in the list, where later warehouse counts
        // look up their previous stock.
        TFilaOraculo& f = filas[i];
        // A dimension takes part only when the parameters control it and the row names a code. The
        // same flags later decide which stocks are carried on and which are compared.
        TDimensionesFila dims{p.ControlAlmacenes && !f.Almacen.isEmpty(), p.ControlNumeroLote && !f.Lote.isEmpty(),
                              p.ControlVersion && !f.Version.isEmpty(), p.ControlUbicaciones && !f.Ubicacion.isEmpty()};
        TEstadoCorriente estado;
        estado.Stock = stock;
        estado.PrecioMedio = pm;
        estado.Almacen = almacenes.value(Clave(f.Almacen));
        estado.Lote = lotes.value(Clave(f.Lote));
        estado.Version = versiones.value(Clave(f.Version));
        estado.Ubicacion = ubicaciones.value(Clave(f.Ubicacion));
        if (EsInventario(f.Tipo)) {
            TInventarioFila inv;
            if (modo == TModoInventario::Almacen) {
                bool anterior = false;
                // Count rows of one warehouse at the same date and time form a single count, and
                // each row sees the part entered up to its own Numero. With rows 5 and 6 counting
                // 10 and 4, row 5 adds up 10 and row 6 adds up 14.
                for (int j = 0; j < filas.size(); ++j) {
                    const TFilaOraculo& g = filas.at(j);
                    if (EsInventario(g.Tipo) && Clave(g.Almacen) == Clave(f.Almacen) && g.Fecha == f.Fecha
                        && g.Hora == f.Hora) {
                        if (g.Numero < f.Numero)
                            anterior = true;
                        if (g.Numero <= f.Numero)
                            inv.StockAlmacenContado += g.Guardados.Cantidad;
                    }
                }
                // Only the first row of such a count looks up the stock it replaces. Searching
                // backwards from i finds the nearest earlier row of the warehouse, and every row
                // below i already has its Esperados.
                if (!anterior) {
                    for (int j = i - 1; j >= 0; --j) {
                        const TFilaOraculo& g = filas.at(j);
                        if (Clave(g.Almacen) == Clave(f.Almacen) && AntesDelCorte(g, f.Fecha, f.Hora)) {
                            inv.StockAlmacenPrevio = g.Esperados.StockAlmacen;
                            break;
                        }
                    }
                }
            } else if (modo == TModoInventario::Dimensiones) {
                // Here a count gathers all count rows of the same date up to this one, whatever
                // their time, in total and per matching code. After 10 of lot A at 09:00, a row of
                // 5 of lot B at 10:00 gets 15 for the article and 5 for its lot.
                for (const TFilaOraculo& g : std::as_const(filas)) {
                    if (!EsInventario(g.Tipo) || g.Fecha != f.Fecha
                        || !(g.Hora < f.Hora || (g.Hora == f.Hora && g.Numero <= f.Numero)))
                        continue;
                    const double q = g.Guardados.Cantidad;
                    inv.StockArticuloContado += q;
                    if (Clave(g.Almacen) == Clave(f.Almacen))
                        inv.AlmacenContado += q;
                    if (Clave(g.Lote) == Clave(f.Lote))
                        inv.LoteContado += q;
                    if (Clave(g.Version) == Clave(f.Version))
                        inv.VersionContado += q;
                    if (Clave(g.Ubicacion) == Clave(f.Ubicacion))
                        inv.UbicacionContado += q;
                }
            }
            f.Esperados = AplicarInventario(estado, f.Guardados, dims, modo, inv, DecimalesImporte);
            // A warehouse count is the warehouse's stock whichever walk
            // carries it.
            if (modo == TModoInventario::Almacen && p.ControlAlmacenes && !f.Almacen.isEmpty())
                estado.Almacen = f.Esperados.StockAlmacen;
        } else {
            f.Esperados = AplicarMovimiento(estado, f.Tipo, f.Guardados, dims, DecimalesImporte);
        }
        // The state is taken back after the call, so the next row starts from the recomputed
        // values, not the stored ones; one wrong stored row therefore does not make the following
        // rows look wrong.
        stock = estado.Stock;
        pm = estado.PrecioMedio;
        if (dims.Almacen || (modo == TModoInventario::Almacen && EsInventario(f.Tipo) && !f.Almacen.isEmpty()))
            almacenes[Clave(f.Almacen)] = estado.Almacen;
        // Rows without a code store nothing, so the entry for the empty key never appears and
        // keeps reading as 0.
        if (dims.Lote)
            lotes[Clave(f.Lote)] = estado.Lote;
        if (dims.Version)
            versiones[Clave(f.Version)] = estado.Version;
        if (dims.Ubicacion)
            ubicaciones[Clave(f.Ubicacion)] = estado.Ubicacion;

        const double tolerancia = 2e-6;
        // Each walk starts from its baseline's average rounded to 6
        // decimals, while this carries the unrounded average from the first
        // movement: after many walks the two may part by a few millionths.
        const double toleranciaPrecio = 1e-4;
        // One unit of the last decimal plus a 1% margin, since a difference of exactly one unit
        // may come out slightly larger in binary. With 2 decimals the limit is 0.0101: one
        // hundredth passes, two do not.
        const double toleranciaImporte = std::pow(10.0, -DecimalesImporte) * 1.01;
        const struct {
            const char* Campo;
            double Guardado, Esperado, Tolerancia;
            bool Compara;
        } campos[] = {
            {"Precio", f.Guardados.Precio, f.Esperados.Precio, toleranciaPrecio, true},
            {"Importe", f.Guardados.Importe, f.Esperados.Importe, toleranciaImporte, true},
            {"PrecioMedio", f.Guardados.PrecioMedio, f.Esperados.PrecioMedio, toleranciaPrecio, true},
            {"StockArticulo", f.Guardados.StockArticulo, f.Esperados.StockArticulo, tolerancia, true},
            {"StockAlmacen", f.Guardados.StockAlmacen, f.Esperados.StockAlmacen, tolerancia, dims.Almacen},
            {"StockLote", f.Guardados.StockLote, f.Esperados.StockLote, tolerancia, dims.Lote},
            {"StockVersion", f.Guardados.StockVersion, f.Esperados.StockVersion, tolerancia, dims.Version},
            {"StockUbicacion", f.Guardados.StockUbicacion, f.Esperados.StockUbicacion, tolerancia, dims.Ubicacion},
        };
        // A row can add several entries, one per differing field. Cantidad is not among the fields
        // because it is an input of the recomputation.
        for (const auto& c : campos)
            if (c.Compara && !Cerca(c.Guardado, c.Esperado, c.Tolerancia))
                Diferencias << TDiferenciaMovimiento{f.Numero, QLatin1String(c.Campo), c.Guardado, c.Esperado};
    }
    return true;
}
