// Trees of orders and templates, the orders below an order, the detail
// windows, and templates made from an order.
#include "tests/projects/ProyectosFixture.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "tools/TfGENEVDET.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

class ArbolesTest : public ProyectosTest {
protected:
    void TearDown() override
    {
        TfGENEVDET::SetResponder(nullptr);
        ProyectosTest::TearDown();
    }
    // Order 100 with 101 (and 103 under it) and 102.
    void Proyecto()
    {
        Orden(100);
        Orden(102, 100);
        Orden(101, 100);
        Orden(103, 101);
    }
    // Every node as its depth in blanks and its text, in display order.
    static QStringList Nodos(QTreeWidget& Arbol)
    {
        QStringList r;
        for (QTreeWidgetItemIterator it(&Arbol); *it; ++it) {
            int p = 0;
            for (auto* n = (*it)->parent(); n; n = n->parent())
                ++p;
            r << QString(p * 2, u' ') + (*it)->text(0);
        }
        return r;
    }
};

TEST_F(ArbolesTest, OrdenesPorDebajoDeUnaOrden)
{
    Proyecto();
    Orden(200);
    EXPECT_EQ(md->GetOTHijas(100), QStringLiteral("100|101|103|102|"));
    EXPECT_EQ(md->GetOTHijas(200), QStringLiteral("200|"));
    EXPECT_EQ(md->GetOTHijas(0), QString());
}

// Unit nodes come first under their order (commercial, external, internal,
// each by code), then the child orders; building them again replaces them.
TEST_F(ArbolesTest, ArbolConUnidades)
{
    Proyecto();
    UnidadINT(100, QStringLiteral("2"));
    UnidadINT(100, QStringLiteral("10"));
    UnidadEXT(100, QStringLiteral("1"), 1);
    UnidadCOM(100, QStringLiteral("1"), 1, QStringLiteral("K"));
    UnidadCOM(101, QStringLiteral("7"), 1);
    Sql(QStringLiteral("UPDATE UDADCOM SET Descripcion = '' WHERE NumeroOrden = 101"));
    QTreeWidget arbol;
    const QString opciones = QStringLiteral("ConUdComerciales,ConUdExternas,ConUdInternas");
    md->GetTreeViewOT(QStringLiteral("100"), &arbol, opciones);
    const QStringList esperado{QStringLiteral("100"),
                               QStringLiteral("  Ud.Com: 1 · K · Comercial 1"),
                               QStringLiteral("  Ud.Ext: 1 · EXT · Externa 1"),
                               QStringLiteral("  Ud.Int: 10 · INT · Interna 10"),
                               QStringLiteral("  Ud.Int: 2 · INT · Interna 2"),
                               QStringLiteral("  101"),
                               QStringLiteral("    Ud.Com: 7 ·  ·"),
                               QStringLiteral("    103"),
                               QStringLiteral("  102")};
    EXPECT_EQ(Nodos(arbol), esperado);
    EXPECT_TRUE(md->FillTreeViewUd(QStringLiteral("100\r\n101\r\n103\r\n102"), &arbol, opciones));
    EXPECT_EQ(Nodos(arbol), esperado);
    EXPECT_TRUE(TMDFabricacion::EsNodoOTConUnidades(arbol.topLevelItem(0)));
    EXPECT_TRUE(TMDFabricacion::EsNodoDeUnidadesOT(arbol.topLevelItem(0)->child(0)));
    EXPECT_FALSE(TMDFabricacion::EsNodoDeUnidadesOT(arbol.topLevelItem(0)));
    // Only the internal units, the others gone.
    EXPECT_TRUE(md->FillTreeViewUd(QStringLiteral("100"), &arbol, QStringLiteral("ConUdInternas")));
    EXPECT_EQ(arbol.topLevelItem(0)->child(0)->text(0), QStringLiteral("Ud.Int: 10 · INT · Interna 10"));
    EXPECT_EQ(arbol.topLevelItem(0)->childCount(), 4);
    EXPECT_FALSE(md->FillTreeViewUd(QStringLiteral("102"), &arbol, opciones));
    // A unit node takes a new text and another column like any node, and
    // the searches by text find it.
    QTreeWidgetItem* unidad = arbol.topLevelItem(0)->child(0);
    unidad->setText(0, QStringLiteral("Revisada"));
    unidad->setText(1, QStringLiteral("B"));
    EXPECT_EQ(unidad->text(0), QStringLiteral("Revisada"));
    EXPECT_EQ(unidad->text(1), QStringLiteral("B"));
    EXPECT_EQ(TfGENEINIC::GetNodoTreeView(&arbol, QStringLiteral("Revisada")), unidad);
    EXPECT_EQ(arbol.findItems(QStringLiteral("Revisada"), Qt::MatchExactly | Qt::MatchRecursive),
              QList<QTreeWidgetItem*>{unidad});
    const std::unique_ptr<QTreeWidgetItem> copia(unidad->clone());
    EXPECT_EQ(copia->text(0), QStringLiteral("Revisada"));
    EXPECT_EQ(copia->text(1), QStringLiteral("B"));
}

