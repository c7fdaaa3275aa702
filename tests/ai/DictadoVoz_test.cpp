// Voice dictation through the standard key handler's F7, as the program
// registers it: a source fed from a WAV file stands for the microphone and
// the fake service transcribes.
#include "ai/ConfiguracionIA.h"
#include "ai/DictadoVoz.h"
#include "ai/TOpenAIClient.h"
#include "ai/RegistroIA.h"
#include "tests/ai/ServicioIAFalso.h"
#include "tests/common/EmpresaFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/SecretosCifrados.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/media/FuenteAudio.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A microphone that says what a WAV file holds, handed when it stops.
class TFuenteWAVPrueba : public fw::ui::IFuenteAudio {
public:
    // Both values are copied when the source is created, so a later change in the test reaches
    // only the next source.
    TFuenteWAVPrueba(QByteArray Muestras, QString Falta) : fMuestras(std::move(Muestras)), fFalta(std::move(Falta)) { }
    bool Disponible() const override { return fFalta.isEmpty(); }
    QString MotivoNoDisponible() const override { return fFalta; }
    fw::ui::TFormatoPCM Formato() const override { return {1, 44100, 16}; }
    // Keeps the callback and delivers nothing yet. Starting succeeds whatever the state; the lack
    // of a microphone shows only through Disponible.
    bool Iniciar(std::function<void(const QByteArray&)> Datos, QString&) override
    {
        fDatos = std::move(Datos);
        return true;
    }
    // The samples arrive in one block during this call, so the recorder has to keep its file open
    // until it returns. The check covers a stop without a start, where calling the empty function
    // would throw.
    void Detener() override
    {
        if (fDatos)
            fDatos(fMuestras);
    }

private:
    QByteArray fMuestras;
    QString fFalta;
    std::function<void(const QByteArray&)> fDatos;
};

// One control of each kind that dictation has to tell apart: plain edit, plain memo, a check box
// that takes no text, and a memo bound to a field whose only row says "Anterior". The form is the
// parent of all of them and so deletes them.
class TFormDictado : public fw::ui::TForm {
public:
    TFormDictado()
    {
        setObjectName(QStringLiteral("fDICTADO"));
        Edit1 = new QLineEdit(this);
        Memo1 = new QPlainTextEdit(this);
        CheckBox1 = new QCheckBox(this);
        Datos = new fw::dataset::TMemDataSet(this);
        Datos->AddFieldDef(QStringLiteral("Observaciones"), fw::db::TColumnKind::Memo);
        Datos->SetFilas({fw::dataset::TFila{QStringLiteral("Anterior")}});
        Datos->Open();
        Fuente = new fw::dataset::TDataSource(this);
        Fuente->SetDataSet(Datos);
        DBMemo1 = new fw::ui::TDBMemo(this);
        DBMemo1->SetDataSource(Fuente);
        DBMemo1->SetDataField(QStringLiteral("Observaciones"));
    }
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox1;
    fw::dataset::TMemDataSet* Datos;
    fw::dataset::TDataSource* Fuente;
    fw::ui::TDBMemo* DBMemo1;
};

} // namespace

