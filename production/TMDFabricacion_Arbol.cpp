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
#include <string>
#include <string_view>
#include <vector>

namespace tmdFabricacionArbol {

// A depth past this asks whether to go on; past the second the building
// stops: a parent named in a loop would grow the tree for ever.
constexpr int kProfundidadPregunta = 20;
constexpr int kProfundidadMaxima = 100;

const QString kPregunta = QStringLiteral("El árbol de ésta Orden o Plantilla podría tener un desarrollo infinito. "
                                         "¿Desea abortar la construcción del mismo?");
const QString kAviso = QStringLiteral("¡ El árbol de ésta Orden o Plantilla tiene un desarrollo excesivo !");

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

// A unit node. Its one text is kept as a string of its own and given by
// data() (to text(0), to the view and to the searches alike), so that
// making it fills no list of values per role: a project has thousands of
// unit nodes, and they carry nothing else. Any other value (another column
// or role) is kept by the item as ever.
class TNodoUnidad final : public QTreeWidgetItem {
public:
    explicit TNodoUnidad(QString Texto) : QTreeWidgetItem(UserType), fTexto(std::move(Texto)) { }

    QVariant data(int Columna, int Papel) const override
    {
        if (Columna == 0 && (Papel == Qt::DisplayRole || Papel == Qt::EditRole))
            return fTexto;
        return QTreeWidgetItem::data(Columna, Papel);
    }

    void setData(int Columna, int Papel, const QVariant& Valor) override
    {
        if (Columna != 0 || (Papel != Qt::DisplayRole && Papel != Qt::EditRole)) {
            QTreeWidgetItem::setData(Columna, Papel, Valor);
            return;
        }
        QString texto = Valor.toString();
        if (texto == fTexto)
            return;
        fTexto = std::move(texto);
        emitDataChanged();
    }

    // A copy of the node with its text (and of any children it was given).
    QTreeWidgetItem* clone() const override
    {
        auto* copia = new TNodoUnidad(*this);
        for (int i = 0; i < childCount(); ++i)
            copia->addChild(child(i)->clone());
        return copia;
    }

private:
    TNodoUnidad(const TNodoUnidad& Otro) : QTreeWidgetItem(Otro), fTexto(Otro.fTexto) { }

    QString fTexto;
};

// A value read as it came from the engine, as the text a node shows: a
// missing value reads empty.
void AnadirTextoCrudo(std::string& Destino, const fw::db::TRawValue& V)
{
    using TClase = fw::db::TRawValue::TKind;
    switch (V.Kind) {
    case TClase::Null:
        return;
    case TClase::Text:
        Destino.append(V.Text, V.Bytes);
        return;
    case TClase::Integer:
        Destino.append(QByteArray::number(V.Integer).constData());
        return;
    case TClase::Real:
        Destino.append(QVariant(V.Real).toString().toStdString());
        return;
    case TClase::Other:
        if (V.Value)
            Destino.append(V.Value->toString().toStdString());
        return;
    }
}

// The key of a row as the tables compare it (ClaveNodo of its text).
QString ClaveCruda(const fw::db::TRawValue& V, bool Plantillas)
{
    using TClase = fw::db::TRawValue::TKind;
    if (Plantillas) {
        std::string texto;
        AnadirTextoCrudo(texto, V);
        return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).toCaseFolded();
    }
    switch (V.Kind) {
    case TClase::Integer:
        return QString::number(V.Integer);
    case TClase::Real:
        return QString::number(static_cast<long long>(V.Real));
    case TClase::Text:
        return QString::number(static_cast<long long>(QString::fromUtf8(V.Text, V.Bytes).toDouble()));
    case TClase::Other:
        return QString::number(static_cast<long long>(V.Value ? V.Value->toDouble() : 0));
    case TClase::Null:
        break;
    }
    return QStringLiteral("0");
}

// Whether two values read are the same key: rows come grouped by it, so
// that its text is made once per key, not per row.
struct TClaveCruda {
    fw::db::TRawValue::TKind Clase = fw::db::TRawValue::TKind::Null;
    qlonglong Entero = 0;
    double Real = 0;
    QByteArray Texto;
    QVariant Otro;
    bool Leida = false;

    bool Cambia(const fw::db::TRawValue& V)
    {
        using TClase = fw::db::TRawValue::TKind;
        bool igual = Leida && V.Kind == Clase;
        if (igual) {
            switch (V.Kind) {
            case TClase::Integer:
                igual = V.Integer == Entero;
                break;
            case TClase::Real:
                igual = V.Real == Real;
                break;
            case TClase::Text:
                igual = QByteArrayView(V.Text, V.Bytes) == QByteArrayView(Texto);
                break;
            case TClase::Other:
                igual = V.Value && *V.Value == Otro;
                break;
            case TClase::Null:
                break;
            }
        }
        if (igual)
            return false;
        Leida = true;
        Clase = V.Kind;
        Entero = V.Integer;
        Real = V.Real;
        Texto = V.Kind == TClase::Text ? QByteArray(V.Text, V.Bytes) : QByteArray();
        Otro = V.Kind == TClase::Other && V.Value ? *V.Value : QVariant();
        return true;
    }
};

