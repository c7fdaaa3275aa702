// The document listings over print templates, printed to a PDF through the
// test's printer: the rows of the plan document and of the life record,
// the template check, Esc, and the copies of the labels.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "maintenance/ListadosDocumento.h"
#include "maintenance/TfMANTLPIZ.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The header places only the equipment code, and each row only its number and description. The
// text read back from the PDF is therefore "EQ1" followed by rows such as "3 Limpiar", and the
// exact lists expected below depend on nothing else being printed.
const QString kPlantillaLineas = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\nCamp=10;10;0;CodigoEquipo\r\n"
    "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=30;0;0;Descripcion\r\n");

// A test inserts the template it needs, opens a listing window, presses "&Listar" and compares the
// text extracted from the PDF. The print dialog answered in SetUp and the Listar helper share the
// path given by Pdf(), so only one printed document exists at a time.
class ListadosDocumentoTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        // A skip raised in the base set-up only leaves that function, so this one has to stop by
        // itself before it touches a database that may not be there.
        if (IsSkipped())
            return;
        // A fatal failure inside a helper returns from the helper alone. The macro passes it on,
        // so the set-up does not go on without its area.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        RegistrarListadosDocumento();
        RegistrarListadoPizarra();
        // The company's initial templates go: each test prints with its own.
        Sql("DELETE FROM IMPRESO");
        // Plays the print dialog: it turns the printer it is handed into a PDF file writer and
        // answers true, as if the user had accepted. The printing that follows then leaves a file
        // that the tests can read.
        PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter& Impresora, int) {
            Impresora.setOutputFormat(QPrinter::PdfFormat);
            Impresora.setOutputFileName(Pdf());
            return true;
        };
        Equipo(QStringLiteral("EQ1"), F(2026, 1, 1));
        // The interval of 6 is what gives the life record its next date: a calibration on
        // 10/01/2026 is expected to fall due on 10/07/2026.
        Sql("UPDATE EQUIPO SET IntervaloCalibracion = ? WHERE CodigoEquipo = ?", {6, "EQ1"});
        Equipo(QStringLiteral("EQ2"), F(2026, 1, 1));
        // The withdrawal date keeps EQ2 out of the plan and spare parts documents, while the
        // notices, the life record and the labels still list it. The preview test at the end
        // expects its pages to differ accordingly.
        Sql("UPDATE EQUIPO SET FechaBaja = ? WHERE CodigoEquipo = ?", {F(2020, 2, 1), "EQ2"});
    }
    void TearDown() override
    {
        // The windows go first, because the base tear-down deletes the maintenance data module. A
        // listing class opened by a new test has to be added to this list.
        CerrarArea({"TfMANTLDPL", "TfMANTLDRE", "TfMANTLDAV", "TfCALILFVE", "TfMANTLEEQ", "TfMANTLPIZ"});
        // The working directory set in SetUp lies in this test's temporary folder, which is
        // removed with the fixture, so the program configuration must not keep pointing at it.
        ConfiguracionPrograma().Restablecer();
        MantenimientoTest::TearDown();
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("listado.pdf")); }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Instrucciones)
    {
        // The code is stored as the description too; a test that needs to tell them apart updates
        // the description afterwards. The document type decides which listing can use the
        // template: a window whose type has none refuses to print.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", Instrucciones});
    }
    // "&Listar" on the printer; the text of the PDF written (empty: none).
    QString Listar(TfListadoDocumento* Form)
    {
        // Every run writes to the same path, so the file of an earlier run is removed first. From
        // here on, a file at that path means that this run printed.
        QFile::remove(Pdf());
        // The preview option starts checked, and with it the button would open the preview window
        // instead of sending the document to the printer.
        Form->cbVisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(Pdf()))
            return QString();
        QProcess p;
        // With "-layout" the fields printed on one row stay on one line of text, and the final "-"
        // sends the text to standard output, where it is read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The printed lines, blanks simplified.
    static QStringList Lineas(const QString& Texto)
    {
        QStringList r;
        for (const QString& l : Texto.split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }
    QTemporaryDir carpeta;
};

