// The company change of the main window on a started program: the choice
// through the plain prompt, the right check, the closing of the company's
// windows and data modules, and the company connection re-pointed; every
// way the change does not happen keeps the previous company, code and
// connection together.
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/AperturaConexion.h"
#include "common/startup/Arranque.h"
#include "common/startup/SeleccionEmpresa.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "tests/fixtures/TestDb.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

namespace {

// A company window whose user may keep it open (unsaved work).
class TVentanaEmpresaPrueba : public QWidget {
public:
    bool Rehusar = false;

protected:
    void closeEvent(QCloseEvent* Evento) override
    {
        if (Rehusar)
            Evento->ignore();
        else
            Evento->accept();
    }
};

class CambioEmpresaTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        SetAperturaConexion(nullptr);
        {
            // The program ends before the settings it stands on are reset.
            TArranqueAplicacion fin = std::move(a);
        }
        ArranqueTest::TearDown();
    }
    // Starts the program as ADMIN (company 1) on the engine of the run,
    // with company 2 in EMPRESA and the user allowed 1 and 2; each
    // company's database holds a mark of its own.
    void Arrancar()
    {
        ASSERT_NO_FATAL_FAILURE(
            ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));

        ASSERT_NO_FATAL_FAILURE(SegundaEmpresaAdministrador());
        const fw::db::TDbServerConfig& cfg = TZRBDatabase::ConfiguracionServidor();
        fw::db::TDbConnection servidor(cfg, QString());
        for (const QString& base : {QStringLiteral("EMPRESA1"), QStringLiteral("EMPRESA2")}) {
            ASSERT_TRUE(servidor.CreateDatabase(base));
            fw::db::TDbConnection c(cfg, base);
            ASSERT_TRUE(c.Open());
            ASSERT_TRUE(c.Exec(QStringLiteral("CREATE TABLE MARCA (Texto VARCHAR(20))")).Ok());
            ASSERT_TRUE(c.Exec(QStringLiteral("INSERT INTO MARCA (Texto) VALUES (?)"), {base}).Ok());
        }
        a.VentanaPrincipal->RegistrarFormulario(QStringLiteral("TfPRUEEMPR"), [] { return new TVentanaEmpresaPrueba; });
        fw::ui::TMessageService::Instance().Reset();
    }
    // Opens the company window; it refuses its close when asked to.
    TVentanaEmpresaPrueba* AbrirVentana(bool Rehusar)
    {
        auto* v = static_cast<TVentanaEmpresaPrueba*>(
            a.VentanaPrincipal->LlamarProgramaMdi(QStringLiteral("TfPRUEEMPR"), QStringLiteral("fPRUEEMPR")));
        if (v)
            v->Rehusar = Rehusar;
        return v;
    }
    // What a data set of a form reads through the company alias.
    QString MarcaEmpresa()
    {
        QWidget formulario(a.VentanaPrincipal.get());
        TZRBQuery q(&formulario);
        q.SetDatabaseName(QStringLiteral("ZRBPDX"));
        q.SetSQLText(QStringLiteral("SELECT Texto FROM MARCA"));
        q.Open();
        return q.FieldByName(QStringLiteral("Texto"))->AsString();
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(CambioEmpresaTest, ChangeClosesTheCompanyWindowsAndReconnectsAndEveryFailureKeepsThePreviousCompany)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    TfMANTMENU& menu = *a.VentanaPrincipal;
    TfGENEINIC& inic = *a.ServiciosComunes;
    ASSERT_EQ(MarcaEmpresa(), QStringLiteral("EMPRESA1"));

    struct Caso {
        const char* nombre;
        QStringList respuestas;
        bool rehusarCierre;
        std::function<void()> preparar;
        int codigo;
        QStringList avisos; // the warnings shown, "A:" + text
    };
    const QList<Caso> casos = {
        {"cancelled", {"<cancelar>"}, false, nullptr, 1, {}},
        {"not a number", {"dos"}, false, nullptr, 1, {}},
        {"same company", {"1"}, false, nullptr, 1, {}},
        {"company the user may not use", {"7"}, false, nullptr, 1, {"A:¡Ud. no tiene acceso a esta empresa!"}},
        {"a window keeps its work", {"2"}, true, nullptr, 1, {}},
        {"the company's database cannot be reached",
         {"2"},
         false,
         [] {
             SetAperturaConexion([](TZRBDatabase& c) {
                 if (c.DatabaseName() == QLatin1String("EMPRESA2")) {
                     fw::db::TDbError e;
                     e.Class = fw::db::TDbErrorClass::ConnectionFailed;
                     e.Text = QStringLiteral("servidor caído");
                     throw fw::db::TDbException(e);
                 }
                 c.Open();
             });
         },
         1,
         {"A:¡No ha sido posible activar la empresa!. Motivo: servidor caído"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers(c.respuestas);
        QPointer<TVentanaEmpresaPrueba> ventana = AbrirVentana(c.rehusarCierre);
        ASSERT_TRUE(ventana);
        if (c.preparar)
            c.preparar();
        const QString titulo = menu.windowTitle();

        menu.CambioEmpresa1Click(nullptr);
        SetAperturaConexion(nullptr);

        QStringList avisos;
        for (const auto& m : mensajes.Shown)
            if (m.Tipo == QLatin1String("A"))
                avisos << m.Tipo + u':' + m.Texto;
        EXPECT_EQ(avisos, c.avisos);
        EXPECT_EQ(menu.CodigoEmpresaActiva(), c.codigo);
        EXPECT_EQ(inic.CodigoEmpresaActual(), c.codigo);
        EXPECT_EQ(inic.Database()->DatabaseName(), QStringLiteral("EMPRESA1"));
        EXPECT_TRUE(inic.Database()->Connected());
        EXPECT_EQ(MarcaEmpresa(), QStringLiteral("EMPRESA1"));
        EXPECT_EQ(menu.windowTitle(), titulo);
        EXPECT_TRUE(ModuloDatos);
        // Only a failed connection has closed the window; the others never
        // reached that step.
        if (c.preparar)
            EXPECT_FALSE(ventana);
        else
            EXPECT_TRUE(ventana);
        if (ventana)
            ventana->Rehusar = false;
    }

    // The change itself, with a window open: the window and the central
    // data module go, the connection follows the new company, and a data
    // set on "ZRBPDX" reads the new company's database.
    QPointer<TVentanaEmpresaPrueba> abierta = AbrirVentana(false);
    ASSERT_EQ(menu.AreaMdi()->subWindowList().size(), 1);
    QPointer<TModuloDatos> modulo(ModuloDatos);
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({"2"});
    menu.CambioEmpresa1Click(nullptr);
    EXPECT_EQ(menu.CodigoEmpresaActiva(), 2);
    EXPECT_EQ(inic.CodigoEmpresaActual(), 2);
    EXPECT_TRUE(menu.AreaMdi()->subWindowList().isEmpty());
    EXPECT_FALSE(abierta);
    EXPECT_FALSE(modulo);
    EXPECT_TRUE(ModuloDatos);
    EXPECT_EQ(inic.Database()->DatabaseName(), QStringLiteral("EMPRESA2"));
    EXPECT_EQ(MarcaEmpresa(), QStringLiteral("EMPRESA2"));
    EXPECT_EQ(menu.NombreEmpresaActiva(), QStringLiteral("Empresa Dos"));
    EXPECT_TRUE(menu.windowTitle().startsWith(QStringLiteral("FORNWIX - E2: "))) << menu.windowTitle().toStdString();
    ASSERT_FALSE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    const QString oferta = fw::ui::TMessageService::Instance().Shown.first().Texto;
    EXPECT_TRUE(oferta.contains(QStringLiteral("2 - Empresa Dos"))) << oferta.toStdString();

    // And back.
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({"1"});
    menu.CambioEmpresa1Click(nullptr);
    EXPECT_EQ(menu.CodigoEmpresaActiva(), 1);
    EXPECT_EQ(MarcaEmpresa(), QStringLiteral("EMPRESA1"));
}

TEST_F(CambioEmpresaTest, TheChangeHandsTheNewCompanyDownToTheDataLayer)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    TfGENEINIC& inic = *a.ServiciosComunes;
    // The log-in and the start have filled the data context the data layer reads.
    TContextoDatos* contexto = ContextoDatos();
    ASSERT_EQ(contexto, &inic.Contexto());
    EXPECT_EQ(contexto->CodigoUsuarioActual(), QStringLiteral("ADMIN"));
    EXPECT_EQ(contexto->CodigoEmpresaActual(), 1);

    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({"2"});
    a.VentanaPrincipal->CambioEmpresa1Click(nullptr);
    ASSERT_EQ(inic.CodigoEmpresaActual(), 2);
    EXPECT_EQ(contexto->CodigoEmpresaActual(), 2);
    EXPECT_EQ(contexto->Database()->DatabaseName(), QStringLiteral("EMPRESA2"));

    // A keyed table that names "the current company" ("?" alone) is put by
    // the data layer on the new company's database, created there when
    // missing, with no call to the common services.
    TZRBTable tabla;
    tabla.setObjectName(QStringLiteral("TFiltro"));
    tabla.SetTableName(QStringLiteral("FILTRO"));
    tabla.SetDatabaseName(QStringLiteral("?"));
    ASSERT_TRUE(contexto->AperturaTablaOK(&tabla)) << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_EQ(tabla.Connection(), contexto->DatabaseAlt());
    EXPECT_EQ(contexto->DatabaseAlt()->DatabaseName(), QStringLiteral("EMPRESA2"));
}

TEST(SeleccionEmpresaTest, TheFilterGivesOnlyItsNumbers)
{
    EXPECT_EQ(CodigosFiltroEmpresas(QStringLiteral("Codigo IN (3, 1, 3)")), (QList<int>{3, 1}));
    EXPECT_EQ(CodigosFiltroEmpresas(QStringLiteral("Codigo IN (1, 2); DROP TABLE X; --)")), (QList<int>{1}));
    EXPECT_TRUE(CodigosFiltroEmpresas(QStringLiteral("Codigo IN ()")).isEmpty());
    EXPECT_TRUE(CodigosFiltroEmpresas(QString()).isEmpty());
    // Nothing to offer: no prompt.
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({"1"});
    EXPECT_TRUE(ElegirEmpresa(QStringLiteral("Codigo IN ()"), nullptr).isNull());
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    fw::ui::TMessageService::Instance().Reset();
}

} // namespace
