#pragma once
// The control ranges' own rules, apart from their window: the tolerance
// text of a range line ("lower...upper") taken apart and put together, and
// the deletion of a range with its lines and history.
#include <QString>

namespace gamasControl {

// The limits proposed for a tolerance text: split at every ".", the first
// piece is the lower limit and the fourth the upper one (so "10...20"
// proposes 10 and 20).
void LimitesTolerancia(const QString& Especificacion, QString& Desde, QString& Hasta);
// The tolerance of two limits: the lower, "..." and the upper; empty when
// both are empty (the field is then left as it was).
QString ComponerTolerancia(const QString& Desde, const QString& Hasta);

// Deletes the characteristics (LGCNTROL) and the history (HGCNTROL) of a
// control range, both or neither (a savepoint of the transaction in which
// the range's own row goes). False, with Motivo, when nothing was deleted.
bool EliminarLineasGama(const QString& Codigo, QString& Motivo);

// The line number a new characteristic (LGCNTROL) or history line
// (HGCNTROL) of a range is offered: the highest stored one plus one, 1 for
// the first. The user sees it in the grid and may type another.
int SiguienteLineaGama(bool Historico, const QString& Codigo);

} // namespace gamasControl
