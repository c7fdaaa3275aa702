// The audio recorder as the attached documents open it through the
// program's door: a recording fed by a sound source of the test is saved as
// "Audio_<user>.wav" with its RIFF sizes right; without an input the
// recording is refused with a message; the player mode plays only.
#include "common/dialogs/TfGENEMDIA.h"
#include "common/services/PuertaPantallasComunes.h"
#include "data/TColaComandos.h"
#include "data/TModuloDatos.h"
#include "platform/media/FuenteAudio.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/SinExtensiones.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using fw::ui::TBotonMedia;

// A sound source of the test: the samples it is given, in two pieces while
// it runs and the last one as it stops.
class TFuenteAudioPrueba : public fw::ui::IFuenteAudio {
public:
    // Hay is what Disponible() answers; with false the source plays a machine without an input.
    TFuenteAudioPrueba(bool Hay, QByteArray Muestras) : fHay(Hay), fMuestras(std::move(Muestras)) { }
    bool Disponible() const override { return fHay; }
    // The 8000 and the 16 come back at offsets 24 and 34 of the saved header, where the first
    // recording test looks for them.
    fw::ui::TFormatoPCM Formato() const override { return {1, 8000, 16}; }
    // Hands over the first half before it returns, so the receiver must be ready for data at once.
    // Of the 6000 bytes of the fixture, bytes 0 to 2999 go out here.
    bool Iniciar(std::function<void(const QByteArray&)> Datos, QString&) override
    {
        fDatos = std::move(Datos);
        fDatos(fMuestras.left(fMuestras.size() / 2));
        return true;
    }
    // The second half arrives during the stop itself, so a recorder that closed its file or fixed
    // its sizes before stopping the source would lose 3000 bytes. Clearing the callback makes a
    // second stop send nothing.
    void Detener() override
    {
        if (fDatos)
            fDatos(fMuestras.mid(fMuestras.size() / 2));
        fDatos = nullptr;
    }

private:
    bool fHay;
    QByteArray fMuestras;
    std::function<void(const QByteArray&)> fDatos;
};

// Each test installs a responder that plays the user on the dialog, then opens it through puerta.
// The sound comes from the factory set by Fuente, and the result is read from the returned path,
// the messages and the file.
class GrabadoraAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers({});
        // The user's code is part of the file name, so it is set before ArchivoAudio() is used
        // below.
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
        for (int i = 0; i < 3000; ++i) {
            // A sawtooth of 100 samples: i = 0 gives -15000, i = 99 gives 14700, and i = 100
            // starts again. The values fit in 16 bits, and the 3000 samples make 6000 bytes.
            const qint16 m = qint16((i % 100) * 300 - 15000);
            char b[2];
            // WAV files hold 16-bit samples with the low byte first, whatever the machine's own
            // order, so the bytes can be compared directly with the file.
            qToLittleEndian(m, b);
            muestras.append(b, 2);
        }
        Fuente(true);
        // A file left by an earlier run would break the tests that expect none to exist.
        QFile::remove(TfGENEMDIA::ArchivoAudio());
    }
    void TearDown() override
    {
        // These hooks outlive the test object, and the responders capture locals of the test by
        // reference, so they must not stay installed.
        TfGENEMDIA::SetResponder(nullptr);
        fw::ui::SetFabricaFuenteAudio(nullptr);
        InstalarPuertaPantallas(nullptr);
        // Must come before the user's code is cleared, as the path is built from it.
        QFile::remove(TfGENEMDIA::ArchivoAudio());
        TModuloDatos::SetCodigoUsuarioActual(QString());
        fw::ui::TMessageService::Instance().Reset();
    }
    void Fuente(bool Hay)
    {
        const QByteArray m = muestras;
        // The lambda holds its own copy of the samples and makes a new source at each call, so it
        // does not depend on the fixture staying alive.
        fw::ui::SetFabricaFuenteAudio([Hay, m] { return std::make_unique<TFuenteAudioPrueba>(Hay, m); });
    }
    // One string per message, its type before a colon, so a single comparison checks kind, text,
    // order and number.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    QByteArray muestras;
    TPuertaPantallasComunes puerta;
};

