// The outputs of a prepared report, checked with the tools a user would
// trust: pdfinfo and pdftotext on the PDFs, unzip on the workbook.
#include "tests/platform/report/InformePrueba.h"

#include "platform/report/Export.h"
#include "tests/fixtures/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace informePrueba;

namespace {

QString LeerTexto(const QString& Archivo)
{
    QFile f(Archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(InformeSalidas, ThePdfIsA4WithTheGroupsSumsAndTotalsAsText)
{
    QTemporaryDir dir;
    TInformeLineas inf(TresLineas());
    const QString pdf = dir.filePath("informe.pdf");
    QString error;
    ASSERT_TRUE(ExportarPDF(inf.Report, pdf, &error)) << error.toStdString();
    const QString info = Salida("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString texto = Salida("pdftotext", {"-layout", pdf, "-"});
    for (const char* t : {"Partes de trabajo", "Descripción", "EQ1", "Revisión", "1.234,50", "1.334,50", "EQ2", "Total",
                          "1.344,50", "Página 1"})
        EXPECT_TRUE(texto.simplified().contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    inf.Report.Page.PaperSize = TQRPaperSize::A3;
    inf.Report.Page.Orientation = TQROrientation::Landscape;
    ASSERT_TRUE(inf.Report.Prepare());
    ASSERT_TRUE(ExportarPDF(inf.Report, pdf));
    const QString a3 = Salida("pdfinfo", {pdf});
    EXPECT_TRUE(a3.contains(QRegularExpression("119[01](\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A3\\)")))
        << a3.toStdString();
}

// Each word of a PDF with its box in points, as pdftotext -bbox reads it.
struct TPalabraPdf {
    QString Texto;
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
};

QList<TPalabraPdf> PalabrasPdf(const QString& Pdf)
{
    QList<TPalabraPdf> palabras;
    const QString html = Salida("pdftotext", {"-bbox", Pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto m = re.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        palabras.append({w.captured(4), w.captured(1).toDouble(), w.captured(3).toDouble(), w.captured(2).toDouble()});
    }
    return palabras;
}

TEST(InformeSalidas, FiguresOfAColumnEndAtOneEdgeAndTextsStartAtAnother)
{
    QTemporaryDir dir;
    TInformeLineas inf(TresLineas());
    const QString pdf = dir.filePath("informe.pdf");
    ASSERT_TRUE(ExportarPDF(inf.Report, pdf));
    QMap<QString, TPalabraPdf> p;
    for (const TPalabraPdf& w : PalabrasPdf(pdf))
        p.insert(w.Texto, w);
    for (const char* t : {"1.234,50", "100,00", "10,00", "1.344,50", "Revisión", "Engrase", "Cambio"})
        ASSERT_TRUE(p.contains(QString::fromUtf8(t))) << t;
    // The Importe column ends 480 units (360 points) from the left margin.
    for (const char* t : {"100,00", "10,00", "1.344,50"})
        EXPECT_NEAR(p[t].XMax, p["1.234,50"].XMax, 0.8) << t;
    EXPECT_NEAR(p[QString::fromUtf8("Revisión")].XMin, p["Engrase"].XMin, 0.01);
    EXPECT_NEAR(p["1.234,50"].XMax - p["Engrase"].XMin, 360, 2);
}

// A framed text draws its frame's sides, a plain one none: the detail's
// description framed above and below adds two lines a row to the file.
TEST(InformeSalidas, AFramedTextDrawsItsSidesInTheOwnWriter)
{
    QTemporaryDir dir;
    TInformeLineas inf(TresLineas());
    const QString pdf = dir.filePath("informe.pdf");
    const auto lineas = [&] {
        EXPECT_TRUE(ExportarPDF(inf.Report, pdf));
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count(" l S Q") : -1;
    };
    const qsizetype sinMarco = lineas();
    ASSERT_GE(sinMarco, 0);
    TQRPrintable* descripcion = inf.Detalle->Items().at(0);
    descripcion->Frame.DrawTop = descripcion->Frame.DrawBottom = true;
    EXPECT_EQ(lineas(), sinMarco + 2 * 3);
}

TEST(InformeSalidas, TextsBeyondTheStandardFontsAndWrappedTextsPrintWhole)
{
    QTemporaryDir dir;
    // A character the standard fonts lack sends the report through the
    // painter, which embeds a font that has it.
    TInformeLineas ajeno({{"EQ1", "Łódź", 1.0, 2.0}});
    ASSERT_TRUE(ExportarPDF(ajeno.Report, dir.filePath("ajeno.pdf")));
    EXPECT_TRUE(Salida("pdftotext", {dir.filePath("ajeno.pdf"), "-"}).contains(QString::fromUtf8("Łódź")));

    const QString largo = "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince";
    TInformeLineas ajustado({{"EQ1", largo, 1.0, 2.0}});
    TQRDBText* descripcion = nullptr;
    for (TQRPrintable* i : ajustado.Detalle->Items())
        if (auto* t = dynamic_cast<TQRDBText*>(i); t && t->DataField == "Descripcion")
            descripcion = t;
    ASSERT_NE(descripcion, nullptr);
    descripcion->WordWrap = true;
    descripcion->AutoStretch = true;
    ASSERT_TRUE(ExportarPDF(ajustado.Report, dir.filePath("ajustado.pdf")));
    QStringList vistas;
    double izquierda = 1e9, derecha = 0;
    QSet<int> lineas;
    for (const TPalabraPdf& w : PalabrasPdf(dir.filePath("ajustado.pdf")))
        if (largo.split(' ').contains(w.Texto)) {
            vistas.append(w.Texto);
            izquierda = std::min(izquierda, w.XMin);
            derecha = std::max(derecha, w.XMax);
            lineas.insert(int(w.YMin));
        }
    EXPECT_EQ(vistas.join(' '), largo);
    EXPECT_LE(derecha - izquierda, 192 * 0.75 + 0.5); // within the 192-unit box
    EXPECT_GE(lineas.size(), 3);
}

// A report not yet prepared goes to the PDF page by page: no page is kept
// nor announced, and the file holds what the prepared report would give.
// A page the standard fonts cannot show, met after others were written,
// sends the whole report through the painter.
TEST(InformeSalidas, AnUnpreparedReportStreamsItsPagesToThePdfAndKeepsNone)
{
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 150; ++i)
        filas.append({"EQ1", QString("Línea %1").arg(i), 1.0, 2.5});
    QTemporaryDir dir;
    TInformeLineas preparado(filas);
    ASSERT_TRUE(preparado.Report.Prepare());
    const int paginas = preparado.Report.PageCount();
    ASSERT_GE(paginas, 3);
    ASSERT_TRUE(ExportarPDF(preparado.Report, dir.filePath("preparado.pdf")));

    TInformeLineas enCurso(filas);
    int anunciadas = 0;
    QObject::connect(&enCurso.Report, &TQuickRep::PageAvailable, [&](int) { ++anunciadas; });
    ASSERT_TRUE(ExportarPDF(enCurso.Report, dir.filePath("en_curso.pdf")));
    EXPECT_EQ(anunciadas, 0);
    EXPECT_EQ(enCurso.Report.PageCount(), 0);
    EXPECT_EQ(enCurso.Report.PaginasHechas(), paginas);
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("en_curso.pdf")})
                    .contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(paginas))));
    const QString texto = Salida("pdftotext", {"-layout", dir.filePath("en_curso.pdf"), "-"});
    EXPECT_TRUE(texto.contains("Línea 149"));
    EXPECT_EQ(texto, Salida("pdftotext", {"-layout", dir.filePath("preparado.pdf"), "-"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // nothing left aside

    filas[120] = {"EQ1", "Łódź", 1.0, 2.5};
    TInformeLineas ajeno(filas);
    ASSERT_TRUE(ExportarPDF(ajeno.Report, dir.filePath("ajeno.pdf")));
    EXPECT_EQ(ajeno.Report.PageCount(), paginas); // made again whole, for the painter
    const QString textoAjeno = Salida("pdftotext", {dir.filePath("ajeno.pdf"), "-"});
    EXPECT_TRUE(textoAjeno.contains("Línea 0\n"));
    EXPECT_TRUE(textoAjeno.contains(QString::fromUtf8("Łódź")));
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("ajeno.pdf")})
                    .contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(paginas))));
}

