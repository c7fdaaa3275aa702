// The sound library: the system's audio input and a player, on Qt Multimedia.
#include "platform/extensiones/ExtensionSonido.h"
#include "platform/extensiones/Extensiones.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// The system's default audio input.
class TFuenteAudioSistema : public fw::ui::IFuenteAudio {
public:
    // The default input is chosen once, here; a later change of the system's default is not
    // followed.
    TFuenteAudioSistema() : fDispositivo(QMediaDevices::defaultAudioInput()) { }
    // Detener hands over the last bytes, so whatever the Datos callback uses must still exist at
    // this point.
    ~TFuenteAudioSistema() override { Detener(); }

    bool Disponible() const override { return !fDispositivo.isNull(); }
    fw::ui::TFormatoPCM Formato() const override { return fFormato; }

    bool Iniciar(std::function<void(const QByteArray&)> Datos, QString& Error) override
    {
        if (fDispositivo.isNull()) {
            Error = QStringLiteral("No hay ningún dispositivo de entrada de audio");
            return false;
        }
        QAudioFormat formato;
        formato.setChannelCount(fFormato.Canales);
        formato.setSampleRate(fFormato.MuestrasPorSegundo);
        formato.setSampleFormat(QAudioFormat::Int16);
        // When the wanted format is refused, the device's own channels and rate are taken, with
        // 16-bit samples kept. fFormato is updated to match: a device preferring 2 channels at
        // 48000 makes Formato() say so, which is why callers should read it after Iniciar.
        if (!fDispositivo.isFormatSupported(formato)) {
            formato = fDispositivo.preferredFormat();
            formato.setSampleFormat(QAudioFormat::Int16);
            fFormato.Canales = formato.channelCount();
            fFormato.MuestrasPorSegundo = formato.sampleRate();
        }
        fDatos = std::move(Datos);
        fEntrada = std::make_unique<QAudioSource>(fDispositivo, formato);
        // Without a device to write to, start() returns a stream that belongs to the QAudioSource.
        fFlujo = fEntrada->start();
        if (!fFlujo || fEntrada->error() != QAudio::NoError) {
            Error = QStringLiteral("No se puede grabar desde ") + fDispositivo.description();
            fEntrada.reset();
            return false;
        }
        // With the stream as context, the connection ends when the source and its stream are
        // destroyed.
        QObject::connect(fFlujo, &QIODevice::readyRead, fFlujo, [this] { Pasar(); });
        return true;
    }

    void Detener() override
    {
        if (!fEntrada)
            return;
        // What is still buffered is read before stop(), while the stream can be used.
        Pasar();
        fEntrada->stop();
        fEntrada.reset();
        // The stream went with its source, so the pointer must not outlive it.
        fFlujo = nullptr;
    }

private:
    void Pasar()
    {
        if (fFlujo && fDatos) {
            const QByteArray d = fFlujo->readAll();
            if (!d.isEmpty())
                fDatos(d);
        }
    }

    QAudioDevice fDispositivo;
    fw::ui::TFormatoPCM fFormato;
    std::unique_ptr<QAudioSource> fEntrada;
    QIODevice* fFlujo = nullptr;
    std::function<void(const QByteArray&)> fDatos;
};

class TReproductorSonidoQt : public fw::ext::IReproductorSonido {
public:
    // QMediaPlayer plays no sound until it has an audio output.
    TReproductorSonidoQt() { fReproductor.setAudioOutput(&fSalida); }
    void Reproducir(const QString& Archivo) override
    {
        fReproductor.setSource(QUrl::fromLocalFile(Archivo));
        fReproductor.play();
    }
    void Pausar() override { fReproductor.pause(); }
    void Detener() override { fReproductor.stop(); }

private:
    // Declared before the player so that it is destroyed after it.
    QAudioOutput fSalida;
    QMediaPlayer fReproductor;
};

class TExtensionSonidoQt : public fw::ext::IExtensionSonido {
public:
    std::unique_ptr<fw::ui::IFuenteAudio> CrearEntradaSistema() override
    {
        return std::make_unique<TFuenteAudioSistema>();
    }
    std::unique_ptr<fw::ext::IReproductorSonido> CrearReproductor() override
    {
        return std::make_unique<TReproductorSonidoQt>();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT void* fornwix_extension(int Version)
{
    // One object serves the whole program; the sources and players it creates belong to the
    // caller.
    static TExtensionSonidoQt extension;
    return Version == fw::ext::kVersionExtensiones ? static_cast<fw::ext::IExtensionSonido*>(&extension) : nullptr;
}
