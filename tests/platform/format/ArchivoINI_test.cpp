// The INI reader and writer: look-ups without regard to case, writes that
// change one line only, new keys and sections, encodings and line ends.
#include "platform/format/ArchivoINI.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::EArchivoINI;
using fw::TArchivoINI;
using fw::TCodificacionINI;

namespace {

// Runs the INI class from text, bytes and disk files and compares whole outputs, so that a change
// in an untouched line shows up. The writing tests load a text, set keys through SetValor and
// expect that text back with just those lines changed. The sample below is shared, and its
// oddities serve the cases: the commented-out key, the indented one with a trailing blank, the
// empty value, the value with a second "=" and the comment above the last section. Changing it
// changes what several tests expect.
const QString kRavavu = QStringLiteral("; Configuración de FORNWIX\r\n"
                                       "\r\n"
                                       "[Microsoft SQL Server]\r\n"
                                       "AliasBaseDatosGeneral=GENERAL\r\n"
                                       "  AliasBaseDatosModelo = EMPRESA \r\n"
                                       "\r\n"
                                       "[Configuración]\r\n"
                                       "FormatoFechaSQL=dd/mm/yyyy\r\n"
                                       "; NivelCapturaIncidencias=Ninguno\r\n"
                                       "NivelCapturaIncidencias=Maximo\r\n"
                                       "ClaveVacia=\r\n"
                                       "Ruta=C:\\datos=viejos\r\n"
                                       "\r\n"
                                       "; los ajustes de cada usuario\r\n"
                                       "[Configuración juan]\r\n"
                                       "AspectoAplicacion=Oscuro\r\n"
                                       "Tamaño Ventana=800,600\r\n");

// The text with one line replaced.
QString ConLinea(const QString& Texto, const QString& Antes, const QString& Despues)
{
    // replace() gives the text back as it was when Antes is not in it, and the caller would then
    // expect no change at all. It also replaces each occurrence, so Antes must be long enough to
    // be found once.
    EXPECT_TRUE(Texto.contains(Antes)) << Antes.toStdString();
    return QString(Texto).replace(Antes, Despues);
}

} // namespace

TEST(ArchivoINI, LeeSinDistinguirMayusculas)
{
    const TArchivoINI ini = TArchivoINI::DesdeTexto(kRavavu);
    const struct {
        const char* Seccion;
        const char* Clave;
        const char* Esperado;
    } casos[] = {
        {"configuración", "formatofechasql", "dd/mm/yyyy"},
        {"CONFIGURACIÓN", "NIVELCAPTURAINCIDENCIAS", "Maximo"}, // the comment does not count
        {" Microsoft SQL Server ", "aliasbasedatosmodelo", "EMPRESA"}, // blanks around names and value
        {"Configuración JUAN", "tamaño ventana", "800,600"},
        {"Configuración", "Ruta", "C:\\datos=viejos"}, // the value runs from the first "="
        {"Configuración", "AspectoAplicacion", "<def>"}, // only in the user's section
        {"Configuración", "ClaveVacia", ""}, // present with an empty value
        {"Configuración", "Configuración de FORNWIX", "<def>"}, // lines before any section
        {"No existe", "FormatoFechaSQL", "<def>"},
    };
    // The default tells a missing key from an empty one: ClaveVacia gives "", while a key absent
    // from the section asked for gives "<def>", even if another section has it.
    for (const auto& c : casos)
        EXPECT_EQ(ini.Valor(QString::fromUtf8(c.Seccion), QString::fromUtf8(c.Clave), "<def>"),
                  QString::fromUtf8(c.Esperado))
            << c.Seccion << " / " << c.Clave;
    // Names come in file order with the file's own spelling, though look-ups ignore case.
    EXPECT_EQ(ini.Secciones(), QStringList({"Microsoft SQL Server", "Configuración", "Configuración juan"}));
    EXPECT_EQ(ini.Claves("configuración juan"), QStringList({"AspectoAplicacion", "Tamaño Ventana"}));
    EXPECT_TRUE(ini.ExisteClave("configuración", "clavevacia"));
    EXPECT_FALSE(ini.ExisteClave("configuración", "AspectoAplicacion"));
    EXPECT_EQ(ini.Texto(), kRavavu);
}

