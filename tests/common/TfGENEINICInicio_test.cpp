/*
 * Exercises the start-up work of the shared inic object against throwaway directories and the
 * fixture's databases. Small files are written first, one start-up step is called on them, and
 * then the lists it filled or the files left on disk are compared. The help test goes through the
 * installed screen gate instead, which is global state and has to be reset afterwards.
 */
#include "GENEINICFixture.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates or overwrites a file with exactly these bytes. A failed ASSERT_TRUE marks the test as
// failed but returns only from this helper, so the calling test carries on.
void EscribirArchivoInicio(const QString& Ruta, const QByteArray& Texto)
{
    QFile F(Ruta);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Texto);
}

using TfGENEINICInicioTest = GENEINICTest;

TEST_F(TfGENEINICInicioTest, MapFilesAreReadAsTheirLinesSayAndMissingOnesLeaveEmptyLists)
{
    QTemporaryDir Dir;
    // The first word of a line is dropped, underscores in the second become spaces, the third is
    // the value and a fourth is ignored. A line with too few words still yields an entry, a bare
    // "=".
    EscribirArchivoInicio(Dir.filePath(QStringLiteral("RAVAVU.MAP")),
                          "uno Control_de_Calidad calidad.exe\nsolo\ndos Almacen almacen.exe extra\n");
    EscribirArchivoInicio(Dir.filePath(QStringLiteral("RAVAVU.VDE")), "Video_Uno=https://video/1\n");
    inic->CargarMapasArchivos(Dir.path());
    EXPECT_EQ(inic->MapaProgramas, (QStringList{QStringLiteral("Control de Calidad=calidad.exe"), QStringLiteral("="),
                                                QStringLiteral("Almacen=almacen.exe")}));
    // The lookup ignores case; an unknown name gives an empty string.
    EXPECT_EQ(inic->GetEntradaRAVAVUMAP(QStringLiteral("control de calidad")), QStringLiteral("calidad.exe"));
    EXPECT_TRUE(inic->GetEntradaRAVAVUMAP(QStringLiteral("Ventas")).isEmpty());
    EXPECT_TRUE(inic->MapaProgramasTalven.isEmpty());
    // Lines of this file are kept as they stand, underscore included.
    EXPECT_EQ(inic->ListaVideosAyuda, QStringList{QStringLiteral("Video_Uno=https://video/1")});
}

TEST_F(TfGENEINICInicioTest, TheHelpOfAWindowOpensThePageOfItsNumberInTheProgramMap)
{
    ASSERT_EQ(TfGENEINIC::Instancia(), inic.get());
    inic->MapaProgramas = QStringList{QStringLiteral("Previsualización de Factura=12"),
                                      QStringLiteral("Sin numero=abc")};
    QStringList abiertos;
    auto puerta = std::make_unique<TPuertaPantallasPrueba>();
    puerta->Base = std::make_unique<TPuertaPantallasComunes>();
    // Records the path instead of opening it, while Base supplies the common behaviour under test.
    puerta->OnAbrirArchivo = [&](const QString& Archivo) { abiertos << Archivo; };
    InstalarPuertaPantallas(std::move(puerta));
    for (const char* titulo : {"Previsualización de Factura", "Sin numero", "Ventas"})
        PuertaPantallas().MostrarAyuda(QString::fromUtf8(titulo));
    // The gate's callback refers to the local abiertos, so it must be taken out before this test
    // returns.
    InstalarPuertaPantallas(nullptr);
    const QString carpeta = ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("ayuda/");
    // Both a value that is no number ("abc") and a title missing from the map lead to page 0.
    EXPECT_EQ(abiertos, (QStringList{carpeta + "12.html", carpeta + "0.html", carpeta + "0.html"}));
}

TEST_F(TfGENEINICInicioTest, WorkFilesOfEarlierRunsAreRemovedAndOthersKept)
{
    QTemporaryDir Programa, Temporal;
    for (const char* Nombre : {"_QS123.tmp", "datos.db"})
        EscribirArchivoInicio(Programa.filePath(QString::fromLatin1(Nombre)), "x");
    for (const char* Nombre : {"QRP1.TMP", "KV_abc.TMP", "otro.TMP"})
        EscribirArchivoInicio(Temporal.filePath(QString::fromLatin1(Nombre)), "x");
    inic->LimpiarArchivosTemporales(Programa.path(), Temporal.path());
    // Comparing the whole listing catches a work file left behind as well as a wrongly deleted
    // one.
    EXPECT_EQ(QDir(Programa.path()).entryList(QDir::Files), QStringList{QStringLiteral("datos.db")});
    EXPECT_EQ(QDir(Temporal.path()).entryList(QDir::Files), QStringList{QStringLiteral("otro.TMP")});
}

TEST_F(TfGENEINICInicioTest, ALeftoverManifestIsRemovedAndTheRunMustEnd)
{
    QTemporaryDir Programa;
    const QString Ejecutable = QStringLiteral("/bin/true");
    // Without a manifest the answer is false and the run may go on.
    EXPECT_FALSE(inic->ComprobarManifiesto(Programa.path(), Ejecutable, {}));
    // The manifest is looked for in the program directory under the executable's file name, so
    // /bin/true gives true.manifest.
    EscribirArchivoInicio(Programa.filePath(QStringLiteral("true.manifest")), "x");
    EXPECT_TRUE(inic->ComprobarManifiesto(Programa.path(), Ejecutable, {QStringLiteral("U=")}));
    EXPECT_FALSE(QFile::exists(Programa.filePath(QStringLiteral("true.manifest"))));
}

TEST_F(TfGENEINICInicioTest, TheUserFieldsTableIsCreatedAtStartWhenMissing)
{
    // The connection comes first, since the next call creates its table in the GENERAL database.
    inic->ConectarBasesDatos(configuracion);
    EXPECT_TRUE(inic->InicializarServiciosArranque());
    EXPECT_TRUE(Existe(QStringLiteral("GENERAL"), QStringLiteral("CAMPOUSR")));
    EXPECT_EQ(inic->ArchivoLogotipo, QStringLiteral("LOGO.BMP"));
    EXPECT_EQ(inic->URLAccesoMenuWebDistribuidor, TfGENEINIC::URLDistribuidorPorDefecto);
}

} // namespace
