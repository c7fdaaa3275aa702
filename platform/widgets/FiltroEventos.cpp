// The action of one kind of event of a control.
#include "platform/widgets/FiltroEventos.h"

#include "platform/widgets/TDBGrid.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QWidget>

#include <utility>

namespace fw::ui {

TFiltroEvento::TFiltroEvento(QObject* Padre, QEvent::Type Tipo, std::function<void()> Accion)
    : QObject(Padre), fTipo(Tipo), fAccion(std::move(Accion))
{ }

bool TFiltroEvento::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() != fTipo || !fAccion)
        return QObject::eventFilter(Objeto, Evento);
    if (fTipo == QEvent::MouseButtonDblClick) {
        fAccion();
        return true;
    }
    if (fTipo == QEvent::FocusIn || fTipo == QEvent::FocusOut) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(Evento)->reason();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            return QObject::eventFilter(Objeto, Evento);
        const Qt::FocusReason anterior = std::exchange(RazonFoco(), razon);
        fAccion();
        RazonFoco() = anterior;
        return QObject::eventFilter(Objeto, Evento);
    }
    fAccion();
    return QObject::eventFilter(Objeto, Evento);
}

Qt::FocusReason& TFiltroEvento::RazonFoco()
{
    static Qt::FocusReason razon = Qt::OtherFocusReason;
    return razon;
}

Qt::FocusReason RazonFocoEnCurso()
{
    return TFiltroEvento::RazonFoco();
}

void AlEvento(QWidget* Control, QEvent::Type Tipo, std::function<void()> Accion)
{
    if (!Control)
        return;
    // A grid's cell editors are widgets of their own: its raw focus events
    // come and go with every cell edited. A window hangs on the grid's own
    // enter and exit (TDBGrid::OnEnter, OnExit) instead.
    Q_ASSERT_X(!(qobject_cast<TDBGrid*>(Control) && (Tipo == QEvent::FocusIn || Tipo == QEvent::FocusOut)),
               "AlEvento", "a grid's focus: use TDBGrid::OnEnter and OnExit");
    auto* filtro = new TFiltroEvento(Control, Tipo, std::move(Accion));
    Control->installEventFilter(filtro);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        area->viewport()->installEventFilter(filtro);
}

} // namespace fw::ui
