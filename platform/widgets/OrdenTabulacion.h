#pragma once
// The order Tab takes through a grid of labelled controls: the order a user
// reads them, row after row, each row from left to right. Qt's own order is
// the order the controls were made in, which a form that makes its controls
// first and lays them out afterwards does not see; a field placed beside
// another in the grid but made later would otherwise be reached after the
// whole next row.
class QGridLayout;

namespace fw::ui {

// Tab goes through the controls of Rejilla row by row, left to right (a
// control spanning several cells counts at its first). A cell holding a
// layout or a plain container (a group box, a frame) gives its own controls
// in its layout's order, by the same rule when that is a grid; controls
// that take no focus by Tab (labels, read-only texts) are passed over.
void TabularPorFilas(QGridLayout* Rejilla);

} // namespace fw::ui