// Two nodes that name one order each get its units; a line given twice
// adds them once.
TEST_F(ArbolesTest, UnidadesDeUnaOrdenEnDosNodos)
{
    Orden(100);
    UnidadINT(100, QStringLiteral("1"));
    UnidadCOM(100, QStringLiteral("2"), 1, QStringLiteral("K"));
    QTreeWidget arbol;
    arbol.addTopLevelItems({new QTreeWidgetItem(QStringList{"100"}), new QTreeWidgetItem(QStringList{"0100"})});
    const QString opciones = QStringLiteral("ConUdComerciales,ConUdInternas");
    EXPECT_TRUE(md->FillTreeViewUd(QStringLiteral("100\r\n0100\r\n100"), &arbol, opciones));
    const QStringList esperado{QStringLiteral("100"),
                               QStringLiteral("  Ud.Com: 2 · K · Comercial 2"),
                               QStringLiteral("  Ud.Int: 1 · INT · Interna 1"),
                               QStringLiteral("0100"),
                               QStringLiteral("  Ud.Com: 2 · K · Comercial 2"),
                               QStringLiteral("  Ud.Int: 1 · INT · Interna 1")};
    EXPECT_EQ(Nodos(arbol), esperado);
    EXPECT_TRUE(md->FillTreeViewUd(QStringLiteral("0100\r\n100"), &arbol, opciones));
    EXPECT_EQ(Nodos(arbol), esperado);
}

// Templates form trees the same way.
TEST_F(ArbolesTest, ArbolDePlantillas)
{
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, PlantillaPrincipal) VALUES ('P', ''), ('P-2', 'P'), "
                       "('P-1', 'P')"));
    Sql(QStringLiteral("INSERT INTO UDADINTP (CodigoPlantilla, Unidad, CodigoOperacion, Descripcion) "
                       "VALUES ('P-1', '1', 'OP', 'Montaje')"));
    QTreeWidget arbol;
    md->GetTreeViewOT(QStringLiteral("P"), &arbol, QStringLiteral("EsPlantilla,ConUdInternas"));
    EXPECT_EQ(Nodos(arbol), (QStringList{"P", "  P-1", "    Ud.Int: 1 · OP · Montaje", "  P-2"}));
}

// Orders naming each other as parents: the question once past depth 20,
// the warning past 100; answering "SI" stops at once.
TEST_F(ArbolesTest, PadresMutuos)
{
    Orden(1, 2);
    Orden(2, 1);
    QTreeWidget arbol;
    Responder({QStringLiteral("NO")});
    md->GetTreeViewOT(QStringLiteral("1"), &arbol, QString());
    EXPECT_EQ(Mostrados(),
              (QStringList{QStringLiteral("C:El árbol de ésta Orden o Plantilla podría tener un "
                                          "desarrollo infinito. ¿Desea abortar la construcción del mismo?"),
                           QStringLiteral("A:¡ El árbol de ésta Orden o Plantilla tiene un desarrollo "
                                          "excesivo !")}));
    EXPECT_EQ(Nodos(arbol).size(), 103);
    Responder({QStringLiteral("SI")});
    md->GetTreeViewOT(QStringLiteral("1"), &arbol, QString());
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(Nodos(arbol).size(), 23);
}

