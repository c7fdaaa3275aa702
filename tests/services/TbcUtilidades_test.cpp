// Validation against an XML schema that imports another, from local files.
#include "platform/services/TbcUtilidades.h"
#include "tests/services/HerramientasPrueba.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::services;
using fw::test::EscribirArchivoPrueba;

namespace tbcUtilidadesTest {

// factura.xsd imports importes.xsd by a published address (found beside it
// by name) and direccion.xsd by a relative path.
struct TEsquemas {
    // Owns the folder and deletes it on destruction, so the paths that Xml() returns are good only
    // while this object lives.
    QTemporaryDir Dir;
    TEsquemas()
    {
        // Importe allows two decimals: 100.25 is valid, 100.255 has three and is not.
        EscribirArchivoPrueba(Dir.filePath("importes.xsd"),
                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:imp\" "
                              "elementFormDefault=\"qualified\">"
                              "<xs:simpleType name=\"Importe\"><xs:restriction base=\"xs:decimal\">"
                              "<xs:fractionDigits value=\"2\"/></xs:restriction></xs:simpleType></xs:schema>");
        QDir(Dir.path()).mkdir("comun");
        EscribirArchivoPrueba(Dir.filePath("comun/direccion.xsd"),
                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:dir\" "
                              "elementFormDefault=\"qualified\">"
                              "<xs:element name=\"Poblacion\" type=\"xs:string\"/></xs:schema>");
        // Total is declared here and qualified, so a document must write it in urn:fac; Poblacion
        // comes by reference and stays in urn:dir. Both are required, in that order.
        EscribirArchivoPrueba(Dir.filePath("factura.xsd"),
                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:imp=\"urn:imp\" "
                              "xmlns:dir=\"urn:dir\" targetNamespace=\"urn:fac\" elementFormDefault=\"qualified\">"
                              "<xs:import namespace=\"urn:imp\" "
                              "schemaLocation=\"http://esquemas.example/v1/importes.xsd\"/>"
                              "<xs:import namespace=\"urn:dir\" schemaLocation=\"comun/direccion.xsd\"/>"
                              "<xs:element name=\"Factura\"><xs:complexType><xs:sequence>"
                              "<xs:element name=\"Total\" type=\"imp:Importe\"/><xs:element ref=\"dir:Poblacion\"/>"
                              "</xs:sequence></xs:complexType></xs:element></xs:schema>");
        // The same schema with an import that is nowhere on this machine.
        EscribirArchivoPrueba(Dir.filePath("remoto.xsd"),
                              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:r\">"
                              "<xs:import namespace=\"urn:x\" schemaLocation=\"http://127.0.0.1:9/nada.xsd\"/>"
                              "<xs:element name=\"R\" type=\"xs:string\"/></xs:schema>");
    }
    // Writes a document beside the schemas and returns its full path, so the call can stand
    // directly as an argument. The loop over the cases reuses one name, f.xml.
    QString Xml(const QString& Nombre, const QByteArray& Texto)
    {
        EscribirArchivoPrueba(Dir.filePath(Nombre), Texto);
        return Dir.filePath(Nombre);
    }
};

// The gateway signature against a vector worked out with the openssl
// command (enc -des-ede3-cbc -nopad, dgst -mac HMAC); a key that is not
// Base64 of 24 bytes signs nothing.
TEST(TbcUtilidadesFirma, GatewaySignatureMatchesAnIndependentVector)
{
    // The 24 characters are the 24 bytes of a triple DES key, and give 32 Base64 characters
    // without padding.
    const QString clave = QString::fromLatin1(QByteArray("0123456789abcdefghijklmn").toBase64());
    // The expected text has 44 characters, the Base64 length of a 32-byte HMAC-SHA256.
    EXPECT_EQ(TbcUtilidades::CalcularSHA256("hola", "41", clave), "3P/DIdgi/gOIMb2OIhJlEcpRGiwmtIFEWPaxj0IbbFw=");
    EXPECT_EQ(TbcUtilidades::CalcularSHA256("hola", "41", "corta"), "");
}

} // namespace tbcUtilidadesTest