// Each text is told fit for the standard fonts or not wherever its special
// character falls (among the first eight or after them): a character of the
// code page prints through the program's writer, a control character, one
// outside the code page or one of the upper half of the character set sends
// the report through the painter; the text prints whole either way.
TEST(InformeSalidas, ACharacterDecidesTheWriterWhereverItFalls)
{
    struct TCaso {
        const char* Texto;
        bool Propio;
    };
    const TCaso casos[] = {{"Revisión del equipo", true},
                           {"é", true},
                           {"Equipo nº 12 – parada general", true},
                           {"Parada larga de Łódź", false},
                           {"Ł y más texto detrás", false},
                           {"Pieza ＡＢ con texto largo", false},
                           {"Linea con\ttabulador", false},
                           {"Revisión con\ttabulador detrás", false},
                           {"a\tb revisión", false},
                           {"Engrase de la maquina principal", true}};
    QTemporaryDir dir;
    for (const TCaso& c : casos) {
        const QString texto = QString::fromUtf8(c.Texto);
        TInformeLineas inf({{"EQ1", texto, 1.0, 2.0}});
        const QString pdf = dir.filePath("caso.pdf");
        ASSERT_TRUE(ExportarPDF(inf.Report, pdf)) << c.Texto;
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().contains("/BaseFont /Helvetica"), c.Propio) << c.Texto;
        const QString leido = Salida("pdftotext", {pdf, "-"});
        // (a tab and the wide letters are not checked in the text: what
        // pdftotext makes of them depends on the fonts installed)
        if (!texto.contains(u'\t') && !texto.contains(QChar(0xFF21)))
            EXPECT_TRUE(leido.contains(texto)) << c.Texto << "\n" << leido.toStdString();
    }
}

