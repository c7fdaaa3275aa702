// The stock optimisation of released orders: what is available of a
// sub-assembly is taken before making it, level by level from the top of
// each order's tree, and the operations that make it shrink accordingly.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QMap>
#include <cmath>
#include <vector>

namespace tmdProduccionOptimizar {

// One use of an article in an order's tree. An article used under two parents has two nodes, each
// with its own quantities.
struct TNodo {
    QString Articulo;
    // Position of the parent in the same vector, -1 for the order's own article. Positions are
    // used because pointers would not survive the growth of the vector.
    int Padre = -1;
    int Nivel = 1;
    // Units needed for the whole order, not per unit of the parent.
    double Requerida = 0;
    // Units that need not be made: those taken from what is available of this article plus those
    // spared because an article above it was taken.
    double Cubierta = 0;
    std::vector<int> Hijos;
};

// The order's tree from its component lines, in tree order (each parent
// before its children); a component already above a node is not taken
// again below it.
std::vector<TNodo> ArbolOrden(fw::db::TDbConnection& C, int NumeroOrden)
{
    // An order that is not found, or has no article, gives an empty tree, and the caller then
    // finds no level to work on.
    std::vector<TNodo> arbol;
    QString articulo;
    double cantidad = 0;
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM ORDEN WHERE Numero = ?"), {NumeroOrden}, 2,
               [&](const QVariant* v) {
                   articulo = v[0].toString();
                   cantidad = fw::db::NumeroDeValor(v[1]);
               });
    if (articulo.isEmpty())
        return arbol;
    // The component lines grouped by parent article. An article has one set of lines within the
    // order, however many times it appears in the tree.
    QMultiMap<QString, std::pair<QString, double>> lineas;
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoComponente, Cantidad FROM CORDEN WHERE NumeroOrden = ? "
                              "ORDER BY NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente"),
               {NumeroOrden}, 3, [&](const QVariant* v) {
                   // A component used at several operations of its parent
                   // is made once for all of them: its quantities add up.
                   const QString padre = v[0].toString(), componente = v[1].toString();
                   const double cantidad = fw::db::NumeroDeValor(v[2]);
                   for (auto it = lineas.find(padre); it != lineas.end() && it.key() == padre; ++it)
                       if (it->first == componente) {
                           it->second += cantidad;
                           return;
                       }
                   lineas.insert(padre, {componente, cantidad});
               });
    arbol.push_back({articulo, -1, 1, cantidad, 0, {}});
    // The vector grows while it is walked, so the loop goes by position and reads the size again
    // on each turn. It ends when the last nodes add no children.
    for (size_t i = 0; i < arbol.size(); ++i) {
        // QMultiMap gives the values of a key with the latest inserted first, so they are walked
        // backwards to recover the order of the query.
        const QList<std::pair<QString, double>> hijos = lineas.values(arbol[i].Articulo);
        for (auto h = hijos.crbegin(); h != hijos.crend(); ++h) {
            bool repetido = false;
            // Climbs from the node itself up to the root. An article found on the way would
            // contain itself, and adding it would make the tree grow without end.
            for (int a = int(i); a >= 0 && !repetido; a = arbol[size_t(a)].Padre)
                repetido = arbol[size_t(a)].Articulo == h->first;
            if (repetido)
                continue;
            // The child's position is the size before it is added, so this line must come before
            // the next one.
            arbol[i].Hijos.push_back(int(arbol.size()));
            // The line's quantity is per unit of the parent. For an order of 10 with 2 of A per
            // unit, A needs 20, and a B used 3 times in each A needs 60.
            arbol.push_back({h->first, int(i), arbol[i].Nivel + 1, h->second * arbol[i].Requerida, 0, {}});
        }
    }
    return arbol;
}

} // namespace tmdProduccionOptimizar

using namespace tmdProduccionOptimizar;

