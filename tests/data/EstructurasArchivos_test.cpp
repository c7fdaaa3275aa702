// Composing the structure text from the main, special and complementary
// files, and the readers that cut tables, fields and user fields out of it.
#include "data/TEstructurasTablas.h"
#include "tests/fixtures/RutasFuente.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::ui::TMessageService;

#include "tests/fixtures/QtPrint.h"

namespace {

// Points the structure reader at a private, initially empty folder, so each test decides which of
// the DATABASE files exist. Warnings are not shown but read back as text through Mensajes.
class EstructurasArchivosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TMessageService::Instance().Reset();
        TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
        // The path is static, shared by every TEstructurasTablas, so it is set before each test
        // and emptied in TearDown; otherwise it would still name this folder after its removal.
        TEstructurasTablas::SetPathBaseDatosGeneral(dir.path());
    }
    void TearDown() override
    {
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        TMessageService::Instance().Reset();
    }
    // Truncate lets a test write the same file again with other contents, as the loop over the VRT
    // cases does.
    void Escribir(const QString& nombre, const QString& texto)
    {
        QFile f(QDir(dir.path()).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // Only builds the path; the file need not exist, which the test of missing files relies on.
    QString Ruta(const QString& nombre) const { return QDir(dir.path()).filePath(nombre); }
    static QString Mensajes() { return TMessageService::Instance().MensajeProceso; }

    QTemporaryDir dir;
    TEstructurasTablas e;
};

const QString kBaseArchivos = QStringLiteral("ALFA/|2026-01-01\n"
                                             "ALFA/C/1/Codigo/ftString/10/*\n"
                                             "ALFA/C/2/Nombre/ftString/40/\n"
                                             "ALFA/C/3/Precio/ftFloat/0/\n"
                                             "ALFA/C/4/Fecha/ftDateTime/0/\n"
                                             "ALFA/I/1/<Primary>/Codigo\n"
                                             "ALFA/I/2/Nombre/Nombre\n"
                                             "ALFA/SQL/1/UPDATE ALFA SET Precio = 0\n"
                                             "\n"
                                             "USUARIO/|2026-01-02\n"
                                             "USUARIO/C/1/Codigo/ftString/10/*\n"
                                             "USUARIO/I/1/<Primary>/Codigo\n");

// The special file replaces the definition of ALFA as a whole, not field by field: Otro is the one
// field left and Nombre can no longer be found.
TEST_F(EstructurasArchivosTest, SpecialFileDefinitionHidesTheMainOne)
{
    Escribir(QStringLiteral("DATABASE.TXT"), kBaseArchivos);
    Escribir(QStringLiteral("DATABASE.ESP"), QStringLiteral("ALFA/|2026-02-01\nALFA/C/1/Otro/ftInteger/0/*\n"));
    const QString texto = e.GetArchivoCfgEstandar();
    // The lines come back without the header, each closed by CRLF.
    EXPECT_EQ(e.GetScriptCfgTabla(QStringLiteral("ALFA"), texto, QStringLiteral("Campos")),
              QStringLiteral("ALFA/C/1/Otro/ftInteger/0/*\r\n"));
    EXPECT_EQ(e.GetCamposTablaFromArchivoCfg(QStringLiteral("ALFA"), QStringLiteral("IncluirTipo")),
              QStringLiteral("Otro/ftInteger\r\n"));
    EXPECT_EQ(e.GetScriptCampo(QStringLiteral("ALFA"), QStringLiteral("Nombre")), QString());
    // There is no DATABASE.VRT in the folder, and its absence leaves no message.
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(EstructurasArchivosTest, MissingMainFileWarnsAndMissingOthersAreSilent)
{
    const QString falta = Ruta(QStringLiteral("NOHAY.TXT"));
    // The paths are those of the main, special and complementary files, and none exists. The
    // message is compared whole, so a warning about either of the other two would fail the test.
    EXPECT_EQ(e.GetArchivoCfg(falta, Ruta(QStringLiteral("NOHAY.ESP")), Ruta(QStringLiteral("NOHAY.VRT"))), QString());
    EXPECT_EQ(Mensajes(), QStringLiteral("\r\nNo está disponible el archivo ") + falta);
    // With no files in the standard folder either, the readers that are given no text return an
    // empty result instead of failing.
    EXPECT_EQ(e.GetTablasFromArchivoCfg(), QString());
    EXPECT_EQ(e.GetScriptCampo(QStringLiteral("ALFA"), QStringLiteral("Codigo")), QString());
}

TEST_F(EstructurasArchivosTest, ComplementarySectionsPlaceNewAndCompletedDefinitions)
{
    struct Caso {
        const char* vrt;
        QString camposAlfa; // the fields the readers see for ALFA
        // BETA is in the VRT text only, so it is seen just when that text defines it properly.
        bool betaVisible;
    };
    // The fields of ALFA in the main file, expected where the VRT text adds to them or changes
    // nothing.
    const QString cuatro = QStringLiteral("Codigo\r\nNombre\r\nPrecio\r\nFecha\r\n");
    const Caso casos[] = {
        // No header: everything is a new definition, placed first.
        {"ALFA/|2026-03-01\nALFA/C/1/Solo/ftString/5/*\nBETA/|2026-03-01\nBETA/C/1/Id/ftInteger/0/*\n",
         QStringLiteral("Solo\r\n"), true},
        // Complementary first, new definitions again after the second header.
        {"[Definiciones Complementarias]\nALFA/|2026-03-01\nALFA/C/5/Extra/ftInteger/0/\n"
         "[Definiciones Nuevas o Sustitutivas]\nBETA/|2026-03-01\nBETA/C/1/Id/ftInteger/0/*\n",
         cuatro + QStringLiteral("Extra\r\n"), true},
        // Complementary lines of a table without a header there add nothing.
        {"[Definiciones Complementarias]\nALFA/C/5/Extra/ftInteger/0/\n", cuatro, false},
    };
    for (const Caso& c : casos) {
        // Both files are rewritten on each pass, so no case sees the VRT text of the one before.
        Escribir(QStringLiteral("DATABASE.TXT"), kBaseArchivos);
        Escribir(QStringLiteral("DATABASE.VRT"), QString::fromUtf8(c.vrt));
        const QString texto = e.GetArchivoCfgEstandar();
        // Where ALFA is defined twice, the block placed first is the one read: the first case
        // yields Solo alone, not Solo plus the four main fields.
        EXPECT_EQ(e.GetCamposTablaFromScript(QStringLiteral("ALFA"), texto), c.camposAlfa) << c.vrt;
        EXPECT_EQ(e.GetCamposTablaFromScript(QStringLiteral("BETA"), texto).isEmpty(), !c.betaVisible) << c.vrt;
    }
}

TEST_F(EstructurasArchivosTest, CompletedTableGetsOneBlockOfOldAndAddedLinesFirst)
{
    // The main text ends its lines in LF and the complementary one in CRLF; the completed block
    // has CRLF throughout.
    const QString mezcla = e.MezclarArchivoCfgComplementario(
        kBaseArchivos, QStringLiteral("[Definiciones Complementarias]\r\nALFA/|2026-03-01\r\n"
                                      "ALFA/C/5/Extra/ftInteger/0/\r\n"));
    // The added field goes after the last old field and before the indexes, not at the end of the
    // block, and the SQL line stays last.
    const QString esperado =
        QStringLiteral("ALFA/C/1/Codigo/ftString/10/*\r\nALFA/C/2/Nombre/ftString/40/\r\nALFA/C/3/Precio/ftFloat/0/\r\n"
                       "ALFA/C/4/Fecha/ftDateTime/0/\r\nALFA/C/5/Extra/ftInteger/0/\r\n"
                       "ALFA/I/1/<Primary>/Codigo\r\nALFA/I/2/Nombre/Nombre\r\n"
                       "ALFA/SQL/1/UPDATE ALFA SET Precio = 0\r\n");
    // Just the start is compared; what follows the completed block is left open.
    EXPECT_TRUE(mezcla.startsWith(esperado)) << mezcla.toStdString();
    // The readers take the first block: five fields, two indexes.
    EXPECT_EQ(e.GetScriptCfgTabla(QStringLiteral("ALFA"), mezcla, QStringLiteral("Campos,Indices")),
              esperado.left(esperado.indexOf(QLatin1String("ALFA/SQL"))));
}

TEST_F(EstructurasArchivosTest, TableListsSortOnceKeepFirstDateAndFilterByWholeOption)
{
    // zeta comes first but is listed last. Alfa repeats ALFA in another case, so the first
    // spelling and its date, 2026-01-01, remain. SIN has a field line but no header and is not
    // listed.
    const QString texto = QStringLiteral("zeta/|2026-05-01\nALFA/|2026-01-01\nALFA/C/1/A/ftInteger/0/*\n"
                                         "Alfa/|2026-09-09\nUSUARIO/|2026-01-02\nSIN/C/1/A/ftInteger/0/\n");
    EXPECT_EQ(TEstructurasTablas::GetTablasArchivoCfg(texto), QStringLiteral("ALFA\r\nUSUARIO\r\nzeta\r\n"));
    EXPECT_EQ(TEstructurasTablas::GetTablasArchivoCfg(texto, QStringLiteral("IncluirFecha")),
              QStringLiteral("ALFA|2026-01-01\r\nUSUARIO|2026-01-02\r\nzeta|2026-05-01\r\n"));

    Escribir(QStringLiteral("DATABASE.TXT"), kBaseArchivos);
    EXPECT_EQ(e.GetTablasFromArchivoCfg(), QStringLiteral("ALFA\r\nUSUARIO\r\n"));
    // USUARIO counts as a table of the general database and ALFA does not, so the two options
    // split the list between them.
    EXPECT_EQ(e.GetTablasFromArchivoCfg(QStringLiteral("ExcluirTablasBDGeneral")), QStringLiteral("ALFA\r\n"));
    EXPECT_EQ(e.GetTablasFromArchivoCfg(QStringLiteral("IncluirSoloTablasBDGeneral")), QStringLiteral("USUARIO\r\n"));
    // The option is compared as one whole string: with another word after the comma it filters
    // nothing. GetScriptCfgTabla, in contrast, accepts comma-separated lists.
    EXPECT_EQ(e.GetTablasFromArchivoCfg(QStringLiteral("ExcluirTablasBDGeneral,Otra")),
              QStringLiteral("ALFA\r\nUSUARIO\r\n"));
}

TEST_F(EstructurasArchivosTest, FieldReadersAndAcronyms)
{
    Escribir(QStringLiteral("DATABASE.TXT"), kBaseArchivos);
    // Without an option the whole line is returned, with no line break; TipoCampo cuts out the
    // type alone.
    EXPECT_EQ(e.GetScriptCampo(QStringLiteral("ALFA"), QStringLiteral("Precio")),
              QStringLiteral("ALFA/C/3/Precio/ftFloat/0/"));
    EXPECT_EQ(e.GetScriptCampo(QStringLiteral("ALFA"), QStringLiteral("Precio"), QStringLiteral("TipoCampo")),
              QStringLiteral("ftFloat"));
    EXPECT_EQ(e.GetScriptCampo(QStringLiteral("ALFA"), QStringLiteral("Nada")), QString());
    EXPECT_EQ(e.GetScriptCfgTabla(QStringLiteral("ALFA"), kBaseArchivos, QStringLiteral("SQL")),
              QStringLiteral("ALFA/SQL/1/UPDATE ALFA SET Precio = 0\r\n"));
    EXPECT_EQ(e.GetCamposTablaFromArchivoCfg(QStringLiteral("NOESTA")), QString());

    // Every word but the last shrinks to its initial: C and A before Proveedor give CAProveedor. A
    // single word is the last one, so it stays whole.
    EXPECT_EQ(TEstructurasTablas::GetAcronimoParametroCfg(QStringLiteral("Codigo Articulo Proveedor")),
              QStringLiteral("CAProveedor"));
    EXPECT_EQ(TEstructurasTablas::GetAcronimoParametroCfg(QStringLiteral("Fecha")), QStringLiteral("Fecha"));
}

TEST_F(EstructurasArchivosTest, UserFieldsComeFromCampousrInRowOrder)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Declared before the connection, so that it is destroyed after it.
    fwtest::TestServer srv;
    auto general = srv.OpenDatabase(QStringLiteral("GENERAL"));
    e.SetConexionGeneral(general.get());
    // No CAMPOUSR yet: no user fields and no complaint.
    EXPECT_EQ(e.GetCamposUsuario(QStringLiteral("ALFA")), QString());

    // The definition of CAMPOUSR comes from the schema folder, so the path leaves the private one.
    // The later calls are handed kBaseArchivos as text and need no file there.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("CAMPOUSR"))) << Mensajes().toStdString();
    // Each row is name, order, type and length. The orders 3, 1, 2, 7 are deliberately unsorted.
    const char* filas[][4] = {{"Alfa", "3", "Alfanumerico", "12"},
                              {"Beta", "1", "Numerico", "0"},
                              {"Gamma", "2", "Booleano", "0"},
                              {"Delta", "7", "Fecha", "0"}};
    for (const auto& f : filas)
        ASSERT_TRUE(general
                        ->Exec(QStringLiteral("INSERT INTO CAMPOUSR (NombreTabla, NombreCampo, OrdenCampo, TipoCampo, "
                                              "LongitudCampo) VALUES (?, ?, ?, ?, ?)"),
                               {QStringLiteral("ALFA"), QString::fromUtf8(f[0]), QString::fromUtf8(f[1]).toInt(),
                                QString::fromUtf8(f[2]), QString::fromUtf8(f[3]).toInt()})
                        .Ok());
    // The order number is 1000 plus OrdenCampo, so 3 becomes 1003. Lines are not sorted by it,
    // since 1003 precedes 1001. Numerico maps to ftFloat and Fecha to ftDateTime, while the
    // Booleano row, Gamma, yields no line at all.
    const QString esperado = QStringLiteral("ALFA/C/1003/Alfa/ftString/12/\r\nALFA/C/1001/Beta/ftFloat/0/\r\n"
                                            "ALFA/C/1007/Delta/ftDateTime/0/\r\n");
    EXPECT_EQ(e.GetCamposUsuario(QStringLiteral("ALFA")), esperado);
    // In the definition they stand between the fields and the indexes.
    EXPECT_EQ(
        e.GetScriptCfgTabla(QStringLiteral("ALFA"), kBaseArchivos, QStringLiteral("Campos,CamposUsuario,Indices")),
        e.GetScriptCfgTabla(QStringLiteral("ALFA"), kBaseArchivos, QStringLiteral("Campos")) + esperado
            + e.GetScriptCfgTabla(QStringLiteral("ALFA"), kBaseArchivos, QStringLiteral("Indices")));
    EXPECT_EQ(e.GetCamposUsuario(QStringLiteral("OTRA")), QString());
}

} // namespace
