// PDF merge checked by qpdf --check and pdftotext; a .docx made here turned
// into a PDF by LibreOffice and read back.
#include "platform/services/TbcZRBPDFCreator.h"
#include "tests/services/HerramientasPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace fw::services;
using namespace fw::test;

namespace tbcPdfCreatorTest {

// A PDF with one page per text.
QString CrearPdf(const QString& Ruta, const QStringList& Paginas)
{
    QPdfWriter pdf(Ruta);
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
    for (int i = 0; i < Paginas.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        p.drawText(QRect(500, 500, 8000, 2000), Paginas.at(i));
    }
    return Ruta;
}

QStringList TextosPaginas(const QString& Pdf)
{
    QStringList r;
    for (QString pagina : QString::fromUtf8(EjecutarHerramienta("pdftotext", {Pdf, "-"}).Salida).split(QChar('\f')))
        if (!pagina.trimmed().isEmpty())
            r << pagina.trimmed();
    return r;
}

// A minimal Word document: the parts a .docx needs, zipped by the zip tool.
QString CrearDocx(const QString& Carpeta, const QString& Nombre, const QString& Texto)
{
    const QString raiz = QDir(Carpeta).filePath(Nombre + "_partes");
    QDir().mkpath(raiz + "/_rels");
    QDir().mkpath(raiz + "/word");
    EscribirArchivoPrueba(
        raiz + "/[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    EscribirArchivoPrueba(raiz + "/_rels/.rels",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    EscribirArchivoPrueba(raiz + "/word/document.xml",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                          "<w:body><w:p><w:r><w:t>"
                              + Texto.toUtf8() + "</w:t></w:r></w:p></w:body></w:document>");
    const QString docx = QDir(Carpeta).filePath(Nombre + ".docx");
    EjecutarHerramienta("zip", {"-q", "-X", "-r", docx, "[Content_Types].xml", "_rels", "word"}, raiz);
    return docx;
}

// How many office instances of this process run resident (listening on a
// pipe named after the process).
int InstanciasResidentes()
{
    const QByteArray propia = "--accept=pipe,name=fw_office_" + QByteArray::number(QCoreApplication::applicationPid());
    int n = 0;
    for (const QString& p : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile linea(QStringLiteral("/proc/%1/cmdline").arg(p));
        if (linea.open(QIODevice::ReadOnly) && linea.readAll().contains(propia)
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).symLinkTarget().endsWith("oosplash"))
            ++n;
    }
    return n;
}

// The count once it has come to Esperadas, or what it is after a few
// seconds: an instance that is told to end takes a moment to go, longer on
// a loaded machine.
int InstanciasResidentesAlLlegarA(int Esperadas)
{
    QElapsedTimer espera;
    espera.start();
    int n = InstanciasResidentes();
    while (n != Esperadas && espera.elapsed() < 10000) {
        QThread::msleep(50);
        n = InstanciasResidentes();
    }
    return n;
}

} // namespace tbcPdfCreatorTest

using namespace tbcPdfCreatorTest;

TEST(TbcZRBPDFCreator, MergePasaQpdfCheckConLasPaginasEnOrden)
{
    QTemporaryDir dir;
    const QString a = CrearPdf(dir.filePath("a.pdf"), {"Primera hoja"});
    const QString b = CrearPdf(dir.filePath("b.pdf"), {"Segunda hoja", "Tercera hoja"});
    const QString c = CrearPdf(dir.filePath("c.pdf"), {"Cuarta hoja"});
    TbcZRBPDFCreator pdf;
    QString error = "previo";
    ASSERT_TRUE(pdf.MergeListaArchivosPDF(c + "," + a + "," + b + ",", dir.filePath("union.pdf"), error))
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const TSalidaHerramienta check = EjecutarHerramienta("qpdf", {"--check", dir.filePath("union.pdf")});
    EXPECT_EQ(check.Codigo, 0) << check.Salida.toStdString();
    EXPECT_TRUE(check.Salida.contains("No syntax or stream encoding errors"));
    EXPECT_EQ(TextosPaginas(dir.filePath("union.pdf")),
              QStringList({"Cuarta hoja", "Primera hoja", "Segunda hoja", "Tercera hoja"}));
}

TEST(TbcZRBPDFCreator, MergeFallaSinTocarElDestino)
{
    QTemporaryDir dir;
    const QString a = CrearPdf(dir.filePath("a.pdf"), {"Primera hoja"});
    EscribirArchivoPrueba(dir.filePath("roto.pdf"), "%PDF-1.4 esto no es un PDF");
    EscribirArchivoPrueba(dir.filePath("destino.pdf"), "anterior");
    TbcZRBPDFCreator pdf;
    QString error;
    EXPECT_FALSE(
        pdf.MergeListaArchivosPDF(a + "," + dir.filePath("no-existe.pdf") + ",", dir.filePath("destino.pdf"), error));
    EXPECT_TRUE(error.startsWith("No existe el archivo")) << error.toStdString();
    EXPECT_FALSE(pdf.MergeListaArchivosPDF(a + "," + dir.filePath("roto.pdf"), dir.filePath("destino.pdf"), error));
    EXPECT_TRUE(error.startsWith("No se han podido unir los archivos PDF")) << error.toStdString();
    EXPECT_FALSE(pdf.MergeListaArchivosPDF(",", dir.filePath("destino.pdf"), error));
    EXPECT_EQ(LeerArchivoPrueba(dir.filePath("destino.pdf")), "anterior");
}

