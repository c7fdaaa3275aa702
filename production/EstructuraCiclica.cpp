// A structure that contains itself.
#include "production/EstructuraCiclica.h"

#include "platform/db/DbConnection.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

namespace produccion {

// Detects whether adding a sub-assembly to a route would close a loop, and words the message for
// it. The search goes breadth first from the sub-assembly down through the "Conjunto" lines,
// comparing each route's normalised key with the route sought.
QString TextoEstructuraCiclica(const QString& Articulo, const QString& Ruta)
{
    return QStringLiteral("¡La estructura del artículo ") + Articulo + QStringLiteral(" (ruta ") + Ruta
           + QStringLiteral(") se contiene a sí misma!");
}

namespace {

QString Clave(const QString& Articulo, const QString& Ruta)
{
    // The control character keeps the two parts apart: "AB" with "C" and "A" with "BC" get
    // different keys.
    return Articulo.trimmed().toLower() + QChar(0x1f) + Ruta.trimmed().toLower();
}

} // namespace

bool CierraCicloEstructura(fw::db::TDbConnection& Conexion, const QString& Articulo, const QString& Ruta,
                           const QString& Componente, const QString& RutaComponente)
{
    const QString buscada = Clave(Articulo, Ruta);
    QSet<QString> vistas;
    QList<QPair<QString, QString>> nivel{{Componente, RutaComponente}};
    while (!nivel.isEmpty()) {
        QList<QPair<QString, QString>> nuevas;
        for (const auto& par : nivel) {
            const QString k = Clave(par.first, par.second);
            // Tested before any reading, so a route put directly on itself is found without a
            // statement.
            if (k == buscada)
                return true;
            // Routes already expanded are dropped, which also ends the loop when the data holds a
            // cycle that does not pass through the route sought.
            if (!vistas.contains(k)) {
                vistas.insert(k);
                nuevas << par;
            }
        }
        nivel.clear();
        // The sub-assemblies of a whole level, a few hundred routes a
        // statement.
        constexpr int kRutasSentencia = 400;
        // Each route binds two values, so a statement carries at most 800; 950 new routes take
        // three statements of 400, 400 and 150.
        for (int i = 0; i < nuevas.size(); i += kRutasSentencia) {
            QStringList condiciones;
            QVariantList valores;
            for (int j = i; j < qMin<int>(i + kRutasSentencia, nuevas.size()); ++j) {
                condiciones << QStringLiteral("(CodigoArticulo = ? AND CodigoRuta = ?)");
                valores << nuevas.at(j).first << nuevas.at(j).second;
            }
            Conexion.ReadRows(QStringLiteral("SELECT CodigoComponente, CodigoRutaComponente FROM COMPONEN "
                                             "WHERE Tipo = 'Conjunto' AND (")
                                  + condiciones.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
                              valores, 2, [&](const QVariant* v) {
                                  nivel << qMakePair(v[0].toString().trimmed(), v[1].toString().trimmed());
                              });
        }
    }
    return false;
}

} // namespace produccion
