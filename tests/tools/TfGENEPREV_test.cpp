// The report preview window: paging and zoom within their bounds, the
// wheel, exports under the names the user typed, printing with and without
// the dialog, busy prints and closes refused, the listing's cancel and the
// assistant's file, all through the buttons' handlers.
#include "tests/common/EmpresaFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "platform/report/Export.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/platform/report/InformePrueba.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEPREV.h"

#include <QPrinter>
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

using namespace informePrueba;

namespace {

// Makes N rows with the groups kept together: the first N / 2 go to EQ1 and the rest to EQ2, so
// 150 gives 75 and 75. With an odd N the extra row falls in EQ2.
QList<fw::dataset::TFila> Lineas(int N)
{
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < N; ++i)
        filas.append({i < N / 2 ? "EQ1" : "EQ2", QString("Línea %1").arg(i), 1.0, 2.5});
    return filas;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so a missing
// export shows up as a failed comparison.
QString Leer(const QString& Archivo)
{
    QFile f(Archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Fixture for the preview window. A test keeps its report as a local variable and opens a window
// on it with Previsualizar, so the report is gone before TearDown finds and deletes the windows
// still left. The message service and the screen door are shared between tests, which is why both
// are reset here.
class Previsualizacion : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        // Warnings and questions reach the box (answered headless).
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        fw::ui::TMessageService::Instance().PresetAnswers({});
    }
    void TearDown() override
    {
        // topLevelWidgets returns a list by value, so deleting windows inside the loop does not
        // change the list being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TfGENEPREV*>(w)) {
                // A test that stops early can leave this at "En Progreso", the state in which the
                // window refuses to close. The window is then deleted outright, without asking it
                // to close.
                v->SituacionImpresion.clear();
                delete v;
            }
        // Takes out whatever door a test put in, such as the tools' own door in the last test, so
        // that it does not carry over.
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
    // Joins type and text, so a warning reads "A:" and its words. Reading does not clear the list,
    // so comparing it whole also proves that nothing else was shown.
    static QStringList Avisos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + ":" + m.Texto;
        return r;
    }
    // The save dialog answers with a name and a filter entry.
    void Guardar(const QString& Nombre, int Filtro)
    {
        // The name arrives holding the window's proposal, so it is saved in propuesto before being
        // replaced. Nombre and Filtro are captured by value, because the function runs long after
        // Guardar has returned.
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = [=, this](QWidget*, const QString&, const QString&, QString& a,
                                                              int& i) {
            propuesto = a;
            a = Nombre;
            i = Filtro;
            return true;
        };
    }
    QTemporaryDir dir;
    // Written only when a save dialog is asked for, so an empty value also shows that none came
    // up.
    QString propuesto;
};

