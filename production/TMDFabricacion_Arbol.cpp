// The trees of project orders (or of templates) below given roots, with
// their units as nodes, and the list of the orders below one order.
#include "production/TMDFabricacion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

#include <QHash>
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
// the list with the engine's own bookkeeping of long lists.
constexpr int kClavesPorSentencia = 32;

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
    for (qsizetype inicio = 0; inicio < Textos.size(); inicio += kClavesPorSentencia) {
        QVariantList valores;
        for (qsizetype i = inicio; i < inicio + kClavesPorSentencia; ++i)
            valores << ValorClave(Textos.at(std::min(i, Textos.size() - 1)), Plantillas);
        const QString marcas = QStringLiteral("?, ").repeated(valores.size()).chopped(2);
        fw::db::TDbError error;
        if (!c->ReadRows(
                Sql.arg(marcas), valores, Columnas,
                [&](const QVariant* v) {
                    Fila(Plantillas ? v[0].toString().toCaseFolded()
                                    : QString::number(static_cast<long long>(v[0].toDouble())),
                         v);
                },
                &error))
            TMDFabricacion::AvisarFalloSQL(error);
    }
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
    const QString sql = plantillas
                            ? QStringLiteral("SELECT PlantillaPrincipal, CodigoPlantilla FROM ORDENFP "
                                             "WHERE PlantillaPrincipal IN (%1) "
                                             "ORDER BY PlantillaPrincipal, CodigoPlantilla")
                            : QStringLiteral("SELECT OrdenPrincipal, NumeroOrden FROM ORDENF "
                                             "WHERE OrdenPrincipal IN (%1) ORDER BY OrdenPrincipal, NumeroOrden");
    // The children of each key, read for many nodes at once: a pass asks
    // for the leaves it starts with in one go.
    QHash<QString, QStringList> hijosDe;
    const auto leerHijos = [&](const QStringList& Textos) {
        QStringList nuevas;
        for (const QString& t : Textos) {
            const QString clave = ClaveNodo(t, plantillas);
            if (!hijosDe.contains(clave)) {
                hijosDe.insert(clave, {});
                nuevas << t;
            }
        }
        if (!nuevas.isEmpty())
            LeerPorClaves(this, sql, nuevas, plantillas, 2,
                          [&](const QString& Clave, const QVariant* v) { hijosDe[Clave] << v[1].toString(); });
    };
    TreeView1->clear();
    // The nodes in display order; a leaf's children go right after it.
    std::vector<QTreeWidgetItem*> nodos;
    for (const QString& l : lista) {
        auto* raiz = new QTreeWidgetItem(TreeView1, QStringList{l});
        nodos.push_back(raiz);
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
        QStringList hojas;
        for (size_t i = 0; i < total; ++i)
            if (nodos[i]->childCount() == 0)
                hojas << nodos[i]->text(0);
        leerHijos(hojas);
        for (size_t i = 0; i < total; ++i) {
            QTreeWidgetItem* nodo = nodos[i];
            profundidad = std::max(profundidad, Profundidad(nodo));
            if (nodo->childCount() > 0)
                continue;
            // A node added during this pass was not among its leaves: the
            // leaves of the whole tree are read with it.
            if (!hijosDe.contains(ClaveNodo(nodo->text(0), plantillas))) {
                QStringList pendientes;
                for (const QTreeWidgetItem* n : nodos)
                    if (n->childCount() == 0)
                        pendientes << n->text(0);
                leerHijos(pendientes);
            }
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
    if (Opciones.contains(QLatin1String("ConUd")))
        FillTreeViewUd(lista.join(QStringLiteral("\r\n")), TreeView1, Opciones);
}

bool TMDFabricacion::FillTreeViewUd(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones)
{
    const QStringList lista = Lineas(ListaOrdenes);
    if (lista.isEmpty() || !TreeView1 || !Conexion())
        return false;
    const bool plantillas = Opciones.contains(QLatin1String("EsPlantilla"));
    const QString columnaClave = plantillas ? QStringLiteral("CodigoPlantilla") : QStringLiteral("NumeroOrden");
    // The first node of each text, as TfGENEINIC::GetNodoTreeView finds
    // it, looked up once for every line.
    QHash<QString, QTreeWidgetItem*> primeros;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (!EsNodoDeUnidadesOT(*it) && !primeros.contains((*it)->text(0)))
            primeros.insert((*it)->text(0), *it);
    QStringList conNodo;
    for (const QString& linea : lista)
        if (primeros.contains(linea) && !conNodo.contains(linea))
            conNodo << linea;
    // The unit nodes of every order, by kind, in one statement per chunk.
    QHash<QString, QStringList> unidades[std::size(kUnidades)];
    for (size_t k = 0; k < std::size(kUnidades); ++k) {
        const TTablaUnidades& t = kUnidades[k];
        if (!Opciones.contains(QLatin1String(t.Opcion)))
            continue;
        const QString codigo = QLatin1String(t.Codigo);
        LeerPorClaves(this,
                      QStringLiteral("SELECT ") + columnaClave + QStringLiteral(", Unidad, ") + codigo
                          + QStringLiteral(", Descripcion FROM ")
                          + QLatin1String(plantillas ? t.TablaPlantilla : t.Tabla) + QStringLiteral(" WHERE ")
                          + columnaClave + QStringLiteral(" IN (%1) ORDER BY ") + columnaClave
                          + QStringLiteral(", Unidad, ") + codigo + QStringLiteral(", Descripcion"),
                      conNodo, plantillas, 4, [&](const QString& Clave, const QVariant* v) {
                          unidades[k][Clave] << (QLatin1String(t.Prefijo) + v[1].toString() + QStringLiteral(" · ")
                                                 + v[2].toString() + QStringLiteral(" · ") + v[3].toString())
                                                    .trimmed();
                      });
    }
    bool agregado = false;
    for (const QString& linea : lista) {
        QTreeWidgetItem* nodo = primeros.value(linea);
        if (!nodo)
            continue;
        // Earlier unit nodes are replaced; child orders stay.
        while (nodo->childCount() > 0 && EsNodoDeUnidadesOT(nodo->child(0)))
            delete nodo->takeChild(0);
        const QString clave = ClaveNodo(linea, plantillas);
        for (size_t k = 0; k < std::size(kUnidades); ++k) {
            if (!Opciones.contains(QLatin1String(kUnidades[k].Opcion)))
                continue;
            const QStringList textos = unidades[k].value(clave);
            QList<QTreeWidgetItem*> nuevos;
            for (const QString& texto : textos)
                nuevos << new QTreeWidgetItem(QStringList{texto});
            nodo->insertChildren(0, nuevos);
            agregado = agregado || !nuevos.isEmpty();
        }
    }
    return agregado;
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
