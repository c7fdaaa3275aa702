// The central data module's printing: reports to a named or chosen printer
// and to PDF, plain texts, RTF documents and outline trees, checked on the
// PDF files they print with pdftotext and pdfinfo.
#include "data/TModuloDatos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/QtPrint.h"

#include <QPrinter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Runs the program to its end and returns what it wrote to standard output, read as UTF-8; error
// output is dropped. A program that cannot start gives an empty string, so a check with contains()
// fails there and prints no crash. The "-" that callers pass as the output name makes pdftotext
// write the text here instead of to a file.
QString impSalida(const QString& Programa, const QStringList& Argumentos)
{
    QProcess p;
    p.start(Programa, Argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Flattens each message shown so far to "type:text", as in "A:¡Error Imprimiendo el texto!".
// Reading does not empty the list, so a test that expects one exact list after an earlier warning
// has to call ClearShown first.
QStringList impAvisos()
{
    QStringList avisos;
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        avisos << m.Tipo + ":" + m.Texto;
    return avisos;
}

// A one-band report over three rows.
struct TInformeSimple {
    // Declared before the report because members are destroyed in reverse order: the report and
    // its text item point to these rows, which must outlive them.
    fw::dataset::TMemDataSet datos;
    fw::report::TQuickRep report;
    TInformeSimple()
    {
        datos.AddFieldDef("Nombre", fw::db::TColumnKind::Text, 20);
        // One value per row, for the single field. Tests look for "Tres", the last row, to see
        // that the detail band was repeated to the end.
        datos.SetFilas({{"Uno"}, {"Dos"}, {"Tres"}});
        datos.Open();
        report.DataSet = &datos;
        report.ReportTitle = "Informe simple";
        auto* d = report.AddBand("Detalle", fw::report::TQRBandType::Detail);
        d->Height = 20;
        auto* t = d->Add<fw::report::TQRDBText>("Nombre");
        t->DataSet = &datos;
        t->DataField = "Nombre";
        t->Width = 200;
    }
};

} // namespace

class ModuloDatosImpresion : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // The handlers that tests install capture local variables of the test body by reference. Those
    // are gone by now, so the handlers are removed before the base class tears down.
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ModuloDatosPrueba::TearDown();
    }
    QString Pdf(const QString& Nombre) const { return dir.filePath(Nombre); }
    QTemporaryDir dir;
};

