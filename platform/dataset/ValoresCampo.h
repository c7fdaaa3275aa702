#pragma once
// Conversions between the values that a field holds and the texts and
// numbers that the program speaks in: dates as day numbers counted from
// 30/12/1899 (the program's date-time number), and the regional (Spanish)
// texts of numbers and dates. Fields, the data-access routines and the
// range values of the keyed table all read and write through these, so a
// date or a number looks the same wherever it is shown.
#include <QDateTime>
#include <QString>

namespace fw::dataset {

// 30/12/1899 00:00:00, the date-time number 0 (the empty date, FechaCero).
QDateTime FechaHoraCero();

// A date-time number (whole days since 30/12/1899, the fraction is the time
// of day; for negative numbers the fraction still counts forwards, as the
// program's date arithmetic always did). Invalid when outside the years 1 to
// 9999 or not a number.
QDateTime FechaHoraDeNumero(long double Dias);
// The date-time number of a date-time (0 for an invalid one).
long double NumeroDeFechaHora(const QDateTime& Valor);

// The texts of field values are the formatting service's
// (platform/format/Regional.h), so they follow the regional settings in
// force; with the Spanish ones they read as below.
// "dd/MM/yyyy", followed by " HH:mm:ss" only when the time is not midnight;
// the empty date (invalid, or 30/12/1899 at midnight) gives the empty text
// and a time of day kept on 30/12/1899 shows as the time alone
// (FechaHoraRegional).
QString TextoFechaHora(const QDateTime& Valor);
// "HH:mm:ss" (HoraRegional).
QString TextoHora(const QTime& Valor);
// A number in the general regional form: up to 15 significant digits,
// decimal comma, no thousands separators (1234,5), the exponent form
// ("1E20") only for very large or very small magnitudes
// (NumeroGeneralRegional).
QString TextoNumero(long double Valor);

// The readers take more than the formatting service's ones, as values
// stored as text come in more than one form.
// Reads a date-time written the regional way: a date "d/M/yyyy" (or a
// two-digit year), optionally followed by a time "H:m" or "H:m:s"; or a time
// alone, which falls on 30/12/1899. The stored ISO form "yyyy-MM-dd[ HH:mm:ss]"
// reads as well. False, and Resultado untouched, when the text is no date.
bool LeerFechaHora(const QString& Texto, QDateTime& Resultado);
// Reads a number written the regional way (decimal comma, optional
// thousands points); the plain "." form reads too when unambiguous.
bool LeerNumero(const QString& Texto, long double& Resultado);

} // namespace fw::dataset
