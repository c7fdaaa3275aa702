// Trees of articles, components and work orders: the bill of materials of
// an article by routing, the components of a production order, an order
// with the orders that hang from it, and a list of articles with their
// versions and routings. The structure trees grow level by level until
// nothing more expands, with a guard against structures that contain
// themselves. Every row is read by a statement of its own: no table is
// left ranged behind.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

#include "common/services/TfGENEINIC.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"

#include <QHash>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>

using namespace consultasAlmacen;

namespace tmdAlmacenArboles {

// Builds two kinds of tree. The structure trees put a root in a TOutline and hand ExpandirOutline
// two functions, one giving an item's children and one saying whether it may expand; each read
// starts from the text of the item being expanded. The article tree lives in a QTreeWidget:
// GetTreeViewArticulo makes the article nodes, then FillTreeViewUd finds them by text and puts
// routing and version nodes under them. Node kinds are told apart by the prefix of that text.
const QString kPreguntaReferencia = QStringLiteral(
    "El árbol de ésta referencia podría tener un desarrollo infinito. ¿Desea abortar la construcción del mismo?");
const QString kPreguntaOrden = QStringLiteral(
    "El árbol de ésta Orden podría tener un desarrollo infinito. ¿Desea abortar la construcción del mismo?");
// FillTreeViewUd writes these prefixes and the EsNodo tests look for them, so both sides must go
// on using the same constants.
const QString kPrefijoRuta = QStringLiteral("Ruta:");
const QString kPrefijoVersion = QStringLiteral("Versión:");

// The level-by-level growth shared by the three structure trees: passes
// over the items present at the start of each pass, each item without
// children given its own, until a pass adds nothing. Past depth 20 the user
// may stop it (asked once, default "NO"); past depth 100 it stops with the
// excess warning. What was built stays.
void ExpandirOutline(TOutline& Outline, const std::function<QStringList(int)>& Hijos,
                     const std::function<bool(int)>& Expandible, bool SoloPrimero, const QString& Pregunta,
                     const QString& Exceso)
{
    // The greatest level met so far, tested between passes. Once a pass has met level 21 the
    // question comes before the next one; after any answer but "SI" the growth goes on unasked
    // until level 101 is met.
    int profundidad = 1;
    bool preguntado = false;
    bool anadido = true;
    while (anadido) {
        anadido = false;
        if (profundidad > 20 && !preguntado) {
            preguntado = true;
            QString respuesta;
            MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                return;
        }
        if (profundidad > 100) {
            MensajeAviso(Exceso);
            return;
        }
        // The count is taken before any child is added, so a pass stays finite even when a
        // structure contains itself.
        const int n = Outline.ItemsCount();
        for (int i = 1; i <= n; ++i) {
            profundidad = std::max(profundidad, Outline.Level(i));
            // Without the first test each pass would hang the same children again. A childless
            // leaf is asked once more in each pass; the lists kept by two of the callers spare
            // those repeated reads.
            if (Outline.HasItems(i) || !Expandible(i))
                continue;
            const QStringList hijos = Hijos(i);
            for (const QString& h : hijos)
                Outline.AddChild(i, h);
            if (!hijos.isEmpty())
                anadido = true;
            // Leaves after the first item that may expand, whether or not it had children. As the
            // root comes first, that gives one level.
            if (SoloPrimero)
                return;
        }
    }
}

// Fields count from 0 and one past the end is empty: in "A10;R1;20;2;Conjunto" field 4 is
// "Conjunto", while a root "A10;R1" has none. The codes themselves must be free of semicolons.
QString Campo(const QString& Texto, int Indice)
{
    return Texto.section(u';', Indice, Indice);
}

} // namespace tmdAlmacenArboles

using namespace tmdAlmacenArboles;

// Gives each child as component, its routing, sequence, quantity and type. The first two are the
// article and routing under which the component's own structure is looked up in turn, so their
// positions must stay.
QStringList TMDAlmacen::ComponentesOutline(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    QString condicion;
    QVariantList valores{CodigoArticulo};
    CampoIgual(QStringLiteral("CodigoRuta"), CodigoRuta, condicion, valores);
    QStringList hijos;
    for (const QVariantList& f :
         Filas(this,
               QStringLiteral("SELECT CodigoComponente, CodigoRutaComponente, NumeroSecuencia, Cantidad, Tipo "
                              "FROM COMPONEN WHERE CodigoArticulo = ?")
                   + condicion + QStringLiteral(" ORDER BY NumeroSecuencia"),
               valores))
        hijos << f.value(0).toString().trimmed() + u';' + f.value(1).toString().trimmed() + u';'
                     + QString::number(static_cast<int>(Numero(f.value(2)))) + u';'
                     + fw::NumeroGeneralRegional(Numero(f.value(3))) + u';' + f.value(4).toString().trimmed();
    return hijos;
}

