// Values out of XML texts by a dotted element path, and the section names
// of an INI-like text.
#include "common/services/TfGENEINIC.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kVinculados =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Factura version=\"2\">\n"
                   "  <DocumentoVinculado tipo=\"PEDIDO\"><Identicador>P-1</Identicador></DocumentoVinculado>\n"
                   "  <DocumentoVinculado tipo=\"ALBARAN\"><Identicador>A-7</Identicador></DocumentoVinculado>\n"
                   "  <Nota><![CDATA[línea uno\nlínea <dos>]]></Nota>\n"
                   "  <Vacio clase=\"x\"/>\n"
                   "</Factura>\n");

TEST(ValoresXML, AValueByItsDottedPath)
{
    const QString retorno = "<RETORNOXML><CODIGO>0</CODIGO><DESCRIPCION>Correcto</DESCRIPCION></RETORNOXML>";
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", retorno, "RETORNOXML.CODIGO", "Texto"), "0");
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", retorno, "RETORNOXML.DESCRIPCION", "Texto"), "Correcto");
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", retorno, "RETORNOXML.FALTA", "Texto"), "");

    const struct {
        const char* MatchAtributo;
        int MatchRegistro;
        const char* Esperado;
    } casos[] = {
        {"tipo=PEDIDO", 0, "P-1"},
        {"tipo=ALBARAN", 0, "A-7"},
        {"", 2, "A-7"},
        {"", 1, "P-1"},
        {"tipo=FACTURA", 0, ""},
        {"", 0, ""}, // a field to match needs something to match it by
    };
    for (const auto& c : casos)
        EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", kVinculados, "Factura.DocumentoVinculado", "Texto", "Identicador",
                                                  c.MatchAtributo, c.MatchRegistro),
                  c.Esperado)
            << c.MatchAtributo << " " << c.MatchRegistro;
    // The attributes of the elements above come with each value.
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", kVinculados, "Factura.DocumentoVinculado", "version", "Identicador",
                                              "tipo=PEDIDO"),
              "2");
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", kVinculados, "Factura.Vacio", "clase"), "x");
    // Paths are written from the root element.
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", kVinculados, "DocumentoVinculado.Identicador", "Texto"), "");
}

TEST(ValoresXML, CDataKeepsItsLineBreaksOnlyThroughAFieldMatch)
{
    QString sepA, sepC, sepL;
    const QString registros = TfGENEINIC::GetAtributosEtiquetaXML("", kVinculados, "Factura", sepA, sepC, sepL);
    EXPECT_EQ(sepA.size(), 1);
    EXPECT_NE(sepA, sepC);
    EXPECT_NE(sepC, sepL);
    EXPECT_FALSE(kVinculados.contains(sepA) || kVinculados.contains(sepC) || kVinculados.contains(sepL));

    const QString sinMatch = TfGENEINIC::GetValorAtributoXML("", kVinculados, "Factura.Nota", "CData");
    EXPECT_EQ(sinMatch, "línea uno" + sepL + "línea <dos>");
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML("", kVinculados, "Factura", "CData", "Nota", "", 3),
              "línea uno\r\nlínea <dos>");
}

TEST(ValoresXML, FilesAreReadAndDangerousOrBrokenDocumentsRefused)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("retorno.xml");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><C>Espa\xF1") + "a</C></R>");
    f.close();
    EXPECT_EQ(TfGENEINIC::GetValorAtributoXML(archivo, "", "R.C", "Texto"), "España");

    const QString externa = "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<R><C>&x;</C></R>";
    EXPECT_THROW(TfGENEINIC::GetValorAtributoXML("", externa, "R.C", "Texto"), EErrorXML);
    EXPECT_THROW(TfGENEINIC::GetValorAtributoXML("", "<R><C>sin cerrar</R>", "R.C", "Texto"), EErrorXML);
    EXPECT_THROW(TfGENEINIC::GetValorAtributoXML(dir.filePath("falta.xml"), "", "R.C", "Texto"), EArchivoNoEncontrado);
}

TEST(ValoresXML, SectionNamesOfAText)
{
    EXPECT_EQ(TfGENEINIC::GetSeccionesTexto("[Uno]\r\nA=1\r\n[Dos Tres]\r\nB=[x]y\r\n"), "Uno\r\nDos Tres\r\nx");
    EXPECT_EQ(TfGENEINIC::GetSeccionesTexto("[A] y [B]"), "A y B");
    EXPECT_EQ(TfGENEINIC::GetSeccionesTexto("sin secciones"), "");
}

} // namespace