// The detail of an order's purchase lines takes its own units only (order
// 10's lines sort between "UC:1/" and "UC:1/z" in no case).
TEST_F(ArbolesTest, DetalleDePedidosDeUnaOrden)
{
    LineaCompra(1, 1, QStringLiteral("UC:1/A"), QStringLiteral("Pendiente"));
    LineaCompra(1, 2, QStringLiteral("UC:10/A"), QStringLiteral("Pendiente"));
    LineaCompra(2, 1, QStringLiteral("UC:1/B"), QStringLiteral("Terminado"));
    LineaCompra(2, 2, QStringLiteral("UE:1/B"), QStringLiteral("Terminado"));
    QString caption;
    QStringList filas, titulos;
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        for (const auto& c : V.DBGrid1->Columns())
            titulos << c.Title + u'/' + QString::number(c.Width);
        for (V.TablaDetalle->First(); !V.TablaDetalle->Eof(); V.TablaDetalle->Next())
            filas << V.TablaDetalle->FieldByName("NumeroPedido")->AsString() + u'/'
                         + V.TablaDetalle->FieldByName("Linea")->AsString();
        return 0;
    });
    Responder({});
    md->VerDetallePedidos(1, QString(), QStringLiteral("COM"));
    EXPECT_EQ(caption, QStringLiteral("Detalle de Pedidos de la Orden: 1"));
    EXPECT_EQ(filas, (QStringList{"1/1", "2/1"}));
    EXPECT_EQ(titulos.value(0), QStringLiteral("N.Pedido/60"));
    EXPECT_EQ(titulos.value(4), QStringLiteral("Descripción/156"));
    filas.clear();
    titulos.clear();
    md->VerDetallePedidos(1, QStringLiteral("B"), QStringLiteral("EXT"));
    EXPECT_EQ(caption, QStringLiteral("Detalle de Pedidos de la Orden: 1 Unidad: B"));
    EXPECT_EQ(filas, (QStringList{"2/2"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// Work and material reports of an order or of one unit; the unit column
// only for the whole order.
TEST_F(ArbolesTest, DetalleDePartes)
{
    Orden(1);
    Parte(1, 1, QStringLiteral("A"), QStringLiteral("1"));
    Parte(2, 1, QStringLiteral("B"), QStringLiteral("1"));
    Parte(3, 2, QStringLiteral("A"), QStringLiteral("1"));
    Material(1, 1, QStringLiteral("A"), 1, F(2026, 6, 1));
    QString caption;
    QStringList filas, titulos;
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        titulos.clear();
        for (const auto& c : V.DBGrid1->Columns())
            titulos << c.Title;
        for (V.TablaDetalle->First(); !V.TablaDetalle->Eof(); V.TablaDetalle->Next())
            filas << V.TablaDetalle->FieldByName("NumeroParte")->AsString();
        return 0;
    });
    Responder({});
    md->VerDetallePartes(1, QString());
    EXPECT_EQ(caption, QStringLiteral("Detalle de Partes de Trabajo de la Orden: 1"));
    EXPECT_EQ(titulos.value(0), QStringLiteral("Unidad"));
    EXPECT_EQ(filas, (QStringList{"1", "2"}));
    filas.clear();
    md->VerDetallePartes(1, QStringLiteral("B"));
    EXPECT_EQ(caption, QStringLiteral("Detalle de Partes de Trabajo de la Orden: 1 Unidad: B"));
    EXPECT_EQ(titulos.value(0), QStringLiteral("Operario"));
    EXPECT_EQ(filas, (QStringList{"2"}));
    filas.clear();
    md->VerDetallePartesMateriales(1, QStringLiteral("A"), QStringLiteral("COM"));
    EXPECT_EQ(caption, QStringLiteral("Detalle de Partes de Materiales de la Orden: 1 Unidad: A"));
    EXPECT_EQ(titulos, (QStringList{"N.Parte", "Artículo", "Descripción", "Fecha", "Cantidad"}));
    EXPECT_EQ(filas, (QStringList{"1"}));
}

// An order's tree becomes a tree of templates named after the code typed.
TEST_F(ArbolesTest, PlantillasDesdeUnaOrden)
{
    Proyecto();
    UnidadINT(101, QStringLiteral("1"), QStringLiteral("Interna"), 3, 20);
    UnidadCOM(103, QStringLiteral("1"), 2, QStringLiteral("K"), 50);
    UnidadEXT(102, QStringLiteral("1"), 4, 1, 2);
    Responder({QStringLiteral("P")});
    EXPECT_EQ(md->CrearPlantillaDesdeOT(100), QString());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, PlantillaPrincipal, Descripcion FROM ORDENFP "
                                      "ORDER BY CodigoPlantilla")),
              QStringLiteral("P||Orden 100\r\nP-1|P|Orden 101\r\nP-2|P-1|Orden 103\r\nP-3|P|Orden 102"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, Unidad, Tiempo FROM UDADINTP")), "P-1|1|3");
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, CodigoArticulo, Importe FROM UDADCOMP")), "P-2|K|50");
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, PrecioMateriales FROM UDADEXTP")), "P-3|2");
    // A code already used stops it with the database's reason; what was
    // posted before stays.
    Sql(QStringLiteral("DELETE FROM ORDENFP WHERE CodigoPlantilla <> 'Q-2'"));
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla) VALUES ('Q-2')"));
    Sql(QStringLiteral("DELETE FROM UDADINTP"));
    Responder({QStringLiteral("Q")});
    EXPECT_NE(md->CrearPlantillaDesdeOT(100), QString());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP ORDER BY CodigoPlantilla")),
              QStringLiteral("Q\r\nQ-1\r\nQ-2"));
    // A derived code longer than its column stops it with the field's
    // message; the template before it stays.
    Sql(QStringLiteral("DELETE FROM ORDENFP"));
    Responder({QString(39, u'L')});
    EXPECT_EQ(md->CrearPlantillaDesdeOT(100),
              QStringLiteral("¡El valor del campo CodigoPlantilla supera los 40 caracteres!"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP")), QString(39, u'L'));
    // An empty answer does nothing.
    Responder({QString()});
    EXPECT_EQ(md->CrearPlantillaDesdeOT(100), QString());
}

} // namespace
