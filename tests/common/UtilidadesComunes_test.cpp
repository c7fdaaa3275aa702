// The small public routines of the common services: tax identifiers, the
// scrambler's format, network names, the program map by number, HTML into
// text, files as Base64, namespace prefixes, HTML formatting and the page
// of an error list.
#include "common/services/TfGENEINIC.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UtilidadesComunes, SpanishTaxIdentifiers)
{
    EXPECT_EQ(TfGENEINIC::CalcularNIF("12345678"), "12345678Z");
    EXPECT_EQ(TfGENEINIC::CalcularNIF("1234-5678"), "12345678Z");
    EXPECT_EQ(TfGENEINIC::CalcularNIF("ABC"), "");
    const struct {
        const char* Id;
        bool Dni, Nif, Cif;
    } casos[] = {
        {"12345678Z", true, true, false},    {"12345678z", true, false, false},  {"12345678A", false, false, false},
        {"1234567Z", false, false, false}, // 8 characters
        {"123456789Z", false, false, false}, // 10 characters
        {"123456Z", false, false, false},    {"B12345674", false, false, true},  {"b12345674", false, false, true},
        {"B12345674X", false, false, true}, // a tenth character does not count
        {"B12345675", false, false, false},  {"Q1234567D", false, false, true},  {"Q1234567E", false, false, false},
        {"X1234567L", false, false, true},   {"Y1234567X", false, false, true},  {"Z1234567R", false, false, true},
        {"I12345674", false, false, false}, // I is no entity letter
        {"B1234567", false, false, false},   {"B12A45674", false, false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TfGENEINIC::EsDNIValido(c.Id), c.Dni) << c.Id;
        EXPECT_EQ(TfGENEINIC::EsNIFValido(c.Id), c.Nif) << c.Id;
        EXPECT_EQ(TfGENEINIC::EsCIFValido(c.Id), c.Cif) << c.Id;
    }
}

TEST(UtilidadesComunes, ScramblerWritesThreeDigitsOrTwoHexDigitsACharacter)
{
    const QString decimal = TfGENEINIC::EncriptarTextoZRB("Abcdefg");
    EXPECT_EQ(decimal.size(), 21);
    EXPECT_TRUE(QRegularExpression("^[0-9]{21}$").match(decimal).hasMatch());
    const QString hex = TfGENEINIC::EncriptarTextoZRB("Abcdefg", "HEX");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{14}$").match(hex).hasMatch()) << hex.toStdString();
    EXPECT_EQ(TfGENEINIC::EncriptarTextoZRB(""), "");
}

TEST(UtilidadesComunes, NetworkNamesAndAdapterAddresses)
{
    EXPECT_EQ(TfGENEINIC::DireccionMAC({}, "SinSeparadores"), "000000000000");
    EXPECT_EQ(TfGENEINIC::DireccionMAC({}, ""), "");
    EXPECT_EQ(TfGENEINIC::DireccionMAC({"00:00:00:00:00:00", "0a:1b:2c:3d:4e:5f", "11:11:11:11:11:11"}, ""),
              "0A-1B-2C-3D-4E-5F");
    EXPECT_EQ(TfGENEINIC::DireccionMAC({"0a:1b:2c:3d:4e:5f"}, "SinSeparadores"), "0A1B2C3D4E5F");

    const QByteArray montajes = "/dev/sda1 / ext4 rw 0 0\n"
                                "//servidor/datos /mnt/red cifs rw 0 0\n"
                                "//servidor/datos\\040comunes /mnt/red/mas\\040datos cifs rw 0 0\n";
    EXPECT_EQ(TfGENEINIC::NombreUNCEnMontajes("/mnt/red/doc/a.pdf", montajes), "//servidor/datos/doc/a.pdf");
    EXPECT_EQ(TfGENEINIC::NombreUNCEnMontajes("/mnt/red/mas datos/b.pdf", montajes), "//servidor/datos comunes/b.pdf");
    EXPECT_EQ(TfGENEINIC::NombreUNCEnMontajes("/mnt/redes/c.pdf", montajes), "/mnt/redes/c.pdf");
    EXPECT_EQ(TfGENEINIC::GetUNCName("/tmp/d.pdf"), "/tmp/d.pdf");
}

