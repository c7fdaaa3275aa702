// Queries and connections on the engine of the run: the common-services
// object with its company and general connections, statements that run on
// the connection their name leads to, and the rows that come back typed.
#include "data/AccesoDatos.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/TestDb.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using fw::db::TColumnKind;

// Runs queries against two databases of a test server, a company one holding table Y and a general
// one holding table X, each behind its own connection component. The fixture creates the tables,
// sets the server configuration, opens both connections and installs them in a context, in that
// order, since a query finds its connection through the database name it is given. Tests build
// queries with one helper, write rows through literals or parameters, and read them back through
// fields or as plain text.
class TZRBQueryMotor : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        // Messages live in a shared instance. A later test expects exactly one message, so any
        // left from an earlier test would break its count.
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});

        empresaLogica = servidor.Unique("EMPRESA01");
        generalLogica = servidor.Unique("GENERAL");
        {
            // These direct connections only create the tables and go out of scope before the
            // components open their own.
            auto g = servidor.OpenDatabase(generalLogica);
            // Column types come from the dialect, so the same CREATE TABLE text serves whichever
            // engine the run uses.
            const auto& d = g->Dialect();
            ASSERT_TRUE(g->Exec("CREATE TABLE X (Codigo " + d.ColumnType(TColumnKind::Integer) + " PRIMARY KEY, Nombre "
                                + d.ColumnType(TColumnKind::Text, 40) + ", Fecha " + d.ColumnType(TColumnKind::DateTime)
                                + ", HoraInicio " + d.ColumnType(TColumnKind::DateTime) + ", Importe "
                                + d.ColumnType(TColumnKind::Decimal, 12, 2) + ", Notas "
                                + d.ColumnType(TColumnKind::Memo) + ")")
                            .Ok());
            auto e = servidor.OpenDatabase(empresaLogica);
            ASSERT_TRUE(
                e->Exec("CREATE TABLE Y (Codigo " + e->Dialect().ColumnType(TColumnKind::Integer) + " PRIMARY KEY)")
                    .Ok());
        }
        fw::db::TDbServerConfig configuracion = servidor.Config();
        // The general database is listed here because the tests read its X through the company
        // connection, with the database name as prefix. The configuration has to be in place
        // before the two Open calls below.
        configuracion.AttachAlways = QStringList{generalLogica};
        TZRBDatabase::SetConfiguracionServidor(configuracion);

        servicios = std::make_unique<QObject>(qApp);
        servicios->setObjectName("fGENEINIC");
        contexto = std::make_unique<TContextoDatos>();
        database = NuevaConexion("Database", empresaLogica);
        general = NuevaConexion("DatabaseGeneral", generalLogica);
        database->Open();
        general->Open();
        // Company first, general second. The tests expect ZRBPDX and the company name to lead to
        // the first, and the general name to lead to the second.
        contexto->SetConexiones(servicios.get(), database, general, nullptr);
        InstalarContextoDatos(contexto.get());
        formulario = std::make_unique<QObject>(qApp);
    }
    // GoogleTest calls this even when SetUp stopped early, so each pointer may still be null,
    // which reset accepts. The form goes first because its queries are bound to connections that
    // belong to servicios; the context, which was handed those connections, goes before them too.
    void TearDown() override
    {
        formulario.reset();
        contexto.reset();
        servicios.reset();
        // The configuration is static and would outlive the fixture, so the default one is put
        // back.
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig{});
        fw::ui::TMessageService::Instance().Reset();
    }
    // Returns the connection still closed; SetUp opens it. The server and application lines set
    // here reappear in the connection string expected by the test of a query with its own
    // connection.
    TZRBDatabase* NuevaConexion(const QString& nombre, const QString& logica)
    {
        auto* db = new TZRBDatabase(servicios.get());
        db->setObjectName(nombre);
        db->SetParams(
            {"DATABASE NAME=" + logica, "SERVER NAME=local", "AUTENTICACION WINDOWS=SI", "APPLICATION NAME=FORNWIX"});
        return db;
    }
    // Prepares a query without running it, so a test can check its binding or set Params first.
    // The database name decides the connection: a known name or ZRBPDX binds to a shared one, and
    // a leading question mark asks for one of its own. The form is its parent, so tests need not
    // delete it.
    TZRBQuery* Consulta(const QString& nombre, const QString& databaseName, const QString& sql)
    {
        auto* q = new TZRBQuery(formulario.get());
        q->setObjectName(nombre);
        q->SetDatabaseName(databaseName);
        q->SQL = QStringList{sql};
        return q;
    }
    // Inserts a row into GENERAL's X with literals written the way the
    // record services write them.
    void InsertarEnGeneral(int codigo, const QString& nombre, const QString& fecha, const QString& hora,
                           const QString& importe, const QString& notas)
    {
        // Callers pass dates as day/month/year and amounts with a decimal comma, for example
        // 05/03/2024 and 1234,5; the conversion turns them into literals for the column type
        // named.
        TZRBQuery* q = Consulta("Insercion", generalLogica,
                                "INSERT INTO X (Codigo, Nombre, Fecha, HoraInicio, Importe, Notas) VALUES ("
                                    + ValorSQLSegunTipo(QString::number(codigo), "int", "Codigo") + ", "
                                    + ValorSQLSegunTipo(nombre, "varchar", "Nombre") + ", "
                                    + ValorSQLSegunTipo(fecha, "datetime", "Fecha") + ", "
                                    + ValorSQLSegunTipo(hora, "datetime", "HoraInicio") + ", "
                                    + ValorSQLSegunTipo(importe, "decimal", "Importe") + ", ?)");
        // Notas is the one value sent as a parameter, matching the single question mark at the end
        // of the statement.
        q->Params = {notas};
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(q->Connection(), general);
        q->ExecSQL();
        delete q;
    }

    // Declared first so that it is destroyed last, after everything that connects to it.
    fwtest::TestServer servidor;
    QString empresaLogica, generalLogica;
    std::unique_ptr<QObject> servicios;
    std::unique_ptr<TContextoDatos> contexto;
    std::unique_ptr<QObject> formulario;
    // Both connections are children of servicios, so these pointers dangle once TearDown has reset
    // it.
    TZRBDatabase* database = nullptr;
    TZRBDatabase* general = nullptr;
};

