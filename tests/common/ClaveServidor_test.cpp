// The start's connect loop: a password the server refuses is asked for
// (masked) a bounded number of times and kept in the memory of the run
// only; "NO" or a cancelled prompt ends the start with the reason; a server
// that cannot be reached ends it at once, without a prompt.
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/AperturaConexion.h"
#include "common/startup/Arranque.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/TestDb.h"

namespace {

const QString kRechazoClave = QStringLiteral("password authentication failed for user \"fornwix\"");

class ClaveServidorTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        SetAperturaConexion(nullptr);
        ArranqueTest::TearDown();
    }
    // The INI file of the engine of the run, on the test's server (or on
    // its port Puerto, when given).
    void EscribirIni(int Puerto = 0)
    {
        if (!fwtest::UsingPostgres())
            return;
        const auto& s = srv.Config();
        Escribir("RAVAVU.INI", QStringLiteral("[Microsoft SQL Server]\nMotorBaseDatos=PostgreSQL\n"
                                              "ServidorPostgreSQL=%1\nPuertoPostgreSQL=%2\n"
                                              "BaseDatosPostgreSQL=%3\nUsuarioPostgreSQL=%4\n")
                                   .arg(s.Host)
                                   .arg(Puerto ? Puerto : s.Port)
                                   .arg(s.ServerDatabase, s.UserName)
                                   .toUtf8());
    }
    // A server that wants the password "buena" (the test cluster trusts
    // every local connection, so the refusal is the test's).
    static void ServidorConClave()
    {
        SetAperturaConexion([](TZRBDatabase& c) {
            ++Intentos();
            if (TZRBDatabase::ConfiguracionServidor().Password != QLatin1String("buena")) {
                fw::db::TDbError e;
                e.Class = fw::db::TDbErrorClass::ConnectionFailed;
                e.Code = QStringLiteral("28P01");
                e.Text = kRechazoClave;
                throw fw::db::TDbException(e);
            }
            c.Open();
        });
    }
    static int& Intentos()
    {
        static int n = 0;
        return n;
    }
    static QStringList Tipos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo;
        return r;
    }

    fwtest::TestServer srv;
};

TEST_F(ClaveServidorTest, RefusedPasswordIsAskedForABoundedNumberOfTimes)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    struct Caso {
        const char* nombre;
        QStringList respuestas;
        bool ok;
        QStringList tipos; // the boxes shown, in order
    };
    const QList<Caso> casos = {
        {"typed", {"buena"}, true, {"P"}},
        {"blank refused, then typed", {"", "SI", "buena"}, true, {"P", "C", "P"}},
        {"blank and NO", {"", "NO"}, false, {"P", "C", "E"}},
        {"cancelled", {"<cancelar>", "<cancelar>"}, false, {"P", "C", "E"}},
        // The fourth answer would be right: it is never asked for.
        {"three wrong ones", {"mala", "peor", "otra", "buena"}, false, {"P", "P", "P", "E"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers(c.respuestas);
        RestablecerConfiguracionAplicacion();
        EscribirIni();
        TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
        ServidorConClave();
        Intentos() = 0;

        TArranqueAplicacion a = ArrancarAplicacion({});
        EXPECT_EQ(a.Ok, c.ok) << a.Motivo.toStdString();
        EXPECT_EQ(Tipos(), c.tipos);
        if (!mensajes.Shown.isEmpty())
            EXPECT_EQ(mensajes.Shown.first().Texto,
                      QStringLiteral("La clave de inicio de sesión de SQL Server no coincide con la registrada. "
                                     "Puede introducirla ahora si lo desea: "));
        if (c.ok) {
            EXPECT_TRUE(a.ServiciosComunes->Database()->Connected());
            EXPECT_EQ(TZRBDatabase::ConfiguracionServidor().Password, QStringLiteral("buena"));
            // The password of the run is in no parameter list.
            EXPECT_EQ(a.ServiciosComunes->DatabaseGeneral()->ParamValue(QStringLiteral("PASSWORD")), QString());
            if (fwtest::UsingPostgres())
                EXPECT_EQ(ConfiguracionAplicacion().ClaveUsuarioSQL, QStringLiteral("buena"));
        } else {
            EXPECT_EQ(a.Motivo, kRechazoClave);
            EXPECT_EQ(mensajes.Shown.constLast().Texto,
                      QStringLiteral("¡Imposible iniciar la aplicación!. Motivo: ") + kRechazoClave);
            EXPECT_TRUE(mensajes.TerminacionSolicitada);
            EXPECT_LE(Intentos(), kIntentosClaveServidor + 1);
        }
        // Never in the INI file, in the clear or scrambled.
        const QByteArray ini = Leer("RAVAVU.INI");
        EXPECT_FALSE(ini.contains("buena"));
        EXPECT_FALSE(ini.contains(EncriptarTextoZRB(QStringLiteral("buena")).toUtf8()));
        EXPECT_FALSE(ini.contains("ClaveUsuarioSQL"));
        SetAperturaConexion(nullptr);
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig());
    }
}

