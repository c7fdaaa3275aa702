#pragma once
// The program's embedded browser: a web view (Qt WebEngine, in the web
// library loaded when the first browser is made: platform/extensiones) with
// the three operations the program asks of it (navigate, back, forward). It
// keeps its own list of the addresses it was sent to, so that the program
// can tell where it stands without waiting for the page. Without the web
// library the browser shows why in its place and loads nothing.
//
// The web view's renderer runs without its sandbox only where the sandbox
// cannot run at all: a process of the superuser.
//
// Documents the program does not show itself (a PDF) are opened with the
// desktop's program through one seam, AbrirEnEscritorio, which tests
// replace to see what would have been opened.
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QPrinter;

namespace fw::ext {
class IVistaWeb;
}

namespace fw::web {

// Opens an address (a document) with the desktop's default program; false
// when the desktop refused it.
using TAbrirEnEscritorio = std::function<bool(const QUrl& Direccion)>;
bool AbrirEnEscritorio(const QUrl& Direccion);
// Replaces the seam (nullptr: the desktop's own, QDesktopServices).
void SetAbrirEnEscritorio(TAbrirEnEscritorio Abrir);

} // namespace fw::web

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* Parent = nullptr);
    ~TWebBrowser() override;

    // Whether the web view could be made (the web library is installed).
    bool Disponible() const { return fVista != nullptr; }

    // Navigates to Direccion as given (no completion or check). An empty
    // address shows an empty page. Returns at once: the page loads in the
    // background.
    void Navigate(const QString& Direccion);
    // One step back or forward in the history; nothing at either end.
    void GoBack();
    void GoForward();

    // The address sent to last ("" before the first navigation).
    QString DireccionActual() const;
    QStringList Historial() const { return fHistorial; }

    // Scripts of the pages run or not (they do by default).
    void PermitirScripts(bool Permitir);
    // Prints the page shown, waiting for it; false when it could not.
    bool Imprimir(QPrinter& Impresora);
    // Waits, with the messages processed, until the page in course has
    // loaded (at most Limite ms); true when it loaded.
    bool EsperarCarga(int Limite = 30000);
    // The text of the page shown, once it has loaded.
    QString TextoPagina(int Limite = 30000);

signals:
    // A load ended, well or not.
    void CargaTerminada(bool Correcta);

private:
    void Cargar(const QString& Direccion);

    fw::ext::IVistaWeb* fVista = nullptr;
    QStringList fHistorial;
    int fPosicion = -1;
    bool fCargando = false;
    bool fCargaIniciada = false;
    QUrl fDireccionPedida;
    bool fCargaCorrecta = false;
};