TEST_F(TZRBQueryMotor, IdaYVueltaEntreLasDosConexiones)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The values are picked to be awkward: a quote inside the name, a decimal comma, an accent and
    // a line break in the notes.
    InsertarEnGeneral(1, "O'Brien", "05/03/2024 14:30", "01/01/2000 08:15:30", "1234,5", "línea 1\r\nlínea 2");

    // X is in the general database but is read here through the company connection, which is why
    // the table carries a prefix.
    TZRBQuery* q = Consulta("Query1", "ZRBPDX",
                            "SELECT Codigo, Nombre, Fecha, HoraInicio, Importe, Notas FROM " + generalLogica
                                + ".X ORDER BY Codigo");
    ASSERT_EQ(q->Connection(), database);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("CODIGO")->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("Nombre")->AsString(), "O'Brien");
    EXPECT_EQ(q->FieldByName("Fecha")->DataType(), TColumnKind::DateTime);
    EXPECT_EQ(q->FieldByName("Fecha")->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(q->FieldByName("Fecha")->AsString(), "05/03/2024 14:30:00");
    // The row was written with 01/01/2000 as its day, yet the field gives 30/12/1899. Only the
    // time counts in this column, and the text form below leaves the day out.
    EXPECT_EQ(q->FieldByName("HoraInicio")->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(8, 15, 30)));
    EXPECT_EQ(q->FieldByName("HoraInicio")->AsString(), "08:15:30");
    const fw::dataset::TField* importe = q->FieldByName("Importe");
    EXPECT_EQ(importe->DataType(), TColumnKind::Decimal);
    EXPECT_EQ(importe->Value().typeId(), QMetaType::Double); // decimal columns arrive as floating point
    EXPECT_DOUBLE_EQ(static_cast<double>(importe->AsFloat()), 1234.5);
    EXPECT_EQ(q->FieldByName("Notas")->AsString(), "línea 1\r\nlínea 2");
    // Its rows are a reading: editing them would reach no table.
    EXPECT_THROW(q->Edit(), std::exception);
    EXPECT_EQ(q->State(), fw::dataset::TDataSetState::dsBrowse);

    // The same rows as the statement services' result text.
    EXPECT_EQ(ConsultaATexto(q->SQLText(), database, QString()),
              "1|O'Brien|05/03/2024 14:30:00|08:15:30|1234,5|línea 1 línea 2");
    InsertarEnGeneral(2, "Ana", "06/03/2024", "", "0", "");
    EXPECT_EQ(ConsultaATexto("SELECT Nombre FROM " + generalLogica + ".X ORDER BY Codigo", database, QString()),
              "O'Brien\r\nAna");
    // A query that finds no row gives an empty text.
    EXPECT_EQ(ConsultaATexto("SELECT Nombre FROM X WHERE Codigo = 0", general, QString()), "");
}

