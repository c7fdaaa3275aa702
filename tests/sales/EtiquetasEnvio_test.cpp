// The shipping labels: the listing opened as the user opens it, its label
// rows read from the print engine's table at the preview (how many, their
// counters, the carrier's template, the telephone), the table's columns
// against their frozen definition, a PDF read back by pdftotext, the direct
// print the carriers' shipment form asks for; and the labels window, where
// the packages of the lines make the note's, under the shipment guard.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "printing/TfListadoDocumentos.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTEENV.h"
#include "sales/TfFACTLEEN.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace etiquetasEnvioTest {

// %1 is the title that Plantilla puts in with arg(), so two templates of the same layout can be
// told apart in a printed page. Conc joins fields into one text: with counter 1 and 3 packages it
// prints "1/3", which the PDF test reads back.
const QString kPlantillaEtiqueta =
    QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nText=5;5;0;%1\r\nCamp=5;10;0;NumeroAlbaran\r\n"
                   "Conc=40;10;30;ContadorBultos+\"/\"+NumeroBultos\r\n");

// One label row as the test reads it: "note counter/packages template
// telephone".
QStringList FilasEtiquetas(TfVAZEROVE& Impresion, const QStringList& Campos)
{
    // The rows are copied out as plain text, so they can be compared after the preview has ended
    // and the engine's table is no longer at hand.
    QStringList r;
    TZRBTable& t = *Impresion.Temporal;
    // The walk moves the engine's own cursor and leaves it at the end of the table. Rows come in
    // table order, and the tests compare that order too.
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList f;
        for (const QString& c : Campos)
            f << t.FieldByName(c)->AsString();
        r << f.join(u'|');
    }
    return r;
}

