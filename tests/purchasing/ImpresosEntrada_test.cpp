// The receipt printout (valued lines, the direct print a receipt window asks
// for) and the receipt labels (copies by quantity, the saved list of ranges,
// DataMatrix pictures that a scanner reads back, the sale price).
#include "printing/TfVAZEROVE.h"
#include "purchasing/TfCCOMLDRE.h"
#include "purchasing/TfCCOMLETI.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>

namespace {

// Seeds receipt 500 of supplier 7 with three lines, drives the receipt listing and the label
// window over it, and reads the resulting PDF back as text or as pictures. Each test stores its
// own template first, since the inherited SetUp leaves IMPRESO empty, and the expected strings are
// that template's fields in printed order. Printing goes through the inherited Listar, except for
// the direct print, which is steered by a global preset and switch plus static hooks. Those, and
// the saved list of ranges, live outside the windows and have to be emptied again.
class ImpresosEntradaTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        // A skip in the inherited SetUp returns from that method alone, so the state is asked
        // again before rows are written.
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, NumeroAlbaran) VALUES "
            "(500, ?, 7, 1, 1, 'ALB-1')",
            {F(2026, 6, 10)});
        // The figures give round net prices: 24 / 12 = 2 for A and 10 / 2.5 = 4 for B. C has no
        // amount, so its net price is 0, but it has a second quantity, 4, for the unit mode of the
        // labels.
        Linea(1, QStringLiteral("A"), 12, 0, 24);
        Linea(2, QStringLiteral("B"), 2.5, 0, 10);
        Linea(3, QStringLiteral("C"), 100, 4, 0);
        // B gets its alternative code from the article row, A from the supplier's row in PROVARTI;
        // having one of each lets the label test tell the two sources apart.
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoAlternativo, CodigoGama) VALUES ('B', 'Bulón', "
            "'ALT-B', 'GC-9')");
        Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, CodigoAlternativo) VALUES (7, 'A', 'PRV-A')");
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 2, 7.5)");
    }
    void Linea(int Linea, const QString& Articulo, double Cantidad, double Cantidad2, double Importe)
    {
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Cantidad2, Importe, "
            "CodigoProveedor, NumeroFactura) VALUES (500, ?, ?, ?, ?, ?, ?, 7, ?)",
            {Linea, Articulo, QStringLiteral("Pieza ") + Articulo, Cantidad, Cantidad2, Importe, QString(60, u'F')});
    }
    // Takes the page count from the "Pages:" line of pdfinfo, whose label is six characters long,
    // hence mid(6). Without such a line, as when the tool cannot start, it gives 0.
    static int Paginas(const QString& Ruta)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {Ruta});
        p.waitForFinished(60000);
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (l.startsWith(QLatin1String("Pages:")))
                return l.mid(6).trimmed().toInt();
        return 0;
    }
};

TEST_F(ImpresosEntradaTest, AReceiptPrintsDirectlyWithoutPreviewAndTheWindowGoes)
{
    Plantilla(QStringLiteral("REG"), QStringLiteral("Registro Entrada"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;NumeroRegistro\r\nCamp=40;10;0;NombreProveedor\r\n[LINEAS]\r\n"
                             "Camp=10;0;0;Linea\r\nCamp=20;0;0;PrecioNeto\r\nCamp=35;0;40;Descripcion\r\n"
                             "Camp=80;0;0;NumeroFactura\r\n"));
    Paracom(QStringLiteral("CfgDescripcionEntrada = ?"), {QStringLiteral("Descripcion+GamaControl")});
    // The receipt window's preset and switch. A direct print asks for no
    // printer: it goes to the default one, here a PDF file.
    int dialogos = 0, previas = 0;
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter&, int) {
        ++dialogos;
        return false;
    };
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(Pdf());
    };
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    // Receipt, date and supplier limits all single out receipt 500. Preset and switch have to be
    // in place before the window is created, because nothing here touches its controls or its
    // button.
    SeleccionInicialRegistros() = {500, 500, QDate(2026, 6, 10), QDate(2026, 6, 10), 7, 7};
    ImpresionDirecta() = true;
    QWidget* form = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfCCOMLDRE"), form, QStringLiteral("fCCOMLDRE"), QStringLiteral("Create"));
    Procesar();
    // The handlers refer to this test's object and locals, while the static hooks outlive both, so
    // they are detached before leaving.
    TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
    TfVAZEROVE::DestinoSinDialogo() = nullptr;
    EXPECT_EQ(previas, 0);
    // Switch and preset are spent by the one printing; left standing, they would still apply to
    // the listing opened from the menu below.
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_EQ(area->subWindowList().size(), 0);
    EXPECT_EQ(SeleccionInicialRegistros().DesdeNumeroRegistro, 0);
    bool correcto = false;
    const QStringList lineas = Lineas(TextoPdf(Pdf(), &correcto));
    EXPECT_TRUE(correcto);
    // Net prices of valued lines; the receipt's invoice number whole; the
    // description's continued line holds its text alone.
    EXPECT_EQ(lineas,
              (QStringList{"500 Proveedor 7", "1 2 Pieza A " + QString(60, u'F'), "2 4 Pieza B " + QString(60, u'F'),
                           "Gama Control: GC-9", "3 0 Pieza C " + QString(60, u'F')}))
        << Lista(lineas);
    EXPECT_EQ(dialogos, 0);

    // From the menu, unvalued: no net prices.
    auto* menu = Abrir<TfCCOMLDRE>("TfCCOMLDRE", "fCCOMLDRE");
    ASSERT_TRUE(menu);
    menu->DesdeFecha->setText("01/01/2026");
    menu->ListarRegistrosEntradaValorados->setChecked(false);
    const QString texto = Listar(menu);
    EXPECT_TRUE(texto.contains("Pieza A")) << texto.toStdString();
    EXPECT_TRUE(Lineas(texto).contains("1 0 Pieza A " + QString(60, u'F'))) << texto.toStdString();
}

