// The document utilities of the common services: a PDF printed one job a
// page (the wide page turned) on file printers, the page rectangle of a rich
// text, the text of an RTF file, the browser's print without a browser; and
// help videos, the dictation mark and the script of temporary tables.
#include "common/services/TfGENEINIC.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include "data/ConfiguracionPrograma.h"
#include "platform/widgets/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

// What the desktop was asked to open for a help video.
class TDireccionesVideo : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they were requested, so a test can compare the whole list.
    QList<QUrl> Abiertas;
public slots:
    void Abrir(const QUrl& Url) { Abiertas << Url; }
};

namespace {

// Returns standard output alone, so a tool's warnings do not disturb the comparisons. A program
// that does not start or finish within 30 seconds gives an empty string, which then fails the
// caller's check.
QString SalidaHerramienta(const QString& Programa, const QStringList& Argumentos)
{
    QProcess p;
    p.start(Programa, Argumentos);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class DocumentosUtilidadesTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // The message service outlives the single test, so a silence level or prepared answers
        // left by another are cleared here.
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        fw::ui::TMessageService::Instance().PresetAnswers({});
    }
    void TearDown() override
    {
        // The screen hooks set by a test capture its local variables, so they are removed before
        // the next test.
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
    // One "type:text" entry per message. Comparing the whole list also proves that nothing else
    // was shown.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    // A PDF of two pages: an upright one and a wide one, each with its text.
    QString PdfDosPaginas()
    {
        const QString archivo = carpeta.filePath("dos.pdf");
        QPdfWriter pdf(archivo);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Portrait);
        QPainter p(&pdf);
        p.setFont(QFont("DejaVu Sans", 14));
        p.drawText(QPointF(500, 800), "Pagina vertical uno");
        // The orientation has to change before newPage(), because it applies to the page about to
        // begin; the first page stays upright.
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.newPage();
        p.drawText(QPointF(500, 800), "Pagina apaisada dos");
        p.end();
        return archivo;
    }
    QTemporaryDir carpeta;
};

TEST_F(DocumentosUtilidadesTest, APdfPrintsOneJobAPageWithTheWidePageTurned)
{
    const QString pdf = PdfDosPaginas();
    const QString salida = carpeta.filePath("impreso.pdf");
    int paginasDialogo = -1;
    // Takes the place of the print dialog: it sends the printer to a PDF file and returns true, as
    // a user who accepts would. The number of pages offered is kept for the check below.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int Paginas) {
        paginasDialogo = Paginas;
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(salida);
        return true;
    };
    TfGENEINIC::ImprimirPDF(pdf, QString());
    EXPECT_EQ(paginasDialogo, 2);
    // The first job keeps the chosen name and later ones get their number before the extension:
    // impreso.pdf, then impreso-2.pdf.
    const QString segunda = TfGENEINIC::ArchivoTrabajoImpresionPDF(salida, 2);
    EXPECT_EQ(segunda, carpeta.filePath("impreso-2.pdf"));
    ASSERT_TRUE(QFile::exists(salida));
    ASSERT_TRUE(QFile::exists(segunda));
    // simplified() removes the form feed and line breaks that pdftotext adds around the text.
    EXPECT_EQ(SalidaHerramienta("pdftotext", {salida, "-"}).simplified(), "Pagina vertical uno");
    EXPECT_EQ(SalidaHerramienta("pdftotext", {segunda, "-"}).simplified(), "Pagina apaisada dos");
    const QString info1 = SalidaHerramienta("pdfinfo", {salida});
    const QString info2 = SalidaHerramienta("pdfinfo", {segunda});
    EXPECT_TRUE(info1.contains(QRegularExpression("Pages:\\s+1\\n"))) << info1.toStdString();
    EXPECT_TRUE(info2.contains(QRegularExpression("Pages:\\s+1\\n"))) << info2.toStdString();
    EXPECT_TRUE(info1.contains(QRegularExpression("Page rot:\\s+0\\n"))) << info1.toStdString();
    // The wide page is turned by the page's rotation entry, 90 degrees, while the upright one
    // keeps 0.
    EXPECT_TRUE(info2.contains(QRegularExpression("Page rot:\\s+90\\n"))) << info2.toStdString();

    // A cancelled dialog prints nothing; a file that is no PDF is told.
    QFile::remove(salida);
    // Returning false is the user's cancel. The earlier output was deleted first, so a file found
    // afterwards could come just from this call.
    PuertaPantallasPrueba().OnDialogoImpresion = [](QPrinter&, int) { return false; };
    TfGENEINIC::ImprimirPDF(pdf, QString());
    EXPECT_FALSE(QFile::exists(salida));
    EXPECT_THROW(TfGENEINIC::ImprimirPDF(carpeta.filePath("no.pdf"), QString()), std::runtime_error);
}

