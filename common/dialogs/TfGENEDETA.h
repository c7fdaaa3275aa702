#pragma once
// The detail viewer: a long text under a title (incident lists, validation
// reports, answers of outside services, the equipment due for
// calibration…), shown modally as plain text in a read-only memo or, when
// the caller says it is HTML, rendered in a text browser; "Imprimir el
// texto" prints it. MostrarDetalle is the one way in (the door upward's
// MostrarDetalle, TModuloDatos::MostrarDetalle).
//
// Options: "Fuente=name,size", "Formato=width,height" (pixels, as given;
// the default 480 by 480 is scaled to the screen), and "Interprete=HTML".
// With "IgnoreTEdgeBrowser" in the setting PolicyRules an HTML text is
// turned into plain text and shown in the memo.
//
// Headless use: a responder (SetResponder) plays the user on the shown
// window.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

class TfGENEDETA : public TDialogoModal<TfGENEDETA> {
    Q_OBJECT
public:
    TfGENEDETA(TfGENEINIC* Servicios, QWidget* Parent);

    QPushButton* pbImprimir = nullptr;
    QPushButton* pbConforme = nullptr;
    QPlainTextEdit* MemoDetalle = nullptr;
    QTextBrowser* WebBrowserDetalle = nullptr;

    // Shows Texto under the caption Titulo; returns when the window is
    // closed. Nothing is shown for a text of blanks and control characters.
    static void MostrarDetalle(const QString& Texto, const QString& Titulo, const QString& Opciones);

    // HTML as the memo shows it when the browser is not to be used: blank
    // lines collapsed, "<hr>" as a row of 125 hyphens, tags stripped and
    // entities decoded.
    static QString HtmlATextoPlano(const QString& Html);

    // Handlers.
    Q_INVOKABLE void pbImprimirClick();
    Q_INVOKABLE void BuscarDatosDBEdit() { }
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;

protected:
    void showEvent(QShowEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;

private:
    QWidget* PanelControl = nullptr;
};
