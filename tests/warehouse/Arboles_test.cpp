// Trees of articles, components and orders, and the component structures
// with the materials they need: what a planner sees of a bill of materials.
#include "platform/widgets/MessageService.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"
#include "warehouse/TOutline.h"

#include <QStandardItemModel>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace arbolesTest {

// Component rows are written straight into COMPONEN, so a test can build structures that contain
// themselves. Outlines are then judged by their depth or by their lines.
class ArbolesTest : public ConsultasAlmacenTest {
protected:
    // The component's own routing is written empty. A test that needs another one updates it
    // afterwards, as the self-containing structure does.
    void Componente(const QString& Articulo, const QString& Ruta, int Secuencia, const QString& Componente,
                    double Cantidad, const QString& Tipo, int Operacion = 0)
    {
        Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                           "CodigoRutaComponente, Cantidad, Tipo, NumeroOperacion) VALUES (?, ?, ?, ?, '', ?, ?, ?)"),
            {Articulo, Ruta, Secuencia, Componente, Cantidad, Tipo, Operacion});
    }
    // Items are numbered from 1, and the root is at level 1. An empty outline gives 0.
    static int Profundidad(const TOutline& O)
    {
        int d = 0;
        for (int i = 1; i <= O.ItemsCount(); ++i)
            d = std::max(d, O.Level(i));
        return d;
    }
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }
    // Only messages whose whole text is equal are counted, so the question and the warning of an
    // excessive tree are told apart.
    static int Mostrados(const QString& Texto)
    {
        const auto& m = fw::ui::TMessageService::Instance().Shown;
        return int(
            std::count_if(m.begin(), m.end(), [&](const fw::ui::TMensajeMostrado& x) { return x.Texto == Texto; }));
    }
    // A sub-assembly S (3 per A, operation 20) of two P (operation 5), and a
    // piece B that has components of its own.
    void Estructura()
    {
        // The types decide the expansion: S is a Conjunto and is opened in the normal mode, while
        // B is a Pieza, so its component X appears only when everything is asked for.
        Componente("A", "", 10, "B", 2, "Pieza", 10);
        Componente("A", "", 20, "S", 3, "Conjunto", 20);
        Componente("S", "", 10, "P", 2, "Pieza", 5);
        Componente("B", "", 10, "X", 1, "Pieza");
    }
};

TEST_F(ArbolesTest, ASelfContainingStructureAsksAtDepth20AndStopsAt100)
{
    Componente("A", "R1", 10, "A", 1, "Conjunto");
    // The component must carry the routing R1 as well. With the empty one the second level would
    // look for A without a routing, find no rows, and the structure would end there.
    Sql("UPDATE COMPONEN SET CodigoRutaComponente = 'R1'");
    const QString pregunta = QStringLiteral(
        "El árbol de ésta referencia podría tener un desarrollo infinito. ¿Desea abortar la construcción del mismo?");
    const QString exceso = QStringLiteral("¡El árbol de ésta referencia tiene un desarrollo excesivo!");
    TOutline o;
    // In silent processing the question takes "NO": on to the limit.
    auto& mensajes = fw::ui::TMessageService::Instance();
    // In silent processing the texts gather in MensajeProceso instead of being shown, so it is
    // emptied first and searched afterwards.
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    mensajes.MensajeProceso.clear();
    md->CreaOutlineArticulo("A", "R1", "Normal", o);
    EXPECT_TRUE(mensajes.MensajeProceso.contains(exceso)) << mensajes.MensajeProceso.toStdString();
    // The limits leave a margin of two levels, because the check concerns where the growth stops
    // and not the exact level at which the root or the last component is counted.
    EXPECT_GE(Profundidad(o), 100);
    EXPECT_LE(Profundidad(o), 102);

    // Asked once; "NO" goes on to the limit.
    Responder({"NO"});
    md->CreaOutlineArticulo("A", "R1", "Normal", o);
    EXPECT_EQ(Mostrados(pregunta), 1);
    EXPECT_EQ(Mostrados(exceso), 1);
    EXPECT_GE(Profundidad(o), 100);
    EXPECT_LE(Profundidad(o), 102);
    // Item 1 is the root, so item 2 is the first component. Its text joins component, routing,
    // sequence, quantity and type.
    EXPECT_EQ(o.Text(2), "A;R1;10;1;Conjunto");

    // Answering "SI" keeps what was built up to the question.
    Responder({"SI"});
    md->CreaOutlineArticulo("A", "R1", "Normal", o);
    EXPECT_EQ(Mostrados(pregunta), 1);
    EXPECT_EQ(Mostrados(exceso), 0);
    // The outline still held a tree of some 100 levels from the previous call. A depth of at most
    // 22 therefore also shows that each call starts the outline afresh.
    EXPECT_GE(Profundidad(o), 20);
    EXPECT_LE(Profundidad(o), 22);
}