TEST_F(ModuloDatosImpresion, ATextPrintsWithItsMarginTitleInCapitalsAndLines)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* opciones;
        QStringList lineas;
    };
    // A margin of 2 adds two empty lines on top and two spaces on both sides of each line with
    // text, while the blank line under the title stays empty. "Margen=x" is no number and counts
    // as no margin, and the trailing comma does no harm.
    const QList<Caso> casos = {
        {"Margen=2", {"", "", "  INFORME DE PRUEBA  ", "", "  primera  ", "  segunda  "}},
        {"Color=1,Margen=x,", {"INFORME DE PRUEBA", "", "primera", "segunda"}},
        {"", {"INFORME DE PRUEBA", "", "primera", "segunda"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TModuloDatos::LineasImprimirTexto("primera\r\nsegunda", "Informe de prueba", c.opciones), c.lineas)
            << c.opciones;

    // "PDF:" and a path in place of a printer name send the printing to that file, with no dialog.
    modulo->ImpresoraActual = "PDF:" + Pdf("texto.pdf");
    modulo->ImprimirTexto("primera\r\nsegunda", "Informe de prueba", "Margen=2");
    const QString texto = impSalida("pdftotext", {"-layout", Pdf("texto.pdf"), "-"});
    EXPECT_TRUE(texto.contains("INFORME DE PRUEBA\n\nprimera\nsegunda")) << texto.toStdString();
    EXPECT_TRUE(impAvisos().isEmpty());

    // A printer that cannot print: the text's own warning.
    modulo->ImpresoraActual = "PDF:" + dir.filePath("no-existe/texto.pdf");
    modulo->ImprimirTexto("x", "y", QString());
    EXPECT_EQ(impAvisos(), QStringList({"A:¡Error Imprimiendo el texto!"}));
}

TEST_F(ModuloDatosImpresion, AnOutlineListsByLevelKnowsItsDepthAndLosesItsLeaves)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTreeWidget arbol;
    // Each item belongs to its parent, or to the tree at the top level, so nothing here is deleted
    // by hand.
    auto* a = new QTreeWidgetItem(&arbol, {"Planta"});
    auto* a1 = new QTreeWidgetItem(a, {"Línea 1"});
    new QTreeWidgetItem(a1, {"Prensa"});
    new QTreeWidgetItem(a, {"Línea 2"});
    new QTreeWidgetItem(&arbol, {"Almacén"});
    EXPECT_EQ(TModuloDatos::MaxNivelOutline(&arbol), 3);
    const QString d(10, ' ');
    // The order is depth first, so "Prensa" comes before "Línea 2". Level n is indented by n times
    // ten spaces, 30 for "Prensa" at level 3, and the title by ten. Title and blank line take the
    // first two places, which mid(2) skips further down.
    EXPECT_EQ(TModuloDatos::LineasListarOutline(&arbol, "Equipos"),
              QStringList({d + "LISTADO DE EQUIPOS", "", d + "Planta", d + d + "Línea 1", d + d + d + "Prensa",
                           d + d + "Línea 2", d + "Almacén"}));

    int dialogos = 0;
    // Only the first call accepts. The file name is set in both, so a file found after the second
    // call would mean that a cancelled dialog had printed.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& p, int) {
        ++dialogos;
        p.setOutputFileName(Pdf("arbol.pdf"));
        return dialogos == 1;
    };
    modulo->ListarOutline(&arbol, "Equipos");
    const QString texto = impSalida("pdftotext", {"-layout", Pdf("arbol.pdf"), "-"});
    EXPECT_TRUE(texto.contains("LISTADO DE EQUIPOS")) << texto.toStdString();
    // "Prensa" is indented by 30 and the leftmost lines by 10. Asking for at least 20 holds even
    // if the common margin is lost in the extracted text.
    EXPECT_TRUE(QRegularExpression("\\n {20,}Prensa").match(texto).hasMatch()) << texto.toStdString();
    QFile::remove(Pdf("arbol.pdf"));
    modulo->ListarOutline(&arbol, "Equipos"); // the dialog cancelled
    EXPECT_FALSE(QFile::exists(Pdf("arbol.pdf")));

    // Pruning goes by the tree as it stood: "Línea 1" keeps its place.
    TModuloDatos::EliminaHojasOutline(&arbol);
    EXPECT_EQ(TModuloDatos::LineasListarOutline(&arbol, "x").mid(2), QStringList({d + "Planta", d + d + "Línea 1"}));
    EXPECT_EQ(TModuloDatos::MaxNivelOutline(&arbol), 2);
    // "Línea 1" lost its only child in the first pass and is a leaf now, so this pass removes it
    // and leaves "Planta".
    TModuloDatos::EliminaHojasOutline(&arbol);
    EXPECT_EQ(TModuloDatos::LineasListarOutline(&arbol, "x").mid(2), QStringList({d + "Planta"}));
    arbol.clear();
    EXPECT_EQ(TModuloDatos::MaxNivelOutline(&arbol), 0);
}

TEST_F(ModuloDatosImpresion, AnRtfDocumentPrintsItsTextAfterTheDialog)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString rtf = dir.filePath("carta; con 'comillas'.rtf");
    {
        // The inner block closes the file, and so flushes it, before the module opens it by name.
        QFile f(rtf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // In RTF, \'ed is one character given by two hexadecimal digits, the "í" of "línea"; the
        // "nea" after it is plain text. The bold group checks that a change of format does not
        // split the sentence.
        f.write("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard Documento de prueba {\\b "
                "importante}\\par Segunda l\\'ednea\\par}");
    }
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& p, int) {
        p.setOutputFileName(Pdf("rtf.pdf"));
        return true;
    };
    EXPECT_TRUE(modulo->ImprimirDocumentoRTF(rtf, QString()));
    const QString texto = impSalida("pdftotext", {Pdf("rtf.pdf"), "-"});
    EXPECT_TRUE(texto.contains("Documento de prueba importante")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Segunda línea"));
    EXPECT_TRUE(impSalida("pdfinfo", {Pdf("rtf.pdf")}).contains("carta; con 'comillas'.rtf"));

    EXPECT_THROW(modulo->ImprimirDocumentoRTF(dir.filePath("no-existe.rtf"), QString()), std::exception);
}

