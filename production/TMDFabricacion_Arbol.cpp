// The trees of project orders (or of templates) below given roots, with
// their units as nodes, and the list of the orders below one order.
#include "production/TMDFabricacion.h"

#include "common/services/TfGENEINIC.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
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

} // namespace tmdFabricacionArbol

using namespace tmdFabricacionArbol;

void TMDFabricacion::GetTreeViewOT(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones)
{
    QStringList lista = Lineas(ListaOrdenes);
    fw::db::TDbConnection* c = Conexion();
    if (lista.isEmpty() || !TreeView1 || !c)
        return;
    const bool plantillas = Opciones.contains(QLatin1String("EsPlantilla"));
    const QString sql = plantillas ? QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP WHERE PlantillaPrincipal = ? "
                                                    "ORDER BY CodigoPlantilla")
                                   : QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE OrdenPrincipal = ? "
                                                    "ORDER BY NumeroOrden");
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
        for (size_t i = 0; i < total; ++i) {
            QTreeWidgetItem* nodo = nodos[i];
            profundidad = std::max(profundidad, Profundidad(nodo));
            if (nodo->childCount() > 0)
                continue;
            const QVariant clave = plantillas ? QVariant(nodo->text(0)) : QVariant(nodo->text(0).toInt());
            QStringList hijos;
            fw::db::TDbError error;
            if (!c->ReadRows(
                    sql, {clave}, 1, [&](const QVariant* v) { hijos << v[0].toString(); }, &error))
                AvisarFalloSQL(error);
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
    fw::db::TDbConnection* c = Conexion();
    if (lista.isEmpty() || !TreeView1 || !c)
        return false;
    const bool plantillas = Opciones.contains(QLatin1String("EsPlantilla"));
    const QString columnaClave = plantillas ? QStringLiteral("CodigoPlantilla") : QStringLiteral("NumeroOrden");
    bool agregado = false;
    for (const QString& linea : lista) {
        QTreeWidgetItem* nodo = TfGENEINIC::GetNodoTreeView(TreeView1, linea);
        if (!nodo)
            continue;
        // Earlier unit nodes are replaced; child orders stay.
        while (nodo->childCount() > 0 && EsNodoDeUnidadesOT(nodo->child(0)))
            delete nodo->takeChild(0);
        const QVariant clave = plantillas ? QVariant(linea) : QVariant(linea.toInt());
        for (const TTablaUnidades& t : kUnidades) {
            if (!Opciones.contains(QLatin1String(t.Opcion)))
                continue;
            const QString codigo = QLatin1String(t.Codigo);
            const QString sql = QStringLiteral("SELECT Unidad, ") + codigo + QStringLiteral(", Descripcion FROM ")
                                + QLatin1String(plantillas ? t.TablaPlantilla : t.Tabla) + QStringLiteral(" WHERE ")
                                + columnaClave + QStringLiteral(" = ? ORDER BY Unidad, ") + codigo
                                + QStringLiteral(", Descripcion");
            QStringList textos;
            fw::db::TDbError error;
            if (!c->ReadRows(
                    sql, {clave}, 3,
                    [&](const QVariant* v) {
                        textos << (QLatin1String(t.Prefijo) + v[0].toString() + QStringLiteral(" · ") + v[1].toString()
                                   + QStringLiteral(" · ") + v[2].toString())
                                      .trimmed();
                    },
                    &error))
                AvisarFalloSQL(error);
            for (auto it = textos.crbegin(); it != textos.crend(); ++it) {
                nodo->insertChild(0, new QTreeWidgetItem(QStringList{*it}));
                agregado = true;
            }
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