TEST_F(ListadosDocumentoTest, ThePlanDocumentListsOperationsWithTheirTasksInNumberedLines)
{
    Plan(QStringLiteral("EQ1"), 10, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
    Plan(QStringLiteral("EQ1"), 20, QStringLiteral("ACEITE"), 500, QStringLiteral("Horas"));
    Sql("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion) VALUES (?, ?, ?)", {"ENGR", 10, "Limpiar"});
    Sql("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion) VALUES (?, ?, ?)", {"ENGR", 20, "Engrasar"});
    // No template of the spare parts' type.
    auto* recambios = Abrir<TfMANTLDRE>("TfMANTLDRE", "fMANTLDRE");
    ASSERT_TRUE(recambios);
    Limpiar();
    // Without a usable template the run ends in a warning, and the missing PDF comes back as an
    // empty string.
    EXPECT_EQ(Listar(recambios), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});

    // PLAN2 is inserted before PLAN1, so finding PLAN1 selected shows that the window does not
    // simply take the template stored first.
    Plantilla(QStringLiteral("PLAN2"), QStringLiteral("Plan Mantenimiento"), kPlantillaLineas);
    Plantilla(QStringLiteral("PLAN1"), QStringLiteral("Plan Mantenimiento"), kPlantillaLineas);
    auto* form = Abrir<TfMANTLDPL>("TfMANTLDPL", "fMANTLDPL");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditCodigoImpreso->currentText(), "PLAN1");
    const QStringList lineas = Lineas(Listar(form));
    // EQ2 is withdrawn: only EQ1 is listed. A description wraps over the
    // line's continuation rows, which hold its text alone.
    EXPECT_EQ(lineas, (QStringList{"EQ1", "1 Operación", "ENGR", "2 _____TAREAS_____", "3 Limpiar", "4 Engrasar", "5",
                                   "6 Operación", "ACEITE"}));

    // Esc while the documents are filled: nothing printed, a new run works.
    QTimer::singleShot(0, [] { fw::ui::TMessageService::Instance().ListadoCancelado = true; });
    // The zero timer cannot fire here; it waits until events are processed, which happens while
    // the listing runs. The cancel flag is thus raised in the middle of the run, as a key press
    // would do it.
    EXPECT_EQ(Listar(form), QString());
    // The running mark has to be cleared after a cancelled run as well, or later presses would be
    // taken for a second press during a run.
    EXPECT_FALSE(form->Listando);
    // The test does not lower the cancel flag itself, so text here means that the earlier
    // cancellation does not reach the next run.
    EXPECT_FALSE(Listar(form).isEmpty());
}

TEST_F(ListadosDocumentoTest, TheLifeRecordListsCalibrationsWithTheirNextDateAndBlankSectionEnds)
{
    Plantilla(QStringLiteral("VIDA"), QStringLiteral("Ficha Vida Equipo"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;CodigoEquipo\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                             "Camp=30;0;0;DescripcionOperacion\r\nCamp=100;0;0;FechaProxima\r\n"));
    // The range is left under the window's class name before the window opens, because the window
    // takes it while opening; the field checked below already holds EQ2.
    PreseleccionListado(QStringLiteral("TfCALILFVE")) = {QStringLiteral("EQ2"), QStringLiteral("EQ2")};
    auto* form = Abrir<TfCALILFVE>("TfCALILFVE", "fCALILFVE");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditDesdeEquipo->text(), "EQ2");
    // Nothing recorded: the two sections end in blank lines 1 and 2.
    EXPECT_EQ(Lineas(Listar(form)), (QStringList{"EQ2", "1", "2"}));

    // The date and EQ1's interval of 6 from SetUp give the expected next date: 10 January plus six
    // months is 10 July 2026.
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado) VALUES (?, ?, ?, ?)",
        {1, F(2026, 1, 10), "EQ1", "SI"});
    form->EditDesdeEquipo->setText("EQ1");
    form->EditHastaEquipo->setText("EQ1");
    const QStringList lineas = Lineas(Listar(form));
    // This has to be a fatal check, since reading position 1 of a shorter list would abort the
    // whole program. Position 0 holds the equipment code of the header.
    ASSERT_GE(lineas.size(), 3);
    EXPECT_EQ(lineas.at(1), "1 Calibración 10/07/2026");
}

TEST_F(ListadosDocumentoTest, LabelsTakeTheirCopiesAndZeroCountsAsOne)
{
    // The template prints the number of copies on a row of its own, so the value the listing
    // really used can be read from the label.
    Plantilla(QStringLiteral("ETQ"), QStringLiteral("Etiqueta Equipo"),
              QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;CodigoEquipo\r\nCamp=10;20;0;NumeroCopias\r\n"));
    auto* form = Abrir<TfMANTLEEQ>("TfMANTLEEQ", "fMANTLEEQ");
    ASSERT_TRUE(form);
    form->EditDesdeEquipo->setText("EQ1");
    form->EditHastaEquipo->setText("EQ1");
    form->EditNumeroCopias->setText("0");
    const QString texto = Listar(form);
    // The list is searched for a whole line equal to "1", not for a line containing that digit, so
    // the "EQ1" row cannot satisfy it.
    EXPECT_TRUE(Lineas(texto).contains("1")) << texto.toStdString();
    // Text that is not a number is not turned into one copy as zero is: nothing is printed and
    // exactly one message appears.
    form->EditNumeroCopias->setText("x");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados().size(), 1);
}

