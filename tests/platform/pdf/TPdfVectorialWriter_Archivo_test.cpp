// Whole files written by the PDF writer: each compared byte for byte with
// its reference under golden/, its cross-reference table read back, checked
// by qpdf and read by poppler's tools, under a decimal-comma locale and the
// C locale alike. FW_REGENERAR_GOLDEN=1 rewrites the references (look at the
// difference before committing it).
#include "platform/pdf/TPdfVectorialWriter.h"
#include "tests/fixtures/RutasFuente.h"

#include "tests/fixtures/QtPrint.h"
#include "tests/platform/pdf/ComprobacionesPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using fw::pdf::TFontStyle;
using fw::pdf::TPdfVectorialWriter;
using namespace pruebaspdf;

namespace {

// The one white pixel at the top left makes the order of rows and pixels visible in the bytes: 2
// by 2 in red must come out as white, red, red, red.
QImage Cuadros(int Ancho, int Alto, QColor Color)
{
    QImage imagen(Ancho, Alto, QImage::Format_RGB32);
    imagen.fill(Color);
    imagen.setPixelColor(0, 0, Qt::white);
    return imagen;
}

// One reference document: how to draw it and what must be found in the result. The same cases
// serve the saved files and the streamed ones, so a new case has to hold for both.
struct TCasoArchivo {
    const char* Golden;
    std::function<void(TPdfVectorialWriter&)> Dibujar;
    QByteArrayList EnArchivo; // fragments the file holds
    QStringList EnTexto; // what pdftotext gives back
    int Paginas; // as pdfinfo counts them (poppler reads no file without pages)
    // Counts object 0 as well, so it equals the trailer's /Size. An empty document has 11; a page
    // adds two objects (contents and page) and a picture one. Two pages with three pictures give
    // 11 + 4 + 3 = 18.
    int Entradas; // cross-reference entries
};

// Object numbers in the fragments follow the order of the saved file: a page's pictures, its
// contents, then the page itself. In imagenes.pdf that is 11 and 12 for pictures, 13 for contents,
// 14 for the page, and 15 to 17 for the second page.
const TCasoArchivo kCasos[] = {
    {"vacio.pdf",
     [](TPdfVectorialWriter&) {},
     {"%PDF-1.4\n%VAZEROVE vector PDF\n1 0 obj\n", "<< /Type /Pages /Kids [] /Count 0 >>",
      "trailer << /Size 11 /Root 1 0 R >>"},
     {},
     0,
     11},
    {"total.pdf",
     [](TPdfVectorialWriter& w) {
         w.BeginPage(210, 297);
         // 20 mm is 20 * 72 / 25.4 = 56.693 points. The height is turned round, as PDF counts from
         // the bottom, and lowered to the baseline by 0.82 of the font size: 841.890 - 28.346 -
         // 8.2 = 805.343.
         w.DrawText(20, 10, QStringLiteral("Total"));
     },
     {"BT /F1 10.000 Tf 0.000 0.000 0.000 rg 56.693 805.343 Td (Total) Tj ET\r\nendstream",
      "<< /Type /Pages /Kids [12 0 R ] /Count 1 >>", "/MediaBox [0 0 595.276 841.890]", "/Contents 11 0 R",
      "trailer << /Size 13 /Root 1 0 R >>"},
     {QStringLiteral("Total")},
     1,
     13},
    {"textos.pdf",
     [](TPdfVectorialWriter& w) {
         w.BeginPage(210, 297);
         w.SetFont(QStringLiteral("Courier New"), 12, QColor(0, 0, 128), TFontStyle::Bold);
         w.DrawText(20, 10, QStringLiteral("Precio (neto) 5\\4"));
         // Size 0 keeps the 12 set before, while the new name and style take effect: "/F3 12.000".
         w.SetFont(QStringLiteral("Arial"), 0, Qt::black, TFontStyle::Italic);
         w.DrawText(20, 30, QStringLiteral("Año"));
         // An empty name keeps Arial, and the empty style drops the italic, which leads back to
         // /F1.
         w.SetFont(QString(), 0, Qt::black, {});
         w.DrawText(20, 50, QStringLiteral("€"));
     },
     {"/F6 12.000 Tf 0.000 0.000 0.502 rg", "(Precio \\(neto\\) 5\\\\4)", "/F3 12.000 Tf", "(A\\361o)", "/F1 12.000 Tf",
      "(\\200)"},
     {QStringLiteral("Precio (neto) 5\\4"), QStringLiteral("Año"), QStringLiteral("€")},
     1,
     13},
    {"lineas.pdf",
     [](TPdfVectorialWriter& w) {
         w.BeginPage(210, 297);
         // Pen widths are in dots at the resolution given: 2 dots at 150 per inch are 2 * 72 / 150
         // = 0.960 points.
         w.DrawLine(10, 20, 110, 20, 2, 150, QColor(255, 0, 0), Qt::DotLine);
         // Width 0 at resolution 0 must still give a usable line: it comes out as 0.480 points,
         // the same as one dot at 150 per inch.
         w.DrawRect(10, 30, 60, 50, 2, 2, 0, 0, Qt::black, Qt::SolidLine, QColor(200, 200, 200), Qt::SolidPattern);
         w.DrawRect(70, 30, 90, 50, 0, 0, 1, 150, Qt::black, Qt::NoPen, QColor(0, 0, 255), Qt::SolidPattern);
     },
     {"[1 2] 0 d\r\nq 1.000 0.000 0.000 RG 0.960 w ", "[] 0 d\r\nq 0.000 0.000 0.000 RG 0.784 0.784 0.784 rg 0.480 w",
      " re B Q\r\n", " re f Q\r\n"},
     {},
     1,
     13},
    {"imagenes.pdf",
     [](TPdfVectorialWriter& w) {
         w.BeginPage(210, 297);
         w.DrawGraphic(10, 10, 30, 30, Cuadros(2, 2, Qt::red));
         // Text between two pictures checks that the picture numbering goes on to Im2 across other
         // drawing.
         w.DrawText(10, 35, QStringLiteral("Dos"));
         w.DrawGraphic(40, 10, 60, 20, Cuadros(3, 1, Qt::green));
         // Picture names start again at Im1 on a new page, while object numbers run on through the
         // file.
         w.BeginPage(148, 210);
         w.DrawGraphic(10, 10, 20, 20, Cuadros(1, 2, Qt::blue));
     },
     {"11 0 obj\n<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Length 12 >>\nstream\n"
          + QByteArray("\xFF\xFF\xFF\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00", 12) + "\nendstream\nendobj\n",
      "12 0 obj\n<< /Type /XObject /Subtype /Image /Width 3 /Height 1",
      "<< /Type /Pages /Kids [14 0 R 17 0 R ] /Count 2 >>",
      "/XObject << /Im1 11 0 R /Im2 12 0 R  >> >> /Contents 13 0 R >>",
      "/XObject << /Im1 15 0 R  >> >> /Contents 16 0 R >>", "trailer << /Size 18 /Root 1 0 R >>"},
     {QStringLiteral("Dos")},
     2,
     18},
};

// A file that cannot be opened reads as empty, so a missing reference shows up as a difference in
// the comparison.
QByteArray LeerArchivo(const QString& Ruta)
{
    QFile archivo(Ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// One field of pdfinfo's report.
QByteArray CampoPdfinfo(const QByteArray& Salida, const QByteArray& Campo)
{
    // The colon is part of the match, so that asking for one field does not pick up a longer name
    // that begins the same way.
    for (const QByteArray& linea : Salida.split('\n'))
        if (linea.startsWith(Campo + ':'))
            return linea.mid(Campo.size() + 1).trimmed();
    return {};
}

// The file as the writer saves it, with the process in the locale given.
QByteArray Escribir(const TCasoArchivo& Caso, const QString& Ruta)
{
    // A new writer for each file: a font left over from an earlier drawing would change the bytes
    // and spoil the comparison between locales.
    TPdfVectorialWriter w;
    Caso.Dibujar(w);
    w.SaveToFile(Ruta);
    return LeerArchivo(Ruta);
}

} // namespace

class PdfArchivo : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test halfway, for instance between the two locale
    // switches, so the decimal comma does not leak into the next test.
    void TearDown() override { RestablecerLocale(); }
    QTemporaryDir carpeta_;
};

// The order matters: both locales are written and compared first, then the reference is rewritten
// if asked, and last the outside tools read the file left on disk.
TEST_F(PdfArchivo, IgualAlDeReferenciaYValido)
{
    ASSERT_TRUE(carpeta_.isValid());
    const bool regenerar = qEnvironmentVariableIntValue("FW_REGENERAR_GOLDEN") == 1;
    for (const TCasoArchivo& caso : kCasos) {
        SCOPED_TRACE(caso.Golden);
        const QString ruta = carpeta_.filePath(QString::fromLatin1(caso.Golden));

        ASSERT_TRUE(PonerLocaleEspanol()) << "no Spanish locale to test with";
        // Without a real decimal comma the two files would agree whatever the writer did, so the
        // test stops here rather than pass for nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        const QByteArray espanol = Escribir(caso, ruta);
        PonerLocaleC();
        // Written over the Spanish file at the same path, so this is the copy that qpdf and
        // poppler read below.
        const QByteArray c = Escribir(caso, ruta);
        RestablecerLocale();
        EXPECT_EQ(espanol, c);

        const QString golden = QDir(fwtest::RutaFuente(QStringLiteral("tests/platform/pdf/golden"))).filePath(QString::fromLatin1(caso.Golden));
        // The file closes at the end of this block, which flushes it before the comparison below
        // reads it back. When rewriting, that comparison shows just that the reference was stored
        // whole.
        if (regenerar) {
            QFile archivo(golden);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write(c);
        }
        EXPECT_EQ(c, LeerArchivo(golden));

        int entradas = 0;
        EXPECT_EQ(ComprobarReferencias(c, &entradas), QString());
        EXPECT_EQ(entradas, caso.Entradas);
        for (const QByteArray& fragmento : caso.EnArchivo)
            EXPECT_TRUE(c.contains(fragmento)) << fragmento.constData();

        const TSalidaHerramienta qpdf = Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta});
        EXPECT_EQ(qpdf.Codigo, 0) << qpdf.Salida.constData();
        // The exit code alone says little about what was checked, so the sentence qpdf prints for
        // a file without errors is asked for too.
        EXPECT_TRUE(qpdf.Salida.contains("No syntax or stream encoding errors found")) << qpdf.Salida.constData();