// Fixture with one customer, one order, two carriers and three notes. The figures are chosen so
// that each counting mode gives a different set of labels; changing a quantity or a package count
// here changes the expected rows of several tests.
class EtiquetasEnvioTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before going on to use the window area and the database.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal assertion inside a helper leaves just the helper. The wrapper makes it stop this
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // With the table emptied, ENV1 and ENV2 are the only templates, so the tests can count on
        // ENV1 being the one the listing proposes.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("ENV1"), QStringLiteral("ETIQUETA A"));
        Plantilla(QStringLiteral("ENV2"), QStringLiteral("ETIQUETA TRANSPORTISTA"));
        Cliente(7, QStringLiteral("Normal"));
        // This telephone is the fallback: it reaches the label when the delivery address has none.
        Sql("UPDATE CLIENTE SET Telefono = '900100100', CodigoProveedor = 'PRV-7' WHERE Codigo = 7");
        // The carrier names its template in a line of its instructions. The other key before it
        // makes sure the line is found by its name and not by its place.
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre, Instrucciones) VALUES (1, 'Ruta Norte', ?)",
            {QStringLiteral("Otra=1\r\nImpresoEtiquetaEnvio=ENV2\r\n")});
        // Without instructions this carrier has no template of its own, so its labels keep the one
        // chosen in the listing.
        Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (2, 'Ruta Sur')");
        Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Telefono) VALUES "
            "(7, 'Envio', '1', 'Almacén', '944000111')");
        // The blank telephone is what makes the labels of notes 2 and 3 fall back to the
        // customer's.
        Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Telefono) VALUES "
            "(7, 'Envio', '2', 'Obra', '')");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        Sql("UPDATE ARTICULO SET CodigoEAN = '8412345678905' WHERE Codigo = 'A'");
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, SuPedido) "
            "VALUES (70, ?, 7, 1, 1, 'Pendiente', 'PO-77')",
            {F(2026, 2, 3)});
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, SuLineaPedido, NumeroOrden, "
            "CodigoCliente) VALUES (70, 1, 'A', 5, 'L-9', 700, 7)");
        // Note 1: 3 packages, carrier with its own template, address 1;
        // note 2: 2 packages, the other carrier, an address without
        // telephone; note 3, 2 packages, last year.
        Nota(1, F(2026, 6, 10), 3, 1, QStringLiteral("1"));
        Nota(2, F(2026, 6, 11), 2, 2, QStringLiteral("2"));
        // The date falls outside the 2026 range that AbrirListado sets, so this note must stay out
        // of the listings opened that way.
        Nota(3, F(2025, 3, 1), 2, 2, QStringLiteral("2"));
        Linea(1, 1, 5, 2.5);
        Linea(1, 2, 1, 2.6);
        // Seven units and no packages: the line gives seven labels by quantity and none by line
        // packages.
        Linea(2, 1, 7, 0);
        Linea(3, 1, 1, 1);
    }
    // The test framework runs this also after a failed test. The hooks and presets below are
    // shared by the whole process, so whatever stays set would reach the next test. The windows
    // are closed first, while the database and the settings are still in place, and the base class
    // comes last.
    void TearDown() override
    {
        CerrarArea({"TfFACTLEEN", "TfFACTEENV"});
        ImpresionDirecta() = false;
        // The handlers capture local variables of the tests by reference, so they must not outlive
        // the test that set them.
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        TfVAZEROVE::DestinoSinDialogo() = nullptr;
        ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")).clear();
        ConfiguracionPrograma().Restablecer();
        VentasTest::TearDown();
    }
    void Plantilla(const QString& Codigo, const QString& Titulo)
    {
        // The code serves as description too. ControlImpresion 'Ninguno' and an empty default
        // printer leave the layout text as the one thing that differs between templates, apart
        // from the code.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, 'Envio', 'Grafico', '100x60', '', "
            "'Ninguno', '', ?)",
            {Codigo, Codigo, kPlantillaEtiqueta.arg(Titulo)});
    }
    void Nota(int Numero, const QVariant& Fecha, double Bultos, int Transporte, const QString& Direccion)
    {
        // Bultos is the package count stored in the note itself, independent of what its lines add
        // up to: note 1 has 3 here while its lines add up to 5.1. Direccion is the code of one of
        // the customer's 'Envio' addresses.
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, Nombre, RazonSocial, "
            "Direccion, CodigoPostal, Poblacion, Provincia, Pais, NumeroBultos, PesoNeto, PesoBruto, TipoPortes, "
            "CodigoTransporte, CodigoDireccionEnvio) VALUES (?, ?, 7, 1, 1, 'Talleres Norte', 'Talleres Norte SL', "
            "'Calle Mayor 1', '48001', 'Bilbao', 'Bizkaia', 'España', ?, 10, 12, 'Pagados', ?, ?)",
            {Numero, Fecha, Bultos, Transporte, Direccion});
    }
    void Linea(int Numero, int Linea, double Cantidad, double Bultos)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
            "NumeroBultos, NumeroLote, NumeroRegistro, LineaRegistro, CodigoCliente) VALUES (?, ?, 'A', 'Brida', "
            "'DN50', ?, ?, 'L1', 70, 1, 7)",
            {Numero, Linea, Cantidad, Bultos});
    }
    // Opens the listing for the year 2026, which takes in notes 1 and 2. The result is null when
    // the window does not open, so callers assert it before use.
    TfFACTLEEN* AbrirListado()
    {
        auto* form = Abrir<TfFACTLEEN>("TfFACTLEEN", "fFACTLEEN");
        if (form) {
            form->DesdeFecha->setText("1/1/26");
            form->HastaFecha->setText("31/12/26");
        }
        return form;
    }
    // "&Listar" to the preview; the label rows the engine got.
    QStringList Etiquetas(TfFACTLEEN* Form, const QStringList& Campos)
    {
        QStringList filas;
        // The rows have to be read inside the handler, while the engine holds its table. It refers
        // to this call's locals, so a test that presses pbListar by itself first sets its own
        // handler.
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& I) { filas = FilasEtiquetas(I, Campos); };
        Form->VisualizacionPrevia->setChecked(true);
        Form->pbListar->click();
        // Events are processed before returning so that work queued by the click is done. If no
        // preview comes up, the list stays empty and the caller's comparison fails.
        QCoreApplication::processEvents();
        return filas;
    }
    // Looks the window up by object name among the open subwindows. Null means it is not open,
    // which the direct print test takes as a result in itself.
    QWidget* Ventana(const char* Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return sub->widget();
        return nullptr;
    }
    static QString TextoPdf(const QString& Ruta)
    {
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        q.waitForFinished(60000);
        // Not fatal, so the text is still extracted and the failure shows both the check and what
        // could be read.
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        p.waitForFinished(60000);
        // simplified() turns line ends, page breaks and runs of spaces into single spaces, so
        // labels on separate pages read as one line and the layout's spacing does not matter.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Holds the program's work directory and the PDF. It is deleted with the fixture, after
    // TearDown has run.
    QTemporaryDir carpeta;
};

