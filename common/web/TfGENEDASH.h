#pragma once
// The personal dashboard "Mi Dashboard": an MDI child filled with one
// docked part per item of the user's list (CfgMiDashboardDefault of the
// user's section of the INI file: "title|address" items, each followed by
// "·"). Each part is a dock widget "VPart_<i>" with a title label
// "Label_<i>" and a browser "WebBrowser_<i>"; the user arranges the parts
// by dragging them. The arrangement is saved as the hexadecimal digits of
// the dock site's saved state under CfgMiDashboard and restored the next
// time the dashboard opens (parts are matched by their names).
//
// The menu "Mi Dashboard" under "&Aplicación" is built by
// TfGENEINIC::AbrirMiDashboard; its entries call the static handlers
// below, which act on the open dashboard and do nothing while none is.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QStringList>

class QDockWidget;
class QLabel;
class QMainWindow;
class TWebBrowser;

class TfGENEDASH : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEDASH(QWidget* Parent = nullptr);
    ~TfGENEDASH() override;

    // The dock site that receives the parts.
    QMainWindow* MainDockSite = nullptr;
    // The configured items in their stored order, and the parts built from
    // them, index-aligned.
    QStringList ListaVParts;
    QList<QDockWidget*> VParts;
    QList<QLabel*> Labels;
    QList<TWebBrowser*> WebBrowsers;

    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void FormShow(QObject* Sender);
    Q_INVOKABLE void LabelClick(QObject* Sender);
    // Asks whether to save the layout, then leaves only "Abrir Mi
    // Dashboard" enabled in the main window's menu.
    void FormClose() override;

    // The open dashboard of the main window's MDI area (nullptr if none).
    static TfGENEDASH* Abierto();

    // The menu entries' handlers.
    static void AbrirMiDashboardClick(QObject* Sender);
    static void CerrarMiDashboardClick(QObject* Sender);
    static void GuardarConfiguracionActualMiDashboardClick(QObject* Sender);
    static void OcultarMiDashboardClick(QObject* Sender);
    static void MostrarMiDashboardClick(QObject* Sender);

    // The user's section of the INI file and the INI file in use.
    static QString SeccionUsuario();
    static QString ArchivoINI();
    // Bytes as two hexadecimal digits each, and back (a text that is not
    // hexadecimal gives no bytes).
    static QString BytesAHex(const QByteArray& Bytes);
    static QByteArray HexABytes(const QString& Texto);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    void CargarMiDashboard();
    void GuardarMiDashboard();
    void LiberarVParts();
    QDockWidget* CrearVPart(int Indice, const QString& Titulo);
    static QString DireccionItem(const QString& Item);

    bool fCargado = false;
};
