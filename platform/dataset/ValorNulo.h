#pragma once
// Whether a value read from the engine or kept in a row stands for NULL.

#include <QVariant>

namespace fw::dataset {

// An invalid or null variant, and also one holding a null text or an
// invalid date, time or date-time, which Qt 6 no longer calls null: a
// field reads each of them as empty.
bool EsValorNulo(const QVariant& Valor);

} // namespace fw::dataset
