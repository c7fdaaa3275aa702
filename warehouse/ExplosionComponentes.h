#pragma once
// The bill-of-materials function of the company database
// (fnTalven_ExplosionComponentes): every component an article is made of,
// level after level, with its quantity per unit of the article. The
// warehouse's automatic assembly records its component movements from it.
#include "platform/db/DbError.h"

#include <QList>
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

using fw::db::TDbConnection;
using fw::db::TDbError;

// One row of an explosion: a component, the route it is made by, its
// quantity per unit of the exploded article (the quantities of the levels
// above multiplied in), and its type ("Conjunto" a sub-assembly, whose own
// components follow it; "Desperdicio" waste; any other a piece).
struct TFilaExplosion {
    QString CodigoArticulo;
    QString CodigoRuta;
    double Cantidad = 0;
    QString Tipo;
    int Nivel = 1; // 1 for the article's own components
};

// The deepest level followed: a structure that contains itself would
// otherwise never end.
constexpr int kProfundidadMaximaExplosion = 100;

// The components of CodigoArticulo by its route CodigoRuta (empty: the
// components listed without route), each sub-assembly followed by its own
// components by its component route, depth first in sequence order. Stops
// at kProfundidadMaximaExplosion levels; a statement that fails answers
// what was read before it, with the reason in *Error when given.
QList<TFilaExplosion> fnTalven_ExplosionComponentes(TDbConnection& Conexion, const QString& CodigoArticulo,
                                                    const QString& CodigoRuta, TDbError* Error = nullptr);

} // namespace fw::funciones
