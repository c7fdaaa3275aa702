// The auxiliary routes of offer lines, apart from the screen.
#include "sales/RutasAuxiliares.h"
#include "sales/RutasAuxiliaresFilas.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatosModulo.h"
#include "helpers/Expresiones.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <tuple>

#include <cmath>
#include <functional>

namespace rutasAuxiliares {

namespace rutasAuxiliaresInterno {

// Tables that hold a route's rows below its RUTAAUX header, sharing the columns NumeroDocumento,
// CodigoArticulo and CodigoRuta. The header is left out on purpose: EliminarRuta deletes it after
// these, and RenombrarRuta does not touch it.
const char* const kTablasDetalle[] = {"OPERAUX", "COMPOAUX", "OPALTAUX"};

// Loads the whole result into memory, column names beside the rows, so that callers can run
// further statements on the same connection while they walk it. Values are found by position, or
// by name through ValorColumnaRuta.
TFilasRuta LeerFilasRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    TFilasRuta r;
    C.ReadResult(
        Sql, Valores,
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const fw::db::TColumnInfo& c : Columnas)
                r.Columnas << c.Name;
        },
        [&](const QVariant* v) {
            QVariantList fila;
            // The row arrives as a bare pointer without a length, so the column list filled by the
            // first callback is what bounds the loop.
            for (int i = 0; i < r.Columnas.size(); ++i)
                fila << v[i];
            r.Filas << fila;
        });
    return r;
}

// Meant for "SELECT 1 …" probes: one column is read and its value ignored, since the row callback
// running at all is the answer.
bool ExisteFilaRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    bool hay = false;
    C.ReadRows(Sql, Valores, 1, [&](const QVariant*) { hay = true; });
    return hay;
}

// Turns a database value into a number fit for arithmetic: null, text that is no number, NaN and
// infinity all become 0, so one bad field cannot spoil a sum.
double NumeroRuta(const QVariant& V)
{
    bool ok = false;
    const double d = V.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// A row of a source into Tabla: every column of the target that the source
// has (by name, whatever its case), then the values of Fijos.
bool InsertarCoincidentesRuta(fw::db::TDbConnection& C, const QString& Tabla, const QStringList& ColumnasDestino,
                              const QStringList& ColumnasOrigen, const QVariantList& Fila, const QVariantMap& Fijos)
{
    QStringList columnas;
    QVariantList valores;
    for (const QString& destino : ColumnasDestino) {
        QVariant valor;
        bool hay = false;
        // The fixed values are searched first and win over the source. That is how a copied row
        // gets the key of its new document while its other columns keep what they had.
        for (auto f = Fijos.cbegin(); f != Fijos.cend(); ++f)
            if (f.key().compare(destino, Qt::CaseInsensitive) == 0) {
                valor = f.value();
                hay = true;
            }
        if (!hay)
            for (int i = 0; i < ColumnasOrigen.size(); ++i)
                if (ColumnasOrigen.at(i).compare(destino, Qt::CaseInsensitive) == 0) {
                    valor = Fila.value(i);
                    hay = true;
                }
        // A target column found in neither place is left out of the statement, so the database
        // applies its own default. With target columns NumeroDocumento, Cantidad and Precio, a
        // source holding Cantidad and a fixed NumeroDocumento, the insert names two columns and
        // binds two values.
        if (hay) {
            columnas << destino;
            valores << valor;
        }
    }
    // With no column to fill there is no valid INSERT to build, so the row counts as not stored.
    if (columnas.isEmpty())
        return false;
    return C
        .Exec(QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES (") + QStringList(columnas.size(), QStringLiteral("?")).join(u',') + u')',
              valores)
        .Ok();
}

// The same under a savepoint of its own when a transaction is open:
// PostgreSQL ends a transaction at a failed statement, and one row that
// cannot be stored must not undo the others.
bool InsertarFilaRuta(fw::db::TDbConnection& C, const QString& Tabla, const QStringList& ColumnasDestino,
                      const QStringList& ColumnasOrigen, const QVariantList& Fila, const QVariantMap& Fijos)
{
    // The nested begin is tried just when a transaction is already open; otherwise the insert
    // stands on its own. If the savepoint cannot be opened the insert is still tried, and there is
    // then nothing to close below.
    const bool anidada = C.InTransaction() && C.BeginTransaction();
    const bool ok = InsertarCoincidentesRuta(C, Tabla, ColumnasDestino, ColumnasOrigen, Fila, Fijos);
    if (anidada) {
        // This closes the savepoint alone; whether the row finally stays depends on the outer
        // transaction.
        if (ok)
            C.Commit();
        else
            C.Rollback();
    }
    return ok;
}

// Finds a value by column name, whatever its case. Fila must come from the same Filas, because the
// position in Filas.Columnas is used as the index into it. An absent column gives an invalid
// QVariant, which NumeroRuta reads as 0 and toString as empty.
QVariant ValorColumnaRuta(const TFilasRuta& Filas, const QVariantList& Fila, const QString& Columna)
{
    for (int i = 0; i < Filas.Columnas.size(); ++i)
        if (Filas.Columnas.at(i).compare(Columna, Qt::CaseInsensitive) == 0)
            return Fila.value(i);
    return {};
}

// Runs Pasos in one transaction (a savepoint inside an open one): each
// answers empty or the reason it failed; the first failure undoes all.
QString EnTransaccionRuta(fw::db::TDbConnection& C, const std::function<QString()>& Pasos)
{
    if (!C.BeginTransaction())
        return kTransaccionNoCompletada;
    QString motivo = Pasos();
    // The commit is tried just when the steps gave no reason, so both a failed step and a failed
    // commit reach the rollback below. A step's own reason is preferred over the general text.
    if (motivo.isEmpty() && C.Commit())
        return {};
    C.Rollback();
    return motivo.isEmpty() ? kTransaccionNoCompletada : motivo;
}

// Puts a statement into the convention of EnTransaccionRuta, where an empty text means success.
// When the database reports an error without text, the SQL itself is returned, because an empty
// answer would pass for success and let the transaction commit.
QString EjecutarRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    const fw::db::TDbResult r = C.Exec(Sql, Valores);
    return r.Ok() ? QString() : (r.Error.Text.isEmpty() ? Sql : r.Error.Text);
}

QDateTime HoyRuta()
{
    return TModuloDatosModulo::Hoy();
}

// The text of a general parameter's percentage in the program's number
// format ("12,5" under a comma decimal separator).
QString TextoPorcentajeRuta(const QVariant& Valor)
{
    return fw::NumeroGeneralRegional(static_cast<long double>(NumeroRuta(Valor)));
}

} // namespace rutasAuxiliaresInterno

