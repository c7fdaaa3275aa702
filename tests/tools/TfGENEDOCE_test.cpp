// The documents window as the user drives it, on the engine of the run:
// opened through the door for a record; files, folders, web pages and
// notes linked; files stored under numbered identifiers; descriptions;
// deleting and transferring; stepping through the records with documents;
// previewing a PDF with its page box and printing it; opening with the
// desktop and saving into a folder; the picks and their mail, taken by a
// loopback SMTP sink; a read-only
// right that changes nothing.
#include "tests/common/MaestrosFixture.h"

#include "common/dialogs/TfGENETEXT.h"
#include "common/web/NavegadorWeb.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "platform/extensiones/ExtensionPdf.h"
#include "platform/widgets/TfGENEMENS.h"
#include "tests/fixtures/SinExtensiones.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEDOCE.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace tfGENEDOCETest {

// Fixture for the documents window. A test opens it with Documentos, queues paths in elegidos and
// answers with Responder, clicks the buttons, and then reads the result from the window's lists,
// from Avisos and from the two tables: VARUZUZO for links and BLOBTAB for stored files. The file
// dialog and the desktop are replaced by lambdas, so no test waits for a person or starts another
// program.
class DocumentosTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    DocumentosTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp only returns from that function, so the derived one has to look
        // for it and stop here.
        if (IsSkipped())
            return;
        ASSERT_TRUE(carpeta.isValid());
        // A fatal assertion inside a helper ends just the helper; this wrapper makes SetUp stop
        // too, before a window is opened on an area that is not there.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 750));
        RegistrarDocumentacionElectronica();
        PuertaPantallasPrueba().Busqueda = std::make_unique<TServiciosHerramientas>();
        // Records the address and reports success in place of handing it to the desktop. The
        // lambda holds this fixture, so TearDown has to take it out again.
        fw::web::SetAbrirEnEscritorio([this](const QUrl& Direccion) {
            abiertos << Direccion.toString();
            return true;
        });
        // Plays the file and folder dialog: it hands out the next queued path, and an empty queue
        // acts as a cancelled dialog. The title and the options are kept joined by a slash, so a
        // folder pick ends in "/Carpetas".
        TfGENEDOCE::DialogoArchivo = [this](const QString& Titulo, QString& Ruta, const QString& Opciones) {
            titulos << Titulo + u'/' + Opciones;
            if (elegidos.isEmpty())
                return false;
            Ruta = elegidos.takeFirst();
            return true;
        };
    }
    void TearDown() override
    {
        // Both hooks outlive the fixture and capture it, so they are removed here before its
        // members are destroyed. The window is then closed while the base fixture is still up.
        TfGENEDOCE::DialogoArchivo = nullptr;
        fw::web::SetAbrirEnEscritorio(nullptr);
        CerrarArea({"TfGENEDOCE"});
        EmpresaTest::TearDown();
    }

    // The window on a record, as a form's "&Documentación Electrónica..."
    // opens it.
    TfGENEDOCE* Documentos(const QString& Tabla, const QString& Clave)
    {
        ServiciosBusqueda().DocumentacionElectronica(Tabla, Clave, nullptr);
        // Lets queued events run, so that the window is settled before a test reads its widgets.
        QCoreApplication::processEvents();
        // Null when no window was opened, which is why the tests assert the pointer. A second call
        // within a test gives the same window moved to the new record.
        return area->findChild<TfGENEDOCE*>();
    }
    // Writes a file under the temporary folder and returns its path. The name may hold folders,
    // which are made first, and a file already there is overwritten. The contents are on disk once
    // the function returns, because the QFile closes as it goes out of scope.
    QString Archivo(const QString& Nombre, const QByteArray& Contenido = "contenido")
    {
        const QString ruta = carpeta.filePath(Nombre);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        // ASSERT cannot be used in a function that returns a value, so a failed open is recorded
        // and the path is returned all the same.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
        return ruta;
    }
    // A PDF of that many pages, drawn here.
    QString Pdf(const QString& Nombre, int Paginas)
    {
        const QString ruta = carpeta.filePath(Nombre);
        QPdfWriter escritor(ruta);
        // Set before the painter starts, since starting it opens the first page with the size then
        // in force.
        escritor.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&escritor);
        for (int i = 1; i <= Paginas; ++i) {
            // The painter already begins on page one, so three pages need just two calls to
            // newPage.
            if (i > 1)
                escritor.newPage();
            p.drawText(QPointF(200, 400), QStringLiteral("Página %1").arg(i));
        }
        p.end();
        return ruta;
    }
    // The warnings and notices shown, without the questions and prompts.
    static QStringList Avisos()
    {
        QStringList r;
        // Messages carry their kind as a prefix: "A:" warnings and "I:" notices stay in the list,
        // while "P:" prompts and "C:" questions are dropped.
        for (const QString& m : Mostrados())
            if (!m.startsWith(QLatin1String("P:")) && !m.startsWith(QLatin1String("C:")))
                r << m;
        return r;
    }
    static QStringList Filas(const QTreeWidget* Lista, int Columna = 0)
    {
        QStringList r;
        for (int i = 0; i < Lista->topLevelItemCount(); ++i)
            r << Lista->topLevelItem(i)->text(Columna);
        return r;
    }
    // Makes the row with that text in its first column current, which fires the window's own
    // selection handling. The first column is the title in the list of links and the identifier in
    // the list of stored files. Without a match the current row stays, and among equal texts the
    // last one wins.
    static void Seleccionar(QTreeWidget* Lista, const QString& Texto)
    {
        for (int i = 0; i < Lista->topLevelItemCount(); ++i)
            if (Lista->topLevelItem(i)->text(0) == Texto)
                Lista->setCurrentItem(Lista->topLevelItem(i));
    }
    // Counts pages with the external pdfinfo, so the file is judged by a reader other than the
    // program. A line such as "Pages:   3" gives 3 once the six characters of the label are cut;
    // without such a line the result is -1.
    static int PaginasPdf(const QString& Ruta)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {Ruta});
        p.waitForFinished(30000);
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (l.startsWith(QLatin1String("Pages:")))
                return l.mid(6).trimmed().toInt();
        return -1;
    }
    // qpdf ends with zero only when its check finds neither errors nor warnings, so a file it
    // merely warns about fails too.
    static bool PdfCorrecto(const QString& Ruta)
    {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        p.waitForFinished(30000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Removed with its contents when the fixture is destroyed, so files made by a test need no
    // cleaning up of their own.
    QTemporaryDir carpeta;
    // In order: addresses sent to the desktop, titles of the file dialogs shown, and paths waiting
    // to be picked. The first two only grow until a test clears them; the third is used up from
    // the front.
    QStringList abiertos, titulos, elegidos;
};

TEST_F(DocumentosTest, EnlacesDeArchivoCarpetaWebYNotaConSusLimites)
{
    auto* v = Documentos("dbo.PIEZA", "A|1");
    ASSERT_TRUE(v);
    // The schema prefix is dropped from the table name, and in the caption the bar between the
    // parts of a compound key becomes a slash: "A|1" reads "A / 1".
    EXPECT_EQ(v->NombreTabla, "PIEZA");
    EXPECT_EQ(v->pnClave->text(), "PIEZA - A / 1");
    EXPECT_EQ(v->PageControl1->tabText(0), "Documentación Electrónica (0)");
    // Without a recorder in the program there is no recording button.
    EXPECT_TRUE(v->pbRecord_Audio->isHidden());

    const QString manual = Archivo("manual.txt");
    elegidos = {manual};
    Responder({"Manual de uso"});
    v->pbAgregar->click();
    elegidos = {carpeta.path()};
    Responder({""});
    v->pbAgregar2_Carpeta->click(); // an empty name stops
    elegidos = {carpeta.path()};
    // This title has more than 30 characters. The row read back below holds the first 30, ending
    // in "más d".
    Responder({"Carpeta con un título de más de treinta"});
    v->pbAgregar2_Carpeta->click();
    Responder({"https://fornwix.example/doc", "Web"});
    v->pbWeb->click();
    // Clearing the selection leaves the current item in place, so that is reset as well. With no
    // link current, the description button makes a new note: it takes the text first and then asks
    // for a title.
    v->ListView1->clearSelection();
    v->ListView1->setCurrentItem(nullptr);
    TfGENETEXT::SetResponder([](TfGENETEXT& d) {
        d.Memo1->setPlainText("línea 1\nlínea 2");
        d.pbAceptar->click();
        return 0;
    });
    Responder({"Nota"});
    v->pbEditar_DescripcionClick();
    TfGENETEXT::SetResponder(nullptr);
    // Manual, folder, web page and note make four; the folder whose name was left empty added
    // nothing.
    EXPECT_EQ(v->PageControl1->tabText(0), "Documentación Electrónica (4)");
    EXPECT_EQ(Consulta("SELECT Nombre, Ubicacion, Descripcion FROM VARUZUZO WHERE NombreTabla = 'PIEZA' "
                       "AND ClaveTabla = 'A|1' ORDER BY Nombre"),
              "Carpeta con un título de más d|" + carpeta.path() + "|\r\nManual de uso|" + manual
                  + "|\r\nNota||línea 1 línea 2\r\nWeb|https://fornwix.example/doc|");
    // Consulta shows the note's line break as a space, so the raw value is read here: the memo's
    // "\n" is stored as "\r\n".
    EXPECT_EQ(modulo->FilasSentencia("SELECT Descripcion FROM VARUZUZO WHERE Nombre = ? ORDER BY Nombre", {"Nota"})
                  .value(0)
                  .value(0)
                  .toString(),
              "línea 1\r\nlínea 2");

    // 255 characters of location are taken, 256 refused.
    for (const int largo : {255, 256}) {
        const QString base = carpeta.path() + u'/';
        // Sized so that the whole path has exactly largo characters. With a base of 25 and a
        // length of 255, the name has 226 letters plus ".txt", that is 230. The loop then turns
        // letter 200 into a slash, leaving a folder of 200 and a file name of 29 without changing
        // the total.
        QString nombre = QString(largo - base.size() - 4, u'x') + ".txt";
        // Keep each folder name under the file system's own limit.
        for (int i = 200; i < nombre.size(); i += 201)
            nombre[i] = u'/';
        const QString ruta = Archivo(nombre);
        ASSERT_EQ(QFileInfo(ruta).absoluteFilePath().size(), largo);
        // Cleared in each round, so the warnings checked after the loop belong to the 256 round
        // alone. That the 255 round was accepted shows in the tab's count going from 4 to 5.
        Limpiar();
        elegidos = {ruta};
        Responder({QString("Largo %1").arg(largo)});
        v->pbAgregar->click();
    }
    EXPECT_EQ(Avisos(), QStringList({"A:¡La ubicación del documento supera los 255 caracteres!"}));
    EXPECT_EQ(v->PageControl1->tabText(0), "Documentación Electrónica (5)");

    // The same title twice for the record cannot be kept.
    Limpiar();
    Responder({"https://otra.example", "Web"});
    v->pbWeb->click();
    EXPECT_EQ(Avisos(), QStringList({"A:¡No ha sido posible registrar el Documento!"}));

    // Deleting a link leaves its file where it was, the record's other
    // links, and another record's link of the same title.
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES (?, ?, ?, ?)",
        {"PIEZA", "A|2", "Manual de uso", manual});
    Seleccionar(v->ListView1, "Manual de uso");
    v->pbEliminar->click();
    EXPECT_EQ(v->PageControl1->tabText(0), "Documentación Electrónica (4)");
    EXPECT_EQ(Consulta("SELECT ClaveTabla, Nombre FROM VARUZUZO WHERE NombreTabla = 'PIEZA' ORDER BY ClaveTabla, Nombre"),
              "A|1|Carpeta con un título de más d\r\nA|1|Largo 255\r\nA|1|Nota\r\nA|1|Web\r\nA|2|Manual de uso");
    EXPECT_TRUE(QFile::exists(manual));
    // The record still has links after the deletion, so it must go on counting as one with
    // documents.
    EXPECT_TRUE(ModuloDatos->TieneDocumentacionElectronica("PIEZA", "A|1"));
}

