// The INI services of the central data module: both readers, the writer,
// the normaliser of INI-like texts and the INI-record editor, on files of
// a private working folder; and the places of the run they rely on.
#include "data/ConfiguracionPrograma.h"
#include "data/EditorRegistroINI.h"
#include "data/TModuloDatos.h"
#include "platform/format/ArchivoINI.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ModuloDatosINI : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ConfiguracionPrograma().Restablecer();
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        Escribir("RAVAVU.INI", "[Microsoft SQL Server]\r\n"
                               "AliasBaseDatosGeneral=GENERAL\r\n"
                               "\r\n"
                               "[Configuración]\r\n"
                               "Clave=1\r\n"
                               "Clave = 2\r\n"
                               "Vacia=\r\n"
                               "[Configuración juan]\r\n"
                               "Aspecto=Oscuro"); // no line end at the end
    }
    void TearDown() override
    {
        ConfiguracionPrograma().Restablecer();
        InstalarPuertaPantallas(nullptr);
    }
    void Escribir(const QString& Nombre, const QString& Texto)
    {
        QFile f(dir.filePath(Nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texto.toUtf8());
    }
    QString Leer(const QString& Nombre)
    {
        QFile f(dir.filePath(Nombre));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no existe>");
    }
};

TEST_F(ModuloDatosINI, LectoresDelArchivoINI)
{
    Escribir("OTRO.INI", "Clave=otro\r\n");
    // Without sections: the first line of the name, in any section, nothing trimmed.
    const struct {
        const char* Archivo;
        const char* Campo;
        const char* Defecto;
        const char* Esperado;
    } sinSeccion[] = {
        {"", "clave", "D", "1"},
        {"", "Clave ", "D", " 2"}, // "Clave = 2" is the name "Clave " and the value " 2"
        {"", "aspecto", "D", "Oscuro"},
        {"", "Vacia", "D", "D"}, // nothing after "=" reads as the default
        {"", "NoEsta", "", ""},
        {"OTRO.INI", "CLAVE", "D", "otro"},
        {"FALTA.INI", "Clave", "D", "D"},
    };
    for (const auto& c : sinSeccion)
        EXPECT_EQ(TModuloDatos::LeerValorArchivoINI(c.Archivo, c.Campo, c.Defecto), QString::fromUtf8(c.Esperado))
            << c.Archivo << " / " << c.Campo;

    // By section, with the INI file rules.
    const struct {
        const char* Archivo;
        const char* Seccion;
        const char* Campo;
        const char* Esperado;
    } conSeccion[] = {
        {"", "CONFIGURACIÓN", "clave", "1"},
        {"", "microsoft sql server", "ALIASBASEDATOSGENERAL", "GENERAL"},
        {"", "Configuración juan", "Aspecto", "Oscuro"},
        {"", "Configuración", "Aspecto", "D"}, // no falling back from one section to another
        {"", "Configuración", "Vacia", "D"},
        {"", "Configuración ana", "Aspecto", "D"},
        {"FALTA.INI", "Configuración", "Clave", "D"},
    };
    for (const auto& c : conSeccion)
        EXPECT_EQ(
            TModuloDatos::LeerValorArchivoINI(QString::fromUtf8(c.Archivo), QString::fromUtf8(c.Seccion), c.Campo, "D"),
            QString::fromUtf8(c.Esperado))
            << c.Seccion << " / " << c.Campo;
    EXPECT_EQ(TModuloDatos::LeerValorArchivoINI(dir.filePath("RAVAVU.INI"), "Configuración", "Clave", "D"), "1");
}

