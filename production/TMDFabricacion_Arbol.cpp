// The trees of project orders (or of templates) below given roots, with
// their units as nodes, and the list of the orders below one order.
#include "production/TMDFabricacion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>
#include <vector>

namespace tmdFabricacionArbol {

// A depth past this asks whether to go on; past the second the building
// stops: a parent named in a loop would grow the tree for ever.
constexpr int kProfundidadPregunta = 20;
constexpr int kProfundidadMaxima = 100;

const QString kPregunta = QStringLiteral("El árbol de ésta Orden o Plantilla podría tener un desarrollo infinito. "
                                         "¿Desea abortar la construcción del mismo?");
const QString kAviso = QStringLiteral("¡ El árbol de ésta Orden o Plantilla tiene un desarrollo excesivo !");

int Profundidad(const QTreeWidgetItem* Nodo)
{
    int p = 0;
    for (const QTreeWidgetItem* n = Nodo->parent(); n; n = n->parent())
        ++p;
    return p;
}

QStringList Lineas(const QString& Lista)
{
    QStringList r;
    for (const QString& l : Lista.split(u'\n')) {
        const QString t = l.endsWith(u'\r') ? l.chopped(1) : l;
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

struct TTablaUnidades {
    const char* Opcion;
    const char* Prefijo;
    const char* Tabla;
    const char* TablaPlantilla;
    const char* Codigo;
};
// In the order they are inserted: each group goes above the ones before.
const TTablaUnidades kUnidades[] = {
    {"ConUdInternas", "Ud.Int: ", "UDADINT", "UDADINTP", "CodigoOperacion"},
    {"ConUdExternas", "Ud.Ext: ", "UDADEXT", "UDADEXTP", "CodigoOperacion"},
    {"ConUdComerciales", "Ud.Com: ", "UDADCOM", "UDADCOMP", "CodigoArticulo"},
};

// Keys of one statement's IN list, always as many (the last repeated), so
// that one prepared statement serves every chunk: binding grows faster than
// the list with the engine's own bookkeeping of long lists. A long list
// (a whole project) goes in chunks of the larger size.
constexpr int kClavesPorSentencia = 32;
constexpr int kClavesPorSentenciaLarga = 256;
// Roots of one reading of a tree: a list of orders far longer than any
// tree's roots still keeps within the engines' limits of bound values.
constexpr int kRaicesPorSentencia = 500;

// The key of a node as the tables compare it: an order's number, or a
// template's code without regard to case.
QString ClaveNodo(const QString& Texto, bool Plantillas)
{
    return Plantillas ? Texto.toCaseFolded() : QString::number(Texto.toInt());
}

QVariant ValorClave(const QString& Texto, bool Plantillas)
{
    return Plantillas ? QVariant(Texto) : QVariant(Texto.toInt());
}

// The rows of Sql ("… IN (%1) …", the key first among its columns) for
// every key, read a chunk of keys at a time and handed to Fila with the
// key as the tables compare it.
void LeerPorClaves(TMDFabricacion* Modulo, const QString& Sql, const QStringList& Textos, bool Plantillas, int Columnas,
                   const std::function<void(const QString& Clave, const QVariant* Fila)>& Fila)
{
    fw::db::TDbConnection* c = Modulo->Conexion();
    if (!c)
        return;
    const qsizetype porSentencia = Textos.size() > kClavesPorSentencia ? kClavesPorSentenciaLarga : kClavesPorSentencia;
    const QString marcas = QStringLiteral("?, ").repeated(porSentencia).chopped(2);
    // Rows come grouped by their key: its text is made once per key.
    QVariant anterior;
    QString clave;
    for (qsizetype inicio = 0; inicio < Textos.size(); inicio += porSentencia) {
        QVariantList valores;
        valores.reserve(porSentencia);
        for (qsizetype i = inicio; i < inicio + porSentencia; ++i)
            valores << ValorClave(Textos.at(std::min(i, Textos.size() - 1)), Plantillas);
        fw::db::TDbError error;
        if (!c->ReadRows(
                Sql.arg(marcas), valores, Columnas,
                [&](const QVariant* v) {
                    if (!anterior.isValid() || v[0] != anterior) {
                        anterior = v[0];
                        clave = Plantillas ? v[0].toString().toCaseFolded()
                                           : QString::number(static_cast<long long>(v[0].toDouble()));
                    }
                    Fila(clave, v);
                },
                &error))
            TMDFabricacion::AvisarFalloSQL(error);
    }
}

// Every parent and child pair below the roots, read in one statement per
// group of roots: the closure of the parent column. UNION (not UNION ALL)
// ends a loop of parents once its pairs repeat, so that the depth limits
// of the building, not the reading, stop such a tree. Each parent's
// children come in key order, under the parent as the tables compare it.
QHash<QString, QStringList> HijosBajo(TMDFabricacion* Modulo, const QStringList& Raices, bool Plantillas)
{
    QHash<QString, QStringList> hijos;
    fw::db::TDbConnection* c = Modulo->Conexion();
    if (!c)
        return hijos;
    const QString sql = Plantillas ? QStringLiteral("WITH RECURSIVE Arbol(Padre, Hijo) AS ("
                                                    "SELECT PlantillaPrincipal, CodigoPlantilla FROM ORDENFP "
                                                    "WHERE PlantillaPrincipal IN (%1) UNION "
                                                    "SELECT P.PlantillaPrincipal, P.CodigoPlantilla FROM ORDENFP P "
                                                    "INNER JOIN Arbol A ON P.PlantillaPrincipal = A.Hijo) "
                                                    "SELECT Padre, Hijo FROM Arbol ORDER BY Padre, Hijo")
                                   : QStringLiteral("WITH RECURSIVE Arbol(Padre, Hijo) AS ("
                                                    "SELECT OrdenPrincipal, NumeroOrden FROM ORDENF "
                                                    "WHERE OrdenPrincipal IN (%1) UNION "
                                                    "SELECT O.OrdenPrincipal, O.NumeroOrden FROM ORDENF O "
                                                    "INNER JOIN Arbol A ON O.OrdenPrincipal = A.Hijo) "
                                                    "SELECT Padre, Hijo FROM Arbol ORDER BY Padre, Hijo");
    QStringList claves;
    QVariantList valores;
    for (const QString& r : Raices) {
        const QString clave = ClaveNodo(r, Plantillas);
        if (!claves.contains(clave)) {
            claves << clave;
            valores << ValorClave(r, Plantillas);
        }
    }
    for (qsizetype inicio = 0; inicio < valores.size(); inicio += kRaicesPorSentencia) {
        const QVariantList grupo = valores.mid(inicio, kRaicesPorSentencia);
        // A parent reached by an earlier group has its children already.
        QHash<QString, QStringList> leidos;
        fw::db::TDbError error;
        if (!c->ReadRows(
                sql.arg(QStringLiteral("?, ").repeated(grupo.size()).chopped(2)), grupo, 2,
                [&](const QVariant* v) {
                    leidos[Plantillas ? v[0].toString().toCaseFolded()
                                      : QString::number(static_cast<long long>(v[0].toDouble()))]
                        << v[1].toString();
                },
                &error)) {
            TMDFabricacion::AvisarFalloSQL(error);
            break;
        }
        for (auto it = leidos.cbegin(); it != leidos.cend(); ++it)
            if (!hijos.contains(it.key()))
                hijos.insert(it.key(), it.value());
    }
    return hijos;
}

// Adds the unit nodes of every line's first node (Primeros: text → node)
// as FillTreeViewUd tells; true when some unit node was added.
bool AgregarUnidades(TMDFabricacion* Modulo, const QStringList& Lista, const QHash<QString, QTreeWidgetItem*>& Primeros,
                     const QString& Opciones)
{
    const bool plantillas = Opciones.contains(QLatin1String("EsPlantilla"));
    const QString columnaClave = plantillas ? QStringLiteral("CodigoPlantilla") : QStringLiteral("NumeroOrden");
    QStringList conNodo;
    QSet<QString> vistos;
    for (const QString& linea : Lista)
        if (Primeros.contains(linea) && !vistos.contains(linea)) {
            vistos.insert(linea);
            conNodo << linea;
        }
    // The unit nodes of every order, by kind, in one statement per chunk.
    // Each row's node is made as it is read, kept under its order's key;
    // the engine joins the node's text (prefix, unit, code, description),
    // so that one text is read a row instead of three, a missing value
    // reading empty as before.
    QHash<QString, QList<QTreeWidgetItem*>> unidades[std::size(kUnidades)];
    for (size_t k = 0; k < std::size(kUnidades); ++k) {
        const TTablaUnidades& t = kUnidades[k];
        if (!Opciones.contains(QLatin1String(t.Opcion)))
            continue;
        const QString codigo = QLatin1String(t.Codigo);
        QString claveActual;
        QList<QTreeWidgetItem*>* nodos = nullptr;
        LeerPorClaves(
            Modulo,
            QStringLiteral("SELECT ") + columnaClave + QStringLiteral(", '") + QLatin1String(t.Prefijo)
                + QStringLiteral("' || COALESCE(Unidad, '') || ' \u00B7 ' || COALESCE(") + codigo
                + QStringLiteral(", '') || ' \u00B7 ' || COALESCE(Descripcion, '') FROM ")
                + QLatin1String(plantillas ? t.TablaPlantilla : t.Tabla) + QStringLiteral(" WHERE ") + columnaClave
                + QStringLiteral(" IN (%1) ORDER BY ") + columnaClave + QStringLiteral(", Unidad, ") + codigo
                + QStringLiteral(", Descripcion"),
            conNodo, plantillas, 2, [&](const QString& Clave, const QVariant* v) {
                if (!nodos || Clave != claveActual) {
                    claveActual = Clave;
                    nodos = &unidades[k][Clave];
                }
                auto* nodo = new QTreeWidgetItem();
                nodo->setText(0, v[1].toString().trimmed());
                *nodos << nodo;
            });
    }
    bool agregado = false;
    // A node named by several lines takes its units once (again would give
    // the same); another node of the same key takes copies of them.
    QSet<const QTreeWidgetItem*> visitados;
    QSet<QString> usados[std::size(kUnidades)];
    for (const QString& linea : Lista) {
        QTreeWidgetItem* nodo = Primeros.value(linea);
        if (!nodo || visitados.contains(nodo))
            continue;
        visitados.insert(nodo);
        // Earlier unit nodes are replaced; child orders stay.
        while (nodo->childCount() > 0 && TMDFabricacion::EsNodoDeUnidadesOT(nodo->child(0)))
            delete nodo->takeChild(0);
        const QString clave = ClaveNodo(linea, plantillas);
        for (size_t k = 0; k < std::size(kUnidades); ++k) {
            const auto it = unidades[k].constFind(clave);
            if (it == unidades[k].constEnd() || it->isEmpty())
                continue;
            if (usados[k].contains(clave)) {
                QList<QTreeWidgetItem*> copias;
                copias.reserve(it->size());
                for (const QTreeWidgetItem* u : *it)
                    copias << u->clone();
                nodo->insertChildren(0, copias);
            } else {
                usados[k].insert(clave);
                nodo->insertChildren(0, *it);
            }
            agregado = true;
        }
    }
    for (size_t k = 0; k < std::size(kUnidades); ++k)
        for (auto it = unidades[k].cbegin(); it != unidades[k].cend(); ++it)
            if (!usados[k].contains(it.key()))
                qDeleteAll(it.value());
    return agregado;
}

} // namespace tmdFabricacionArbol

using namespace tmdFabricacionArbol;

void TMDFabricacion::GetTreeViewOT(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones)
{
    QStringList lista = Lineas(ListaOrdenes);
    fw::db::TDbConnection* c = Conexion();
    if (lista.isEmpty() || !TreeView1 || !c)
        return;
    const bool plantillas = Opciones.contains(QLatin1String("EsPlantilla"));
    // The children of every node the tree can reach, read before it grows.
    const QHash<QString, QStringList> hijosDe = HijosBajo(this, lista, plantillas);
    TreeView1->clear();
    // The nodes in display order; a leaf's children go right after it.
    // The tree grows apart from the view and joins it whole at the end:
    // the view then hears of one insertion, not of every node.
    std::vector<QTreeWidgetItem*> nodos;
    QList<QTreeWidgetItem*> raices;
    for (const QString& l : lista) {
        auto* raiz = new QTreeWidgetItem(QStringList{l});
        nodos.push_back(raiz);
        raices << raiz;
    }
    int profundidad = 1;
    bool preguntado = false;
    bool agregado = true;
    while (agregado) {
        agregado = false;
        if (profundidad > kProfundidadPregunta && !preguntado) {
            QString respuesta;
            MensajeConfirmacion(kPregunta, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                break;
            preguntado = true;
        }
        if (profundidad > kProfundidadMaxima) {
            MensajeAviso(kAviso);
            break;
        }
        const size_t total = nodos.size();
        for (size_t i = 0; i < total; ++i) {
            QTreeWidgetItem* nodo = nodos[i];
            profundidad = std::max(profundidad, Profundidad(nodo));
            if (nodo->childCount() > 0)
                continue;
            const QStringList hijos = hijosDe.value(ClaveNodo(nodo->text(0), plantillas));
            size_t posicion = i + 1;
            for (const QString& h : hijos) {
                auto* hijo = new QTreeWidgetItem(nodo, QStringList{h});
                nodos.insert(nodos.begin() + static_cast<std::ptrdiff_t>(posicion++), hijo);
                lista << h;
                agregado = true;
            }
        }
    }
    // The units as FillTreeViewUd adds them, on the nodes in display order.
    if (Opciones.contains(QLatin1String("ConUd"))) {
        QHash<QString, QTreeWidgetItem*> primeros;
        for (QTreeWidgetItem* n : nodos)
            if (!TMDFabricacion::EsNodoDeUnidadesOT(n) && !primeros.contains(n->text(0)))
                primeros.insert(n->text(0), n);
        AgregarUnidades(this, lista, primeros, Opciones);
    }
    TreeView1->addTopLevelItems(raices);
}

bool TMDFabricacion::FillTreeViewUd(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones)
{
    const QStringList lista = Lineas(ListaOrdenes);
    if (lista.isEmpty() || !TreeView1 || !Conexion())
        return false;
    // The first node of each text, as TfGENEINIC::GetNodoTreeView finds
    // it, looked up once for every line.
    QHash<QString, QTreeWidgetItem*> primeros;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (!EsNodoDeUnidadesOT(*it) && !primeros.contains((*it)->text(0)))
            primeros.insert((*it)->text(0), *it);
    return AgregarUnidades(this, lista, primeros, Opciones);
}

QString TMDFabricacion::GetOTHijas(int NumeroOrden, const QString& /*Opciones*/)
{
    if (NumeroOrden == 0)
        return QString();
    if (!fArbolOculto)
        fArbolOculto = new QTreeWidget();
    GetTreeViewOT(QString::number(NumeroOrden), fArbolOculto, QString());
    QString r;
    for (QTreeWidgetItemIterator it(fArbolOculto); *it; ++it)
        r += (*it)->text(0) + u'|';
    return r;
}

bool TMDFabricacion::EsNodoDeUnidadesOT(const QTreeWidgetItem* Nodo)
{
    return Nodo && Nodo->text(0).startsWith(QLatin1String("Ud."));
}

bool TMDFabricacion::EsNodoOTConUnidades(const QTreeWidgetItem* Nodo)
{
    return Nodo && Nodo->childCount() > 0 && EsNodoDeUnidadesOT(Nodo->child(0));
}
