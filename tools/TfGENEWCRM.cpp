/*
 * Shows one web address in a modal window with an embedded browser and a refresh button. Abrir
 * checks that the web extension is present, fills in the address and filter, and lets FormShow
 * complete and load the address before the window is shown. A refresh takes two loads: the button
 * raises a flag and goes to an empty page, and the end of that load brings the completed address
 * back. The address and the flag are the state these steps share.
 */
#include "tools/TfGENEWCRM.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/web/NavegadorWeb.h"
#include "helpers/Mensajes.h"
#include "platform/extensiones/Extensiones.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TfGENEWCRM::TfGENEWCRM(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGENEWCRM"), QString(), Parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    pbRefrescar = new QToolButton(panel);
    pbRefrescar->setObjectName(QStringLiteral("pbRefrescar"));
    pbRefrescar->setText(QStringLiteral("Refrescar"));
    pbRefrescar->setToolTip(QStringLiteral("Refrescar"));
    pbRefrescar->setAutoRaise(true);
    ConectarBoton(pbRefrescar, QStringLiteral("pbRefrescarClick"));
    auto* barra = new QHBoxLayout(panel);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->addWidget(pbRefrescar);
    barra->addStretch();
    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // The success flag is dropped, so a failed load is handled like a finished one.
    connect(WebBrowser1, &TWebBrowser::CargaTerminada, this, [this](bool) { WebBrowser1NavigationCompleted(WebBrowser1); });
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(panel);
    principal->addWidget(WebBrowser1, 1);
    if (fServicios) {
        fServicios->ConfigurarForm(this, QString());
        fServicios->SetInternacionalizacion(this);
    }
    resize(1024, 768);
}

TfGENEWCRM::~TfGENEWCRM() = default;

void TfGENEWCRM::Abrir(const QString& Url, const QString& CodigoDestinatario)
{
    // Tested before the window is built, because its constructor already creates the browser.
    if (!fw::ext::Disponible(fw::ext::TExtension::Web)) {
        MensajeError(fw::ext::MensajeFalta(fw::ext::TExtension::Web));
        return;
    }
    TfGENEWCRM ventana;
    ventana.UrlWeb = Url;
    ventana.Filtro = CodigoDestinatario;
    if (!ventana.FormShow())
        return;
    ventana.ShowModal();
}

// Meant to run once per window: it writes the completed address back into UrlWeb, so a second call
// would append the filter again.
bool TfGENEWCRM::FormShow()
{
    if (UrlWeb.isEmpty()) {
        MensajeAviso(QStringLiteral("¡ La Url no es correcta !"));
        ModalResult = mrAbort;
        return false;
    }
    if (!UrlWeb.contains(QLatin1String("://")))
        UrlWeb.prepend(QStringLiteral("http://"));
    // The service reads the addressee only in the program's scrambled form.
    if (!Filtro.isEmpty())
        UrlWeb += QStringLiteral("&filtro=") + EncriptarTextoZRB(Filtro, QStringLiteral("HEX"));
    WebBrowser1->Navigate(UrlWeb);
    return true;
}

void TfGENEWCRM::pbRefrescarClick(QObject*)
{
    // Raised before navigating, so that the handler finds it set when the empty page finishes.
    EsRefrescarPagina = true;
    WebBrowser1->Navigate(QStringLiteral("about:blank"));
}

void TfGENEWCRM::WebBrowser1NavigationCompleted(QObject*)
{
    if (UrlWeb.toLower().contains(QLatin1String("signalr")) || !EsRefrescarPagina)
        return;
    // Lowered before navigating; otherwise the end of this load would start another one, without
    // end.
    EsRefrescarPagina = false;
    WebBrowser1->Navigate(UrlWeb);
}