TEST_F(DocumentosTest, LosArchivosGuardadosTomanElPrefijoDeSuTipoSinReemplazarNada)
{
    auto* v = Documentos("PIEZA", "7");
    ASSERT_TRUE(v);
    // The page in front decides what the add button does: here the file is copied into BLOBTAB
    // under a new identifier instead of being linked by its location.
    v->PageControl1->setCurrentWidget(v->PaginaDocumentacionAdjunta);
    struct Caso {
        const char* Archivo;
        const char* Propuesto;
        const char* Id;
        const char* Tipo;
    };
    // The last extension picks the prefix, and each prefix has its own numbering, padded to four
    // digits. So "a.pdf.pdf" keeps "a.pdf" as its name and, coming after plano.pdf, becomes
    // Pdf0002, while the first Word file is still Word0001.
    const QList<Caso> casos = {{"plano.pdf", "plano", "Pdf0001", "PDF"},
                               {"foto.tiff", "foto", "Img0001", "TIFF"},
                               {"informe.docx", "informe", "Word0001", "DOCX"},
                               {"notas.txt", "notas", "Archivo0001", "TXT"},
                               {"a.pdf.pdf", "a.pdf", "Pdf0002", "PDF"}};
    for (const Caso& c : casos) {
        elegidos = {Archivo(c.Archivo)};
        // The name proposed is accepted as it is.
        fw::ui::TMessageService::Instance().SetResponder([](fw::ui::TfGENEMENS& Caja) {
            // The box is accepted without touching its answer, so the name column checked below is
            // the proposal itself.
            Caja.pbAceptar->click();
            return int(QDialog::Accepted);
        });
        v->pbAgregar->click();
        fw::ui::TMessageService::Instance().SetResponder(nullptr);
        // The window leaves the row just added as the current one, so the test needs no search to
        // find it.
        EXPECT_EQ(v->ListView2->currentItem()->text(0), c.Id) << c.Archivo;
        EXPECT_EQ(v->ListView2->currentItem()->text(1), c.Propuesto) << c.Archivo;
        EXPECT_EQ(v->ListView2->currentItem()->text(4), c.Tipo) << c.Archivo;
    }
    EXPECT_EQ(v->PageControl1->tabText(1), "Documentación Adjunta (5)");
    // A recording stored on this page is a plain file of type WAV.
    const QString grabacion = Archivo("Audio_ANA.wav", "RIFF");
    // Stands in for the recorder by returning a recording that is already on disk.
    PuertaPantallasPrueba().OnGrabarAudio = [&](const QString&) { return grabacion; };
    Limpiar();
    // The first answer agrees to store the recording as an attachment, the second is its name.
    Responder({"SI", "Dictado"});
    v->pbRecord_AudioClick();
    PuertaPantallasPrueba().OnGrabarAudio = nullptr;
    // WAV has no prefix of its own, so it continues the numbering that notas.txt began with
    // Archivo0001.
    EXPECT_EQ(v->ListView2->currentItem()->text(0), "Archivo0002");
    EXPECT_EQ(v->ListView2->currentItem()->text(4), "WAV");
    EXPECT_EQ(Mostrados().first(), "C:La grabación se adjuntará como Documentación Adjunta. ¿Está conforme con esta "
                                   "opción?");
    // Taken out again so the counts below are exact: the five files of the table, PDFEMail and the
    // new PDF make 7.
    Sql("DELETE FROM BLOBTAB WHERE IdObjeto = 'Archivo0002'");

    // Another writer's "PDFEMail" and a number past 9999 replace nothing.
    Sql("UPDATE BLOBTAB SET IdObjeto = 'Pdf9999' WHERE IdObjeto = 'Pdf0002'");
    ASSERT_TRUE(ModuloDatos->SetArchivoEnBLOBTAB("PIEZA", "7", "PDFEMail", "PDF", Archivo("m.pdf"), "", ""));
    // Rows were changed directly in the table, so the window has to read its lists again before
    // they are used.
    v->MostrarListaDocumentos();
    EXPECT_EQ(v->PageControl1->currentWidget(), v->PaginaDocumentacionAdjunta);
    // The next number follows the highest one as a number, 9999 + 1, and grows to five digits.
    // Compared as text, "Pdf10000" would sort before "Pdf9999". "PDFEMail" has no number after its
    // prefix and takes no part.
    EXPECT_EQ(v->AgregarDocumentoAdjunto("PDF", "Nuevo", Archivo("n.pdf")), "Pdf10000");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB WHERE NombreTabla = 'PIEZA' AND ClaveTabla = '7'"), "7");

    // The stored date shows as a date, the time without its date.
    EXPECT_EQ(v->ListView2->currentItem()->text(2).size(), 10);
    // Eight characters are hours, minutes and seconds with two separators; a date left in front
    // would make the text longer.
    EXPECT_EQ(v->ListView2->currentItem()->text(3).size(), 8);

    // A description, then deleting the selected object.
    TfGENETEXT::SetResponder([](TfGENETEXT& d) {
        // Both kinds of quote must reach the table unchanged, which they would not if the text
        // were pasted unescaped into the statement.
        d.Memo1->setPlainText("con \"comillas\" y 'apóstrofos'");
        d.pbAceptar->click();
        return 0;
    });
    v->pbEditar_Descripcion2->click();
    TfGENETEXT::SetResponder(nullptr);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM BLOBTAB WHERE IdObjeto = 'Pdf10000'"),
              "con \"comillas\" y 'apóstrofos'");
    // Works on the current row, still Pdf10000, so the seven objects become six.
    v->pbEliminar->click();
    EXPECT_EQ(v->PageControl1->tabText(1), "Documentación Adjunta (6)");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB WHERE IdObjeto = 'Pdf10000'"), "0");
}