TEST(UtilidadesComunes, HtmlBecomesPlainText)
{
    EXPECT_EQ(TfGENEINIC::HtmlToText("<p>Uno<br>Dos</p><script>alert('x')</script>&amp;"), "Uno\r\nDos&");
    EXPECT_EQ(
        TfGENEINIC::HtmlToText("<div class=\"a\">  Año&nbsp;&aacute;&#233;&#x41;</div>\r\n\r\n\r\n\r\n<b>Fin</b>"),
        "Año áéA\r\n\r\nFin");
    EXPECT_EQ(TfGENEINIC::HtmlToText("<style>p{color:red}</style>a\t\t b<hr>&desconocida;"), "a b\r\n&desconocida;");
}

TEST(UtilidadesComunes, FilesAsBase64InLinesOf76)
{
    QTemporaryDir dir;
    const QString nombre = dir.filePath("imagen.bin");
    QFile f(nombre);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray datos;
    for (int i = 0; i < 120; ++i)
        datos += char(i * 7);
    f.write(datos);
    f.close();
    const QString texto = TfGENEINIC::ImagenAStringBase64(nombre);
    const QStringList lineas = texto.split("\r\n");
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_EQ(lineas.at(0).size(), 76);
    EXPECT_EQ(lineas.at(1).size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(lineas.join("").toLatin1()), datos);
    try {
        TfGENEINIC::ImagenAStringBase64(dir.filePath("falta.png"));
        ADD_FAILURE() << "no error";
    } catch (const EArchivoNoEncontrado& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "No se encuentra el archivo: " + dir.filePath("falta.png"));
    }
}

TEST(UtilidadesComunes, NamespacePrefixOfALocation)
{
    const QString xml = "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
                        "xmlns=\"urn:por-defecto\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>";
    EXPECT_EQ(TfGENEINIC::GetXMLNameSpace(xml, "http://www.w3.org/2001/XMLSchema"), "xs");
    EXPECT_EQ(TfGENEINIC::GetXMLNameSpace(xml, "http://www.w3.org/2000/09/xmldsig#"), "ds");
    EXPECT_EQ(TfGENEINIC::GetXMLNameSpace(xml, "urn:por-defecto"), "");
    EXPECT_EQ(TfGENEINIC::GetXMLNameSpace(xml, "urn:otra"), "");
}

TEST(UtilidadesComunes, HtmlFormattingAndTheErrorListPage)
{
    EXPECT_EQ(TfGENEINIC::FmtTextoHTML("Negrita,Color=Azul", "Hola"), "<font color=\"blue\"><b>Hola</b></font>");
    EXPECT_EQ(TfGENEINIC::FmtTextoHTML("Color=Morado,Subrayado", "x"), "<font color=\"purple\">x</font>");

    QString titulo, pagina, opciones;
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString& T, const QString& X, const QString& O) {
        titulo = T;
        pagina = X;
        opciones = O;
    };
    TfGENEINIC::VerDetalleListaErrores("$Error$ Falta <el> NIF\r\n$Error$ Falta <el> NIF\r\notra línea\r\n"
                                       "$Warning$ Revise & confirme\r\n$Error$Pegado",
                                       "Envío");
    InstalarPuertaPantallas(nullptr);
    EXPECT_EQ(titulo, "Envío");
    EXPECT_TRUE(opciones.contains("Interprete=HTML"));
    EXPECT_TRUE(opciones.contains("Formato=640,480"));
    EXPECT_EQ(pagina.count("Falta &lt;el&gt; NIF"), 1);
    EXPECT_FALSE(pagina.contains("$Error$ "));
    EXPECT_TRUE(pagina.contains("$Error$Pegado"));
    EXPECT_TRUE(pagina.contains("Revise &amp; confirme"));
    EXPECT_FALSE(pagina.contains("otra línea"));
    EXPECT_TRUE(pagina.contains("Los siguientes errores deben subsanarse antes de continuar con el proceso:<br><br>"));
    EXPECT_TRUE(pagina.contains("<font color=\"orange\">"));

    const QString soloAvisos = TfGENEINIC::PaginaListaErrores("$Warning$ Uno", "T");
    EXPECT_FALSE(soloAvisos.contains("Los siguientes errores"));
    EXPECT_TRUE(soloAvisos.contains("Los siguientes avisos puede que deban tenerse en cuenta"));
    EXPECT_EQ(TfGENEINIC::PaginaListaErrores("nada marcado", "T"), "");
}

} // namespace
