#pragma once
// The program's one message box. It is created once and reused for every
// message; TMessageService fills the four exchange values just before
// showing it and reads them back when it closes.
//
// The box can be prepared without being shown (FormShow, FormActivate,
// FormHide called in turn), which is how answers are given headless: the
// box is in exactly the state the user would see, and a responder presses
// its buttons or types into its edit.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace fw::ui {

class TfGENEMENS : public QDialog {
    Q_OBJECT
public:
    // Dialog results besides QDialog::Accepted (the "&Aceptar" button) and
    // QDialog::Rejected (the window's close button).
    enum TResultado { Si = 6, No = 7 };

    explicit TfGENEMENS(QWidget* parent = nullptr);

    // Exchange values, written before the box is shown.
    QString MensajeTipo; // "I", "A", "C", "P" or "E"
    QString MensajeTexto; // the text, already through the phrase table
    QString MensajeRespuesta; // a prompt's starting value; its typed text afterwards
    QString MensajeValorDefecto; // a question's default answer ("SI" focuses "&SI")

    // Components, named as the form names them.
    QFrame* PanelMensaje = nullptr;
    QLabel* TextoMensaje = nullptr;
    QLabel* ImagenInformacion = nullptr;
    QLabel* ImagenExclamacion = nullptr;
    QLabel* ImagenInterrogacion = nullptr;
    QLabel* ImagenError = nullptr;
    QFrame* PanelRespuesta = nullptr;
    QLineEdit* EditRespuesta = nullptr;
    QFrame* PanelControl = nullptr;
    QPushButton* pbSI = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbNO = nullptr;

    // Saved on show, restored on hide.
    bool OldCursor = false; // an arrow cursor was pushed over the screen cursor
    qreal OldTextoMensajeFontSize = 0;

    // Handlers. FormShow/FormActivate/FormHide run on their own when the box
    // is shown with exec(); headless callers call them in that order.
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormHide();
    // Esc closes the box as "&No" would (a question answers "NO", a prompt
    // the empty text); Enter presses the default button. Returns true when
    // the key was handled.
    Q_INVOKABLE bool FormKeyDown(int Key);

    // Designed sizes, in device-independent pixels (Qt applies the screen's
    // scale itself, so nothing is scaled here).
    static constexpr int AnchoDisenio = 394;
    static constexpr int AltoDisenio = 204;
    static constexpr int AltoPanel = 41;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void construirComponentes();
    void aplicarSeleccionPrevia();
    void ajustarAlTexto();
    int altoBase_ = AltoDisenio; // the box's height for a text of the designed height
    bool preparada_ = false; // FormShow ran and FormHide has not yet
    bool activada_ = false; // FormActivate ran for this showing
};

} // namespace fw::ui
