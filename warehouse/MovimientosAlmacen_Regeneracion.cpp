// The walk that rewrites the running stock and average cost of an
// article's movements from a start point onward.
//
// The baseline is the last movement before the start point (its date, and
// a time more than one second before the start's); the walk reads every
// later movement of the article in (Fecha, Hora, Numero) order, in pages
// keyed on the last row read, on the caller's connection, and rewrites the
// rows whose values change: a page's rows in one statement where the
// engine is a round trip away (the dialect's UpdateRowsStatement), one kept
// statement a row where it runs in the process. It runs in a transaction
// level of its own inside the caller's locked transaction, so that a
// failure takes back every row it had written.
#include "warehouse/MovimientosAlmacen.h"

#include "helpers/Redondeo.h"
#include "platform/db/CachePaginasAmpliada.h"
#include "platform/db/DbConnection.h"

#include <QHash>
#include <QList>
#include <optional>

namespace regeneracionAlmacen {

using namespace almacen;

struct TFilaLeida {
    int Numero = 0;
    QDate Fecha;
    QTime Hora;
    QString Tipo;
    QString Almacen;
    QString Lote;
    QString Version;
    QString Ubicacion;
    TValoresFila Guardados;
};

QString TextoReg(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : Valor.toString();
}

double NumeroReg(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.isNull() ? 0 : Valor.toDouble(&ok);
    return ok ? n : 0;
}

bool MismoCodigo(const QString& A, const QString& B)
{
    // Codes compare as the database compares them: without regard to case.
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

const QString kColumnasFila = QStringLiteral(
    "SELECT Numero, Fecha, Hora, TipoMovimiento, CodigoAlmacen, NumeroLote, Version, Ubicacion, Cantidad, Precio, "
    "Importe, PrecioMedio, StockArticulo, StockAlmacen, StockLote, StockVersion, StockUbicacion FROM MOVIMTO ");
const QString kOrdenFilas = QStringLiteral(" ORDER BY Fecha, Hora, Numero");
const QString kOrdenInverso = QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC");

// The condition "before the cut-off" of a moment: an earlier date, or the
// same date and a time more than one second earlier. At 00:00:00 the
// cut-off falls on the day before, so nothing of that day is before it.
// The plain bound on the date lets both engines start the index's range
// there instead of testing every row of the article.
QString CondicionAnterior(const QDate& Fecha, const QTime& Hora, QVariantList& Valores)
{
    if (Hora.isValid() && Hora >= QTime(0, 0, 1)) {
        Valores << Fecha << Fecha << Fecha << Hora.addSecs(-1);
        return QStringLiteral("(Fecha <= ? AND (Fecha < ? OR (Fecha = ? AND Hora < ?)))");
    }
    Valores << Fecha;
    return QStringLiteral("(Fecha < ?)");
}

// The running values a walk writes, in the order both statements bind them.
const char* const kColumnasReescritas[] = {"Cantidad",     "Precio",         "Importe",
                                           "PrecioMedio",  "StockArticulo",  "StockAlmacen",
                                           "StockVersion", "StockUbicacion", "StockLote"};

void AgregarValores(QVariantList& Valores, const TValoresFila& V)
{
    Valores << V.Cantidad << V.Precio << V.Importe << V.PrecioMedio << V.StockArticulo << V.StockAlmacen
            << V.StockVersion << V.StockUbicacion << V.StockLote;
}

// Rows rewritten by one statement where the engine takes many at once, in
// fixed groups so that a few statement texts serve every walk and stay
// prepared. Past some hundreds of rows the server spends longer planning
// the statement than the rows save.
constexpr int kGruposReescritura[] = {512, 64, 8, 1};

} // namespace regeneracionAlmacen

using namespace regeneracionAlmacen;

namespace {
int gCachePaseoKiB = 0;
}

int TMovimientosAlmacen::CachePaseoKiB()
{
    return gCachePaseoKiB;
}

void TMovimientosAlmacen::FijarCachePaseoKiB(int KiB)
{
    gCachePaseoKiB = qMax(0, KiB);
}

bool TMovimientosAlmacen::Regenerar(const TInicioRegeneracion& Inicio, const TParametrosAlmacen& Parametros,
                                    QString& Motivo, TResultadoRegeneracion* Resultado)
{
    fConflicto = false;
    if (Inicio.CodigoArticulo.isEmpty())
        return true;
    const auto& dialecto = fConexion.Dialect();
    const QString limite1 = dialecto.LimitClause(1);
    const QTime hora = Inicio.Hora.isValid() ? Inicio.Hora : QTime(0, 0);
    TResultadoRegeneracion cuenta;
    const qint64 sentenciasInicio = fSentencias;

    const bool dimAlmacen = !Inicio.CodigoAlmacen.isEmpty() && Parametros.ControlAlmacenes;
    const bool dimLote = !Inicio.NumeroLote.isEmpty() && Parametros.ControlNumeroLote;
    const bool dimVersion = !Inicio.Version.isEmpty() && Parametros.ControlVersion;
    const bool dimUbicacion = !Inicio.Ubicacion.isEmpty() && Parametros.ControlUbicaciones;
    TEstadoCorriente estado;
    const struct {
        bool Lleva;
        const char* Columna;
        const char* Stock;
        const QString& Valor;
        double& Destino;
    } dimensiones[] = {
        {dimAlmacen, "CodigoAlmacen", "StockAlmacen", Inicio.CodigoAlmacen, estado.Almacen},
        {dimLote, "NumeroLote", "StockLote", Inicio.NumeroLote, estado.Lote},
        {dimVersion, "Version", "StockVersion", Inicio.Version, estado.Version},
        {dimUbicacion, "Ubicacion", "StockUbicacion", Inicio.Ubicacion, estado.Ubicacion},
    };

    // Baseline: the article's last row before the start point and, beside
    // it, each dimension's own last row before that point, in one statement
    // (a dimension without an earlier row starts at nothing). A baseline
    // that cannot be read fails the call: values computed from nothing
    // would be written as if they were right.
    std::optional<TFilaLeida> base;
    {
        QVariantList valores;
        QString sql = QStringLiteral("SELECT Fecha, Hora, Numero, StockArticulo, PrecioMedio");
        int columnas = 5;
        for (const auto& d : dimensiones) {
            if (!d.Lleva)
                continue;
            sql += QStringLiteral(", (SELECT ") + QLatin1String(d.Stock)
                   + QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ? AND Numero <> ? AND ")
                   + QLatin1String(d.Columna) + QStringLiteral(" = ? AND ");
            valores << Inicio.CodigoArticulo << Inicio.NumeroMovimientoActual << d.Valor;
            sql += CondicionAnterior(Inicio.Fecha, hora, valores) + kOrdenInverso + limite1 + QLatin1Char(')');
            ++columnas;
        }
        sql += QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ? AND Numero <> ? AND ");
        valores << Inicio.CodigoArticulo << Inicio.NumeroMovimientoActual;
        sql += CondicionAnterior(Inicio.Fecha, hora, valores) + kOrdenInverso + limite1;
        fw::db::TDbError error;
        ++fSentencias;
        if (!fConexion.ReadRows(
                sql, valores, columnas,
                [&](const QVariant* v) {
                    TFilaLeida f;
                    f.Fecha = dialecto.FromDb(v[0], fw::db::TColumnKind::DateTime).toDateTime().date();
                    f.Hora = dialecto.FromDb(v[1], fw::db::TColumnKind::Time).toTime();
                    f.Numero = static_cast<int>(NumeroReg(v[2]));
                    estado.Stock = NumeroReg(v[3]);
                    estado.PrecioMedio = RedondearDecimales(kDecimalesValores, NumeroReg(v[4]));
                    int columna = 5;
                    for (const auto& d : dimensiones)
                        if (d.Lleva)
                            d.Destino = NumeroReg(v[columna++]);
                    base = f;
                },
                &error))
            return Fallo(error, Motivo);
    }

    const TModoInventario modoInventario =
        (Parametros.ControlNumeroLote || Parametros.ControlVersion || Parametros.ControlUbicaciones)
            ? TModoInventario::Dimensiones
            : (Parametros.ControlAlmacenes ? TModoInventario::Almacen : TModoInventario::Articulo);

    // A number of one aggregate over the article's movements.
    const auto agregado = [&](const QString& Sql, const QVariantList& Valores, double& Valor) {
        Valor = 0;
        fw::db::TDbError error;
        ++fSentencias;
        if (!fConexion.ReadRows(
                Sql, Valores, 1, [&Valor](const QVariant* v) { Valor = NumeroReg(v[0]); }, &error))
            return Fallo(error, Motivo);
        return true;
    };

    // The walk's own level: all of it or nothing of it. A caller whose own
    // level takes back everything on any failure needs none.
    const bool nivelPropio = !Inicio.EnNivelDelLlamador;
    if (nivelPropio && !fConexion.BeginTransaction())
        return Fallo(fConexion.LastError(), Motivo);
    const auto abandonar = [&]() {
        if (nivelPropio)
            fConexion.Rollback();
        return false;
    };

    // The page's changed rows wait here and are written together, before
    // anything reads the table again (an inventory's sums and its previous
    // stock read rows this walk may have rewritten) and at the page's end.
    struct TReescritura {
        int Numero = 0;
        TValoresFila Valores;
    };
    QList<TReescritura> pendientes;
    QHash<int, QString> sentenciasGrupo;
    const auto sentenciaGrupo = [&](int Filas) -> const QString& {
        auto hallada = sentenciasGrupo.find(Filas);
        if (hallada == sentenciasGrupo.end()) {
            const auto columna = [](const QString& Nombre, fw::db::TColumnKind Tipo) {
                fw::db::TColumnInfo c;
                c.Name = Nombre;
                c.Kind = Tipo;
                return c;
            };
            QList<fw::db::TColumnInfo> columnas;
            for (const char* c : kColumnasReescritas)
                columnas.append(columna(QLatin1String(c), fw::db::TColumnKind::Float));
            hallada = sentenciasGrupo.insert(
                Filas, dialecto.UpdateRowsStatement(QStringLiteral("MOVIMTO"),
                                                    columna(QStringLiteral("Numero"), fw::db::TColumnKind::Integer),
                                                    columnas, Filas));
        }
        return hallada.value();
    };
    const auto escribirPendientes = [&]() -> bool {
        qsizetype desde = 0;
        while (desde < pendientes.size()) {
            const qsizetype quedan = pendientes.size() - desde;
            int grupo = 1;
            for (int g : kGruposReescritura)
                if (g <= quedan) {
                    grupo = g;
                    break;
                }
            QString sql = sentenciaGrupo(grupo);
            QVariantList valores;
            if (sql.isEmpty()) {
                // One kept statement a row.
                grupo = 1;
                sql = QStringLiteral("UPDATE MOVIMTO SET Cantidad = ?, Precio = ?, Importe = ?, PrecioMedio = ?, "
                                     "StockArticulo = ?, StockAlmacen = ?, StockVersion = ?, StockUbicacion = ?, "
                                     "StockLote = ? WHERE Numero = ?");
                AgregarValores(valores, pendientes.at(desde).Valores);
                valores << pendientes.at(desde).Numero;
            } else {
                valores.reserve(grupo * 10);
                for (qsizetype i = desde; i < desde + grupo; ++i) {
                    valores << pendientes.at(i).Numero;
                    AgregarValores(valores, pendientes.at(i).Valores);
                }
            }
            ++fSentencias;
            fw::db::TDbError e;
            if (!fConexion.ReadRows(
                    sql, valores, 0, [](const QVariant*) {}, &e))
                return Fallo(e, Motivo);
            desde += grupo;
        }
        pendientes.clear();
        return true;
    };

    // The larger cache from the second page on (a walk of a page, an
    // append's, changes nothing), put back however the walk ends.
    std::optional<fw::db::TCachePaginasAmpliada> cache;

    double previoInventario = 0;
    std::optional<TFilaLeida> ultima = base;
    bool terminado = false;
    while (!terminado) {
        QList<TFilaLeida> pagina;
        QVariantList valores{Inicio.CodigoArticulo};
        QString sql = kColumnasFila + QStringLiteral("WHERE CodigoArticulo = ?");
        if (ultima) {
            // After the last row read. "Fecha >= ?" is the index range's
            // start: without it each page would test the article's rows
            // from its first, and a walk would grow with the square of its
            // length.
            sql += QStringLiteral(
                " AND Fecha >= ? AND (Fecha > ? OR (Fecha = ? AND (Hora > ? OR (Hora = ? AND Numero > ?))))");
            valores << ultima->Fecha << ultima->Fecha << ultima->Fecha << ultima->Hora << ultima->Hora
                    << ultima->Numero;
        }
        sql += kOrdenFilas + dialecto.LimitClause(kFilasPagina);
        fw::db::TDbError error;
        ++fSentencias;
        const bool leida = fConexion.ReadRows(
            sql, valores, 17,
            [&](const QVariant* v) {
                TFilaLeida f;
                f.Numero = static_cast<int>(NumeroReg(v[0]));
                f.Fecha = dialecto.FromDb(v[1], fw::db::TColumnKind::DateTime).toDateTime().date();
                f.Hora = dialecto.FromDb(v[2], fw::db::TColumnKind::Time).toTime();
                if (!f.Hora.isValid())
                    f.Hora = QTime(0, 0);
                f.Tipo = TextoReg(v[3]).trimmed();
                f.Almacen = TextoReg(v[4]);
                f.Lote = TextoReg(v[5]);
                f.Version = TextoReg(v[6]);
                f.Ubicacion = TextoReg(v[7]);
                f.Guardados.Cantidad = NumeroReg(v[8]);
                f.Guardados.Precio = NumeroReg(v[9]);
                f.Guardados.Importe = NumeroReg(v[10]);
                f.Guardados.PrecioMedio = NumeroReg(v[11]);
                f.Guardados.StockArticulo = NumeroReg(v[12]);
                f.Guardados.StockAlmacen = NumeroReg(v[13]);
                f.Guardados.StockLote = NumeroReg(v[14]);
                f.Guardados.StockVersion = NumeroReg(v[15]);
                f.Guardados.StockUbicacion = NumeroReg(v[16]);
                pagina << f;
            },
            &error);
        if (!leida) {
            Fallo(error, Motivo);
            return abandonar();
        }
        if (pagina.size() < kFilasPagina)
            terminado = true;
        else
            if (!cache && CachePaseoKiB() > 0)
                cache.emplace(&fConexion, CachePaseoKiB());
        for (const TFilaLeida& f : std::as_const(pagina)) {
            ++cuenta.Filas;
            TDimensionesFila dims;
            dims.Almacen = dimAlmacen && MismoCodigo(f.Almacen, Inicio.CodigoAlmacen);
            dims.Lote = dimLote && MismoCodigo(f.Lote, Inicio.NumeroLote);
            dims.Version = dimVersion && MismoCodigo(f.Version, Inicio.Version);
            dims.Ubicacion = dimUbicacion && MismoCodigo(f.Ubicacion, Inicio.Ubicacion);
            TValoresFila nuevos;
            if (EsInventario(f.Tipo)) {
                if (!escribirPendientes())
                    return abandonar();
                TInventarioFila inv;
                if (modoInventario == TModoInventario::Almacen) {
                    if (!f.Almacen.isEmpty()) {
                        double anteriores = 0;
                        if (!agregado(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = ? AND "
                                                     "CodigoAlmacen = ? AND Fecha = ? AND Hora = ? AND Numero < ? "
                                                     "AND TipoMovimiento = 'I'"),
                                      {Inicio.CodigoArticulo, f.Almacen, f.Fecha, f.Hora, f.Numero}, anteriores))
                            return abandonar();
                        previoInventario = 0;
                        if (anteriores == 0) {
                            QVariantList v{Inicio.CodigoArticulo, f.Almacen, f.Numero};
                            const QString antes = CondicionAnterior(f.Fecha, f.Hora, v);
                            if (!agregado(QStringLiteral("SELECT StockAlmacen FROM MOVIMTO WHERE CodigoArticulo = ? "
                                                         "AND CodigoAlmacen = ? AND Numero <> ? AND ")
                                              + antes + kOrdenInverso + limite1,
                                          v, previoInventario))
                                return abandonar();
                        }
                    }
                    inv.StockAlmacenPrevio = previoInventario;
                    if (!agregado(QStringLiteral("SELECT SUM(Cantidad) FROM MOVIMTO WHERE CodigoArticulo = ? AND "
                                                 "CodigoAlmacen = ? AND Fecha = ? AND Hora = ? AND Numero <= ? AND "
                                                 "TipoMovimiento = 'I'"),
                                  {Inicio.CodigoArticulo, f.Almacen, f.Fecha, f.Hora, f.Numero},
                                  inv.StockAlmacenContado))
                        return abandonar();
                } else if (modoInventario == TModoInventario::Dimensiones) {
                    const QString contadas =
                        QStringLiteral("SELECT SUM(Cantidad) FROM MOVIMTO WHERE CodigoArticulo = ? AND Fecha = ? AND "
                                       "(Hora < ? OR (Hora = ? AND Numero <= ?)) AND TipoMovimiento = 'I'");
                    const QVariantList v{Inicio.CodigoArticulo, f.Fecha, f.Hora, f.Hora, f.Numero};
                    if (!agregado(contadas, v, inv.StockArticuloContado))
                        return abandonar();
                    const struct {
                        bool Lleva;
                        const char* Columna;
                        const QString& Valor;
                        double& Destino;
                    } sumas[] = {{dims.Almacen, "CodigoAlmacen", f.Almacen, inv.AlmacenContado},
                                 {dims.Lote, "NumeroLote", f.Lote, inv.LoteContado},
                                 {dims.Version, "Version", f.Version, inv.VersionContado},
                                 {dims.Ubicacion, "Ubicacion", f.Ubicacion, inv.UbicacionContado}};
                    for (const auto& s : sumas)
                        if (s.Lleva
                            && !agregado(contadas + QStringLiteral(" AND ") + QLatin1String(s.Columna)
                                             + QStringLiteral(" = ?"),
                                         QVariantList(v) << s.Valor, s.Destino))
                            return abandonar();
                }
                nuevos = AplicarInventario(estado, f.Guardados, dims, modoInventario, inv, fDecimalesImporte);
            } else {
                nuevos = AplicarMovimiento(estado, f.Tipo, f.Guardados, dims, fDecimalesImporte);
            }
            if (!MismosValores(nuevos, f.Guardados)) {
                ++cuenta.Escritas;
                pendientes.append({f.Numero, nuevos});
            }
            if (Inicio.ParadaEnDefectuosas && f.Numero == Inicio.NumeroMovimientoActual
                && f.Tipo == QLatin1String("EDF")) {
                terminado = true;
                break;
            }
        }
        if (!escribirPendientes())
            return abandonar();
        if (!pagina.isEmpty())
            ultima = pagina.last();
    }
    if (nivelPropio && !fConexion.Commit()) {
        Fallo(fConexion.LastError(), Motivo);
        return abandonar();
    }
    cuenta.Sentencias = fSentencias - sentenciasInicio;
    if (Resultado)
        *Resultado = cuenta;
    return true;
}