using namespace tbcUtilidadesTest;

// Checks that the types of an imported schema are really applied: Total fails by a rule that
// exists only in importes.xsd, so an import silently left out would not give these results.
TEST(TbcUtilidades, ValidarXMLConEsquemaQueImportaOtro)
{
    TEsquemas e;
    struct TCaso {
        const char* Total;
        const char* Poblacion;
        bool Valido;
    };
    const QList<TCaso> casos = {{"100.25", "Bilbao", true}, {"100.255", "Bilbao", false}, {"abc", "Bilbao", false}};
    TbcUtilidades u;
    for (const TCaso& c : casos) {
        const QString xml =
            e.Xml("f.xml", QByteArray("<f:Factura xmlns:f=\"urn:fac\" xmlns:d=\"urn:dir\"><f:Total>") + c.Total
                               + "</f:Total><d:Poblacion>" + c.Poblacion + "</d:Poblacion></f:Factura>");
        const QString r = u.ValidarXMLConEsquema(xml, "factura.xsd", e.Dir.path());
        EXPECT_EQ(r.isEmpty(), c.Valido) << c.Total << " " << r.toStdString();
        // Being rejected is not enough: the reason must name the element at fault, since Poblacion
        // is right in each case.
        if (!c.Valido)
            EXPECT_TRUE(r.contains("Total")) << r.toStdString();
    }
    // A missing element is named in the reason, with its line.
    const QString sinPoblacion = e.Xml("g.xml", "<f:Factura xmlns:f=\"urn:fac\">\n<f:Total>1</f:Total>\n</f:Factura>");
    const QString r = u.ValidarXMLConEsquema(sinPoblacion, e.Dir.filePath("factura.xsd"), QString());
    EXPECT_TRUE(
        r.startsWith("El documento no es válido según el esquema: línea 1: Element '{urn:fac}Factura': Missing child"))
        << r.toStdString();
}

TEST(TbcUtilidades, ValidarXMLSinRedNiEntidadesExternas)
{
    TEsquemas e;
    TbcUtilidades u;
    // The document itself fits the schema; what has to surface is the import that was not loaded,
    // with its address in the message.
    const QString r =
        u.ValidarXMLConEsquema(e.Xml("r.xml", "<r:R xmlns:r=\"urn:r\">x</r:R>"), "remoto.xsd", e.Dir.path());
    EXPECT_TRUE(r.contains("no se carga el recurso externo http://127.0.0.1:9/nada.xsd")) << r.toStdString();

    // An external entity is not read: the value stays empty, so the
    // document is checked as written.
    e.Xml("secreto.txt", "100.00");
    const QString xxe = e.Xml("x.xml", "<!DOCTYPE f:Factura [<!ENTITY s SYSTEM \"secreto.txt\">]>"
                                       "<f:Factura xmlns:f=\"urn:fac\" xmlns:d=\"urn:dir\"><f:Total>&s;</f:Total>"
                                       "<d:Poblacion>B</d:Poblacion></f:Factura>");
    // Had the entity been read, Total would be 100.00, a valid Importe, and the document would
    // pass. A non-empty result therefore shows that the file's text never got in.
    EXPECT_FALSE(u.ValidarXMLConEsquema(xxe, "factura.xsd", e.Dir.path()).isEmpty());
    // The element is never closed, so this fails on parsing and gets a different message from a
    // document that parses but breaks the schema.
    const QString roto = u.ValidarXMLConEsquema(e.Xml("y.xml", "<a>"), "factura.xsd", e.Dir.path());
    EXPECT_TRUE(roto.startsWith("No se ha podido leer el documento XML ")) << roto.toStdString();
    EXPECT_TRUE(u.ValidarXMLConEsquema(xxe, "no-hay.xsd", e.Dir.path()).startsWith("No existe el esquema"));
}
