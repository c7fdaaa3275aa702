// RegeneraMovimientos: the running stock and average cost of an article
// recomputed from a point onward, alone or for a list of articles.
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "platform/dataset/ValoresCampo.h"
#include "platform/db/DbConnection.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace tmdAlmacenRegeneracion {

// A date of a "article|date" line: ISO as the SQL service writes it, or in
// the user's form.
QDate FechaDeLinea(const QString& Texto)
{
    // Each attempt starts again from the trimmed text. Cutting it to 19 characters drops fractions
    // of a second, which the exact format would refuse: "2024-03-05 10:15:00.000" still gives 5
    // March 2024.
    const QString t = Texto.trimmed();
    QDateTime f = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!f.isValid())
        f = QDateTime::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // The user's form is tried last, on the whole text, so an ISO date is settled before any
    // regional reading of it.
    if (!f.isValid())
        fw::dataset::LeerFechaHora(t, f);
    // An invalid date tells the caller that the line sets no starting point; it is not an error.
    return f.isValid() ? f.date() : QDate();
}

// The warehouse, version, lot and location combinations of an article's
// movements since Fecha (every one when empty), inventory rows of quantity 0
// left out, none for an article whose behaviour takes no running values:
// article, warehouse, version, lot, location. False when the query failed.
bool Combinaciones(fw::db::TDbConnection& Conexion, const QString& Articulo, const QDate& Fecha,
                   QList<QStringList>& Lista, fw::db::TDbError* Error = nullptr)
{
    // The inner query reduces the movements to distinct combinations before the join, so an
    // article missing from ARTICULO yields none. The IS NULL test is needed because a null
    // behaviour would fail both comparisons and drop the article. An empty Fecha is bound as 1
    // January 1900, which lets one statement serve with and without a limit.
    return Conexion.ReadRows(
        QStringLiteral("SELECT Lista.CodigoArticulo, Lista.CodigoAlmacen, Lista.Version, Lista.NumeroLote, "
                       "Lista.Ubicacion FROM (SELECT DISTINCT CodigoArticulo, CodigoAlmacen, Version, NumeroLote, "
                       "Ubicacion FROM MOVIMTO M WHERE CodigoArticulo = ? AND Fecha >= ? AND (TipoMovimiento <> "
                       "'I' OR (TipoMovimiento = 'I' AND Cantidad <> 0))) Lista INNER JOIN ARTICULO A ON "
                       "A.Codigo = Lista.CodigoArticulo WHERE (A.Comportamiento <> 'Sin Movimientos' AND "
                       "A.Comportamiento <> 'Sin Stock') OR A.Comportamiento IS NULL ORDER BY "
                       "Lista.CodigoArticulo, Lista.CodigoAlmacen, Lista.Version, Lista.NumeroLote, "
                       "Lista.Ubicacion"),
        {Articulo, Fecha.isValid() ? QVariant(Fecha) : QVariant(QDate(1900, 1, 1))}, 5,
        [&](const QVariant* v) {
            // A null column becomes an empty string, so each list has five entries and callers can
            // index 0 to 4 without checking.
            QStringList c;
            for (int i = 0; i < 5; ++i)
                c << (v[i].isNull() ? QString() : v[i].toString());
            Lista << c;
        },
        Error);
}

} // namespace tmdAlmacenRegeneracion

// A connection of the module's own takes precedence over the active company's. The result can be
// null, which the regeneration methods test before building their engine.
fw::db::TDbConnection* TMDAlmacen::Conexion() const
{
    if (fConexionPropia)
        return fConexionPropia;
    return ConexionEmpresaActiva();
}

int TMDAlmacen::DecimalesImporte()
{
    return TModuloDatos::DecimalesMonedaBase;
}

