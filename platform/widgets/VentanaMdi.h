#pragma once
// Where a new MDI child goes. Every program opens as a window of the main
// window's MDI area: at the size its form was made (its frame added) and at
// the place its form chose, or where the area places new windows, but
// always wholly inside the area's visible part, shrunk to it when the form
// is larger. While the active window is maximized the new one opens
// maximized too, so the user keeps working full-size.
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace fw::ui {

// Adds Form to Area as a window that frees itself on close, shows it
// placed as above and makes it the active one.
QMdiSubWindow* MostrarHijoMdi(QMdiArea* Area, QWidget* Form);

} // namespace fw::ui
