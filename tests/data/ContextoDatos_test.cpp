// The data context: with its connections filled and installed as the
// program does, and no common-services object alive, the data layer creates
// a missing table from the structure files by itself, on the connection the
// table's name calls for.
#include "data/ContextoDatos.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/TEstructurasTablas.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/QtPrint.h"
#include "tests/fixtures/TestDb.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

class ContextoDatosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
        RestablecerAliasBasesDatos();
        servidor.OpenDatabase(QStringLiteral("GENERAL"));
        servidor.OpenDatabase(QStringLiteral("EMPRESA1"));
        servidor.OpenDatabase(QStringLiteral("EMPRESA2"));
        fw::db::TDbServerConfig configuracion = servidor.Config();
        configuracion.AttachAlways = QStringList{QStringLiteral("GENERAL")};
        TZRBDatabase::SetConfiguracionServidor(configuracion);
        TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));

        // What the common-services object does at its creation and start:
        // three components under one owner, the context filled and
        // installed, the company and general databases opened.
        propietario = std::make_unique<QObject>(qApp);
        propietario->setObjectName(QStringLiteral("Propietario"));
        auto nueva = [this](const char* nombre) {
            auto* db = new TZRBDatabase(propietario.get());
            db->setObjectName(QString::fromLatin1(nombre));
            return db;
        };
        database = nueva("Database");
        general = nueva("DatabaseGeneral");
        alternativa = nueva("DatabaseAlt");
        contexto = std::make_unique<TContextoDatos>();
        contexto->SetConexiones(propietario.get(), database, general, alternativa);
        contexto->SetCodigoEmpresaActual(1);
        InstalarContextoDatos(contexto.get());
        contexto->EscribirParametros(*general, QStringLiteral("GENERAL"));
        general->Open();
        contexto->EscribirParametros(*database, QStringLiteral("EMPRESA1"));
        database->Open();
    }
    void TearDown() override
    {
        contexto.reset();
        propietario.reset();
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig{});
        fw::ui::TMessageService::Instance().Reset();
    }
    bool Existe(const QString& logica, const QString& tabla)
    {
        fw::db::TDbConnection c(servidor.Config(), logica);
        return c.Open() && c.Dialect().TableExists(c, logica, tabla);
    }

    fwtest::TestServer servidor;
    std::unique_ptr<QObject> propietario;
    std::unique_ptr<TContextoDatos> contexto;
    TZRBDatabase* database = nullptr;
    TZRBDatabase* general = nullptr;
    TZRBDatabase* alternativa = nullptr;
};

TEST_F(ContextoDatosTest, UnaTablaInexistenteLaCreaLaCapaDeDatosDesdeLosArchivosDeEstructura)
{
    ASSERT_EQ(ContextoDatos(), contexto.get());
    ASSERT_EQ(qApp->findChild<QObject*>(QStringLiteral("fGENEINIC")), nullptr);
    ASSERT_FALSE(Existe("EMPRESA1", "FILTRO"));

    TZRBTable tabla;
    tabla.SetConnection(database);
    tabla.SetTableName(QStringLiteral("FILTRO"));
    ASSERT_NO_THROW(tabla.Open()) << fw::ui::TMessageService::Instance().MensajeProceso.toStdString();
    EXPECT_TRUE(tabla.Active());
    // The columns are those of the structure file, in its case.
    for (const char* campo : {"NombreTabla", "Descripcion", "Filtro", "Instrucciones"})
        EXPECT_TRUE(tabla.FindField(QString::fromLatin1(campo))) << campo;
    EXPECT_TRUE(Existe("EMPRESA1", "FILTRO"));
    EXPECT_FALSE(Existe("EMPRESA2", "FILTRO"));

    // A table that no structure file describes is not made up.
    TZRBTable ninguna;
    ninguna.SetConnection(database);
    ninguna.SetTableName(QStringLiteral("NINGUNATABLA"));
    try {
        ninguna.Open();
        ADD_FAILURE() << "a table without structure was opened";
    } catch (const fw::db::TDbException& e) {
        EXPECT_EQ(e.Error.Class, fw::db::TDbErrorClass::MissingTable);
    }
    EXPECT_FALSE(Existe("EMPRESA1", "NINGUNATABLA"));
}

TEST_F(ContextoDatosTest, LaAperturaSigueElNombreDeLaTablaYLaEmpresaDelContexto)
{
    struct Caso {
        const char* tabla;
        const char* databaseName;
        int empresa;
        const char* base; // where the table is opened and, missing, created
    };
    const Caso casos[] = {
        {"FILTRO", "ZRBPDX", 1, "EMPRESA1"},
        {"FILTRO", "?", 2, "EMPRESA2"}, // "?" alone: the current company
        {"CAMPOUSR", "ZRBPDX", 2, "GENERAL"}, // a general table
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + c.databaseName);
        contexto->SetCodigoEmpresaActual(c.empresa);
        TZRBTable tabla;
        tabla.setObjectName(QStringLiteral("Tabla1"));
        tabla.SetTableName(QString::fromLatin1(c.tabla));
        tabla.SetDatabaseName(QString::fromLatin1(c.databaseName));
        ASSERT_TRUE(contexto->AperturaTablaOK(&tabla))
            << fw::ui::TMessageService::Instance().MensajeProceso.toStdString();
        ASSERT_TRUE(tabla.Connection());
        EXPECT_EQ(tabla.Connection()->DatabaseName(), QString::fromLatin1(c.base));
        EXPECT_TRUE(Existe(QString::fromLatin1(c.base), QString::fromLatin1(c.tabla)));
    }
    EXPECT_EQ(alternativa->DatabaseName(), QStringLiteral("EMPRESA2"));
}

TEST_F(ContextoDatosTest, ErroresDeTablaInexistentePorSuClase)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::MissingTable;
    EXPECT_TRUE(EsErrorTablaInexistente(error));
    // The wording does not count, only the class.
    error.Class = fw::db::TDbErrorClass::Other;
    error.Text = QStringLiteral("no such table: FILTRO");
    EXPECT_FALSE(EsErrorTablaInexistente(error));
}
