#pragma once
// The program's browser window "Explorador Web": an address bar (the
// address, "Ir", "Anterior", "Siguiente") over an embedded browser.
// TfGENEINIC::ShowWebBrowser makes one per call, shows it modally and it
// frees itself on close.
#include "platform/widgets/TForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TWebBrowser;

class TfGENEWEBB : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEWEBB(QWidget* Parent = nullptr);

    QWidget* PanelControl = nullptr;
    QLabel* LabelURL = nullptr;
    QLineEdit* URL = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbAnterior = nullptr;
    QPushButton* pbSiguiente = nullptr;
    TWebBrowser* WebBrowser1 = nullptr;

    // Navigates to the text of URL unchanged.
    void Ir();

    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender);
    Q_INVOKABLE void pbAnteriorClick(QObject* Sender);
    Q_INVOKABLE void pbSiguienteClick(QObject* Sender);

    // Plays the user on a shown window instead of waiting (tests).
    using TResponder = std::function<void(TfGENEWEBB&)>;
    static void SetResponder(TResponder Responder);
    static const TResponder& Responder();
};