using namespace rutasAuxiliaresInterno;

QString TextoFilasNoGrabadas(int Filas)
{
    return QStringLiteral("No se han podido grabar ") + QString::number(Filas) + QStringLiteral(" filas de la ruta.");
}

QString Documento(int Oferta, int Linea)
{
    return QString::number(Oferta) + u'/' + QString::number(Linea);
}

// Splits at the first slash and accepts blanks around both numbers. "7/10" gives 7 and 10; "7"
// fails with the outputs untouched; "7/x" fails after Oferta was already set to 7 and Linea to 0,
// so the outputs count just when the answer is true.
bool PartesDocumento(const QString& Documento, int& Oferta, int& Linea)
{
    const qsizetype barra = Documento.indexOf(u'/');
    if (barra < 0)
        return false;
    bool ok1 = false, ok2 = false;
    Oferta = Documento.left(barra).trimmed().toInt(&ok1);
    Linea = Documento.mid(barra + 1).trimmed().toInt(&ok2);
    return ok1 && ok2;
}

// Brings an offer's auxiliary routes back in step with its lines: it adds missing headers, then
// deletes the rows of lines that no longer exist. It answers the number of changes, 0 when nothing
// was needed, or -1 when a read or a statement failed and all was undone.
int RepararRutasOferta(fw::db::TDbConnection& C, int NumeroOferta)
{
    struct TLinea {
        QString Articulo, Version;
    };
    QHash<int, TLinea> lineas;
    // A failed read must stop here. An empty or partial line list would make the rows of existing
    // lines look orphaned, and the second step would delete them.
    if (!C.ReadRows(QStringLiteral("SELECT Linea, CodigoArticulo, Version FROM LOFERTA WHERE NumeroOferta = ?"),
                    {NumeroOferta}, 3, [&](const QVariant* v) {
                        lineas.insert(v[0].toInt(), {v[1].toString().trimmed(), v[2].toString().trimmed()});
                    }))
        return -1;
    const QString prefijo = QString::number(NumeroOferta) + u'/';
    int cambios = 0;
    const QString motivo = EnTransaccionRuta(C, [&]() -> QString {
        // Headers for the operations and components of the line's own
        // article that name a route without one.
        for (auto l = lineas.cbegin(); l != lineas.cend(); ++l) {
            const QString documento = prefijo + QString::number(l.key());
            QSet<QString> rutas;
            // The set operators apply from left to right: operations and components together, less
            // the existing headers. If operations name routes A and B, components B and C, and
            // only A has a header, the set receives B and C.
            const bool leido = C.ReadRows(
                QStringLiteral("SELECT CodigoRuta FROM OPERAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? "
                               "UNION SELECT CodigoRuta FROM COMPOAUX WHERE NumeroDocumento = ? AND "
                               "CodigoArticulo = ? EXCEPT SELECT CodigoRuta FROM RUTAAUX WHERE NumeroDocumento = ? "
                               "AND CodigoArticulo = ?"),
                {documento, l->Articulo, documento, l->Articulo, documento, l->Articulo}, 1,
                [&](const QVariant* v) { rutas.insert(v[0].toString()); });
            if (!leido)
                return QStringLiteral("RUTAAUX");
            for (const QString& ruta : rutas) {
                // The new header takes the line's own version, today's date and a lot of 0, a
                // value ImporteOperacion allows for by charging the preparation in full.
                const QString m = EjecutarRuta(
                    C,
                    QStringLiteral("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Version, "
                                   "FechaAprobacion, CantidadLote) VALUES (?, ?, ?, ?, ?, 0)"),
                    {documento, l->Articulo, ruta, l->Version, HoyRuta()});
                if (!m.isEmpty())
                    return m;
                ++cambios;
            }
        }
        // The rows of documents whose line is gone; a document is compared
        // by its line number, so 7/10 is never line 1's.
        for (const char* tabla : {"RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX"}) {
            QStringList huerfanos;
            // The slash in the pattern keeps other offers out: "7/%" matches "7/1" and "7/10" but
            // not "17/1" or "70/1". The documents are collected first and deleted once the read
            // has ended.
            const bool leido = C.ReadRows(QStringLiteral("SELECT DISTINCT NumeroDocumento FROM ") + QLatin1String(tabla)
                                              + QStringLiteral(" WHERE NumeroDocumento LIKE ?"),
                                          {prefijo + u'%'}, 1, [&](const QVariant* v) {
                                              const QString documento = v[0].toString().trimmed();
                                              int oferta = 0, linea = 0;
                                              // The numbers are parsed from trimmed text, yet the
                                              // stored text is what goes into the list, so the
                                              // equality in the DELETE meets the value as it is in
                                              // the table. A document that cannot be parsed is
                                              // left alone.
                                              if (PartesDocumento(documento, oferta, linea) && oferta == NumeroOferta
                                                  && !lineas.contains(linea))
                                                  huerfanos << v[0].toString();
                                          });
            if (!leido)
                return QLatin1String(tabla);
            for (const QString& d : huerfanos) {
                const fw::db::TDbResult r = C.Exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                                                       + QStringLiteral(" WHERE NumeroDocumento = ?"),
                                                   {d});
                if (!r.Ok())
                    return r.Error.Text.isEmpty() ? QLatin1String(tabla) : r.Error.Text;
                // The document was just read from this table, so it counts as at least one change
                // even if the driver reports no usable row count.
                cambios += qMax(1, static_cast<int>(r.RowsAffected));
            }
        }
        return {};
    });
    // After a rollback the counter holds changes that were undone, so it is replaced by -1.
    return motivo.isEmpty() ? cambios : -1;
}