TEST_F(GrabadoraAudioTest, ARecordingIsSavedAsTheUsersNoteWithItsRiffSizes)
{
    EXPECT_TRUE(puerta.HayGrabadorAudio()); // the attached documents show their record button
    QStringList estados;
    // The clicks do the work and the dialog's state is noted between them. The lambda returns
    // mrNone, so the outcome comes from the button clicked and not from the return value.
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        EXPECT_EQ(D.Caption(), "Grabadora de Audio");
        estados << D.lbStatus->text();
        EXPECT_FALSE(D.MyPlayer->Boton(TBotonMedia::Record)->isHidden());
        // Before anything is recorded there is nothing to stop or play, so Record is the one
        // button enabled.
        EXPECT_EQ(D.MyPlayer->EnabledButtons(), fw::ui::TBotonesMedia{TBotonMedia::Record});
        D.MyPlayer->Boton(TBotonMedia::Record)->click();
        estados << D.lbStatus->text();
        D.MyPlayer->Boton(TBotonMedia::Stop)->click();
        estados << D.lbStatus->text();
        D.pbGrabar->click();
        return int(TDialogoComun::mrNone);
    });
    const QString archivo = puerta.GrabarAudio(QString());
    EXPECT_EQ(estados,
              QStringList({"Pulse el botón para iniciar la grabación", "Grabando...", "La grabación está disponible"}));
    EXPECT_EQ(archivo, TfGENEMDIA::ArchivoAudio());
    EXPECT_TRUE(archivo.endsWith("/Audio_ANA.wav")) << archivo.toStdString();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray wav = f.readAll();
    // A header of 44 bytes followed by the samples: 44 + 6000 = 6044. Both halves sent by the
    // source must be there.
    ASSERT_EQ(wav.size(), 44 + muestras.size());
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 6044 - 8 = 6036, which is 36 + 6000.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(36 + muestras.size()));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1); // PCM
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u); // samples a second
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    // The data size counts the samples alone, 6000 bytes. It can be known only after the recording
    // has stopped.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(muestras.size()));
    EXPECT_EQ(wav.mid(44), muestras);
    // The working file of the recording does not stay behind.
    EXPECT_FALSE(QFile::exists(TColaComandos::ArchivoTrabajoGrabacion()));
}

TEST_F(GrabadoraAudioTest, WithoutAnInputTheRecordingIsRefusedWithAMessage)
{
    // Replaces the factory installed by SetUp before the dialog is opened.
    Fuente(false);
    QString estado;
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        D.MyPlayer->Boton(TBotonMedia::Record)->click();
        // Read after the click: the refusal leaves the opening text in place instead of
        // "Grabando...".
        estado = D.lbStatus->text();
        EXPECT_FALSE(D.MyPlayer->Recording());
        // Leaving returns nothing.
        D.pbSalir->click();
        return int(TDialogoComun::mrNone);
    });
    EXPECT_EQ(puerta.GrabarAudio(QString()), QString());
    EXPECT_EQ(estado, "Pulse el botón para iniciar la grabación");
    EXPECT_EQ(Mostrados(), QStringList{"A:No es posible grabar: no hay ningún dispositivo de entrada de audio."});
    EXPECT_FALSE(QFile::exists(TfGENEMDIA::ArchivoAudio()));
}

