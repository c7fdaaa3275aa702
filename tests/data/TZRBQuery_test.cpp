// Binding a query by DatabaseName to the connections of the common-services
// object, or to a connection string of its own.
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kCadenaEmpresa05 =
    QStringLiteral("Provider=SQLOLEDB;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=EMPRESA05;"
                   "Data Source=SRV01;Application Name=APP");

} // namespace

// The common-services object with its three connections, as start-up
// leaves it, and a form that owns the queries.
class TZRBQueryVinculo : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        servicios = std::make_unique<QObject>(qApp);
        servicios->setObjectName("fGENEINIC");
        contexto = std::make_unique<TContextoDatos>();
        database = NuevaConexion("Database", "EMPRESA01");
        general = NuevaConexion("DatabaseGeneral", "GENERAL");
        alternativa = NuevaConexion("DatabaseAlt", "EMPRESA02");
        contexto->SetConexiones(servicios.get(), database, general, alternativa);
        InstalarContextoDatos(contexto.get());
        formulario = std::make_unique<QObject>(qApp);
    }
    void TearDown() override
    {
        formulario.reset();
        contexto.reset();
        servicios.reset();
        fw::ui::TMessageService::Instance().Reset();
    }
    TZRBDatabase* NuevaConexion(const QString& nombre, const QString& baseDatos)
    {
        auto* db = new TZRBDatabase(servicios.get());
        db->setObjectName(nombre);
        db->SetParams({"DATABASE NAME=" + baseDatos, "SERVER NAME=SRV01", "DRIVER NAME=SQLOLEDB",
                       "AUTENTICACION WINDOWS=SI", "APPLICATION NAME=APP"});
        return db;
    }
    TZRBQuery* NuevaConsulta(const QString& databaseName)
    {
        auto* q = new TZRBQuery(formulario.get());
        q->setObjectName("Query1");
        q->SetDatabaseName(databaseName);
        return q;
    }

    std::unique_ptr<QObject> servicios;
    std::unique_ptr<TContextoDatos> contexto;
    std::unique_ptr<QObject> formulario;
    TZRBDatabase* database = nullptr;
    TZRBDatabase* general = nullptr;
    TZRBDatabase* alternativa = nullptr;
};

TEST_F(TZRBQueryVinculo, NombresQueLlevanAUnaConexion)
{
    database->SetDatabaseName("OTRO_NOMBRE"); // ZRBPDX does not look at it
    struct TCaso {
        QString Nombre;
        TZRBDatabase* Esperada;
    };
    const QList<TCaso> casos = {
        {"ZRBPDX", database},       {"", database}, {"OTRO_NOMBRE", database}, {"GENERAL", general},
        {"EMPRESA02", alternativa},
    };
    for (const TCaso& c : casos) {
        TZRBQuery* q = NuevaConsulta(c.Nombre);
        EXPECT_EQ(q->DatabaseName(), c.Nombre);
        EXPECT_EQ(q->Connection(), c.Esperada) << c.Nombre.toStdString();
        EXPECT_EQ(q->ConnectionString(), QString());
    }
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
}

TEST_F(TZRBQueryVinculo, OtraBaseDatosLlevaCadenaPropia)
{
    TZRBQuery* sinInterrogacion = NuevaConsulta("EMPRESA05");
    TZRBQuery* conInterrogacion = NuevaConsulta("?EMPRESA05");
    EXPECT_EQ(sinInterrogacion->Connection(), nullptr);
    EXPECT_EQ(sinInterrogacion->ConnectionString(), kCadenaEmpresa05);
    EXPECT_EQ(conInterrogacion->ConnectionString(), kCadenaEmpresa05);
    EXPECT_EQ(conInterrogacion->DatabaseName(), "?EMPRESA05");

    // "?" never takes a component, not even the one of that very name.
    TZRBQuery* empresa01 = NuevaConsulta("?EMPRESA01");
    EXPECT_EQ(empresa01->Connection(), nullptr);
    EXPECT_TRUE(empresa01->ConnectionString().contains(";Initial Catalog=EMPRESA01;Data Source=SRV01;"));

    // Bound again by name, the own string goes.
    empresa01->SetDatabaseName("ZRBPDX");
    EXPECT_EQ(empresa01->Connection(), database);
    EXPECT_EQ(empresa01->ConnectionString(), QString());
}

