#pragma once
// Where a recording's sound comes from, and the WAV file it goes into.
//
// A source gives PCM samples of a stated format while it runs; the default
// source is the system's default audio input (Qt Multimedia, in the sound
// library loaded on the first recording: platform/extensiones). A test, or a
// program without sound, installs a source of its own
// (SetFabricaFuenteAudio). TEscritorWAV writes the samples as a RIFF WAVE
// file whose sizes are set right when it is closed.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace fw::ui {

// The PCM format of a source's samples (integer samples, little-endian).
struct TFormatoPCM {
    int Canales = 1;
    int MuestrasPorSegundo = 22050;
    int BitsPorMuestra = 16;
};

class IFuenteAudio {
public:
    virtual ~IFuenteAudio() = default;
    // Whether there is an input to record from.
    virtual bool Disponible() const = 0;
    // What a recording says when there is none.
    virtual QString MotivoNoDisponible() const
    {
        return QStringLiteral("No hay ningún dispositivo de entrada de audio");
    }
    virtual TFormatoPCM Formato() const = 0;
    // Starts handing samples to Datos as they come; false with Error when
    // it cannot.
    virtual bool Iniciar(std::function<void(const QByteArray& Datos)> Datos, QString& Error) = 0;
    // Stops; the samples still pending are handed first.
    virtual void Detener() = 0;
};

using TFabricaFuenteAudio = std::function<std::unique_ptr<IFuenteAudio>()>;
// The source a recording takes: the installed factory's, else the system's
// default audio input.
std::unique_ptr<IFuenteAudio> CrearFuenteAudio();
// Installs the factory (nullptr: the system's default input again).
void SetFabricaFuenteAudio(TFabricaFuenteAudio Fabrica);

// A WAV file written as the samples come: a 44-byte RIFF header whose
// sizes are written on Cerrar.
class TEscritorWAV {
public:
    ~TEscritorWAV();
    bool Abrir(const QString& Archivo, const TFormatoPCM& Formato);
    bool Escribir(const QByteArray& Datos);
    // Sets the RIFF and data sizes and closes the file; false when they
    // could not be written.
    bool Cerrar();
    bool Abierto() const { return fArchivo.isOpen(); }
    QString Error() const { return fArchivo.errorString(); }
    // The header of a WAV file of that format holding BytesDatos bytes.
    static QByteArray Cabecera(const TFormatoPCM& Formato, quint32 BytesDatos);

private:
    QFile fArchivo;
    TFormatoPCM fFormato;
    quint32 fBytes = 0;
};

} // namespace fw::ui
