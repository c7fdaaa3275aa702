#pragma once
// The browser's side of the web library (libfornwix_web.so, Qt WebEngine):
// a web view the program drives through these calls.
#include <QString>
#include <QUrl>
#include <functional>

class QPrinter;
class QWidget;

namespace fw::ext {

enum class TEstadoCargaWeb { Iniciada, Correcta, Fallida };

class IVistaWeb {
public:
    virtual ~IVistaWeb() = default;
    // The view's control, a child of the parent it was made for.
    virtual QWidget* Control() = 0;
    virtual void Cargar(const QUrl& Direccion) = 0;
    // The text of the page shown, handed when the page gives it.
    virtual void PedirTexto(std::function<void(const QString& Texto)> Respuesta) = 0;
    virtual void PermitirScripts(bool Permitir) = 0;
    // Prints the page on its own time; Terminado says how it went.
    virtual void Imprimir(QPrinter* Impresora, std::function<void(bool Correcto)> Terminado) = 0;
    // A page given as text (relative addresses against Base).
    virtual void CargarHtml(const QString& Html, const QUrl& Base) = 0;
    // Runs a script in the page shown (its result is not wanted).
    virtual void EjecutarScript(const QString& Script) = 0;
    // The page written as a PDF file with the default page settings, on the
    // engine's own time (AlTerminarPdf says how it went); false when it
    // could not start.
    virtual bool ExportarPdf(const QString& Archivo) = 0;
    virtual void SetZoom(double Factor) = 0;
    // The control's own context menu on or off.
    virtual void PermitirMenuContextual(bool Permitir) = 0;

    // A load started, ended well or failed (the address it is at).
    std::function<void(const QUrl& Direccion, TEstadoCargaWeb Estado)> AlCambiarCarga;
    // The address shown changed (a link followed inside the page too).
    std::function<void(const QUrl& Direccion)> AlCambiarDireccion;
    // A load ended (after AlCambiarCarga).
    std::function<void(bool Correcta)> AlTerminarCarga;
    // A message the page posts: a line of its console that begins with
    // "fornwix:", given without that prefix.
    std::function<void(const QString& Mensaje)> AlMensaje;
    // The page asked to be printed (its window.print()).
    std::function<void()> AlPedirImpresion;
    // A PDF export ended.
    std::function<void(const QString& Archivo, bool Correcto)> AlTerminarPdf;
};

class IExtensionWeb {
public:
    // A view, child of Padre and freed with it.
    virtual IVistaWeb* CrearVista(QWidget* Padre) = 0;

protected:
    ~IExtensionWeb() = default;
};

} // namespace fw::ext
