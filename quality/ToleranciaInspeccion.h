#pragma once
// Whether a value measured on an inspection complies with the tolerance of
// its control-range line: a lower limit, three points and an upper limit
// ("10...20", "1,5...2,5", "01/01/2024...31/12/2024", "A...C"). Pure: no
// database, no message; the inspection form words the warning.
#include <QString>

// True when Valor complies with Tolerancia. A tolerance without "..." (a
// free text such as "Visual", or none) accepts anything. Otherwise the
// tolerance is cut at every "." and its tokens 0 and 3 are the limits, so
// a point can never stand inside a limit (decimals take the regional
// separator) and "10....20" never complies. Each limit is a number when it
// reads as one by the regional settings, else a date when it reads as one,
// else a text (an empty limit is a text); limits of different kinds never
// comply. Numbers and dates: limits in the wrong order never comply, nor
// does a value that does not read (a date must be later than 1 January
// 1890); texts are compared code unit by code unit, case-sensitive. Both
// bounds are inclusive.
bool CumpleTolerancia(const QString& Valor, const QString& Tolerancia);