        if (caso.Paginas == 0)
            continue;
        const TSalidaHerramienta info = Ejecutar(QStringLiteral("pdfinfo"), {ruta});
        EXPECT_EQ(info.Codigo, 0) << info.Salida.constData();
        EXPECT_EQ(CampoPdfinfo(info.Salida, "Pages"), QByteArray::number(caso.Paginas));
        // The size of the first page; every case starts with an A4 page.
        EXPECT_TRUE(CampoPdfinfo(info.Salida, "Page size").startsWith("595.276 x 841.89 pts"))
            << info.Salida.constData();

        // The final "-" sends the text to standard output, where Ejecutar collects it. The
        // fragments are looked for inside it, since pdftotext adds its own line and page breaks.
        const TSalidaHerramienta texto = Ejecutar(
            QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), ruta, QStringLiteral("-")});
        EXPECT_EQ(texto.Codigo, 0) << texto.Salida.constData();
        for (const QString& esperado : caso.EnTexto)
            EXPECT_TRUE(QString::fromUtf8(texto.Salida).contains(esperado)) << texto.Salida.constData();
    }
}

// Saving must not use up or alter the document: the same pages go to memory, to a file and to that
// file again with equal bytes, and drawing can go on afterwards.
TEST_F(PdfArchivo, GrabarDosVecesYAnadirPaginaDespues)
{
    ASSERT_TRUE(carpeta_.isValid());
    const QString ruta = carpeta_.filePath(QStringLiteral("doc.pdf"));
    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    w.DrawText(20, 10, QStringLiteral("Total"));
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    w.SaveToStream(memoria);
    w.SaveToFile(ruta);
    const QByteArray primero = LeerArchivo(ruta);
    EXPECT_EQ(primero, memoria.data());
    // The drawing repeats the total.pdf case, so its reference serves here as well.
    EXPECT_EQ(primero, LeerArchivo(QDir(fwtest::RutaFuente(QStringLiteral("tests/platform/pdf/golden"))).filePath(QStringLiteral("total.pdf"))));
    w.SaveToFile(ruta); // overwrites with the same document
    EXPECT_EQ(LeerArchivo(ruta), primero);

    w.BeginPage(210, 297); // an empty page after the save is kept and saved
    w.SaveToFile(ruta);
    const QByteArray segundo = LeerArchivo(ruta);
    EXPECT_EQ(ComprobarReferencias(segundo), QString());
    // The first page keeps its numbers, 11 for contents and 12 for the page; the added one takes
    // 13 and 14. An empty page still gets a contents object, with length 0.
    EXPECT_TRUE(segundo.contains("<< /Type /Pages /Kids [12 0 R 14 0 R ] /Count 2 >>"));
    EXPECT_TRUE(segundo.contains("13 0 obj\n<< /Length 0 >>\nstream\nendstream\nendobj\n"));
    EXPECT_EQ(Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta}).Codigo, 0);
}

