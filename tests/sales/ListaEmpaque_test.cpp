// The packing list of a delivery note: the rows proposed for its lines
// (packages of the article's or the agreement's size, containers, the
// earlier rows replaced) and the packing-list listing opened as the user
// opens it, printed into a PDF file read back by pdftotext.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTLPAQ.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace listaEmpaqueTest {

// Header: title, note, VAT rate, packing totals; lines: container, package,
// article, quantity, packages, net and gross weight, container net weight.
const QString kPlantillaEmpaque = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;EMPAQUE\r\n"
    "Camp=10;10;0;NumeroAlbaran\r\nCamp=40;10;0;PorcentajeIVA1\r\nText=70;10;0;envases\r\n"
    "Camp=90;10;0;TotalEnvases\r\nText=110;10;0;cantidad\r\nCamp=130;10;0;TotalCantidad\r\n"
    "[LINEAS]\r\nText=5;0;0;L\r\nCamp=10;0;0;NumeroEnvaseContenedor\r\nCamp=25;0;0;NumeroEnvase\r\n"
    "Camp=40;0;0;CodigoArticulo\r\nCamp=70;0;0;Cantidad\r\nCamp=95;0;0;CantidadEnvases\r\nCamp=120;0;0;PesoNeto\r\n"
    "Camp=145;0;0;PesoBruto\r\nCamp=170;0;0;PesoNetoContenedor\r\n");

class ListaEmpaqueTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        Sql("DELETE FROM IMPRESO");
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('LE1', "
            "'Lista', 'Lista Empaque', 'Grafico', 'A4', ?)",
            {kPlantillaEmpaque});
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        Sql("INSERT INTO ENVASE (Codigo, Descripcion, Peso, Medidas) VALUES ('CAJA', 'Caja', 1, '1x1x1')");
        Sql("INSERT INTO ENVASE (Codigo, Descripcion, Peso, Medidas) VALUES ('PALET', 'Palet', 20, '2x2x2')");
        Sql("UPDATE ARTICULO SET MasaNeta = 0.5, CodigoEnvase = 'CAJA', CantidadPorEnvase = 10");
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio) VALUES (1, ?, 7, "
            "'Cliente 7', 1, 1)",
            {F(2026, 6, 1)});
    }
    void TearDown() override
    {
        CerrarArea({"TfFACTLPAQ"});
        PreseleccionEmpaque() = TPreseleccionEmpaque();
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    void Linea(int Linea, const QString& Articulo, double Cantidad, const QString& Lote = QString())
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, NumeroLote) VALUES (1, ?, ?, ?, ?, 2, ?, 21, ?)",
            {Linea, Articulo, QStringLiteral("Pieza ") + Articulo, Cantidad, Cantidad * 2, Lote});
    }
    // The note's packing rows: line, note line, package, container, quantity.
    QString Filas()
    {
        return Consulta("SELECT Linea, LineaAlbaran, NumeroEnvase, NumeroEnvaseContenedor, Cantidad FROM LPACKING "
                        "WHERE NumeroAlbaran = 1 ORDER BY Linea");
    }
    QStringList Listar(TfFACTLPAQ* Form)
    {
        const QString pdf = carpeta.filePath(QStringLiteral("empaque.pdf"));
        QFile::remove(pdf);
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(pdf))
            return {};
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }

    QTemporaryDir carpeta;
};

