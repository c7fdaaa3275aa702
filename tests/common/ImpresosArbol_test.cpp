// The print template of a document type with the printer kept for it on
// this workstation, the program map by number, and tree views found by text
// and printed as text.
#include "common/services/RutinasServicios.h"
#include "common/services/TfGENEINIC.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QPrinter>
#include <QTreeWidget>

namespace {

// Company 1 is opened for the tests that read templates or the program map. The tree tests further
// down are plain TESTs, since they call static functions on a widget alone.
class ImpresosTest : public EmpresaTest {
protected:
    ImpresosTest() : EmpresaTest(1) { }
    void TearDown() override
    {
        // The handlers a test sets capture its local variables by reference, and those are gone by
        // now, so the gate is removed before the base class tears down.
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
};

TEST_F(ImpresosTest, ATemplateWithAPrinterKeptForThisHostNeedsNoPrintDialog)
{
    // Only the test's own templates, not the company's initial ones.
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento) VALUES (?, ?, ?)", {"AV1", "Aviso corto", "Averia"});
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento) VALUES (?, ?, ?)", {"AV2", "Aviso largo", "Averia"});
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento) VALUES (?, ?, ?)",
        {"PL1", "Plan", "Plan Mantenimiento"});
    Sql("INSERT INTO QMIMPRES (CodigoImpreso, IdFromDevice, IdImpresora) VALUES (?, ?, ?)",
        {"AV2", NombreEquipoLocal(), "Laser Taller"});
    // AV1 has a printer only under another host's name, so on this host it must count as having
    // none.
    Sql("INSERT INTO QMIMPRES (CodigoImpreso, IdFromDevice, IdImpresora) VALUES (?, ?, ?)",
        {"AV1", "OTRO' OR '1'='1", "Ajena"});

    // Both are captured by reference: a new value in respuesta changes the next answer without
    // setting the handler again.
    QString ofrecido, respuesta;
    int dialogos = 0;
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& Parametros, const QString& Datos) {
        EXPECT_TRUE(Parametros.contains("Titulo=Seleccione el impreso"));
        ofrecido = Datos;
        return respuesta;
    };
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int) {
        ++dialogos;
        Impresora.setOutputFileName(QString());
        return false;
    };
    respuesta = "AV2 - Aviso largo";
    EXPECT_EQ(TfGENEINIC::SeleccionarImpreso("Averia"), "AV2|Laser Taller");
    // One "code - description" line per template, in code order; PL1 is left out because its type
    // differs.
    EXPECT_EQ(ofrecido, "AV1 - Aviso corto\r\nAV2 - Aviso largo");
    EXPECT_EQ(dialogos, 0);
    // No printer kept for this host: the print dialog, here cancelled.
    respuesta = "AV1 - Aviso corto";
    EXPECT_EQ(TfGENEINIC::SeleccionarImpreso("Averia"), "Cancelar");
    EXPECT_EQ(dialogos, 1);
    respuesta = "";
    EXPECT_EQ(TfGENEINIC::SeleccionarImpreso("Averia"), "Cancelar");
    EXPECT_EQ(TfGENEINIC::SeleccionarImpreso("Averia' OR '1'='1"), "Cancelar");
}

TEST_F(ImpresosTest, TheProgramMapByNumber)
{
    // Each entry is "name=number". Two carry 12 and the first one wins; "abc" is not a number and
    // counts as 0, so asking for 0 finds "Sin numero".
    inic->MapaProgramas = QStringList{"Sin numero=abc", "Consulta SQL=12", "Informe=7", "Otra=12"};
    EXPECT_EQ(inic->GetEntradaRAVAVUMAP(12), "Consulta SQL");
    EXPECT_EQ(inic->GetEntradaRAVAVUMAP(0), "Sin numero");
    EXPECT_EQ(inic->GetEntradaRAVAVUMAP(99), "");
}

TEST(ArbolesComunes, SearchPrefersEqualThenPrefixThenContains)
{
    // The weakest match comes first in tree order: for "PEDIDOS", a search that stopped at the
    // first node containing the text would choose "Gestión de pedidos" instead of the equal node
    // at the end.
    QTreeWidget arbol;
    auto* raiz = new QTreeWidgetItem(&arbol, QStringList{"Almacenes"});
    auto* contiene = new QTreeWidgetItem(raiz, QStringList{"Gestión de pedidos"});
    auto* prefijo = new QTreeWidgetItem(raiz, QStringList{"Pedidos pendientes"});
    auto* igual = new QTreeWidgetItem(&arbol, QStringList{"pedidos"});
    EXPECT_TRUE(TfGENEINIC::BuscarNodoTreeView(&arbol, "PEDIDOS"));
    EXPECT_EQ(arbol.currentItem(), igual);
    EXPECT_TRUE(TfGENEINIC::BuscarNodoTreeView(&arbol, "pedidos pend"));
    EXPECT_EQ(arbol.currentItem(), prefijo);
    EXPECT_TRUE(TfGENEINIC::BuscarNodoTreeView(&arbol, "de ped"));
    EXPECT_EQ(arbol.currentItem(), contiene);
    // A search that finds nothing leaves the current node where it was.
    EXPECT_FALSE(TfGENEINIC::BuscarNodoTreeView(&arbol, "facturas"));
    EXPECT_EQ(arbol.currentItem(), contiene);
}

TEST(ArbolesComunes, ATreePrintedAsTextHasAnEmptyLineBeforeEachRoot)
{
    QTreeWidget arbol;
    auto* uno = new QTreeWidgetItem(&arbol, QStringList{"Uno"});
    new QTreeWidgetItem(uno, QStringList{"Hijo|con barra"});
    new QTreeWidgetItem(&arbol, QStringList{"Dos"});
    // A bar inside a node's text is printed as a comma and a space, a child's dash stands five
    // columns further in than its parent's, and no line break follows the last node.
    EXPECT_EQ(TfGENEINIC::TextoImprimirTreeView(&arbol), "\r\n - Uno\r\n      - Hijo, con barra\r\n\r\n - Dos");
}

} // namespace
