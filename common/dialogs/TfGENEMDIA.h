#pragma once
// "Grabadora de Audio" / "Reproductor de Audio": records a voice note from
// the audio input into a WAV file, or plays one back. The attached
// documents record their audio notes through it (the door's GrabarAudio).
//
// Opciones (words): "PlayOnly" plays the file named by "FileName:" up to
// the next ","; "SaveDialogON" lets "&Guardar" ask where to save. After
// "&Guardar" Resultado holds the file (or "Error: " and the reason).
// Without an audio input a recording is refused with a message.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QLabel;
class QPushButton;
class QShowEvent;
class TfGENEINIC;
namespace fw::ui {
class TMediaPlayer;
enum class TBotonMedia;
} // namespace fw::ui

class TfGENEMDIA : public TDialogoModal<TfGENEMDIA> {
    Q_OBJECT
public:
    explicit TfGENEMDIA(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENEMDIA() override;

    QString Opciones;
    QString Resultado;

    QWidget* MainPanel = nullptr;
    fw::ui::TMediaPlayer* MyPlayer = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* pbGrabar = nullptr;
    QPushButton* pbSalir = nullptr;

    // The recording's file: "Audio_" + user + ".wav" in the temporary folder.
    static QString ArchivoAudio();
    // The file "FileName:" names in the options.
    static QString ArchivoOpciones(const QString& Opciones);

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrabarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    void MyPlayerClick(fw::ui::TBotonMedia Boton, bool& DoDefault);

    static constexpr int AnchoDiseno = 324;
    static constexpr int AltoDiseno = 200;

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    bool fPreparado = false;
};
