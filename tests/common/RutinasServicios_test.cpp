// The plain routines of the common-services unit.
#include "common/services/RutinasServicios.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Checks small independent routines: lists and identifiers, colours, screen magnification,
// currency rounding, properties by name and command files. Many of them leave their result in a
// string passed by the caller, and some also return whether the input was fine. The magnification,
// the decimals, the configuration and the message service are global to the process, so the
// fixture puts them back after each test.
class RutinasServiciosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset goes first because it is also what TearDown relies on to undo the silent mode;
        // called after the next assignment it could cancel it.
        fw::ui::TMessageService::Instance().Reset();
        // The plain message box is collected, never shown.
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silencioso");
    }
    void TearDown() override
    {
        fw::ui::TMessageService::Instance().Reset();
        RestablecerConfiguracionAplicacion();
        SetDPIMagnificado(96);
        SetDecimalesMonedaBase(0);
    }
};

TEST_F(RutinasServiciosTest, ListsIdentifiersAndSections)
{
    QString r;
    // Counts from the end, 0 being the last piece. An index beyond the first piece stays on it: 5
    // gives "A", the same as 2.
    for (const auto& [indice, esperado] : {std::pair{0, "C"}, {1, "B"}, {2, "A"}, {5, "A"}}) {
        ExtraerTokenDesdeFinal(indice, "A\\B\\C", "\\", r);
        EXPECT_EQ(r, esperado) << indice;
    }
    ExtraerTokenDesdeFinal(0, "x|y", "", r); // the bar by default
    EXPECT_EQ(r, "y");

    // Case is ignored and the first spelling stays: "a,b,A,c" loses its "A". A duplicate at the
    // end goes but leaves its separator, so "a,b,a" becomes "a,b,".
    for (const auto& [texto, esperado] :
         {std::pair{"a,b,A,c", "a,b,c"}, {"a,b,c,", "a,b,c,"}, {"a,b,a", "a,b,"}, {"", ""}}) {
        QuitarDuplicadosLista(texto, ",", r);
        EXPECT_EQ(r, esperado) << texto;
    }

    // False means that the text was not a valid identifier as given; the result then holds the
    // corrected one. An initial digit, blanks and letters outside ASCII become underscores, and
    // the length is cut to 25.
    EXPECT_FALSE(NormalizarIdentificador("1Fecha de Alta", r));
    EXPECT_EQ(r, "_Fecha_de_Alta");
    EXPECT_TRUE(NormalizarIdentificador("Codigo_2", r));
    EXPECT_EQ(r, "Codigo_2");
    EXPECT_FALSE(NormalizarIdentificador(QString(30, u'a'), r));
    EXPECT_EQ(r, QString(25, u'a'));
    EXPECT_FALSE(NormalizarIdentificador("Año", r));
    EXPECT_EQ(r, "A_o");
    EXPECT_FALSE(NormalizarIdentificador("", r));

    // A section already present is taken out and written again at the end, so [B] moves after [C]
    // with its new content. The name may come with or without brackets.
    AsignarSeccionTexto("[B]", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3", "y=9", r);
    EXPECT_EQ(r, "[A]\r\nx=1\r\n[C]\r\nz=3\r\n[B]\r\ny=9");
    AsignarSeccionTexto("Nueva", "[A]\r\nx=1\r\n\r\n", "n=1", r);
    EXPECT_EQ(r, "[A]\r\nx=1\r\n\r\n[Nueva]\r\nn=1");
    // Without a section name nothing is added, but the line break at the start of the text is
    // still removed.
    AsignarSeccionTexto("", "\r\n[A]", "n=1", r);
    EXPECT_EQ(r, "[A]");
}

TEST_F(RutinasServiciosTest, ColourIdentifiersAndTexts)
{
    QString r;
    NombreColorIdentificador(QColor(160, 160, 164), r);
    EXPECT_EQ(r, "clMedGray");
    NombreColorIdentificador(QColor(128, 128, 128), r);
    EXPECT_EQ(r, "clDkGray");
    NombreColorIdentificador(QColor(192, 192, 192), r);
    EXPECT_EQ(r, "clLtGray");
    NombreColorIdentificador(QColor(1, 2, 3), r);
    EXPECT_EQ(r, "");

    EXPECT_EQ(ColorDeTexto("$000000FF"), QColor(255, 0, 0)); // blue, green, red
    EXPECT_EQ(ColorDeTexto("$00F0FBFF"), QColor(255, 251, 240));
    EXPECT_EQ(ColorDeTexto("Azul"), QColor(0, 0, 255));
    // Digits that are not hexadecimal give black.
    EXPECT_EQ(ColorDeTexto("$00GG0000"), QColor(0, 0, 0));
}

TEST_F(RutinasServiciosTest, Magnification)
{
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    struct Caso {
        QString Magnificacion, Dimensiones;
        int Ancho, DPI;
    };
    // With "Auto" and "FullScreen" the width passed decides, 1920 giving 120. With a named size it
    // is the text that decides, so "FHD 1920x1080" gives 156 although the width is 0. A
    // magnification that names its dpi gives that number, and "Grande", which names none, gives
    // 96.
    const Caso casos[] = {
        {"Auto", "FullScreen", 2560, 132},       {"Auto", "FullScreen", 1920, 120}, {"Auto", "FullScreen", 1366, 108},
        {"Auto", "FullScreen", 1024, 96},        {"Auto", "FHD 1920x1080", 0, 156}, {"Auto", "XGA 1024x768", 0, 96},
        {"125% (120dpi)", "FullScreen", 0, 120}, {"Grande", "FullScreen", 0, 96},
    };
    for (const Caso& k : casos) {
        // Put back for each case, so that none starts from what the previous calculation left.
        c.ModalidadCoat = true;
        c.DPIAplicado = 96;
        c.DPIBase = 96;
        CalcularMagnificacion(k.Magnificacion, k.Dimensiones, k.Ancho);
        EXPECT_EQ(DPIMagnificado(), k.DPI) << k.Magnificacion.toStdString() << " " << k.Dimensiones.toStdString();
        EXPECT_EQ(c.DPIBase, 96);
    }
    // Outside the custom visual mode nothing changes.
    c.ModalidadCoat = false;
    // 72 and 100 differ from the usual 96, so any write by the routine would show.
    c.DPIBase = 72;
    SetDPIMagnificado(100);
    CalcularMagnificacion("125% (120dpi)", "FullScreen", 0);
    EXPECT_EQ(DPIMagnificado(), 100);
    EXPECT_EQ(c.DPIBase, 72);
}

TEST_F(RutinasServiciosTest, BaseCurrencyRounding)
{
    SetDecimalesMonedaBase(2);
    // In binary 2.675 is slightly below its decimal value, and rounding it directly could give
    // 2.67; the routine has to allow for that. Halves go away from zero on both sides.
    EXPECT_DOUBLE_EQ(RedondearMoneda(2.675), 2.68);
    EXPECT_DOUBLE_EQ(RedondearMoneda(-2.675), -2.68);
    SetDecimalesMonedaBase(0);
    EXPECT_DOUBLE_EQ(RedondearMoneda(2.5), 3.0);
}

TEST_F(RutinasServiciosTest, OwnerFormAndPropertiesByName)
{
    // Declared from parent to child, so the children are destroyed first and leave their parent.
    // In the opposite order the parent would delete objects that live on the stack.
    QWidget form;
    QWidget panel(&form);
    QLabel etiqueta(&panel);
    // The search climbs past the panel up to the form; a widget without a parent has no owner, so
    // the form itself gives null.
    EXPECT_EQ(FormularioPropietario(&etiqueta), &form);
    EXPECT_EQ(FormularioPropietario(&form), nullptr);
    EXPECT_EQ(FormularioPropietario(nullptr), nullptr);

    AsignarPropiedad(&etiqueta, "text", QStringLiteral("Hola"));
    EXPECT_EQ(LeerPropiedad(&etiqueta, "text").toString(), "Hola");
    AsignarPropiedad(&etiqueta, "textFormat", QStringLiteral("RichText")); // an enumeration by name
    EXPECT_EQ(LeerPropiedad(&etiqueta, "textFormat").toString(), "RichText");
    AsignarPropiedad(&etiqueta, "noExiste", 5); // ignored
    EXPECT_EQ(LeerPropiedad(&etiqueta, "noExiste").toString(), "");
}

TEST_F(RutinasServiciosTest, CommandFilesAndHiddenProcesses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bat = dir.filePath("prueba.sh");
    ASSERT_TRUE(CrearArchivoBat(bat, "echo uno\r\necho dos"));
    QFile f(bat);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line is ended with \r\n, also the last one, which came without it.
    EXPECT_EQ(f.readAll(), "echo uno\r\necho dos\r\n");
    // The routine does not create missing folders; it returns false.
    EXPECT_FALSE(CrearArchivoBat(dir.filePath("no/existe/x.bat"), "x"));

    // The process runs to its end before the routine returns.
    const QString marca = dir.filePath("marca");
    // The whole command goes in double quotes as the single argument of -c, and the path in single
    // quotes for the shell.
    EjecutarProcesoOculto("/bin/sh", "-c \"echo hecho > '" + marca + "'\"");
    EXPECT_TRUE(QFile::exists(marca));
    auto& servicio = fw::ui::TMessageService::Instance();
    // A program that cannot be started throws nothing: the reason is added to MensajeProceso,
    // where the silent mode set in SetUp collects the messages.
    EjecutarProcesoOculto(dir.filePath("no-existe"), "");
    EXPECT_TRUE(servicio.MensajeProceso.contains("Error de Creación del Proceso: 0"));
    EXPECT_TRUE(servicio.MensajeProceso.contains("Error de Creación del Archivo (.bat). Motivo: "));
}

} // namespace