// Moves the dependent rows of a route to its new code, all or none. RUTAAUX is not updated here,
// so the header's own code is the caller's to change. The answer is empty on success, otherwise
// the reason.
QString RenombrarRuta(fw::db::TDbConnection& C, const TClaveRuta& Anterior, const QString& Nueva)
{
    if (Anterior.CodigoRuta == Nueva)
        return {};
    return EnTransaccionRuta(C, [&]() -> QString {
        for (const char* tabla : kTablasDetalle) {
            const QString m =
                EjecutarRuta(C,
                             QStringLiteral("UPDATE ") + QLatin1String(tabla)
                                 + QStringLiteral(" SET CodigoRuta = ? WHERE NumeroDocumento = ? AND "
                                                  "CodigoArticulo = ? AND CodigoRuta = ?"),
                             {Nueva, Anterior.NumeroDocumento, Anterior.CodigoArticulo, Anterior.CodigoRuta});
            if (!m.isEmpty())
                return m;
        }
        // The components that take the route as their sub-assembly's.
        return EjecutarRuta(C,
                            QStringLiteral("UPDATE COMPOAUX SET CodigoRutaComponente = ? WHERE NumeroDocumento = ? AND "
                                           "CodigoComponente = ? AND CodigoRutaComponente = ?"),
                            {Nueva, Anterior.NumeroDocumento, Anterior.CodigoArticulo, Anterior.CodigoRuta});
    });
}

// Deletes details, then the header, then the margin lines if nothing needs them any more, in a
// single transaction. The header has to go before the count of remaining routes, or the route
// being deleted would count as one of them.
QString EliminarRuta(fw::db::TDbConnection& C, const TClaveRuta& Ruta)
{
    return EnTransaccionRuta(C, [&]() -> QString {
        const QVariantList clave{Ruta.NumeroDocumento, Ruta.CodigoArticulo, Ruta.CodigoRuta};
        for (const char* tabla : kTablasDetalle) {
            const QString m = EjecutarRuta(C,
                                           QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                                               + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND "
                                                                "CodigoRuta = ?"),
                                           clave);
            if (!m.isEmpty())
                return m;
        }
        QString m = EjecutarRuta(C,
                                 QStringLiteral("DELETE FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? "
                                                "AND CodigoRuta = ?"),
                                 clave);
        if (!m.isEmpty())
            return m;
        // The margin lines belong to the line's own route: they go with the
        // last route of the line's article.
        int oferta = 0, linea = 0;
        // A document that is not in the offer/line form has no line to compare with. The empty
        // answer is a success, so the deletions above are committed.
        if (!PartesDocumento(Ruta.NumeroDocumento, oferta, linea))
            return {};
        // A document can also hold routes of articles other than the line's, such as
        // sub-assemblies. Deleting one of those must leave the line's margins alone.
        const bool propia =
            ExisteFilaRuta(C,
                           QStringLiteral("SELECT 1 FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ? AND "
                                          "CodigoArticulo = ?"),
                           {oferta, linea, Ruta.CodigoArticulo});
        const bool quedan =
            ExisteFilaRuta(C, QStringLiteral("SELECT 1 FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ?"),
                           {Ruta.NumeroDocumento, Ruta.CodigoArticulo});
        // If the line's article has routes 1 and 2, deleting 1 keeps the margins because 2
        // remains, and deleting 2 afterwards removes them. MARGNAUX is keyed by document and not
        // by route, which is why it cannot go with each route.
        if (propia && !quedan)
            m = EjecutarRuta(C, QStringLiteral("DELETE FROM MARGNAUX WHERE NumeroDocumento = ?"),
                             {Ruta.NumeroDocumento});
        return m;
    });
}

