// The PDF writer's drawing calls: the content statements each call adds to
// its page, the font chosen, the text escapes, the pictures' pixels.
#include "platform/pdf/TPdfVectorialWriter.h"

#include "tests/fixtures/QtPrint.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <charconv>
#include <gtest/gtest.h>
#include <limits>

using fw::pdf::EArchivoPDF;
using fw::pdf::TFontStyle;
using fw::pdf::TFontStyles;
using fw::pdf::TPdfVectorialWriter;

namespace {

// The statements as the page holds them, one element each and without line ends. The page must
// exist: the writer counts them from 0.
QByteArrayList Contenido(const TPdfVectorialWriter& Writer, int Pagina = 0)
{
    return Writer.Page(Pagina).Content();
}

} // namespace

// Points are measured from the bottom of the page to the baseline, which lies 0.82 of the font
// size below the y given.
TEST(TPdfVectorialWriter, TextoEnPuntosDesdeAbajo)
{
    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    EXPECT_EQ(w.Page(0).WidthPt, 210 * 72 / 25.4);
    // 297 mm are 841.890 points; less 28.346 for the 10 mm and 8.2 for the font of 10, the
    // baseline is at 805.343.
    w.DrawText(20, 10, QStringLiteral("Total"));
    w.SetFont(QString(), 12, QColor(255, 0, 0), TFontStyle::Bold);
    // The x undoes the conversion so that exactly -3.500 is expected. With y 0 and size 12 the
    // baseline is 841.890 - 9.84 = 832.050.
    w.DrawText(-3.5 * 25.4 / 72, 0, QStringLiteral("x")); // off the page: written as it comes
    EXPECT_EQ(Contenido(w), QByteArrayList({
                                "BT /F1 10.000 Tf 0.000 0.000 0.000 rg 56.693 805.343 Td (Total) Tj ET",
                                "BT /F2 12.000 Tf 1.000 0.000 0.000 rg -3.500 832.050 Td (x) Tj ET",
                            }));
}

TEST(TPdfVectorialWriter, FuenteSegunNombreYEstilo)
{
    // F1 to F4 are the plain, bold, italic and bold italic of the default face; F5 to F8 are the
    // same four for Courier. A name with "courier" anywhere in it, in capitals or not, chooses the
    // second group, and other names fall to the first, even a fixed-width one such as Lucida
    // Console. Underline and strike-out do not change the key.
    const struct {
        const char* Nombre;
        TFontStyles Estilo;
        const char* Clave;
    } casos[] = {
        {"Helvetica", {}, "/F1 "},
        {"Courier New", TFontStyle::Bold, "/F6 "},
        {"Arial", TFontStyle::Italic, "/F3 "},
        {"Times New Roman", TFontStyle::Underline, "/F1 "},
        {"courier", TFontStyle::Bold | TFontStyle::Italic | TFontStyle::StrikeOut, "/F8 "},
        {"MiCOURIERx", TFontStyle::Italic, "/F7 "},
        {"Verdana", TFontStyle::Bold | TFontStyle::Italic, "/F4 "},
        {"Lucida Console", {}, "/F1 "},
        {"COURIER", {}, "/F5 "},
        {"Tahoma", TFontStyle::Bold, "/F2 "},
    };
    for (const auto& c : casos) {
        TPdfVectorialWriter w;
        w.BeginPage(100, 100);
        w.SetFont(QString::fromUtf8(c.Nombre), 10, Qt::black, c.Estilo);
        w.DrawText(0, 0, QStringLiteral("a"));
        // The blank at the end of each key makes the match exact: without it "/F1" would also
        // accept a key such as "/F10".
        EXPECT_TRUE(Contenido(w).value(0).startsWith(QByteArray("BT ") + c.Clave)) << c.Nombre;
    }
}