TEST_F(GrabadoraAudioTest, WithoutTheSoundLibraryRecordingAndPlayingAreRefusedSayingWhy)
{
    fw::ui::SetFabricaFuenteAudio(nullptr); // the system's input, from the sound library
    // While this object lives the sound library is not found, so it must be declared before the
    // dialog and the player are used.
    const TSinExtensiones sin;
    // Begins in the middle of a word, so that each expected message can put its own opening and
    // "bibliotec" before it. The recording message also ends with a full stop, which the playing
    // one lacks.
    const QString falta = "a del sonido (libfornwix_sonido.so): falta el archivo o no está instalado el "
                          "módulo Qt Multimedia. Motivo: no se encuentra libfornwix_sonido.so";
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        D.MyPlayer->Boton(TBotonMedia::Record)->click();
        EXPECT_FALSE(D.MyPlayer->Recording());
        D.MyPlayer->Click(TBotonMedia::Play); // as the play button does, were it enabled
        D.pbSalir->click();
        return int(TDialogoComun::mrNone);
    });
    EXPECT_EQ(puerta.GrabarAudio(QString()), QString());
    EXPECT_EQ(Mostrados(), QStringList({"A:No es posible grabar: no se puede cargar la bibliotec" + falta + ".",
                                        "A:No se puede cargar la bibliotec" + falta}));
    EXPECT_FALSE(QFile::exists(TfGENEMDIA::ArchivoAudio()));

    // The control alone says the same, and plays nothing.
    QTemporaryDir carpeta;
    // Used without the dialog, the control shows no message of its own here; the reason is read
    // from ErrorMessage().
    fw::ui::TMediaPlayer reproductor;
    reproductor.FileName = carpeta.filePath("nota.wav");
    reproductor.Open();
    reproductor.Click(TBotonMedia::Record);
    EXPECT_FALSE(reproductor.Recording());
    EXPECT_EQ(reproductor.ErrorMessage(), "No se puede cargar la bibliotec" + falta);
    reproductor.Click(TBotonMedia::Play);
    EXPECT_EQ(reproductor.ErrorMessage(), "No se puede cargar la bibliotec" + falta);
}

TEST_F(GrabadoraAudioTest, ThePlayerPlaysOnlyAndSalirReturnsNothingEvenAfterARecording)
{
    QTemporaryDir carpeta;
    const QString nota = carpeta.filePath("nota.wav");
    QFile f(nota);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header announcing 0 bytes of sound is enough, since this test opens the note but does not
    // play it.
    f.write(fw::ui::TEscritorWAV::Cabecera({1, 8000, 16}, 0));
    f.close();
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        EXPECT_EQ(D.Caption(), "Reproductor de Audio");
        EXPECT_EQ(D.lbStatus->text(), "Pulse el botón de reproducir");
        EXPECT_FALSE(D.pbGrabar->isEnabled());
        EXPECT_TRUE(D.MyPlayer->Boton(TBotonMedia::Record)->isHidden());
        EXPECT_EQ(D.MyPlayer->FileName, nota);
        D.pbSalir->click();
        return int(TDialogoComun::mrNone);
    });
    // As the attached documents ask for a note to be played.
    EXPECT_EQ(puerta.GrabarAudio("Opciones=PlayOnly,FileName:" + nota), QString());

    // The second part opens the dialog as a recorder. A finished recording exists, but leaving
    // with pbSalir instead of pbGrabar still gives an empty path.
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        D.MyPlayer->Boton(TBotonMedia::Record)->click();
        D.MyPlayer->Boton(TBotonMedia::Stop)->click();
        D.pbSalir->click();
        return int(TDialogoComun::mrNone);
    });
    EXPECT_EQ(puerta.GrabarAudio(QString()), QString());
}

TEST_F(GrabadoraAudioTest, SaveDialogOnWritesTheRecordingWhereTheUserChooses)
{
    QTemporaryDir carpeta;
    const QString elegido = carpeta.filePath("reunion.wav");
    // Takes the place of the system's save dialog. Archivo works both ways: it comes in with the
    // proposed path and goes out with the chosen one, and true means that the user accepted.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString& Filtro,
                                                          QString& Archivo, int&) {
        EXPECT_TRUE(Filtro.startsWith("Archivos de Audio (*.WAV")) << Filtro.toStdString();
        EXPECT_EQ(Archivo, TfGENEMDIA::ArchivoAudio());
        Archivo = elegido;
        return true;
    };
    TfGENEMDIA::SetResponder([&](TfGENEMDIA& D) {
        D.MyPlayer->Boton(TBotonMedia::Record)->click();
        D.MyPlayer->Boton(TBotonMedia::Stop)->click();
        D.pbGrabar->click();
        return int(TDialogoComun::mrNone);
    });
    // The path returned is the chosen one, not the proposed Audio_ANA.wav.
    EXPECT_EQ(puerta.GrabarAudio("Opciones=SaveDialogON"), elegido);
    // In this mode the user is told of the save; the plain recording test expects no message at
    // all.
    EXPECT_EQ(Mostrados(), QStringList{"I:El archivo ha sido guardado correctamente"});
    QFile f(elegido);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the 44 header bytes to compare the samples alone.
    EXPECT_EQ(f.readAll().mid(44), muestras);
}

} // namespace