TEST_F(DocumentosTest, TraspasarUnArchivoEnlazadoLoGuardaConSuNombre)
{
    auto* v = Documentos("PIEZA", "8");
    ASSERT_TRUE(v);
    const QString ruta = Archivo("despiece.pdf", "%PDF-falso");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', '8', 'Despiece', ?)",
        {ruta});
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', '8', 'Web', "
        "'https://fornwix.example')");
    v->MostrarListaDocumentos();
    // A first PDF is not previewed until the user picks it.
    EXPECT_EQ(v->ListView1->currentItem(), nullptr);
    // Turns off the preview on selection, so that picking the web link below does not load its
    // address.
    v->SelectItemON = false;
    // Run three times on purpose: with no link current it gives the first warning, on a web
    // address the second, and on a file it does the transfer.
    v->raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click();
    Seleccionar(v->ListView1, "Web");
    v->raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click();
    Seleccionar(v->ListView1, "Despiece");
    v->raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click();
    EXPECT_EQ(Avisos(), QStringList({"A:¡Debe seleccionar algún documento electrónico para traspasar!",
                                     "A:¡No se puede traspasar este tipo de documento electrónico!"}));
    EXPECT_EQ(Filas(v->ListView1), QStringList({"Web"}));
    // The stored name comes from the file, "despiece", and not from the link's title, "Despiece".
    // The link is gone afterwards, but the file on disk stays.
    EXPECT_EQ(Consulta("SELECT IdObjeto, Nombre, TipoObjeto FROM BLOBTAB WHERE ClaveTabla = '8'"),
              "Pdf0001|despiece|PDF");
    EXPECT_TRUE(QFile::exists(ruta));
}