void TMDAlmacen::CreaOutlineArticulo(const QString& CodigoArticulo, const QString& CodigoRuta, const QString& Modo,
                                     TOutline& Outline1)
{
    // The root goes in before the test, so an empty article still leaves one item in the outline.
    Outline1.Clear();
    Outline1.Add(CodigoArticulo + u';' + CodigoRuta);
    if (CodigoArticulo.isEmpty())
        return;
    // A structure's rows are read once per construction, however many
    // times the structure appears in the tree.
    QHash<QString, QStringList> leidos;
    const auto hijos = [&](int Indice) {
        const QString texto = Outline1.Text(Indice);
        // The routing belongs to the key because an article can have another structure under
        // another routing. Empty lists are kept too, so a leaf met again costs no further read.
        const QString clave = Campo(texto, 0) + u';' + Campo(texto, 1);
        auto it = leidos.find(clave);
        if (it == leidos.end())
            it = leidos.insert(clave, ComponentesOutline(Campo(texto, 0), Campo(texto, 1)));
        return it.value();
    };
    const bool normal = Modo == QLatin1String("Normal");
    const bool nivel1 = Modo == QLatin1String("Nivel 1");
    // The root has no type field and is accepted by its position. Below it, "Normal" opens just
    // the components of type "Conjunto", whatever their case, "Nivel 1" opens none, and any other
    // mode opens them all.
    const auto expandible = [&](int Indice) {
        if (Indice == 1)
            return true;
        if (nivel1)
            return false;
        return !normal || Campo(Outline1.Text(Indice), 4).compare(QLatin1String("Conjunto"), Qt::CaseInsensitive) == 0;
    };
    ExpandirOutline(Outline1, hijos, expandible, nivel1, kPreguntaReferencia,
                    QStringLiteral("¡El árbol de ésta referencia tiene un desarrollo excesivo!"));
}

// An item's text is here the bare article code, and its children come from the order's own
// component rows. An order not found leaves the outline empty. A component listed in two
// operations of the same article appears twice.
void TMDAlmacen::CreaOutlineArticuloOF(int NumeroOrden, TOutline& Outline1)
{
    Outline1.Clear();
    const QList<QVariantList> orden =
        Filas(this, QStringLiteral("SELECT CodigoArticulo FROM ORDEN WHERE Numero = ?"), {NumeroOrden});
    if (orden.isEmpty())
        return;
    Outline1.Add(orden.first().value(0).toString().trimmed());
    QHash<QString, QStringList> leidos;
    const auto hijos = [&](int Indice) {
        const QString articulo = Outline1.Text(Indice);
        auto it = leidos.find(articulo);
        if (it == leidos.end()) {
            QStringList componentes;
            for (const QVariantList& f :
                 Filas(this,
                       QStringLiteral("SELECT CodigoComponente FROM CORDEN WHERE NumeroOrden = ? AND "
                                      "CodigoArticulo = ? ORDER BY NumeroOperacion, CodigoComponente"),
                       {NumeroOrden, articulo}))
                componentes << f.value(0).toString().trimmed();
            it = leidos.insert(articulo, componentes);
        }
        return it.value();
    };
    ExpandirOutline(
        Outline1, hijos, [](int) { return true; }, false, kPreguntaReferencia,
        QStringLiteral("¡ El árbol de ésta referencia tiene un desarrollo excesivo !"));
}

void TMDAlmacen::CreaOutlineOF(int NumeroOrden, TOutline& Outline1)
{
    Outline1.Clear();
    Outline1.Add(QString::number(NumeroOrden));
    // Number 0 stops at the root; the read below would otherwise hang from it the orders whose
    // OrdenPrincipal is 0.
    if (NumeroOrden == 0)
        return;
    const auto hijos = [&](int Indice) {
        QStringList ordenes;
        for (const QVariantList& f :
             Filas(this, QStringLiteral("SELECT Numero FROM ORDEN WHERE OrdenPrincipal = ? ORDER BY Numero"),
                   {Outline1.Text(Indice).toInt()}))
            ordenes << QString::number(static_cast<int>(Numero(f.value(0))));
        return ordenes;
    };
    ExpandirOutline(
        Outline1, hijos, [](int) { return true; }, false, kPreguntaOrden,
        QStringLiteral("¡ El árbol de ésta Orden tiene un desarrollo excesivo !"));
}