TEST(TPdfVectorialWriter, SetFontSinNombreNiTamanoCambiaColorYEstilo)
{
    TPdfVectorialWriter w;
    // The font belongs to the writer and not to a page, so it can be set before the first
    // BeginPage.
    w.SetFont(QStringLiteral("Courier New"), 14, Qt::black, {});
    // An empty name and a size of 0 mean "as before"; the colour and the style have no such value
    // and are replaced at each call.
    w.SetFont(QString(), 0, QColor(0, 0, 255), TFontStyle::Italic);
    EXPECT_EQ(w.CurrentFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(w.CurrentFontSize(), 14);
    EXPECT_EQ(w.CurrentFontColor(), QColor(0, 0, 255));
    EXPECT_EQ(w.CurrentFontStyle(), TFontStyles(TFontStyle::Italic));
    // A negative size is ignored like 0, but the name in the same call is still taken.
    w.SetFont(QStringLiteral("Arial"), -2, Qt::black, {});
    EXPECT_EQ(w.CurrentFontSize(), 14);
    // Clear empties the pages and keeps the font.
    w.BeginPage(10, 10);
    w.Clear();
    EXPECT_EQ(w.PageCount(), 0);
    EXPECT_EQ(w.CurrentFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(w.CurrentFontSize(), 14);
}

TEST(TPdfVectorialWriter, TextoEscapadoEnWindows1252)
{
    const struct {
        QString Texto;
        const char* Cadena;
    } casos[] = {
        {QStringLiteral("Precio (neto) 5\\4"), "(Precio \\(neto\\) 5\\\\4)"},
        {QStringLiteral("Año"), "(A\\361o)"},
        {QStringLiteral("é"), "(\\351)"},
        {QStringLiteral("10 €"), "(10 \\200)"},
        {QStringLiteral("“x”…"), "(\\223x\\224\\205)"},
        {QStringLiteral("a\tb\r\n~\x7f"), "(a\\011b\\015\\012~\\177)"},
        {QStringLiteral("日本"), "(\?\?)"}, // no byte in the code page
        {QString::fromUtf8("\xF0\x9F\x98\x80!"), "(\?!)"}, // one character, one "?"
    };
    for (const auto& c : casos) {
        TPdfVectorialWriter w;
        w.BeginPage(210, 297);
        w.DrawText(20, 10, c.Texto);
        const QByteArray linea = Contenido(w).value(0);
        // The end of the statement is compared, from "Td" on, so the case does not depend on font
        // or position.
        EXPECT_TRUE(linea.endsWith(QByteArray(" Td ") + c.Cadena + " Tj ET")) << linea.constData();
    }
}

// Four calls give six statements: two for each line drawn and none for the one without a pen. The
// dash pattern is set before "q", so "Q" does not undo it; solid lines therefore write "[] 0 d" to
// clear a pattern left by an earlier one.
TEST(TPdfVectorialWriter, LineasConTrazoYAnchoEnPuntos)
{
    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    // 20 mm from the top is 841.890 - 56.693 = 785.197 from the bottom, and 2 dots at 150 per inch
    // are 0.960 points.
    w.DrawLine(10, 20, 110, 20, 2, 150, QColor(255, 0, 0), Qt::DotLine);
    w.DrawLine(0, 0, 10, 10, 0, 0, Qt::black, Qt::SolidLine);
    // 3 dots at 300 per inch are 0.720 points. Qt::DashLine comes out solid here: the pattern
    // expected is the empty one.
    w.DrawLine(0, 0, 10, 10, 3, 300, Qt::black, Qt::DashLine);
    w.DrawLine(0, 0, 10, 10, 3, 300, Qt::black, Qt::NoPen);
    EXPECT_EQ(Contenido(w), QByteArrayList({
                                "[1 2] 0 d",
                                "q 1.000 0.000 0.000 RG 0.960 w 28.346 785.197 m 311.811 785.197 l S Q",
                                "[] 0 d",
                                "q 0.000 0.000 0.000 RG 0.480 w 0.000 841.890 m 28.346 813.543 l S Q",
                                "[] 0 d",
                                "q 0.000 0.000 0.000 RG 0.720 w 0.000 841.890 m 28.346 813.543 l S Q",
                            }));
}

TEST(TPdfVectorialWriter, RectangulosSegunLapizYBrocha)
{
    // The box runs from (10, 10) to (30, 40) mm. PDF wants its lower left corner and its size:
    // 841.890 - 113.386 = 728.504 for the bottom, 56.693 wide and 85.039 high.
    const QByteArray caja = " w 28.346 728.504 56.693 85.039 re ";
    // The last operator tells what is painted: "f" fills, "S" strokes, "B" does both. With neither
    // pen nor solid brush nothing is written, and a Dense4Pattern brush counts as no brush. Both
    // colours and the width are written in the three cases that draw, even if the operator does
    // not use them.
    const struct {
        Qt::PenStyle Lapiz;
        Qt::BrushStyle Brocha;
        QByteArrayList Lineas;
    } casos[] = {
        {Qt::NoPen, Qt::NoBrush, {}},
        {Qt::NoPen, Qt::Dense4Pattern, {}},
        {Qt::NoPen, Qt::SolidPattern, {"[] 0 d", "q 1.000 0.000 0.000 RG 0.000 0.502 0.000 rg 0.480" + caja + "f Q"}},
        {Qt::SolidLine, Qt::NoBrush, {"[] 0 d", "q 1.000 0.000 0.000 RG 0.000 0.502 0.000 rg 0.480" + caja + "S Q"}},
        {Qt::DotLine,
         Qt::SolidPattern,
         {"[1 2] 0 d", "q 1.000 0.000 0.000 RG 0.000 0.502 0.000 rg 0.480" + caja + "B Q"}},
    };
    for (const auto& c : casos) {
        TPdfVectorialWriter w;
        w.BeginPage(210, 297);
        // Radii are taken and not used: corners stay square.
        w.DrawRect(10, 10, 30, 40, 3, 3, 1, 150, QColor(255, 0, 0), c.Lapiz, QColor(0, 128, 0), c.Brocha);
        EXPECT_EQ(Contenido(w), c.Lineas) << int(c.Lapiz) << ' ' << int(c.Brocha);
    }
}

// Drawing calls without a current page must do nothing: no crash and no page made on the way.
TEST(TPdfVectorialWriter, SinPaginaNadaSeDibuja)
{
    TPdfVectorialWriter w;
    QImage imagen(2, 2, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    // Shared by the two situations without a page, before the first BeginPage and after Clear, so
    // both go through the same four calls.
    const auto dibujar = [&] {
        w.DrawText(1, 1, QStringLiteral("x"));
        w.DrawLine(0, 0, 1, 1, 1, 150, Qt::black, Qt::SolidLine);
        w.DrawRect(0, 0, 1, 1, 0, 0, 1, 150, Qt::black, Qt::SolidLine, Qt::black, Qt::SolidPattern);
        w.DrawGraphic(0, 0, 1, 1, imagen);
    };
    dibujar();
    EXPECT_EQ(w.PageCount(), 0);
    w.BeginPage(100, 100);
    w.Clear();
    dibujar(); // after Clear there is no current page either
    EXPECT_EQ(w.PageCount(), 0);

    w.BeginPage(100, 100);
    // With a page open, empty input is dropped as well: empty text, a null image and one of width
    // 0 leave neither a statement nor a stored picture.
    w.DrawText(1, 1, QString());
    w.DrawGraphic(0, 0, 1, 1, QImage());
    w.DrawGraphic(0, 0, 1, 1, QImage(0, 5, QImage::Format_RGB32));
    EXPECT_TRUE(Contenido(w).isEmpty());
    EXPECT_TRUE(w.Page(0).Images.empty());
}

TEST(TPdfVectorialWriter, ImagenesEnRgbSobreBlancoYNombradasPorPagina)
{
    // The constructor leaves the pixels undefined, so the four are set one by one before the image
    // is used.
    QImage imagen(2, 2, QImage::Format_ARGB32);
    imagen.setPixelColor(0, 0, QColor(255, 0, 0));
    imagen.setPixelColor(1, 0, QColor(0, 255, 0));
    imagen.setPixelColor(0, 1, QColor(0, 0, 255));
    imagen.setPixelColor(1, 1, QColor(0, 0, 0, 0)); // transparent comes out white
    QImage mono(3, 1, QImage::Format_Mono);
    // Index 0 is white and 1 is black, so the pixels 1, 0, 1 must come out black, white, black:
    // the colour table has to be followed, not the raw bits.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.setPixel(0, 0, 1);
    mono.setPixel(1, 0, 0);
    mono.setPixel(2, 0, 1);

    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    w.DrawGraphic(10, 10, 30, 40, imagen);
    w.DrawGraphic(0, 0, 1, 1, mono);
    w.BeginPage(210, 297);
    // The same picture as on the first page: it is stored again here and named Im1, since
    // numbering restarts with the page.
    w.DrawGraphic(10, 10, 30, 40, imagen);

    const auto& imagenes = w.Page(0).Images;
    ASSERT_EQ(imagenes.size(), 2u);
    EXPECT_EQ(imagenes[0].Name, QStringLiteral("Im1"));
    EXPECT_EQ(imagenes[1].Name, QStringLiteral("Im2"));
    // Three bytes per pixel, top row first: red, green, blue, and white for the transparent one.
    // The length is passed because the data holds zero bytes, which would end a C string.
    EXPECT_EQ(imagenes[0].Data, QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
    EXPECT_EQ(imagenes[1].Width, 3);
    EXPECT_EQ(imagenes[1].Height, 1);
    // 3 pixels make 9 bytes. QImage pads its rows to a multiple of four, which would give 12 for
    // this one at three bytes per pixel, and that padding must not reach the PDF.
    EXPECT_EQ(imagenes[1].Data, QByteArray("\x00\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9));
    EXPECT_EQ(w.Page(1).Images.at(0).Name, QStringLiteral("Im1"));
    // Scaled to the box, lower-left corner from the bottom of the page.
    EXPECT_EQ(Contenido(w).value(0), "q 56.693 0 0 85.039 28.346 728.504 cm /Im1 Do Q");
    EXPECT_EQ(Contenido(w, 1).value(0), "q 56.693 0 0 85.039 28.346 728.504 cm /Im1 Do Q");
}

// PDF has no way to write "nan" or "inf"; one of them in a page's contents would make the
// statement unreadable, so 0.000 goes in their place.
TEST(TPdfVectorialWriter, NumerosNoFinitosNoEstropeanElContenido)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TPdfVectorialWriter w;
    w.BeginPage(100, 100);
    // The zero replaces the result in points, not the millimetres given: a y of 0 would have put
    // the baseline at 283.465 - 8.2 = 275.265, but 0.000 is expected.
    w.DrawText(nan, inf, QStringLiteral("x"));
    w.DrawLine(nan, 0, -inf, 0, 1, 72, Qt::black, Qt::SolidLine);
    EXPECT_EQ(Contenido(w), QByteArrayList({
                                "BT /F1 10.000 Tf 0.000 0.000 0.000 rg 0.000 0.000 Td (x) Tj ET",
                                "[] 0 d",
                                "q 0.000 0.000 0.000 RG 1.000 w 0.000 283.465 m 0.000 283.465 l S Q",
                            }));
}

// A failed save must throw and leave both sides as they were: the document still in memory, and no
// file at the path. The folder in the path does not exist, so the file cannot be created.
TEST(TPdfVectorialWriter, ArchivoQueNoSePuedeGrabar)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    w.DrawText(20, 10, QStringLiteral("Total"));
    const QString ruta = carpeta.filePath(QStringLiteral("no/existe/informe.pdf"));
    EXPECT_THROW(w.SaveToFile(ruta), EArchivoPDF);
    EXPECT_EQ(w.PageCount(), 1); // the pages stay for another try
    EXPECT_EQ(Contenido(w).size(), 1);
    EXPECT_FALSE(QFile::exists(ruta));
    // A device that refuses the bytes is told, not written past.
    QBuffer soloLectura;
    soloLectura.open(QIODevice::ReadOnly);
    EXPECT_THROW(w.SaveToStream(soloLectura), EArchivoPDF);
}

// A figure aligned by blanks is the same statement whether the blanks come
// as a count or in the text; coordinates met again, among many, are written
// with the same digits as the first time.
TEST(TPdfVectorialWriter, BlancosDelanteYCoordenadasRepetidas)
{
    TPdfVectorialWriter w;
    w.BeginPage(210, 297);
    // The count stands for that many blanks before the text, so 3 with "12,50" must equal the text
    // that carries its own three blanks.
    w.DrawText(20, 10, 3, QStringLiteral("12,50"));
    w.DrawText(20, 10, QStringLiteral("   12,50"));
    // No blanks and no text is nothing to draw, whereas two blanks alone are a statement of their
    // own. Hence three statements from four calls.
    w.DrawText(20, 10, 0, QString());
    w.DrawText(20, 10, 2, QString());
    const QByteArrayList primeras = Contenido(w);
    ASSERT_EQ(primeras.size(), 3);
    EXPECT_EQ(primeras.at(0), primeras.at(1));
    EXPECT_EQ(primeras.at(2), "BT /F1 10.000 Tf 0.000 0.000 0.000 rg 56.693 805.343 Td (  ) Tj ET");

    // Works the digits out apart from the writer. std::to_chars takes no notice of the locale, so
    // the decimal point is certain here.
    const auto puntos = [](double Mm) {
        char cifras[64];
        const auto r = std::to_chars(cifras, cifras + sizeof cifras, Mm * 72.0 / 25.4, std::chars_format::fixed, 3);
        return QByteArray(cifras, r.ptr - cifras);
    };
    TPdfVectorialWriter v;
    v.BeginPage(100, 100);
    QByteArrayList esperadas;
    // Three rounds over the same 150 places: each x comes once per round, while y takes just 9
    // values. The first round meets the coordinates as new and the other two meet them again, with
    // many others in between.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (int i = 0; i < 150; ++i) {
            const double x = 1 + i * 0.37, y = 2 + (i % 9) * 4.1;
            v.DrawText(x, y, QStringLiteral("x"));
            // The page is 100 mm high, and 0.82 * 10 is the drop to the baseline for the starting
            // font size of 10.
            const double base = 100 * 72.0 / 25.4 - y * 72.0 / 25.4 - 0.82 * 10;
            char cifras[64];
            const auto r = std::to_chars(cifras, cifras + sizeof cifras, base, std::chars_format::fixed, 3);
            esperadas.append("BT /F1 10.000 Tf 0.000 0.000 0.000 rg " + puntos(x) + ' '
                             + QByteArray(cifras, r.ptr - cifras) + " Td (x) Tj ET");
        }
    EXPECT_EQ(Contenido(v), esperadas);
}

// Pages streamed one after another (each new page reusing the room of the
// one written before it) carry the very statements of the document saved
// whole, page by page.
TEST(TPdfVectorialWriter, ElFlujoDaLasMismasSentenciasQueElDocumentoEntero)
{
    // The second page is much longer than the rest. If its room were reused without being emptied,
    // or with a wrong length, the remains would show in the short pages after it.
    const auto dibujar = [](TPdfVectorialWriter& W) {
        for (int p = 0; p < 4; ++p) {
            W.BeginPage(210, 297);
            const int textos = p == 1 ? 200 : 3; // a long page, then short ones
            for (int i = 0; i < textos; ++i)
                W.DrawText(10, 5 + i, QStringLiteral("Página %1 línea %2").arg(p + 1).arg(i));
            W.DrawLine(0, 0, 10, 10, 1, 150, Qt::black, Qt::SolidLine);
        }
    };
    // Cuts the streams out of a file by their markers, in the order they stand there. With no
    // pictures drawn, what it finds are the contents of the pages, and the check for 4 below
    // confirms it. The length given in the file is not used.
    const auto contenidos = [](const QByteArray& Archivo) {
        QByteArrayList lista;
        const QByteArray inicio = " >>\nstream\n";
        for (qsizetype i = Archivo.indexOf(inicio); i >= 0; i = Archivo.indexOf(inicio, i + 1)) {
            const qsizetype desde = i + inicio.size();
            lista.append(Archivo.mid(desde, Archivo.indexOf("endstream", desde) - desde));
        }
        return lista;
    };
    TPdfVectorialWriter entero;
    dibujar(entero);
    QBuffer todo;
    todo.open(QIODevice::WriteOnly);
    entero.SaveToStream(todo);
    QBuffer flujo;
    flujo.open(QIODevice::WriteOnly);
    TPdfVectorialWriter w;
    // The stream has to be started before the first page and finished after the last; the bytes in
    // flujo are compared only after that.
    w.StartStream(flujo);
    dibujar(w);
    w.FinishStream();
    EXPECT_EQ(w.StreamedPageCount(), 4);
    const QByteArrayList esperados = contenidos(todo.data());
    ASSERT_EQ(esperados.size(), 4);
    // Makes sure the expected side really holds the long page: two lists cut short in the same way
    // would still be equal.
    EXPECT_EQ(esperados.at(1).count("Td ("), 200);
    // The contents are compared and not the whole files, because streaming puts the objects in
    // another order.
    EXPECT_EQ(contenidos(flujo.data()), esperados);
}