TEST_F(ModuloDatosINI, GrabarValor)
{
    const QString antes = Leer("RAVAVU.INI");
    // An existing key changes in place; an empty value leaves "key=".
    TModuloDatos::GrabarValorArchivoINI("", "configuración", "CLAVE", "9");
    TModuloDatos::GrabarValorArchivoINI("", "Microsoft SQL Server", "AliasBaseDatosGeneral", "");
    QString esperado = QString(antes).replace("Clave=1\r\n", "Clave=9\r\n").replace("General=GENERAL", "General=");
    EXPECT_EQ(Leer("RAVAVU.INI"), esperado);
    EXPECT_EQ(TModuloDatos::LeerValorArchivoINI("", "Configuración", "Clave", "D"), "9");

    // A new section in a file that ends without a blank line: the blank
    // line, then the header and the key.
    TModuloDatos::GrabarValorArchivoINI("", "Configuración ana", "Aspecto", "Claro");
    esperado += "\r\n\r\n[Configuración ana]\r\nAspecto=Claro";
    EXPECT_EQ(Leer("RAVAVU.INI"), esperado);
    // A file that already ends with a blank line gets no second one.
    Escribir("OTRO.INI", "[A]\r\nx=1\r\n\r\n");
    TModuloDatos::GrabarValorArchivoINI("OTRO.INI", "B", "y", "línea 1\r\nlínea 2");
    EXPECT_EQ(Leer("OTRO.INI"), QString::fromUtf8("[A]\r\nx=1\r\n\r\n[B]\r\ny=línea 1·línea 2\r\n"));

    // The INI file named at start-up ("I=") lies in the working folder.
    ASSERT_TRUE(ConfiguracionPrograma().SetArchivoINI("OTRO.INI"));
    TModuloDatos::GrabarValorArchivoINI("", "A", "x", "2");
    EXPECT_EQ(TModuloDatos::LeerValorArchivoINI("", "a", "X", "D"), "2");

    // A file that cannot be read is an error for the caller; nothing is written.
    EXPECT_THROW(TModuloDatos::GrabarValorArchivoINI("FALTA.INI", "A", "x", "1"), fw::EArchivoINI);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("FALTA.INI")));
}

TEST_F(ModuloDatosINI, LugaresDelPrograma)
{
    auto& cfg = ConfiguracionPrograma();
    EXPECT_EQ(cfg.ArchivoINI(), dir.path() + "/RAVAVU.INI");
    for (const char* malo : {"..", "sub/", "sub\\.", ""})
        EXPECT_EQ(cfg.SetArchivoINI(malo), !*malo) << malo;
    EXPECT_EQ(cfg.ArchivoINI(), dir.path() + "/RAVAVU.INI");
    // With a folder, the file's whole path; relative, from the working folder.
    ASSERT_TRUE(cfg.SetArchivoINI("/otra/PLANTA.INI"));
    EXPECT_EQ(cfg.ArchivoINI(), "/otra/PLANTA.INI");
    ASSERT_TRUE(cfg.SetArchivoINI("sub\\x.ini"));
    EXPECT_EQ(cfg.ArchivoINI(), dir.path() + "/sub/x.ini");
    ASSERT_TRUE(cfg.SetArchivoINI(""));
    EXPECT_EQ(cfg.RutaArchivo("X.INI"), dir.path() + "/X.INI");
    EXPECT_EQ(cfg.RutaArchivo("/otra/X.INI"), "/otra/X.INI");

    // The temporary folder is the run's own, readable by its owner only.
    cfg.SetDirectorioTemporalBase(dir.filePath("tmp"));
    const QString temporal = cfg.DirectorioTemporal();
    ASSERT_FALSE(temporal.isEmpty());
    EXPECT_TRUE(temporal.startsWith(dir.filePath("tmp") + "/fornwix-")) << temporal.toStdString();
    EXPECT_EQ(QFileInfo(temporal).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QString a = cfg.ArchivoTemporal("KV_", ".TMP");
    const QString b = cfg.ArchivoTemporal("KV_", ".TMP");
    EXPECT_TRUE(a.startsWith(temporal + "KV_") && a.endsWith(".TMP")) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo::exists(a));
}