// A key press travels from the form to the standard key handler and on to the dictation that
// RegistrarModuloIA registers. Around it the fixture supplies what that path reads: the service's
// address in the INI file, the encrypted API key in PARAGENE and the audio source factory.
class DictadoVozTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // The base class may skip the test; the members below then stay unset, and TearDown, which
        // still runs, has to cope with that.
        if (IsSkipped())
            return;
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8() + "\r\n");
        ini.close();
        datosAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
        // At 44100 samples a second of 2 bytes each, 8820 bytes are a tenth of a second.
        muestras = QByteArray(8820, '\0');
        // Only the low byte of each sample is filled, with a changing value, so that a lost or
        // shifted piece shows when the upload is compared.
        for (int i = 0; i < muestras.size(); i += 2)
            muestras[i] = static_cast<char>(i % 251);
        // The lambda reads the members at each call, so a test can take the microphone away
        // between two recordings. It holds this, so TearDown must clear the factory before the
        // fixture is destroyed.
        fw::ui::SetFabricaFuenteAudio([this] { return std::make_unique<TFuenteWAVPrueba>(muestras, sinMicrofono); });
        Clave(QStringLiteral("sk-dictado"));
        RegistrarModuloIA();
        form = std::make_unique<TFormDictado>();
        form->OnKeyDown = [this](fw::ui::TForm& f, int& Key, Qt::KeyboardModifiers Shift) {
            inic->FormKeyDownStandard(&f, Key, Shift);
        };
    }
    void TearDown() override
    {
        // The form goes first, while the key handler its OnKeyDown calls is still there.
        form.reset();
        TfGENEINIC::RegistrarConmutarDictado(nullptr);
        fw::ui::SetFabricaFuenteAudio(nullptr);
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        // Null means SetUp left early and never changed the folder.
        if (!directorioAnterior.isNull())
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        if (datosAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datosAnterior);
        EmpresaTest::TearDown();
    }
    // Replaces the single settings row, so a test may call it again halfway through. An empty
    // value is written as an empty setting, not as an encrypted empty text, and so counts as no
    // key.
    void Clave(const QString& Valor)
    {
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CfgIAG) VALUES (1, ?)"),
            {QStringLiteral("ChatGPTAPIKey=") + (Valor.isEmpty() ? QString() : CifrarSecreto(Valor))
             + QStringLiteral("\r\nLangModel=gpt-6-luna\r\n")});
    }
    // F7 on the control.
    void F7(QWidget* Control)
    {
        form->SetActiveControl(Control);
        form->PulsarTecla(Qt::Key_F7);
    }
    QStringList Grabaciones() const
    {
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList({QStringLiteral("Audio_*.wav")});
    }

    QTemporaryDir carpeta;
    fwtest::TServicioIAFalso servicio;
    // sinMicrofono is the reason the next source gives for not being available; empty means there
    // is a microphone.
    QString directorioAnterior, sinMicrofono;
    QByteArray datosAnterior, muestras;
    std::unique_ptr<TFormDictado> form;
};

TEST_F(DictadoVozTest, F7RecordsSendsAndAddsTheTextWithItsAtSigns)
{
    servicio.TextoTranscripcion = QStringLiteral("enviar a arroba dos.");
    // A box with only blanks counts as empty, so the text arrives without a line break before it.
    form->Edit1->setText(QStringLiteral("  "));
    F7(form->Edit1);
    EXPECT_TRUE(fw::ai::GrabandoDictado());
    EXPECT_EQ(inic->DictadoControlObjetivo.data(), form->Edit1);
    EXPECT_EQ(Grabaciones().size(), 1);
    F7(form->Memo1); // whichever control: the text goes where the recording started
    EXPECT_FALSE(fw::ai::GrabandoDictado());
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("enviar a @2"));
    EXPECT_TRUE(inic->DictadoControlObjetivo.isNull());
    EXPECT_TRUE(Grabaciones().isEmpty()); // the recording is deleted
    const auto envios = servicio.Peticiones("POST", "/v1/audio/transcriptions");
    ASSERT_EQ(envios.size(), 1);
    QByteArray wav;
    ASSERT_TRUE(envios[0].CampoFormulario("file", &wav));
    // The header has to carry the final data size, 8820, which is known only once the recording
    // stops.
    EXPECT_EQ(wav, fw::ui::TEscritorWAV::Cabecera({1, 44100, 16}, static_cast<quint32>(muestras.size())) + muestras);
    EXPECT_EQ(envios[0].Cabecera("Authorization"), QByteArray("Bearer sk-dictado"));
    QByteArray modelo;
    envios[0].CampoFormulario("model", &modelo);
    EXPECT_EQ(modelo, QByteArray("gpt-transcribe"));
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(DictadoVozTest, AMemoGetsTheTextOnANewLineAndThreeDotsStay)
{
    struct Caso {
        const char* Dicho;
        const char* Antes;
        const char* Despues;
    };
    // A single final full stop is dropped, three dots are kept, and an empty memo gets no leading
    // line break.
    const Caso casos[] = {
        {"sigue...", "viejo", "viejo\r\nsigue..."},
        {"arroba doce", "", "arroba doce"},
        {"Fin.", "línea", "línea\r\nFin"},
    };
    for (const Caso& c : casos) {
        servicio.TextoTranscripcion = QString::fromUtf8(c.Dicho);
        form->Memo1->setPlainText(QString::fromUtf8(c.Antes));
        F7(form->Memo1);
        F7(form->Memo1);
        // QPlainTextEdit returns its lines separated by "\n", so the expected CR LF is reduced to
        // that.
        EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(c.Despues).replace(QLatin1String("\r\n"), "\n"))
            << c.Dicho;
    }
    // A data-aware memo puts its record in edit and joins the field's text.
    servicio.TextoTranscripcion = QStringLiteral("nuevo");
    F7(form->DBMemo1);
    F7(form->DBMemo1);
    // The record is left in edit, not posted; saving it remains with the user. The field itself
    // keeps the CR LF.
    EXPECT_EQ(form->Datos->State(), fw::dataset::TDataSetState::dsEdit);
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Observaciones"))->AsString(), QStringLiteral("Anterior\r\nnuevo"));
}