TEST_F(DocumentosTest, LosBotonesDeRegistroRecorrenLasClavesConDocumentosComoTexto)
{
    // Keys are compared as text, so the order is "10", "2", "9". Key "2" has just a stored object,
    // which shows that both tables are walked, and the row of OTRA must not appear.
    for (const char* clave : {"10", "9"})
        Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre) VALUES ('PIEZA', ?, 'Nota')", {QString(clave)});
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES ('PIEZA', '2', 'Foto', "
        "'Imagen')");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre) VALUES ('OTRA', '1', 'Nota')");
    auto* v = Documentos("PIEZA", "5");
    ASSERT_TRUE(v);
    QStringList claves;
    v->pbPrimero->click();
    claves << v->ClaveTabla;
    // One step more than there are records: the third finds nothing after "9", stays there and
    // gives the single notice checked below.
    for (int i = 0; i < 3; ++i) {
        v->pbSiguiente->click();
        claves << v->ClaveTabla;
    }
    v->pbUltimo->click();
    claves << v->ClaveTabla;
    v->pbAnterior->click();
    claves << v->ClaveTabla;
    EXPECT_EQ(claves, QStringList({"10", "2", "9", "9", "9", "2"}));
    EXPECT_EQ(Avisos(), QStringList({"I:Está Vd. en el último registro"}));
    // A record with stored objects only opens on its second page.
    EXPECT_EQ(v->PageControl1->currentWidget(), v->PaginaDocumentacionAdjunta);

    auto* otra = Documentos("NINGUNA", "1");
    ASSERT_EQ(otra, v);
    v->pbPrimero->click();
    // With no documents for the table there is no first record to go to: the key ends empty and
    // both lists with it.
    EXPECT_EQ(v->ClaveTabla, "");
    EXPECT_EQ(v->ListView1->topLevelItemCount() + v->ListView2->topLevelItemCount(), 0);
}

