// The common-services object's connections: first start on a fresh server,
// binding of queries by name, company activation and the connection on
// which a missing table is created.
#include "tests/common/GENEINICFixture.h"

#include "data/TZRBQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using fw::db::TDbException;

// Walks the direct children in the order they were added, which is the order the caller compares,
// and skips those that are not connections.
QStringList NombresHijos(const QObject& Objeto)
{
    QStringList r;
    for (const QObject* hijo : Objeto.children())
        if (qobject_cast<const TZRBDatabase*>(hijo))
            r << hijo->objectName();
    return r;
}

// Runs two starts against the same server: the first has to make both databases, the second has to
// find them and the table created in between.
TEST_F(GENEINICTest, FirstConnectionCreatesTheGeneralAndModelDatabasesAndLaterOnesKeepThem)
{
    EXPECT_EQ(inic->objectName(), QStringLiteral("fGENEINIC"));
    EXPECT_EQ(inic->parent(), QCoreApplication::instance());
    EXPECT_EQ(ContextoDatos(), &inic->Contexto());
    EXPECT_EQ(NombresHijos(*inic), (QStringList{"Database", "DatabaseGeneral", "DatabaseAlt"}));
    // Without these two checks a server that already held the databases would make the creation
    // below look successful.
    ASSERT_FALSE(ExisteBase("GENERAL"));
    ASSERT_FALSE(ExisteBase("EMPRESA"));

    // A recognisable password, searched for further down in the connection string and the
    // parameters of both open connections.
    configuracion.Servidor.Password = QStringLiteral("NoSeMuestraNunca");
    inic->ConectarBasesDatos(configuracion);

    EXPECT_TRUE(ExisteBase("GENERAL"));
    EXPECT_TRUE(ExisteBase("EMPRESA"));
    EXPECT_TRUE(inic->DatabaseGeneral()->Connected());
    EXPECT_EQ(inic->DatabaseGeneral()->DatabaseName(), QStringLiteral("GENERAL"));
    EXPECT_TRUE(inic->Database()->Connected());
    EXPECT_EQ(inic->Database()->DatabaseName(), QStringLiteral("EMPRESA"));
    EXPECT_FALSE(inic->DatabaseAlt()->Connected());
    // Code 0 stands for the model database, so a start with no company chosen works on EMPRESA.
    EXPECT_EQ(inic->CodigoEmpresaActual(), 0);
    EXPECT_TRUE(inic->Database()->ParamValue("APPLICATION NAME").startsWith("TalvenERP_"));
    for (TZRBDatabase* c : {inic->Database(), inic->DatabaseGeneral()}) {
        EXPECT_FALSE(c->GetConnectionString().contains("NoSeMuestraNunca"));
        EXPECT_FALSE(c->Params().join(u'\n').contains("NoSeMuestraNunca"));
    }
    // The tables come with their first use, not all at once.
    EXPECT_FALSE(Existe("GENERAL", "USUARIO"));
    ASSERT_TRUE(inic->CreacionTablaOK("USUARIO", "", "", 0));

    // The old object is destroyed before the new one is built. A plain assignment would construct
    // the second while the first still existed, and the null context could not be observed.
    inic.reset();
    EXPECT_EQ(ContextoDatos(), nullptr);
    inic = std::make_unique<TfGENEINIC>();
    inic->ConectarBasesDatos(configuracion);
    EXPECT_TRUE(Existe("GENERAL", "USUARIO"));
    // False here means that nothing had to be created: the table made by the first object is still
    // in GENERAL.
    EXPECT_FALSE(inic->CreacionTablaOK("USUARIO", "", "", 0));
}

// Only a database that the engine reports missing is created: one that is
// there but cannot be reached is left as it is and the error goes up.
TEST_F(GENEINICTest, AnUnreachableDatabaseIsNeverCreatedAfresh)
{
    // Two ways of being unreachable: on PostgreSQL the port is changed, while on the file engine
    // GENERAL.db exists but holds text that is no database.
    QByteArray basura("esto no es una base de datos, y debe seguir igual");
    QString archivo;
    if (fwtest::UsingPostgres()) {
        configuracion.Servidor.Port = 1;
    } else {
        archivo = QDir(configuracion.Servidor.DataFolder).filePath("GENERAL.db");
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file object goes out of scope right after this, which closes it and puts the bytes
        // on disk before the connection is tried.
        f.write(basura);
    }
    EXPECT_THROW(inic->ConectarBasesDatos(configuracion), TDbException);
    EXPECT_FALSE(inic->DatabaseGeneral()->Connected());
    // No creation was even tried.
    EXPECT_EQ(Mensajes(), QString());
    // The path is filled in only for the file engine, so an empty one marks the PostgreSQL run,
    // where the server can be asked directly.
    if (archivo.isEmpty()) {
        EXPECT_FALSE(ExisteBase("GENERAL"));
    } else {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), basura);
    }

    // An alias that is no plain name never reaches the server.
    configuracion.Servidor = srv->Config();
    configuracion.AliasBaseDatosGeneral = QStringLiteral("GENERAL2");
    // The general alias is acceptable and only the model one is not, yet both keep their former
    // values below: one bad alias leaves neither changed.
    configuracion.AliasBaseDatosModelo = QStringLiteral("EMPRESA; DROP");
    EXPECT_THROW(inic->ConectarBasesDatos(configuracion), TDbException);
    EXPECT_EQ(AliasBaseDatosGeneral(), QStringLiteral("GENERAL"));
    EXPECT_EQ(AliasBaseDatosModelo(), QStringLiteral("EMPRESA"));
}