// Regenerates one combination with an engine of its own: start, read the parameters, regenerate,
// finish. Each step runs only if the one before succeeded, except the finish, which follows any
// successful start.
bool TMDAlmacen::RegeneraMovimientos(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                     const QString& NumeroLote, const QString& Version, const QString& Ubicacion,
                                     const QDate& Fecha, const QTime& Hora, int NumeroMovimientoActual,
                                     const QString& Opciones, QString* MensajeError)
{
    // A redefined routine replaces the whole method. It receives neither Opciones nor
    // MensajeError, so the caller's message keeps its earlier content.
    if (EsRutinaRedefinida(QStringLiteral("RegeneraMovimientos")))
        return MDAlmacenExt().RegeneraMovimientos(CodigoArticulo, CodigoAlmacen, NumeroLote, Version, Ubicacion, Fecha,
                                                  Hora, NumeroMovimientoActual);
    // No article means nothing to do, which counts as success even without a connection.
    if (CodigoArticulo.isEmpty())
        return true;
    QString motivo;
    fw::db::TDbConnection* conexion = Conexion();
    if (!conexion) {
        if (MensajeError)
            *MensajeError = QStringLiteral("¡No hay conexión con la base de datos de la empresa!");
        return false;
    }
    TMovimientosAlmacen motor(*conexion, DecimalesImporte());
    TParametrosAlmacen parametros;
    TInicioRegeneracion inicio{CodigoArticulo, CodigoAlmacen,          NumeroLote, Version, Ubicacion, Fecha,
                               Hora,           NumeroMovimientoActual, false, true};
    bool ok = motor.Iniciar({CodigoArticulo}, motivo);
    if (ok) {
        ok = motor.LeerParametros(parametros, motivo);
        // The option is found anywhere in Opciones. The start's date and time are handed over here
        // so that the last inventory up to today can set them; this has to come after the
        // parameters are read and before Regenerar uses the start.
        if (ok && Opciones.contains(QStringLiteral("DesdeUltimoInventario")))
            ok = motor.InicioUltimoInventario(CodigoArticulo, Hoy().date(), parametros, inicio.Fecha, inicio.Hora,
                                              motivo);
        ok = ok && motor.Regenerar(inicio, parametros, motivo);
        // Terminar stands on the left of && so that it also runs after a failure and is told the
        // outcome. With the operands swapped, a failed regeneration would never be finished.
        ok = motor.Terminar(ok, motivo) && ok;
    }
    fSentencias += motor.Sentencias();
    if (MensajeError)
        *MensajeError = ok ? QString() : motivo;
    return ok;
}

// Regenerates every combination of the articles listed one per line. The returned text is empty in
// all cases, so a caller can't read the outcome from it.
QString TMDAlmacen::RegeneraMovimientos(const QString& Datos, const QString& Opciones)
{
    // The earliest date of each article, the articles in the order of their
    // first line.
    QStringList articulos;
    std::map<QString, QDate> desde;
    for (const QString& linea : Datos.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QStringList partes = linea.split(u'|');
        const QString articulo = partes.value(0).trimmed();
        if (articulo.isEmpty())
            continue;
        const QDate fecha = tmdAlmacenRegeneracion::FechaDeLinea(partes.value(1));
        // The earliest valid date wins: "A|2024-05-10", "B|" and "A|2024-03-01" leave A at 1 March
        // 2024 and B without a date, which means its whole history. A valid date also replaces an
        // invalid one stored earlier.
        auto it = desde.find(articulo);
        if (it == desde.end()) {
            articulos << articulo;
            desde[articulo] = fecha;
        } else if (fecha.isValid() && (!it->second.isValid() || fecha < it->second)) {
            it->second = fecha;
        }
    }
    fw::db::TDbConnection* conexion = Conexion();
    if (!conexion)
        return QString();
    for (const QString& articulo : std::as_const(articulos)) {
        const QDate fecha = desde[articulo];
        QList<QStringList> combinaciones;
        // Counts the query for the combinations; the calls below add their own engine's
        // statements.
        ++fSentencias;
        tmdAlmacenRegeneracion::Combinaciones(*conexion, articulo, fecha, combinaciones);
        // Each combination stands alone: one that fails leaves the others
        // to be done.
        for (const QStringList& c : std::as_const(combinaciones))
            RegeneraMovimientos(c[0], c[1], c[3], c[2], c[4], fecha, QTime(0, 0), 0, Opciones);
    }
    return QString();
}

// Works on the connection it is given, with a single engine, start and finish for all the
// articles. Unlike the regeneration from a text, the first failure stops everything that remains,
// and Motivo says why.
bool TMDAlmacen::RegenerarArticulosCompletos(fw::db::TDbConnection& Conexion, const QStringList& Articulos,
                                             QString& Motivo)
{
    Motivo.clear();
    if (Articulos.isEmpty())
        return true;
    TMovimientosAlmacen motor(Conexion, DecimalesImporte());
    if (!motor.Iniciar(Articulos, Motivo))
        return false;
    TParametrosAlmacen parametros;
    bool ok = motor.LeerParametros(parametros, Motivo);
    for (int i = 0; ok && i < Articulos.size(); ++i) {
        QList<QStringList> combinaciones;
        fw::db::TDbError error;
        ok = tmdAlmacenRegeneracion::Combinaciones(Conexion, Articulos.at(i), QDate(), combinaciones, &error);
        if (!ok)
            Motivo = TMovimientosAlmacen::MotivoError(error);
        // Each combination from the empty date: the whole history.
        for (int k = 0; ok && k < combinaciones.size(); ++k) {
            // The combination holds version before lot, but the start takes lot before version,
            // hence c[3] ahead of c[2].
            const QStringList& c = combinaciones.at(k);
            const TInicioRegeneracion inicio{c[0], c[1], c[3], c[2], c[4], QDate(), QTime(0, 0), 0, false, true};
            ok = motor.Regenerar(inicio, parametros, Motivo);
        }
    }
    ok = motor.Terminar(ok, Motivo) && ok;
    fSentencias += motor.Sentencias();
    return ok;
}