TEST_F(DictadoVozTest, ACheckBoxStartsNothingAndTheNextEditDoes)
{
    F7(form->CheckBox1);
    EXPECT_FALSE(fw::ai::GrabandoDictado());
    EXPECT_TRUE(Grabaciones().isEmpty());
    // The refused press must leave no state behind, or this one would be taken for the stop of a
    // recording.
    F7(form->Edit1);
    EXPECT_TRUE(fw::ai::GrabandoDictado());
    F7(form->Edit1);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("texto dictado"));
}

TEST_F(DictadoVozTest, WithoutKeyOrMicrophoneTheUserIsToldAndNothingStaysMarked)
{
    Clave(QString());
    F7(form->Edit1);
    F7(form->Edit1);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No se ha configurado la API Key de IA para transcribir audio.")))
        << Mensajes().toStdString();
    EXPECT_EQ(form->Edit1->text(), QString());
    EXPECT_TRUE(servicio.Peticiones().isEmpty());
    // Nothing was sent, yet the recording is deleted all the same.
    EXPECT_TRUE(Grabaciones().isEmpty());

    Clave(QStringLiteral("sk-dictado"));
    sinMicrofono = QStringLiteral("sin micrófono");
    F7(form->Edit1);
    EXPECT_FALSE(fw::ai::GrabandoDictado());
    EXPECT_TRUE(Mensajes().contains(
        QStringLiteral("No ha sido posible transcribir el audio. Motivo: No se pudo iniciar el microfono: sin micrófono")))
        << Mensajes().toStdString();
    EXPECT_TRUE(inic->DictadoControlObjetivo.isNull());
    // No style set to mark the box as recording may remain when the start fails.
    EXPECT_EQ(form->Edit1->styleSheet(), QString());

    // A refused transcription is told the same way; the box stays as it was.
    sinMicrofono.clear();
    // The service answers 429 with the body "cuota"; both must appear in the message.
    servicio.Forzadas.insert(QStringLiteral("POST /v1/audio/transcriptions"),
                             {fwtest::TRespuestaHTTPPrueba{429, "cuota"}, -1});
    F7(form->Edit1);
    F7(form->Edit1);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral(
        "No ha sido posible transcribir el audio. Motivo: Error transcribiendo audio (429): cuota")));
    EXPECT_TRUE(inic->DictadoControlObjetivo.isNull());
    EXPECT_TRUE(Grabaciones().isEmpty());
}

// The warm-up the program starts at the main window's first activation, with
// the company's AI settings and the core files of the working folder.
TEST_F(DictadoVozTest, TheWarmUpRecordsTheCoreStoreWithTheCompanysKey)
{
    const QStringList nucleo = fw::ai::ArchivosNucleoIA();
    // Each file holds its own name, so their contents differ and none shares an upload. The QFile
    // closes at the end of each pass, which puts the bytes on disk before the warm-up reads them.
    for (const QString& a : nucleo) {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QFileInfo(a).fileName().toUtf8());
    }
    // The warm-up runs on a thread of its own; without the join the cache and the service would be
    // read too early.
    fw::ai::LanzarCalentamientoIA().join();
    QString almacen, clave;
    QStringList ids;
    // The API key is part of the cache key, so finding the entry with the plain text shows that
    // the warm-up decrypted the stored setting.
    ASSERT_TRUE(fw::ai::TOpenAIClient::TryGetCoreVectorStore(QStringLiteral("sk-dictado"), nucleo, almacen, ids, clave));
    EXPECT_EQ(servicio.Almacenes.value(almacen), ids);
    EXPECT_EQ(servicio.Peticiones("POST", "/v1/files").at(0).Cabecera("Authorization"), QByteArray("Bearer sk-dictado"));
    // Without a key nothing is asked.
    Clave(QString());
    servicio.OlvidarPeticiones();
    fw::ai::LanzarCalentamientoIA().join();
    // The store is already recorded, so with a key there would be at least its existence check.
    EXPECT_TRUE(servicio.Peticiones().isEmpty());
}
