// The packing list's three printouts opened as the user opens them, through
// the shipping module's registration: the shipping labels by container, by
// package and by article; the carrier's pick-up notice with its lines per
// article; the EDI despatch document with its label ranges and order data;
// their default templates to PDF, and the tables they write, frozen in the
// structure folder.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/ImpresosIniciales.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TForm.h"
#include "printing/TfVAZEROVE.h"
#include "shipping/packing/TfFACTLETQ.h"
#include "shipping/packing/TfODETLALB.h"
#include "shipping/packing/TfODETLAVI.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/shipping/ProgramaEnviosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace listadosEmpaqueTest {

// Fixture for the three printouts of note 1234. SetUp leaves the note with three lines and one
// plain template per document; a test adds packing rows with Empaque, opens a form with Etiquetas,
// Aviso or Expedicion, and reads the result with Listar, from the temporary tables, or with APdf,
// from the printed page.
class ListadosEmpaqueTest : public ProgramaEnviosTest {
protected:
    void SetUp() override
    {
        ProgramaEnviosTest::SetUp();
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"LPACKING", "ENVASE", "LALBARAN", "PEDIDO",  "LPEDIDO",
                                              "DELINS",   "LDELINS", "ARTICULO", "TRANSPRT", "CLIENTE"};
        // These are the tables, besides ALBARAN and IMPRESO, that the fixture and its tests fill,
        // so the call stands before the inserts.
        CompletarTablasEmpresa(kTablas);
        // A failed assertion leaves SetUp at once, so no test goes on without a folder for its PDF
        // files.
        ASSERT_TRUE(pdf.isValid());
        Sql("UPDATE ALBARAN SET Nombre = 'Talleres Setenta', Direccion = 'C/ Mayor 7', CodigoPostal = '28001', "
            "Poblacion = 'Madrid', SuPedido = 'SP-ALB' WHERE NumeroAlbaran = 1234");
        Sql("UPDATE TRANSPRT SET Direccion = 'Polígono Sur 3', Poblacion = 'Getafe' WHERE Codigo = 5");
        Sql("UPDATE CLIENTE SET CodigoProveedor = 'PRV-70' WHERE Codigo = 70");
        // TOR-8 has a unit and a net mass of 0.25, the weight expected on its unit labels. ARA-8,
        // below, is left without a unit so that the despatch document has to supply one.
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida, MasaNeta) VALUES ('TOR-8', 'Tornillo', 'UD', "
            "0.25)");
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta) VALUES ('ARA-8', 'Arandela', 0.5)");
        Sql("INSERT INTO ENVASE (Codigo, Descripcion, TipoEnvase) VALUES ('CAJA', 'Caja de cartón', 'Cartón')");
        Linea(1, "TOR-8", 10);
        Linea(2, "ARA-8", 20);
        Linea(3, "TOR-8", 5);
        // One template for each document type, so that the forms have one to choose. The tests of
        // the default templates delete these first.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES "
            "('ETQ', 'ETQ', 'Etiqueta Envio', 'Grafico', 'A4', ?), ('AVI', 'AVI', 'Aviso Transporte', 'Grafico', "
            "'A4', ?), ('AEDI', 'AEDI', 'Albaran EDI', 'Grafico', 'A4', ?)",
            {kPlantilla, kPlantilla, kPlantilla});
    }
    void TearDown() override
    {
        // The function left by Listar holds references to that call's local variables, so it must
        // not stay in place once the test is over.
        TfVAZEROVE::RespuestaPrevisualizacion() = {};
        // Initial values that no form took would otherwise pass to the next form of the same name.
        for (const char* c : {"TfFACTLETQ", "TfODETLAVI", "TfODETLALB"})
            ValoresInicialesPrograma(QLatin1String(c)).clear();
        ImpresionDirecta() = false;
        // The forms are closed before the base class takes down what they were opened on.
        CerrarArea({"TfFACTLETQ", "TfODETLAVI", "TfODETLALB"});
        ProgramaEnviosTest::TearDown();
    }
    void Linea(int Linea, const char* Articulo, double Cantidad, const QString& Version = QString(),
               const QVariant& Registro = QVariant(), const QVariant& LineaRegistro = QVariant())
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
            "Version, NumeroLote, NumeroRegistro, LineaRegistro) VALUES (1234, ?, ?, ?, 'Zincado', ?, ?, ?, ?, ?)",
            {Linea, QLatin1String(Articulo), QStringLiteral("Desc ") + QLatin1String(Articulo), Cantidad, Version,
             QStringLiteral("L%1").arg(Linea), Registro, LineaRegistro});
    }
    // One packing row: its line, container, package, quantity, weights and
    // label counts (container, package, article) and label numbers.
    struct TEmpaque {
        int Linea, LineaAlbaran, Contenedor, Envase;
        double Cantidad, PesoNeto, BrutoEnvase, BrutoContenedor;
        int EtqContenedor, EtqEnvase, EtqArticulo;
        // Only the despatch document tests give these two numbers; the other rows store them as
        // empty texts.
        const char* NumContenedor = "";
        const char* NumEnvase = "";
    };
    void Empaque(const TEmpaque& E, int Albaran = 1234)
    {
        Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, NumeroEnvase, "
            "CodigoEnvase, Cantidad, PesoNeto, PesoBrutoConEnvase, PesoBrutoConContenedor, CantidadEtiqContenedor, "
            "CantidadEtiqEnvase, CantidadEtiqArticulo, NumeroEtiquetaContenedor, NumeroEtiquetaEnvase) VALUES (?, ?, "
            "?, ?, ?, 'CAJA', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Albaran, E.Linea, E.LineaAlbaran, E.Contenedor, E.Envase, E.Cantidad, E.PesoNeto, E.BrutoEnvase,
             E.BrutoContenedor, E.EtqContenedor, E.EtqEnvase, E.EtqArticulo, QLatin1String(E.NumContenedor),
             QLatin1String(E.NumEnvase)});
    }
    // "&Listar" to the preview: the rows of the table given (the header's
    // or the lines'), columns joined by "|", in key order.
    QStringList Listar(TfListadoImpreso* Form, const QStringList& Campos, bool Lineas = false)
    {
        // Stays empty when the preview does not open, which is how the tests see that a listing
        // was refused or had no data.
        QStringList filas;
        // The rows are read inside the reply to the preview, while the form's temporary tables are
        // at hand. The references captured are good only during this call; the next Listar or
        // TearDown replaces the function.
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& I) {
            TZRBTable* t = Lineas ? I.LTemporal : I.Temporal;
            // The header or label table is sorted by the first column asked for, so callers must
            // put its key first. The lines have a fixed order whatever columns are asked for.
            const QString orden = Lineas ? QStringLiteral("NumeroAlbaran, Linea") : Campos.first();
            C().ReadRows(QStringLiteral("SELECT ") + Campos.join(u',') + QStringLiteral(" FROM ") + t->TableName()
                             + QStringLiteral(" ORDER BY ") + orden,
                         {}, int(Campos.size()), [&](const QVariant* v) {
                             QStringList f;
                             // A null becomes an empty text, so the expected rows do not tell a
                             // null from an empty value.
                             for (int i = 0; i < Campos.size(); ++i)
                                 f << (v[i].isNull() ? QString() : v[i].toString());
                             filas << f.join(u'|');
                         });
        };
        Form->VisualizacionPrevia->setChecked(true);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        return filas;
    }
    // The listing to a PDF file of the private folder; its text.
    QString APdf(TfListadoImpreso* Form, const QString& Nombre)
    {
        const QString ruta = pdf.filePath(Nombre);
        // The "PDF:" prefix followed by a path makes the listing go to that file instead of a
        // printer.
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + ruta;
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFile::exists(ruta)) << Nombre.toStdString();
        QProcess t;
        // The final "-" makes pdftotext write to its standard output. If the program fails there
        // is no text, and the callers' searches for their words fail in turn.
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
        t.waitForFinished(60000);
        return QString::fromUtf8(t.readAllStandardOutput());
    }
    // Tipo is "Contenedor", "Envase" or "Articulo" and selects the matching button. Without it,
    // the form opens with no initial values from here.
    TfFACTLETQ* Etiquetas(const QString& Tipo = QString())
    {
        // First note, last note and kind of label, in that order. They are set before opening
        // because the form takes them as it opens.
        if (!Tipo.isEmpty())
            ValoresInicialesPrograma(QStringLiteral("TfFACTLETQ")) = {"1234", "1234", Tipo};
        return Abrir<TfFACTLETQ>("TfFACTLETQ", "fFACTLETQ");
    }
    // Opens the notice on note 1234 with a valid pick-up window and arrival date, so that a test
    // of a bad value has only that one to spoil.
    TfODETLAVI* Aviso()
    {
        ValoresInicialesPrograma(QStringLiteral("TfODETLAVI")) = {"1234", "1234"};
        auto* f = Abrir<TfODETLAVI>("TfODETLAVI", "fODETLAVI");
        // The form can come back null, and the caller's ASSERT_TRUE is what reports it.
        if (f) {
            f->FechaRecogida->setText(QStringLiteral("02/06/2026"));
            f->DesdeHoraRecogida->setText(QStringLiteral("08:00"));
            f->HastaHoraRecogida->setText(QStringLiteral("12:30"));
            f->FechaLlegada->setText(QStringLiteral("03/06/2026"));
        }
        return f;
    }
    // As with the notice, the arrival date, the time and the number plate are filled in with valid
    // values; the header and the default template are later checked for that plate.
    TfODETLALB* Expedicion()
    {
        ValoresInicialesPrograma(QStringLiteral("TfODETLALB")) = {"1234", "1234"};
        auto* f = Abrir<TfODETLALB>("TfODETLALB", "fODETLALB");
        if (f) {
            f->FechaLlegada->setText(QStringLiteral("03/06/2026"));
            f->HoraLlegada->setText(QStringLiteral("10:15"));
            f->Matricula->setText(QStringLiteral("1234-BCD"));
        }
        return f;
    }

    // A single field is enough, since the tests that print with it read the temporary tables and
    // not the page.
    static inline const QString kPlantilla =
        QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;NumeroAlbaran\r\n");
    // QTemporaryDir deletes the folder and the PDF and PNG files in it when the fixture is
    // destroyed, after TearDown.
    QTemporaryDir pdf;
};

