// Outputs beside the page renderer: Word documents filled in (the model
// mode and the list of a template), the final PDF, the plain-text mode and
// a printer that is not there. Print jobs go to a recording service.
#include "printing/DocumentoWord.h"
#include "printing/TrabajosImpresion.h"
#include "tests/printing/ImpresoFixture.h"

#include <QDir>
#include <QDomDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

// One print job as it reached the service. For a text job Texto holds all the bytes; for a file
// job it holds only the first five, enough to tell a PDF.
struct TTrabajoGrabado {
    QString Tipo, Impresora, Archivo, Titulo;
    QByteArray Texto;
};

// Takes the place of the service that prints, and notes each job without sending it to a printer.
// The list belongs to the caller and must outlive this object, which is handed over to the
// installed service.
class TTrabajosGrabados : public ITrabajosImpresion {
public:
    explicit TTrabajosGrabados(QList<TTrabajoGrabado>& Lista) : lista_(Lista) { }
    bool ImprimirArchivo(const QString& Impresora, const QString& Archivo, const QString& Titulo, QString&) override
    {
        lista_.append({"Archivo", Impresora, Archivo, Titulo, {}});
        // The start of the file is read now because the run may delete its temporary files once
        // the job is sent. A file that cannot be opened leaves Texto empty, and the comparison
        // with "%PDF-" then fails.
        QFile f(Archivo);
        if (f.open(QIODevice::ReadOnly))
            lista_.last().Texto = f.read(5);
        return true;
    }
    // The bytes are kept whole, so a test can check that line ends and form feeds arrive
    // unchanged.
    bool ImprimirTexto(const QString& Impresora, const QByteArray& Texto, const QString& Titulo, QString&) override
    {
        lista_.append({"Texto", Impresora, {}, Titulo, Texto});
        return true;
    }

private:
    QList<TTrabajoGrabado>& lista_;
};

namespace {

// The WordprocessingML namespace, used both to write the test documents and to find their elements
// again by namespace and not by prefix.
const QString kNsWordPrueba = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

} // namespace