// Deletes an operation together with its alternatives, which carry the same NumeroOperacion. The
// alternatives go first so that at no step do they stand without their operation, and a failure in
// either table keeps both.
QString EliminarOperacion(fw::db::TDbConnection& C, const TClaveRuta& Ruta, int NumeroOperacion)
{
    return EnTransaccionRuta(C, [&]() -> QString {
        const QVariantList clave{Ruta.NumeroDocumento, Ruta.CodigoArticulo, Ruta.CodigoRuta, NumeroOperacion};
        for (const char* tabla : {"OPALTAUX", "OPERAUX"}) {
            const QString m = EjecutarRuta(C,
                                           QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                                               + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND "
                                                                "CodigoRuta = ? AND NumeroOperacion = ?"),
                                           clave);
            if (!m.isEmpty())
                return m;
        }
        return QString();
    });
}

// Price of one unit: the preparation shared out over the lot plus the execution, raised by the
// margin. With preparation 2, price 30, lot 10, an internal execution time of 0.5 and a 10 %
// margin it is (6 + 15) × 1.1 = 23.1. The result is not rounded.
double ImporteOperacion(const TValoresOperacion& O, double CantidadLote)
{
    long double preparacion = O.TiempoPreparacionPrev * static_cast<long double>(O.Precio) / CantidadLote;
    // A lot of 0 makes the division infinite, or NaN when the preparation cost is 0 too. The
    // preparation is then charged whole, as if the lot were one unit; headers created here start
    // with that lot of 0.
    if (!std::isfinite(static_cast<double>(preparacion)))
        preparacion = O.TiempoPreparacionPrev * static_cast<long double>(O.Precio);
    long double ejecucion = 0;
    if (O.TipoOperacion.trimmed() == QLatin1String("Interna")) {
        // Here the execution value is a rate and not a duration, so the price is divided by it:
        // price 30 at 60 per hour gives 0.5 a unit. A rate of 0 leaves the execution at 0 instead
        // of dividing by it.
        if (O.UnidadTiempo.trimmed() == QLatin1String("P/Hora")) {
            if (O.TiempoEjecucionPrev != 0)
                ejecucion = O.Precio / static_cast<long double>(O.TiempoEjecucionPrev);
        } else if (O.Precio != 0) {
            ejecucion = O.TiempoEjecucionPrev * static_cast<long double>(O.Precio);
        }
    } else {
        // Any type other than "Interna", a blank one included, takes the price as the amount per
        // unit, and the execution time plays no part. The preparation is still added.
        ejecucion = O.Precio;
    }
    return static_cast<double>((preparacion + ejecucion) * (1 + O.PorcentajeMargen / 100.0L));
}

// The margin is applied before the single rounding to two decimals, so no rounding error is
// carried into it: 3 × 1.5 with a 10 % margin gives 4.95.
double ImporteComponente(double Cantidad, double Precio, double PorcentajeMargen)
{
    return RedondearDecimales(2, Cantidad * static_cast<long double>(Precio) * (1 + PorcentajeMargen / 100.0L));
}

// Prices a component by the kind of price asked for, reading what it needs from the article's
// record. A missing warehouse module, connection, code or article gives 0, so callers cannot tell
// "no price" from a true price of 0.
double PrecioComponente(TMDAlmacen* Almacen, const QString& CodigoComponente, const QString& TipoPrecio,
                        double Cantidad)
{
    if (!Almacen || CodigoComponente.trimmed().isEmpty() || !Almacen->Conexion())
        return 0;
    try {
        fw::db::TDbConnection& c = *Almacen->Conexion();
        const TFilasRuta a =
            LeerFilasRuta(c,
                          QStringLiteral("SELECT PrecioStandard, CodigoCliente, CodigoProveedor FROM ARTICULO "
                                         "WHERE Codigo = ?"),
                          {CodigoComponente.trimmed()});
        if (a.Filas.isEmpty())
            return 0;
        const QVariantList& f = a.Filas.first();
        const QString tipo = TipoPrecio.trimmed();
        double precio = 0;
        if (tipo == QLatin1String("Ult.Compra")) {
            precio = Almacen->UltimoPrecioCompra(CodigoComponente, QStringLiteral("PrecioBruto"));
        } else if (tipo == QLatin1String("Standard")) {
            precio = NumeroRuta(f.value(0));
        } else if (tipo == QLatin1String("Tarifa")) {
            // The customer of the article itself is used, not the offer's, and Cantidad picks the
            // quantity range. The first value of the answer is the price; no answer or an empty
            // one gives 0. The supplier branch works the same way with CodigoProveedor.
            const auto e = Almacen->MirarEspecificacionRangoCliente(f.value(1).toInt(), CodigoComponente,
                                                                    QDateTime::currentDateTime(), Cantidad, 0);
            precio = e && !e->isEmpty() ? NumeroRuta(e->first()) : 0;
        } else if (tipo == QLatin1String("Proveedor")) {
            const auto e = Almacen->MirarEspecificacionRangoProveedor(f.value(2).toInt(), CodigoComponente,
                                                                      QDateTime::currentDateTime(), Cantidad, 0);
            precio = e && !e->isEmpty() ? NumeroRuta(e->first()) : 0;
        } else {
            // The fallback for every other text, an empty one included, so an unknown kind of
            // price gives the average price and not an error.
            precio = Almacen->PrecioMedio(CodigoComponente);
        }
        return std::isfinite(precio) ? precio : 0.0;
    } catch (const std::exception&) {
        // An exception from the lookups becomes a price of 0, so the copy of a whole route does
        // not stop at one component.
        return 0;
    }
}