TEST(ModuloDatosINITextos, NormalizarArchivoINI)
{
    const struct {
        const char* Datos;
        const char* Esperado;
    } casos[] = {
        {"[A]x=1[B]y=2", "[A]x=1\r\n[B]y=2"},
        {"[A]\r\n\r\n\r\n\r\nx=1", "[A]\r\n\r\n\r\nx=1"}, // four breaks leave three
        {"x=1\r\n\r\n[A]\r\ny=2", "x=1\r\n\r\n[A]\r\ny=2"}, // three made by the "[" become two
        {"[A]\r\nx=a[b]", "[A]\r\nx=a\r\n[b]"}, // a "[" inside a value as well
        {"\r\n[A]", "\r\n[A]"}, // only the leading break made here goes
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TModuloDatos::NormalizarArchivoINI(c.Datos), c.Esperado) << c.Datos;
}

TEST(ModuloDatosINITextos, EditarRegistroINI)
{
    TDialogoRegistroINI visto;
    bool aceptar = false;
    PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& d) {
        visto = d;
        if (aceptar)
            d.Filas[1].Valor = "nuevo";
        return aceptar;
    };
    auto editar = [](const QString& Parametros) {
        return TModuloDatos::EditarRegistroINI("A=1\r\nB=2\r\n", "b=\r\nC=3\r\n", "", "Clave;Valor;Otra",
                                               "a=X,Y\r\nb=ELLIPSIS_RANGO\r\n", Parametros);
    };

    EXPECT_EQ(editar(""), "A=1\r\nB=\r\n"); // the default's name, the current (empty) value; C dropped
    EXPECT_EQ(visto.Titulo, "Editor de Registro INI");
    EXPECT_EQ(visto.TituloClave, "Clave");
    EXPECT_EQ(visto.TituloValor, "Valor");
    ASSERT_EQ(visto.Filas.size(), 2);
    EXPECT_EQ(visto.Filas[0].Nombre, "A");
    EXPECT_EQ(visto.Filas[0].Valor, "1");
    EXPECT_EQ(visto.Filas[0].Tipo, TFilaRegistroINI::TTipoCelda::Lista);
    EXPECT_EQ(visto.Filas[0].Elementos, QStringList({"X", "Y"}));
    EXPECT_EQ(visto.Filas[1].Valor, "");
    EXPECT_EQ(visto.Filas[1].Tipo, TFilaRegistroINI::TTipoCelda::Boton);
    EXPECT_GT(visto.AnchoColumnaClave, 10);
    EXPECT_FALSE(visto.FormatoDado);

    EXPECT_EQ(editar("Accion=CancelacionEfectiva\r\nDescripcion=Ajustes"), "Cancelada\r\n");
    EXPECT_EQ(visto.Descripcion, "Ajustes");

    aceptar = true;
    EXPECT_EQ(editar("Formato=10,x,300"), "A=1\r\nB=nuevo\r\n");
    EXPECT_TRUE(visto.FormatoDado);
    EXPECT_EQ(QList<int>({visto.Izquierda, visto.Arriba, visto.Ancho, visto.Alto}), QList<int>({10, 0, 300, 0}));

    // A multiple choice marks the chosen values, whole items only.
    TModuloDatos::EditarRegistroINI("Tipos=\r\nNota=\r\n", "tipos=A,CC\r\n", "Título", "",
                                    "TIPOS=ELLIPSIS_VALORES:A,B,C,CC\r\n", "");
    EXPECT_EQ(visto.Titulo, "Título");
    EXPECT_EQ(visto.Filas[0].Valor, "A,CC");
    EXPECT_EQ(visto.Filas[0].Tipo, TFilaRegistroINI::TTipoCelda::Boton);
    EXPECT_EQ(visto.Filas[1].Tipo, TFilaRegistroINI::TTipoCelda::Texto);
    QString marcadas = visto.OpcionesLineas;
    EXPECT_TRUE(marcadas.contains("=ELLIPSIS_VALORES:A*,B,C,CC*")) << marcadas.toStdString();

    // With no editor registered the answer is that of a cancelled dialog.
    InstalarPuertaPantallas(nullptr);
    aceptar = true;
    EXPECT_EQ(editar("Accion=CancelacionEfectiva"), "Cancelada\r\n");
    EXPECT_EQ(editar(""), "A=1\r\nB=\r\n");
}
