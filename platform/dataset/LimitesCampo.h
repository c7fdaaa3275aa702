#pragma once
// The limits a value must keep before it goes into a data field: the length
// of a text field (its Size, in characters), the range of its integer type
// (small integer, integer) and the bounds a form gives it (MinValue,
// MaxValue: a periodicity or an interval counted in days, months or uses is
// never negative). Every write of a field passes here, whatever road the
// value took (a control, SetText, SetAsString, SetValue, SetAsInteger…),
// so a value the database would refuse, or worse would store, never reaches
// the row; the edit goes on with the value it had.
#include <QString>
#include <QVariant>

namespace fw::dataset {

class TField;

// The bounds of the integer kinds, as the structure files type them.
constexpr long long kMinimoSmallInt = -32768;
constexpr long long kMaximoSmallInt = 32767;
constexpr long long kMinimoInteger = -2147483648LL;
constexpr long long kMaximoInteger = 2147483647LL;

// Throws TDataSetError with the system's words when Valor (already of the
// field's kind, null allowed) breaks one of Campo's limits.
void ComprobarLimitesCampo(const TField& Campo, const QVariant& Valor);

// The length of a text as the engines count it: characters (code points),
// not the halves of a surrogate pair.
int LongitudCaracteres(const QString& Texto);

} // namespace fw::dataset