TEST_F(DocumentosTest, UnPDFDeTresPaginasSeRecorreYSeImprimeEntero)
{
    auto* v = Documentos("PIEZA", "P");
    ASSERT_TRUE(v);
    const QString pdf = Pdf("tres.pdf", 3);
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', 'P', 'Plano', ?)", {pdf});
    v->MostrarListaDocumentos();
    Seleccionar(v->ListView1, "Plano");
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->FCtrl);
    EXPECT_FALSE(v->ToolbarPDF->isHidden());
    EXPECT_EQ(v->LabelContadorPagina->text(), "/3");
    EXPECT_EQ(v->ContadorPaginas, 3);
    EXPECT_EQ(v->SpinEditPagina->value(), 1);
    // The box keeps to the range from 1 to the page count: 0 is raised to 1, and 9 is lowered to
    // 3.
    v->SpinEditPagina->setValue(0);
    EXPECT_EQ(v->SpinEditPagina->value(), 1);
    v->SpinEditPagina->setValue(9);
    EXPECT_EQ(v->SpinEditPagina->value(), 3);
    v->pbAnterior_Pagina->click();
    EXPECT_EQ(v->SpinEditPagina->value(), 2);
    ASSERT_TRUE(v->VistaPdf());
    // The box counts from 1 and the viewer from 0, so page 2 in the box is index 1 in the view.
    EXPECT_EQ(v->VistaPdf()->PaginaActual(), 1);
    v->SpinEditZoom->setValue(150);
    // The zoom box is in percent and the viewer takes a factor: 150 gives 1.5.
    EXPECT_DOUBLE_EQ(v->VistaPdf()->Zoom(), 1.5);

    QString salida;
    // Replaces the print dialog and sends the job to a PDF that can be measured. The output name
    // is captured by reference, so it has to be set before each click. The dialog is offered 3
    // pages both times, even when a single one is printed.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int Paginas) {
        EXPECT_EQ(Paginas, 3);
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(salida);
        return true;
    };
    salida = carpeta.filePath("impreso.pdf");
    v->pbImprimir_Documento->click();
    EXPECT_TRUE(PdfCorrecto(salida));
    EXPECT_EQ(PaginasPdf(salida), 3);
    salida = carpeta.filePath("pagina.pdf");
    v->pbImprimir2_Pagina->click();
    EXPECT_EQ(PaginasPdf(salida), 1);

    // A PDF without pages leaves the page box disabled.
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', 'P', 'Roto', ?)",
        {Archivo("roto.pdf", "no es un pdf")});
    v->MostrarListaDocumentos();
    Seleccionar(v->ListView1, "Roto");
    EXPECT_EQ(v->LabelContadorPagina->text(), "/0");
    EXPECT_FALSE(v->SpinEditPagina->isEnabled());
}

TEST_F(DocumentosTest, SinLaBibliotecaDePdfLaVistaPreviaDiceQueFaltaYLaVentanaSigue)
{
    auto* v = Documentos("PIEZA", "P");
    ASSERT_TRUE(v);
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', 'P', 'Plano', ?)",
        {Pdf("uno.pdf", 1)});
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', 'P', 'Nota', ?)",
        {Archivo("nota.txt", "texto")});
    {
        // While this object lives the PDF library cannot be loaded; the closing brace ends that,
        // so the last check runs with the library back.
        const TSinExtensiones sin;
        v->MostrarListaDocumentos();
        Seleccionar(v->ListView1, "Plano");
        // There is still a preview control, but it is a label with the reason in place of a
        // viewer, and so VistaPdf gives null.
        ASSERT_TRUE(v->FCtrl);
        EXPECT_FALSE(v->VistaPdf());
        EXPECT_TRUE(v->ToolbarPDF->isHidden());
        auto* aviso = qobject_cast<QLabel*>(v->FCtrl.data());
        ASSERT_TRUE(aviso);
        EXPECT_TRUE(aviso->text().startsWith(
            "No se puede cargar la biblioteca del visor de documentos PDF (libfornwix_pdf.so): falta el archivo o "
            "no está instalado el módulo Qt PDF."))
            << aviso->text().toStdString();
        // The page buttons do nothing, and the list goes on.
        v->pbSiguiente_Pagina->click();
        v->pbImprimir_Documento->click();
        // A text file has no preview, so the control goes away. Leaving "Plano" also matters for
        // the end of the test: picking it again is then a real change of row and loads the preview
        // anew.
        Seleccionar(v->ListView1, "Nota");
        EXPECT_FALSE(v->FCtrl);
        EXPECT_EQ(v->ListView1->topLevelItemCount(), 2);
    }
    // Installed again, the same document shows its page.
    Seleccionar(v->ListView1, "Plano");
    ASSERT_TRUE(v->VistaPdf());
    EXPECT_EQ(v->ContadorPaginas, 1);
}

