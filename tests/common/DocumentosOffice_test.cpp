// Word and PDF documents of the common services: filling and reading Word
// documents, printing by type, the PDF settings, and PDF signatures made
// and checked with a test-made certificate.
#include "common/services/DocumentosOffice.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "data/SecretosCifrados.h"
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/FirmaXAdES.h"
#include "platform/services/TbcZRBPDFCreator.h"
#include "printing/TrabajosImpresion.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the Word, PDF and signature functions of DocumentosOffice on real files in a temporary
// folder: PDFs drawn with Qt, a certificate and CMS signatures made by openssl, and a Word
// document converted from text. The fixture installs a print double that writes its jobs into a
// list, and points the configuration folder at the temporary one before a certificate is imported.
// Certificado() has to run before a test uses clave.pem or cert.pem, because it writes both. Most
// failed checks print the messages shown to the user, or the text returned by the function or
// tool, so the reason is visible in the test log.
struct TImpresionOffice {
    QString Impresora, Archivo;
};

// Keeps a reference to the list, not a copy, so the list has to outlive this object. The fixture
// owns the list and takes the double out in TearDown, before its members are destroyed.
class TTrabajosOffice : public ITrabajosImpresion {
public:
    explicit TTrabajosOffice(QList<TImpresionOffice>& L) : l_(L) { }
    // Records the printer and file and reports success, leaving the by-reference last argument
    // untouched.
    bool ImprimirArchivo(const QString& I, const QString& A, const QString&, QString&) override
    {
        l_.append({I, A});
        return true;
    }
    // A text job goes into the same list with an empty Archivo. It therefore counts in the list's
    // size and can still be told from a file job.
    bool ImprimirTexto(const QString& I, const QByteArray&, const QString&, QString&) override
    {
        l_.append({I, QString()});
        return true;
    }

private:
    QList<TImpresionOffice>& l_;
};

namespace {

// Runs a program to its end, blocking the test, and returns what it wrote. Codigo may be null when
// the caller needs just the text.
QString EjecutarOffice(const QString& Programa, const QStringList& Argumentos, int* Codigo = nullptr)
{
    QProcess p;
    // Error output is merged into the normal output, so the text that callers print on a failure
    // includes the tool's own complaint.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Programa, Argumentos);
    // The limit is in milliseconds: 120000 is two minutes.
    p.waitForFinished(120000);
    if (Codigo)
        *Codigo = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

} // namespace

class DocumentosOfficeTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // The base may skip the test, and a skip inside its SetUp does not leave this one. Without
        // the return, the steps below would go on for a test that is not going to run.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        configPrevio = qgetenv("XDG_CONFIG_HOME");
        // The certificate store is kept under this folder, so imports made by a test stay out of
        // the real user's configuration and vanish with the temporary folder.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        InstalarTrabajosImpresion(std::make_unique<TTrabajosOffice>(trabajos));
        auto& m = fw::ui::TMessageService::Instance();
        // The message service is one object shared by the tests of the process. Silence level,
        // prepared answers and shown messages are reset so that Avisos() reports this test's
        // messages alone.
        m.GradoSilencioProceso.clear();
        m.PresetAnswers({});
        m.ClearShown();
    }
    void TearDown() override
    {
        // The installed double refers to the member trabajos, so it is removed while that list
        // still exists.
        InstalarTrabajosImpresion(nullptr);
        InstalarPuertaPantallas(nullptr);
        qputenv("XDG_CONFIG_HOME", configPrevio);
        EmpresaTest::TearDown();
    }
    // Joins the shown messages as "type:text" lines. A check for "A:Se ha..." therefore tests the
    // kind of message as well as its wording.
    static QString Avisos()
    {
        QString t;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            t += m.Tipo + ":" + m.Texto + "\n";
        return t;
    }
    // Draws a one-page PDF and returns its path. An existing file of that name is written over,
    // which lets the signing loops ask for origen.pdf in each round.
    QString Pdf(const QString& Nombre)
    {
        const QString ruta = dir.filePath(Nombre);
        QPdfWriter w(ruta);
        QPainter p(&w);
        // At QPdfWriter's default of 1200 dots an inch, 300 units are a quarter of an inch, so the
        // text falls near the top left corner.
        p.drawText(QPointF(300, 300), "FACTURA FIRMADA");
        // Ending the painter finishes the document; before that the file on disk is not a complete
        // PDF.
        p.end();
        return ruta;
    }
    // A certificate made here, taken into the user's store; its thumbprint.
    QString Certificado()
    {
        int codigo = -1;
        // With -nodes the private key is written without a password, so neither the import nor the
        // later openssl commands have to ask for one.
        const QString salida = EjecutarOffice(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Firmante de Prueba", "-days", "2",
                        "-keyout", dir.filePath("clave.pem"), "-out", dir.filePath("cert.pem")},
            &codigo);
        EXPECT_EQ(codigo, 0) << salida.toStdString();
        QFile a(dir.filePath("clave.pem")), b(dir.filePath("cert.pem")), c(dir.filePath("todo.pem"));
        EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
        c.write(a.readAll() + b.readAll());
        // Closing flushes the buffered bytes; the import below opens the file by its path and has
        // to find it whole.
        c.close();
        QString huella, motivo;
        EXPECT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(dir.filePath("todo.pem"), huella, motivo))
            << motivo.toStdString();
        return huella;
    }

    // Deleted with its contents along with the fixture. GoogleTest builds a new fixture for each
    // test, so no file passes from one test to the next.
    QTemporaryDir dir;
    QByteArray configPrevio;
    // Filled through the reference held by TTrabajosOffice, in the order the jobs arrive.
    QList<TImpresionOffice> trabajos;
};

