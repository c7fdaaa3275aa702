// The aliases of the logical databases and the tests on table names.
#include "helpers/BasesDatos.h"

#include <gtest/gtest.h>

namespace {

// Checks the aliases of the two logical databases, the names built from them and the sorting of
// table names into general or temporary ones. The aliases are state shared by the whole process:
// the setters change them, and EsTablaBaseDatosGeneral and NombreBaseDatos read them. The fixture
// therefore restores the defaults before and after each test, or an alias such as GEN2 would leak
// into the next one.
class BasesDatosTest : public ::testing::Test {
protected:
    void SetUp() override { RestablecerAliasBasesDatos(); }
    void TearDown() override { RestablecerAliasBasesDatos(); }
};

TEST_F(BasesDatosTest, AliasesStartAsTheProgramsAndRefuseWhatIsNotAName)
{
    EXPECT_EQ(AliasBaseDatosGeneral(), QStringLiteral("GENERAL"));
    EXPECT_EQ(AliasBaseDatosModelo(), QStringLiteral("EMPRESA"));
    // Blanks around the name are trimmed before it is stored, so " GEN2 " reads back as GEN2.
    EXPECT_TRUE(SetAliasBaseDatosGeneral(QStringLiteral(" GEN2 ")));
    EXPECT_TRUE(SetAliasBaseDatosModelo(QStringLiteral("EMP")));
    EXPECT_EQ(AliasBaseDatosGeneral(), QStringLiteral("GEN2"));
    EXPECT_EQ(AliasBaseDatosModelo(), QStringLiteral("EMP"));
    // A refused name returns false and leaves the earlier alias in place, as the two checks after
    // the loop confirm.
    for (const char* malo : {"", "GEN; DROP TABLE X", "1GEN", "GEN.X", "GEN'"}) {
        EXPECT_FALSE(SetAliasBaseDatosGeneral(QString::fromUtf8(malo))) << malo;
        EXPECT_FALSE(SetAliasBaseDatosModelo(QString::fromUtf8(malo))) << malo;
    }
    EXPECT_EQ(AliasBaseDatosGeneral(), QStringLiteral("GEN2"));
    EXPECT_EQ(AliasBaseDatosModelo(), QStringLiteral("EMP"));
    RestablecerAliasBasesDatos();
    EXPECT_EQ(AliasBaseDatosGeneral(), QStringLiteral("GENERAL"));
}

TEST_F(BasesDatosTest, EsTablaBaseDatosGeneral)
{
    struct Caso {
        QString Tabla;
        bool Esperado;
    };
    // The alias before the dot is enough by itself, in any case. Otherwise the table name must
    // match whole: USUARIO counts under any prefix, USUARIOS does not.
    const Caso casos[] = {
        {"GENERAL.CUALQUIERA", true},
        {"general.Cualquiera", true},
        {"USUARIO", true},
        {"usuario", true},
        {"dbo.USUARIO", true},
        {"EMPRESA5.MSESSION", true},
        {"VPART", true},
        {"EMPRESA", true},
        {"GENERALES", false},
        {"GENERAL", false},
        {"ARTICULO", false},
        {"dbo.ARTICULO", false},
        {"USUARIOS", false},
        {"", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EsTablaBaseDatosGeneral(c.Tabla), c.Esperado) << c.Tabla.toStdString();

    ASSERT_TRUE(SetAliasBaseDatosGeneral(QStringLiteral("GEN2")));
    EXPECT_TRUE(EsTablaBaseDatosGeneral(QStringLiteral("GEN2.ARTICULO")));
    // With the alias now GEN2, GENERAL is a prefix like any other, so only the table name after it
    // can decide.
    EXPECT_FALSE(EsTablaBaseDatosGeneral(QStringLiteral("GENERAL.ARTICULO")));
    EXPECT_TRUE(EsTablaBaseDatosGeneral(QStringLiteral("GENERAL.USUARIO")));
}

TEST_F(BasesDatosTest, EsTablaTemporal)
{
    struct Caso {
        QString Tabla;
        bool Esperado;
    };
    const Caso casos[] = {
        {"TEMP_000123", true},     {"TEMPORAL", false},
        {"dbo.temp_000001", true}, {"TEMPORALES", true},
        {"TMP_0000123", false},    {"EMPRESA1.TEMP_00001.X", true},
        {"TEMP_0001.X", false},    {"", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EsTablaTemporal(c.Tabla), c.Esperado) << c.Tabla.toStdString();
}

TEST_F(BasesDatosTest, NombreBaseDatos)
{
    QString r = QStringLiteral("basura");
    // Number 0 gives the bare model alias; other numbers are appended without padding.
    NombreBaseDatos(0, r);
    EXPECT_EQ(r, QStringLiteral("EMPRESA"));
    NombreBaseDatos(3, r);
    EXPECT_EQ(r, QStringLiteral("EMPRESA3"));
    ASSERT_TRUE(SetAliasBaseDatosModelo(QStringLiteral("EMP")));
    NombreBaseDatos(12, r);
    EXPECT_EQ(r, QStringLiteral("EMP12"));
    NombreBaseDatos(0, r);
    EXPECT_EQ(r, QStringLiteral("EMP"));
}

} // namespace
