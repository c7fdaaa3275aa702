#pragma once
// Whether a window opened in the MDI area shows every one of its buttons
// and amounts whole: each widget's rectangle, clipped by every widget that
// holds it up to the area's viewport, must be the rectangle itself.
//
// The area of a 1366x768 screen: 40 pixels of taskbar, and the main
// window's title bar, menu bar, tab bar and status bar, leave about
// 1366x620 to the windows of the programs.
#include <QAbstractButton>
#include <QMdiArea>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ventanaEnPantallaTest {

inline constexpr int kAnchoArea1366 = 1366;
inline constexpr int kAltoArea1366 = 620;

// The part of Control the user sees, in the viewport's coordinates.
inline QRect ParteVisible(const QWidget* Control, const QWidget* Viewport)
{
    const QRect propio(Control->mapTo(Viewport, QPoint(0, 0)), Control->size());
    QRect visible = propio & Viewport->rect();
    for (const QWidget* p = Control->parentWidget(); p && p != Viewport; p = p->parentWidget())
        visible &= QRect(p->mapTo(Viewport, QPoint(0, 0)), p->size());
    return visible;
}

// The controls among those given that are hidden or not wholly seen, as
// "name: rectangle / part seen"; empty when all are.
inline QStringList NoVisibles(const QList<QWidget*>& Controles, const QMdiArea& Area)
{
    QStringList r;
    const QWidget* viewport = Area.viewport();
    for (const QWidget* c : Controles) {
        if (!c) {
            r << QStringLiteral("(sin control)");
            continue;
        }
        const QRect propio(c->mapTo(viewport, QPoint(0, 0)), c->size());
        const QRect visible = ParteVisible(c, viewport);
        // Squeezed below the size it needs, a box shows its amount cut.
        const QSize necesario = c->minimumSizeHint();
        const bool estrujado = necesario.isValid()
                               && (c->width() < necesario.width() || c->height() < necesario.height());
        if (!c->isVisible() || c->size().isEmpty() || visible != propio || estrujado)
            r << QStringLiteral("%1: %2,%3 %4x%5 / %6,%7 %8x%9")
                     .arg(c->objectName())
                     .arg(propio.x())
                     .arg(propio.y())
                     .arg(propio.width())
                     .arg(propio.height())
                     .arg(visible.x())
                     .arg(visible.y())
                     .arg(visible.width())
                     .arg(visible.height());
    }
    return r;
}

// Every button of the window the user is meant to see: those shown on
// the pages and panels in view (a page not chosen hides its own). The tab
// of the control panel's menu hangs a pixel over its frame on purpose.
inline QList<QWidget*> BotonesMostrados(QWidget* Ventana)
{
    QList<QWidget*> r;
    for (QAbstractButton* b : Ventana->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(Ventana) && !b->objectName().isEmpty()
            && b->objectName() != QLatin1String("pbContextMenuPanelControl"))
            r << b;
    return r;
}

// The window's whole layout within the size the area gives it: nothing of
// it squeezed or pushed out. Empty when it fits, else both sizes.
inline QString NoCabe(const QWidget* Ventana)
{
    const QSize necesario = Ventana->minimumSizeHint();
    if (necesario.width() <= Ventana->width() && necesario.height() <= Ventana->height())
        return QString();
    return QStringLiteral("%1x%2 > %3x%4")
        .arg(necesario.width())
        .arg(necesario.height())
        .arg(Ventana->width())
        .arg(Ventana->height());
}

} // namespace ventanaEnPantallaTest