TEST_F(ArbolesTest, ModesExpandSubAssembliesTheFirstLevelOrEverything)
{
    Estructura();
    TOutline o;
    // Each line is the level, a bar and the text of the item. P stands at level 3 because it hangs
    // from S, and B stays closed.
    md->CreaOutlineArticulo("A", "", "Normal", o);
    EXPECT_EQ(o.Lineas(), (QStringList{"1|A;", "2|B;;10;2;Pieza", "2|S;;20;3;Conjunto", "3|P;;10;2;Pieza"}));
    // The first level alone lists B and S, and not even the sub-assembly is opened.
    md->CreaOutlineArticulo("A", "", "Nivel 1", o);
    EXPECT_EQ(o.Lineas(), (QStringList{"1|A;", "2|B;;10;2;Pieza", "2|S;;20;3;Conjunto"}));
    md->CreaOutlineArticulo("A", "", "Completo", o);
    EXPECT_EQ(o.Lineas(),
              (QStringList{"1|A;", "2|B;;10;2;Pieza", "3|X;;10;1;Pieza", "2|S;;20;3;Conjunto", "3|P;;10;2;Pieza"}));
    // The same outline through a tree view's model.
    std::unique_ptr<QStandardItemModel> modelo(o.Modelo(nullptr));
    // The article is the single top row and its components are the children. Child 1 is S, the
    // second by sequence, and its own first child is P.
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(modelo->item(0)->rowCount(), 2);
    EXPECT_EQ(modelo->item(0)->child(1)->child(0)->text(), "P;;10;2;Pieza");
}

TEST_F(ArbolesTest, OrderTreesFollowMaterialLinesAndHangingOrders)
{
    // Orders 2 and 3 hang from order 1, and order 4 hangs from order 2. Order 1 has 0 as its main
    // order, which means it hangs from none.
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, OrdenPrincipal) VALUES (1, 'P', 0), (2, 'Q', 1), (3, 'R', 1), "
        "(4, 'T', 2)");
    // Within order 1 the lines of article S are what opens the component S of article P. The line
    // of order 2 is there to show that another order's material stays out.
    Sql("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Cantidad) VALUES "
        "(1, 10, 'P', 'K', 1), (1, 20, 'P', 'S', 1), (1, 10, 'S', 'M', 2), (2, 10, 'Q', 'Z', 1)");
    TOutline o;
    md->CreaOutlineArticuloOF(1, o);
    EXPECT_EQ(o.Lineas(), (QStringList{"1|P", "2|K", "2|S", "3|M"}));
    md->CreaOutlineArticuloOF(99, o);
    // An order that does not exist leaves the outline empty, without the lines of order 1 from the
    // call before.
    EXPECT_TRUE(o.IsEmpty());
    md->CreaOutlineOF(1, o);
    // The tree goes down before it goes across: 4 comes right after 2, which it hangs from, and
    // only then comes 3.
    EXPECT_EQ(o.Lineas(), (QStringList{"1|1", "2|2", "3|4", "2|3"}));
    md->CreaOutlineOF(0, o);
    // Order 0 gives a bare root. Order 1 has 0 as its main order and yet is not hung from it.
    EXPECT_EQ(o.Lineas(), (QStringList{"1|0"}));
}