TEST(TbcZRBPDFCreator, MSWordAPDFConLibreOfficeDosALaVez)
{
    TbcZRBPDFCreator pdf;
    if (pdf.ProgramaOfficeDisponible().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: install libreoffice-writer-nogui to run this test";
    QTemporaryDir dir;
    const QStringList textos = {QStringLiteral("Revisión anual del compresor"),
                                QStringLiteral("Calibración del pie de rey")};
    const QStringList docx = {CrearDocx(dir.path(), "carta", textos[0]), CrearDocx(dir.path(), "acta", textos[1])};
    ASSERT_TRUE(QFileInfo::exists(docx[0]) && QFileInfo::exists(docx[1]));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("salida")));

    // The temporary folders of the run go where the test sees them: two
    // conversions started together each hold a profile of their own at once,
    // and a later conversion reuses one of them instead of making another.
    QTemporaryDir temporal;
    const bool habiaTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporal.path().toLocal8Bit());
    const auto perfiles = [&] {
        return QDir(temporal.path()).entryList({QStringLiteral("fw-office-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    bool correcta[2] = {false, false};
    QString errores[2];
    std::atomic<int> terminadas{0};
    std::vector<std::thread> conversiones;
    for (int i = 0; i < 2; ++i)
        conversiones.emplace_back([&, i] {
            TbcZRBPDFCreator conversion;
            correcta[i] =
                conversion.MSWordAPDF(docx[i], dir.filePath(QStringLiteral("salida/%1.pdf").arg(i)), errores[i]);
            ++terminadas;
        });
    qsizetype aLaVez = 0;
    while (terminadas < 2) {
        aLaVez = std::max(aLaVez, perfiles().size());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread& t : conversiones)
        t.join();
    QString errorTercera;
    const bool tercera = TbcZRBPDFCreator().MSWordAPDF(docx[0], dir.filePath("salida/2.pdf"), errorTercera);
    const qsizetype trasLaTercera = perfiles().size();
    if (habiaTmp)
        qputenv("TMPDIR", tmpAnterior);
    else
        qunsetenv("TMPDIR");

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(correcta[i]) << errores[i].toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(
                EjecutarHerramienta("pdftotext", {dir.filePath(QStringLiteral("salida/%1.pdf").arg(i)), "-"}).Salida)
                .contains(textos[i]));
    }
    EXPECT_EQ(aLaVez, 2);
    EXPECT_TRUE(tercera) << errorTercera.toStdString();
    EXPECT_EQ(trasLaTercera, 2) << perfiles().join(u' ').toStdString();

    QString error;
    EXPECT_FALSE(pdf.MSWordAPDF(dir.filePath("no-existe.docx"), dir.filePath("x.pdf"), error));
    EXPECT_TRUE(error.startsWith("No existe el archivo"));
    pdf.ProgramaOffice = dir.filePath("no-hay-office");
    EXPECT_FALSE(pdf.MSWordAPDF(docx[0], dir.filePath("y.pdf"), error));
    EXPECT_TRUE(error.startsWith("No está instalado LibreOffice")) << error.toStdString();
}

// Conversions one after another are handed to the instance kept running on
// the profile, and without it each starts the office program: both give the
// same document.
TEST(TbcZRBPDFCreator, ConversionesSeguidasConYSinOfficeResidente)
{
    TbcZRBPDFCreator pdf;
    if (pdf.ProgramaOfficeDisponible().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: install libreoffice-writer-nogui to run this test";
    QTemporaryDir dir;
    const QString texto = QStringLiteral("Orden de trabajo del torno");
    const QString docx = CrearDocx(dir.path(), "orden", texto);
    const auto convertir = [&](const QString& Nombre) {
        QString error;
        const QString destino = dir.filePath(Nombre);
        EXPECT_TRUE(pdf.MSWordAPDF(docx, destino, error)) << error.toStdString();
        return QString::fromUtf8(EjecutarHerramienta("pdftotext", {destino, "-"}).Salida);
    };
    const bool residentes = qEnvironmentVariableIntValue("FW_OFFICE_RESIDENTE") == 1;

    TbcZRBPDFCreator::MantenerOfficeAbierto(true);
    // An instance just started may not take its first hand-overs yet (the
    // conversion is then done by a start of the program of its own and the
    // instance goes): within a few conversions one stays running, and the
    // next conversion goes through it.
    int residentes1 = 0;
    for (int i = 1; i <= 5 && residentes1 == 0; ++i) {
        EXPECT_TRUE(convertir(QStringLiteral("%1.pdf").arg(i)).contains(texto));
        residentes1 = InstanciasResidentes();
    }
    EXPECT_GE(residentes1, 1);
    // The running instance takes the next conversions and stays. On a loaded
    // machine a hand-over can still be refused, as above: the conversion is
    // then done all the same, the instance goes and the next one starts
    // another, so within a few conversions the count is back.
    int residentes2 = 0;
    for (int i = 6; i <= 10 && residentes2 != residentes1; ++i) {
        EXPECT_TRUE(convertir(QStringLiteral("%1.pdf").arg(i)).contains(texto));
        residentes2 = InstanciasResidentes();
    }
    EXPECT_EQ(residentes2, residentes1);

    // Turned off, no instance is kept (whichever profile had one) and the
    // program is started for each conversion.
    TbcZRBPDFCreator::MantenerOfficeAbierto(false);
    EXPECT_EQ(InstanciasResidentesAlLlegarA(0), 0);
    EXPECT_TRUE(convertir("11.pdf").contains(texto));
    EXPECT_EQ(InstanciasResidentes(), 0);
    TbcZRBPDFCreator::MantenerOfficeAbierto(residentes);
}
