#pragma once
// The web CRM window: a page of the family's web CRM service in the
// embedded browser, at the address the caller gives, restricted to one
// addressee: the filter (the addressee's code) travels scrambled in its
// hexadecimal form after "&filtro=". "Refrescar" passes through an empty
// page and comes back to the same address. An empty address is refused
// with "¡ La Url no es correcta !".
//
// TModuloDatos::AbrirURLWebCRM reaches it through the door (Abrir): one
// window per call, shown modally and freed. Headless use: SetResponder
// plays the user on the shown window.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QToolButton;
class TWebBrowser;

class TfGENEWCRM : public TDialogoModal<TfGENEWCRM> {
    Q_OBJECT
public:
    enum { mrAbort = 3 };

    explicit TfGENEWCRM(QWidget* Parent = nullptr);
    ~TfGENEWCRM() override;

    // Creates the window on Url filtered by CodigoDestinatario, shows it
    // modally and frees it.
    static void Abrir(const QString& Url, const QString& CodigoDestinatario);

    QToolButton* pbRefrescar = nullptr;
    TWebBrowser* WebBrowser1 = nullptr;

    QString UrlWeb; // the address shown, completed by FormShow
    QString Filtro; // the addressee's code; empty for no filter
    bool EsRefrescarPagina = false;

    // Completes the address and navigates to it; false (after the warning)
    // when there is none.
    bool FormShow();
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    // What the browser does once a page has loaded: after the empty page of
    // a refresh, the address again.
    Q_INVOKABLE void WebBrowser1NavigationCompleted(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr) { }
};