TEST_F(EtiquetasEnvioTest, TheModesCountTheLabelsOfEachNoteOrLine)
{
    // NumeroEtiqueta runs on through the whole listing, while ContadorBultos starts again at 1
    // with each note or line. By note packages there are 3 + 2 = 5 labels and LineaAlbaran is 0;
    // by quantity 5 + 1 + 7 = 13, and NumeroBultos then carries the line's quantity.
    const struct {
        const char* Caso;
        const char* Modo;
        const char* Fija;
        QStringList Filas; // NumeroEtiqueta|NumeroAlbaran|LineaAlbaran|ContadorBultos|NumeroBultos
    } casos[] = {
        {"por bultos del albarán",
         "PorBultosAlbaran",
         "1",
         {"1|1|0|1|3", "2|1|0|2|3", "3|1|0|3|3", "4|2|0|1|2", "5|2|0|2|2"}},
        // 2.5 packages round to 2, 2.6 to 3; a line without packages, none.
        {"por bultos de línea",
         "PorBultosLinea",
         "1",
         {"1|1|1|1|2", "2|1|1|2|2", "3|1|2|1|3", "4|1|2|2|3", "5|1|2|3|3"}},
        {"por cantidad",
         "PorCantidad",
         "1",
         {"1|1|1|1|5", "2|1|1|2|5", "3|1|1|3|5", "4|1|1|4|5", "5|1|1|5|5", "6|1|2|1|1", "7|2|1|1|7", "8|2|1|2|7",
          "9|2|1|3|7", "10|2|1|4|7", "11|2|1|5|7", "12|2|1|6|7", "13|2|1|7|7"}},
        // Five per note, with the note's own packages and its first line.
        {"por cantidad fija",
         "PorCantidadFija",
         "5",
         {"1|1|1|1|3", "2|1|1|2|3", "3|1|1|3|3", "4|1|1|4|3", "5|1|1|5|3", "6|2|1|1|2", "7|2|1|2|2", "8|2|1|3|2",
          "9|2|1|4|2", "10|2|1|5|2"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        form->findChild<QRadioButton*>(QLatin1String(caso.Modo))->setChecked(true);
        // The quantity box can be used in the fixed quantity mode alone; the comparison gives the
        // expected state for each case.
        EXPECT_EQ(form->CantidadEtiquetas->isEnabled(), QLatin1String(caso.Modo) == QLatin1String("PorCantidadFija"));
        // setText works on a disabled box too, so the same steps serve the four modes.
        form->CantidadEtiquetas->setText(QLatin1String(caso.Fija));
        EXPECT_EQ(
            Etiquetas(form, {"NumeroEtiqueta", "NumeroAlbaran", "LineaAlbaran", "ContadorBultos", "NumeroBultos"}),
            caso.Filas);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        // The window is closed and its events processed before the next case, so that each one
        // opens its own listing and no mode or quantity is carried over.
        form->pbSalirClick();
        Procesar();
    }
}

TEST_F(EtiquetasEnvioTest, EachLabelCarriesItsCarrierTemplateTelephoneAddressAndOrder)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Etiquetas de Envío");
    // This is the listing's choice, not necessarily what is printed: below, the labels of note 1
    // come out with ENV2 because their carrier names it.
    EXPECT_EQ(form->PlantillaElegida(), "ENV1");
    EXPECT_TRUE(form->PorBultosAlbaran->isChecked());
    EXPECT_FALSE(form->CantidadEtiquetas->isEnabled());
    // Line mode is needed here because the article's code and description and the customer's order
    // line belong to a line, not to the note.
    form->PorBultosLinea->setChecked(true);
    form->HastaAlbaran->setText("1");
    const QStringList filas =
        Etiquetas(form, {"CodigoImpreso", "NombreTransporte", "Telefono", "SuPedido", "SuLineaPedido", "NumeroOrden",
                         "CodigoProveedor", "CodigoEAN", "Descripcion", "Membrete", "EstacionDestino", "FechaAlbaran"});
    // 2.5 and 2.6 packages give 2 + 3 labels. The assertion is fatal because first() must not be
    // called on an empty list.
    ASSERT_EQ(filas.size(), 5);
    // The telephone is the delivery address's, which goes before the customer's 900100100.
    // Descripcion joins the line's two descriptions with a line break, Membrete is the address
    // block built from the note, and EstacionDestino is its town.
    const QString esperada = QStringLiteral(
        "ENV2|Ruta Norte|944000111|PO-77|L-9|700|PRV-7|8412345678905|Brida\r\nDN50|Talleres Norte\r\nTalleres Norte "
        "SL\r\nCalle Mayor 1\r\n48001 Bilbao\r\nBizkaia España|Bilbao|10/06/2026");
    EXPECT_EQ(filas.first(), esperada);
    // The other carrier has no template of its own; its address no
    // telephone: the chosen template, the customer's telephone.
    form->PorBultosAlbaran->setChecked(true);
    form->DesdeAlbaran->setText("2");
    form->HastaAlbaran->setText("2");
    // One row for each of the note's 2 packages. The order's reference is there even when labels
    // go by note, while the article's EAN is blank because no line stands behind the label.
    EXPECT_EQ(Etiquetas(form, {"CodigoImpreso", "NombreTransporte", "Telefono", "SuPedido", "CodigoEAN"}),
              (QStringList{"ENV1|Ruta Sur|900100100|PO-77|", "ENV1|Ruta Sur|900100100|PO-77|"}));
}

TEST_F(EtiquetasEnvioTest, TheTableIsItsFrozenDefinition)
{
    QFile f(fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/LISTADOS/ETIQENVIO.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList congeladas;
    // Only the column lines, marked /C/, are compared. trimmed() drops the carriage return that
    // splitting at the line feed leaves behind.
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (l.startsWith(QLatin1String("/C/")))
            congeladas << l.trimmed();
    // The fixed count keeps the comparison from passing on a cut or empty file; a new column has
    // to be added to the frozen file and to this number.
    ASSERT_EQ(congeladas.size(), 38);
    // The definition the listing gives and the table the engine gets.
    QStringList dadas;
    for (const QString& l :
         TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"), TfFACTLEEN::ColumnasEtiqueta())
             .split(QStringLiteral("\r\n")))
        if (l.startsWith(QLatin1String("/C/")))
            dadas << l.trimmed();
    EXPECT_EQ(dadas, congeladas);
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    QStringList creadas;
    // The names are taken from the table the engine really received, so a column lost between the
    // definition and its creation would show. Should the preview not run, the list would stay
    // empty and the last comparison would fail.
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& I) {
        for (const fw::dataset::TField* c : I.Temporal->Fields())
            creadas << c->FieldName();
    };
    form->pbListar->click();
    QCoreApplication::processEvents();
    QStringList nombres;
    // Splitting at the slash, section 0 is the empty text before the first one and section 1 is
    // the C, so section 3 holds the column's name.
    for (const QString& l : congeladas)
        nombres << l.section(u'/', 3, 3);
    EXPECT_EQ(creadas, nombres);
}

TEST_F(EtiquetasEnvioTest, APresetNoteOfLastYearGetsItsLabelsAndEscOrNoTemplatePrintNothing)
{
    // The presets are read as the window opens, so they have to be set before it.
    ValoresInicialesPrograma(QStringLiteral("TfFACTLEEN")) = {QStringLiteral("3"), QStringLiteral("3")};
    // Opened without AbrirListado, which would write 2026 into the dates and leave note 3 out. The
    // point is that the window itself moves the first date back to the note's, 01/03/2025.
    auto* form = Abrir<TfFACTLEEN>("TfFACTLEEN", "fFACTLEEN");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeAlbaran->text(), "3");
    EXPECT_EQ(form->DesdeFecha->text(), "01/03/2025");
    EXPECT_EQ(Etiquetas(form, {"NumeroAlbaran", "ContadorBultos"}), (QStringList{"3|1", "3|2"}));
    // Esc while the labels are made: nothing is printed.
    int previas = 0;
    // Replaces the handler left by Etiquetas. The count is not reset between the two attempts
    // below, so the single check at the end covers both.
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    // click() returns only when the listing's handler does, so the key has to be queued
    // beforehand. The zero timer sends it the first time events are processed.
    QTimer::singleShot(0, form, [form] { Tecla(form, Qt::Key_Escape); });
    form->pbListar->click();
    QCoreApplication::processEvents();
    // No template: its warning, nothing printed.
    Sql("DELETE FROM IMPRESO");
    form->pbSalirClick();
    Procesar();
    form = AbrirListado();
    ASSERT_TRUE(form);
    // Earlier messages are dropped so that the warning found below can come only from this click.
    Limpiar();
    form->pbListar->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().join(u'\n').contains("¡Debe definir el Formato del Impreso")) << Lista(Mostrados());
    EXPECT_EQ(previas, 0);
}