TEST_F(ImpresosEntradaTest, AnUnvaluedReceiptHidesItsPricesAndCopiesMayComeFromTheSupplier)
{
    Plantilla(QStringLiteral("REG"), QStringLiteral("Registro Entrada"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Text=10;10;0;Copias\r\nCamp=30;10;0;NumeroCopias\r\n[LINEAS]\r\n"
                             "Text=10;0;0;L\r\nCamp=20;0;0;Linea\r\nCamp=40;0;0;Precio\r\nCamp=60;0;0;Dto1\r\n"
                             "Camp=80;0;0;Importe\r\nCamp=100;0;0;PrecioNeto\r\n"));
    Sql("UPDATE LENTRADA SET Precio = 2.5, Dto1 = 20 WHERE NumeroRegistro = 500 AND Linea = 1");
    Sql("UPDATE PROVEEDR SET NumeroCopias = 3 WHERE Codigo = 7");
    auto* menu = Abrir<TfCCOMLDRE>("TfCCOMLDRE", "fCCOMLDRE");
    ASSERT_TRUE(menu);
    menu->DesdeFecha->setText("01/01/2026");
    // The columns after the fixed L are line, price, discount, amount and net price. Unvalued, the
    // line number stays and three zeros are expected for the four figures. Por Proveedor takes the
    // 3 stored in the supplier's row.
    const struct {
        bool Valorado;
        const char* Copias;
        QString Cabecera, Linea1;
    } casos[] = {
        {true, "2", "Copias 2", "L 1 2,5 20 24 2"},
        {false, "2", "Copias 2", "L 1 0 0 0"},
        {true, "Por Proveedor", "Copias 3", "L 1 2,5 20 24 2"},
    };
    for (const auto& c : casos) {
        menu->ListarRegistrosEntradaValorados->setChecked(c.Valorado);
        menu->NumeroCopias->setCurrentText(QLatin1String(c.Copias));
        const QStringList lineas = Lineas(Listar(menu));
        ASSERT_GE(lineas.size(), 2) << c.Copias;
        EXPECT_EQ(lineas.at(0), c.Cabecera) << Lista(lineas);
        EXPECT_EQ(lineas.at(1), c.Linea1) << Lista(lineas);
    }
}

