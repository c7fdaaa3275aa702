// The certificate store and the XAdES-EPES signers: signatures checked by
// xmlsec1 --verify, a tampered file refused, expired certificates refused.
#include "platform/services/AlmacenCertificados.h"
#include "platform/services/TbcFirmas.h"
#include "platform/services/TbcUtilidades.h"
#include "tests/services/CertificadosPrueba.h"
#include "tests/services/HerramientasPrueba.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::services;
using namespace fw::test;

namespace tbcFirmasTest {

// Signs small XML documents with throwaway certificates and lets xmlsec1 judge the result
// independently. TAlmacenPrueba creates a certificate, imports it into a store inside its own
// temporary folder and keeps the thumbprint that the signers and validity checks use to find it. A
// test then writes a document, signs it through that store and verifies the separate signed copy.
// This invoice is the common input for the FacturaE checks, and the tampering test depends on its
// exact InvoiceTotal text.
const char* const kFactura =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<fe:Facturae xmlns:fe=\"http://www.facturae.es/Facturae/2014/v3.2.1/Facturae\">"
    "<Invoices><Invoice><InvoiceNumber>F-1</InvoiceNumber><InvoiceTotal>100.00</InvoiceTotal></Invoice></Invoices>"
    "</fe:Facturae>\n";

// A store in a folder of its own with one certificate taken from a PKCS#12
// file; Cert receives the PEM files for xmlsec1.
struct TAlmacenPrueba {
    // Must stay declared before Almacen: members are initialised in declaration order and the
    // store's path is built from this folder. Destruction runs in reverse, so the store goes
    // before the folder is deleted.
    QTemporaryDir Dir;
    TAlmacenCertificados Almacen{Dir.filePath("certificados")};
    // Filled in by ImportarPkcs12() and used as the key for later look-ups.
    QString Huella;
    QString CertificadoPem;

    // Both limits are days relative to now. The defaults give a certificate valid since yesterday
    // and for another year; a negative DiasHasta gives one that has already run out.
    explicit TAlmacenPrueba(int DiasDesde = -1, int DiasHasta = 365)
    {
        const TCertificadoPrueba c = CrearCertificadoPrueba(QStringLiteral("Firmante Ñandú"), DiasDesde, DiasHasta);
        CertificadoPem = Dir.filePath("cert.pem");
        EscribirArchivoPrueba(CertificadoPem, c.PemCertificado);
        EscribirArchivoPrueba(Dir.filePath("cert.p12"), c.Pkcs12);
        QString error;
        // The ASSERT macros return from the function and cannot be used in a constructor, so the
        // failure is recorded and construction goes on.
        if (!Almacen.ImportarPkcs12(Dir.filePath("cert.p12"), QStringLiteral("clave"), Huella, error))
            ADD_FAILURE() << error.toStdString();
    }

    int Verificar(const QString& Archivo)
    {
        // The test certificate is passed as trusted because no public authority vouches for it.
        // The exit code is 0 for a valid signature and -1 if the tool could not run, so a check
        // for "not 0" means something only next to a successful verification.
        return EjecutarHerramienta(
                   QStringLiteral("xmlsec1"),
                   {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), CertificadoPem, Archivo})
            .Codigo;
    }
};

} // namespace tbcFirmasTest

using namespace tbcFirmasTest;

