// The heavy parts of Qt (browser, PDF, charts, sound) are mapped into the
// process only once the library that uses them is loaded, and each library
// gives its entry.
#include "platform/extensiones/ExtensionGraficos.h"
#include "platform/extensiones/ExtensionPdf.h"
#include "platform/extensiones/ExtensionSonido.h"
#include "platform/extensiones/ExtensionWeb.h"
#include "platform/extensiones/Extensiones.h"
#include "common/services/Aspecto.h"
#include "tests/fixtures/SinExtensiones.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <link.h>

namespace bibliotecasBajoDemanda {

using fw::ext::TExtension;

// The shared objects mapped in this process.
QStringList ObjetosMapeados()
{
    QStringList nombres;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, size_t, void* Datos) {
            static_cast<QStringList*>(Datos)->append(QString::fromLocal8Bit(Info->dlpi_name));
            return 0;
        },
        &nombres);
    return nombres;
}

bool Mapeado(const QString& Nombre)
{
    for (const QString& objeto : ObjetosMapeados())
        if (objeto.section(u'/', -1).startsWith(Nombre))
            return true;
    return false;
}

struct TCaso {
    TExtension Extension;
    const char* Biblioteca;
    const char* ModuloQt;
};

const TCaso kCasos[] = {
    {TExtension::Web, "libfornwix_web.so", "libQt6WebEngineCore.so"},
    {TExtension::Pdf, "libfornwix_pdf.so", "libQt6Pdf.so"},
    {TExtension::Graficos, "libfornwix_graficos.so", "libQt6Charts.so"},
    {TExtension::Sonido, "libfornwix_sonido.so", "libQt6Multimedia.so"},
};

TEST(BibliotecasBajoDemanda, EachHeavyQtModuleIsMappedOnlyOnceItsLibraryIsLoaded)
{
    // Before: a module whose library no test of this process has loaded yet
    // is not in the process (nothing the program links brings it).
    for (const TCaso& c : kCasos)
        if (!Mapeado(QLatin1String(c.Biblioteca)))
            EXPECT_FALSE(Mapeado(QLatin1String(c.ModuloQt))) << c.ModuloQt;
    for (const TCaso& c : kCasos) {
        ASSERT_TRUE(fw::ext::Disponible(c.Extension)) << fw::ext::MensajeFalta(c.Extension).toStdString();
        EXPECT_TRUE(Mapeado(QLatin1String(c.Biblioteca))) << c.Biblioteca;
        EXPECT_TRUE(Mapeado(QLatin1String(c.ModuloQt))) << c.ModuloQt;
        EXPECT_EQ(fw::ext::ArchivoExtension(c.Extension), QLatin1String(c.Biblioteca));
    }
}

TEST(BibliotecasBajoDemanda, AMissingLibraryIsToldWithItsModuleAndFoundAgainOnceBack)
{
    {
        const TSinExtensiones sin;
        for (const TCaso& c : kCasos) {
            EXPECT_FALSE(fw::ext::Disponible(c.Extension));
            EXPECT_EQ(fw::ext::Interfaz<fw::ext::IExtensionWeb>(c.Extension), nullptr);
            const QString mensaje = fw::ext::MensajeFalta(c.Extension);
            EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se puede cargar la biblioteca "))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QLatin1String(c.Biblioteca))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.endsWith(QStringLiteral("Motivo: no se encuentra ") + QLatin1String(c.Biblioteca)))
                << mensaje.toStdString();
        }
    }
    for (const TCaso& c : kCasos)
        EXPECT_TRUE(fw::ext::Disponible(c.Extension)) << fw::ext::MensajeFalta(c.Extension).toStdString();
}