// Replaces the margin lines of a document with those of a margin code. Deletion and insertion
// share a transaction, so a failure keeps the earlier lines. The new lines start with Variable and
// Resultado at 0; EvaluarMargenesDocumento works out the results later. A blank code changes
// nothing and counts as success.
bool GenerarMargenes(fw::db::TDbConnection& C, const QString& Codigo, const QString& Documento)
{
    if (Codigo.trimmed().isEmpty())
        return true;
    const QString motivo = EnTransaccionRuta(C, [&]() -> QString {
        QString m = EjecutarRuta(C, QStringLiteral("DELETE FROM MARGNAUX WHERE NumeroDocumento = ?"), {Documento});
        if (!m.isEmpty())
            return m;
        if (Codigo.trimmed() == QLatin1String("Simple")) {
            const TFilasRuta p =
                LeerFilasRuta(C, QStringLiteral("SELECT MargenBeneficioManoObra, MargenBeneficioExternos, "
                                                "MargenBeneficioMaterial FROM PARAGENE ORDER BY IdRegistro LIMIT 1"));
            // Without a parameter row this is an empty list, and each percentage below then reads
            // as 0.
            const QVariantList v = p.Filas.value(0);
            // The order must follow the columns of the SELECT above, because line i takes its
            // percentage from column i: labour, external work, material.
            const std::tuple<const char*, const char*> lineas[] = {
                {"Operaciones internas", "PrecioOperacionesInternas*"},
                {"Operaciones externas", "PrecioOperacionesExternas*"},
                {"Materiales", "PrecioComponentes*"}};
            for (int i = 0; i < 3; ++i) {
                // The expression is the name of an amount with its percentage. A material margin
                // of 12.5 under a comma separator gives "PrecioComponentes*12,5/100". The names
                // have to match those written by VariablesMargenRuta, or the expression finds no
                // value for them.
                m = EjecutarRuta(
                    C,
                    QStringLiteral("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion, Variable, "
                                   "Expresion, Resultado) VALUES (?, ?, ?, 0, ?, 0)"),
                    {Documento, i + 1, QString::fromUtf8(std::get<0>(lineas[i])),
                     QLatin1String(std::get<1>(lineas[i])) + TextoPorcentajeRuta(v.value(i)) + QStringLiteral("/100")});
                if (!m.isEmpty())
                    return m;
            }
            return {};
        }
        // The lines come straight from the margin's definition. A code without lines in LMARGEN
        // inserts nothing and still succeeds, leaving the document without margin lines.
        return EjecutarRuta(C,
                            QStringLiteral("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion, Variable, "
                                           "Expresion, Resultado) SELECT ?, Linea, Descripcion, 0, Expresion, 0 FROM "
                                           "LMARGEN WHERE CodigoMargen = ?"),
                            {Documento, Codigo});
    });
    // The notice is shown after the transaction has been undone, so no transaction of this
    // function waits open on the user. Callers get false and need not warn again.
    if (!motivo.isEmpty())
        MensajeAviso(kMargenesNoActualizados);
    return motivo.isEmpty();
}

// Builds the name=value list the evaluator reads, one per CRLF-ended line. VARIABLE is the margin
// line's own number; the other three are the route's amounts, and margin expressions refer to them
// by these exact names.
QString VariablesMargenRuta(double Variable, double Internas, double Externas, double Componentes)
{
    return QStringLiteral("VARIABLE=") + TextoValorExpresion(Variable)
           + QStringLiteral("\r\nPrecioOperacionesInternas=") + TextoValorExpresion(Internas)
           + QStringLiteral("\r\nPrecioOperacionesExternas=") + TextoValorExpresion(Externas)
           + QStringLiteral("\r\nPrecioComponentes=") + TextoValorExpresion(Componentes) + QStringLiteral("\r\n");
}

// An expression that cannot be read counts as 0 and is not handed to the evaluator.
double ValorMargen(const QString& Expresion, const QString& Variables)
{
    return ExpresionLegible(Expresion, Variables) ? EvaluarExpresion(Expresion, Variables) : 0.0;
}

// Evaluates each margin line of a document, stores its Resultado and answers the total. Variables
// is called once per line with that line's Variable, so the caller decides which names an
// expression may use. The lines are read in full before the first UPDATE.
double EvaluarMargenesDocumento(fw::db::TDbConnection& C, const QString& Documento,
                                const std::function<QString(double Variable)>& Variables)
{
    struct TLineaMargen {
        int Linea = 0;
        double Variable = 0;
        QString Expresion;
    };
    QList<TLineaMargen> lineas;
    C.ReadRows(QStringLiteral("SELECT Linea, Variable, Expresion FROM MARGNAUX WHERE NumeroDocumento = ? ORDER BY "
                              "Linea"),
               {Documento}, 3, [&](const QVariant* v) {
                   lineas.append({v[0].toInt(), NumeroRuta(v[1]), v[2].toString()});
               });
    double suma = 0;
    for (const TLineaMargen& l : lineas) {
        const double r = ValorMargen(l.Expresion, Variables(l.Variable));
        // A result that could not be stored is left out of the total. With internal operations at
        // 200, the expression "PrecioOperacionesInternas*10/100" stores 20 and adds 20.
        if (C.Exec(QStringLiteral("UPDATE MARGNAUX SET Resultado = ? WHERE NumeroDocumento = ? AND Linea = ?"),
                   {r, Documento, l.Linea})
                .Ok())
            suma += r;
    }
    return suma;
}