// Writes its result straight into the orders' operations and opens no transaction of its own. The
// orders share one account of what is available, so those named first in the list take first.
void TMDProduccion::OptimizarComponentesOF(const QString& ListaOrdenes, const QString& ComposicionDisponible,
                                           bool MostrarMensajeProgreso)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Almacen())
        return;
    const QString regla =
        ComposicionDisponible.isEmpty() ? QStringLiteral("Stock + Pte.Fabricar - Res.Fabricar") : ComposicionDisponible;
    // The orders, read as numbers up to the first that is not one.
    QVariantList ordenes;
    // A zero or an empty entry ends the list as well: "12,15,,20" treats only 12 and 15.
    for (const QString& t : ListaOrdenes.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        if (!ok || n == 0)
            break;
        ordenes << n;
    }
    if (ordenes.isEmpty())
        return;
    // One placeholder for each order, so three orders give "?, ?, ?" and the numbers themselves
    // are bound.
    QString marcas;
    for (qsizetype i = 0; i < ordenes.size(); ++i)
        marcas += i ? QStringLiteral(", ?") : QStringLiteral("?");
    // What is available of each component, once for the whole call.
    QMap<QString, double> disponible;
    // The components are entered with 0 first and their figures asked for after the reading has
    // ended.
    c->ReadRows(QStringLiteral("SELECT DISTINCT CodigoComponente FROM CORDEN WHERE NumeroOrden IN (") + marcas
                    + QStringLiteral(") ORDER BY CodigoComponente"),
                ordenes, 1, [&](const QVariant* v) { disponible.insert(v[0].toString(), 0); });
    for (auto it = disponible.begin(); it != disponible.end(); ++it) {
        if (MostrarMensajeProgreso && ModuloDatos)
            ModuloDatos->MensajeProgreso(QString(), QString(), QStringLiteral("Calculando Disponible..."), it.key());
        // The warehouse is asked once for each component. From here on the map is the running
        // account, lowered as units are taken.
        it.value() = Almacen()->Disponible(it.key(), regla);
    }
    for (const QVariant& o : ordenes) {
        const int orden = o.toInt();
        if (MostrarMensajeProgreso && ModuloDatos)
            ModuloDatos->MensajeProgreso(QString(), QString(), QStringLiteral("Optimizando Componentes de la OF: "),
                                         QString::number(orden));
        std::vector<TNodo> arbol = ArbolOrden(*c, orden);
        int nivelMaximo = 1;
        for (const TNodo& n : arbol)
            nivelMaximo = std::max(nivelMaximo, n.Nivel);
        // Level 1 is the order's own article, which is what has to be made, so the taking starts
        // at level 2. The levels must go downwards, because each node needs the cover passed on by
        // its parent before working out its own need.
        for (int nivel = 2; nivel <= nivelMaximo; ++nivel) {
            for (TNodo& n : arbol) {
                // A component without lines of its own has nothing below it to spare, so it is
                // neither taken nor changed here.
                if (n.Nivel != nivel || n.Hijos.empty())
                    continue;
                // What the parent's cover already spares is not needed again. If A needs 20 and 5
                // are available, 5 are taken. B, at 3 for each A, then has 15 of its 60 covered
                // and needs only 45.
                const double necesita = n.Requerida - n.Cubierta;
                double hay = disponible.value(n.Articulo, 0);
                // A negative or non-finite figure counts as nothing available, since it would
                // otherwise spoil the need and the account.
                if (!std::isfinite(hay) || hay < 0)
                    hay = 0;
                const double toma = std::max(0.0, std::min(necesita, hay));
                n.Cubierta += toma;
                for (int h : n.Hijos) {
                    // Units of the child for each unit of this node, 60 / 20 = 3 in the example. A
                    // required quantity of zero makes the division non-finite, and then nothing is
                    // passed on.
                    double razon = arbol[size_t(h)].Requerida / n.Requerida;
                    if (!std::isfinite(razon))
                        razon = 0;
                    // The whole cover goes down, inherited and taken alike, because neither part
                    // has to be made. A node has a single parent, so it receives this once.
                    arbol[size_t(h)].Cubierta += n.Cubierta * razon;
                }
                // The operations are read into a list first, so the updates do not run inside the
                // open query.
                std::vector<std::pair<int, double>> operaciones;
                c->ReadRows(QStringLiteral("SELECT NumeroSecuencia, Cantidad FROM OORDEN WHERE NumeroOrden = ? AND "
                                           "CodigoComponente = ? ORDER BY NumeroOrden, NumeroSecuencia"),
                            {orden, n.Articulo}, 2, [&](const QVariant* v) {
                                operaciones.emplace_back(v[0].toInt(), fw::db::NumeroDeValor(v[1]));
                            });
                for (const auto& [secuencia, cantidad] : operaciones) {
                    // The quantity left to make stops at zero: 20 with 5 covered leaves 15. The
                    // reserved quantity grows only by what was taken of this article, as the cover
                    // inherited from above did not use any of it. COALESCE is needed because NULL
                    // plus a number stays NULL.
                    const double nueva = cantidad < n.Cubierta ? 0 : cantidad - n.Cubierta;
                    if (!c->Exec(QStringLiteral("UPDATE OORDEN SET Cantidad = ?, CantidadReservada = "
                                                "COALESCE(CantidadReservada, 0) + ? WHERE NumeroOrden = ? AND "
                                                "NumeroSecuencia = ?"),
                                 {nueva, toma, orden, secuencia})
                             .Ok())
                        MensajeAviso(
                            QStringLiteral("¡No ha sido posible grabar el registro de Operaciones de la Orden!"));
                }
                // Lowers the account for the nodes and orders still to come, so the same units are
                // not taken twice. Testing first keeps operator[] from adding an entry.
                if (disponible.contains(n.Articulo))
                    disponible[n.Articulo] -= toma;
            }
        }
    }
}
