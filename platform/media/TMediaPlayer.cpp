/*
 * Builds a row of buttons and runs their actions over one sound file. A press goes through Click,
 * where the handler may veto it, then Accion, then Habilitar when AutoEnable is on. Playback uses
 * a player made on first use. Recording pairs a source with a WAV writer, and the presence of the
 * source is what marks a recording as running. Open must come before recording, and
 * TerminarGrabacion is the shared way a running recording ends.
 */
#include "platform/media/TMediaPlayer.h"

#include "platform/media/FuenteAudio.h"

#include "platform/extensiones/ExtensionSonido.h"
#include "platform/extensiones/Extensiones.h"

#include <QFile>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <map>

namespace fw::ui {

struct TMediaPlayer::TPrivado {
    std::map<TBotonMedia, QToolButton*> Botones;
    // Made on the first play, from the sound library.
    std::unique_ptr<fw::ext::IReproductorSonido> Reproductor;
    // The recording: the samples of the source go into the WAV file.
    std::unique_ptr<IFuenteAudio> Fuente;
    TEscritorWAV Escritor;
    // Set by the sample callback and read when the recording ends: a failed write does not stop
    // the recording, it makes its end report failure.
    bool EscrituraFallida = false;
};

namespace mediaPlayerBotones {

struct TDefinicionBoton {
    TBotonMedia Boton;
    const char* Nombre;
    QStyle::StandardPixmap Icono;
};

// The order here is the order on screen. Each TBotonMedia value needs its row, because Boton looks
// buttons up with at(), which throws for a missing one.
const TDefinicionBoton kBotonesMedia[] = {
    {TBotonMedia::Play, "btPlay", QStyle::SP_MediaPlay},
    {TBotonMedia::Pause, "btPause", QStyle::SP_MediaPause},
    {TBotonMedia::Stop, "btStop", QStyle::SP_MediaStop},
    {TBotonMedia::Record, "btRecord", QStyle::SP_DialogYesButton},
};

} // namespace mediaPlayerBotones

TMediaPlayer::TMediaPlayer(QWidget* Parent) : QWidget(Parent), d(std::make_unique<TPrivado>())
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    for (const auto& def : mediaPlayerBotones::kBotonesMedia) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(def.Nombre));
        b->setIcon(style()->standardIcon(def.Icono));
        fila->addWidget(b);
        d->Botones[def.Boton] = b;
        const TBotonMedia cual = def.Boton;
        connect(b, &QToolButton::clicked, this, [this, cual] { Click(cual); });
    }
}

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

TBotonesMedia TMediaPlayer::VisibleButtons() const
{
    TBotonesMedia r;
    // isHidden, not isVisible: the latter is false for every button until the control itself is
    // shown.
    for (const auto& [b, boton] : d->Botones)
        if (!boton->isHidden())
            r.insert(b);
    return r;
}

void TMediaPlayer::SetVisibleButtons(const TBotonesMedia& Botones)
{
    for (const auto& [b, boton] : d->Botones)
        boton->setVisible(Botones.contains(b));
}

TBotonesMedia TMediaPlayer::EnabledButtons() const
{
    TBotonesMedia r;
    for (const auto& [b, boton] : d->Botones)
        if (boton->isEnabled())
            r.insert(b);
    return r;
}

void TMediaPlayer::SetEnabledButtons(const TBotonesMedia& Botones)
{
    for (const auto& [b, boton] : d->Botones)
        boton->setEnabled(Botones.contains(b));
}

QToolButton* TMediaPlayer::Boton(TBotonMedia B) const
{
    return d->Botones.at(B);
}

void TMediaPlayer::Open()
{
    // Must run before fAbierto changes, since a recording still running belongs to the earlier
    // file and its error message names it.
    Close();
    fAbierto = FileName;
}

bool TMediaPlayer::EntradaAudioDisponible() const
{
    return CrearFuenteAudio()->Disponible();
}

QString TMediaPlayer::MotivoSinEntradaAudio() const
{
    return CrearFuenteAudio()->MotivoNoDisponible();
}

bool TMediaPlayer::TerminarGrabacion()
{
    if (!d->Fuente)
        return true;
    // Stopping hands over the pending samples, so the writer has to stay open until the source has
    // stopped and gone.
    d->Fuente->Detener();
    d->Fuente.reset();
    const bool cerrado = d->Escritor.Cerrar();
    if (!cerrado || d->EscrituraFallida) {
        fError = QStringLiteral("No se puede escribir el archivo ") + fAbierto;
        return false;
    }
    return true;
}