TEST_F(TZRBQueryMotor, CadaConsultaCorreEnLaConexionDeSuNombre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Y lives only in the company database: the general connection does not
    // see it without a prefix, the company connection does.
    TZRBQuery* enGeneral = Consulta("QueryG", generalLogica, "SELECT COUNT(*) FROM Y");
    try {
        enGeneral->Open();
        FAIL() << "Y is not in the general database";
    } catch (const fw::db::TDbException& e) {
        EXPECT_EQ(e.Error.Class, fw::db::TDbErrorClass::MissingTable);
    }
    EXPECT_FALSE(enGeneral->Active());

    // The company's own name leads to the same connection object as ZRBPDX.
    TZRBQuery* enEmpresa = Consulta("QueryE", empresaLogica, "SELECT COUNT(*) AS Cuenta FROM Y");
    EXPECT_EQ(enEmpresa->Connection(), database);
    enEmpresa->Open();
    EXPECT_EQ(enEmpresa->FieldByName("cuenta")->AsInteger(), 0);

    // A key violation reaches the caller as an engine error of its class.
    TZRBQuery* alta = Consulta("QueryA", "ZRBPDX", "INSERT INTO Y (Codigo) VALUES (?)");
    // The parameters stay set between runs: the first ExecSQL stores 7 and the second sends 7
    // again, which the primary key refuses.
    alta->Params = {7};
    alta->ExecSQL();
    try {
        alta->ExecSQL();
        FAIL() << "the second insert must fail";
    } catch (const fw::db::TDbException& e) {
        EXPECT_EQ(e.Error.Class, fw::db::TDbErrorClass::KeyViolation);
    }
}

TEST_F(TZRBQueryMotor, ConexionPropiaParaOtraBaseDatos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    InsertarEnGeneral(1, "Propia", "01/02/2024", "", "2,5", "");
    TZRBQuery* q = Consulta("QueryP", "?" + generalLogica, "SELECT Nombre, Importe FROM X");
    // The leading question mark keeps the query off the shared connections, although the general
    // one is open to the same database. It carries a connection string instead.
    EXPECT_EQ(q->Connection(), nullptr);
    EXPECT_EQ(q->ConnectionString(),
              "Provider=SQLOLEDB;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=" + generalLogica
                  + ";Data Source=local;Application Name=FORNWIX");
    q->Open();
    EXPECT_EQ(q->FieldByName("Nombre")->AsString(), "Propia");
    // With a null connection the text service works from the string alone. The cast keeps the null
    // a TZRBDatabase pointer for overload resolution.
    EXPECT_EQ(
        ConsultaATexto("SELECT Nombre, Importe FROM X", static_cast<TZRBDatabase*>(nullptr), q->ConnectionString()),
        "Propia|2,5");
}