TEST_F(ListadosDocumentoTest, TheBoardListingTitlesItsPeriodsAndMarksDueOperations)
{
    // Weeks from Monday 6/1/2025: ISO weeks 2 to 16, "Enero" and the year once.
    QStringList t1, t2, t3;
    TfMANTLPIZ::TitulosColumnas(QDate(2025, 1, 6), TfMANTLPIZ::TPlazo::Semanas, t1, t2, t3);
    // Fifteen columns one week apart lead from 6 January to 14 April 2025, which is the Monday of
    // ISO week 16.
    ASSERT_EQ(t1.size(), 15);
    EXPECT_EQ(t1.first(), "S.2");
    EXPECT_EQ(t1.last(), "S.16");
    // A month or year title stands only in the column where it begins, so the other January weeks
    // leave theirs without it.
    EXPECT_EQ(t2.count("Enero"), 1);
    EXPECT_EQ(t2.first(), "Enero");
    EXPECT_EQ(t3.count("2025"), 1);
    EXPECT_EQ(t3.first(), "2025");
    // Months from 15/11/2024: February 2025 is column 4, January 2026 column 15.
    const QDate desde(2024, 11, 15), hasta(2026, 2, 15);
    // Columns count from 1 and by calendar month: November 2024 is 1, December 2, January 3 and
    // February 4.
    EXPECT_EQ(TfMANTLPIZ::PeriodoFechaListado(QDate(2025, 2, 10), desde, hasta, TfMANTLPIZ::TPlazo::Meses), 4);
    EXPECT_EQ(TfMANTLPIZ::PeriodoFechaListado(QDate(2026, 1, 31), desde, hasta, TfMANTLPIZ::TPlazo::Meses), 15);
    // The date shares the month of the first column but comes before the 15th, when the range
    // begins. Zero means that it has no column.
    EXPECT_EQ(TfMANTLPIZ::PeriodoFechaListado(QDate(2024, 11, 1), desde, hasta, TfMANTLPIZ::TPlazo::Meses), 0);
    // Weeks from Saturday 19/12/2026 (titled S.51, S.52, S.53, S.1, …): a
    // column is the Monday to Sunday of the week it is titled after, so
    // Monday 18/1/2027 is in the column titled S.3.
    TfMANTLPIZ::TitulosColumnas(QDate(2026, 12, 19), TfMANTLPIZ::TPlazo::Semanas, t1, t2, t3);
    // The start has to be the same day the titles were built from, or the column numbers would not
    // match the positions in the title list.
    const QDate sabado(2026, 12, 19), finAnio(2027, 12, 19);
    const auto semana = [&](const QDate& Fecha) {
        // Turns the column number, which starts at 1, into a list position. A date outside the
        // range gives position -1, for which value() returns an empty string, so the comparison
        // fails instead of the program.
        return t1.value(TfMANTLPIZ::PeriodoFechaListado(Fecha, sabado, finAnio, TfMANTLPIZ::TPlazo::Semanas) - 1);
    };
    EXPECT_EQ(semana(QDate(2026, 12, 20)), "S.51");
    // The first column holds only Saturday 19 and Sunday 20 December. Blocks of seven days counted
    // from the Saturday would wrongly keep this Monday in S.51.
    EXPECT_EQ(semana(QDate(2026, 12, 21)), "S.52");
    EXPECT_EQ(semana(QDate(2027, 1, 17)), "S.2");
    EXPECT_EQ(semana(QDate(2027, 1, 18)), "S.3");

    // Operation ENGR every 3 months from 1/1/2026 falls due on 1/7/2026, in
    // the third week from today (15/6/2026).
    Plan(QStringLiteral("EQ1"), 10, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
    // The header prints the title of the third column and the rows print columns 3 and 4. Column 3
    // runs from 29 June to 5 July, ISO week 27, so it holds 1 July; a mark in column 4 as well
    // would show as a second "P".
    Plantilla(QStringLiteral("PIZ"), QStringLiteral("Pizarra"),
              QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                             "Camp=10;10;0;CodigoPizarra\r\nCamp=60;10;0;Titulo13\r\n[LINEAS]\r\n"
                             "Camp=10;0;0;CodigoOperacion\r\nCamp=40;0;0;Periodo3\r\nCamp=60;0;0;Periodo4\r\n"));
    auto* form = Abrir<TfMANTLPIZ>("TfMANTLPIZ", "fMANTLPIZ");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditDesdeFecha->text(), "15/06/2026");
    // The end proposed is fifteen weeks after the start, one for each column: 15 June plus 105
    // days is 28 September.
    EXPECT_EQ(form->EditHastaFecha->text(), "28/09/2026");
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_EQ(lineas, (QStringList{"0000001 S.27", "ENGR P"}));
}

} // namespace

