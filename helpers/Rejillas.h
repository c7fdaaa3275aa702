#pragma once
// Placing and sizing controls at run time: grid columns that fill their
// grid, a grid column hidden by field, a panel placed in its parent, and a
// component found by name. Like every shared routine they keep no state.
#include <QString>

class QObject;
class QWidget;
namespace fw::ui {
class TDBGrid;
}

// Hides the first column of the grid bound to the field NombreCampo (field
// names compare without regard to case, as everywhere in the program);
// nothing when there is none. A grid that shows every field of its dataset
// gets its columns listed first, so that one of them can be hidden.
void OcultarColumnaDBGrid(const QString& NombreCampo, fw::ui::TDBGrid* Grid);

// The width that the grid's visible columns take: each column's width, plus
// 1 for its line when the grid draws lines, plus the row header when shown.
int AnchoColumnasDBGrid(const fw::ui::TDBGrid* Grid);

// Widens the last visible column so that the columns fill the grid's client
// width (less a vertical scroll bar when Opciones holds
// "AjustarScrollBar"). Columns are never narrowed. Nothing happens unless
// the grid shows columns and its dataset, if it has one, is open.
void AjustarColumnasDBGrid(fw::ui::TDBGrid* Grid, const QString& Opciones);

// Places a panel in its parent's client area, or in the main window's when
// it has no parent. Posicion, compared exactly:
//   "Centro"             centred (in the main window, in the part that the
//                        side menu leaves free);
//   "Centro-Horizontal", "Centro-Vertical"   centred one way only;
//   "Derecha"            against the right side, 4 pixels off it;
//   "Expandir-Derecha"   widened up to 4 pixels from the right side;
//   "Abajo"              against the bottom;
//   anything else        nothing.
void PosicionarControl(QWidget* Control, const QString& Posicion);

// The object owned by Propietario (its children, in creation order) whose
// objectName equals Nombre without regard to case; with Recursivo each
// child's own children are searched before the next child (depth first).
// The first match wins; none for no match, no owner or an empty Nombre.
QObject* BuscarComponente(QObject* Propietario, const QString& Nombre, bool Recursivo);