TEST_F(DocumentosTest, AbrirConElEscritorioYGuardarDentroDeLaCarpetaElegida)
{
    auto* v = Documentos("PIEZA", "Q");
    ASSERT_TRUE(v);
    const QString enlazado = Archivo("hoja.txt");
    // Links to a text file, a mail address and a web page are opened. The script address, the
    // shell script and the "file:" address are refused with a warning, and nothing reaches the
    // desktop for them.
    const QList<QPair<QString, QString>> enlaces = {{"Archivo", enlazado},
                                                    {"Mail", "mailto:taller@fornwix.example"},
                                                    {"Script", "javascript:alert(1)"},
                                                    {"Programa", Archivo("instalar.sh")},
                                                    {"Web", "https://fornwix.example/a"},
                                                    {"Local", "file:///etc/passwd"}};
    for (const auto& e : enlaces)
        Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PIEZA', 'Q', ?, ?)",
            {e.first, e.second});
    ASSERT_TRUE(ModuloDatos->SetArchivoEnBLOBTAB("PIEZA", "Q", "Archivo0001", "PDF", Archivo("s.pdf", "guardado"),
                                                 "../../x", ""));
    ASSERT_TRUE(
        ModuloDatos->SetArchivoEnBLOBTAB("PIEZA", "Q", "Archivo0002", "EXE", Archivo("p.exe", "MZ"), "programa", ""));
    v->MostrarListaDocumentos();
    // No preview while stepping through them: nothing reaches the network.
    v->SelectItemON = false;
    abiertos.clear();
    QStringList avisos;
    for (const auto& e : enlaces) {
        Limpiar();
        Seleccionar(v->ListView1, e.first);
        abiertos.clear();
        // The execute button acts on the page in front, so the page of links is brought forward
        // before each click.
        v->PageControl1->setCurrentWidget(v->PaginaDocumentacionElectronica);
        v->pbEjecutar->click();
        // Keeps the warning if there was one and otherwise the addresses opened, so one comparison
        // covers accepted and refused links alike.
        avisos << e.first + "=" + (Avisos().isEmpty() ? abiertos.join(",") : Avisos().join(","));
    }
    EXPECT_EQ(avisos, QStringList({"Archivo=" + QUrl::fromLocalFile(enlazado).toString(),
                                   "Mail=mailto:taller@fornwix.example", "Script=A:¡Imposible ejecutar la aplicación!",
                                   "Programa=A:¡Imposible ejecutar la aplicación!", "Web=https://fornwix.example/a",
                                   "Local=A:¡Imposible ejecutar la aplicación!"}));

    // A stored document opens from the private temporary folder, and stays
    // there while the desktop's program may read it.
    v->PageControl1->setCurrentWidget(v->PaginaDocumentacionAdjunta);
    Seleccionar(v->ListView2, "Archivo0001");
    abiertos.clear();
    v->pbEjecutar->click();
    ASSERT_EQ(abiertos.size(), 1);
    // The file must still exist after the click, because the desktop's program reads it in its own
    // time.
    const QString extraido = QUrl(abiertos.first()).toLocalFile();
    EXPECT_TRUE(extraido.startsWith(ConfiguracionPrograma().DirectorioTemporal())) << extraido.toStdString();
    EXPECT_TRUE(QFile::exists(extraido));
    Limpiar();
    Seleccionar(v->ListView2, "Archivo0002");
    abiertos.clear();
    v->pbEjecutar->click();
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_EQ(Avisos(), QStringList({"A:¡Imposible ejecutar la aplicación!"}));

    // "../../x" is saved inside the folder chosen.
    QTemporaryDir destino;
    // Two levels deep on purpose: from "a/b", a name of "../../x" taken literally would land in
    // the temporary folder itself, which is checked below to hold no files.
    const QString dentro = QDir(destino.path()).filePath("a/b");
    ASSERT_TRUE(QDir().mkpath(dentro));
    Seleccionar(v->ListView2, "Archivo0001");
    Limpiar();
    elegidos = {dentro};
    v->pbDownload->click();
    EXPECT_EQ(Avisos(), QStringList({"I:Documento adjunto guardado correctamente"}));
    const QStringList escritos = QDir(dentro).entryList(QDir::Files);
    ASSERT_EQ(escritos.size(), 1);
    EXPECT_FALSE(escritos.first().contains(".."));
    EXPECT_TRUE(escritos.first().endsWith(".pdf"));
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(titulos.last(), "Seleccione la carpeta donde guardar el documento adjunto/Carpetas");

    // Each pair of dots and each slash of either kind becomes one underscore: "../../x" has two
    // pairs and two slashes, hence four before the "x". A single dot stays, and an empty name
    // becomes "documento".
    for (const auto& [nombre, seguro] : QList<QPair<QString, QString>>{
             {"../../x", "____x"}, {"a/b\\c", "a_b_c"}, {"..", "_"}, {"", "documento"}, {"bien.v2", "bien.v2"}})
        EXPECT_EQ(TfGENEDOCE::NombreArchivoSeguro(nombre), seguro) << nombre.toStdString();
}

