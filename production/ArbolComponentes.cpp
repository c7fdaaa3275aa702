// The structure walk of the component trees and the cost simulation: the
// routes read a level a statement, the guarded growth and the display order.
#include "production/ArbolComponentes.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "production/EstructuraCiclica.h"

#include <functional>

namespace arbolComponentes {

// Values bound in one statement: well under what the engines bind.
constexpr qsizetype kValoresPorLectura = 256;

const QString kPreguntaDesarrollo = QStringLiteral(
    "El árbol de ésta referencia podría tener un desarrollo infinito. ¿Desea abortar la construcción del mismo?");
const QString kDesarrolloExcesivo = QStringLiteral("¡ El árbol de ésta referencia tiene un desarrollo excesivo !");

// A null becomes an empty string and outer blanks are dropped, so codes from different tables
// compare equal when they are used as keys.
QString TextoLeido(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : Valor.toString().trimmed();
}

// The articles of the list not yet in Leidos, each once, marked read.
QVariantList NoLeidos(const QStringList& Articulos, QSet<QString>& Leidos)
{
    // Case is ignored when comparing, so "Ab1" and "AB1" are asked for once, with the spelling met
    // first. Articles are marked before the query runs; one whose read fails is therefore not
    // asked for again by the same object.
    QVariantList nuevos;
    for (const QString& a : Articulos) {
        const QString clave = a.toLower();
        if (Leidos.contains(clave))
            continue;
        Leidos.insert(clave);
        nuevos << a;
    }
    return nuevos;
}

// Shared empty lists, so that the lookups can return a reference even for a key that has no rows.
const QList<produccion::TLineaComponente> kSinLineas;
const QList<produccion::TOperacionArbol> kSinOperaciones;

} // namespace arbolComponentes

using namespace arbolComponentes;