TEST(InformeSalidas, AnUnwritablePdfReportsWhy)
{
    TInformeLineas inf(TresLineas());
    QString error;
    EXPECT_FALSE(ExportarPDF(inf.Report, "/nonexistent-folder/x.pdf", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(InformeSalidas, ThePrinterReplaysTheChosenPages)
{
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 150; ++i)
        filas.append({"EQ1", QString("Línea %1").arg(i), 1.0, 2.0});
    TInformeLineas inf(filas);
    ASSERT_TRUE(inf.Report.Prepare());
    ASSERT_GE(inf.Report.PageCount(), 3);
    QTemporaryDir dir;
    inf.Report.PrinterSettings.OutputFileName = dir.filePath("impreso.pdf");
    inf.Report.PrinterSettings.FirstPage = 2;
    inf.Report.PrinterSettings.LastPage = 3;
    QPrinter impresora(QPrinter::HighResolution);
    AplicarAjustesImpresora(inf.Report, impresora);
    ASSERT_TRUE(ImprimirEnImpresora(inf.Report, impresora));
    EXPECT_TRUE(Salida("pdfinfo", {dir.filePath("impreso.pdf")}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString texto = Salida("pdftotext", {dir.filePath("impreso.pdf"), "-"});
    EXPECT_TRUE(texto.contains("Página  2") || texto.contains("Página 2"));
    EXPECT_FALSE(texto.contains("Línea 0\n"));
}

TEST(InformeSalidas, ThePageReplaysOnAPicture)
{
    TInformeLineas inf(TresLineas());
    ASSERT_TRUE(inf.Report.Prepare());
    const QImage img = PaginaAImagen(inf.Report, 1, 96);
    ASSERT_EQ(img.size(), QSize(794, 1123));
    int oscuros = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            oscuros += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(oscuros, 50);
    EXPECT_TRUE(PaginaAImagen(inf.Report, 2).isNull());
}

TEST(InformeSalidas, TheFileExportsWriteTextCsvHtmlAndAWorkbookWithNumbers)
{
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 150; ++i)
        filas.append({"EQ1", QString("Línea %1").arg(i), 1.0, 2.5});
    TInformeLineas inf(filas);
    ASSERT_TRUE(inf.Report.Prepare());
    const int paginas = inf.Report.PageCount();
    QTemporaryDir dir;
    ASSERT_TRUE(ExportarTXT(inf.Report, dir.filePath("I.TXT")));
    ASSERT_TRUE(ExportarCSV(inf.Report, dir.filePath("I.CSV")));
    ASSERT_TRUE(ExportarHTML(inf.Report, dir.filePath("I.HTM")));
    ASSERT_TRUE(ExportarXLSX(inf.Report, dir.filePath("I.xlsx")));
    EXPECT_EQ(LeerTexto(dir.filePath("I.TXT")).count(u'\f'), paginas);
    EXPECT_EQ(LeerTexto(dir.filePath("I.CSV")), TextoCSV(inf.Report.PreparedPages()));
    EXPECT_EQ(LeerTexto(dir.filePath("I.CSV")).count("Descripción;Tiempo;Importe"), 1);
    EXPECT_EQ(LeerTexto(dir.filePath("I.HTM")).count("<table"), paginas);
    const QString hoja = Salida("unzip", {"-p", dir.filePath("I.xlsx"), "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(hoja.contains("<v>2.5</v>")) << hoja.left(2000).toStdString();
    EXPECT_TRUE(hoja.contains("<v>375</v>"));
    EXPECT_TRUE(hoja.contains("Línea 149"));
    EXPECT_FALSE(ExportarCSV(inf.Report, "/nonexistent-folder/I.CSV"));
}