TEST_F(ListaEmpaqueTest, LinesAreSplitIntoPackagesAndContainers)
{
    const struct {
        const char* Caso;
        const char* Arreglo; // the articles' packing data
        const char* Respuesta;
        QString Filas;
    } casos[] = {
        // 25 at 10 a package: 10, 10, 5; B 3 in a package of its own.
        {"envases", "", "NO", "1|1|1|0|10\n2|1|2|0|10\n3|1|3|0|5\n4|2|4|0|3"},
        // Without a package size the whole quantity goes in one.
        {"sin tamaño", "CantidadPorEnvase = 0", "NO", "1|1|1|0|25\n2|2|2|0|3"},
        // Two packages a container: packages 1 and 2 in container 1, 3 and
        // 4 in container 2.
        {"contenedores", "CantidadEnvasesContenedor = 2, CodigoEnvaseContenedor = 'PALET'", "NO",
         "1|1|1|1|10\n2|1|2|1|10\n3|1|3|2|5\n4|2|4|2|3"},
    };
    Linea(1, QStringLiteral("A"), 25);
    Linea(2, QStringLiteral("B"), 3);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Sql("UPDATE ARTICULO SET CantidadPorEnvase = 10, CantidadEnvasesContenedor = 0, CodigoEnvaseContenedor = ''");
        if (*caso.Arreglo)
            Sql(QStringLiteral("UPDATE ARTICULO SET ") + QLatin1String(caso.Arreglo));
        Responder({QLatin1String(caso.Respuesta)});
        TMDFacturacion::GenerarListaEmpaque(1);
        // Run again, the note keeps one packing list.
        Responder({QLatin1String(caso.Respuesta)});
        TMDFacturacion::GenerarListaEmpaque(1);
        EXPECT_EQ(Filas(), caso.Filas);
    }
    // The weights were computed again: 28 units of 0.5.
    EXPECT_EQ(Consulta("SELECT PesoNeto FROM ALBARAN WHERE NumeroAlbaran = 1"), "14");
}

TEST_F(ListaEmpaqueTest, LinesOfOneArticleAndBatchGoTogetherWhenAskedAndTheAgreementComesFirst)
{
    Linea(1, QStringLiteral("A"), 4, QStringLiteral("L1"));
    Linea(2, QStringLiteral("A"), 3, QStringLiteral("L1"));
    Linea(3, QStringLiteral("A"), 0);
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CantidadPorEnvase) VALUES (7, 'A', 5)");
    Responder({QStringLiteral("SI")});
    TMDFacturacion::GenerarListaEmpaque(1);
    // 7 of batch L1 under line 1, in packages of the agreement's 5; the
    // line of quantity 0 still gets its row.
    EXPECT_EQ(Filas(), "1|1|1|0|5\n2|1|2|0|2\n3|3|3|0|0");
}

TEST_F(ListaEmpaqueTest, TheListingGroupsOrShowsEachContainerOnce)
{
    Linea(1, QStringLiteral("A"), 15);
    Linea(2, QStringLiteral("B"), 5);
    Sql("UPDATE ARTICULO SET CantidadEnvasesContenedor = 4, CodigoEnvaseContenedor = 'PALET'");
    Responder({QStringLiteral("NO")});
    TMDFacturacion::GenerarListaEmpaque(1);
    // A packing row whose note line is gone is left out.
    Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvase, Cantidad) VALUES (1, 50, 99, 9, 7)");
    // A note without packing rows still prints its header.
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio) VALUES (2, ?, 7, "
        "'Cliente 7', 1, 1)",
        {F(2026, 6, 2)});
    auto* form = Abrir<TfFACTLPAQ>("TfFACTLPAQ", "fFACTLPAQ");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Lista de Empaque");
    EXPECT_EQ(form->PlantillaElegida(), "LE1");
    EXPECT_TRUE(form->AgruparPorLineaAlbaran->isChecked());
    EXPECT_FALSE(form->EnFormatoLineal->isEnabled());
    // Two-digit years are this century's.
    form->DesdeFecha->setText("1/1/26");
    form->HastaFecha->setText("31/12/26");
    // Grouped: the two packages of A in one row (quantities, weights and
    // packages added), B's on its own; container 1's net weight on its
    // first row. The gross weights are each package's with its container.
    EXPECT_EQ(Listar(form), (QStringList{"EMPAQUE", "1 21% envases 3 cantidad 20", "L 1 1 A 15 2 7,5 66 10",
                                         "L 3 B 5 1 2,5 33", "EMPAQUE", "2 envases 0 cantidad 0"}));
    // In blocks: the container's data on its first row, each package's on
    // its own.
    form->AgruparPorLineaAlbaran->click();
    EXPECT_TRUE(form->EnFormatoLineal->isEnabled());
    const QStringList bloques = Listar(form);
    EXPECT_EQ(bloques.mid(0, 5), (QStringList{"EMPAQUE", "1 21% envases 3 cantidad 20", "L 1 1 A 10 1 5 33 10",
                                              "L 2 A 5 1 2,5 33", "L 3 B 5 1 2,5 33"}))
        << Lista(bloques);
}

} // namespace listaEmpaqueTest