namespace produccion {

QString TLecturasEstructura::Clave(const QString& Articulo, const QString& Ruta)
{
    // The unit separator between the parts keeps pairs apart that would otherwise join to the same
    // text, such as "ab" with "c" and "a" with "bc". Both the storing and the looking up must go
    // through this function.
    return Articulo.trimmed().toLower() + u'\x1f' + Ruta.trimmed().toLower();
}

void TLecturasEstructura::LeerPorLotes(const QVariantList& Valores, const QString& Sentencia, int Columnas,
                                       const std::function<void(const QVariant*)>& Fila)
{
    // With 600 values this runs three statements, of 256, 256 and 88 values; with none it runs no
    // statement. A failed batch does not stop the ones after it.
    for (qsizetype desde = 0; desde < Valores.size(); desde += kValoresPorLectura) {
        QVariantList lote = Valores.mid(desde, kValoresPorLectura);
        const QString lista = fw::db::ListaValores(lote);
        fw::db::TDbError error;
        // A read that fails is told; what it would have given counts as
        // nothing.
        if (!c.ReadRows(Sentencia.arg(lista), lote, Columnas, Fila, &error))
            MensajeAviso(error.Text);
    }
}

// Fills the map that Componentes() reads, asking only for articles not requested before. All
// routes of an article are loaded together, whichever route the caller is after.
void TLecturasEstructura::LeerComponentes(const QStringList& Articulos)
{
    const QVariantList nuevos = NoLeidos(Articulos, componentesLeidos);
    if (nuevos.isEmpty())
        return;
    LeerPorLotes(nuevos,
                 QStringLiteral("SELECT CodigoArticulo, CodigoRuta, CodigoComponente, CodigoRutaComponente, "
                                "NumeroSecuencia, Cantidad, Tipo, NumeroOperacion FROM COMPONEN WHERE CodigoArticulo "
                                "IN (%1) ORDER BY CodigoArticulo, CodigoRuta, NumeroSecuencia"),
                 8, [&](const QVariant* v) {
                     TLineaComponente l;
                     l.Componente = TextoLeido(v[2]);
                     l.RutaComponente = TextoLeido(v[3]);
                     l.Secuencia = static_cast<int>(fw::db::NumeroDeValor(v[4]));
                     l.Cantidad = fw::db::NumeroDeValor(v[5]);
                     l.Tipo = TextoLeido(v[6]);
                     l.NumeroOperacion = static_cast<int>(fw::db::NumeroDeValor(v[7]));
                     // Rows are appended as they arrive, so the ORDER BY of the statement is what
                     // puts each list in sequence order. An article is never split between
                     // batches, which keeps that order whole.
                     componentes[Clave(TextoLeido(v[0]), TextoLeido(v[1]))] << l;
                 });
}

// Looks only in memory: an article not yet passed to LeerComponentes looks the same as one without
// components. The reference points into the map, so it should not be held across another
// LeerComponentes.
const QList<TLineaComponente>& TLecturasEstructura::Componentes(const QString& Articulo, const QString& Ruta) const
{
    const auto it = componentes.constFind(Clave(Articulo, Ruta));
    return it == componentes.constEnd() ? kSinLineas : it.value();
}

void TLecturasEstructura::LeerOperaciones(const QStringList& Articulos)
{
    const QVariantList nuevos = NoLeidos(Articulos, operacionesLeidas);
    if (nuevos.isEmpty())
        return;
    // Codes are gathered while the operations are read, and their names fetched afterwards in
    // batches, instead of one query per operation. Internal operations take their name from
    // PROCESO, the others from PROVEEDR, where the code is a number.
    QSet<QString> procesos;
    QSet<qlonglong> proveedores;
    LeerPorLotes(nuevos,
                 QStringLiteral("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, CodigoProceso, "
                                "Descripcion FROM OPERCION WHERE CodigoArticulo IN (%1) "
                                "ORDER BY CodigoArticulo, CodigoRuta, NumeroOperacion"),
                 6, [&](const QVariant* v) {
                     TOperacionArbol o;
                     o.Numero = static_cast<int>(fw::db::NumeroDeValor(v[2]));
                     o.Tipo = TextoLeido(v[3]);
                     o.Proceso = TextoLeido(v[4]);
                     o.Descripcion = TextoLeido(v[5]);
                     if (o.Tipo == QLatin1String("Interna"))
                         procesos.insert(o.Proceso);
                     else if (bool ok = false; o.Proceso.toLongLong(&ok), ok)
                         proveedores.insert(o.Proceso.toLongLong());
                     operaciones[Clave(TextoLeido(v[0]), TextoLeido(v[1]))] << o;
                 });
    QHash<QString, QString> nombresProceso, nombresProveedor;
    QVariantList codigos;
    for (const QString& p : procesos)
        codigos << p;
    LeerPorLotes(codigos, QStringLiteral("SELECT Codigo, Descripcion FROM PROCESO WHERE Codigo IN (%1)"), 2,
                 [&](const QVariant* v) { nombresProceso.insert(TextoLeido(v[0]).toLower(), TextoLeido(v[1])); });
    codigos.clear();
    for (qlonglong p : proveedores)
        codigos << p;
    // Supplier names are keyed by the number written back as text, so a code stored as "007" still
    // finds supplier 7.
    LeerPorLotes(
        codigos, QStringLiteral("SELECT Codigo, Nombre FROM PROVEEDR WHERE Codigo IN (%1)"), 2,
        [&](const QVariant* v) { nombresProveedor.insert(QString::number(v[0].toLongLong()), TextoLeido(v[1])); });
    // Goes over the operations of earlier calls too, but the test for an empty name leaves those
    // already named untouched.
    for (QList<TOperacionArbol>& lista : operaciones)
        for (TOperacionArbol& o : lista)
            if (o.NombreProceso.isEmpty())
                o.NombreProceso = o.Tipo == QLatin1String("Interna")
                                      ? nombresProceso.value(o.Proceso.toLower())
                                      : nombresProveedor.value(QString::number(o.Proceso.toLongLong()));
}

const QList<TOperacionArbol>& TLecturasEstructura::Operaciones(const QString& Articulo, const QString& Ruta) const
{
    const auto it = operaciones.constFind(Clave(Articulo, Ruta));
    return it == operaciones.constEnd() ? kSinOperaciones : it.value();
}

// ------------------------------------------------------------ the build

bool TExplosionEstructura::CierraCiclo(int Indice) const
{
    // Climbs from the parent up to the root looking for the same article and route. In A > B > A
    // the second A meets the first one and closes a cycle; the same article under another route
    // does not. Starting at the parent keeps the node from matching itself.
    const QString clave = TLecturasEstructura::Clave(nodos.at(Indice).Articulo, nodos.at(Indice).Ruta);
    for (int p = nodos.at(Indice).Padre; p >= 0; p = nodos.at(p).Padre)
        if (!nodos.at(p).EsOperacion && TLecturasEstructura::Clave(nodos.at(p).Articulo, nodos.at(p).Ruta) == clave)
            return true;
    return false;
}

// Builds the tree level by level, so that each level's components are read together rather than
// node by node. Nodes refer to each other by index in nodos, which stays valid while the list
// grows. An aborted or excessive tree is still put in order and can be shown as far as it got; a
// cyclic one returns early with orden empty.
TFinExplosion TExplosionEstructura::Construir(TLecturasEstructura& Lecturas, const QString& Articulo,
                                              const QString& Ruta, const TOpcionesExplosion& Opciones)
{
    nodos.clear();
    orden.clear();
    TNodoEstructura raiz;
    raiz.Articulo = Articulo.trimmed();
    raiz.Ruta = Ruta.trimmed();
    nodos << raiz;
    TFinExplosion fin = TFinExplosion::Completa;
    bool preguntado = false;
    // The leaves the next pass expands: the root first, then the lines each
    // pass added.
    QList<int> hojas{0};
    while (!hojas.isEmpty()) {
        // Both limits are checked between passes, so a single wide level can take the count well
        // past them before the walk stops.
        if (Cuenta() > kNodosPregunta && !preguntado) {
            preguntado = true;
            QString respuesta;
            MensajeConfirmacion(kPreguntaDesarrollo, QStringLiteral("NO"), respuesta);
            // The question asks whether to abort, so "SI" stops the build and any other answer
            // lets it go on, without asking again, up to kNodosMaximo.
            if (respuesta == QLatin1String("SI")) {
                fin = TFinExplosion::Abortada;
                break;
            }
        }
        if (Cuenta() > kNodosMaximo) {
            MensajeInformacion(kDesarrolloExcesivo);
            fin = TFinExplosion::Excesiva;
            break;
        }
        QList<int> expandir;
        QStringList articulos;
        for (int i : hojas) {
            const TNodoEstructura& n = nodos.at(i);
            // The root is expanded whatever its type. Under SoloConjuntos the other nodes that are
            // not "Conjunto" stay in the tree as leaves.
            if (i > 0 && Opciones.SoloConjuntos && n.Tipo.compare(QLatin1String("Conjunto"), Qt::CaseInsensitive) != 0)
                continue;
            expandir << i;
            articulos << n.Articulo;
        }
        Lecturas.LeerComponentes(articulos);
        if (Opciones.ConOperaciones) {
            // Operations are read just for articles that have component lines on their route,
            // because the loop below passes over the rest before adding operations.
            QStringList conComponentes;
            for (int i : expandir)
                if (!Lecturas.Componentes(nodos.at(i).Articulo, nodos.at(i).Ruta).isEmpty())
                    conComponentes << nodos.at(i).Articulo;
            Lecturas.LeerOperaciones(conComponentes);
        }
        QList<int> nuevas;
        for (int i : expandir) {
            // Copied, not referenced: the appends to nodos below can move its elements in memory.
            const QString articulo = nodos.at(i).Articulo, ruta = nodos.at(i).Ruta;
            const QList<TLineaComponente>& lineas = Lecturas.Componentes(articulo, ruta);
            if (lineas.isEmpty())
                continue;
            // Tested only once the node is known to have lines, since a repeated article without
            // components cannot make the tree grow.
            if (Opciones.RechazarCiclos && CierraCiclo(i)) {
                MensajeAviso(TextoEstructuraCiclica(articulo, ruta));
                return TFinExplosion::Ciclica;
            }
            const int nivel = nodos.at(i).Nivel + 1;
            const double acumulada = nodos.at(i).Acumulada;
            if (Opciones.ConOperaciones)
                for (const TOperacionArbol& o : Lecturas.Operaciones(articulo, ruta)) {
                    TNodoEstructura n;
                    n.Articulo = articulo;
                    n.Ruta = ruta;
                    n.EsOperacion = true;
                    n.Operacion = o;
                    n.Padre = i;
                    n.Nivel = nivel;
                    // An operation multiplies nothing, so it carries the accumulated quantity of
                    // the article it belongs to.
                    n.Acumulada = acumulada;
                    // Taken before the append, the count is the index the new node is about to
                    // get. Operations are added ahead of the components, so they also come first
                    // in the display order.
                    nodos[i].Hijos << Cuenta();
                    nodos << n;
                }
            for (const TLineaComponente& l : lineas) {
                TNodoEstructura n;
                n.Articulo = l.Componente;
                n.Ruta = l.RutaComponente;
                n.Tipo = l.Tipo;
                n.Secuencia = l.Secuencia;
                n.Cantidad = l.Cantidad;
                // Quantities multiply down the branch: a line of 3 under a node accumulated at 2
                // gives 6.
                n.Acumulada = acumulada * l.Cantidad;
                n.Padre = i;
                n.Nivel = nivel;
                nodos[i].Hijos << Cuenta();
                // Component nodes alone enter the next pass; an operation repeats its parent's
                // article and would expand it again.
                nuevas << Cuenta();
                nodos << n;
            }
        }
        hojas = nuevas;
    }
    Ordenar();
    return fin;
}

// Lists each node before its children with a stack instead of recursion, so depth is no concern.
// Children are pushed in reverse so that the first comes off first: if 0 has children 1 and 2, and
// 1 has child 3, the result is 0, 1, 3, 2. It needs the root to be in nodos.
void TExplosionEstructura::Ordenar()
{
    orden.clear();
    orden.reserve(nodos.size());
    QList<int> pila{0};
    while (!pila.isEmpty()) {
        const int i = pila.takeLast();
        orden << i;
        const QList<int>& hijos = nodos.at(i).Hijos;
        for (auto it = hijos.crbegin(); it != hijos.crend(); ++it)
            pila << *it;
    }
}

QString TExplosionEstructura::TextoClave(int Indice) const
{
    const TNodoEstructura& n = nodos.at(Indice);
    // The number is padded to three places so that the texts line up: operation 5 starts as "op:
    // 5". Longer numbers are not cut.
    if (n.EsOperacion)
        return QStringLiteral("op: ") + QString::number(n.Operacion.Numero).rightJustified(3) + QStringLiteral("  (")
               + n.Operacion.Descripcion + QStringLiteral(")  (") + n.Operacion.NombreProceso + u')';
    // The root comes from no component line, so its text has no sequence number.
    if (Indice == 0)
        return n.Articulo + u';' + n.Ruta;
    return n.Articulo + u';' + n.Ruta + u';' + QString::number(n.Secuencia);
}

} // namespace produccion
