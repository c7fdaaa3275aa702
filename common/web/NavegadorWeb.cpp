// The embedded browser.
#include "common/web/NavegadorWeb.h"

#include "platform/extensiones/ExtensionWeb.h"
#include "platform/extensiones/Extensiones.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace fw::web {

namespace {
TAbrirEnEscritorio& AbridorEscritorio()
{
    static TAbrirEnEscritorio abrir;
    return abrir;
}
} // namespace

bool AbrirEnEscritorio(const QUrl& Direccion)
{
    if (const TAbrirEnEscritorio& abrir = AbridorEscritorio())
        return abrir(Direccion);
    return QDesktopServices::openUrl(Direccion);
}

void SetAbrirEnEscritorio(TAbrirEnEscritorio Abrir)
{
    AbridorEscritorio() = std::move(Abrir);
}

} // namespace fw::web

namespace navegadorWeb {

QUrl DireccionNormalizada(const QUrl& Direccion)
{
    return Direccion.adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash);
}

// Runs a loop until Listo says so or the limit passes.
bool EsperarHasta(const std::function<bool()>& Listo, int Limite)
{
    if (Listo())
        return true;
    QEventLoop bucle;
    QTimer tope;
    tope.setSingleShot(true);
    QObject::connect(&tope, &QTimer::timeout, &bucle, &QEventLoop::quit);
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &bucle, [&] {
        if (Listo())
            bucle.quit();
    });
    tope.start(Limite);
    sondeo.start(10);
    bucle.exec();
    return Listo();
}

} // namespace navegadorWeb

TWebBrowser::TWebBrowser(QWidget* Parent) : QWidget(Parent)
{
    using fw::ext::TExtension;
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* web = fw::ext::Interfaz<fw::ext::IExtensionWeb>(TExtension::Web);
    if (!web) {
        auto* aviso = new QLabel(fw::ext::MensajeFalta(TExtension::Web), this);
        aviso->setObjectName(QStringLiteral("AvisoFalta"));
        aviso->setWordWrap(true);
        aviso->setAlignment(Qt::AlignCenter);
        capa->addWidget(aviso);
        return;
    }
    fVista = web->CrearVista(this);
    fVista->Control()->setObjectName(QStringLiteral("Vista"));
    capa->addWidget(fVista->Control());
    // A load ends the wait only once it has started: the end of an earlier
    // load (the view's first blank page, a load it replaced) can arrive
    // after a new one was asked for, and must not make the new one look
    // done. A load that ends elsewhere than it started (a redirection) ends
    // the wait when it succeeds.
    fVista->AlCambiarCarga = [this](const QUrl& Url, fw::ext::TEstadoCargaWeb Estado) {
        const QUrl direccion = navegadorWeb::DireccionNormalizada(Url);
        if (Estado == fw::ext::TEstadoCargaWeb::Iniciada) {
            if (!fCargando) { // a link followed inside the page
                fCargando = true;
                fCargaCorrecta = false;
                fDireccionPedida = direccion;
            }
            fCargaIniciada = fCargaIniciada || direccion == fDireccionPedida;
            return;
        }
        const bool correcta = Estado == fw::ext::TEstadoCargaWeb::Correcta;
        if (!fCargando || !fCargaIniciada || (direccion != fDireccionPedida && !correcta))
            return;
        fCargando = false;
        fCargaIniciada = false;
        fCargaCorrecta = correcta;
    };
    // A link followed inside the page is one more step of the history.
    fVista->AlCambiarDireccion = [this](const QUrl& Url) {
        const QString direccion = Url.toString();
        if (direccion.isEmpty() || direccion == DireccionActual()
            || (DireccionActual().isEmpty() && direccion == QLatin1String("about:blank")))
            return;
        while (fHistorial.size() > fPosicion + 1)
            fHistorial.removeLast();
        fHistorial << direccion;
        fPosicion = int(fHistorial.size()) - 1;
    };
    fVista->AlTerminarCarga = [this](bool Correcta) { emit CargaTerminada(Correcta); };
}

TWebBrowser::~TWebBrowser()
{
    // The view goes after this object: it must not call back into it.
    if (fVista) {
        fVista->AlCambiarCarga = nullptr;
        fVista->AlCambiarDireccion = nullptr;
        fVista->AlTerminarCarga = nullptr;
    }
}

void TWebBrowser::PermitirScripts(bool Permitir)
{
    if (fVista)
        fVista->PermitirScripts(Permitir);
}

bool TWebBrowser::Imprimir(QPrinter& Impresora)
{
    if (!fVista)
        return false;
    // The page prints on its own time: wait for it, the printer lives with the caller.
    struct TRespuesta {
        bool Correcto = false;
        bool Lista = false;
    };
    auto respuesta = std::make_shared<TRespuesta>();
    fVista->Imprimir(&Impresora, [respuesta](bool Correcto) {
        respuesta->Correcto = Correcto;
        respuesta->Lista = true;
    });
    navegadorWeb::EsperarHasta([respuesta] { return respuesta->Lista; }, 120000);
    return respuesta->Correcto;
}

QString TWebBrowser::DireccionActual() const
{
    return fPosicion >= 0 && fPosicion < fHistorial.size() ? fHistorial.at(fPosicion) : QString();
}

void TWebBrowser::Cargar(const QString& Direccion)
{
    const QUrl direccion = Direccion.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl(Direccion);
    fCargando = true;
    fCargaIniciada = false;
    fCargaCorrecta = false;
    fDireccionPedida = navegadorWeb::DireccionNormalizada(direccion);
    if (!fVista) {
        fCargando = false;
        return;
    }
    fVista->Cargar(direccion);
}

void TWebBrowser::Navigate(const QString& Direccion)
{
    while (fHistorial.size() > fPosicion + 1)
        fHistorial.removeLast();
    fHistorial << Direccion;
    fPosicion = int(fHistorial.size()) - 1;
    Cargar(Direccion);
}

void TWebBrowser::GoBack()
{
    if (fPosicion <= 0)
        return;
    --fPosicion;
    Cargar(fHistorial.at(fPosicion));
}

void TWebBrowser::GoForward()
{
    if (fPosicion + 1 >= fHistorial.size())
        return;
    ++fPosicion;
    Cargar(fHistorial.at(fPosicion));
}

bool TWebBrowser::EsperarCarga(int Limite)
{
    return navegadorWeb::EsperarHasta([this] { return !fCargando; }, Limite) && fCargaCorrecta;
}

QString TWebBrowser::TextoPagina(int Limite)
{
    if (!fVista)
        return QString();
    EsperarCarga(Limite);
    // The answer may come after the wait has given up: it lands in a
    // state that outlives this call.
    struct TRespuesta {
        QString Texto;
        bool Lista = false;
    };
    auto respuesta = std::make_shared<TRespuesta>();
    fVista->PedirTexto([respuesta](const QString& Texto) {
        respuesta->Texto = Texto;
        respuesta->Lista = true;
    });
    navegadorWeb::EsperarHasta([respuesta] { return respuesta->Lista; }, Limite);
    return respuesta->Texto;
}
