// The bill-of-materials explosion, read level by level from COMPONEN.
#include "warehouse/ExplosionComponentes.h"

#include "platform/db/DbConnection.h"

#include <QVariant>

namespace fw::funciones {

using namespace fw::db;

namespace explosionComponentes {

// The components of one article and route, with the quantity per unit of
// the article at the top. An empty route matches the rows without one.
bool Explotar(TDbConnection& Conexion, const QString& Articulo, const QString& Ruta, double Factor, int Nivel,
              QList<TFilaExplosion>& Filas, TDbError* Error)
{
    // Reaching the limit is not a failure: the rows down to that level stay and the callers above
    // carry on with their other components.
    if (Nivel > kProfundidadMaximaExplosion)
        return true;
    // The empty route needs its own condition because an equality never matches NULL. It has no
    // placeholder, so the route is bound only in the other case.
    const QString ruta =
        Ruta.isEmpty() ? QStringLiteral("(CodigoRuta = '' OR CodigoRuta IS NULL)") : QStringLiteral("CodigoRuta = ?");
    QVariantList valores{Articulo};
    if (!Ruta.isEmpty())
        valores << Ruta;
    // The level is read whole before any recursion, so no statement of a deeper level starts
    // inside this one's row callback.
    QList<TFilaExplosion> directas;
    TDbError fallo;
    const bool leido = Conexion.ReadRows(
        QStringLiteral("SELECT CodigoComponente, CodigoRutaComponente, Cantidad, Tipo FROM COMPONEN "
                       "WHERE CodigoArticulo = ? AND ")
            + ruta + QStringLiteral(" ORDER BY NumeroSecuencia"),
        valores, 4,
        [&](const QVariant* v) {
            TFilaExplosion f;
            f.CodigoArticulo = v[0].toString();
            f.CodigoRuta = v[1].toString();
            // Factor carries the quantities above: 2 sub-assemblies with 3 screws each give 3 * 2
            // = 6 screws. A null quantity makes everything below it 0.
            f.Cantidad = (v[2].isNull() ? 0.0 : v[2].toDouble()) * Factor;
            f.Tipo = v[3].toString();
            f.Nivel = Nivel;
            directas << f;
        },
        &fallo);
    if (!leido) {
        if (Error)
            *Error = fallo;
        return false;
    }
    // The loop runs over the local list because the recursion appends to Filas, and a reference
    // into that one could be left dangling when it grows.
    for (const TFilaExplosion& f : std::as_const(directas)) {
        Filas << f;
        if (f.Tipo == QLatin1String("Conjunto")
            && !Explotar(Conexion, f.CodigoArticulo, f.CodigoRuta, f.Cantidad, Nivel + 1, Filas, Error))
            return false;
    }
    return true;
}

} // namespace explosionComponentes

QList<TFilaExplosion> fnTalven_ExplosionComponentes(TDbConnection& Conexion, const QString& CodigoArticulo,
                                                    const QString& CodigoRuta, TDbError* Error)
{
    QList<TFilaExplosion> filas;
    // The result is not needed: on a failure filas already holds the rows read before it and Error
    // the reason.
    if (!CodigoArticulo.isEmpty())
        explosionComponentes::Explotar(Conexion, CodigoArticulo, CodigoRuta, 1.0, 1, filas, Error);
    return filas;
}

} // namespace fw::funciones