TEST_F(Previsualizacion, ExportsGoUnderTheTypedNameWithTheEntrysExtension)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(TresLineas());
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Previsualización de Informes");
    const QString informe = dir.filePath("INFORME");
    struct Caso {
        int filtro;
        const char* archivo;
    };
    // The filter entry settles the extension added to the typed name. Entry 7 ends in .TXT just as
    // entry 1 does.
    for (const Caso c : {Caso{1, "INFORME.TXT"}, Caso{2, "INFORME.CSV"}, Caso{3, "INFORME.HTM"},
                         Caso{4, "INFORME.xlsx"}, Caso{7, "INFORME.TXT"}}) {
        // Entries 1 and 7 write the same file name, so without this the file from the first case
        // would let the last one pass.
        QFile::remove(dir.filePath(c.archivo));
        Guardar(informe, c.filtro);
        v->pbExportarClick(v->pbExportar);
        EXPECT_EQ(propuesto, "INFORME");
        EXPECT_TRUE(QFile::exists(dir.filePath(c.archivo))) << c.archivo;
    }
    // The first group adds up to 1,50 + 2,00 = 3,50 and 1.234,50 + 100,00 = 1.334,50. With the
    // second group's 0,50 and 10,00 the total is 4,00 and 1.344,50. Group sums start straight with
    // the figure, with no empty cell for the description.
    EXPECT_EQ(Leer(dir.filePath("INFORME.CSV")), "Descripción;Tiempo;Importe\n"
                                                 "Revisión;1,50;1.234,50\n"
                                                 "Engrase;2,00;100,00\n"
                                                 "3,50;1.334,50\n"
                                                 "Cambio;0,50;10,00\n"
                                                 "0,50;10,00\n"
                                                 "Total;4,00;1.344,50\n");
    const QString txt = Leer(dir.filePath("INFORME.TXT"));
    EXPECT_TRUE(txt.startsWith("Partes de trabajo\n\n\nDescripción             Tiempo             Importe\nEQ1\n"
                               "Revisión                  1,50            1.234,50\n"));
    EXPECT_TRUE(txt.endsWith("                               Página  1\n\f"));
    EXPECT_EQ(Leer(dir.filePath("INFORME.HTM")).count("<table"), 1);
    // An xlsx file is a zip archive, so the sheet can be read with unzip. The amount must be
    // stored as the number 1234.5, not as the text 1.234,50.
    const QString hoja = Salida("unzip", {"-p", dir.filePath("INFORME.xlsx"), "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(hoja.contains("Revisión"));
    EXPECT_TRUE(hoja.contains("<v>1234.5</v>"));

    // A name typed with its extension keeps it, and gets another.
    Guardar(dir.filePath("listado.TXT"), 1);
    v->pbExportarClick(v->pbExportar);
    EXPECT_TRUE(QFile::exists(dir.filePath("listado.TXT.TXT")));

    // The folder was never created, so the file cannot be written. Comparing the whole list also
    // shows that the exports before this one gave no warning.
    Guardar(dir.filePath("no-existe/INFORME"), 2);
    v->pbExportarClick(v->pbExportar);
    EXPECT_EQ(Avisos(), QStringList({"A:¡No ha sido posible grabar el informe!"}));
}

TEST_F(Previsualizacion, TheExcelButtonWarnsThenExportsTheRowsBehindTheReport)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(TresLineas());
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->pbExcel_Exportar->isHidden());
    auto& mensajes = fw::ui::TMessageService::Instance();
    const QString libro = dir.filePath("filas.xlsx");
    Guardar(dir.filePath("filas"), 1);

    mensajes.PresetAnswers({"NO"}); // the default: nothing is written
    v->pbExcel_Exportar->click();
    EXPECT_TRUE(Avisos().join('\n').contains("No se garantiza que la exportación a hoja Excel desde la "
                                               "previsualización muestre todos los datos que espera."));
    EXPECT_TRUE(propuesto.isEmpty());
    EXPECT_FALSE(QFile::exists(libro));

    mensajes.PresetAnswers({"SI"});
    v->pbExcel_Exportar->click();
    EXPECT_TRUE(propuesto.startsWith("Partes de trabajo")) << propuesto.toStdString();
    ASSERT_TRUE(QFile::exists(libro));
    // The dataset's rows, one a line, not the report's pages: no group sums.
    const QString hoja = Salida("unzip", {"-p", libro, "xl/worksheets/sheet1.xml"});
    const QString textos = Salida("unzip", {"-p", libro, "xl/sharedStrings.xml"});
    EXPECT_TRUE((hoja + textos).contains("Engrase"));
    EXPECT_TRUE(hoja.contains("1234.5"));
    // 1344.5 is the report's total, 1234.5 + 100 + 10, and belongs to no single row. Finding it
    // would mean the pages had been exported.
    EXPECT_FALSE(hoja.contains("1344.5"));
}

TEST_F(Previsualizacion, PagesAndZoomStayWithinTheirBoundsAndFollowTheWheel)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ParametroGeneral("FmtVisualizacionPrevia", "150");
    TInformeLineas inf(Lineas(150));
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    ASSERT_NE(v, nullptr);
    const int ultima = inf.Report.PageCount();
    // Three pages are needed so that the first, the second and the last are different ones in the
    // steps below.
    ASSERT_GE(ultima, 3);
    EXPECT_EQ(v->UltimaPagina, ultima);
    EXPECT_EQ(v->SpinEditZoom->value(), 150);
    EXPECT_EQ(v->QRPreview1->Zoom, 150);
    EXPECT_FALSE(v->ProgressBar1->isVisible());

    // Asks for five pages too many. Preview and box must both come back to the last page, or they
    // would disagree.
    v->SpinEditPagina->setValue(ultima + 5);
    EXPECT_EQ(v->QRPreview1->PageNumber, ultima);
    EXPECT_EQ(v->SpinEditPagina->value(), ultima);
    v->pbPrimero_PaginaClick();
    EXPECT_EQ(v->SpinEditPagina->value(), 1);
    // The second argument chooses between paging, false, and zoom, true. A positive delta goes to
    // the next page or a larger zoom, a negative one the other way.
    v->FormMouseWheel(-120, false); // nothing below page 1
    EXPECT_EQ(v->QRPreview1->PageNumber, 1);
    v->FormMouseWheel(120, false);
    EXPECT_EQ(v->QRPreview1->PageNumber, 2);
    v->pbUltimo_PaginaClick();
    v->FormMouseWheel(120, false); // nothing past the last
    EXPECT_EQ(v->QRPreview1->PageNumber, ultima);

    // 290 is one step of 10 below the limit: the first turn reaches 300, the second changes
    // nothing and the turn back gives 290 again.
    v->SpinEditZoom->setValue(290);
    v->FormMouseWheel(120, true);
    EXPECT_EQ(v->QRPreview1->Zoom, 300);
    v->FormMouseWheel(120, true); // 300 is the most
    EXPECT_EQ(v->QRPreview1->Zoom, 300);
    v->FormMouseWheel(-120, true);
    EXPECT_EQ(v->QRPreview1->Zoom, 290);
    v->pb_ZoomTo100Click();
    EXPECT_EQ(v->SpinEditZoom->value(), 100);
    v->pbAjustar2_ZoomToWidthClick();
    // The zoom that fits the width depends on the window's size, so the box is compared with the
    // preview and not with a fixed number.
    EXPECT_EQ(v->SpinEditZoom->value(), v->QRPreview1->Zoom);

    // A setting that is no number opens at 100 %.
    ParametroGeneral("FmtVisualizacionPrevia", "grande");
    TInformeLineas otro(TresLineas());
    TfGENEPREV* w = TfGENEPREV::Previsualizar(otro.Report);
    EXPECT_EQ(w->QRPreview1->Zoom, 100);
}

