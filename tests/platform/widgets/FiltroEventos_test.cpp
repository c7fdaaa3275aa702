// The action hung on a control's event: which events run it, which are
// taken from the control, and a scrolled control's viewport.
#include "platform/widgets/FiltroEventos.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

// Counts the double clicks that reach it: installed before the action's
// filter, it sees only what that filter lets through.
class TCuentaDobles : public QObject {
public:
    int Vistos = 0;
    // Counts without consuming: the base method returns false, so the event goes on its way.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::MouseButtonDblClick)
            ++Vistos;
        return QObject::eventFilter(Objeto, Evento);
    }
};

// Built anew for each delivery; the position has no bearing on the checks.
QMouseEvent DobleClic()
{
    return QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
}

} // namespace

TEST(FiltroEventos, FocusMovesWithinTheWindowRunTheActionOthersDoNot)
{
    // Vigilado is the event AlEvento is asked to watch and Recibido the one delivered. Tab, mouse
    // and other moves count as leaving or entering; losing the focus to another window or a popup
    // does not, since the user has not left the control. The opposite focus event must not run the
    // action either.
    const struct {
        QEvent::Type Vigilado;
        QEvent::Type Recibido;
        Qt::FocusReason Razon;
        int Veces;
    } casos[] = {
        {QEvent::FocusOut, QEvent::FocusOut, Qt::TabFocusReason, 1},
        {QEvent::FocusOut, QEvent::FocusOut, Qt::MouseFocusReason, 1},
        {QEvent::FocusOut, QEvent::FocusOut, Qt::OtherFocusReason, 1},
        {QEvent::FocusOut, QEvent::FocusOut, Qt::ActiveWindowFocusReason, 0},
        {QEvent::FocusOut, QEvent::FocusOut, Qt::PopupFocusReason, 0},
        {QEvent::FocusOut, QEvent::FocusIn, Qt::TabFocusReason, 0},
        {QEvent::FocusIn, QEvent::FocusIn, Qt::BacktabFocusReason, 1},
        {QEvent::FocusIn, QEvent::FocusIn, Qt::ActiveWindowFocusReason, 0},
        {QEvent::FocusIn, QEvent::FocusOut, Qt::TabFocusReason, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.Vigilado << " " << c.Recibido << " " << c.Razon);
        // A new control for each case, so an action hung in an earlier one cannot add to the
        // count.
        QLineEdit edit;
        int veces = 0;
        fw::ui::AlEvento(&edit, c.Vigilado, [&] { ++veces; });
        QFocusEvent evento(c.Recibido, c.Razon);
        QCoreApplication::sendEvent(&edit, &evento);
        EXPECT_EQ(veces, c.Veces);
    }
    // No control, nothing to watch.
    fw::ui::AlEvento(nullptr, QEvent::FocusOut, [] { ADD_FAILURE(); });
}

// In a scrolled control the mouse events arrive at the viewport, a separate widget, so one
// AlEvento on the memo has to cover both.
TEST(FiltroEventos, ADoubleClickIsTakenAlsoOnAScrolledControlsViewport)
{
    QPlainTextEdit memo;
    // Separate counters for the control and its viewport, since a filter sees only the object it
    // is installed on. Qt runs the last filter installed first, so these come after the action's.
    TCuentaDobles control, vista;
    memo.installEventFilter(&control);
    memo.viewport()->installEventFilter(&vista);
    int veces = 0;
    fw::ui::AlEvento(&memo, QEvent::MouseButtonDblClick, [&] { ++veces; });
    QMouseEvent enControl = DobleClic();
    QCoreApplication::sendEvent(&memo, &enControl);
    QMouseEvent enVista = DobleClic();
    QCoreApplication::sendEvent(memo.viewport(), &enVista);
    // One run for each double click: two deliveries, not doubled by the watch on two widgets.
    EXPECT_EQ(veces, 2);
    // Nothing reached the earlier filters, so the double click was consumed in both places.
    EXPECT_EQ(control.Vistos + vista.Vistos, 0);
    // Other events do not run it.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&memo, &entrada);
    EXPECT_EQ(veces, 2);
}
