#pragma once
// What the warehouse windows share: a grid column as the design gives it,
// a double click that runs a look-up, and the texts of a column of a code
// table for a drop-down list.
#include "platform/widgets/TDBGrid.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace pantallasAlmacen {

// A column of a grid: the field, its title and its width in pixels.
using fw::ui::Columna;

// A double click on the control (or the viewport of a scrolled control)
// runs Accion.
void AlDobleClic(QWidget* Control, std::function<void()> Accion);

// The distinct non-empty values of Campo in Tabla on the company
// connection, in order; empty when the statement fails (names are checked
// identifiers of the caller, never outside text).
QStringList ValoresDistintos(const QString& Tabla, const QString& Campo);

} // namespace pantallasAlmacen

namespace pantallasAlmacen {

// The focus leaving the control for another control of its window runs
// Accion; a message box or another window taking the focus for a while
// does not.
void AlSalir(QWidget* Control, std::function<void()> Accion);

} // namespace pantallasAlmacen