// The three amounts are the same for all lines of the document; just VARIABLE changes from one to
// the next.
double EvaluarMargenesRuta(fw::db::TDbConnection& C, const QString& Documento, double Internas, double Externas,
                           double Componentes)
{
    return EvaluarMargenesDocumento(
        C, Documento, [&](double Variable) { return VariablesMargenRuta(Variable, Internas, Externas, Componentes); });
}

// Works out the cost parts and the margin of a document for a given quantity. It is not a pure
// calculation: the evaluation overwrites Resultado in MARGNAUX with the values for this quantity.
// Without a warehouse module just Cantidad is filled in.
TSimulacion Simular(fw::db::TDbConnection& C, TMDAlmacen* Almacen, const QString& Documento, double Cantidad)
{
    TSimulacion s;
    s.Cantidad = Cantidad;
    if (!Almacen)
        return s;
    double m = 0, i = 0, e = 0;
    Almacen->PrecioCostoUnitario(Documento, Cantidad, m, i, e);
    // The costs must be known before the margins, whose expressions use them, and the sum below
    // must be read after the results are stored. Mind the argument order: the cost call fills
    // material, internal, external, while this one takes internal, external, material. A document
    // without margin lines sums to null, which becomes 0.
    EvaluarMargenesRuta(C, Documento, i, e, m);
    // The margin row is the route's margin total: the sum of its lines.
    s.Margen = NumeroRuta(
        C.Scalar(QStringLiteral("SELECT SUM(Resultado) FROM MARGNAUX WHERE NumeroDocumento = ?"), {Documento}));
    s.Internas = i;
    s.Externas = e;
    s.Componentes = m;
    return s;
}

namespace rutasAuxiliaresInterno {

// Each row of Origen into Tabla with Fijos over it; a row whose key is
// already there (Clave: its key columns) is skipped; the others that fail
// are counted.
int CopiarFilasRuta(fw::db::TDbConnection& C, const QString& Tabla, const TFilasRuta& Origen, const QStringList& Clave,
                    const std::function<QVariantMap(const QVariantList&)>& Fijos)
{
    const QStringList destino = ColumnasTabla(C, Tabla);
    int fallidas = 0;
    for (const QVariantList& fila : Origen.Filas) {
        // The fixed values are asked for row by row because some, such as the price or the
        // description, depend on the row being copied.
        const QVariantMap fijos = Fijos(fila);
        QStringList condiciones;
        QVariantList valores;
        for (const QString& k : Clave) {
            condiciones << k + QStringLiteral(" = ?");
            // The key is tested with the values the row will have in the target, so a fixed value
            // goes before the source's. QVariantMap::contains is case-sensitive: the names in
            // Clave must be spelled as in Fijos, or the source's value would be tested.
            valores << (fijos.contains(k) ? fijos.value(k) : ValorColumnaRuta(Origen, fila, k));
        }
        if (ExisteFilaRuta(C,
                           QStringLiteral("SELECT 1 FROM ") + Tabla + QStringLiteral(" WHERE ")
                               + condiciones.join(QStringLiteral(" AND ")),
                           valores))
            continue;
        if (!InsertarFilaRuta(C, Tabla, destino, Origen.Columnas, fila, fijos))
            ++fallidas;
    }
    return fallidas;
}

// Key of a RUTAAUX header and the common start of the detail tables' keys, which ClaveRutaCon
// extends with the field that numbers their rows.
const QStringList kClaveCabecera{QStringLiteral("NumeroDocumento"), QStringLiteral("CodigoArticulo"),
                                 QStringLiteral("CodigoRuta")};

QStringList ClaveRutaCon(const char* Campo)
{
    return QStringList(kClaveCabecera) << QLatin1String(Campo);
}

} // namespace rutasAuxiliaresInterno

