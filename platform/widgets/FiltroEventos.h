#pragma once
// An action hung on one kind of event of a control: a double click (which
// the action takes, so the control does nothing more with it), or the focus
// coming to the control (QEvent::FocusIn) or leaving it (QEvent::FocusOut)
// within its window. A focus that comes or goes because another window was
// activated or a pop-up opened is no move within the window, so it runs
// nothing: the user has not entered or left the field.
#include <QEvent>
#include <QObject>

#include <functional>

class QWidget;

namespace fw::ui {

class TFiltroEvento : public QObject {
public:
    TFiltroEvento(QObject* Padre, QEvent::Type Tipo, std::function<void()> Accion);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    // The reason of the focus event whose action is running.
    static Qt::FocusReason& RazonFoco();

private:
    QEvent::Type fTipo;
    std::function<void()> fAccion;
};

// Watches Control (which owns the filter) and, for a scrolled control, its
// viewport, which receives the mouse and the focus in its place. Not for a
// data grid's focus: the grid's own enter and exit (TDBGrid::OnEnter,
// OnExit) stand for it, never its cell editors' focus.
void AlEvento(QWidget* Control, QEvent::Type Tipo, std::function<void()> Accion);

// While a focus action runs: why the focus came or went (Tab, Shift+Tab, a
// click…), so that a field that passes the focus on can pass it the way the
// user was going. Qt::OtherFocusReason outside a focus action.
Qt::FocusReason RazonFocoEnCurso();

} // namespace fw::ui
