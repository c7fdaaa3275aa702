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

// The whole digits a number field keeps exactly (0: not a field of this
// rule). A real (ftFloat, ftBCD: NUMERIC(28,8), or NUMERIC(28,12) for an
// exchange rate or a factor, in both engines) is held, bound and read back
// as a double, which keeps 15 significant digits: 15 whole digits, below
// the 20 or 16 of the column. A big integer keeps 18, below the 19 of its
// 64 bits; a small integer and an integer have their range (above).
constexpr int kDigitosExactosReal = 15;
constexpr int kDigitosExactosBigInt = 18;
int DigitosEnterosCampo(const TField& Campo);
// Whether a number fits Campo exactly by its whole digits.
bool CabeEnCampo(const TField& Campo, long double Valor);
// The system's words for a number too large for Campo, named by the caption
// the user sees it under (empty: the field's own).
QString TextoNumeroDemasiadoGrande(const TField& Campo, const QString& Titulo = QString());
// Throws TDataSetError with the system's words when the text typed into a
// number field holds a number its column cannot keep exactly: more whole
// digits than it keeps, or more significant figures than a real keeps.
// A text that is no number is left to the reading of the field's kind.
void ComprobarCifrasTecleadas(const TField& Campo, const QString& Texto, const QString& Titulo = QString());

// Throws TDataSetError with the system's words when Valor (already of the
// field's kind, null allowed) breaks one of Campo's limits.
void ComprobarLimitesCampo(const TField& Campo, const QVariant& Valor);

// The length of a text as the engines count it: characters (code points),
// not the halves of a surrogate pair.
int LongitudCaracteres(const QString& Texto);

} // namespace fw::dataset