TEST_F(GENEINICTest, QueriesFindTheComponentsByName)
{
    inic->ConectarBasesDatos(configuracion);
    srv->OpenDatabase("EMPRESA3");
    inic->ActivarBaseDatosAltEmpresa(3);
    // Created now because the qualified query at the end of the test reads it.
    ASSERT_TRUE(inic->CreacionTablaOK("USUARIO", "", "", 0));

    // A bare object under the application, not under the services object, so the queries have to
    // reach the connections by name and not through their owner.
    auto formulario = std::make_unique<QObject>(QCoreApplication::instance());
    // An empty name and ZRBPDX both mean the current company's connection. The other names match
    // the database a connection has open, which is why EMPRESA3 needs the alternate connection
    // activated first.
    const struct {
        const char* nombre;
        TZRBDatabase* esperada;
    } casos[] = {
        {"ZRBPDX", inic->Database()},      {"", inic->Database()},
        {"EMPRESA", inic->Database()},     {"GENERAL", inic->DatabaseGeneral()},
        {"EMPRESA3", inic->DatabaseAlt()},
    };
    for (const auto& caso : casos) {
        TZRBQuery q(formulario.get());
        q.SetDatabaseName(QString::fromLatin1(caso.nombre));
        EXPECT_EQ(q.Connection(), caso.esperada) << caso.nombre;
    }

    // The company connection reaches the general tables by their
    // qualified name.
    TZRBQuery q(formulario.get());
    q.SetDatabaseName("ZRBPDX");
    q.SetSQLText("SELECT COUNT(*) AS N FROM GENERAL.USUARIO");
    q.Open();
    // The table has just been created, so a count of 0 means that the query reached it through the
    // company connection.
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 0);
}

