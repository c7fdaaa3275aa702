#pragma once
// The program's embedded browser. Local HTML files (the pages the program
// writes itself, such as the text that MostrarTextoEnWebBrowser shows) are
// shown inside the control; any other address is opened in the desktop's
// own browser, and the control shows the address as a link to open it
// again. The control keeps its own history of addresses, so that back and
// forward behave alike for both kinds.
//
// The desktop's browser is reached through one seam, AbrirEnEscritorio,
// which tests replace to see what would have been opened.
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

namespace fw::web {

// Opens an address (a web page, a document) with the desktop's default
// program; false when the desktop refused it.
using TAbrirEnEscritorio = std::function<bool(const QUrl& Direccion)>;
bool AbrirEnEscritorio(const QUrl& Direccion);
// Replaces the seam (nullptr: the desktop's own, QDesktopServices).
void SetAbrirEnEscritorio(TAbrirEnEscritorio Abrir);

} // namespace fw::web

class TWebBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* Parent = nullptr);

    // Navigates to Direccion as given (no completion or check). An empty
    // address shows an empty page.
    void Navigate(const QString& Direccion);
    // One step back or forward in the history; nothing at either end.
    void GoBack();
    void GoForward();

    // The address shown now ("" before the first navigation).
    QString DireccionActual() const;
    QStringList Historial() const { return fHistorial; }
    int PosicionHistorial() const { return fPosicion; }

    // Whether an address is shown inside the control (a local HTML file)
    // rather than in the desktop's browser.
    static bool EsPaginaLocal(const QUrl& Direccion);

private:
    void Mostrar(const QString& Direccion, bool AbrirFuera);

    QStringList fHistorial;
    int fPosicion = -1;
};
