#include "platform/media/TMediaPlayer.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QMediaCaptureSession>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <map>

namespace fw::ui {

struct TMediaPlayer::TPrivado {
    std::map<TBotonMedia, QToolButton*> Botones;
    std::unique_ptr<QMediaPlayer> Reproductor;
    std::unique_ptr<QAudioOutput> Salida;
    std::unique_ptr<QMediaCaptureSession> Sesion;
    std::unique_ptr<QAudioInput> Entrada;
    std::unique_ptr<QMediaRecorder> Grabador;
};

namespace mediaPlayerBotones {

struct TDefinicionBoton {
    TBotonMedia Boton;
    const char* Nombre;
    QStyle::StandardPixmap Icono;
};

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
    Close();
    fAbierto = FileName;
}

void TMediaPlayer::Close()
{
    if (d->Grabador)
        d->Grabador->stop();
    if (d->Reproductor)
        d->Reproductor->stop();
    d->Grabador.reset();
    d->Entrada.reset();
    d->Sesion.reset();
    d->Reproductor.reset();
    d->Salida.reset();
    fAbierto.clear();
}

bool TMediaPlayer::Recording() const
{
    return d->Grabador && d->Grabador->recorderState() == QMediaRecorder::RecordingState;
}

bool TMediaPlayer::Save()
{
    if (Recording()) {
        // The recorder closes its file on its own time: wait for it.
        QEventLoop espera;
        QTimer limite;
        limite.setSingleShot(true);
        connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
        connect(d->Grabador.get(), &QMediaRecorder::recorderStateChanged, &espera,
                [&](QMediaRecorder::RecorderState s) {
                    if (s == QMediaRecorder::StoppedState)
                        espera.quit();
                });
        d->Grabador->stop();
        limite.start(5000);
        if (d->Grabador->recorderState() != QMediaRecorder::StoppedState)
            espera.exec();
    }
    if (fAbierto.isEmpty() || FileName.isEmpty())
        return false;
    if (fAbierto == FileName)
        return QFile::exists(FileName);
    QFile::remove(FileName);
    return QFile::copy(fAbierto, FileName);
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
            d->Salida = std::make_unique<QAudioOutput>();
            d->Reproductor = std::make_unique<QMediaPlayer>();
            d->Reproductor->setAudioOutput(d->Salida.get());
        }
        d->Reproductor->setSource(QUrl::fromLocalFile(fAbierto.isEmpty() ? FileName : fAbierto));
        d->Reproductor->play();
        break;
    case TBotonMedia::Pause:
        if (d->Reproductor)
            d->Reproductor->pause();
        break;
    case TBotonMedia::Stop:
        if (d->Reproductor)
            d->Reproductor->stop();
        if (d->Grabador)
            d->Grabador->stop();
        break;
    case TBotonMedia::Record:
        if (fAbierto.isEmpty())
            break;
        if (!d->Grabador) {
            d->Sesion = std::make_unique<QMediaCaptureSession>();
            d->Entrada = std::make_unique<QAudioInput>();
            d->Grabador = std::make_unique<QMediaRecorder>();
            d->Sesion->setAudioInput(d->Entrada.get());
            d->Sesion->setRecorder(d->Grabador.get());
            QMediaFormat formato(QMediaFormat::Wave);
            formato.setAudioCodec(QMediaFormat::AudioCodec::Wave);
            d->Grabador->setMediaFormat(formato);
        }
        d->Grabador->setOutputLocation(QUrl::fromLocalFile(fAbierto));
        d->Grabador->record();
        break;
    }
    if (AutoEnable)
        Habilitar(B);
}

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
