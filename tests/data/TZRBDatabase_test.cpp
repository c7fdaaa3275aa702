// The connection component: the parameter list and the properties kept in
// step, and the connection string built from the list.
#include "data/TZRBDatabase.h"
#include "tests/fixtures/TestDb.h"

#include <gtest/gtest.h>

// Checks that two views of the same settings agree: the named properties and the NAME=value lines
// of Params. Every case but the last works on a local component that is never opened, so it
// compares lists and connection strings only. The last case needs an engine: it gives the class
// its server configuration, tries to open a database nobody created and checks the error that
// comes out.
TEST(TZRBDatabase, EmpiezaConLasSieteLineas)
{
    TZRBDatabase db;
    EXPECT_EQ(db.Params(), (QStringList{"ALIAS NAME=", "DATABASE NAME=", "DRIVER NAME=", "SERVER NAME=", "USER NAME=",
                                        "HOST NAME=", "PASSWORD="}));
    EXPECT_EQ(db.TransIsolation(), TZRBDatabase::tiReadCommitted);
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.Conexion(), nullptr);
}

TEST(TZRBDatabase, PropiedadesYListaVanALaPar)
{
    TZRBDatabase db;
    db.SetDatabaseName("EMPRESA01");
    db.SetUserName("sa");
    EXPECT_EQ(db.ParamValue("DATABASE NAME"), "EMPRESA01");
    EXPECT_EQ(db.ParamValue("USER NAME"), "sa");

    // The other direction: writing a line updates its property. AUTENTICACION WINDOWS is not among
    // the seven starting lines, so this also covers adding a line.
    db.SetParamValue("HOST NAME", "PUESTO7");
    db.SetParamValue("AUTENTICACION WINDOWS", "SI");
    EXPECT_EQ(db.HostName(), "PUESTO7");
    EXPECT_EQ(db.AutenticacionWindows(), "SI");

    // A whole list (as the stored form data arrives) carries every property
    // with it; lines the component does not know stay where they are.
    db.SetParams({"DATABASE NAME=GENERAL", "SERVER NAME=SRV01", "DRIVER NAME=SQLOLEDB", "ALIAS NAME=General",
                  "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8"});
    EXPECT_EQ(db.DatabaseName(), "GENERAL");
    EXPECT_EQ(db.ServerName(), "SRV01");
    EXPECT_EQ(db.DriverName(), "SQLOLEDB");
    EXPECT_EQ(db.AliasName(), "General");
    // The new list replaces the old one instead of merging with it: sa, PUESTO7 and SI were set
    // above and are gone because their lines are absent.
    EXPECT_EQ(db.UserName(), "");
    EXPECT_EQ(db.HostName(), "");
    EXPECT_EQ(db.AutenticacionWindows(), "");
    EXPECT_EQ(db.ParamValue("OPEN MODE"), "READ/WRITE");

    // Emptying a property removes its line.
    db.SetAliasName("");
    EXPECT_FALSE(db.Params().join('\n').contains("ALIAS NAME"));
}

TEST(TZRBDatabase, MismoValorDejaLaListaIntacta)
{
    TZRBDatabase db;
    // Line names are matched without regard to case, so the lower-case line still feeds
    // ServerName.
    db.SetParams({"server name=SRV01", "DATABASE NAME=EMPRESA01"});
    EXPECT_EQ(db.ServerName(), "SRV01");
    const QStringList antes = db.Params();
    db.SetServerName("SRV01");
    EXPECT_EQ(db.Params(), antes); // the lower-case line was not rewritten
    EXPECT_EQ(db.ServerName(), "SRV01");
    db.SetServerName("SRV02");
    EXPECT_EQ(db.ParamValue("SERVER NAME"), "SRV02");
    // The new value takes over the existing line. A second SERVER NAME line next to the lower-case
    // one would make the size 3.
    EXPECT_EQ(db.Params().size(), antes.size());
}

TEST(TZRBDatabase, VaciarPasswordQuitaLaLinea)
{
    TZRBDatabase db;
    db.SetParams(
        {"DATABASE NAME=EMPRESA01", "SERVER NAME=SRV01", "USER NAME=sa", "PASSWORD=secreta", "APPLICATION NAME=APP"});
    EXPECT_EQ(db.Password(), "secreta");
    db.SetParamValue("PASSWORD", "");
    EXPECT_EQ(db.Password(), "");
    EXPECT_FALSE(db.Params().join('\n').contains("PASSWORD"));
    // Without Windows authentication the Password segment is written even when its line is gone,
    // here as an empty value. With no DRIVER NAME line the provider is SQLOLEDB.
    EXPECT_EQ(db.GetConnectionString(),
              "Provider=SQLOLEDB;Persist Security Info=False;User ID=sa;Password=;Connect Timeout=0;"
              "Initial Catalog=EMPRESA01;Data Source=SRV01;Application Name=APP");
}

TEST(TZRBDatabase, CadenaDeConexionSegunAutenticacionYProveedor)
{
    TZRBDatabase db;
    db.SetParams({"DATABASE NAME=EMPRESA01", "SERVER NAME=SRV01", "APPLICATION NAME=APP", "DRIVER NAME=MSOLEDBSQL19",
                  "AUTENTICACION WINDOWS=SI", "USER NAME=sa", "PASSWORD=x"});
    // With SI the user and password stay out of the string although the list holds both.
    EXPECT_EQ(db.GetConnectionString(),
              "Provider=MSOLEDBSQL19;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=EMPRESA01;"
              "Data Source=SRV01;Application Name=APP;Use Encryption for Data=Optional;DataTypeCompatibility=80;"
              "MARS Connection=True");
    // Only the upper-case SI selects Windows authentication; in lower case the string goes back to
    // user and password.
    db.SetAutenticacionWindows("si");
    EXPECT_TRUE(db.GetConnectionString().contains(";User ID=sa;Password=x;Connect Timeout=0;"));
    // A name with a version suffix gets the same tail as MSOLEDBSQL19, while plain MSOLEDBSQL
    // below does not.
    db.SetDriverName("MSOLEDBSQL19.1");
    EXPECT_TRUE(db.GetConnectionString().endsWith("MARS Connection=True"));
    db.SetDriverName("MSOLEDBSQL");
    EXPECT_FALSE(db.GetConnectionString().contains("MARS"));
    db.SetDriverName("");
    EXPECT_TRUE(db.GetConnectionString().startsWith("Provider=SQLOLEDB;"));
}

TEST(TZRBDatabase, FalloAlConectarSinMostrarLaClave)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer servidor;
    TZRBDatabase::SetConfiguracionServidor(servidor.Config());
    TZRBDatabase db;
    // This name is never created on the server, so the open has to fail with MissingDatabase.
    db.SetDatabaseName(servidor.Unique("NOEXISTE"));
    db.SetPassword("ClaveMuySecreta");
    try {
        db.Open();
        FAIL() << "a missing database must not open";
    } catch (const fw::db::TDbException& e) {
        EXPECT_EQ(e.Error.Class, fw::db::TDbErrorClass::MissingDatabase);
        EXPECT_FALSE(e.Error.Text.contains("ClaveMuySecreta"));
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_THROW(db.StartTransaction(), fw::db::TDbException);
}