// ---- The article tree ----

void TMDAlmacen::GetTreeViewArticulo(const QString& ListaArticulos, QTreeWidget* TreeView1, const QString& Opciones)
{
    if (!TreeView1)
        return;
    TreeView1->clear();
    const QStringList articulos =
        ListaArticulos.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
    if (articulos.isEmpty())
        return;
    // Exactly 3000 articles still pass. A longer list leaves the tree empty, as it has already
    // been cleared.
    if (articulos.size() > 3000) {
        MensajeAviso(
            QStringLiteral("El número de registros es excesivo. Filtre los datos con la preselección por favor."));
        return;
    }
    for (const QString& a : articulos)
        new QTreeWidgetItem(TreeView1, QStringList{a});
    if (Opciones.contains(QLatin1String("ConVersiones")) || Opciones.contains(QLatin1String("ConRutas")))
        FillTreeViewUd(ListaArticulos, TreeView1, Opciones);
}

// Answers whether at least one article received a routing or version node. Articles without a node
// in the tree are passed over.
bool TMDAlmacen::FillTreeViewUd(const QString& ListaArticulos, QTreeWidget* TreeView1, const QString& Opciones)
{
    if (!TreeView1)
        return false;
    bool anadido = false;
    const bool versiones = Opciones.contains(QLatin1String("ConVersiones"));
    const bool rutas = Opciones.contains(QLatin1String("ConRutas"));
    for (const QString& articulo :
         ListaArticulos.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts)) {
        QTreeWidgetItem* nodo = TfGENEINIC::GetNodoTreeView(TreeView1, articulo);
        if (!nodo)
            continue;
        // The version and routing nodes made before go, so that a second
        // fill gives the same children.
        while (nodo->childCount() > 0 && EsNodoDeHijosDeArticulo(nodo->child(0)))
            delete nodo->takeChild(0);
        QStringList nuevos;
        if (rutas) {
            for (const QVariantList& f :
                 Filas(this,
                       QStringLiteral("SELECT DISTINCT COALESCE(CodigoRuta, '') FROM RUTA WHERE CodigoArticulo = ? "
                                      "ORDER BY 1"),
                       {articulo}))
                nuevos << kPrefijoRuta + u' ' + f.value(0).toString().trimmed();
            // DISTINCT compares the stored text, and trimming can make two codes equal afterwards,
            // such as "R1" and " R1".
            nuevos.removeDuplicates();
        }
        if (versiones)
            for (const QString& v :
                 ListaVersiones(articulo).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
                nuevos << kPrefijoVersion + u' ' + v;
        // Inserting from position 0 puts routings first, then versions, then other children. The
        // removal above and EsNodoArticuloConHijos look at the first child, so these nodes must
        // stay in front.
        for (int i = 0; i < nuevos.size(); ++i)
            nodo->insertChild(i, new QTreeWidgetItem(QStringList{nuevos.at(i)}));
        if (!nuevos.isEmpty())
            anadido = true;
    }
    return anadido;
}

bool TMDAlmacen::EsNodoRuta(const QTreeWidgetItem* Nodo)
{
    return Nodo && Nodo->text(0).startsWith(kPrefijoRuta);
}

bool TMDAlmacen::EsNodoVersion(const QTreeWidgetItem* Nodo)
{
    return Nodo && Nodo->text(0).startsWith(kPrefijoVersion);
}

bool TMDAlmacen::EsNodoDeHijosDeArticulo(const QTreeWidgetItem* Nodo)
{
    return EsNodoRuta(Nodo) || EsNodoVersion(Nodo);
}

bool TMDAlmacen::EsNodoArticuloConHijos(const QTreeWidgetItem* Nodo)
{
    return Nodo && Nodo->childCount() > 0 && EsNodoDeHijosDeArticulo(Nodo->child(0));
}

// Whatever is not a routing or version node counts as an article, at any depth.
bool TMDAlmacen::EsNodoArticulo(const QTreeWidgetItem* Nodo)
{
    return Nodo && !EsNodoDeHijosDeArticulo(Nodo);
}