TEST_F(TZRBQueryVinculo, CadenaPropiaConservaProveedorYAutenticacion)
{
    database->SetParams({"DATABASE NAME=EMPRESA01", "SERVER NAME=SRV01", "DRIVER NAME=MSOLEDBSQL19", "USER NAME=sa",
                         "PASSWORD=x", "APPLICATION NAME=APP"});
    TZRBQuery* q = NuevaConsulta("?EMPRESA02X");
    EXPECT_EQ(q->ConnectionString(),
              "Provider=MSOLEDBSQL19;Persist Security Info=False;User ID=sa;Password=x;Connect Timeout=0;"
              "Initial Catalog=EMPRESA02X;Data Source=SRV01;Application Name=APP;Use Encryption for Data=Optional;"
              "DataTypeCompatibility=80;MARS Connection=True");
}

TEST_F(TZRBQueryVinculo, SinCadenaDeDuenosQuedaSinVincular)
{
    TZRBQuery sinDueno;
    sinDueno.SetDatabaseName("ZRBPDX");
    EXPECT_EQ(sinDueno.DatabaseName(), "ZRBPDX");
    EXPECT_EQ(sinDueno.Connection(), nullptr);

    QObject raizSola;
    TZRBQuery* hijaDeRaiz = new TZRBQuery(&raizSola);
    hijaDeRaiz->SetDatabaseName("ZRBPDX");
    EXPECT_EQ(hijaDeRaiz->Connection(), nullptr);

    // The owner of the data context's connections must be a direct child of
    // the root; and nothing is bound while no context is installed.
    servicios->setParent(nullptr);
    EXPECT_EQ(NuevaConsulta("ZRBPDX")->Connection(), nullptr);
    servicios->setParent(qApp);
    InstalarContextoDatos(nullptr);
    EXPECT_EQ(NuevaConsulta("ZRBPDX")->Connection(), nullptr);
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
}

TEST_F(TZRBQueryVinculo, FormularioDentroDeUnaVentanaPrincipal)
{
    // A form sits inside the main window, whose chain ends at the window;
    // the common-services object is found under the application object.
    QWidget ventanaPrincipal;
    auto* form = new QWidget(&ventanaPrincipal);
    auto* q = new TZRBQuery(form);
    q->SetDatabaseName("GENERAL");
    EXPECT_EQ(q->Connection(), general);

    // A plain object tree is looked into only at its own top.
    QObject raiz;
    auto* modulo = new QObject(&raiz);
    auto* q2 = new TZRBQuery(modulo);
    q2->SetDatabaseName("GENERAL");
    EXPECT_EQ(q2->Connection(), nullptr);
}

TEST_F(TZRBQueryVinculo, ConsultaDeLosServiciosComunesYBanderas)
{
    // The statement services own their queries on the common-services object.
    auto* q = new TZRBQuery(servicios.get());
    q->SetDatabaseName("GENERAL");
    EXPECT_EQ(q->Connection(), general);

    q->SetRequestLive(true);
    q->SetUniDirectional(true);
    q->SetReadOnly(true);
    EXPECT_TRUE(q->RequestLive());
    EXPECT_TRUE(q->UniDirectional());
    EXPECT_TRUE(q->ReadOnly());
}

TEST_F(TZRBQueryVinculo, SinConexionAbrirLanzaErrorDeBaseDatos)
{
    TZRBQuery sinDueno;
    sinDueno.SQL = QStringList{"SELECT 1"};
    EXPECT_THROW(sinDueno.Open(), fw::db::TDbException);
    EXPECT_FALSE(sinDueno.Active());
    EXPECT_THROW(sinDueno.ExecSQL(), fw::db::TDbException);
}

TEST_F(TZRBQueryVinculo, ConsultaHechaAntesDeTenerDuenoSeVinculaAlEjecutarse)
{
    // Made without an owner, named, and only then given to a form: the
    // query binds when it runs instead of staying without connection.
    auto* q = new TZRBQuery();
    q->SetDatabaseName("GENERAL");
    q->SQL = QStringList{"SELECT 1"};
    EXPECT_EQ(q->Connection(), nullptr);
    QWidget ventanaPrincipal;
    q->setParent(new QWidget(&ventanaPrincipal));
    QString motivo;
    try {
        q->ExecSQL();
    } catch (const fw::db::TDbException& e) {
        motivo = e.Error.Text;
    }
    EXPECT_FALSE(motivo.contains(QStringLiteral("no tiene conexión"))) << motivo.toStdString();
    EXPECT_EQ(q->Connection(), general);
}
