#pragma once
// Hours written as numbers: decimal hours (8.5 is half past eight) and
// hours written as hours.minutes (8.30 is also half past eight), as the
// time sheets and the work orders keep them.
#include <QTime>

// The time of day of decimal hours read to four decimals: the two first of
// the six digits of Horas × 10000 are the hour, the next two times 0.6 the
// minute and the last two times 0.6 the second (both truncated): 8.5 gives
// 08:30:00, 8.2575 gives 08:15:45. Hours that make no time of day (negative,
// 24 or more) give midnight, 00:00:00.
QTime HoraDesdeDecimal(double Horas);
// Hours written as hours.minutes turned into decimal hours: the whole part
// plus the fraction times five thirds; 8.30 gives 8.5, 8.45 gives 8.75.
double HorasMinutosADecimal(double Horas);