TEST(AlmacenCertificados, ImportaPkcs12YBuscaPorHuella)
{
    TAlmacenPrueba a;
    // 40 hexadecimal digits are the 20 bytes of a SHA-1 digest.
    ASSERT_EQ(a.Huella.size(), 40);
    // Found however the thumbprint is written.
    QString spaced;
    // Rewrites the thumbprint as lower-case pairs separated by spaces, so "AB12" becomes "ab 12 ".
    // The look-up must ignore both differences and still return the stored form.
    for (int i = 0; i < a.Huella.size(); i += 2)
        spaced += a.Huella.mid(i, 2).toLower() + QLatin1Char(' ');
    TCertificadoAlmacen c;
    QString error;
    ASSERT_TRUE(a.Almacen.Buscar(spaced, c, error)) << error.toStdString();
    EXPECT_EQ(c.Huella, a.Huella);
    EXPECT_TRUE(c.Sujeto.contains(QStringLiteral("CN=Firmante Ñandú"))) << c.Sujeto.toStdString();
    EXPECT_EQ(c.NumeroSerie, "4242");
    // Only its owner may read the key.
    const QFileInfo archivo(QDir(a.Almacen.Carpeta()).filePath(a.Huella + ".pem"));
    // Masks out the owner's bits; what remains for group and others must be nothing.
    EXPECT_EQ(archivo.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(a.Almacen.Carpeta()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());

    QString huella;
    // The same file imported fine with its own password, so only the wrong password can explain
    // this refusal.
    EXPECT_FALSE(a.Almacen.ImportarPkcs12(a.Dir.filePath("cert.p12"), "otra", huella, error));
    // A well-formed thumbprint that no certificate has, which tells "not found" apart from a
    // malformed name.
    EXPECT_FALSE(a.Almacen.Buscar(QString(40, QLatin1Char('A')), c, error));
    EXPECT_TRUE(error.startsWith("No se encuentra el certificado")) << error.toStdString();
    // A name that is not a thumbprint never reaches the file system.
    EXPECT_FALSE(a.Almacen.Buscar("../../etc/passwd", c, error));
}

TEST(TbcFacturaE, FirmaVerificadaPorXmlsec1YAlterarlaLaRompe)
{
    TAlmacenPrueba a;
    const QString factura = a.Dir.filePath("factura.xml");
    ASSERT_TRUE(EscribirArchivoPrueba(factura, kFactura));
    TbcFacturaE fe(a.Almacen);
    QString error = "previo";
    ASSERT_TRUE(fe.FirmarFacturaE(factura, a.Huella, error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QString firmada = a.Dir.filePath("factura_signed.xml");
    ASSERT_TRUE(QFileInfo::exists(firmada));
    // Shows that the untouched file verifies, which gives the two failed verifications below their
    // meaning.
    EXPECT_EQ(a.Verificar(firmada), 0);

    const QByteArray texto = LeerArchivoPrueba(firmada);
    // FirmarFacturaE() takes no policy argument, so the policy's address and digest come from the
    // signer itself.
    EXPECT_TRUE(texto.contains("politica_de_firma_formato_facturae_v3_1.pdf"));
    EXPECT_TRUE(texto.contains("<ds:DigestValue>Ohixl6upD6av8N7pEvDABhEL6hM=</ds:DigestValue>"));
    EXPECT_TRUE(texto.contains("Type=\"http://uri.etsi.org/01903#SignedProperties\""));
    EXPECT_TRUE(texto.contains("<ds:X509SerialNumber>4242</ds:X509SerialNumber>"));
    EXPECT_EQ(texto.count("<ds:X509Certificate>"), 1);
    // The signature closes the invoice's root element.
    EXPECT_TRUE(texto.trimmed().endsWith("</ds:Signature></fe:Facturae>"));

    QByteArray alterado = texto;
    // Changes one digit of the signed content and leaves the signature block as it was.
    alterado.replace("<InvoiceTotal>100.00<", "<InvoiceTotal>900.00<");
    ASSERT_NE(alterado, texto);
    ASSERT_TRUE(EscribirArchivoPrueba(a.Dir.filePath("alterada.xml"), alterado));
    EXPECT_NE(a.Verificar(a.Dir.filePath("alterada.xml")), 0);
    // The signed properties are covered as well.
    QByteArray politica = texto;
    // Had the replacement found nothing, the file would still verify and the check below would
    // fail, so this edit cannot pass unnoticed.
    politica.replace("Política de Firma FacturaE v3.1", "Otra política");
    ASSERT_TRUE(EscribirArchivoPrueba(a.Dir.filePath("politica.xml"), politica));
    EXPECT_NE(a.Verificar(a.Dir.filePath("politica.xml")), 0);
}

TEST(TbcTicketBAI, FirmaConLaPoliticaDelLlamador)
{
    TAlmacenPrueba a;
    const QString ticket = a.Dir.filePath("ticket.XML");
    ASSERT_TRUE(EscribirArchivoPrueba(ticket, "<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Importe>12.10</Importe>"
                                              "</T:TicketBai>"));
    // Any 32 bytes will do as a policy digest here: that is the length of SHA-256, the algorithm
    // the signature must name beside it.
    const QString hash = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
    TbcTicketBAI tb(a.Almacen);
    QString error;
    ASSERT_TRUE(tb.Firmar(ticket, a.Huella, "CurrentUser", "https://politica.example/tbai.pdf", hash, error))
        << error.toStdString();
    // The suffix goes before the extension, whose capitals are kept.
    const QString firmada = a.Dir.filePath("ticket_Signed.XML");
    ASSERT_TRUE(QFileInfo::exists(firmada));
    EXPECT_EQ(a.Verificar(firmada), 0);
    const QByteArray texto = LeerArchivoPrueba(firmada);
    EXPECT_TRUE(texto.contains("<xades:Identifier>https://politica.example/tbai.pdf</xades:Identifier>"));
    EXPECT_TRUE(texto.contains(
        "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>" + hash.toLatin1()));

    // The two signers differ in the case of their suffix, which matters on file systems that
    // distinguish capitals.
    EXPECT_EQ(TbcTicketBAI::ArchivoFirmado("/a/b.xml"), "/a/b_Signed.xml");
    EXPECT_EQ(TbcFacturaE::ArchivoFirmado("/a/b.xml"), "/a/b_signed.xml");
    // A policy without a usable digest is no EPES policy.
    EXPECT_FALSE(tb.Firmar(ticket, a.Huella, "", "https://politica.example/tbai.pdf", "abc", error));
    EXPECT_TRUE(error.startsWith("La política de firma")) << error.toStdString();
}

TEST(TbcFirmas, CertificadoCaducadoONoValidoTodavia)
{
    struct TCaso {
        int Desde, Hasta;
        bool Expirado;
        const char* Motivo;
    };
    // A certificate that starts in 10 days counts as expired just like one that ended 30 days ago;
    // only the reason given differs.
    const QList<TCaso> casos = {
        {-400, -30, true, "caducó el"}, {10, 400, true, "no es válido hasta el"}, {-1, 365, false, ""}};
    for (const TCaso& c : casos) {
        TAlmacenPrueba a(c.Desde, c.Hasta);
        QDateTime expira;
        TbcUtilidades u(a.Almacen);
        EXPECT_EQ(u.EsCertificadoExpirado(a.Huella, expira), c.Expirado) << c.Hasta;
        // The end date is returned even for a refused certificate. Only the UTC day is compared,
        // since some time passes between creating the certificate and this check.
        EXPECT_EQ(expira.toUTC().date(), QDateTime::currentDateTimeUtc().addDays(c.Hasta).date()) << c.Hasta;
        QString error;
        TbcTicketBAI tb(a.Almacen);
        // Answers the opposite question to EsCertificadoExpirado(), hence the negation.
        EXPECT_EQ(tb.EsCertificadoTBAIValido(a.Huella, expira, error), !c.Expirado);
        EXPECT_EQ(expira.toUTC().date(), QDateTime::currentDateTimeUtc().addDays(c.Hasta).date());
        const QString factura = a.Dir.filePath("f.xml");
        EscribirArchivoPrueba(factura, kFactura);
        EXPECT_EQ(TbcFacturaE(a.Almacen).FirmarFacturaE(factura, a.Huella, error), !c.Expirado);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Motivo))) << error.toStdString();
        // A refused certificate must not leave a signed file behind.
        EXPECT_EQ(QFileInfo::exists(a.Dir.filePath("f_signed.xml")), !c.Expirado);
    }
    TAlmacenPrueba a;
    // Starts out valid so that the check below proves the call resets it.
    QDateTime expira = QDateTime::currentDateTime();
    // An unknown thumbprint is reported as expired, so callers must look at whether the date is
    // valid to tell the two apart.
    EXPECT_TRUE(TbcUtilidades(a.Almacen).EsCertificadoExpirado(QString(40, QLatin1Char('B')), expira));
    EXPECT_FALSE(expira.isValid());
}