TEST_F(TZRBQueryMotor, RefreshSoloLecturaYVinculoDeConsultaAbierta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Creates codes 10, 20 and 30, so after Open and Next the query stands on 20.
    for (int i = 1; i <= 3; ++i)
        InsertarEnGeneral(i * 10, QStringLiteral("N%1").arg(i), "01/01/2024", "", "1", "");
    TZRBQuery* q = Consulta("Query2", "ZRBPDX", "SELECT Codigo FROM " + generalLogica + ".X ORDER BY Codigo");
    q->Open();
    q->Next();
    fw::dataset::TField* codigo = q->FieldByName("Codigo");

    // Code 5 sorts first, giving 5, 10, 20, 30. Position 2 held 20 before the refresh and holds 10
    // after it.
    InsertarEnGeneral(5, "Primero", "01/01/2024", "", "1", "");
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->RecNo(), 2); // the same row by position
    // Refresh keeps the field objects, so a pointer taken before it still reads the current row.
    EXPECT_EQ(q->FieldByName("Codigo"), codigo);
    EXPECT_EQ(codigo->AsInteger(), 10);

    // A refresh that fails leaves the query as it was.
    q->SQL = QStringList{"SELECT Codigo FROM NoExiste"};
    EXPECT_NO_THROW(q->Refresh());
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 4);

    EXPECT_NO_THROW(q->SetReadOnly(true));
    EXPECT_TRUE(q->ReadOnly());
    EXPECT_TRUE(q->Active());

    // Naming another connection while open: the name is kept, the binding
    // is not, and the reason goes to the plain message box.
    q->SetDatabaseName(generalLogica);
    EXPECT_EQ(q->DatabaseName(), generalLogica);
    EXPECT_EQ(q->Connection(), database);
    // A reference to the live list, so the last check of this test also sees any message added
    // after this point.
    const auto& mostrados = fw::ui::TMessageService::Instance().Shown;
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados.first().Texto, "Error en la asignación de la propiedad DatabaseName en el TZRBQuery Query2\r\n"
                                       "Motivo: No se puede cambiar la conexión de una consulta abierta");
    // The same connection again is no change at all.
    q->SetDatabaseName("ZRBPDX");
    EXPECT_EQ(mostrados.size(), 1);
}

TEST_F(TZRBQueryMotor, TransaccionesDeLaConexion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBQuery* alta = Consulta("QueryT", "ZRBPDX", "INSERT INTO Y (Codigo) VALUES (?)");
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    // Code 1 is rolled back and code 2 committed, so the table text below must be exactly 2.
    alta->Params = {1};
    alta->ExecSQL();
    database->Rollback();
    alta->Params = {2};
    database->StartTransaction();
    alta->ExecSQL();
    database->Commit();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(ConsultaATexto("SELECT Codigo FROM Y ORDER BY Codigo", database, QString()), "2");

    database->Close();
    EXPECT_FALSE(database->Connected());
    // Code 2 is already committed, so the empty text comes from the closed connection and not from
    // an empty table. The text service does not reopen it, unlike the query below.
    EXPECT_EQ(ConsultaATexto("SELECT Codigo FROM Y", database, QString()), "");
    // A query opens the connection it is bound to when it needs it.
    TZRBQuery* q = Consulta("QueryR", "ZRBPDX", "SELECT Codigo FROM Y");
    q->Open();
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(q->RecordCount(), 1);
}

// A form that runs the same statement again with other values keeps it
// prepared: on a server each run after the first is one round trip, and
// every run gives the rows of its own values.
TEST_F(TZRBQueryMotor, LaMismaConsultaOtraVezSiguePreparadaYEsUnViaje)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    InsertarEnGeneral(1, "Uno", "05/03/2024", "", "1", "");
    InsertarEnGeneral(2, "Dos", "06/03/2024", "", "2", "");
    TZRBQuery* q = Consulta("Repetida", generalLogica, "SELECT Nombre, Importe FROM X WHERE Codigo = ?");
    ASSERT_EQ(q->Connection(), general);
    // Taken only after SetUp has opened the connection, because Conexion is null on a component
    // that was never opened.
    fw::db::TDbConnection& conexion = *general->Conexion();
    for (const int vez : {1, 2, 3}) {
        SCOPED_TRACE(vez);
        // The runs ask for codes 1, 2 and 1. Going back to 1 shows that nothing of the second
        // run's values or rows remains.
        const int codigo = vez == 2 ? 2 : 1;
        q->Params = {codigo};
        // Read just before Open, so the difference counts that call alone.
        const qint64 antes = conexion.RoundTrips();
        q->Open();
        // The count is checked only on PostgreSQL, and not on the first run, which also has to
        // prepare the statement.
        if (fwtest::UsingPostgres() && vez > 1)
            EXPECT_EQ(conexion.RoundTrips() - antes, 1);
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName("Nombre")->AsString(), codigo == 1 ? "Uno" : "Dos");
        // Each row was stored with an amount equal to its code, so the code serves as the expected
        // value.
        EXPECT_DOUBLE_EQ(static_cast<double>(q->FieldByName("Importe")->AsFloat()), codigo);
        q->Close();
    }
}