TEST_F(ImpresosEntradaTest, LabelsTakeTheirCopiesFromTheQuantityAndTheSavedList)
{
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad", 12, 0), 12);
    // A quantity halfway between two integers goes to the even one: 2.5 gives 2 labels and 3.5
    // gives 4.
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad", 2.5, 0), 2);
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad", 3.5, 0), 4);
    // The unit mode takes the second quantity when there is one, 4 here, and falls back to the
    // first, 100, when it is 0.
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad Unitaria", 100, 4), 4);
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad Unitaria", 100, 0), 100);
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("3", 100, 0), 3);
    // A quantity too large to be a label count gives a single copy instead of a thousand million.
    EXPECT_EQ(TfCCOMLETI::CopiasEtiqueta("Por Cantidad", 1e9, 0), 1);

    Plantilla(QStringLiteral("ETQ"), QStringLiteral("Etiqueta Recepcion"),
              QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;CodigoArticulo\r\nCamp=40;10;0;Linea\r\n"
                             "Camp=60;10;0;NumeroCopias\r\n"));
    auto* form = Abrir<TfCCOMLETI>("TfCCOMLETI", "fCCOMLETI");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Etiquetas de Registros de Entrada");
    EXPECT_FALSE(form->ClasificadoPorArticulo->isChecked());
    EXPECT_EQ(form->NumeroTarifa->currentText(), "2");
    // The label asks the engine for its copies (a PDF holds each label once).
    const struct {
        const char* Copias;
        int Linea;
        const char* Etiqueta;
    } casos[] = {{"Por Cantidad", 1, "A 1 12"},
                 {"Por Cantidad", 2, "B 2 2"},
                 {"Por Cantidad Unitaria", 3, "C 3 4"},
                 {"2", 2, "B 2 2"}};
    for (const auto& c : casos) {
        form->NumeroCopias->setCurrentText(QLatin1String(c.Copias));
        form->DesdeLinea->setText(QString::number(c.Linea));
        form->HastaLinea->setText(QString::number(c.Linea));
        EXPECT_EQ(Lineas(Listar(form)), QStringList{QLatin1String(c.Etiqueta)}) << c.Copias;
    }
    form->NumeroCopias->setCurrentText("x");
    // Earlier messages are dropped so that the comparison below sees the one about the copies.
    // Listar deletes the previous PDF first, so an empty text means that nothing was printed.
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Numero Copias es incorrecto! Repita por favor."});
    form->Cerrar();
    Procesar();

    // The saved list: lines 1 and 3, then a row of the whole receipt with 5
    // copies; lines 1 and 3 print once, with their own rows' copies.
    ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Inicializar", QString());
    // The fields are pairs of limits for receipt, line and article, then the copies. The copies of
    // this row are blank, which is expected to print as 1.
    ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Agregar", "500|500|1|1|A|A|");
    ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Agregar", "500|500|3|3|C|C|1");
    ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Agregar", "500|500|0|9999||zzzz|5");
    form = Abrir<TfCCOMLETI>("TfCCOMLETI", "fCCOMLETI");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->ClasificadoPorArticulo->isChecked());
    // No receipt 999 is seeded, so the labels expected below show that the saved list takes
    // precedence over the limits typed in the window.
    form->DesdeRegistro->setText("999");
    form->HastaRegistro->setText("999");
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_EQ(Paginas(Pdf()), 3);
    // Grouped by article; lines 1 and 3 with their own rows' copies.
    EXPECT_EQ(lineas, (QStringList{"A 1 1", "B 2 5", "C 3 1"})) << Lista(lineas);
    // The list does not belong to the window and would otherwise set the limits of label windows
    // opened later.
    ModuloDatos->GestionSeleccionRangos(TfCCOMLETI::IdentificacionRangos(), "Inicializar", QString());
}

TEST_F(ImpresosEntradaTest, EachLabelCarriesDataMatrixCodesAScannerReadsAndItsSalePrice)
{
    Plantilla(QStringLiteral("ETQ"), QStringLiteral("Etiqueta Recepcion"),
              QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;CodigoArticulo\r\nCamp=40;10;0;PrecioVenta\r\n"
                             "Camp=80;10;0;CodigoAlternativo\r\nGraf=10;30;50;70;Camp:Datamatrix\r\n"
                             "Graf=100;30;140;70;Camp:DatamatrixAlt\r\n"));
    auto* form = Abrir<TfCCOMLETI>("TfCCOMLETI", "fCCOMLETI");
    ASSERT_TRUE(form);
    form->DesdeLinea->setText("1");
    form->HastaLinea->setText("2");
    const QStringList lineas = Lineas(Listar(form));
    // Article A: the supplier's code and tariff 2's price; B: its own code.
    EXPECT_EQ(lineas, (QStringList{"A 7,5 PRV-A", "B 0 ALT-B"})) << Lista(lineas);
    // pdftoppm adds the page number and .png to this prefix, so listing by name gives the pages in
    // label order.
    const QString base = carpeta.filePath("pagina");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), Pdf(), base});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QStringList paginas =
        QDir(carpeta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(paginas.size(), 2);
    // Each half of a label page holds one symbol: the article's code on the
    // left, the supplier's on the right.
    auto leer = [&](const QString& Pagina, bool Izquierda) {
        const QImage pagina(carpeta.filePath(Pagina));
        // Cuts at 75 of the 210 mm of an A4 page, between the picture that ends at 50 and the one
        // that starts at 100. At 150 dots per inch the page is about 1240 pixels wide, and 1240 *
        // 75 / 210 gives 442.
        const int mitad = pagina.width() * 75 / 210;
        const QImage parte = Izquierda ? pagina.copy(0, 0, mitad, pagina.height())
                                       : pagina.copy(mitad, 0, pagina.width() - mitad, pagina.height());
        return fw::test::LeerDataMatrix(
            fw::test::GuardarPng(parte, carpeta.path(), Pagina + (Izquierda ? "_i" : "_d")));
    };
    EXPECT_EQ(leer(paginas.at(0), true), QStringList{"A"});
    EXPECT_EQ(leer(paginas.at(0), false), QStringList{"PRV-A"});
    EXPECT_EQ(leer(paginas.at(1), true), QStringList{"B"});
    EXPECT_EQ(leer(paginas.at(1), false), QStringList{"ALT-B"});
}

} // namespace
