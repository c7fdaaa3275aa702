// The outputs of a prepared report, checked with the tools a user would
// trust: pdfinfo and pdftotext on the PDFs, unzip on the workbook.
#include "tests/platform/report/InformePrueba.h"

#include "platform/report/Export.h"
#include "tests/fixtures/QtPrint.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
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
    EXPECT_TRUE(a3.contains("1191 x 842 pts (A3)")) << a3.toStdString();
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
