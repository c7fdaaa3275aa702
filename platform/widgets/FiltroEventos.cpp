// The action of one kind of event of a control.
#include "platform/widgets/FiltroEventos.h"

#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QWidget>

#include <exception>
#include <utility>

namespace fw::ui {

namespace {

// An edit bound to a field, left, writes what was typed into its field
// before the window's action reads the field, as the edit's own exit would
// after it. A text the field refuses stays in the edit: the edit's own exit
// tells the user, and the action finds the field as it was.
void EscribirTextoDelEdit(QObject* Objeto)
{
    auto* edit = qobject_cast<TDBEdit*>(Objeto);
    if (!edit)
        return;
    try {
        edit->UpdateRecord();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a text its field refuses: the edit's own exit tells the user");
    }
}

} // namespace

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
        if (fTipo == QEvent::FocusOut)
            EscribirTextoDelEdit(Objeto);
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
    Q_ASSERT_X(!(qobject_cast<TDBGrid*>(Control) && (Tipo == QEvent::FocusIn || Tipo == QEvent::FocusOut)), "AlEvento",
               "a grid's focus: use TDBGrid::OnEnter and OnExit");
    auto* filtro = new TFiltroEvento(Control, Tipo, std::move(Accion));
    Control->installEventFilter(filtro);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        area->viewport()->installEventFilter(filtro);
}

} // namespace fw::ui