namespace {

// The preview of each document listing, as the user reaches it: "&Listar"
// with "Visualización Previa" checked opens the print engine's preview
// window over one page per document; its own PDF export writes them.
TEST_F(ListadosDocumentoTest, EachDocumentListingPreviewsOnePagePerDocumentThroughItsListButton)
{
    // The notice listing makes one document per notice, so one for each equipment gives it two
    // pages.
    Averia(5, QStringLiteral("EQ1"), QStringLiteral("Pendiente"));
    Averia(6, QStringLiteral("EQ2"), QStringLiteral("Pendiente"));
    // Titulo serves three purposes: the template's code, the fixed text printed on every page and
    // the name of the exported file. It must therefore be unique among the cases.
    struct Caso {
        const char* Clase;
        const char* Nombre;
        QString Tipo;
        QString Titulo;
        QStringList Paginas; // the document code each page shows
    };
    const QList<Caso> casos = {
        {"TfMANTLDPL", "fMANTLDPL", "Plan Mantenimiento", "PLANDOC", {"EQ1"}},
        {"TfMANTLDRE", "fMANTLDRE", "Lista Recambios", "RECAMBIOS", {"EQ1"}},
        {"TfMANTLDAV", "fMANTLDAV", "Averia", "AVISO", {"EQ1", "EQ2"}},
        {"TfCALILFVE", "fCALILFVE", "Ficha Vida Equipo", "FICHAVIDA", {"EQ1", "EQ2"}},
        {"TfMANTLEEQ", "fMANTLEEQ", "Etiqueta Equipo", "ETIQUETA", {"EQ1", "EQ2"}},
    };
    QString exportado;
    // Plays the file dialog of the export. It reads the path by reference, so each round only has
    // to assign the variable before the export button is pressed.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& Nombre,
                                                         int&) {
        Nombre = exportado;
        return true;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Clase);
        // The template has no line section. Each page carries just the title and the equipment
        // code, enough to tell which listing and which document it belongs to.
        Plantilla(c.Titulo, c.Tipo,
                  "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;10;0;"
                      + c.Titulo + "\r\nCamp=10;20;0;CodigoEquipo\r\n");
        // Makes the description differ from the code, which the helper had stored in both columns;
        // the window title expected below contains this text.
        Sql("UPDATE IMPRESO SET Descripcion = ? WHERE Codigo = ?", {"Documento " + c.Titulo, c.Titulo});
        auto* form = Abrir<TfListadoDocumento>(c.Clase, c.Nombre);
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->cbVisualizacionPrevia->isChecked());
        // The name goes to the dialog without an extension, and the export is expected to add
        // ".pdf".
        exportado = carpeta.filePath(c.Titulo);
        QFile::remove(exportado + ".pdf");
        int vistas = 0, paginas = 0;
        QString titulo;
        // Stands in for the user while the preview is open: it counts the openings, notes the
        // title and page count, moves to the last page and presses the window's own export button.
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& f) {
            ++vistas;
            titulo = f.windowTitle();
            paginas = f.ContadorPaginas;
            EXPECT_EQ(int(f.BitMap.size()), paginas);
            f.SetPaginaActual(paginas);
            EXPECT_EQ(f.PaginaActual(), paginas);
            f.findChild<QPushButton*>("pbPDF_Exportar")->click();
        };
        Limpiar();
        form->pbListar->click();
        QCoreApplication::processEvents();
        // The handler refers to variables of this round of the loop, so it is removed before they
        // go out of scope.
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(titulo, "Previsualización de Documento " + c.Titulo);
        EXPECT_EQ(paginas, c.Paginas.size());
        EXPECT_FALSE(form->Listando);
        // A preview prints nothing on the printer.
        EXPECT_FALSE(QFile::exists(Pdf()));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), exportado + ".pdf", QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList textos = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        // Every page ends in a form feed, so two pages split into three pieces, the last one
        // empty. It is removed so that the pieces match the pages one to one.
        if (!textos.isEmpty() && textos.last().trimmed().isEmpty())
            textos.removeLast();
        // Fatal, because the loop below reads both lists at the same positions.
        ASSERT_EQ(textos.size(), c.Paginas.size());
        for (int i = 0; i < textos.size(); ++i) {
            EXPECT_TRUE(textos.at(i).contains(c.Titulo)) << textos.at(i).toStdString();
            EXPECT_TRUE(textos.at(i).contains(c.Paginas.at(i))) << textos.at(i).toStdString();
        }
        form->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