void TMediaPlayer::Close()
{
    // The result is dropped here, but a failure remains readable in fError.
    TerminarGrabacion();
    if (d->Reproductor)
        d->Reproductor->Detener();
    d->Reproductor.reset();
    fAbierto.clear();
}

bool TMediaPlayer::Recording() const
{
    return d->Fuente != nullptr;
}

bool TMediaPlayer::Save()
{
    fError.clear();
    // Ending the recording first puts the final sizes in the WAV header before the file is copied.
    if (!TerminarGrabacion())
        return false;
    if (fAbierto.isEmpty() || FileName.isEmpty()) {
        fError = QStringLiteral("No hay ninguna grabación abierta");
        return false;
    }
    if (fAbierto == FileName)
        return QFile::exists(FileName);
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(FileName);
    if (!QFile::copy(fAbierto, FileName)) {
        fError = QStringLiteral("No se puede escribir el archivo ") + FileName;
        return false;
    }
    return true;
}

void TMediaPlayer::Click(TBotonMedia B)
{
    bool porDefecto = true;
    if (OnClick)
        OnClick(B, porDefecto);
    if (porDefecto)
        Accion(B);
}

void TMediaPlayer::Accion(TBotonMedia B)
{
    switch (B) {
    case TBotonMedia::Play:
        if (!d->Reproductor) {
            auto* sonido = fw::ext::Interfaz<fw::ext::IExtensionSonido>(fw::ext::TExtension::Sonido);
            if (!sonido) {
                fError = fw::ext::MensajeFalta(fw::ext::TExtension::Sonido);
                // Returning, unlike break, skips Habilitar: an action that fails leaves the
                // enabled buttons as they were.
                return;
            }
            d->Reproductor = sonido->CrearReproductor();
        }
        fError.clear();
        d->Reproductor->Reproducir(fAbierto.isEmpty() ? FileName : fAbierto);
        break;
    case TBotonMedia::Pause:
        if (d->Reproductor)
            d->Reproductor->Pausar();
        break;
    case TBotonMedia::Stop:
        if (d->Reproductor)
            d->Reproductor->Detener();
        TerminarGrabacion();
        break;
    case TBotonMedia::Record: {
        fError.clear();
        if (fAbierto.isEmpty()) {
            fError = QStringLiteral("No hay ningún archivo abierto para grabar");
            return;
        }
        TerminarGrabacion();
        auto fuente = CrearFuenteAudio();
        if (!fuente->Disponible()) {
            fError = fuente->MotivoNoDisponible();
            return;
        }
        if (!d->Escritor.Abrir(fAbierto, fuente->Formato())) {
            fError = QStringLiteral("No se puede escribir el archivo ") + fAbierto;
            return;
        }
        d->EscrituraFallida = false;
        QString error;
        // The callback keeps a plain pointer to the private data; the destructor's Close ends the
        // source while that data still exists.
        if (!fuente->Iniciar(
                [p = d.get()](const QByteArray& Datos) {
                    if (!p->Escritor.Escribir(Datos))
                        p->EscrituraFallida = true;
                },
                error)) {
            // d->Fuente is not set yet, so TerminarGrabacion would return early and leave the
            // writer open.
            d->Escritor.Cerrar();
            fError = error;
            return;
        }
        d->Fuente = std::move(fuente);
        break;
    }
    }
    if (AutoEnable)
        Habilitar(B);
}

// Buttons outside the set are disabled: after Record only Stop can be pressed, and Stop then
// brings back Play and Record.
void TMediaPlayer::Habilitar(TBotonMedia Ultimo)
{
    switch (Ultimo) {
    case TBotonMedia::Play:
        SetEnabledButtons({TBotonMedia::Pause, TBotonMedia::Stop});
        break;
    case TBotonMedia::Record:
        SetEnabledButtons({TBotonMedia::Stop});
        break;
    case TBotonMedia::Pause:
    case TBotonMedia::Stop:
        SetEnabledButtons({TBotonMedia::Play, TBotonMedia::Record});
        break;
    }
}

} // namespace fw::ui