// Streamed while drawing, each reference case gives a file that differs from
// the saved one only in the order of its objects: as valid, as many pages,
// the same text; and no more than the current page is ever held.
TEST_F(PdfArchivo, EscritoAlDibujarValidoConUnaPaginaEnMemoria)
{
    ASSERT_TRUE(carpeta_.isValid());
    for (const TCasoArchivo& caso : kCasos) {
        SCOPED_TRACE(caso.Golden);
        // One name for all cases: opening for writing alone empties the file, so nothing of the
        // previous case remains.
        const QString ruta = carpeta_.filePath(QStringLiteral("flujo.pdf"));
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        TPdfVectorialWriter w;
        w.StartStream(archivo);
        caso.Dibujar(w);
        // Drawing starts after StartStream, so a finished page can leave memory when the next
        // begins. imagenes.pdf, with two pages, would show 2 here if they were kept; vacio.pdf
        // shows 0.
        EXPECT_LE(w.PageCount(), 1);
        w.FinishStream();
        EXPECT_EQ(w.PageCount(), 0);
        EXPECT_EQ(w.StreamedPageCount(), caso.Paginas);
        // Closing flushes what QFile still holds in its buffer; read before that, the file could
        // lack its end, where startxref is.
        archivo.close();
        const QByteArray c = LeerArchivo(ruta);
        int entradas = 0;
        EXPECT_EQ(ComprobarReferencias(c, &entradas), QString());
        // The objects may come in another order but their number must not change, so the counts of
        // the saved files apply.
        EXPECT_EQ(entradas, caso.Entradas);
        EXPECT_EQ(Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), ruta}).Codigo, 0);
        if (caso.Paginas == 0)
            continue;
        EXPECT_EQ(CampoPdfinfo(Ejecutar(QStringLiteral("pdfinfo"), {ruta}).Salida, "Pages"),
                  QByteArray::number(caso.Paginas));
        const QString texto =
            QString::fromUtf8(Ejecutar(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), ruta, QStringLiteral("-")})
                                  .Salida);
        for (const QString& esperado : caso.EnTexto)
            EXPECT_TRUE(texto.contains(esperado)) << texto.toStdString();
    }
}

// A buffer opened for reading refuses the writes. The refusal must come out of StartStream itself,
// before a page has been drawn.
TEST_F(PdfArchivo, UnFlujoQueNoSePuedeEscribirAvisaYTermina)
{
    QBuffer soloLectura;
    soloLectura.open(QIODevice::ReadOnly);
    TPdfVectorialWriter w;
    EXPECT_THROW(w.StartStream(soloLectura), EArchivoPDF);
    w.BeginPage(210, 297); // the writer works on as one that keeps its pages
    w.DrawText(10, 10, QStringLiteral("Total"));
    EXPECT_EQ(w.PageCount(), 1);
}