TEST_F(DocumentosUtilidadesTest, TheRichTextPageRectangleTakesCentimetresOrInches)
{
    QPrinter impresora(QPrinter::HighResolution);
    // Printing to PDF makes the measurements independent of the printers installed on the machine.
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(carpeta.filePath("rtf.pdf"));
    // At 100 dots an inch the expected positions can be read straight from the inches.
    impresora.setResolution(100);
    const QRect papel = impresora.paperRect(QPrinter::DevicePixel).toRect();
    const QRect pagina = impresora.pageRect(QPrinter::DevicePixel).toRect();
    // Distance from the paper's edge to the printable area. Margins are counted from the paper, so
    // this offset is taken off the results.
    const int dx = pagina.left() - papel.left(), dy = pagina.top() - papel.top();
    QRect r(1, 2, 3, 4);
    // With no unit the call succeeds and leaves the rectangle as it was; the odd starting values
    // make a change visible.
    EXPECT_TRUE(TfGENEINIC::SetRichEditPageRect(r, impresora, 1, 1, 1, 1, QString()));
    EXPECT_EQ(r, QRect(1, 2, 3, 4));
    // 0.125 and 0.375 inches at 100 points an inch: 12.5 and 37.5, halves to the even one.
    for (const QString& unidad : {QStringLiteral("Inches"), QStringLiteral("Pulgadas")}) {
        // The margins go left, right, top, bottom. Left 12.5 rounds to 12 and right 37.5 to 38;
        // top 1 inch is 100 and bottom 0.5 is 50.
        EXPECT_TRUE(TfGENEINIC::SetRichEditPageRect(r, impresora, 0.125, 0.375, 1, 0.5, unidad));
        EXPECT_EQ(r.left(), 12 - dx);
        EXPECT_EQ(r.right(), pagina.width() - 38 - dx);
        EXPECT_EQ(r.top(), 100 - dy);
        EXPECT_EQ(r.bottom(), pagina.height() - 50 - dy);
    }
    // 2.54 cm is one inch, 100 dots, and 5.08 cm is two, 200 dots.
    EXPECT_TRUE(TfGENEINIC::SetRichEditPageRect(r, impresora, 2.54, 5.08, 2.54, 2.54, "Centimeters"));
    EXPECT_EQ(r.left(), 100 - dx);
    EXPECT_EQ(r.right(), pagina.width() - 200 - dx);
}

TEST_F(DocumentosUtilidadesTest, AnRtfFileIsReadAsPlainTextAndItsWorkFileGoes)
{
    const QString rtf = carpeta.filePath("carta.rtf");
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The accented letters are single bytes, not UTF-8. The literal is split because a hex escape
    // takes as many hex digits as follow, and the "a" of García would be read as part of \xed.
    f.write("{\\rtf1\\ansi Se\xf1or Garc\xed"
            "a\\par}");
    f.close();
    // The RTF control words stay in the result; what changes is that the single-byte accents
    // become proper Unicode.
    EXPECT_EQ(TfGENEINIC::GetTextFromRTFDocument(rtf), QString::fromUtf8("{\\rtf1\\ansi Señor García\\par}"));
    // The work file takes the document's base name, and has to be gone from the temporary folder
    // after the reading.
    EXPECT_FALSE(QFile::exists(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("carta.txt")));
    EXPECT_THROW(TfGENEINIC::GetTextFromRTFDocument(carpeta.filePath("no.rtf")), std::runtime_error);

    // A null browser must end in a warning to the user, not in a crash.
    TfGENEINIC::ImprimirWebBrowser(nullptr);
    EXPECT_EQ(Mostrados(), QStringList{"A:El control TEdgeBrowser no está inicializado."});
}

TEST_F(DocumentosUtilidadesTest, HelpVideosDictationMarkAndTemporaryTablesScript)
{
    // Entries are Name=address. The name is looked up from the text in brackets in the button's
    // tooltip, with spaces as underscores: "(Busqueda General)" finds Busqueda_General.
    inic->ListaVideosAyuda = {"Busqueda_General=www.videos.test/busqueda", "Otro=https://videos.test/otro"};
    QToolButton boton;
    TDireccionesVideo registro;
    // Both schemes are diverted to the recorder, so no real browser opens during the test.
    for (const char* esquema : {"http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(esquema), &registro, "Abrir");
    boton.setToolTip("Ayuda de la búsqueda (Busqueda General)");
    inic->MostrarVideoAyuda(&boton);
    boton.setToolTip("Ayuda (Sin Video)");
    inic->MostrarVideoAyuda(&boton);
    // The recorder is a local object, so the handlers are taken off before it is destroyed.
    for (const char* esquema : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
    EXPECT_EQ(registro.Abiertas, QList<QUrl>{QUrl("http://www.videos.test/busqueda")});
    EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8("A:¡La URL no es correcta!")});

    QLineEdit control;
    control.setStyleSheet("color: navy");
    QPalette antes = control.palette();
    antes.setColor(QPalette::Base, Qt::yellow);
    // A base colour and style sheet of the control's own, which the mark has to give back.
    control.setPalette(antes);
    inic->MarcarControlDictado(&control, "ON");
    EXPECT_EQ(control.palette().color(QPalette::Base), QColor(255, 235, 235));
    EXPECT_EQ(inic->DictadoControlObjetivo.data(), &control);
    // Switching off needs no control: the one remembered in DictadoControlObjetivo is restored and
    // then forgotten.
    inic->MarcarControlDictado(nullptr, "OFF");
    EXPECT_EQ(control.palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(control.styleSheet(), "color: navy");
    EXPECT_EQ(inic->DictadoControlObjetivo.data(), nullptr);

    const QString script = inic->GetScriptTablaTemporal(
        "NOTAS/C/1/Codigo/ftInteger/0/*\r\nNOTAS/C/2/Texto/ftString/20/\r\nNOTAS/I/1/<Primary>/Codigo", "Tabla");
    EXPECT_TRUE(script.contains("CREATE TABLE TEMP_NOTAS")) << script.toStdString();
    // The leading space matters: TEMP_NOTAS contains NOTAS, but " NOTAS" would appear just where a
    // statement still named the table without its prefix.
    EXPECT_FALSE(script.contains(" NOTAS")) << script.toStdString();
}

} // namespace

#include "DocumentosUtilidades_test.moc"
