// The web library: the browser's view on Qt WebEngine.
#include "platform/extensiones/ExtensionWeb.h"
#include "platform/extensiones/Extensiones.h"

#include <QPrinter>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

namespace {

// The renderer's sandbox refuses the superuser; only then does it go
// (before the first view starts the engine).
void PrepararMotorWeb()
{
    // A local static runs its initializer once, however many views are made. A value already
    // present in the environment is left as it is.
    static const bool preparado = [] {
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }();
    Q_UNUSED(preparado);
}

// A page whose console lines beginning with "fornwix:" are the page's
// messages to the program.
class TPaginaWebQt : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // Set by the view that creates the page; while empty, messages are dropped.
    std::function<void(const QString&)> AlMensaje;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& Mensaje, int, const QString&) override
    {
        // The prefix must open the line, in this exact case, and is cut off: "fornwix:abrir"
        // arrives as "abrir". Other console lines go no further, as the base method is not called.
        static const QString prefijo = QStringLiteral("fornwix:");
        if (AlMensaje && Mensaje.startsWith(prefijo))
            AlMensaje(Mensaje.mid(prefijo.size()));
    }
};

// Turns the signals of Qt WebEngine into the callbacks of IVistaWeb. A callback is looked up when
// its signal arrives, so it can be set or changed after construction, and an empty one is skipped.
class TVistaWebQt : public QWebEngineView, public fw::ext::IVistaWeb {
public:
    explicit TVistaWebQt(QWidget* Padre) : QWebEngineView(Padre)
    {
        // The page is a child of the view and is deleted with it, so the lambda's captured pointer
        // stays good for the page's life.
        auto* pagina = new TPaginaWebQt(this);
        pagina->AlMensaje = [this](const QString& Mensaje) {
            if (AlMensaje)
                AlMensaje(Mensaje);
        };
        // The page has to be in place before the connection made through page() below, or that
        // would attach to another page.
        setPage(pagina);
        // A script calling window.print() ends here; nothing is printed unless the callback does
        // it.
        connect(pagina, &QWebEnginePage::printRequested, this, [this] {
            if (AlPedirImpresion)
                AlPedirImpresion();
        });
        connect(pagina, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString& Archivo, bool Correcto) {
            if (AlTerminarPdf)
                AlTerminarPdf(Archivo, Correcto);
        });
        connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& Info) {
            if (!AlCambiarCarga)
                return;
            using fw::ext::TEstadoCargaWeb;
            switch (Info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                AlCambiarCarga(Info.url(), TEstadoCargaWeb::Iniciada);
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                AlCambiarCarga(Info.url(), TEstadoCargaWeb::Correcta);
                break;
            // A stopped load is reported as failed too.
            default:
                AlCambiarCarga(Info.url(), TEstadoCargaWeb::Fallida);
                break;
            }
        });
        connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl& Url) {
            if (AlCambiarDireccion)
                AlCambiarDireccion(Url);
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool Correcta) {
            if (AlTerminarCarga)
                AlTerminarCarga(Correcta);
        });
        connect(this, &QWebEngineView::printFinished, this, [this](bool Correcto) {
            // The callback is taken out before it is called, so it runs once and may itself start
            // another print.
            if (auto terminado = std::exchange(fImpresionTerminada, nullptr))
                terminado(Correcto);
        });
    }

    QWidget* Control() override { return this; }
    void Cargar(const QUrl& Direccion) override { load(Direccion); }
    void PedirTexto(std::function<void(const QString&)> Respuesta) override
    {
        // The text arrives later, after this method has returned, so the callback is moved into
        // the lambda.
        page()->toPlainText([Respuesta = std::move(Respuesta)](const QString& Texto) { Respuesta(Texto); });
    }
    void PermitirScripts(bool Permitir) override
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, Permitir);
    }
    void Imprimir(QPrinter* Impresora, std::function<void(bool)> Terminado) override
    {
        // Stored first because the result comes through printFinished. The printer must stay alive
        // until then.
        fImpresionTerminada = std::move(Terminado);
        print(Impresora);
    }

    void CargarHtml(const QString& Html, const QUrl& Base) override { setHtml(Html, Base); }
    void EjecutarScript(const QString& Script) override { page()->runJavaScript(Script); }
    // True means the export was started; its outcome comes later through AlTerminarPdf.
    bool ExportarPdf(const QString& Archivo) override
    {
        if (Archivo.isEmpty())
            return false;
        page()->printToPdf(Archivo);
        return true;
    }
    void SetZoom(double Factor) override { setZoomFactor(Factor); }
    void PermitirMenuContextual(bool Permitir) override
    {
        // With NoContextMenu the view leaves the request to its parent widget.
        setContextMenuPolicy(Permitir ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    }

private:
    // Waits for the end of the current print; empty when none is pending.
    std::function<void(bool)> fImpresionTerminada;
};

class TExtensionWebQt : public fw::ext::IExtensionWeb {
public:
    fw::ext::IVistaWeb* CrearVista(QWidget* Padre) override
    {
        // The environment is read when the engine starts, so this goes before the view is built.
        PrepararMotorWeb();
        return new TVistaWebQt(Padre);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT void* fornwix_extension(int Version)
{
    static TExtensionWebQt extension;
    // The pointer must be that of IExtensionWeb, the type Interfaz casts it back to.
    return Version == fw::ext::kVersionExtensiones ? static_cast<fw::ext::IExtensionWeb*>(&extension) : nullptr;
}
