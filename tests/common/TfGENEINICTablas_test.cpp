// Keyed tables on the connections of the common-services object: a form's
// tables are opened in child order on the general or the company
// connection and created from the structure files when missing; a table in
// another database goes through "DatabaseAlt"; a missing table that cannot
// be made is recorded as an incident; a temporary table is named after its
// form and instance in the general database and made afresh each time.
#include "tests/common/EmpresaFixture.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"

#include <QStringList>
#include <QWidget>

namespace {

class GENEINICTablasTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ModuloDatosActivo = true;
    }
    // A keyed table of the form, noting the order in which tables open.
    TZRBTable* Tabla(QObject* form, const QString& nombre, const QString& tabla, const QString& database = {})
    {
        auto* t = new TZRBTable(form);
        t->setObjectName(nombre);
        t->SetTableName(tabla);
        if (!database.isEmpty())
            t->SetDatabaseName(database);
        t->AfterOpen = [this, nombre](fw::dataset::TDataSet&) { abiertas << nombre; };
        return t;
    }
    QString Consulta(const QString& sql, const QString& database)
    {
        return modulo->EjecutarSentenciaSQL(sql, database);
    }

    QStringList abiertas;
};

TEST_F(GENEINICTablasTest, AFormsMissingTablesAreCreatedAndOpenedOnTheirConnectionsInChildOrder)
{
    ASSERT_FALSE(Existe("EMPRESA2", "SERIE"));
    ASSERT_FALSE(Existe("GENERAL", "USUARIO"));
    QWidget form;
    form.setObjectName("fPRUEBTAB");
    TZRBTable* serie = Tabla(&form, "Table1", "SERIE");
    // The database name of a general table does not keep it from the
    // general connection.
    TZRBTable* usuario = Tabla(&form, "Table2", "dbo.USUARIO", "ZRBPDX");
    TZRBTable* empresa = Tabla(&form, "Table3", "EMPRESA");
    TZRBTable* sinNombre = Tabla(&form, "Table4", "");

    inic->AbrirTablasForm(&form);

    EXPECT_EQ(abiertas, QStringList({"Table1", "Table2", "Table3"}));
    EXPECT_TRUE(serie->Active());
    EXPECT_TRUE(usuario->Active());
    EXPECT_FALSE(sinNombre->Active());
    EXPECT_EQ(serie->Connection(), inic->Database());
    EXPECT_EQ(usuario->Connection(), inic->DatabaseGeneral());
    EXPECT_EQ(empresa->Connection(), inic->DatabaseGeneral());
    EXPECT_TRUE(Existe("EMPRESA2", "SERIE"));
    EXPECT_FALSE(Existe("GENERAL", "SERIE"));
    EXPECT_TRUE(Existe("GENERAL", "USUARIO"));
    EXPECT_FALSE(Existe("EMPRESA2", "USUARIO"));
    // The company table starts with the first company and its database.
    ASSERT_TRUE(empresa->Active());
    EXPECT_EQ(empresa->FieldByName("Codigo")->AsInteger(), 1);
    EXPECT_TRUE(ExisteBase("EMPRESA1"));

    // The tables are usable as opened: a row written through one is there.
    serie->Append();
    serie->FieldByName("Codigo")->SetAsInteger(7);
    serie->FieldByName("Descripcion")->SetAsString("Séptima");
    serie->Post();
    EXPECT_EQ(Consulta("SELECT Codigo, Descripcion FROM SERIE ORDER BY Codigo", ""), QStringLiteral("7|Séptima"));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(GENEINICTablasTest, AperturaTablaOKOpensAnExistingTableAndAnOpenOneAtOnce)
{
    ASSERT_EQ(Consulta("INSERT INTO SERIE (Codigo, Descripcion) VALUES (3, 'Tercera')", ""), QString());
    TZRBTable tabla;
    tabla.setObjectName("TablaSerie");
    tabla.SetTableName("SERIE");

    ASSERT_TRUE(inic->AperturaTablaOK(&tabla));
    EXPECT_EQ(tabla.Connection(), inic->Database());
    EXPECT_EQ(tabla.FieldByName("Descripcion")->AsString(), QStringLiteral("Tercera"));
    // Open already: true without touching the table.
    tabla.SetTableName("SERIE");
    EXPECT_TRUE(inic->AperturaTablaOK(&tabla));
    EXPECT_TRUE(tabla.Active());
    EXPECT_FALSE(inic->AperturaTablaOK(nullptr));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(GENEINICTablasTest, ATableOfAnotherDatabaseGoesThroughDatabaseAlt)
{
    inic->ActivarBaseDatosEmpresa(3); // makes the database of company 3
    inic->ActivarBaseDatosEmpresa(2);
    ASSERT_FALSE(Existe("EMPRESA3", "SERIE"));
    TZRBTable tabla;
    tabla.SetTableName("SERIE");
    tabla.SetDatabaseName("?EMPRESA3");

    ASSERT_TRUE(inic->AperturaTablaOK(&tabla));
    EXPECT_EQ(tabla.Connection(), inic->DatabaseAlt());
    EXPECT_EQ(inic->DatabaseAlt()->DatabaseName().toUpper(), QStringLiteral("EMPRESA3"));
    EXPECT_TRUE(Existe("EMPRESA3", "SERIE"));
    EXPECT_FALSE(Existe("EMPRESA2", "SERIE"));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(GENEINICTablasTest, AMissingTableThatCannotBeMadeIsRecordedSilently)
{
    TZRBTable tabla;
    tabla.setObjectName("TablaRara");
    tabla.SetTableName("NOESTRUCT");

    EXPECT_FALSE(inic->AperturaTablaOK(&tabla));
    EXPECT_FALSE(tabla.Active());
    EXPECT_FALSE(Existe("EMPRESA2", "NOESTRUCT"));
    EXPECT_EQ(Mensajes(), QString());
    const QString incidencia =
        Consulta("SELECT Descripcion, Condiciones FROM INCAPLIC ORDER BY NumeroIncidencia", "DatabaseGeneral");
    // (the rows text shows the line break of a memo as a blank)
    EXPECT_TRUE(incidencia.contains("NOESTRUCT Tabla: NOESTRUCT(TablaRara) DataBase: EMPRESA2"))
        << incidencia.toStdString();
    EXPECT_TRUE(incidencia.contains("Al crear la tabla entrando en fGENEINIC (AperturaTablaOK)"))
        << incidencia.toStdString();
}

TEST_F(GENEINICTablasTest, AnyOtherFailureToOpenIsRecordedAndShown)
{
    TZRBTable tabla;
    tabla.setObjectName("TablaOtra");
    tabla.SetTableName("SERIE");
    tabla.SetDatabaseName("?NOHAYBASE");

    EXPECT_FALSE(inic->AperturaTablaOK(&tabla));
    EXPECT_FALSE(tabla.Active());
    EXPECT_FALSE(ExisteBase("NOHAYBASE"));
    EXPECT_TRUE(Mensajes().contains(" Tabla: SERIE")) << Mensajes().toStdString();
    const QString incidencia =
        Consulta("SELECT Condiciones FROM INCAPLIC ORDER BY NumeroIncidencia", "DatabaseGeneral");
    EXPECT_EQ(incidencia, QStringLiteral("Al entrar en fGENEINIC (AperturaTablaOK)"));
}

TEST_F(GENEINICTablasTest, ATemporaryTableIsNamedAfterItsFormAndInstanceAndMadeAfreshEachTime)
{
    QWidget form;
    form.setObjectName("fPRUEBA");
    TZRBTable* tabla = Tabla(&form, "TablaTemporal", "");
    const QString definicion = "Tabla Temporal 2\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Texto/ftString/20/\r\n"
                               "/I/1/<Primary>/Numero\r\n/I/2/Texto/Texto\r\n";

    ASSERT_TRUE(inic->CreacionTablaOK(tabla, definicion));
    const QString corto = modulo->NombreTablaTemporal(&form, 2);
    EXPECT_TRUE(corto.startsWith("TEMP")) << corto.toStdString();
    EXPECT_TRUE(corto.endsWith("_fPRUEBA")) << corto.toStdString();
    EXPECT_NE(corto, modulo->NombreTablaTemporal(&form, 0));
    EXPECT_EQ(tabla->TableName(), AliasBaseDatosGeneral() + "." + corto);
    EXPECT_EQ(tabla->Connection(), inic->DatabaseGeneral());
    ASSERT_TRUE(tabla->Active());
    EXPECT_TRUE(Existe("GENERAL", corto));
    EXPECT_FALSE(Existe("EMPRESA2", corto));

    for (const auto& [numero, texto] : {std::pair{2, "b"}, std::pair{1, "a"}}) {
        tabla->Append();
        tabla->FieldByName("Numero")->SetAsInteger(numero);
        tabla->FieldByName("Texto")->SetAsString(texto);
        tabla->Post();
    }
    tabla->First();
    EXPECT_EQ(tabla->FieldByName("Numero")->AsInteger(), 1);
    EXPECT_EQ(tabla->RecordCount(), 2);
    // Reached by its name from the company connection as well.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM " + tabla->TableName(), ""), QStringLiteral("2"));

    // Made again, with another structure: empty and with the new column.
    const QString otra = "Tabla Temporal 2\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Importe/ftFloat/0/\r\n"
                         "/I/1/<Primary>/Numero\r\n";
    ASSERT_TRUE(inic->CreacionTablaOK(tabla, otra));
    ASSERT_TRUE(tabla->Active());
    EXPECT_EQ(tabla->TableName(), AliasBaseDatosGeneral() + "." + corto);
    EXPECT_EQ(tabla->RecordCount(), 0);
    EXPECT_NE(tabla->FindField("Importe"), nullptr);
    EXPECT_EQ(tabla->FindField("Texto"), nullptr);
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(GENEINICTablasTest, CreacionTablaOKOnATableThatExistsCreatesNothing)
{
    ASSERT_EQ(Consulta("INSERT INTO SERIE (Codigo, Descripcion) VALUES (1, 'Primera')", ""), QString());
    QWidget form;
    TZRBTable* tabla = Tabla(&form, "Table1", "dbo.SERIE");
    EXPECT_FALSE(inic->CreacionTablaOK(tabla));
    EXPECT_EQ(Consulta("SELECT Descripcion FROM SERIE", ""), QStringLiteral("Primera"));
    EXPECT_FALSE(inic->CreacionTablaOK(nullptr));
}

} // namespace
