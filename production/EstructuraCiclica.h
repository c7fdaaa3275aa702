#pragma once
// A structure that contains itself: the message the launch and the
// routings master give, and whether a sub-assembly put on a route would
// make its route contain itself.
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace produccion {

// "¡La estructura del artículo A (ruta R) se contiene a sí misma!"
QString TextoEstructuraCiclica(const QString& Articulo, const QString& Ruta);

// Whether the route (Articulo, Ruta) is reached from the sub-assembly
// (Componente, RutaComponente) through the sub-assemblies' own routes:
// putting it on that route would close a cycle. Each route below is read
// once, a level a statement; articles and routes compare without regard to
// case, as the database does.
bool CierraCicloEstructura(fw::db::TDbConnection& Conexion, const QString& Articulo, const QString& Ruta,
                           const QString& Componente, const QString& RutaComponente);

} // namespace produccion
