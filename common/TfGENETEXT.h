#pragma once
// The text editor "Editor de Textos": one memo filling the window with
// "&Aceptar" and "&Cancelar". TfGENEINIC::EditarTexto shows it modally and
// returns the edited text, or the text unchanged when cancelled.
//
// Its left, top, width and height outlive it, but only as the caller's
// Formato set them: moving or resizing the editor is not remembered.
//
// Headless use: a responder, when set, plays the user on the shown dialog
// instead of waiting for the user.
#include "platform/widgets/TForm.h"

#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENETEXT : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfGENETEXT(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENETEXT() override;

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* PanelControl = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // The kept geometry as it was when the editor was created.
    int OldLeft = 0, OldTop = 0, OldWidth = 0, OldHeight = 0;
    int ModalResult = mrNone;

    // The memo's text, lines joined by CR LF (no CR LF after the last).
    QString Texto() const;
    void SetTexto(const QString& Texto);

    int ShowModal();
    void SetModalResult(int Resultado);

    // Handlers.
    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void pbAceptarClick(QObject* Sender);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;

    struct TGeometria {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    static TGeometria& Geometria();
    static constexpr int AnchoDiseno = 249;
    static constexpr int AltoDiseno = 282;

    using TResponder = std::function<int(TfGENETEXT&)>;
    static void SetResponder(TResponder Responder);

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    TfGENEINIC* fServicios = nullptr;
};