TEST_F(ClaveServidorTest, UnreachableServerEndsTheStartWithoutAPrompt)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "a server's port: PostgreSQL only (the SQLite case is a data folder that cannot be opened)";
    // A port where no server listens.
    EscribirIni(1);
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    TArranqueAplicacion a = ArrancarAplicacion({});
    EXPECT_FALSE(a.Ok);
    EXPECT_FALSE(a.Motivo.isEmpty());
    EXPECT_EQ(Tipos(), QStringList{QStringLiteral("E")});
    EXPECT_EQ(MensajesMostrados().constLast(),
              QStringLiteral("E:¡Imposible iniciar la aplicación!. Motivo: ") + a.Motivo);
    EXPECT_TRUE(fw::ui::TMessageService::Instance().TerminacionSolicitada);
    EXPECT_FALSE(a.ServiciosComunes->DatabaseGeneral()->Connected());
}

TEST(AperturaConexionTest, RefusedPasswordIsToldApartFromOtherFailures)
{
    using fw::db::TDbErrorClass;
    struct Caso {
        TDbErrorClass clase;
        QString codigo;
        QString texto;
        bool rechazo;
    };
    // The code alone tells: never the wording, in whatever language.
    const QList<Caso> casos = {
        {TDbErrorClass::ConnectionFailed, "28P01", "mensaje sin importancia", true},
        {TDbErrorClass::Other, "28P01", "", true},
        {TDbErrorClass::ConnectionFailed, {}, kRechazoClave, false},
        {TDbErrorClass::ConnectionFailed, "28000", kRechazoClave, false},
        {TDbErrorClass::ConnectionFailed, {}, "fe_sendauth: no password supplied", false},
        {TDbErrorClass::ConnectionFailed, {}, "FATAL:  la autentificación password falló para el usuario «x»", false},
        {TDbErrorClass::ConnectionFailed, {}, "could not connect to server: Connection refused", false},
        {TDbErrorClass::MissingDatabase, {}, "No existe la base de datos GENERAL", false},
        {TDbErrorClass::Other, "42601", "password authentication failed", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        fw::db::TDbError e;
        e.Class = c.clase;
        e.Code = c.codigo;
        e.Text = c.texto;
        EXPECT_EQ(EsErrorClaveRechazada(e), c.rechazo);
    }
}

// The program's account as the server's superuser is logged, and told once
// a run to an administrator; the tests' own account, an ordinary role, is
// told nothing.
TEST(CuentaServidorTest, ASuperuserAccountIsToldOnceToAnAdministrator)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    fwtest::TestServer srv;
    auto propia = srv.OpenDatabase(srv.Unique("GENERAL"));
    EXPECT_FALSE(propia->IsSuperuser()) << "the tests run under an ordinary role (FW_PG_USER)";
    EXPECT_FALSE(AvisoCuentaSuperusuario(propia.get(), true));
    EXPECT_TRUE(mensajes.Shown.isEmpty());
    if (!fwtest::UsingPostgres())
        return; // no roles on the embedded engine
    const QString superusuario = fwtest::SuperusuarioCluster();
    if (superusuario.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("FW_REQUIRE_PG"))
            FAIL() << "FW_PG_SUPERUSER is not set";
        GTEST_SKIP() << "the run names no superuser of the cluster";
    }
    fw::db::TDbServerConfig config = srv.Config();
    config.UserName = superusuario;
    fw::db::TDbConnection su(config, srv.Unique("GENERAL"));
    ASSERT_TRUE(su.Open()) << su.LastError().Text.toStdString();
    EXPECT_TRUE(su.IsSuperuser());
    // A user who cannot put it right is not told; an administrator is, once.
    EXPECT_FALSE(AvisoCuentaSuperusuario(&su, false));
    EXPECT_TRUE(mensajes.Shown.isEmpty());
    EXPECT_TRUE(AvisoCuentaSuperusuario(&su, true));
    ASSERT_EQ(mensajes.Shown.size(), 1);
    EXPECT_TRUE(
        mensajes.Shown.first().Texto.startsWith(QStringLiteral("¡La cuenta «") + superusuario
                                                + QStringLiteral("» con la que el programa se conecta a "
                                                                 "PostgreSQL es un superusuario del servidor!")))
        << mensajes.Shown.first().Texto.toStdString();
    EXPECT_TRUE(mensajes.Shown.first().Texto.contains(QStringLiteral("ejecutar programas")));
    EXPECT_FALSE(AvisoCuentaSuperusuario(&su, true));
    EXPECT_EQ(mensajes.Shown.size(), 1);
}

} // namespace