TEST_F(DocumentosOfficeTest, SignedPdfsAreValidAndAnyChangeIsSeen)
{
    ParametroGeneral("HuellaDigitalCertificado", Certificado());
    struct Caso {
        QString Posicion;
        QString Rect; // x1 y1 x2 y2
    };
    // The setting reads as x, y, width, height, and the PDF stores two corners. "10,20" gets the
    // default size of 100 by 100, giving 10 20 110 120. An empty setting starts at 20,0. "5,6,7,8"
    // ends at 5+7=12 and 6+8=14.
    for (const Caso& c : {Caso{"10,20", "10 20 110 120"}, Caso{"", "20 0 120 100"}, Caso{"5,6,7,8", "5 6 12 14"}}) {
        SCOPED_TRACE(c.Posicion.toStdString());
        ParametroGeneral("PosicionCertificadoFirma", c.Posicion);
        const QString firmado = dir.filePath("firmado.pdf");
        // The name is reused in each round; without the removal, a signing that wrote nothing
        // could pass on the previous round's file.
        QFile::remove(firmado);
        ASSERT_TRUE(DocumentosOffice::FirmarPDF(Pdf("origen.pdf"), firmado)) << Avisos().toStdString();
        // pdfsig judges the signature independently of the program's own check, so an error shared
        // by signing and verifying would still show.
        EXPECT_TRUE(EjecutarOffice("pdfsig", {firmado}).contains("Signature is Valid.")) << EjecutarOffice("pdfsig", {firmado}).toStdString();
        QString datos;
        EXPECT_TRUE(DocumentosOffice::VerificarFirmaElectronica(firmado, datos)) << datos.toStdString();
        EXPECT_TRUE(datos.contains("Firmante de Prueba")) << datos.toStdString();
        QFile f(firmado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // Each number may be written as "10" or "10.00", and the blanks between them may vary, so
        // the pattern accepts these spellings of the same rectangle.
        QStringList numeros;
        for (const QString& n : c.Rect.split(' '))
            numeros << n + "(\\.0+)?";
        const QString patron = "/Rect \\[\\s*" + numeros.join("\\s+") + "\\s*\\]";
        // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
        // search.
        EXPECT_TRUE(QRegularExpression(patron).match(QString::fromLatin1(bytes)).hasMatch()) << patron.toStdString();
        // One changed byte of the signed content.
        QByteArray cambiado = bytes;
        const qsizetype p = cambiado.indexOf("/MediaBox");
        ASSERT_GT(p, 0);
        // Position p is the slash, so p + 1 is the M. Replacing one byte by another keeps the
        // length and the offsets the signature refers to; what no longer matches is the signed
        // content.
        cambiado[p + 1] = 'm';
        QFile g(dir.filePath("cambiado.pdf"));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(cambiado);
        g.close();
        EXPECT_FALSE(DocumentosOffice::VerificarFirmaElectronica(dir.filePath("cambiado.pdf"), datos));
    }
    // An unsigned file is not a good signature.
    QString datos;
    EXPECT_FALSE(DocumentosOffice::VerificarFirmaElectronica(Pdf("sinfirma.pdf"), datos));
}

TEST_F(DocumentosOfficeTest, APkcs12FileOfTheSettingsSignsWithItsPassword)
{
    const QString huella = Certificado();
    // The thumbprint stays set although a file is configured below, so the test also shows that
    // the file is the one used.
    ParametroGeneral("HuellaDigitalCertificado", huella);
    int codigo = -1;
    const QString p12 = dir.filePath("firma.p12");
    EjecutarOffice("openssl", {"pkcs12", "-export", "-inkey", dir.filePath("clave.pem"), "-in", dir.filePath("cert.pem"),
                               "-out", p12, "-passout", "pass:Secreto-9"},
                   &codigo);
    ASSERT_EQ(codigo, 0);
    // The store is not used when the settings name a file.
    QDir(dir.filePath("config")).removeRecursively();
    // Makes the temporary folder the place where the program looks for RAVAVU.INI, which the loop
    // below writes anew for each password.
    ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
    struct Caso {
        QString Clave;
        bool Firma;
    };
    for (const Caso& c : {Caso{"Secreto-9", true}, Caso{"Otra", false}}) {
        SCOPED_TRACE(c.Clave.toStdString());
        fw::ui::TMessageService::Instance().ClearShown();
        QFile ini(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The password goes in encrypted by CifrarSecreto, as the settings expect it. The
        // conversion to UTF-8 covers the accented section name.
        ini.write(("[Configuración]\r\nArchivoCertificadoFirmaPDF=" + p12 + "\r\nClaveCertificadoFirmaPDF="
                   + CifrarSecreto(c.Clave) + "\r\n")
                      .toUtf8());
        ini.close();
        const QString destino = dir.filePath("firmado.pdf");
        QFile::remove(destino);
        EXPECT_EQ(DocumentosOffice::FirmarPDF(Pdf("origen.pdf"), destino), c.Firma) << Avisos().toStdString();
        QString datos;
        // With the wrong password nothing was written and the earlier file was removed, so this
        // checks a missing file and must give false.
        EXPECT_EQ(DocumentosOffice::VerificarFirmaElectronica(destino, datos), c.Firma);
        EXPECT_EQ(Avisos().contains("Se ha producido un error al firmar el archivo PDF. Motivo: "), !c.Firma);
        // The password is nowhere in clear: not in the settings, not told.
        QFile leido(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
        EXPECT_FALSE(leido.readAll().contains(c.Clave.toUtf8()));
        EXPECT_FALSE(Avisos().contains(c.Clave));
    }
    // The configuration is shared by the program, and would otherwise go on naming a folder that
    // disappears with this fixture.
    ConfiguracionPrograma().Restablecer();
}

TEST_F(DocumentosOfficeTest, ACertificateThatIsNotThereSignsNothing)
{
    // No certificate is imported in this test and the configuration folder is new, so the store
    // has no entry for this thumbprint.
    ParametroGeneral("HuellaDigitalCertificado", "00112233445566778899AABBCCDDEEFF00112233");
    const QString destino = dir.filePath("firmado.pdf");
    EXPECT_FALSE(DocumentosOffice::FirmarPDF(Pdf("origen.pdf"), destino));
    // A failed signing must not leave a partial or unsigned file under the target name.
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_TRUE(Avisos().contains("A:Se ha producido un error al firmar el archivo PDF. Motivo: ")) << Avisos().toStdString();
}

TEST_F(DocumentosOfficeTest, WordDocumentsAreFilledReadAndPrintedByType)
{
    QFile t(dir.filePath("carta.txt"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Fields are marked as $Name$ in the document, and their values arrive as Name=value lines
    // separated by CRLF.
    t.write("Estimado $Nombre$, su pedido $Pedido$ sale hoy.\n");
    t.close();
    fw::services::TbcZRBPDFCreator creador;
    QString motivo;
    const QString docx = dir.filePath("carta.docx");
    ASSERT_TRUE(creador.ConvertirDocumento(dir.filePath("carta.txt"), "docx", docx, motivo)) << motivo.toStdString();
    ASSERT_TRUE(DocumentosOffice::ReemplazarValoresDocumentoWord(docx, "Nombre=Ana\r\nPedido=1234\r\n"));
    EXPECT_TRUE(DocumentosOffice::GetTextFromWordDocument(docx).contains("Estimado Ana, su pedido 1234 sale hoy."))
        << DocumentosOffice::GetTextFromWordDocument(docx).toStdString();
    // Printing by type: Word and PDF, nothing else.
    EXPECT_TRUE(DocumentosOffice::ImprimirDocumentoExt(docx, "Oficina", "DOC"));
    EXPECT_TRUE(DocumentosOffice::ImprimirDocumentoExt(Pdf("x.pdf"), "Oficina", "PDF"));
    EXPECT_FALSE(DocumentosOffice::ImprimirDocumentoExt(docx, "Oficina", "XLS"));
    // The refused XLS request must not reach the print jobs: two accepted calls, two entries.
    ASSERT_EQ(trabajos.size(), 2);
    EXPECT_EQ(trabajos.at(0).Impresora, "Oficina");
    // Opening for the user: filled, then the user's answer.
    fw::ui::TMessageService::Instance().PresetAnswers({"SI"});
    QString abierto;
    // Catches the path that would be opened, so no word processor starts. The lambda refers to a
    // local variable; no opening is requested after this test's body ends.
    PuertaPantallasPrueba().OnAbrirArchivo = [&](const QString& A) { abierto = A; };
    // The $Nombre$ mark was already replaced above, so this also shows that a value with no mark
    // left to fill is no error.
    EXPECT_TRUE(DocumentosOffice::AbrirDocumentoWord(docx, "Nombre=Luis"));
    EXPECT_EQ(abierto, docx);
}

TEST_F(DocumentosOfficeTest, PdfSettingsAreKeptByKey)
{
    EXPECT_TRUE(DocumentosOffice::SetConfigPDFCreator("AutosaveDirectory=/tmp/pdf\r\nVacio=\r\nUseAutosave=1\r\n", ""));
    // The answer follows the order of the names asked for, not the order stored. An empty value is
    // kept as "Vacio=" and there is no line break at the end.
    EXPECT_EQ(DocumentosOffice::GetConfigPDFCreator("UseAutosave,AutosaveDirectory,Vacio", ""),
              "UseAutosave=1\r\nAutosaveDirectory=/tmp/pdf\r\nVacio=");
    // The second argument separates groups of settings: a value stored under the empty key is not
    // seen under another, and a missing one comes back as the name with nothing after the equals
    // sign.
    EXPECT_EQ(DocumentosOffice::GetConfigPDFCreator("UseAutosave", "OtraClave"), "UseAutosave=");
}

TEST_F(DocumentosOfficeTest, SignaturesOtherThanPdfAreCheckedByKind)
{
    const QString huella = Certificado();
    fw::services::TCertificadoAlmacen certificado;
    QString motivo;
    ASSERT_TRUE(fw::services::TAlmacenCertificados().Buscar(huella, certificado, motivo)) << motivo.toStdString();
    // Returns the full path, so a file can be created right inside the table of cases.
    auto escribir = [this](const QString& Nombre, const QByteArray& Bytes) {
        QFile f(dir.filePath(Nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
        f.close();
        return dir.filePath(Nombre);
    };
    // Gives an empty array when the file cannot be opened; the contains checks that follow then
    // stop the test.
    auto leer = [](const QString& Ruta) {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Signs Entrada with the test certificate. -binary keeps openssl from translating line ends,
    // and -nodetach puts the content inside the signature instead of leaving it apart.
    auto cms = [&](const QString& Entrada, const QString& Salida, bool Envolvente) {
        QStringList args = {"cms", "-sign", "-binary", "-in", Entrada, "-signer", dir.filePath("cert.pem"),
                            "-inkey", dir.filePath("clave.pem"), "-outform", "DER", "-out", Salida};
        if (Envolvente)
            args << "-nodetach";
        int codigo = -1;
        const QString salida = EjecutarOffice("openssl", args, &codigo);
        EXPECT_EQ(codigo, 0) << salida.toStdString();
    };

    // An XAdES signature of an XML document, enveloped.
    const QString xml = escribir("pedido.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<Pedido><Numero>1234</Numero><Cliente>Ana</Cliente></Pedido>\n");
    const fw::services::TPoliticaFirma politica{
        "urn:politica:prueba", QString::fromLatin1(QCryptographicHash::hash("politica", QCryptographicHash::Sha256)
                                                       .toBase64()),
        "Prueba"};
    const QString xmlFirmado = dir.filePath("pedido_firmado.xml");
    ASSERT_TRUE(fw::services::FirmarXAdESEPES(xml, xmlFirmado, certificado, politica, motivo)) << motivo.toStdString();
    QByteArray xmlCambiado = leer(xmlFirmado);
    ASSERT_TRUE(xmlCambiado.contains("<Numero>1234</Numero>"));
    // Changes one digit of signed text while the XML stays well formed, so the refusal comes from
    // the signature and not from the parser.
    xmlCambiado.replace("<Numero>1234</Numero>", "<Numero>1235</Numero>");
    // A detached CMS signature beside a document, and a .p7m that holds it.
    const QString texto = escribir("contrato.txt", "Contrato 1234 firmado por ambas partes.\n");
    // The signature is found from the document's name: here .p7s is added after contrato.txt,
    // while otro.sig below replaces the extension of otro.txt.
    cms(texto, texto + ".p7s", false);
    const QString otro = escribir("otro.txt", "Contrato 1234 firmado por ambas partes.\n");
    cms(otro, dir.filePath("otro.sig"), false);
    const QString p7m = dir.filePath("contrato.txt.p7m");
    cms(texto, p7m, true);
    QByteArray p7mCambiado = leer(p7m);
    ASSERT_TRUE(p7mCambiado.contains("Contrato 1234"));
    // Both texts have the same length, so the DER lengths stay right and the file can still be
    // read; just the content digest fails.
    p7mCambiado.replace("Contrato 1234", "Contrato 9234");

    struct Caso {
        QString Nombre, Archivo;
        bool Valida;
    };
    const QList<Caso> casos = {
        {"XAdES", xmlFirmado, true},
        {"XML cambiado", escribir("pedido_cambiado.xml", xmlCambiado), false},
        {"XML sin firma", xml, false},
        {"CMS separada", texto, true},
        {"CMS separada con su extension cambiada", otro, true},
        {"CMS envolvente", p7m, true},
        {"CMS envolvente cambiada", escribir("cambiado.p7m", p7mCambiado), false},
        {"texto sin firma", escribir("suelto.txt", "Nada firmado"), false},
        {"archivo que no existe", dir.filePath("no-existe.xml"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nombre.toStdString());
        QString datos;
        EXPECT_EQ(DocumentosOffice::VerificarFirmaElectronica(c.Archivo, datos), c.Valida) << datos.toStdString();
        // A valid signature has to name its signer, and a refused one still has to explain itself
        // with some text.
        if (c.Valida)
            EXPECT_TRUE(datos.contains("Firmante de Prueba")) << datos.toStdString();
        else
            EXPECT_FALSE(datos.isEmpty());
    }
    // The signed document changed after its detached signature was made.
    escribir("contrato.txt", "Contrato 1235 firmado por ambas partes.\n");
    QString datos;
    // The path is that of the valid detached case and its .p7s is still there; the document's text
    // alone has changed.
    EXPECT_FALSE(DocumentosOffice::VerificarFirmaElectronica(texto, datos));
    EXPECT_TRUE(datos.contains("no es válida")) << datos.toStdString();
}