TEST_F(EtiquetasEnvioTest, TheShipmentFormPrintsOneNotesLabelsAtOnceToPdf)
{
    const QString pdf = carpeta.filePath(QStringLiteral("etiquetas.pdf"));
    // Stands in for the print dialog: it receives the printer about to be used and sends its
    // output to a PDF file in the test's folder.
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(pdf);
    };
    int previas = 0;
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    ASSERT_TRUE(ListarEtiquetasEnvioDirecto(1));
    Procesar();
    // The direct print must not pass through the preview, must put the shared direct flag back to
    // false, or later listings would print without asking, and must not leave the listing window
    // open.
    EXPECT_EQ(previas, 0);
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_FALSE(Ventana("fFACTLEEN"));
    ASSERT_TRUE(QFile::exists(pdf)) << Lista(Mostrados());
    // Three labels for the note's 3 packages, each with title, note number and counter. The title
    // is ENV2's, so the carrier's template is honoured on this path too.
    EXPECT_EQ(TextoPdf(pdf), "ETIQUETA TRANSPORTISTA 1 1/3 ETIQUETA TRANSPORTISTA 1 2/3 ETIQUETA TRANSPORTISTA 1 3/3");
}

TEST_F(EtiquetasEnvioTest, TheLabelsWindowSumsTheLinesPackagesIntoTheNoteUnderTheShipmentGuard)
{
    ValoresInicialesPrograma(QStringLiteral("TfFACTEENV")) = {QStringLiteral("1")};
    auto* form = Abrir<TfFACTEENV>("TfFACTEENV", "fFACTEENV");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Etiquetas de Envío");
    EXPECT_EQ(form->EditNumeroAlbaran->text(), "1");
    EXPECT_EQ(form->EditNombre->text(), "Talleres Norte");
    // The two boxes differ on purpose: 3 is what the note stores, 5,1 is the sum of its lines, 2.5
    // + 2.6. Opening the window does not bring them together; posting a line does.
    EXPECT_EQ(form->EditNumeroBultos->text(), "3");
    EXPECT_EQ(form->EditTotalBultos->text().trimmed(), "5,1");
    // A line's packages from 2.5 to 3: the note's packages are the sum.
    form->LAlbaran->First();
    form->LAlbaran->Edit();
    form->LAlbaran->FieldByName("NumeroBultos")->SetAsFloat(3);
    // Post is what carries the change to the note: 3 + 2.6 = 5.6, written to the database and
    // shown in the total.
    form->LAlbaran->Post();
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1"), "5,6");
    EXPECT_EQ(form->EditTotalBultos->text().trimmed(), "5,6");
    // Typed in the header: the note's packages, until a line changes.
    form->EditNumeroBultos->setText("9");
    // Setting the text does not move the focus, so the exit handler, which stores the value, is
    // called by hand.
    form->EditNumeroBultosExit();
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1"), "9");
    // Lines are neither added nor removed.
    EXPECT_ANY_THROW(form->LAlbaran->Append());
    EXPECT_ANY_THROW(form->LAlbaran->Delete());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 1"), "2");
    // A note with a carrier shipment keeps its packages.
    Sql("UPDATE ALBARAN SET IdEnvio = 'ENV-1' WHERE NumeroAlbaran = 2");
    // The shipment is marked in the database before the note is loaded, so the window meets it as
    // a note already shipped.
    form->EditNumeroAlbaran->setText("2");
    form->pbAplicarClick();
    EXPECT_EQ(form->EditNumeroBultos->text(), "2");
    Limpiar();
    form->EditNumeroBultos->setText("4");
    form->EditNumeroBultosExit();
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 2"), "2");
    // Exactly one message is expected, the shipment warning. The stored 2 above shows the typed 4
    // was refused and not merely warned about.
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:") + QString::fromUtf8(textosAlbaran::kBultosConEnvio)});
    // "&Etiquetas" opens the listing on the note shown.
    form->pbImprimir_Etiquetas->click();
    Procesar();
    // The cast gives null both when no window has that name and when it is of another class, so
    // one assertion covers the two.
    auto* listado = qobject_cast<TfFACTLEEN*>(Ventana("fFACTLEEN"));
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeAlbaran->text(), "2");
    EXPECT_EQ(listado->HastaAlbaran->text(), "2");
    // A bad number is told.
    form->EditNumeroAlbaran->setText("x");
    Limpiar();
    form->pbAplicarClick();
    EXPECT_EQ(Mostrados().size(), 1);
}

