#include "platform/widgets/VentanaMdi.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

namespace fw::ui {

QMdiSubWindow* MostrarHijoMdi(QMdiArea* Area, QWidget* Form)
{
    if (!Area || !Form)
        return nullptr;
    // What the form chose before it had a window: its size, and its place
    // when it set one.
    const QSize disenio = Form->size();
    const QPoint lugar = Form->pos();
    const bool colocado = Form->testAttribute(Qt::WA_Moved);
    const QMdiSubWindow* activa = Area->activeSubWindow();
    const bool maximizada = activa && activa->isMaximized();

    QMdiSubWindow* sub = Area->addSubWindow(Form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (maximizada) {
        sub->showMaximized();
    } else {
        sub->show();
        const QSize marco = sub->size() - Form->size();
        const QSize visible = Area->viewport()->size();
        const QSize tamano = (disenio + marco).boundedTo(visible);
        const QPoint origen = colocado ? lugar : sub->pos();
        const int x = qBound(0, origen.x(), qMax(0, visible.width() - tamano.width()));
        const int y = qBound(0, origen.y(), qMax(0, visible.height() - tamano.height()));
        sub->setGeometry(QRect(QPoint(x, y), tamano));
    }
    Area->setActiveSubWindow(sub);
    return sub;
}

} // namespace fw::ui