// The rows of Sql ("… IN (%1) …", the key first among its columns) for
// every key, read a chunk of keys at a time and handed to Fila, values as
// the engine read them, with the key as the tables compare it.
void LeerPorClaves(TMDFabricacion* Modulo, const QString& Sql, const QStringList& Textos, bool Plantillas, int Columnas,
                   const std::function<void(const QString& Clave, const fw::db::TRawValue* Fila)>& Fila)
{
    fw::db::TDbConnection* c = Modulo->Conexion();
    if (!c)
        return;
    const qsizetype porSentencia = Textos.size() > kClavesPorSentencia ? kClavesPorSentenciaLarga : kClavesPorSentencia;
    const QString marcas = QStringLiteral("?, ").repeated(porSentencia).chopped(2);
    TClaveCruda anterior;
    QString clave;
    for (qsizetype inicio = 0; inicio < Textos.size(); inicio += porSentencia) {
        QVariantList valores;
        valores.reserve(porSentencia);
        for (qsizetype i = inicio; i < inicio + porSentencia; ++i)
            valores << ValorClave(Textos.at(std::min(i, Textos.size() - 1)), Plantillas);
        fw::db::TDbError error;
        if (!c->ReadRawRows(
                Sql.arg(marcas), valores, Columnas,
                [&](const fw::db::TRawValue* v) {
                    if (anterior.Cambia(v[0]))
                        clave = ClaveCruda(v[0], Plantillas);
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
    // its text (prefix, unit, code, description, a missing value reading
    // empty) is joined from the bytes the engine read and made a string
    // once. (Joined by the engine instead, each "||" is a string the engine
    // allocates: three times the reading's work on SQLite.)
    QHash<QString, QList<QTreeWidgetItem*>> unidades[std::size(kUnidades)];
    // The separator of the node's parts, " · " in UTF-8.
    static constexpr std::string_view kSeparador = " \xC2\xB7 ";
    std::string texto;
    for (size_t k = 0; k < std::size(kUnidades); ++k) {
        const TTablaUnidades& t = kUnidades[k];
        if (!Opciones.contains(QLatin1String(t.Opcion)))
            continue;
        const QString codigo = QLatin1String(t.Codigo);
        const std::string_view prefijo(t.Prefijo);
        QString claveActual;
        QList<QTreeWidgetItem*>* nodos = nullptr;
        LeerPorClaves(Modulo,
                      QStringLiteral("SELECT ") + columnaClave + QStringLiteral(", Unidad, ") + codigo
                          + QStringLiteral(", Descripcion FROM ")
                          + QLatin1String(plantillas ? t.TablaPlantilla : t.Tabla) + QStringLiteral(" WHERE ")
                          + columnaClave + QStringLiteral(" IN (%1) ORDER BY ") + columnaClave
                          + QStringLiteral(", Unidad, ") + codigo + QStringLiteral(", Descripcion"),
                      conNodo, plantillas, 4, [&](const QString& Clave, const fw::db::TRawValue* v) {
                          if (!nodos || Clave != claveActual) {
                              claveActual = Clave;
                              nodos = &unidades[k][Clave];
                          }
                          texto.assign(prefijo);
                          AnadirTextoCrudo(texto, v[1]);
                          texto.append(kSeparador);
                          AnadirTextoCrudo(texto, v[2]);
                          texto.append(kSeparador);
                          AnadirTextoCrudo(texto, v[3]);
                          *nodos << new TNodoUnidad(
                              QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).trimmed());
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
    // Each node keeps beside it its key and its depth, made once.
    struct TNodoArbol {
        QTreeWidgetItem* Nodo;
        QString Clave;
        int Profundidad;
    };
    std::vector<TNodoArbol> nodos;
    QList<QTreeWidgetItem*> raices;
    for (const QString& l : lista) {
        auto* raiz = new QTreeWidgetItem(QStringList{l});
        nodos.push_back({raiz, ClaveNodo(l, plantillas), 0});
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
            QTreeWidgetItem* nodo = nodos[i].Nodo;
            const int p = nodos[i].Profundidad;
            profundidad = std::max(profundidad, p);
            if (nodo->childCount() > 0)
                continue;
            const auto hijos = hijosDe.constFind(nodos[i].Clave);
            if (hijos == hijosDe.constEnd())
                continue;
            size_t posicion = i + 1;
            for (const QString& h : *hijos) {
                auto* hijo = new QTreeWidgetItem(nodo, QStringList{h});
                nodos.insert(nodos.begin() + static_cast<std::ptrdiff_t>(posicion++),
                             TNodoArbol{hijo, ClaveNodo(h, plantillas), p + 1});
                lista << h;
                agregado = true;
            }
        }
    }
    // The units as FillTreeViewUd adds them, on the nodes in display order.
    if (Opciones.contains(QLatin1String("ConUd"))) {
        QHash<QString, QTreeWidgetItem*> primeros;
        for (const TNodoArbol& n : nodos)
            if (!TMDFabricacion::EsNodoDeUnidadesOT(n.Nodo) && !primeros.contains(n.Nodo->text(0)))
                primeros.insert(n.Nodo->text(0), n.Nodo);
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
