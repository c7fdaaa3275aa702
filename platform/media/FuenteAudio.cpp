/*
 * Picks the source that sound is recorded from and writes recorded samples to a WAV file. A source
 * comes from the replaceable factory when one is set, else from the sound library, else it is one
 * whose Iniciar fails with the missing-library message. The writer goes through Abrir, then
 * Escribir for each block, then Cerrar, which rewrites the header because the data size is known
 * only at the end.
 */
#include "platform/media/FuenteAudio.h"

#include "platform/extensiones/ExtensionSonido.h"
#include "platform/extensiones/Extensiones.h"

#include <QtEndian>

namespace fw::ui {

namespace fuenteAudio {

// What records when the sound library is missing: nothing, saying why.
class TFuenteAudioAusente : public IFuenteAudio {
public:
    bool Disponible() const override { return false; }
    QString MotivoNoDisponible() const override { return fw::ext::MensajeFalta(fw::ext::TExtension::Sonido); }
    TFormatoPCM Formato() const override { return {}; }
    bool Iniciar(std::function<void(const QByteArray&)>, QString& Error) override
    {
        Error = fw::ext::MensajeFalta(fw::ext::TExtension::Sonido);
        return false;
    }
    void Detener() override { }
};

TFabricaFuenteAudio& Fabrica()
{
    // Empty until SetFabricaFuenteAudio fills it; setting an empty one brings the sound library
    // back.
    static TFabricaFuenteAudio fabrica;
    return fabrica;
}

} // namespace fuenteAudio

std::unique_ptr<IFuenteAudio> CrearFuenteAudio()
{
    if (fuenteAudio::Fabrica())
        return fuenteAudio::Fabrica()();
    // The system's input lives in the sound library, loaded on the first recording.
    if (auto* sonido = fw::ext::Interfaz<fw::ext::IExtensionSonido>(fw::ext::TExtension::Sonido))
        return sonido->CrearEntradaSistema();
    return std::make_unique<fuenteAudio::TFuenteAudioAusente>();
}

void SetFabricaFuenteAudio(TFabricaFuenteAudio Fabrica)
{
    fuenteAudio::Fabrica() = std::move(Fabrica);
}

TEscritorWAV::~TEscritorWAV()
{
    // A writer dropped while open still gets its final sizes, but a failure here goes unreported.
    if (fArchivo.isOpen())
        Cerrar();
}

QByteArray TEscritorWAV::Cabecera(const TFormatoPCM& Formato, quint32 BytesDatos)
{
    QByteArray c(44, '\0');
    auto u32 = [&c](int Posicion, quint32 Valor) { qToLittleEndian<quint32>(Valor, c.data() + Posicion); };
    auto u16 = [&c](int Posicion, quint16 Valor) { qToLittleEndian<quint16>(Valor, c.data() + Posicion); };
    // Bytes of one sample across the channels: 2 channels of 16 bits give 4, so 44100 samples a
    // second make 176400 bytes a second.
    const int bloque = Formato.Canales * Formato.BitsPorMuestra / 8;
    c.replace(0, 4, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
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
    // Must come before the fields below change, as Cerrar builds the old file's header from them.
    if (fArchivo.isOpen())
        Cerrar();
    fFormato = Formato;
    fBytes = 0;
    fArchivo.setFileName(Archivo);
    if (!fArchivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Holds the header's 44 bytes so that samples land at their final offset.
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
    // Written while the position is still at the end; fBytes leaves it out.
    if (fBytes % 2)
        ok = fArchivo.write("\0", 1) == 1;
    const QByteArray c = Cabecera(fFormato, fBytes);
    ok = ok && fArchivo.seek(0) && fArchivo.write(c) == c.size() && fArchivo.flush();
    if (ok && fBytes % 2) {
        // The RIFF size counts the pad byte.
        QByteArray riff(4, '\0');
        // With 5 data bytes the data size stays 5 and this one becomes 42, for a file of 50.
        qToLittleEndian<quint32>(36 + fBytes + 1, riff.data());
        ok = fArchivo.seek(4) && fArchivo.write(riff) == 4 && fArchivo.flush();
    }
    fArchivo.close();
    return ok;
}

} // namespace fw::ui