TEST_F(DocumentosTest, LasSeleccionesLleganAlServidorDeCorreoYSeVacian)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    // The company's mail settings, the program's own SMTP client.
    auto configuracion = [&](int Puerto) {
        Sql("DELETE FROM PARAGENE");
        Sql("INSERT INTO PARAGENE (IdRegistro, CfgCorreoElectronico) VALUES (1, ?)",
            {"ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=" + QString::number(Puerto)
             + "\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=taller@empresa.test\r\n"});
    };
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre, DirecCorreoElectronico) VALUES (12, 'Aceros', "
        "'compras@aceros.example')");
    auto* v = Documentos("PROVEEDR", "12");
    ASSERT_TRUE(v);
    ASSERT_TRUE(
        ModuloDatos->SetArchivoEnBLOBTAB("PROVEEDR", "12", "Pdf0001", "PDF", Archivo("o.pdf", "oferta"), "Oferta", ""));
    ASSERT_TRUE(
        ModuloDatos->SetArchivoEnBLOBTAB("PROVEEDR", "12", "Img0001", "PNG", Archivo("l.png", "logo"), "Logo", ""));
    v->MostrarListaDocumentos();
    ASSERT_EQ(v->PageControl1->currentWidget(), v->PaginaDocumentacionAdjunta);

    // Picked twice, kept once, sorted.
    Seleccionar(v->ListView2, "Pdf0001");
    v->Agregaralalistadedocumentacionadjuntaseleccionados1Click();
    v->Agregaralalistadedocumentacionadjuntaseleccionados1Click();
    Seleccionar(v->ListView2, "Img0001");
    v->Agregaralalistadedocumentacionadjuntaseleccionados1Click();
    // An entry is the identifier, a bar, and the name with its type as extension. Img0001 was
    // picked last but comes first, since the list is kept sorted.
    EXPECT_EQ(v->ListaDocumentosAdjuntosSeleccionados, QStringList({"Img0001|Logo.PNG", "Pdf0001|Oferta.PDF"}));
    QString parametros;
    // Returns the list as it was given, like a user who closes the dialog without changes, so the
    // two picks remain.
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros = P;
        return D;
    };
    v->Verlalistadedocumentacionadjuntaseleccionados1Click();
    EXPECT_TRUE(parametros.startsWith("Titulo=Lista de Documentación Adjunta Seleccionadas\r\n"));
    EXPECT_EQ(v->ListaDocumentosAdjuntosSeleccionados.size(), 2);

    // The address asked for proposes the supplier's; each box is accepted
    // as it stands.
    QStringList propuestas;
    fw::ui::TMessageService::Instance().SetResponder([&](fw::ui::TfGENEMENS& Caja) {
        // Only prompts carry a proposed answer worth keeping; other boxes are simply accepted.
        if (Caja.MensajeTipo == QLatin1String("P"))
            propuestas << Caja.MensajeRespuesta;
        Caja.pbAceptar->click();
        return int(QDialog::Accepted);
    });
    // A server that cannot be reached: told, and the picks stay.
    QTcpServer cerrado;
    // Listening on a port the system chooses and then closing it gives a number on which nothing
    // answers, so the connection is refused.
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const int puertoCerrado = cerrado.serverPort();
    cerrado.close();
    configuracion(puertoCerrado);
    Limpiar();
    v->pbMailing_EnviarEMail->click();
    ASSERT_FALSE(Avisos().isEmpty());
    EXPECT_TRUE(Avisos().last().startsWith("A:¡No ha sido posible enviar el correo electrónico!. Motivo: "))
        << Lista(Avisos());
    EXPECT_EQ(v->ListaDocumentosAdjuntosSeleccionados.size(), 2);

    configuracion(sumidero.Puerto());
    v->EnviarListaDocumentosAdjuntosPorCorreoElectronicoClick();
    fw::ui::TMessageService::Instance().SetResponder(nullptr);
    // One entry per attempt: the failed sending and the good one both ask, and both propose the
    // address in the supplier's record.
    EXPECT_EQ(propuestas, QStringList({"compras@aceros.example", "compras@aceros.example"}));
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1);
    const QJsonObject& m = mensajes.first();
    EXPECT_EQ(m["subject"].toString(), "Documentos/referencias de su interés");
    EXPECT_EQ(m["cuerpo"].toString(), "Adjunto le remitimos los siguientes documentos/referencias: \r\n"
                                      "Img0001 (Logo.PNG)\r\nPdf0001 (Oferta.PDF)\r\n");
    QStringList adjuntos;
    for (const QJsonValue& a : m["adjuntos"].toArray())
        adjuntos << a["nombre"].toString() + "="
                        + QString::fromUtf8(QByteArray::fromBase64(a["datos"].toString().toLatin1()));
    // The sink hands attachments over in base64; decoded, they show that each file went with its
    // own contents and under the name of its pick.
    EXPECT_EQ(adjuntos, QStringList({"Logo.PNG=logo", "Oferta.PDF=oferta"}));
    EXPECT_TRUE(v->ListaDocumentosAdjuntosSeleccionados.isEmpty());
    // Nothing extracted for the mail is left behind.
    EXPECT_TRUE(QDir(ConfiguracionPrograma().DirectorioTemporal())
                    .entryList({"envio-*", "Logo.PNG", "Oferta.PDF"}, QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());

    // One linked file alone: its title is the subject; a folder alone is refused.
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PROVEEDR', '12', 'Catálogo', ?)",
        {Archivo("catalogo.txt", "páginas")});
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('PROVEEDR', '12', 'Carpeta', ?)",
        {carpeta.path()});
    v->MostrarListaDocumentos();
    Seleccionar(v->ListView1, "Carpeta");
    Limpiar();
    v->EnviarDocumentoSeleccionadoPorCorreoElectronicoClick();
    EXPECT_EQ(Avisos(), QStringList({"A:¡No se puede enviar este tipo de documento!"}));
    Seleccionar(v->ListView1, "Catálogo");
    // The typed address replaces the proposal, as the "to" of the message shows.
    Responder({"otra@aceros.example"});
    v->EnviarDocumentoSeleccionadoPorCorreoElectronicoClick();
    ASSERT_EQ(sumidero.Mensajes().size(), 2);
    EXPECT_EQ(sumidero.Mensajes().last()["subject"].toString(), "Catálogo");
    EXPECT_EQ(sumidero.Mensajes().last()["cuerpo"].toString(), "Ver documentos adjuntos...");
    EXPECT_EQ(sumidero.Mensajes().last()["to"].toString(), "otra@aceros.example");

    // No address given, nothing sent, the picks kept; the folder among
    // several is left out of the attachments and the text.
    v->Agregaralalistadedocumentosseleccionados1Click();
    Seleccionar(v->ListView1, "Carpeta");
    v->Agregaralalistadedocumentosseleccionados1Click();
    Responder({""});
    v->pbMailing_EnviarEMailClick();
    EXPECT_EQ(sumidero.Mensajes().size(), 2);
    EXPECT_EQ(v->ListaDocumentosSeleccionados.size(), 2);
    Responder({"otra@aceros.example"});
    // Two picks but one attachment: the folder is left out, the body names the catalogue alone,
    // and both picks are cleared once the message has gone.
    v->pbMailing_EnviarEMailClick();
    ASSERT_EQ(sumidero.Mensajes().size(), 3);
    EXPECT_EQ(sumidero.Mensajes().last()["cuerpo"].toString(),
              "Adjunto le remitimos los siguientes documentos/referencias: \r\nCatálogo (catalogo.txt)\r\n");
    EXPECT_EQ(sumidero.Mensajes().last()["adjuntos"].toArray().size(), 1);
    EXPECT_TRUE(v->ListaDocumentosSeleccionados.isEmpty());
}

