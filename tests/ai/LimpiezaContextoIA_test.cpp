// Wiping the AI context from "Parámetros Globales", as the program registers
// it: after the question, the uploads recorded by this user go from the
// service and both caches are emptied.
#include "ai/RegistroIA.h"
#include "ai/TOpenAIClient.h"
#include "common/RegistroComun.h"
#include "common/masters/TfGENEPARA.h"
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/SecretosCifrados.h"
#include "tests/ai/ServicioIAFalso.h"
#include "tests/common/MaestrosFixture.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Presses the real button of the parameters form against a fake HTTP service, with the working
// folder and XDG_DATA_HOME both moved into a temporary directory. SetUp writes the INI with the
// service's address before it shows the area and registers the modules; TearDown undoes the
// registrations, closes the form and puts folder and environment back. The test leaves one upload
// and one vector store entry in the caches, then answers the question with NO, with SI, and with
// SI again while the service refuses the listing.
class LimpiezaContextoIATest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    LimpiezaContextoIATest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp returns here like a normal call, so it has to be asked for.
        // TearDown runs even then.
        if (IsSkipped())
            return;
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        ASSERT_TRUE(carpeta.isValid());
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        // The folder changes before ArchivoINI() is asked for, so that the file written next
        // belongs to the temporary folder.
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8() + "\r\n");
        ini.close();
        datosAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
        modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        // An ASSERT inside the helper leaves only the helper; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        RegistrarConfiguracionComun();
        RegistrarModuloIA();
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    }
    void TearDown() override
    {
        // These hooks are set through static calls and would outlive the fixture, so null is
        // registered before anything else goes.
        TfGENEPARA::RegistrarLimpiezaContextoIA(nullptr);
        TfGENEINIC::RegistrarConmutarDictado(nullptr);
        CerrarArea({"TfGENEPARA"});
        Procesar();
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        // A null string means that SetUp ended before it read the folder, so there is nothing to
        // put back.
        if (!directorioAnterior.isNull())
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        if (datosAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datosAnterior);
        EmpresaTest::TearDown();
    }

    QTemporaryDir carpeta;
    fwtest::TServicioIAFalso servicio;
    QString directorioAnterior;
    QByteArray datosAnterior;
};

TEST_F(LimpiezaContextoIATest, TheParametersButtonWipesWhatThisUserUploaded)
{
    // Put straight into the service's store, without the upload cache knowing of it, so the wipe
    // has to leave it alone.
    servicio.Archivos.insert(QStringLiteral("file-ajeno"), "de otro programa");
    QFile f(carpeta.filePath(QStringLiteral("Database.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TABLAS");
    f.close();
    // The cached upload both stores the file and records its id, and that record is what the wipe
    // goes by.
    const QString nuestro =
        fw::ai::TOpenAIClient(QStringLiteral("sk-1"), QStringLiteral("m")).UploadFileCached(QStringLiteral("sk-1"), f.fileName());
    // Gives the second cache a file on disk, without which its absence at the end would prove
    // nothing.
    fw::ai::TOpenAIClient::WriteVectorStoreCacheEntry(QStringLiteral("k"), QStringLiteral("vs_1"), {nuestro});

    TfGENEPARA* form = Abrir<TfGENEPARA>("TfGENEPARA", "fGENEPARA");
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->pbLimpiar_Contexto->isHidden());
    TZRBTable* t = modulo->ParamGenerales;
    if (t->State() == fw::dataset::TDataSetState::dsBrowse)
        t->Edit();
    // The settings are Key=Value lines in one field, with the key encrypted; the Bearer header
    // checked below shows it decrypted again.
    t->FieldByName(QStringLiteral("CfgIAG"))
        ->SetValue(QStringLiteral("ChatGPTAPIKey=") + CifrarSecreto(QStringLiteral("sk-1"))
                   + QStringLiteral("\r\nLangModel=gpt-6-sol\r\n"));
    Responder({QStringLiteral("NO")});
    form->pbLimpiar_Contexto->click();
    // NO ends the wipe before the first request, which would be the listing.
    EXPECT_TRUE(servicio.Peticiones("GET", "/v1/files.*").isEmpty());
    Responder({QStringLiteral("SI")});
    form->pbLimpiar_Contexto->click();
    EXPECT_EQ(servicio.Archivos.keys(), QStringList{QStringLiteral("file-ajeno")});
    EXPECT_EQ(servicio.Peticiones("GET", "/v1/files.*").at(0).Cabecera("Authorization"), QByteArray("Bearer sk-1"));
    QFile cache(fw::ai::TOpenAIClient::UploadCacheFileName());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // The upload cache is rewritten as a byte order mark and an empty object, while the vector
    // store cache is deleted as a file.
    EXPECT_EQ(cache.readAll(), QByteArray("\xEF\xBB\xBF{}"));
    EXPECT_FALSE(QFile::exists(fw::ai::TOpenAIClient::VectorStoreCacheFileName()));

    // A service that refuses the listing is told, and the caches stay.
    fw::ai::TOpenAIClient(QStringLiteral("sk-1"), QStringLiteral("m")).UploadFileCached(QStringLiteral("sk-1"), f.fileName());
    servicio.Forzadas.insert(QStringLiteral("GET /v1/files"), {fwtest::TRespuestaHTTPPrueba{401, "clave"}, -1});
    Limpiar();
    Responder({QStringLiteral("SI")});
    form->pbLimpiar_Contexto->click();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("E:Error listando archivos del Storage de OpenAI (401): clave")))
        << Lista(Mostrados());
    // The entry was made by another, temporary client, so the count of 1 seen by this new one
    // comes from the stored cache.
    EXPECT_EQ(fw::ai::TOpenAIClient(QStringLiteral("sk-1"), QStringLiteral("m")).UploadCache().size(), 1);
    form->pbCancelarClick();
}

} // namespace