// Activation is checked as all or nothing: code, connection and database name change together on
// success and stay together on failure.
TEST_F(GENEINICTest, CompanyActivationCreatesTheDatabaseAndAFailureKeepsThePreviousCompany)
{
    inic->ConectarBasesDatos(configuracion);
    EXPECT_EQ(inic->DatabaseNameEmpresa(0), QStringLiteral("EMPRESA"));
    EXPECT_EQ(inic->DatabaseNameEmpresa(12), QStringLiteral("EMPRESA12"));

    inic->ActivarBaseDatosEmpresa(7);
    EXPECT_TRUE(ExisteBase("EMPRESA7"));
    EXPECT_EQ(inic->CodigoEmpresaActual(), 7);
    EXPECT_TRUE(inic->Database()->Connected());
    EXPECT_EQ(inic->Database()->DatabaseName(), QStringLiteral("EMPRESA7"));
    // The owner prefix is ignored and the table name decides: shared tables live in GENERAL, while
    // ARTICULO follows the active company.
    EXPECT_EQ(inic->DatabaseNameTabla("dbo.USUARIO"), QStringLiteral("GENERAL"));
    EXPECT_EQ(inic->DatabaseNameTabla("TXIDIOMA"), QStringLiteral("GENERAL"));
    EXPECT_EQ(inic->DatabaseNameTabla("ARTICULO"), QStringLiteral("EMPRESA7"));

    // A company whose database cannot be reached: the previous one stays.
    EXPECT_THROW(inic->ActivarBaseDatosEmpresa(-3), TDbException);
    // The damaged file can only be prepared on the file engine. It is closed by hand because the
    // activation runs while the object is still in scope.
    if (!fwtest::UsingPostgres()) {
        QFile f(QDir(configuracion.Servidor.DataFolder).filePath("EMPRESA5.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una base de datos");
        f.close();
        EXPECT_THROW(inic->ActivarBaseDatosEmpresa(5), TDbException);
    }
    EXPECT_EQ(inic->CodigoEmpresaActual(), 7);
    EXPECT_TRUE(inic->Database()->Connected());
    EXPECT_EQ(inic->Database()->DatabaseName(), QStringLiteral("EMPRESA7"));

    // The other company's connection is opened once per database.
    inic->ActivarBaseDatosAltEmpresa(7);
    fw::db::TDbConnection* alt = inic->DatabaseAlt()->Conexion();
    ASSERT_NE(alt, nullptr);
    // Compares the underlying connection pointer, since a reopened connection to the same database
    // would look equal by name.
    inic->ActivarBaseDatosAltEmpresa(7);
    EXPECT_EQ(inic->DatabaseAlt()->Conexion(), alt);
    // With an explicit database name the code is not used to build one, so -1 is accepted here
    // although it fails for the main connection.
    inic->ActivarBaseDatosAltEmpresa(-1, "EMPRESA");
    EXPECT_EQ(inic->DatabaseAlt()->DatabaseName(), QStringLiteral("EMPRESA"));
    EXPECT_TRUE(inic->DatabaseAlt()->Connected());

    inic->ActivarBaseDatosEmpresa(0);
    EXPECT_EQ(inic->CodigoEmpresaActual(), 0);
    EXPECT_EQ(inic->Database()->DatabaseName(), QStringLiteral("EMPRESA"));
}

TEST_F(GENEINICTest, AMissingTableIsCreatedOnTheConnectionItBelongsTo)
{
    inic->ConectarBasesDatos(configuracion);
    srv->OpenDatabase("EMPRESA3");
    // The second column may be empty, a component's name, a database name or "?" and a database.
    // IDIOMA asks for the company connection and still lands in GENERAL. The dondeNo checks need
    // tables not made there by earlier rows, so mind the order when adding one.
    const struct {
        const char* tabla;
        const char* nombreDatabase;
        const char* donde;
        const char* dondeNo;
    } casos[] = {
        {"USUARIO", "", "GENERAL", "EMPRESA"},          {"IDIOMA", "Database", "GENERAL", "EMPRESA"},
        {"GENERAL.TXIDIOMA", "", "GENERAL", "EMPRESA"}, {"TEXTO", "", "EMPRESA", "GENERAL"},
        {"SERIE", "ZRBPDX", "EMPRESA", "GENERAL"},      {"FILTRO", "DatabaseGeneral", "GENERAL", "EMPRESA"},
        {"TEXTO", "?EMPRESA3", "EMPRESA3", "GENERAL"},  {"EMPRESA3.FILTRO", "", "EMPRESA3", "EMPRESA"},
    };
    for (const auto& caso : casos) {
        // Takes the part after the last dot, so "GENERAL.TXIDIOMA" is looked up as "TXIDIOMA" and
        // a name without a dot stays whole.
        const QString tabla = QString::fromLatin1(caso.tabla).section(u'.', -1);
        EXPECT_TRUE(inic->CreacionTablaOK(caso.tabla, caso.nombreDatabase, "", 0))
            << caso.tabla << Mensajes().toStdString();
        EXPECT_TRUE(Existe(caso.donde, tabla)) << caso.tabla;
        EXPECT_FALSE(Existe(caso.dondeNo, tabla)) << caso.tabla;
    }

    // Temporary definitions go to the general database, made afresh.
    const QString temporal = QStringLiteral("Tabla Temporal\r\n/C/1/Numero/ftInteger/0/*\r\n/I/1/<Primary>/Numero\r\n");
    EXPECT_TRUE(inic->CreacionTablaOK("TEMPX_PRUEBA", "", temporal, 0));
    // The second call succeeds as well, unlike an ordinary table that already exists, because a
    // definition passed in makes the table anew.
    EXPECT_TRUE(inic->CreacionTablaOK("TEMPX_PRUEBA", "", temporal, 0));
    EXPECT_TRUE(Existe("GENERAL", "TEMPX_PRUEBA"));

    // A database that does not exist is reported, never made.
    EXPECT_FALSE(inic->CreacionTablaOK("TEXTO", "?NOEXISTE9", "", 0));
    EXPECT_FALSE(ExisteBase("NOEXISTE9"));
    EXPECT_TRUE(Mensajes().contains("¡No es posible crear la tabla SQL (Paso 1)!"));
}

TEST_F(GENEINICTest, AMissingTableIsToldByTheErrorClass)
{
    inic->ConectarBasesDatos(configuracion);
    // TEXTO must exist first, so that the failure of the repeated insert can only come from its
    // data.
    ASSERT_TRUE(inic->CreacionTablaOK("TEXTO", "", "", 0));
    fw::db::TDbConnection& c = *inic->Database()->Conexion();

    fw::db::TDbError error;
    // A failed Select returns null and fills the error; the table name is passed on so that the
    // classification can tell whether that table is the missing one.
    EXPECT_EQ(c.Select("SELECT * FROM NOEXISTE", {}, &error), nullptr);
    EXPECT_TRUE(inic->EsErrorTablaInexistente(c.ClassifyForTables(error, {"NOEXISTE"})));

    ASSERT_TRUE(c.Exec("INSERT INTO TEXTO (Codigo) VALUES (?)", {"A"}).Ok());
    // The same Codigo again breaks the key. This is an error too, but it must not be taken for a
    // missing table, which would set off a creation.
    const fw::db::TDbResult repetido = c.Exec("INSERT INTO TEXTO (Codigo) VALUES (?)", {"A"});
    EXPECT_FALSE(repetido.Ok());
    EXPECT_FALSE(inic->EsErrorTablaInexistente(repetido.Error));
}

} // namespace