TEST_F(Previsualizacion, PrintingWhileBusyAndClosingWhileBusyAreRefused)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(Lineas(150));
    QStringList durante;
    bool cerrada = false;
    // The report is made inside Previsualizar, before v has a value, so the test acts from the
    // page signal and looks the window up among the top-level ones. It uses page 1 only, so that
    // each refusal appears once.
    QObject::connect(&inf.Report, &fw::report::TQuickRep::PageAvailable, [&](int pagina) {
        if (pagina != 1)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TfGENEPREV*>(w)) {
                v->pbImprimirClick(v->pbImprimir);
                // close() returns false when the window refuses the close event.
                cerrada = v->close();
            }
        durante = Avisos();
    });
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(durante, QStringList({"A:¡Debe esperar a que finalice el informe en curso!",
                                    "A:¡Debe esperar a que finalice el informe para cerrar la previsualización!"}));
    EXPECT_FALSE(cerrada);
    EXPECT_TRUE(v->isVisible());

    // A print started here: closing waits for it.
    fw::ui::TMessageService::Instance().ClearShown();
    // Set by hand, so no real print is needed. QuickReportAfterPrint, called below as the end of a
    // print would, moves it to "Finalizada", and only then may the window close.
    v->SituacionImpresion = "En Progreso";
    EXPECT_FALSE(v->close());
    v->QuickReportAfterPrint();
    EXPECT_EQ(v->SituacionImpresion, "Finalizada");
    // A QPointer turns null when its object is destroyed. Leaving the window only posts the
    // deletion, so the deferred delete events are sent by hand to carry it out before the check.
    QPointer<TfGENEPREV> viva(v);
    v->pbSalirClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viva.isNull());
}

TEST_F(Previsualizacion, PrintsTheWholeReportWithoutTheDialogOrTheChosenPagesWithIt)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(Lineas(150));
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    const int paginas = inf.Report.PageCount();
    ASSERT_GE(paginas, 3);

    ParametroGeneral("SolicitarDialogoImpresora", "NO");
    // A printer name of "PDF:" and a path sends the print to that file, where pdfinfo can count
    // its pages.
    modulo->ImpresoraActual = "PDF:" + dir.filePath("todo.pdf");
    v->SpinEditPagina->setValue(2);
    v->pbImprimirClick(v->pbImprimir2_Pagina); // the whole report on this road
    EXPECT_TRUE(v->ListadoDesdePrevisualizacion);
    EXPECT_EQ(v->SituacionImpresion, "Finalizada");
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("todo.pdf")}).contains(QString("Pages:           %1\n").arg(paginas)));

    ParametroGeneral("SolicitarDialogoImpresora", "SI");
    bool aceptar = false;
    // Sets the output file even when it refuses, so the missing file after the first call shows
    // that nothing was printed. aceptar is captured by reference, which lets one function serve
    // both answers.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& p, int) {
        p.setOutputFileName(dir.filePath("pagina.pdf"));
        return aceptar;
    };
    v->pbImprimirClick(v->pbImprimir2_Pagina);
    EXPECT_FALSE(QFile::exists(dir.filePath("pagina.pdf")));
    aceptar = true;
    v->pbImprimirClick(v->pbImprimir2_Pagina);
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("pagina.pdf")}).contains("Pages:           1\n"));
    const QString texto = Salida("pdftotext", {dir.filePath("pagina.pdf"), "-"});
    // The page box still holds the 2 set before the first print, so that is the page chosen. The
    // pattern allows for whatever blanks pdftotext puts in, and its last \s keeps 2 from matching
    // 20.
    EXPECT_TRUE(texto.contains(QRegularExpression("Página\\s+2\\s"))) << texto.toStdString();
}