TEST_F(ArbolesTest, ArticleTreeWithVersionsAndRoutingsNeverDoubled)
{
    Articulo("A");
    Articulo("B");
    Sql("UPDATE ARTICULO SET Version = 'V2', OtrasVersiones = 'V1' WHERE Codigo = 'A'");
    // R1 belongs to two versions and so comes in two rows, but it must give a single node. The
    // empty routing is a routing too and gets a node of its own.
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta) VALUES ('A', '', 'R2'), ('A', 'V1', 'R1'), "
        "('A', 'V2', 'R1'), ('A', 'V1', '')");
    QTreeWidget arbol;
    md->GetTreeViewArticulo("A\r\nB\r\n", &arbol, "ConVersiones;ConRutas");
    ASSERT_EQ(arbol.topLevelItemCount(), 2);
    QTreeWidgetItem* a = arbol.topLevelItem(0);
    const auto hijos = [](QTreeWidgetItem* n) {
        QStringList r;
        for (int i = 0; i < n->childCount(); ++i)
            r << n->child(i)->text(0);
        return r;
    };
    // Routings come first and versions after them, each group in order. The checks by child index
    // further down rely on this: 0 is a routing and 3 is the first version.
    const QStringList esperados{"Ruta: ", "Ruta: R1", "Ruta: R2", "Versión: V1", "Versión: V2"};
    EXPECT_EQ(hijos(a), esperados);
    EXPECT_TRUE(hijos(arbol.topLevelItem(1)).isEmpty());
    // A second fill keeps the other children after the new ones.
    a->addChild(new QTreeWidgetItem(QStringList{"Otro"}));
    // The result tells whether the article has anything to hang: true for A, false for B, which
    // has neither versions nor routings.
    EXPECT_TRUE(md->FillTreeViewUd("A", &arbol, "ConVersiones;ConRutas"));
    EXPECT_EQ(hijos(a), esperados + QStringList{"Otro"});
    EXPECT_FALSE(md->FillTreeViewUd("B", &arbol, "ConVersiones;ConRutas"));

    EXPECT_TRUE(TMDAlmacen::EsNodoArticulo(a));
    EXPECT_TRUE(TMDAlmacen::EsNodoArticuloConHijos(a));
    EXPECT_TRUE(TMDAlmacen::EsNodoRuta(a->child(0)));
    EXPECT_TRUE(TMDAlmacen::EsNodoVersion(a->child(3)));
    EXPECT_TRUE(TMDAlmacen::EsNodoDeHijosDeArticulo(a->child(3)));
    EXPECT_FALSE(TMDAlmacen::EsNodoArticulo(a->child(0)));
    // The node tests accept a null node and answer false, so a caller may pass a tree's current
    // item without looking first.
    EXPECT_FALSE(TMDAlmacen::EsNodoArticulo(nullptr));
    EXPECT_FALSE(TMDAlmacen::EsNodoRuta(nullptr));
    EXPECT_FALSE(TMDAlmacen::EsNodoArticuloConHijos(arbol.topLevelItem(1)));

    // 3000 articles are shown; 3001 are refused with a warning.
    QStringList lista;
    // The codes run from X0000 to X3000, which makes 3001. None of them is in ARTICULO, so the
    // limit is tested on the list alone.
    for (int i = 0; i < 3001; ++i)
        lista << QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'));
    Responder({});
    // This fill replaces the former articles, so the node held in a must not be used from here on.
    md->GetTreeViewArticulo(lista.mid(0, 3000).join("\r\n"), &arbol, QString());
    EXPECT_EQ(arbol.topLevelItemCount(), 3000);
    md->GetTreeViewArticulo(lista.join("\r\n"), &arbol, QString());
    // A refused list leaves the tree empty rather than with the 3000 articles of the call before,
    // and it is not cut to the first 3000 either.
    EXPECT_EQ(arbol.topLevelItemCount(), 0);
    EXPECT_EQ(Mostrados("El número de registros es excesivo. Filtre los datos con la preselección por favor."), 1);
}

} // namespace arbolesTest