TEST(BibliotecasBajoDemanda, TheChartAndPdfLibrariesDoTheirWork)
{
    auto* graficos = fw::ext::Interfaz<fw::ext::IExtensionGraficos>(TExtension::Graficos);
    ASSERT_TRUE(graficos);
    QWidget padre;
    fw::ext::IGrafico* grafico = graficos->CrearGrafico(&padre);
    grafico->Empezar(QStringLiteral("Tarta"), false);
    fw::ext::TSerieGrafico tarta;
    tarta.Tipo = fw::ext::TTipoSerieGrafico::Tarta;
    tarta.Puntos = {{0, 1, QStringLiteral("A"), Qt::red}, {1, 3, QStringLiteral("B"), Qt::blue}};
    grafico->AgregarSerie(tarta);
    grafico->Terminar();
    grafico->VerMarcas(true);
    const auto dibujadas = grafico->SeriesDibujadas();
    ASSERT_EQ(dibujadas.size(), 1);
    // A slice's mark is its label and its share of the whole.
    EXPECT_EQ(dibujadas[0].Etiquetas, (QStringList{"A 25%", "B 75%"}));
    EXPECT_EQ(dibujadas[0].Colores, (QList<QColor>{Qt::red, Qt::blue}));
    EXPECT_TRUE(dibujadas[0].MarcasVisibles);

    auto* pdf = fw::ext::Interfaz<fw::ext::IExtensionPdf>(TExtension::Pdf);
    ASSERT_TRUE(pdf);
    QString error;
    EXPECT_FALSE(pdf->AbrirDocumento(QStringLiteral("/no/existe.pdf"), error));
    EXPECT_EQ(error, "No se puede cargar el archivo PDF /no/existe.pdf");
}

} // namespace bibliotecasBajoDemanda

namespace bibliotecasBajoDemanda {

// Every folder a program looks in is found from where the program is: an
// installation under any prefix, and a build tree moved or cloned
// elsewhere, keep their libraries and themes.
TEST(BibliotecasBajoDemanda, LibrariesAndThemesAreFoundFromTheProgramsOwnFolder)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QDir r(raiz.path());
    for (const char* carpeta : {"prefijo/bin", "prefijo/lib/fornwix", "prefijo/share/fornwix/styles",
                                "arbol/app", "arbol/tests/tools", "arbol/extensiones", "arbol/styles", "suelto"})
        ASSERT_TRUE(r.mkpath(QLatin1String(carpeta))) << carpeta;

    // The installation: bin/ beside lib/fornwix and share/fornwix/styles.
    EXPECT_TRUE(fw::ext::CarpetasExtensionesDesde(r.filePath(QStringLiteral("prefijo/bin")))
                    .contains(r.filePath(QStringLiteral("prefijo/lib/fornwix"))));
    EXPECT_EQ(DirectorioEstilosDesde(r.filePath(QStringLiteral("prefijo/bin"))),
              r.filePath(QStringLiteral("prefijo/share/fornwix/styles/")));
    // The build tree: the program one level under its root, a test program two.
    for (const char* programa : {"arbol/app", "arbol/tests/tools"}) {
        EXPECT_TRUE(fw::ext::CarpetasExtensionesDesde(r.filePath(QLatin1String(programa)))
                        .contains(r.filePath(QStringLiteral("arbol/extensiones"))))
            << programa;
        EXPECT_EQ(DirectorioEstilosDesde(r.filePath(QLatin1String(programa))),
                  r.filePath(QStringLiteral("arbol/styles/")))
            << programa;
    }
    // Nothing found: the themes are looked for beside the program.
    EXPECT_EQ(DirectorioEstilosDesde(r.filePath(QStringLiteral("suelto"))), r.filePath(QStringLiteral("suelto/styles/")));

    // This test program is of the build tree: its defaults find the build's
    // own libraries and themes, with no path fixed when it was built.
    EXPECT_TRUE(QDir(DirectorioEstilos()).exists(QStringLiteral("Donostia.tema"))) << DirectorioEstilos().toStdString();
    bool hallada = false;
    for (const QString& carpeta : fw::ext::CarpetasExtensiones())
        hallada = hallada || QDir(carpeta).exists(fw::ext::ArchivoExtension(TExtension::Pdf));
    EXPECT_TRUE(hallada) << fw::ext::CarpetasExtensiones().join(u';').toStdString();
}

} // namespace bibliotecasBajoDemanda