// Containers 1 (two rows) and 2 (one row), one label each: the first with
// the weight and quantity of its two rows, counter 1 of 2 containers; the
// second counter 2. A container whose last row asks none gives none.
TEST_F(ListadosEmpaqueTest, ByContainerOneLabelPerContainerWithItsRowsAddedUp)
{
    // Container 1 adds 4 + 6 = 10 units and 1.0 + 3.0 = 4 net, but its gross weight stays 9,
    // because that is the weight of the whole container repeated on both rows. Its first row asks
    // for 0 labels and its last for 1, and the last one decides.
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0});
    Empaque({2, 2, 1, 2, 6, 3.0, 3.5, 9, 1, 0, 0});
    Empaque({3, 3, 2, 3, 5, 1.25, 2, 4, 1, 0, 0});
    auto* form = Etiquetas(QStringLiteral("Contenedor"));
    ASSERT_TRUE(form);
    // The third initial value has chosen the button, and the first has filled in the note.
    EXPECT_TRUE(form->PorContenedor->isChecked());
    EXPECT_EQ(form->DesdeAlbaran->text(), QStringLiteral("1234"));
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Cantidad", "PesoNeto", "PesoBruto", "ContadorBultos", "NumeroBultos",
                            "LineaAlbaran", "Consignatario", "NombreTransporte", "CodigoProveedor", "SuPedido"}),
              (QStringList{"1|10|4|9|1|2|2|Talleres Setenta|Transportista 5|PRV-70|SP-ALB",
                           "2|5|1.25|4|2|2|3|Talleres Setenta|Transportista 5|PRV-70|SP-ALB"}));
    // An empty list means that the listing showed no message on the way.
    EXPECT_EQ(Mostrados(), QStringList());
}