// Copies a production route into a document: read under ArticuloRuta, stored under ArticuloLinea,
// so a line can borrow another article's route. It answers false with Motivo when there is no
// route or the header cannot be added. Once the header is in, it answers true, and detail rows
// that failed are just counted in NoGrabadas. It opens no transaction of its own.
bool ImportarRutaProduccion(fw::db::TDbConnection& C, TMDAlmacen* Almacen, const QString& Documento,
                            const QString& ArticuloLinea, const QString& ArticuloRuta, const QString& CodigoRuta,
                            const QString& TipoPrecio, int& NoGrabadas, QString& Motivo)
{
    NoGrabadas = 0;
    const TFilasRuta ruta =
        LeerFilasRuta(C,
                      QStringLiteral("SELECT * FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ? ORDER "
                                     "BY Version"),
                      {ArticuloRuta, CodigoRuta});
    if (ruta.Filas.isEmpty()) {
        Motivo = kNoExisteRuta;
        return false;
    }
    const QVariantMap clave{{QStringLiteral("NumeroDocumento"), Documento},
                            {QStringLiteral("CodigoArticulo"), ArticuloLinea},
                            {QStringLiteral("CodigoRuta"), CodigoRuta}};
    TFilasRuta cabecera = ruta;
    // RUTA may hold several versions of the same code, but the auxiliary key has no version, so
    // one header is kept: the first in Version order.
    cabecera.Filas = {ruta.Filas.first()};
    QVariantMap fijosCabecera = clave;
    fijosCabecera.insert(QStringLiteral("CantidadLote"), 0);
    // The header is looked for beforehand because CopiarFilasRuta skips an existing key without
    // counting it as a failure. Its 0 alone would let the import add rows to a route that is
    // already there.
    if (ExisteFilaRuta(
            C,
            QStringLiteral("SELECT 1 FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta "
                           "= ?"),
            {Documento, ArticuloLinea, CodigoRuta})
        || CopiarFilasRuta(C, QStringLiteral("RUTAAUX"), cabecera, kClaveCabecera, [&](const QVariantList&) {
               return fijosCabecera;
           }) != 0) {
        Motivo = kNoCopiada;
        return false;
    }
    // Operations at their process centre's rate, each with its alternatives.
    const QVariantList origen{ArticuloRuta, CodigoRuta};
    // Fixed values shared by operations and alternatives: the new key and, as Precio, the rate of
    // the row's process centre. When the row names no process, or one that does not exist, Precio
    // is not fixed and the source's own value is copied if it has that column.
    const auto tarifa = [&](const TFilasRuta& Filas, const QVariantList& Fila) {
        QVariantMap f = clave;
        const QString proceso = ValorColumnaRuta(Filas, Fila, QStringLiteral("CodigoProceso")).toString().trimmed();
        if (!proceso.isEmpty()) {
            const TFilasRuta p =
                LeerFilasRuta(C, QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"), {proceso});
            if (!p.Filas.isEmpty())
                f.insert(QStringLiteral("Precio"), NumeroRuta(p.Filas.first().value(0)));
        }
        return f;
    };
    const TFilasRuta operaciones =
        LeerFilasRuta(C,
                      QStringLiteral("SELECT * FROM OPERCION WHERE CodigoArticulo = ? AND CodigoRuta = "
                                     "? ORDER BY NumeroOperacion"),
                      origen);
    NoGrabadas += CopiarFilasRuta(C, QStringLiteral("OPERAUX"), operaciones, ClaveRutaCon("NumeroOperacion"),
                                  [&](const QVariantList& f) { return tarifa(operaciones, f); });
    const TFilasRuta alternativas =
        LeerFilasRuta(C,
                      QStringLiteral("SELECT * FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = "
                                     "? ORDER BY NumeroOperacion, Linea"),
                      origen);
    // Linea joins the key because one operation can have several alternatives. Without it, the
    // second alternative of an operation would be taken for already present and skipped.
    NoGrabadas += CopiarFilasRuta(C, QStringLiteral("OPALTAUX"), alternativas,
                                  QStringList(ClaveRutaCon("NumeroOperacion")) << QStringLiteral("Linea"),
                                  [&](const QVariantList& f) { return tarifa(alternativas, f); });
    // Components described and priced.
    const TFilasRuta componentes =
        LeerFilasRuta(C,
                      QStringLiteral("SELECT * FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = "
                                     "? ORDER BY NumeroSecuencia"),
                      origen);
    NoGrabadas += CopiarFilasRuta(
        C, QStringLiteral("COMPOAUX"), componentes, ClaveRutaCon("NumeroSecuencia"), [&](const QVariantList& f) {
            QVariantMap fijos = clave;
            const QString codigo =
                ValorColumnaRuta(componentes, f, QStringLiteral("CodigoComponente")).toString().trimmed();
            // A row without a component code has no article to consult, so it keeps its own
            // description, price and amount, and just its key changes.
            if (codigo.isEmpty())
                return fijos;
            const TFilasRuta a = LeerFilasRuta(C,
                                               QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE "
                                                              "Codigo = ?"),
                                               {codigo});
            fijos.insert(QStringLiteral("Descripcion"),
                         a.Filas.isEmpty() ? QString() : a.Filas.first().value(0).toString());
            const double cantidad = NumeroRuta(ValorColumnaRuta(componentes, f, QStringLiteral("Cantidad")));
            // The quantity is passed on because the price ranges of customer and supplier depend
            // on it. The amount below carries no margin: quantity 4 at 2.5 gives 10.
            const double precio = PrecioComponente(Almacen, codigo, TipoPrecio, cantidad);
            fijos.insert(QStringLiteral("Precio"), precio);
            fijos.insert(QStringLiteral("Importe"), ImporteComponente(cantidad, precio, 0));
            return fijos;
        });
    return true;
}