// The packages typed as the user types them: the window opened from the
// menu, the note's number typed and applied, each line's packages typed
// into its cell and the row left by the arrows; the lines and the note's
// sum read back. Then the note's packages typed in the header, and a line
// typed anew, each kept.
TEST_F(EtiquetasEnvioTest, ThePackagesTypedIntoTheLinesAndTheHeaderAreStoredAsTyped)
{
    using fwtest::TConductorVentana;
    // No preset is given here, so the window does not start on a note and the number has to be
    // typed and applied.
    auto* form = TConductorVentana::AbrirComoMenu<TfFACTEENV>("TfFACTEENV", "fFACTEENV");
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditNumeroAlbaran, "1"));
    TConductorVentana::Pulsar(form->pbAplicar);
    ASSERT_EQ(form->EditNombre->text(), "Talleres Norte");
    TZRBDBGrid* rejilla = form->DBGrid1;
    ASSERT_EQ(rejilla->model()->rowCount(), 2);
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, "NumeroBultos", "4", 0));
    // Leaving the row is what posts it. The cursor must stay in the same column, as the next
    // number is typed straight into row 1 without choosing a cell.
    TConductorVentana::Tecla(Qt::Key_Down);
    EXPECT_EQ(TConductorVentana::CampoActual(rejilla), "NumeroBultos");
    EXPECT_EQ(rejilla->FilaActual(), 1);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("1,5"));
    // Row 1 is the last one, so it is left upwards: that posts it without stepping past the end of
    // the grid.
    TConductorVentana::Tecla(Qt::Key_Up);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The quantities 5 and 1 are read as well, to show that the typing reached the packages column
    // and no other. The note then holds 4 + 1.5 = 5.5.
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad, NumeroBultos FROM LALBARAN WHERE NumeroAlbaran = 1 ORDER BY Linea"),
              "1|5|4\n2|1|1,5");
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1"), "5,5");
    EXPECT_EQ(form->EditNumeroBultos->text(), "5,5");
    EXPECT_EQ(form->EditTotalBultos->text().trimmed(), "5,5");

    // The note's packages typed in the header.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditNumeroBultos, "12"));
    // Tab takes the focus out of the box, which stores the value; here the exit handler runs from
    // the real focus change.
    TConductorVentana::Tecla(Qt::Key_Tab);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1"), "12");

    // A line's packages typed anew: kept, and the note's the sum again.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, "NumeroBultos", "6", 0));
    // Posting the line replaces the 12 typed in the header with the sum 6 + 1.5 = 7.5. The sum is
    // made from the lines anew, not by adding the difference to the note's value.
    TConductorVentana::Tecla(Qt::Key_Down);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea, NumeroBultos FROM LALBARAN WHERE NumeroAlbaran = 1 ORDER BY Linea"),
              "1|6\n2|1,5");
    EXPECT_EQ(Consulta("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1"), "7,5");
    // Moving through the grid with the arrows must not have added a line.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 1"), "2");
}

} // namespace etiquetasEnvioTest