// A row without container counts as container 0 and comes first, on both
// engines: its label before those of the numbered containers, by
// container and by package.
TEST_F(ListadosEmpaqueTest, ByContainerARowWithoutContainerComesFirst)
{
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 1, 1, 0});
    Empaque({2, 2, 1, 1, 6, 3.0, 3.5, 9, 1, 1, 0});
    // TEmpaque holds the container as an int and cannot carry a null, so the row is stored in
    // container 1 and changed afterwards.
    Sql("UPDATE LPACKING SET NumeroEnvaseContenedor = NULL WHERE NumeroAlbaran = 1234 AND Linea = 2", {});
    auto* form = Etiquetas(QStringLiteral("Contenedor"));
    ASSERT_TRUE(form);
    // Row 2, with 6 units, becomes label 1 although it was stored last. The two rows no longer
    // share a container, so their quantities are not added up.
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Cantidad", "LineaAlbaran", "ContadorBultos"}),
              (QStringList{"1|6|2|1", "2|4|1|2"}));
    // The same form is listed again with another kind: the labels are numbered from 1 anew and
    // none remain from the listing before.
    form->PorEnvase->setChecked(true);
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Cantidad", "LineaAlbaran"}), (QStringList{"1|6|2", "2|4|1"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// By package the last row of a package gives its labels (none when it asks
// none); by article each unit label is one unit of the article's net mass.
TEST_F(ListadosEmpaqueTest, ByPackageTheLastRowGivesTheLabelsAndByArticleEachUnitOne)
{
    // Package 1 asks for 3 labels in its first row and 2 in its last, so 2 are printed, with the
    // last row's own quantity 6, net 3 and gross 4.5, not the sums. Package 2 asks for none, yet
    // it still counts in the "1 of 2".
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 3, 2});
    Empaque({2, 2, 1, 1, 6, 3.0, 4.5, 9, 0, 2, 0});
    Empaque({3, 3, 1, 2, 5, 1.25, 2, 9, 0, 0, 1});
    auto* form = Etiquetas(QStringLiteral("Envase"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->PorEnvase->isChecked());
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Cantidad", "PesoNeto", "PesoBruto", "ContadorBultos", "NumeroBultos",
                            "CodigoArticulo"}),
              (QStringList{"1|6|3|4.5|1|2|ARA-8", "2|6|3|4.5|1|2|ARA-8"}));
    form->PorArticulo->setChecked(true);
    // The rows ask for 2, 0 and 1 article labels, which makes 3 in all. The rows' quantities of 4
    // and 5 play no part: each label stands for one unit, with counter 0 and a single package.
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Cantidad", "PesoNeto", "PesoBruto", "NumeroBultos", "CodigoArticulo",
                            "ContadorBultos"}),
              (QStringList{"1|1|0.25|0.25|1|TOR-8|0", "2|1|0.25|0.25|1|TOR-8|0", "3|1|0.25|0.25|1|TOR-8|0"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// By container the label's line, article and lot come from the container's
// last row whose note line exists; a later row of the container without its
// note line neither counts nor takes the label.
TEST_F(ListadosEmpaqueTest, ByContainerTheLastRowWithItsNoteLineGivesTheLabel)
{
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 7, 0, 0, 0});
    Empaque({2, 2, 1, 2, 6, 3.0, 3.5, 9, 1, 0, 0});
    Empaque({3, 9, 1, 3, 8, 2.0, 2.5, 11, 1, 0, 0});
    Empaque({4, 3, 2, 4, 5, 1.25, 2, 4, 1, 0, 0});
    auto* form = Etiquetas(QStringLiteral("Contenedor"));
    ASSERT_TRUE(form);
    EXPECT_EQ(
        Listar(form, {"NumeroEtiqueta", "Cantidad", "PesoNeto", "PesoBruto", "LineaAlbaran", "CodigoArticulo",
                      "NumeroLote", "Descripcion"}),
        (QStringList{"1|10|4|9|2|ARA-8|L2|Desc ARA-8\r\nZincado", "2|5|1.25|4|3|TOR-8|L3|Desc TOR-8\r\nZincado"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// A text longer than its label column is cut to it and the label prints;
// the order line the note line serves gives its references; a row whose
// note line is gone gives no label.
TEST_F(ListadosEmpaqueTest, ALongTextIsCutAndTheLabelStillPrintsWithItsOrderData)
{
    Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido) VALUES (500, ?, 70, 'PED-C')",
        {F(2026, 5, 2)});
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, SuLineaPedido, NumeroOrden, FechaEntrega) "
        "VALUES (500, 3, 'TOR-8', 'SL-3', 77, ?)",
        {F(2026, 6, 10)});
    // The version has 14 characters and the label keeps the first six, "REV-AB".
    Linea(4, "TOR-8", 1, QStringLiteral("REV-ABCDEFGHIJ"), 500, 3);
    Empaque({1, 4, 1, 1, 1, 0.25, 1, 2, 1, 0, 0});
    Empaque({2, 9, 2, 2, 1, 0.25, 1, 2, 1, 0, 0});
    auto* form = Etiquetas(QStringLiteral("Contenedor"));
    ASSERT_TRUE(form);
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta", "Version", "NumeroLote", "SuLineaPedido", "NumeroOrden",
                            "Descripcion"}),
              (QStringList{"1|REV-AB|L4|SL-3|77|Desc TOR-8\r\nZincado"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// Each step repairs the previous mistake and makes the next one, so the messages come one at a
// time: a client that is no number, no template chosen, and at last a valid selection with no
// packing rows. The "A:" and "I:" prefixes tell a warning from plain information.
TEST_F(ListadosEmpaqueTest, TheSelectionIsCheckedAndAnEmptyOneSaysSo)
{
    auto* form = Etiquetas();
    ASSERT_TRUE(form);
    form->DesdeCliente->setText(QStringLiteral("x"));
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Desde Cliente es incorrecto! Repita por favor."});
    Limpiar();
    // The client has to be valid again here, or its message would come instead of the one about
    // the template.
    form->DesdeCliente->setText(QStringLiteral("0"));
    // Index -1 leaves a QComboBox with nothing chosen.
    form->EditFormatoImpreso->setCurrentIndex(-1);
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    Limpiar();
    form->EditFormatoImpreso->setCurrentIndex(0);
    EXPECT_EQ(Listar(form, {"NumeroEtiqueta"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar."});
}

// The default template prints the consignee, the counters and the note
// number as a Code 128 that zbarimg reads back.
TEST_F(ListadosEmpaqueTest, TheDefaultLabelTemplatePrintsTheConsigneeCountersAndTheNoteBarcode)
{
    // The fixture's own templates go first, so that the form can only choose among the initial
    // ones loaded on the next line.
    Sql("DELETE FROM IMPRESO");
    ASSERT_EQ(AltaImpresosIniciales(C()), int(LeerImpresosIniciales().size()));
    // Two containers with one label each, which gives the counters 1/2 and 2/2 looked for in the
    // text.
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 1, 0, 0});
    Empaque({2, 2, 2, 2, 6, 3.0, 3.5, 9, 1, 0, 0});
    auto* form = Etiquetas(QStringLiteral("Contenedor"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("ETIQEMPAQUE"));
    const QString texto = APdf(form, QStringLiteral("etiquetas.pdf"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Talleres Setenta"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1/2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("2/2"))) << texto.toStdString();
    const QString base = pdf.filePath(QStringLiteral("pagina"));
    QProcess p;
    // Only the first page is drawn, at 300 dots per inch. With -singlefile the image is named
    // pagina.png without a page number, the name read below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                         pdf.filePath(QStringLiteral("etiquetas.pdf")), base});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(base + QStringLiteral(".png")))
        leidos << c.Tipo + u':' + c.Datos;
    // The whole list is compared, so the first label must have this one barcode and no other.
    EXPECT_EQ(leidos, QStringList{QStringLiteral("CODE-128:1234")});
    EXPECT_EQ(Mostrados(), QStringList());
}

// A package of two rows of one article counts two packages and twice its
// gross weight; a note without packing rows prints its header alone.
TEST_F(ListadosEmpaqueTest, ThePickUpNoticeCountsPackingRowsPerArticle)
{
    // Note 1235 has the same carrier and no packing rows. It must appear among the headers and add
    // nothing to the lines.
    Albaran(1235, 5);
    Sql("UPDATE ALBARAN SET CodigoDireccionEnvio = '12' WHERE NumeroAlbaran = 1234");
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0});
    Empaque({2, 3, 1, 1, 6, 3.0, 3.5, 9, 0, 0, 0});
    Empaque({3, 2, 1, 2, 5, 1.25, 2, 9, 0, 0, 0});
    auto* form = Aviso();
    ASSERT_TRUE(form);
    // Aviso opens on note 1234 alone, so the range is widened to take in the second note.
    form->HastaAlbaran->setText(QStringLiteral("1235"));
    EXPECT_EQ(Listar(form, {"NumeroAlbaran", "NombreTransportista", "DireccionTransportista", "CodigoProveedor",
                            "NombreCliente"}),
              (QStringList{"1234|Transportista 5|Polígono Sur 3|PRV-70|Talleres Setenta",
                           "1235|Transportista 5|Polígono Sur 3|PRV-70|"}));
    // The lines are numbered in article order, so ARA-8 comes first although its packing row is
    // the last. The code 12 comes from the note's shipping address.
    EXPECT_EQ(Listar(form,
                     {"NumeroAlbaran", "Linea", "CodigoArticulo", "NumeroEnvases", "CantidadArticulo", "PesoBruto",
                      "DescripcionEnvase", "TipoEnvase", "CodigoDireccionEnvio"},
                     true),
              (QStringList{"1234|1|ARA-8|1|5|2|Caja de cartón|Cartón|12", "1234|2|TOR-8|2|10|5|Caja de cartón|Cartón|12"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

TEST_F(ListadosEmpaqueTest, ThePickUpNoticeAsksForItsDatesAndTemplateAndTellsAnEmptyRange)
{
    auto* form = Aviso();
    ASSERT_TRUE(form);
    // An hour that does not exist stops the listing, and the message must name the field at fault.
    form->DesdeHoraRecogida->setText(QStringLiteral("25:00"));
    EXPECT_EQ(Listar(form, {"NumeroAlbaran"}), QStringList());
    // The size is asserted before first(), which may not be called on an empty list.
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains(QStringLiteral("Desde Hora Recogida"))) << Lista(Mostrados());
    Limpiar();
    form->DesdeHoraRecogida->setText(QStringLiteral("08:00"));
    form->EditFormatoImpreso->setCurrentIndex(-1);
    EXPECT_EQ(Listar(form, {"NumeroAlbaran"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    Limpiar();
    form->EditFormatoImpreso->setCurrentIndex(0);
    // No note lies between 5000 and 6000. A note without packing rows would not do here, since its
    // header alone counts as data.
    form->DesdeAlbaran->setText(QStringLiteral("5000"));
    form->HastaAlbaran->setText(QStringLiteral("6000"));
    EXPECT_EQ(Listar(form, {"NumeroAlbaran"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar."});
}

TEST_F(ListadosEmpaqueTest, TheDefaultNoticeTemplatePrintsTheCarrierAndThePickUpWindow)
{
    Sql("DELETE FROM IMPRESO");
    ASSERT_EQ(AltaImpresosIniciales(C()), int(LeerImpresosIniciales().size()));
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0});
    auto* form = Aviso();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("AVISOTRANS"));
    const QString texto = APdf(form, QStringLiteral("aviso.pdf"));
    // The times and dates are the ones Aviso typed into the form, so finding them shows that the
    // window reaches the page and not only the table.
    for (const char* t : {"AVISO A TRANSPORTISTA", "Transportista 5", "Polígono Sur 3", "08:00", "12:30",
                          "02/06/2026", "03/06/2026", "TOR-8"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(Mostrados(), QStringList());
}

// Three rows of one article with container labels 101, 101, 102 and
// package labels 7, 8, 9: ranges 101..102 and 7..9, three packages and the
// sum of the quantities; an article without unit prints "PCE"; lines
// without an order take the note's reference.
TEST_F(ListadosEmpaqueTest, TheDespatchDocumentGivesLabelRangesPackagesAndUnits)
{
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0, "101", "7"});
    Empaque({2, 3, 1, 2, 6, 3.0, 3.5, 9, 0, 0, 0, "101", "8"});
    Empaque({3, 1, 2, 3, 2.5, 1.25, 2, 9, 0, 0, 0, "102", "9"});
    Empaque({4, 2, 2, 4, 5, 1.25, 2, 9, 0, 0, 0, "103", "10"});
    auto* form = Expedicion();
    ASSERT_TRUE(form);
    // The header counts the packages of both articles, 3 + 1 = 4.
    EXPECT_EQ(Listar(form, {"NumeroAlbaran", "NumeroBultos", "Matricula", "NombreTransportista", "CodigoTransporte"}),
              (QStringList{"1234|4|1234-BCD|Transportista 5|5"}));
    // ARA-8 has one packing row, so its labels appear as the single numbers 103 and 10 and not as
    // ranges.
    EXPECT_EQ(Listar(form,
                     {"Linea", "CodigoArticulo", "NumeroEnvases", "CantidadTotal", "Cantidad", "UnidadMedida",
                      "NumeroEtiquetaMaestra", "NumeroEtiquetaEnvase", "SuPedido", "NumeroLote", "Pais",
                      "NumeroRegistro"},
                     true),
              (QStringList{"1|ARA-8|1|5|999999994|PCE|103|10|SP-ALB|L2|ES|",
                           "2|TOR-8|3|12.5|999999996|UD|101..102|7..9|SP-ALB|L1|ES|"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// The order data of an article come from the note line of its last packing
// row, even when the line numbered as the document's line serves another
// order.
TEST_F(ListadosEmpaqueTest, TheDespatchDocumentTakesTheOrderOfTheArticlesLastPackingRow)
{
    Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido) VALUES (500, ?, 70, 'PED-500'), (600, "
        "?, 70, 'PED-600')",
        {F(2026, 5, 2), F(2026, 5, 3)});
    // Two messages name the same order line. The document takes the date of the later one, so
    // 20/04/2026 is expected as the order number and not 01/04/2026.
    Sql("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, FechaMensaje) VALUES ('M1', 70, ?), ('M2', 70, ?)",
        {F(2026, 4, 1), F(2026, 4, 20)});
    Sql("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoArticulo, NumeroRegistro, LineaRegistro) VALUES ('M1', 1, "
        "'TOR-8', 500, 3), ('M2', 1, 'TOR-8', 500, 3)");
    Sql("UPDATE LALBARAN SET NumeroRegistro = 600, LineaRegistro = 1 WHERE NumeroAlbaran = 1234 AND Linea = 1");
    Linea(4, "TOR-8", 2, QString(), 500, 3);
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0});
    Empaque({2, 4, 1, 2, 2, 0.5, 1, 9, 0, 0, 0});
    auto* form = Expedicion();
    ASSERT_TRUE(form);
    EXPECT_EQ(Listar(form, {"Linea", "CodigoArticulo", "SuPedido", "NumeroOrden", "NumeroRegistro", "LineaRegistro"},
                     true),
              (QStringList{"1|TOR-8|PED-500|20/04/2026|500|3"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

TEST_F(ListadosEmpaqueTest, TheDespatchDocumentChecksItsArrivalAndTellsAnEmptyRange)
{
    auto* form = Expedicion();
    ASSERT_TRUE(form);
    // An empty arrival date stops the listing before the range is looked at, and the message names
    // the field.
    form->FechaLlegada->clear();
    EXPECT_EQ(Listar(form, {"NumeroAlbaran"}), QStringList());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains(QStringLiteral("Fecha Llegada"))) << Lista(Mostrados());
    Limpiar();
    // With the date valid again, the range without notes is the only thing left to report.
    form->FechaLlegada->setText(QStringLiteral("03/06/2026"));
    form->DesdeAlbaran->setText(QStringLiteral("5000"));
    form->HastaAlbaran->setText(QStringLiteral("6000"));
    EXPECT_EQ(Listar(form, {"NumeroAlbaran"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar."});
}

TEST_F(ListadosEmpaqueTest, TheDefaultDespatchTemplatePrintsTheDocument)
{
    Sql("DELETE FROM IMPRESO");
    ASSERT_EQ(AltaImpresosIniciales(C()), int(LeerImpresosIniciales().size()));
    Empaque({1, 1, 1, 1, 4, 1.0, 1.5, 9, 0, 0, 0, "101", "7"});
    auto* form = Expedicion();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("ALBEDI"));
    const QString texto = APdf(form, QStringLiteral("albaran.pdf"));
    // The plate was typed into the form by Expedicion, and SP-ALB is the note's own reference,
    // printed because its line has no order.
    for (const char* t : {"DOCUMENTO DE EXPEDICIÓN EDI", "1234-BCD", "Transportista 5", "TOR-8", "SP-ALB"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(Mostrados(), QStringList());
}

// The packing list's label buttons open the labels on their note and kind
// through the launcher; a user without the right gets nothing.
TEST_F(ListadosEmpaqueTest, TheLabelsOpenOnTheirNoteAndKindThroughTheLauncher)
{
    // Here the launcher sets the initial values itself, unlike Etiquetas, which writes them before
    // opening the form.
    ASSERT_TRUE(ListarEtiquetasEnvioEmpaque(1234, QStringLiteral("Articulo")));
    QCoreApplication::processEvents();
    // The cast gives null both when no form of that name exists and when it is of another class,
    // so the assertion below covers the two cases.
    auto* form = qobject_cast<TfFACTLETQ*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fFACTLETQ")));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->PorArticulo->isChecked());
    EXPECT_EQ(form->HastaAlbaran->text(), QStringLiteral("1234"));
    // The note of 2026 is found whatever the year of the run.
    QDate desde;
    ASSERT_TRUE(fw::LeerFechaRegional(form->DesdeFecha->text(), desde));
    EXPECT_LE(desde, QDate(2026, 6, 1));
    // The form has taken its initial values and left none behind, so a later opening does not
    // start from this note by mistake.
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfFACTLETQ")).isEmpty());

    // Both forms are opened one after the other and looked for afterwards, so each must have kept
    // its own note.
    ASSERT_TRUE(ListarAvisoTransportista(1234));
    ASSERT_TRUE(ListarAlbaranEDI(1234));
    QCoreApplication::processEvents();
    auto* aviso = qobject_cast<TfODETLAVI*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETLAVI")));
    auto* expedicion = qobject_cast<TfODETLALB*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETLALB")));
    ASSERT_TRUE(aviso && expedicion);
    EXPECT_EQ(aviso->DesdeAlbaran->text(), QStringLiteral("1234"));
    EXPECT_EQ(expedicion->HastaAlbaran->text(), QStringLiteral("1234"));
    EXPECT_TRUE(aviso->VisualizacionPrevia->isChecked());
    EXPECT_EQ(Mostrados(), QStringList());
}

// The same data, with a user barred from two of the three listings. The names are separated by
// line breaks and must match the ones the module asks about.
class ListadosEmpaqueSinDerechoTest : public ListadosEmpaqueTest {
protected:
    QString NoAccesibles() const override
    {
        return QStringLiteral("Listado de Aviso a Transportista\nListado de Etiquetas de Envío de Lista de Empaque");
    }
};

TEST_F(ListadosEmpaqueSinDerechoTest, WithoutTheRightNeitherTheNoticeNorTheLabelsOpen)
{
    // Without the right the launcher returns false, and no form may be left in the working area,
    // not even a hidden one.
    EXPECT_FALSE(ListarAvisoTransportista(1234));
    EXPECT_FALSE(ListarEtiquetasEnvioEmpaque(1234, QStringLiteral("Envase")));
    EXPECT_FALSE(fw::ui::BuscarHijo(area.get(), QStringLiteral("fODETLAVI")));
    EXPECT_FALSE(fw::ui::BuscarHijo(area.get(), QStringLiteral("fFACTLETQ")));
}

// One frozen file, the title its definition begins from, and the static function that gives the
// columns the code writes now.
struct TTablaCongelada {
    const char* Archivo;
    const char* Titulo;
    const QList<TColumnaTemporal>& (*Columnas)();
};

// A plain TEST: the column lists are static, so neither the fixture's database nor an open form is
// needed.
TEST(ListadosEmpaqueColumnas, TheTablesWrittenAreTheFrozenOnesOfTheStructureFolder)
{
    const TTablaCongelada casos[] = {
        {"ETIQEMPAQUE.TXT", "Tabla Temporal", &TfFACTLETQ::ColumnasEtiqueta},
        {"AVISOTRANS_CABECERA.TXT", "Tabla Temporal", &TfODETLAVI::ColumnasCabecera},
        {"AVISOTRANS_LINEAS.TXT", "Tabla Temporal 1", &TfODETLAVI::ColumnasLineas},
        {"ALBEDI_CABECERA.TXT", "Tabla Temporal", &TfODETLALB::ColumnasCabecera},
        {"ALBEDI_LINEAS.TXT", "Tabla Temporal 1", &TfODETLALB::ColumnasLineas},
    };
    for (const TTablaCongelada& caso : casos) {
        SCOPED_TRACE(caso.Archivo);
        QFile f(fwtest::RutaFuente(QStringLiteral("schema/LISTADOS/")) + QLatin1String(caso.Archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList congeladas, dadas;
        // Lines that begin with # and blank ones are left out, and trimming also removes a
        // carriage return, so the file may end its lines either way.
        for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (!l.startsWith(u'#') && !l.trimmed().isEmpty())
                congeladas << l.trimmed();
        for (const QString& l :
             TfListadoImpreso::Definicion(QLatin1String(caso.Titulo), caso.Columnas()).split(QStringLiteral("\r\n")))
            if (!l.trimmed().isEmpty())
                dadas << l.trimmed();
        // The lists are compared in order, so adding, moving or changing a column makes this fail
        // until the frozen file is changed with it.
        EXPECT_EQ(dadas, congeladas);
    }
}

// ExtenderRango adds one label number to the range gathered so far and keeps its first number.
// Labels 101, 101 and 102 give "101", then "101..101", then "101..102".
TEST(ListadosEmpaqueRangos, ALabelRangeRunsFromTheFirstNumberToTheLast)
{
    // An empty range becomes the number alone, and an empty number leaves the range as it was, so
    // a packing row without a label number does not spoil the range of its article.
    const struct {
        const char* Rango;
        const char* Numero;
        const char* Resultado;
    } casos[] = {{"", "101", "101"}, {"101", "101", "101..101"}, {"101..101", "102", "101..102"},
                 {"7..8", "9", "7..9"}, {"7", "", "7"}, {"", "", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(TfODETLALB::ExtenderRango(QLatin1String(c.Rango), QLatin1String(c.Numero)),
                  QLatin1String(c.Resultado))
            << c.Rango << " + " << c.Numero;
}

} // namespace listadosEmpaqueTest
