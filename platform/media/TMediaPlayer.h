#pragma once
// The media-player control: a row of buttons (play, pause, stop, record)
// over one sound file. Play and pause play the file; record records from
// the default audio input into the file opened; stop ends either. Each
// button asks OnClick first, which may keep the control's own action from
// running; with AutoEnable the control then enables the buttons that make
// sense. The routines of the program drive it as a WAV recorder
// (TModuloDatos::SetAudioRecorder and its siblings).
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QToolButton;

namespace fw::ui {

enum class TBotonMedia { Play, Pause, Stop, Record };
enum class TTipoDispositivoMedia { AutoSelect, WaveAudio };
using TBotonesMedia = QSet<TBotonMedia>;

class TMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TMediaPlayer(QWidget* Parent = nullptr);
    ~TMediaPlayer() override;

    bool AutoEnable = true;
    TTipoDispositivoMedia DeviceType = TTipoDispositivoMedia::AutoSelect;
    // The file the control plays, records into (once opened) and saves to.
    QString FileName;

    TBotonesMedia VisibleButtons() const;
    void SetVisibleButtons(const TBotonesMedia& Botones);
    TBotonesMedia EnabledButtons() const;
    void SetEnabledButtons(const TBotonesMedia& Botones);
    QToolButton* Boton(TBotonMedia B) const;

    // Opens FileName: the file played, and the one a recording goes into.
    void Open();
    // Ends what runs and lets the file go.
    void Close();
    bool Opened() const { return !fAbierto.isEmpty(); }
    bool Recording() const;
    // Writes the recording to FileName (the opened file when it is
    // another); false, with ErrorMessage, when it cannot be written.
    bool Save();
    // Whether there is an audio input to record from (a recording without
    // one is refused, with ErrorMessage).
    bool EntradaAudioDisponible() const;
    // Why there is none (no input, or no sound library).
    QString MotivoSinEntradaAudio() const;
    // Why the last record or save failed; empty when it did not.
    QString ErrorMessage() const { return fError; }

    // What a button does, as pressing it does (OnClick first).
    void Click(TBotonMedia B);
    std::function<void(TBotonMedia, bool& AccionPorDefecto)> OnClick;

private:
    void Accion(TBotonMedia B);
    void Habilitar(TBotonMedia Ultimo);
    bool TerminarGrabacion();
    struct TPrivado;
    std::unique_ptr<TPrivado> d;
    QString fAbierto;
    QString fError;
};

} // namespace fw::ui