TEST_F(Previsualizacion, ThePdfTakesTheTitleAsItsNameAndTheAssistantReadsAPrivateCopy)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(TresLineas());
    // Has characters that the proposed name must replace: the slash becomes a hyphen, the colon
    // and the dot a space each. The colon already had a space after it, hence the two spaces in
    // "Partes 1-2  v 1".
    inf.Report.ReportTitle = "Partes 1/2: v.1";
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    EXPECT_FALSE(v->pbIAG->isVisibleTo(v)); // no assistant
    EXPECT_EQ(v->NombrePropuesto(), "Partes 1-2  v 1");
    Guardar(dir.filePath("partes"), 1);
    v->pbPDF_ExportarClick(v->pbPDF_Exportar);
    EXPECT_EQ(propuesto, "Partes 1-2  v 1");
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("partes.pdf")}).contains("(A4)"));

    QString leido, origen;
    bool existia = false;
    PuertaPantallasPrueba().OnPreguntarIA = [&](const QString& archivo, const QString& parametros, QString&) {
        leido = archivo;
        origen = parametros;
        // The copy has to be read here, while the assistant has it, because it must be gone once
        // pbIAGClick returns, as the last check requires.
        existia = Salida("pdftotext", {archivo, "-"}).contains("Revisión");
        return true;
    };
    TfGENEPREV* w = TfGENEPREV::Previsualizar(inf.Report);
    EXPECT_TRUE(w->pbIAG->isVisibleTo(w));
    w->pbIAGClick(w->pbIAG);
    EXPECT_TRUE(existia);
    EXPECT_EQ(origen, "Origen:TfGENEPREV");
    EXPECT_EQ(leido, QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("fGENEPREV_IA.pdf"));
    EXPECT_FALSE(QFile::exists(leido));
}

TEST_F(Previsualizacion, EscAsksBeforeCancellingAListingUnlessItCanNoLongerBe)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeLineas inf(TresLineas());
    TfGENEPREV* v = TfGENEPREV::Previsualizar(inf.Report);
    auto& mensajes = fw::ui::TMessageService::Instance();
    ASSERT_TRUE(v->ListadoNoCancelable); // the listing has run
    v->CancelarelListado1Click();
    EXPECT_EQ(Avisos(), QStringList({"A:¡No es posible cancelar el listado en este momento!"}));
    EXPECT_FALSE(mensajes.ListadoCancelado);

    v->ListadoNoCancelable = false;
    // The question is whether to go on with the listing, so SI keeps it running and NO cancels it.
    // The two answers are used up in this order by the two calls.
    mensajes.PresetAnswers({"SI", "NO"});
    v->CancelarelListado1Click();
    EXPECT_FALSE(mensajes.ListadoCancelado);
    v->CancelarelListado1Click();
    EXPECT_TRUE(mensajes.ListadoCancelado);
    EXPECT_EQ(mensajes.Shown.last().Texto,
              "El listado será cancelado a continuación. ¿Desea continuar con el listado?");
}

TEST_F(Previsualizacion, TheProgramsDoorShowsThePreviewAndReturnsWhenItCloses)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
    TInformeLineas inf(TresLineas());
    bool vista = false;
    // Once the report is made, the user leaves the window.
    QTimer salir;
    // PrevisualizarInforme returns only when the window closes, so the user's part has to be
    // played by a timer while it waits. It tries every 10 ms and does nothing until the report has
    // been prepared.
    QObject::connect(&salir, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TfGENEPREV*>(w); v && !inf.Report.Preparing()) {
                // Taken before pbSalirClick, since that call ends the window. The three lines of
                // the report fit on one page.
                vista = v->isVisible() && v->UltimaPagina == 1;
                v->pbSalirClick();
            }
    });
    salir.start(10);
    PuertaPantallas().PrevisualizarInforme(inf.Report);
    EXPECT_TRUE(vista);
    // topLevelWidgets lists hidden windows too, so this shows that the preview was destroyed and
    // not merely hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfGENEPREV*>(w), nullptr);
}