// Copies an auxiliary route into another document or article under the same route code, with
// prices and amounts as the source has them. Rows already present in the target are skipped and
// not counted, its header included, so an existing route is completed and not refused, unlike in
// ImportarRutaProduccion.
bool ImportarRutaAuxiliar(fw::db::TDbConnection& C, const QString& Documento, const QString& ArticuloLinea,
                          const TClaveRuta& Origen, int& NoGrabadas, QString& Motivo)
{
    NoGrabadas = 0;
    const QVariantList origen{Origen.NumeroDocumento, Origen.CodigoArticulo, Origen.CodigoRuta};
    if (!ExisteFilaRuta(C,
                        QStringLiteral("SELECT 1 FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND "
                                       "CodigoRuta = ?"),
                        origen)) {
        Motivo = kNoExisteRuta;
        return false;
    }
    const QVariantMap clave{{QStringLiteral("NumeroDocumento"), Documento},
                            {QStringLiteral("CodigoArticulo"), ArticuloLinea},
                            {QStringLiteral("CodigoRuta"), Origen.CodigoRuta}};
    // Each table goes with the key that tells whether a row is already in the target. The header
    // comes first, so the details are added under it.
    const std::pair<const char*, QStringList> tablas[] = {
        {"RUTAAUX", kClaveCabecera},
        {"COMPOAUX", ClaveRutaCon("NumeroSecuencia")},
        {"OPERAUX", ClaveRutaCon("NumeroOperacion")},
        {"OPALTAUX", QStringList(ClaveRutaCon("NumeroOperacion")) << QStringLiteral("Linea")}};
    for (const auto& [tabla, claveTabla] : tablas) {
        const TFilasRuta filas =
            LeerFilasRuta(C,
                          QStringLiteral("SELECT * FROM ") + QLatin1String(tabla)
                              + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND "
                                               "CodigoRuta = ?"),
                          origen);
        const bool componentes = QLatin1String(tabla) == QLatin1String("COMPOAUX");
        NoGrabadas += CopiarFilasRuta(C, QLatin1String(tabla), filas, claveTabla, [&](const QVariantList& f) {
            QVariantMap fijos = clave;
            // The description is read again from the article master, so the copy shows the current
            // text and not the source's; a component without an article gets an empty one. The
            // other tables change just their key.
            if (componentes) {
                const TFilasRuta a = LeerFilasRuta(
                    C, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                    {ValorColumnaRuta(filas, f, QStringLiteral("CodigoComponente")).toString().trimmed()});
                fijos.insert(QStringLiteral("Descripcion"),
                             a.Filas.isEmpty() ? QString() : a.Filas.first().value(0).toString());
            }
            return fijos;
        });
    }
    return true;
}

namespace rutasAuxiliaresInterno {

// The rows of a table of the source route pasted one by one into the
// target; the number of each that failed.
QList<int> PegarFilasRuta(fw::db::TDbConnection& C, const char* Tabla, const char* Numero, const char* Orden,
                          const TClaveRuta& Origen, const TClaveRuta& Destino)
{
    const TFilasRuta filas =
        LeerFilasRuta(C,
                      QStringLiteral("SELECT * FROM ") + QLatin1String(Tabla)
                          + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta "
                                           "= ? ORDER BY ")
                          + QLatin1String(Orden),
                      {Origen.NumeroDocumento, Origen.CodigoArticulo, Origen.CodigoRuta});
    const QStringList destino = ColumnasTabla(C, QLatin1String(Tabla));
    const QVariantMap fijos{{QStringLiteral("NumeroDocumento"), Destino.NumeroDocumento},
                            {QStringLiteral("CodigoArticulo"), Destino.CodigoArticulo},
                            {QStringLiteral("CodigoRuta"), Destino.CodigoRuta}};
    QList<int> fallidas;
    for (const QVariantList& f : filas.Filas) {
        if (!InsertarFilaRuta(C, QLatin1String(Tabla), destino, filas.Columnas, f, fijos))
            fallidas << ValorColumnaRuta(filas, f, QLatin1String(Numero)).toInt();
    }
    return fallidas;
}

} // namespace rutasAuxiliaresInterno

// Operations are pasted before their alternatives. Each failed row gives one message, so an
// operation with two failed alternatives appears twice; an empty list means that no insert failed.
QStringList PegarOperaciones(fw::db::TDbConnection& C, const TClaveRuta& Origen, const TClaveRuta& Destino)
{
    QStringList mensajes;
    for (int n : PegarFilasRuta(C, "OPERAUX", "NumeroOperacion", "NumeroOperacion", Origen, Destino))
        mensajes << QStringLiteral("¡Se ha producido un error al grabar la operación ") + QString::number(n) + u'!';
    for (int n : PegarFilasRuta(C, "OPALTAUX", "NumeroOperacion", "NumeroOperacion, Linea", Origen, Destino))
        mensajes << QStringLiteral("¡Se ha producido un error al grabar la operación alternativa ") + QString::number(n)
                        + u'!';
    return mensajes;
}

// Pastes the components as they stand, without new prices or descriptions, which is where it
// differs from the two imports.
QStringList PegarComponentes(fw::db::TDbConnection& C, const TClaveRuta& Origen, const TClaveRuta& Destino)
{
    QStringList mensajes;
    for (int n : PegarFilasRuta(C, "COMPOAUX", "NumeroSecuencia", "NumeroSecuencia", Origen, Destino))
        mensajes << QStringLiteral("¡Se ha producido un error al grabar la secuencia ") + QString::number(n) + u'!';
    return mensajes;
}

} // namespace rutasAuxiliares