TEST_F(ModuloDatosImpresion, AReportPrintsOnANamedPrinterOrThroughTheDialog)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeSimple inf;
    // No installed printer carries that name: nothing prints, nothing is said.
    EXPECT_FALSE(modulo->ImprimirQR(&inf.report, "Impresora-que-no-hay"));
    EXPECT_TRUE(impAvisos().isEmpty());

    EXPECT_TRUE(modulo->ImprimirQR(&inf.report, "PDF:" + Pdf("nombrada.pdf")));
    EXPECT_EQ(modulo->ImpresoraActual, "PDF:" + Pdf("nombrada.pdf"));
    EXPECT_TRUE(impSalida("pdftotext", {Pdf("nombrada.pdf"), "-"}).contains("Tres"));

    bool aceptar = false;
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& p, int Paginas) {
        // Runs in both dialogs, so it also checks that cancelling the first leaves the current
        // printer as it was.
        EXPECT_EQ(p.outputFileName(), Pdf("nombrada.pdf")); // the current printer is proposed
        EXPECT_EQ(Paginas, 1);                               // the report's pages are offered
        p.setOutputFileName(Pdf("dialogo.pdf"));
        p.setCopyCount(1);
        return aceptar;
    };
    EXPECT_FALSE(modulo->ImprimirQR(&inf.report, QString()));
    EXPECT_FALSE(QFile::exists(Pdf("dialogo.pdf")));
    aceptar = true;
    EXPECT_TRUE(modulo->ImprimirQR(&inf.report, QString()));
    EXPECT_TRUE(impSalida("pdfinfo", {Pdf("dialogo.pdf")}).contains("(A4)"));
}

TEST_F(ModuloDatosImpresion, TheReportPdfMakesItsFolderOrSaysWhyNot)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TInformeSimple inf;
    // A bare file name has no folder part, which is why the warning shows nothing between "carpeta
    // " and "!".
    EXPECT_FALSE(modulo->ExportarQR(&inf.report, "informe.pdf"));
    EXPECT_EQ(impAvisos(), QStringList({"A:¡No ha sido posible crear la carpeta !"}));
    EXPECT_FALSE(QFile::exists("informe.pdf"));

    fw::ui::TMessageService::Instance().ClearShown();
    const QString archivo = dir.filePath("nueva/informe.pdf");
    EXPECT_TRUE(modulo->ExportarQR(&inf.report, archivo));
    EXPECT_TRUE(impSalida("pdftotext", {archivo, "-"}).contains("Dos"));
    EXPECT_TRUE(impAvisos().isEmpty());
    EXPECT_EQ(fw::ui::TMessageService::Instance().VentanaProgreso(), nullptr);

    // Only the last folder of a path is created. "nueva" could be made above because its parent
    // existed; here "a" is missing, so "a/b" fails.
    EXPECT_FALSE(modulo->ExportarQR(&inf.report, dir.filePath("a/b/informe.pdf")));
    EXPECT_EQ(impAvisos(), QStringList({"A:¡No ha sido posible crear la carpeta " + dir.filePath("a/b") + "!"}));

    fw::ui::TMessageService::Instance().ClearShown();
    // A name that is a folder already cannot be written.
    EXPECT_FALSE(modulo->ExportarQR(&inf.report, dir.filePath("nueva")));
    ASSERT_EQ(impAvisos().size(), 1);
    // Only the beginning is compared, since the reason that follows depends on the system.
    EXPECT_TRUE(impAvisos().at(0).startsWith("A:¡No ha sido posible grabar el informe! Motivo: "));
}
