// XSLT results, UUID and MD5.
#include "platform/services/TbcGNE.h"
#include "tests/services/HerramientasPrueba.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::services;
using namespace fw::test;

// Runs stylesheets over small documents written to a temporary folder and checks the output, then
// tests the UUID and MD5 helpers. The first transformation joins two stylesheets through an
// import. The next test feeds in an external entity, a stylesheet that writes files and a broken
// one, expecting the secret to stay out and the last two to fail with no extra file. Inputs have
// to be on disk before the call, since TransformarDocumentoAUbl() receives only paths.
TEST(TbcGNE, TransformarDocumentoConXSLT)
{
    QTemporaryDir dir;
    EscribirArchivoPrueba(dir.filePath("comun.xsl"),
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                          "<xsl:template name=\"linea\"><cbc:Note xmlns:cbc=\"urn:cbc\"><xsl:value-of select=\".\"/>"
                          "</cbc:Note></xsl:template></xsl:stylesheet>");
    // The import's relative address has to be resolved against this stylesheet's folder, where
    // comun.xsl also lies. Calling the named template keeps the current Linea as context, so its
    // "." yields that line's text.
    EscribirArchivoPrueba(dir.filePath("ubl.xsl"),
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                          "xmlns:cbc=\"urn:cbc\"><xsl:import href=\"comun.xsl\"/><xsl:output indent=\"no\"/>"
                          "<xsl:template match=\"/Oferta\"><Quotation><cbc:ID><xsl:value-of select=\"@Numero\"/>"
                          "</cbc:ID><xsl:for-each select=\"Linea\"><xsl:call-template name=\"linea\"/></xsl:for-each>"
                          "</Quotation></xsl:template></xsl:stylesheet>");
    // With no XML declaration the document is read as UTF-8, which the accent in "Válvula" puts to
    // the test.
    EscribirArchivoPrueba(dir.filePath("oferta.xml"),
                          "<Oferta Numero=\"7\"><Linea>Bomba</Linea><Linea>Válvula</Linea></Oferta>");
    TbcGNE gne;
    QString error;
    ASSERT_TRUE(gne.TransformarDocumentoAUbl(dir.filePath("oferta.xml"), dir.filePath("ubl.xml"),
                                             dir.filePath("ubl.xsl"), error))
        << error.toStdString();
    const QString r = QString::fromUtf8(LeerArchivoPrueba(dir.filePath("ubl.xml")));
    // The cbc prefix is declared once on the root and not repeated on the notes, although the
    // imported stylesheet declares it for itself. Turning indentation off keeps the elements
    // adjacent, so one fragment can match them all.
    EXPECT_TRUE(r.contains("<Quotation xmlns:cbc=\"urn:cbc\"><cbc:ID>7</cbc:ID><cbc:Note>Bomba</cbc:Note>"
                           "<cbc:Note>Válvula</cbc:Note></Quotation>"))
        << r.toStdString();
}

TEST(TbcGNE, XSLTSinEscrituraNiEntidadesExternas)
{
    QTemporaryDir dir;
    TbcGNE gne;
    QString error;
    // Lies beside xxe.xml, so the entity's relative address would lead straight to it if it were
    // loaded.
    EscribirArchivoPrueba(dir.filePath("secreto.txt"), "CLAVE-SECRETA");
    // Outputs the whole text of the document, so an expanded entity would show up in the result.
    EscribirArchivoPrueba(dir.filePath("copia.xsl"),
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                          "<xsl:template match=\"/\"><r><xsl:value-of select=\".\"/></r></xsl:template>"
                          "</xsl:stylesheet>");
    EscribirArchivoPrueba(dir.filePath("xxe.xml"),
                          "<!DOCTYPE a [<!ENTITY s SYSTEM \"secreto.txt\">]><a>antes &s; despues</a>");
    // The entity is not a reason to fail: the transformation succeeds, just without the file's
    // content.
    ASSERT_TRUE(
        gne.TransformarDocumentoAUbl(dir.filePath("xxe.xml"), dir.filePath("r.xml"), dir.filePath("copia.xsl"), error))
        << error.toStdString();
    EXPECT_FALSE(LeerArchivoPrueba(dir.filePath("r.xml")).contains("CLAVE-SECRETA"));

    // A stylesheet that would write a file of its own is stopped.
    EscribirArchivoPrueba(dir.filePath("escribe.xsl"),
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                          "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                          "<xsl:template match=\"/\"><exsl:document href=\""
                              + dir.filePath("intruso.txt").toUtf8()
                              + "\" method=\"text\">x</exsl:document><r/></xsl:template></xsl:stylesheet>");
    EXPECT_FALSE(gne.TransformarDocumentoAUbl(dir.filePath("xxe.xml"), dir.filePath("w.xml"),
                                              dir.filePath("escribe.xsl"), error));
    // Neither the file the stylesheet tried to create nor the regular output may exist after the
    // refusal.
    EXPECT_FALSE(QFile::exists(dir.filePath("intruso.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("w.xml")));

    // The root element is never closed, so this fails while the stylesheet is being read, and the
    // message prefix below tells that stage apart.
    EscribirArchivoPrueba(dir.filePath("mala.xsl"),
                          "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">");
    EXPECT_FALSE(
        gne.TransformarDocumentoAUbl(dir.filePath("xxe.xml"), dir.filePath("m.xml"), dir.filePath("mala.xsl"), error));
    EXPECT_TRUE(error.startsWith("No se ha podido leer la hoja de estilo")) << error.toStdString();
}

TEST(TbcGNE, UUIDYMD5)
{
    TbcGNE gne;
    const QString a = gne.GetUUID();
    // Lower case and without braces. The fixed 4 marks a random UUID (version 4), and 8, 9, a or b
    // is the standard variant digit.
    EXPECT_TRUE(
        QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$").match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, gne.GetUUID());
    QTemporaryDir dir;
    EscribirArchivoPrueba(dir.filePath("abc.txt"), "abc");
    // The published MD5 test value for the three bytes "abc", written here without a line break.
    EXPECT_EQ(gne.GetMD5(dir.filePath("abc.txt")), "900150983cd24fb0d6963f7d28e17f72");
    // md5sum prints the digest followed by the file name, so only its first 32 characters are
    // compared.
    EXPECT_EQ(EjecutarHerramienta("md5sum", {dir.filePath("abc.txt")}).Salida.left(32),
              "900150983cd24fb0d6963f7d28e17f72");
    // A file that cannot be read gives an empty text, not the digest of empty content.
    EXPECT_EQ(gne.GetMD5(dir.filePath("no-existe")), QString());
}
