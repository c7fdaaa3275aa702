// The embedded browser: local pages inside, the rest in the desktop's
// browser.
#include "common/web/NavegadorWeb.h"

#include <QDesktopServices>
#include <QFileInfo>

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

// The page shown for an address that went to the desktop's browser.
QString PaginaEnlace(const QString& Direccion)
{
    const QString escapada = Direccion.toHtmlEscaped();
    return QStringLiteral("<html><body><p>") + escapada + QStringLiteral("</p><p><a href=\"") + escapada
           + QStringLiteral("\">") + QStringLiteral("Abrir en el navegador</a></p></body></html>");
}

} // namespace navegadorWeb

TWebBrowser::TWebBrowser(QWidget* Parent) : QTextBrowser(Parent)
{
    setOpenLinks(false);
    // A link of a page shown here is followed as any navigation is.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& Enlace) {
        const QUrl base = QUrl(DireccionActual());
        Navigate(base.resolved(Enlace).toString());
    });
}

bool TWebBrowser::EsPaginaLocal(const QUrl& Direccion)
{
    if (!Direccion.isLocalFile())
        return false;
    const QString sufijo = QFileInfo(Direccion.toLocalFile()).suffix().toLower();
    return sufijo == QLatin1String("html") || sufijo == QLatin1String("htm") || sufijo == QLatin1String("txt");
}

QString TWebBrowser::DireccionActual() const
{
    return fPosicion >= 0 && fPosicion < fHistorial.size() ? fHistorial.at(fPosicion) : QString();
}

void TWebBrowser::Mostrar(const QString& Direccion, bool AbrirFuera)
{
    const QUrl url(Direccion);
    if (Direccion.isEmpty()) {
        clear();
        return;
    }
    if (EsPaginaLocal(url)) {
        // Read afresh each time: the program rewrites its own pages.
        if (source() == url)
            reload();
        else
            QTextBrowser::setSource(url);
        return;
    }
    setHtml(navegadorWeb::PaginaEnlace(Direccion));
    if (AbrirFuera)
        fw::web::AbrirEnEscritorio(url);
}

void TWebBrowser::Navigate(const QString& Direccion)
{
    while (fHistorial.size() > fPosicion + 1)
        fHistorial.removeLast();
    fHistorial << Direccion;
    fPosicion = int(fHistorial.size()) - 1;
    Mostrar(Direccion, true);
}

void TWebBrowser::GoBack()
{
    if (fPosicion <= 0)
        return;
    --fPosicion;
    Mostrar(fHistorial.at(fPosicion), false);
}

void TWebBrowser::GoForward()
{
    if (fPosicion + 1 >= fHistorial.size())
        return;
    ++fPosicion;
    Mostrar(fHistorial.at(fPosicion), false);
}
