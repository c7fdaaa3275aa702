#pragma once
// Where a new MDI child goes. Every program opens as a window of the main
// window's MDI area: at the size its form was made (its frame added) and at
// the place its form chose, or where the area places new windows, but
// always wholly inside the area's visible part, shrunk to it when the form
// is larger. While the active window is maximized the new one opens
// maximized too, so the user keeps working full-size.
//
// Also the launcher's window work: finding the open child of a program,
// opening a new instance, bringing one to the front.
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace fw::ui {

// Adds Form to Area as a window that frees itself on close, shows it
// placed as above and makes it the active one.
QMdiSubWindow* MostrarHijoMdi(QMdiArea* Area, QWidget* Form);

// The MDI window of Area that holds Form; nullptr if none.
QMdiSubWindow* VentanaDeHijoMdi(QMdiArea* Area, const QWidget* Form);
// The open child of the program NombreForm (a form's name up to its first
// "_"), from the last one opened back. Opciones with "Tag1" (or "Tag2")
// takes only a form whose property "Tag" is 1 (or 2); with another "Tag…",
// none; without "Tag", any. nullptr if none.
QMdiSubWindow* BuscarHijoMdi(QMdiArea* Area, const QString& NombreForm, const QString& Opciones);
// A new instance of a program: Form is named as the framework names a
// second instance (its own name, else NombreForm, then "_" and a number
// while the name is taken) and shown as a child of Area (on its own
// without one).
void AbrirInstanciaMdi(QMdiArea* Area, QWidget* Form, const QString& NombreForm);
// Brings an open child to the front and activates it: "Restore" when it
// was minimised or maximised (it is shown normal and focused), else "Show".
QString TraerAlFrenteMdi(QMdiArea* Area, QMdiSubWindow* Ventana);
// The launcher's window step, the one body for every way a program is
// called: the open child of the program NombreForm (BuscarHijoMdi with
// Opciones) is brought to the front; without one, or with "Create" in
// Opciones, Crear makes a new instance, opened as AbrirInstanciaMdi opens
// it (the child found then gives way to it). *Accion (when given) says what
// was done: "Create", "Restore" or "Show". nullptr when Crear gives none.
QWidget* LlamarProgramaMdi(QMdiArea* Area, const QString& NombreForm, const QString& Opciones,
                           const std::function<QWidget*()>& Crear, QString* Accion = nullptr);

} // namespace fw::ui