TEST_F(DocumentosTest, ConDerechoDeSoloLecturaNadaCambia)
{
    Usuario("LECTOR");
    // Names the window's program among the user's read-only ones before the window is opened. An
    // empty result means the statement ran without error.
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros("UPDATE USUARIO SET ProgramasSoloLectura = ? WHERE Codigo = ?",
                                                     "DatabaseGeneral", QString(),
                                                     {QString("Documentación Electrónica"), QString("LECTOR")}),
              QString());
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre) VALUES ('PIEZA', 'R', 'Nota')");
    auto* v = Documentos("PIEZA", "R");
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->SoloLectura());
    for (QToolButton* b : {v->pbAgregar, v->pbEliminar, v->pbWeb, v->pbAgregar2_Carpeta, v->pbEditar_Descripcion})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A path and answers are ready, so a missing pick or title cannot be what stops the additions
    // below.
    elegidos = {Archivo("x.txt")};
    Responder({"Nombre", "https://x.example", "Web"});
    // The handlers are called directly because click() does nothing on a disabled button; this
    // shows that they refuse by themselves as well.
    v->pbAgregarClick();
    v->pbWebClick();
    Seleccionar(v->ListView1, "Nota");
    v->pbEliminarClick();
    v->raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click();
    EXPECT_EQ(Consulta("SELECT Nombre FROM VARUZUZO WHERE ClaveTabla = 'R'"), "Nota");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB"), "0");
}

} // namespace tfGENEDOCETest
