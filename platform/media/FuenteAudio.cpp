#include "platform/media/FuenteAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QtEndian>

namespace fw::ui {

namespace fuenteAudio {

// The system's default audio input, through Qt Multimedia.
class TFuenteAudioSistema : public IFuenteAudio {
public:
    TFuenteAudioSistema() : fDispositivo(QMediaDevices::defaultAudioInput()) { }
    ~TFuenteAudioSistema() override { Detener(); }

    bool Disponible() const override { return !fDispositivo.isNull(); }
    TFormatoPCM Formato() const override { return fFormato; }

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
        if (!fDispositivo.isFormatSupported(formato)) {
            formato = fDispositivo.preferredFormat();
            formato.setSampleFormat(QAudioFormat::Int16);
            fFormato.Canales = formato.channelCount();
            fFormato.MuestrasPorSegundo = formato.sampleRate();
        }
        fDatos = std::move(Datos);
        fEntrada = std::make_unique<QAudioSource>(fDispositivo, formato);
        fFlujo = fEntrada->start();
        if (!fFlujo || fEntrada->error() != QAudio::NoError) {
            Error = QStringLiteral("No se puede grabar desde ") + fDispositivo.description();
            fEntrada.reset();
            return false;
        }
        QObject::connect(fFlujo, &QIODevice::readyRead, fFlujo, [this] { Pasar(); });
        return true;
    }

    void Detener() override
    {
        if (!fEntrada)
            return;
        Pasar();
        fEntrada->stop();
        fEntrada.reset();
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
    TFormatoPCM fFormato;
    std::unique_ptr<QAudioSource> fEntrada;
    QIODevice* fFlujo = nullptr;
    std::function<void(const QByteArray&)> fDatos;
};

TFabricaFuenteAudio& Fabrica()
{
    static TFabricaFuenteAudio fabrica;
    return fabrica;
}

} // namespace fuenteAudio

std::unique_ptr<IFuenteAudio> CrearFuenteAudio()
{
    if (fuenteAudio::Fabrica())
        return fuenteAudio::Fabrica()();
    return std::make_unique<fuenteAudio::TFuenteAudioSistema>();
}

void SetFabricaFuenteAudio(TFabricaFuenteAudio Fabrica)
{
    fuenteAudio::Fabrica() = std::move(Fabrica);
}

TEscritorWAV::~TEscritorWAV()
{
    if (fArchivo.isOpen())
        Cerrar();
}

QByteArray TEscritorWAV::Cabecera(const TFormatoPCM& Formato, quint32 BytesDatos)
{
    QByteArray c(44, '\0');
    auto u32 = [&c](int Posicion, quint32 Valor) { qToLittleEndian<quint32>(Valor, c.data() + Posicion); };
    auto u16 = [&c](int Posicion, quint16 Valor) { qToLittleEndian<quint16>(Valor, c.data() + Posicion); };
    const int bloque = Formato.Canales * Formato.BitsPorMuestra / 8;
    c.replace(0, 4, "RIFF");
    u32(4, 36 + BytesDatos);
    c.replace(8, 8, "WAVEfmt ");
    u32(16, 16);
    u16(20, 1); // PCM
    u16(22, quint16(Formato.Canales));
    u32(24, quint32(Formato.MuestrasPorSegundo));
    u32(28, quint32(Formato.MuestrasPorSegundo * bloque));
    u16(32, quint16(bloque));
    u16(34, quint16(Formato.BitsPorMuestra));
    c.replace(36, 4, "data");
    u32(40, BytesDatos);
    return c;
}

bool TEscritorWAV::Abrir(const QString& Archivo, const TFormatoPCM& Formato)
{
    if (fArchivo.isOpen())
        Cerrar();
    fFormato = Formato;
    fBytes = 0;
    fArchivo.setFileName(Archivo);
    if (!fArchivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray c = Cabecera(fFormato, 0);
    return fArchivo.write(c) == c.size();
}

bool TEscritorWAV::Escribir(const QByteArray& Datos)
{
    if (!fArchivo.isOpen() || fArchivo.write(Datos) != Datos.size())
        return false;
    fBytes += quint32(Datos.size());
    return true;
}

bool TEscritorWAV::Cerrar()
{
    if (!fArchivo.isOpen())
        return false;
    // An odd data chunk is padded to an even size, as RIFF asks.
    bool ok = true;
    if (fBytes % 2)
        ok = fArchivo.write("\0", 1) == 1;
    const QByteArray c = Cabecera(fFormato, fBytes);
    ok = ok && fArchivo.seek(0) && fArchivo.write(c) == c.size() && fArchivo.flush();
    if (ok && fBytes % 2) {
        // The RIFF size counts the pad byte.
        QByteArray riff(4, '\0');
        qToLittleEndian<quint32>(36 + fBytes + 1, riff.data());
        ok = fArchivo.seek(4) && fArchivo.write(riff) == 4 && fArchivo.flush();
    }
    fArchivo.close();
    return ok;
}

} // namespace fw::ui