// Combines the printing fixture with a recorder of print jobs and helpers to build and read small
// .docx files, so that a test can follow a document from its marks to the job or PDF that comes
// out.
class SalidasWordTest : public ImpresoTest {
protected:
    void SetUp() override
    {
        ImpresoTest::SetUp();
        // The base may have skipped the test, and a skip there does not stop this function.
        if (IsSkipped())
            return;
        InstalarTrabajosImpresion(std::make_unique<TTrabajosGrabados>(trabajos));
        // The message service is a single object shared by the whole process. Its silence setting,
        // prepared answers and list of messages are reset, so that nothing left by an earlier test
        // changes what this one reads.
        TMensajes().GradoSilencioProceso.clear();
        TMensajes().PresetAnswers({});
        TMensajes().ClearShown();
    }
    void TearDown() override
    {
        // The recorder writes into a member of this fixture, so it is uninstalled before the
        // fixture is destroyed.
        InstalarTrabajosImpresion(nullptr);
        ImpresoTest::TearDown();
    }
    static fw::ui::TMessageService& TMensajes() { return fw::ui::TMessageService::Instance(); }
    // Joins the messages shown, one per line as type, colon and text, and gives an empty string
    // when there were none. Many checks print it on failure, since the message often tells why a
    // page is missing.
    static QString Avisos()
    {
        QString t;
        for (const fw::ui::TMensajeMostrado& m : TMensajes().Shown)
            t += m.Tipo + ":" + m.Texto + "\n";
        return t;
    }
    // A .docx whose body has the paragraphs given, each a list of runs.
    QString Docx(const QString& Nombre, const QList<QStringList>& Parrafos)
    {
        // The parts are first written to a folder named after the document. A name such as
        // "pedidos/1234.docx" gives nested folders, which mkpath creates.
        const QString dir = Archivo("fuente-" + Nombre);
        QDir().mkpath(dir + "/_rels");
        QDir().mkpath(dir + "/word");
        // The file is closed when the lambda returns, so its contents are on disk before zip reads
        // them.
        auto escribir = [&](const QString& Ruta, const QString& Texto) {
            QFile f(dir + "/" + Ruta);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Texto.toUtf8());
        };
        // A .docx is a zip package, and this part declares the type of the others. Without it the
        // package has no valid description of its main document.
        escribir("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
        // The package relationship leads a reader from the root to the main document, so its
        // target must match the path written below.
        escribir("_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
        QString cuerpo;
        // Each run is bold, so that a test can check later that filling the marks left the
        // formatting in place. The blanks at the ends of a run are kept by xml:space, and the text
        // is escaped to keep the XML well formed.
        for (const QStringList& p : Parrafos) {
            cuerpo += "<w:p>";
            for (const QString& r : p)
                cuerpo += "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + r.toHtmlEscaped() + "</w:t></w:r>";
            cuerpo += "</w:p>";
        }
        escribir("word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\""
                                          + kNsWordPrueba + "\"><w:body>" + cuerpo + "</w:body></w:document>");
        const QString docx = Archivo(Nombre);
        // zip adds to an archive that already exists, so an old one of the same name would keep
        // its former parts.
        QFile::remove(docx);
        QProcess zip;
        // zip runs inside the folder so that the names in the archive are relative, such as
        // "word/document.xml", as the relationship above expects.
        zip.setWorkingDirectory(dir);
        zip.start("zip", {"-q", "-r", docx, "[Content_Types].xml", "_rels", "word"});
        EXPECT_TRUE(zip.waitForFinished(30000));
        EXPECT_TRUE(QFile::exists(docx));
        return docx;
    }
    // Reads the main part straight from the archive, without unpacking it to disk. It returns the
    // raw XML, with tags and escapes.
    static QString Cuerpo(const QString& Docx) { return Ejecutar("unzip", {"-p", Docx, "word/document.xml"}); }

    // Filled by the installed recorder, in the order in which the jobs are sent.
    QList<TTrabajoGrabado> trabajos;
};

TEST_F(SalidasWordTest, MarksSplitOverRunsAreReplaced)
{
    struct Caso {
        QList<QStringList> Parrafos;
        QString Esperado; // the body's text after the fill, runs joined
    };
    // A mark is found in the joined text of its paragraph: "$", "Numero", "Pedido", "$" make up
    // "$NumeroPedido$" and become "1234". A mark without a value stays as it was. The value "A&B"
    // has to be escaped when written, or the result could not be parsed.
    const Caso casos[] = {
        {{{"Pedido $NumeroPedido$ listo"}}, "Pedido 1234 listo"},
        {{{"Pedido $Numero", "Pedido$ listo"}}, "Pedido 1234 listo"},
        {{{"$", "Numero", "Pedido", "$"}}, "1234"},
        {{{"$NumeroPedido$ y $Cliente", "$"}}, "1234 y A&B"},
        {{{"$Desconocido$ queda"}}, "$Desconocido$ queda"},
        {{{"$Num"}, {"eroPedido$"}}, "$Num|eroPedido$"}, // marks never cross paragraphs
    };
    int n = 0;
    for (const Caso& c : casos) {
        // Each case has a file of its own, as the fill changes the document in place.
        const QString docx = Docx(QString("caso%1.docx").arg(++n), c.Parrafos);
        QString motivo;
        ASSERT_TRUE(fw::impresion::ReemplazarCamposDocx(docx, {{"$NumeroPedido$", "1234"}, {"$Cliente$", "A&B"}},
                                                        motivo))
            << motivo.toStdString();
        QDomDocument doc;
        // The second argument turns on namespace processing, which the searches by namespace below
        // rely on.
        ASSERT_TRUE(doc.setContent(Cuerpo(docx).toUtf8(), true));
        QStringList parrafos;
        const QDomNodeList ps = doc.elementsByTagNameNS(kNsWordPrueba, "p");
        // The texts of a paragraph are joined without a separator and the paragraphs with "|". The
        // expected "$Num|eroPedido$" therefore shows two paragraphs that were left apart.
        for (int i = 0; i < ps.count(); ++i) {
            QString t;
            const QDomNodeList ts = ps.at(i).toElement().elementsByTagNameNS(kNsWordPrueba, "t");
            for (int k = 0; k < ts.count(); ++k)
                t += ts.at(k).toElement().text();
            parrafos << t;
        }
        EXPECT_EQ(parrafos.join("|"), c.Esperado) << n;
        // The runs keep their own formatting.
        EXPECT_EQ(doc.elementsByTagNameNS(kNsWordPrueba, "b").count(), doc.elementsByTagNameNS(kNsWordPrueba, "r").count());
    }
    // A line break of a value is a line break of the text.
    const QString docx = Docx("saltos.docx", {{"$Direccion$"}});
    QString motivo;
    ASSERT_TRUE(fw::impresion::ReemplazarCamposDocx(docx, {{"$Direccion$", "Calle 1\r\nBilbao"}}, motivo));
    // The pair of carriage return and line feed gives a single break. The text after it starts in
    // a new element that again keeps its blanks.
    EXPECT_TRUE(Cuerpo(docx).contains("Calle 1</w:t><w:br/><w:t xml:space=\"preserve\">Bilbao"))
        << Cuerpo(docx).toStdString();
    // Something that is not a .docx is refused with its reason.
    QFile roto(Archivo("roto.docx"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write("no es un zip");
    // Closed first, so that the bytes are on disk when the function opens the file.
    roto.close();
    EXPECT_FALSE(fw::impresion::ReemplazarCamposDocx(Archivo("roto.docx"), {}, motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

TEST_F(SalidasWordTest, TheWordModelModeFillsOneDocumentPerRowIntoThePdf)
{
    // The mark is split over two runs here too, so that the whole run is tested with the kind of
    // split Word itself may leave.
    const QString modelo = Docx("modelo.docx", {{"Pedido número $Numero", "Pedido$ de $Cliente$"}});
    // In this mode the template draws nothing itself: its text only names the document to fill.
    Plantilla("WORD", "DocumentoModelo=" + modelo + "\r\n", "MSWord");
    Formulario({"NumeroPedido/ftInteger/0/", "Cliente/ftString/40/"}, {});
    Documento({{"Numero", 1}, {"NumeroPedido", 1234}, {"Cliente", "Ana"}});
    Documento({{"Numero", 2}, {"NumeroPedido", 5678}, {"Cliente", "Luis"}});
    const QString pdf = Imprimir("WORD");
    // Each row fills its own copy of the one-page model, so two rows give two pages in the order
    // of the rows.
    ASSERT_EQ(Paginas(pdf), 2) << Avisos().toStdString();
    EXPECT_TRUE(Texto(pdf, 1).contains("Pedido número 1234 de Ana"));
    EXPECT_TRUE(Texto(pdf, 2).contains("Pedido número 5678 de Luis"));
    // The model itself is untouched, and the run leaves no files behind.
    EXPECT_TRUE(Cuerpo(modelo).contains("$Numero"));
    // The list of partial PDF files must be empty after the run, or the next one would join them
    // again.
    EXPECT_TRUE(form->ListaArchivosPDF.isEmpty());
    // On a printer every filled document is one job on the printer chosen.
    form->ImpresoraIncondicional = "Oficina";
    form->ImprimirDocumento();
    // Only the second run reaches the recorder: the first went into the PDF, so there are two jobs
    // and not four.
    ASSERT_EQ(trabajos.size(), 2);
    for (const TTrabajoGrabado& t : trabajos) {
        EXPECT_EQ(t.Tipo, "Archivo");
        EXPECT_EQ(t.Impresora, "Oficina");
        // The filled document reaches the printer as a PDF and not as a .docx.
        EXPECT_EQ(t.Texto, "%PDF-");
    }
}

TEST_F(SalidasWordTest, TheWordListFollowsTheDocumentInTheFinalPdf)
{
    QDir().mkpath(Archivo("pedidos"));
    const QString uno = Docx("pedidos/1234.docx", {{"Anexo del pedido $NumeroPedido$"}});
    Docx("fijo.docx", {{"Condiciones generales"}});
    Docx("pedidos/secreto.docx", {{"No debe salir"}});
    // The list is separated by commas, and "Camp=" is replaced by the value of the field. With
    // NumeroPedido 1234 the first entry names "pedidos/1234.docx". The form has no field Contrato,
    // so the second entry adds nothing, and the third names a fixed file.
    Plantilla("FACT", "[SISTEMA]\r\nDocumentosAdjuntos=" + Archivo("pedidos") + "/Camp=NumeroPedido.docx,"
                          + Archivo("pedidos") + "/Camp=Contrato.docx," + Archivo("fijo.docx") + "," + Archivo("pedidos")
                          + "/Camp=Cliente.docx\r\n[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\n");
    Formulario({"NumeroPedido/ftInteger/0/", "Cliente/ftString/40/"}, {});
    // A field's value that leaves the folder names no document.
    Documento({{"Numero", 1}, {"NumeroPedido", 1234}, {"Cliente", "../pedidos/secreto"}});
    const QString pdf = Imprimir("FACT");
    // One page for the document itself and one for each of the two attachments that can be used.
    // The entries that lead to no document are left out without stopping the run.
    ASSERT_EQ(Paginas(pdf), 3) << Avisos().toStdString();
    EXPECT_TRUE(Texto(pdf, 1).contains("DOCUMENTO"));
    EXPECT_TRUE(Texto(pdf, 2).contains("Anexo del pedido 1234"));
    EXPECT_TRUE(Texto(pdf, 3).contains("Condiciones generales"));
    // The file exists, and the value would lead back to it through "..". Its text must still not
    // appear, as a value may only name a file and not a path.
    EXPECT_FALSE(Texto(pdf).contains("No debe salir"));
    // The marks are filled in a copy, so the source can serve the next document.
    EXPECT_TRUE(Cuerpo(uno).contains("$NumeroPedido$"));
    // On a printer the documents go to the printer of the document.
    trabajos.clear();
    Imprimir("FACT", true);
    // Only the two attachments are counted as jobs, since the page drawn by the template goes to
    // the printer without passing through this service.
    ASSERT_EQ(trabajos.size(), 2) << Avisos().toStdString();
    EXPECT_EQ(trabajos.at(0).Impresora, form->ImpresoraParaDocumentosAdjuntos);
}

TEST_F(SalidasWordTest, TheFinalPdfIsWholeOrNotThere)
{
    Plantilla("FACT", "[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\n");
    Formulario({}, {});
    Documento({{"Numero", 1}});
    // A real PDF is made first, to serve as the readable part of the merges that follow.
    const QString bueno = Imprimir("FACT");
    ASSERT_EQ(Paginas(bueno), 1);
    // A merge that cannot read one of its files says so and leaves nothing.
    const QString copia = Archivo("copia.pdf");
    ASSERT_TRUE(QFile::copy(bueno, copia));
    // The list is set by hand and the last step is called on its own, so that the failure happens
    // in the merge and not while drawing. The "PDF:" prefix in the printer's name gives the file
    // to write.
    form->ListaArchivosPDF = {copia, Archivo("no-existe.pdf")};
    form->ImpresoraIncondicional = "PDF:" + Archivo("final.pdf");
    form->FinalizarArchivoPDF();
    EXPECT_FALSE(QFile::exists(Archivo("final.pdf")));
    EXPECT_TRUE(Avisos().contains("Se ha producido un error al generar el archivo PDF. Motivo: "));
    // The partial files are removed even when the merge fails, which is why the copy is made again
    // for the next case.
    EXPECT_FALSE(QFile::exists(copia));
    // One file into a folder that does not exist: the same.
    TMensajes().ClearShown();
    ASSERT_TRUE(QFile::copy(bueno, copia));
    form->ListaArchivosPDF = {copia};
    // With a single file there is nothing to merge, but placing it at its destination can still
    // fail, and this must be reported in the same way.
    form->ImpresoraIncondicional = "PDF:" + Archivo("no/hay/carpeta.pdf");
    form->FinalizarArchivoPDF();
    EXPECT_TRUE(Avisos().contains("Se ha producido un error al generar el archivo PDF. Motivo: "));
    EXPECT_FALSE(QFile::exists(Archivo("no/hay/carpeta.pdf")));
}

TEST_F(SalidasWordTest, PlainTextModeSendsTheStreamsAsTheyAre)
{
    // The template's text is empty: in this mode the output comes from the StreamASCII field of
    // each document.
    Plantilla("TXT", "", "ASCII");
    Formulario({"StreamASCII/ftMemo/0/"}, {});
    Documento({{"Numero", 1}, {"StreamASCII", "LINEA 1\r\n"}});
    Documento({{"Numero", 2}, {"StreamASCII", "LINEA 2\f"}});
    // The dialog only chooses a printer by name here; the bytes go to the recorder.
    PuertaPantallasPrueba().OnDialogoImpresion = [](QPrinter& Impresora, int) {
        Impresora.setPrinterName("Matricial");
        return true;
    };
    OpcionesImpreso().CodigoFormatoImpreso = "TXT";
    form->ImpresoraIncondicional.clear();
    form->ImprimirDocumento();
    // The streams of both documents travel in one job, joined in order with nothing between them,
    // and the line end and the form feed are kept.
    ASSERT_EQ(trabajos.size(), 1) << Avisos().toStdString();
    EXPECT_EQ(trabajos.first().Tipo, "Texto");
    EXPECT_EQ(trabajos.first().Texto, QByteArray("LINEA 1\r\nLINEA 2\f"));
    // A cancelled dialog prints nothing.
    PuertaPantallasPrueba().OnDialogoImpresion = [](QPrinter&, int) { return false; };
    form->ImprimirDocumento();
    // Still the one job of the first print, so the cancelled one added nothing.
    EXPECT_EQ(trabajos.size(), 1);
}

TEST_F(SalidasWordTest, APrinterRunWithoutPrintersSaysWhy)
{
    Plantilla("FACT", "[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\n");
    Formulario({}, {});
    Documento({{"Numero", 1}});
    // The dialog accepts whatever printer the system has: here, none.
    PuertaPantallasPrueba().OnDialogoImpresion = [](QPrinter& Impresora, int) {
        // Sets the native output, so that the run needs a real printer and not a file.
        Impresora.setOutputFormat(QPrinter::NativeFormat);
        return true;
    };
    // The message depends on the machine having no printers, so the test cannot be made where
    // there are some.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    OpcionesImpreso().CodigoFormatoImpreso = "FACT";
    form->ImpresoraIncondicional.clear();
    form->ImprimirDocumento();
    EXPECT_TRUE(Avisos().contains("A:¡Error Imprimiendo!. Motivo: No hay ninguna impresora instalada."))
        << Avisos().toStdString();
}

TEST_F(SalidasWordTest, AnUnattendedRunWithNoPrinterToPrintOnAsksNothingAndSaysWhy)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    Plantilla("FACT", "[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\n");
    Formulario({}, {});
    Documento({{"Numero", 1}});
    OpcionesImpreso().CodigoFormatoImpreso = "FACT";
    // Without the dialog: the default printer, or a printer named that is
    // not installed (whose place the default printer takes).
    for (const char* nombre : {"Predeterminada", "Laser del Taller", ""}) {
        SCOPED_TRACE(nombre);
        TMensajes().ClearShown();
        dialogos = 0;
        OpcionesImpreso().SinDialogoImpresora = true;
        form->ImpresoraIncondicional = nombre;
        // With no dialog allowed, the caller learns of the failure from the result. The user gets
        // exactly one message, and no output file is made.
        EXPECT_FALSE(form->ImprimirDocumento());
        EXPECT_EQ(dialogos, 0);
        EXPECT_EQ(Avisos(), "A:¡Error Imprimiendo!. Motivo: No hay ninguna impresora instalada.\n");
        EXPECT_FALSE(QFile::exists(Archivo("impresora.pdf")));
    }
    // With its dialog the same run prints where the dialog says, and says so.
    TMensajes().ClearShown();
    // The counter is reset, so that the 1 expected below belongs to this run alone.
    dialogos = 0;
    OpcionesImpreso().SinDialogoImpresora = false;
    form->ImpresoraIncondicional = "Predeterminada";
    EXPECT_TRUE(form->ImprimirDocumento());
    EXPECT_EQ(dialogos, 1);
    // The dialog of the fixture sends the output to a file, so the same print works although the
    // machine has no printer.
    EXPECT_TRUE(Texto(Archivo("impresora.pdf")).contains("DOCUMENTO")) << Avisos().toStdString();
    // A cancelled dialog prints nothing, and the caller hears of it.
    QFile::remove(Archivo("impresora.pdf"));
    PuertaPantallasPrueba().OnDialogoImpresion = [](QPrinter&, int) { return false; };
    // A cancelled dialog gives false, like the failure above. The file of the earlier print was
    // deleted first, so that finding one here would mean a new print.
    EXPECT_FALSE(form->ImprimirDocumento());
    EXPECT_FALSE(QFile::exists(Archivo("impresora.pdf")));
}

// When the print dialog is shown: by the printer asked for (the caller's,
// else the template's), by whether the print asks for no dialog, and by
// whether the template draws anything. Without a dialog the print goes to
// the printer named or the default one: here a file.
TEST_F(SalidasWordTest, ThePrintDialogIsShownByThePrinterAskedForAndTheNoDialogSwitch)
{
    // Templates naming no printer, the default one, none (ask) and one.
    const struct {
        const char* Codigo;
        const char* Impresora;
    } plantillas[] = {
        {"FACT", ""}, {"FACTPRED", "Predeterminada"}, {"FACTNING", "Ninguna"}, {"FACTLASER", "Laser del Taller"}};
    for (const auto& p : plantillas) {
        Plantilla(p.Codigo, "[CABECERA]\r\nText=10;10;0;DOCUMENTO\r\n");
        // The printer of the template is only used when the caller names none.
        Sql("UPDATE IMPRESO SET ImpresoraPorDefecto = ? WHERE Codigo = ?", {p.Impresora, p.Codigo});
    }
    // With only a [SISTEMA] section there is nothing to draw, which is what the last two cases
    // need.
    Plantilla("VACIA", "[SISTEMA]\r\nMargenes=0;0\r\n");
    Formulario({}, {});
    Documento({{"Numero", 1}});
    const QString sinDialogo = Archivo("sin-dialogo.pdf");
    // Called for prints that show no dialog. It sends them to a file of their own, so the file
    // that appears tells which way the print went.
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(sinDialogo);
    };
    struct Caso {
        const char* Plantilla;
        const char* Incondicional; // the caller's printer
        bool SinDialogo;
        int Dialogos;
    };
    // The caller's printer is taken first, then the template's. "Ninguna" asks even when no dialog
    // is wanted, and a real name never asks if there is something to draw. An empty name or
    // "Predeterminada" asks unless the switch is on, so FACT gives 1 dialog without it and 0 with
    // it.
    const Caso casos[] = {
        {"FACT", "", false, 1},
        {"FACT", "", true, 0}, // a direct print with no printer named
        {"FACTPRED", "", true, 0},
        {"FACTPRED", "", false, 1},
        {"FACTNING", "", true, 1}, // the template asks
        {"FACT", "Ninguna", true, 1},
        {"FACT", "Predeterminada", false, 1},
        {"FACT", "Predeterminada", true, 0},
        {"FACT", "Laser del Taller", false, 0},
        {"FACTLASER", "", false, 0},
        {"FACTNING", "Laser del Taller", false, 0}, // the caller's printer first
        {"VACIA", "Laser del Taller", true, 1}, // nothing to draw: the dialog alone
        {"VACIA", "", true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Plantilla) + " [" + c.Incondicional + "] "
                     + (c.SinDialogo ? "sin dialogo" : "con dialogo"));
        // Both possible outputs are removed, or a file from an earlier case could pass for the
        // result of this one.
        QFile::remove(sinDialogo);
        QFile::remove(Archivo("impresora.pdf"));
        TMensajes().ClearShown();
        dialogos = 0;
        OpcionesImpreso().CodigoFormatoImpreso = c.Plantilla;
        OpcionesImpreso().SinDialogoImpresora = c.SinDialogo;
        form->ImpresoraIncondicional = QString::fromUtf8(c.Incondicional);
        EXPECT_TRUE(form->ImprimirDocumento()) << Avisos().toStdString();
        EXPECT_EQ(dialogos, c.Dialogos);
        EXPECT_EQ(Avisos(), "");
        // The empty template produces no page, so there is no text to look for. For the others,
        // the number of dialogs tells which of the two files must have been written.
        if (QLatin1String(c.Plantilla) != QLatin1String("VACIA"))
            EXPECT_TRUE(Texto(c.Dialogos ? Archivo("impresora.pdf") : sinDialogo).contains("DOCUMENTO"));
    }
    // The hook is static and refers to a local of this test, so it must not stay installed after
    // it ends.
    TfVAZEROVE::DestinoSinDialogo() = nullptr;
    OpcionesImpreso().SinDialogoImpresora = false;
}

TEST_F(SalidasWordTest, DocumentsWithTheirStoredFilesFollowEachOther)
{
    // "Auto" takes the attachments from the stored files. The connection "ALBARAN>Numero" gives
    // the name they are stored under and the field whose value finds those of each document.
    Plantilla("ALB", "[SISTEMA]\r\nDocumentosAdjuntos=Auto\r\nConexionDocumentosAdjuntos=ALBARAN>Numero\r\n"
                     "[CABECERA]\r\nText=10;10;0;ALBARAN\r\nCamp=40;10;0;Numero\r\n");
    Formulario({}, {});
    for (int d = 1; d <= 3; ++d)
        Documento({{"Numero", d}});
    // Stored files: two PDF files and a workbook for note 2, a Word file
    // for note 3.
    auto pdf = [this](const QString& Nombre, const QString& Texto) {
        // Ending the painter completes the PDF, so the file is whole when its path is returned and
        // can be stored at once.
        const QString ruta = Archivo(Nombre);
        QPdfWriter w(ruta);
        QPainter p(&w);
        p.setFont(QFont("Liberation Sans", 20));
        p.drawText(QPointF(500, 1000), Texto);
        p.end();
        return ruta;
    };
    const QString libro = Archivo("libro.xlsx");
    {
        QFile f(libro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK no es un libro");
    }
    // The first three values are the name, the key of the document and the number of the file
    // within it. The files of one document come out in the order of that number.
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", "2", "1", "PDF", pdf("a.pdf", "ANEXOPRIMERO"), "a.pdf", "A"));
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", "2", "2", "PDF", pdf("b.pdf", "ANEXOSEGUNDO"), "b.pdf", "B"));
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", "2", "3", "XLS", libro, "libro.xlsx", "L"));
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", "3", "1", "DOCX", Docx("anexo.docx", {{"ANEXOWORD"}}),
                                            "anexo.docx", "W"));
    const QString salida = Imprimir("ALB");
    // Three notes, two PDF files and one Word file make 6 pages. The workbook adds none, and each
    // note is followed by its own files before the next note starts.
    ASSERT_EQ(Paginas(salida), 6) << Avisos().toStdString();
    const QStringList esperado = {"ALBARAN 1", "ALBARAN 2", "ANEXOPRIMERO", "ANEXOSEGUNDO", "ALBARAN 3", "ANEXOWORD"};
    // The word and the number are drawn at separate positions, so the blanks between them in the
    // extracted text may vary, and simplified() reduces them to one.
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_TRUE(Texto(salida, i + 1).simplified().contains(esperado.at(i))) << i + 1;
    // On a printer the stored files follow on the printer of the first
    // document; the workbook is not printed.
    trabajos.clear();
    dialogos = 0;
    Imprimir("ALB", true);
    EXPECT_EQ(dialogos, 1); // the first document asks, the others follow it
    // The jobs are the two PDF files and the Word file, which arrives as a PDF too. The notes
    // themselves are not among them.
    ASSERT_EQ(trabajos.size(), 3) << Avisos().toStdString();
    for (const TTrabajoGrabado& t : trabajos) {
        EXPECT_EQ(t.Impresora, form->ImpresoraParaDocumentosAdjuntos);
        EXPECT_EQ(t.Texto, "%PDF-");
    }
}

// The documents follow the order of the values that key their stored files,
// whatever the order of their own key.
TEST_F(SalidasWordTest, DocumentsWithStoredFilesFollowTheOrderOfTheirStoredKey)
{
    // Here the stored files are found by Referencia, while the documents are still numbered by
    // Numero, so the two orders can differ.
    Plantilla("ALB", "[SISTEMA]\r\nDocumentosAdjuntos=Auto\r\nConexionDocumentosAdjuntos=ALBARAN>Referencia\r\n"
                     "[CABECERA]\r\nText=10;10;0;ALBARAN\r\nCamp=40;10;0;Numero\r\n");
    Formulario({"Referencia/ftString/10/"}, {});
    const struct {
        int Numero;
        const char* Referencia;
    } documentos[] = {{1, "R3"}, {2, "R1"}, {3, "R2"}};
    for (const auto& d : documentos)
        Documento({{"Numero", d.Numero}, {"Referencia", d.Referencia}});
    const QString anexo = Archivo("anexo.pdf");
    {
        // The inner block ends the painter and then the writer, so the PDF is complete before it
        // is stored.
        QPdfWriter w(anexo);
        QPainter p(&w);
        p.setFont(QFont("Liberation Sans", 20));
        p.drawText(QPointF(500, 1000), "ANEXOERREUNO");
    }
    // Only the document with the key "R1" has a file, which shows that the other two are still
    // printed and sorted along with it.
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", "R1", "1", "PDF", anexo, "anexo.pdf", "A"));
    const QString salida = Imprimir("ALB");
    ASSERT_EQ(Paginas(salida), 4) << Avisos().toStdString();
    // By their references R1, R2, R3 the documents come out as 2, 3, 1, with the stored file right
    // after the first of them.
    const QStringList esperado = {"ALBARAN 2", "ANEXOERREUNO", "ALBARAN 3", "ALBARAN 1"};
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_TRUE(Texto(salida, i + 1).simplified().contains(esperado.at(i))) << i + 1;
}

// A print dialog cancelled on the first document ends the whole run: the
// user said not to print, and is not asked again for every document.
TEST_F(SalidasWordTest, ACancelledDialogOnTheFirstDocumentEndsARunWithStoredFiles)
{
    Plantilla("ALB", "[SISTEMA]\r\nDocumentosAdjuntos=Auto\r\nConexionDocumentosAdjuntos=ALBARAN>Numero\r\n"
                     "[CABECERA]\r\nText=10;10;0;ALBARAN\r\nCamp=40;10;0;Numero\r\n");
    Formulario({}, {});
    for (int d = 1; d <= 3; ++d)
        Documento({{"Numero", d}});
    const QString anexo = Archivo("anexo.pdf");
    {
        QPdfWriter w(anexo);
        QPainter p(&w);
        p.drawText(QPointF(500, 1000), "ANEXO");
    }
    // Each document has a stored file, so a run that went on after the cancel would leave jobs in
    // the list.
    for (const char* clave : {"1", "2", "3"})
        ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB("ALBARAN", clave, "1", "PDF", anexo, "anexo.pdf", "A"));
    // This replaces the dialog of the fixture, so it has to keep the count itself.
    PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter&, int) {
        ++dialogos;
        return false;
    };
    dialogos = 0;
    trabajos.clear();
    OpcionesImpreso().CodigoFormatoImpreso = "ALB";
    form->ImpresoraIncondicional.clear();
    EXPECT_FALSE(form->ImprimirDocumento());
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(trabajos.isEmpty());
    // The attachments take the printer chosen for the first document. After a cancel this is
    // "Ninguna", so there is no printer left for them to go to.
    EXPECT_EQ(form->ImpresoraParaDocumentosAdjuntos, "Ninguna");
    EXPECT_FALSE(QFile::exists(Archivo("impresora.pdf")));
    // Cancelling is the user's own choice, so no error is shown; only the false result tells the
    // caller.
    EXPECT_EQ(Avisos(), "");
}
