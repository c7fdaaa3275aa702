// The progress-window driver of the message service.
#include "platform/widgets/MessageService.h"

#include "platform/widgets/TfGENEPROG.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace fw::ui {

namespace {

// The MDI area of the main window, when the main window is an MDI one.
QMdiArea* progAreaMdi(const TMessageService& svc)
{
    QWidget* principal = svc.VentanaPrincipal ? svc.VentanaPrincipal() : nullptr;
    auto* mw = qobject_cast<QMainWindow*>(principal);
    return mw ? qobject_cast<QMdiArea*>(mw->centralWidget()) : nullptr;
}

void progLiberar(TfGENEPROG* v)
{
    // A window whose own handler is running (Esc waiting on its question) is
    // taken out of sight and freed once that handler has returned.
    if (v->EnManejador()) {
        v->setObjectName(QString());
        v->hide();
        v->deleteLater();
    } else {
        delete v;
    }
}

} // namespace

// The open progress windows, newest first.
QList<TfGENEPROG*> TMessageService::ventanasProgreso() const
{
    QList<TfGENEPROG*> abiertas;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return abiertas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* v = qobject_cast<TfGENEPROG*>(w);
        if (v && v->objectName().startsWith(QLatin1String("fGENEPROG")))
            abiertas << v;
    }
    std::sort(abiertas.begin(), abiertas.end(),
              [](TfGENEPROG* a, TfGENEPROG* b) { return a->Secuencia() > b->Secuencia(); });
    return abiertas;
}

TfGENEPROG* TMessageService::VentanaProgreso() const
{
    const auto abiertas = ventanasProgreso();
    return abiertas.isEmpty() ? nullptr : abiertas.first();
}

void TMessageService::habilitarHijosMdi(bool habilitar)
{
    if (QMdiArea* area = progAreaMdi(*this))
        for (QMdiSubWindow* hijo : area->subWindowList())
            hijo->setEnabled(habilitar);
}

void TMessageService::MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                                      const QString& /*Valor*/)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QList<TfGENEPROG*> abiertas = ventanasProgreso();
        TfGENEPROG* abierta = abiertas.isEmpty() ? nullptr : abiertas.first();

        if (Funcion == QLatin1String("ON")) {
            // The child to bring back is the one active before the first window.
            if (abiertas.isEmpty()) {
                QMdiArea* area = progAreaMdi(*this);
                mdiChild_ = area ? area->activeSubWindow() : nullptr;
            }
            habilitarHijosMdi(false);
            auto* v = new TfGENEPROG;
            v->setWindowTitle(Titulo);
            v->EditProgreso->setText(Mensaje);
            v->EditProgresoChange();
            v->show();
            // Once on screen its frame is known: place it again by the frame.
            v->EditProgresoChange();
        } else if (Funcion == QLatin1String("OFF")) {
            if (abierta) {
                progLiberar(abierta);
                // The children stay disabled while any progress window is open.
                if (abiertas.size() == 1) {
                    habilitarHijosMdi(true);
                    if (auto* hijo = qobject_cast<QMdiSubWindow*>(mdiChild_.data())) {
                        if (QMdiArea* area = hijo->mdiArea())
                            area->setActiveSubWindow(hijo);
                        hijo->raise();
                    }
                    mdiChild_.clear();
                }
            }
        } else if (Funcion.isEmpty() && abierta) {
            abierta->EditProgreso->setText(Mensaje);
            abierta->EditProgresoChange();
            abierta->repaint();
        }
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace fw::ui
