#pragma once
// The text editor "Editor de Textos": one memo filling the window with
// "&Aceptar" and "&Cancelar". TfGENEINIC::EditarTexto shows it modally and
// returns the edited text, or the text unchanged when cancelled.
//
// Its left, top, width and height outlive it, but only as the caller's
// Formato set them: moving or resizing the editor is not remembered.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENETEXT : public TDialogoModal<TfGENETEXT> {
    Q_OBJECT
public:
    explicit TfGENETEXT(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENETEXT() override;

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* PanelControl = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // The kept geometry as it was when the editor was created.
    int OldLeft = 0, OldTop = 0, OldWidth = 0, OldHeight = 0;

    // The memo's text, lines joined by CR LF (no CR LF after the last).
    QString Texto() const;
    void SetTexto(const QString& Texto);

    // Handlers.
    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void pbAceptarClick(QObject* Sender);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;

    static constexpr int AnchoDiseno = 249;
    static constexpr int AltoDiseno = 282;

protected:
    void showEvent(QShowEvent* Evento) override;
};
