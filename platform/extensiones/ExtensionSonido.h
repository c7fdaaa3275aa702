#pragma once
// The sound side of the sound library (libfornwix_sonido.so, Qt
// Multimedia): the system's default audio input, and a player of sound files.
#include "platform/media/FuenteAudio.h"

#include <QString>
#include <memory>

namespace fw::ext {

class IReproductorSonido {
public:
    virtual ~IReproductorSonido() = default;
    virtual void Reproducir(const QString& Archivo) = 0;
    virtual void Pausar() = 0;
    virtual void Detener() = 0;
};

class IExtensionSonido {
public:
    virtual std::unique_ptr<fw::ui::IFuenteAudio> CrearEntradaSistema() = 0;
    virtual std::unique_ptr<IReproductorSonido> CrearReproductor() = 0;

protected:
    ~IExtensionSonido() = default;
};

} // namespace fw::ext
