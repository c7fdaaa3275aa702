#pragma once
// The progress window: a small window that stays on top while a long task
// runs, with the task's title, one line of progress text and Esc to ask for
// the cancellation of a running listing. TMessageService::MensajeProgreso
// creates, updates and frees it.
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QStatusBar;
class QTimer;
class QKeyEvent;

namespace fw::ui {

class TfGENEPROG : public QWidget {
    Q_OBJECT
public:
    // Several may be open at once ("ON" while one is open opens another);
    // each is named "fGENEPROG", "fGENEPROG_1", … as long as the others live.
    explicit TfGENEPROG(QWidget* parent = nullptr);

    QFrame* PanelProgreso = nullptr;
    QLabel* EditProgreso = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer = nullptr;

    // Sizes and places the window after its text changed.
    Q_INVOKABLE void EditProgresoChange();
    // Esc asks whether the listing goes on; returns true when the key was handled.
    Q_INVOKABLE bool FormKeyDown(int Key);

    // Order of creation, so that the newest open window is the one found.
    quint64 Secuencia() const { return secuencia_; }
    // Set while a handler of this window runs: it must not be deleted then.
    bool EnManejador() const { return enManejador_; }

    static constexpr int AnchoMinimo = 330;
    static constexpr int MargenTexto = 40;
    static constexpr int Alto = 78;
    static constexpr int SobreElPie = 150;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    quint64 secuencia_ = 0;
    bool enManejador_ = false;
};

} // namespace fw::ui