TEST(ArchivoINI, ReescribirUnaClaveSoloCambiaSuLinea)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("RAVAVU.INI");
    {
        // The block closes the file, which writes out what QFile still buffers; only then can
        // Cargar find the whole text.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kRavavu.toUtf8());
    }
    TArchivoINI ini = TArchivoINI::Cargar(ruta);
    // The names differ in case from the file's: the line must be found all the same and keep its
    // own spelling, not the caller's.
    ini.SetValor("CONFIGURACIÓN", "formatofechasql", "mm/dd/yyyy");
    ini.SetValor("microsoft sql server", "ALIASBASEDATOSMODELO", "MODELO");
    ini.Guardar(ruta);

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString esperado = ConLinea(kRavavu, "FormatoFechaSQL=dd/mm/yyyy\r\n", "FormatoFechaSQL=mm/dd/yyyy\r\n");
    // The indent and the blanks around "=" stay; the blank after the old value goes with it, so "
    // = EMPRESA " becomes " = MODELO".
    esperado = ConLinea(esperado, "  AliasBaseDatosModelo = EMPRESA \r\n", "  AliasBaseDatosModelo = MODELO\r\n");
    EXPECT_EQ(f.readAll(), esperado.toUtf8());
}

TEST(ArchivoINI, ClaveYSeccionNuevas)
{
    TArchivoINI ini = TArchivoINI::DesdeTexto(kRavavu);
    ini.SetValor("Configuración", "DirectorioTemporalWindows", "/tmp/fw"); // after the last key, before the blank
    // The first write makes the section at the end of the text; the second must find it there and
    // add to it, not open another.
    ini.SetValor("Configuración ana", "AspectoAplicacion", "Claro");
    ini.SetValor("Configuración ana", "Notas", "uno\r\ndos\ntres"); // one line: breaks become "·"
    QString esperado = ConLinea(kRavavu, "Ruta=C:\\datos=viejos\r\n",
                                "Ruta=C:\\datos=viejos\r\nDirectorioTemporalWindows=/tmp/fw\r\n");
    esperado += "[Configuración ana]\r\nAspectoAplicacion=Claro\r\nNotas=uno·dos·tres\r\n";
    EXPECT_EQ(ini.Texto(), esperado);

    // A key of a line without "=" is replaced as a key.
    TArchivoINI sinIgual = TArchivoINI::DesdeTexto("[S]\nModo \n");
    EXPECT_TRUE(sinIgual.ExisteClave("s", "modo"));
    // The trailing blank is not part of the name, and the old line is rewritten rather than a
    // second Modo added.
    sinIgual.SetValor("S", "MODO", "Lateral");
    EXPECT_EQ(sinIgual.Texto(), "[S]\nModo=Lateral\n");
}

TEST(ArchivoINI, FinesDeLineaYTextoSinFinal)
{
    const struct {
        const char* Antes;
        const char* Seccion;
        const char* Despues;
    } casos[] = {
        {"[A]\nx=1\n", "A", "[A]\nx=1\nclave=v\n"}, // LF kept for the new line
        {"[A]\nx=1", "A", "[A]\nx=1\nclave=v"}, // no line end at the end stays so
        {"[A]\r\nx=1", "B", "[A]\r\nx=1\r\n[B]\r\nclave=v"},
        {"", "B", "[B]\r\nclave=v\r\n"},
        {"[A]\r\n[B]\r\n", "a", "[A]\r\nclave=v\r\n[B]\r\n"}, // an empty section
    };
    // The new line takes the ending the text already uses, or CRLF when there is none. Without a
    // final line end, "[A]\nx=1" gains a "\n" between the lines and still ends without one.
    for (const auto& c : casos) {
        TArchivoINI ini = TArchivoINI::DesdeTexto(c.Antes);
        ini.SetValor(c.Seccion, "clave", "v");
        EXPECT_EQ(ini.Texto(), QString::fromUtf8(c.Despues)) << c.Antes;
    }
}

TEST(ArchivoINI, Codificaciones)
{
    // Windows-1252, as older installations wrote the file.
    const QByteArray cp1252("[Configuraci\xF3n]\r\nTitulo=Se\xF1or \x80 \x93x\x94\r\nOtra=1\r\n");
    // There is no mark to go by, but \xF3 followed by "n" is not valid UTF-8, so these bytes
    // cannot be read as such.
    TArchivoINI ini = TArchivoINI::DesdeBytes(cp1252);
    EXPECT_EQ(ini.Codificacion(), TCodificacionINI::Windows1252);
    EXPECT_EQ(ini.Valor("CONFIGURACIÓN", "titulo"), QString::fromUtf8("Señor € “x”"));
    ini.SetValor("Configuración", "Otra", "Año");
    EXPECT_EQ(ini.Bytes(), QByteArray("[Configuraci\xF3n]\r\nTitulo=Se\xF1or \x80 \x93x\x94\r\nOtra=A\xF1o\r\n"));
    // A character beyond the code page turns the file into UTF-8.
    ini.SetValor("Configuración", "Otra", QString::fromUtf8("名"));
    EXPECT_EQ(ini.Bytes(), QString::fromUtf8("[Configuración]\r\nTitulo=Señor € “x”\r\nOtra=名\r\n").toUtf8());

    // A UTF-8 byte-order mark and UTF-16 files are kept as they came.
    const QByteArray bom = QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("[Configuración]\r\nA=ñ\r\n").toUtf8();
    TArchivoINI conBom = TArchivoINI::DesdeBytes(bom);
    EXPECT_EQ(conBom.Codificacion(), TCodificacionINI::Utf8ConBOM);
    EXPECT_EQ(conBom.Valor("configuración", "a"), QString::fromUtf8("ñ"));
    EXPECT_EQ(conBom.Bytes(), bom);
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QString::fromUtf8("[Configuración]\r\nA=ñ\r\n"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    TArchivoINI ancho = TArchivoINI::DesdeBytes(utf16);
    EXPECT_EQ(ancho.Codificacion(), TCodificacionINI::Utf16LE);
    EXPECT_EQ(ancho.Valor("Configuración", "A"), QString::fromUtf8("ñ"));
    EXPECT_EQ(ancho.Bytes(), utf16);
}

TEST(ArchivoINI, NombresNoValidosYArchivosQueFaltan)
{
    TArchivoINI ini = TArchivoINI::DesdeTexto(kRavavu);
    // Empty names aside, each of these would read back as something else: "]" ends a section name
    // early, "=" ends a key at its first half, a leading "[" or ";" makes the line a header or a
    // comment, and a line break cuts it in two.
    const struct {
        const char* Seccion;
        const char* Clave;
    } malos[] = {
        {"", "a"}, {"A]B", "a"}, {"A\r\nB", "a"}, {"A", ""}, {"A", "a=b"}, {"A", "[a"}, {"A", ";a"}, {"A", "a\nb"},
    };
    for (const auto& m : malos)
        EXPECT_THROW(ini.SetValor(m.Seccion, m.Clave, "v"), EArchivoINI) << m.Seccion << " / " << m.Clave;
    EXPECT_EQ(ini.Texto(), kRavavu);

    QTemporaryDir dir;
    const QString falta = dir.filePath("NOEXISTE.INI");
    EXPECT_THROW(TArchivoINI::Cargar(falta), EArchivoINI);
    QString error;
    // The form that does not throw reports through its result and the message, and leaves the
    // object handed in with its earlier content.
    EXPECT_FALSE(TArchivoINI::CargarSiExiste(falta, ini, &error));
    EXPECT_TRUE(error.contains("NOEXISTE.INI")) << error.toStdString();
    EXPECT_EQ(ini.Texto(), kRavavu);
    // Guardar does not make missing folders.
    EXPECT_THROW(ini.Guardar(dir.filePath("no/hay/carpeta.ini")), EArchivoINI);
}
